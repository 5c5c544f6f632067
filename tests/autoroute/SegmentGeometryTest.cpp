#include "autoroute/SegmentGeometry.h"

#include "RouterProbeBoard.h"

#include <cmath>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(SegmentGeometry, NearestPointOnSegment) {
    struct Case {
        Integer PX, PY;
        TSegment S;
        TGridPoint Expected;
    };
    const Case Cases[] = {
        {3, 4, {0, 0, 10, 10}, {3, 3}},  // rising 45 degrees: (3 + 4) / 2 truncated
        {5, 100, {0, 0, 10, 10}, {10, 10}}, {-5, -1, {0, 0, 10, 10}, {0, 0}},
        {3, 4, {10, 10, 0, 0}, {3, 3}},  // the ends in either order
        {4, 6, {0, 10, 10, 0}, {4, 6}},  // falling 45 degrees
        {2, 1, {0, 10, 10, 0}, {5, 5}},     {7, 50, {3, -20, 3, 20}, {3, 20}},  // vertical: y clamped
        {7, 5, {3, -20, 3, 20}, {3, 5}},    {-9, 5, {0, 2, 10, 2}, {0, 2}},  // horizontal: x clamped
        {6, 9, {10, 2, 0, 2}, {6, 2}},      {5, 5, {4, 4, 4, 4}, {4, 4}},  // a point
        {10, 10, {0, 0, 20, 10}, {12, 6}},  // general: t = 0.6
        {-10, 0, {0, 0, 20, 10}, {0, 0}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(NearestPointOnSegment(C.PX, C.PY, C.S), C.Expected)
            << C.PX << "," << C.PY << " on " << C.S.X1 << "," << C.S.Y1 << "-" << C.S.X2 << "," << C.S.Y2;
    EXPECT_EQ(ClampToSpan(12, 10, 0, 7), (TGridPoint{7, 10}));
}

TEST(SegmentGeometry, ClosestPointsOfTwoSegments) {
    struct Case {
        TSegment A, B;
        TGridPoint OnA, OnB;
    };
    const Case Cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, {5, 5}, {5, 5}},  // crossing diagonals
        {{0, 0, 100, 0}, {50, -20, 50, 20}, {50, 0}, {50, 0}},  // crossing axes
        {{0, 0, 100, 0}, {50, 30, 50, 80}, {50, 0}, {50, 30}},  // a T short of the line
        {{0, 0, 100, 0}, {120, 10, 200, 10}, {100, 0}, {120, 10}},  // parallel, apart along
        {{0, 0, 10, 10}, {0, 4, 10, 14}, {2, 2}, {0, 4}},  // parallel diagonals: segment 2's end first
        {{0, 0, 10, 0}, {20, 5, 20, 5}, {10, 0}, {20, 5}},  // against a point
        {{0, 0, 30, 10}, {40, 0, 60, -30}, {30, 10}, {40, 0}},  // general, apart
    };
    for (const Case& C : Cases) {
        const TClosestPair P = SegmentPairClosestPoints(C.A, C.B);
        EXPECT_EQ(P.OnFirst, C.OnA) << C.A.X1 << "," << C.A.Y1 << " vs " << C.B.X1 << "," << C.B.Y1;
        EXPECT_EQ(P.OnSecond, C.OnB) << C.A.X1 << "," << C.A.Y1 << " vs " << C.B.X1 << "," << C.B.Y1;
    }
}

TEST(SegmentGeometry, Intrusions) {
    // a point 5 from the middle of a long segment with 8 allowed: twice 3
    EXPECT_DOUBLE_EQ(PointSegmentIntrusion(500, 5, 8, {0, 0, 1000, 0}), 6);
    EXPECT_DOUBLE_EQ(PointSegmentIntrusion(500, 50, 8, {0, 0, 1000, 0}), 0);
    EXPECT_DOUBLE_EQ(PointSegmentIntrusion(3, 4, 8, {0, 0, 0, 0}), 6);
    struct Case {
        TSegment A;
        Integer Allowed;
        TSegment B;
        double Expected;
    };
    const Case Cases[] = {
        {{0, 0, 100, 0}, 10, {60, 0, 200, 0}, 50},  // on one line, 40 of overlap count in full
        {{0, 0, 100, 0}, 10, {60, 30, 200, 30}, 0},  // 30 apart
        {{0, 0, 100, 0}, 10, {60, 4, 200, 4}, 6},
        {{0, 0, 100, 0}, 10, {103, 4, 200, 4}, 5},  // spans apart: the gap (3, 4) is 5
        {{0, 0, 0, 100}, 10, {6, 40, 6, 300}, 4},  // vertical
        {{0, 0, 0, 100}, 10, {0, 40, 0, 60}, 30},
        {{0, 0, 100, 100}, 10, {0, 6, 94, 100}, 10 - std::sqrt(18.0)},  // diagonal pair
        {{0, 0, 100, 0}, 10, {50, 3, 50, 3}, 14},  // a point: twice its lack
    };
    for (const Case& C : Cases)
        EXPECT_NEAR(SegmentSegmentIntrusion(C.A, C.Allowed, C.B), C.Expected, 1e-9)
            << C.A.X1 << "," << C.A.Y1 << " vs " << C.B.X1 << "," << C.B.Y1;
}

