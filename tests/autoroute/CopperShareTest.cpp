#include "autoroute/CopperShare.h"

#include "TentativeRouteBoard.h"
#include "autoroute/BoardImport.h"
#include "autoroute/ConnectionCleanup.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class CopperShareTest : public TentativeRouteBoard {
protected:
    // A net of a shared pad and two more, 1000 mil to its right and 1000 mil above it: its
    // connections run from the shared pad to each of the others.
    void Fork() {
        TNet* Net = AddNet("FORK");
        AddPad(Net, 0, 0);
        AddPad(Net, 1000 * Mil, 0);
        AddPad(Net, 0, 1000 * Mil);
    }
    TNet* AddNet(const char* Name) {
        auto* Net = new TNet;
        Net->SetName(Name);
        Board->AddPrimitive(Net);
        return Net;
    }
    // A square top-layer surface pad of the net.
    void AddPad(TNet* Net, Coord X, Coord Y, Coord Size = 40 * Mil) {
        auto* P = new TPad;
        P->SetName("1");
        P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
        P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(Size), P->SetTopYSize(Size);
        Board->AddPrimitive(P);
        Net->AddPrimitive(P);
    }
    // The connection between the shared pad and the pad at (DX, DY) from it, and the shared
    // pad's router position.
    static SmallInt ConnectionTo(Integer DX, Integer DY, Integer& SX, Integer& SY) {
        std::vector<SmallInt> Own;
        for (SmallInt K = 1; K <= 20; ++K)
            if (const TTrace* T = GetConnection(K); T && T->Net && T->Net->GetName() == "FORK") Own.push_back(K);
        if (Own.size() != 2) return 0;
        const TTrace* A = GetConnection(Own[0]);
        const TTrace* B = GetConnection(Own[1]);
        // the shared pad is the end the two connections have in common
        for (const TCorner* P : {A->GetCorner(0), A->LastCorner()})
            for (const TCorner* Q : {B->GetCorner(0), B->LastCorner()})
                if (P->X == Q->X && P->Y == Q->Y) SX = P->X, SY = P->Y;
        for (const SmallInt K : Own) {
            const TTrace* T = GetConnection(K);
            for (const TCorner* E : {T->GetCorner(0), T->LastCorner()})
                if (E->X == SX + DX && E->Y == SY + DY) return K;
        }
        return 0;
    }
    // A tentative route of the connection along points from the shared pad.
    // A corner of a route from the shared pad: its layer is that of the segment leaving it.
    struct TPoint {
        Integer X, Y;
        Byte Layer = eTopLayer;
        bool Via = false;
    };
    static void RouteFrom(TAutorouter& R, SmallInt K, Integer SX, Integer SY, const std::vector<TPoint>& Points) {
        TTrace T;
        LoadConnectionTrace(K, T);
        const bool FromShared = T.GetCorner(0)->X == SX && T.GetCorner(0)->Y == SY;
        if (!FromShared) T.Reverse();
        T.SetCornerCount(Integer(Points.size()));
        for (std::size_t I = 0; I < Points.size(); ++I) {
            TCorner& C = *T.GetCorner(Integer(I));
            C.SetX(SX + Points[I].X);
            C.SetY(SY + Points[I].Y);
            C.SetLayer(I + 1 < Points.size() ? Points[I].Layer : Byte(0));
            C.SetWidth(NetRoutingWidth(T.Net));
            C.SetVia(Points[I].Via ? FindViaTemplate(eTopLayer, eBottomLayer, T.Net) : nullptr);
            C.Flags = 0;
        }
        if (!FromShared) T.Reverse();
        R.Alternates.PutTrace(K, 0, T);
    }
    // The connections to the right and up, and a new level for their routes.
    static bool Pair(TAutorouter& R, Integer& SX, Integer& SY, SmallInt& Right, SmallInt& Up) {
        Right = ConnectionTo(1000 * M, 0, SX, SY);
        Up = ConnectionTo(0, 1000 * M, SX, SY);
        if (!Right || !Up || Right == Up) return false;
        R.Alternates.BeginLevel();
        return true;
    }
    // In a new level: the connection to the right straight, the one up 15 mil beside it for
    // 600 mil, then up and back to the third pad.
    static void SideBySide(TAutorouter& R, Integer& SX, Integer& SY, SmallInt& Right, SmallInt& Up) {
        if (!Pair(R, SX, SY, Right, Up)) return;
        RouteFrom(R, Right, SX, SY, {{0, 0}, {1000 * M, 0}});
        RouteFrom(R, Up, SX, SY, {{0, 0}, {15 * M, 15 * M}, {600 * M, 15 * M}, {600 * M, 1000 * M}, {0, 1000 * M}});
    }
    // The tentative route of the connection from the shared pad, relative to it.
    static std::vector<std::pair<Integer, Integer>> FromShared(TAutorouter& R, SmallInt K, Integer SX, Integer SY) {
        TTrace T;
        R.Alternates.GetTrace(K, T);
        if (T.GetCorner(0)->X != SX || T.GetCorner(0)->Y != SY) T.Reverse();
        std::vector<std::pair<Integer, Integer>> P;
        for (Integer I = 0; I < T.GetCornerCount(); ++I) P.push_back({T.GetCorner(I)->X - SX, T.GetCorner(I)->Y - SY});
        return P;
    }
};

