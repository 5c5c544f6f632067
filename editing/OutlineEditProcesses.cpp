/*
 * Edits an existing outline with modal processes that read it into a working copy, change that
 * copy from the view's cursor and write it back to the object. The concrete constructors first
 * make the adapter and then call Begin, which reads the outline. After that AfterDispatch does the
 * recurring work: the resize and the edge move run their step there, while the vertex choice
 * writes only after a click has picked something. RunInModifyBracket is separate and puts the
 * begin and end events around an edit passed to it.
 */
#include "editing/OutlineEditProcesses.h"

#include "editing/ChooseLocation.h"
#include "editing/EditorTable.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Polyobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "rules/RuleKinds.h"
#include "services/render/GraphicalViewInterface.h"

#include <cstdlib>

namespace trazelle {

TAtPoint HandleTestAt(Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    const Coord Reach = View ? View->DeviceToBoard(4) : 0;
    // The lambda copies X, Y and Reach, so it stays valid after this function returns. The
    // subtraction is done in long long because the difference of two far apart coordinates may not
    // fit in Coord. With a Reach of 400, a point 400 away still hits and one 401 away misses.
    return [=](Coord HX, Coord HY) {
        return std::llabs(static_cast<long long>(HX) - X) <= Reach &&
               std::llabs(static_cast<long long>(HY) - Y) <= Reach;
    };
}

Integer OutlineHandleUnder(const TPolySegmentArray& Segments, Integer Count, Coord X, Coord Y,
                           IPCBGraphicalViewInterface* View) {
    Coord X1, Y1, X2, Y2;
    // The handles belong to the box around the outline, not to its vertices, so the extent has to
    // be worked out before any handle can be tested.
    OutlineVertexExtent(Segments, Count, X1, Y1, X2, Y2);
    return OutlineHandleAt(
        X1, Y1, X2, Y2, [&](Coord HX, Coord HY) { return TGraphicallyEditPrimitive::IsAtHandle(X, Y, HX, HY, View); });
}

bool RunInModifyBracket(TPrimitive& Object, const std::function<bool()>& Run) {
    auto Send = [&](TPCBEventCode Code) { DispatchPCBEvent(&Object, nullptr, Code, nullptr); };
    Object.BeginModify();
    Send(TPCBEventCode::BeginModify);
    bool Done = false;
    {
        // Fires only when an exception leaves this block. A Run that answers false leaves it
        // normally and gets its event from the else branch below, so the two paths never both send
        // ModifyCancelled.
        auto Cancelled = platform::ScopeFailure([&] { Send(TPCBEventCode::ModifyCancelled); });
        Done = Run();
    }
    if (Done) {
        // EndModify runs on the object before the event goes out, in the same order as BeginModify
        // above. A cancelled run sends only the event and does not call EndModify here.
        Object.EndModify();
        Send(TPCBEventCode::EndModify);
    } else {
        Send(TPCBEventCode::ModifyCancelled);
    }
    return Done;
}

// ---- The resize -------------------------------------------------------------------------------------

TGraphicallyEditPolyshapeAttribute::TGraphicallyEditPolyshapeAttribute(TBoard* Board, Byte Mode, TPrimitive* Object,
                                                                       IPCBGraphicalViewInterface* View)
    : TGraphicallyEditPolyshape(Board, View, Object) {
    // Keeps the mode within the eight handles, 0 to 7; a mode of 9, for example, is taken as 7.
    Resize.Mode = Mode > 7 ? Byte{7} : Mode;
}

void TGraphicallyEditPolyshapeAttribute::Begin() {
    ReadOutline(Resize.Working, Resize.Count);
    // An empty outline has no box to take a handle from, so the cursor then stays where it is.
    if (View && Resize.Count > 0) {
        const TPoint H = Resize.Handle();
        View->JumpCursorTo(H.X, H.Y);
    }
}

void TGraphicallyEditPolyshapeAttribute::AfterDispatch() {
    // Shift is read again on each dispatch, so pressing or releasing it during the drag changes
    // the kind of resize at once.
    Symmetric = IsShiftDown();
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    TPolySegmentArray Scaled;
    // Step puts its result in Scaled and the object is written only when it answers true.
    // Resize.Working is not replaced here by the scaled outline.
    if (Resize.Step(X, Y, Symmetric, Scaled)) WriteOutline(Scaled, Resize.Count);
    TGraphicallyEdit::AfterDispatch();
}

void TGraphicallyEditPolyshapeAttribute::HandleKeyTab() {
    if (!Primitive) return;
    // The flag is put back to its earlier value and not simply to false, so an object that was
    // already enabled stays so after the dialog.
    const bool WasEnabled = Primitive->GetEnabled();
    Primitive->SetEnabled(true);
    TGraphicallyEditPolyshape::HandleKeyTab();
    Primitive->SetEnabled(WasEnabled);
}

TGraphicallyEditRoomAttribute::TGraphicallyEditRoomAttribute(TBoard* Board, Byte Mode, TConfinementConstraint* ARoom,
                                                             IPCBGraphicalViewInterface* View)
    : TGraphicallyEditPolyshapeAttribute(Board, Mode, ARoom, View), Room(ARoom) {
    // Room is set in the initialiser list because CreateAdapter reads it. MakeAdapter must precede
    // Begin, which reads the outline, and both wait for this constructor since a virtual call from
    // a base constructor would not reach this class.
    MakeAdapter();
    Begin();
}

std::unique_ptr<TAbstractPolyshapeAdapter> TGraphicallyEditRoomAttribute::CreateAdapter() {
    return std::make_unique<TRoomPolyshapeAdapter>(Room);
}

TGraphicallyEditPolyAttribute::TGraphicallyEditPolyAttribute(TBoard* Board, Byte Mode, TPoly* APolygon,
                                                             IPCBGraphicalViewInterface* View)
    : TGraphicallyEditPolyshapeAttribute(Board, Mode, APolygon, View), Polygon(APolygon) {
    MakeAdapter();
    Begin();
}

std::unique_ptr<TAbstractPolyshapeAdapter> TGraphicallyEditPolyAttribute::CreateAdapter() {
    return std::make_unique<TPolyPolyshapeAdapter>(Polygon);
}

// ---- The edge move ------------------------------------------------------------------------------------

TProcessGraphicallyMovePolyshapeLine::TProcessGraphicallyMovePolyshapeLine(TBoard* Board, Integer ALineIndex,
                                                                           TPrimitive* Object,
                                                                           IPCBGraphicalViewInterface* View)
    : TGraphicallyEditPolyshape(Board, View, Object), LineIndex(ALineIndex) {}

void TProcessGraphicallyMovePolyshapeLine::Begin() {
    ReadOutline(Outline.Segments, Outline.Count);
    // Edge LineIndex uses entries LineIndex - 1 and LineIndex, so the last edge reads entry Count,
    // one past the last of the Count vertices. The checks come before either entry is touched.
    if (LineIndex < 1 || LineIndex > Outline.Count || Outline.Count > MaxOutlineVertices) return;
    const TPolySegment& A = Outline.Segments[std::size_t(LineIndex - 1)];
    const TPolySegment& B = Outline.Segments[std::size_t(LineIndex)];
    // The starting point for the first cursor difference. An edge from (0, 0) to (100, 40) starts
    // at (50, 20), and the cursor is put there so that the edge doesn't jump on the first move.
    LastX = (A.Vx + B.Vx) / 2;
    LastY = (A.Vy + B.Vy) / 2;
    if (View) View->JumpCursorTo(LastX, LastY);
}

void TProcessGraphicallyMovePolyshapeLine::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    // The outline is read afresh because each step adds only the movement since the last one. With
    // LastX at 50 and the cursor at 53, the edge moves by 3 from where the object has it now.
    ReadOutline(Outline.Segments, Outline.Count);
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    MoveOutlineEdge(Outline.Segments, Outline.Count, LineIndex, X - LastX, Y - LastY);
    LastX = X;
    LastY = Y;
    WriteOutline(Outline.Segments, Outline.Count);
    // Comes after WriteOutline so that the dimensions are updated from the moved edge.
    if (Primitive) UpdateDimensionsReferencing(*Primitive);
}

