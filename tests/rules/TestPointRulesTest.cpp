// The test-point rules on small boards: side, size, hole and grid of marked pads and vias, the
// ban under components, and the number of test points a net may carry.
#include "rules/TestPointRules.h"

#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class TestPointRulesTest : public RuleCheckTest {
protected:
    TPad* TestPad(Coord X, Coord Y, TLayer L, Coord Size, bool Top, bool Bottom) {
        TPad* P = FreePad("TP", X, Y, L);
        P->SetTopXSize(Size), P->SetTopYSize(Size), P->SetBotXSize(Size), P->SetBotYSize(Size);
        P->SetTestPointTop(Top);
        P->SetTestPointBottom(Bottom);
        return P;
    }
    // Whether the object's style check reports it (the first violation's second object in
    // Second).
    bool Reported(TPrimitive* P, TPrimitive** Second = nullptr) {
        const std::vector<TViolation*> V = Check(P, {43});
        if (Second) *Second = V.empty() ? nullptr : V[0]->Primitive2;
        return !V.empty();
    }
};

TEST_F(TestPointRulesTest, StyleRuleJudgesSideSizeHoleAndGridOfTestPointPads) {
    auto* R = Rule<TTestPointStyleRule>(43);
    struct TCase {
        const char* What;
        Coord X;
        TLayer Layer;
        Coord Size;
        bool Top, Bottom;
        Byte Sides;
        bool Reported;
    } Cases[] = {
        {"50 mil top SMD pad on the grid", 1000 * Mil, eTopLayer, 50 * Mil, true, false, 15, false},
        {"30 mil is below the minimum", 1000 * Mil, eTopLayer, 30 * Mil, true, false, 15, true},
        {"100 mil is the maximum itself", 1000 * Mil, eTopLayer, 100 * Mil, true, false, 15, false},
        {"X = 12345 units is off the 1 mil grid", 12345, eTopLayer, 50 * Mil, true, false, 15, true},
        {"top SMD pad without the Top side", 1000 * Mil, eTopLayer, 50 * Mil, true, false, 14, true},
        {"bottom thru-hole pad needs Thru-Hole Bottom, whatever Bottom says", 1000 * Mil, eMultiLayer, 50 * Mil, false,
         true, 7, true},
        {"bottom thru-hole pad with Thru-Hole Bottom only", 1000 * Mil, eMultiLayer, 50 * Mil, false, true, 8, false},
        {"no test point: never judged", 12345, eTopLayer, 5 * Mil, false, false, 0, false},
    };
    for (const TCase& C : Cases) {
        R->SetAllowedSides(C.Sides);
        TPad* P = TestPad(C.X, 1000 * Mil, C.Layer, C.Size, C.Top, C.Bottom);
        EXPECT_EQ(Reported(P), C.Reported) << C.What;
        Board->RemovePrimitive(P);
        delete P;
    }
    // The hole window, and a grid of 0 switches the grid test off.
    TPad* Thru = TestPad(12345, 0, eMultiLayer, 50 * Mil, true, false);
    R->SetAllowedSides(15);
    R->Grid = 0;
    EXPECT_FALSE(Reported(Thru));
    Thru->HoleSize = 45 * Mil;
    EXPECT_TRUE(Reported(Thru));
}

TEST_F(TestPointRulesTest, ViaSideDependsOnTheLayerItReaches) {
    auto* R = Rule<TTestPointStyleRule>(43);
    TVia* V = Via(1000 * Mil, 1000 * Mil);  // top to bottom
    V->SetTestPointTop(true);
    R->SetAllowedSides(tpSideTop);
    EXPECT_TRUE(Reported(V));  // it reaches the bottom: Thru-Hole Top is needed
    R->SetAllowedSides(tpSideThruHoleTop);
    EXPECT_FALSE(Reported(V));
    V->Diameter = 30 * Mil;  // its size on the start and end layers
    EXPECT_TRUE(Reported(V));
    V->Diameter = 50 * Mil;
    // A blind via from the top to a mid layer of the stack is a top-side test point.
    Board->GetLayer(eMidLayer1)->MoveBelow(Board->GetLayer(eTopLayer));
    V->EndLayer = eMidLayer1;
    EXPECT_TRUE(Reported(V));
    R->SetAllowedSides(tpSideTop);
    EXPECT_FALSE(Reported(V));
}

