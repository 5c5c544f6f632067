// The sticky status text as the geometry uses it during long operations. The server installs
// its implementation (which keeps the text in the host's status bar until it is cleared);
// until then nothing is shown.
#pragma once

#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

class TBoard;

class TStickyStatusServices {
public:
    virtual ~TStickyStatusServices() = default;
    // Shows the text in the status bar and keeps it there until it is cleared.
    virtual void SetStickyStatusText(TBoard* /*Board*/, std::string_view /*Text*/) {}
    // A single blank as the sticky text, then a status-bar refresh.
    virtual void ClearStickyStatusText(TBoard* /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TStickyStatusServices, StickyStatusServices)

// Named so that they do not collide with the server's own functions of the same purpose.
inline void ShowStickyStatus(TBoard* Board, std::string_view Text) {
    StickyStatusServices().SetStickyStatusText(Board, Text);
}
inline void ClearStickyStatus(TBoard* Board) { StickyStatusServices().ClearStickyStatusText(Board); }

}  // namespace trazelle
