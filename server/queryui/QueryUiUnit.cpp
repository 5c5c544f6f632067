#include "server/queryui/QueryUiUnit.h"

#include <memory>

#include "platform/gui/CodeMemo.h"
#include "query/PCBExpressionEngine.h"
#include "server/queryui/BoardQueryBuilder.h"
#include "server/queryui/MemoHints.h"
#include "services/query/QueryEditorServices.h"

namespace trazelle {

namespace {

class TQueryEditorAids : public TQueryEditorServices {
public:
    void AttachQueryHints(platform::TCodeMemo& Memo, std::function<TBoard*()> BoardOf) override {
        AttachMemoHint(
            Memo, [] { return std::make_unique<TPCBExpressionEngine>(nullptr); }, nullptr, std::move(BoardOf));
    }

    TQueryDialogAnswer RunQueryBuilder(TBoard& Board, platform::TStrings& Lines,
                                       const std::function<void(int, int)>& ErrorAt) override {
        TPCBExpressionEngine Engine(&Board);
        Engine.ErrorPositionHandler = ErrorAt;
        std::unique_ptr<TPCBExpressionBuilder> Builder(
            platform::TComponent::Create<TPCBExpressionBuilder>(nullptr, Lines, &Board, &Engine));
        if (Builder->ShowModal() != platform::mrOk) return TQueryDialogAnswer::Cancelled;
        Lines.Assign(Builder->GetExpressionLines());
        return TQueryDialogAnswer::Accepted;
    }
};

TQueryEditorAids& QueryEditorAids() {
    static TQueryEditorAids Aids;
    return Aids;
}

}  // namespace

void InstallQueryUiUnit() {
    RegisterBoardParamCompletions();
    InstallQueryEditorServices(&QueryEditorAids());
}

void ResetQueryUiUnit() {
    ResetQueryEditorServices();
    ClearParamCompletions();
}

}  // namespace trazelle
