// The dynamic reconnector: one link per net with members on both sides, from the nearest
// moving point to the nearest stationary one; the indicator green while the links have not
// grown, red once they have; a move of components only on the component grid, the snap grid
// given back; one begin-modify and exactly one end-modify or modify-cancelled per member, a
// union moving whole, and a cancel that puts everything back.
#include "editing/DynamicReconnector.h"

#include "ScriptedSteps.h"
#include "editing/GraphicalEditMove.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"

#include <map>

using namespace trazelle;
using namespace platform;
using editing_test::StepFixture;

namespace {

// The modify events per subject.
class TSubjectCounter : public TRobot {
public:
    TSubjectCounter() : TRobot(1, "SubjectCounter") {}
    void OnBeginModify(const TPCBEvent& E) override { ++Counts[E.Subject][0]; }
    void OnEndModify(const TPCBEvent& E) override { ++Counts[E.Subject][1]; }
    void OnModifyCancelled(const TPCBEvent& E) override { ++Counts[E.Subject][2]; }
    std::array<int, 3> Of(const void* Subject) { return Counts[Subject]; }
    std::map<const void*, std::array<int, 3>> Counts;
};

class ReconnectorTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        GlobalSystemOptions->DoOnlineDRC = false;
        GlobalSystemOptions->SnapToCentre = false;
        for (Integer L : {eTopLayer, eMultiLayer, eConnectLayer}) View->SetLayerShown(L, true);
        N1 = AddNet("N1");
        N2 = AddNet("N2");
        // U1 at the centre with a pad in each net; U2 to the right holds N1's other pad, a
        // free via to the left N2's.
        U1 = AddComp("U1", C0, C0, {{C0, C0, N1}, {C0, C0 + 20 * Mil, N2}});
        U2 = AddComp("U2", C0 + 100 * Mil, C0, {{C0 + 100 * Mil, C0, N1}});
        auto* V = new TVia;
        V->X = C0 - 50 * Mil, V->Y = C0 + 20 * Mil, V->Diameter = 4 * Mil, V->HoleSize = 2 * Mil;
        V->Net = N2;
        Board->AddPrimitive(V);
    }
    TNet* AddNet(const char* Name) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    struct TPadAt {
        Coord X, Y;
        TNet* Net;
    };
    TComp* AddComp(const char* Designator, Coord X, Coord Y, std::initializer_list<TPadAt> Pads) {
        auto* C = new TComp;
        C->Designator->SetText(Designator);
        C->X = X, C->Y = Y;
        for (const TPadAt& P : Pads) {
            auto* Pad = new TPad;
            Pad->X = P.X, Pad->Y = P.Y, Pad->Layer = eMultiLayer, Pad->Net = P.Net;
            for (Integer L : {eTopLayer, eMidLayer1, eBottomLayer}) {
                Pad->SetStackXSize(L, 4 * Mil);
                Pad->SetStackYSize(L, 4 * Mil);
            }
            C->AddPrimitive(Pad);
        }
        Board->AddPrimitive(C);
        return C;
    }
    TNet* N1 = nullptr;
    TNet* N2 = nullptr;
    TComp* U1 = nullptr;
    TComp* U2 = nullptr;
};

TEST_F(ReconnectorTest, LinksRunBetweenTheNearestPointsAndTheIndicatorTurnsRedOnceTheyGrow) {
    TGroup Group;
    Group.Board = Board.get();
    Group.AddPrimitive(U1);
    {
        TDynamicReconnector Move(Board.get(), &Group, View);
        ASSERT_EQ(Move.Links.size(), 2u);
        const TConnection& L1 = *Move.Links[0]->Line;
        EXPECT_EQ((std::array<Coord, 4>{L1.X1, L1.Y1, L1.X2, L1.Y2}),
                  (std::array<Coord, 4>{C0, C0, C0 + 100 * Mil, C0}));
        EXPECT_DOUBLE_EQ(Move.InitialLength, 150.0 * Mil);
        // The indicator runs from the average moving end by the average pull.
        EXPECT_EQ((std::array<Coord, 4>{Move.IndicatorX1, Move.IndicatorY1, Move.IndicatorX2, Move.IndicatorY2}),
                  (std::array<Coord, 4>{C0, C0 + 10 * Mil, C0 + 25 * Mil, C0 + 10 * Mil}));
        const Cardinal Green = 0x0000FF00, Red = 0x000000FF;
        EXPECT_EQ(Move.IndicatorColor(), Green);
        struct TStep {
            Coord DX, DY;
            double Total;
            Cardinal Color;
        } Steps[] = {
            {10 * Mil, 0, 150.0 * Mil, Green},  // one link shorter by as much as the other grows
            {0, -30 * Mil, 0, Red},  // both longer now
            {0, 30 * Mil, 150.0 * Mil, Green},  // back where the total began
            {0, 5 * Mil, 0, Red},  // off the line to both: longer
        };
        for (const TStep& S : Steps) {
            Group.MoveByXY(S.DX, S.DY);
            Move.RecomputeLinks();
            if (S.Total > 0) EXPECT_DOUBLE_EQ(Move.TotalLength, S.Total);
            EXPECT_EQ(Move.IndicatorColor(), S.Color) << S.DX << " " << S.DY;
        }
        Group.MoveByXY(10 * Mil, 0);
    }
    Group.RemoveAllPrimitives();
}

