// The find-similar-objects dialog of the list panels, as the RunQuery process starts it. The
// panels install their implementation; until then the dialog is not available (false).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

class TFindSimilarServices {
public:
    virtual ~TFindSimilarServices() = default;
    // Mode 0: the user picks the template object; 1: the object under the cursor is the
    // template. False when the dialog is not available in this version.
    virtual bool FindSimilarObjects(TBoard& /*Board*/, IPCBGraphicalViewInterface& /*View*/, Integer /*Mode*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TFindSimilarServices, FindSimilarServices)

}  // namespace trazelle