TProcessGraphicallyMovePolygonLine::TProcessGraphicallyMovePolygonLine(TBoard* Board, Integer LineIndex,
                                                                       TPoly* APolygon,
                                                                       IPCBGraphicalViewInterface* View)
    : TProcessGraphicallyMovePolyshapeLine(Board, LineIndex, APolygon, View), Polygon(APolygon) {
    MakeAdapter();
    Begin();
}

std::unique_ptr<TAbstractPolyshapeAdapter> TProcessGraphicallyMovePolygonLine::CreateAdapter() {
    return std::make_unique<TPolyPolyshapeAdapter>(Polygon);
}

// ---- The choice -----------------------------------------------------------------------------------------

TProcessGraphicallyChoosePolyshapeVertex::TProcessGraphicallyChoosePolyshapeVertex(TBoard* Board, TPrimitive* Object,
                                                                                   IPCBGraphicalViewInterface* View)
    : TGraphicallyEditPolyshape(Board, View, Object) {
    // A click on a vertex chooses it also where the pointer has not moved.
    CommitWithoutMove = true;
}

void TProcessGraphicallyChoosePolyshapeVertex::Begin() { ReadOutline(Outline.Segments, Outline.Count); }

void TProcessGraphicallyChoosePolyshapeVertex::HandleLeftClick() {
    Coord X = 0, Y = 0;
    ViewCursor(View, X, Y);
    // Two view pixels here, against the four that HandleTestAt allows around a point; both are
    // passed on to the pick.
    const double Reach = View ? View->DeviceToBoard(2) : 0;
    const TPolyshapePick Pick =
        PickPolyshapePoint(Outline.Segments, Outline.Count, HandleTestAt(X, Y, View), X, Y, Reach);
    // A click that hits nothing changes none of the result fields, so IsFinished stays false and
    // the user can click again.
    if (Pick.Index < 0) return;
    ChosenIndex = Pick.Index;
    ArcChosen = Pick.Arc;
    LineChosen = Pick.Line;
    Picked = true;
}

bool TProcessGraphicallyChoosePolyshapeVertex::IsFinished() { return ChosenIndex != -1 || ArcChosen || LineChosen; }

void TProcessGraphicallyChoosePolyshapeVertex::AfterDispatch() {
    TGraphicallyEdit::AfterDispatch();
    // Only a pick changes the outline; other events leave the object's own records alone.
    if (Picked) WriteOutline(Outline.Segments, Outline.Count);
    // Cleared after the write, so one pick is written once even if more events are dispatched.
    Picked = false;
}

TProcessGraphicallyChoosePolygonOutlineVertex::TProcessGraphicallyChoosePolygonOutlineVertex(
    TBoard* Board, TPoly* APolygon, IPCBGraphicalViewInterface* View)
    : TProcessGraphicallyChoosePolyshapeVertex(Board, APolygon, View), Polygon(APolygon) {
    MakeAdapter();
    Begin();
}

std::unique_ptr<TAbstractPolyshapeAdapter> TProcessGraphicallyChoosePolygonOutlineVertex::CreateAdapter() {
    return std::make_unique<TPolyPolyshapeAdapter>(Polygon);
}

}  // namespace trazelle
