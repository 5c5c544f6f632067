/*
 * Answers the board model's requests about rules, which arrive as plain primitives. Each call
 * narrows the primitive to a rule or to one rule kind, and one that does not fit is left unchanged
 * or answered with false. Scope questions go on to the shared RuleScopes, whose state outlives a
 * call and is dropped by ForgetBoard or ResetRuleUnit.
 */
#include "rules/RuleUnit.h"

#include "rules/ObjectCheck.h"
#include "rules/Rule.h"
#include "rules/RuleScopes.h"
#include "rules/ViolationHandles.h"

namespace trazelle {

std::unique_ptr<TPrimitive> TRuleObjectUnit::CreateDefaultRule(Integer RuleKind) { return CreateRuleByKind(RuleKind); }

void TRuleObjectUnit::SetRuleName(TPrimitive& Rule, std::string_view Name) {
    if (TRule* R = AsRule(&Rule)) R->SetName(Name);
}

bool TRuleObjectUnit::GetRuleEnabled(const TPrimitive& Rule) {
    const TRule* R = AsRule(&Rule);
    return R && R->GetRuleEnabled();
}

void TRuleObjectUnit::SetRuleEnabled(TPrimitive& Rule, bool Value) {
    if (TRule* R = AsRule(&Rule)) R->SetRuleEnabled(Value);
}

bool TRuleObjectUnit::Scope1Matches(TPrimitive& Rule, TPrimitive& Object) {
    const TRule* R = AsRule(&Rule);
    // The enabled test comes first, so a disabled rule's scope text is neither compiled nor run
    // here.
    return R && R->GetRuleEnabled() && RuleScopes().Matches(*R, 1, Object);
}

bool TRuleObjectUnit::Scope2Matches(TPrimitive& Rule, TPrimitive& Object) {
    const TRule* R = AsRule(&Rule);
    return R && R->GetRuleEnabled() && RuleScopes().Matches(*R, 2, Object);
}

void TRuleObjectUnit::SetScope1Expression(TPrimitive& Rule, std::string_view Text) {
    if (TRule* R = AsRule(&Rule)) R->SetScope1Expression(Text);
}

void TRuleObjectUnit::SetPlaneConnectStyle(TPrimitive& Rule, Byte Style) {
    // Styles 0 to 2 are stored as given and a larger one becomes 0, so 3 is stored as 0.
    if (auto* R = dynamic_cast<TPowerPlaneConnectStyleRule*>(&Rule)) R->PlaneConnectStyle = Style <= 2 ? Style : 0;
}

void TRuleObjectUnit::CompileBoardRuleScopes(TBoard& Board) { RuleScopes().CompileBoard(Board); }

bool TRuleObjectUnit::RoutingLayerAllowed(const TPrimitive& Rule, Integer Layer) {
    const auto* R = dynamic_cast<const TRoutingLayersRule*>(&Rule);
    return R && R->LayerAllowed(Layer);
}

void TRuleObjectUnit::ForgetBoard(const TBoard& Board) {
    // The scopes are kept by board address, so a later board at the same address would otherwise
    // find the old entries.
    RuleScopes().ForgetBoard(Board);
    ForgetViolationHandles(Board);
    ForgetPairSearchIndex(Board);
}

TRuleObjectUnit& RuleObjectUnit() {
    static TRuleObjectUnit Unit;
    return Unit;
}

void InstallRuleUnit() { InstallRuleObjectServices(&RuleObjectUnit()); }

void ResetRuleUnit() {
    // Services installed by someone else stay in place; the scopes and violation handles are
    // cleared in either case.
    if (RuleObjectServicesInstalled() && &RuleObjectServices() == &RuleObjectUnit()) ResetRuleObjectServices();
    RuleScopes().Clear();
    ClearViolationHandles();
}

}  // namespace trazelle
