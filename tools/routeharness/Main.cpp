// routeharness: routes a board file through the router harness and tells the outcome.
//
//     routeharness BOARD [--sub-passes N] [--iterations N] [--rip-up COST] [--save ROUTED.pcb]
//     routeharness --fixture NAME ...      one of the generated fixtures in place of a file
//
// The module's units are started as the host starts them (with a settings folder of its own,
// removed at the end), the board is read (ASCII or binary), its connections routed by the
// route loop, the routed board checked (clearance, short circuit, un-routed nets) and
// imported again; optionally the routed board is saved as ASCII. Exit status 0 when every
// connection was routed and the check found nothing, 1 when not, 2 on a usage or file error.
#include "server/Main.h"

#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "platform/core/Paths.h"
#include "tools/routeharness/RouteHarness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace trazelle;

int Usage(const char* Why) {
    if (Why) std::fprintf(stderr, "routeharness: %s\n", Why);
    std::fprintf(stderr,
                 "usage: routeharness BOARD|--fixture NAME [--sub-passes N] [--iterations N] [--rip-up COST] "
                 "[--save ROUTED.pcb]\n"
                 "fixtures: two-pin, crossing, planes, smd-grid, two-layer-board, two-layer-random\n");
    return 2;
}

// A whole number in [Low, High], else -1.
long Count(std::string_view Text, long Low, long High) {
    if (Text.empty() || Text.size() > 9) return -1;
    long V = 0;
    for (char C : Text) {
        if (C < '0' || C > '9') return -1;
        V = V * 10 + (C - '0');
    }
    return V >= Low && V <= High ? V : -1;
}

bool LoadBoard(const std::string& PosixPath, TBoard& Board) {
    const std::string Name = platform::FromPosixPath(PosixPath);
    if (IsAsciiBoardFile(Name)) return LoadBoardFromAscii(Name, Board);
    if (IsBinaryV5BoardFile(Name)) return LoadBoardFromBinaryV5(Name, Board);
    return LoadBoardFromBinaryV4(Name, Board) || LoadBoardFromBinaryV3(Name, Board);
}

constexpr Coord Mil = 10000;

// A generated fixture board; false for an unknown name.
bool BuildFixture(std::string_view Name, TBoard& Board) {
    if (Name == "two-layer-board" || Name == "two-layer-random") {
        gen::TUnroutedBoardSize Size = gen::TwoLayerBoard();
        if (Name == "two-layer-random") Size.Reach = 0;  // each net's pins anywhere on the board
        gen::BuildUnroutedBoard(Board, Size);
        return true;
    }
    gen::AddRouterRules(Board);
    if (Name == "two-pin")
        gen::AddTwoPinNets(Board, 3);
    else if (Name == "crossing")
        gen::AddCrossingPair(Board);
    else if (Name == "planes")
        gen::AddTwoPlanes(Board), gen::AddCrossingPair(Board), gen::AddTwoPinNets(Board, 2, 0, 1500 * Mil);
    else if (Name == "smd-grid")
        gen::AddSMDGridComponent(Board, 2, 4),
            gen::AddKeepOutRectangle(Board, -300 * Mil, -300 * Mil, 1000 * Mil, 1000 * Mil);
    else
        return false;
    return true;
}

// The module's units over a settings folder of the program's own.
class TStartedModule {
public:
    TStartedModule() : Folder(platform::ToPosixPath(platform::CreateTempFolder("routeharness"))) {
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        InitModuleUnits();
    }
    ~TStartedModule() {
        FinalizeModuleUnits();
        std::error_code Ec;
        std::filesystem::remove_all(Folder, Ec);
    }
    TStartedModule(const TStartedModule&) = delete;
    TStartedModule& operator=(const TStartedModule&) = delete;

private:
    std::string Folder;
};

}  // namespace

