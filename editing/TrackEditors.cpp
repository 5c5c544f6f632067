/*
 * Turns a pointer position into a hit code, snap points or an edit for tracks, arcs and vias, and
 * starts their placement. The dragging itself is left to EditTrackEnd, EditArcAttribute and
 * EditArcByEndPoint, which are told which end or attribute to change, so handles and placement
 * steps share the same processes. A place command goes through PlaceTrackArcOrVia to PlaceObject,
 * and for arcs the command's keyword is first turned into the mode that the arc's
 * PlaceInteractively branches on. The editors keep no state of their own: everything is read from
 * and written to the primitive passed in, which must be of the kind the editor casts it to.
 */
#include "editing/TrackEditors.h"

#include "editing/AttributeEdit.h"
#include "editing/EditingCommands.h"
#include "editing/PlaceObject.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/EditAccess.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ViewServices.h"

#include <cmath>

namespace trazelle {

namespace {

constexpr Coord ProbeLength = 5000000;  // 500 mil

bool At(Coord X, Coord Y, const TPoint& H, IPCBGraphicalViewInterface* View) {
    return TGraphicallyEditPrimitive::IsAtHandle(X, Y, H.X, H.Y, View);
}

}  // namespace

// ---- Tracks ------------------------------------------------------------------------------------

TPoint TGraphicallyEditTrack::MiddleHandle(const TTrack& Track) {
    // The sum is taken in double, so two large coordinates cannot overflow Coord. Ends at 1 and 4
    // give 2.5 and so 2; ends at 3 and 4 give 3.5 and so 4.
    return {RoundToInt((double(Track.X1) + Track.X2) / 2), RoundToInt((double(Track.Y1) + Track.Y2) / 2)};
}

Byte TGraphicallyEditTrack::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    Byte Code = TGraphicallyEditPrimitive::HitTest(Primitive, X, Y, View);
    auto& T = static_cast<TTrack&>(Primitive);
    if (!T.Board) return Code;
    if (IsAtHandle(X, Y, T.X1, T.Y1, View) || IsAtHandle(X, Y, T.X2, T.Y2, View)) Code = HitCode::AxisHandleTurned;
    // Tested after the ends so that it overrides them: on a track so short that its handles
    // overlap, the pointer gets the middle handle.
    if (At(X, Y, MiddleHandle(T), View)) Code = HitCode::AxisHandle;
    RotateHitCode(Code, AngleOfPoint(T.X2, T.Y2, T.X1, T.Y1));
    return Code;
}

// The ends are offered even without a view. The extra point along the track needs the pointer and
// the grid, so it is added only with a view, and a track at any angle other than horizontal,
// vertical or 45 degrees gets none.
bool TGraphicallyEditTrack::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                            IPCBGraphicalViewInterface* View) {
    auto& T = static_cast<TTrack&>(Primitive);
    if (!T.Board) return false;
    AddHotSpot(Points, T.X1, T.Y1, T.Layer);
    AddHotSpot(Points, T.X2, T.Y2, T.Layer);
    if (!View) return true;
    const double Range = T.Board->ElectricalGridRange;
    const double PX = View->GetLocationX(), PY = View->GetLocationY();
    // Within range of an end, that end should be the only target on this track, and beyond range
    // of the line the track offers nothing more than its ends.
    if (RealDistance(PX, PY, T.X1, T.Y1) < Range || RealDistance(PX, PY, T.X2, T.Y2) < Range ||
        PointToSegmentDistance(PX, PY, T.X1, T.Y1, T.X2, T.Y2) > Range)
        return true;
    if (T.X1 == T.X2) {
        const Coord GY = View->GetGridY();
        // The grid line may cross the track's axis outside the track, so the point counts only
        // between the two ends, whichever of them is lower.
        if (GY >= std::min(T.Y1, T.Y2) && GY <= std::max(T.Y1, T.Y2)) AddHotSpot(Points, T.X1, GY, T.Layer);
    } else if (T.Y1 == T.Y2) {
        const Coord GX = View->GetGridX();
        if (GX >= std::min(T.X1, T.X2) && GX <= std::max(T.X1, T.X2)) AddHotSpot(Points, GX, T.Y1, T.Layer);
    } else if (std::llabs(std::int64_t(T.Y1) - T.Y2) == std::llabs(std::int64_t(T.X1) - T.X2)) {
        const double Angle = AngleOfPoint(T.X1, T.Y1, T.X2, T.Y2);
        // Picks the diagonal at right angles to the track: directions 45 and 225 are probed at
        // 135, directions 135 and 315 at 45. The probe starts as a horizontal line to the right of
        // the pointer and is then turned about it.
        const double Probe = Angle == 45 || Angle == 225 ? 135 : 45;
        const Coord SX = RoundToInt(PX), SY = RoundToInt(PY);
        Coord EX = RoundToInt(PX + ProbeLength), EY = SY;
        RotatePointAbout(EX, EY, SX, SY, Probe);
        TRealPoint Meet;
        if (IntersectSegments(TRealSegment{PX, PY, double(EX), double(EY)},
                              TRealSegment{double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)}, true, Meet))
            AddHotSpot(Points, RoundToInt(Meet.X), RoundToInt(Meet.Y), T.Layer);
    }
    return true;
}

