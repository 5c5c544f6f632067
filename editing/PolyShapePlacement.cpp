/*
 * Lets the user draw a closed outline with the cursor and keeps the object being placed in step
 * with it. An adapter copies vertex records between the object and a separate Outline, which Entry
 * changes as events arrive. After each dispatched event the floating corner is recomputed and
 * remembered for drawing, and the outline is written back. The corner mode lives in a shared
 * record, so the placement borrows it in its constructor and gives it back in its destructor. A
 * concrete process must create its adapter before it starts the entry on the object's own
 * vertices.
 */
#include "editing/PolyShapePlacement.h"

#include "editing/ChooseLocation.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Polyobj.h"
#include "rules/RuleKinds.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

namespace trazelle {

// The record is looked up on each call, so a global one takes precedence as soon as it is set. The
// fallback is static because the placement's constructor and destructor must reach the same object
// to save and restore the mode.
TInteractiveRoutingOptions& CornerStateRecord() {
    if (GlobalInteractiveRoutingOptions) return *GlobalInteractiveRoutingOptions;
    static TInteractiveRoutingOptions Local;
    return Local;
}

// ---- Adapters ---------------------------------------------------------------------------------------

void TRoomPolyshapeAdapter::ReadOutline(TPolySegmentArray& Segments, Integer& Count) {
    // Without a room both outputs keep what the caller put in them, so they must be initialised
    // before the call.
    if (!Room) return;
    Segments = Room->Vertices;
    Count = Room->VertexCount;
}

void TRoomPolyshapeAdapter::WriteOutline(const TPolySegmentArray& Segments, Integer Count) {
    if (Room) Room->SetOutline(Segments, Count);
}

void TPolyPolyshapeAdapter::ReadOutline(TPolySegmentArray& Segments, Integer& Count) {
    if (!Poly) return;
    Segments = Poly->Segments;
    Count = Poly->SegmentCount;
}

void TPolyPolyshapeAdapter::WriteOutline(const TPolySegmentArray& Segments, Integer Count) {
    // The range is checked before anything is copied, so a refused count leaves the polygon's
    // outline untouched. Zero is accepted.
    if (!Poly || Count < 0 || Count > MaxPolySegments) return;
    Poly->SetSegments(Segments, Count);
}

// ---- The edit process on an outline ----------------------------------------------------------------

TGraphicallyEditPolyshape::TGraphicallyEditPolyshape(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                     TPrimitive* Object)
    : TGraphicallyEdit(Board, View, Object) {}

void TGraphicallyEditPolyshape::ReadOutline(TPolySegmentArray& Segments, Integer& Count) {
    // Adapter is null until MakeAdapter has run, and until then reads and writes do nothing. The
    // placement constructor depends on this, as it calls Begin before a derived class can supply
    // an adapter.
    if (Adapter) Adapter->ReadOutline(Segments, Count);
}

void TGraphicallyEditPolyshape::WriteOutline(const TPolySegmentArray& Segments, Integer Count) {
    if (Adapter) Adapter->WriteOutline(Segments, Count);
}

// ---- Drawing the legs -----------------------------------------------------------------------------

void DrawOutlineEntryLegs(TBoard& Board, const TOutlineEntry& Entry, Coord LegWidth, Coord FirstLegWidth) {
    TViewServices& Views = ViewServices();
    Views.SetDisplayMode(Board, 3);
    const Coord Bx = Entry.BeginX(), By = Entry.BeginY();
    const Coord Mx = Entry.DrawnMidX(), My = Entry.DrawnMidY();
    const Coord Cx = Entry.DrawnCursorX(), Cy = Entry.DrawnCursorY();
    // Mode 1 has a single leg straight from the fixed point to the cursor; the other modes bend at
    // the mid point and need two.
    if (Entry.Mode() == 1) {
        Views.DrawLineOutline(Board, Bx, By, Cx, Cy, FirstLegWidth);
        return;
    }
    if (Entry.IsDrawnArcCorner()) {
        const TCornerArc A = Entry.DrawnArc();
        Views.DrawArc(Board, A.X, A.Y, static_cast<double>(A.Angle1), static_cast<double>(A.Angle2), A.Radius,
                      FirstLegWidth);
    } else {
        Views.DrawLineOutline(Board, Bx, By, Mx, My, FirstLegWidth);
    }
    Views.DrawLineOutline(Board, Mx, My, Cx, Cy, LegWidth);
}

void DrawOutlineClosingLine(TBoard& Board, IPCBGraphicalViewInterface* View, const TOutlineEntry& Entry,
                            Coord& ClosingX, Coord& ClosingY, Coord Width) {
    // Taken only while the cursor shows, so that the erasing pass draws what the drawing pass drew.
    if (View && View->IsCursorShown()) {
        ClosingX = Entry.BeginX();
        ClosingY = Entry.BeginY();
    }
    // With no vertex counted there is nothing to close onto. The closing point has still been
    // stored above for a later call.
    if (Entry.Count() <= 0) return;
    ViewServices().SetDrawColor(Board, GetSystemLayerColor(78));
    ViewServices().DrawLineOutline(Board, ClosingX, ClosingY, Entry.FirstX(), Entry.FirstY(), Width);
}

// ---- Placement ---------------------------------------------------------------------------------------

TProcessGraphicallyPlacePolyShape::TProcessGraphicallyPlacePolyShape(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                                     TPrimitive* Object)
    : TGraphicallyEditPolyshape(Board, View, Object), Entry(Outline, CornerStateRecord()) {
    TInteractiveRoutingOptions& Corner = CornerStateRecord();
    // Saved before it is overwritten, since the record is shared and the destructor writes this
    // value back.
    SavedPlaceTrackMode = Corner.PlaceTrackMode;
    Corner.PlaceTrackMode = 3;
    Begin();
}

TProcessGraphicallyPlacePolyShape::~TProcessGraphicallyPlacePolyShape() {
    CornerStateRecord().PlaceTrackMode = SavedPlaceTrackMode;
    ClearStickyStatus(Board);
}

void TProcessGraphicallyPlacePolyShape::Begin() {
    // For a room this runs twice: from the base constructor, where no adapter exists and Outline
    // stays as built, then on the room's real vertices. The read precedes Start because the entry
    // works on Outline.
    ReadOutline(Outline.Segments, Outline.Count);
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.Start(X, Y);
    SetAllowedCornerModes(AllCornerModes);
}

void TProcessGraphicallyPlacePolyShape::HandleLeftClick() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.FixLeg(X, Y);
}

