// The process depth of host commands, kept by the server module's process control: 1 inside
// the outermost command, more inside nested ones, 0 outside any. Robots act on begin and end
// events only at depth 1 or less. Until the server installs its process control the depth is 0.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TProcessControl {
public:
    virtual ~TProcessControl() = default;
    virtual Integer GetProcessDepth() { return 0; }
};

TRAZELLE_SERVICE_SLOT(TProcessControl, ProcessControl)

inline Integer GetProcessDepth() { return ProcessControl().GetProcessDepth(); }

}  // namespace trazelle
