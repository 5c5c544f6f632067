/*
 * Lets the user drag one handle of a primitive and turns each cursor position into new geometry.
 * The Edit... functions all go through Run, which checks the primitive's kind and builds the
 * process, and RunAsOneChange, which executes it between the modify events. A process starts by
 * relating the cursor to its handle; after that, its AfterDispatch writes the cursor's position
 * into the primitive and then calls the inherited AfterDispatch. That order matters, because the
 * inherited step has to work on the new geometry. The mode, end or handle is state that may change
 * during a drag, when the dragged part trades places with its opposite.
 */
#include "editing/AttributeEdit.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimOriginal.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/SystemOptions.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace trazelle {

namespace {

constexpr Byte XorMode = 3;
constexpr Integer HighlightLayer = 78;

// Without a view the cursor reads as 0.
Coord CursorX(IPCBGraphicalViewInterface* View) { return View ? View->GetLocationX() : 0; }
Coord CursorY(IPCBGraphicalViewInterface* View) { return View ? View->GetLocationY() : 0; }

void PutCursor(IPCBGraphicalViewInterface* View, const TPoint& P) {
    if (View) View->JumpCursorTo(P.X, P.Y);
}

TPoint Rounded(const TRealPoint& P) { return {RoundToInt(P.X), RoundToInt(P.Y)}; }

// Pane 3 while an arc changes: its net, radius and angles.
void ShowArcStatus(const TArc& Arc) {
    std::string Text;
    // The net pointer is tested with IsObjectReference before it is followed for its name.
    if (Arc.Net && IsObjectReference(Arc.Net))
        Text = Arc.Net->GetName();
    else
        Text = "No net assigned";
    const bool Imperial = !Arc.Board || Arc.Board->IsImperialUnits();
    Text += ",    R: " + CoordToUnitString(Arc.Radius, Imperial);
    Text += "    A1:" + RealToText2(float(Arc.StartAngle));
    Text += "    A2:" + RealToText2(float(Arc.EndAngle));
    if (Text.size() > 255) Text.resize(255);
    SetStatusPaneText(3, Text);
}

// One process run as one change of its primitive.
bool RunAsOneChange(TPrimitive& Primitive, std::unique_ptr<TGraphicallyEdit> Process) {
    // Nothing has been announced yet at this point, so leaving here needs no closing event.
    if (!Process) return false;
    Primitive.BeginModify();
    DispatchPCBEvent(&Primitive, nullptr, TPCBEventCode::BeginModify, nullptr);
    const bool Committed = Process->Execute();
    // The process is destroyed before the closing event goes out, so its destructor has finished
    // by the time handlers hear of the end.
    Process.reset();
    if (Committed) {
        Primitive.EndModify();
        DispatchPCBEvent(&Primitive, nullptr, TPCBEventCode::EndModify, nullptr);
    } else {
        DispatchPCBEvent(&Primitive, nullptr, TPCBEventCode::ModifyCancelled, nullptr);
    }
    return Committed;
}

// A primitive of another kind, or one without a board, answers false before any event is sent. The
// arguments in Args land between the board and the object, so each process constructor must keep
// the order board, own arguments, object, view.
template <class TProcess, class TKind, class... TArgs>
bool Run(TPrimitive& Primitive, IPCBGraphicalViewInterface* View, TArgs... Args) {
    auto* Object = dynamic_cast<TKind*>(&Primitive);
    if (!Object || !Primitive.Board || !View) return false;
    return RunAsOneChange(Primitive, std::make_unique<TProcess>(Primitive.Board, Args..., Object, View));
}

}  // namespace

// ---- Arc radius, angles and centre ---------------------------------------------------------------

