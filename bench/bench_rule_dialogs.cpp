// The design rules dialog on a board with 1,000 rules (twenty of each kind with a class, the
// rest clearance rules with net scopes): building the dialog, its tree and the list of every
// rule it opens on. Goal: under 300 ms.
#include "model/board/Boardobj.h"
#include "platform/gui/Modal.h"
#include "rules/Rule.h"
#include "rules/RuleUnit.h"
#include "server/ruledialogs/DesignRulesDialog.h"
#include "server/ruledialogs/RuleGrid.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace trazelle;

namespace {

struct TRuleDialogBench {
    TRuleDialogBench() {
        platform::TModalScript::Instance().SetHeadless(true);
        InstallRuleUnit();
        Integer Made = 0;
        for (Integer K = 0; K < RuleKindCount; ++K)
            for (Integer I = 0; I < 20 && K != LayerStackRuleKind; ++I) Add(K, Made++);
        while (Made < 1000) Add(0, Made++);
    }
    ~TRuleDialogBench() {
        Board.reset();
        ResetRuleUnit();
    }
    void Add(Integer Kind, Integer N) {
        std::unique_ptr<TRule> R = CreateRuleByKind(Kind);
        R->SetName("Rule" + std::to_string(N));
        R->SetScope1Expression("InNet('N" + std::to_string(N) + "')");
        Board->AddNewPrimitive(std::move(R));
    }
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

void BM_DesignRulesDialogOpens(benchmark::State& State) {
    static TRuleDialogBench Bench;
    for (auto _ : State) {
        TForm_DesignRules D(nullptr, *Bench.Board, nullptr);
        D.Setup();
        benchmark::DoNotOptimize(D.RulesList->Count());
        if (D.RulesList->Count() != 1000) State.SkipWithError("the list does not hold every rule");
    }
}
BENCHMARK(BM_DesignRulesDialogOpens)->Unit(benchmark::kMillisecond);

}  // namespace
