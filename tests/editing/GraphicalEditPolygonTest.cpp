// The location process of a polygon: it merges with the polygons of its own net that it
// comes to overlap (hidden while it moves, taken off the board on a commit, shown again on a
// cancel), it is cut back from those of other nets by the clearance, and a move that leaves
// nothing of it is a cancel that restores it exactly. Every move sends one begin-modify and
// exactly one end-modify or modify-cancelled.
#include "editing/GraphicalEditPolygon.h"

#include "EditingFixture.h"
#include "editing/GraphicalEditMove.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "rules/Rule.h"

using namespace trazelle;
using namespace platform;
using editing_test::TEventCounter;
using editing_test::ViewFixture;

namespace {

using TBox = std::array<Integer, 4>;

TBox OutlineBox(const TPoly& P) {
    TBox B{};
    PolySegmentsBoundingRect(P.GetSegments(), P.SegmentCount, B[0], B[1], B[2], B[3]);
    return B;
}

class GraphicalEditPolygonTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        Moved = AddSquare(950000, 950000, 1050000, 1050000, nullptr);
        Other = AddSquare(1100000, 950000, 1200000, 1050000, nullptr);
        PointerAt(ScreenOf(1000000, 1000000));
        View->SetLocation(1000000, 1000000);
    }

    TPoly* AddSquare(Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* Net) {
        auto* P = new TPoly;
        P->Layer = eTopLayer;
        P->TrackWidth = 10000;
        P->Net = Net;
        std::array<TPolySegment, 5> R{};
        const Coord Xs[5] = {X1, X2, X2, X1, X1}, Ys[5] = {Y1, Y1, Y2, Y2, Y1};
        for (int I = 0; I < 5; ++I) R[I].Vx = Xs[I], R[I].Vy = Ys[I];
        P->SetSegments(R, 4);
        Board->AddPrimitive(P);
        return P;
    }

    // Moves the cursor by DX along X and ends the run with the key.
    bool MoveBy(Coord DX, int EndKey) {
        Move(ScreenOf(1000000 + DX, 1000000));
        if (EndKey == 0)
            Click(ScreenOf(1000000 + DX, 1000000));
        else
            Key(EndKey);
        return MovePrimitiveInteractively(*Board, *View, *Moved);
    }

    void GiveOtherANetAndAClearance(Coord Gap) {
        auto* Net = new TNet;
        Net->SetName("GND");
        Board->AddPrimitive(Net);
        Other->Net = Net;
        // The only clearance rule of the board.
        TContainer* List = Board->GetRuleList(0);
        while (List->Count() > 0) {
            auto* Old = static_cast<TPrimitive*>(List->GetItem(0));
            Board->RemovePrimitive(Old);
            Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Old));
        }
        std::unique_ptr<TRule> R = CreateRuleByKind(0);
        R->SetScope1Expression("All");
        R->SetScope2Expression("All");
        dynamic_cast<TClearanceConstraint&>(*R).Gap = Gap;
        R->EnableFlags = 1;
        Board->AddPrimitive(R.release());
        Board->SortRuleLists();
    }

    TPoly* Moved = nullptr;
    TPoly* Other = nullptr;
};

TEST_F(GraphicalEditPolygonTest, MergesWithItsOwnNetAndTakesTheOtherPolygonOff) {
    TEventCounter Counter;
    EXPECT_TRUE(MoveBy(100000, 0));
    EXPECT_EQ(OutlineBox(*Moved), (TBox{1050000, 950000, 1200000, 1050000}));
    EXPECT_FALSE(Other->GetInBoard());
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

TEST_F(GraphicalEditPolygonTest, EscapeShowsTheMergedPolygonAgainAndRestoresTheMovedOne) {
    const TPolySegmentArray Before = Moved->Segments;
    TEventCounter Counter;
    EXPECT_FALSE(MoveBy(100000, VK_ESCAPE));
    EXPECT_EQ(Moved->SegmentCount, 4);
    EXPECT_TRUE(std::equal(Before.begin(), Before.end(), Moved->Segments.begin(),
                           [](auto& A, auto& B) { return A.Kind == B.Kind && A.Vx == B.Vx && A.Vy == B.Vy; }));
    EXPECT_TRUE(Other->GetInBoard());
    EXPECT_TRUE(Other->GetVisible());
    EXPECT_EQ(OutlineBox(*Other), (TBox{1100000, 950000, 1200000, 1050000}));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 0, 1}));
}

TEST_F(GraphicalEditPolygonTest, IsCutBackFromAnotherNetByGapAndHalfTheWidths) {
    GiveOtherANetAndAClearance(10000);
    TEventCounter Counter;
    EXPECT_TRUE(MoveBy(100000, 0));
    // The other polygon's left edge 1100000, less 10000 gap and (10000 + 10000) / 2.
    EXPECT_EQ(OutlineBox(*Moved), (TBox{1050000, 950000, 1080000, 1050000}));
    EXPECT_TRUE(Other->GetInBoard());
    EXPECT_TRUE(Other->GetVisible());
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

TEST_F(GraphicalEditPolygonTest, AMoveThatLeavesNothingIsACancelThatRestoresThePolygon) {
    GiveOtherANetAndAClearance(10000);
    TEventCounter Counter;
    // Right onto the other polygon: wholly inside its clearance zone.
    EXPECT_FALSE(MoveBy(150000, 0));
    EXPECT_EQ(Moved->SegmentCount, 4);
    EXPECT_EQ(OutlineBox(*Moved), (TBox{950000, 950000, 1050000, 1050000}));
    EXPECT_TRUE(Moved->GetInBoard());
    EXPECT_TRUE(Other->GetInBoard());
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 0, 1}));
}

TEST_F(GraphicalEditPolygonTest, MovesFreelyWhereNothingOverlaps) {
    TEventCounter Counter;
    EXPECT_TRUE(MoveBy(-150000, 0));
    EXPECT_EQ(OutlineBox(*Moved), (TBox{800000, 950000, 900000, 1050000}));
    EXPECT_EQ(Counter.Counts(), (std::array<int, 3>{1, 1, 0}));
}

}  // namespace
