// Plane geometry on real points, segments, rectangles, circles and arcs in board units,
// angles in degrees counter-clockwise from the positive X axis, plus a few integer point
// transforms. Almost every comparison carries the one fixed tolerance of 100 units
// (0.01 mil). All routines are stateless and allocate nothing.
#pragma once

#include "model/base/BaseType.h"

#include <array>

namespace trazelle {

struct TRealPoint {
    double X = 0;
    double Y = 0;
};

// End points P1 = (X1, Y1) and P2 = (X2, Y2), in any order.
struct TRealSegment {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};

// Routines that take an ordered rectangle expect X1 <= X2 and Y1 <= Y2.
struct TRealRect {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};

struct TRealCircle {
    double X = 0;
    double Y = 0;
    double R = 0;
};

// Runs counter-clockwise from StartAngle to EndAngle; StartAngle > EndAngle passes 0 degrees.
// StartX .. EndY are derived by ComputeArcEndPoints.
struct TRealArc {
    double CX = 0;
    double CY = 0;
    double R = 0;
    double StartAngle = 0;
    double EndAngle = 0;
    double StartX = 0;
    double StartY = 0;
    double EndX = 0;
    double EndY = 0;
};

inline constexpr double GeometryTolerance = 100.0;
inline constexpr long double DegToRadFactor = 0.017453292519943295769L;
inline constexpr long double RadToDegFactor = 57.295779513082320877L;
// Long enough to make a segment act as an unlimited line.
inline constexpr double FarDistance = 999990000.0;

// ---- Angles ----

// Into [0, 360], keeping 360 itself. An angle that is not finite (NaN, infinity) becomes 0,
// and very large angles are reduced in one step, so the routine always ends.
void NormalizeAngleOutside(double& Angle);
inline void NormalizeAngle(double& Angle) {
    // Most angles are in range already; NaN fails both tests and goes the long way.
    if (Angle >= 0 && Angle <= 360) return;
    NormalizeAngleOutside(Angle);
}
double NormalizedAngle(double Angle);
Integer AngleQuadrant(double Angle);  // 1..4; 360 gives 4
void AddAngle(double& Angle, double Delta);
// Mode 0 mirrors about a vertical axis, mode 1 about a horizontal one (other modes only normalise).
void MirrorAngle(double& Angle, Integer Mode);
double DegToRad(double Degrees);
double RadToDeg(double Radians);
double CosDeg(double Degrees);
double SinDeg(double Degrees);
// CosDeg and SinDeg together, through a small per-thread cache of the angles met last.
void SinCosDeg(double Degrees, double& Cos, double& Sin);
// Direction of P seen from C, in [0, 360); the centre itself gives 270.
double AngleOfPoint(double PX, double PY, double CX, double CY);
// Angles normalised by the caller; a span with equal ends is one direction only; 0 and 360
// are the same direction.
bool IsAngleInArc(double StartAngle, double EndAngle, double Angle);
TRealPoint PointOnCircleAtAngle(double CX, double CY, double Angle, double R);

// ---- Points, distances and boxes ----

bool NearlyEqual(double A, double B);
inline double MinReal(double A, double B) { return A < B ? A : B; }
inline double MaxReal(double A, double B) { return A > B ? A : B; }
inline void SwapReals(double& A, double& B) {
    const double T = A;
    A = B;
    B = T;
}
double RealDistance(const TRealPoint& P1, const TRealPoint& P2);
double RealDistance(double X1, double Y1, double X2, double Y2);
// |X2 - X1| + |Y2 - Y1|, clamped to 2147483647.
Integer ManhattanDistance(Integer X1, Integer Y1, Integer X2, Integer Y2);
double PointToSegmentDistance(double PX, double PY, double X1, double Y1, double X2, double Y2);
bool PointNearSegment(double PX, double PY, double X1, double Y1, double X2, double Y2, double Dist);
bool PointInCircle(const TRealCircle& Circle, const TRealPoint& P);
bool PointInRealRect(const TRealRect& Rect, const TRealPoint& P);
bool PointInRealBox(double PX, double PY, double X1, double Y1, double X2, double Y2);
bool PointInRectWithMargin(double Margin, double X1, double Y1, double X2, double Y2, double PX, double PY);
bool PointOnArc(const TRealArc& Arc, double PX, double PY, double HalfWidth);
TRealRect OrderRealRect(const TRealRect& Rect);
// Both ordered; they must overlap by at least 100 on both axes (touching is not enough).
bool RealRectsOverlap(const TRealRect& R1, const TRealRect& R2);
// Both ordered; boxes that touch or lie within 100 of each other overlap.
bool RealBoxesOverlap(double AX1, double AY1, double AX2, double AY2, double BX1, double BY1, double BX2, double BY2);

// ---- Segments and lines ----

// Origin P1 and unit direction (P1 - P2) / |P1 - P2|; the segment must have length.
void SegmentDirection(const TRealSegment& Seg, TRealPoint& Origin, TRealPoint& Direction);
bool IntersectSegments(const TRealSegment& S1, const TRealSegment& S2, bool OnBoth, TRealPoint& P);
bool SegmentIntersection(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                         bool OnBoth, TRealPoint& P);
// False for a zero-length segment; LeftSide false gives the right-hand offset.
bool PerpendicularOffset(double X1, double Y1, double X2, double Y2, double Dist, bool LeftSide, double& DX,
                         double& DY);
void OffsetSegment(double& X1, double& Y1, double& X2, double& Y2, double Dist, bool LeftSide);

// ---- Circles and arcs ----
// The intersection routines answer the number of points (0..2) found in P1, P2.

Integer LineCircleIntersection(const TRealCircle& Circle, const TRealSegment& Seg, bool OnSegment, TRealPoint& P1,
                               TRealPoint& P2);
Integer CircleCircleIntersection(const TRealCircle& C1, const TRealCircle& C2, TRealPoint& P1, TRealPoint& P2);
void ComputeArcEndPoints(TRealArc& Arc);
TRealRect ArcBoundingRect(TRealArc& Arc);
// The same box and end points, made anew without the memo of the arcs met last: for a caller
// that keeps the box itself.
TRealRect ArcBoundingRectUncached(TRealArc& Arc);
Integer ArcArcIntersection(const TRealArc& A, const TRealArc& B, const TRealRect& BoxA, const TRealRect& BoxB,
                           TRealPoint& P1, TRealPoint& P2);
Integer ArcSegmentIntersection(TRealArc Arc, const TRealSegment& Seg, TRealPoint& P1, TRealPoint& P2);
// The same, with the direction of each point found about the arc's centre (degrees, as the span
// test measured it).
Integer ArcSegmentIntersection(TRealArc Arc, const TRealSegment& Seg, TRealPoint& P1, TRealPoint& P2, double& Angle1,
                               double& Angle2);
Integer ArcLength(Integer R, double StartAngle, double EndAngle);
// The centres of the circles of radius R through P1 and P2; a centre not found is left as it
// was. Answers the number found.
Integer CircleCentresThroughPoints(const TPoint& P1, const TPoint& P2, Integer R, TPoint& Centre1, TPoint& Centre2);
void ArcCentresFromChord(const TPoint& P1, const TPoint& P2, Integer& R, double Angle1, double Angle2, TPoint& Centre1,
                         TPoint& Centre2);

// ---- Integer point transforms (results clamped to the integer range) ----

void RotatePoint(Integer& X, Integer& Y, bool MirrorX, double Angle);
void RotatePointAbout(Integer& X, Integer& Y, Integer CX, Integer CY, double Angle);
// Mode 0: X := 2 Axis - X; mode 1: Y := 2 Axis - Y; other modes change nothing.
void MirrorCoordinate(Integer& X, Integer& Y, Integer Axis, Integer Mode);
// (X1, Y1), (X1, Y2), (X2, Y2), (X2, Y1), each rotated about (CX, CY).
std::array<TPoint, 4> RotateRectCorners(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer CX, Integer CY,
                                        double Angle);

}  // namespace trazelle
