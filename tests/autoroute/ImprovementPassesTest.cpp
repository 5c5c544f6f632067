/*
 * Lays hand-drawn routes into the router's full map, runs the improvement passes on them directly
 * and compares the corners before and after. Each test adds its nets first and does its work in
 * the callback given to OnFullMap, where Commit installs a route and Committed reads it back as a
 * list of corners. The route points count from the connection's own start, in multiples of M. The
 * passes work on the installed routes, so Commit has to come first, and the level of R.Alternates
 * must be back at 0 after every pass.
 */
#include "autoroute/ImprovementPasses.h"

#include "TentativeRouteBoard.h"
#include "autoroute/RouteLoop.h"
#include "model/primitives/Trackobj.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class ImprovementPassesTest : public TentativeRouteBoard {
protected:
    // The connection's committed route along the points from its start, in the map.
    static void Commit(TAutorouter& R, SmallInt K, const std::vector<std::pair<Integer, Integer>>& Points) {
        Route(R, K, Points);
        R.Loop.NrInstall();
        // A failed ASSERT returns from Commit alone; the calling test carries on with whatever
        // route is there.
        ASSERT_EQ(R.Alternates.GetLevel(), 0);
    }
    // The corners are held by value, so a shape taken before a pass can be compared with the one
    // after it. Element 1 of a corner is its Y.
    static TTraceShape<> Committed(SmallInt K) { return ShapeOf(*GetConnection(K)); }
};

TEST_F(ImprovementPassesTest, StraightenInstallsTheCleanedRouteAndThenLeavesItAlone) {
    gen::AddTwoPinNets(*Board, 1);
    OnFullMap([&](TAutorouter& R) {
        Commit(R, 1, {{0, 0}, {300 * M, 0}, {300 * M, 100 * M}, {450 * M, 100 * M}, {450 * M, 0}, {1000 * M, 0}});
        StraightenPass(R);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        const TTraceShape<> Straight = Committed(1);
        for (const auto& C : Straight) EXPECT_EQ(C[1], Straight[0][1]) << "the route runs straight between the pads";
        // The flag outlasts a pass that changed the route. Only a further pass that finds nothing
        // to clean clears it, so settling takes two calls here.
        EXPECT_TRUE(R.Loop.State(1) & csNotStraightened);
        // nothing left to clean: unchanged, and marked straightened
        StraightenPass(R);
        EXPECT_EQ(Committed(1), Straight);
        EXPECT_FALSE(R.Loop.State(1) & csNotStraightened);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
    });
}

TEST_F(ImprovementPassesTest, HugStopsAfterSixSweepsWhenEverySweepChangesARoute) {
    gen::AddTwoPinNets(*Board, 1);
    OnFullMap([&](TAutorouter& R) {
        Commit(R, 1, {{0, 0}, {1000 * M, 0}});
        Integer Calls = 0;
        // Odd calls widen the first corner by M and even calls take it back, so each sweep leaves
        // a route unlike the one before and the limit alone ends the loop. With one connection
        // there is one call per sweep, hence the same count for both.
        const Integer Sweeps = HugSweeps(R, [&](SmallInt, const TTrace&, TTrace& T) {
            ++Calls;
            T.GetCorner(0)->SetWidth(T.GetCorner(0)->Width + (Calls % 2 ? M : -M));
        });
        EXPECT_EQ(Sweeps, HugSweepLimit);
        EXPECT_EQ(Calls, HugSweepLimit);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        // a sweep that changes nothing is the last
        EXPECT_EQ(HugSweeps(R, [](SmallInt, const TTrace&, TTrace&) {}), 1);
    });
}

TEST_F(ImprovementPassesTest, HugMakesTwoBendsOneMitreThatStaysClear) {
    gen::AddTwoPinNets(*Board, 1);
    OnFullMap([&](TAutorouter& R) {
        // up, 45 degrees, across and down again: the two bends at the diagonal become one mitre
        Commit(R, 1,
               {{0, 0},
                {200 * M, 0},
                {200 * M, 100 * M},
                {250 * M, 150 * M},
                {500 * M, 150 * M},
                {500 * M, 0},
                {1000 * M, 0}});
        const TTraceShape<> Before = Committed(1);
        HugPass(R);
        const TTraceShape<> After = Committed(1);
        EXPECT_LT(After.size(), Before.size()) << testing::PrintToString(After);
        // True means the corners are clear. The range is inclusive, so the last index is the
        // corner count less one.
        EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(GetConnection(1), *GetConnection(1), 0,
                                                                 SmallInt(After.size() - 1)));
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
    });
}

