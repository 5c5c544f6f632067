// What the board model tells the pad drawer: it remembers the last pad it drew between calls,
// and a pad that is being destroyed must not stay remembered. The rendering subsystem
// installs its implementation; until then there is no drawer and nothing to forget.
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TPad;

class TPadDrawServices {
public:
    virtual ~TPadDrawServices() = default;
    // Called by the pad's destructor: a memo naming Pad returns to its neutral value.
    virtual void PadDestroyed(const TPad* /*Pad*/) {}
};

TRAZELLE_SERVICE_SLOT(TPadDrawServices, PadDrawServices)

}  // namespace trazelle
