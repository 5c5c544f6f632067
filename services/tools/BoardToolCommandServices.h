// The board tool, net and report processes as the board tools carry them out (aligning,
// arranging and shoving components, re-annotation, test points, teardrops, net lengths,
// routing and un-routing, density map, reports, pick-and-place, pin and net lists, netlists,
// connection display, aperture lists). Not available until the tools install it.
#pragma once

#include "services/ServiceCommand.h"
#include "services/ServiceSlot.h"

namespace trazelle {

TRAZELLE_SERVICE_SLOT(TCommandServices, BoardToolCommandServices)

}  // namespace trazelle
