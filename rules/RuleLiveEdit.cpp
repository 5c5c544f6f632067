/*
 * Opens and closes an in-place edit of a board object as two matching event sequences. The begin
 * half fills a record that the caller owns, and the end half needs that same record and board to
 * undo it. The rule versions run the object versions on the rule's own board, and the rule's frame
 * methods pass straight to RuleFrameServices.
 */
#include "rules/RuleLiveEdit.h"

#include "model/board/Boardobj.h"
#include "model/robots/Events.h"
#include "rules/Rule.h"
#include "services/rules/RuleFrameServices.h"
#include "setup/preferences/BoardOptions.h"

namespace trazelle {

void BeginObjectLiveEdit(TPrimitive& Object, TBoard* Board, TSavedRuleKinds& Saved) {
    Saved = {};
    if (!Board) return;
    Board->UpdateExtents();
    // Without an options record HasOptions stays false and the end half leaves the online kinds
    // alone. An empty saved set cannot tell this, as it may be what the board really had.
    if (TDesignRuleCheckerOptions* O = GetDesignRuleCheckerOptions(*Board)) {
        Saved.OnLineKinds = O->OnLineRuleSetToCheck;
        Saved.HasOptions = true;
        O->OnLineRuleSetToCheck.reset();
    }
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    Object.PushState();
    DispatchPCBEvent(&Object, nullptr, TPCBEventCode::BeginModify, nullptr);
}

void EndObjectLiveEdit(TPrimitive& Object, TBoard* Board, const TSavedRuleKinds& Saved) {
    if (!Board) return;
    // The online kinds come back also when a listener of the closing events fails.
    struct TRestore {
        TBoard* Board;
        const TSavedRuleKinds& Saved;
        ~TRestore() {
            if (Saved.HasOptions)
                if (TDesignRuleCheckerOptions* O = GetDesignRuleCheckerOptions(*Board))
                    O->OnLineRuleSetToCheck = Saved.OnLineKinds;
        }
    } Restore{Board, Saved};
    // The closing events unwind the opening ones from the inside out: modify, batch, operation.
    // Restore acts only when the function is left, so after the last of them.
    DispatchPCBEvent(&Object, nullptr, TPCBEventCode::EndModify, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
}

void BeginRuleLiveEdit(TRule& Rule, TSavedRuleKinds& Saved) { BeginObjectLiveEdit(Rule, Rule.Board, Saved); }

void EndRuleLiveEdit(TRule& Rule, const TSavedRuleKinds& Saved) {
    // Without this test a rule with no board would still run EndModify below.
    if (!Rule.Board) return;
    // The end-modify step of a primitive: the net follows the change, then the rule validates.
    Rule.TPrimitive::EndModify();
    EndObjectLiveEdit(Rule, Rule.Board, Saved);
}

platform::TFrame* TRule::CreateEditorFrame(platform::TComponent* Owner, bool LiveUpdate,
                                           platform::TWinControl* Parent) {
    return RuleFrameServices().CreateEditorFrame(*this, Owner, LiveUpdate, Parent);
}

bool TRule::ReadEditorFrame(platform::TFrame* Frame) {
    return Frame && RuleFrameServices().ReadEditorFrame(*this, Frame);
}

Integer TRule::EditProperties(IPCBGraphicalViewInterface* View) { return RuleFrameServices().EditRule(*this, View); }

}  // namespace trazelle
