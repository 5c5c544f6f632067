// The routing map of a generated unrouted board of four layers (two of them planes) with 300
// parts and 2,000 two-pin connections, built in a guide run of the module as the host starts
// it: the cells, the free lattice, the connection records, the pins and obstacles, and the
// edge costs. Only the build is timed. Goal: under 2 s on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "StartedModule.h"
#include "autoroute/RouterControl.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"

using namespace trazelle;

namespace {

void BM_RoutingMapBuild(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-routing-map");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    std::chrono::steady_clock::time_point Start;
    double Seconds = 0;
    std::int64_t Vertices = 0;
    autoroute::MapBuildHooks().BeforeBuild = [&](autoroute::TAutorouter&) { Start = std::chrono::steady_clock::now(); };
    autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
        Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Vertices = R.Map->VertexCount();
    };
    for (auto _ : State) {
        Seconds = 0;
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        State.SetIterationTime(Seconds);
    }
    State.counters["vertices"] = static_cast<double>(Vertices);
    autoroute::MapBuildHooks() = {};
    Board.reset();
}
BENCHMARK(BM_RoutingMapBuild)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
