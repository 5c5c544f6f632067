// Distances between points, segments, rectangles, rotated rectangles (quads) and arcs on
// integer coordinates, and the intersection of integer lines. Results are rounded board
// units, 0 when the two objects touch or overlap. Lines at 0, 90 and 45 degrees are solved
// exactly in integers; a point within 10 units of a curve or segment counts as lying on it.
#pragma once

#include "model/base/BaseType.h"

#include <array>

namespace trazelle {

struct TIntArc {
    double StartAngle = 0;
    double EndAngle = 0;
    Integer Radius = 0;
    Coord CX = 0;
    Coord CY = 0;
    Coord StartX = 0;
    Coord StartY = 0;
    Coord EndX = 0;
    Coord EndY = 0;
};

// Four corners in cyclic order.
using TIntQuad = std::array<TPoint, 4>;

// Clamps to -999990000..999990000; true when it had to.
bool ClampCoordReal(double& Value);
Integer RoundClamped(double Value);
inline void SwapInts(Integer& A, Integer& B) {
    const Integer T = A;
    A = B;
    B = T;
}

Integer IntDistance(Coord X1, Coord Y1, Coord X2, Coord Y2);
// Whether the direction of the point about the arc's centre lies in its span (no tolerance;
// equal start and end angles accept every direction).
bool IsAngleInIntArc(Coord X, Coord Y, const TIntArc& Arc);
bool IsAngleInIntArc(double Angle, const TIntArc& Arc);

Integer IntPointVerticalDistance(Coord PX, Coord PY, Coord X, Coord Y1, Coord Y2);
Integer IntPointSegmentDistance(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2);
Integer IntPointRectDistance(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2);
Integer IntPointQuadDistance(Coord PX, Coord PY, const TIntQuad& Q);
Integer IntPointArcDistance(Coord PX, Coord PY, const TIntArc& Arc);

Integer IntSegmentVerticalDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord VX, Coord VY1, Coord VY2);
Integer IntSegmentSegmentDistance(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2,
                                  Coord BY2);
Integer IntSegmentRectDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord RX1, Coord RY1, Coord RX2, Coord RY2);
Integer IntSegmentQuadDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, const TIntQuad& Q);
Integer IntSegmentArcDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, const TIntArc& Arc);

// The square of the distance from P to the segment A B, in doubles on coordinates taken from
// a common origin (exact differences; the rounding of the products is far below a unit).
inline double PointSegmentDistanceSq(double PX, double PY, double AX, double AY, double BX, double BY) {
    const double DX = BX - AX, DY = BY - AY, RX = PX - AX, RY = PY - AY;
    const double L = DX * DX + DY * DY;
    double T = L > 0 ? (RX * DX + RY * DY) / L : 0;
    T = T < 0 ? 0 : (T > 1 ? 1 : T);
    const double EX = RX - T * DX, EY = RY - T * DY;
    return EX * EX + EY * EY;
}

Integer IntRectRectDistance(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2);
Integer IntQuadQuadDistance(const TIntQuad& Q1, const TIntQuad& Q2);

// Exact distances between the corners of one quad and the edges of another, known only once a
// separating axis shows the two apart; they bound the candidates of a quad search, and the
// least of them is the distance of the two quads (to within far less than a unit).
struct TQuadPairBounds {
    bool Apart = false;
    double CornerEdgeSq[2][4][4];  // [quad][its corner][edge of the other quad], squared; set when apart
};
// Fills B; false (B.Apart false) when the quads may touch or lie too close to tell.
bool QuadsApart(const TIntQuad& Q1, const TIntQuad& Q2, TQuadPairBounds& B);
// The least distance held by B (0 when not apart).
double QuadPairBoundsGap(const TQuadPairBounds& B);
// The same answer as the two-argument form, reusing bounds made for these quads (or none).
Integer IntQuadQuadDistance(const TIntQuad& Q1, const TIntQuad& Q2, const TQuadPairBounds* Apart);
// The lesser of Found and IntQuadQuadDistance(Q1, Q2), leaving out the corners that cannot come
// closer than Found. KnownApart tells that the quads surely lie apart (for example boxes
// around them show a gap well above the rounding of their corners); without it a separating
// axis is looked for first.
Integer IntQuadQuadDistanceBelow(const TIntQuad& Q1, const TIntQuad& Q2, Integer Found, bool KnownApart);
// A quad made ready for many such measurements: its corners in doubles, its box, and whether an
// edge is a point or lies along an axis. The quad must outlive it.
struct TPreparedQuad {
    const TIntQuad* Quad = nullptr;
    double X[4] = {}, Y[4] = {};
    double Lo[4] = {}, Hi[4] = {};  // the ranges of X, Y, X + Y and X - Y over the corners
    bool PointEdge = false, AxisEdge = false;
};
TPreparedQuad PrepareQuad(const TIntQuad& Q);
// IntQuadQuadDistanceBelow of the two prepared quads (the same answer).
Integer IntQuadQuadDistanceBelow(const TPreparedQuad& A, const TPreparedQuad& B, Integer Found, bool KnownApart);
Integer IntArcRectDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, const TIntArc& Arc);
Integer IntArcQuadDistance(const TIntQuad& Q, const TIntArc& Arc);
Integer IntArcArcDistance(const TIntArc& A1, const TIntArc& A2);

// Foot of the perpendicular from P on the line through the segment (not limited to it).
TPoint IntPerpendicularFoot(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2);
// Kind 0: no intersection, 1: a single point, 2: the lines coincide.
Integer IntLineIntersection(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2,
                            Coord& X, Coord& Y);
bool PointInIntSegmentBox(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2);
bool IntSegmentsIntersect(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2,
                          Coord& X, Coord& Y);

}  // namespace trazelle
