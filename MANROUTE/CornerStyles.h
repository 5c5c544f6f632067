// The corner styles of the interactive router and the small geometry they and the push engine
// share: the nine styles with their names, partners and corner kinds, where each corner kind
// puts the corner between the start and the pointer, the compass directions of tracks, moving
// a track end along its direction, and fitting the arc of a rounded corner.
//
// Angles are degrees, coordinates internal units; reals become integers by RoundToInt.
//
//     const TCornerStyle* S = FindCornerStyle("Line 45 End");
//     ComputeCorner(S->Corner, StartX, StartY, TargetX, TargetY, CornerX, CornerY);
//     FitCornerArc(Arc, FirstTrack, LookAhead, CurrentRoutingConstraints->GetSetback());
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"

#include <array>
#include <string_view>

namespace trazelle {

class TArc;
class TPrimitive;
class TTrack;

// Where a look-ahead style puts its corner. A Start kind puts the diagonal (or vertical) leg
// first, an End kind last; Free is the any-angle style, which has no corner.
enum class TCornerKind : Byte { MiterEnd, MiterStart, RightAngleEnd, RightAngleStart, Free };

struct TCornerStyle {
    std::string_view Name;
    std::string_view Partner;  // empty: none
    TCornerKind Corner;
    bool ArcStyle;  // the cluster holds a track and a corner arc
    // False for the Start kinds: a route never begins with one.
    bool IsEndStyle() const { return Corner != TCornerKind::MiterStart && Corner != TCornerKind::RightAngleStart; }
};

// The nine styles in the router's cycling order; names are compared exactly, case included.
inline constexpr std::array<TCornerStyle, 9> CornerStyles{{
    {"Line 45 End", "Line 45 Start", TCornerKind::MiterEnd, false},
    {"Line 45 Start", "Line 45 End", TCornerKind::MiterStart, false},
    {"Line 45 End - Rounded Corner", "Line 45 Start With Arc", TCornerKind::MiterEnd, true},
    {"Line 45 Start With Arc", "Line 45 End - Rounded Corner", TCornerKind::MiterStart, true},
    {"Line 90 End", "Line 90 Start", TCornerKind::RightAngleEnd, false},
    {"Line 90 Start", "Line 90 End", TCornerKind::RightAngleStart, false},
    {"Line 90 End With Arc", "Line 90 Start with Arc", TCornerKind::RightAngleEnd, true},
    {"Line 90 Start with Arc", "Line 90 End With Arc", TCornerKind::RightAngleStart, true},
    {"Any angle", "", TCornerKind::Free, false},
}};

// The style of that exact name; nil when none.
const TCornerStyle* FindCornerStyle(std::string_view Name);

// The corner between the start and the target for a corner kind (the target itself for Free).
void ComputeCorner(TCornerKind Kind, Coord StartX, Coord StartY, Coord TargetX, Coord TargetY, Coord& CornerX,
                   Coord& CornerY);

// Into [0, 360).
Integer WrapDegrees(Integer Angle);
double WrapDegreesReal(double Angle);
// -1, 0 or 1.
Integer SignOf(Integer Value);
// The compass class (0, 45, ... 315) of the vector from the first point to the second: on an
// axis by the sign along it (equal points give 270), otherwise the diagonal of its quadrant
// whatever the slope.
Integer PointDirection(Coord X1, Coord Y1, Coord X2, Coord Y2);
// PointDirection from a track's first end to its second; -1 for any other kind.
Integer TrackDirection(const TPrimitive& Primitive);
// Moves the second (or first) end of a track Distance along its direction; on a diagonal
// both coordinates move by Distance x 0.7071067811865, rounded. A track that is no track's
// direction is left alone.
void MoveTrackEnd(TTrack& Track, Coord Distance, bool SecondEnd);
// A track's rounded end-to-end length, an arc's length over its sweep, 0 for other kinds.
Coord PrimitiveLength(const TPrimitive& Primitive);
// A segment from (X, Y) 1000 mil along each axis a compass direction uses; for a direction
// that is none of the eight the far point is (0, 0).
TRealSegment DirectionRay(Coord X, Coord Y, Integer Direction);
// Rounds the corner between FirstTrack (ending at the corner) and NextTrack (starting there):
// both are cut back by the setback (at most the shorter track's length) and the arc joins
// the new ends counter-clockwise, centred where their perpendiculars cross. False, with the
// arc shrunk to a point at the first track's end, when the tracks run parallel and there is
// no corner to round.
bool FitCornerArc(TArc& Arc, TTrack& FirstTrack, TTrack& NextTrack, Coord Setback);

}  // namespace trazelle
