// The rule classes of all kinds: each kind's class, defaults (seen through its attributes text),
// name prefix and texts; clones and undo snapshots that keep a kind's values; the room's outline
// and the test-point style operations.
#include "rules/RuleKinds.h"

#include "rules/RuleKindsGrid.h"
#include "tests/rules/RuleKindCases.h"

#include <gtest/gtest.h>
#include <string>

namespace trazelle::test {
namespace {

// Runs over the shared case table and compares each made rule with the class, kind number and
// attributes text its case expects. The prefix is compared with the kind table instead, which ties
// the rule objects to that table.
TEST(RuleKinds, EveryKindHasItsClassDefaultsAndPrefix) {
    // One less than the number of kinds, because kind 38 has no class and so no case. A kind added
    // without a case stops the test here.
    ASSERT_EQ(Cases().size(), static_cast<std::size_t>(RuleKindCount - 1));
    for (const TKindCase& C : Cases()) {
        SCOPED_TRACE(C.Kind);
        std::unique_ptr<TRule> R = CreateRuleByKind(C.Kind);
        // An assertion rather than an expectation, because the lines below dereference the rule.
        ASSERT_NE(R, nullptr);
        // typeid on the dereferenced pointer gives the class of the object itself, not TRule, so a
        // kind made as a plain rule would be noticed.
        EXPECT_EQ(std::type_index(typeid(*R)), C.Class);
        EXPECT_EQ(R->GetRuleKind(), C.Kind);
        EXPECT_EQ(R->GetAttributesText(), C.Attributes);
        EXPECT_EQ(R->GetNamePrefix(), RuleKindInfo(C.Kind)->NamePrefix);
        // The clone is of the same class (not a plain rule).
        EXPECT_EQ(std::type_index(typeid(*R->Replicate(false))), C.Class);
    }
}

// Checks both ways a rule's values are carried over, the clone and the undo snapshot, with the
// same change from the case table.
TEST(RuleKinds, ACloneKeepsKindScopesAndValuesOfEveryKind) {
    for (const TKindCase& C : Cases()) {
        SCOPED_TRACE(C.Kind);
        std::unique_ptr<TRule> R = CreateRuleByKind(C.Kind);
        // Taken before anything is set, as the text of an untouched rule of the kind.
        const std::string Fresh = Shown(*R);
        // The scopes, net scope and layer kind set here differ from what a new rule starts with,
        // so a clone that lost one of them would fall back to its default and fail below.
        R->SetScope1Expression("InNet('A')");
        R->SetScope2Expression("IsPad");
        R->NetScope = nsSameNet;
        R->LayerKind = lkAdjacentLayers;
        R->SetName("Named");
        // Cases without a change still go through the clone and snapshot checks, with their
        // default values.
        if (C.Change) {
            C.Change(*R);
            EXPECT_NE(Shown(*R), Fresh);
        }
        // Replicate returns an owner of the base primitive. Ownership is released and taken up
        // again as a TRule so that the rule's own members can be read; the static cast relies on a
        // rule's clone being a rule.
        auto Copy = std::unique_ptr<TRule>(static_cast<TRule*>(R->Replicate(false).release()));
        EXPECT_EQ(Copy->GetRuleKind(), C.Kind);
        EXPECT_EQ(Copy->GetScope1Expression(), "InNet('A')");
        EXPECT_EQ(Copy->GetScope2Expression(), "IsPad");
        EXPECT_EQ(Copy->NetScope, nsSameNet);
        EXPECT_EQ(Copy->LayerKind, lkAdjacentLayers);
        // Compares the texts of copy and original, which covers the values particular to the kind
        // that the lines above don't name.
        EXPECT_EQ(Shown(*Copy), Shown(*R));
        // An undo snapshot brings the changed values back too.
        auto Fresh2 = CreateRuleByKind(C.Kind);
        const std::string Before = Shown(*Fresh2);
        // The snapshot has to be taken before the change, since PopState brings back what
        // PushState saw.
        Fresh2->PushState();
        if (C.Change) C.Change(*Fresh2);
        Fresh2->PopState();
        EXPECT_EQ(Shown(*Fresh2), Before);
    }
}

// Each row pairs the description of an untouched rule with one of its grid cells. Cell numbers
// count from the name at 0, so the first value cell is 2.
TEST(RuleKinds, DescriptionsAndGridCellsOfTheDefaults) {
    struct TRow {
        Integer Kind;
        const char* Description;
        Integer Cell;
        const char* CellText;
    };
    const TRow Rows[] = {
        {0, "Clearance Constraint (Gap=10mil) (All),(All)", 3, "Different Nets"},
        {1, "Parallel Segment Constraint (Gap=10mil ) (Limit=10000mil) (All),(All)", 5, "Same"},
        {4, "Matched Net Lengths(Tolerance=1000mil) (Amplitude =200mil) (Gap=20mil) (Style=90-Degree) (All)", 4,
         "90-Degree"},
        {6,
         "Power Plane Connect Rule(Relief Connect )(Expansion=20mil) (Conductor Width=10mil) (Air Gap=10mil) "
         "(Entries=4) (All)",
         6, "4"},
        {7, "TRouting Topology Rule(Topology=Shortest) (All)", 2, "Shortest"},
        {9, "Routing Layers(All)", 2, "Routing Layers"},
        {11,
         "Routing Via (MinHoleWidth=28mil) (MaxHoleWidth=28mil) (PreferredHoleWidth=28mil) (MinWidth=50mil) "
         "(MaxWidth=50mil) (PreferedWidth=50mil) (All)",
         7, "50mil"},
        {15, "Short-Circuit Constraint (Allowed=Not Allowed) (All),(All)", 3, "Not Allowed"},
        {16, "Broken-Net Constraint ( (All) )", 2, ""},
        {20, "Polygon Connect Rule(Relief Connect )(Conductor Width=10mil) (Relief Angle=90 Angle) (Entries=4) (All)",
         5, "90 Angle"},
        {21, "Acute Angle Constraint (Minimum=90.000) (All),(All)", 2, "90.000"},
        {22, "Room  (Bounding Region = (1000mil, 1000mil, 6000mil, 6000mil) (False)", 2,
         "Bounding Rect: (1000mil, 1000mil), (6000mil, 6000mil)"},
        {24, "Component Clearance Constraint (Gap=10mil) (All),(All)", 4, "Quick"},
        {25, "", 2, "0"},
        {26, "Rule", 2, "Top Layer, Bottom Layer"},
        {28, "Net stimulus (All)", 3, "Low Level"},
        {30, "Overshoot - Rising Edge (Maximium= 1.000V) (All)", 2, " 1.000"},
        {33, "Impedance (Minimum= 1.000Ohms Maximum= 10.00Ohms)", 3, " 10.00"},
        {41, "Supply Net(s)(All)", 2, " 0.000"},
        {42, "Hole Size Constraint (Min=1mil) (Max=100mil) (All)", 3, "100mil"},
        {43, "Testpoint Style (Under Component=Yes) (All)", 3,
         "Allow Top & Allow Bottom & Allow ThruHole Top & Allow ThruHole Bottom"},
        {44, "Testpoint Usage (Valid =Required, Allow multiple per net=No) (All)", 2, "Required"},
        {45, "Un-Connected Pin Constraint ( (All) )", 2, ""},
        {47, "SMD Neck-Down Constraint (Percent=50%) (All)", 2, "50%"},
        {48, "Pads and Vias to follow the Drill pairs settings", 3, "Yes"},
        {49, "", 2, ""},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Kind);
        auto R = CreateRuleByKind(Row.Kind);
        // The name is emptied because the room puts it into its description: "Room " followed by
        // an empty name and " (Bounding" gives the two spaces expected for kind 22.
        R->SetName("");
        std::string D;
        R->GetDescription(D);
        EXPECT_EQ(D, Row.Description);
        EXPECT_EQ(R->GetGridCellText(Row.Cell), Row.CellText);
    }
    // Cell 0 is the name, cell 1 always empty.
    auto R = CreateRuleByKind(0);
    R->SetName("Tight");
    EXPECT_EQ(R->GetGridCellText(0), "Tight");
    EXPECT_EQ(R->GetGridCellText(1), "");
    // A cell past the last one reads as empty text and is no error.
    EXPECT_EQ(R->GetGridCellText(8), "");
}

// Makes the rules directly by class instead of through the factory and sets edge values, to show
// that the texts are built from the current fields at each call.
TEST(RuleKinds, TextsFollowTheValues) {
    TPowerPlaneConnectStyleRule Plane;
    Plane.PlaneConnectStyle = csDirect;
    EXPECT_EQ(Plane.GetAttributesText(), "Style - Direct Connect");
    EXPECT_EQ(Plane.GetGridCellText(3), "-");  // values after "Connect" only for relief
    TMaxMinHoleSizeConstraint Hole;
    // Turns the rule from absolute sizes to percentages. Only the minimum is set, so "Max = 80%"
    // is the default maximum percentage.
    Hole.AbsoluteValues = 0;
    Hole.MinPercent = 12.5;
    EXPECT_EQ(Hole.GetAttributesText(), "Min = 12.5%    Max = 80%");
    TRoutingLayersRule Layers;
    // With no direction on any layer there is nothing to list, and the text is empty.
    Layers.Directions = {};
    EXPECT_EQ(Layers.GetAttributesText(), "");
    // Index 4 is listed as MidLayer4, and direction 5 as "2 OClock". Every listed layer is
    // followed by four spaces, even the last, so the expected text ends with them.
    Layers.Directions[4] = 5;
    Layers.Directions[5] = 11;  // no such direction
    EXPECT_EQ(Layers.GetAttributesText(), "MidLayer4 - 2 OClock    ");
    TComponentRotationsRule Rot;
    Rot.AllowedRotations = 0;
    EXPECT_EQ(Rot.GetGridCellText(2), "None Permitted");
    // The flag for all rotations wins over single ones set beside it, so the text says "All" and
    // lists no angles.
    Rot.AllowedRotations = Rotation90 | Rotation180 | RotationAll;
    EXPECT_EQ(Rot.GetAttributesText(), "Allowed Rotations - All");
    TTestPointStyleRule Tp;
    Tp.SetAllowedSides(0);
    EXPECT_EQ(Tp.GetGridCellText(3), "");  // no side flag: an empty Allowed Side column
    TConfinementConstraint Room;
    Room.SetName("Room_Power");
    std::string D;
    Room.GetDescription(D);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test that leaves the rest of the description open.
    EXPECT_EQ(D.rfind("Room_Power (Bounding Region", 0), 0u);  // no "Room " prefix when named so
    TFanoutControlRule Fan;
    Fan.FanoutStyle = 7;  // out of range: no style text
    EXPECT_EQ(Fan.GetAttributesText(), "Style -     Direction - In");
}

// Titles and cells are numbered differently. Title 0 is the "Enabled" column, for which the rule
// has no cell text, so cell N lies under title N + 1: cell 3 holds "Different Nets" and title 4 is
// "Connectivity".
TEST(RuleKinds, GridColumnsAndTheCellsUnderThem) {
    // A clearance row: the name, nothing under the scopes, the net scope under "Connectivity"
    // and the gap under "Gap".
    TClearanceConstraint R;
    R.SetName("Gap");
    // The count leaves out the "Enabled" column, so the titles run from 1 to 5 here.
    EXPECT_EQ(RuleGridColumnCount(0), 5);
    const std::pair<const char*, const char*> Row[] = {{"Name", "Gap"},  {"Scope1", ""},
                                                       {"Scope2", ""},   {"Connectivity", "Different Nets"},
                                                       {"Gap", "10mil"}, {"", ""}};
    // Runs one step past the last cell on purpose: cell 5 and title 6 are both empty, as the last
    // pair of Row says.
    for (Integer Cell = 0; Cell <= RuleGridColumnCount(0); ++Cell) {
        SCOPED_TRACE(Cell);
        EXPECT_EQ(RuleGridColumnTitle(0, Cell + 1), Row[Cell].first);
        EXPECT_EQ(R.GetGridCellText(Cell), Row[Cell].second);
    }
    EXPECT_EQ(RuleGridColumnTitle(0, 0), "Enabled");
    EXPECT_EQ(RuleGridColumnWidth(0, 0), 46);
    EXPECT_EQ(RuleGridColumnWidth(0, 2), 192);
    // A column number far beyond the kind's columns still gets a width, while its title is empty.
    EXPECT_EQ(RuleGridColumnWidth(0, 40), 579);
    EXPECT_EQ(RuleGridColumnTitle(0, 40), "");
    // The via style rule has the most columns; the single kinds the fewest.
    EXPECT_EQ(RuleGridColumnCount(11), 9);
    EXPECT_EQ(RuleGridColumnTitle(11, 8), "Pref. Width");
    EXPECT_EQ(RuleGridColumnWidth(11, 7), 65);
    EXPECT_EQ(RuleGridColumnCount(16), 2);
    EXPECT_EQ(RuleGridColumnTitle(43, 4), "Allowed Side");
    // Kind numbers end at 49, so 50 has no columns.
    EXPECT_EQ(RuleGridColumnCount(50), 0);
    // Every kind's value cells lie under titled columns (the layer-pairs rule repeats its value
    // under a blank one).
    for (Integer K = 0; K < RuleKindCount; ++K) {
        auto Rule = CreateRuleByKind(K);
        // Kind 38 makes no rule, and kind 48 is the layer-pairs rule excepted above.
        if (!Rule || K == 48) continue;
        for (Integer Cell = 2; Cell <= 7; ++Cell) {
            // Only filled cells need a title, as a kind with few values leaves the later ones
            // empty.
            if (Rule->GetGridCellText(Cell).empty()) continue;
            EXPECT_NE(RuleGridColumnTitle(K, Cell + 1), "") << K << " " << Cell;
        }
    }
}

// Lists the complete set of accepted scope kinds for each sampled kind, so a scope kind accepted
// by mistake fails as surely as one refused by mistake.
TEST(RuleKinds, OlderScopeKindsAcceptedPerKind) {
    struct TRow {
        Integer Kind;
        std::vector<Integer> Accepted;
    };
    const TRow Rows[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {4, {7, 9}},
        {22, {4, 5, 6}},
        {41, {7, 8}},
        {45, {0, 1, 2, 11, 12, 14, 15}},
        {48, {0}},
        {49, {0, 4, 5, 6}},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Kind);
        auto R = CreateRuleByKind(Row.Kind);
        std::vector<Integer> Got;
        // Starts below the first scope kind and ends above Region, 16, so that numbers out of
        // range must be refused too. The results come in rising order, and the rows have to be
        // written that way.
        for (Integer S = -1; S <= 17; ++S)
            if (R->AllowsScopeKind(S)) Got.push_back(S);
        EXPECT_EQ(Got, Row.Accepted);
    }
}

