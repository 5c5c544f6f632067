/*
 * Turns one press into one board edit by taking the first case that fits. The constructor keeps
 * the raw pick point for hit tests and the snapped one for moves, Run finds the object and its
 * editor inside the process bracket, and Decide goes through the cases in an order that matters,
 * since each branch returns. Handle edits, room moves and single moves all run through
 * WhileHidden, which shows the object again whatever happens. A press without an editable object
 * becomes an area selection.
 */
#include "editing/ObjectAtPress.h"

#include "editing/BoardEditor.h"
#include "editing/BreakTrack.h"
#include "editing/DragAttached.h"
#include "editing/EditorTable.h"
#include "editing/InputSeam.h"
#include "editing/SelectionScopes.h"
#include "editing/SelectionTransforms.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Primitives.h"
#include "model/robots/BoardProcess.h"
#include "platform/core/ScopeExit.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewManagerServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cstdio>
#include <string>

namespace trazelle {

namespace {

// A press picks for the graphical editor (edit action 1).
constexpr Integer PressOperation = 1;
constexpr Integer RoomKind = eFirstRuleKind + 22;

// A coordinate as a parameter value in mils, to the unit.
std::string MilText(Coord V) {
    char Text[40];
    // Four decimals keep each unit, at 10000 units to the mil: 12345 gives "1.2345mil".
    std::snprintf(Text, sizeof Text, "%.4fmil", double(V) / 10000.0);
    return Text;
}

bool KeyHeld(int Key) { return ModalInput().KeyDown(Key); }

// Lives as long as the program, because the installer is handed its address.
TObjectAtPressServices PressServices;

}  // namespace

TGraphicalObjectEditor::TGraphicalObjectEditor(TBoard& ABoard, IPCBGraphicalViewInterface& AView)
    : Board(ABoard), View(&AView) {
    PressX = View->GetPickX();
    PressY = View->GetPickY();
    View->SetLocation(PressX, PressY);
    View->SnapLocation();
    View->GetLocation(SnappedX, SnappedY);
}

void TGraphicalObjectEditor::Run() {
    // Declared first and so destroyed last: the busy state ends before the process closes.
    const TBoardProcessBracket Process(&Board);
    Editor = nullptr;
    TPrimitive* Object = View->GetObjectForEdit(PressX, PressY, PressOperation);
    SetStatusBusy(true);
    auto Busy = platform::ScopeExit([] { SetStatusBusy(false); });
    if (Object) {
        Editor = EditorOf(*Object);
        if (const auto* C = Object->ObjectId == eComponentObject ? dynamic_cast<const TComp*>(Object) : nullptr) {
            SetStatusPaneText(2, "Moving Component");
            SetStatusPaneText(3, "Footprint : " + C->Pattern.GetText() + "    " + "Designator" + " " + ":" + " " +
                                     (C->Designator ? C->Designator->GetText() : std::string()));
        }
    }
    Decide(Object);
}

void TGraphicalObjectEditor::Decide(TPrimitive* Object) {
    if (!Object || !Editor || !CanEditPrimitive(Object, PressOperation)) {
        SelectInsideAreaFromPress();
        return;
    }
    // An unselected object is moved whatever keys are held; Ctrl and Shift are read only for a
    // selected one.
    if (!Object->GetSelected()) {
        SelectAndMove(*Object);
        return;
    }
    TSelectedObjects* Selection = Board.Selection.get();
    // Without a selection object this is false, which rules out the handle and attached-copper
    // cases below.
    const bool Small = Selection && Selection->IsSmall();
    const bool CtrlShift = KeyHeld(platform::VK_CONTROL) && KeyHeld(platform::VK_SHIFT);
    const TObjectId Id = Object->ObjectId;
    // Breaking: only a track breaks; anything else is left as it is. A locked track breaks, and
    // a locked object is dragged, only once the user confirms.
    if (CtrlShift || (Small && Editor->EditHandleAtPoint(*Object, PressX, PressY, View.Get()))) {
        // Returning here keeps a refused break from falling through to a move.
        if (Id != eTrackObject || !Object->ConfirmLockedEdit()) return;
        // BreakPrimitive is given no coordinates, so the snapped point travels in the view's pick
        // point.
        View->SetPickX(SnappedX);
        View->SetPickY(SnappedY);
        trazelle::BreakPrimitive(View.Get(), &Board, Object);
        return;
    }
    if (Small && Id != eArcObject && Id != eComponentObject && Object->HasSameNetConnections()) {
        if (Object->ConfirmLockedEdit()) DragPrimitive(View.Get(), &Board, Object, PressX, PressY);
        return;
    }
    // The raw press point is used, as a snapped one could lie off the handle the user pressed.
    if (Small && Editor->HitTest(*Object, PressX, PressY, View.Get()) != HitCode::Body) {
        EditHandle(*Object);
        return;
    }
    if (Object->GetObjectKind() == RoomKind) {
        MoveRoom(*Object);
        return;
    }
    // A lone selected object skips this branch and goes the same way as an unselected one.
    if (!Selection || Selection->Count() != 1) {
        Object->InvalidateNetConnectivity();
        MoveSelection(*View, Board, SnappedX, SnappedY);
        return;
    }
    SelectAndMove(*Object);
}

void TGraphicalObjectEditor::Repaint(TPrimitive& Object) {
    ViewManagerServices().RepaintPrimitive(Board, Object);
    ViewManagerServices().UpdateNow(Board);
}

template <class TEdit>
void TGraphicalObjectEditor::WhileHidden(TPrimitive& Object, TEdit&& Edit) {
    Object.SetVisible(false);
    Repaint(Object);
    {
        // Shown again also when the edit raises.
        auto Show = platform::ScopeExit([&] {
            Object.SetVisible(true);
            Repaint(Object);
        });
        // Validation comes after the edit and before the object is shown; if the edit raises, it
        // is skipped but the object still reappears.
        Edit();
        Object.Validate();
    }
}

void TGraphicalObjectEditor::EditHandle(TPrimitive& Object) {
    View->SetPickX(SnappedX);
    View->SetPickY(SnappedY);
    if (!Object.ConfirmLockedEdit()) return;
    WhileHidden(Object, [&] {
        Editor->EditAtPoint(Object, PressX, PressY, View.Get());
        // Runs after the edit whatever EditAtPoint answered, since its result is not looked at.
        Object.AssignNetFromConnections();
    });
}

void TGraphicalObjectEditor::MoveRoom(TPrimitive& Object) {
    if (!Object.ConfirmLockedEdit()) return;
    WhileHidden(Object, [&] { Editor->MoveInteractively(Object, View.Get()); });
}

void TGraphicalObjectEditor::SelectAndMove(TPrimitive& Object) {
    // Selection changes before the lock question, so a refused move still leaves the object
    // selected.
    Object.SetSelected(true);
    Object.InvalidateNetConnectivity();
    if (Board.Selection) Board.Selection->SelectOnly(&Object);
    if (!Object.ConfirmLockedEdit()) return;
    WhileHidden(Object, [&] {
        const bool Focused = TGraphicallyEditBoard::FocusOnOwner(&Board, &Object);
        {
            // The filter is cleared only if FocusOnOwner reported setting it, and the inner block
            // ends that before nets are assigned.
            auto Clear = platform::ScopeExit([&] {
                if (Focused) TGraphicallyEditBoard::ClearBoardFilter(&Board);
            });
            Editor->MoveInteractively(Object, View.Get());
        }
        Object.AssignNetFromConnections();
    });
}

void TGraphicalObjectEditor::SelectInsideAreaFromPress() {
    TSelectedObjects* Selection = Board.Selection.get();
    if (!Selection) return;
    Selection->BeginUpdate();
    auto End = platform::ScopeExit([Selection] { Selection->EndUpdate(); });
    // Positions are relative to the board origin: a press at 1250000 with the origin at 1000000
    // gives 25.0000mil. Only the first corner is passed.
    const std::string Parameters =
        "Location1.X=" + MilText(PressX - Board.OriginX) + "|Location1.Y=" + MilText(PressY - Board.OriginY);
    const bool Ctrl = KeyHeld(platform::VK_CONTROL), Shift = KeyHeld(platform::VK_SHIFT);
    // Holding either key keeps the earlier selection, whatever the option says.
    if (!Ctrl && !Shift && GlobalSystemOptions && GlobalSystemOptions->ClickClearsSelection)
        DeselectAllWithRefresh(&Board);
    RunSelectScope(TSelectScope::InsideArea, View.Get(), Board, Parameters);
}

void EditObjectAtPress(TBoard& Board, IPCBGraphicalViewInterface* View) {
    if (!View) return;
    TGraphicalObjectEditor Editor(Board, *View);
    Editor.Run();
}

bool TObjectAtPressServices::RunObjectEditor(TBoard& Board, IPCBGraphicalViewInterface* View) {
    if (!View) return false;
    EditObjectAtPress(Board, View);
    // True says that the editor ran, not that anything was changed.
    return true;
}

void TObjectAtPressServices::BreakPrimitive(IPCBGraphicalViewInterface* View, TBoard& Board, TPrimitive& Track) {
    // The qualification is needed: the bare name would find this method, whose parameters do not
    // match.
    trazelle::BreakPrimitive(View, &Board, &Track);
}

void InstallObjectAtPress() { InstallGraphicalEditServices(&PressServices); }
void ResetObjectAtPress() { ResetGraphicalEditServices(); }

}  // namespace trazelle