TEST(SegmentGeometry, ParameterAndWalkAway) {
    EXPECT_DOUBLE_EQ(ParamOnSegment(5, 99, {0, 0, 20, 0}), 0.25);
    EXPECT_DOUBLE_EQ(ParamOnSegment(99, 30, {0, 10, 0, 50}), 0.5);
    EXPECT_DOUBLE_EQ(ParamOnSegment(10, 0, {0, 0, 10, 10}), 0.5);
    EXPECT_DOUBLE_EQ(ParamOnSegment(10, 0, {4, 4, 4, 4}), 0);
}

class SegmentLookAheadTest : public RouterProbeBoard {
protected:
    static constexpr Integer Grid = 10000;
};

TEST_F(SegmentLookAheadTest, WalkAwayGrowsTheReachAcrossDirections) {
    TNet* Other = Net("OTHER");
    TZeltaObstacle* O = Obstacle(Other, {{1000000, 0}, {1000000, 2000000}}, 200000);
    TProbeHit Hit;
    Hit.Primitive = O;
    Hit.HalfWidth = 100000;
    Hit.X1 = 1000000, Hit.Y1 = 0, Hit.X2 = 1000000, Hit.Y2 = 2000000;
    const double R = Gap + 50000 + 100000;
    // along the axis: the foot at t = 0.5, less the reach over the length
    EXPECT_NEAR(calcWalkAway({0, 1000000, 2000000, 1000000}, Hit, nullptr, 50000), 0.5 - R / 2000000, 1e-12);
    // a diagonal walk past the vertical obstacle needs the reach times the root of two
    // (the obstacle's nearest point to the start, (1000000, 0), has its foot at t = 0.25)
    EXPECT_NEAR(calcWalkAway({0, 0, 2000000, 2000000}, Hit, nullptr, 50000),
                0.25 - R * std::sqrt(2.0) / (2000000 * std::sqrt(2.0)), 1e-12);
    // starting inside the reach there is nothing to walk
    EXPECT_EQ(calcWalkAway({900000, 1000000, 2000000, 1000000}, Hit, nullptr, 50000), 0);
}

TEST_F(SegmentLookAheadTest, NrLookStopsBeforeTheObstacleOnTheGrid) {
    TNet* Other = Net("OTHER");
    TZeltaObstacle* O = Obstacle(Other, {{1000000, 0}, {1000000, 2000000}}, 200000);
    // clear: B at once
    TLookAhead L = NrLook(Probes, Grid, 200000, 1000000, 600000, 1000000, nullptr, pkSegment, 50000, 1);
    EXPECT_TRUE(L.Found);
    EXPECT_FALSE(L.HadHit);
    EXPECT_EQ(L.Reached, (TGridPoint{600000, 1000000}));
    // through the obstacle: as far as the gap allows (its edge at 900000, the gap and half width)
    L = NrLook(Probes, Grid, 200000, 1000000, 2000000, 1000000, nullptr, pkSegment, 50000, 1);
    EXPECT_TRUE(L.Found);
    EXPECT_TRUE(L.HadHit);
    EXPECT_EQ(L.Hit.Primitive, O);
    EXPECT_EQ(L.Reached, (TGridPoint{750000, 1000000}));
    EXPECT_TRUE(Probes.IsSegmentClear(200000, 1000000, 750000, 1000000, 1, 50000, pkSegment, nullptr, false));
    // already too near: A, not found
    L = NrLook(Probes, Grid, 850000, 1000000, 2000000, 1000000, nullptr, pkSegment, 50000, 1);
    EXPECT_FALSE(L.Found);
    EXPECT_TRUE(L.HadHit);
    EXPECT_EQ(L.Reached, (TGridPoint{850000, 1000000}));
    // a diagonal look never passes B on either axis
    L = NrLook(Probes, Grid, 200000, 200000, 700000, 1400000, nullptr, pkSegment, 50000, 1);
    EXPECT_LE(L.Reached.X, 700000);
    EXPECT_LE(L.Reached.Y, 1400000);
}

