// The outline of one primitive on one layer as one of six simple shapes, and the tests on
// them: whether two shapes touch, whether shapes on two layers can touch at all, whether a
// point hits a shape, and growing a shape by a margin. All tests share the tolerance of 100
// units of the plane geometry: shapes closer than about 100 units touch.
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"

#include <array>

namespace trazelle {

// Shape kinds, the values of the pad and shape kind enumeration. The plane geometry sits below
// the model, so it keeps its own constants with the model's values.
namespace ShapeKind {
inline constexpr Byte Round = 1;  // line with a half-width
inline constexpr Byte Rectangular = 2;  // axis-aligned rectangle
inline constexpr Byte Circle = 4;
inline constexpr Byte Arc = 5;  // thick arc
inline constexpr Byte RoundRect = 7;  // rectangle widened by a corner radius
inline constexpr Byte RotatedRect = 8;  // four corners in cyclic order
}  // namespace ShapeKind

// Field meanings by kind:
//  Round:       X1, Y1 - X2, Y2 the centre line, Radius half the width.
//  Rectangular: X1, Y1 lower-left, X2, Y2 upper-right.
//  Circle:      centre X1, Y1, Radius.
//  Arc:         centre X1, Y1, Radius of the centre line, start angle X2, end angle Y2
//               (degrees, counter-clockwise), ArcHalfWidth half the width.
//  RoundRect:   the rectangle X1, Y1 - X2, Y2 widened by the corner radius Radius.
//  RotatedRect: corners (X1, Y1), (X2, Y2), (X3, Y3), (X4, Y4) in cyclic order.
// BoxX1 .. BoxY2 is the ordered bounding box of the whole shape, widths included.
struct TPrimShape {
    Byte Kind = 0;
    Byte Layer = 0;
    double Radius = 0;
    double BoxX1 = 0;
    double BoxY1 = 0;
    double BoxX2 = 0;
    double BoxY2 = 0;
    double ArcHalfWidth = 0;
    double X3 = 0;
    double Y3 = 0;
    double X4 = 0;
    double Y4 = 0;
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};

// Makers that fill the box from the geometry.
TPrimShape MakeLineShape(Byte Layer, double X1, double Y1, double X2, double Y2, double HalfWidth);
TPrimShape MakeRectShape(Byte Layer, double X1, double Y1, double X2, double Y2);
TPrimShape MakeCircleShape(Byte Layer, double CX, double CY, double Radius);
TPrimShape MakeArcShape(Byte Layer, double CX, double CY, double Radius, double StartAngle, double EndAngle,
                        double HalfWidth);
TPrimShape MakeRoundRectShape(Byte Layer, double X1, double Y1, double X2, double Y2, double CornerRadius);
TPrimShape MakeRotatedRectShape(Byte Layer, const std::array<TRealPoint, 4>& Corners);

// Whether the two shapes touch (within the tolerance), whatever their layers.
bool ShapesIntersect(const TPrimShape& A, const TPrimShape& B);
// ShapesIntersect after the rule on which layers can touch each other.
bool ShapesTouchOnLayers(const TPrimShape& A, const TPrimShape& B);
// Whether the shape touches the 2 by 2 square centred on the point.
bool ShapeHitsPoint(const TPrimShape& Shape, double X, double Y);
// Grows (a negative margin shrinks) the shape and its box by the margin; M then -M restores it.
void InflateShape(TPrimShape& Shape, double Margin);
// The corners, rounded, of the rectangle X1, Y1 - X2, Y2 grown by Margin on every side and
// rotated counter-clockwise by Angle about its centre: lower-left, upper-left, upper-right,
// lower-right before the rotation.
std::array<TPoint, 4> RotatedRectCorners(double X1, double Y1, double X2, double Y2, double Angle, double Margin);
void ArcBoundingRectValues(double CX, double CY, double R, double StartAngle, double EndAngle, double& X1, double& Y1,
                           double& X2, double& Y2);
void SwapShapes(TPrimShape& A, TPrimShape& B);
// Start-up hook of the geometry layer; it holds no state.
void InitGeometry();

// ---- The pair tests (A's kind first in the order Circle, Round, Rectangular, Arc, RoundRect,
// RotatedRect). They expect the two boxes to overlap within the tolerance.
bool CirclesTouch(const TPrimShape& A, const TPrimShape& B);
bool LinesTouch(const TPrimShape& A, const TPrimShape& B);
bool ArcsTouch(const TPrimShape& A, const TPrimShape& B);
bool CircleTouchesLine(const TPrimShape& Circle, const TPrimShape& Line);
bool CircleTouchesRect(const TPrimShape& Circle, const TPrimShape& Rect);
bool CircleTouchesArc(const TPrimShape& Circle, const TPrimShape& Arc);
bool CircleTouchesRoundedRect(const TPrimShape& Circle, const TPrimShape& RoundRect);
bool CircleTouchesRotatedRect(const TPrimShape& Circle, const TPrimShape& Rotated);
bool LineTouchesRect(const TPrimShape& Line, const TPrimShape& Rect);
bool LineTouchesArc(const TPrimShape& Line, const TPrimShape& Arc);
bool LineTouchesRoundedRect(const TPrimShape& Line, const TPrimShape& RoundRect);
bool LineTouchesRotatedRect(const TPrimShape& Line, const TPrimShape& Rotated);
bool RectTouchesArc(const TPrimShape& Rect, const TPrimShape& Arc);
bool RectTouchesRoundedRect(const TPrimShape& Rect, const TPrimShape& RoundRect);
bool RectTouchesRotatedRect(const TPrimShape& Rect, const TPrimShape& Rotated);
bool ArcTouchesRoundedRect(const TPrimShape& Arc, const TPrimShape& RoundRect);
bool ArcTouchesRotatedRect(const TPrimShape& Arc, const TPrimShape& Rotated);
bool RoundedRectsTouch(const TPrimShape& A, const TPrimShape& B);
bool RotatedRectsTouch(const TPrimShape& A, const TPrimShape& B);

// ---- Helpers shared by the pair tests.
// Without tolerance on the ranges, then IntersectSegments with OnBoth.
bool SegmentsCross(const TRealSegment& S1, const TRealSegment& S2);
bool SegmentMeetsCircle(const TRealCircle& Circle, const TRealSegment& Seg);
bool PointInArcBand(double PX, double PY, double CX, double CY, double R, double HalfWidth, double StartAngle,
                    double EndAngle);
bool SegmentCrossesArcBand(const TRealArc& Arc, double HalfWidth, const TRealSegment& Seg);
// The arc of a kind-5 shape with end points, and its box grown by the half-width.
void ArcShapeToArc(const TPrimShape& Shape, TRealArc& Arc, TRealRect& Box);
bool PointNearArcCentreline(const TRealArc& Arc, double PX, double PY, double Dist);
// Whether Q lies inside the rotated rectangle of a kind-8 shape, each bound raised by Slack.
bool PointInRotatedRect(const TPrimShape& Rotated, double QX, double QY, double Slack = 0);

}  // namespace trazelle
