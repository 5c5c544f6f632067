/*
 * Connects this module's query aids and class member frame to the service seams, so that other
 * code reaches them through those interfaces. InstallQueryUiUnit registers the call tips and hands
 * over two function-local singletons; ResetQueryUiUnit withdraws them. The query singleton caches
 * the function vocabulary between memos, and the reset drops that cache too.
 */
#include "server/queryui/QueryUiUnit.h"

#include "platform/gui/CodeMemo.h"
#include "query/PCBExpressionEngine.h"
#include "server/queryui/BoardQueryBuilder.h"
#include "server/queryui/ClassMemberFrame.h"
#include "server/queryui/MemoHints.h"
#include "services/query/QueryEditorServices.h"
#include "services/rules/ClassFrameServices.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {

namespace {

class TQueryEditorAids : public TQueryEditorServices {
public:
    // The board vocabulary's names are the same for every memo: read once from one engine.
    void AttachQueryHints(platform::TCodeMemo& Memo, std::function<TBoard*()> BoardOf) override {
        // A memo that already has a hint keeps it; the new BoardOf is then dropped.
        if (FindMemoHint(Memo)) return;
        if (Names.empty()) {
            // No board is needed to read the registered names and descriptions. They are copied
            // into strings because this engine ends with the block.
            const TPCBExpressionEngine Engine(nullptr);
            for (const TRegisteredFunction* F : Engine.GetRegisteredFunctions()) {
                Names.push_back(F->Name);
                Help.push_back(F->Description);
            }
        }
        TMemoHint* Hint = AttachMemoHint(Memo, {}, nullptr, std::move(BoardOf));
        Hint->FunctionNames = Names;
        Hint->FunctionHelp = Help;
    }
    void Forget() {
        Names.clear();
        Help.clear();
    }

    TQueryDialogAnswer RunQueryBuilder(TBoard& Board, platform::TStrings& Lines,
                                       const std::function<void(int, int)>& ErrorAt) override {
        TPCBExpressionEngine Engine(&Board);
        Engine.ErrorPositionHandler = ErrorAt;
        // Without an owner the dialog belongs to the unique_ptr, and being declared after Engine
        // it is destroyed before the engine it points to.
        std::unique_ptr<TPCBExpressionBuilder> Builder(
            platform::TComponent::Create<TPCBExpressionBuilder>(nullptr, Lines, &Board, &Engine));
        if (Builder->ShowModal() != platform::mrOk) return TQueryDialogAnswer::Cancelled;
        Lines.Assign(Builder->GetExpressionLines());
        return TQueryDialogAnswer::Accepted;
    }

private:
    // Parallel lists: Help[i] describes Names[i], so both are filled and cleared together.
    std::vector<std::string> Names, Help;
};

class TClassMemberFrames : public TClassFrameServices {
public:
    platform::TFrame* CreateEditSingleClassFrame(platform::TComponent* Owner, TObjectClass& Class,
                                                 platform::TWinControl* Parent) override {
        return new TEditSingleClass_Frame(Owner, Class, Parent);
    }
};

TClassMemberFrames& ClassMemberFrames() {
    static TClassMemberFrames Frames;
    return Frames;
}

TQueryEditorAids& QueryEditorAids() {
    static TQueryEditorAids Aids;
    return Aids;
}

}  // namespace

void InstallQueryUiUnit() {
    RegisterBoardParamCompletions();
    InstallQueryEditorServices(&QueryEditorAids());
    InstallClassFrameServices(&ClassMemberFrames());
}

void ResetQueryUiUnit() {
    ResetQueryEditorServices();
    QueryEditorAids().Forget();
    ResetClassFrameServices();
    ClearParamCompletions();
}

}  // namespace trazelle
