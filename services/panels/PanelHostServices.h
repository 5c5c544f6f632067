// What a side panel tells the host's user-interface manager: a modal graphical edit on the
// board view starts (with the panel's screen rectangle) and ends. The server installs the
// host binding; until then nothing is told.
#pragma once

#include "platform/core/GdiTypes.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TPanelHostServices {
public:
    virtual ~TPanelHostServices() = default;
    // Hands the manager the panel's screen rectangle and asks it to lock that state.
    virtual void BeginModalEdit(const platform::TRect& /*ScreenRect*/) {}
    virtual void EndModalEdit() {}
};

TRAZELLE_SERVICE_SLOT(TPanelHostServices, PanelHostServices)

}  // namespace trazelle
