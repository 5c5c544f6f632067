// Arcs in the router's angle measure, arc minutes (21600 a turn): the direction of a vector,
// sine and cosine from a table of whole degrees (exact at multiples of 45 degrees), the chord
// count that keeps a polyline within a tolerance of its arc, the polylines that stand for a
// board arc or circle as an obstacle, the orientation of three points and the box of a trace
// arc.
#pragma once

#include "autoroute/Traces.h"
#include "model/base/BaseType.h"

namespace trazelle::autoroute {

class TZeltaObstacle;

inline constexpr Integer MinutesPerTurn = 21600;
inline constexpr Integer MinutesPerQuarter = 5400;

// A board arc as the approximation reads it. Direction: 1 clockwise, 2 counter-clockwise.
struct TRouterArc {
    Integer StartX = 0, StartY = 0;
    Integer CentreX = 0, CentreY = 0;
    Integer EndX = 0, EndY = 0;
    Byte Direction = 2;
    Integer Width = 0;
};

// The direction of (DX, DY), 0 to 21599; 0 for the zero vector.
SmallInt AngleMinutes(Integer DX, Integer DY);
// Any angle, reduced to one turn first.
double SinMinutes(Integer A);
double CosMinutes(Integer A);

// The chords per quarter turn (1 to 91) whose deviation from an arc of the radius stays within
// the tolerance.
Integer SegmentsPerQuarter(Integer Radius, Integer Tolerance);

// Fill the obstacle's points (and count) with the polyline of the arc: its own start and end
// points, the chord points between them at the arc's width. Start equal to end is a full circle.
void ApproximateArc(Integer Tolerance, const TRouterArc& Arc, TZeltaObstacle& Obstacle);
// 4N + 1 points of the circle through the start point, the last being the start point itself.
void ApproximateCircle(Integer N, Integer Radius, Integer CentreX, Integer CentreY, Integer StartX, Integer StartY,
                       Integer Width, TZeltaObstacle& Obstacle);

// +1 when P3 lies to the left of P1->P2 (counter-clockwise), -1 to the right, 0 on the line.
Integer Orientation(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);

// The box of the trace arc start - centre - end, taken counter-clockwise from the point that
// makes it the shorter way round. Points on the arc are sampled two per resolution step of
// radius.
void ArcBoundingBox(const TTrace::TArcPoints& Points, Integer Resolution, Integer& MinX, Integer& MinY, Integer& MaxX,
                    Integer& MaxY);

}  // namespace trazelle::autoroute
