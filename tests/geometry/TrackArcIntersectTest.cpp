#include "geometry/TrackArcIntersect.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace trazelle {
namespace {

std::unique_ptr<TTrack> Track(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    return T;
}

std::unique_ptr<TArc> Arc(Coord CX, Coord CY, Coord R, double Start, double End) {
    auto A = std::make_unique<TArc>();
    A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = Start, A->EndAngle = End;
    A->Validate();
    return A;
}

struct TResult {
    bool Found = false;
    Integer Count = -1;
    std::vector<TRealPoint> Points;
    std::vector<double> Angles;
};

TResult Cross(const TPrimitive* P1, const TPrimitive* P2) {
    double A1 = -1, A2 = -1;
    TRealPoint Q1{-1, -1}, Q2{-1, -1};
    TResult R;
    R.Found = PrimitiveCrossings(P1, P2, A1, A2, Q1, Q2, R.Count);
    if (R.Count > 0) R.Points.push_back(Q1), R.Angles.push_back(A1);
    if (R.Count > 1) R.Points.push_back(Q2), R.Angles.push_back(A2);
    return R;
}

// True when the result holds a point within 1 unit of (X, Y) with the angle (when given).
bool Has(const TResult& R, double X, double Y, double Angle = -1) {
    for (std::size_t I = 0; I < R.Points.size(); ++I) {
        if (std::fabs(R.Points[I].X - X) > 1 || std::fabs(R.Points[I].Y - Y) > 1) continue;
        if (Angle >= 0 && std::fabs(R.Angles[I] - Angle) > 0.01) continue;
        return true;
    }
    return false;
}

TEST(TrackArcIntersectTest, TrackWithTrack) {
    struct Case {
        TRealSegment A, B;
        Integer Count;
        double X, Y;
    };
    const Case Cases[] = {
        {{0, 0, 1000, 1000}, {0, 1000, 1000, 0}, 1, 500, 500},  // crossing
        {{0, 0, 1000, 0}, {1000, 0, 1000, 1000}, 1, 1000, 0},  // end to end
        {{0, 0, 1000, 0}, {1000, 80, 1000, 1000}, 1, 1000, 80},  // an end within 100 units
        {{0, 0, 1000, 0}, {0, 200, 1000, 200}, 0, 0, 0},  // parallel, apart
        {{0, 0, 1000, 0}, {500, 0, 1500, 0}, 1, 500, 0},  // collinear, overlapping
        {{0, 0, 1000, 0}, {1200, 0, 1500, 0}, 0, 0, 0},  // collinear, apart
        {{0, 0, 1000, 0}, {2000, -500, 2000, 500}, 0, 0, 0},  // the lines meet past the end
    };
    for (const Case& C : Cases) {
        auto A = Track(C.A.X1, C.A.Y1, C.A.X2, C.A.Y2);
        auto B = Track(C.B.X1, C.B.Y1, C.B.X2, C.B.Y2);
        double A1 = -1, A2 = -1;
        TRealPoint Q1{-1, -1}, Q2{-1, -1};
        Integer Count = -1;
        EXPECT_EQ(PrimitiveCrossings(A.get(), B.get(), A1, A2, Q1, Q2, Count), C.Count > 0);
        EXPECT_EQ(Count, C.Count) << C.B.X1 << "," << C.B.Y1;
        if (C.Count) {
            EXPECT_NEAR(Q1.X, C.X, 1);
            EXPECT_NEAR(Q1.Y, C.Y, 1);
        }
        EXPECT_EQ(A1, -1);  // two tracks write no angles
        EXPECT_EQ(A2, -1);
    }
}

TEST(TrackArcIntersectTest, TrackWithArc) {
    auto Circle = Arc(0, 0, 1000, 0, 360);
    auto Through = Track(-2000, 0, 2000, 0);
    TResult R = Cross(Circle.get(), Through.get());
    EXPECT_TRUE(R.Found);
    ASSERT_EQ(R.Count, 2);
    EXPECT_TRUE(Has(R, 1000, 0, 0));
    EXPECT_TRUE(Has(R, -1000, 0, 180));
    // The track first: the arc still goes first and the angles are about its centre.
    R = Cross(Through.get(), Circle.get());
    ASSERT_EQ(R.Count, 2);
    EXPECT_TRUE(Has(R, -1000, 0, 180));

    auto Tangent = Track(-2000, 1000, 2000, 1000);
    R = Cross(Circle.get(), Tangent.get());
    ASSERT_EQ(R.Count, 1);
    EXPECT_TRUE(Has(R, 0, 1000, 90));

    // Only the part of the circle inside the span counts.
    auto Quarter = Arc(0, 0, 1000, 0, 90);
    R = Cross(Quarter.get(), Through.get());
    ASSERT_EQ(R.Count, 1);
    EXPECT_TRUE(Has(R, 1000, 0, 0));
    auto Left = Track(-2000, -10, -500, -10);
    EXPECT_EQ(Cross(Quarter.get(), Left.get()).Count, 0);

    // A track leaving an arc at its end angle of 360.
    auto Lower = Arc(0, 0, 1000, 270, 360);
    auto Out = Track(1000, 0, 2000, 0);
    R = Cross(Lower.get(), Out.get());
    ASSERT_EQ(R.Count, 1);
    EXPECT_TRUE(Has(R, 1000, 0));
    // Through 0 degrees.
    auto Wrap = Arc(0, 0, 1000, 300, 60);
    auto Vertical = Track(500, -2000, 500, 2000);
    R = Cross(Wrap.get(), Vertical.get());
    ASSERT_EQ(R.Count, 2);
    EXPECT_TRUE(Has(R, 500, 866.025, 60));
    EXPECT_TRUE(Has(R, 500, -866.025, 300));
}

// Each angle is the direction of its own point about the arc's centre, to the last bit, and the
// points are those of the plane geometry's arc and segment intersection (seeded arcs and tracks
// near the circle, ends on it and spans through 0 among them).
TEST(TrackArcIntersectTest, TrackWithArcAnglesAreThoseOfTheirPoints) {
    std::uint64_t Seed = 12345;
    const auto Next = [&Seed](int Range) {
        Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((Seed >> 33) % static_cast<std::uint64_t>(Range));
    };
    int Twice = 0;
    for (int I = 0; I < 4000; ++I) {
        const Coord R = 500 + Next(2000);
        auto A = Arc(Next(200) - 100, Next(200) - 100, R, Next(8) * 45.0 + Next(2) * 17.5, Next(8) * 45.0 + Next(3));
        const Coord Y = Next(2) ? R : Next(2 * R) - R;
        auto T = Next(2) ? Track(-3000, Y, 3000, Y + Next(3) * 500) : Track(Y, -3000, Y + Next(2), 3000);
        double A1 = -1, A2 = -1;
        TRealPoint P1{-1, -1}, P2{-1, -1};
        Integer Count = -1;
        ArcTrackCrossings(*A, *T, A1, A2, P1, P2, Count);
        TRealArc Real{double(A->XCenter), double(A->YCenter), double(A->Radius), NormalizedAngle(A->StartAngle),
                      NormalizedAngle(A->EndAngle)};
        if (Real.EndAngle == 360 && Real.StartAngle > 0 && Real.StartAngle < 360) Real.EndAngle = 0;
        TRealPoint Q1{-1, -1}, Q2{-1, -1};
        const TRealSegment S{double(T->X1), double(T->Y1), double(T->X2), double(T->Y2)};
        ASSERT_EQ(Count, ArcSegmentIntersection(Real, S, Q1, Q2)) << I;
        if (Count > 0) {
            EXPECT_EQ(P1.X, Q1.X) << I;
            EXPECT_EQ(P1.Y, Q1.Y) << I;
            EXPECT_EQ(A1, AngleOfPoint(P1.X, P1.Y, A->XCenter, A->YCenter)) << I;
        }
        if (Count > 1) {
            ++Twice;
            EXPECT_EQ(P2.X, Q2.X) << I;
            EXPECT_EQ(P2.Y, Q2.Y) << I;
            EXPECT_EQ(A2, AngleOfPoint(P2.X, P2.Y, A->XCenter, A->YCenter)) << I;
        }
    }
    EXPECT_GT(Twice, 100);
}

TEST(TrackArcIntersectTest, ArcWithArc) {
    struct Case {
        Coord CX2, CY2, R2;
        double S1, E1, S2, E2;
        Integer Count;
        TRealPoint P;
        double Angle;
    };
    const Case Cases[] = {
        {1000, 0, 1000, 0, 360, 0, 360, 2, {500, 866.025}, 60},  // two crossings
        {2000, 0, 1000, 0, 360, 0, 360, 1, {1000, 0}, 0},  // tangent outside
        {500, 0, 500, 0, 360, 0, 360, 1, {1000, 0}, 0},  // tangent inside
        {3000, 0, 1000, 0, 360, 0, 360, 0, {}, 0},  // apart
        {1000, 0, 1000, 0, 90, 90, 180, 1, {500, 866.025}, 60},  // each span keeps one
        // End to end where the boxes only touch; the second ends at 360.
        {-1000, 1000, 1000, 0, 90, 270, 360, 1, {0, 1000}, 90},
        // One circle: the ends of each that lie on the other.
        {0, 0, 1000, 0, 90, 90, 180, 1, {0, 1000}, 90},
        {0, 0, 1000, 0, 180, 90, 270, 2, {0, 1000}, 90},
        {0, 0, 1000, 0, 45, 90, 180, 0, {}, 0},
        {0, 0, 500, 0, 360, 0, 360, 0, {}, 0},  // concentric
    };
    for (const Case& C : Cases) {
        auto A = Arc(0, 0, 1000, C.S1, C.E1);
        auto B = Arc(C.CX2, C.CY2, C.R2, C.S2, C.E2);
        TResult R = Cross(A.get(), B.get());
        EXPECT_EQ(R.Count, C.Count) << C.CX2 << "," << C.CY2 << " " << C.S2 << ".." << C.E2;
        EXPECT_EQ(R.Found, C.Count > 0);
        if (C.Count) {
            EXPECT_TRUE(Has(R, C.P.X, C.P.Y, C.Angle)) << C.CX2 << "," << C.CY2;
        }
    }
    // The angles are taken about the first arc's centre.
    auto A = Arc(0, 0, 1000, 0, 360);
    auto B = Arc(1000, 0, 1000, 0, 360);
    TResult R = Cross(B.get(), A.get());
    ASSERT_EQ(R.Count, 2);
    EXPECT_TRUE(Has(R, 500, 866.025, 120));
    EXPECT_TRUE(Has(R, 500, -866.025, 240));
    // Overlapping arcs of one circle meet at the ends inside the other.
    auto Upper = Arc(0, 0, 1000, 0, 180);
    auto Side = Arc(0, 0, 1000, 90, 270);
    R = Cross(Upper.get(), Side.get());
    EXPECT_TRUE(Has(R, -1000, 0, 180));
}

// The crossings of a track along an axis and an arc, taken apart from the general routine, give
// its answers to the last bit: the count, the points in its order and their angles (and the
// points alone without angles). Seeded arcs (whole circles, quarters, spans through 0 and from
// or to 360, radii of 0 and 1) against level and upright tracks either way round: through the
// centre, near the tangents (within the tolerance or just past it), with ends on the circle or
// within 100 of it, short of it and beyond it, at small and at board-sized coordinates.
TEST(TrackArcIntersectTest, AxisTracksMeetArcsAsTheGeneralRoutine) {
    std::uint64_t Seed = 987654321;
    const auto Next = [&Seed](std::int64_t Range) {
        Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::int64_t>((Seed >> 20) % static_cast<std::uint64_t>(Range));
    };
    const auto Around = [&Next](std::int64_t V, std::int64_t Spread) { return V - Spread + Next(2 * Spread + 1); };
    const double Spans[][2] = {{0, 360},       {0, 90},     {90, 180},       {270, 360}, {300, 60},
                               {45.5, 200.25}, {0, 0.0005}, {359.9995, 360}, {180, 0},   {360, 90}};
    const auto Same = [](const TRealPoint& A, const TRealPoint& B) { return A.X == B.X && A.Y == B.Y; };
    int Met[3] = {0, 0, 0};
    for (int I = 0; I < 60000; ++I) {
        const bool Large = I % 2 == 1;
        const std::int64_t Scale = Large ? 900000000 : 20000;
        const Coord CX = Coord(Around(0, Scale)), CY = Coord(Around(0, Scale));
        const Coord R = I % 97 == 0 ? Coord(I % 2) : Coord(1 + Next(Large ? 50000000 : 8000));
        const double* Span = Spans[Next(std::size(Spans))];
        double Start = Span[0], End = Span[1];
        if (Next(4) == 0) Start = double(Next(360000)) / 1000, End = double(Next(360000)) / 1000;
        auto A = Arc(CX, CY, R, Start, End);
        // Across the line: through the centre, near a tangent, or anywhere about the circle.
        const std::int64_t Across = Next(3) == 0   ? 0
                                    : Next(2) == 0 ? (Next(2) ? R : -R) + Around(0, 150)
                                                   : Around(0, std::int64_t(R) + 300);
        // Along it: ends on the circle (as far as rounding lets), near it, or anywhere.
        const auto EndAlong = [&]() -> std::int64_t {
            const double Half = std::sqrt(std::max(0.0, double(R) * R - double(Across) * Across));
            switch (Next(3)) {
                case 0: return std::llround(Next(2) ? Half : -Half) + Around(0, 120);
                case 1: return Around(0, std::int64_t(R) + 300);
                default: return Next(2) ? std::int64_t(R) * 3 + 10 : -std::int64_t(R) * 3 - 10;
            }
        };
        const std::int64_t E1 = EndAlong(), E2 = Next(8) == 0 ? E1 : EndAlong();
        const bool Level = Next(2) == 0;
        auto T = Level ? Track(Coord(CX + E1), Coord(CY + Across), Coord(CX + E2), Coord(CY + Across))
                       : Track(Coord(CX + Across), Coord(CY + E1), Coord(CX + Across), Coord(CY + E2));

        TRealArc G;
        G.CX = A->XCenter, G.CY = A->YCenter, G.R = A->Radius;
        G.StartAngle = NormalizedAngle(A->StartAngle), G.EndAngle = NormalizedAngle(A->EndAngle);
        if (G.EndAngle == 360 && G.StartAngle > 0 && G.StartAngle < 360) G.EndAngle = 0;
        TRealPoint W1{-1, -1}, W2{-1, -1};
        double WA1 = -1, WA2 = -1;
        const Integer Want =
            ArcSegmentIntersection(G, {double(T->X1), double(T->Y1), double(T->X2), double(T->Y2)}, W1, W2, WA1, WA2);
        TRealPoint P1{-1, -1}, P2{-1, -1};
        double A1 = -1, A2 = -1;
        Integer Count = -1;
        ArcTrackCrossings(*A, *T, A1, A2, P1, P2, Count);
        ASSERT_EQ(Count, Want) << "case " << I;
        if (Want >= 1) ASSERT_TRUE(Same(P1, W1) && A1 == WA1) << "case " << I;
        if (Want >= 2) ASSERT_TRUE(Same(P2, W2) && A2 == WA2) << "case " << I;
        TRealPoint Q1{-1, -1}, Q2{-1, -1};
        ASSERT_EQ(ArcTrackCrossingPoints(*A, *T, Q1, Q2), Want) << "case " << I;
        if (Want >= 1) ASSERT_TRUE(Same(Q1, W1)) << "case " << I;
        if (Want >= 2) ASSERT_TRUE(Same(Q2, W2)) << "case " << I;
        ++Met[Want];
    }
    // The seeds reach every count often.
    for (const int M : Met) EXPECT_GT(M, 3000);
}

TEST(TrackArcIntersectTest, OtherKindsAndNilGiveFalseAndWriteNothing) {
    auto T = Track(0, 0, 1000, 0);
    auto A = Arc(0, 0, 1000, 0, 360);
    TFill F;
    F.X2 = 1000, F.Y2 = 1000;
    TText Text;
    const std::pair<const TPrimitive*, const TPrimitive*> Pairs[] = {
        {nullptr, T.get()}, {A.get(), nullptr}, {nullptr, nullptr}, {&F, T.get()}, {A.get(), &F}, {&Text, &F},
    };
    for (const auto& [P1, P2] : Pairs) {
        double A1 = -1, A2 = -1;
        TRealPoint Q1{-1, -1}, Q2{-1, -1};
        Integer Count = -1;
        EXPECT_FALSE(PrimitiveCrossings(P1, P2, A1, A2, Q1, Q2, Count));
        EXPECT_EQ(Count, -1);
        EXPECT_EQ(A1, -1);
        EXPECT_EQ(Q1.X, -1);
    }
}

// A level or upright track 100 or more beyond the centre than the radius, across the circle's
// whole span or ending right by it, meets no arc of that circle (the pour's hatch sweep passes
// such arcs over by their centre and radius alone).
TEST(TrackArcIntersectTest, AxisTracksAHundredBeyondTheCircleMeetNothing) {
    const Coord CX = 1000000, CY = -2000000;
    for (const Coord R : {1, 350, 250000})
        for (const auto& [Start, End] : {std::pair{0.0, 360.0}, std::pair{30.0, 200.0}, std::pair{300.0, 45.0}})
            for (const Coord Beyond : {100, 101, 1000})
                for (const int Side : {-1, 1}) {
                    const auto A = Arc(CX, CY, R, Start, End);
                    const Coord At = Side * (R + Beyond);
                    for (const Coord Reach : {R + 5000000, 1}) {
                        const auto Level = Track(CX - Reach, CY + At, CX + Reach, CY + At);
                        const auto Upright = Track(CX + At, CY - Reach, CX + At, CY + Reach);
                        for (const TTrack* T : {Level.get(), Upright.get()}) {
                            TRealPoint P1, P2;
                            EXPECT_EQ(ArcTrackCrossingPoints(*A, *T, P1, P2), 0)
                                << "radius " << R << ", span " << Start << "-" << End << ", beyond " << Beyond;
                        }
                    }
                }
}
}  // namespace
}  // namespace trazelle
