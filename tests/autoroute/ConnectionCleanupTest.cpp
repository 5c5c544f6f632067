#include "autoroute/ConnectionCleanup.h"

#include "TentativeRouteBoard.h"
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

using ConnectionCleanupTest = TentativeRouteBoard;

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
        EXPECT_LE(After.size(), 3u);
        for (const auto& C : After) EXPECT_EQ(C[1], After[0][1]) << "the route runs straight between the pads";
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
