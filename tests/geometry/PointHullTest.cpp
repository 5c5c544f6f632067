/*
 * Runs ConvexHull and AxisAlignedHull first on fixed tables with exact expected arrays, then on
 * random points. Random convex hulls are compared with corners found by an exhaustive search,
 * while random axis-aligned hulls are only checked for closure, bounds and edge direction. A hull
 * of two or more distinct points comes back closed: it repeats its first point at the end and
 * holds the far point, where the two chains meet, twice. The helpers strip those repeats before
 * corners are compared.
 */
#include "geometry/plane/PointHull.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <utility>

using namespace trazelle;

namespace {

std::string Describe(const TPointArray& Points) {
    std::string Text;
    for (const TPoint& P : Points) Text += "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ") ";
    return Text;
}

using TPointSet = std::set<std::pair<Coord, Coord>>;

// The corners of the convex hull by brute force: A and B are corners when every point lies
// right of the line A -> B or on the segment between them, so collinear middles are no
// corners.
TPointSet BruteForceCorners(const TPointArray& Points) {
    TPointSet Distinct;
    for (const TPoint& P : Points) Distinct.insert({P.X, P.Y});
    const std::vector<std::pair<Coord, Coord>> V(Distinct.begin(), Distinct.end());
    TPointSet Corners;
    // One or two distinct points are all corners; the pair search below would find no edge for a
    // single point.
    if (V.size() < 3) return Distinct;
    // Ordered pairs matter: A -> B can be a hull edge while B -> A has the points on its wrong
    // side. The work is cubic in the number of distinct points, which the random test keeps at 41
    // or fewer.
    for (const auto& A : V) {
        for (const auto& B : V) {
            if (A == B) continue;
            const TPoint PA{A.first, A.second}, PB{B.first, B.second};
            bool Edge = true;
            for (const auto& C : V) {
                const TPoint PC{C.first, C.second};
                const Integer T = TurnDirection(PA, PB, PC);
                if (T == -1) {
                    Edge = false;
                    break;
                }
                // A collinear point beyond the segment rules the pair out, so only the longest
                // pair on a line survives. With (0,0), (5,5) and (10,10), the pair (0,0)-(5,5)
                // fails on (10,10), and only (0,0) and (10,10) become corners.
                if (T == 0 && (std::min(PA.X, PB.X) > PC.X || PC.X > std::max(PA.X, PB.X) ||
                               std::min(PA.Y, PB.Y) > PC.Y || PC.Y > std::max(PA.Y, PB.Y))) {
                    Edge = false;
                    break;
                }
            }
            if (Edge) {
                Corners.insert(A);
                Corners.insert(B);
            }
        }
    }
    return Corners;
}

// The closed hull without repeats: its corners in order.
TPointArray Cycle(const TPointArray& Hull) {
    TPointArray C;
    for (const TPoint& P : Hull)
        if (C.empty() || !(C.back() == P)) C.push_back(P);
    // The size check keeps a one-point hull, whose front and back are the same element, from
    // becoming empty.
    if (C.size() > 1 && C.front() == C.back()) C.pop_back();
    return C;
}

TPointArray RandomPoints(std::mt19937& Rng, int Count, Coord Range) {
    std::uniform_int_distribution<Coord> D(-Range, Range);
    TPointArray P;
    for (int I = 0; I < Count; ++I) P.push_back({D(Rng), D(Rng)});
    return P;
}

}  // namespace

