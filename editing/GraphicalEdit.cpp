/*
 * Runs the modal editing of one primitive: it follows the cursor, turns, mirrors or changes layer
 * on keys, and shows on the fly which other objects it conflicts with. The base class saves the
 * primitive's state at the start, rechecks the rules after each dispatched event and restores the
 * state on cancel. The location class adds the movement, which rests on a grab offset between
 * cursor and primitive that has to be measured again whenever something else shifts the primitive.
 * The large-selection class moves a fill as a stand-alone box and records the mirrorings and flips
 * made on the way.
 */
#include "editing/GraphicalEdit.h"

#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "rules/DRCSettings.h"
#include "rules/ObjectCheck.h"
#include "rules/RuleScopes.h"
#include "rules/ViolationReport.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr Coord BoardMax = 999990000;

// The kinds that take the view's current layer when a layer key is pressed.
bool FollowsCurrentLayer(const TPrimitive& P) {
    switch (P.ObjectId) {
        case eArcObject:
        case eTrackObject:
        case eTextObject:
        case eFillObject:
        case ePolyObject:
        case eDimensionObject:
        case eCoordinateObject: return true;
        default: return false;
    }
}

bool IsInternalPlane(Integer Layer) { return Layer >= 39 && Layer <= 54; }

// Polygon type 0 takes every layer but the internal planes, a split plane (1) only those.
bool PolygonAcceptsLayer(const TPoly& Poly, Integer Layer) {
    if (Poly.PolygonType == 0) return !IsInternalPlane(Layer);
    if (Poly.PolygonType == 1) return IsInternalPlane(Layer);
    return true;
}

bool IsGroupOrComponent(const TPrimitive& P) { return P.ObjectId == eNoObject || P.ObjectId == eComponentObject; }

// The copper members of a component, or the components a group carries and theirs: the component's
// own rules (its clearance to other components, its room) leave them out, so a moved
// component's pads and tracks are checked one by one.
void CollectCopperMembers(const TPrimitive& P, std::vector<TPrimitive*>& Members) {
    // For a group holding one free track and one component with two pads, the list gets the
    // component, its two pads and the track. A nested group is walked through but not listed
    // itself, and copper without a board is left out.
    const auto* G = IsGroupOrComponent(P) ? dynamic_cast<const TGroup*>(&P) : nullptr;
    if (!G) return;
    G->ForEachChild([&](TPrimitive* C) {
        const TObjectId Id = C->ObjectId;
        if (IsGroupOrComponent(*C)) {
            // A component a group carries is checked as a component as well.
            if (Id == eComponentObject) Members.push_back(C);
            CollectCopperMembers(*C, Members);
        } else if (C->Board && (Id == eArcObject || Id == ePadObject || Id == eViaObject || Id == eTrackObject ||
                                Id == eFillObject))
            Members.push_back(C);
    });
}

// The primitive and its copper members checked into the report (emptied first).
std::vector<TPrimitive*> CheckWithMembers(TPrimitive& P, TRuleViolationReport& Report) {
    Report.FreeViolations();
    CheckPrimitiveRules(&P, &Report, false);
    std::vector<TPrimitive*> Members;
    CollectCopperMembers(P, Members);
    for (TPrimitive* M : Members) CheckPrimitiveRules(M, &Report, false);
    return Members;
}

}  // namespace

// ---- TGraphicallyEdit -------------------------------------------------------------------------------

TGraphicallyEdit::TGraphicallyEdit(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TPrimitive* APrimitive)
    : TModalEventHandler(ABoard, AView, 0, 0, BoardMax, BoardMax), Primitive(APrimitive) {
    // Saved before anything can move the primitive, because Cancel goes back to this state with
    // PopState.
    if (Primitive) Primitive->PushState();
    TDRCSettings Settings;
    if (Board) ReadDRCSettings(*Board, Settings);
    // Set before the report is built from it and before ClearViolations uses it to pick the
    // violations to remove.
    OnlineRuleKinds = Settings.OnLineRuleSetToCheck;
    Report = std::make_unique<TRuleViolationReport>(OnlineRuleKinds);
    Report->SetViolationLimit(1000);
    if (OnlineDRC() && Board && Primitive) {
        // The scopes are compiled here, ahead of the first check; the repeated checks in
        // AfterDispatch do not compile them again.
        RuleScopes().CompileBoard(*Board);
        ClearViolations();
        CollectViolations();
        ViolatingObjects = ReportedObjects();
        for (TPrimitive* P : ViolatingObjects) Mark(P);
    }
    if (View) View->SnapLocation();
}

