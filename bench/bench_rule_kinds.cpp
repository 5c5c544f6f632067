// The batch design-rule check of the generated board (bench/GeneratedDRCBoard.h) with one rule
// of every kind 1 to 49 (each with its defaults and the scope "All"; kind 38 has none): the
// whole set at once (the goal: under 3 s on one core), and each kind on its own, so that the
// time of every kind shows. A tenth of the components carry a top test point pad; nets have no
// signal-integrity screening, so those kinds note their nets as not checked.
#include "bench/GeneratedDRCBoard.h"
#include "model/robots/RuleRobots.h"
#include "query/QueryRuns.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/ObjectCheck.h"
#include "rules/Rule.h"
#include "rules/RuleUnit.h"
#include "setup/preferences/PreferenceUnit.h"
#include "tests/model/TestPrimitives.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace trazelle;

namespace {

constexpr Integer FirstKind = 1, LastKind = 49;

struct TRuleKindBench {
    TRuleKindBench() {
        bench::InstallCheckUnits(Analyser);
        Board = std::make_unique<TBoard>();
        for (Integer K = FirstKind; K <= LastKind; ++K)
            if (std::unique_ptr<TRule> R = CreateRuleByKind(K)) Board->AddPrimitive(R.release());
        bench::BuildDRCBoard(*Board);
        Integer Index = 0;
        Board->ForEachComponent([&](TPrimitive* C) {
            if (Index++ % 10 != 0) return;
            if (TPad* Pad = static_cast<TComp*>(C)->FindPadByName("2")) Pad->SetTestPointTop(true);
        });
    }
    // One batch run with the kinds of the set.
    Integer Run(const TRuleKindSet& Kinds) {
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        S.RuleSetToCheck = Kinds;
        S.DoMakeDRCFile = false;
        S.DoMakeDRCErrorList = false;
        S.MaxViolationCount = 1000000;
        WriteDRCSettings(*Board, S);
        TDesignRuleChecker Checker(*Board);
        Checker.Run();
        return Checker.TotalViolations;
    }
    bench::TOnePieceAnalyser Analyser;
    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board;
};

TRuleKindBench& Bench() {
    static TRuleKindBench B;
    return B;
}

void BM_BatchAllRuleKinds(benchmark::State& State) {
    TRuleKindSet Kinds{};
    for (Integer K = FirstKind; K <= LastKind; ++K) Kinds[static_cast<std::size_t>(K)] = true;
    Integer Found = 0;
    for (auto _ : State) Found = Bench().Run(Kinds);
    State.counters["violations"] = Found;
}
BENCHMARK(BM_BatchAllRuleKinds)->Unit(benchmark::kMillisecond);

void BM_BatchOneRuleKind(benchmark::State& State) {
    TRuleKindSet Kinds{};
    Kinds[static_cast<std::size_t>(State.range(0))] = true;
    Integer Found = 0;
    for (auto _ : State) Found = Bench().Run(Kinds);
    State.counters["violations"] = Found;
}
BENCHMARK(BM_BatchOneRuleKind)->DenseRange(FirstKind, LastKind)->Unit(benchmark::kMillisecond);

}  // namespace
