// The board tools on a generated board of 2,000 components (four pads each, a track from every
// pad, a via at every second track's end): teardrops on every pad and via, re-annotation, move
// to grid, the density grid and the aperture table; and one engineering-change apply that adds
// 2,000 components and 5,000 nets.
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "services/formats/FootprintLibraryServices.h"
#include "services/server/ModuleServices.h"
#include "tools/board/ApertureTable.h"
#include "tools/board/DensityMap.h"
#include "tools/board/MoveToGrid.h"
#include "tools/board/ReAnnotate.h"
#include "tools/board/Teardrops.h"
#include "tools/eco/DesignObjects.h"
#include "tools/eco/ECOImplementation.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Generates boards in memory and times the board tools and the engineering-change apply on them.
// TQuadLibrary supplies the footprint to both halves. TToolBoard builds a placed and connected
// board for the tools, while the apply starts from an empty board and receives small objects that
// implement the design interfaces. The library, the settings service and the event router are
// installed for the whole process, so their owners must outlive the work that uses them, and
// boards are destroyed before the router is freed.
constexpr Coord Mil = 10000;
constexpr int Columns = 50, Rows = 40;  // 2,000 components
// The pitch leaves room for the widest cell: the last pad is at 100 mil, its track ends 60 mil
// further in X and 150 mil further in Y, so copper stays well within 400 mil and neighbours do not
// touch.
constexpr Coord Pitch = 400 * Mil;

// "QUAD": four 40 mil pads on a 100 mil square.
struct TQuadLibrary : TFootprintLibraryServices {
    // Registration lasts exactly as long as the object, so an instance has to exist before any
    // footprint is loaded.
    TQuadLibrary() { InstallFootprintLibraryServices(this); }
    ~TQuadLibrary() override { ResetFootprintLibraryServices(); }
    // Adds the pads to the component it is given, in coordinates relative to the footprint's
    // origin. Any pattern but "QUAD" returns false and leaves the component untouched.
    bool LoadComponentFromLibraryFile(TBoard*, TComp& C, std::string_view Pattern) override {
        if (Pattern != "QUAD") return false;
        for (int P = 0; P < 4; ++P) {
            auto* Pad = new TPad;
            Pad->SetName(std::to_string(P + 1));
            Pad->Layer = eTopLayer, Pad->HoleSize = 0;
            // The remainder picks the column and the quotient the row: P = 2 gives pad "3" at 0,
            // 100 mil and P = 3 gives pad "4" at 100, 100 mil.
            Pad->X = (P % 2) * 100 * Mil, Pad->Y = (P / 2) * 100 * Mil;
            for (auto& S : Pad->StackXSize) S = 40 * Mil;
            for (auto& S : Pad->StackYSize) S = 40 * Mil;
            C.AddPrimitive(Pad);
        }
        return true;
    }
};

// A complete board with its own library and event router. Library is a member, so it is already
// installed when the constructor body loads footprints, and it is removed only after the
// destructor body has destroyed the board.
struct TToolBoard {
    TToolBoard() {
        ResetModuleWideState();
        CreateEventRouter();
        Board = std::make_unique<TBoard>();
        for (int C = 0; C < Columns; ++C)
            for (int R = 0; R < Rows; ++R) {
                auto* Comp = new TComp;
                // Numbers run down each column: C = 1, R = 0 gives U41, and the last component is
                // U2000.
                Comp->Designator->SetText("U" + std::to_string(C * Rows + R + 1));
                Comp->Pattern.SetText("QUAD");
                Comp->SetBoard(Board.get());
                // The pattern must be set before this call, and the move comes after it so that
                // the loaded pads travel with the component.
                Comp->ReloadFootprint();
                // The 13 and 7 mil offsets keep components off the 20 mil grid used below, since
                // 400 mil is a multiple of 20. Without them the first move to grid would find the
                // pattern already aligned.
                Comp->MoveByXY(C * Pitch + 13 * Mil, R * Pitch + 7 * Mil);
                // MoveSelectedComponentsToGrid needs a selection to work on.
                Comp->SetSelected(true);
                Board->AddPrimitive(Comp);
                int K = 0;
                // Each pad gets a net of its own, so the board ends up with 8,000 nets and 8,000
                // tracks. The component has been moved by now, so the tracks start from final pad
                // positions.
                Comp->ForEachChild([&](TPrimitive* P) {
                    if (P->ObjectId != ePadObject) return;
                    auto* Net = new TNet;
                    Net->SetName("N" + std::to_string(C) + "_" + std::to_string(R) + "_" + std::to_string(K));
                    Board->AddPrimitive(Net);
                    Net->AddPrimitive(P);
                    auto* T = new TTrack;
                    T->X1 = P->GetX(), T->Y1 = P->GetY(), T->X2 = P->GetX() + 60 * Mil, T->Y2 = P->GetY() + 150 * Mil;
                    T->Width = 10 * Mil, T->Layer = eTopLayer, T->Net = Net;
                    Board->AddPrimitive(T);
                    // K advances on every pad, whether or not a via is made. Pads 0 and 2 get one,
                    // which makes 4,000 vias on the board.
                    if (K++ % 2 == 0) {
                        auto* V = new TVia;
                        V->X = T->X2, V->Y = T->Y2, V->Diameter = 50 * Mil, V->HoleSize = 25 * Mil, V->Net = Net;
                        Board->AddPrimitive(V);
                    }
                });
            }
    }
    ~TToolBoard() {
        // Done by hand because members are destroyed after this body, which would leave the board
        // alive when the router is freed.
        Board.reset();
        FreeEventRouter();
    }
    TQuadLibrary Library;
    std::unique_ptr<TBoard> Board;
};

