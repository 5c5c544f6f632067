// The two questions the rule files ask the user: which rule kinds to write or read, and which
// file. The server installs the rule-kind chooser and the host's file catalogue entries for rule
// files at start-up; until then both questions answer as cancelled.
#pragma once

#include "services/ServiceSlot.h"
#include "services/rules/OnlineCheckServices.h"

#include <string>

namespace trazelle {

class TRuleFileServices {
public:
    virtual ~TRuleFileServices() = default;
    // The rule-kind chooser in set mode over the kinds of Allowed, those of Kinds marked at the
    // start: true and Kinds the kinds chosen on OK; false, Kinds unchanged, on Cancel.
    virtual bool ChooseRuleKinds(TRuleKindSet& /*Kinds*/, const TRuleKindSet& /*Allowed*/) { return false; }
    // The catalogue's save entry "Export Rules to File" (Save) or its open entry "Import File"
    // for rule files, FileName proposed: true and FileName the file chosen.
    virtual bool ExecuteRuleFileDialog(bool /*Save*/, std::string& /*FileName*/) { return false; }
};

TRAZELLE_SERVICE_SLOT(TRuleFileServices, RuleFileServices)

}  // namespace trazelle
