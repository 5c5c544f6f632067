// Clearance probes: whether a piece of copper of the connection in hand (a track segment, a
// via or a bare point) may be placed at a spot on one layer, and if not what is in the way.
// A probe looks at the obstacle edges of the routing map's cells under its box (pins, board
// obstacles, committed traces, spare vias) and, when the map gave nothing, at the tentative
// routes of the alternate database, which stand in for the committed traces of their
// connections. Every candidate is measured with the router's clearances and judged: ignored
// (same connection or net, or an already recorded conflict), a conflict with a trace, or a
// blockage by a pin or an obstacle. Push-and-shove adds side restrictions, so that only what
// lies on the pushing side counts.
//
// The other read-only clearance queries over the map live here too: obstacles collected along
// a segment or a trace, the nearest obstacle edge in an axis direction, distances to the
// primitive behind a map edge, the clearance reach around a map vertex and the spacing of vias.
//
// Probes allocate nothing: the probe record lives on the stack and a collector in a scratch
// block of the run's pool.
#pragma once

#include "autoroute/RouterGeometry.h"
#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <functional>

namespace trazelle {
class TBoard;
class TNet;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TZeltaPrimitive;
class TTrace;
class TAlternateDatabase;
class TConnectionConflicts;
struct TRoutingLayers;

// Probe kinds.
inline constexpr Integer pkSegment = 0;
inline constexpr Integer pkVia = 2;
inline constexpr Integer pkBare = 3;

// Geometry flags of a probe.
inline constexpr Integer pgExact = 2;  // measure exactly against the probe segment
inline constexpr Integer pgBorderUp = 4;  // side restrictions bounded by the +45-degree line
inline constexpr Integer pgBorderDown = 8;  // ... by the -45-degree line

// Side flags (DirectionSet bits): only what reaches into these sides counts.
inline constexpr DirectionSet sideUp = dirNorth;  // +y
inline constexpr DirectionSet sideRight = dirEast;  // +x
inline constexpr DirectionSet sideDown = dirSouth;  // -y
inline constexpr DirectionSet sideLeft = dirWest;  // -x

// Hit kinds.
inline constexpr Integer hkSegment = 0;
inline constexpr Integer hkPin = 1;
inline constexpr Integer hkVia = 2;

// Judgements.
inline constexpr Integer pjNothing = 0;
inline constexpr Integer pjOwn = 1;
inline constexpr Integer pjTrace = 2;
inline constexpr Integer pjPin = 3;
inline constexpr Integer pjObstacle = 4;

// One candidate as handed to a probe's callback.
struct TProbeHit {
    TZeltaPrimitive* Primitive = nullptr;
    Word Piece = 0;
    Integer HalfWidth = 0;
    Byte TraceConflict = 0;
    Integer HitKind = hkSegment;
    TZeltaMapEdge* Edge = nullptr;  // nil for tentative routes
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Byte Layer = 0;
    const void* PieceData = nullptr;  // the trace's corner or the obstacle's point record
};

// At most this many distinct primitives in a collector.
inline constexpr Integer ObstacleListCapacity = 1000;

struct TObstacleList {
    Integer Count = 0;
    // set when a primitive beyond the capacity was refused
    bool Overflowed = false;
    TZeltaPrimitive* Items[ObstacleListCapacity];

