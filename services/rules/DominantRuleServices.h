// The rule system's answer to "which rule of a kind governs this net": the highest-priority
// enabled rule of that kind whose scope covers the net. The rules subsystem installs it; until
// then no rule governs any net.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle {

class TNet;
class TPrimitive;

class TDominantRuleServices {
public:
    virtual ~TDominantRuleServices() = default;
    // The dominant rule of the kind (0..49) for the net; nil when none applies.
    virtual TPrimitive* DominantNetRule(TNet& /*Net*/, Integer /*RuleKind*/) { return nullptr; }
};

namespace dominant_rule_services_detail {
inline TDominantRuleServices DefaultServices;
inline TDominantRuleServices* Installed = nullptr;
}  // namespace dominant_rule_services_detail

inline void InstallDominantRuleServices(TDominantRuleServices* S) { dominant_rule_services_detail::Installed = S; }
inline void ResetDominantRuleServices() { dominant_rule_services_detail::Installed = nullptr; }
inline TDominantRuleServices& DominantRuleServices() {
    return dominant_rule_services_detail::Installed ? *dominant_rule_services_detail::Installed
                                                    : dominant_rule_services_detail::DefaultServices;
}

inline TPrimitive* DominantNetRule(TNet& Net, Integer RuleKind) {
    return DominantRuleServices().DominantNetRule(Net, RuleKind);
}

}  // namespace trazelle
