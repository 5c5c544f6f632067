// The AutoRoute process as the autorouter carries it out, and whether one of its actions may be
// given now (for the menus and toolbars). Not available until the autorouter installs it.
#pragma once

#include "services/ServiceCommand.h"
#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

TRAZELLE_SERVICE_SLOT(TCommandServices, AutoRouteCommandServices)

class TAutoRouteStateServices {
public:
    virtual ~TAutoRouteStateServices() = default;
    // Whether the action the parameter text names may run now; without an autorouter every
    // action is as the process table says.
    virtual bool ActionAvailable(std::string_view /*Parameters*/) { return true; }
    // Whether an autorouter run holds the board now.
    virtual bool RunInProgress() { return false; }
};

TRAZELLE_SERVICE_SLOT(TAutoRouteStateServices, AutoRouteStateServices)

}  // namespace trazelle
