// The autorouter's preparation and restore of a generated unrouted board of four layers (two
// of them planes) with 300 parts and 2,000 two-pin connections, in a guide run of the module as
// the host starts it: the grid snap, the import into pins, obstacles and one trace per
// connection, the routable copper lifted and the connections' shadows in its place, then the
// board given back with its nets analysed again. Goal: under 300 ms on one core.
#include "StartedModule.h"
#include "autoroute/RouterControl.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace trazelle;

namespace {

void BM_RouterGuideRun(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-router");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    for (auto _ : State) autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
    Board.reset();
}
BENCHMARK(BM_RouterGuideRun)->Unit(benchmark::kMillisecond);

}  // namespace