// Follows one room through its default outline, refused and accepted outlines, a move, turns and a
// change of layer. Each step starts from the state the step before left, so their order matters.
TEST(RoomRule, OutlineIsBoundedMovesAndTurns) {
    TConfinementConstraint Room;
    EXPECT_EQ(Room.VertexCount, 4);
    EXPECT_GT(Room.GetMemorySize(), static_cast<Integer>(sizeof(TPolySegmentArray)));
    Coord X1, Y1, X2, Y2;
    Room.GetBoundingRect(X1, Y1, X2, Y2);
    // The default room reaches from 1000mil to 6000mil both ways; at 10000 units to the mil that
    // is 10000000 to 60000000.
    EXPECT_EQ(X1, 10000000);
    EXPECT_EQ(Y2, 60000000);
    EXPECT_EQ(Room.GetX(), 10000000);
    // More edges than the records hold, or too few records, leave the outline alone.
    std::vector<TPolySegment> Many(MaxPolySegmentRecords + 1);
    EXPECT_FALSE(Room.SetOutline(Many, MaxRoomVertices + 1));
    // Three edges with only three records are refused: the outline needs at least one record more
    // than it has edges.
    EXPECT_FALSE(Room.SetOutline(std::span<const TPolySegment>(Many.data(), 3), 3));
    EXPECT_TRUE(Room.SetOutline(Many, MaxRoomVertices));
    EXPECT_EQ(Room.VertexCount, MaxRoomVertices);
    // Replaces the outline of MaxRoomVertices edges by a plain rectangle with small numbers that
    // are easy to follow.
    Room.SetRectangle(0, 0, 100, 200);
    // The rectangle 0 to 100 by 0 to 200 now covers X 10 to 110 and Y 20 to 220.
    Room.MoveByXY(10, 20);
    Room.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, 10);
    EXPECT_EQ(Y2, 220);
    Room.RotateAroundXY(0, 0, 720);  // whole turns change nothing
    Room.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, 10);
    // A quarter turn takes (x, y) to (-y, x). X now runs from -220 to -20 and Y from 10 to 110.
    Room.RotateAroundXY(0, 0, 90);
    Room.GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(X1, -220);
    EXPECT_EQ(Y1, 10);
    TCoordinates Points;
    EXPECT_TRUE(Room.GetConnectionPoints(Points));
    // Must hold before the points are read by index.
    ASSERT_EQ(Points.Count, 4);
    // The point (-220, 110) is the turned corner (110, 220).
    EXPECT_EQ(Points.X[1], -220);
    EXPECT_EQ(Points.Y[1], 110);
    TPrimShapeList Shapes;
    Room.GetOutlineShapes(Shapes);
    ASSERT_EQ(Shapes.size(), 1u);
    EXPECT_EQ(Shapes[0].X2, -20);
    // A middle layer is not taken over: the room is on the top layer afterwards. The bottom layer
    // below is accepted.
    Room.SetRoomLayer(eMidLayer1);
    EXPECT_EQ(Room.Layer, eTopLayer);
    Room.SetRoomLayer(eBottomLayer);
    EXPECT_EQ(Room.Layer, eBottomLayer);
}

