// The process depth of host commands, kept by the server module's process control: 1 inside
// the outermost command, more inside nested ones, 0 outside any. Robots act on begin and end
// events only at depth 1 or less. Until the server installs its process control the depth is 0.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;

class TProcessControl {
public:
    virtual ~TProcessControl() = default;
    virtual Integer GetProcessDepth() { return 0; }
    // A process that the module itself runs on a board's document (an edit made in a side
    // panel), begun and ended as a host process on that document is. False when no process
    // control is there to do it: the caller then sends the board events of the bracket itself.
    virtual bool BeginBoardProcess(TBoard* /*Board*/) { return false; }
    virtual bool EndBoardProcess(TBoard* /*Board*/) { return false; }
};

TRAZELLE_SERVICE_SLOT(TProcessControl, ProcessControl)

inline Integer GetProcessDepth() { return ProcessControl().GetProcessDepth(); }

}  // namespace trazelle
