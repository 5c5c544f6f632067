// The copper the router knows, in and out of the routing map: one segment of a router primitive
// (a straight piece with a half width on one layer, a zero-length point piece, or a layer-to-layer
// piece at one point), the vias and segments of traces, and the changes of connections after a
// routing step. In a triangulated map segments become constrained edges; in a lattice-only map
// they are registered in the cells and in their ends' off-plane lists.
#pragma once

#include "autoroute/RoutingMap.h"

#include <vector>

namespace trazelle {
class TVia;
}

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;

// Trace flag: the connection's trace meets the copper of other connections.
inline constexpr Word tfInConflict = 8;

// One segment: point 1 on layer 1, point 2 on layer 2; two different layers make a
// layer-to-layer piece at one point.
struct TMapSegmentSpec {
    TZeltaPrimitive* Primitive = nullptr;
    Integer Index = 0;
    Word KindBits = 0;
    Word Flags = 0;
    Integer HalfWidth = 0;
    Integer Layer1 = 0, X1 = 0, Y1 = 0;
    Integer Layer2 = 0, X2 = 0, Y2 = 0;
};

inline constexpr Integer MapAdd = 0;
inline constexpr Integer MapRemove = 1;

// Moves the ends onto the database grid (halves away from zero) and widens the half width by the
// larger shift of each axis.
void SnapSegmentToGrid(TMapSegmentSpec& Segment, Integer Grid);
// Adds (mode 0) or removes (mode 1) one segment. A segment longer than the piece length of a
// triangulated map is cut into equal pieces. In add mode the new edge, nil when the segment was
// cut or split or nothing was added; every failure sets the engine-failure bit.
TZeltaMapEdge* MapSegment(TRoutingMap& Map, TMapSegmentSpec Segment, Integer Mode);
TZeltaMapEdge* AddSegmentPiece(TRoutingMap& Map, const TMapSegmentSpec& Segment);
void UnmapSegment(TRoutingMap& Map, const TMapSegmentSpec& Segment);
// Removes one edge of a segment; its shared twin takes its place in the ring, else a free edge
// does and the ends are offered for removal.
void RemoveSegmentEdge(TRoutingMap& Map, TZeltaMapEdge* E);

// Whether a mapped trace changes layer at the point.
bool HasRoutedViaAt(const TRoutingMap& Map, Integer X, Integer Y, Integer Layer);
// The via's pieces on every mapped layer it spans: a point piece on the first, a layer-to-layer
// piece from each further one to the one before.
void MapVia(TRoutingMap& Map, TZeltaPrimitive* Primitive, Integer Corner, const TVia& Template, Word KindBits,
            Integer Mode, Integer X, Integer Y);

// Enters the committed trace of a connection at the map build. On a rebuild after the first
// attempt the via or segment that could not be mapped is unrouted in the connection's trace
// (the map is then marked repaired).
void MapTrace(TRoutingMap& Map, Integer Connection, TTrace& Trace, TAutorouter* Router);
// Adds or removes the corners First .. Last of a trace.
void MapTraceRange(TRoutingMap& Map, Integer Connection, TTrace& Trace, Integer First, Integer Mode, Integer Last);
// Moves the connection's committed trace from the old pin's list of connections to the new one's.
void RelinkConnectionPin(TTrace& Connection, TZeltaPrimitive* OldPin, TZeltaPrimitive* NewPin);
// Every connection at the map build, from the last to the first when the map's order is
// reversed; false on a stop. The progress goes from 40 to 70 percent on the way (optional).
bool MapAllConns(TRoutingMap& Map, TAutorouter* Router, const std::function<bool()>& Poll,
                 const std::function<void(Integer Percent)>& Progress = {});

// A connection a routing step changed: its trace before and after (either may be nil).
struct TMapChange {
    Integer Connection = 0;
    TTrace* Previous = nullptr;
    TTrace* Current = nullptr;
    // bit 0: the previous trace is not in the map; bit 1: the current trace is not to be mapped
    Word Flags = 0;
};
// Takes the changes into the map: every previous trace out, then every current one in. False
// when the map failed on the way (the caller then frees it).
bool MapNotify(TRoutingMap& Map, const std::vector<TMapChange>& Changes, TAutorouter* Router);

}  // namespace trazelle::autoroute