// Sides and Styles are two views of the same choice. Setting the sides rewrites the styles, and
// allowing or clearing single styles updates the side flags in turn.
TEST(TestPointStyleRule, SidesStylesAndOrder) {
    TTestPointStyleRule R;
    R.SetAllowedSides(tpSideTop | tpSideThruHoleBottom);
    // The two sides bring their styles together: bits 1, 2, 4, 5 and 8, which add up to 310.
    EXPECT_EQ(R.Styles, (1u << 5) | (1u << 8) | (1u << 1) | (1u << 2) | (1u << 4));
    R.SetAllowedSides(0);
    EXPECT_EQ(R.Styles, 0);
    // Allowing both bottom styles adds the Bottom flag; clearing one takes it away again.
    R.SetStyleAllowed(0, true);
    // One of the two bottom styles is not enough to raise the flag.
    EXPECT_EQ(R.Sides, 0);
    R.SetStyleAllowed(3, true);
    EXPECT_EQ(R.Sides, tpSideBottom);
    R.SetStyleAllowed(5, false);  // another group's style leaves Bottom alone
    EXPECT_EQ(R.Sides, tpSideBottom);
    R.SetStyleAllowed(0, false);
    EXPECT_EQ(R.Sides, tpSideBottom);  // one bottom style left
    R.SetStyleAllowed(3, false);
    EXPECT_EQ(R.Sides, 0);
    // A style number out of range is answered with false.
    EXPECT_FALSE(R.IsStyleAllowed(16));
    EXPECT_EQ(R.GetStylePosition(7), 7);
    // Style 2 takes place 7 and pushes out style 7, which then has no place and reports -1 until
    // the order is reset.
    R.SetStylePosition(2, 7);
    R.SetStylePosition(2, 10);  // ignored
    EXPECT_EQ(R.GetStylePosition(7), -1);
    R.ResetOrder();
    EXPECT_EQ(R.GetStylePosition(7), 7);
}

// Covers the divisions that have no ordinary result. Nothing of nothing is 0 percent, while a hole
// or width against a zero or negative size counts as enormous, above 1e300, so it exceeds any
// sensible percentage limit.
TEST(HoleSizeRule, PercentOfAZeroSizeIsDefined) {
    EXPECT_DOUBLE_EQ(TMaxMinHoleSizeConstraint::HolePercentOfSize(30, 60), 50.0);
    EXPECT_EQ(TMaxMinHoleSizeConstraint::HolePercentOfSize(0, 0), 0.0);
    EXPECT_GT(TMaxMinHoleSizeConstraint::HolePercentOfSize(10, 0), 1e300);
    // 120000 of 200000 units, or 12mil of 20mil, is 60 percent.
    EXPECT_DOUBLE_EQ(TSMDNeckDownConstraint::WidthPercentOfSize(120000, 200000), 60.0);
    EXPECT_GT(TSMDNeckDownConstraint::WidthPercentOfSize(1, -5), 1e300);
}

}  // namespace
}  // namespace trazelle::test