    bool Contains(const TZeltaPrimitive* P) const;
};

// A collector in a scratch block of the run's pool (a plain allocation without a run), given
// back when the scope ends.
class TPooledObstacleList {
public:
    TPooledObstacleList();
    ~TPooledObstacleList();
    TPooledObstacleList(const TPooledObstacleList&) = delete;
    TPooledObstacleList& operator=(const TPooledObstacleList&) = delete;
    TObstacleList& operator*() const { return *List; }
    TObstacleList* operator->() const { return List; }

private:
    void* Block = nullptr;
    bool FromPool = false;
    TObstacleList* List = nullptr;
};

struct TClearanceProbe {
    TZeltaPrimitive* Primitive = nullptr;
    TNet* Net = nullptr;
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Integer Kind = pkSegment;
    Integer Geometry = 0;
    Byte Layer = 0;
    Integer HalfWidth = 0;
    Integer Reach = 0;
    TObstacleList* Collector = nullptr;
    TProbeHit FirstHit;
    DirectionSet Sides = 0;
    // the probe's box (its ends) and the search box (grown by the reach)
    Integer XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    Integer BoxXMin = 0, BoxYMin = 0, BoxXMax = 0, BoxYMax = 0;
};

// A callback gets the probe and a hit and answers true to stop the walk.
using TProbeCallback = bool (*)(const class TClearanceProbes& Probes, TClearanceProbe& Probe, TProbeHit& Hit);

class TClearanceProbes {
public:
    TRoutingMap* Map = nullptr;
    const TAlternateDatabase* Alternates = nullptr;
    TConnectionConflicts* Conflicts = nullptr;
    const TRoutingLayers* Layers = nullptr;  // the routable layers of the via probes
    TBoard* Board = nullptr;
    Integer LargestClearance = 0;
    Integer DistanceGrid = 0;
    Integer DefaultClearance = 0;
    // the connection in hand and the ends of its current path (nil when none)
    const TZeltaPrimitive* CurrentConnection = nullptr;
    const TZeltaPrimitive* PathStart = nullptr;
    const TZeltaPrimitive* PathEnd = nullptr;

    // ---- probes ----
    bool FindFirstSegmentConflict(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer, Integer HalfWidth,
                                  Integer Kind, Integer Geometry, TZeltaPrimitive* Primitive, bool SwapXY,
                                  DirectionSet Sides, TProbeHit* Out) const;
    bool IsSegmentClear(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer, Integer HalfWidth, Integer Kind,
                        TZeltaPrimitive* Primitive, bool SwapXY) const;
    // Whether a track segment keeps its clearance from the copper nothing moves: the pins and
    // board obstacles in the map (traces, which a push may move, are not looked at).
    bool IsClearOfFixedCopper(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer, Integer HalfWidth,
                              TZeltaPrimitive* Primitive) const;
    // Every primitive within the largest clearance of the bare segment; the list starts empty.
    // A 1001st distinct primitive is refused and sets the engine-failure bit of the run.
    void CollectSegmentObstacles(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer ProbeKind, Integer Layer,
                                 Integer HalfWidth, TObstacleList& Out) const;
    void CollectTraceObstacles(TZeltaPrimitive* Primitive, const TTrace& Trace, Integer First, TObstacleList& Out,
                               Integer Last) const;

    // ---- walks ----
    bool WalkMapSegment(TClearanceProbe& Probe, TProbeCallback Callback) const;
    bool WalkMapDiagonal(TClearanceProbe& Probe, TProbeCallback Callback) const;
    bool WalkTentativeRoutes(TClearanceProbe& Probe, TProbeCallback Callback) const;
    // The obstacle edges of the vertex, its off-plane edges first, then its ring.
    static bool WalkVertexEdges(TZeltaMapVertex* Vertex, const std::function<bool(TZeltaMapEdge&)>& Callback);

    // ---- judges ----
    bool IsOwnOrRecordedConflict(const TClearanceProbe& Probe, const TProbeHit& Hit) const;
    Integer TestTraceHit(const TClearanceProbe& Probe, const TProbeHit& Hit) const;
    Integer TestObstacleHit(const TClearanceProbe& Probe, const TProbeHit& Hit) const;
    Integer TestPinHit(const TClearanceProbe& Probe, const TProbeHit& Hit) const;
    bool TestSegmentHit(const TClearanceProbe& Probe, Integer X1, Integer Y1, Integer X2, Integer Y2,
                        Integer Gap) const;
    static bool SideTestPoint(const TClearanceProbe& Probe, Integer X, Integer Y);
    // The judgement the conflict callbacks give a hit.
    Integer JudgeHit(const TClearanceProbe& Probe, TProbeHit& Hit, bool Anonymous) const;