TGraphicallyEditArcAttribute::TGraphicallyEditArcAttribute(TBoard* ABoard, Byte AMode, TArc* AArc,
                                                           IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, AArc), ArcMode(AMode) {
    // Starting on the handle keeps the attribute from jumping at the first event. The radius has
    // no end point of its own, so the middle of the arc serves as its handle.
    switch (ArcMode) {
        case ArcEditMode::Radius: PutCursor(View, AArc->PointAtAngle(AArc->MidAngle())); break;
        case ArcEditMode::StartAngle: PutCursor(View, AArc->PointAtAngle(AArc->StartAngle)); break;
        case ArcEditMode::EndAngle: PutCursor(View, AArc->PointAtAngle(AArc->EndAngle)); break;
        case ArcEditMode::Centre:
            // The old centre is copied because XCenter and YCenter are overwritten at every event,
            // while the radius, the feedback line and the commit still need it.
            FixedX = AArc->XCenter, FixedY = AArc->YCenter;
            PutCursor(View, {FixedX, FixedY});
            break;
        default: break;
    }
}

// The status text comes last, so it shows the values as the inherited step leaves them.
void TGraphicallyEditArcAttribute::AfterDispatch() {
    auto& A = static_cast<TArc&>(*Primitive);
    const Coord X = CursorX(View), Y = CursorY(View);
    switch (ArcMode) {
        case ArcEditMode::Radius: A.Radius = RoundToInt(RealDistance(A.XCenter, A.YCenter, X, Y)); break;
        case ArcEditMode::StartAngle: A.StartAngle = AngleOfPoint(X, Y, A.XCenter, A.YCenter); break;
        case ArcEditMode::EndAngle: A.EndAngle = AngleOfPoint(X, Y, A.XCenter, A.YCenter); break;
        case ArcEditMode::Centre:
            // The radius is the distance from the old centre to the new one, so the old centre
            // stays on the circle: from (0, 0) to a cursor at (300, 400) it is 500.
            A.Radius = RoundToInt(RealDistance(FixedX, FixedY, X, Y));
            A.XCenter = X, A.YCenter = Y;
            break;
        default: break;
    }
    TGraphicallyEdit::AfterDispatch();
    ShowArcStatus(A);
}

void TGraphicallyEditArcAttribute::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    if (ArcMode != ArcEditMode::StartAngle && ArcMode != ArcEditMode::EndAngle) return;
    auto& A = static_cast<TArc&>(*Primitive);
    std::swap(A.StartAngle, A.EndAngle);
    // Without this change of mode the next event would write the cursor's angle into the opposite
    // end.
    ArcMode = ArcMode == ArcEditMode::StartAngle ? ArcEditMode::EndAngle : ArcEditMode::StartAngle;
}

void TGraphicallyEditArcAttribute::DrawFeedback() {
    TGraphicallyEdit::DrawFeedback();
    if (ArcMode != ArcEditMode::Centre || !View) return;
    const auto& A = static_cast<const TArc&>(*Primitive);
    // The view's draw mode and colour are remembered and put back, so drawing that follows is not
    // affected by this line.
    const Byte Mode = View->GetDrawMode();
    View->SetDrawMode(XorMode);
    const Cardinal Colour = View->SetColor(GetSystemLayerColor(HighlightLayer));
    View->DrawTrackOutline(FixedX, FixedY, A.XCenter, A.YCenter, 1);
    View->SetColor(Colour);
    View->SetDrawMode(Mode);
}

// During the drag only centre and radius change; the start angle is set here, once the centre is
// final. With the old centre at (0, 0) and the new one at (100, 0) it becomes 180 degrees. The end
// angle is kept, and Validate runs again because the arc changed after the last event.
void TGraphicallyEditArcAttribute::Commit() {
    if (ArcMode != ArcEditMode::Centre) return;
    auto& A = static_cast<TArc&>(*Primitive);
    A.StartAngle = AngleOfPoint(FixedX, FixedY, A.XCenter, A.YCenter);
    A.Validate();
}

// ---- Arc by its end point ------------------------------------------------------------------------

TGraphicallyEditArcByEndPoint::TGraphicallyEditArcByEndPoint(TBoard* ABoard, TArc* AArc,
                                                             IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, AArc) {
    PutCursor(View, AArc->PointAtAngle(AArc->EndAngle));
    // The start point is taken once as the fixed end of the chord; the arc's own angles and centre
    // are recomputed at every event.
    const TPoint Start = AArc->PointAtAngle(AArc->StartAngle);
    FixedX = Start.X, FixedY = Start.Y;
}

