// The rule subsystem's answers to the board model: making rules of a kind, their names,
// enabling and scopes (services/rules/RuleObjectServices.h). Installed at module start-up.
#pragma once

#include "services/rules/RuleObjectServices.h"

namespace trazelle {

class TRuleObjectUnit : public TRuleObjectServices {
public:
    std::unique_ptr<TPrimitive> CreateDefaultRule(Integer RuleKind) override;
    void SetRuleName(TPrimitive& Rule, std::string_view Name) override;
    bool GetRuleEnabled(const TPrimitive& Rule) override;
    void SetRuleEnabled(TPrimitive& Rule, bool Value) override;
    // An enabled rule's scope selects the object; a disabled rule selects nothing.
    bool Scope1Matches(TPrimitive& Rule, TPrimitive& Object) override;
    bool Scope2Matches(TPrimitive& Rule, TPrimitive& Object) override;
    void SetScope1Expression(TPrimitive& Rule, std::string_view Text) override;
    void SetPlaneConnectStyle(TPrimitive& Rule, Byte Style) override;
    void CompileBoardRuleScopes(TBoard& Board) override;
    bool RoutingLayerAllowed(const TPrimitive& Rule, Integer Layer) override;
    void ForgetBoard(const TBoard& Board) override;
};

TRuleObjectUnit& RuleObjectUnit();
// Installs the rule services (module start-up) and removes them with what they keep (unload).
void InstallRuleUnit();
void ResetRuleUnit();

}  // namespace trazelle