TEST_F(CopperShareTest, ARouteRunningBesideAnotherOfItsNetFollowsItAndLeavesItWithAnOctilinearBend) {
    Fork();
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        SideBySide(R, SX, SY, Right, Up);
        ASSERT_TRUE(Right && Up && Right != Up);
        const auto Before = FromShared(R, Right, SX, SY);
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_EQ(FromShared(R, Right, SX, SY), Before);
        // the route now runs on the other one's line from the pad, then to its own pad with
        // octilinear bends of 90 degrees or more
        const auto After = FromShared(R, Up, SX, SY);
        ASSERT_GE(After.size(), 3u);
        EXPECT_EQ(After[1].second, 0);
        EXPECT_GE(After[1].first, 15 * M);
        EXPECT_EQ(After.back(), (std::pair<Integer, Integer>{0, 1000 * M}));
        for (std::size_t I = 1; I + 1 < After.size(); ++I)
            EXPECT_TRUE(IsOctilinearBend(After[I].first, After[I].second, After[I - 1].first, After[I - 1].second,
                                         After[I + 1].first, After[I + 1].second))
                << "corner " << I;
        EXPECT_TRUE(Clear(R, Up));
    });
}

TEST_F(CopperShareTest, OfTwoViasOfOneNetCloserThanTheirClearanceOneRouteRunsOnToTheOther) {
    Fork();
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        ASSERT_TRUE(Pair(R, SX, SY, Right, Up));
        const Byte Bottom = eBottomLayer;
        // to the right with a stretch on the bottom from a via 400 mil out
        RouteFrom(R, Right, SX, SY, {{0, 0}, {400 * M, 0, Bottom, true}, {600 * M, 0, eTopLayer, true}, {1000 * M, 0}});
        // up by way of a via 40 mil above the other one
        RouteFrom(R, Up, SX, SY,
                  {{0, 0},
                   {0, 100 * M},
                   {400 * M, 100 * M},
                   {400 * M, 40 * M, Bottom, true},
                   {400 * M, 500 * M, eTopLayer, true},
                   {0, 900 * M},
                   {0, 1000 * M}});
        ASSERT_TRUE(Clear(R, Up));
        const auto Before = FromShared(R, Right, SX, SY);
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_EQ(FromShared(R, Right, SX, SY), Before);
        const auto After = FromShared(R, Up, SX, SY);
        EXPECT_NE(std::find(After.begin(), After.end(), std::pair<Integer, Integer>{400 * M, 0}), After.end())
            << testing::PrintToString(After);
        EXPECT_EQ(std::find(After.begin(), After.end(), std::pair<Integer, Integer>{400 * M, 40 * M}), After.end());
        EXPECT_TRUE(Clear(R, Up));
    });
}

TEST_F(CopperShareTest, NothingChangesInTheFanOutToPlanePassNorAfterAStopRequest) {
    Fork();
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        SideBySide(R, SX, SY, Right, Up);
        ASSERT_TRUE(Right && Up && Right != Up);
        const auto Before = FromShared(R, Up, SX, SY);
        const SmallInt Level = R.Alternates.GetLevel();
        R.PassName = "FAN OUT TO PLANE";
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_EQ(FromShared(R, Up, SX, SY), Before);
        R.PassName.clear();
        R.AbortFlags |= afStopRequested;
        EXPECT_TRUE(CleanCopperShare(R));
        R.AbortFlags = 0;
        EXPECT_EQ(FromShared(R, Up, SX, SY), Before);
        EXPECT_EQ(R.Alternates.GetLevel(), Level);
    });
}

