/*
 * Moves one object with the cursor and takes along the objects of the same net that meet it at its
 * connection points. DragPrimitive runs the sequence: TDragObject collects the attachments into
 * Entries, TDragModalEventHandler moves them in a modal loop, and the drag object then closes the
 * change as committed or cancelled. Both classes work on the same Entries list, in which each
 * entry holds a drag mode and the handler's cursor offset. Collection has to come before the loop,
 * because the handler saves the state and the offset of the entries it finds when it is
 * constructed. The handler restores positions on a cancel; the drag object only sends the closing
 * events and shows the objects again.
 */
#include "editing/DragAttached.h"

#include "editing/BoardEditor.h"
#include "editing/EditorTable.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/Dimension.h"
#include "model/groups/Compobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "rules/ObjectCheck.h"
#include "rules/ViolationReport.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>

namespace trazelle {

namespace {

// GetDragBounds uses this limit twice: with reversed signs as the empty starting rectangle, and as
// the far corner when nothing moves whole.
constexpr Coord BoardMax = 999990000;

// Kinds whose members count as one object each in the size of a drag, and whose rule checks
// go through their pads.
bool IsGroupKind(const TPrimitive& P) { return IsOwnerKind(P.ObjectId); }

// The rule kinds a drag keeps up to date: clearance, parallel segment, room confinement, SMD to
// corner, component clearance and layer pairs.
const TRuleKindSet& DragRuleKinds() {
    // Built on the first call and shared afterwards; the index into the set is the number of the
    // rule kind.
    static const TRuleKindSet Kinds = [] {
        TRuleKindSet K{};
        for (Integer Kind : {0, 1, 22, 23, 24, 48}) K[std::size_t(Kind)] = true;
        return K;
    }();
    return Kinds;
}

// Each pad of a group entry, or the entry itself.
template <class F>
void ForEachCheckedObject(TPrimitive& P, F&& Proc) {
    if (!IsGroupKind(P)) {
        Proc(&P);
        return;
    }
    // Children other than pads are passed over, so a group without pads causes no call of Proc.
    static_cast<TGroup&>(P).ForEachChild([&](TPrimitive* C) {
        if (C->ObjectId == ePadObject) Proc(C);
    });
}

// Add refuses such objects, so a pad inside a dragged component is not moved a second time beside
// its owner.
bool OwnedByMovingOwner(const TPrimitive& P) {
    return P.GetInDimension() || P.GetInPolygon() || P.GetInCoordinate() || P.GetInComponent();
}

// The search layers of a connection point: MultiLayer takes every copper layer, a signal
// layer itself and MultiLayer, any other layer only itself.
LayerSet PointLayers(TLayer Layer) {
    if (Layer == eMultiLayer) return LayerSet(SignalLayers).Include(eMultiLayer);
    if (Layer >= eTopLayer && Layer <= eBottomLayer) return LayerSet{eMultiLayer, Layer};
    return LayerSet{Layer};
}

}  // namespace

// ---- TDragObject --------------------------------------------------------------------------------------

TDragObject::TDragObject(TBoard* ABoard, IPCBGraphicalViewInterface* AView, TPrimitive* APrimitive, Coord X, Coord Y)
    : Board(ABoard), View(AView), MainObject(APrimitive), StartX(X), StartY(Y) {
    // The location is set to the grabbed point before the handle tests; snapping waits until the
    // main object is chosen.
    if (View) View->SetLocation(X, Y);
    if (auto* Track =
            APrimitive && APrimitive->ObjectId == eTrackObject ? dynamic_cast<TTrack*>(APrimitive) : nullptr) {
        // When both ends lie within reach of the point, the first end wins.
        const bool First = TGraphicallyEditPrimitive::IsAtHandle(X, Y, Track->X1, Track->Y1, View);
        if (First || TGraphicallyEditPrimitive::IsAtHandle(X, Y, Track->X2, Track->Y2, View)) {
            // The grabbed end is dragged through a pad that stands on it.
            TemporaryPad = std::make_unique<TPad>();
            TemporaryPad->Board = Board;
            // Net, layer and exact position must equal those of the track end, since attachment
            // compares nets and coordinates for equality. With a track from (0,0) to (100,0)
            // grabbed at its right end, the pad stands at (100,0), and the track itself is then
            // found there and attached with mode 2.
            TemporaryPad->Net = Track->Net;
            TemporaryPad->Layer = Track->Layer;
            TemporaryPad->X = First ? Track->X1 : Track->X2;
            TemporaryPad->Y = First ? Track->Y1 : Track->Y2;
            MainObject = TemporaryPad.get();
        }
    }
    // The start is read back after snapping and may differ from the X and Y passed in.
    if (View) {
        View->SnapLocation();
        StartX = View->GetLocationX();
        StartY = View->GetLocationY();
    }
}

TDragObject::~TDragObject() = default;

bool TDragObject::IsTemporary(const TPrimitive* P) const { return P && P == TemporaryPad.get(); }

// The main object counts in Entries as well as in the starting value. A component with 18
// children, dragged with two tracks, gives 18 + 3 = 21, which Large already treats as a large
// drag; a lone via with one track gives 1 + 2 = 3.
Integer TDragObject::DragCount() const {
    Integer Count = 1;
    if (MainObject && IsGroupKind(*MainObject)) Count = static_cast<TGroup*>(MainObject)->ChildCount();
    return Count + Integer(Entries.size());
}

// Mode 0 moves the whole object, 1 its first end and 2 its second end. Taken admits an object
// once, so when it is met again at another point the mode and attach point of the first meeting
// stay. An owned object is refused before it is recorded in Taken.
void TDragObject::Add(Byte Mode, Coord X, Coord Y, TPrimitive* Primitive) {
    if (!Primitive || OwnedByMovingOwner(*Primitive) || !Taken.insert(Primitive).second) return;
    TDragedPrimitive E;
    E.Owner = this;
    E.DragMode = Mode;
    E.AttachX = X;
    E.AttachY = Y;
    E.Primitive = Primitive;
    Entries.push_back(E);
}

// Q must have its own point exactly at X, Y; being near is not enough. Pads and vias follow whole,
// while tracks and connections follow with the end that matches, the first end being tested first.
void TDragObject::Attach(TPrimitive& P, TPrimitive& Q, Coord X, Coord Y) {
    switch (Q.ObjectId) {
        case ePadObject: {
            const auto& Pad = static_cast<const TPad&>(Q);
            TComp* Owner = Pad.GetInComponent() ? Pad.Component : nullptr;
            // A pad of the dragged component moves with that component already.
            if (Owner && static_cast<TPrimitive*>(Owner) == MainObject) return;
            if (Pad.X != X || Pad.Y != Y) return;
            if (Owner && Owner->PrimitiveLock) return;
            Add(0, X, Y, &Q);
            return;
        }
        case eViaObject: {
            const auto& Via = static_cast<const TVia&>(Q);
            if (Via.X == X && Via.Y == Y) Add(0, X, Y, &Q);
            return;
        }
        case eTrackObject: {
            const auto& T = static_cast<const TTrack&>(Q);
            if (T.X1 == X && T.Y1 == Y)
                Add(1, X, Y, &Q);
            else if (T.X2 == X && T.Y2 == Y)
                Add(2, X, Y, &Q);
            return;
        }
        case eConnectionObject: {
            const auto& C = static_cast<const TConnection&>(Q);
            if (C.X1 == X && C.Y1 == Y)
                Add(1, X, Y, &Q);
            else if (C.X2 == X && C.Y2 == Y)
                Add(2, X, Y, &Q);
            return;
        }
        default: (void)P; return;  // arcs and every other kind stay
    }
}

// Other kinds return without attachments and are dragged alone.
void TDragObject::CollectAtConnectionPoints(TPrimitive& P) {
    switch (P.ObjectId) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject: break;
        default: return;
    }
    // Found is declared once for all points. Attach compares the coordinates again, so a candidate
    // that does not match the current point has no effect.
    TCoordinates Points;
    P.GetConnectionPoints(Points);
    TGraphicallyEditBoard::TCandidates Found;
    for (Integer I = 0; I < Points.Count; ++I) {
        const Coord X = Points.X[I], Y = Points.Y[I];
        const TLayer Layer = Points.Layer[I];
        TGraphicallyEditBoard::CollectPrimitivesAtPoint(Board, View, &Found, PointLayers(Layer), X, Y);
        // For example, a top layer track ending on a via first finds the via through MultiLayer;
        // the second search then also finds a bottom layer track at that point. A pad of a locked
        // component does not open the other layers in this way.
        if (Layer >= eTopLayer && Layer <= eBottomLayer) {
            // Through a via or a free pad the attachment goes on to every copper layer.
            const bool Through = std::any_of(Found.begin(), Found.end(), [](const TPrimitive* Q) {
                if (Q->Layer != eMultiLayer) return false;
                const TComp* Owner = Q->ObjectId == ePadObject && Q->GetInComponent() ? Q->Component : nullptr;
                return !(Owner && Owner->PrimitiveLock);
            });
            if (Through)
                TGraphicallyEditBoard::CollectPrimitivesAtPoint(Board, View, &Found, PointLayers(eMultiLayer), X, Y);
        }
        for (TPrimitive* Q : Found)
            if (Q != &P && Q->Net == P.Net) Attach(P, *Q, X, Y);
    }
}

