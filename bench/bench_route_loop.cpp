// The route loop on the generated unrouted board of two layers with 50 parts and 400 two-pin
// connections between neighbouring parts (and, as a harder case, between parts anywhere),
// through the router harness in the module as the host starts it: the Guide run's triangulated
// map gets the loop's sub-passes over the unrouted connections. Goal: every connection of the
// first board routed in under 10 s. The counters report the outcome of the run and its vias.
#include "StartedModule.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "tools/routeharness/RouteHarness.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace trazelle;

namespace {

void RouteLoopOnBoard(benchmark::State& State, const gen::TUnroutedBoardSize& Size) {
    bench::TStartedModule Module("trazelle-bench-route-loop");
    routeharness::TRouteResult Result;
    for (auto _ : State) {
        State.PauseTiming();
        auto Board = std::make_unique<TBoard>();
        gen::BuildUnroutedBoard(*Board, Size);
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

// The nets join parts in neighbouring cells, as on a placed board.
void BM_RouteLoopTwoLayerBoard(benchmark::State& State) { RouteLoopOnBoard(State, gen::TwoLayerBoard()); }
BENCHMARK(BM_RouteLoopTwoLayerBoard)->Unit(benchmark::kSecond)->Iterations(1);

// The same parts with each net's pins anywhere on the board: a netlist no placement has
// ordered, whose routes need about two thirds of the board's channels.
void BM_RouteLoopTwoLayerRandomBoard(benchmark::State& State) {
    gen::TUnroutedBoardSize Size = gen::TwoLayerBoard();
    Size.Reach = 0;
    RouteLoopOnBoard(State, Size);
}
BENCHMARK(BM_RouteLoopTwoLayerRandomBoard)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
