// The interactive editors' handle test: which selection handle of a primitive lies under a
// point in a view (2 to 9, 0 for none). The graphical editing unit installs its editors;
// until then no primitive shows a handle.
#pragma once

#include "services/ServiceSlot.h"

#include "model/base/BaseType.h"

namespace trazelle {

class TPrimitive;
class IPCBGraphicalViewInterface;

class THandleServices {
public:
    virtual ~THandleServices() = default;
    virtual Integer HandleAtPoint(TPrimitive& /*Primitive*/, Coord /*X*/, Coord /*Y*/,
                                  IPCBGraphicalViewInterface* /*View*/, Integer /*Flag*/) {
        return 0;
    }
};

TRAZELLE_SERVICE_SLOT(THandleServices, HandleServices)

}  // namespace trazelle
