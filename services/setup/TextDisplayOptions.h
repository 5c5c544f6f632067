// The display option of the system preferences that decides how board texts show special
// strings. The preferences unit installs its implementation; until then the option has its
// default (off: texts show their strings as stored).
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TTextDisplayOptions {
public:
    virtual ~TTextDisplayOptions() = default;
    // "Convert Special Strings": texts show special strings converted.
    virtual bool DisplaySpecialStrings() { return false; }
};

TRAZELLE_SERVICE_SLOT(TTextDisplayOptions, TextDisplayOptions)

}  // namespace trazelle