// A quarter circle over a chord has the radius half the chord divided by cos 45. For the fixed
// point (0, 0) and the cursor at (1000, 0), Half is 500 and R is 707. The centre is first laid on
// the chord at (707, 0), then turned by 45 degrees about the fixed point to (500, 500), or to
// (500, -500) for the other side.
void TGraphicallyEditArcByEndPoint::AfterDispatch() {
    auto& A = static_cast<TArc&>(*Primitive);
    const double PX = CursorX(View), PY = CursorY(View);
    const double Angle = AngleOfPoint(PX, PY, FixedX, FixedY);
    const double Half = RealDistance(FixedX, FixedY, PX, PY) / 2;
    const Coord R = RoundToInt(Half / CosDeg(45));
    A.Radius = R;
    TPoint C = Rounded(PointOnCircleAtAngle(FixedX, FixedY, Angle, R));
    RotatePointAbout(C.X, C.Y, FixedX, FixedY, ArcSide ? 45.0 : -45.0);
    A.XCenter = C.X, A.YCenter = C.Y;
    // The centre was rounded to whole units, so both angles are measured from it again and not
    // derived from the chord's angle.
    const double AtFixed = AngleOfPoint(FixedX, FixedY, C.X, C.Y);
    const double AtCursor = AngleOfPoint(PX, PY, C.X, C.Y);
    // The order depends on the side, so that the arc spans 90 degrees and not the other 270. In
    // the example above the angles run from 225 to 315, and on the other side from 45 to 135.
    A.StartAngle = ArcSide ? AtFixed : AtCursor;
    A.EndAngle = ArcSide ? AtCursor : AtFixed;
    TGraphicallyEdit::AfterDispatch();
    ShowArcStatus(A);
}

void TGraphicallyEditArcByEndPoint::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    // Only the flag changes here; AfterDispatch computes the arc for the new side.
    ArcSide = !ArcSide;
}

// ---- Track ends ----------------------------------------------------------------------------------

TGraphicallyEditTrackAttribute::TGraphicallyEditTrackAttribute(TBoard* ABoard, Byte AEnd, TTrack* ATrack,
                                                               IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ATrack), TrackEnd(AEnd) {
    const TPoint End =
        TrackEnd == TrackEndIndex::First ? TPoint{ATrack->X1, ATrack->Y1} : TPoint{ATrack->X2, ATrack->Y2};
    // Either the cursor jumps to the end and the offsets stay 0, or the cursor stays and its
    // distance is kept. With the end at (1000, 1000) and the cursor at (1010, 995), the offset is
    // (10, -5), and the end does not jump when the drag starts.
    if (GlobalSystemOptions && GlobalSystemOptions->SnapToCentre) {
        PutCursor(View, End);
    } else {
        EndOffsetX = CursorX(View) - End.X;
        EndOffsetY = CursorY(View) - End.Y;
    }
}

void TGraphicallyEditTrackAttribute::AfterDispatch() {
    auto& T = static_cast<TTrack&>(*Primitive);
    const Coord X = CursorX(View) - EndOffsetX, Y = CursorY(View) - EndOffsetY;
    if (TrackEnd == TrackEndIndex::First)
        T.X1 = X, T.Y1 = Y;
    else
        T.X2 = X, T.Y2 = Y;
    // This is the order of the ends: smaller X first, and smaller Y when X is equal. Dragging the
    // first end from 0 to 150 past a second end at 100 turns TrackEnd to the second, before the
    // inherited step validates the track. The subtraction needs TrackEnd to be 0 or 1.
    if (T.X2 < T.X1 || (T.X1 == T.X2 && T.Y2 < T.Y1)) TrackEnd = Byte(1 - TrackEnd);
    TGraphicallyEdit::AfterDispatch();
}

// ---- Fill sides, corners and rotation ------------------------------------------------------------

