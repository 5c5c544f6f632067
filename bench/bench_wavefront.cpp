// The wavefront search per connection on the generated unrouted board of four layers (two of
// them planes) with 300 parts and 2,000 two-pin connections, over the triangulated map its
// guide run builds in the module as the host starts it. Each search is timed on its own: the
// clearing of the last search's marks, the seeding from the connection's ends, the expansion
// and the read-back of the path. Goals: median under 2 ms, 99th percentile under 50 ms.
#include "StartedModule.h"
#include "autoroute/PathNodes.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace trazelle;

namespace {

// Folds a path read back from a search into a running FNV-1a hash: a change of the search that
// finds other paths (or none where one was found) shows as another hash.
void HashPath(const autoroute::TPathNodeList& Path, std::uint64_t& Hash) {
    const auto Mix = [&](std::int64_t Value) {
        for (int I = 0; I < 8; ++I) {
            Hash ^= std::uint64_t(Value >> (8 * I)) & 0xFF;
            Hash *= 1099511628211ULL;
        }
    };
    Mix(Path.Count);
    for (const autoroute::TPathNode* N = Path.Head; N; N = N->Next) {
        Mix(N->X);
        Mix(N->Y);
        Mix(N->Width);
        Mix(N->Layer);
        Mix(N->Flags);
        Mix(N->KeepFlags);
    }
}

void BM_WavefrontSearchPerConnection(benchmark::State& State) {
    bench::TStartedModule Module("trazelle-bench-wavefront");
    auto Board = std::make_unique<TBoard>();
    gen::BuildUnroutedBoard(*Board, gen::FourLayerBoard());
    // TRAZELLE_BENCH_SEARCHES=N searches the first N connections only (a run under a cache
    // simulator)
    SmallInt Limit = 32767;
    if (const char* Text = std::getenv("TRAZELLE_BENCH_SEARCHES"))
        Limit = SmallInt(std::clamp(std::atoi(Text), 0, 32767));
    std::vector<double> Times;
    std::int64_t Found = 0, Searched = 0, Vertices = 0, Layers = 0;
    std::uint64_t Hash = 14695981039346656037ULL;
    autoroute::MapBuildHooks().AfterBuild = [&](autoroute::TAutorouter& R) {
        if (!R.Map || !R.Map->Triangulated) return;
        Vertices = R.Map->VertexCount();
        Layers = std::int64_t(R.Map->Layers.size());
        for (SmallInt I = 1; I <= std::min<SmallInt>(R.RouterRun.ConnectionCount, Limit); ++I) {
            autoroute::TSearchContext Context = R.SearchContextFor(I);
            const auto Start = std::chrono::steady_clock::now();
            const bool Path = R.SearchConnection(Context);
            Times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
            Found += Path ? 1 : 0;
            if (Path) HashPath(R.Path, Hash);
            ++Searched;
        }
        R.Path.ClearPathNodes();
        R.Path.Context = nullptr;
    };
    for (auto _ : State) {
        Times.clear();
        Found = Searched = 0;
        Hash = 14695981039346656037ULL;
        autoroute::RunAutoRoute(*Board, autoroute::raGuide, false, nullptr);
        double Total = 0;
        for (double T : Times) Total += T;
        State.SetIterationTime(Total / 1000);
    }
    autoroute::MapBuildHooks() = {};
    if (Times.empty()) {
        State.SkipWithError("no search ran");
        return;
    }
    std::sort(Times.begin(), Times.end());
    const auto At = [&](double Q) { return Times[std::min(Times.size() - 1, std::size_t(Q * double(Times.size())))]; };
    State.counters["median_ms"] = At(0.5);
    State.counters["p99_ms"] = At(0.99);
    State.counters["max_ms"] = Times.back();
    State.counters["searches"] = double(Searched);
    State.counters["found"] = double(Found);
    State.counters["vertices"] = double(Vertices);
    State.counters["layers"] = double(Layers);
    // the exact count and the hash of the paths found, to compare two builds' answers
    std::printf("wavefront paths: %" PRId64 " of %" PRId64 " found, hash %016" PRIx64 "\n", Found, Searched, Hash);
    Board.reset();
}
BENCHMARK(BM_WavefrontSearchPerConnection)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
