// The table of the rule kinds: one row per kind 0..49 with its class and maker, its names (the
// default name, display, type and kind names, the name prefix, the inspector's name), its
// category, whether it judges pairs, the older scope kinds it accepts, its grid columns and the
// query's test of it. The kind table, the factory, the scope masks and the grid columns are
// read from here; the tables that live above or below the rules (the model's name list, the
// record classes, the frames, the query's tests) are checked against it.
//
// Adding a kind: its class (rules/RuleKinds.h) and row here; the static_assert below refuses a
// row with a text, a category, a maker or a scope mask left out.
#pragma once

#include "rules/RuleKinds.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace trazelle {

namespace rule_rows {

// All makers need one signature so that their addresses fit the same field of a table row. The
// concrete class disappears in the conversion to TRule, which is why ClassOf keeps the kind number
// beside the maker. T must derive from TRule and be constructible without arguments.
template <class T>
std::unique_ptr<TRule> MakeRule() {
    // Nothing is passed in, so the caller has to supply what the rule needs next.
    // ImportRuleRecords, for one, sets the board and reads the parameters after CreateRuleByKind
    // has answered.
    return std::make_unique<T>();
}
// With a maker that answers nil, the row of kind 38 can be filled like the others and the maker
// field needs no null pointer. The price is that the answer has to be tested: ImportRuleRecords
// skips a record when CreateRuleByKind gives nil.
inline std::unique_ptr<TRule> MakeNoRule() { return nullptr; }

// The kind number comes from the class and is not typed in the row, so RowIsFilled can hold it
// against the row's position. If the rows of kinds 3 and 4 were exchanged, the row at index 3
// would carry number 4 and the build would stop. Of the two flags, the first says that a class
// entry was given at all and the second that a real class stands behind it; NoRuleClass differs in
// the second.
template <class T>
inline constexpr TRuleClassRow ClassOf{T::KindNumber, &MakeRule<T>, true, true};
// Kind 38 has a row but no class: its maker answers nil.
inline constexpr TRuleClassRow NoRuleClass{LayerStackRuleKind, &MakeNoRule, true, false};

// Stands for a text left out on purpose. It passes the check only together with the matching flag
// in the row's last field: kind 38 blanks its kind name and name prefix this way, kind 49 its
// prefix alone. Code that shows or joins these texts has to expect them empty for those kinds.
inline constexpr std::string_view NoText{};
// An empty mask is refused by RowIsFilled unless the row also sets bScopeKinds, as kind 38 does. A
// mask forgotten in a new row is therefore told apart from one that is meant to be empty.
inline constexpr std::uint32_t NoScopeKinds = 0;

// Masks of the older scope kinds (bit k for kind k).
constexpr std::uint32_t Kinds(std::initializer_list<int> L) {
    // Starting from 0 means an empty list gives an empty mask.
    std::uint32_t M = 0;
    // The bits are joined with OR, so order and repeats in the list do not matter. A number must
    // lie in 0 to 31: a shift outside the 32 bits is not a constant expression, so a constant
    // built from it does not compile.
    for (int K : L) M |= 1u << K;
    // For example, Kinds({0, 7, 8}) is 1 + 128 + 256 = 385.
    return M;
}
// Both ends belong to the range, unlike the usual half-open loop. The result can be joined with
// other masks by |, as several rows do for sets with gaps.
constexpr std::uint32_t Range(int From, int To) {
    // When From is greater than To the loop does not run and the mask stays 0, which a row without
    // bScopeKinds would be refused for.
    std::uint32_t M = 0;
    // To must stay below 32, for the same reason as in Kinds. The highest scope kind used in this
    // table is 16.
    for (int K = From; K <= To; ++K) M |= 1u << K;
    // For example, Range(4, 8) sets bits 4 to 8, which is 16 + 32 + 64 + 128 + 256 = 496.
    return M;
}
// These named masks are shared, so a change here reaches every row that uses the name. This one
// serves kinds 3, 5, 7, 15 and 16, most of the category 10 rows, and kinds 43 and 44. Give a row
// its own Kinds list when only that row should differ, as kinds 27 and 41 do by leaving out scope
// kind 0.
inline constexpr std::uint32_t BoardNets = Kinds({0, 7, 8});
// The value is 1 + 16 + 32 + 64 = 113. Kinds 24, 25, 26 and 49 use it. Kind 22 lists 4, 5 and 6
// itself because it does not accept scope kind 0.
inline constexpr std::uint32_t Placement = Kinds({0, 4, 5, 6});
// Used by kinds 2, 10, 21, 23, 46 and 47. Kind 1 spells out nearly the same list because it lacks
// scope kind 16, so the two must not be merged.
inline constexpr std::uint32_t Routed = Kinds({0, 1, 2, 7, 8, 9, 10, 16});
// Bits 0, 4 to 8 and 11 to 16 are set, which leaves out 1, 2, 3, 9 and 10. Kinds 6, 17 and 20 use
// it. Kind 12 adds scope kind 3, kind 14 adds 1 and 2, and kind 13 adds all three, so those rows
// write out their own ranges.
inline constexpr std::uint32_t PadsAndRegions = Kinds({0}) | Range(4, 8) | Range(11, 16);

// Column texts are lists parted by a bar, each part a title, a colon and a number; the last part
// here has an empty title. Kinds 16, 27, 38, 45 and 49 share this text, having no column of their
// own beside name and scope. A kind that gains such a column needs its own text in its row, or the
// other four change with it.
inline constexpr std::string_view SingleScopeColumns = "Name:100|Scope:579|:579";

// Whether the kind has a rule class (all but kind 38).
constexpr bool HasRuleClass(const TRuleKindInfo& R) { return R.Class.HasClass; }

// Whether a row is filled: its class is its own kind's with a maker, every text is given or
// left blank on purpose, its category is one of the ten.
constexpr bool IsFilled(std::string_view Text, Byte Blank, Byte Flag) { return !Text.empty() || (Blank & Flag); }
// Runs at compile time through RowsAreFilled. Kind is the row's index, so the first comparison
// also proves the order of the table: looking up RuleKindTable[K] is right only while row K
// describes kind K.
constexpr bool RowIsFilled(const TRuleKindInfo& R, Integer Kind) {
    // Only the kind name, the name prefix and the scope mask can be excused by a flag in Blank;
    // the other texts must be given in each row, kind 38 included. A flag permits a blank but does
    // not demand one, so a row that has both the text and the flag passes as well. Given is
    // required rather than HasClass, because the row without a class has to pass too. The category
    // must lie in 1 to RuleCategoryCount, so a 0 is refused.
    return R.Class.Kind == Kind && R.Class.Given && !R.Name.empty() && !R.DisplayName.empty() && !R.TypeName.empty() &&
           IsFilled(R.KindName, R.Blank, bKindName) && IsFilled(R.NamePrefix, R.Blank, bNamePrefix) &&
           !R.ExploreName.empty() && R.Category >= 1 && R.Category <= RuleCategoryCount &&
           (R.ScopeKinds != 0 || (R.Blank & bScopeKinds)) && !R.GridColumns.empty() && !R.QueryKeyword.empty();
}
// N is taken from the array, so the check covers the whole table whatever its length and needs no
// change when a kind is added.
template <std::size_t N>
constexpr bool RowsAreFilled(const std::array<TRuleKindInfo, N>& Rows) {
    // The first bad row ends the check. The build message does not say which row it was, so look
    // first at the row edited last: its position, its texts, and the flags for what it leaves
    // blank.
    for (std::size_t K = 0; K < N; ++K)
        if (!RowIsFilled(Rows[K], static_cast<Integer>(K))) return false;
    // An array without rows would also pass here; the length itself is fixed by RuleKindCount in
    // the type of the table.
    return true;
}
// The model's name list (model/base/Layers.h, below the rules) names the kinds as the rows do.
template <std::size_t N>
constexpr bool NamesAgree(const std::array<TRuleKindInfo, N>& Rows) {
    // Names are compared by position and character by character, so a difference in case or two
    // exchanged names fail just as a misspelt name does. RuleKindNames must have an entry for each
    // index up to N, since reading past its end is not allowed in a constant expression.
    for (std::size_t K = 0; K < N; ++K)
        if (Rows[K].Name != RuleKindNames[K]) return false;
    // Only the default names are compared here; the display, type and inspector texts can be
    // reworded without touching the model's list.
    return true;
}

// Class, name, display, type, kind name, name prefix, inspector name, category, pair, scope
// kinds, grid columns, query test[, blank texts].
// clang-format off
inline constexpr std::array<TRuleKindInfo, RuleKindCount> Rows = {{
    // 0
    {ClassOf<TClearanceConstraint>, "Clearance", "Clearance Constraint", "Clearance",
     "Clearance Rule", "PCB_ClearanceRule_", "Clearance Rule",
     1, true, Range(0, 15),
     "Name:100|Scope1:192|Scope2:192|Connectivity:85|Gap:579|:579", "IsRule_Clearance"},
    // 1
    {ClassOf<TParallelSegmentConstraint>, "ParallelSegment", "Parallel Segment Constraint", "Parallel Segment",
     "Parallel Segment Rule", "PCB_ParallelSegmentRule_", "Parallel Segment Rule",
     8, true, Kinds({0, 1, 2, 7, 8, 9, 10}),
     "Name:100|Scope1:169|Scope2:169|Limit:65|Gap:65|Layers:579|:579", "IsRule_ParallelSegment"},
    // 2
    {ClassOf<TMaxMinWidthConstraint>, "Width", "Width Constraint", "Width",
     "Max-Min Width Rule", "PCB_MaxMinWidthRule_", "Max Min Width Rule",
     2, false, Routed,
     "Name:100|Scope:338|Minimum:65|Maximum:65|Preferred:579|:579", "IsRule_MaxMinWidth"},
    // 3
    {ClassOf<TMaxMinLengthConstraint>, "Length", "Length Constraint", "Length",
     "Max-Min Length Rule", "PCB_MaxMinLengthRule_", "Max Min Length Rule",
     8, false, BoardNets,
     "Name:100|Scope:403|Minimum:65|Maximum:579|:579", "IsRule_MaxMinLength"},
    // 4
    {ClassOf<TMatchedNetLengthsConstraint>, "MatchedLengths", "Matched Net Lengths", "Matched Net Lengths",
     "Matched Lengths Rule", "PCB_MatchedLengthsRule_", "Matched Lengths Rule",
     8, false, Kinds({7, 9}),
     "Name:100|Scope:273|Tolerance:65|Amplitude:65|Style:65|Gap:579|:579", "IsRule_MatchedLengths"},
    // 5
    {ClassOf<TDaisyChainStubLengthConstraint>, "StubLength", "Daisy Chain Stub Length", "Daisy Chain Stub Length",
     "Daisy Chain Stub-Length Rule", "PCB_DaisyChainStubLengthRule_", "Daisy Chain Stub Length Rule",
     8, false, BoardNets,
     "Name:100|Scope:468|Limit:579|:579", "IsRule_DaisyChainStubLength"},
    // 6
    {ClassOf<TPowerPlaneConnectStyleRule>, "PlaneConnect", "Power Plane Connect Style", "Power Plane Connect Style",
     "Power-Plane Connect Style Rule", "PCB_PowerPlaneConnectStyleRule_", "Power Plane Connect Style Rule",
     5, false, PadsAndRegions,
     "Name:100|Scope:208|Connect:65|Expansion:65|Width:65|Gap:65|Entries:579|:579", "IsRule_PowerPlaneConnectStyle"},
    // 7
    {ClassOf<TRoutingTopologyRule>, "RoutingTopology", "Routing Topology", "Routing Topology",
     "Routing Topology Rule", "PCB_RoutingTopologyRule_", "Routing Topology Rule",
     2, false, BoardNets,
     "Name:100|Scope:433|Topology:579|:579", "IsRule_RoutingTopology"},
    // 8
    {ClassOf<TRoutingPriorityRule>, "RoutingPriority", "Routing Priority", "Routing Priority",
     "Routing Priority Rule", "PCB_RoutingPriorityRule_", "Routing Priority Rule",
     2, false, Kinds({0, 7, 8, 9, 10}),
     "Name:100|Scope:483|Priority:579|:579", "IsRule_RoutingPriority"},
    // 9
    {ClassOf<TRoutingLayersRule>, "RoutingLayers", "Routing Layers", "Routing Layers",
     "Routing Layers Rule", "PCB_RoutingLayersRule_", "Routing Layers Rule",
     2, false, Kinds({0, 7, 8, 9, 10, 16}),
     "Name:100|Scope:433|Layers:579|:579", "IsRule_RoutingLayers"},
    // 10
    {ClassOf<TRoutingCornerStyleRule>, "RoutingCorners", "Routing Corners", "Routing Corners",
     "Routing Corners Rule", "PCB_RoutingCornersRule_", "Routing Corner Style Rule",
     2, false, Routed,
     "Name:100|Scope:338|Style:65|Minimum:65|Maximum:579|:579", "IsRule_RoutingCornerStyle"},
    // 11
    {ClassOf<TRoutingViaStyleRule>, "RoutingVias", "Routing Via Style", "Routing Via Style",
     "Routing Via-Style Rule", "PCB_RoutingViaStyleRule_", "Routing Via Style Rule",
     2, false, Kinds({0, 7, 8, 9, 10}),
     "Name:100|Scope:153|Min H. Size:63|Max H. Size:63|Pref. H. Size:63|Min Width:63|Max Width:65|Pref. Width:579|Style:579|:579", "IsRule_RoutingViaStyle"},
    // 12
    {ClassOf<TPowerPlaneClearanceRule>, "PlaneClearance", "Power Plane Clearance", "Power Plane Clearance",
     "Power-Plane Clearance Rule", "PCB_PowerPlaneClearanceRule_", "Power Plane Clearance Rule",
     5, false, Kinds({0}) | Range(3, 8) | Range(11, 16),
     "Name:100|Scope:468|Clearance:579|:579", "IsRule_PowerPlaneClearance"},
    // 13
    {ClassOf<TSolderMaskExpansionRule>, "SolderMaskExpansion", "Solder Mask Expansion", "Solder Mask Expansion",
     "Solder-Mask Expansion Rule", "PCB_SolderMaskExpansionRule_", "Solder Mask Expansion Rule",
     4, false, Range(0, 8) | Range(11, 16),
     "Name:100|Scope:468|Expansion:579|:579", "IsRule_SolderMaskExpansion"},
    // 14
    {ClassOf<TPasteMaskExpansionRule>, "PasteMaskExpansion", "Paste Mask Expansion", "Paste Mask Expansion",
     "Paste Mask Expansion Rule", "PCB_PasteMaskExpansionRule_", "Paste Mask Expansion Rule",
     4, false, Range(0, 2) | Range(4, 8) | Range(11, 16),
     "Name:100|Scope:468|Expansion:579|:579", "IsRule_PasteMaskExpansion"},
    // 15
    {ClassOf<TShortCircuitConstraint>, "ShortCircuit", "Short-Circuit Constraint", "Short-Circuit",
     "Short-Circuit Rule", "PCB_ShortCircuitRule_", "Short Circuit Rule",
     1, true, BoardNets,
     "Name:100|Scope1:234|Scope2:234|Allowed:579|:579", "IsRule_ShortCircuit"},
    // 16
    {ClassOf<TBrokenNetRule>, "UnRoutedNet", "Un-Routed Net Constraint", "Un-Routed Net",
     "Broken-Net Rule", "PCB_BrokenNetRule_", "Broken Nets Rule",
     1, false, BoardNets,
     SingleScopeColumns, "IsRule_BrokenNets"},
    // 17
    {ClassOf<TViasUnderSMDConstraint>, "ViasUnderSMD", "Vias Under SMD Constraint", "Vias Under SMD",
     "Vias Under SMD Constraint", "PCB_ViasUnderSMDConstraint_", "Vias Under SMD Rule",
     8, false, PadsAndRegions,
     "Name:100|Scope:468|Allowed:579|:579", "IsRule_ViasUnderSMD"},
    // 18
    {ClassOf<TMaximumViaCountRule>, "MaximumViaCount", "Maximum Via Count Constraint", "Maximum Via Count",
     "Maximum Via Count Constraint", "PCB_MaximumViaCountConstraint_", "Maximum Via Count Rule",
     8, false, Kinds({0, 7, 8, 16}),
     "Name:100|Scope:468|Limit:579|:579", "IsRule_MaximumViaCount"},
    // 19
    {ClassOf<TMinimumAnnularRing>, "MinimumAnnularRing", "Minimum Annular Ring", "Minimum Annular Ring",
     "Minimum Annular Ring", "PCB_MinimumAnnularRing_", "Minimum Annular Ring Rule",
     7, false, Kinds({0}) | Range(3, 16),
     "Name:100|Scope:468|Minimum:579|:579", "IsRule_MinimumAnnularRing"},
    // 20
    {ClassOf<TPolygonConnectStyleRule>, "PolygonConnect", "Polygon Connect Style", "Polygon Connect Style",
     "Polygon Connect Style", "PCB_PolygonConnectStyle_", "Polygon Connect Style Rule",
     5, false, PadsAndRegions,
     "Name:100|Scope:273|Connect:65|Width:65|Entries:65|Angle:579|:579", "IsRule_PolygonConnectStyle"},
    // 21
    {ClassOf<TAcuteAngle>, "AcuteAngle", "Acute Angle Constraint", "Acute Angle",
     "Acute angle Constraint", "PCB_AcuteangleConstraint_", "Acute Angle Rule",
     7, true, Routed,
     "Name:100|Scope:468|Minimum:579|:579", "IsRule_AcuteAngle"},
    // 22
    {ClassOf<TConfinementConstraint>, "RoomDefinition", "Room Definition", "Room Definition",
     "Room Definition", "PCB_RoomDefinition_", "Confinement Constraint Rule",
     9, false, Kinds({4, 5, 6}),
     "Name:100|Scope:258|Region:185|Type:579|:579", "IsRule_ConfinementConstraint"},
    // 23
    {ClassOf<TSMDToCornerConstraint>, "SMDToCorner", "SMD To Corner Constraint", "SMD To Corner",
     "SMD To Corner rule", "PCB_SMDToCornerRule_", "SMD To Corner Rule",
     3, false, Routed,
     "Name:100|Scope:468|Distance:579|:579", "IsRule_SMDToCorner"},
    // 24
    {ClassOf<TComponentClearanceConstraint>, "ComponentClearance", "Component Clearance Constraint", "Component Clearance",
     "Component Clearance", "PCB_ComponentClearance_", "Component Clearance Rule",
     9, true, Placement,
     "Name:100|Scope1:202|Scope2:202|Gap:65|Mode:579|:579", "IsRule_ComponentClearance"},
    // 25
    {ClassOf<TComponentRotationsRule>, "ComponentOrientations", "Component Orientations Rule", "Component Orientations",
     "Component Orientations", "PCB_ComponentOrientations_", "Component Rotations Rule",
     9, false, Placement,
     "Name:100|Scope:433|Rotations:579|:579", "IsRule_ComponentRotations"},
    // 26
    {ClassOf<TPermittedLayersRule>, "PermittedLayers", "Permitted Layers Rule", "Permitted Layers",
     "Permitted Layers", "PCB_PermittedLayers_", "Permitted Layers Rule",
     9, false, Placement,
     "Name:100|Scope:383|Permitted Layers:579|:579", "IsRule_PermittedLayers"},
    // 27
    {ClassOf<TNetsToIgnoreRule>, "NetsToIgnore", "Nets to Ignore", "Nets to Ignore",
     "Nets to Ignore", "PCB_NetstoIgnore_", "Nets To Ignore Rule",
     9, false, Kinds({7, 8}),
     SingleScopeColumns, "IsRule_NetsToIgnore"},
    // 28
    {ClassOf<TSignalStimulus>, "SignalStimulus", "Signal Stimulus", "Signal Stimulus",
     "Signal Stimulus", "PCB_SignalStimulus_", "Signal Stimulus Rule",
     10, false, BoardNets,
     "Name:100|Scope:188|Kind:85|Level:65|Start Time:65|Stop Time:65|Period Time:579|:579", "IsRule_SignalStimulus"},
    // 29
    {ClassOf<TMaxOvershootFall>, "OvershootFalling", "Overshoot - Falling Edge", "Overshoot - Falling Edge",
     "Overshoot - Falling Edge", "PCB_OvershootFallingEdge_", "Overshoot Falling Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_Overshoot_FallingEdge"},
    // 30
    {ClassOf<TMaxOvershootRise>, "OvershootRising", "Overshoot - Rising Edge", "Overshoot - Rising Edge",
     "Overshoot - Rising Edge", "PCB_OvershootRisingEdge_", "Overshoot Rising Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_Overshoot_RisingEdge"},
    // 31
    {ClassOf<TMaxUndershootFall>, "UndershootFalling", "Undershoot - Falling Edge", "Undershoot - Falling Edge",
     "Undershoot - Falling Edge", "PCB_UndershootFallingEdge_", "Undershoot Falling Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_Undershoot_FallingEdge"},
    // 32
    {ClassOf<TMaxUndershootRise>, "UndershootRising", "Undershoot - Rising Edge", "Undershoot - Rising Edge",
     "Undershoot - Rising Edge", "PCB_UndershootRisingEdge_", "Undershoot Rising Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_Undershoot_RisingEdge"},
    // 33
    {ClassOf<TRuleMaxMinImpedance>, "MaxMinImpedance", "Impedance Constraint", "Impedance",
     "Impedance Constraint", "PCB_ImpedanceConstraint_", "Max Min Impedance Rule",
     10, false, BoardNets,
     "Name:100|Scope:403|Minimum:65|Maximum:579|:579", "IsRule_MaxMinImpedance"},
    // 34
    {ClassOf<TRuleMinSignalTopValue>, "SignalTopValue", "Signal Top Value", "Signal Top Value",
     "Signal Top Value", "PCB_SignalTopValue_", "Signal Top Value Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Minimum:579|:579", "IsRule_SignalTopValue"},
    // 35
    {ClassOf<TRuleMaxSignalBaseValue>, "SignalBaseValue", "Signal Base Value", "Signal Base Value",
     "Signal Base Value", "PCB_SignalBaseValue_", "Signal Base Value Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_SignalBaseValue"},
    // 36
    {ClassOf<TRuleFlightTime_RisingEdge>, "FlightTimeRising", "Flight Time - Rising Edge", "Flight Time - Rising Edge",
     "Flight Time - Rising", "PCB_FlightTimeRising_", "Flight Time Rising Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_FlightTime_RisingEdge"},
    // 37
    {ClassOf<TRuleFlightTime_FallingEdge>, "FlightTimeFalling", "Flight Time - Falling Edge", "Flight Time - Falling Edge",
     "Flight Time - Falling", "PCB_FlightTimeFalling_", "Flight Time Falling Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_FlightTime_FallingEdge"},
    // 38
    {NoRuleClass, "LayerStack", "Layer Stack", "Layer Stack",
     NoText, NoText, "Layer Stack Rule",
     1, false, NoScopeKinds,
     SingleScopeColumns, "IsRule_LayerStack", bKindName | bNamePrefix | bScopeKinds},
    // 39
    {ClassOf<TRuleMaxSlopeRisingEdge>, "SlopeRising", "Slope - Rising Edge", "Slope - Rising Edge",
     "Slope - Rising Edge", "PCB_SlopeRisingEdge_", "Max Slope Rising Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_MaxSlope_RisingEdge"},
    // 40
    {ClassOf<TRuleMaxSlopeFallingEdge>, "SlopeFalling", "Slope - Falling Edge", "Slope - Falling Edge",
     "Slope - Falling Edge", "PCB_SlopeFallingEdge_", "Max Slope Falling Edge Rule",
     10, false, BoardNets,
     "Name:100|Scope:468|Maximum:579|:579", "IsRule_MaxSlope_FallingEdge"},
    // 41
    {ClassOf<TRuleSupplyNets>, "SupplyNets", "Supply Nets", "Supply Nets",
     "Supply Nets", "PCB_SupplyNets_", "Supply Nets Rule",
     10, false, Kinds({7, 8}),
     "Name:100|Scope:468|Voltage:579|:579", "IsRule_SupplyNets"},
    // 42
    {ClassOf<TMaxMinHoleSizeConstraint>, "HoleSize", "Hole Size Constraint", "Hole Size",
     "Max-Min Hole Size Rule", "PCB_MaxMinHoleSizeRule_", "Max Min Hole Size Rule",
     7, false, Kinds({0, 7, 8, 9, 10, 11, 14, 15, 16}),
     "Name:100|Scope:403|Minimum:65|Maximum:579|:579", "IsRule_MaxMinHoleSize"},
    // 43
    {ClassOf<TTestPointStyleRule>, "Testpoint", "Testpoint Style", "Testpoint Style",
     "Testpoint Style Rule", "PCB_TestpointStyleRule_", "Test Point Style Rule",
     6, false, BoardNets,
     "Name:100|Scope:158|Under Component:95|Allowed Side:220|Grid:579|:579|:579", "IsRule_TestPointStyle"},
    // 44
    {ClassOf<TTestPointUsage>, "TestPointUsage", "Testpoint Usage", "Testpoint Usage",
     "Testpoint Usage Rule", "PCB_TestpointUsageRule_", "Test Point Usage Rule",
     6, false, BoardNets,
     "Name:100|Scope:328|Valid:95|Multiple on net:200|:579", "IsRule_TestPointUsage"},
    // 45
    {ClassOf<TUnConnectedPinRule>, "UnConnectedPin", "Un-Connected Pin Constraint", "Un-Connected Pin",
     "Un-Connected Pin Rule", "PCB_UnConnectedPinRule_", "Unconnected Pin Rule",
     1, false, Kinds({0, 1, 2, 11, 12, 14, 15}),
     SingleScopeColumns, "IsRule_UnconnectedPin"},
    // 46
    {ClassOf<TSMDToPlaneConstraint>, "SMDToPlane", "SMD To Plane Constraint", "SMD To Plane",
     "SMD To Plane rule", "PCB_SMDToPlaneRule_", "SMD To Plane Rule",
     3, false, Routed,
     "Name:100|Scope:468|Distance:579|:579", "IsRule_SMDToPlane"},
    // 47
    {ClassOf<TSMDNeckDownConstraint>, "SMDNeckDown", "SMD Neck-Down Constraint", "SMD Neck-Down",
     "SMD Neck-Down rule", "PCB_SMDNeckDownRule_", "SMD Neck Down Rule",
     3, false, Routed,
     "Name:100|Scope:468|Neck:579|:579", "IsRule_SMDNeckDown"},
    // 48
    {ClassOf<TLayerPairsRule>, "LayerPairs", "Layer Pairs", "Layer Pairs",
     "Layer Pairs", "PCB_LayerPairs_", "Layer Pair Rule",
     7, false, Kinds({0}),
     "Name:100|Scope:468|Apply:579|:579|:579", "IsRule_LayerPair"},
    // 49
    {ClassOf<TFanoutControlRule>, "FanoutControl", "Fanout Control", "Fanout Control",
     "Fanout Control Rule", NoText, "Fanout Control Rule",
     2, false, Placement,
     SingleScopeColumns, "IsRule_FanoutControl", bNamePrefix},
}};
// clang-format on

}  // namespace rule_rows

// A reference to the rows, not a copy, so code outside rule_rows reads the same single array. It
// is constant and indexed directly by kind number: RuleKindTable[2] is the width row. The index is
// not checked, so a kind that may be -1, as for an unknown name, has to be tested before it is
// used here.
inline constexpr const std::array<TRuleKindInfo, RuleKindCount>& RuleKindTable = rule_rows::Rows;
// A failure here stops the build of every source file that includes this header, so an unfinished
// row cannot reach a running program. The usual causes are a row put in the wrong place, an empty
// text without its flag, or a category out of range.
static_assert(rule_rows::RowsAreFilled(RuleKindTable), "every rule kind's row must be filled");
// The model lies below the rules and cannot read this table, so the names exist twice and are held
// together here. Renaming a kind means changing its row and its entry in RuleKindNames in the same
// step. Kind 38 is compared as well, although it has no class.
static_assert(rule_rows::NamesAgree(RuleKindTable), "the model's rule kind names must be the rows' names");

}  // namespace trazelle