// Putting the second end on the first gives a track of zero length, from which PlacementStep1
// drags the second end out.
void TGraphicallyEditTrack::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive::PrepareForPlacement(Primitive, View);
    auto& T = static_cast<TTrack&>(Primitive);
    T.X2 = T.X1;
    T.Y2 = T.Y1;
}

bool TGraphicallyEditTrack::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditTrackEnd(Primitive, TrackEndIndex::Second, View);
}

bool TGraphicallyEditTrack::EditFirstEnd(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditTrackEnd(Primitive, TrackEndIndex::First, View);
}

bool TGraphicallyEditTrack::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto& T = static_cast<TTrack&>(Primitive);
    if (!T.Board) return false;
    // The first end is tested first, so when both ends lie under the pointer the first one is
    // dragged. The middle handle has no branch here and goes to the base editor with the rest of
    // the track.
    if (IsAtHandle(X, Y, T.X1, T.Y1, View)) return EditFirstEnd(T, View);
    if (IsAtHandle(X, Y, T.X2, T.Y2, View)) return PlacementStep1(T, View);
    return TGraphicallyEditPrimitive::EditAtPoint(T, X, Y, View);
}

bool TGraphicallyEditTrack::EditHandleAtPoint(TPrimitive& Primitive, Coord X, Coord Y,
                                              IPCBGraphicalViewInterface* View) {
    return At(X, Y, MiddleHandle(static_cast<TTrack&>(Primitive)), View);
}

// ---- Arcs --------------------------------------------------------------------------------------

TPoint TGraphicallyEditArc::MiddleHandle(const TArc& Arc) { return Arc.PointAtAngle(Arc.MidAngle()); }

// The first match wins, in the order centre, start, end, middle. On a full circle from 0 to 360
// the start and end points coincide and the start answers; at radius 0 every handle lies on the
// centre and the body code is returned.
Byte TGraphicallyEditArc::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto& A = static_cast<TArc&>(Primitive);
    if (A.Board) {
        if (IsAtHandle(X, Y, A.XCenter, A.YCenter, View)) return HitCode::Body;
        Byte Code = HitCode::AxisHandle;
        if (At(X, Y, A.PointAtAngle(A.StartAngle), View)) {
            RotateHitCode(Code, A.StartAngle);
            return Code;
        }
        if (At(X, Y, A.PointAtAngle(A.EndAngle), View)) {
            RotateHitCode(Code, A.EndAngle);
            return Code;
        }
        if (At(X, Y, MiddleHandle(A), View)) {
            Code = HitCode::AxisHandleTurned;
            RotateHitCode(Code, A.MidAngle());
            return Code;
        }
    }
    return TGraphicallyEditPrimitive::HitTest(A, X, Y, View);
}

// Needs neither board nor view, unlike the track's version. The centre is not offered, and a full
// circle passes the same point twice.
bool TGraphicallyEditArc::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                          IPCBGraphicalViewInterface* /*View*/) {
    auto& A = static_cast<TArc&>(Primitive);
    const TPoint S = A.PointAtAngle(A.StartAngle), E = A.PointAtAngle(A.EndAngle);
    AddHotSpot(Points, S.X, S.Y, A.Layer);
    AddHotSpot(Points, E.X, E.Y, A.Layer);
    return true;
}

void TGraphicallyEditArc::PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    TGraphicallyEditPrimitive::PrepareForPlacement(Primitive, View);
    auto& A = static_cast<TArc&>(Primitive);
    A.Radius = 0;
    A.StartAngle = 0;
    A.EndAngle = 360;
}

bool TGraphicallyEditArc::PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditArcAttribute(Primitive, ArcEditMode::Radius, View);
}

bool TGraphicallyEditArc::PlacementStep2(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditArcAttribute(Primitive, ArcEditMode::StartAngle, View);
}

bool TGraphicallyEditArc::PlacementStep3(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditArcAttribute(Primitive, ArcEditMode::EndAngle, View);
}

