// What the side panels ask of the server about documents: the board of the document the host
// shows now, and the process bracket around an edit made from a panel (so that the robots and
// undo see it as one change). The server installs its implementation at start-up; until then
// no document is current and the bracket does nothing.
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
    // Opens and closes a process on the board's document through the module's process control
    // (board events 12 and 7 at the outermost level; then 8, 10 and 11). Calls nest; a board
    // without a document is left alone.
    virtual void BeginDocumentProcess(TBoard& /*Board*/) {}
    virtual void EndDocumentProcess(TBoard& /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TPanelDocumentServices, PanelDocumentServices)

}  // namespace trazelle
