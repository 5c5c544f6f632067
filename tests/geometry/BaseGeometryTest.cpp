#include "geometry/plane/BaseGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace trazelle;

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
}

TEST(Angles, NormalizeKeeps360AndEnds) {
    struct Case {
        double In, Out;
    };
    const Case Cases[] = {
        {360, 360},
        {720, 360},
        {721, 1},
        {1080, 0},
        {-30, 330},
        {-0.5, 359.5},
        {0, 0},
        {359.9, 359.9},
        {-720, 0},
        {-1000, 80},
        {1e300, std::fmod(1e300, 360.0)},
        {std::nan(""), 0},
        {Inf, 0},
        {-Inf, 0},
    };
    for (const auto& C : Cases) {
        double A = C.In;
        NormalizeAngle(A);
        EXPECT_NEAR(A, C.Out, 1e-9) << C.In;
    }
    // Huge negative angles end too, inside the range.
    double A = -1e300;
    NormalizeAngle(A);
    EXPECT_GE(A, 0);
    EXPECT_LE(A, 360);
}

TEST(Angles, QuadrantAddMirror) {
    struct Q {
        double In;
        Integer Out;
    };
    for (const Q& C : {Q{0, 1}, Q{89.9, 1}, Q{90, 2}, Q{180, 3}, Q{270, 4}, Q{360, 4}, Q{-10, 4}})
        EXPECT_EQ(AngleQuadrant(C.In), C.Out) << C.In;

    double A = 350;
    AddAngle(A, 20);
    EXPECT_DOUBLE_EQ(A, 10);
    A = 10;
    AddAngle(A, -20);  // the delta is normalised first: 10 + 340
    EXPECT_DOUBLE_EQ(A, 350);
    A = 10;
    AddAngle(A, std::nan(""));
    EXPECT_DOUBLE_EQ(A, 10);

    struct M {
        double In;
        Integer Mode;
        double Out;
    };
    for (const M& C : {M{30, 0, 150}, M{200, 0, 340}, M{30, 1, 330}, M{0, 1, 360}, M{30, 7, 30}}) {
        double X = C.In;
        MirrorAngle(X, C.Mode);
        EXPECT_DOUBLE_EQ(X, C.Out) << C.In << " mode " << C.Mode;
    }
}

TEST(Angles, AngleOfPointAndArcSpans) {
    EXPECT_DOUBLE_EQ(AngleOfPoint(5, 5, 5, 5), 270);  // the centre itself
    EXPECT_DOUBLE_EQ(AngleOfPoint(5, -3, 5, 5), 270);  // straight below
    EXPECT_DOUBLE_EQ(AngleOfPoint(5, 9, 5, 5), 90);
    EXPECT_NEAR(AngleOfPoint(1, 1, 0, 0), 45, 1e-12);
    EXPECT_NEAR(AngleOfPoint(-1, 1, 0, 0), 135, 1e-12);
    EXPECT_NEAR(AngleOfPoint(-1, -1, 0, 0), 225, 1e-12);
    EXPECT_NEAR(AngleOfPoint(1, -1, 0, 0), 315, 1e-12);
    EXPECT_DOUBLE_EQ(AngleOfPoint(-1, 0, 0, 0), 180);

    struct S {
        double Start, End, Angle;
        bool In;
    };
    const S Cases[] = {
        {350, 10, 0, true},
        {10, 350, 0, false},
        {45, 45, 45.0005, true},
        {45, 45, 46, false},
        {350, 10, 355, true},
        {350, 10, 20, false},
        {0, 360, 200, true},
        {10, 20, 20.0009, true},
        {10, 20, 20.002, false},
        // 0 and 360 are one direction, at either end of a span that does not pass 0.
        {270, 360, 0, true},
        {0, 90, 360, true},
        {0, 0, 360, true},
        {270, 359.9995, 0, true},
        {90, 180, 0, false},
        {90, 180, 360, false},
        {10, 350, 360, false},
        {270, 359.99, 0, false},
    };
    for (const S& C : Cases)
        EXPECT_EQ(IsAngleInArc(C.Start, C.End, C.Angle), C.In) << C.Start << ".." << C.End << " " << C.Angle;
}

