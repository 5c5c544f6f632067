// Straight-segment geometry of the router in board units: the nearest points of a point or of a
// second segment on a segment, the intrusion of one trace into the clearance zone of another
// (what a conflict between two connections costs), and the look-ahead that tells how far a
// segment can be pushed from its start before it meets an obstacle.
//
// Nearest points are integer and exact for horizontal, vertical and 45-degree segments; other
// directions truncate toward zero. Intrusions are reals, never below 0.
#pragma once

#include "autoroute/ClearanceProbes.h"
#include "model/base/BaseType.h"

namespace trazelle::autoroute {

class TTrace;
class TZeltaPrimitive;
class TAlternateDatabase;
struct TRoutingLayers;

struct TGridPoint {
    Integer X = 0, Y = 0;
    friend bool operator==(const TGridPoint&, const TGridPoint&) = default;
};

struct TSegment {
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool IsPoint() const { return X1 == X2 && Y1 == Y2; }
};

struct TClosestPair {
    TGridPoint OnFirst, OnSecond;
};

// The intrusion of anything that is not another router trace: too large to be worth it.
inline constexpr Integer NoConflictIntrusion = 2147483646;

// (Fixed, Value clamped into [SpanA, SpanB] in either order).
TGridPoint ClampToSpan(Integer Value, Integer SpanA, Integer SpanB, Integer Fixed);
TGridPoint NearestPointOnSegment(Integer PX, Integer PY, const TSegment& S);
TClosestPair SegmentPairClosestPoints(const TSegment& First, const TSegment& Second);

// Twice what P lacks of the allowed distance to the segment, at least 0.
double PointSegmentIntrusion(Integer PX, Integer PY, Integer Allowed, const TSegment& S);
// What the segments lack of the allowed distance; collinear overlapping horizontal or vertical
// segments count their overlap in full. At least 0.
double SegmentSegmentIntrusion(const TSegment& First, Integer Allowed, const TSegment& Second);

// The summed intrusion of the trace's vias on the layer and of its segments on the layer into
// the zone of half width HalfWidth around S. Kind is the probe kind of S.
double TraceSegmentIntrusion(const TZeltaPrimitive* Moving, const TTrace& Trace, const TZeltaPrimitive* TraceObject,
                             Integer Kind, Integer HalfWidth, Integer Layer, const TSegment& S);
// The summed intrusion of the first trace's vias (on every mapped layer they reach) and routed
// segments into the other trace's zones. Without layers the vias are not counted.
double TraceToTraceIntrusion(const TRoutingLayers* Layers, const TZeltaPrimitive* Object, const TTrace& Trace,
                             const TZeltaPrimitive* Other, const TTrace& OtherTrace);
// Against another router trace: the intrusion into its current version in the store; for any
// other object NoConflictIntrusion. Without a store the committed trace stands.
double ConflictIntrusion(const TAlternateDatabase* Store, const TRoutingLayers* Layers, const TZeltaPrimitive* Object,
                         const TTrace& Trace, const TZeltaPrimitive* Other);

// The parameter t of P's foot on the line A-B (A + t (B - A)); 0 for a single point.
double ParamOnSegment(Integer PX, Integer PY, const TSegment& AB);
// The fraction of A-B that can be walked before the clearance to the hit is violated, at least 0.
double calcWalkAway(const TSegment& AB, const TProbeHit& Hit, const TZeltaPrimitive* Moving, Integer HalfWidth);

// The answer of a look-ahead: the point reached, whether a move (or B itself) was found, and the
// last obstacle met (HadHit) on the way.
struct TLookAhead {
    TGridPoint Reached;
    bool Found = false;
    bool HadHit = false;
    TProbeHit Hit;
};

// The farthest point from A toward B, in steps of the minimum grid, that the probe leaves clear;
// never beyond B on either axis.
TLookAhead NrLook(const TClearanceProbes& Probes, Integer Grid, Integer AX, Integer AY, Integer BX, Integer BY,
                  TZeltaPrimitive* Moving, Integer Kind, Integer HalfWidth, Integer Layer);
// How far the axis-parallel span from A to (C's other coordinate) can move from A toward B (a
// perpendicular move: A and B share x or y), from the directional obstacle searches.
TLookAhead NrLookSeg(const TClearanceProbes& Probes, Integer Grid, Integer AX, Integer AY, Integer BX, Integer BY,
                     Integer CX, Integer CY, TZeltaPrimitive* Moving, Integer Kind, Integer HalfWidth, Integer Layer);

}  // namespace trazelle::autoroute