void TProcessGraphicallyPlacePolyShape::HandleKeyEnter() { HandleLeftClick(); }

void TProcessGraphicallyPlacePolyShape::HandleKeyBackspace() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.TakeBack(X, Y);
}

void TProcessGraphicallyPlacePolyShape::HandleKeySpace() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.NextCornerMode(X, Y);
}

bool TProcessGraphicallyPlacePolyShape::IsFinished() {
    return !Entry.Placing() || TestEventMask(ModalMask::Event(ModalEvent::RightUp) | ModalMask::Enter);
}

bool TProcessGraphicallyPlacePolyShape::IsCancelled() { return CancelRequested || TestEventMask(ModalMask::Escape); }

void TProcessGraphicallyPlacePolyShape::DrawFeedback() {
    TGraphicallyEdit::DrawFeedback();
    if (!Board) return;
    // The legs go first: they set the display mode, which the closing line's function does not set
    // itself.
    DrawOutlineEntryLegs(*Board, Entry, 1, 1);
    DrawOutlineClosingLine(*Board, View, Entry, ClosingX, ClosingY, 1);
}

void TProcessGraphicallyPlacePolyShape::Commit() {
    // Close precedes the write, since AfterDispatch has been storing the outline as it stood,
    // without this closing step.
    Entry.Close();
    WriteOutline(Outline.Segments, Outline.Count);
    if (Board && Primitive) ViewServices().Notify(*Board, *Primitive, TViewNotice::ScreenDisplay, 2, 17);
}

void TProcessGraphicallyPlacePolyShape::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    // The corner is computed before it is remembered, because DrawFeedback draws from the
    // remembered state.
    Entry.ComputeCorner(X, Y);
    Entry.RememberDrawn(X, Y);
    WriteOutline(Outline.Segments, Outline.Count);
}

TProcessGraphicallyPlaceRoom::TProcessGraphicallyPlaceRoom(TBoard* Board, IPCBGraphicalViewInterface* View,
                                                           TConfinementConstraint* ARoom)
    : TProcessGraphicallyPlacePolyShape(Board, View, ARoom), Room(ARoom) {
    // Room is already set and this class's CreateAdapter is now in force; a call from the base
    // constructor would have reached the base version and got null.
    MakeAdapter();
    Begin();
    // Begin allows all corner modes, so the narrowing has to follow it or it would be undone.
    SetAllowedCornerModes(StraightCornerModes);
}

std::unique_ptr<TAbstractPolyshapeAdapter> TProcessGraphicallyPlaceRoom::CreateAdapter() {
    return std::make_unique<TRoomPolyshapeAdapter>(Room);
}

void TProcessGraphicallyPlaceRoom::HandleKeyTab() {
    if (Room) Room->EditProperties(View);
}

}  // namespace trazelle
