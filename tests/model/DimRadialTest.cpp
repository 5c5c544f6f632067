/*
 * Checks radial and radial diameter dimensions: where the arrow lands on the arc, how the line and
 * shoulder snap to angle steps, and what happens when the arc is missing, moved or frozen.
 * Reference 0 supplies the arc, reference 1 the wanted kink and TextX/TextY the text point. LayOut
 * passes these to the positioner, whose angles and points are compared with the child tracks. The
 * fixture's arc covers a quarter circle, and cases that need free directions widen it first. The
 * final case sends both kinds through a text record.
 */
#include "model/dimensions/DimRadial.h"

#include "DimensionTestBoard.h"
#include "TestPrimitives.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimConverter.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace trazelle {
namespace {

using test::HasEnd;
using test::TrackAt;

struct RadialFixture : ::testing::Test, test::TDimensionBoard {
    // A member of the fixture, so it outlives the dimensions declared in the test bodies that
    // point at it.
    TArc Arc;

    RadialFixture() {
        Arc.XCenter = 0, Arc.YCenter = 0, Arc.Radius = 500000;
        Arc.StartAngle = 0, Arc.EndAngle = 90;
    }
};

// The end that is not P.
TPoint Other(const TTrack& T, TPoint P) { return T.X1 == P.X && T.Y1 == P.Y ? TPoint{T.X2, T.Y2} : TPoint{T.X1, T.Y1}; }
// The remainder lies between -180 and 180, so directions on either side of the full turn compare
// as close: 360 and 0 differ by 0.
bool SameDirection(double A, double B) { return std::fabs(std::remainder(A - B, 360.0)) < 1e-6; }

TEST_F(RadialFixture, ArrowStaysOnTheArcsSpan) {
    // The kink dragged to 130 degrees: the arrow lands at 90, the nearer end of 45..90.
    TRadialDimension D;
    D.References[0].Prim = &Arc;
    const TRealPoint K = PointOnCircleAtAngle(0, 0, 130, 2000000);
    Point(D, 1, {RoundToInt(K.X), RoundToInt(K.Y)});
    D.TextX = RoundToInt(K.X) - 1000000, D.TextY = RoundToInt(K.Y);
    LayOut(D);
    auto* P = static_cast<TRadialPositioner*>(D.GetPositioner());
    // Two rules act together. Directions snap to multiples of 45, and the arrow must stay on the
    // arc's 0 to 90 span, which leaves 90 as the nearest choice to 130.
    EXPECT_DOUBLE_EQ(P->Theta, 90);
    EXPECT_EQ(P->A.X, 0);
    EXPECT_EQ(P->A.Y, 500000);
    EXPECT_EQ(P->K.X, 0);
    // The kink keeps its distance of 2000000 from the centre and takes the snapped direction,
    // moving from 130 degrees to straight up.
    EXPECT_EQ(P->K.Y, 2000000);
    EXPECT_EQ(D.GetText()->GetText(), "R 50.00");
    EXPECT_DOUBLE_EQ(D.MeasuredValue, 500000);
    EXPECT_EQ(D.X, 0);
    EXPECT_EQ(D.Y, 2000000);
    // Outside arrow at the arc opening toward the kink; the line runs from the arc to the kink
    // and the shoulder (horizontal, to the left) on to the text point.
    const TPoint Tip{0, 500000}, Kink{0, 2000000};
    for (Integer I : {1, 2}) {
        ASSERT_TRUE(HasEnd(TrackAt(D, I), Tip));
        // The strokes start at the tip on the arc and spread outward, so their far ends lie above
        // Y = 500000.
        EXPECT_GT(Other(TrackAt(D, I), Tip).Y, 500000);
    }
    EXPECT_TRUE(HasEnd(TrackAt(D, 3), Tip) && HasEnd(TrackAt(D, 3), Kink));
    ASSERT_TRUE(HasEnd(TrackAt(D, 4), Kink));
    const TPoint ShoulderEnd = Other(TrackAt(D, 4), Kink);
    EXPECT_EQ(ShoulderEnd.Y, 2000000);
    EXPECT_LT(ShoulderEnd.X, 0);
    // UniDirectional: the text continues the shoulder on its left.
    Coord X1, Y1, X2, Y2;
    D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_LT(X2, ShoulderEnd.X);
    EXPECT_LT(Y1, 2000000);
    EXPECT_GT(Y2, 2000000);
}

TEST_F(RadialFixture, ShoulderSnapsToTheStep) {
    Arc.StartAngle = 0, Arc.EndAngle = 360;
    struct Case {
        TPoint Text;
        double Phi;
    } Cases[] = {{{3000000, 100000}, 0}, {{2000000, 1000000}, 90}, {{2700000, 700000}, 45}, {{1000000, -100000}, 180}};
    // The shoulder's direction runs from the kink at (2000000, 0) to the text, rounded to 45
    // degrees. For the first case the offset is (1000000, 100000), about 5.7 degrees, which
    // becomes 0. For the last it is (-1000000, -100000), about 185.7, which becomes 180.
    for (const Case& C : Cases) {
        TRadialDimension D;
        D.References[0].Prim = &Arc;
        Point(D, 1, {2000000, 0});
        D.TextX = C.Text.X, D.TextY = C.Text.Y;
        LayOut(D);
        auto* P = static_cast<TRadialPositioner*>(D.GetPositioner());
        EXPECT_TRUE(SameDirection(P->Phi, C.Phi)) << C.Text.X << " " << P->Phi;
        EXPECT_DOUBLE_EQ(std::fmod(P->Theta, 45), 0);
        const TTrack& S = TrackAt(D, 4);
        ASSERT_TRUE(HasEnd(S, P->K));
        const TPoint E = Other(S, P->K);
        // The angle is recomputed from ends rounded to whole units, so it gets a wider tolerance
        // than the positioner's own Phi.
        EXPECT_NEAR(std::remainder(AngleOfPoint(E.X, E.Y, P->K.X, P->K.Y) - C.Phi, 360.0), 0, 0.01);
    }
}

TEST_F(RadialFixture, TextInsideTheCirclePullsArrowsInside) {
    Arc.StartAngle = 0, Arc.EndAngle = 360;
    TRadialDimension D;
    D.References[0].Prim = &Arc;
    Point(D, 1, {2000000, 0});
    // The text lies 200000 from the centre, inside the radius of 500000, and this overrides the
    // kink set at 2000000.
    D.TextX = 200000, D.TextY = 0;
    LayOut(D);
    auto* P = static_cast<TRadialPositioner*>(D.GetPositioner());
    EXPECT_TRUE(P->Inside);
    EXPECT_EQ(P->ArrowPosition, apInside);
    // The change to inside arrows belongs to this layout and stays in the positioner. The user's
    // setting must survive, so that text dragged out again gets outside arrows.
    EXPECT_EQ(D.ArrowPosition, apOutside);
    // The text point becomes the kink; the shoulder starts halfway between arc point and text.
    EXPECT_EQ(P->A.X, 500000);
    EXPECT_EQ(P->T.X, 200000);
    // Halfway between the arc point and the text point: (500000 + 200000) / 2 = 350000. Track 3
    // covers the part from the arc to here and track 4 the rest.
    EXPECT_EQ(P->K.X, 350000);
    EXPECT_TRUE(HasEnd(TrackAt(D, 4), {350000, 0}) && HasEnd(TrackAt(D, 4), {200000, 0}));
    EXPECT_TRUE(HasEnd(TrackAt(D, 3), {500000, 0}) && HasEnd(TrackAt(D, 3), {350000, 0}));
}

TEST_F(RadialFixture, WithoutArcOrOnTheCentreNothingDegenerates) {
    // Reference 0 a free point: radius 0, arrows outside, the value 0.
    TRadialDimension D;
    Point(D, 0, {100000, 100000});
    Point(D, 1, {100000, 100000});  // the kink on the centre: moved one unit first
    D.TextX = 100000, D.TextY = 2000000;
    LayOut(D);
    auto* P = static_cast<TRadialPositioner*>(D.GetPositioner());
    EXPECT_EQ(P->ArrowPosition, apOutside);
    EXPECT_EQ(D.GetText()->GetText(), "R 0.00");
    EXPECT_DOUBLE_EQ(D.MeasuredValue, 0);
    EXPECT_DOUBLE_EQ(P->Theta, 0);
    // A kink on the centre has no direction. One unit added in X makes it 100001 and gives the
    // angle 0.
    EXPECT_EQ(P->K.X, 100001);
    for (Integer I = 1; I <= 4; ++I) {
        const TTrack& T = TrackAt(D, I);
        // Adds up the distances of both ends from the centre. With radius 0 the pieces must stay
        // within a few arrow sizes, so a stray end far away fails here.
        EXPECT_LT(std::abs(T.X1 - 100000) + std::abs(T.X2 - 100000) + std::abs(T.Y1 - 100000) + std::abs(T.Y2 - 100000),
                  10 * D.ArrowSize);
    }

    // A step that is no positive finite number snaps nothing and still lays out.
    for (double Step : {0.0, -45.0}) {
        TRadialDimension E;
        E.References[0].Prim = &Arc;
        E.AngleStep = Step;
        Point(E, 1, {1000000, 1000000});
        E.TextX = 5000000;
        LayOut(E);
        // The kink at (1000000, 1000000) already lies at 45 degrees, and with an unusable step
        // that direction must come through unchanged.
        EXPECT_NEAR(static_cast<TRadialPositioner*>(E.GetPositioner())->Theta, 45, 1e-9);
    }
}

TEST_F(RadialFixture, DiameterAddsTheOppositeArrow) {
    Arc.StartAngle = 0, Arc.EndAngle = 360;
    for (const TDimensionArrowPosition Arrows : {apOutside, apInside}) {
        TRadialDiameterDimension D;
        // Three more than a radial dimension's five children: the strokes 5 and 6 and the tail 7
        // of the second arrow.
        EXPECT_EQ(D.ChildCount(), 8);
        D.References[0].Prim = &Arc;
        D.ArrowPosition = Arrows;
        Point(D, 1, {2000000, 0});
        D.TextX = 200000, D.TextY = 0;  // inside the circle: never pulled in for a diameter
        LayOut(D);
        auto* P = static_cast<TRadialDiameterPositioner*>(D.GetPositioner());
        EXPECT_FALSE(P->Inside);
        EXPECT_EQ(D.GetText()->GetText(), std::string(1, static_cast<char>(155)) + " 100.00");
        // The measured value remains the radius, 500000, although the text shows the diameter: 2 *
        // 500000 / 10000 = 100.00.
        EXPECT_DOUBLE_EQ(D.MeasuredValue, 500000);
        // Second arrow at the opposite circle point (-R, 0).
        const TPoint Opp{-500000, 0}, Tip{500000, 0};
        ASSERT_TRUE(HasEnd(TrackAt(D, 5), Opp) && HasEnd(TrackAt(D, 6), Opp) && HasEnd(TrackAt(D, 7), Opp));
        ASSERT_TRUE(HasEnd(TrackAt(D, 1), Tip));
        if (Arrows == apOutside) {
            // The tail continues outward for one ArrowLength past the circle. With inside arrows
            // it instead reaches the centre, where it meets track 3 from the other side.
            EXPECT_TRUE(HasEnd(TrackAt(D, 7), {-500000 - D.ArrowLength, 0}));
            EXPECT_LT(Other(TrackAt(D, 5), Opp).X, -500000);  // points inward from outside
        } else {
            // A diameter through the centre, both arrows pointing outward.
            EXPECT_TRUE(HasEnd(TrackAt(D, 7), {0, 0}));
            EXPECT_TRUE(HasEnd(TrackAt(D, 3), {0, 0}));
            EXPECT_GT(Other(TrackAt(D, 5), Opp).X, -500000);
            EXPECT_LT(Other(TrackAt(D, 1), Tip).X, 500000);
        }
    }
}

TEST_F(RadialFixture, MoveKinkAndTextResnaps) {
    Arc.StartAngle = 0, Arc.EndAngle = 360;
    TRadialDimension D;
    D.SetBoard(&Board);
    D.References[0].Prim = &Arc;
    Point(D, 1, {1900000, 1700000});  // about 42 degrees: snapped to 45
    D.TextX = 5000000;  // outside the circle
    // The last two arguments place the text relative to the kink after snapping, so its old X of
    // 5000000 does not enter the result.
    D.MoveKinkAndText(0, 0, 1000000, 0);
    // Snapping changes the direction and keeps the distance. The kink is about 2549510 from the
    // centre, which at 45 degrees gives roughly 1802776 for both coordinates.
    const TRealPoint K = PointOnCircleAtAngle(0, 0, 45, RoundToInt(RealDistance(0, 0, 1900000, 1700000)));
    EXPECT_EQ(D.References[1].PointX, RoundToInt(K.X));
    EXPECT_EQ(D.References[1].PointY, RoundToInt(K.Y));
    EXPECT_EQ(D.TextX, RoundToInt(K.X) + 1000000);
    EXPECT_EQ(D.TextY, RoundToInt(K.Y));
}

TEST_F(RadialFixture, AloneStaysWithReferencesFollows) {
    // Inside this test the name hides the helper function Other.
    test::TTestBox Other(eArcObject);
    TRadialDimension D;
    D.References[0].Prim = &Other;  // not selected
    Point(D, 1, {1000000, 0});
    D.TextX = 2000000;
    // None of the three calls may change anything while the reference primitive is unselected.
    // Once the pointer is cleared, the same rotation takes (2000000, 0) to (0, 2000000).
    D.MoveByXY(100, 100);
    D.RotateAroundXY(0, 0, 90);
    D.Mirror(0, 0);
    EXPECT_EQ(D.TextX, 2000000);
    EXPECT_EQ(D.References[1].PointX, 1000000);
    D.References[0].Prim = nullptr;
    D.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(D.TextX, 0);
    EXPECT_EQ(D.TextY, 2000000);
    EXPECT_EQ(D.References[1].PointY, 1000000);
}

TEST_F(RadialFixture, FollowsTheMovedArc) {
    auto* A = new TArc();
    A->XCenter = 0, A->YCenter = 0, A->Radius = 500000, A->StartAngle = 0, A->EndAngle = 360;
    Board.AddPrimitive(A);
    auto* D = new TRadialDimension();
    D->References[0] = {A, 0, 0, 0, 0};
    Point(*D, 1, {2000000, 0});
    D->TextX = 3000000;
    Board.AddPrimitive(D);
    D->InvalidateLayout();
    D->Validate();
    A->MoveByXY(0, 1000000);
    // Lays out the dimensions that refer to the arc again, so the positioner's centre and the
    // arrow tip have to follow the move.
    UpdateDimensionsReferencing(*A);
    auto* P = static_cast<TRadialPositioner*>(D->GetPositioner());
    EXPECT_EQ(P->C.Y, 1000000);
    EXPECT_TRUE(HasEnd(TrackAt(*D, 1), P->A));
    EXPECT_NEAR(RealDistance(P->A.X, P->A.Y, 0, 1000000), 500000, 1);
    // The arc deleted: the reference freezes at the centre it had.
    D->FreezeReference(0);
    EXPECT_EQ(D->References[0].PointY, 1000000);
    RefreshDimension(*D);
    EXPECT_DOUBLE_EQ(D->MeasuredValue, 0);
}

TEST_F(RadialFixture, ParameterRecordRoundTrip) {
    for (const TDimensionKind Kind : {dkRadial, dkRadialDiameter}) {
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(Kind);
        // Checked before the static_cast below, which relies on both kinds deriving from
        // TRadialDimension.
        ASSERT_TRUE(dynamic_cast<TRadialDimension*>(D.get()));
        // Different from the default step, so a reader or a copy that dropped the field would show
        // up.
        static_cast<TRadialDimension&>(*D).AngleStep = 30;
        Point(*D, 1, {2000000, 700000});
        D->TextX = 2500000, D->TextY = 1000000;
        LayOut(*D);
        std::string Record;
        WriteDimensionParametersV5(*D, Record);
        std::unique_ptr<TDimension> Read = CreateDimensionOfKind(Kind);
        Read->SetBoard(&Board);
        ReadDimensionParametersV5(*Read, Record);
        EXPECT_DOUBLE_EQ(static_cast<TRadialDimension&>(*Read).AngleStep, 30);
        LayOut(*Read);
        std::string Again;
        WriteDimensionParametersV5(*Read, Again);
        EXPECT_EQ(Again, Record);

        for (const char* NotFinite : {"nan", "inf", "-inf"}) {
            std::string Bad = Record;
            const std::size_t At = Bad.find("|AngleStep=");
            ASSERT_NE(At, std::string::npos);
            // Cuts from the field's own bar up to the next one. If AngleStep is the last field
            // there is no next bar, and the cut runs to the end of the record.
            Bad.replace(At, Bad.find('|', At + 1) == std::string::npos ? std::string::npos : Bad.find('|', At + 1) - At,
                        std::string("|AngleStep=") + NotFinite);
            std::unique_ptr<TDimension> B = CreateDimensionOfKind(Kind);
            B->SetBoard(&Board);
            // Not a number the codec reads: the step stays as it was.
            const double Before = dynamic_cast<TRadialDimension&>(*B).AngleStep;
            EXPECT_NO_THROW(ReadDimensionParametersV5(*B, Bad)) << NotFinite;
            EXPECT_EQ(dynamic_cast<TRadialDimension&>(*B).AngleStep, Before) << NotFinite;
        }
        std::unique_ptr<TPrimitive> Copy = D->Replicate(false);
        // Replicate has to carry the field that the radial class adds, not just those of the base
        // class.
        EXPECT_DOUBLE_EQ(dynamic_cast<TRadialDimension&>(*Copy).AngleStep, 30);
    }
}

}  // namespace
}  // namespace trazelle
