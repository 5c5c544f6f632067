/*
 * Holds the rounding, midpoint, axis-line crossing and cut-length routines to the answers of the
 * general ones: RoundClamped, IntSegmentsIntersect and RealDistance. Each test makes its inputs,
 * runs both routines on them and compares exactly, with no tolerance. The generators have fixed
 * seeds and are read directly with remainders, not through library distributions, whose results
 * may differ between standard libraries, so a failing input comes back on a rerun. Adding or
 * removing a draw changes the inputs that follow it.
 */
#include "geometry/PourAxisCuts.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace trazelle {
namespace {

// Compares the stored bits, since == would take 0.0 and -0.0 for equal.
bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TEST(PourAxisCutsTest, RoundsAsRoundClamped) {
    const double Inf = std::numeric_limits<double>::infinity();
    std::vector<double> Values = {0.0,          -0.0,          0.5,         1.5,          -0.5,         -2.5,
                                  2.4999999,    1e-300,        Inf,         -Inf,         std::nan(""), 999990000.0,
                                  999990000.4,  999990000.5,   999990001.0, -999990000.5, -999990001,   2147483647.0,
                                  2147483648.5, -2147483649.0, 4e18,        -1e300};
    std::mt19937_64 Random(11);
    for (int I = 0; I < 20000; ++I) {
        // A power of two from 1 to 2^33, so V stays within plus or minus Scale and the larger
        // scales carry it past the 32-bit range, where the clamping decides.
        const double Scale = std::ldexp(1.0, int(Random() % 34));
        const double V = (double(Random() % 2000001) - 1000000) / 1000000 * Scale;
        // Reals, halves and the coordinate sums' halves the pieces' midpoints round.
        Values.push_back(V);
        Values.push_back(std::floor(V) + 0.5);
        Values.push_back((double(std::int32_t(Random())) + double(std::int32_t(Random()))) / 2);
    }
    for (const double V : Values) ASSERT_EQ(PourRound(V), RoundClamped(V)) << V;
    // Midpoints: odd and even sums of either sign, about the limit and at the ends of the range.
    const Coord Ends[] = {0,         1,          -1,         2,           -3,         999990000,
                          999990001, -999990001, 1999980001, -1999980001, 2147483647, -2147483647 - 1};
    // Works in 64 bits because -INT32_MIN and INT32_MIN - 1 have no 32-bit value: -(-2147483648)
    // becomes 2147483647 here.
    const auto Fit = [](std::int64_t V) { return Coord(std::clamp<std::int64_t>(V, INT32_MIN, INT32_MAX)); };
    std::vector<std::pair<Coord, Coord>> Pairs;
    for (const Coord A : Ends)
        for (const Coord B : Ends)
            Pairs.push_back({A, B}), Pairs.push_back({A, Fit(-std::int64_t(B))}),
                Pairs.push_back({A, Fit(std::int64_t(B) - 1)});
    for (int I = 0; I < 20000; ++I) {
        const Coord A = Coord(std::int32_t(Random()));
        // Odd rounds pair two unrelated values; even ones take B within 3 of A, so the midpoint
        // lies next to both, up to the ends of the range.
        const Coord B = I % 2 ? Coord(std::int32_t(Random())) : Fit(std::int64_t(A) + int(Random() % 7) - 3);
        Pairs.push_back({A, B}), Pairs.push_back({A / 1000, B / 1000});
    }
    // The reference is exact before it rounds: the sum of two 32-bit integers needs at most 33
    // bits, which a double holds.
    for (const auto& [A, B] : Pairs)
        ASSERT_EQ(PourMidpoint(A, B), RoundClamped((double(A) + double(B)) / 2)) << A << " " << B;
}

// Level and upright lines against segments of every kind (level, upright, at 45 degrees either
// way, any slope, points, collinear ones) on a small grid, so that ends, overlaps and crossings
// at the ends come often, and on board-sized coordinates past the range the routine keeps.
TEST(PourAxisCutsTest, AxisLinesMeetSegmentsAsTheSegmentRoutine) {
    std::mt19937_64 Random(29);
    const auto In = [&Random](std::int64_t Low, std::int64_t High) {
        return Low + std::int64_t(Random() % std::uint64_t(High - Low + 1));
    };
    int Met = 0, Missed = 0;
    for (int I = 0; I < 200000; ++I) {
        const int Kind = I % 4;
        // Kinds 0 and 1 keep the drawn ends within 84 units of 0 and kind 2 within 1199892, both
        // on a 25-step grid where coincidences are common. Kind 3 draws from nearly the whole
        // 32-bit range.
        const std::int64_t Scale = Kind == 3 ? 1 : Kind == 2 ? 99991 : 7;
        const std::int64_t Span = Kind == 3 ? 2147483000 : 12;
        // X1 + D can reach about 4.29e9 in kind 3, so it is clamped before narrowing; a 45-degree
        // segment may lose its slope there.
        const auto C = [&](std::int64_t V) {
            return Coord(std::clamp<std::int64_t>(V * Scale, -2147483647, 2147483647));
        };
        // At is the line's fixed coordinate and Q1, Q2 its ends in either order. At least one line
        // in nine shrinks to a point.
        const std::int64_t At = In(-Span, Span), Q1 = In(-Span, Span), Q2 = Random() % 9 == 0 ? Q1 : In(-Span, Span);
        const bool Level = Random() % 2 == 0;
        const Coord QX1 = Level ? C(Q1) : C(At), QY1 = Level ? C(At) : C(Q1);
        const Coord QX2 = Level ? C(Q2) : C(At), QY2 = Level ? C(At) : C(Q2);
        std::int64_t X1 = In(-Span, Span), Y1 = In(-Span, Span), X2, Y2;
        const std::int64_t D = In(-Span, Span);
        switch (Random() % 6) {
            case 0: X2 = X1, Y2 = Y1 + D; break;
            case 1: X2 = X1 + D, Y2 = Y1; break;
            case 2: X2 = X1 + D, Y2 = Y1 + D; break;
            case 3: X2 = X1 + D, Y2 = Y1 - D; break;
            case 4: X2 = X1, Y2 = Y1; break;
            default: X2 = In(-Span, Span), Y2 = In(-Span, Span); break;
        }
        // Now and then an end on the line.
        if (Random() % 5 == 0) (Level ? Y1 : X1) = At;
        const Coord TX1 = C(X1), TY1 = C(Y1), TX2 = C(X2), TY2 = C(Y2);
        Coord WX = 77, WY = 77, GX = 77, GY = 77;
        const bool Want = IntSegmentsIntersect(QX1, QY1, QX2, QY2, TX1, TY1, TX2, TY2, WX, WY);
        const bool Got = AxisSegmentsIntersect(QX1, QY1, QX2, QY2, TX1, TY1, TX2, TY2, GX, GY);
        ASSERT_EQ(Got, Want) << "case " << I;
        // The points are compared only on a meeting; on a miss the two routines may leave
        // different values in them.
        if (Want) {
            ASSERT_TRUE(GX == WX && GY == WY) << "case " << I;
            ++Met;
        } else {
            ++Missed;
        }
    }
    // Guards the generator: a changed mix that hardly ever meets, or hardly ever misses, would
    // otherwise pass while testing little.
    EXPECT_GT(Met, 15000);
    EXPECT_GT(Missed, 30000);
}

TEST(PourAxisCutsTest, CutLengthIsRealDistance) {
    std::mt19937_64 Random(3);
    for (int I = 0; I < 50000; ++I) {
        const auto V = [&Random] {
            return (double(Random() % 4000001) - 2000000) * (Random() % 3 == 0 ? 0.37 : 250.0);
        };
        TRealPoint A{V(), V()}, B{V(), V()};
        // One case in three is level and one upright; the rest keep any slope.
        if (I % 3 == 0) B.Y = A.Y;
        if (I % 3 == 1) B.X = A.X;
        // Mirrors B.Y about 0, which can undo the levelling above. If A.Y is 0.0, B.Y becomes -0.0
        // and A.Y is then set to -0.0 too, so zeros with a sign reach both routines.
        if (I % 17 == 0) B.Y = -A.Y, A.Y = B.Y == 0 ? -0.0 : A.Y;
        // Comes last so that it overrides the other shapes and gives a length of zero.
        if (I % 29 == 0) B = A;
        ASSERT_TRUE(SameBits(CutLength(A, B), RealDistance(A, B))) << "case " << I;
    }
}

}  // namespace
}  // namespace trazelle
