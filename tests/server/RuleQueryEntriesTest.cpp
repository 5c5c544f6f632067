// The exported rule queries against the rule-kind table: every entry that reads one kind's values
// names a kind with a class, no kind has two, and the kinds that have none are the known ones.
#include "dialogs/EditorBinding.h"
#include "rules/RuleKindTable.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <string_view>

using namespace trazelle;

namespace {

// The entries that read one kind's record, each with the class whose record it reads; the
// address keeps the list honest against the exported declarations.
struct TKindEntry {
    std::string_view Name;
    Integer Kind;
    const void* Address;
};
#define KIND_ENTRY(Entry, Class) \
    TKindEntry { #Entry, Class::KindNumber, reinterpret_cast < const void*>(&Entry) }
const TKindEntry KindEntries[] = {
    KIND_ENTRY(PcbApi_QueryRuleClearanceConstraint, TClearanceConstraint),
    KIND_ENTRY(PcbApi_QueryRuleParallelSegmentConstraint, TParallelSegmentConstraint),
    KIND_ENTRY(PcbApi_QueryRuleMaxMinWidthConstraint, TMaxMinWidthConstraint),
    KIND_ENTRY(PcbApi_QueryRuleMaxMinLengthConstraint, TMaxMinLengthConstraint),
    KIND_ENTRY(PcbApi_QueryRuleMatchedNetLengthsConstraint, TMatchedNetLengthsConstraint),
    KIND_ENTRY(PcbApi_QueryRuleDaisyChainStubLengthConstraint, TDaisyChainStubLengthConstraint),
    KIND_ENTRY(PcbApi_QueryRulePowerPlaneConnectStyleRule, TPowerPlaneConnectStyleRule),
    KIND_ENTRY(PcbApi_QueryRuleRoutingTopologyRule, TRoutingTopologyRule),
    KIND_ENTRY(PcbApi_QueryRuleRoutingPriorityRule, TRoutingPriorityRule),
    KIND_ENTRY(PcbApi_QueryRuleRoutingLayersRule, TRoutingLayersRule),
    KIND_ENTRY(PcbApi_QueryRuleRoutingCornerStyleRule, TRoutingCornerStyleRule),
    KIND_ENTRY(PcbApi_QueryRuleRoutingViaStyleRule, TRoutingViaStyleRule),
    KIND_ENTRY(PcbApi_QueryRulePowerPlaneExpansionRule, TPowerPlaneClearanceRule),
    KIND_ENTRY(PcbApi_QueryRuleSolderMaskExpansionRule, TSolderMaskExpansionRule),
    KIND_ENTRY(PcbApi_QueryRulePasteMaskExpansionRule, TPasteMaskExpansionRule),
    KIND_ENTRY(PcbApi_QueryRuleShortCircuitConstraint, TShortCircuitConstraint),
    KIND_ENTRY(PcbApi_QueryRuleBrokenNetRule, TBrokenNetRule),
    KIND_ENTRY(PcbApi_QueryRuleViasUnderSMDConstraint, TViasUnderSMDConstraint),
    KIND_ENTRY(PcbApi_QueryRuleMaximumViaCountRule, TMaximumViaCountRule),
    KIND_ENTRY(PcbApi_QueryRuleMinimumAnnularRingRule, TMinimumAnnularRing),
    KIND_ENTRY(PcbApi_QueryRuleAcuteAngleRule, TAcuteAngle),
    KIND_ENTRY(PcbApi_QueryRuleConfinementConstraint, TConfinementConstraint),
    KIND_ENTRY(PcbApi_QueryRuleSMDToCorner, TSMDToCornerConstraint),
    KIND_ENTRY(PcbApi_QueryRuleComponentClearanceConstraint, TComponentClearanceConstraint),
    KIND_ENTRY(PcbApi_QueryRuleComponentRotationsRule, TComponentRotationsRule),
    KIND_ENTRY(PcbApi_QueryRulePermittedLayersRule, TPermittedLayersRule),
    KIND_ENTRY(PcbApi_QueryRuleSignalStimulus, TSignalStimulus),
    KIND_ENTRY(PcbApi_QueryRuleMaxOvershootFall, TMaxOvershootFall),
    KIND_ENTRY(PcbApi_QueryRuleMaxOvershootRise, TMaxOvershootRise),
    KIND_ENTRY(PcbApi_QueryRuleMaxUndershootFall, TMaxUndershootFall),
    KIND_ENTRY(PcbApi_QueryRuleMaxUndershootRise, TMaxUndershootRise),
    KIND_ENTRY(PcbApi_QueryRuleMaxMinImpedance, TRuleMaxMinImpedance),
    KIND_ENTRY(PcbApi_QueryRuleMinSignalTopValue, TRuleMinSignalTopValue),
    KIND_ENTRY(PcbApi_QueryRuleMaxSignalBaseValue, TRuleMaxSignalBaseValue),
    KIND_ENTRY(PcbApi_QueryRuleFlightTime_RisingEdge, TRuleFlightTime_RisingEdge),
    KIND_ENTRY(PcbApi_QueryRuleFlightTime_FallingEdge, TRuleFlightTime_FallingEdge),
    KIND_ENTRY(PcbApi_QueryRuleMaxSlope_RisingEdge, TRuleMaxSlopeRisingEdge),
    KIND_ENTRY(PcbApi_QueryRuleMaxSlope_FallingEdge, TRuleMaxSlopeFallingEdge),
    KIND_ENTRY(PcbApi_QueryRuleSupplyNets, TRuleSupplyNets),
    KIND_ENTRY(PcbApi_QueryRuleTestpointStyle, TTestPointStyleRule),
    KIND_ENTRY(PcbApi_QueryRuleTestpointUsage, TTestPointUsage),
};
#undef KIND_ENTRY

// The rule queries that serve every kind, or add fields to another entry's kind.
const std::set<std::string> GeneralEntries = {
    "PcbApi_QueryRule",
    "PcbApi_QueryRuleEx",
    "PcbApi_QueryRuleExt",
    "PcbApi_QueryRuleExtEx",
    "PcbApi_QueryRuleScopeDescriptions",
    "PcbApi_QueryRuleMaxMinWidthConstraintExt",
    "PcbApi_QueryRuleRoutingViaStyleRuleExt",
};

std::set<std::string> BoundRuleQueries() {
    std::set<std::string> Names;
#define RULE_QUERY_NAME(Name) \
    if (std::string_view(#Name).starts_with("PcbApi_QueryRule")) Names.insert(#Name);
    DORVATZ_EDITOR_ENTRIES(RULE_QUERY_NAME)
#undef RULE_QUERY_NAME
    return Names;
}

}  // namespace

TEST(RuleQueryEntries, EachKindEntryNamesOneKindWithAClass) {
    const std::set<std::string> Bound = BoundRuleQueries();
    std::map<Integer, std::string_view> ByKind;
    std::set<std::string> Listed = GeneralEntries;
    for (const TKindEntry& E : KindEntries) {
        SCOPED_TRACE(std::string(E.Name));
        EXPECT_NE(E.Address, nullptr);
        ASSERT_GE(E.Kind, 0);
        ASSERT_LT(E.Kind, RuleKindCount);
        EXPECT_TRUE(rule_rows::HasRuleClass(RuleKindTable[static_cast<std::size_t>(E.Kind)]));
        const auto [At, New] = ByKind.emplace(E.Kind, E.Name);
        EXPECT_TRUE(New) << "kind " << E.Kind << " is read by " << At->second << " too";
        Listed.insert(std::string(E.Name));
    }
    // The library binds exactly these rule queries: none without a kind or a general use.
    EXPECT_EQ(Bound, Listed);
    // The kinds with a class that no entry reads: their values reach callers through the
    // general queries only.
    std::set<Integer> Unread;
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (rule_rows::HasRuleClass(RuleKindTable[static_cast<std::size_t>(K)]) && !ByKind.count(K)) Unread.insert(K);
    EXPECT_EQ(Unread, (std::set<Integer>{20, 27, 42, 45, 46, 47, 48, 49}));
}
