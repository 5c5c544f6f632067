// The interactive editors' handle test: which selection handle of a primitive lies under a
// point in a view (2 to 9, 0 for none). The graphical editing unit installs its editors;
// until then no primitive shows a handle. It also names the primitive whose points are being
// edited on a board, so that the board drawer marks them; until then none is.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

class THandleServices {
public:
    virtual ~THandleServices() = default;
    virtual Integer HandleAtPoint(TPrimitive& /*Primitive*/, Coord /*X*/, Coord /*Y*/,
                                  IPCBGraphicalViewInterface* /*View*/, Integer /*Flag*/) {
        return 0;
    }
    // The primitive under point editing on the board, with the handle being edited (its snap
    // point counted from 1, or -1 for the whole primitive); nil when none is.
    virtual TPrimitive* PointEditPrimitive(TBoard& /*Board*/, Integer& /*HandleIndex*/) { return nullptr; }
};

TRAZELLE_SERVICE_SLOT(THandleServices, HandleServices)

}  // namespace trazelle
