// The navigator over a board of 5,000 nets with ten tracks each, in 20 net classes of 250
// nets and the class of all nets: a full rebuild of its lists, and choosing every class at
// once (the nets list then holds 10,000 rows) with the board masked and zoomed to them.
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "panels/Form_PcbNavigator.h"
#include "platform/core/Paths.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

using namespace trazelle;

namespace {

// Builds one board and one navigator on the first call of Bench and shares them between both
// benchmarks, which fetch the navigator before their timed loops. Construction runs from the
// environment through the event router and the board to the navigator, and the destructor goes
// back in the opposite order.
constexpr Coord Mil = 10000;
constexpr int NetCount = 5000, TracksPerNet = 10, ClassCount = 20;

struct TNavigatorBench {
    TNavigatorBench() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Set before the board and navigator exist, and overwriting any inherited value, so the
        // variable names a temporary folder throughout their construction.
        setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(platform::CreateTempFolder("bench-navigator")).c_str(),
               1);
        ResetModuleWideState();
        CreateEventRouter();
        Board = std::make_unique<TBoard>();
        Board->AddDefaultClasses();
        std::vector<TObjectClass*> Classes;
        for (int C = 0; C < ClassCount; ++C) {
            auto* Class = new TObjectClass(ckNetClass);
            Class->SetName("Class" + std::to_string(C));
            Board->AddPrimitive(Class);
            Classes.push_back(Class);
        }
        for (int N = 0; N < NetCount; ++N) {
            auto* Net = new TNet;
            Net->SetName("NET" + std::to_string(N));
            Board->AddPrimitive(Net);
            for (int T = 0; T < TracksPerNet; ++T) {
                auto* Track = new TTrack;
                Track->Layer = eTopLayer, Track->Net = Net, Track->Width = 8 * Mil;
                // Tracks of one net leave 10 mil gaps end to end, and rows 20 mil apart leave 12
                // mil between 8 mil tracks. The last row lies at 99,980 mil, or 999,800,000 units,
                // which still fits 32 bits.
                Track->X1 = T * 100 * Mil, Track->Y1 = N * 20 * Mil;
                Track->X2 = Track->X1 + 90 * Mil, Track->Y2 = Track->Y1;
                Board->AddPrimitive(Track);
            }
            // Nets are dealt out in turn: net 4321 goes to Class1.
            Classes[N % ClassCount]->AddMember(Net);
        }
        Navigator = std::make_unique<TPCBNavigator>(nullptr, Board.get());
    }
    ~TNavigatorBench() {
        // The navigator holds a plain pointer to the board, so it goes first. The explicit resets
        // also finish both before the router is freed, which member destruction would do too late.
        Navigator.reset();
        Board.reset();
        FreeEventRouter();
    }
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TPCBNavigator> Navigator;
};

TNavigatorBench& Bench() {
    static TNavigatorBench B;
    return B;
}

void BM_NavigatorRefreshAll(benchmark::State& State) {
    TPCBNavigator& N = *Bench().Navigator;
    for (auto _ : State) N.RefreshAll();
}
BENCHMARK(BM_NavigatorRefreshAll)->Unit(benchmark::kMillisecond);

void BM_NavigatorChooseEveryClass(benchmark::State& State) {
    TPCBNavigator& N = *Bench().Navigator;
    // Fills the class list first, so the selection does not depend on the other benchmark having
    // run.
    N.RefreshAll();
    platform::TTreeList* Classes = N.List(nlNetClasses);
    for (auto _ : State) {
        Classes->SelectAll();
        N.ListChanged(Classes);
        benchmark::DoNotOptimize(N.List(nlNets)->Count());
    }
    // 20 classes of 250 nets plus 5,000 from the class of all nets.
    State.counters["rows"] = N.List(nlNets)->Count();
}
BENCHMARK(BM_NavigatorChooseEveryClass)->Unit(benchmark::kMillisecond);

}  // namespace
