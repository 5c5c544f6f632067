// Queries over a board of 200,000 primitives: `IsPad And InNet('GND*')` and the field
// comparison `Width > 10`, per object cold (evaluated) and warm (answered by the result cache),
// whole filter runs, and the compile of a 1,000-character query.
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "query/PCBExpressionEngine.h"
#include "query/QueryRuns.h"
#include "services/panels/ExploreAttributeServices.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Measures query evaluation, cached answers, whole filter runs and compilation against one shared
// board. Bench() builds the board, its objects and the expression engine on the first call, and
// the benchmarks make that call ahead of their timed loops, so construction is not measured. The
// per-object benchmarks register their query as "Test" on the shared engine and then walk Objects
// directly, while the filter runs hand the board to RunQueryOverBoard. The engine and the query
// result cache outlive a single benchmark, so each one sets up the state it needs before timing.
constexpr int PrimitiveCount = 200000;
constexpr Coord BoardSize = 100000000;

// The width text as the list panel writes it ("12.5mil").
class TWidthTexts : public TExploreAttributeServices {
public:
    // Text is cleared first, so another Id or an object that is not a track leaves it empty. The
    // division is on integers and drops the fraction: a Width of 125000 gives "12mil".
    void GetAttributeText(const TPrimitive& Object, int Id, std::string& Text) override {
        Text.clear();
        if (Id != 9 || Object.ObjectId != eTrackObject) return;
        Text = platform::IntToStr(static_cast<const TTrack&>(Object).Width / 10000) + "mil";
    }
};

struct TBenchBoard {
    TBenchBoard() {
        CreateEventRouter();
        InitQueryRuns();
        InstallExploreAttributeServices(&Widths);
        Board = std::make_unique<TBoard>();
        // The fixed seed gives the same board on each run with the same standard library, which
        // keeps timings and match counts comparable.
        std::mt19937 Rng(4711);
        // The margin of 1000000 keeps whole tracks inside BoardSize: the largest X is 99000000,
        // and a track adds 100000 to it.
        std::uniform_int_distribution<Coord> Pos(0, BoardSize - 1000000), Width(50000, 200000);
        std::vector<TNet*> Nets;
        for (const char* Name : {"GND", "GND1", "VCC", "SIG1", "SIG2", "SIG3", "SIG4", "AGND"}) {
            auto* N = new TNet;
            N->SetName(Name);
            Board->AddPrimitive(N);
            Nets.push_back(N);
        }
        for (int I = 0; I < PrimitiveCount; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            TPrimitive* P;
            // Every fourth object is a pad, which makes 50,000 pads and 150,000 tracks.
            if (I % 4 == 0) {
                auto* Pad = new TPad;
                Pad->X = X, Pad->Y = Y;
                Pad->Layer = eMultiLayer;
                P = Pad;
            } else {
                auto* T = new TTrack;
                T->X1 = X, T->Y1 = Y, T->X2 = X + 100000, T->Y2 = Y;
                T->Width = Width(Rng);
                T->Layer = eTopLayer;
                P = T;
            }
            P->Net = Nets[static_cast<std::size_t>(I) % Nets.size()];
            Board->AddPrimitive(P);
            Objects.push_back(P);
        }
        Engine = std::make_unique<TPCBExpressionEngine>(Board.get());
    }
    TWidthTexts Widths;
    // Members are destroyed in reverse order, so Engine, which was given the raw board pointer,
    // goes before Board, and Widths outlives both.
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TPCBExpressionEngine> Engine;
    std::vector<TPrimitive*> Objects;
};

TBenchBoard& Bench() {
    static TBenchBoard B;
    return B;
}

void PerObjectCold(benchmark::State& State, const char* Query) {
    TBenchBoard& B = Bench();
    // Registered once ahead of the loop, so the loop times evaluation alone.
    B.Engine->AddFunction("Test", Query);
    std::size_t Matches = 0;
    for (auto _ : State) {
        // Reset on each pass, so the "matches" counter holds the matches of one pass and not a sum
        // over the iterations.
        Matches = 0;
        for (TPrimitive* P : B.Objects) Matches += B.Engine->TestPrimitive(P);
        benchmark::DoNotOptimize(Matches);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(B.Objects.size()));
    State.counters["matches"] = static_cast<double>(Matches);
}

