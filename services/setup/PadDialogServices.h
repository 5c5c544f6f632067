// The pad property dialog ("Pad") as the board model calls it. The setup subsystem installs
// its implementation; until then there is no dialog and the answer is 7, "no change".
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class TPad;

class TPadDialogServices {
public:
    virtual ~TPadDialogServices() = default;
    // Loads the pad into the form and shows it modally; on OK writes the form back into the
    // pad and answers 1, otherwise 7. The form may change the pad while it is open.
    virtual Integer RunChangePadDialog(TBoard& /*Board*/, TPad& /*Pad*/) { return 7; }
};

TRAZELLE_SERVICE_SLOT(TPadDialogServices, PadDialogServices)

}  // namespace trazelle