TPoint TGraphicallyEditFillAttribute::HandlePoint(const TRectangularPrimitive& Fill, Byte Handle) {
    auto Corner = [&](Integer I) { return Fill.GetCorner(I, 0); };
    // Each coordinate is halved before adding, so the sum cannot overflow Coord; two odd values
    // lose one unit, as 3 and 5 give 3.
    auto Middle = [](const TPoint& A, const TPoint& B) { return TPoint{A.X / 2 + B.X / 2, A.Y / 2 + B.Y / 2}; };
    switch (Handle) {
        case 0: return Middle(Corner(1), Corner(2));
        case 1: return Middle(Corner(2), Corner(3));
        case 2: return Middle(Corner(3), Corner(4));
        case 3: return Middle(Corner(4), Corner(1));
        case 4: return Corner(1);
        case 5: return Corner(4);
        case 6: return Corner(2);
        case 7: return Corner(3);
        default: {
            // The rotation grip lies a third of the width from the centre, in the direction of the
            // rotation: 100 units out for a fill 300 wide.
            const double CX = Fill.X1 / 2 + Fill.X2 / 2, CY = Fill.Y1 / 2 + Fill.Y2 / 2;
            return Rounded(PointOnCircleAtAngle(CX, CY, Fill.Rotation, (Fill.X2 - Fill.X1) / 3));
        }
    }
}

TGraphicallyEditFillAttribute::TGraphicallyEditFillAttribute(TBoard* ABoard, Byte AHandle, TRectangularPrimitive* AFill,
                                                             IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, AFill), FillHandle(AHandle) {
    PutCursor(View, HandlePoint(*AFill, FillHandle));
}

// The fill is turned back to zero rotation, the cursor is turned with it, the sides are edited as
// plain X and Y values, and the result is turned forward again.
void TGraphicallyEditFillAttribute::AfterDispatch() {
    auto& F = static_cast<TRectangularPrimitive&>(*Primitive);
    double R = F.Rotation;
    // This centre, taken before the edit, is the pivot of both turns. A centre recomputed after
    // the edit would shift the side that has to stay in place.
    const Coord CX = F.X1 / 2 + F.X2 / 2, CY = F.Y1 / 2 + F.Y2 / 2;
    F.RotateAroundXY(CX, CY, -R);
    const Coord X = CursorX(View), Y = CursorY(View);
    TPoint P{X, Y};
    if (R != 0) RotatePointAbout(P.X, P.Y, CX, CY, -R);
    switch (FillHandle) {
        case 0: F.X1 = P.X; break;
        case 1: F.Y2 = P.Y; break;
        case 2: F.X2 = P.X; break;
        case 3: F.Y1 = P.Y; break;
        case 4: F.X1 = P.X, F.Y1 = P.Y; break;
        case 5: F.X2 = P.X, F.Y1 = P.Y; break;
        case 6: F.X1 = P.X, F.Y2 = P.Y; break;
        case 7: F.X2 = P.X, F.Y2 = P.Y; break;
        // The unturned cursor is used because the angle is measured on the board; the closing turn
        // then applies the new R.
        case 8: R = AngleOfPoint(X, Y, CX, CY); break;
        default: break;
    }
    // Keep the rectangle ordered and the handle on the same physical side or corner.
    static constexpr Byte SwapX[9] = {2, 1, 0, 3, 5, 4, 7, 6, 8};
    // The tables are indexed by the handle, so it must be 0 to 8. Here corner handle 4 (X1, Y1),
    // dragged past Y2, becomes 6 (X1, Y2).
    static constexpr Byte SwapY[9] = {0, 3, 2, 1, 6, 7, 4, 5, 8};
    static constexpr Byte SwapBoth[9] = {0, 1, 2, 3, 7, 6, 5, 4, 8};
    // Both flips are noted before the swaps, which would hide them. With X1 = 0 and X2 = 100,
    // handle 0 dragged to 130 gives X1 = 130; the swap leaves 100 and 130, and the handle becomes
    // 2, so the next event moves X2.
    const bool FlipX = F.X2 < F.X1, FlipY = F.Y2 < F.Y1;
    if (FlipX) std::swap(F.X1, F.X2);
    if (FlipY) std::swap(F.Y1, F.Y2);
    if (FlipX && FlipY)
        FillHandle = SwapBoth[FillHandle];
    else if (FlipX)
        FillHandle = SwapX[FillHandle];
    else if (FlipY)
        FillHandle = SwapY[FillHandle];
    F.RotateAroundXY(CX, CY, R);
    TGraphicallyEdit::AfterDispatch();
}

