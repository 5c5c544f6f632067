#include "autoroute/ConnectionCleanup.h"

#include "GuideRunBoard.h"
#include "TraceShape.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(OctilinearBend, TheLegsMustBeOctilinearAndMeetAtARightAngleOrWider) {
    const struct {
        Integer AX, AY, BX, BY;
        bool Bend;
    } Cases[] = {
        {0, 10, 10, 0, true},  // vertical and horizontal
        {0, 10, 0, -10, true},  // straight on
        {0, 10, 0, 5, false},  // both up
        {0, 0, 0, 10, true},  // a zero leg is horizontal and vertical
        {0, 10, 10, 10, false},  // 45 degrees between them
        {0, 10, 10, -10, true},  // 135 degrees
        {10, 0, 10, 10, false},  // horizontal and 45 degrees the same way in x
        {-10, 0, 10, 10, true},  {10, 10, 10, -10, true},  // two diagonals at 90 degrees
        {10, 10, 20, 20, false},  // the same diagonal
        {10, 10, -10, 10, true}, {10, 20, -10, 0, false},  // a leg off the eight directions
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.AX << "," << C.AY << " " << C.BX << "," << C.BY);
        EXPECT_EQ(IsOctilinearBend(0, 0, C.AX, C.AY, C.BX, C.BY), C.Bend);
        EXPECT_EQ(IsOctilinearBend(0, 0, C.BX, C.BY, C.AX, C.AY), C.Bend);
    }
}

class ConnectionCleanupTest : public GuideRunBoard {
protected:
    // On the triangulated map of a Guide run of the board: the first connection's ends, and a
    // tentative route of it along the points (relative to its start) on the top layer.
    void OnFullMap(const std::function<void(TAutorouter&)>& Check) {
        bool Full = false;
        Guide([&](TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
            R.Alternates.CloseLevelsDownTo(0);
        });
        EXPECT_TRUE(Full);
    }
    static void Route(TAutorouter& R, SmallInt K, const std::vector<std::pair<Integer, Integer>>& Points) {
        TTrace T;
        Shape(K, Points, T);
        R.Alternates.BeginLevel();
        R.Alternates.PutTrace(K, 0, T);
    }
    static void Shape(SmallInt K, const std::vector<std::pair<Integer, Integer>>& Points, TTrace& T) {
        LoadConnectionTrace(K, T);
        const Integer X0 = T.GetCorner(0)->X, Y0 = T.GetCorner(0)->Y;
        const Integer Width = NetRoutingWidth(T.Net);
        T.SetCornerCount(Integer(Points.size()));
        for (std::size_t I = 0; I < Points.size(); ++I) {
            TCorner& C = *T.GetCorner(Integer(I));
            C.SetX(X0 + Points[I].first);
            C.SetY(Y0 + Points[I].second);
            C.SetLayer(I + 1 < Points.size() ? Byte(eTopLayer) : Byte(0));
            C.SetWidth(Width);
            C.SetVia(nullptr);
            C.Flags = 0;
        }
    }
    static TTraceShape<> Tentative(TAutorouter& R, SmallInt K) {
        TTrace T;
        R.Alternates.GetTrace(K, T);
        return ShapeOf(T);
    }
    static bool Clear(TAutorouter& R, SmallInt K) {
        TTrace T;
        R.Alternates.GetTrace(K, T);
        return R.CornerCheck.CheckTraceCornersForViolations(GetConnection(K), T, 0, SmallInt(T.GetCornerCount() - 1));
    }
    static constexpr Integer M = 10000;  // a mil
};

TEST_F(ConnectionCleanupTest, AShortDetourBecomesTheDirectLegAndAStopLeavesItAlone) {
    gen::AddTwoPinNets(*Board, 1);
    const std::vector<std::pair<Integer, Integer>> Detour = {
        {0, 0}, {300 * M, 0}, {300 * M, 100 * M}, {450 * M, 100 * M}, {450 * M, 0}, {1000 * M, 0}};
    OnFullMap([&](TAutorouter& R) {
        // a stop request ends the clean-up at its first poll: nothing changes
        Route(R, 1, Detour);
        const TTraceShape<> Before = Tentative(R, 1);
        R.AbortFlags |= afStopRequested;
        EXPECT_TRUE(cleanUpChanged(R));
        R.AbortFlags = 0;
        EXPECT_EQ(Tentative(R, 1), Before);

        const SmallInt Level = R.Alternates.GetLevel();
        EXPECT_TRUE(cleanUpChanged(R));
        EXPECT_EQ(R.Alternates.GetLevel(), Level);
        const TTraceShape<> After = Tentative(R, 1);
        ASSERT_EQ(After.size(), 2u);
        EXPECT_EQ(After[0][1], After[1][1]) << "the route runs straight between the pads";
        EXPECT_TRUE(Clear(R, 1));
    });
}

TEST_F(ConnectionCleanupTest, ARightAngleIsChamferedAndTheChamferStaysClear) {
    gen::AddTwoPinNets(*Board, 1);
    OnFullMap([&](TAutorouter& R) {
        TConnectionCleanup Cleanup(R);
        Cleanup.pickGrids();
        ASSERT_GT(Cleanup.MitreSizes[0], 0);
        // up, across and down again, the two right angles 200 mil above the pads
        Route(R, 1, {{0, 0}, {0, 200 * M}, {1000 * M, 200 * M}, {1000 * M, 0}});
        TTrace T;
        R.Alternates.GetTrace(1, T);
        Cleanup.SetBaseline(1, T);
        EXPECT_TRUE(Cleanup.mitreCorners(1, T, Cleanup.MitreSizes[0]));
        const TTraceShape<> S = Tentative(R, 1);
        ASSERT_EQ(S.size(), 6u);
        // every bend is now one of 135 degrees: each leg after the first is diagonal or axial
        for (std::size_t I = 1; I + 1 < S.size(); ++I) {
            const Integer UX = S[I - 1][0] - S[I][0], UY = S[I - 1][1] - S[I][1];
            const Integer VX = S[I + 1][0] - S[I][0], VY = S[I + 1][1] - S[I][1];
            EXPECT_LT(double(UX) * VX + double(UY) * VY, 0) << "corner " << I;
        }
        EXPECT_EQ(S[2][1] - S[1][1], Cleanup.MitreSizes[0] < 200 * M ? Cleanup.MitreSizes[0] : 200 * M);
        EXPECT_TRUE(Clear(R, 1));
    });
}

TEST_F(ConnectionCleanupTest, AChangeThatWouldBreakTheRulesIsAbandonedWithItsLevelClosed) {
    gen::AddTwoPinNets(*Board, 2);
    OnFullMap([&](TAutorouter& R) {
        Route(R, 1, {{0, 0}, {1000 * M, 0}});
        ASSERT_TRUE(Clear(R, 1));
        const TTraceShape<> Before = Tentative(R, 1);
        const SmallInt Level = R.Alternates.GetLevel();
        // the "clean-up" runs the route over the pads of the other net
        const Integer DY = GetConnection(2)->GetCorner(0)->Y - GetConnection(1)->GetCorner(0)->Y;
        ASSERT_NE(DY, 0);
        const bool Kept = RunKeepingClearRoutes(R, [&] {
            TTrace T;
            Shape(1, {{0, 0}, {0, DY}, {1000 * M, DY}, {1000 * M, 0}}, T);
            R.Alternates.PutTrace(1, 0, T);
        });
        EXPECT_FALSE(Kept);
        EXPECT_EQ(R.Alternates.GetLevel(), Level);
        EXPECT_EQ(Tentative(R, 1), Before);
    });
}

}  // namespace
}  // namespace trazelle::test