TEST_F(ImprovementPassesTest, SpreadMovesASqueezedSegmentOffItsNeighbourAndLeavesAFreeOneAlone) {
    gen::AddTwoPinNets(*Board, 2);
    OnFullMap([&](TAutorouter& R) {
        // Which connection number gets the lower net is not assumed but read from the start
        // corners; 3 - Low then gives the other of 1 and 2.
        const SmallInt Low = GetConnection(1)->GetCorner(0)->Y < GetConnection(2)->GetCorner(0)->Y ? 1 : 2;
        const SmallInt High = SmallInt(3 - Low);
        Commit(R, Low, {{0, 0}, {1000 * M, 0}});
        // the upper route dips to 21 mil above the lower one, where it has a mil of room below
        const Integer Dip = -(100 - 21) * M;
        // Dip is -79 * M from this route's own start, which leaves 21 of the 100 between the two
        // nets.
        Commit(R, High, {{0, 0}, {200 * M, 0}, {200 * M, Dip}, {800 * M, Dip}, {800 * M, 0}, {1000 * M, 0}});
        // The squeezed route must be legal beforehand, or the check after the pass would say
        // nothing about the pass. Six points give corners 0 to 5.
        ASSERT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(GetConnection(High), *GetConnection(High), 0, 5));
        // Corner 2 is the point (200 * M, Dip), the start of the squeezed segment.
        const Integer Y0 = GetConnection(High)->GetCorner(2)->Y;
        const TTraceShape<> Free = Committed(Low);
        SpreadPass(R);
        EXPECT_EQ(Committed(Low), Free);
        // The minimum is taken over all corners because the pass may alter their number; it
        // exceeds Y0 only if no part of the route stays at the old depth.
        Integer Lowest = GetConnection(High)->GetCorner(0)->Y;
        for (const auto& C : Committed(High)) Lowest = std::min(Lowest, C[1]);
        EXPECT_GT(Lowest, Y0);
        EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(GetConnection(High), *GetConnection(High), 0,
                                                                 SmallInt(GetConnection(High)->GetCornerCount() - 1)));
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
    });
}

TEST_F(ImprovementPassesTest, TheCleanupPassesOnARoutedBoardLeaveNoViolation) {
    gen::AddTwoPinNets(*Board, 3);
    bool Ran = false;
    OnFullMap([&](TAutorouter& R) {
        // detours, right angles and a squeezed dip, each clear
        Commit(R, 1, {{0, 0}, {300 * M, 0}, {300 * M, 40 * M}, {450 * M, 40 * M}, {450 * M, 0}, {1000 * M, 0}});
        Commit(R, 2, {{0, 0}, {0, 30 * M}, {600 * M, 30 * M}, {600 * M, 0}, {1000 * M, 0}});
        Commit(R, 3, {{0, 0}, {1000 * M, 0}});
        for (SmallInt K = 1; K <= 3; ++K)
            ASSERT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(GetConnection(K), *GetConnection(K), 0,
                                                                     SmallInt(GetConnection(K)->GetCornerCount() - 1)))
                << K;
        // The passes build on each other: each gets the routes the previous one left, and all
        // three connections are checked again after each.
        for (void (*Pass)(TAutorouter&) : {StraightenPass, HugPass, CleanPadEntriesPass, SpreadPass}) {
            Pass(R);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
            for (SmallInt K = 1; K <= 3; ++K) {
                const TTrace& T = *GetConnection(K);
                EXPECT_TRUE(T.IsFullyRouted()) << K;
                EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(&T, T, 0, SmallInt(T.GetCornerCount() - 1)))
                    << K;
            }
        }
        // Reached only if no ASSERT above has left the callback early, so the copper is not judged
        // after a broken setup.
        Ran = true;
    });
    ASSERT_TRUE(Ran);
    // the copper the run leaves on the board breaks no rule
    Integer Copper = 0;
    for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next, ++Copper) EXPECT_TRUE(Check(P).empty());
    // Guards against a loop that passed because the layer was empty: three routed connections need
    // at least one track each, so 3 is the least.
    EXPECT_GT(Copper, 2);
}

TEST_F(ImprovementPassesTest, AStopRequestEndsEveryPassAtItsFirstPoll) {
    gen::AddTwoPinNets(*Board, 1);
    OnFullMap([&](TAutorouter& R) {
        Commit(R, 1, {{0, 0}, {300 * M, 0}, {300 * M, 100 * M}, {450 * M, 100 * M}, {450 * M, 0}, {1000 * M, 0}});
        const TTraceShape<> Before = Committed(1);
        // This is the detour that StraightenPass removes in the first test, so an unchanged shape
        // shows that the request stopped the pass.
        R.AbortFlags |= afStopRequested;
        for (void (*Pass)(TAutorouter&) : {StraightenPass, HugPass, SpreadPass, CleanPadEntriesPass}) {
            Pass(R);
            EXPECT_EQ(Committed(1), Before);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
        }
        R.AbortFlags = 0;
    });
}

}  // namespace
}  // namespace trazelle::test
