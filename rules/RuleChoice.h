// Rule lookups for single primitives: the values of the dominant rule of a kind (the first
// enabled rule of that kind in the board's priority order whose scope matches the object).
// The rules unit installs its implementation; until then no rule matches and every caller
// falls back to its default value.
#pragma once

#include <optional>

#include "model/BaseType.h"

namespace trazelle {

class TPrimitive;

struct TPlaneConnectRuleValues {
    Byte ConnectStyle = 0;  // 0 relief, 1 direct, 2 no connect
    Coord ReliefExpansion = 0;
    Coord ReliefConductorWidth = 0;
    Integer ReliefEntries = 0;
    Coord ReliefAirGap = 0;
};

class TRuleChoiceServices {
public:
    virtual ~TRuleChoiceServices() = default;
    // Each answers nothing when no rule of its kind applies to the object.
    virtual std::optional<TPlaneConnectRuleValues> PowerPlaneConnect(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> PowerPlaneClearance(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> SolderMaskExpansion(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> PasteMaskExpansion(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> MinimumWidth(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Integer> RoutingTopology(const TPrimitive&) { return std::nullopt; }
    virtual std::optional<Coord> PreferredViaSize(const TPrimitive&) { return std::nullopt; }
};

namespace rule_choice_detail {
inline TRuleChoiceServices DefaultServices;
inline TRuleChoiceServices* Installed = nullptr;
}  // namespace rule_choice_detail

inline void InstallRuleChoiceServices(TRuleChoiceServices* S) { rule_choice_detail::Installed = S; }
inline TRuleChoiceServices& RuleChoiceServices() {
    return rule_choice_detail::Installed ? *rule_choice_detail::Installed : rule_choice_detail::DefaultServices;
}

}  // namespace trazelle
