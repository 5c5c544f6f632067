// The system options' frame for a board's design-rule-check options (TDRCOptions_Frame), as
// the board asks for it. The frame is a control of the screen layer, which the model only
// names: it hands the frame on to its caller without touching it. The options dialogs install
// their implementation; until then no frame can be made and the answer is nil.
#pragma once

#include "services/ServiceSlot.h"

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TBoard;

class TDRCOptionsFrameServices {
public:
    virtual ~TDRCOptionsFrameServices() = default;
    // A new, empty DRC options frame placed in Parent. Owner frees it with itself; without an
    // owner the caller frees it. Nil when the options dialogs are missing.
    virtual platform::TFrame* CreateDRCOptionsFrame(platform::TComponent* /*Owner*/,
                                                    platform::TWinControl* /*Parent*/) {
        return nullptr;
    }
    // Loads the board's DRC options into a frame made by CreateDRCOptionsFrame.
    virtual void LoadDRCOptions(platform::TFrame& /*Frame*/, TBoard& /*Board*/) {}
};

// Installs the implementation (not owned); nil restores the missing-dialog default.
TRAZELLE_SERVICE_SLOT(TDRCOptionsFrameServices, DRCOptionsFrameServices)

}  // namespace trazelle
