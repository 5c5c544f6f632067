// The property dialog library on a large board: the board information dialog opened and
// closed without a change on a board of 200,000 primitives (tracks in 2,000 nets), with the
// real module started by the host's client and the library it loads from its own folder. A
// robot counts the board events the dialog causes: none may reach the planes, polygons or
// connections.
#include "host/HostClient.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "server/api/PcbApiEntries.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Times one open and close of the board information dialog against a large board that lives inside
// the loaded module. TDialogWorld starts the host client, loads the module, fills the board
// through the module's exported functions, and then registers CountEvent as a robot. The benchmark
// calls the dialog entry of the second library directly and reports how many events reached the
// robot. Setup order matters: the board is built before the robot exists, so the events of
// building it are not counted.
std::size_t Events = 0;
void CountEvent(PcbApiHandle, PcbApiHandle, std::uint16_t, PcbApiHandle) { ++Events; }

// Holds the host, both library handles, the board and the robot for the whole run. The constructor
// aborts at the first step that fails, so the benchmark body can use its members unchecked.
struct TDialogWorld {
    TDialogWorld() {
        Folder = platform::ToPosixPath(platform::CreateTempFolder("bench-dialogs"));
        // Must be set before the module loads, so that settings come from an empty temporary
        // folder and not from the user's own.
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        platform::SetUnattended(true);  // every form takes its default answer: Close
        Client = platform::ComPtr<vexlor::THostClient>(new vexlor::THostClient());
        vexlor::SetExportedClient(Client.Get());
        std::string Error;
        if (!Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error) || !Client->NewDocument("PCB", Error))
            std::abort();
        // RTLD_NOLOAD yields a handle only if LoadServer has already brought in this very file;
        // otherwise it gives null and the run aborts. A second copy would have its own globals and
        // another board.
        Module = dlopen(TRAZELLE_MODULE_FOLDER "/libtrazelle.so", RTLD_NOW | RTLD_NOLOAD);
        Library = dlopen(TRAZELLE_MODULE_FOLDER "/libdorvatz.so", RTLD_NOW);
        if (!Module || !Library) std::abort();
        Board = Api<decltype(&PcbApi_GetCurrentBoardHandle)>("PcbApi_GetCurrentBoardHandle")();
        Build();
        // Counted back from the board, so the reported figures show what was really built: 200,000
        // tracks and 2,000 nets are expected.
        Primitives = Count(4);
        Nets = Count(8);
        PcbApiShortString Name{};
        // Short strings carry a length and no terminator, so Length must match the bytes copied.
        Name.Length = 5;
        std::memcpy(Name.Chars, "Count", 5);
        Robot = Api<decltype(&PcbApi_CreateRobot)>("PcbApi_CreateRobot")(&Name, &CountEvent, 9000);
        Api<decltype(&PcbApi_AddRobotToRobotsList)>("PcbApi_AddRobotToRobotsList")(Robot);
        // Looked up by hand because Api searches Module, while this entry belongs to Library.
        Run = reinterpret_cast<decltype(Run)>(dlsym(Library, "DORVATZ_RunPCBInformationDialog"));
        if (!Run) std::abort();
    }
    // Undoes the setup in reverse: the robot goes while the module still runs, then the servers
    // and the client. The dlopen references keep the code of both libraries mapped until the
    // client has been released.
    ~TDialogWorld() {
        Api<decltype(&PcbApi_RemoveRobotFromRobotsList)>("PcbApi_RemoveRobotFromRobotsList")(Robot);
        Api<decltype(&PcbApi_DeleteRobot)>("PcbApi_DeleteRobot")(Robot);
        Client->UnloadServers();
        vexlor::SetExportedClient(nullptr);
        Client = nullptr;
        dlclose(Library);
        dlclose(Module);
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code Ec;
        std::filesystem::remove_all(Folder, Ec);
    }
    // The objects of a kind on the board.
    std::size_t Count(std::uint8_t Id) {
        const PcbApiHandle It = Api<decltype(&PcbApi_CreateIterator)>("PcbApi_CreateIterator")(Board, Id, 0, 0);
        const auto Next = Api<decltype(&PcbApi_GetNextObject)>("PcbApi_GetNextObject");
        std::size_t N = 0;
        for (PcbApiHandle O = Api<decltype(&PcbApi_GetFirstObject)>("PcbApi_GetFirstObject")(It); O; O = Next(It)) ++N;
        Api<decltype(&PcbApi_DestroyIterator)>("PcbApi_DestroyIterator")(It);
        return N;
    }
    template <class F>
    F Api(const char* Name) {
        // The cast is not checked against the export, so callers pass decltype of the function of
        // the same name. That uses only its declared type, and the call goes to the copy inside
        // the module.
        auto P = reinterpret_cast<F>(dlsym(Module, Name));
        if (!P) std::abort();
        return P;
    }
    // 2,000 nets of 100 tracks each, laid out in rows.
    void Build() {
        // Looked up once here, not for each of the 200,000 tracks.
        const auto Create = Api<decltype(&PcbApi_CreateObject)>("PcbApi_CreateObject");
        const auto Add = Api<decltype(&PcbApi_AddObjectToContainer)>("PcbApi_AddObjectToContainer");
        const auto Track = Api<decltype(&PcbApi_QueryTrack)>("PcbApi_QueryTrack");
        const auto Net = Api<decltype(&PcbApi_QueryNet)>("PcbApi_QueryNet");
        for (int N = 0; N < 2000; ++N) {
            const PcbApiHandle H = Create(8);
            std::uint16_t Work = 0;
            PcbApiShortString Name{};
            std::uint8_t Visible = 1;
            std::uint32_t Color = 0xFF;
            // The call with 1 reads the net's present values into the variables; the call with 0
            // below writes them back with only the name changed.
            Net(1, H, &Work, &Name, &Visible, &Color);
            const std::string Text = "N" + std::to_string(N);
            Name.Length = static_cast<std::uint8_t>(Text.size());
            std::memcpy(Name.Chars, Text.data(), Text.size());
            Net(0, H, &Work, &Name, &Visible, &Color);
            Add(Board, H);
            for (int K = 0; K < 100; ++K) {
                const PcbApiHandle T = Create(4);
                std::uint16_t Attributes = 0, State = 0;
                std::uint8_t Layer = 1, Moveable = 1;
                PcbApiHandle TNet = H, Component = 0, Polygon = 0, Coordinate = 0, Dimension = 0;
                // Track K = 1 of net N = 2 runs from X 1200000 to 1350000 at Y 1200000. Tracks in
                // a row are 50000 apart end to end, and rows are 100000 apart, twice the track
                // width.
                std::int32_t X1 = 1000000 + K * 200000, Y1 = 1000000 + N * 100000, X2 = X1 + 150000, Y2 = Y1,
                             Width = 50000;
                Track(0, T, &Attributes, &State, &Layer, &TNet, &Moveable, &Component, &X1, &Y1, &X2, &Y2, &Width,
                      &Polygon, &Coordinate, &Dimension);
                Add(Board, T);
                // The track joins the net's own list as well as the board; the TNet value written
                // above is the link in the other direction.
                Add(H, T);
            }
        }
    }

    std::string Folder;
    platform::ComPtr<vexlor::THostClient> Client;
    void* Module = nullptr;
    void* Library = nullptr;
    PcbApiHandle Board = 0, Robot = 0;
    std::size_t Primitives = 0, Nets = 0;
    // Fifteen short strings in, one byte out. This type must match the library's entry exactly, as
    // nothing checks it when the address is cast.
    std::uint8_t (*Run)(const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
                        const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
                        const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
                        const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*,
                        const PcbApiShortString*, const PcbApiShortString*, const PcbApiShortString*) = nullptr;
};

void BM_BoardInformationOpenAndClose(benchmark::State& State) {
    // Static, so the costly setup runs once even when the library calls this function again with a
    // larger iteration count.
    static TDialogWorld World;
    PcbApiShortString T[15]{};
    for (auto& S : T) S.Length = 1, S.Chars[0] = '1';
    // Cleared after World exists, so that only events from the timed loop count.
    Events = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(World.Run(&T[0], &T[1], &T[2], &T[3], &T[4], &T[5], &T[6], &T[7], &T[8], &T[9], &T[10],
                                           &T[11], &T[12], &T[13], &T[14]));
    // The sum over all iterations, not an average, so even a single stray event shows up as a
    // value other than zero.
    State.counters["board_events"] = static_cast<double>(Events);
    State.counters["tracks"] = static_cast<double>(World.Primitives);
    State.counters["nets"] = static_cast<double>(World.Nets);
}
BENCHMARK(BM_BoardInformationOpenAndClose)->Unit(benchmark::kMillisecond);

}  // namespace