void PerObjectWarm(benchmark::State& State, const char* Query) {
    TBenchBoard& B = Bench();
    B.Engine->AddFunction("Test", Query);
    // The number is formed from the query text and from what the function reads, so "Test" has to
    // be registered first. Storing and looking up must use this same number.
    const Integer Number = NumberQuery(Query, B.Engine->FunctionReads("Test"));
    // Fills the cache for each object before timing, so the loop measures lookups.
    for (TPrimitive* P : B.Objects) StoreCachedQueryResult(P, Number, B.Engine->TestPrimitive(P));
    std::size_t Matches = 0, Misses = 0;
    for (auto _ : State) {
        Matches = 0;
        Misses = 0;
        for (TPrimitive* P : B.Objects) {
            bool R = false;
            // R is used as the answer only on a hit. A miss evaluates the object but does not
            // store the result, so "misses" shows how many objects the last pass had to evaluate;
            // 0 means the cache answered for all of them.
            if (!LookupCachedQueryResult(P, Number, R)) {
                R = B.Engine->TestPrimitive(P);
                ++Misses;
            }
            Matches += R;
        }
        benchmark::DoNotOptimize(Matches);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(B.Objects.size()));
    State.counters["misses"] = static_cast<double>(Misses);
}

// The floor under every warm lookup: reading each primitive's cache slot number.
void BM_TouchEachObject(benchmark::State& State) {
    TBenchBoard& B = Bench();
    for (auto _ : State) {
        std::int64_t Sum = 0;
        for (TPrimitive* P : B.Objects) Sum += P->QueryCacheIndex;
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(B.Objects.size()));
}
BENCHMARK(BM_TouchEachObject)->Unit(benchmark::kMillisecond);

void BM_PadInNetCold(benchmark::State& S) { PerObjectCold(S, "IsPad And InNet('GND*')"); }
void BM_PadInNetWarm(benchmark::State& S) { PerObjectWarm(S, "IsPad And InNet('GND*')"); }
void BM_WidthCold(benchmark::State& S) { PerObjectCold(S, "Width > 10"); }
void BM_WidthWarm(benchmark::State& S) { PerObjectWarm(S, "Width > 10"); }
BENCHMARK(BM_PadInNetCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PadInNetWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthWarm)->Unit(benchmark::kMillisecond);

// A whole filter run (engine, numbering, board walk, matches), with the cache cleared each
// time (cold) or kept (warm).
void FilterRun(benchmark::State& State, bool Warm) {
    TBenchBoard& B = Bench();
    const char* Query = "IsPad And InNet('GND*')";
    // This untimed run lets the warm case start with the results of an earlier run from its first
    // iteration.
    RunQueryOverBoard(B.Board.get(), Query, false, {});
    for (auto _ : State) {
        // The clearing happens inside the timed loop, so its cost is part of the cold figure.
        if (!Warm) ClearCachedQueryResults();
        benchmark::DoNotOptimize(RunQueryOverBoard(B.Board.get(), Query, false, {}));
    }
    State.SetItemsProcessed(State.iterations() * PrimitiveCount);
}
void BM_FilterRunCold(benchmark::State& S) { FilterRun(S, false); }
void BM_FilterRunWarm(benchmark::State& S) { FilterRun(S, true); }
BENCHMARK(BM_FilterRunCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterRunWarm)->Unit(benchmark::kMillisecond);

void BM_Compile1000Characters(benchmark::State& State) {
    TBenchBoard& B = Bench();
    std::string Text;
    // Adds whole terms until the text reaches 1,000 characters, so it ends slightly above. The
    // first term has 40 characters, the next nine add 44 each and later ones 46, which gives 23
    // terms and 1,034 characters.
    for (int I = 0; Text.size() < 1000; ++I)
        Text += (I ? " Or " : "") + std::string("(IsPad And InNet('GND") + std::to_string(I) + "*') And Width > " +
                std::to_string(I) + ")";
    for (auto _ : State) benchmark::DoNotOptimize(B.Engine->Compile(Text));
    State.counters["chars"] = static_cast<double>(Text.size());
}
BENCHMARK(BM_Compile1000Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
