// What the host asks of the session before it starts a window: whether the display named by
// DISPLAY or WAYLAND_DISPLAY answers, and a private runtime folder when the session has none.
#pragma once

#include <string>

namespace vexlor {

// True when a display server answers at the display the environment names (a Wayland
// compositor at $WAYLAND_DISPLAY, or an X server at $DISPLAY: its local socket, or TCP port
// 6000 + n of a remote host, waited for a few seconds). Which comes back with the name that
// was tried ("" when none is set).
bool DisplayReachable(std::string& Which);

// When XDG_RUNTIME_DIR is not set, points it at a folder of the user's own
// (/tmp/vexlor-runtime-UID, mode 0700, created when missing), so that the screen libraries
// need not warn about it. Leaves the environment alone when that folder cannot be made ours.
void EnsureRuntimeFolder();

}  // namespace vexlor
