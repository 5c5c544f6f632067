// Pattern routing: a connection routed by a walk along one layer's preferred direction, or two
// walks on two layers joined by one via, before the general search; and the shortening of a path
// through the map.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;

// Routes the connection by a pattern; true when a pattern was installed. Committed is the
// connection's committed trace, Working the trace the pattern is built in.
bool PatternRoute(TAutorouter& Router, SmallInt Connection, TTrace& Committed, TTrace& Working);
// Straightens the router's current path through the map; false when a stop was requested.
bool ShortenPath(TAutorouter& Router);

}  // namespace trazelle::autoroute
