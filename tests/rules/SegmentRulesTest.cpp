// The parallel segment and acute angle rules: pairs of tracks judged by their geometry, both
// through the pair check of an object and by the judgements themselves.
#include "rules/SegmentRules.h"

#include "model/primitives/Trackobj.h"
#include "tests/rules/RuleCheckBoard.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace trazelle::test {
namespace {

class SegmentRulesTest : public RuleCheckTest {};

// Two 10 mil tracks 30 mil apart centre to centre have an edge gap of 20 mil.
TEST_F(SegmentRulesTest, ParallelTracksWithinTheGapAndOverTheLimit) {
    TNet* A = Net("A");
    TNet* B = Net("B");
    TTrack* T1 = Track(0, 0, 1000 * Mil, 0, A);
    TTrack* T2 = Track(0, 30 * Mil, 1000 * Mil, 30 * Mil, B);
    struct TCase {
        Coord Gap, Limit;
        bool Reported;
    } Cases[] = {
        {200000, 0, true},  // the gap equals the edge gap
        {199999, 0, false},
        {200000, 1000 * Mil - 1, true},  // the run is 1000 mil
        {200000, 1000 * Mil, false},
    };
    auto* Rule = this->Rule<TParallelSegmentConstraint>(1);
    for (const TCase& C : Cases) {
        Rule->Gap = C.Gap, Rule->Limit = C.Limit;
        const auto Found = Check(T1, {1});
        ASSERT_EQ(Found.size(), C.Reported ? 1u : 0u) << C.Gap << " " << C.Limit;
        if (C.Reported) {  // the neighbour first
            EXPECT_EQ(Found[0]->Primitive1, T2);
        }
    }
    // The pair is the same seen from either track, turned on the board.
    EXPECT_TRUE(ParallelSegmentsViolate(*T2, *T1, 200000, 0));
    TTrack* D1 = Track(0, 0, 700 * Mil, 700 * Mil);
    TTrack* D2 = Track(0, 424264, 700 * Mil, 700 * Mil + 424264);  // 30 mil apart, at 45 degrees
    EXPECT_TRUE(ParallelSegmentsViolate(*D1, *D2, 200100, 0));
    EXPECT_FALSE(ParallelSegmentsViolate(*D1, *D2, 199800, 0));
}

TEST_F(SegmentRulesTest, ParallelMeansEndGapsWithin100Units) {
    TTrack* T1 = Track(0, 0, 1000 * Mil, 0);
    TTrack* T2 = Track(0, 30 * Mil, 1000 * Mil, 30 * Mil + 100);
    EXPECT_TRUE(ParallelSegmentsViolate(*T1, *T2, 300000, 0));
    T2->Y2 = 30 * Mil + 101;
    EXPECT_FALSE(ParallelSegmentsViolate(*T1, *T2, 300000, 0));
    // Collinear tracks one after the other: equal end gaps, a run of zero.
    TTrack* After = Track(1100 * Mil, 0, 2000 * Mil, 0);
    EXPECT_TRUE(ParallelSegmentsViolate(*T1, *After, 1000 * Mil, 0));
    EXPECT_FALSE(ParallelSegmentsViolate(*T1, *After, 1000 * Mil, 1));
    // Off the signal layers, of no length, or in a polygon: never.
    TTrack* Over = Track(0, 30 * Mil, 1000 * Mil, 30 * Mil, nullptr, eTopOverlay);
    TTrack Dot;
    Dot.X1 = Dot.X2 = 0, Dot.Y1 = Dot.Y2 = 30 * Mil, Dot.Layer = eTopLayer;
    EXPECT_FALSE(ParallelSegmentsViolate(*T1, *Over, 300000, 0));
    EXPECT_FALSE(ParallelSegmentsViolate(*T1, Dot, 300000, 0));
}

// Arm directions from the joint in degrees, 1000 mil long.
TTrack* Arm(TTrack* Track, double FromX, double FromY, double Degrees) {
    const double R = Degrees * std::numbers::pi / 180;
    Track->X1 = static_cast<Coord>(FromX), Track->Y1 = static_cast<Coord>(FromY);
    Track->X2 = static_cast<Coord>(std::lround(FromX + 1000 * Mil * std::cos(R)));
    Track->Y2 = static_cast<Coord>(std::lround(FromY + 1000 * Mil * std::sin(R)));
    return Track;
}

TEST_F(SegmentRulesTest, AcuteAngleBetweenNeighbouringArms) {
    TTrack* A = Track(0, 0, 1, 0);
    TTrack* B = Track(0, 0, 1, 0);
    Rule(21);  // 90 degrees
    struct TCase {
        double ArmA, ArmB;
        const char* Detail;  // nil: passes
    } Cases[] = {
        {0, 45, "(Angle =45.000)"},
        {0, 90, nullptr},  // strictly below the minimum
        {350, 10, "(Angle =20.000)"},  // the gap across 0 degrees
        {0, 180, nullptr},  // collinear
        {30, 30.0005, nullptr},  // 0.001 degrees or less is no angle
    };
    for (const TCase& C : Cases) {
        Arm(A, 0, 0, C.ArmA);
        Arm(B, 0, 0, C.ArmB);
        const auto Found = Check(B, {21});
        ASSERT_EQ(Found.size(), C.Detail ? 1u : 0u) << C.ArmA << " " << C.ArmB;
        if (!C.Detail) continue;
        ASSERT_NE(Found[0]->GetDetailTextPtr(), nullptr);
        EXPECT_EQ(*Found[0]->GetDetailTextPtr(), C.Detail);
    }
    // A T: a track ending on the middle of another at 60 degrees (arms 0, 60, 180).
    Track(-1000 * Mil, 0, 1000 * Mil, 0)->Layer = eBottomLayer;
    TTrack* Base = Track(-1000 * Mil, 0, 1000 * Mil, 0, nullptr, eMidLayer1);
    TTrack* Stem = Arm(Track(0, 0, 1, 0, nullptr, eMidLayer1), 0, 0, 60);
    EXPECT_NEAR(AcuteAngleBetween(*Base, *Stem, 90), 60, 1e-3);
    // Crossing tracks (arms 20, 180, 200, 0): the first narrow gap in sorted order.
    TTrack* Cross = Arm(Track(0, 0, 1, 0, nullptr, eMidLayer1), 0, 0, 20);
    Cross->X1 = -Cross->X2, Cross->Y1 = -Cross->Y2;
    EXPECT_NEAR(AcuteAngleBetween(*Base, *Cross, 90), 20, 1e-3);
}

// Tracks side by side, overlapping only by their widths, have no crossing point: no angle and
// no violation rather than an undefined one.
TEST_F(SegmentRulesTest, SideBySideTracksHaveNoAngle) {
    TTrack* A = Track(0, 0, 1000 * Mil, 0);
    TTrack* B = Track(100 * Mil, 5 * Mil, 900 * Mil, 5 * Mil);
    Rule(21);
    EXPECT_LT(AcuteAngleBetween(*A, *B, 180), 0);
    EXPECT_TRUE(Check(B, {21}).empty());
}

}  // namespace
}  // namespace trazelle::test
