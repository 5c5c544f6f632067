// Clearance probes against the routing map of the generated unrouted board of four layers with
// 300 parts and 2,000 connections, built in a guide run of the module as the host starts it:
// one million track probes of two routing pitches at spread-out places on the map's layers
// (goal: under 1 s on one core), and the potential vias of the whole map. Only the probes and
// the potential vias are timed, not the run round them.
#include "StartedModule.h"
#include "autoroute/ClearanceProbes.h"
#include "autoroute/RouterControl.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <memory>

using namespace trazelle;

namespace {

constexpr std::int64_t ProbeCount = 1000000;

void BM_SegmentProbes(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-router-probes");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    double Seconds = 0;
    std::int64_t Blocked = 0;
    autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
        autoroute::AttachRouterCoreState(R);
        const autoroute::TRoutingMap& Map = *R.Map;
        const autoroute::TClearanceProbes& Probes = R.Probes;
        const Integer Step = std::max(2 * Map.RoutingPitch, 1);
        const std::uint64_t W = std::uint64_t(Map.MaxX - Map.MinX), H = std::uint64_t(Map.MaxY - Map.MinY);
        std::uint64_t Seed = 12345;
        Blocked = 0;
        const auto Start = std::chrono::steady_clock::now();
        for (std::int64_t I = 0; I < ProbeCount; ++I) {
            Seed = Seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const Integer X = Map.MinX + Integer((Seed >> 20) % W);
            const Integer Y = Map.MinY + Integer((Seed >> 40) % H);
            const Byte Layer = Map.Layers[std::size_t(Seed >> 60) % Map.Layers.size()];
            const bool Across = (Seed >> 13) & 1;
            if (!Probes.IsSegmentClear(X, Y, Across ? X : X + Step, Across ? Y + Step : Y, Layer, 50000,
                                       autoroute::pkSegment, nullptr, false))
                ++Blocked;
        }
        Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    };
    for (auto _ : State) {
        Seconds = 0;
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        State.SetIterationTime(Seconds);
    }
    State.counters["blocked"] = static_cast<double>(Blocked);
    autoroute::MapBuildHooks() = {};
    Board.reset();
}
BENCHMARK(BM_SegmentProbes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The potential vias of every edge of the same map, as a build under the refresh switch finds
// them (the switch is on for boards of at most two routing layers).
void BM_PotentialViasOfTheMap(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-router-probes");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    double Seconds = 0;
    std::int64_t Vias = 0;
    autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
        autoroute::AttachRouterCoreState(R);
        const auto Start = std::chrono::steady_clock::now();
        R.PotentialVias->UpdateAllPotentialVias();
        Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Vias = 0;
        for (auto* O = R.Map->PotentialViaList(); O; O = O->NextInList) ++Vias;
    };
    for (auto _ : State) {
        Seconds = 0;
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        State.SetIterationTime(Seconds);
    }
    State.counters["vias"] = static_cast<double>(Vias);
    autoroute::MapBuildHooks() = {};
    Board.reset();
}
BENCHMARK(BM_PotentialViasOfTheMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
