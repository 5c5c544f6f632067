// The system preferences that the board's naming and clean-view operations read. The
// preferences unit installs its implementation; until then every answer is the default.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>

namespace trazelle {

class TNamingPreferenceServices {
public:
    virtual ~TNamingPreferenceServices() = default;
    // The name-increment step text; default "1".
    virtual std::string NameIncrementStep() { return "1"; }
    // The background colour used by the clean view (copying the board as a picture); default white.
    virtual Cardinal CleanViewBackgroundColor() { return 0x00FFFFFF; }
};

TRAZELLE_SERVICE_SLOT(TNamingPreferenceServices, NamingPreferenceServices)

}  // namespace trazelle
