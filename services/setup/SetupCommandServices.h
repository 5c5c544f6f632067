// The settings processes as the board setup and preference dialogs carry them out (document
// options, system preferences, design rules, object classes, applicable rules). Not available
// until setup installs it.
#pragma once

#include "services/ServiceCommand.h"
#include "services/ServiceSlot.h"

namespace trazelle {

TRAZELLE_SERVICE_SLOT(TCommandServices, SetupCommandServices)

}  // namespace trazelle