void BM_TeardropsOnEveryPadAndVia(benchmark::State& State) {
    TTearDropOptions O;
    O.Style = TearDropStyleTrack;
    for (auto _ : State) {
        State.PauseTiming();
        // Teardrops are added to the board, so each pass needs a new one. Building and destroying
        // it happen while the timer is paused.
        auto B = std::make_unique<TToolBoard>();
        State.ResumeTiming();
        const TTearDropResult R = RunTearDrops(*B->Board, O);
        benchmark::DoNotOptimize(R.Added);
        State.PauseTiming();
        B.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_TeardropsOnEveryPadAndVia)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReAnnotate2000Components(benchmark::State& State) {
    TToolBoard B;
    const std::string Report = platform::CreateTempFile("reannotate", ".WAS");
    // The board is not rebuilt between passes, so each one starts from what the previous one left.
    for (auto _ : State) benchmark::DoNotOptimize(ReAnnotateBoard(*B.Board, true, Report, 0));
    platform::DeleteFile(Report);
}
BENCHMARK(BM_ReAnnotate2000Components)->Unit(benchmark::kMillisecond);

void BM_MoveToGrid2000Components(benchmark::State& State) {
    TToolBoard B;
    for (auto _ : State) {
        B.Board->ComponentGridSizeX = B.Board->ComponentGridSizeY = 20 * Mil;
        MoveSelectedComponentsToGrid(*B.Board);
        State.PauseTiming();
        // Shifts the components off the grid again, outside the timed part, so that the next pass
        // has something to move.
        B.Board->ForEachComponent([](TPrimitive* P) { P->MoveByXY(3 * Mil, 3 * Mil); });
        State.ResumeTiming();
    }
}
BENCHMARK(BM_MoveToGrid2000Components)->Unit(benchmark::kMillisecond);

void BM_DensityGrid(benchmark::State& State) {
    TToolBoard B;
    for (auto _ : State) {
        // A new grid per pass keeps one pass's results out of the next. It is built first and
        // finished second.
        TDensityGrid Grid;
        BuildDensityGrid(*B.Board, Grid);
        FinishDensityGrid(Grid);
        benchmark::DoNotOptimize(Grid.Cells.data());
    }
}
BENCHMARK(BM_DensityGrid)->Unit(benchmark::kMillisecond);

void BM_ApertureTable(benchmark::State& State) {
    TToolBoard B;
    for (auto _ : State) {
        // The table starts empty each time; apertures are collected, then sorted and numbered, and
        // only then written as text.
        TApertureTable Table;
        Table.Collect(*B.Board);
        Table.SortAndNumber(true);
        benchmark::DoNotOptimize(Table.Text());
    }
}
BENCHMARK(BM_ApertureTable)->Unit(benchmark::kMillisecond);

// ---- the engineering-change apply --------------------------------------------------------------

using platform::ComPtr;

struct TModel : platform::TImplements<platform::TInterfacedObject, IComponentModel> {
    std::wstring ModelName() override { return L"QUAD"; }
    // The library name goes back twice, through the reference parameter and as the result.
    std::wstring LookupLibrary(Integer, const std::wstring&, const std::wstring&, std::wstring& L) override {
        return L = L"Quad.PcbLib";
    }
};
// One schematic component known by its designator, which also makes its unique id distinct, such
// as "IDU7" for U7. It reports no board object, and its footprint name matches the only pattern
// TQuadLibrary accepts.
struct TComponent : platform::TImplements<platform::TInterfacedObject, IComponent> {
    explicit TComponent(std::wstring D) : Des(std::move(D)) {}
    std::wstring DisplayText() override { return Des; }
    TPrimitive* BoardObject() override { return nullptr; }
    ComPtr<IComponentModel> CurrentModel(const std::wstring&) override { return platform::MakeInterfaced<TModel>(); }
    std::wstring FootprintName() override { return L"QUAD"; }
    std::wstring Comment() override { return L"X"; }
    std::wstring Designator() override { return Des; }
    std::wstring SourceDesignator() override { return Des; }
    std::wstring LibraryReference() override { return L"X"; }
    std::wstring ComponentLibrary() override { return L"X"; }
    std::wstring Description() override { return L""; }
    Integer ChannelOffset() override { return 0; }
    std::wstring SecondDesignator() override { return L""; }
    std::wstring HierarchicalPath() override { return L""; }
    std::wstring UniqueId() override { return L"ID" + Des; }
    std::wstring Des;
};
struct TPinObject : platform::TImplements<platform::TInterfacedObject, IPin> {
    TPinObject(std::wstring D, std::wstring P) : Des(std::move(D)), Name(std::move(P)) {}
    std::wstring DisplayText() override { return Des + L"-" + Name; }
    TPrimitive* BoardObject() override { return nullptr; }
    std::wstring PinName() override { return Name; }
    std::wstring ComponentDesignator() override { return Des; }
    std::wstring Des, Name;
};
struct TNetObject : platform::TImplements<platform::TInterfacedObject, INet> {
    std::wstring DisplayText() override { return Name; }
    TPrimitive* BoardObject() override { return nullptr; }
    // The index counts from zero and is not checked, so callers must stay below PinCount().
    ComPtr<IPin> PinAt(Integer I) override { return Pins[static_cast<std::size_t>(I)]; }
    Integer PinCount() override { return static_cast<Integer>(Pins.size()); }
    std::wstring NetName() override { return Name; }
    std::wstring Name;
    std::vector<ComPtr<IPin>> Pins;
};

struct TSettings : TModuleServices {
    // Folder is initialised before the body installs the object, so the service never answers with
    // an unset path.
    TSettings() : Folder(platform::CreateTempFolder("ecobench")) { InstallModuleServices(this); }
    ~TSettings() override { ResetModuleServices(); }
    std::string GetSettingsFolder() override { return Folder; }
    std::string Folder;
};

void BM_ECOApply2000ComponentsAnd5000Nets(benchmark::State& State) {
    TQuadLibrary Library;
    TSettings Settings;
    std::vector<ComPtr<TComponent>> Comps;
    for (int I = 0; I < 2000; ++I) Comps.push_back(platform::MakeInterfaced<TComponent>(L"U" + std::to_wstring(I + 1)));
    std::vector<ComPtr<TNetObject>> Nets;
    for (int I = 0; I < 5000; ++I) {
        auto N = platform::MakeInterfaced<TNetObject>();
        N->Name = L"NET" + std::to_wstring(I);
        // Each component's four pins in two nets: 8000 pins over 5000 nets, the rest pin-less.
        if (I < 4000) {
            // Even nets take pins 1 and 2 of a component, odd nets pins 3 and 4. Net 5 gives C = 2
            // and P = 2, that is pins 3 and 4 of U3.
            const int C = I / 2, P = (I % 2) * 2;
            N->Pins.push_back(
                platform::MakeInterfaced<TPinObject>(L"U" + std::to_wstring(C + 1), std::to_wstring(P + 1)));
            N->Pins.push_back(
                platform::MakeInterfaced<TPinObject>(L"U" + std::to_wstring(C + 1), std::to_wstring(P + 2)));
        }
        Nets.push_back(N);
    }
    for (auto _ : State) {
        State.PauseTiming();
        ResetModuleWideState();
        CreateEventRouter();
        // An empty board for every pass, so each apply has to add everything instead of finding it
        // there.
        auto Board = std::make_unique<TBoard>();
        TECOImplementation ECO(nullptr);
        // The lambda reads Board through a reference, so it gives the current pointer, and null
        // once the board is reset below.
        ECO.BoardOfDocument = [&] { return Board.get(); };
        State.ResumeTiming();
        ECO.BeginChanges();
        bool Done = false;
        // Components go in before the nets, whose pins refer to them by designator.
        for (auto& C : Comps) ECO.AddObject(ecoApply, C.Get(), Done);
        for (auto& N : Nets) ECO.AddObject(ecoApply, N.Get(), Done);
        ECO.EndChanges();
        State.PauseTiming();
        Board.reset();
        FreeEventRouter();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ECOApply2000ComponentsAnd5000Nets)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
