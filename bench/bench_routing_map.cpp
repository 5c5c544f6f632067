// The routing map of a generated unrouted board of four layers (two of them planes) with 300
// parts and 2,000 two-pin connections, built in a guide run of the module as the host starts
// it: the cells, the free lattice, the connection records, the pins and obstacles inserted into
// the triangulation, and the edge costs. Only the build is timed. Goal: under 2 s on one core.
//
// Then 100 connections, each routed straight on the top layer, taken out of that map and put in
// again (as after a routing step that changed them all). Goal: under 50 ms.
#include "StartedModule.h"
#include "autoroute/MapTraces.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/base/Layers.h"
#include "model/board/Boardobj.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace trazelle;

namespace {

void BM_RoutingMapBuild(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-routing-map");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    std::chrono::steady_clock::time_point Start;
    double Seconds = 0;
    std::int64_t Vertices = 0;
    bool Triangulated = false;
    autoroute::MapBuildHooks().BeforeBuild = [&](autoroute::TAutorouter&) { Start = std::chrono::steady_clock::now(); };
    autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
        // the run's last build is the full one
        Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Vertices = R.Map->VertexCount();
        Triangulated = R.Map->Triangulated;
    };
    for (auto _ : State) {
        Seconds = 0;
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        State.SetIterationTime(Seconds);
    }
    State.counters["vertices"] = static_cast<double>(Vertices);
    if (!Triangulated) State.SkipWithError("the map was not triangulated");
    autoroute::MapBuildHooks() = {};
    Board.reset();
}
BENCHMARK(BM_RoutingMapBuild)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RoutingMapTracesOutAndIn(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-routing-map");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    double Seconds = 0;
    bool Failed = false;
    autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
        autoroute::TRoutingMap& Map = *R.Map;
        if (!Map.Triangulated) return;
        std::vector<std::unique_ptr<autoroute::TTrace>> Traces;
        for (Integer I = 1; I <= 100 && I <= R.RouterRun.ConnectionCount; ++I) {
            std::unique_ptr<autoroute::TTrace> T = autoroute::GetConnection(I)->Clone();
            for (Integer K = 0; K + 1 < T->GetCornerCount(); ++K) {
                T->GetCorner(K)->SetLayer(eTopLayer);
                T->GetCorner(K)->SetWidth(100000);
            }
            autoroute::MapTraceRange(Map, I, *T, 0, autoroute::MapAdd, T->GetCornerCount() - 1);
            Traces.push_back(std::move(T));
        }
        const auto Start = std::chrono::steady_clock::now();
        for (std::size_t I = 0; I < Traces.size(); ++I)
            autoroute::MapTraceRange(Map, Integer(I) + 1, *Traces[I], 0, autoroute::MapRemove,
                                     Traces[I]->GetCornerCount() - 1);
        Map.ProcessFlipQueues();
        for (std::size_t I = 0; I < Traces.size(); ++I)
            autoroute::MapTraceRange(Map, Integer(I) + 1, *Traces[I], 0, autoroute::MapAdd,
                                     Traces[I]->GetCornerCount() - 1);
        Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Failed = Map.Failed();
        for (std::size_t I = 0; I < Traces.size(); ++I)
            autoroute::MapTraceRange(Map, Integer(I) + 1, *Traces[I], 0, autoroute::MapRemove,
                                     Traces[I]->GetCornerCount() - 1);
    };
    for (auto _ : State) {
        Seconds = 0;
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        State.SetIterationTime(Seconds);
    }
    if (Failed) State.SkipWithError("the map failed");
    autoroute::MapBuildHooks() = {};
    Board.reset();
}
BENCHMARK(BM_RoutingMapTracesOutAndIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
