// The fuzz targets run without the screen layer. The settings code asks the modal script only
// whether the run is headless; here it is a plain script that shows nothing and is not headless,
// so nothing is printed for every input.
#include "platform/gui/Modal.h"

namespace platform {

TModalScript& TModalScript::Instance() {
    static TModalScript Script;
    return Script;
}

}  // namespace platform
