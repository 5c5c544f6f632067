// The DesignRuleCheck process as the batch design-rule check carries it out (its report file,
// violations and the inspection of one violation). Not available until the rules install it.
#pragma once

#include "services/ServiceCommand.h"
#include "services/ServiceSlot.h"

namespace trazelle {

TRAZELLE_SERVICE_SLOT(TCommandServices, DesignRuleCheckCommandServices)

}  // namespace trazelle
