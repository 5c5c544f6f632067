// The host status bar as lower code uses it: the text of a numbered pane, the busy display
// shown while a robot rebuilds derived state at the end of a command, the sticky text that
// long geometry operations keep in the message pane until they clear it, and the refresh of
// the whole bar. The server installs its implementation; until then nothing is shown.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

class TBoard;

class TStatusBarServices {
public:
    virtual ~TStatusBarServices() = default;
    // Pane 2 is the general message (prompt) pane, pane 3 the progress pane; an empty text
    // clears it.
    virtual void SetStatusPaneText(Integer /*Pane*/, std::string_view /*Text*/) {}
    // Switches the status bar's busy display on or off.
    virtual void SetStatusBusy(bool /*Busy*/) {}
    // Shows the text in the message pane and keeps it there until it is cleared.
    virtual void SetStickyStatusText(TBoard* /*Board*/, std::string_view /*Text*/) {}
    // A single blank as the sticky text, then a refresh.
    virtual void ClearStickyStatusText(TBoard* /*Board*/) {}
    // Clears the panes, tells the board's views and shows the sticky text again.
    virtual void RefreshStatusBar(TBoard* /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TStatusBarServices, StatusBarServices)

inline void SetStatusPaneText(Integer Pane, std::string_view Text) {
    StatusBarServices().SetStatusPaneText(Pane, Text);
}
inline void SetStatusBusy(bool Busy) { StatusBarServices().SetStatusBusy(Busy); }
// The prompt pane; an empty text is sent as a single blank (the host keeps a pane's old text
// on an empty one).
inline void ShowStatusText2(std::string_view Text) { SetStatusPaneText(2, Text.empty() ? " " : Text); }
// Named so that they do not collide with the server's own functions of the same purpose.
inline void ShowStickyStatus(TBoard* Board, std::string_view Text) {
    StatusBarServices().SetStickyStatusText(Board, Text);
}
inline void ClearStickyStatus(TBoard* Board) { StatusBarServices().ClearStickyStatusText(Board); }

}  // namespace trazelle