TEST_F(SegmentLookAheadTest, NrLookSegMovesASpanUpToTheGrid) {
    constexpr Integer Step = 100000;
    TNet* Other = Net("OTHER");
    // the reach is 250000 from an obstacle's centre line and the result snaps toward the start:
    // an obstacle at 1600000 lets the span at 1000000 rise three steps
    Obstacle(Other, {{0, 1600000}, {2000000, 1600000}}, 200000);
    TLookAhead L = NrLookSeg(Probes, Step, 0, 1000000, 0, 2000000, 400000, 1000000, nullptr, pkSegment, 50000, 1);
    EXPECT_TRUE(L.Found);
    EXPECT_TRUE(L.HadHit);
    EXPECT_EQ(L.Reached, (TGridPoint{0, 1300000}));
    // one at 1300000 leaves less than a step: no move
    Obstacle(Other, {{3000000, 1300000}, {5000000, 1300000}}, 200000);
    L = NrLookSeg(Probes, Step, 3000000, 1000000, 3000000, 2000000, 3400000, 1000000, nullptr, pkSegment, 50000, 1);
    EXPECT_FALSE(L.Found);
    EXPECT_TRUE(L.HadHit);
    EXPECT_EQ(L.Reached, (TGridPoint{3000000, 1000000}));
}

TEST_F(SegmentLookAheadTest, NrLookSegClearAndDegenerateMoves) {
    TLookAhead L = NrLookSeg(Probes, Grid, 0, 1000000, 0, 2000000, 400000, 1000000, nullptr, pkSegment, 50000, 1);
    EXPECT_TRUE(L.Found);
    EXPECT_EQ(L.Reached, (TGridPoint{0, 2000000}));
    L = NrLookSeg(Probes, Grid, 1000000, 0, 3000000, 0, 1000000, 400000, nullptr, pkSegment, 50000, 1);
    EXPECT_TRUE(L.Found);
    EXPECT_EQ(L.Reached, (TGridPoint{3000000, 0}));
    for (const TGridPoint B : {TGridPoint{0, 1000000}, TGridPoint{50000, 1200000}}) {
        L = NrLookSeg(Probes, Grid, 0, 1000000, B.X, B.Y, 400000, 1000000, nullptr, pkSegment, 50000, 1);
        EXPECT_FALSE(L.Found);
        EXPECT_EQ(L.Reached, (TGridPoint{0, 1000000}));
    }
}

TEST_F(SegmentLookAheadTest, ConflictCostIsTheIntrusionIntoTheOtherRoute) {
    TTrace* A = Connection(Net("A"), {{0, 1000000, 1, 100000}, {2000000, 1000000}});
    TTrace* B = Connection(Net("B"), {{0, 1100000, 1, 100000}, {2000000, 1100000}});
    TTrace* C = Connection(Net("C"), {{0, 5000000, 1, 100000}, {2000000, 5000000}});
    AllocRecords();
    Conflicts.AddConflict(A, nullptr, B, nullptr);
    // B's centre line is 100000 from A's: it lacks the gap and both half widths less that
    const double Lack = Gap + 50000 + 50000 - 100000;
    TTrace Moved;
    Fill(Moved, {{0, 1000000, 1, 100000}, {2000000, 1000000}}, ViaTemplate.get());
    EXPECT_EQ(Conflicts.ConflictCost(A, Moved), static_cast<Integer>(Lack));
    // moved clear of B, nothing
    Fill(Moved, {{0, 3000000, 1, 100000}, {2000000, 3000000}}, ViaTemplate.get());
    EXPECT_EQ(Conflicts.ConflictCost(A, Moved), 0);
    EXPECT_TRUE(Conflicts.ConflictCostNotWorse(A, Moved));
    // B's tentative route is what counts
    {
        TAlternateLevel Level(Alternates);
        TTrace Near;
        Fill(Near, {{0, 3050000, 1, 100000}, {2000000, 3050000}}, ViaTemplate.get());
        Alternates.PutTrace(B->ConnectionIndex, 0, Near);
        EXPECT_GT(Conflicts.ConflictCost(A, Moved), 0);
    }
    // anything that is not another route costs the most
    EXPECT_EQ(ConflictIntrusion(&Alternates, nullptr, A, Moved, Obstacle(Net("D"), {{0, 0}, {10, 0}}, 100)),
              NoConflictIntrusion);
    EXPECT_EQ(ConflictIntrusion(&Alternates, nullptr, A, Moved, C), 0);
}

}  // namespace
}  // namespace trazelle::test
