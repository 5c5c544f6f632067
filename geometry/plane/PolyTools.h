// Tools on polygon outlines kept as arrays of TPolySegment records, the form in which
// polygons, split planes and rooms store their outlines: conversion to points, signed area
// and orientation, point-in-polygon, bounding boxes, crossing tests of segments, arcs and
// other outlines, building an outline from a chain of lines and arcs, and offsetting an
// outline edge by edge.
//
// An outline of N edges uses records 0 to N: records 0 to N - 1 are the vertices (each with
// the edge that leaves it) and record N repeats record 0 as a line vertex. Routines take the
// records as a span and check that record N lies inside it; a count outside the span raises
// EPolySegmentError instead of reading beyond the records.
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"
#include "platform/core/Exception.h"

#include <array>
#include <span>
#include <vector>

namespace trazelle {

using TPointArray = std::vector<TPoint>;
// One push distance per edge.
using TCoordArray = std::vector<Coord>;

inline constexpr Byte PolySegmentLine = 0;
inline constexpr Byte PolySegmentArc = 1;

// One outline vertex and the edge that leaves it. For an arc (Kind 1) the vertex is where the
// outline enters the arc: at its start point the outline runs along it counter-clockwise, at
// its end point clockwise. The angles always run counter-clockwise from StartAngle to
// EndAngle. Files store the record packed in 37 bytes; in memory it is naturally aligned.
struct TPolySegment {
    Byte Kind = PolySegmentLine;
    Coord Vx = 0;
    Coord Vy = 0;
    Coord Cx = 0;
    Coord Cy = 0;
    Integer R = 0;
    double StartAngle = 0;
    double EndAngle = 0;
};

inline constexpr Integer MaxPolySegmentRecords = 501;
// The most vertices an outline being built may take (its records 1 to 500).
inline constexpr Integer MaxOutlineVertices = 500;
using TPolySegmentArray = std::array<TPolySegment, MaxPolySegmentRecords>;

// An outline being built: the records and, after them, the index of its last vertex. A fresh
// outline has Count 0 with its first vertex in record 0.
struct TPolyOutline {
    TPolySegmentArray Segments{};
    Integer Count = 0;
};

// Bad counts, angles that are not finite, too finely stepped arcs and pushes that break
// the outline.
class EPolySegmentError : public Exception {
public:
    using Exception::Exception;
};

// PolySegmentsToPoints refuses to produce more points than this (a tiny step angle on long
// arcs); every real use stays far below it.
inline constexpr Integer MaxOutlinePoints = 4000000;

// ---- Conversion and measures ----

// The outline as points, arcs stepped by |StepAngle| degrees; a step of 0 gives no points.
void PolySegmentsToPoints(std::span<const TPolySegment> Segs, Integer N, TPointArray& Points, double StepAngle);
// Signed area, positive for a counter-clockwise polygon; fewer than 4 points give 0. An open
// list (last point not the first) is closed by the closing term.
double PolygonArea(std::span<const TPoint> Points);
// 1 counter-clockwise, -1 clockwise, 0 without area.
Integer PolygonOrientation(std::span<const TPoint> Points);
double PolySegmentsArea(std::span<const TPolySegment> Segs, Integer N, double StepAngle);
bool PolySegmentsHaveArc(std::span<const TPolySegment> Segs, Integer N);
// Also answers the index of the first arc record (-1 when none).
bool PolySegmentsHaveArc(std::span<const TPolySegment> Segs, Integer N, Integer& Index);
// The integer start and end points of an arc record.
void PolyArcEndPoints(const TPolySegment& Seg, Integer& StartX, Integer& StartY, Integer& EndX, Integer& EndY);
// Both angles of an arc record into [0, 360]; angles that are not finite are refused.
void NormalizePolyArcAngles(TPolySegment& Seg);
// The box of the outline (each arc by its own box), rounded; true when it has extent on
// both axes.
bool PolySegmentsBoundingRect(std::span<const TPolySegment> Segs, Integer N, Integer& X1, Integer& Y1, Integer& X2,
                              Integer& Y2);

// ---- Inside and crossing tests ----

// Parity of the crossings of a ray running from the far left to (X, Y).
bool PointInPolySegments(std::span<const TPolySegment> Segs, Integer N, Integer X, Integer Y);
// 0 outside, 1 inside, 2 crossing the outline. With CheckBox the outline's box must overlap
// the segment's (arc's) box by at least 100 first.
Integer SegmentAgainstPolygon(const TRealSegment& Seg, std::span<const TPolySegment> Segs, Integer N, bool CheckBox);
Integer ArcAgainstPolygon(const TRealArc& Arc, std::span<const TPolySegment> Segs, Integer N, bool CheckBox);
// Whether two outlines share a vertex, one holds a vertex of the other, or their edges cross.
bool PolygonsTouch(std::span<const TPolySegment> SegsA, Integer NA, std::span<const TPolySegment> SegsB, Integer NB);

// ---- Building an outline from a chain of pieces ----

// Appends a vertex; a vertex continuing a vertical or horizontal run moves the run's end
// instead. Beyond MaxOutlineVertices vertices are dropped.
void AppendOutlineVertex(TPolyOutline& Outline, Coord X, Coord Y);
// Appends the end of the line that is not the outline's last vertex.
void AppendLineToOutline(TPolyOutline& Outline, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Tolerance);
// Appends the far end of the arc (E1 to E2 counter-clockwise about (CX, CY)) and makes the
// last record the arc, whichever end the outline reached. When neither end lies within
// Tolerance of the last vertex the outline stays as it was.
void AppendArcToOutline(TPolyOutline& Outline, Coord CX, Coord CY, Coord E1X, Coord E1Y, Coord E2X, Coord E2Y,
                        Integer R, Coord Tolerance);

// ---- Cleaning and offsetting ----

// Drops the records whose vertex repeats the next one (a zero-length edge; an arc sweeping
// more than half a turn back to its own vertex, a full circle, stays), clears the records
// after the kept ones and closes the outline again. With nothing kept the count becomes 0
// and record 0 keeps the first vertex.
void RemoveDuplicateVertices(std::span<TPolySegment> Segs, Integer& N);
// Moves every edge k by Distances[k] to the left (LeftSide) or the right of the direction in
// which the outline runs and rebuilds the vertices from the moved edges. Distances are
// indexed by the edges as given; edges dropped as zero-length take their distance with
// them. When a moved line no longer meets the circle of a moved arc it raises
// EPolySegmentError "Segments pushed too hard, line missed circle" and leaves the outline
// as it was (repeated vertices removed).
void PushPolySegments(std::span<TPolySegment> Segs, Integer& N, std::span<const Coord> Distances, bool LeftSide);
// Grows the outline by Distance on every side (shrinks it for a negative one), whichever way
// it runs.
void OffsetPolySegments(std::span<TPolySegment> Segs, Integer& N, Coord Distance);

// ---- Helpers ----

TRealSegment PolyEdgeToRealSegment(const TPolySegment& Seg, const TPolySegment& NextSeg);
TRealArc PolyArcToRealArc(const TPolySegment& Seg);
// Into [0, 360) (360 becomes 0); an angle that is not finite is refused.
void NormalizeAngle360(double& A);
// True also for an empty array.
bool IsAllZero(std::span<const Coord> Distances);
// The point where the segment's line meets the arc (or, failing that, its whole circle)
// nearest to P replaces P. Answers the number of points found; with none P stays.
Integer LineArcNearestIntersection(const TRealSegment& Seg, const TRealArc& Arc, TRealPoint& P);
// The meeting point of the two arcs' circles nearest to P replaces P; two concentric arcs of
// one radius that share an end angle meet at that end. Answers whether P was set.
bool ArcArcNearestIntersection(const TRealArc& A1, const TRealArc& A2, TRealPoint& P);

}  // namespace trazelle
