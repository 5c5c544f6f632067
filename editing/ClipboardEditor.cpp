/*
 * Lets the user place a clipboard's content, either by moving the copies themselves in a location
 * process or, from BoxMoveThreshold on, by moving a rectangle of their extent. The rectangle gives
 * one transform, which is then applied to the children and to the clipboard in the same way.
 */
#include "editing/ClipboardEditor.h"

#include "editing/BoardClipboard.h"
#include "editing/GraphicalEdit.h"
#include "editing/SelectionTransforms.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "services/server/ProgressServices.h"

namespace trazelle {

bool GroupContainsComponent(const TGroup& Group) {
    bool Found = false;
    Group.ForEachChild([&](TPrimitive* P) { Found = Found || P->ObjectId == eComponentObject; });
    return Found;
}

bool TGraphicallyEditClipboard::MoveExactly(TClipBoard& Clipboard, IPCBGraphicalViewInterface& View) {
    if (!Clipboard.Board) return false;
    TGraphicallyEditLocation Process(Clipboard.Board, &View, &Clipboard);
    Process.ContainsComponents = GroupContainsComponent(Clipboard);
    return Process.Execute();
}

bool TGraphicallyEditClipboard::MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    auto* Clipboard = dynamic_cast<TClipBoard*>(&Primitive);
    if (!Clipboard || !View || !Clipboard->Board) return false;
    if (Clipboard->Size < BoxMoveThreshold) return MoveExactly(*Clipboard, *View);
    // The box starts from X1 to Y2, so the extent has to be brought up to date first. If the box
    // is cancelled, no copy has been touched yet.
    Clipboard->UpdateBoundingRectangle();
    TBoxTransform T;
    if (!RunBoxTransform(*Clipboard->Board, *View, Clipboard->X1, Clipboard->Y1, Clipboard->X2, Clipboard->Y2,
                         GroupContainsComponent(*Clipboard), T))
        return false;
    SetWaitCursor();
    PercentBegin("Rotate selection...");
    PercentSetTotal(Clipboard->Size);
    Clipboard->ForEachChild([&](TPrimitive* Child) {
        T.Apply(*Child);
        PercentStep();
    });
    // The clipboard's own place takes the same transform as its children, so the two stay
    // together. The extent is computed again only after both have changed.
    Clipboard->ChangeOwnPlace([&](TPrimitive* Group) { T.Apply(*Group); });
    Clipboard->UpdateBoundingRectangle();
    PercentEnd();
    SetArrowCursor();
    return true;
}

}  // namespace trazelle
