// The object-class browser of the board setup, as the list panel's Class Members cell opens it.
// The setup dialogs install it; until then the browser is not available (false: nothing shown,
// nothing changed).
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;

class TObjectClassBrowserServices {
public:
    virtual ~TObjectClassBrowserServices() = default;
    // True when the browser ran (the classes may have changed).
    virtual bool RunObjectClassBrowser(TBoard& /*Board*/) { return false; }
};

TRAZELLE_SERVICE_SLOT(TObjectClassBrowserServices, ObjectClassBrowserServices)

}  // namespace trazelle
