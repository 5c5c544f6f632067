// The plain forms of the map's build steps of other units: each stands until the unit that owns
// the step defines it (and this definition goes).
#include "autoroute/MapBuildSteps.h"

#include "autoroute/Traces.h"

namespace trazelle::autoroute {

void RepairConnectionTrace(TAutorouter&, Integer Connection, const std::function<void(TTrace&)>& Edit) {
    TTrace* Committed = GetConnection(Connection);
    if (!Committed) return;
    Edit(*Committed);
    UpdateTraceBounds(*Committed);
    UpdateTraceFlags(*Committed);
}

}  // namespace trazelle::autoroute
