#include "autoroute/ArcMinutes.h"

#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"

#include <cmath>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(ArcMinutes, AngleTable) {
    struct Case {
        Integer DX, DY, Minutes;
    };
    for (const Case& C : {Case{3, 3, 2700}, Case{-3, 3, 8100}, Case{0, -5, 16200}, Case{0, 0, 0}, Case{7, 0, 0},
                          Case{-7, 0, 10800}, Case{0, 2, 5400}, Case{-4, -4, 13500}, Case{4, -4, 18900},
                          Case{1, 1732051, 5400}, Case{1000, -1, 21600 - 3}, Case{1000000, -1, 0}}) {
        EXPECT_EQ(AngleMinutes(C.DX, C.DY), C.Minutes) << C.DX << "," << C.DY;
    }
    EXPECT_EQ(AngleMinutes(173205, 100000), 1800);  // 30 degrees
}

TEST(ArcMinutes, SineAndCosine) {
    EXPECT_NEAR(SinMinutes(30 * 60), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(SinMinutes(5400 + 600), SinMinutes(5400 - 600));
    for (Integer A = 0; A < 21600; A += 2700)
        EXPECT_NEAR(SinMinutes(A) * SinMinutes(A) + CosMinutes(A) * CosMinutes(A), 1.0, 1e-7) << A;
    EXPECT_EQ(SinMinutes(5400), 1.0);
    EXPECT_EQ(CosMinutes(10800), -1.0);
    EXPECT_EQ(SinMinutes(18900), -0.70710678);
    // every quadrant's signs, and negative and over-a-turn angles reduced first
    for (Integer A : {450, 6300, 12150, 17550, -450, 21600 + 450, 43200 + 6300}) {
        const double R = A * 3.14159265358979323846 / 10800.0;
        EXPECT_NEAR(SinMinutes(A), std::sin(R), 1e-4) << A;
        EXPECT_NEAR(CosMinutes(A), std::cos(R), 1e-4) << A;
    }
}

TEST(ArcMinutes, SegmentsPerQuarter) {
    EXPECT_EQ(SegmentsPerQuarter(100, 1), 6);  // cos 7.5 degrees = 0.9914 >= 0.99; cos 9 degrees is not
    EXPECT_EQ(SegmentsPerQuarter(1000000, 10000), 6);
    EXPECT_EQ(SegmentsPerQuarter(100, 100), 1);
    EXPECT_EQ(SegmentsPerQuarter(0, 0), 1);
    EXPECT_EQ(SegmentsPerQuarter(100, 200), 1);
    EXPECT_EQ(SegmentsPerQuarter(2000000000, 1), 91);
}

TEST(ArcMinutes, QuarterArcOfHundredMilAtOneMil) {
    // 100 mil and 1 mil in internal units (10000 a mil), counter-clockwise from +x to +y
    TRouterArc Arc{1000000, 0, 0, 0, 0, 1000000, 2, 120000};
    TZeltaObstacle Obstacle;
    ApproximateArc(10000, Arc, Obstacle);
    ASSERT_EQ(Obstacle.PointCount, 7);
    ASSERT_EQ(Obstacle.Points.size(), 7u);
    EXPECT_EQ(Obstacle.Points[0].X, 1000000);
    EXPECT_EQ(Obstacle.Points[0].Y, 0);
    EXPECT_EQ(Obstacle.Points[6].X, 0);
    EXPECT_EQ(Obstacle.Points[6].Y, 1000000);
    EXPECT_EQ(Obstacle.Points[3].X, 707107);  // 45 degrees, exact in the table
    EXPECT_EQ(Obstacle.Points[3].Y, 707107);
    for (const TObstaclePoint& P : Obstacle.Points) {
        EXPECT_EQ(P.Width, 120000);
        EXPECT_NEAR(std::hypot(double(P.X), double(P.Y)), 1000000.0, 100.0);
        EXPECT_GE(P.X, 0);
        EXPECT_GE(P.Y, 0);
    }
    // the same arc clockwise from +y to +x runs the other way through the same points
    TRouterArc Back{0, 1000000, 0, 0, 1000000, 0, 1, 120000};
    TZeltaObstacle Reverse;
    ApproximateArc(10000, Back, Reverse);
    ASSERT_EQ(Reverse.PointCount, 7);
    EXPECT_EQ(Reverse.Points[3].X, 707107);
    EXPECT_EQ(Reverse.Points[1].X, Obstacle.Points[5].X);
    EXPECT_EQ(Reverse.Points[1].Y, Obstacle.Points[5].Y);
}

TEST(ArcMinutes, ChordCountsBySweep) {
    struct Case {
        Integer EX, EY;
        Byte Direction;
        Integer Points;
        const char* Name;
    };
    // radius 100, tolerance 1: n = 6 per quarter
    const Integer S100 = NearestEven(100 * std::cos(100 * 3.14159265358979323846 / 180));
    const Integer T100 = NearestEven(100 * std::sin(100 * 3.14159265358979323846 / 180));
    for (const Case& C : {Case{-100, 0, 2, 13, "half turn"}, Case{S100, T100, 2, 13, "100 degrees"},
                          Case{0, -100, 1, 7, "clockwise quarter"}, Case{0, -100, 2, 25, "three quarters"},
                          Case{100, -1, 2, 25, "almost a turn"}}) {
        TZeltaObstacle Obstacle;
        ApproximateArc(1, TRouterArc{100, 0, 0, 0, C.EX, C.EY, C.Direction, 0}, Obstacle);
        EXPECT_EQ(Obstacle.PointCount, C.Points) << C.Name;
        EXPECT_EQ(Obstacle.Points.back().X, C.EX) << C.Name;
        EXPECT_EQ(Obstacle.Points.back().Y, C.EY) << C.Name;
        // the clockwise quarter runs through the fourth quadrant
        if (C.Direction == 1) {
            EXPECT_LT(Obstacle.Points[3].Y, 0) << C.Name;
        }
    }
}

TEST(ArcMinutes, FullCircle) {
    TZeltaObstacle Obstacle;
    ApproximateArc(1, TRouterArc{150, 50, 50, 50, 150, 50, 2, 7}, Obstacle);
    ASSERT_EQ(Obstacle.PointCount, 25);
    EXPECT_EQ(Obstacle.Points[24].X, Obstacle.Points[0].X);
    EXPECT_EQ(Obstacle.Points[24].Y, Obstacle.Points[0].Y);
    // quarter points are exact rotations about the centre
    EXPECT_EQ(Obstacle.Points[6].X, 50);
    EXPECT_EQ(Obstacle.Points[6].Y, 150);
    EXPECT_EQ(Obstacle.Points[12].X, -50);
    EXPECT_EQ(Obstacle.Points[18].Y, -50);
    for (int K = 1; K < 6; ++K) {
        EXPECT_EQ(Obstacle.Points[K + 6].X - 50, -(Obstacle.Points[K].Y - 50)) << K;
        EXPECT_EQ(Obstacle.Points[K + 6].Y - 50, Obstacle.Points[K].X - 50) << K;
    }
}

TEST(ArcMinutes, Orientation) {
    EXPECT_EQ(Orientation(0, 0, 1, 0, 0, 1), 1);
    EXPECT_EQ(Orientation(0, 0, 0, 1, 1, 0), -1);
    EXPECT_EQ(Orientation(0, 0, 2, 2, 5, 5), 0);
    EXPECT_EQ(Orientation(0, 0, 5, 0, -3, 0), 0);
    // far apart and nearly collinear: the products are beyond a double's exactness
    EXPECT_EQ(Orientation(-2000000000, -2000000000, 2000000000, 1999999999, 2000000000, 2000000000), 1);
    EXPECT_EQ(Orientation(-2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 1999999999), -1);
}

TEST(ArcMinutes, BoundingBox) {
    Integer MinX, MinY, MaxX, MaxY;
    // quarter with axis-parallel ends: the box of the ends, whichever end is given first
    for (const TTrace::TArcPoints& P :
         {TTrace::TArcPoints{100, 0, 0, 0, 0, 100, 0}, TTrace::TArcPoints{0, 100, 0, 0, 100, 0, 0}}) {
        ArcBoundingBox(P, 1, MinX, MinY, MaxX, MaxY);
        EXPECT_EQ(MinX, 0);
        EXPECT_EQ(MinY, 0);
        EXPECT_EQ(MaxX, 100);
        EXPECT_EQ(MaxY, 100);
    }
    // quarter with a vertical chord at x = 70.7 of radius 100 bulges to x = 100
    ArcBoundingBox({7071, -7071, 0, 0, 7071, 7071, 0}, 1, MinX, MinY, MaxX, MaxY);
    EXPECT_EQ(MinX, 7071);
    EXPECT_EQ(MaxX, 10000);
    EXPECT_EQ(MinY, -7071);
    EXPECT_EQ(MaxY, 7071);
    // the same on the left of the centre, horizontal chord below it
    ArcBoundingBox({-7071, 7071, 0, 0, -7071, -7071, 0}, 1, MinX, MinY, MaxX, MaxY);
    EXPECT_EQ(MinX, -10000);
    ArcBoundingBox({7071, -7071, 0, 0, -7071, -7071, 0}, 1, MinX, MinY, MaxX, MaxY);
    EXPECT_EQ(MinY, -10000);
    EXPECT_EQ(MaxY, -7071);
    // a half circle over the top, sampled: reaches the apex and holds both ends
    ArcBoundingBox({1000, 0, 0, 0, -1000, 0, 0}, 10, MinX, MinY, MaxX, MaxY);
    EXPECT_EQ(MinX, -1000);
    EXPECT_EQ(MaxX, 1000);
    EXPECT_EQ(MinY, 0);
    EXPECT_NEAR(MaxY, 1000, 1);
    // a short arc: the shorter way round, not the long one
    ArcBoundingBox({1000, 0, 0, 0, 866, 500, 0}, 10, MinX, MinY, MaxX, MaxY);
    EXPECT_EQ(MinX, 866);
    EXPECT_EQ(MaxX, 1000);
    EXPECT_EQ(MinY, 0);
    EXPECT_EQ(MaxY, 500);
    // no resolution given still terminates
    ArcBoundingBox({10, 0, 0, 0, 0, -10, 0}, 0, MinX, MinY, MaxX, MaxY);
    EXPECT_EQ(MinX, 0);
    EXPECT_EQ(MaxY, 0);
}

}  // namespace
}  // namespace trazelle::test
