// Pin escape marks: a pin hemmed in on two opposite sides can only be left along one axis.
//
// From every pad of every component and from the pieces of routed traces the router looks along
// the four axis directions through the routing map for copper that blocks the way out, and where
// a pin is blocked on both sides of an axis it marks the ends of the map edges that bound the
// blocked band (edge flags efEscape0 and efEscape1). The search and the push step leave marked
// edge ends alone.
//
// A walk turns its direction into +x (the frame): +x keeps the board's axes, -x negates x, +y
// exchanges x and y, -y exchanges them and negates the new x; the lateral coordinate is never
// negated. From the vertex of the pin's edge the walk follows, vertex by vertex ahead in the
// frame, the obstacle edges ("neurons") that meet the band of the pin, to a depth of 20; an
// escape blocker among them (fixed copper, an obstacle, a pin already routed on the layer)
// blocks the way. A trace piece that could be moved aside (a parallel piece at least one routing
// pitch long) does not count. The walk marks its vertices visited with the vertex escape bit
// and clears them before it returns.
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <functional>

namespace trazelle {
class TBoard;
class TPad;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
class TZeltaPrimitive;
class TAlternateDatabase;
struct TRoutingLayers;

// Walk direction codes (compass bits).
inline constexpr Integer ewUp = 1;
inline constexpr Integer ewRight = 4;
inline constexpr Integer ewDown = 16;
inline constexpr Integer ewLeft = 64;
// vertices deeper than this (counted from the edge's first vertex at 0) count as blocked
inline constexpr Integer EscapeDepthLimit = 19;

// The extents of the neurons at a vertex, in frame coordinates.
struct TEscapeExtents {
    Integer XMin = 0x3FFFFFFF, XMax = -0x3FFFFFFF;
    Integer YMin = 0x3FFFFFFF, YMax = -0x3FFFFFFF;
};

class TPinEscapes {
public:
    // ---- what the walks work with (the control object points them at its own) ----
    TRoutingMap* Map = nullptr;
    const TAlternateDatabase* Alternates = nullptr;
    const TRoutingLayers* Layers = nullptr;
    TBoard* Board = nullptr;
    Integer LargestMinimumWidth = 0;
    Integer DefaultClearance = 0;
    Integer RoutingPitch = 0;
    // the run's failure word and the message pump (true when the run is to stop)
    const Cardinal* AbortFlags = nullptr;
    std::function<bool()> Poll;

    // ---- walk state ----
    Byte EscapeLayer = 0;
    bool Marking = false;
    bool ExchangeXY = false;
    bool NegateX = false;
    Integer Depth = 0;

    // Resets the walk state (a new control object).
    void Reset();

    // ---- scans ----
    void ScanComponentPads();
    void MarkPadEscapes(TPad* Pad);
    void MarkPinEscapes(TZeltaPrimitive* Pin);
    void MarkTraceEscapes(TZeltaPrimitive* Primitive, const TTrace& Trace);
    // Clears every end mark (and on obstacle edges the push-blocked marks when asked); true when
    // a stop was requested.
    bool ResetMapEdgeMarks(bool ClearPushMarks);

    // ---- walks ----
    bool WalkFromEdge(TZeltaMapEdge* Edge, Integer Direction);
    bool RecursiveWalk(TZeltaMapVertex* V, Integer Reach, Integer High, Integer Low);
    bool VertexBlockExtents(TZeltaMapVertex* W, Integer Low, Integer High, TEscapeExtents& Extents) const;
    bool TestNeuronExtents(const TZeltaMapEdge& Edge, Integer Low, Integer High, TEscapeExtents& Extents) const;
    bool TestParallel(const TZeltaMapEdge& Edge, Integer Low, Integer High) const;
    bool IsEscapeBlocker(const TZeltaMapEdge& Edge) const;
    bool IsTwoCornerConnection(const TZeltaPrimitive* Connection) const;
    void MarkEdgeEnds(TZeltaMapVertex* V, TZeltaMapEdge* E, Integer A, Integer B);

    // The pin's obstacle edge on the layer, nil when it has none.
    TZeltaMapEdge* FindPinEdge(const TZeltaPrimitive* Pin, Integer Layer) const;
    // Sets the frame of the direction code; false (and the frame of +x) for any other code.
    bool SetFrame(Integer Direction);
    Integer FrameX(const TZeltaMapVertex* V) const { return FrameX(V->X, V->Y); }
    Integer FrameY(const TZeltaMapVertex* V) const { return FrameY(V->X, V->Y); }
    Integer FrameX(Integer X, Integer Y) const;
    Integer FrameY(Integer X, Integer Y) const;

private:
    bool StopRequested() const;
    // The walks of one axis (marking only when both sides are blocked).
    void WalkAxis(TZeltaMapEdge* Edge, Integer Forward, Integer Backward);
    void WalkAllDirections(TZeltaMapEdge* Edge);
};

class TAutorouter;
// Points the control object's escape walks at its map, tentative routes, layers and grids.
void AttachPinEscapes(TAutorouter& Router);

}  // namespace trazelle::autoroute
