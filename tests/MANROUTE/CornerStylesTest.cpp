// The corner styles' table, the corners of each kind and the shared track geometry.
#include "MANROUTE/CornerStyles.h"

#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace trazelle;
// Coordinates count 10000 units to a mil, so the straight distances below are exact, while an
// offset along a diagonal has to be rounded to a whole unit.
constexpr Coord Mil = 10000;

// Fills in only the two ends, in raw units, and leaves every other field at its default. The
// caller owns the track, which belongs to no board.
std::unique_ptr<TTrack> Track(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    return T;
}

TEST(CornerStyles, PartnersPairUpAndStartStylesAreNotEndStyles) {
    for (const TCornerStyle& S : CornerStyles) {
        SCOPED_TRACE(std::string(S.Name));
        // Comparing addresses rather than names also catches a duplicate name, since one lookup
        // can return only one of the two entries.
        EXPECT_EQ(FindCornerStyle(S.Name), &S);
        if (S.Partner.empty()) {
            EXPECT_EQ(S.Corner, TCornerKind::Free);
            continue;
        }
        const TCornerStyle* P = FindCornerStyle(S.Partner);
        // Stops the test here, because the next checks read through P.
        ASSERT_NE(P, nullptr);
        // The pairing must be mutual: the partner's partner is the style itself, both agree on the
        // arc, and exactly one of the two is an end style.
        EXPECT_EQ(P->Partner, S.Name);
        EXPECT_EQ(P->ArcStyle, S.ArcStyle);
        EXPECT_NE(P->IsEndStyle(), S.IsEndStyle());
    }
    EXPECT_EQ(FindCornerStyle("line 45 end"), nullptr);  // exact, case included
    // The Start name has "with" in lower case and the End name has "With". The lookup is exact, so
    // either spelling changed in the table would give null here.
    EXPECT_FALSE(FindCornerStyle("Line 90 Start with Arc")->IsEndStyle());
    EXPECT_TRUE(FindCornerStyle("Line 90 End With Arc")->ArcStyle);
    EXPECT_TRUE(FindCornerStyle("Any angle")->IsEndStyle());
}

TEST(CornerStyles, CornerOfEachKind) {
    // TX and TY are the target's offset from the start, CX and CY the expected corner's offset,
    // all in mils.
    struct TCase {
        TCornerKind Kind;
        Coord TX, TY, CX, CY;
    };
    // The diagonal leg takes the shorter of the two offsets on both axes. MiterStart draws it
    // first, so the target (-30, -100) puts the corner at (-30, -30), and a pure diagonal puts it
    // on the target. A right angle turns at (100, 0) or (0, 30) depending on which leg comes
    // first.
    const TCase Cases[] = {
        {TCornerKind::MiterEnd, 100, 30, 70, 0},  // 70 along X, then 30 x 30 diagonally
        {TCornerKind::MiterEnd, -100, 30, -70, 0},      {TCornerKind::MiterEnd, 30, -100, 0, -70},
        {TCornerKind::MiterEnd, 40, 40, 0, 0},  // pure diagonal: no first segment
        {TCornerKind::MiterStart, 100, 30, 30, 30},     {TCornerKind::MiterStart, -30, -100, -30, -30},
        {TCornerKind::MiterStart, 40, 40, 40, 40},      {TCornerKind::RightAngleEnd, 100, 30, 100, 0},
        {TCornerKind::RightAngleStart, 100, 30, 0, 30}, {TCornerKind::Free, 100, 30, 100, 30},
    };
    for (const TCase& C : Cases) {
        // No case expects 0 in X or Y, so a kind that left the outputs unset would fail.
        Coord X = 0, Y = 0;
        ComputeCorner(C.Kind, 10 * Mil, 20 * Mil, 10 * Mil + C.TX * Mil, 20 * Mil + C.TY * Mil, X, Y);
        EXPECT_EQ(X, 10 * Mil + C.CX * Mil) << int(C.Kind) << " " << C.TX << "," << C.TY;
        EXPECT_EQ(Y, 20 * Mil + C.CY * Mil) << int(C.Kind) << " " << C.TX << "," << C.TY;
    }
}

TEST(CornerStyles, AnglesSignsAndDirections) {
    EXPECT_EQ(WrapDegrees(-90), 270);
    EXPECT_EQ(WrapDegrees(360), 0);
    // More than one turn is taken off: 810 less two turns of 360 is 90.
    EXPECT_EQ(WrapDegrees(810), 90);
    EXPECT_DOUBLE_EQ(WrapDegreesReal(-0.5), 359.5);
    EXPECT_DOUBLE_EQ(WrapDegreesReal(720.25), 0.25);
    EXPECT_EQ(SignOf(-7), -1);
    EXPECT_EQ(SignOf(0), 0);
    EXPECT_EQ(SignOf(3), 1);

    struct TCase {
        Coord DX, DY;
        Integer Direction;
    };
    // Only an exactly level or upright offset gives an axis direction. With both parts nonzero the
    // quadrant's diagonal is given, however flat the line: (100, 1) is 45 and (3, -400) is 315.
    // Two equal points count as 270.
    const TCase Cases[] = {{0, 0, 270},  {0, 5, 90},     {0, -5, 270},  {5, 0, 0},     {-5, 0, 180},
                           {100, 1, 45}, {-1, 100, 135}, {-3, -4, 225}, {3, -400, 315}};
    for (const TCase& C : Cases)
        EXPECT_EQ(PointDirection(7, 9, 7 + C.DX, 9 + C.DY), C.Direction) << C.DX << "," << C.DY;

    EXPECT_EQ(TrackDirection(*Track(0, 0, -5, 5)), 135);
    // A primitive that is not a track gives -1, which cannot be mistaken for an angle.
    EXPECT_EQ(TrackDirection(TVia()), -1);
}

