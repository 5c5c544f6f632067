// The rules editor's frame for the members of one object class (TEditSingleClass_Frame), as
// the class asks for it. The frame is a control of the screen layer, which the model only
// names: it hands the frame on to its caller without touching it. The rules editor installs
// its implementation; until then no frame can be made and the answer is nil.
#pragma once

#include "services/ServiceSlot.h"

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TObjectClass;

class TClassFrameServices {
public:
    virtual ~TClassFrameServices() = default;
    // A new member editor for Class placed in Parent. Owner frees it with itself; without an
    // owner the caller frees it. Nil when the editor is missing.
    virtual platform::TFrame* CreateEditSingleClassFrame(platform::TComponent* /*Owner*/, TObjectClass& /*Class*/,
                                                         platform::TWinControl* /*Parent*/) {
        return nullptr;
    }
};

// Installs the implementation (not owned); nil restores the missing-editor default.
TRAZELLE_SERVICE_SLOT(TClassFrameServices, ClassFrameServices)

}  // namespace trazelle