TEST(Angles, PointOnCircleExactAxes) {
    struct Case {
        double Angle, X, Y;
    };
    for (const Case& C : {Case{0, 110, 20}, Case{90, 100, 30}, Case{180, 90, 20}, Case{270, 100, 10},
                          Case{360, 110, 20}, Case{-90, 100, 10}}) {
        const TRealPoint P = PointOnCircleAtAngle(100, 20, C.Angle, 10);
        EXPECT_EQ(P.X, C.X) << C.Angle;  // exact, no trigonometry
        EXPECT_EQ(P.Y, C.Y) << C.Angle;
    }
    const TRealPoint P = PointOnCircleAtAngle(0, 0, 45, 1000);
    EXPECT_NEAR(P.X, 707.1068, 1e-3);
    EXPECT_NEAR(P.Y, 707.1068, 1e-3);
}

TEST(Distances, PointToSegment) {
    struct Case {
        double PX, PY, X1, Y1, X2, Y2, D;
    };
    const Case Cases[] = {
        {5, 5, 0, 0, 0, 10, 5},  // vertical, beside
        {3, 14, 0, 10, 0, 0, 5},  // vertical, beyond the upper end (ends reversed)
        {0, -2, 0, 0, 0, 10, 2},  // below the lower end
        {5, 3, 10, 0, 0, 0, 3},  // horizontal
        {-3, 4, 0, 0, 10, 0, 5},  // left of a horizontal one
        {0, 10, 0, 0, 10, 10, std::sqrt(50.0)},  // diagonal, foot inside
        {-3, -4, 10, 10, 0, 0, 5},  // diagonal, beyond the lower end
        {14, 13, 0, 0, 10, 10, 5},  // beyond the upper end
    };
    for (const Case& C : Cases)
        EXPECT_NEAR(PointToSegmentDistance(C.PX, C.PY, C.X1, C.Y1, C.X2, C.Y2), C.D, 1e-9) << C.PX << "," << C.PY;
    EXPECT_EQ(ManhattanDistance(-3, 4, 2, -1), 10);
    EXPECT_EQ(ManhattanDistance(-2000000000, 0, 2000000000, 0), 2147483647);
}

TEST(Distances, TolerantPointTests) {
    EXPECT_TRUE(PointNearSegment(0, 1100, 0, 0, 0, 10000, 1000));  // vertical: box only
    EXPECT_FALSE(PointNearSegment(0, 11101, 0, 0, 0, 10000, 1000));
    EXPECT_TRUE(PointNearSegment(0, 1500, 0, 0, 10000, 10000, 1000));  // diagonal, 1061 away
    EXPECT_FALSE(PointNearSegment(0, 1600, 0, 0, 10000, 10000, 1000));  // 1131 away

    EXPECT_TRUE(PointInCircle({0, 0, 1000}, {1100, 0}));
    EXPECT_FALSE(PointInCircle({0, 0, 1000}, {1101, 0}));
    EXPECT_TRUE(PointInCircle({0, 0, -500}, {60, 60}));  // near the centre whatever the radius

    EXPECT_TRUE(PointInRealRect({0, 0, 10, 10}, {110, -100}));
    EXPECT_FALSE(PointInRealRect({0, 0, 10, 10}, {110.5, 0}));
    EXPECT_TRUE(PointInRealBox(5, 5, 10, 10, 0, 0));
    EXPECT_TRUE(PointInRectWithMargin(50, 10, 10, 0, 0, 160, 5));
    EXPECT_FALSE(PointInRectWithMargin(50, 10, 10, 0, 0, 161, 5));

    const TRealArc Arc{0, 0, 1000, 350, 10};
    EXPECT_TRUE(PointOnArc(Arc, 1150, 0, 50));
    EXPECT_FALSE(PointOnArc(Arc, 1151, 0, 50));
    EXPECT_TRUE(PointOnArc(Arc, 1000, -100, -50));  // the half-width counts by its size
    EXPECT_FALSE(PointOnArc(Arc, 0, 1000, 50));  // outside the span
    const TRealArc Unnormal{0, 0, 1000, 710, 370};  // 350 .. 10 once normalised
    EXPECT_TRUE(PointOnArc(Unnormal, 1000, 0, 0));
    // The end point of an arc ending at 360 lies on it (seen from the centre it is at 0).
    EXPECT_TRUE(PointOnArc(TRealArc{0, 0, 1000, 270, 360}, 1000, 0, 50));
}

