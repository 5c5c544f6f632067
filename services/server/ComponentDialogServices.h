// The dialog library's component property dialog. The server binds the dialog library's
// entry; while it is not bound the wrapper answers 7 ("no change").
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;

class TComponentDialogServices {
public:
    virtual ~TComponentDialogServices() = default;
    virtual Integer RunChangeComponentDialog(TBoard* /*Board*/, TPrimitive* /*Component*/, TPrimitive* /*Designator*/,
                                             TPrimitive* /*Comment*/, std::string& /*ShortString*/) {
        return 7;
    }
};

TRAZELLE_SERVICE_SLOT(TComponentDialogServices, ComponentDialogServices)

inline Integer DORVATZ_RunChangeComponentDialog(TBoard* Board, TPrimitive* Component, TPrimitive* Designator,
                                                TPrimitive* Comment, std::string& ShortString) {
    return ComponentDialogServices().RunChangeComponentDialog(Board, Component, Designator, Comment, ShortString);
}

}  // namespace trazelle
