// The footprint library document's hot paths: the footprint rule check over a whole library
// (every rule, every footprint) and over one large footprint whose copper searches dominate, and
// the library's open road from a version-5 file.
#include "bench/StartedModule.h"
#include "formats/FootprintLibrary.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Paths.h"
#include "server/Document.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace trazelle;

namespace {

// Libraries are generated in memory through a server document and then either rule-checked or
// saved and reopened. MakeLibrary creates the document, loads it, and adds footprints filled by
// FillFootprint. The two rule benchmarks keep one document for all passes and differ in their
// parameter text and in how the pads are spread over footprints. The open benchmark needs the
// saved file, so it writes that first and then loads it into a new document on each pass.
constexpr Coord Mil = 10000;

// A footprint of Pads pads in two rows, each pad with a stub track; every tenth stub joins its
// neighbour's pad, so the shorted-copper search finds work.
void FillFootprint(TLibComponent& F, int Pads) {
    for (int I = 0; I < Pads; ++I) {
        auto* P = new TPad;
        P->SetName(std::to_string(I + 1));
        // Pads alternate between the rows: pads 0 and 1 share X 0 at Y 0 and 300 mil, and pad 2
        // starts the next column at X 100 mil.
        P->X = (I / 2) * 100 * Mil;
        P->Y = (I % 2) * 300 * Mil;
        P->Layer = eMultiLayer;
        F.AddPrimitive(P);
        auto* T = new TTrack;
        T->Layer = eTopLayer;
        T->X1 = P->X, T->Y1 = P->Y;
        // The long stub spans one column, so it ends on the centre of pad I + 2: stub 10 runs from
        // X 500 mil to 600 mil, where pad 12 sits. The others stop after 30 mil.
        T->X2 = P->X + (I % 10 == 0 ? 100 * Mil : 30 * Mil), T->Y2 = P->Y;
        F.AddPrimitive(T);
    }
}

using TModule = bench::TStartedModule;

ComPtr<TPCBLibDocument> MakeLibrary(const TModule& M, int Footprints, int Pads) {
    auto D = CreateServerObject<TPCBLibDocument>(nullptr, M.Folder + "\\Bench.PcbLib", "PCBLIB");
    D->LoadFromFile();
    TPCBComponentLibrary& L = *D->GetComponentLibrary();
    for (int I = 0; I < Footprints; ++I) {
        TLibComponent* F = L.NewFootprint();
        FillFootprint(*F, Pads);
        F->SetBoard(L.Board);
    }
    return D;
}

void BM_RuleCheckOfAWholeLibrary(benchmark::State& State) {
    // Declared before the document, so the module is still up when the document is released.
    TModule M("benchLibrary");
    const ComPtr<TPCBLibDocument> D = MakeLibrary(M, static_cast<int>(State.range(0)), 40);
    for (auto _ : State) {
        // Made anew inside the loop, so each pass starts from the same text whatever the call
        // leaves in P.
        std::string P =
            "DuplicatePads=True|DuplicateFootprintNames=True|DuplicatePrimitives=True|MissingPadNames=True|"
            "ShortedCopper=True|UnconnectedCopper=True|OffsetComponentRef=True|MirroredComponent=True|"
            "CheckAll=True|Show=False";
        D->ComponentRuleCheck(nullptr, P);
        benchmark::DoNotOptimize(P);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RuleCheckOfAWholeLibrary)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_CopperRulesOfALargeFootprint(benchmark::State& State) {
    TModule M("benchLibrary");
    const ComPtr<TPCBLibDocument> D = MakeLibrary(M, 1, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        std::string P =
            "ShortedCopper=True|UnconnectedCopper=True|DuplicatePads=False|DuplicateFootprintNames=False|"
            "DuplicatePrimitives=True|CheckAll=True|Show=False";
        D->ComponentRuleCheck(nullptr, P);
        benchmark::DoNotOptimize(P);
    }
    // The argument is the pad count here, so the rate is in pads, not footprints.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_CopperRulesOfALargeFootprint)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OpenALibraryFile(benchmark::State& State) {
    TModule M("benchLibrary");
    {
        // The inner block releases the writing document before timing starts; only its file is
        // carried over.
        const ComPtr<TPCBLibDocument> D = MakeLibrary(M, static_cast<int>(State.range(0)), 40);
        D->SaveToFile("PCB 5.0 Library File");
    }
    for (auto _ : State) {
        // The path must match the one in MakeLibrary. Creating and releasing the document are
        // timed along with the load.
        const ComPtr<TPCBLibDocument> D =
            CreateServerObject<TPCBLibDocument>(nullptr, M.Folder + "\\Bench.PcbLib", "PCBLIB");
        benchmark::DoNotOptimize(D->LoadFromFile());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_OpenALibraryFile)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