TEST(Boxes, OverlapSensesOfTheTolerance) {
    // RealRectsOverlap needs an overlap of at least 100; RealBoxesOverlap accepts a gap of 100.
    EXPECT_FALSE(RealRectsOverlap({0, 0, 1000, 1000}, {1000, 0, 2000, 1000}));  // shared edge
    EXPECT_FALSE(RealRectsOverlap({0, 0, 1000, 1000}, {950, 0, 2000, 1000}));  // 50
    EXPECT_TRUE(RealRectsOverlap({0, 0, 1000, 1000}, {900, 0, 2000, 1000}));  // 100
    EXPECT_TRUE(RealBoxesOverlap(0, 0, 1000, 1000, 1100, 0, 2000, 1000));
    EXPECT_FALSE(RealBoxesOverlap(0, 0, 1000, 1000, 1100.5, 0, 2000, 1000));
    EXPECT_FALSE(RealBoxesOverlap(0, 0, 1000, 1000, 0, -1000.5, 1000, -100.5));
    const TRealRect R = OrderRealRect({10, -5, -10, 5});
    EXPECT_EQ(R.X1, -10);
    EXPECT_EQ(R.Y1, -5);
    EXPECT_EQ(R.X2, 10);
    EXPECT_EQ(R.Y2, 5);
}

TEST(Segments, IntersectSegmentsCases) {
    struct Case {
        TRealSegment S1, S2;
        bool OnBoth, Found;
        double X, Y;
    };
    const Case Cases[] = {
        {{0, 0, 10000, 0}, {0, 1000, 10000, 1000}, false, false, 0, 0},  // parallel 1000 apart
        {{0, 0, 10000, 0}, {5000, 5000, 5000, 50}, true, true, 5000, 50},  // ends 50 short
        {{0, 0, 10000, 0}, {5000, 5000, 5000, 50}, false, true, 5000, 50},
        {{0, 0, 10000, 10000}, {0, 10000, 10000, 0}, true, true, 5000, 5000},
        {{0, 0, 1000, 0}, {5000, -1000, 5000, 1000}, false, true, 5000, 0},  // lines only
        {{0, 0, 1000, 0}, {5000, -1000, 5000, 1000}, true, false, 0, 0},
        {{0, 0, 1000, 0}, {1100, 500, 1100, -500}, true, true, 1000, 0},  // S1 ends 100 short
        {{0, 0, 1000, 0}, {1101, 500, 1101, -500}, true, false, 0, 0},
        {{0, 0, 10000, 0}, {5000, 0, 20000, 0}, true, true, 5000, 0},  // collinear overlap
    };
    for (const Case& C : Cases) {
        TRealPoint P{-1, -1};
        EXPECT_EQ(IntersectSegments(C.S1, C.S2, C.OnBoth, P), C.Found) << C.S2.X1 << " " << C.OnBoth;
        if (C.Found) {
            EXPECT_NEAR(P.X, C.X, 1e-6);
            EXPECT_NEAR(P.Y, C.Y, 1e-6);
        }
    }
    TRealPoint P;
    EXPECT_TRUE(SegmentIntersection(0, 0, 10, 10, 0, 10, 10, 0, true, P));
}

TEST(Segments, PerpendicularOffsets) {
    double DX = 0, DY = 0;
    EXPECT_FALSE(PerpendicularOffset(5, 5, 5, 5, 10, false, DX, DY));
    ASSERT_TRUE(PerpendicularOffset(0, 0, 10, 0, 3, false, DX, DY));  // right of an eastward run
    EXPECT_DOUBLE_EQ(DX, 0);
    EXPECT_DOUBLE_EQ(DY, -3);
    ASSERT_TRUE(PerpendicularOffset(0, 0, 0, 10, 3, true, DX, DY));  // left of a northward run
    EXPECT_DOUBLE_EQ(DX, -3);
    EXPECT_DOUBLE_EQ(DY, 0);
    double X1 = 0, Y1 = 0, X2 = 10, Y2 = 0;
    OffsetSegment(X1, Y1, X2, Y2, 4, true);
    EXPECT_DOUBLE_EQ(Y1, 4);
    EXPECT_DOUBLE_EQ(Y2, 4);
    double Z1 = 1, Z2 = 1, Z3 = 1, Z4 = 1;
    OffsetSegment(Z1, Z2, Z3, Z4, 4, true);
    EXPECT_EQ(Z1 + Z2 + Z3 + Z4, 4);
}

