// Memory per primitive kind: the C++ object size, the size the object reports for itself
// (GetMemorySize) and the size of one undo snapshot (its state image), each as a counter.
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace trazelle;

namespace {

template <class T>
void BM_PrimitiveMemory(benchmark::State& State) {
    for (auto _ : State) {
        auto P = std::make_unique<T>();
        P->PushState();
        benchmark::DoNotOptimize(P.get());
    }
    auto P = std::make_unique<T>();
    TStateImage Image;
    P->CaptureState(Image);
    State.counters["sizeof_bytes"] = static_cast<double>(sizeof(T));
    State.counters["reported_bytes"] = static_cast<double>(P->GetMemorySize());
    State.counters["snapshot_bytes"] = static_cast<double>(Image.Size());
}

}  // namespace

BENCHMARK(BM_PrimitiveMemory<TTrack>);
BENCHMARK(BM_PrimitiveMemory<TArc>);
BENCHMARK(BM_PrimitiveMemory<TPad>);
BENCHMARK(BM_PrimitiveMemory<TVia>);
BENCHMARK(BM_PrimitiveMemory<TFill>);
BENCHMARK(BM_PrimitiveMemory<TText>);
BENCHMARK(BM_PrimitiveMemory<TConnection>);
BENCHMARK(BM_PrimitiveMemory<TNet>);
BENCHMARK(BM_PrimitiveMemory<TComp>);
