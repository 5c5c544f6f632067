/*
 * Places the designator or comment texts of selected components at one of nine positions, chosen
 * either by command parameters or in the dialog, both ending in the same placing routine.
 */
#include "tools/board/TextAutoPosition.h"

#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "tools/board/ToolDialogs.h"

namespace trazelle {

void AutopositionSelectedTexts(TBoard& Board, Byte DesignatorCode, Byte CommentCode, bool CommentUnchanged,
                               bool DesignatorUnchanged) {
    if (CommentUnchanged && DesignatorUnchanged) return;
    // Components are listed first, so the events and moves below run outside the board's walk.
    std::vector<TComp*> List;
    Board.ForEachComponent([&](TPrimitive* P) {
        auto* C = dynamic_cast<TComp*>(P);
        if (C && C->GetSelected() && (C->Layer == eTopLayer || C->Layer == eBottomLayer)) List.push_back(C);
    });
    for (TComp* C : List) {
        DispatchPCBEvent(C, nullptr, TPCBEventCode::BeginModify, nullptr);
        const Byte Name = C->NameAutoPosition, Comment = C->CommentAutoPosition;
        // Both at manual while placing: neither placement moves the other text.
        C->NameAutoPosition = tapManual, C->CommentAutoPosition = tapManual;
        if (!DesignatorUnchanged) C->SetNameAutoPosition(DesignatorCode);
        if (!CommentUnchanged) C->SetCommentAutoPosition(CommentCode);
        // Written straight to the fields, since going through the setters would place the texts
        // again.
        C->NameAutoPosition = Name, C->CommentAutoPosition = Comment;
        DispatchPCBEvent(C, nullptr, TPCBEventCode::EndModify, nullptr);
    }
    if (!List.empty()) Board.SetModified();
}

bool RunAutopositionComponentTexts(const TServiceCommand& Command, std::string& /*Reply*/) {
    // The order is that of the codes: index 5, CENTER-BELOW, gives code 6.
    static const char* Names[] = {"LEFT-ABOVE",   "LEFT-CENTER", "LEFT-BELOW",   "CENTER-ABOVE", "CENTER-CENTER",
                                  "CENTER-BELOW", "RIGHT-ABOVE", "RIGHT-CENTER", "RIGHT-BELOW"};
    const bool Name = Command.Keyword == "NAME";
    if (!Name && Command.Keyword != "COMMENT") {
        RunAutopositionDialog(*Command.Board);
        return true;
    }
    std::string Value;
    GetParameter(Command.Parameters, "Autoposition", Value);
    Value = platform::UpperCase(platform::Trim(Value));
    Byte Code = 0;
    for (Byte I = 0; I < 9; ++I)
        if (Value == Names[I]) Code = I + 1;
    // A position that is none of the nine places nothing.
    if (Code == 0) return true;
    // The code goes to both texts and the flags pick one: for NAME the comment is the unchanged
    // one, so its code is not used.
    AutopositionSelectedTexts(*Command.Board, Code, Code, Name, !Name);
    return true;
}

}  // namespace trazelle
