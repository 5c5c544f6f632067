// The host status bar as the model's robots use it: the text of a numbered pane and the busy
// display shown while a robot rebuilds derived state at the end of a command. The server
// installs its implementation; until then nothing is shown.
#pragma once

#include "services/ServiceSlot.h"

#include "model/base/BaseType.h"

#include <string_view>

namespace trazelle {

class TStatusBarServices {
public:
    virtual ~TStatusBarServices() = default;
    // Pane 2 is the general message pane, pane 3 the progress pane; an empty text clears it.
    virtual void SetStatusPaneText(Integer /*Pane*/, std::string_view /*Text*/) {}
    // Switches the status bar's busy display on or off.
    virtual void SetStatusBusy(bool /*Busy*/) {}
};

TRAZELLE_SERVICE_SLOT(TStatusBarServices, StatusBarServices)

inline void SetStatusPaneText(Integer Pane, std::string_view Text) { StatusBarServices().SetStatusPaneText(Pane, Text); }
inline void SetStatusBusy(bool Busy) { StatusBarServices().SetStatusBusy(Busy); }

}  // namespace trazelle
