// The value list of InNet on a query memo over a board of 10,000 nets: from Ctrl+Space at
// "InNet(" to the open list (the board's net names, sorted and in natural order). Goal: under
// 50 ms.
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/robots/Events.h"
#include "platform/gui/CodeMemo.h"
#include "query/PCBExpressionEngine.h"
#include "server/queryui/BoardQueryBuilder.h"
#include "server/queryui/MemoHints.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace trazelle;

namespace {

constexpr int NetCount = 10000;

void BM_InNetValueList(benchmark::State& State) {
    CreateEventRouter();
    RegisterBoardParamCompletions();
    auto Board = std::make_unique<TBoard>();
    for (int I = 0; I < NetCount; ++I) {
        auto* N = new TNet;
        N->SetName("NetU" + std::to_string((I * 7919) % NetCount) + "_" + std::to_string(I % 17));
        Board->AddPrimitive(N);
    }
    auto Memo = std::make_unique<platform::TCodeMemo>(nullptr);
    AttachMemoHint(
        *Memo, [] { return std::make_unique<TPCBExpressionEngine>(nullptr); }, nullptr, [&] { return Board.get(); });
    Memo->SetText("IsPad And InNet(");
    Memo->SetCaretPos(platform::TCaretPos{0, 16});
    for (auto _ : State) {
        TriggerCallTips(*Memo);
        Memo->CompletionTimer().Timer();
        benchmark::DoNotOptimize(Memo->PopupItems().Count());
        Memo->ClosePopup();
    }
    if (Memo->PopupItems().Count() != NetCount) State.SkipWithError("the list does not hold every net");
    Memo.reset();
    Board.reset();
    ClearParamCompletions();
    FreeEventRouter();
}
BENCHMARK(BM_InNetValueList)->Unit(benchmark::kMillisecond);

}  // namespace