// Must run once before Run. Attachments are gathered first, and only then is any object changed or
// hidden, so the search sees the board as it was.
void TDragObject::CollectAttached() {
    if (!Board || !MainObject) return;
    const TObjectId Id = MainObject->ObjectId;
    if ((Id >= eArcObject && Id <= eConnectionObject) || Id == eRuleObject) {
        CollectAtConnectionPoints(*MainObject);
    } else if (Id == eComponentObject) {
        // Members on layers other than the signal layers and MultiLayer, such as drawing on an
        // overlay, pull nothing along.
        static_cast<TGroup*>(MainObject)->ForEachChild([this](TPrimitive* M) {
            if ((M->Layer >= eTopLayer && M->Layer <= eBottomLayer) || M->Layer == eMultiLayer)
                CollectAtConnectionPoints(*M);
        });
    }
    // The main object enters last and always whole, which also gives a drag without attachments
    // its one entry.
    Add(0, StartX, StartY, MainObject);
    // Each board object is announced as being modified and then hidden, so its old image is gone
    // from the view while the handler draws the feedback.
    for (TDragedPrimitive& E : Entries) {
        if (IsTemporary(E.Primitive)) continue;
        E.Primitive->BeginModify();
        DispatchPCBEvent(E.Primitive, nullptr, TPCBEventCode::BeginModify, nullptr);
        E.Primitive->SetVisible(false);
        ViewManagerServices().RepaintPrimitive(*Board, *E.Primitive);
    }
    // From here on Commit or Cancel has begin-modify events to answer.
    Collected = true;
    DisableRedrawInterrupt();
    // The scope guard enables the interrupt again when the function is left, after the update has
    // run.
    auto Enable = platform::ScopeExit([] { EnableRedrawInterrupt(); });
    ViewManagerServices().UpdateNow(*Board);
}