TEST_F(TestPointRulesTest, UnderComponentBanReportsTheComponentOfTheTestPointsSide) {
    auto* R = Rule<TTestPointStyleRule>(43);
    R->UnderComponent = 0;
    TComp* Top = Component("U1", "SO8", 2);  // pads at 100 and 200 mil on the top layer
    TPad* P = TestPad(150 * Mil, 0, eTopLayer, 50 * Mil, true, false);
    TPrimitive* Second = nullptr;
    EXPECT_TRUE(Reported(P, &Second));
    EXPECT_EQ(Second, Top);
    // The same through the batch check's component tree.
    BuildComponentCheckCache(*Board);
    Second = nullptr;
    EXPECT_TRUE(Reported(P, &Second));
    EXPECT_EQ(Second, Top);
    FreeComponentCheckCache();
    // A component on the bottom side is no obstacle for a top test point.
    Top->Layer = eBottomLayer;
    EXPECT_FALSE(Reported(P));
    // With test points allowed under components nothing is reported.
    R->UnderComponent = 1;
    Top->Layer = eTopLayer;
    EXPECT_FALSE(Reported(P));
}

TEST_F(TestPointRulesTest, UsageRuleCountsTheTestPointsOfANet) {
    auto* R = Rule<TTestPointUsage>(44);
    TNet* N = Net("N");
    TNet* Empty = Net("E");
    TPad* A = FreePad("1", 0, 0, eTopLayer, N);
    TVia* B = Via(100 * Mil, 0, N);
    A->SetTestPointTop(true);
    B->SetTestPointTop(true);
    B->SetTestPointBottom(true);  // one via, counted once
    EXPECT_EQ(CountNetTestPoints(*N), 2);
    struct TCase {
        Byte Valid, Multiple;
        bool TwoReported, NoneReported;
    } Cases[] = {
        {tvRequired, 0, true, true},  // two are too many, none too few
        {tvRequired, 1, false, true}, {tvInvalid, 0, true, false},
        {tvInvalid, 1, true, false},  {tvDontCare, 0, false, false},
    };
    for (const TCase& C : Cases) {
        R->Valid = C.Valid, R->AllowMultiple = C.Multiple;
        EXPECT_EQ(!Check(N, {44}).empty(), C.TwoReported) << int(C.Valid) << int(C.Multiple);
        EXPECT_EQ(!Check(Empty, {44}).empty(), C.NoneReported) << int(C.Valid) << int(C.Multiple);
    }
    B->SetTestPointTop(false), B->SetTestPointBottom(false);
    R->Valid = tvRequired, R->AllowMultiple = 0;
    EXPECT_TRUE(Check(N, {44}).empty());  // exactly one
}

TEST(TestPointStyleTexts, AllowedSideColumnNamesTheSetSides) {
    TTestPointStyleRule R;
    EXPECT_EQ(R.GetValueColumnText(2), "Allow Top & Allow Bottom & Allow ThruHole Top & Allow ThruHole Bottom");
    R.SetAllowedSides(0);
    EXPECT_EQ(R.GetValueColumnText(2), "");
    EXPECT_EQ(R.Styles, 0);
    R.SetAllowedSides(tpSideThruHoleBottom);
    EXPECT_EQ(R.GetValueColumnText(2), "Allow ThruHole Bottom");
    EXPECT_EQ(R.Styles, (1 << 1) | (1 << 2) | (1 << 4));
}

}  // namespace
}  // namespace trazelle::test
