// Test points, rooms from components and component text auto-position.
#include "ToolFixture.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"
#include "rules/RuleUnit.h"
#include "services/rules/RuleObjectServices.h"
#include "tools/board/RoomsFromComponents.h"
#include "tools/board/TestPoints.h"
#include "tools/board/TextAutoPosition.h"

namespace trazelle::test {
namespace {

class MarkingToolsTest : public ToolBoard {
protected:
    MarkingToolsTest() { InstallRuleUnit(); }
    ~MarkingToolsTest() override {
        // The board goes first, so that its rules are destroyed while the rule unit is still
        // installed. Left to the base class, the board would outlive the reset.
        Board.reset();
        ResetRuleUnit();
    }
    // R must be the class that CreateRuleByKind makes for Kind, as the static_cast is unchecked.
    // The raw pointer is taken before the move and stays usable while the board holds the rule.
    // Scopes are compiled last, once the rule is on the board.
    template <class R>
    R* AddRule(Integer Kind, const std::string& Scope) {
        std::unique_ptr<TRule> Rule = CreateRuleByKind(Kind);
        Rule->SetScope1Expression(Scope);
        auto* Typed = static_cast<R*>(Rule.get());
        Board->AddNewPrimitive(std::move(Rule));
        Board->MakeRuleNameUnique(Typed);
        RuleObjectServices().CompileBoardRuleScopes(*Board);
        return Typed;
    }
};

TEST_F(MarkingToolsTest, TestPointsGoToTheFirstAcceptableObjectInTheFixedOrder) {
    AddRule<TTestPointUsage>(44, "All");
    auto* Style = AddRule<TTestPointStyleRule>(43, "All");
    // Sizes from 10 to 100 mils are accepted: the 60 mil pad and the 50 mil vias fit, the 200 mil
    // and 5 mil pads don't.
    Style->MinSize = 10 * Mil, Style->MaxSize = 100 * Mil, Style->Grid = 100;
    TNet* A = AddNet("A");
    TPad* Thru = Pad(A, 0, 0, "1", eMultiLayer, 60);
    TVia* V = Via(A, 500 * Mil, 0, 50);
    TPad* Bottom = Pad(A, 1000 * Mil, 0, "2", eBottomLayer, 200);  // too big
    TNet* B = AddNet("B");
    TVia* Done = Via(B, 2000 * Mil, 0, 50);
    // Net B already has a test point, so the finder counts it among the nets but makes no attempt
    // on it.
    Done->SetTestPointTop(true);
    TNet* C = AddNet("C");
    Pad(C, 3000 * Mil, 0, "1", eTopLayer, 5);  // too small: C fails

    const TTestPointCounts Counts = RunTestPointFinder(*Board, true);
    EXPECT_EQ(Counts.Nets, 3);
    EXPECT_EQ(Counts.Attempts, 2) << "B has its test point";
    // Net A offers both a pad and a via of acceptable size; the via wins, although the pad was
    // added first. Of the two attempts, A succeeds and C fails.
    EXPECT_EQ(Counts.Vias, 1);
    EXPECT_EQ(Counts.Failed, 1);
    EXPECT_TRUE(V->GetTestPointBottom());
    EXPECT_TRUE(V->GetSelected());
    EXPECT_FALSE(Bottom->GetTestPointBottom());
    EXPECT_FALSE(Thru->GetTestPointTop() || Thru->GetTestPointBottom());

    // Two are cleared: the one just placed on V and the one set by hand on Done. The second call
    // finds nothing left and returns 0.
    EXPECT_EQ(ClearTestPoints(*Board, true), 2);
    EXPECT_FALSE(V->GetTestPointBottom());
    EXPECT_EQ(ClearTestPoints(*Board, true), 0);
}

TEST_F(MarkingToolsTest, ABoundingRectangleRoomAroundOneRotatedComponentIsItsRotatedGrownRectangle) {
    TComp* R = Component("R1", "R0805", 1000 * Mil, 1000 * Mil);
    R->RotateAroundXY(R->X, R->Y, 30);
    R->SetSelected(true);
    TPrimitive* Room = CreateRoomFromSelection(*Board, rsBoundRect, -1);
    ASSERT_NE(Room, nullptr);
    auto* Region = static_cast<TConfinementConstraint*>(Room);
    const auto Outline = Region->GetOutline();
    ASSERT_EQ(Region->VertexCount, 4);
    bool Slanted = false;
    for (Integer I = 0; I < 4; ++I) Slanted |= Outline[I].Vx != Outline[I + 1].Vx && Outline[I].Vy != Outline[I + 1].Vy;
    EXPECT_TRUE(Slanted) << "not the axis-aligned box";
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the class name open.
    EXPECT_EQ(Region->GetScope1Expression().rfind("InComponentClass('Room Definition", 0), 0u);
    // The same selection again reuses the class and adds a second room.
    TPrimitive* Second = CreateRoomFromSelection(*Board, rsBoundRect, -1);
    ASSERT_NE(Second, nullptr);
    EXPECT_NE(Second, Room);
    EXPECT_EQ(static_cast<TRule*>(Second)->GetScope1Expression(), Region->GetScope1Expression());
}

TEST_F(MarkingToolsTest, AnAxisAlignedHullOfRotatedComponentsHasOnlyStraightEdges) {
    // The two centres are 300 mils apart, and X in the designator keeps the names distinct. At 45
    // degrees the parts' own edges are slanted, so a hull that simply followed them would fail
    // below.
    for (Coord X : {1000 * Mil, 1300 * Mil}) {
        TComp* R = Component("R" + std::to_string(X), "R0805", X, 1000 * Mil);
        R->RotateAroundXY(R->X, R->Y, 45);
        R->SetSelected(true);
    }
    auto* Room = static_cast<TConfinementConstraint*>(CreateRoomFromSelection(*Board, rsAxisAlignedHull, -1));
    ASSERT_NE(Room, nullptr);
    const auto Hull = Room->GetOutline();
    // Four corners and the closing point are the least a closed outline with straight edges can
    // have; this also keeps the loop from passing on an empty hull.
    ASSERT_GE(Hull.size(), 5u);
    for (std::size_t I = 0; I + 1 < Hull.size(); ++I)
        EXPECT_TRUE(Hull[I].Vx == Hull[I + 1].Vx || Hull[I].Vy == Hull[I + 1].Vy) << I;
}

TEST_F(MarkingToolsTest, ARoomIsRefittedAroundItsComponents) {
    TComp* A = Component("R1", "R0805", 1000 * Mil, 1000 * Mil);
    TComp* B = Component("R2", "R0805", 3000 * Mil, 2000 * Mil);
    A->SetSelected(true), B->SetSelected(true);
    auto* Room = static_cast<TConfinementConstraint*>(CreateRoomFromSelection(*Board, rsBoundRect, -1));
    ASSERT_NE(Room, nullptr);
    // Moves R2 from x = 3000 to 5000 mils after the room was made, so the right edge reaches it
    // only if the fit recomputes the outline.
    B->MoveByXY(2000 * Mil, 0);
    Coord X1, Y1, X2, Y2;
    ASSERT_TRUE(FitRoom(*Board, *Room, rsAxisAlignedHull, -1));
    Room->GetBoundingRect(X1, Y1, X2, Y2);
    Coord BX1, BY1, BX2, BY2;
    B->GetBoundingRect(BX1, BY1, BX2, BY2);
    EXPECT_GE(X2, BX2);
    // No component here is called NONE, so the room has nothing to surround and the fit reports
    // false. The scopes are compiled again so that the fit works with the new expression.
    Room->SetScope1Expression("InComponent('NONE')");
    RuleObjectServices().CompileBoardRuleScopes(*Board);
    EXPECT_FALSE(FitRoom(*Board, *Room, rsAxisAlignedHull, -1));
}

TEST_F(MarkingToolsTest, NoSelectionMakesNoRoom) {
    Component("R1", "R0805", 0, 0);
    // A component is on the board but none is selected: the result is null, so callers must check
    // it before casting.
    EXPECT_EQ(CreateRoomFromSelection(*Board, rsConvexHull, -1), nullptr);
}

TEST_F(MarkingToolsTest, AutopositionMovesOnlyTheDesignatorsAndKeepsTheSettings) {
    TComp* A = Component("R1", "R0805", 1000 * Mil, 1000 * Mil);
    TComp* B = Component("R2", "R0805", 3000 * Mil, 1000 * Mil);
    A->SetSelected(true);
    // The stored setting differs from the right-below asked for in the command, so the later check
    // shows that the placement is applied without being saved in the component.
    A->NameAutoPosition = tapManual;
    // Positions are taken before the command runs, for the texts that must not move: the selected
    // component's comment and the unselected component's designator.
    const Coord CommentX = A->Comment->X, CommentY = A->Comment->Y;
    const Coord BX = B->Designator->X;
    TServiceCommand Command;
    Command.Board = Board.get();
    Command.Keyword = "NAME";
    Command.Parameters = "TextType=Name|Autoposition=right-below";
    std::string Reply;
    ASSERT_TRUE(RunAutopositionComponentTexts(Command, Reply));
    Coord X1, Y1, X2, Y2;
    A->GetFootprintRect(X1, Y1, X2, Y2);
    // The left bound allows 100 mils inside the footprint's right edge, while below is strict: Y
    // must be less than the lower edge Y1.
    EXPECT_GE(A->Designator->X, X2 - 100 * Mil);
    EXPECT_LT(A->Designator->Y, Y1);
    EXPECT_EQ(A->Comment->X, CommentX);
    EXPECT_EQ(A->Comment->Y, CommentY);
    EXPECT_EQ(A->NameAutoPosition, tapManual);
    EXPECT_EQ(B->Designator->X, BX) << "unselected components stay";
}

}  // namespace
}  // namespace trazelle::test
