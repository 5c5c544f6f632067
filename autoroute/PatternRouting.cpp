#include "autoroute/PatternRouting.h"

namespace trazelle::autoroute {

// No pattern is tried yet: the connection is left to the search.
bool PatternRoute(TAutorouter&, SmallInt, TTrace&, TTrace&) { return false; }
bool ShortenPath(TAutorouter&) { return true; }

}  // namespace trazelle::autoroute
