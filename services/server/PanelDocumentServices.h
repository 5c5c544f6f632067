// What the side panels ask of the server about documents: the board of the document the host
// shows now. The server installs its implementation at start-up; until then no document is
// current.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;

class TPanelDocumentServices {
public:
    virtual ~TPanelDocumentServices() = default;
    // The board of the owner document of the host's current view, when that document is a
    // board or library document of the kind asked (0 board, 1 footprint library); nil when
    // there is no current view or its document is of another kind.
    virtual TBoard* CurrentViewBoard(Integer /*DocumentKind*/) { return nullptr; }
};

TRAZELLE_SERVICE_SLOT(TPanelDocumentServices, PanelDocumentServices)

}  // namespace trazelle
