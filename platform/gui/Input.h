// Screen input for the forms layer: Qt's mouse, wheel, key and focus events become messages
// of the platform queue for the window of the control concerned, and the queue waits in Qt's
// event dispatcher (so a modal loop sleeps until input or a posted message arrives).
#pragma once

#include <cstdint>

namespace platform {

// Makes the platform queue poll, wait in and wake Qt's event dispatcher. EnsureGui installs
// it; installing it twice is harmless.
void InstallQtInput();

// The virtual key code of a Qt key (Qt::Key value), 0 for keys without one.
int VirtualKeyFromQtKey(int QtKey);

}  // namespace platform
