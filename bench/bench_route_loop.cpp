// The route loop on the generated unrouted board of two layers with 50 parts and 400 two-pin
// connections, through the router harness in the module as the host starts it: the Guide run's
// triangulated map gets the loop's sub-passes over the unrouted connections. Goal: every
// connection routed in under 10 s. The counters report the outcome of the run and its vias.
#include "StartedModule.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "tools/routeharness/RouteHarness.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace trazelle;

namespace {

void BM_RouteLoopTwoLayerBoard(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-route-loop");
    routeharness::TRouteResult Result;
    for (auto _ : State) {
        State.PauseTiming();
        auto Board = std::make_unique<TBoard>();
        gen::BuildUnroutedBoard(*Board, gen::TwoLayerBoard());
        State.ResumeTiming();
        Result = routeharness::RouteBoard(*Board);
        State.PauseTiming();
        Board.reset();
        State.ResumeTiming();
    }
    if (!Result.Ran) {
        State.SkipWithError("the run built no map");
        return;
    }
    State.counters["connections"] = double(Result.Connections);
    State.counters["routed"] = double(Result.Routed);
    State.counters["vias"] = double(Result.Vias);
    State.counters["sub_passes"] = double(Result.SubPassesRun);
    State.counters["no_more_paths"] = double(Result.WaveFrontF);
    State.counters["thread_f"] = double(Result.PathThreadF);
    State.counters["vias_f"] = double(Result.ClearViasF);
    State.counters["clearing_f"] = double(Result.ClearSegmentsF);
    State.counters["align_f"] = double(Result.PathAlignF);
    State.counters["check_f"] = double(Result.FinalCheckF);
}
BENCHMARK(BM_RouteLoopTwoLayerBoard)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