// ---- Text rotation -------------------------------------------------------------------------------

TGraphicallyEditTextAttribute::TGraphicallyEditTextAttribute(TBoard* ABoard, Byte AHandle, TText* AText,
                                                             IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, AText), TextHandle(AHandle) {
    // Only handle 0 has a drag of its own; with another value the cursor stays where it is and the
    // rotation is left alone.
    if (TextHandle != 0) return;
    TPoint End;
    AText->GetRotatedExtent(End.X, End.Y);
    PutCursor(View, End);
}

void TGraphicallyEditTextAttribute::AfterDispatch() {
    if (TextHandle == 0) {
        auto& T = static_cast<TText&>(*Primitive);
        double Angle = AngleOfPoint(CursorX(View), CursorY(View), T.GetX(), T.GetY());
        // A mirrored text points the opposite way: a cursor at 30 degrees gives 210, and one at
        // 270 gives 450, which normalizes to 90.
        if (T.MirrorFlag) {
            Angle += 180;
            NormalizeAngle(Angle);
        }
        T.Rotation = Angle;
    }
    TGraphicallyEdit::AfterDispatch();
}

// ---- Earlier-form dimension ends ------------------------------------------------------------------

TGraphicallyEditDimensionAttribute::TGraphicallyEditDimensionAttribute(TBoard* ABoard, Byte AEnd,
                                                                       TOriginalDimension* ADimension,
                                                                       IPCBGraphicalViewInterface* AView)
    : TGraphicallyEdit(ABoard, AView, ADimension), DimensionEnd(AEnd) {
    // The cursor is put exactly on the point, so no offset has to be kept as for a track.
    PutCursor(View, DimensionEnd == 0 ? TPoint{ADimension->X, ADimension->Y}
                                      : TPoint{ADimension->SecondX, ADimension->SecondY});
    SetStatusPaneText(3, DimensionEnd == 0 ? "Select dimension start point" : "Select dimension end point");
}

void TGraphicallyEditDimensionAttribute::AfterDispatch() {
    auto& D = static_cast<TOriginalDimension&>(*Primitive);
    const Coord X = CursorX(View), Y = CursorY(View);
    if (DimensionEnd == 0)
        D.X = X, D.Y = Y;
    else
        D.SecondX = X, D.SecondY = Y;
    // The same ordering as for track ends, by X and then by Y; the index turns before the
    // inherited step, so the next event writes to the point the user is holding.
    if (D.SecondX < D.X || (D.SecondX == D.X && D.SecondY < D.Y)) DimensionEnd = Byte(1 - DimensionEnd);
    TGraphicallyEdit::AfterDispatch();
}

// ---- One change each -----------------------------------------------------------------------------

bool EditArcAttribute(TPrimitive& Arc, Byte Mode, IPCBGraphicalViewInterface* View) {
    return Run<TGraphicallyEditArcAttribute, TArc>(Arc, View, Mode);
}

bool EditArcByEndPoint(TPrimitive& Arc, IPCBGraphicalViewInterface* View) {
    return Run<TGraphicallyEditArcByEndPoint, TArc>(Arc, View);
}

bool EditTrackEnd(TPrimitive& Track, Byte End, IPCBGraphicalViewInterface* View) {
    // End names only the end held at the start; the process keeps its own copy, which may change
    // during the drag.
    return Run<TGraphicallyEditTrackAttribute, TTrack>(Track, View, End);
}

bool EditFillHandle(TPrimitive& Fill, Byte Handle, IPCBGraphicalViewInterface* View) {
    // The cast accepts any primitive derived from TRectangularPrimitive.
    return Run<TGraphicallyEditFillAttribute, TRectangularPrimitive>(Fill, View, Handle);
}

bool EditTextHandle(TPrimitive& Text, Byte Handle, IPCBGraphicalViewInterface* View) {
    return Run<TGraphicallyEditTextAttribute, TText>(Text, View, Handle);
}

bool EditDimensionEnd(TPrimitive& Dimension, Byte End, IPCBGraphicalViewInterface* View) {
    return Run<TGraphicallyEditDimensionAttribute, TOriginalDimension>(Dimension, View, End);
}

}  // namespace trazelle
