// The texts of the routing, length, surface-mount, plane and mask kinds per kind, and the
// values pads and vias take from the plane and mask rules (or without one).
#include "model/primitives/Padobj.h"
#include "rules/RuleKinds.h"
#include "tests/rules/RuleCheckBoard.h"
#include "tests/rules/RuleKindCases.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

// Each row builds a fresh rule from its kind number, applies at most one change and compares three
// separately written texts: the description, the attributes and the value cells. Every value a row
// leaves alone is expected at what CreateRuleByKind gave it, so a changed default fails here as
// surely as a changed format. Kind 12, for instance, is not changed at all and must read 20mil in
// all three.
TEST(RuleKindTexts, DescriptionAttributesAndValueCellsPerKind) {
    struct TRow {
        Integer Kind;
        // Takes the base TRule because the rows share one type; On<T> lets each row's lambda set
        // the fields of its own rule kind.
        std::function<void(TRule&)> Change;
        const char* Description;
        const char* Attributes;
        std::vector<std::string> Cells;  // value cells 1 to 6 (grid cells 2 to 7)
    };
    // The strings are compared exactly, odd spaces included, and the three texts of a rule may
    // differ. Under kind 6 a direct connection puts dashes in the cells and drops the widths from
    // the attributes, yet the description still prints them. Kind 4 reads Round in two texts and
    // Rounded in the third. Some changes probe formatting: 33.333 becomes 33.33%, 45.25 becomes
    // 45.250, and a relief angle field of 0 reads as 45.
    const TRow Rows[] = {
        {1,
         On<TParallelSegmentConstraint>([](auto& R) { R.LayerKind = lkAdjacentLayers; }),
         "Parallel Segment Constraint (Gap=10mil ) (Limit=10000mil) (All),(All)",
         "Gap = 10mil    Limit = 10000mil    Layer - Adjacent Layer",
         {"", "10000mil", "10mil", "Adjacent"}},
        {3,
         On<TMaxMinLengthConstraint>([](auto& R) { R.MinLimit = 25 * Mil; }),
         "Length Constraint (Min=25mil) (Max=100000mil) (All)",
         "Min Length = 25mil    Max Length = 100000mil",
         {"25mil", "100000mil"}},
        {4,
         On<TMatchedNetLengthsConstraint>([](auto& R) { R.Style = 2; }),
         "Matched Net Lengths(Tolerance=1000mil) (Amplitude =200mil) (Gap=20mil) (Style=Round) (All)",
         "Tolerance = 1000mil    Style - Rounded    Amplitude = 200mil    ",
         {"1000mil", "200mil", "Round", "20mil"}},
        {5,
         On<TDaisyChainStubLengthConstraint>([](auto&) {}),
         "Daisy Chain Stub Length(Maximum =1000mil) (All)",
         "Limit = 1000mil",
         {"1000mil"}},
        {6,
         On<TPowerPlaneConnectStyleRule>([](auto& R) { R.PlaneConnectStyle = csDirect; }),
         "Power Plane Connect Rule(Direct Connect )(Expansion=20mil) (Conductor Width=10mil) (Air Gap=10mil) "
         "(Entries=4) (All)",
         "Style - Direct Connect",
         {"Direct", "-", "-", "-", "-"}},
        {7,
         On<TRoutingTopologyRule>([](auto& R) { R.Topology = 5; }),
         "TRouting Topology Rule(Topology=Daisy_Balanced) (All)",
         "Topology - Daisy-Balanced",
         {"Daisy_Balanced"}},
        {12,
         On<TPowerPlaneClearanceRule>([](auto&) {}),
         "Power Plane Clearance (Clearance =20mil) (All)",
         "Clearance = 20mil",
         {"20mil"}},
        {13,
         On<TSolderMaskExpansionRule>([](auto& R) { R.Value = -Mil; }),
         "Solder Mask Expansion (Expansion =-1mil) (All)",
         "Expansion = -1mil",
         {"-1mil"}},
        {14,
         On<TPasteMaskExpansionRule>([](auto&) {}),
         "Paste Mask Expansion (Expansion =0mil) (All)",
         "Expansion = 0mil",
         {"0mil"}},
        {20,
         On<TPolygonConnectStyleRule>([](auto& R) { R.PolygonReliefAngle = 0; }),
         "Polygon Connect Rule(Relief Connect )(Conductor Width=10mil) (Relief Angle=45 Angle) (Entries=4) (All)",
         "Style - Relief Connect    Width = 10mil    Angle = 45    # Entries = 4    ",
         {"Relief", "10mil", "4", "45 Angle"}},
        {21,
         On<TAcuteAngle>([](auto& R) { R.Minimum = 45.25; }),
         "Acute Angle Constraint (Minimum=45.250) (All),(All)",
         "Min = 45.250",
         {"45.250"}},
        {23,
         On<TSMDToCornerConstraint>([](auto& R) { R.Distance = 5 * Mil; }),
         "SMD To Corner (Distance=5mil) (All)",
         "Distance = 5mil",
         {"5mil"}},
        {46,
         On<TSMDToPlaneConstraint>([](auto&) {}),
         "SMD To Plane Constraint (Distance=0mil) (All)",
         "Distance = 0mil",
         {"0mil"}},
        {47,
         On<TSMDNeckDownConstraint>([](auto& R) { R.Percent = 33.333; }),
         "SMD Neck-Down Constraint (Percent=33.33%) (All)",
         "Percent = 33.33%",
         {"33.33%"}},
    };
    for (const TRow& Row : Rows) {
        // The expectations below do not stop the loop, so the trace tells which kind a failure
        // belongs to.
        SCOPED_TRACE(Row.Kind);
        auto R = CreateRuleByKind(Row.Kind);
        // The expected descriptions hold no rule name, so it is emptied before they are compared.
        R->SetName("");
        Row.Change(*R);
        std::string D;
        R->GetDescription(D);
        EXPECT_EQ(D, Row.Description);
        EXPECT_EQ(R->GetAttributesText(), Row.Attributes);
        // Cells count from 1 and the vector from 0, and cells past a row's list must be empty.
        // Kind 3 lists two, so C = 2 expects 100000mil, while C = 3 gives I = 2 and expects an
        // empty text.
        for (Integer C = 1; C <= 6; ++C) {
            const std::size_t I = static_cast<std::size_t>(C - 1);
            EXPECT_EQ(R->GetValueColumnText(C), I < Row.Cells.size() ? Row.Cells[I] : "") << C;
        }
    }
}

