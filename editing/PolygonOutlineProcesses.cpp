/*
 * Turns clicks, keys and cursor moves into changes of a polygon's records: entering an outline,
 * choosing a vertex or arc edge, then dragging what was chosen. Handlers read the cursor anew with
 * ViewCursor and pass it to the outline functions or to Entry. The entry process works on its own
 * copy, Outline, which WriteBack carries to the polygon; the others change the polygon directly.
 * An index holds only until the next pick or deletion, since both can renumber the records.
 */
#include "editing/PolygonOutlineProcesses.h"

#include "editing/ChooseLocation.h"
#include "editing/PolyShapePlacement.h"
#include "editing/PolygonOutline.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Polyobj.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/BoardOptions.h"

#include <cstdlib>

namespace trazelle {

namespace {

// A handle catches the pointer within 4 view pixels on both axes.
TAtPoint HandleTest(IPCBGraphicalViewInterface* View) {
    // Cursor and reach are captured by value, so a test answers for the pointer as it was when
    // built; each click needs a new one. Without a view the reach is 0.
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    const Coord Reach = View ? View->DeviceToBoard(4) : 0;
    return [=](Coord VX, Coord VY) {
        // With the pointer at X 1000 and a reach of 40, a VX of 1040 passes and 1041 does not. The
        // cast makes the subtraction run in long long.
        return std::llabs(static_cast<long long>(VX) - X) <= Reach &&
               std::llabs(static_cast<long long>(VY) - Y) <= Reach;
    };
}

}  // namespace

// ---- Entering a new outline ---------------------------------------------------------------------------

TProcessGraphicallyGetPolygonPnts::TProcessGraphicallyGetPolygonPnts(TBoard* Board, TPoly* APolygon,
                                                                     IPCBGraphicalViewInterface* View)
    : TGraphicallyEdit(Board, View, APolygon),
      Polygon(APolygon),
      Entry(Outline, CornerStateRecord(), APolygon ? APolygon->TrackWidth : 1) {
    TInteractiveRoutingOptions& Corner = CornerStateRecord();
    // The corner state outlives this process, so the old mode is saved before it is overwritten;
    // the destructor puts it back however the entry ends.
    SavedPlaceTrackMode = Corner.PlaceTrackMode;
    Corner.PlaceTrackMode = 3;
    if (Polygon) {
        Outline.Segments = Polygon->Segments;
        Outline.Count = Polygon->SegmentCount;
    }
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.Start(X, Y);
    WriteBack();
}

TProcessGraphicallyGetPolygonPnts::~TProcessGraphicallyGetPolygonPnts() {
    CornerStateRecord().PlaceTrackMode = SavedPlaceTrackMode;
    ClearStickyStatus(Board);
}

void TProcessGraphicallyGetPolygonPnts::WriteBack() {
    if (!Polygon) return;
    Polygon->Segments = Outline.Segments;
    Polygon->SegmentCount = Outline.Count;
}

void TProcessGraphicallyGetPolygonPnts::HandleLeftClick() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.FixLeg(X, Y);
    WriteBack();
}

void TProcessGraphicallyGetPolygonPnts::HandleKeyEnter() { HandleLeftClick(); }

void TProcessGraphicallyGetPolygonPnts::HandleKeyBackspace() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.TakeBack(X, Y);
    WriteBack();
}

// No WriteBack here: the polygon's records stay as they are until a leg is fixed or taken back, or
// the entry ends.
void TProcessGraphicallyGetPolygonPnts::HandleKeySpace() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.NextCornerMode(X, Y);
}

bool TProcessGraphicallyGetPolygonPnts::IsFinished() { return !Entry.Placing(); }

void TProcessGraphicallyGetPolygonPnts::AfterExecute() {
    // Cancel does nothing in this class, so a cancelled entry is closed here too. Close comes
    // before WriteBack, or the polygon would keep the unclosed records.
    Entry.Close();
    WriteBack();
    if (Board && Polygon) ViewServices().Notify(*Board, *Polygon, TViewNotice::ScreenDisplay, 2, 17);
}

void TProcessGraphicallyGetPolygonPnts::AfterDispatch() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    Entry.ComputeCorner(X, Y);
    // The layer keys carry the polygon being drawn to another layer.
    if (View && Polygon && View->GetCurrentLayer() != Polygon->Layer)
        Polygon->Layer = static_cast<TLayer>(View->GetCurrentLayer());
    Entry.RememberDrawn(X, Y);
}

