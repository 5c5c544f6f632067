#include "autoroute/CornerChecks.h"

#include "RouterProbeBoard.h"
#include "model/primitives/Trackobj.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// A route of net A along y = 0 (three segments on layer 1, 10 mil wide), another connection's
// routed copper 5 mil from its middle segment and a fixed board track the router does not know
// 5 mil from its first segment.
class CornerChecksTest : public RouterProbeBoard {
protected:
    CornerChecksTest() {
        Own = Connection(Net("A"), {{0, 0, 1, 100000}, {1000000, 0, 1, 100000}, {2000000, 0, 1, 100000},
                                    {3000000, 0}});
        Other = Connection(Net("B"), {{1300000, 150000, 1, 100000}, {1800000, 150000}});
        Other->AddShadowsToBoard();
        AllocRecords();
    }
    ~CornerChecksTest() override { Other->RemoveShadowsFromBoard(); }

    TZeltaObstacle* FixedTrackNearFirstSegment() {
        TNet* C = Net("C");
        TTrack* T = Track(200000, -150000, 700000, -150000, C);
        T->Width = 100000;
        TZeltaObstacle* O = Obstacle(C, {{200000, -150000}, {700000, -150000}}, 100000);
        T->RouterLink = static_cast<TZeltaPrimitive*>(O);
        O->BoardObject = T;
        return O;
    }

    TTrace* Own = nullptr;
    TTrace* Other = nullptr;
    TCornerCheck Check{Probes};
};

TEST_F(CornerChecksTest, ARecordedConflictMayStandAnUnrecordedOneMayNot) {
    // the first segment is clear of everything
    EXPECT_TRUE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 0));
    EXPECT_FALSE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 3));
    EXPECT_EQ(Conflicts.FindConflictRecord(Own, Other), nullptr);
    // recording fails too, but leaves the conflict recorded, after which the check passes
    EXPECT_FALSE(Check.RecordTraceCornerViolations(Own, *Own, 0, 3));
    EXPECT_NE(Conflicts.FindConflictRecord(Own, Other), nullptr);
    EXPECT_TRUE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 3));
    EXPECT_TRUE(Check.RecordTraceCornerViolations(Own, *Own, 0, 3));
}

TEST_F(CornerChecksTest, TheCheckStopsAtTheFirstFailureRecordingGoesOn) {
    TZeltaObstacle* Fixed = FixedTrackNearFirstSegment();
    EXPECT_FALSE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 0));
    EXPECT_FALSE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 3));
    EXPECT_EQ(Conflicts.FindConflictRecord(Own, Other), nullptr);
    // the failing first corner does not keep the recording from the middle one
    EXPECT_FALSE(Check.RecordTraceCornerViolations(Own, *Own, 0, 3));
    EXPECT_NE(Conflicts.FindConflictRecord(Own, Fixed), nullptr);
    EXPECT_NE(Conflicts.FindConflictRecord(Own, Other), nullptr);
    EXPECT_TRUE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 3));
}

TEST_F(CornerChecksTest, AViolationWithCopperTheRouterDoesNotKnowFails) {
    // a shadow of an open alternative whose router tag is gone stands for no router object
    TTrace Stray;
    Stray.Net = Net("D");
    Fill(Stray, {{200000, -150000, 1, 100000}, {700000, -150000}}, nullptr);
    Stray.GetCorner(0)->ShadowTrack->RouterLink = nullptr;
    Run.OpenAlternatives.push_back(&Stray);
    EXPECT_FALSE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 0));
    EXPECT_FALSE(Check.RecordTraceCornerViolations(Own, *Own, 0, 0));
    EXPECT_FALSE(Check.CheckTraceCornersForViolations(Own, *Own, 0, 0));
    Run.OpenAlternatives.clear();
}

TEST_F(CornerChecksTest, CornersWithoutShadowsPass) {
    TTrace Unrouted;
    Unrouted.Net = Own->Net;
    Fill(Unrouted, {{1000000, 0}, {2000000, 0}}, nullptr);
    EXPECT_TRUE(Check.CheckTraceCornersForViolations(Own, Unrouted, 0, 1));
    EXPECT_TRUE(Check.RecordTraceCornerViolations(Own, Unrouted, 0, 1));
    EXPECT_TRUE(Check.CheckTraceCornersForViolations(Own, Unrouted, 5, 9));
}

TEST_F(CornerChecksTest, TentativeRoutesAreCheckedWhereTheyChanged) {
    FixedTrackNearFirstSegment();
    TAlternateLevel Level(Alternates);
    // the route keeps its first segment (beside the fixed track) and moves its end clear
    TTrace Moved;
    Moved.Net = Own->Net;
    Fill(Moved, {{0, 0, 1, 100000}, {1000000, 0, 1, 100000}, {1000000, 2000000, 1, 100000}, {3000000, 2000000}},
         nullptr);
    Alternates.PutTrace(Own->ConnectionIndex, 0, Moved);
    EXPECT_TRUE(Check.CheckTentativeRoutes(Alternates, false));
    EXPECT_FALSE(Check.CheckTentativeRoutes(Alternates, true));
    // a changed stretch beside the other connection's copper fails until the conflict is recorded
    Fill(Moved, {{0, 0, 1, 100000}, {1000000, 0, 1, 100000}, {1900000, 0, 1, 100000}, {1900000, 2000000}},
         nullptr);
    Alternates.PutTrace(Own->ConnectionIndex, 0, Moved);
    EXPECT_FALSE(Check.CheckTentativeRoutes(Alternates, false));
    Conflicts.RecordConflict(Own, Other);
    EXPECT_TRUE(Check.CheckTentativeRoutes(Alternates, false));
    EXPECT_FALSE(Check.CheckTentativeRoutes(Alternates, true));
}

}  // namespace
}  // namespace trazelle::test
