#include "autoroute/CornerChecks.h"

#include "RouterProbeBoard.h"
#include "autoroute/RoutingLayers.h"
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
        Own = Connection(Net("A"), {{0, 0, 1, 100000}, {1000000, 0, 1, 100000}, {2000000, 0, 1, 100000}, {3000000, 0}});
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
    Fill(Moved, {{0, 0, 1, 100000}, {1000000, 0, 1, 100000}, {1900000, 0, 1, 100000}, {1900000, 2000000}}, nullptr);
    Alternates.PutTrace(Own->ConnectionIndex, 0, Moved);
    EXPECT_FALSE(Check.CheckTentativeRoutes(Alternates, false));
    Conflicts.RecordConflict(Own, Other);
    EXPECT_TRUE(Check.CheckTentativeRoutes(Alternates, false));
    EXPECT_FALSE(Check.CheckTentativeRoutes(Alternates, true));
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Two mapped layers; layer Cheap costs 1 a step and the other 10.
class ViaStraightenerTest : public RouterProbeBoard {
protected:
    ViaStraightenerTest() {
        Layers.Stack = {1, 32};
        Layers.Records[1].Mapped = Layers.Records[32].Mapped = true;
        Probes.Layers = &Layers;
        Straightener.MinimumGrid = Straightener.ViaGrid = 10000;
        Straightener.StepCost = [this](Integer, Integer, Integer, Integer, Integer Layer) -> Cardinal {
            return Layer == Cheap ? 1 : 10;
        };
        Straightener.SaveQuality = [this](const TTrace&) { ++Saved; };
    }

    TTrace* Route(const std::vector<TCornerSpec>& Corners) { return Connection(Net("A"), Corners); }

    TRoutingLayers Layers;
    TCornerCheck Check{Probes};
    TViaStraightener Straightener{Probes, Check, Alternates};
    Integer Cheap = 1;
    Integer Saved = 0;
    TAlternateLevel Level{Alternates};
};

TEST_F(ViaStraightenerTest, AViaSlidesSoThatTheRouteRunsOnTheCheaperLayer) {
    TTrace* T =
        Route({{0, 0, 1, 100000}, {1000000, 0, 32, 100000, true}, {3000000, 0, 32, 100000}, {3000000, 1000000}});
    // a wall on layer 1 across the last segment stops the via short of it
    Obstacle(Net("WALL"), {{2500000, 600000}, {3500000, 600000}}, 200000);
    EXPECT_TRUE(Straightener.StraightenVia(*T, *T));
    EXPECT_GE(Saved, 1);
    // the route runs on layer 1 to the via, which stands 450000 (the gap, its radius and the
    // wall's half width) short of the wall's centre line
    Integer ViaCorner = -1;
    for (Integer I = 0; I < T->GetCornerCount(); ++I)
        if (T->GetCorner(I)->Via) ViaCorner = I;
    ASSERT_GE(ViaCorner, 1);
    EXPECT_EQ(T->GetCorner(ViaCorner)->X, 3000000);
    EXPECT_EQ(T->GetCorner(ViaCorner)->Y, 150000);
    for (Integer I = 0; I < ViaCorner; ++I) EXPECT_EQ(T->GetCorner(I)->Layer, 1) << I;
    EXPECT_EQ(T->GetCorner(0)->X, 0);
    EXPECT_EQ(T->LastCorner()->Y, 1000000);
    // the result is the connection's tentative route
    TTrace Stored;
    ASSERT_TRUE(Alternates.GetTrace(T->ConnectionIndex, Stored));
    EXPECT_TRUE(Stored.SameAs(*T));
}

TEST_F(ViaStraightenerTest, HeldAndDiagonalViasStay) {
    TTrace* Held = Route({{0, 0, 1, 100000}, {1000000, 0, 32, 100000, true}, {3000000, 0}});
    Held->GetCorner(1)->Flags |= cfHeld;
    EXPECT_FALSE(Straightener.StraightenVia(*Held, *Held));
    EXPECT_EQ(Held->GetCorner(1)->X, 1000000);
    // along a 45-degree segment the via would move diagonally
    TTrace* Diagonal = Route(
        {{0, 0, 1, 100000}, {1000000, 1000000, 32, 100000, true}, {2000000, 2000000, 32, 100000}, {2000000, 3000000}});
    EXPECT_FALSE(Straightener.StraightenVia(*Diagonal, *Diagonal));
    EXPECT_EQ(Diagonal->GetCorner(1)->X, 1000000);
    EXPECT_EQ(Saved, 0);
}

TEST_F(ViaStraightenerTest, AMoveFoundOnTheReversedRouteKeepsItsDirection) {
    Cheap = 32;
    TTrace* T = Route({{0, 0, 1, 100000}, {2000000, 0, 32, 100000, true}, {3000000, 0}});
    EXPECT_TRUE(Straightener.StraightenVia(*T, *T));
    EXPECT_EQ(T->GetCorner(0)->X, 0);
    EXPECT_EQ(T->LastCorner()->X, 3000000);
    // every stretch of the route now runs on layer 32 (the via stands at the start)
    for (Integer I = 0; I + 1 < T->GetCornerCount(); ++I) {
        const TCorner& C = *T->GetCorner(I);
        const TCorner& D = *T->GetCorner(I + 1);
        if (C.X != D.X || C.Y != D.Y) EXPECT_EQ(C.Layer, 32) << I;
    }
    EXPECT_TRUE(T->GetCorner(0)->Via || T->GetCorner(1)->Via);
}

TEST_F(ViaStraightenerTest, ARouteThatNeverSettlesStopsAfterTheScanLimit) {
    // walls on layer 1 at 2.5M and on layer 32 at 0.5M; the cheap layer changes after every move,
    // so the via goes back and forth between them
    TTrace* T = Route({{0, 0, 1, 100000}, {1500000, 0, 32, 100000, true}, {3000000, 0}});
    Obstacle(Net("WALL1"), {{2500000, -1000000}, {2500000, 1000000}}, 200000);
    TZeltaObstacle Wall32;
    Wall32.Layer = 32;
    Wall32.Net = Net("WALL32");
    Wall32.Points = {{500000, -1000000, 0, 200000}, {500000, 1000000, 0, 200000}};
    Wall32.PointCount = 2;
    MapObstacle(Map, Wall32);
    Straightener.SaveQuality = [this](const TTrace&) {
        ++Saved;
        Cheap = Cheap == 1 ? 32 : 1;
    };
    EXPECT_TRUE(Straightener.StraightenVia(*T, *T));
    EXPECT_EQ(Saved, TViaStraightener::ScanLimit);
    // a stop request ends it before the first scan
    Saved = 0;
    Cardinal Abort = 1;
    Straightener.AbortFlags = &Abort;
    EXPECT_FALSE(Straightener.StraightenVia(*T, *T));
    EXPECT_EQ(Saved, 0);
}

}  // namespace
}  // namespace trazelle::test