TGraphicallyEdit::~TGraphicallyEdit() {
    // The marks sit on the board's objects and would outlive this edit, so they are taken off
    // here.
    for (TPrimitive* P : ViolatingObjects) Unmark(P);
    ViolatingObjects.clear();
    if (Report) Report->FreeViolations();
}

bool TGraphicallyEdit::OnlineDRC() const { return GlobalSystemOptions && GlobalSystemOptions->DoOnlineDRC; }

void TGraphicallyEdit::ClearViolations() {
    if (Board && Primitive) Board->RemoveViolationsOfRuleKinds(Primitive, OnlineRuleKinds);
}

// Checks the primitive with its members, then strikes them from the report, so that what is left
// to mark is the objects they conflict with. The loop's list is complete before the first removal,
// so no check runs on a partly stripped report.
void TGraphicallyEdit::CollectViolations() {
    if (!Primitive || !Report) return;
    for (TPrimitive* M : CheckWithMembers(*Primitive, *Report)) Report->RemovePrimitiveReferences(M);
    Report->RemovePrimitiveReferences(Primitive);
}

// Unlike CollectViolations, this keeps the references to the primitive, since the violations
// themselves become board objects here. A primitive that is not in the board is left unchecked.
void TGraphicallyEdit::CheckViolations() {
    if (!Primitive || !Report || !Board || !Primitive->GetInBoard()) return;
    CheckWithMembers(*Primitive, *Report);
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind)
        for (TViolation* V : Report->GetViolations(Kind)) Board->AddPrimitive(V);
    // The board now holds the violations, so the report has to let go of them; otherwise
    // FreeViolations in the destructor would still reach them.
    Report->ReleaseViolations();
}

std::vector<TPrimitive*> TGraphicallyEdit::ReportedObjects() const {
    std::vector<TPrimitive*> Found;
    if (Report) Report->CollectViolatingPrimitives(Found);
    // An object can appear in several violations. The set filters the repeats while the vector
    // keeps the order of first appearance.
    std::unordered_set<TPrimitive*> Seen;
    std::vector<TPrimitive*> Once;
    for (TPrimitive* P : Found)
        if (P && P != Primitive && Seen.insert(P).second) Once.push_back(P);
    return Once;
}

void TGraphicallyEdit::Mark(TPrimitive* Object) {
    // The view is notified on a real change of the mark alone, so an object that stays in conflict
    // from one event to the next is not redrawn each time.
    if (!Object || Object->GetDRCError() || !Object->GetVisible()) return;
    Object->SetDRCError(true);
    if (Board) ViewServices().Notify(*Board, *Object, TViewNotice::Show, 0, 0);
}

void TGraphicallyEdit::Unmark(TPrimitive* Object) {
    if (!Object || !Object->GetDRCError() || !Object->GetVisible()) return;
    Object->SetDRCError(false);
    if (Board) ViewServices().Notify(*Board, *Object, TViewNotice::Show, 0, 0);
}

void TGraphicallyEdit::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    if (!Primitive) return;
    if (OnlineDRC()) {
        // The old list is kept to find the difference: with A and B before and B and C now, A
        // loses its mark, C gets one and B stays untouched.
        const std::vector<TPrimitive*> Old = ViolatingObjects;
        CollectViolations();
        ViolatingObjects = ReportedObjects();
        for (TPrimitive* P : Old)
            if (std::find(ViolatingObjects.begin(), ViolatingObjects.end(), P) == ViolatingObjects.end()) Unmark(P);
        for (TPrimitive* P : ViolatingObjects) Mark(P);
    }
    Primitive->Validate();
    // Comes last, so that the dimensions follow the primitive's position after this event.
    UpdateDimensionsReferencing(*Primitive);
}