TEST(Circles, LineCircleIntersection) {
    const TRealCircle C{0, 0, 1000};
    TRealPoint P1, P2;
    // Tangent line: one point.
    ASSERT_EQ(LineCircleIntersection(C, {-5000, 1000, 5000, 1000}, false, P1, P2), 1);
    EXPECT_NEAR(P1.X, 0, 1e-6);
    EXPECT_NEAR(P1.Y, 1000, 1e-6);
    // Secant through the centre: two points, in the order of the direction from P2 to P1.
    ASSERT_EQ(LineCircleIntersection(C, {-5000, 0, 5000, 0}, false, P1, P2), 2);
    EXPECT_NEAR(P1.X, 1000, 1e-6);
    EXPECT_NEAR(P2.X, -1000, 1e-6);
    // With OnSegment the crossing beyond the segment is dropped and the other moves first.
    ASSERT_EQ(LineCircleIntersection(C, {-5000, 0, 0, 0}, true, P1, P2), 1);
    EXPECT_NEAR(P1.X, -1000, 1e-6);
    EXPECT_EQ(LineCircleIntersection(C, {2000, 0, 5000, 0}, true, P1, P2), 0);
    EXPECT_EQ(LineCircleIntersection(C, {2000, 0, 5000, 0}, false, P1, P2), 2);
    // Both ends on the circle: those two points.
    ASSERT_EQ(LineCircleIntersection(C, {1000, 0, 0, 1050}, false, P1, P2), 2);
    EXPECT_EQ(P1.X, 1000);
    EXPECT_EQ(P2.Y, 1050);
    // A line that misses, a degenerate segment.
    EXPECT_EQ(LineCircleIntersection(C, {-5000, 2000, 5000, 2000}, false, P1, P2), 0);
    EXPECT_EQ(LineCircleIntersection(C, {1000, 0, 1000, 0}, false, P1, P2), 0);
    // An end on the circle survives a missing line.
    ASSERT_EQ(LineCircleIntersection(C, {0, 1050, 5000, 1100}, false, P1, P2), 1);
    EXPECT_EQ(P1.Y, 1050);
}

TEST(Circles, CircleCircleIntersection) {
    TRealPoint P1, P2;
    struct Case {
        TRealCircle A, B;
        Integer N;
    };
    const Case Cases[] = {
        {{0, 0, 1000}, {0, 0, 2000}, 0},  // same centre
        {{0, 0, 1000}, {3000, 0, 1000}, 0},  // apart
        {{0, 0, 1000}, {2000, 0, 1000}, 1},  // touching outside
        {{0, 0, 3000}, {1000, 0, 2000}, 1},  // touching inside
        {{0, 0, 1000}, {200, 0, 500}, 0},  // one inside the other
        {{0, 0, 1000}, {1000, 0, 1000}, 2},
    };
    for (const Case& C : Cases) EXPECT_EQ(CircleCircleIntersection(C.A, C.B, P1, P2), C.N) << C.B.X;

    ASSERT_EQ(CircleCircleIntersection({0, 0, 1000}, {2000, 0, 1000}, P1, P2), 1);
    EXPECT_NEAR(P1.X, 1000, 1e-9);
    EXPECT_NEAR(P1.Y, 0, 1e-9);
    ASSERT_EQ(CircleCircleIntersection({0, 0, 1000}, {1000, 0, 1000}, P1, P2), 2);
    EXPECT_NEAR(P1.X, 500, 1e-9);
    EXPECT_NEAR(P2.X, 500, 1e-9);
    EXPECT_NEAR(std::fabs(P1.Y), std::sqrt(750000.0), 1e-6);
    EXPECT_NEAR(P1.Y, -P2.Y, 1e-9);
    // The base point moves from the first centre towards the second whichever side it lies on.
    ASSERT_EQ(CircleCircleIntersection({1000, 500, 1000}, {-1000, 500, 1000}, P1, P2), 1);
    EXPECT_NEAR(P1.X, 0, 1e-9);
    EXPECT_NEAR(P1.Y, 500, 1e-9);
}