TEST_F(ReconnectorTest, ANetWithoutStationaryMembersGetsNoLink) {
    auto* Alone = AddNet("ALONE");
    TComp* U3 = AddComp("U3", C0, C0 - 50 * Mil, {{C0, C0 - 50 * Mil, Alone}, {C0 + 10 * Mil, C0 - 50 * Mil, Alone}});
    TGroup Group;
    Group.Board = Board.get();
    Group.AddPrimitive(U3);
    {
        TDynamicReconnector Move(Board.get(), &Group, View);
        EXPECT_TRUE(Move.Links.empty());
        EXPECT_EQ(Move.Nets.size(), 1u);
    }
    Group.RemoveAllPrimitives();
}

TEST_F(ReconnectorTest, CommittedMoveSnapsToTheComponentGridAndEndsEachMemberOnce) {
    Board->ComponentGridSizeX = Board->ComponentGridSizeY = 5 * Mil;
    U1->UnionIndex = U2->UnionIndex = 3;  // U2 moves with U1
    TSubjectCounter Counter;
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(7 * Mil, 2 * Mil));  // the nearest component grid point: 5 mil right
    ClickAt(At(7 * Mil, 2 * Mil));
    EXPECT_TRUE(MovePrimitiveInteractively(*Board, *View, *U1));
    EXPECT_EQ(U1->X, C0 + 5 * Mil);
    EXPECT_EQ(U1->Y, C0);
    EXPECT_EQ(U2->X, C0 + 105 * Mil);
    EXPECT_EQ(Board->SnapGridSizeX, Mil);
    EXPECT_EQ(Board->SnapGridSizeY, Mil);
    EXPECT_EQ(Counter.Of(U1), (std::array<int, 3>{1, 1, 0}));
    EXPECT_EQ(Counter.Of(U2), (std::array<int, 3>{1, 1, 0}));
}

TEST_F(ReconnectorTest, EscapeCancelsEveryMemberOnceAndRestoresTheBoard) {
    TSubjectCounter Counter;
    const Coord PadX = U1->ChildAt(0)->GetX();
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(8 * Mil, 3 * Mil));
    Press('N');  // the links off and on again change nothing
    Press('N');
    Press(VK_ESCAPE);
    EXPECT_FALSE(MovePrimitiveInteractively(*Board, *View, *U1));
    EXPECT_EQ(U1->X, C0);
    EXPECT_EQ(U1->ChildAt(0)->GetX(), PadX);
    EXPECT_TRUE(U1->GetVisible());
    EXPECT_EQ(N1->ConnectionsVisible, 1);
    EXPECT_EQ(N2->ConnectionsVisible, 1);
    EXPECT_EQ(Counter.Of(U1), (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(Counter.Of(U2), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(ReconnectorTest, EnterFinishesLikeAClickAndAMixedGroupKeepsTheSnapGrid) {
    Board->ComponentGridSizeX = Board->ComponentGridSizeY = 5 * Mil;
    auto* Free = new TVia;
    Free->X = C0 + 5 * Mil, Free->Y = C0 - 30 * Mil, Free->Diameter = 4 * Mil, Free->HoleSize = 2 * Mil;
    Board->AddPrimitive(Free);
    TGroup Group;
    Group.Board = Board.get();
    Group.X = C0, Group.Y = C0;
    Group.AddPrimitive(U1);
    Group.AddPrimitive(Free);
    Start(At(0, 0));
    View->SetLocation(C0, C0);
    MoveTo(At(7 * Mil, 2 * Mil));
    Press(VK_RETURN);
    bool Moved = false;
    {
        TDynamicReconnector Move(Board.get(), &Group, View);
        Moved = Move.Execute();
        EXPECT_TRUE(Move.Committed);
    }
    Group.RemoveAllPrimitives();
    EXPECT_TRUE(Moved);
    EXPECT_EQ(U1->X, C0 + 7 * Mil);
    EXPECT_EQ(U1->Y, C0 + 2 * Mil);
    EXPECT_EQ(Free->X, C0 + 12 * Mil);
}

}  // namespace
