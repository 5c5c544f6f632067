#include "autoroute/CopperShare.h"

#include "TentativeRouteBoard.h"
#include "autoroute/ConnectionCleanup.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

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
        auto* Net = new TNet;
        Net->SetName("FORK");
        Board->AddPrimitive(Net);
        const auto AddPad = [&](Coord X, Coord Y) {
            auto* P = new TPad;
            P->SetName("1");
            P->X = X, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
            P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
            Board->AddPrimitive(P);
            Net->AddPrimitive(P);
        };
        AddPad(0, 0);
        AddPad(1000 * Mil, 0);
        AddPad(0, 1000 * Mil);
    }
    // The connection between the shared pad and the pad at (DX, DY) from it, and the shared
    // pad's router position.
    static SmallInt ConnectionTo(Integer DX, Integer DY, Integer& SX, Integer& SY) {
        const TTrace* A = GetConnection(1);
        const TTrace* B = GetConnection(2);
        // the shared pad is the end the two connections have in common
        for (const TCorner* P : {A->GetCorner(0), A->LastCorner()})
            for (const TCorner* Q : {B->GetCorner(0), B->LastCorner()})
                if (P->X == Q->X && P->Y == Q->Y) SX = P->X, SY = P->Y;
        for (SmallInt K : {SmallInt(1), SmallInt(2)}) {
            const TTrace* T = GetConnection(K);
            for (const TCorner* E : {T->GetCorner(0), T->LastCorner()})
                if (E->X == SX + DX && E->Y == SY + DY) return K;
        }
        return 0;
    }
    // A tentative route of the connection along points from the shared pad.
    static void RouteFrom(TAutorouter& R, SmallInt K, Integer SX, Integer SY,
                          const std::vector<std::pair<Integer, Integer>>& Points) {
        TTrace T;
        LoadConnectionTrace(K, T);
        const bool FromShared = T.GetCorner(0)->X == SX && T.GetCorner(0)->Y == SY;
        if (!FromShared) T.Reverse();
        T.SetCornerCount(Integer(Points.size()));
        for (std::size_t I = 0; I < Points.size(); ++I) {
            TCorner& C = *T.GetCorner(Integer(I));
            C.SetX(SX + Points[I].first);
            C.SetY(SY + Points[I].second);
            C.SetLayer(I + 1 < Points.size() ? Byte(eTopLayer) : Byte(0));
            C.SetWidth(NetRoutingWidth(T.Net));
            C.SetVia(nullptr);
            C.Flags = 0;
        }
        if (!FromShared) T.Reverse();
        R.Alternates.PutTrace(K, 0, T);
    }
    // In a new level: the connection to the right straight, the one up 15 mil beside it for
    // 600 mil, then up and back to the third pad.
    static void SideBySide(TAutorouter& R, Integer& SX, Integer& SY, SmallInt& Right, SmallInt& Up) {
        Right = ConnectionTo(1000 * M, 0, SX, SY);
        Up = ConnectionTo(0, 1000 * M, SX, SY);
        if (!Right || !Up) return;
        R.Alternates.BeginLevel();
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

}  // namespace
}  // namespace trazelle::test
