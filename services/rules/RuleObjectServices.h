// What the board asks of rule objects: making the default rule of a kind, a rule's name,
// enabled flag and scopes. The rules unit installs its implementation; until then no rule can
// be made, no scope matches and names stay as they are.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <memory>
#include <string_view>

namespace trazelle {

class TBoard;
class TPrimitive;

class TRuleObjectServices {
public:
    virtual ~TRuleObjectServices() = default;
    // A new rule of the kind 0..49 with its class defaults; nil when none can be made.
    virtual std::unique_ptr<TPrimitive> CreateDefaultRule(Integer /*RuleKind*/) { return nullptr; }
    // The rule's name is its GetIdentifier; this sets it.
    virtual void SetRuleName(TPrimitive& /*Rule*/, std::string_view /*Name*/) {}
    virtual bool GetRuleEnabled(const TPrimitive& /*Rule*/) { return false; }
    virtual void SetRuleEnabled(TPrimitive& /*Rule*/, bool /*Value*/) {}
    virtual bool Scope1Matches(TPrimitive& /*Rule*/, TPrimitive& /*Object*/) { return false; }
    virtual bool Scope2Matches(TPrimitive& /*Rule*/, TPrimitive& /*Object*/) { return false; }
    virtual void SetScope1Expression(TPrimitive& /*Rule*/, std::string_view /*Text*/) {}
    // A power-plane connect-style rule's connect style byte (0 relief, 1 direct, 2 no connect).
    virtual void SetPlaneConnectStyle(TPrimitive& /*Rule*/, Byte /*Style*/) {}
    virtual void CompileBoardRuleScopes(TBoard& /*Board*/) {}
    // Whether a routing-layers rule (kind 9) lets routes use the signal layer 1..32; no layer
    // without the rules unit.
    virtual bool RoutingLayerAllowed(const TPrimitive& /*Rule*/, Integer /*Layer*/) { return false; }
    // The board is going away: whatever the rules keep for it (its compiled scopes) is dropped.
    virtual void ForgetBoard(const TBoard& /*Board*/) {}
};

TRAZELLE_SERVICE_SLOT(TRuleObjectServices, RuleObjectServices)

}  // namespace trazelle