void TProcessGraphicallyGetPolygonPnts::DrawFeedback() {
    TGraphicallyEdit::DrawFeedback();
    if (!Board || !Polygon) return;
    DrawOutlineEntryLegs(*Board, Entry, 1, Polygon->TrackWidth);
    DrawOutlineClosingLine(*Board, View, Entry, ClosingX, ClosingY, Polygon->TrackWidth);
}

// ---- Choosing a vertex ---------------------------------------------------------------------------------

TProcessGraphicallyChoosePolygonVertex::TProcessGraphicallyChoosePolygonVertex(TBoard* Board, TPoly* APolygon,
                                                                               IPCBGraphicalViewInterface* View)
    : TGraphicallyEdit(Board, View, APolygon), Polygon(APolygon) {
    // A click on a vertex chooses it also where the pointer has not moved.
    CommitWithoutMove = true;
}

void TProcessGraphicallyChoosePolygonVertex::HandleLeftClick() {
    if (!Polygon) return;
    // The pick can insert a vertex into the polygon: a click on an edge's midpoint takes
    // SegmentCount from 4 to 5, and Pick.Index counts in the new records.
    const TOutlinePick Pick = PickOutlinePoint(Polygon->Segments, Polygon->SegmentCount, HandleTest(View));
    if (Pick.Index >= 0) {
        ChosenIndex = Pick.Index;
        ArcChosen = Pick.Arc;
        return;
    }
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    if (Polygon->HitTest(X, Y)) HandleKeyTab();
}

bool TProcessGraphicallyChoosePolygonVertex::IsFinished() { return ChosenIndex != -1; }

// ---- Dragging a vertex --------------------------------------------------------------------------------

TProcessGraphicallyMovePolygonVertex::TProcessGraphicallyMovePolygonVertex(TBoard* Board, Integer Index,
                                                                           TPoly* APolygon,
                                                                           IPCBGraphicalViewInterface* View)
    : TGraphicallyEdit(Board, View, APolygon), VertexIndex(Index), Polygon(APolygon) {
    // The cursor is put exactly on the vertex; otherwise the first AfterDispatch would pull the
    // vertex to where the click fell. Index SegmentCount is allowed, being the closing copy of
    // record 0.
    if (View && Polygon && Index >= 0 && Index <= Polygon->SegmentCount)
        View->SetLocation(Polygon->Segments[static_cast<std::size_t>(Index)].Vx,
                          Polygon->Segments[static_cast<std::size_t>(Index)].Vy);
}

void TProcessGraphicallyMovePolygonVertex::AfterDispatch() {
    if (!Polygon) return;
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    MoveOutlineVertex(Polygon->Segments, Polygon->SegmentCount, VertexIndex, X, Y);
    UpdateDimensionsReferencing(*Polygon);
}

void TProcessGraphicallyMovePolygonVertex::HandleKeyDelete() {
    // VertexIndex is updated by the call, so the next AfterDispatch drags the vertex it now names.
    // A refused deletion leaves the drag unchanged.
    if (Polygon) DeleteOutlineVertex(Polygon->Segments, Polygon->SegmentCount, VertexIndex);
}

// ---- Dragging an arc edge -------------------------------------------------------------------------------

TProcessGraphicallyMovePolygonArc::TProcessGraphicallyMovePolygonArc(TBoard* Board, Integer Index, TPoly* APolygon,
                                                                     IPCBGraphicalViewInterface* View)
    : TGraphicallyEdit(Board, View, APolygon), ArcIndex(Index), Polygon(APolygon) {
    if (Polygon && Index >= 1 && Index <= Polygon->SegmentCount) {
        const TPoint M = ArcEdgeMiddle(Polygon->Segments, Index);
        // LastX and LastY start at the point the cursor is set to, so an unmoved cursor gives a
        // step of zero.
        LastX = M.X;
        LastY = M.Y;
        if (View) View->SetLocation(M.X, M.Y);
    }
}

void TProcessGraphicallyMovePolygonArc::AfterDispatch() {
    if (!Polygon) return;
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    // Steps are relative: from Last (100, 100) to a cursor at (130, 90) the arc moves by (30,
    // -10). Last must then follow the cursor, or the next step would add that distance again.
    MoveOutlineArc(Polygon->Segments, Polygon->SegmentCount, ArcIndex, X - LastX, Y - LastY);
    LastX = X;
    LastY = Y;
    UpdateDimensionsReferencing(*Polygon);
}

void TProcessGraphicallyMovePolygonArc::HandleKeySpace() {
    if (!Polygon) return;
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    TurnOutlineArc(Polygon->Segments, Polygon->SegmentCount, ArcIndex, X, Y);
}

}  // namespace trazelle
