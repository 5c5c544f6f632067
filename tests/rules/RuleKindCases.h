// The rule kinds as a table for the tests: each kind's class, the attributes text of a new rule
// (its defaults, imperial, without a board) and a change of its values that its texts show.
#pragma once

#include "rules/RuleKinds.h"

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace trazelle::test {

// One row of the table. A test can make a new rule of Kind, compare its class and attributes text
// with the row, then apply Change and compare the texts before and after. Change is empty for
// kinds 16, 27 and 45, whose text is "(No Attributes)"; calling an empty std::function throws
// std::bad_function_call, so test it first.
struct TKindCase {
    // The rule's kind number, and the key to look a row up by. The row's position won't do: the
    // table has no row for kind 38, so from 39 on the position is one less than the kind.
    Integer Kind;
    // std::type_index wraps type_info, which can't be copied, so that the class can be stored in a
    // row and compared with typeid of a rule object. It has no default constructor, so each row
    // must name its class.
    std::type_index Class;
    // The attributes text of a new rule (imperial, no board): it shows the kind's defaults.
    const char* Attributes;
    // Changes at least one value so that a text shows it.
    std::function<void(TRule&)> Change;
};

// Adapts a change written for one rule class to the common signature of the table. T has to be
// given at the call, as in On<TAcuteAngle>, because it can't be deduced from a lambda; it also
// fixes what auto& R means in that lambda.
template <class T>
inline std::function<void(TRule&)> On(std::function<void(T&)> F) {
    // F is captured by value, so the returned function doesn't depend on the argument's lifetime.
    // The cast is to a reference: a rule of another class throws std::bad_cast instead of being
    // changed through the wrong type, which exposes a row whose kind and class don't match.
    return [F](TRule& R) { F(dynamic_cast<T&>(R)); };
}

// Hands out the same table on each call, by constant reference, so tests can loop over it or keep
// pointers to its rows without copying.
inline const std::vector<TKindCase>& Cases() {
    // Built on the first call and kept until the program ends; as the function is inline, the test
    // files that include this header share one table. The texts are exact, down to the blanks:
    // those of kinds 4, 9, 20 and 33 end in four spaces, and real numbers keep their padding, as
    // in "Max =  1.000". When a default or a text format changes, the row must follow. A new row's
    // Change has to set a value other than the default, or the texts before and after would be
    // equal.
    static const std::vector<TKindCase> Table = {
        {0, typeid(TClearanceConstraint), "Clearance = 10mil", On<TClearanceConstraint>([](auto& R) { R.Gap = 1; })},
        {1, typeid(TParallelSegmentConstraint), "Gap = 10mil    Limit = 10000mil    Layer - Same Layer",
         On<TParallelSegmentConstraint>([](auto& R) { R.Limit = 7; })},
        {2, typeid(TMaxMinWidthConstraint), "Pref Width = 10mil    Min Width = 10mil    Max Width = 10mil",
         On<TMaxMinWidthConstraint>([](auto& R) { R.PreferedWidth = 7; })},
        {3, typeid(TMaxMinLengthConstraint), "Min Length = 0mil    Max Length = 100000mil",
         On<TMaxMinLengthConstraint>([](auto& R) { R.MinLimit = 7; })},
        {4, typeid(TMatchedNetLengthsConstraint),
         "Tolerance = 1000mil    Style - 90 Degrees    Amplitude = 200mil    Gap = 20mil    ",
         On<TMatchedNetLengthsConstraint>([](auto& R) { R.Style = 2; })},
        {5, typeid(TDaisyChainStubLengthConstraint), "Limit = 1000mil",
         On<TDaisyChainStubLengthConstraint>([](auto& R) { R.Limit = 7; })},
        {6, typeid(TPowerPlaneConnectStyleRule),
         "Style - Relief Connect    Expansion = 20mil    Width = 10mil    Gap = 10mil    # Entries = 4",
         On<TPowerPlaneConnectStyleRule>([](auto& R) { R.ReliefEntries = 2; })},
        {7, typeid(TRoutingTopologyRule), "Topology - Shortest",
         On<TRoutingTopologyRule>([](auto& R) { R.Topology = 4; })},
        {8, typeid(TRoutingPriorityRule), "Priority = 0",
         On<TRoutingPriorityRule>([](auto& R) { R.RoutingPriority = 9; })},
        {9, typeid(TRoutingLayersRule), "TopLayer - Horizontal    BottomLayer - Vertical    ",
         On<TRoutingLayersRule>([](auto& R) { R.Directions[1] = 8; })},
        {10, typeid(TRoutingCornerStyleRule), "Style - 45 Degree    Min Setback = 100mil    Max Setback = 100mil",
         On<TRoutingCornerStyleRule>([](auto& R) { R.MaxSetBack = 7; })},
        {11, typeid(TRoutingViaStyleRule), "Pref Size = 50mil    Pref Hole Size = 28mil",
         On<TRoutingViaStyleRule>([](auto& R) { R.Width = 7; })},
        {12, typeid(TPowerPlaneClearanceRule), "Clearance = 20mil",
         On<TPowerPlaneClearanceRule>([](auto& R) { R.Value = 7; })},
        {13, typeid(TSolderMaskExpansionRule), "Expansion = 4mil",
         On<TSolderMaskExpansionRule>([](auto& R) { R.Value = 7; })},
        {14, typeid(TPasteMaskExpansionRule), "Expansion = 0mil",
         On<TPasteMaskExpansionRule>([](auto& R) { R.Value = 7; })},
        {15, typeid(TShortCircuitConstraint), "Short Circuit - Not Allowed",
         On<TShortCircuitConstraint>([](auto& R) { R.Allowed = 1; })},
        {16, typeid(TBrokenNetRule), "(No Attributes)", nullptr},
        {17, typeid(TViasUnderSMDConstraint), "Vias Under SMD Pads - Not Allowed",
         On<TViasUnderSMDConstraint>([](auto& R) { R.Allowed = 1; })},
        {18, typeid(TMaximumViaCountRule), "Max Count = 1000", On<TMaximumViaCountRule>([](auto& R) { R.Limit = 3; })},
        {19, typeid(TMinimumAnnularRing), "Min = 10mil", On<TMinimumAnnularRing>([](auto& R) { R.Minimum = 7; })},
        {20, typeid(TPolygonConnectStyleRule),
         "Style - Relief Connect    Width = 10mil    Angle = 90    # Entries = 4    ",
         On<TPolygonConnectStyleRule>([](auto& R) { R.PolygonReliefAngle = 0; })},
        {21, typeid(TAcuteAngle), "Min = 90.000", On<TAcuteAngle>([](auto& R) { R.Minimum = 45.5; })},
        {22, typeid(TConfinementConstraint),
         "Region (BR) = (1000mil, 1000mil), (6000mil, 6000mil)    Style - Keep Inside",
         On<TConfinementConstraint>([](auto& R) { R.SetRectangle(0, 0, 100000, 200000); })},
        {23, typeid(TSMDToCornerConstraint), "Distance = 0mil",
         On<TSMDToCornerConstraint>([](auto& R) { R.Distance = 7; })},
        {24, typeid(TComponentClearanceConstraint), "Clearance = 10mil    Checking Mode - Quick",
         On<TComponentClearanceConstraint>([](auto& R) { R.CollisionCheckMode = 2; })},
        {25, typeid(TComponentRotationsRule), "Allowed Rotations - 0,",
         On<TComponentRotationsRule>([](auto& R) { R.AllowedRotations = Rotation90 | Rotation270; })},
        {26, typeid(TPermittedLayersRule), "Permitted Layers - Top,Bottom",
         On<TPermittedLayersRule>([](auto& R) { R.PermittedLayers.Exclude(eTopLayer); })},
        {27, typeid(TNetsToIgnoreRule), "(No Attributes)", nullptr},
        {28, typeid(TSignalStimulus),
         "Kind - Single Pulse    Level - Low    Start Time =  10.00n    Stop Time =  60.00n    Period Time =  100.0n",
         On<TSignalStimulus>([](auto& R) { R.StartLevel = 1; })},
        {29, typeid(TMaxOvershootFall), "Max =  1.000", On<TMaxOvershootFall>([](auto& R) { R.Value = 2; })},
        {30, typeid(TMaxOvershootRise), "Max =  1.000", On<TMaxOvershootRise>([](auto& R) { R.Value = 2; })},
        {31, typeid(TMaxUndershootFall), "Max =  1.000", On<TMaxUndershootFall>([](auto& R) { R.Value = 2; })},
        {32, typeid(TMaxUndershootRise), "Max =  1.000", On<TMaxUndershootRise>([](auto& R) { R.Value = 2; })},
        {33, typeid(TRuleMaxMinImpedance), "Min =  1.000    Max =  10.00    ",
         On<TRuleMaxMinImpedance>([](auto& R) { R.Maximum = 50; })},
        {34, typeid(TRuleMinSignalTopValue), "Min =  5.000", On<TRuleMinSignalTopValue>([](auto& R) { R.Value = 3; })},
        {35, typeid(TRuleMaxSignalBaseValue), "Max =  0.000",
         On<TRuleMaxSignalBaseValue>([](auto& R) { R.Value = 0.5; })},
        {36, typeid(TRuleFlightTime_RisingEdge), "Max =  1.000n",
         On<TRuleFlightTime_RisingEdge>([](auto& R) { R.Value = 2e-9; })},
        {37, typeid(TRuleFlightTime_FallingEdge), "Max =  1.000n",
         On<TRuleFlightTime_FallingEdge>([](auto& R) { R.Value = 2e-9; })},
        {39, typeid(TRuleMaxSlopeRisingEdge), "Max =  1.000n",
         On<TRuleMaxSlopeRisingEdge>([](auto& R) { R.Value = 2e-9; })},
        {40, typeid(TRuleMaxSlopeFallingEdge), "Max =  1.000n",
         On<TRuleMaxSlopeFallingEdge>([](auto& R) { R.Value = 2e-9; })},
        {41, typeid(TRuleSupplyNets), "Voltage =  0.000", On<TRuleSupplyNets>([](auto& R) { R.Value = 3.3; })},
        {42, typeid(TMaxMinHoleSizeConstraint), "Min = 1mil    Max = 100mil",
         On<TMaxMinHoleSizeConstraint>([](auto& R) { R.AbsoluteValues = 0; })},
        {43, typeid(TTestPointStyleRule),
         "Under Comp - Allow    Sides - Top, Bottom, Top Th, Bottom Th,    Pref Size = 60mil    Pref Hole Size = "
         "32mil    Grid = 1mil",
         On<TTestPointStyleRule>([](auto& R) { R.SetAllowedSides(tpSideBottom); })},
        {44, typeid(TTestPointUsage), "Testpoint - Required    Multiple - Not Allowed",
         On<TTestPointUsage>([](auto& R) { R.Valid = tvDontCare; })},
        {45, typeid(TUnConnectedPinRule), "(No Attributes)", nullptr},
        {46, typeid(TSMDToPlaneConstraint), "Distance = 0mil",
         On<TSMDToPlaneConstraint>([](auto& R) { R.Distance = 7; })},
        {47, typeid(TSMDNeckDownConstraint), "Percent = 50%",
         On<TSMDNeckDownConstraint>([](auto& R) { R.Percent = 12.5; })},
        {48, typeid(TLayerPairsRule), "Layer Pairs - Enforce", On<TLayerPairsRule>([](auto& R) { R.Enforce = 0; })},
        {49, typeid(TFanoutControlRule), "Style - Normal    Direction - In",
         On<TFanoutControlRule>([](auto& R) { R.FanoutDirection = 2; })},
    };
    return Table;
}

// Everything a rule shows of itself.
inline std::string Shown(const TRule& R) {
    // GetDescription fills a string passed to it, while the other two texts are returned, hence
    // the separate variable.
    std::string D;
    R.GetDescription(D);
    // The bars keep neighbouring texts apart. Without them "ab" followed by "c" would read the
    // same as "a" followed by "bc", and a change could go unnoticed when two results are compared.
    std::string S = D + "|" + R.GetAttributesText();
    // Both ends count, so nine cells follow the description and the attributes text. A change that
    // shows in just one of these eleven texts is enough to make the result differ. A grid column
    // added beyond 8 would need this bound raised to be covered.
    for (Integer C = 0; C <= 8; ++C) S += "|" + R.GetGridCellText(C);
    return S;
}

}  // namespace trazelle::test