bool TGraphicallyEditArc::EditByEdge(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditArcByEndPoint(Primitive, View);
}

bool TGraphicallyEditArc::EditCentre(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    return EditArcAttribute(Primitive, ArcEditMode::Centre, View);
}

// Modes 1 to 3 share a first step that positions the arc, then differ in how they shape it. Giving
// up that first step answers Cancelled, while giving up a later one answers StepFailed. The arc is
// reset before the mode is checked, so even a rejected mode leaves it with radius 0 and angles 0
// to 360.
Integer TGraphicallyEditArc::PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) {
    auto& A = static_cast<TArc&>(Primitive);
    PrepareForPlacement(A, View);
    if (Mode == 0) return TGraphicallyEditPrimitive::PlaceInteractively(A, Mode, View);
    if (Mode < 1 || Mode > 3) return PlaceResult::Cancelled;
    if (View) {
        View->LocationFromMouse();
        // MoveByXY takes an offset, not a position: an arc at X 300 with the cursor at 1000 is
        // moved by 700. This puts the arc under the cursor before the drag begins.
        A.MoveByXY(View->GetLocationX() - A.GetX(), View->GetLocationY() - A.GetY());
    }
    if (!MoveInteractively(A, View)) return PlaceResult::Cancelled;
    bool Done = false;
    switch (Mode) {
        case 1: Done = EditByEdge(A, View); break;
        // The end angle is asked for only once the centre is set; abandoning the centre skips it
        // and fails the placement.
        case 2: Done = EditCentre(A, View) && PlacementStep3(A, View); break;
        default:
            A.StartAngle = 0;
            A.EndAngle = 360;
            Done = PlacementStep1(A, View);
            break;
    }
    return Done ? PlaceResult::Placed : PlaceResult::StepFailed;
}

bool TGraphicallyEditArc::EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) {
    auto& A = static_cast<TArc&>(Primitive);
    if (!A.Board) return false;
    // Same order as HitTest, so the handle reported under the pointer is the one edited. The
    // middle handle changes the radius, and the start and end points change their own angles.
    if (IsAtHandle(X, Y, A.XCenter, A.YCenter, View)) return MoveInteractively(A, View);
    if (At(X, Y, A.PointAtAngle(A.StartAngle), View)) return PlacementStep2(A, View);
    if (At(X, Y, A.PointAtAngle(A.EndAngle), View)) return PlacementStep3(A, View);
    if (At(X, Y, MiddleHandle(A), View)) return PlacementStep1(A, View);
    return TGraphicallyEditPrimitive::EditAtPoint(A, X, Y, View);
}

// ---- Vias --------------------------------------------------------------------------------------

bool TGraphicallyEditVia::SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points,
                                          IPCBGraphicalViewInterface* /*View*/) {
    // A via is offered under the multi-layer instead of a single layer, unlike track and arc
    // points, which carry their primitive's layer.
    AddHotSpot(Points, Primitive.GetX(), Primitive.GetY(), eMultiLayer);
    return true;
}

// ---- Placing -----------------------------------------------------------------------------------

namespace {

// The match is exact and in capitals. Any other keyword, including an empty one, gives 0,
// placement by centre.
Integer ArcMethod(const std::string& Keyword) {
    if (Keyword == "EDGE") return 1;
    if (Keyword == "EDGEANYANGLE") return 2;
    if (Keyword == "CIRCLE") return 3;
    return 0;
}

}  // namespace

TPrimitive* PlaceTrackArcOrVia(TBoard& Board, IPCBGraphicalViewInterface* View, TObjectId Kind, std::string Parameters,
                               Integer Mode) {
    return PlaceObject(Board, View, Kind, std::move(Parameters), Mode);
}

void RegisterTrackEditorCommands() {
    auto Place = [](TObjectId Kind) {
        // Kind is captured by value because the handler is used after Place has returned. It
        // answers false only when there is no board; a cancelled placement still answers true,
        // since the placed object is not looked at.
        return [Kind](const TServiceCommand& Command, std::string&) {
            if (!Command.Board) return false;
            const Integer Mode = Kind == eArcObject ? ArcMethod(Command.Keyword) : 0;
            PlaceTrackArcOrVia(*Command.Board, Command.View, Kind, Command.Parameters, Mode);
            return true;
        };
    };
    RegisterEditingCommand("PlaceArc", {}, Place(eArcObject));
    RegisterEditingCommand("PlaceTrack", {}, Place(eTrackObject));
    RegisterEditingCommand("PlaceVia", {}, Place(eViaObject));
}

}  // namespace trazelle
