// Pattern routing: a connection routed by a walk along one layer's preferred direction, or two
// walks on two layers joined by one via, before the general search; and the shortening of a path
// through the map.
//
// A walk goes from the source (the map vertex where the unrouted stretch begins) through the
// triangles of the map toward the target, node by node on the middles of the map edges it
// crosses, staying inside a corridor round the straight line between the two ends: it never
// crosses an obstacle edge, an edge it already entered (the walk marker) or a blocked one, and
// backs up where it runs into a dead end. The candidates are kept on the path's stack of saved
// states and the shortest is installed first, with the threading, via insertion, clearing and
// alignment of the route loop (PatternInstall).
//
//     if (PatternRoute(Router, K, *GetConnection(K), Working)) ...   // installed and mapped
//
// ShortenPath pulls the router's current path straight through the crossing windows of its
// edges and moves it to the shorter side of a map vertex it winds round by more than half a turn.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;
struct TZeltaMapVertex;
class TZeltaPrimitive;

// Pattern flags: the sense in which the walk turns round map vertices, the side of the straight
// line it may not leave for, and the side chosen from the x order of the ends.
inline constexpr Word pfTurnForward = 1;
inline constexpr Word pfTurnBackward = 2;
inline constexpr Word pfRefuseBelow = 16;
inline constexpr Word pfRefuseAbove = 32;
inline constexpr Word pfBelowWhenLeft = 256;
inline constexpr Word pfAboveWhenLeft = 512;

// Path node flags of the pattern walks (above the trouble marks): pre-routed (a corner of the
// routed start or end part) and fixed by the straightening.
inline constexpr Word pnFixed = 1 << 9;
inline constexpr Word pnPreRouted = 1 << 11;

// The first stamp of a walk, above the stamps of the search.
inline constexpr Byte FirstWalkMarker = 9;

// What the pattern walks of the connection in hand work with; the control object holds one
// (TAutorouter::Pattern), the walk marker lasting from call to call.
struct TPatternState {
    // the routed corners before StartPartEnd and from EndPartStart on stay as they are
    Integer StartPartEnd = 0, EndPartStart = 0;
    TZeltaMapVertex* Source = nullptr;
    TZeltaMapVertex* Target = nullptr;
    // the pin (or trace) whose copper the target stands for, nil when only the vertex counts
    const TZeltaPrimitive* TargetPrimitive = nullptr;
    Word Flags = 0;
    // the corridor box and the straight line (source to target) with its slope
    Integer BoxMinX = 0, BoxMinY = 0, BoxMaxX = 0, BoxMaxY = 0;
    Integer LineX1 = 0, LineY1 = 0, LineX2 = 0, LineY2 = 0;
    double Slope = 0;
    Byte WalkMarker = FirstWalkMarker;
    Integer WalkLayer = 0;
    double PathLength = 0;
    // the trace being routed (the working copy of the committed trace)
    TTrace* Trace = nullptr;
};

// Routes the connection by a pattern; true when a pattern was installed. Committed is the
// connection's committed trace, Working the trace the pattern is built in.
bool PatternRoute(TAutorouter& Router, SmallInt Connection, TTrace& Committed, TTrace& Working);
// Installs the router's current path as the connection's route: threaded, its vias placed, its
// segments cleared and aligned, checked with the other tentative routes, then mapped and kept.
// False, with the tentative routes as they were, when a step fails or a stop is requested.
bool PatternInstall(TAutorouter& Router, SmallInt Connection, TTrace& Committed, TTrace& Working);
// Straightens the router's current path through the map; false when a stop was requested.
bool ShortenPath(TAutorouter& Router);

}  // namespace trazelle::autoroute