void TGraphicallyEdit::GetFeedbackRect() {
    if (Primitive) Primitive->GetBoundingRect(FeedbackX1, FeedbackY1, FeedbackX2, FeedbackY2);
}

void TGraphicallyEdit::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Primitive || !Board) return;
    // In a fast move a group or component is shown as its bounding rectangle, which spares drawing
    // its contents on each step.
    if (FastMove && IsGroupOrComponent(*Primitive)) {
        DrawFeedbackRect();
        return;
    }
    // The primitive inverted on the screen: drawn twice it is gone again.
    ViewServices().Notify(*Board, *Primitive, TViewNotice::Invert, 0, 0);
}

void TGraphicallyEdit::Cancel() {
    if (!Primitive) return;
    Primitive->PopState();
    // The dimensions had followed the moved primitive, so they are updated again once the old
    // state is back.
    UpdateDimensionsReferencing(*Primitive);
}

void TGraphicallyEdit::HandleKeyTab() {
    if (!Primitive) return;
    // The dialog edits the primitive as it edits a default primitive (the template mark set
    // meanwhile, then put back as it was).
    const bool WasTemplate = !Primitive->GetNotTemplate();
    // The accessor is negated, hence the two negations: a primitive that is no template gives
    // WasTemplate = false, is set to false for the dialog and gets true back afterwards.
    Primitive->SetNotTemplate(false);
    // The modal edit is suspended around the dialog and taken up again after it; the two calls
    // have to stay paired.
    if (Board) ViewServices().ModalEditEnd(*Board);
    Primitive->EditProperties(View);
    if (Board) ViewServices().ModalEditBegin(*Board);
    Primitive->SetNotTemplate(!WasTemplate);
    // The dialog may have changed the layer, so the view's current layer follows the primitive.
    if (View) View->SetCurrentLayer(Primitive->Layer);
}

void TGraphicallyEdit::LayerKey(TLayerStep Step) {
    if (!Primitive || !View) return;
    auto* Poly = Primitive->ObjectId == ePolyObject ? dynamic_cast<TPoly*>(Primitive) : nullptr;
    if (Poly && Step != TLayerStep::Toggle) {
        // A polygon steps over the layers its type does not take, the host not asked.
        auto Advance = [&] { Step == TLayerStep::Next ? View->NextLayer() : View->PreviousLayer(); };
        Advance();
        // One step is taken already; the loop goes on while the polygon refuses the layer. A type
        // 0 polygon that lands on 39 steps on until it is outside 39 to 54. The limit of 75 ends
        // the walk when no accepted layer turns up.
        for (int I = 0; I < 75 && !PolygonAcceptsLayer(*Poly, View->GetCurrentLayer()); ++I) Advance();
        Primitive->Layer = TLayer(View->GetCurrentLayer());
        return;
    }
    if (Poly && Poly->PolygonType == 1) return;  // star on a split plane does nothing
    // The host handles the key first, and the current layer is read afterwards, so that its change
    // reaches the primitive.
    PassKeyToHost();
    if (FollowsCurrentLayer(*Primitive)) Primitive->Layer = TLayer(View->GetCurrentLayer());
}

void TGraphicallyEdit::HandleKeyAdd() { LayerKey(TLayerStep::Next); }
void TGraphicallyEdit::HandleKeySubtract() { LayerKey(TLayerStep::Previous); }
void TGraphicallyEdit::HandleKeyMultiply() { LayerKey(TLayerStep::Toggle); }

// ---- TGraphicallyEditLocation -----------------------------------------------------------------------

