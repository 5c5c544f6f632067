// The net dialog of the board setup dialogs as the board model calls it. The setup unit
// installs its implementation; until then (and in tests without a fake) there is no dialog
// and nothing is confirmed.
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TNet;

class TNetDialogServices {
public:
    virtual ~TNetDialogServices() = default;
    // The modal net dialog for the net on its board: writes the changes back and answers true
    // only on OK.
    virtual bool RunEditNetDialog(TNet& /*Net*/, TBoard* /*Board*/) { return false; }
};

// Installs the implementation (not owned); nil restores the default.
TRAZELLE_SERVICE_SLOT(TNetDialogServices, NetDialogServices)

inline bool RunEditNetDialog(TNet& Net, TBoard* Board) { return NetDialogServices().RunEditNetDialog(Net, Board); }

}  // namespace trazelle
