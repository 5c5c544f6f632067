// The rule system's answer to "which rule of a kind governs this net": the highest-priority
// enabled rule of that kind whose scope covers the net. The rules subsystem installs it; until
// then no rule governs any net.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TNet;
class TPrimitive;

class TDominantRuleServices {
public:
    virtual ~TDominantRuleServices() = default;
    // The dominant rule of the kind (0..49) for the net; nil when none applies.
    virtual TPrimitive* DominantNetRule(TNet& /*Net*/, Integer /*RuleKind*/) { return nullptr; }
};

TRAZELLE_SERVICE_SLOT(TDominantRuleServices, DominantRuleServices)

inline TPrimitive* DominantNetRule(TNet& Net, Integer RuleKind) {
    return DominantRuleServices().DominantNetRule(Net, RuleKind);
}

}  // namespace trazelle
