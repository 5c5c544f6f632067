// The host status bar as the model's robots use it: the text of a numbered pane and the busy
// display shown while a robot rebuilds derived state at the end of a command. The server
// installs its implementation; until then nothing is shown.
#pragma once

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

namespace status_bar_services_detail {
inline TStatusBarServices DefaultServices;
inline TStatusBarServices* Installed = nullptr;
}  // namespace status_bar_services_detail

inline void InstallStatusBarServices(TStatusBarServices* S) { status_bar_services_detail::Installed = S; }
inline void ResetStatusBarServices() { status_bar_services_detail::Installed = nullptr; }
inline TStatusBarServices& StatusBarServices() {
    return status_bar_services_detail::Installed ? *status_bar_services_detail::Installed
                                                 : status_bar_services_detail::DefaultServices;
}

inline void SetStatusPaneText(Integer Pane, std::string_view Text) { StatusBarServices().SetStatusPaneText(Pane, Text); }
inline void SetStatusBusy(bool Busy) { StatusBarServices().SetStatusBusy(Busy); }

}  // namespace trazelle
