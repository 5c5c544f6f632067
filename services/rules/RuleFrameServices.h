// The editor frames of rules. A rule is edited on a page whose "Constraints" box holds the
// frame of the rule's kind; the frames are forms of the module frame, so the rules reach them
// through this seam, which the module installs at start-up. Without it no rule has a frame.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace platform {
class TComponent;
class TFrame;
class TWinControl;
}  // namespace platform

namespace trazelle {

class TRule;
class IPCBGraphicalViewInterface;

class TRuleFrameServices {
public:
    virtual ~TRuleFrameServices() = default;
    // A new frame of the rule's kind (owned by Owner, placed on Parent) loaded with the rule's
    // values; nil when the kind has no frame. With LiveUpdate the frame stores every change
    // into the rule at once, inside the live-edit bracket.
    virtual platform::TFrame* CreateEditorFrame(TRule& /*Rule*/, platform::TComponent* /*Owner*/, bool /*LiveUpdate*/,
                                                platform::TWinControl* /*Parent*/) {
        return nullptr;
    }
    // Stores a frame of the rule kind's frame class into the rule (the frame then edits this
    // rule); false, changing nothing, for any other frame.
    virtual bool ReadEditorFrame(TRule& /*Rule*/, platform::TFrame* /*Frame*/) { return false; }
    // The rule's dialog (its whole page with the kind's frame): 1 after OK, 7 (no change)
    // after Cancel or when there is no dialog.
    virtual Integer EditRule(TRule& /*Rule*/, IPCBGraphicalViewInterface* /*View*/) { return 7; }
};

TRAZELLE_SERVICE_SLOT(TRuleFrameServices, RuleFrameServices)

}  // namespace trazelle
