// The router's integer geometry: binary angles (2^30 units a turn), rounding onto grids,
// grid-aware distances between points, segments and rectangles that treat horizontal, vertical
// and 45-degree geometry exactly, crossings of lines, clipping, and the pad facts the router
// asks. Free functions without state.
//
// Reals become integers in one of three ways, each clamped to +-2147483647 first, and every
// operation says which: half away from zero, offset-biased (base + offset, the half added in
// the offset's direction, truncated as a whole), and nearest even (every distance).
#pragma once

#include "model/base/BaseType.h"

namespace trazelle {
class TPad;
class TPrimitive;
class TBoard;
}  // namespace trazelle

namespace trazelle::autoroute {

using BinaryAngle = Integer;
using DirectionSet = Byte;

inline constexpr BinaryAngle QuarterTurn = 0x10000000;
inline constexpr BinaryAngle HalfTurn = 0x20000000;
inline constexpr BinaryAngle ThreeQuarterTurn = 0x30000000;
inline constexpr BinaryAngle TwoDegrees = 5965233;
// NoDistance (999990000), as a candidate inside the distance operations, marks shapes that cross.

// Compass directions.
inline constexpr DirectionSet dirNorth = 1, dirNorthEast = 2, dirEast = 4, dirSouthEast = 8, dirSouth = 16,
                              dirSouthWest = 32, dirWest = 64, dirNorthWest = 128;
inline constexpr DirectionSet dirAxes = 85;

// ---- Conversions ---------------------------------------------------------------------------------
Integer RoundHalfAwayFromZero(double X);
// base + offset converted with the half added in the offset's direction.
Integer OffsetBiased(Integer Base, double Offset);
inline Integer NearestEven(double X) { return RoundToInt(X); }

// ---- Angles --------------------------------------------------------------------------------------
inline BinaryAngle WrapBinaryAngle(std::int64_t A) { return static_cast<BinaryAngle>(A & 0x3FFFFFFF); }
bool BinaryAnglesEqual(BinaryAngle A, BinaryAngle B);
bool IsBeyondHalfTurn(BinaryAngle A, BinaryAngle B);
inline BinaryAngle OppositeAngle(BinaryAngle A) { return WrapBinaryAngle(std::int64_t{A} + HalfTurn); }
BinaryAngle RadiansToBinaryAngle(double X);
double BinaryAngleToRadians(BinaryAngle A);
double SafeArcTan2(double Y, double X);
BinaryAngle AngleOfVector(double DX, double DY);
DirectionSet DirectionOfVector(Integer DX, Integer DY);

// ---- Grids (G > 0) -------------------------------------------------------------------------------
Integer RoundToGrid(Integer V, Integer G);
Integer CeilToGrid(Integer V, Integer G);
Integer FloorToGrid(Integer V, Integer G);
Integer SnapToGridToward(Integer V, Integer G, Integer Limit);
inline bool IsMultipleOf(Integer V, Integer G) { return V % G == 0; }

// ---- Lengths and distances -----------------------------------------------------------------------
inline double SquaredLength(double A, double B) { return A * A + B * B; }
double VectorLength(double A, double B);
Integer RoundedLength(double A, double B);
Integer GridSnappedDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Grid);
Integer PointToVerticalSpanDistance(Integer PX, Integer PY, Integer SX, Integer YA, Integer YB, Integer Grid);
Integer GridPointToSegmentDistance(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2,
                                   Integer Grid);
Integer PointToRectangleDistance(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Grid);
Integer SegmentToVerticalSegmentDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer XV, Integer YA,
                                         Integer YB, Integer Grid);
Integer GridSegmentToSegmentDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                                     Integer Y4, Integer Grid);
Integer SegmentToRectangleDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                                   Integer Y4, Integer Grid);

// ---- Lines, crossings and boxes ------------------------------------------------------------------
inline bool PointsEqual(Integer X1, Integer Y1, Integer X2, Integer Y2) { return X1 == X2 && Y1 == Y2; }
bool PointInSegmentBox(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2);
bool PointOnLine(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2);
void ProjectPointOntoLine(Integer& OX, Integer& OY, Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2,
                          Integer Y2);
// 0 no crossing, 1 one point, 2 the same line.
Integer IntersectWithVerticalLine(Integer& OX, Integer& OY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer XV,
                                  Integer YV, Integer Unused = 0);
Integer IntersectDiagonalLines(Integer& OX, Integer& OY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                               Integer Y3, Integer X4, Integer Y4);
// The crossing of the unbounded lines through the two segments.
Integer IntersectGridSegments(Integer& OX, Integer& OY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                              Integer Y3, Integer X4, Integer Y4);
bool CrossesBeyondSegment(Integer P1, Integer P2, Integer P3, Integer P4, Integer P5, Integer P6, Integer P7,
                          Integer P8);
// Cohen-Sutherland; false when nothing remains.
bool ClipSegmentToBox(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, Integer XMin, Integer YMin, Integer XMax,
                      Integer YMax);

// ---- Pads ----------------------------------------------------------------------------------------
struct TPadRouteData {
    Integer X = 0, Y = 0;
    double Rotation = 0;
    Integer XSize = 0, YSize = 0;
    Byte Shape = 0;
};
TPadRouteData GetPadRouteData(const TPad& Pad, Integer Layer);
// The pad's layer, 0 for a multi-layer pad.
Integer PadRouterLayer(const TPad& Pad);
bool IsOnOuterLayer(const TPrimitive& Object);
bool IsSurfacePad(const TPad& Pad);
bool PadHasCopperOnLayer(const TPad& Pad, Integer Layer);
DirectionSet PadExitDirections(const TPad& Pad, Integer Layer);
// The primitive distance; NoDistance when the objects share no layer.
Integer RouterPrimitiveDistance(const TPrimitive& A, const TPrimitive& B);
Integer PrimitiveToPointDistance(TBoard* Board, const TPrimitive& Object, Integer X, Integer Y);
Integer PadToPointDistance(TBoard* Board, const TPad& Pad, Integer Layer, Integer X, Integer Y);
Integer PadToTrackDistance(TBoard* Board, const TPad& Pad, Integer Layer, Integer X1, Integer Y1, Integer X2,
                           Integer Y2, bool ToCentre);
Integer PadToRectangleDistance(TBoard* Board, const TPad& Pad, Integer Layer, Integer X1, Integer Y1, Integer X2,
                               Integer Y2, bool ToCentre);

}  // namespace trazelle::autoroute