// Stretched entries do not count. Rectangles (10,10)-(20,20) and (15,5)-(30,12) give
// (10,5)-(30,20). With no whole entry the result is false and the rectangle runs from 0 to
// BoardMax.
bool TDragObject::GetDragBounds(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    bool Any = false;
    X1 = Y1 = BoardMax;
    X2 = Y2 = -BoardMax;
    for (const TDragedPrimitive& E : Entries) {
        if (E.DragMode != 0) continue;
        Coord A, B, C, D;
        E.Primitive->GetBoundingRect(A, B, C, D);
        X1 = std::min(X1, A), Y1 = std::min(Y1, B), X2 = std::max(X2, C), Y2 = std::max(Y2, D);
        Any = true;
    }
    if (!Any) X1 = Y1 = 0, X2 = Y2 = BoardMax;
    return Any;
}

// The handler saves the entries' states in its constructor, so anything added to Entries later
// would have no saved state or offset.
bool TDragObject::Run() {
    if (!Board || !View || !MainObject) return false;
    TDragModalEventHandler Handler(Board, this, View);
    return Handler.Execute();
}

namespace {
// Closes what CollectAttached opened, for the same entries. Each object is validated before it is
// shown and repainted, so that it is drawn from its final geometry.
void EndEntries(TDragObject& Drag, TPCBEventCode Code) {
    for (TDragedPrimitive& E : Drag.Entries) {
        if (Drag.IsTemporary(E.Primitive)) continue;
        if (Code == TPCBEventCode::EndModify) E.Primitive->EndModify();
        DispatchPCBEvent(E.Primitive, nullptr, Code, nullptr);
        E.Primitive->Validate();
        E.Primitive->SetVisible(true);
        if (Drag.Board) ViewManagerServices().RepaintPrimitive(*Drag.Board, *E.Primitive);
    }
    if (Drag.Board) ViewManagerServices().UpdateNow(*Drag.Board);
}
}  // namespace

// Clearing Collected makes a second Commit, or a Cancel after it, send nothing.
void TDragObject::Commit() {
    if (Collected) EndEntries(*this, TPCBEventCode::EndModify);
    Collected = false;
}

