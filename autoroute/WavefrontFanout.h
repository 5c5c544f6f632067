// The fan-out of one pin by a search: a wavefront grows from a surface pad on the pad's own
// layer, inside a window round the pad, until it meets a place where a route can change layers
// (a free layer link of the routing map or a spare via) or the pin at the other end. The path
// found there is made real by the steps of the route loop (read-back, threading, via insertion,
// segment clearing, aligning); the result is a stub: the pad, a track on its layer, a via, and
// the rest of the connection unrouted.
//
//     Router.Alternates.BeginLevel();                       // the caller's level 1
//     if (WavefrontFanOut(Router, *Connection, Trace, Margin)) ... Trace holds the stub ...
#pragma once

#include "model/base/BaseType.h"

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;

// Fans out the start pin of Trace (a working copy of the connection's route that starts at the
// pad) within Margin of the pad's box. True when a stub (or a whole route on the pad's layer)
// was routed: Trace then holds it, and it is the connection's tentative route at level 1 of the
// tentative routes. False otherwise, with the committed route stored as the tentative route.
// Runs inside the level 1 its caller opened and leaves only that level open.
bool WavefrontFanOut(TAutorouter& Router, const TTrace& Connection, TTrace& Trace, Integer Margin);

// Cuts the router's current path, read back from a layer link, to a stub that ends at its first
// via: the nodes before the via go, an unrouted node at the far pin of Trace takes their place.
// Nothing when the path starts at an object (the search reached the far pin).
void CutPathAtFirstVia(TAutorouter& Router, const TTrace& Trace);

}  // namespace trazelle::autoroute
