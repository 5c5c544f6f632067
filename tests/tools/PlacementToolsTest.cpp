// Alignment, arrangement, move to grid, shove and placement from a pick-and-place file.
#include "ToolFixture.h"
#include "model/board/Sheet.h"
#include "tools/board/Alignment.h"
#include "tools/board/MoveToGrid.h"

namespace trazelle::test {
namespace {

class PlacementToolsTest : public ToolBoard {
protected:
    TComp* Selected(const std::string& D, Coord X, Coord Y, const std::string& Footprint = "R0805") {
        TComp* C = Component(D, Footprint, X, Y);
        C->SetSelected(true);
        return C;
    }
    // Edges come from the selection rectangle and not from the component's origin, since alignment
    // works on edges. Y grows upwards, so Top reads Y2.
    static Coord Left(const TComp* C) {
        Coord X1, Y1, X2, Y2;
        C->GetSelectionRectangle(X1, Y1, X2, Y2);
        return X1;
    }
    static Coord Right(const TComp* C) {
        Coord X1, Y1, X2, Y2;
        C->GetSelectionRectangle(X1, Y1, X2, Y2);
        return X2;
    }
    static Coord Top(const TComp* C) {
        Coord X1, Y1, X2, Y2;
        C->GetSelectionRectangle(X1, Y1, X2, Y2);
        return Y2;
    }
};

TEST_F(PlacementToolsTest, AlignLeftStacksOrLinesUp) {
    // One above the other: all take the first one's left edge.
    TComp* A = Selected("R1", 100 * Mil, 0);
    TComp* B = Selected("R2", 400 * Mil, 500 * Mil);
    TComp* C = Selected("R3", 700 * Mil, 1000 * Mil);
    // The same akLeft call is used for both halves of the test; whether the components' Y ranges
    // overlap decides between one shared left edge and a row.
    AlignSelectedComponents(*Board, nullptr, akLeft);
    EXPECT_EQ(Left(B), Left(A));
    EXPECT_EQ(Left(C), Left(A));
    // Side by side with overlapping Y ranges: each goes to the right edge of the one before,
    // with the clearance margin (10 mil without a rule) on both sides.
    for (TComp* X : {A, B, C}) X->MoveByXY(-X->X, -X->Y);
    // All three now sit at Y 0 with their origins at 0, 2000 and 4000 mil, far enough apart that
    // the row can only come from pulling them together.
    A->MoveByXY(0, 0), B->MoveByXY(2000 * Mil, 0), C->MoveByXY(4000 * Mil, 0);
    AlignSelectedComponents(*Board, nullptr, akLeft);
    EXPECT_EQ(Left(B), Right(A) + 2 * ComponentClearanceMargin(*Board));
    EXPECT_EQ(Left(C), Right(B) + 2 * ComponentClearanceMargin(*Board));
}

TEST_F(PlacementToolsTest, SpaceEquallyNeedsThreeAndTwoGroups) {
    TComp* A = Selected("R1", 0, 0);
    TComp* B = Selected("R2", 3000 * Mil, 0);
    AlignSelectedComponents(*Board, nullptr, akSpreadHorizontal);
    EXPECT_EQ(B->X, 3000 * Mil) << "two components stay";
    // Its origin is just 10 mil to the right of R1's, near enough to share a group with it, while
    // R2 at 3000 mil forms the second group.
    TComp* C = Selected("R3", 10 * Mil, 1000 * Mil);
    const Coord CX = C->X;
    AlignSelectedComponents(*Board, nullptr, akSpreadHorizontal);
    // R1 and R3 form one group within a grid step: G is 1, R3 takes R1's X1, R2 stays.
    EXPECT_EQ(Left(C), Left(A));
    EXPECT_NE(C->X, CX);
    EXPECT_EQ(B->X, 3000 * Mil);
}

TEST_F(PlacementToolsTest, ArrangeInARectangleTallestFirstFromTheTopLeft) {
    TComp* R = Selected("R1", 5000 * Mil, 5000 * Mil);
    TComp* U = Selected("U1", 7000 * Mil, 5000 * Mil, "SO8");
    TComp* Locked = Selected("R2", 9000 * Mil, 5000 * Mil);
    // Selected like the others but not moveable, so the arrangement must pass over it.
    Locked->SetMoveable(false);
    ArrangeComponentsInRectangle(*Board, 0, 0, 3000 * Mil, 2000 * Mil);
    const Coord M = ComponentClearanceMargin(*Board);
    EXPECT_EQ(Left(U), M);
    // The 100000 units are 10 mil. With the 10 mil margin used when no rule exists, the top edge
    // lies at 2000 - 10 - 10 = 1980 mil. U1 was added second, so being placed first shows that
    // height decides.
    EXPECT_EQ(Top(U), 2000 * Mil - 100000 - M);
    EXPECT_EQ(Left(R), Right(U) + 2 * M);
    EXPECT_EQ(Locked->X, 9000 * Mil);
}

TEST_F(PlacementToolsTest, OutsideTheBoardWithoutKeepOutsUsesTheOutline) {
    TBoardOutline* Outline = Board->EnsureBoardOutline();
    const auto V = [](Coord VX, Coord VY) {
        TPolySegment S;
        S.Vx = VX, S.Vy = VY;
        return S;
    };
    const Coord E = 3000 * Mil;
    // The last point repeats the first to close the square, which is why there are five points but
    // the segment count passed on is 4.
    const std::vector<TPolySegment> Square{V(0, 0), V(E, 0), V(E, E), V(0, E), V(0, 0)};
    Outline->SetSegments(Square, 4);
    Outline->Validate();
    Coord X1, Y1, X2, Y2;
    Outline->GetBoundingRect(X1, Y1, X2, Y2);
    // Checks that the outline really gave the board its 3000 mil extent, as the positions below
    // are judged against this rectangle.
    ASSERT_EQ(X2, E);
    std::vector<TComp*> C;
    // All five start inside the board, at X 0 to 2000 mil, so each one counted below must have
    // been moved out.
    for (int I = 0; I < 5; ++I) C.push_back(Selected("R" + std::to_string(I + 1), 500 * Mil * I, 0));
    ArrangeComponentsOutsideBoard(*Board);
    Integer Above = 0, Beside = 0;
    for (TComp* P : C) {
        Coord A, B, CC, D;
        P->GetSelectionRectangle(A, B, CC, D);
        // B is the lower edge and A the left edge, so a component counts only when it lies wholly
        // above or wholly to the right of the outline.
        if (B > Y2) ++Above;
        if (A > X2) ++Beside;
    }
    EXPECT_EQ(Above, 3);
    EXPECT_EQ(Beside, 2);
}

TEST_F(PlacementToolsTest, MoveToGridFromTheOriginTiesToTheTruncatedMultiple) {
    Board->OriginX = Board->OriginY = 1000 * Mil;
    Board->ComponentGridSizeX = Board->ComponentGridSizeY = 20 * Mil;
    struct Case {
        Coord From, To;
    };
    std::vector<std::pair<TComp*, Coord>> Expected;
    // Distances are measured from the origin at 1000 mil on a 20 mil grid. 13 mil rounds up to 20
    // and 9 down to 0, while 10 is exactly halfway and goes to 0, the multiple that truncation
    // gives.
    for (const Case& K : {Case{1013, 1020}, Case{1009, 1000}, Case{1010, 1000}}) {
        TComp* C = Selected("R" + std::to_string(K.From), 0, 0);
        // MoveByXY takes a distance, so the current position is subtracted to land on an absolute
        // one. Y is put on the origin, which leaves X alone to be snapped.
        C->MoveByXY(K.From * Mil - C->X, 1000 * Mil - C->Y);
        Expected.emplace_back(C, K.To * Mil);
    }
    TComp* Unselected = Component("R99", "R0805", 1013 * Mil, 1000 * Mil);
    MoveSelectedComponentsToGrid(*Board);
    for (const auto& [C, X] : Expected) EXPECT_EQ(C->X, X) << C->Designator->GetText();
    EXPECT_EQ(Unselected->X, 1013 * Mil);

    // A grid below 5 mil is stored as 5 mil.
    TServiceCommand Command;
    Command.Process = "MoveAllComponentsToGrid";
    Command.Board = Board.get();
    Command.Parameters = "Grid=2mil";
    std::string Reply;
    ASSERT_TRUE(RunMoveAllComponentsToGrid(Command, Reply));
    EXPECT_EQ(Board->ComponentGridSizeX, 5 * Mil);
    EXPECT_EQ(Board->ComponentGridSizeY, 5 * Mil);
    // GridX changes X alone, so Y keeps the 5 mil stored by the previous command.
    Command.Parameters = "GridX=40mil";
    RunMoveAllComponentsToGrid(Command, Reply);
    EXPECT_EQ(Board->ComponentGridSizeX, 40 * Mil);
    EXPECT_EQ(Board->ComponentGridSizeY, 5 * Mil);
}

TEST_F(PlacementToolsTest, AShoveWithAFixedSeedIsTheSameEveryRun) {
    Fill(nullptr, -5000 * Mil, -5000 * Mil, 5000 * Mil, 5000 * Mil, eMechanical1);  // the board's extent
    const auto Positions = [&] {
        std::vector<std::pair<Coord, Coord>> P;
        Board->ForEachComponent([&](TPrimitive* C) { P.emplace_back(C->GetX(), C->GetY()); });
        return P;
    };
    std::vector<std::vector<std::pair<Coord, Coord>>> Runs;
    for (int Run = 0; Run < 2; ++Run) {
        // Each run gets a new board, so no position left by the first run can influence the
        // second.
        Board = std::make_unique<TBoard>(&Document);
        Fill(nullptr, -5000 * Mil, -5000 * Mil, 5000 * Mil, 5000 * Mil, eMechanical1);
        TComp* Start = Component("U1", "SO8", 0, 0);
        for (int I = 0; I < 6; ++I) Component("R" + std::to_string(I), "R0805", 0, 0);  // equal centres
        // Must be seeded again before each shove; otherwise the second run would go on from where
        // the first left the random sequence.
        SeedShoveRandom(42);
        ShoveFrom(*Board, *Start, 3);
        Runs.push_back(Positions());
    }
    EXPECT_EQ(Runs[0], Runs[1]);
    Integer Moved = 0;
    for (const auto& [X, Y] : Runs[0]) Moved += X != 0 || Y != 0;
    // Without this, two runs that moved nothing would also compare equal and the test would prove
    // nothing.
    EXPECT_GT(Moved, 0);
}

TEST_F(PlacementToolsTest, PlaceFromAPickAndPlaceFile) {
    TComp* R = Component("R1", "R0805", 0, 0);
    TComp* Locked = Component("R2", "R0805", 0, 0);
    Locked->SetMoveable(false);
    const std::string File = Folder + "\\Place.PIK";
    // The lower-case r1 must find R1, and the blanks after Pull-up must be trimmed. A locked
    // component and a designator that is not on the board are passed over without making the call
    // fail.
    platform::WriteFileAtomic(File,
                              "Designator Footprint Mid X Mid Y\r\n"
                              "r1 R0805 1000mil 2000mil 0 0 0 0 B 90.00 Pull-up  \r\n"
                              "R2 R0805 500mil 500mil 0 0 0 0 T 0\r\n"
                              "X9 R0805 1mil 1mil 0 0 0 0 T 0\r\n");
    ASSERT_TRUE(PlaceComponentsFromPickPlaceFile(*Board, File));
    EXPECT_EQ(R->Layer, eBottomLayer);
    EXPECT_DOUBLE_EQ(R->Rotation, 90.0);
    EXPECT_EQ(R->Comment->GetText(), "Pull-up");
    const TPad* P1 = R->FindPadByName("1");
    const TPad* P2 = R->FindPadByName("2");
    // The file's Mid X and Mid Y give the point halfway between the pads, not the component's
    // origin, so the check averages both pads after the flip and the rotation.
    EXPECT_EQ((P1->X + P2->X) / 2, 1000 * Mil);
    EXPECT_EQ((P1->Y + P2->Y) / 2, 2000 * Mil);
    EXPECT_EQ(Locked->X, 0);
    EXPECT_FALSE(PlaceComponentsFromPickPlaceFile(*Board, Folder + "\\none.PIK"));
}

}  // namespace
}  // namespace trazelle::test