int main(int argc, char** argv) {
    std::string BoardPath, SavePath, Fixture;
    routeharness::TRouteOptions Options;
    for (int I = 1; I < argc; ++I) {
        const std::string_view A = argv[I];
        const bool HasValue = I + 1 < argc;
        if (A == "--help" || A == "-h") return Usage(nullptr), 0;
        if (A == "--fixture" && HasValue) {
            Fixture = argv[++I];
        } else if (A == "--save" && HasValue) {
            SavePath = argv[++I];
        } else if (A == "--sub-passes" && HasValue) {
            const long V = Count(argv[++I], 1, 100);
            if (V < 0) return Usage("--sub-passes takes a number from 1 to 100");
            Options.SubPasses = V;
        } else if (A == "--iterations" && HasValue) {
            const long V = Count(argv[++I], 1, 100);
            if (V < 0) return Usage("--iterations takes a number from 1 to 100");
            Options.Iterations = SmallInt(V);
        } else if (A == "--rip-up" && HasValue) {
            const long V = Count(argv[++I], 0, 9999);
            if (V < 0) return Usage("--rip-up takes a number from 0 to 9999");
            Options.RipUpCost = Word(V);
        } else if (!A.empty() && A[0] != '-' && BoardPath.empty()) {
            BoardPath = A;
        } else {
            return Usage(("unexpected argument " + std::string(A)).c_str());
        }
    }
    if (BoardPath.empty() == Fixture.empty()) return Usage("give one board file or one fixture");
    std::error_code Ec;
    if (Fixture.empty() && !std::filesystem::is_regular_file(BoardPath, Ec)) {
        std::fprintf(stderr, "routeharness: %s: no such board file\n", BoardPath.c_str());
        return 2;
    }
    if (!SavePath.empty()) {
        const std::filesystem::path Parent = std::filesystem::path(SavePath).parent_path();
        if (!Parent.empty() && !std::filesystem::is_directory(Parent, Ec)) {
            std::fprintf(stderr, "routeharness: %s: the folder does not exist\n", Parent.c_str());
            return 2;
        }
    }
    TStartedModule Module;
    auto Board = std::make_unique<TBoard>();
    if (!Fixture.empty()) {
        if (!BuildFixture(Fixture, *Board)) return Usage(("no fixture named " + Fixture).c_str());
        BoardPath = "fixture " + Fixture;
    } else if (!LoadBoard(BoardPath, *Board)) {
        std::fprintf(stderr, "routeharness: %s: not a board file that can be read\n", BoardPath.c_str());
        return 2;
    }
    const routeharness::TRouteResult Routed = routeharness::RouteBoard(*Board, Options);
    std::printf("== Routed %s\n%s", BoardPath.c_str(), routeharness::DescribeRouteResult(Routed).c_str());
    Integer BoardVias = 0;
    Board->ForEachVia([&](TPrimitive*) { ++BoardVias; });
    std::printf("  vias on board   %ld\n", static_cast<long>(BoardVias));
    const routeharness::TCheckCounts Check = routeharness::CheckRoutedBoard(*Board);
    std::printf("== Design-rule check\n  clearance       %ld\n  short circuit   %ld\n  un-routed nets  %ld\n",
                static_cast<long>(Check.Clearance), static_cast<long>(Check.ShortCircuit),
                static_cast<long>(Check.UnroutedNet));
    for (const std::string& D : Check.Described) std::printf("    %s\n", D.c_str());
    const routeharness::TImportCounts Again = routeharness::ImportRoutedBoard(*Board);
    std::printf("== Imported again\n  %ld of %ld connections fully routed\n", static_cast<long>(Again.FullyRouted),
                static_cast<long>(Again.Connections));
    if (!SavePath.empty()) {
        SaveBoardAsAscii(platform::FromPosixPath(SavePath), *Board);
        std::printf("== Saved %s\n", SavePath.c_str());
    }
    const bool Complete = Routed.Ran && Routed.Routed == Routed.Connections && Check.Clearance == 0 &&
                          Check.ShortCircuit == 0 && Check.UnroutedNet == 0;
    return Complete ? 0 : 1;
}