TGraphicallyEditLocation::TGraphicallyEditLocation(TBoard* ABoard, IPCBGraphicalViewInterface* AView,
                                                   TPrimitive* APrimitive)
    : TGraphicallyEdit(ABoard, AView, APrimitive) {
    CommitWithoutMove = true;
    if (!Primitive || !View) return;
    Coord PX = Primitive->GetX(), PY = Primitive->GetY();
    Coord CX = View->GetLocationX(), CY = View->GetLocationY();
    // PX and PY go in holding the primitive's own location, and the jumps and offsets below use
    // what they hold after the call.
    Primitive->GetNearestConnectionPoint(CX, CY, PX, PY);
    const bool Group = Primitive->ObjectId == eNoObject;
    auto JumpTo = [&] {
        if (View->IsInBoardWindow(PX, PY)) {
            View->JumpCursorTo(PX, PY);
        } else if (Group) {
            // For a group outside the window the view is centred on the target. That shifts the
            // board under the pointer, so the jump is made a second time. A single primitive
            // outside the window leaves the cursor where it is.
            View->JumpCursorTo(PX, PY);
            View->CenterOnLocation();
            View->JumpCursorTo(PX, PY);
        }
    };
    // A nonzero start mode overrides the snap-to-centre option for groups: 1 jumps to the grab
    // point, 2 leaves the cursor and stores the distance. Other primitives, and groups in mode 0,
    // follow the option.
    if (LocationStartMode != 0 && Group) {
        if (LocationStartMode == 1) {
            JumpTo();
        } else if (LocationStartMode == 2) {
            // With the cursor at 500 and the grab point at 300 the offset is 200.
            PendingOffsetX = CX - PX;
            PendingOffsetY = CY - PY;
        }
    } else if (GlobalSystemOptions && GlobalSystemOptions->SnapToCentre) {
        JumpTo();
    }
    // Has to follow the jumps: an offset measured earlier would make the first AfterDispatch move
    // the primitive by the length of the jump.
    MeasureGrabOffset();
}

// Sets the rule the movement keeps: cursor minus reference point equals the grab offset. Each
// operation that shifts the primitive by other means ends with this call.
void TGraphicallyEditLocation::MeasureGrabOffset() {
    if (!Primitive || !View) return;
    GrabOffsetX = View->GetLocationX() - Primitive->GetX();
    GrabOffsetY = View->GetLocationY() - Primitive->GetY();
}

void TGraphicallyEditLocation::AfterDispatch() {
    if (Primitive && View) {
        // The step comes from absolute positions, so no error adds up over many events. Grabbed at
        // 1200 with the primitive at 1000, the offset is 200; a cursor at 1500 gives 1500 - 1000 -
        // 200 = 300 and the primitive lands on 1300.
        const Coord DX = View->GetLocationX() - Primitive->GetX() - GrabOffsetX;
        const Coord DY = View->GetLocationY() - Primitive->GetY() - GrabOffsetY;
        if (DX != 0 || DY != 0) Primitive->MoveByXY(DX, DY);
    }
    // The base part runs after the move, so rule check and dimensions see the new position.
    TGraphicallyEdit::AfterDispatch();
}

void TGraphicallyEditLocation::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    if (!Primitive || !View) return;
    const double Step = GlobalSystemOptions ? GlobalSystemOptions->RotationStep : 90.0;
    Primitive->RotateAroundXY(View->GetLocationX(), View->GetLocationY(), IsShiftDown() ? -Step : Step);
    // Turning about the cursor moves the reference point: an offset of (200, 0) ends up along the
    // other axis after a quarter turn. With the old offset, the next AfterDispatch would drag the
    // primitive away from the turned position.
    MeasureGrabOffset();
}

