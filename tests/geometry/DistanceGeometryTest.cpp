#include "geometry/plane/DistanceGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace trazelle;

namespace {

// An arc with its integer end points, as the pair distances fill it.
TIntArc MakeArc(Coord CX, Coord CY, Integer R, double Start, double End) {
    TIntArc A;
    A.CX = CX, A.CY = CY, A.Radius = R, A.StartAngle = Start, A.EndAngle = End;
    A.StartX = CX + RoundToInt(R * std::cos(Start * M_PI / 180));
    A.StartY = CY + RoundToInt(R * std::sin(Start * M_PI / 180));
    A.EndX = CX + RoundToInt(R * std::cos(End * M_PI / 180));
    A.EndY = CY + RoundToInt(R * std::sin(End * M_PI / 180));
    return A;
}

}  // namespace

TEST(IntDistances, ClampingAndPoints) {
    double V = 2e9;
    EXPECT_TRUE(ClampCoordReal(V));
    EXPECT_EQ(V, 999990000);
    V = -5;
    EXPECT_FALSE(ClampCoordReal(V));
    EXPECT_EQ(RoundClamped(-1e300), -999990000);
    EXPECT_EQ(RoundClamped(2.5), 2);

    EXPECT_EQ(IntDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(IntDistance(0, 0, 0, 7), 7);
    EXPECT_EQ(IntDistance(-2000000000, 0, 2000000000, 0), 2147483647);  // no overflow
}

// The distance of two points is the rounded root of the squares' sum, clamped as RoundClamped
// clamps: seeded points over the whole integer range and the board's, near one another, on one
// axis, and apart by more than the board's limit.
TEST(IntDistances, PointDistanceIsTheRoundedRoot) {
    std::mt19937 Random(5);
    const auto Any = [&]() -> Coord {
        switch (Random() % 3) {
            case 0: return static_cast<Coord>(Random());
            case 1: return std::uniform_int_distribution<Coord>(-1000, 1000)(Random);
            default: return std::uniform_int_distribution<Coord>(-999990000, 999990000)(Random);
        }
    };
    const auto Want = [](Coord X1, Coord Y1, Coord X2, Coord Y2) {
        const double DX = std::fabs(double(X1) - X2), DY = std::fabs(double(Y1) - Y2);
        if (DX == 0 || DY == 0) return static_cast<Integer>(std::min(DX + DY, 2147483647.0));
        return RoundClamped(std::sqrt(DX * DX + DY * DY));
    };
    for (int I = 0; I < 300000; ++I) {
        const Coord X1 = Any(), Y1 = Any();
        Coord X2 = Any(), Y2 = Any();
        if (I % 4 == 1) X2 = X1 + std::uniform_int_distribution<Coord>(-30, 30)(Random);
        if (I % 4 == 2) Y2 = Y1 + std::uniform_int_distribution<Coord>(-30, 30)(Random);
        if (I % 8 == 3) X2 = X1;
        ASSERT_EQ(IntDistance(X1, Y1, X2, Y2), Want(X1, Y1, X2, Y2)) << X1 << " " << Y1 << " " << X2 << " " << Y2;
    }
    EXPECT_EQ(IntDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(IntDistance(0, 0, 2000000000, 1), 999990000);
    EXPECT_EQ(IntDistance(-2000000000, -2000000000, 2000000000, 2000000000), 999990000);
}

TEST(IntDistances, PointToSegments) {
    struct Case {
        Coord PX, PY, X1, Y1, X2, Y2;
        Integer D;
    };
    const Case Cases[] = {
        {5, 5, 0, 0, 10, 10, 0},   {5, 6, 0, 0, 10, 10, 1},  // on / beside a rising 45
        {6, 4, 10, 0, 0, 10, 0},   {7, 4, 10, 0, 0, 10, 1},  // falling 45, ends reversed
        {-3, -4, 0, 0, 10, 10, 5}, {13, 14, 0, 0, 10, 10, 5},  // beyond the ends
        {5, 100, 0, 0, 0, 10, 90}, {3, 5, 0, 10, 0, 0, 3},  // vertical
        {5, 3, 10, 0, 0, 0, 3},    {0, 1000, 0, 0, 3000, 1000, 949},  // horizontal, general
        {-3, 4, 0, 0, 0, 0, 5},  // a point segment
    };
    for (const Case& C : Cases)
        EXPECT_EQ(IntPointSegmentDistance(C.PX, C.PY, C.X1, C.Y1, C.X2, C.Y2), C.D)
            << C.PX << "," << C.PY << " to " << C.X1 << "," << C.Y1 << " " << C.X2 << "," << C.Y2;
    EXPECT_EQ(IntPointVerticalDistance(4, -3, 0, 10, 0), 5);
}

TEST(IntDistances, RectsAndQuads) {
    // Either corner order gives the same distances.
    for (const bool Swap : {false, true}) {
        const Coord X1 = Swap ? 10 : 0, Y1 = Swap ? 10 : 0, X2 = Swap ? 0 : 10, Y2 = Swap ? 0 : 10;
        EXPECT_EQ(IntPointRectDistance(5, 5, X1, Y1, X2, Y2), 0);
        EXPECT_EQ(IntPointRectDistance(10, 3, X1, Y1, X2, Y2), 0);
        EXPECT_EQ(IntPointRectDistance(13, 14, X1, Y1, X2, Y2), 5);
        EXPECT_EQ(IntPointRectDistance(5, -7, X1, Y1, X2, Y2), 7);
        EXPECT_EQ(IntRectRectDistance(X1, Y1, X2, Y2, 13, 14, 20, 20), 5);
        EXPECT_EQ(IntRectRectDistance(X1, Y1, X2, Y2, 15, 5, 20, 20), 5);
        EXPECT_EQ(IntRectRectDistance(X1, Y1, X2, Y2, 10, 10, 20, 20), 0);
        EXPECT_EQ(IntSegmentRectDistance(-5, 5, 20, 5, X1, Y1, X2, Y2), 0);  // through it
        EXPECT_EQ(IntSegmentRectDistance(13, 14, 30, 30, X1, Y1, X2, Y2), 5);
        EXPECT_EQ(IntSegmentRectDistance(5, 20, 20, 5, X1, Y1, X2, Y2), 4);  // 45 past a corner
    }
    // A diamond: a point inside is 0 although its distances to the edges are not.
    const TIntQuad Diamond{TPoint{0, -1000}, {1000, 0}, {0, 1000}, {-1000, 0}};
    EXPECT_EQ(IntPointQuadDistance(100, 100, Diamond), 0);
    EXPECT_EQ(IntPointQuadDistance(1000, 1000, Diamond), 707);
    EXPECT_EQ(IntSegmentQuadDistance(-10, 0, 10, 0, Diamond), 0);  // wholly inside
    EXPECT_EQ(IntSegmentQuadDistance(2000, -1000, 2000, 1000, Diamond), 1000);
    const TIntQuad Far{TPoint{3000, -1000}, {4000, 0}, {3000, 1000}, {2000, 0}};
    EXPECT_EQ(IntQuadQuadDistance(Diamond, Far), 1000);
    const TIntQuad Inner{TPoint{-10, -10}, {-10, 10}, {10, 10}, {10, -10}};
    EXPECT_EQ(IntQuadQuadDistance(Diamond, Inner), 0);
}

TEST(IntDistances, SegmentPairs) {
    struct Case {
        Coord A[4], B[4];
        Integer D;
    };
    const Case Cases[] = {
        {{0, 0, 10000, 10000}, {0, 10000, 10000, 0}, 0},  // crossing
        {{0, 0, 10000, 0}, {0, 1000, 10000, 1000}, 1000},  // parallel
        {{0, 0, 10000, 3000}, {0, 1000, 10000, 4000}, 957},  // parallel, sloped
        {{0, 0, 0, 10000}, {500, 20000, 500, 12000}, 2062},  // vertical, apart
        {{0, 0, 0, 10000}, {500, 2000, 500, 12000}, 500},  // vertical, side by side
        {{0, 0, 10000, 0}, {5000, 300, 5000, 9000}, 300},  // T
        {{0, 0, 1000, 500}, {2000, -3000, 3000, 4000}, 1485},  // general, an end closest
        {{0, 0, 1000, 500}, {1000, 500, 3000, 4000}, 0},  // shared end
        {{0, 0, 4000, 0}, {2000, 0, 6000, 0}, 0},  // collinear overlap
        {{0, 0, 1000, 0}, {2000, 0, 6000, 0}, 1000},  // collinear apart
        {{5, 5, 5, 5}, {0, 0, 10, 10}, 0},  // point on a 45
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(IntSegmentSegmentDistance(C.A[0], C.A[1], C.A[2], C.A[3], C.B[0], C.B[1], C.B[2], C.B[3]), C.D)
            << C.B[0] << "," << C.B[1];
        EXPECT_EQ(IntSegmentSegmentDistance(C.B[0], C.B[1], C.B[2], C.B[3], C.A[0], C.A[1], C.A[2], C.A[3]), C.D)
            << C.B[0] << "," << C.B[1] << " (reversed)";
    }
    EXPECT_EQ(IntSegmentVerticalDistance(-100, 500, -900, 500, 0, 0, 1000), 100);
    EXPECT_EQ(IntSegmentVerticalDistance(-100, 2000, -900, 5000, 0, 0, 1000), 1005);
}

TEST(IntDistances, Arcs) {
    const TIntArc Q1 = MakeArc(0, 0, 1000, 0, 90);
    EXPECT_EQ(IntPointArcDistance(1414, 1414, Q1), 1000);  // in the span: radial
    EXPECT_EQ(IntPointArcDistance(0, 0, Q1), 1000);
    EXPECT_EQ(IntPointArcDistance(1000, -500, Q1), 500);  // outside: to the nearer end
    EXPECT_EQ(IntPointArcDistance(-1000, 0, Q1), 1414);
    const TIntArc Across0 = MakeArc(0, 0, 1000, 350, 10);
    EXPECT_TRUE(IsAngleInIntArc(1000, 0, Across0));
    EXPECT_FALSE(IsAngleInIntArc(0, 1000, Across0));
    EXPECT_TRUE(IsAngleInIntArc(0, 1000, MakeArc(0, 0, 1000, 45, 45)));  // equal: all round

    // Concentric arcs 1000 and 1500 with overlapping spans are 500 apart.
    EXPECT_EQ(IntArcArcDistance(Q1, MakeArc(0, 0, 1500, 45, 180)), 500);
    EXPECT_EQ(IntArcArcDistance(MakeArc(0, 0, 1500, 45, 180), Q1), 500);
    EXPECT_EQ(IntArcArcDistance(Q1, MakeArc(1000, 0, 1000, 90, 270)), 0);  // crossing
    EXPECT_EQ(IntArcArcDistance(Q1, MakeArc(3000, 0, 1000, 90, 270)), 1000);  // facing
    EXPECT_EQ(IntArcArcDistance(Q1, MakeArc(0, 0, 1000, 180, 270)), 1414);  // same circle

    EXPECT_EQ(IntSegmentArcDistance(0, 0, 3000, 3000, Q1), 0);  // crossing
    EXPECT_EQ(IntSegmentArcDistance(-3000, 1500, 3000, 1500, Q1), 500);  // square to the arc
    EXPECT_EQ(IntSegmentArcDistance(-100, -100, 100, 100, Q1), 859);  // inside the circle
    EXPECT_EQ(IntSegmentArcDistance(2000, -500, 2000, -3000, Q1), 1118);  // ends closest
    EXPECT_EQ(IntSegmentArcDistance(5, 5, 5, 5, Q1), 993);

    EXPECT_EQ(IntArcRectDistance(-500, -500, 2000, 500, Q1), 0);  // an end inside
    EXPECT_EQ(IntArcRectDistance(2000, 2000, 3000, 3000, Q1), 1828);
    EXPECT_EQ(IntArcRectDistance(-300, -300, 300, 300, Q1), 576);  // inside the circle
    const TIntQuad Diamond{TPoint{1500, 0}, {2000, 500}, {1500, 1000}, {1000, 500}};
    EXPECT_EQ(IntArcQuadDistance(Diamond, Q1), 118);  // its corner (1000, 500) is nearest
    const TIntQuad Over{TPoint{900, 0}, {1400, 500}, {900, 1000}, {400, 500}};
    EXPECT_EQ(IntArcQuadDistance(Over, Q1), 0);
    const TIntQuad FarQ{TPoint{4000, 0}, {5000, 1000}, {4000, 2000}, {3000, 1000}};
    EXPECT_EQ(IntArcQuadDistance(FarQ, Q1), 2162);
}

TEST(IntDistances, LineIntersections) {
    struct Case {
        Coord A[4], B[4];
        Integer Kind;
        Coord X, Y;
    };
    const Case Cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, 1, 5, 5},  // 45 against 45
        {{0, 0, 10, 10}, {0, 11, 11, 0}, 1, 5, 5},  // truncating halving
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 2, 20, 20},  // coincident 45s
        {{0, 0, 10, 10}, {0, 5, 10, 15}, 0, 0, 0},  // parallel 45s
        {{5, -10, 5, 10}, {0, 0, 10, 3}, 1, 5, 2},  // vertical against general
        {{5, -10, 5, 10}, {0, 0, 10, 10}, 1, 5, 5},
        {{0, 7, 10, 7}, {3, 0, 3, 1}, 1, 3, 7},  // horizontal against vertical
        {{5, 0, 5, 10}, {5, 20, 5, 30}, 2, 5, 0},  // coincident verticals
        {{5, 0, 5, 10}, {6, 20, 6, 30}, 0, 0, 0},
        {{0, 0, 1000, 300}, {0, 1000, 1000, 700}, 1, 1667, 500},  // general
        {{0, 0, 1000, 300}, {2000, 600, 3000, 900}, 2, 2000, 600},  // coincident
        {{0, 0, 1000, 300}, {0, 100, 1000, 400}, 0, 0, 0},  // parallel
        {{0, 0, 999990000, 1}, {0, 2, 999990000, 4}, 0, 0, 0},  // crossing off the board
    };
    for (const Case& C : Cases) {
        Coord X = 0, Y = 0;
        EXPECT_EQ(IntLineIntersection(C.A[0], C.A[1], C.A[2], C.A[3], C.B[0], C.B[1], C.B[2], C.B[3], X, Y), C.Kind)
            << C.A[0] << "," << C.A[1] << " " << C.B[0] << "," << C.B[1];
        if (C.Kind > 0) {
            EXPECT_EQ(X, C.X) << C.A[0] << " / " << C.B[0];
            EXPECT_EQ(Y, C.Y) << C.A[0] << " / " << C.B[0];
        }
    }
    Coord X = 0, Y = 0;
    EXPECT_TRUE(IntSegmentsIntersect(0, 0, 10, 10, 0, 10, 10, 0, X, Y));
    EXPECT_FALSE(IntSegmentsIntersect(0, 0, 1, 1, 0, 10, 10, 0, X, Y));
    EXPECT_TRUE(PointInIntSegmentBox(10, 0, 10, 10, 0, 0));

    const TPoint F1 = IntPerpendicularFoot(0, 10, 0, 0, 10, 10);
    EXPECT_EQ(F1.X, 5);
    EXPECT_EQ(F1.Y, 5);
    const TPoint F2 = IntPerpendicularFoot(7, 99, 3, 0, 3, 1);
    EXPECT_EQ(F2.X, 3);
    EXPECT_EQ(F2.Y, 99);
    const TPoint F3 = IntPerpendicularFoot(0, 1000, 0, 0, 3000, 1000);
    EXPECT_EQ(F3.X, 300);
    EXPECT_EQ(F3.Y, 100);
}