// Moves nothing back; the handler's Cancel restores the saved states.
void TDragObject::Cancel() {
    if (Collected) EndEntries(*this, TPCBEventCode::ModifyCancelled);
    Collected = false;
}

// ---- TDragModalEventHandler -----------------------------------------------------------------------------

TDragModalEventHandler::TDragModalEventHandler(TBoard* ABoard, TDragObject* ADrag, IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ADrag ? ADrag->MainObject : nullptr), Drag(ADrag) {
    if (!Drag || !View) return;
    TPrimitive* Main = Drag->MainObject;
    // The jump must come before the cursor is read below, otherwise the offsets would belong to
    // the old cursor position and the object would leap at the first event.
    if (GlobalSystemOptions && GlobalSystemOptions->SnapToCentre && Main && Main->ObjectId != eTrackObject &&
        Main->ObjectId != eFillObject)
        View->JumpCursorTo(Main->GetX(), Main->GetY());
    const Coord CX = View->GetLocationX(), CY = View->GetLocationY();
    for (TDragedPrimitive& E : Drag->Entries) {
        // The matching PopState is in Cancel.
        E.Primitive->PushState();
        if (E.DragMode == 0) {
            // The offset keeps the grabbed spot under the cursor: with the cursor at 105 and the
            // object at 100 it is 5, so a cursor at 130 puts the object at 125.
            E.OffsetX = CX - E.Primitive->GetX();
            E.OffsetY = CY - E.Primitive->GetY();
        } else {
            E.OffsetX = CX - E.AttachX;
            E.OffsetY = CY - E.AttachY;
        }
    }
}

bool TDragModalEventHandler::Large() const { return Drag && Drag->DragCount() > 20; }

// The target comes from the cursor and the fixed offset, not from the last step, so errors do not
// add up over many events.
void TDragModalEventHandler::Follow(TDragedPrimitive& E, Coord CX, Coord CY) {
    TPrimitive& P = *E.Primitive;
    const Coord X = CX - E.OffsetX, Y = CY - E.OffsetY;
    if (E.DragMode == 0) {
        const Coord DX = X - P.GetX(), DY = Y - P.GetY();
        if (DX != 0 || DY != 0) P.MoveByXY(DX, DY);
        P.Validate();
        return;
    }
    // Take a track (0,0)-(100,0) in mode 2 whose second end is dragged to (-10,0). The mode turns
    // to 1, validation orders the ends as (-10,0)-(0,0), and the next event writes the first end,
    // which is the one being dragged. The comparison has to precede the validation, since
    // afterwards the ends are in order and the exchange can no longer be seen.
    if (P.ObjectId == eTrackObject) {
        auto& T = static_cast<TTrack&>(P);
        (E.DragMode == 1 ? T.X1 : T.X2) = X;
        (E.DragMode == 1 ? T.Y1 : T.Y2) = Y;
        // The validation will exchange the ends: the moving end is then the other one.
        if (T.X2 < T.X1 || (T.X2 == T.X1 && T.Y2 < T.Y1)) E.DragMode = E.DragMode == 1 ? 2 : 1;
        T.Validate();
    } else if (P.ObjectId == eConnectionObject) {
        // No validation runs here, so the ends keep their places and the mode stays as it is.
        auto& C = static_cast<TConnection&>(P);
        (E.DragMode == 1 ? C.X1 : C.X2) = X;
        (E.DragMode == 1 ? C.Y1 : C.Y2) = Y;
    }
}

void TDragModalEventHandler::AfterDispatch() {
    if (Drag && View) {
        const Coord CX = View->GetLocationX(), CY = View->GetLocationY();
        // The dimensions that name any moved object are laid out again once for all of them.
        TGroup Moved;
        Moved.Board = Board;
        for (TDragedPrimitive& E : Drag->Entries) {
            Follow(E, CX, CY);
            if (!Drag->IsTemporary(E.Primitive)) Moved.AddPrimitive(E.Primitive);
        }
        // Runs after all entries have moved, so a dimension that names two of them is laid out
        // from both new positions.
        UpdateDimensionsReferencing(Moved);
        // The group only borrowed the objects for the call above; it is emptied before it goes out
        // of scope, so its destruction does not meet them.
        Moved.RemoveAllPrimitives();
    }
    // The base step comes last and so works with the new positions.
    TGraphicallyEdit::AfterDispatch();
}

void TDragModalEventHandler::GetFeedbackRect() {
    if (Drag) Drag->GetDragBounds(FeedbackX1, FeedbackY1, FeedbackX2, FeedbackY2);
}