bool TGraphicallyEditLocation::ConfirmMirror() {
    // Without components there is nothing to ask. Otherwise Yes alone lets the mirroring go on.
    if (!ContainsComponents) return true;
    return platform::MessageBox(nullptr,
                                "Warning: you are attempting to flip a component to the same side of the board.\r"
                                "To flip a component to the other side of the board use the L shortcut key. \r"
                                "Do you wish to continue?",
                                "Confirm", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void TGraphicallyEditLocation::HandleKeyX() {
    if (!Primitive || !View || !ConfirmMirror()) return;
    // The second argument selects the axis: 0 goes with an X coordinate, 1 with a Y coordinate.
    Primitive->Mirror(View->GetLocationX(), 0);
    MeasureGrabOffset();
}

void TGraphicallyEditLocation::HandleKeyY() {
    if (!Primitive || !View || !ConfirmMirror()) return;
    Primitive->Mirror(View->GetLocationY(), 1);
    MeasureGrabOffset();
}

void TGraphicallyEditLocation::HandleKeyL() {
    if (!Primitive || !View) return;
    Primitive->FlipLayer();
    const Integer Layer = Primitive->Layer;
    // After a flip to the top layer, or to one from the bottom layer up to 38, that layer is shown
    // and made current, so the primitive does not vanish on a layer switched off. For other layers
    // the view stays as it is.
    if (Layer == eTopLayer || (Layer >= eBottomLayer && Layer <= 38)) {
        View->SetLayerShown(Layer, true);
        View->SetCurrentLayer(Layer);
    }
    MeasureGrabOffset();
}

// Takes N on key down and answers true; false reports the key as not handled.
bool TGraphicallyEditLocation::HandleOtherKey() {
    if (EventCode != ModalEvent::KeyDown || KeyCode != 'N' || !Primitive) return false;
    Primitive->InvalidateNetConnectivity();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, Board);
    return true;
}

// ---- TGraphicallyEditLargeSelectionLocation ------------------------------------------------------------

namespace {
TPoint CursorOf(IPCBGraphicalViewInterface* View) {
    return View ? TPoint{View->GetLocationX(), View->GetLocationY()} : TPoint{};
}
}  // namespace

// The cursor is read while the arguments are evaluated, before the base constructors run; those
// may snap the location or jump to a grab point, and the original position would be lost.
TGraphicallyEditLargeSelectionLocation::TGraphicallyEditLargeSelectionLocation(TBoard* ABoard,
                                                                               IPCBGraphicalViewInterface* AView,
                                                                               TFill* AFill)
    : TGraphicallyEditLargeSelectionLocation(ABoard, AView, AFill, CursorOf(AView)) {}

TGraphicallyEditLargeSelectionLocation::TGraphicallyEditLargeSelectionLocation(TBoard* ABoard,
                                                                               IPCBGraphicalViewInterface* AView,
                                                                               TFill* AFill, TPoint Cursor)
    : TGraphicallyEditLocation(ABoard, AView, AFill) {
    // The box stays where the pointer took it, not where the grab point would put it.
    if (!Primitive || !View) return;
    // Replaces the offset measured by the base constructor, then puts the cursor back to the given
    // point, so that the box does not shift at the start.
    GrabOffsetX = Cursor.X - Primitive->GetX();
    GrabOffsetY = Cursor.Y - Primitive->GetY();
    View->JumpCursorTo(Cursor.X, Cursor.Y);
}

void TGraphicallyEditLargeSelectionLocation::DrawFeedback() {
    // Calls the modal handler directly and passes over TGraphicallyEdit, so the fill is not
    // inverted as a primitive; its four corners are drawn as an outline instead.
    TModalEventHandler::DrawFeedback();
    auto* Fill = dynamic_cast<TFill*>(Primitive);
    if (!Fill || !Board) return;
    ViewServices().SetDisplayMode(*Board, 3);
    ViewServices().SetDrawColor(*Board, Fill->GetHighlightColor());
    const std::array<TPoint, 4> C = Fill->GetCorners(0);
    const Coord X[4] = {C[0].X, C[1].X, C[2].X, C[3].X};
    const Coord Y[4] = {C[0].Y, C[1].Y, C[2].Y, C[3].Y};
    ViewServices().DrawRotatedRect(*Board, X, Y);
}

// Repeats the inherited steps instead of calling them, because the inherited handler does not tell
// whether the user refused. MirroredX thus changes after a carried-out mirroring, and a second one
// sets it back.
void TGraphicallyEditLargeSelectionLocation::HandleKeyX() {
    if (!Primitive || !View || !ConfirmMirror()) return;
    Primitive->Mirror(View->GetLocationX(), 0);
    MeasureGrabOffset();
    MirroredX = !MirroredX;
}

void TGraphicallyEditLargeSelectionLocation::HandleKeyY() {
    if (!Primitive || !View || !ConfirmMirror()) return;
    Primitive->Mirror(View->GetLocationY(), 1);
    MeasureGrabOffset();
    MirroredY = !MirroredY;
}

// A flip asks no question, so the inherited handler can be used as it is.
void TGraphicallyEditLargeSelectionLocation::HandleKeyL() {
    TGraphicallyEditLocation::HandleKeyL();
    Flipped = !Flipped;
}

}  // namespace trazelle