// Two quads shown apart are measured through the exact corner-to-edge distances; the answer
// must be the one the search without them gives, for turned rectangles of every size and slant
// (thin, degenerate, axis-parallel, corners shared within a unit), touching and far apart.
TEST(IntDistances, QuadsApartMeasureAsWithoutBounds) {
    std::uint32_t Seed = 12345;
    auto Next = [&Seed](int Lo, int Hi) {
        Seed = Seed * 1664525u + 1013904223u;
        return Lo + static_cast<int>((Seed >> 8) % static_cast<std::uint32_t>(Hi - Lo + 1));
    };
    auto Turned = [&](Coord CX, Coord CY) {
        const double W = Next(0, 4) == 0 ? 0 : Next(1, 400000), H = Next(1, 400000);
        const int Pick = Next(0, 3);
        const double A = (Pick == 0 ? 0 : Pick == 1 ? 45 : Next(0, 35999) / 100.0) * M_PI / 180;
        const double C = std::cos(A), S = std::sin(A);
        TIntQuad Q;
        const double DX[4] = {-W, W, W, -W}, DY[4] = {-H, -H, H, H};
        for (int I = 0; I < 4; ++I)
            Q[I] = {CX + RoundToInt(DX[I] * C - DY[I] * S), CY + RoundToInt(DX[I] * S + DY[I] * C)};
        return Q;
    };
    int Apart = 0, Close = 0;
    for (int Case = 0; Case < 4000; ++Case) {
        const TIntQuad Q1 = Turned(0, 0);
        const Coord Reach = Case % 4 == 0 ? 1200000 : 5000000;
        const TIntQuad Q2 = Turned(Next(-Reach, Reach), Next(-Reach, Reach));
        TQuadPairBounds B;
        const bool IsApart = QuadsApart(Q1, Q2, B);
        const Integer Want = IntQuadQuadDistance(Q1, Q2, nullptr);
        SCOPED_TRACE("case " + std::to_string(Case));
        EXPECT_EQ(IntQuadQuadDistance(Q1, Q2), Want);
        EXPECT_EQ(IntQuadQuadDistanceBelow(Q1, Q2, NoDistance, IsApart), Want);
        EXPECT_EQ(IntQuadQuadDistanceBelow(Q1, Q2, Want / 2 + 200, IsApart), std::min(Want / 2 + 200, Want));
        if (IsApart) {
            ++Apart;
            EXPECT_NEAR(QuadPairBoundsGap(B), Want, 2.0);
            Close += Want < 100000;
        } else {
            EXPECT_LE(Want, 2);  // only quads that touch or nearly do are not shown apart
        }
    }
    EXPECT_GT(Apart, 2000);
    EXPECT_GT(Close, 50);
    // Gaps of a few units to a few hundred, around where the measure through the corners takes
    // over from the search: a quad beside a copy of itself, its corners in either order.
    for (int Case = 0; Case < 3000; ++Case) {
        const TIntQuad Q1 = Turned(0, 0);
        Coord MaxX = Q1[0].X;
        for (const TPoint& P : Q1) MaxX = std::max(MaxX, P.X);
        TIntQuad Q2 = Q1;
        const Coord DX = 2 * MaxX + Next(-20, 300), DY = Next(-3000, 3000);
        for (TPoint& P : Q2) P = {P.X + DX, P.Y + DY};
        if (Case % 2) std::reverse(Q2.begin(), Q2.end());
        TQuadPairBounds B;
        const bool IsApart = QuadsApart(Q1, Q2, B);
        SCOPED_TRACE("near case " + std::to_string(Case));
        const Integer Want = IntQuadQuadDistance(Q1, Q2, nullptr);
        EXPECT_EQ(IntQuadQuadDistance(Q1, Q2, &B), Want);
        // Measured against an answer found before: the lesser of the two, whether the quads
        // are known apart or not.
        for (const Integer Found : {NoDistance, Want + 40, Want + 1, Want, std::max(0, Want - 1), 0}) {
            EXPECT_EQ(IntQuadQuadDistanceBelow(Q1, Q2, Found, false), std::min(Found, Want));
            if (IsApart) {
                EXPECT_EQ(IntQuadQuadDistanceBelow(Q1, Q2, Found, true), std::min(Found, Want));
            }
        }
    }
    // A shared corner is not apart.
    const TIntQuad A{TPoint{0, 0}, {0, 10}, {10, 10}, {10, 0}}, B{TPoint{10, 10}, {10, 20}, {20, 20}, {20, 10}};
    TQuadPairBounds Bounds;
    EXPECT_FALSE(QuadsApart(A, B, Bounds));
    EXPECT_EQ(QuadPairBoundsGap(Bounds), 0);
}
