// What the net tools below the graphical editor ask of it: letting the user choose a net in the
// board view. The editor installs its implementation.
//
// The operation answers whether the service carried it out (also when the user cancelled the
// choice); until the editor installs its service it answers false and nothing is chosen.
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class TEditingServices {
public:
    virtual ~TEditingServices() = default;

    // Lets the user choose a net or an object of a net ("Choose electrical object or
    // connection"); Chosen is nil when the user cancelled.
    virtual bool GraphicallyChooseNet(TBoard& /*Board*/, IPCBGraphicalViewInterface& /*View*/, TPrimitive*& Chosen) {
        Chosen = nullptr;
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TEditingServices, EditingServices)

}  // namespace trazelle