void TDragModalEventHandler::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Drag || !Board) return;
    // A large fast drag shows one rectangle for the whole objects. The rectangle leaves out
    // stretched tracks, so these are drawn as lines one screen pixel wide.
    if (FastMove && Large()) {
        DrawFeedbackRect();
        const Coord Pixel = View ? View->DeviceToBoard(1) : 0;
        for (const TDragedPrimitive& E : Drag->Entries)
            if (E.DragMode != 0 && E.Primitive->ObjectId == eTrackObject) {
                const auto& T = static_cast<const TTrack&>(*E.Primitive);
                ViewServices().DrawLine(*Board, T.X1, T.Y1, T.X2, T.Y2, Pixel);
            }
        return;
    }
    for (const TDragedPrimitive& E : Drag->Entries)
        if (!Drag->IsTemporary(E.Primitive)) ViewServices().Notify(*Board, *E.Primitive, TViewNotice::Invert, 0, 0);
}

// The base goes first and restores the main object. Each other entry gets back the state pushed in
// the constructor, and the dimensions naming it are then laid out from the restored position.
void TDragModalEventHandler::Cancel() {
    TGraphicallyEdit::Cancel();
    if (!Drag) return;
    for (TDragedPrimitive& E : Drag->Entries) {
        if (E.Primitive == Primitive) continue;  // the base has put it back
        E.Primitive->PopState();
        UpdateDimensionsReferencing(*E.Primitive);
    }
}

// Removes violations of the drag's rule kinds only; those of other kinds stay on the board.
void TDragModalEventHandler::ClearViolations() {
    if (!Drag || !Board) return;
    for (const TDragedPrimitive& E : Drag->Entries) {
        if (E.Primitive->ObjectId == eConnectionObject || Drag->IsTemporary(E.Primitive)) continue;
        ForEachCheckedObject(*E.Primitive,
                             [this](TPrimitive* P) { Board->RemoveViolationsOfRuleKinds(P, DragRuleKinds()); });
    }
}

void TDragModalEventHandler::CheckViolations() {
    if (!Drag || !Board || !Report) return;
    Report->FreeViolations();
    for (const TDragedPrimitive& E : Drag->Entries) {
        if (E.Primitive->ObjectId == eConnectionObject || Drag->IsTemporary(E.Primitive)) continue;
        ForEachCheckedObject(*E.Primitive, [this](TPrimitive* P) { CheckPrimitiveRules(P, Report.get(), false); });
    }
    // The board takes over the violations found. The report then releases them instead of freeing
    // them, as freeing would destroy objects the board now holds.
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind)
        for (TViolation* V : Report->GetViolations(Kind)) Board->AddPrimitive(V);
    Report->ReleaseViolations();
}

// Unlike CheckViolations, this leaves the result in Report and puts nothing on the board. A large
// drag in fast mode skips it altogether.
void TDragModalEventHandler::CollectViolations() {
    if (!Drag || !Report || (FastMove && Large())) return;
    Report->FreeViolations();
    // In a large drag the stretched ends are left to the check after the commit: each of them
    // would search past all the others that meet at the same point, on every event.
    const bool WholeOnly = Large();
    for (const TDragedPrimitive& E : Drag->Entries) {
        if (E.Primitive->ObjectId == eConnectionObject || Drag->IsTemporary(E.Primitive)) continue;
        if (WholeOnly && E.DragMode != 0) continue;
        ForEachCheckedObject(*E.Primitive, [this](TPrimitive* P) { CheckPrimitiveRules(P, Report.get(), false); });
    }
    // A second pass is needed because the check of a later entry can still add references to a
    // group's pads.
    for (const TDragedPrimitive& E : Drag->Entries)
        if (IsGroupKind(*E.Primitive))
            ForEachCheckedObject(*E.Primitive, [this](TPrimitive* P) { Report->RemovePrimitiveReferences(P); });
}

// ---- DragPrimitive ------------------------------------------------------------------------------------

bool DragPrimitive(IPCBGraphicalViewInterface* View, TBoard* Board, TPrimitive* Primitive, Coord X, Coord Y) {
    // Returns before anything is touched. Past this point each path ends in Commit or Cancel, so
    // hidden objects are shown again and every begin-modify event gets its closing event.
    if (!View || !Board || !Primitive) return false;
    TDragObject Drag(Board, View, Primitive, X, Y);
    Drag.CollectAttached();
    const bool Committed = Drag.Run();
    if (Committed)
        Drag.Commit();
    else
        Drag.Cancel();
    return Committed;
}

}  // namespace trazelle