class PlaneRulesTest : public RuleCheckTest {};

// The mask and plane rules make no violations; pads take their values, or the built-in ones.
TEST_F(PlaneRulesTest, PadsTakeTheGoverningValuesOrTheBuiltInOnes) {
    TNet* Gnd = Net("GND");
    TPad* Pad = FreePad("1", 0, 0, eMultiLayer, Gnd);
    // These reads come before any rule is added, so they show the built-in values and also leave
    // them in the pad's cache.
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 4 * Mil);
    EXPECT_EQ(Pad->GetPasteMaskExpansion(), 0);
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), 20 * Mil);
    EXPECT_EQ(Pad->GetReliefEntries(), 4);
    // Zero differs from the built-in 4 mil, so the later read proves that a rule's zero is taken
    // as a value and not as a missing rule.
    Rule<TSolderMaskExpansionRule>(13, "InNet('GND')")->Value = 0;
    // A negative clearance must reach the pad as it is, not clamped to zero.
    Rule<TPowerPlaneClearanceRule>(12)->Value = -3 * Mil;
    auto* Plane = Rule<TPowerPlaneConnectStyleRule>(6);
    // The fields are written directly, outside any modify events, so the cache is marked stale by
    // hand before the next reads.
    Plane->PlaneConnectStyle = csDirect, Plane->ReliefEntries = 2;
    // A pad keeps the values it fetched until the pad cache robot marks them stale.
    MarkRuleCacheStale(Pad->RuleCache);
    EXPECT_EQ(Pad->GetSolderMaskExpansion(), 0);  // the mask opening equals the pad
    EXPECT_EQ(Pad->GetPowerPlaneClearance(), -3 * Mil);
    EXPECT_EQ(Pad->GetPlaneConnectStyle(), csDirect);
    // The entry count comes from the rule even though its style is direct.
    EXPECT_EQ(Pad->GetReliefEntries(), 2);
    // Kinds 14 and 20 are asked for as well, though this test adds no rule of either.
    EXPECT_TRUE(Check(Pad, {6, 12, 13, 14, 20}).empty());
}

}  // namespace
}  // namespace trazelle::test