    bool PrimitiveConnectsTo(const TZeltaPrimitive* P, const TZeltaPrimitive* Other, const TTrace* Connection) const;
    bool IsIgnorableEdge(const TZeltaMapEdge& Edge, const TZeltaPrimitive* P) const;

    // ---- directional searches ----
    TZeltaMapEdge* FindObstacleAbove(Integer A, Integer B, Integer C, Integer Limit, Integer Layer, Integer HalfWidth,
                                     Integer Mode, const TZeltaPrimitive* Primitive) const;
    TZeltaMapEdge* FindObstacleBelow(Integer A, Integer B, Integer C, Integer Limit, Integer Layer, Integer HalfWidth,
                                     Integer Mode, const TZeltaPrimitive* Primitive) const;
    TZeltaMapEdge* FindObstacleRight(Integer A, Integer B, Integer C, Integer Limit, Integer Layer, Integer HalfWidth,
                                     Integer Mode, const TZeltaPrimitive* Primitive) const;
    TZeltaMapEdge* FindObstacleLeft(Integer A, Integer B, Integer C, Integer Limit, Integer Layer, Integer HalfWidth,
                                    Integer Mode, const TZeltaPrimitive* Primitive) const;

    // ---- distances to the primitive behind a map edge ----
    Integer PointToEdgePrimitiveDistance(Integer X, Integer Y, const TZeltaMapEdge& Edge) const;
    Integer SegmentToEdgePrimitiveDistance(Integer X1, Integer Y1, Integer X2, Integer Y2,
                                           const TZeltaMapEdge& Edge) const;
    Integer EdgeToEdgePrimitiveDistance(const TZeltaMapEdge& Edge, const TZeltaMapEdge& Other) const;
    Integer PointToHitDistance(Integer X, Integer Y, bool SwapXY, const TProbeHit& Hit) const;

    // ---- other clearance queries ----
    Integer VertexClearanceReach(const TZeltaMapEdge& Edge, Integer End, Integer Mode, Integer Base,
                                 const TZeltaPrimitive* Primitive) const;
    bool ClearedEdgeSpan(const TZeltaMapEdge& Edge, Integer Mode, Integer Base, const TZeltaPrimitive* Primitive,
                         Integer& X1, Integer& Y1, Integer& X2, Integer& Y2) const;
    bool ViasKeepSpacing(const TTrace& A, Integer Corner, const TTrace& B) const;
    bool TraceViasKeepSpacing(TZeltaPrimitive* Primitive, const TTrace& Trace, Integer First, Integer Last) const;

private:
    void SetUp(TClearanceProbe& Probe, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Layer, Integer HalfWidth,
               Integer Kind, Integer Geometry, TZeltaPrimitive* Primitive, bool SwapXY, DirectionSet Sides) const;
    bool Walk(TClearanceProbe& Probe, TProbeCallback Callback) const;
    bool MakeEdgeHit(const TClearanceProbe& Probe, TZeltaMapEdge& Edge, TProbeHit& Hit) const;
    TZeltaMapEdge* FindObstacle(Integer Direction, Integer SpanLow, Integer SpanHigh, Integer From, Integer Limit,
                                Integer Layer, Integer HalfWidth, Integer Mode, const TZeltaPrimitive* Primitive) const;
    bool RoutableLayer(Integer Layer) const;
};

class TAutorouter;
// Points the conflict records, the potential vias and the probes of the control object at its
// routing map (made anew for a new map), or clears them when it has none.
void AttachRouterCoreState(TAutorouter& Router);
// The same, and the direction costs of the map's edges measure free widths with the probes and
// take density classes and hot spots from the density map.
void AttachRouterCoreCosts(TAutorouter& Router);

// Whether the via template has copper on the layer.
bool ViaOnLayer(const TVia* Via, Integer Layer);

}  // namespace trazelle::autoroute