TEST_F(CopperShareTest, AViaBesideASegmentOfItsNetMovesOntoTheSegmentAtTheFootOfItsNextCorner) {
    Fork();
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        ASSERT_TRUE(Pair(R, SX, SY, Right, Up));
        const Byte Bottom = eBottomLayer;
        RouteFrom(R, Right, SX, SY, {{0, 0}, {1000 * M, 0}});
        // up by way of a via 30 mil beside the other route, then on the bottom to (600, 260)
        RouteFrom(R, Up, SX, SY,
                  {{0, 0},
                   {0, 200 * M},
                   {200 * M, 200 * M},
                   {370 * M, 30 * M, Bottom, true},
                   {600 * M, 260 * M, Bottom},
                   {600 * M, 1000 * M, eTopLayer, true},
                   {0, 1000 * M}});
        ASSERT_TRUE(Clear(R, Up));
        const auto Before = FromShared(R, Right, SX, SY);
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_EQ(FromShared(R, Right, SX, SY), Before);
        TTrace T;
        R.Alternates.GetTrace(Up, T);
        std::vector<std::pair<Integer, Integer>> Vias;
        for (Integer I = 0; I < T.GetCornerCount(); ++I)
            if (T.GetCorner(I)->Via) Vias.push_back({T.GetCorner(I)->X - SX, T.GetCorner(I)->Y - SY});
        // the via stands on the other route where the foot of (600, 260) lies
        EXPECT_NE(std::find(Vias.begin(), Vias.end(), std::pair<Integer, Integer>{600 * M, 0}), Vias.end())
            << testing::PrintToString(FromShared(R, Up, SX, SY));
        EXPECT_EQ(std::find(Vias.begin(), Vias.end(), std::pair<Integer, Integer>{370 * M, 30 * M}), Vias.end());
        EXPECT_TRUE(Clear(R, Up));
    });
}

TEST_F(CopperShareTest, RoutesOfOtherNetsAreLeftAsTheyAre) {
    Fork();
    // a pair of pads of another net left and right of the fork, its route crossing the route up
    TNet* OtherNet = AddNet("OTHER");
    AddPad(OtherNet, -300 * Mil, 500 * Mil);
    AddPad(OtherNet, 1300 * Mil, 500 * Mil);
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        SideBySide(R, SX, SY, Right, Up);
        ASSERT_TRUE(Right && Up && Right != Up);
        SmallInt Other = 0;
        for (SmallInt K = 1; K <= 20 && !Other; ++K)
            if (GetConnection(K) && GetConnection(K)->Net != GetConnection(Up)->Net) Other = K;
        ASSERT_NE(Other, 0);
        TTrace T;
        LoadConnectionTrace(Other, T);
        // straight along y = 500 over the route up at x = 600, and a stretch 15 mil beside the
        // route to the right
        const Integer OX = T.GetCorner(0)->X, OY = T.GetCorner(0)->Y;
        const Integer Toward = T.LastCorner()->X < OX ? -1 : 1;
        T.SetCornerCount(2);
        T.GetCorner(0)->SetLayer(eTopLayer);
        T.GetCorner(0)->SetWidth(NetRoutingWidth(T.Net));
        T.GetCorner(1)->SetX(OX + Toward * 1600 * M);
        T.GetCorner(1)->SetY(OY);
        T.GetCorner(1)->SetLayer(0);
        R.Alternates.PutTrace(Other, 0, T);
        const auto Shape = Tentative(R, Other);
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_EQ(Tentative(R, Other), Shape);
        // the fork's own pair is still shared
        EXPECT_EQ(FromShared(R, Up, SX, SY)[1].second, 0);
    });
}

TEST_F(CopperShareTest, APairWhoseSharedRouteWouldBreakTheRulesIsLeftAsItWas) {
    Fork();
    // a pad of another net 20 mil below the route to the right: that route passes it 5 mil too
    // close, the route beside it 15 mil farther off passes it clear
    AddPad(AddNet("OTHER"), 300 * Mil, -20 * Mil, 20 * Mil);
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        SideBySide(R, SX, SY, Right, Up);
        ASSERT_TRUE(Right && Up && Right != Up);
        ASSERT_FALSE(Clear(R, Right));
        ASSERT_TRUE(Clear(R, Up));
        const auto Before = FromShared(R, Up, SX, SY);
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_TRUE(Clear(R, Up));
        EXPECT_EQ(FromShared(R, Up, SX, SY), Before);
    });
}

TEST_F(CopperShareTest, APlaneNetIsLeftAsItIs) {
    Fork();
    Board->LayerStack->GetPlane(eInternalPlane1)->SetNetName("FORK");
    OnFullMap([&](TAutorouter& R) {
        Integer SX = 0, SY = 0;
        SmallInt Right = 0, Up = 0;
        SideBySide(R, SX, SY, Right, Up);
        ASSERT_TRUE(Right && Up && Right != Up);
        ASSERT_EQ(GetPlaneNetKind(GetConnection(Up)->Net), 4);
        const auto Before = FromShared(R, Up, SX, SY);
        EXPECT_TRUE(CleanCopperShare(R));
        EXPECT_EQ(FromShared(R, Up, SX, SY), Before);
    });
}

}  // namespace
}  // namespace trazelle::test