TEST(Arcs, BoundingRects) {
    struct Case {
        double Start, End, X1, Y1, X2, Y2;
    };
    const Case Cases[] = {
        {30, 30, std::cos(M_PI / 6) * 1000, 500, std::cos(M_PI / 6) * 1000, 500},  // one point
        {80, 10, -1000, -1000, 1000, 1000},  // same quadrant, nearly a full turn
        {0, 360, -1000, -1000, 1000, 1000},
        {10, 80, std::cos(80 * M_PI / 180) * 1000, std::sin(10 * M_PI / 180) * 1000, std::cos(10 * M_PI / 180) * 1000,
         std::sin(80 * M_PI / 180) * 1000},
        {45, 225, -1000, -std::sqrt(500000.0), std::sqrt(500000.0), 1000},  // quadrants 1 to 3
        {315, 135, -std::sqrt(500000.0), -std::sqrt(500000.0), 1000, 1000},  // 4 to 2, through 0
        {200, 250, -std::cos(20 * M_PI / 180) * 1000, -std::sin(70 * M_PI / 180) * 1000,
         -std::cos(70 * M_PI / 180) * 1000, -std::sin(20 * M_PI / 180) * 1000},
        {250, 200, -1000, -1000, 1000, 1000},  // quadrant 3, nearly a full turn
        {400, 450, std::cos(90 * M_PI / 180) * 1000, std::sin(40 * M_PI / 180) * 1000, std::cos(40 * M_PI / 180) * 1000,
         1000},  // normalised first (40 .. 90)
    };
    for (const Case& C : Cases) {
        TRealArc A{0, 0, 1000, C.Start, C.End};
        const TRealRect B = ArcBoundingRect(A);
        EXPECT_NEAR(B.X1, C.X1, 1e-6) << C.Start << ".." << C.End;
        EXPECT_NEAR(B.Y1, C.Y1, 1e-6) << C.Start << ".." << C.End;
        EXPECT_NEAR(B.X2, C.X2, 1e-6) << C.Start << ".." << C.End;
        EXPECT_NEAR(B.Y2, C.Y2, 1e-6) << C.Start << ".." << C.End;
    }
    TRealArc A{0, 0, 1000, 720 + 90, -90};
    ComputeArcEndPoints(A);
    EXPECT_EQ(A.StartAngle, 90);
    EXPECT_EQ(A.EndAngle, 270);
    EXPECT_NEAR(A.StartY, 1000, 1e-9);
    EXPECT_NEAR(A.EndY, -1000, 1e-9);
}

TEST(Arcs, ArcIntersections) {
    // Arc A: upper half about (0,0); arc B: left half about (1000, 0), both radius 1000.
    TRealArc A{0, 0, 1000, 0, 180}, B{1000, 0, 1000, 90, 270};
    const TRealRect BoxA = ArcBoundingRect(A), BoxB = ArcBoundingRect(B);
    TRealPoint P1, P2;
    ASSERT_EQ(ArcArcIntersection(A, B, BoxA, BoxB, P1, P2), 1);  // only the upper crossing
    EXPECT_NEAR(P1.X, 500, 1e-9);
    EXPECT_NEAR(P1.Y, std::sqrt(750000.0), 1e-6);
    TRealArc Far{5000, 0, 1000, 0, 360};
    EXPECT_EQ(ArcArcIntersection(A, Far, BoxA, ArcBoundingRect(Far), P1, P2), 0);

    // Across 0 degrees: the arc from 350 to 10 meets the horizontal ray at 0 degrees.
    ASSERT_EQ(ArcSegmentIntersection({0, 0, 1000, 350, 10}, {0, 0, 5000, 0}, P1, P2), 1);
    EXPECT_NEAR(P1.X, 1000, 1e-9);
    EXPECT_EQ(ArcSegmentIntersection({0, 0, 1000, 10, 350}, {0, 0, 5000, 0}, P1, P2), 0);
    EXPECT_EQ(ArcSegmentIntersection({0, 0, 1000, 0, 360}, {-5000, 0, 5000, 0}, P1, P2), 2);
}