TEST(CornerStyles, MoveTrackEndAlongItsDirection) {
    auto T = Track(0, 0, 100 * Mil, 100 * Mil);
    MoveTrackEnd(*T, 100 * Mil, true);
    // The distance runs along the track, so at 45 degrees each axis gets 1000000 * 0.7071, rounded
    // to 707107 units.
    const Coord E = std::lround(100 * Mil * 0.7071067811865);
    EXPECT_EQ(T->X2, 100 * Mil + E);
    EXPECT_EQ(T->Y2, 100 * Mil + E);
    EXPECT_EQ(T->X1, 0);

    // Moving the first end forward shortens the track, here from 50 units to 30.
    T = Track(0, 0, -50, 0);
    MoveTrackEnd(*T, 20, false);  // the first end moves the track's way, to -X
    EXPECT_EQ(T->X1, -20);
    EXPECT_EQ(T->Y1, 0);
}

TEST(CornerStyles, LengthsAndRays) {
    EXPECT_EQ(PrimitiveLength(*Track(0, 0, 30, 40)), 50);
    TArc A;
    A.Radius = 100 * Mil, A.StartAngle = 0, A.EndAngle = 90;
    EXPECT_NEAR(PrimitiveLength(A), std::lround(M_PI / 2 * 100 * Mil), 1);
    EXPECT_EQ(PrimitiveLength(TVia()), 0);

    const TRealSegment Up = DirectionRay(5, 6, 135);
    // On a diagonal the ray covers 10000000 units on each axis, not along its length.
    EXPECT_DOUBLE_EQ(Up.X2, 5 - 10000000.0);
    EXPECT_DOUBLE_EQ(Up.Y2, 6 + 10000000.0);
    // An angle that is no multiple of 45 sets the start but yields 0, 0 as the far end.
    const TRealSegment Odd = DirectionRay(5, 6, 30);
    EXPECT_DOUBLE_EQ(Odd.X1, 5);
    EXPECT_DOUBLE_EQ(Odd.X2, 0);
    EXPECT_DOUBLE_EQ(Odd.Y2, 0);
}

TEST(CornerStyles, RoundedCornerRunsCounterClockwise) {
    // Right, then up: the arc turns from 270 to 0 about a centre above the cut first track.
    auto First = Track(0, 0, 100 * Mil, 0);
    auto Next = Track(100 * Mil, 0, 100 * Mil, 200 * Mil);
    TArc Arc;
    // At a right angle the radius equals the setback. Both tracks give up 50 mil, so the arc runs
    // from (50, 0), at 270 degrees about its centre, to (100, 50), at 0.
    ASSERT_TRUE(FitCornerArc(Arc, *First, *Next, 50 * Mil));
    EXPECT_EQ(First->X2, 50 * Mil);
    EXPECT_EQ(Next->Y1, 50 * Mil);
    EXPECT_EQ(Arc.XCenter, 50 * Mil);
    EXPECT_EQ(Arc.YCenter, 50 * Mil);
    EXPECT_EQ(Arc.Radius, 50 * Mil);
    EXPECT_EQ(Arc.StartAngle, 270);
    EXPECT_EQ(Arc.EndAngle, 0);

    // Right, then down: the angles swap so that the sweep stays counter-clockwise.
    First = Track(0, 0, 100 * Mil, 0);
    Next = Track(100 * Mil, 0, 100 * Mil, -200 * Mil);
    ASSERT_TRUE(FitCornerArc(Arc, *First, *Next, 50 * Mil));
    EXPECT_EQ(Arc.StartAngle, 0);
    EXPECT_EQ(Arc.EndAngle, 90);
    EXPECT_EQ(Arc.YCenter, -50 * Mil);
}

TEST(CornerStyles, SetbackLongerThanATrackConsumesIt) {
    // A 30 mil first segment and a 200 mil diagonal look-ahead under a 50 mil setback.
    auto First = Track(0, 0, 30 * Mil, 0);
    // The setback is limited to 30 mil on both tracks, as unequal cuts could not meet one arc
    // tangentially. On the diagonal 30 mil is 212132 units an axis.
    auto Next = Track(30 * Mil, 0, 230 * Mil, 200 * Mil);
    TArc Arc;
    ASSERT_TRUE(FitCornerArc(Arc, *First, *Next, 50 * Mil));
    EXPECT_EQ(First->X2, 0);  // the whole first segment
    const Coord E = std::lround(30 * Mil * 0.7071067811865);
    EXPECT_EQ(Next->X1, 30 * Mil + E);
    EXPECT_EQ(Next->Y1, E);
    EXPECT_EQ(Arc.StartAngle, 270);
    EXPECT_EQ(Arc.EndAngle, 315);
}

TEST(CornerStyles, StraightRunHasNoCornerToRound) {
    auto First = Track(0, 0, 100 * Mil, 0);
    auto Next = Track(100 * Mil, 0, 300 * Mil, 0);
    TArc Arc;
    EXPECT_FALSE(FitCornerArc(Arc, *First, *Next, 20 * Mil));
    EXPECT_EQ(Arc.Radius, 0);
    // The centre is compared with First as the call leaves it, so this does not fix whether First
    // was shortened.
    EXPECT_EQ(Arc.XCenter, First->X2);
}

}  // namespace