TEST(ConvexHull, SmallSetsWithCollinearAndRepeatedPoints) {
    struct Case {
        const char* What;
        TPointArray In, Out;
    };
    // Expected arrays start at the lowest X, ties going to the lowest Y, and run clockwise. In the
    // extreme case coordinate differences reach 4294967294, beyond 32 bits, and the product of two
    // of them exceeds a signed 64-bit integer, so the turn test must cope with that.
    const Case Cases[] = {
        {"square", {{0, 0}, {0, 10}, {10, 0}, {10, 10}}, {{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}},
        {"square, each point three times",
         {{10, 10}, {0, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 0}, {0, 10}, {10, 0}, {0, 0}, {10, 10}, {0, 10}, {10, 0}},
         {{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}},
        {"diagonal line", {{10, 10}, {5, 5}, {0, 0}}, {{0, 0}, {10, 10}, {10, 10}, {0, 0}}},
        {"vertical line", {{0, 5}, {0, 10}, {0, 0}, {0, 7}}, {{0, 0}, {0, 10}, {0, 10}, {0, 0}}},
        {"horizontal line", {{3, 0}, {9, 0}, {1, 0}}, {{1, 0}, {9, 0}, {9, 0}, {1, 0}}},
        {"two points", {{10, 10}, {0, 0}}, {{0, 0}, {10, 10}, {10, 10}, {0, 0}}},
        {"one point three times", {{4, 4}, {4, 4}, {4, 4}}, {{4, 4}}},
        {"nothing", {}, {}},
        {"triangle with an inner point", {{0, 0}, {5, 2}, {10, 0}, {5, 8}}, {{0, 0}, {5, 8}, {10, 0}, {10, 0}, {0, 0}}},
        {"extreme coordinates",
         {{-2147483647, -2147483647}, {2147483647, 2147483647}, {-2147483647, 2147483647}, {0, 0}},
         {{-2147483647, -2147483647},
          {-2147483647, 2147483647},
          {2147483647, 2147483647},
          {2147483647, 2147483647},
          {-2147483647, -2147483647}}},
    };
    for (const Case& C : Cases) {
        TPointArray Result{{99, 99}};  // replaced, not appended to
        ConvexHull(C.In, Result);
        EXPECT_EQ(Result, C.Out) << C.What << ": " << Describe(Result);
    }
    // The result may be the input array itself.
    TPointArray Same{{0, 0}, {0, 10}, {10, 0}, {10, 10}, {5, 5}};
    ConvexHull(Same, Same);
    EXPECT_EQ(Same, (TPointArray{{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}));
}

TEST(ConvexHull, RandomSetsMatchBruteForce) {
    // The seed differs on each run; the trace prints it on failure, so the same points can be
    // drawn again by setting it here.
    const unsigned Seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    for (int Round = 0; Round < 300; ++Round) {
        // Small ranges give many repeated and collinear points.
        const Coord Range = Round % 3 == 0 ? 4 : Round % 3 == 1 ? 50 : 100000000;
        // Gives 2 to 41 points. As 3 and 40 share no factor, 300 rounds pair each count with each
        // range.
        const TPointArray In = RandomPoints(Rng, 2 + Round % 40, Range);
        const TPointArray Copy = In;
        TPointArray Hull;
        ConvexHull(In, Hull);
        ASSERT_EQ(In, Copy);
        const TPointSet Expected = BruteForceCorners(In);
        // All points coincided, so there is no closed hull of at least four entries to check.
        if (Expected.size() < 2) continue;
        ASSERT_GE(Hull.size(), 4u) << Describe(In);
        EXPECT_EQ(Hull.front(), Hull.back()) << Describe(Hull);
        const TPointArray C = Cycle(Hull);
        const TPointSet Got = [&] {
            TPointSet S;
            for (const TPoint& P : C) S.insert({P.X, P.Y});
            return S;
        }();
        EXPECT_EQ(Got, Expected) << "in " << Describe(In) << "\nhull " << Describe(Hull);
        // The set comparison above hides repeats; comparing sizes exposes them.
        EXPECT_EQ(Got.size(), C.size()) << "a corner visited twice: " << Describe(Hull);
        // Two corners make no turn. From three on, each turn must be strictly 1, which also
        // rejects collinear middles (0).
        if (C.size() >= 3) {
            for (std::size_t I = 0; I < C.size(); ++I)
                EXPECT_EQ(TurnDirection(C[I], C[(I + 1) % C.size()], C[(I + 2) % C.size()]), 1)
                    << "not clockwise at " << I << ": " << Describe(Hull);
        }
    }
}

TEST(AxisAlignedHull, StaircasesThroughTheCorners) {
    struct Case {
        const char* What;
        TPointArray In, Out;
    };
    // A step between neighbours takes the old X with the new Y: (10,20) to (20,0) goes through
    // (10,0).
    const Case Cases[] = {
        // The first two points of a chain are joined without a corner.
        {"two points", {{0, 0}, {10, 10}}, {{0, 0}, {10, 10}, {10, 10}, {0, 0}}},
        {"square", {{0, 0}, {0, 10}, {10, 0}, {10, 10}}, {{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {0, 0}}},
        // A touch of two edges is no crossing: the corner (20, 0) stays.
        {"triangle", {{0, 0}, {10, 20}, {20, 0}}, {{0, 0}, {10, 20}, {10, 0}, {20, 0}, {20, 0}, {0, 0}}},
        {"one point", {{3, 3}, {3, 3}}, {{3, 3}}},
    };
    for (const Case& C : Cases) {
        TPointArray Result;
        AxisAlignedHull(C.In, Result);
        EXPECT_EQ(Result, C.Out) << C.What << ": " << Describe(Result);
    }

    // A wide set: after the first edge every step is a horizontal and a vertical edge.
    const TPointArray In{{0, 0},    {0, 40},  {20, 60},  {50, 70},  {80, 50},
                         {100, 20}, {100, 0}, {60, -30}, {30, -20}, {50, 10}};
    TPointArray Result;
    AxisAlignedHull(In, Result);
    ASSERT_GE(Result.size(), 4u);
    EXPECT_EQ(Result.front(), Result.back());
    // No diagonal is allowed here because both chains start with a vertical edge: (0,0) to (0,40),
    // and (100,20) to (100,0).
    for (std::size_t I = 0; I + 1 < Result.size(); ++I) {
        const TPoint& A = Result[I];
        const TPoint& B = Result[I + 1];
        EXPECT_TRUE(A.X == B.X || A.Y == B.Y) << "edge " << I << ": " << Describe(Result);
    }
    for (const TPoint& P : {TPoint{0, 0}, TPoint{0, 40}, TPoint{50, 70}, TPoint{100, 20}, TPoint{100, 0},
                            TPoint{60, -30}, TPoint{30, -20}})
        EXPECT_NE(std::find(Result.begin(), Result.end(), P), Result.end())
            << P.X << "," << P.Y << " missing: " << Describe(Result);
}

TEST(AxisAlignedHull, RandomSetsStayAxisAlignedAndInTheBox) {
    const unsigned Seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    for (int Round = 0; Round < 300; ++Round) {
        const Coord Range = Round % 2 == 0 ? 6 : 1000000;
        // Even rounds use the small range and so always get even counts, 2 to 50; odd rounds get 3
        // to 51.
        const TPointArray In = RandomPoints(Rng, 2 + Round % 50, Range);
        TPointArray Hull;
        AxisAlignedHull(In, Hull);
        if (Hull.size() < 2) continue;
        EXPECT_EQ(Hull.front(), Hull.back());
        // The box starts inside out, so the first point sets all four sides.
        Coord X1 = Range, Y1 = Range, X2 = -Range, Y2 = -Range;
        for (const TPoint& P : In) {
            X1 = std::min(X1, P.X), Y1 = std::min(Y1, P.Y);
            X2 = std::max(X2, P.X), Y2 = std::max(Y2, P.Y);
        }
        int Diagonal = 0;
        for (std::size_t I = 0; I < Hull.size(); ++I) {
            const TPoint& P = Hull[I];
            // Added corners combine one point's X with another's Y, so they too must stay within
            // the box of the input.
            EXPECT_TRUE(P.X >= X1 && P.X <= X2 && P.Y >= Y1 && P.Y <= Y2) << Describe(Hull);
            if (I + 1 < Hull.size() && Hull[I + 1].X != P.X && Hull[I + 1].Y != P.Y) ++Diagonal;
        }
        // Only the first edge of each chain may be diagonal.
        EXPECT_LE(Diagonal, 2) << Describe(In) << "\nhull " << Describe(Hull);
    }
}
