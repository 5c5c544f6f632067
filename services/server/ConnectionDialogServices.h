// The connection property dialog of the dialog library as the board model calls it. The
// server binds the library's entry by name the first time it is needed and installs its
// implementation; until then (and in tests without a fake) the entry is not bound and the
// dialog answers 7, "no change", exactly as a wrapper whose library or entry is missing.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TConnection;

class TConnectionDialogServices {
public:
    virtual ~TConnectionDialogServices() = default;
    // Runs the modal property dialog on the connection: 1 on OK, 7 for no change.
    virtual Integer RunChangeConnectionDialog(TBoard* /*Board*/, TConnection* /*Connection*/) { return 7; }
};

// Installs the implementation (not owned); nil restores the unbound default.
TRAZELLE_SERVICE_SLOT(TConnectionDialogServices, ConnectionDialogServices)

inline Integer DORVATZ_RunChangeConnectionDialog(TBoard* Board, TConnection* Connection) {
    return ConnectionDialogServices().RunChangeConnectionDialog(Board, Connection);
}

}  // namespace trazelle
