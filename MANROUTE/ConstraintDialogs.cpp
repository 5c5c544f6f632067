#include "MANROUTE/ConstraintDialogs.h"

namespace trazelle {

bool RunRoutingConstraintsDialog(TRouteCluster*, TBoard&, IPCBGraphicalViewInterface*) { return false; }
bool RunLineConstraintsDialog(TBoard&, IPCBGraphicalViewInterface*) { return false; }

}  // namespace trazelle
