// Rule files: the text of a board's rules written, parsed, and imported onto a board that holds
// rules of the same names (the replacing road without overwriting), for boards of 100 and 1000
// clearance rules.
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "rules/Rule.h"
#include "rules/RuleFiles.h"
#include "rules/RuleUnit.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Installs the parameter, version-5 record and rule units before any board is filled, and takes
// them down in reverse order, so the unit installed last goes first.
struct TRuleFileBench {
    TRuleFileBench() {
        InstallParameterRecordUnit();
        InstallVersion5Records();
        InstallRuleUnit();
    }
    ~TRuleFileBench() {
        ResetRuleUnit();
        RemoveVersion5Records();
        ResetParameterRecordUnit();
    }
    // Names and scopes depend on the index alone, so two boards filled with the same N hold the
    // same names, Gap0 to Gap99 for N = 100. The import benchmark relies on this to make every
    // record meet a rule of its own name.
    static void Fill(TBoard& B, Integer N) {
        for (Integer I = 0; I < N; ++I) {
            auto R = CreateRuleByKind(0);
            R->SetName("Gap" + std::to_string(I));
            R->SetScope1Expression("InNet('N" + std::to_string(I) + "')");
            B.AddNewPrimitive(std::move(R));
        }
    }
};

// The first call installs the units and later calls find them in place; they go at program exit,
// after the benchmarks' local boards.
TRuleFileBench& Bench() {
    static TRuleFileBench B;
    return B;
}

// K{} starts with every kind off, so only kind 0 is chosen, the one Fill creates.
TRuleKindSet Clearance() {
    TRuleKindSet K{};
    K[0] = true;
    return K;
}

void BM_RuleFileText(benchmark::State& State) {
    Bench();
    TBoard B;
    TRuleFileBench::Fill(B, static_cast<Integer>(State.range(0)));
    std::size_t Bytes = 0;
    for (auto _ : State) {
        const std::string Text = RuleFileText(B, Clearance());
        Bytes = Text.size();
        benchmark::DoNotOptimize(Text.data());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}
BENCHMARK(BM_RuleFileText)->Arg(100)->Arg(1000);

void BM_ParseRuleFile(benchmark::State& State) {
    Bench();
    TBoard B;
    TRuleFileBench::Fill(B, static_cast<Integer>(State.range(0)));
    // Made once before the loop, so that only the parsing is timed.
    const std::string Text = RuleFileText(B, Clearance());
    for (auto _ : State) benchmark::DoNotOptimize(ParseRuleFile(Text).size());
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_ParseRuleFile)->Arg(100)->Arg(1000);

void BM_ImportReplacingSameNamedRules(benchmark::State& State) {
    Bench();
    const Integer N = static_cast<Integer>(State.range(0));
    TBoard Source;
    TRuleFileBench::Fill(Source, N);
    const auto Records = ParseRuleFile(RuleFileText(Source, Clearance()));
    for (auto _ : State) {
        // The import changes the board, so each pass needs a newly filled one; filling and
        // destroying it are kept off the clock.
        State.PauseTiming();
        auto B = std::make_unique<TBoard>();
        TRuleFileBench::Fill(*B, N);
        State.ResumeTiming();
        ImportRuleRecords(*B, Records, Clearance(), false);
        State.PauseTiming();
        B.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * N);
}
BENCHMARK(BM_ImportReplacingSameNamedRules)->Arg(100)->Arg(1000);

}  // namespace