TEST(Arcs, LengthAndCentres) {
    EXPECT_EQ(ArcLength(1000, 350, 10), 349);
    EXPECT_EQ(ArcLength(1000, 0, 180), 3142);
    EXPECT_EQ(ArcLength(1000, 45, 45), 0);
    EXPECT_EQ(ArcLength(1000, std::nan(""), 10), 0);

    TPoint C1{-1, -1}, C2{-1, -1};
    ASSERT_EQ(CircleCentresThroughPoints({0, 0}, {2000, 0}, 2000, C1, C2), 2);
    EXPECT_EQ(C1.X, 1000);
    EXPECT_EQ(C2.X, 1000);
    EXPECT_EQ(std::abs(C1.Y), 1732);
    EXPECT_EQ(C1.Y, -C2.Y);
    // A chord longer than the diameter leaves the centres as they were.
    TPoint D1{7, 7}, D2{8, 8};
    EXPECT_EQ(CircleCentresThroughPoints({0, 0}, {5000, 0}, 1000, D1, D2), 0);
    EXPECT_EQ(D1.X, 7);
    EXPECT_EQ(D2.X, 8);
    // Horizontal chord: the bisector is vertical.
    ASSERT_EQ(CircleCentresThroughPoints({0, 0}, {0, 2000}, 2000, C1, C2), 2);
    EXPECT_EQ(C1.Y, 1000);
    EXPECT_EQ(std::abs(C1.X), 1732);

    Integer R = 5000;
    TPoint A1, A2;
    ArcCentresFromChord({0, 0}, {2000, 0}, R, 60, -60, A1, A2);
    EXPECT_EQ(A1.X, 1000);
    EXPECT_EQ(A1.Y, 1732);
    EXPECT_EQ(A2.X, 1000);
    EXPECT_EQ(A2.Y, -1732);
    EXPECT_EQ(R, 2000);
}

TEST(Transforms, RotateAndMirror) {
    struct Case {
        Integer X, Y;
        bool Mirror;
        double Angle;
        Integer OX, OY;
    };
    const Case Cases[] = {
        {10, 0, false, 90, 0, 10},
        {10, 3, false, 0, 10, 3},
        {10, 3, false, 180, -10, -3},
        {10, 3, false, 270, 3, -10},
        {10, 3, true, 0, -10, 3},
        {10, 0, false, 90.0000001, 0, 10},
        {1000, 0, false, 45, 707, 707},
        {1000, 0, false, 450, 0, 1000},  // not normalised: cos/sin
        {10, 3, false, std::nan(""), 10, 3},
        {-2147483647 - 1, 0, true, 0, 2147483647, 0},  // negation stays in range
    };
    for (const Case& C : Cases) {
        Integer X = C.X, Y = C.Y;
        RotatePoint(X, Y, C.Mirror, C.Angle);
        EXPECT_EQ(X, C.OX) << C.Angle;
        EXPECT_EQ(Y, C.OY) << C.Angle;
    }
    Integer X = 110, Y = 20;
    RotatePointAbout(X, Y, 100, 20, 450);  // normalised: an exact quarter turn
    EXPECT_EQ(X, 100);
    EXPECT_EQ(Y, 30);

    X = 3, Y = 4;
    MirrorCoordinate(X, Y, 10, 0);
    EXPECT_EQ(X, 17);
    MirrorCoordinate(X, Y, 10, 1);
    EXPECT_EQ(Y, 16);
    MirrorCoordinate(X, Y, 10, 2);
    EXPECT_EQ(X, 17);
    EXPECT_EQ(Y, 16);
    X = -2000000000;
    MirrorCoordinate(X, Y, 2000000000, 0);
    EXPECT_EQ(X, 2147483647);

    const auto Corners = RotateRectCorners(0, 0, 20, 10, 10, 5, 90);
    const TPoint Expected[4] = {{15, -5}, {5, -5}, {5, 15}, {15, 15}};
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(Corners[I].X, Expected[I].X) << I;
        EXPECT_EQ(Corners[I].Y, Expected[I].Y) << I;
    }
}
