/*
 * Lays out linear, linear diameter, baseline and datum dimensions and checks measured values,
 * texts and the ends of the child tracks. Inputs are written straight into the fields, LayOut
 * turns them into children, and the positioner keeps the choices made for that layout apart from
 * the user's settings. Child indices carry the meaning: a baseline dimension repeats a block of
 * nine children for each measured distance, while a datum has a text and a track for each
 * reference. The last case rotates and mirrors dimensions without laying them out.
 */
#include "model/dimensions/DimLinear.h"

#include "DimensionTestBoard.h"
#include "TestPrimitives.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace trazelle {
namespace {

using test::HasEnd;
using test::TrackAt;

constexpr Coord Mil = 10000;

struct LinearFixture : ::testing::Test, test::TDimensionBoard {};

TEST_F(LinearFixture, HorizontalExample) {
    // Reference 0 stays at the origin. At angle 0 the X distance alone counts, so the 500000 in Y
    // does not enter the value: 1000000 / 10000 gives "100.00".
    TLinearDimension D;
    D.References[1].PointX = 1000000, D.References[1].PointY = 500000;
    D.TextX = 0, D.TextY = 2000000;
    LayOut(D);
    EXPECT_EQ(D.MeasuredValue, 1000000);
    EXPECT_EQ(D.X, 0);
    EXPECT_EQ(D.Y, 2000000);
    EXPECT_EQ(D.GetText()->GetText(), "100.00");
    EXPECT_FALSE(D.NeedsLayout());
    // The text is wider than the room: it goes on top and the arrows outside, tips at the feet.
    EXPECT_TRUE(HasEnd(TrackAt(D, 1), {1000000, 2000000}));
    EXPECT_TRUE(HasEnd(TrackAt(D, 3), {0, 2000000}));
    // An extension line starts ExtensionPickGap away from its reference and runs ExtensionOffset
    // past the dimension line. The second one therefore starts from its own height of 500000.
    EXPECT_TRUE(HasEnd(TrackAt(D, 7), {0, 2000000 + D.ExtensionOffset}));
    EXPECT_TRUE(HasEnd(TrackAt(D, 7), {0, D.ExtensionPickGap}));
    EXPECT_TRUE(HasEnd(TrackAt(D, 8), {1000000, 2000000 + D.ExtensionOffset}));
    EXPECT_TRUE(HasEnd(TrackAt(D, 8), {1000000, 500000 + D.ExtensionPickGap}));
    EXPECT_GT(D.GetText()->Y, 2000000);

    // With room the text is centred, the arrows stay inside and the line breaks around the text.
    D.References[1].PointX = 10000000;
    LayOut(D);
    // The tips have changed places: with inside arrows track 1 ends at the left foot and track 3
    // at the right, the reverse of the outside case above.
    EXPECT_TRUE(HasEnd(TrackAt(D, 1), {0, 2000000}));
    EXPECT_TRUE(HasEnd(TrackAt(D, 3), {10000000, 2000000}));
    const TTrack &A = TrackAt(D, 5), &B = TrackAt(D, 6);
    Coord X1, Y1, X2, Y2;
    D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
    EXPECT_EQ(std::max(A.X1, A.X2), X1 - D.TextGap);
    EXPECT_EQ(std::min(B.X1, B.X2), X2 + D.TextGap);
    EXPECT_LT(Y1, 2000000);
    EXPECT_GT(Y2, 2000000);
}

TEST_F(LinearFixture, VerticalLineTakesReferenceY) {
    TLinearDimension D;
    // At 90 degrees the roles of X and Y swap. The line stands at the text's X, starts at
    // reference 0's Y, and measures 250 - 50 = 200 mil.
    D.Angle = 90;
    D.References[0].PointX = 100 * Mil, D.References[0].PointY = 50 * Mil;
    D.References[1].PointX = 300 * Mil, D.References[1].PointY = 250 * Mil;
    D.TextX = -500 * Mil, D.TextY = 0;
    LayOut(D);
    EXPECT_EQ(D.X, -500 * Mil);
    EXPECT_EQ(D.Y, 50 * Mil);
    EXPECT_EQ(D.MeasuredValue, 200 * Mil);
}

TEST_F(LinearFixture, NarrowAutoTextGoesOutsideWithOutsideArrows) {
    struct Case {
        Coord Ref0Y, Ref1Y;
        TDimensionTextPosition Want;
    } Cases[] = {{-100 * Mil, -100 * Mil, tpTop}, {100 * Mil, 100 * Mil, tpBottom}, {-100 * Mil, 100 * Mil, tpRight}};
    for (const Case& C : Cases) {
        TLinearDimension D;
        D.References[0] = {nullptr, 0, C.Ref0Y, 0, 0};
        D.References[1] = {nullptr, 20 * Mil, C.Ref1Y, 0, 0};
        LayOut(D);
        // The positioner holds the resolved position. Reading it from D would give tpAuto, which
        // layout must not overwrite, or a later layout could no longer choose again.
        auto* P = static_cast<TLinearPositioner*>(D.GetPositioner());
        EXPECT_EQ(P->TextPosition, C.Want);
        EXPECT_EQ(P->ArrowPosition, apOutside);
        EXPECT_EQ(D.TextPosition, tpAuto);  // the user's choice stays
        // Tails run outward from the tips; nothing is drawn between them.
        for (Integer I : {5, 6}) {
            const TTrack& T = TrackAt(D, I);
            EXPECT_EQ(std::abs(T.X2 - T.X1), D.ArrowLength);
            EXPECT_TRUE(T.X1 <= 0 || T.X1 >= 20 * Mil);
            EXPECT_TRUE(T.X2 <= 0 || T.X2 >= 20 * Mil);
        }
    }
}

TEST_F(LinearFixture, SameFootGivesTwoHorizontalArrows) {
    // Both feet fall on X = 0, so the line has no length to take a direction from. The arrows must
    // still come out horizontal and at full length.
    TLinearDimension D;
    D.References[0] = {nullptr, 0, 0, 0, 0};
    D.References[1] = {nullptr, 0, 50 * Mil, 0, 0};
    D.TextY = 200 * Mil;
    LayOut(D);
    EXPECT_EQ(D.MeasuredValue, 0);
    const TTrack &T5 = TrackAt(D, 5), &T6 = TrackAt(D, 6);
    EXPECT_EQ(T5.Y1, T5.Y2);
    EXPECT_EQ(std::abs(T5.X2 - T5.X1), D.ArrowLength);
    EXPECT_EQ(std::abs(T6.X2 - T6.X1), D.ArrowLength);
}

TEST_F(LinearFixture, LinearDiameterMeasuresTheArc) {
    TArc Arc;
    Arc.XCenter = 100 * Mil, Arc.YCenter = 100 * Mil, Arc.Radius = 40 * Mil;
    TLinearDiameterDimension D;
    D.References[0].Prim = &Arc;
    D.TextY = 300 * Mil;
    LayOut(D);
    // The value is the diameter, 2 * 40 = 80 mil, taken from the arc through a single reference.
    EXPECT_EQ(D.MeasuredValue, 80 * Mil);
    EXPECT_EQ(D.References[0].Prim, &Arc);
    EXPECT_EQ(D.GetText()->GetText().substr(0, 1), std::string(1, static_cast<char>(155)));
    EXPECT_EQ(D.GetReferenceObjectSet(), DimensionArcReferenceSet);
}

TEST_F(LinearFixture, BaselineGroupsStartAtTheBase) {
    TBaselineDimension D;
    EXPECT_EQ(D.ChildCount(), 9);
    D.References[1] = {nullptr, 100 * Mil, 0, 0, 0};
    D.AddReference({nullptr, 300 * Mil, 0, 0, 0});
    D.TextLocations[0] = {0, 200 * Mil};
    D.AddTextLocation(0, 400 * Mil);
    // Three references give two measured distances from the base, with nine children for each: 2 *
    // 9 = 18. The second group's children therefore sit nine places later, and track 16 matches
    // track 7.
    EXPECT_EQ(D.ChildCount(), 18);
    LayOut(D);
    EXPECT_EQ(D.MeasuredValue, 300 * Mil);
    ASSERT_TRUE(D.GetTextAt(0) && D.GetTextAt(1));
    EXPECT_EQ(D.GetTextAt(0)->GetText(), "100.00");
    EXPECT_EQ(D.GetTextAt(1)->GetText(), "300.00");
    // Both groups start at the base: their first extension lines stand on X = 0.
    EXPECT_EQ(TrackAt(D, 7).X1, 0);
    EXPECT_EQ(TrackAt(D, 16).X1, 0);
    // Removing a reference must take its nine children and its text location with it, so that the
    // three counts stay in step.
    D.RemoveLastReference();
    EXPECT_EQ(D.ChildCount(), 9);
    EXPECT_EQ(D.References_Count, 2);
    EXPECT_EQ(D.TextLocations_Count, 1);
}

TEST_F(LinearFixture, DatumTextsMeasureFromTheFirstFoot) {
    TDatumDimension D;
    D.References[0] = {nullptr, 0, 0, 0, 0};
    D.AddReference({nullptr, 100 * Mil, 50 * Mil, 0, 0});
    D.AddReference({nullptr, 250 * Mil, -30 * Mil, 0, 0});
    D.TextY = 200 * Mil;
    // Three references with a text and a track apiece make six children, and removing one below
    // leaves four.
    EXPECT_EQ(D.ChildCount(), 6);
    LayOut(D);
    EXPECT_EQ(D.GetTextAt(0)->GetText(), "0.00");
    EXPECT_EQ(D.GetTextAt(1)->GetText(), "100.00");
    EXPECT_EQ(D.GetTextAt(2)->GetText(), "250.00");
    // The measured value belongs to the last reference, 250 mil from the first foot. The
    // references' Y values do not count.
    EXPECT_EQ(D.MeasuredValue, 250 * Mil);
    // Each track runs from the reference (pulled back) up to the datum line, no further.
    const TTrack& T = *D.GetTrackAt(1);
    EXPECT_EQ(std::max(T.Y1, T.Y2), 200 * Mil);
    EXPECT_EQ(std::min(T.Y1, T.Y2), 50 * Mil + D.ExtensionPickGap);
    D.RemoveLastReference();
    EXPECT_EQ(D.ChildCount(), 4);
}

TEST_F(LinearFixture, RotateAloneTurnsAngleMirrorAloneDoesNothing) {
    test::TTestBox R(eTrackObject);
    TLinearDimension L;
    TDatumDimension Da;
    TBaselineDimension Ba;
    for (TDimension* D : {static_cast<TDimension*>(&L), static_cast<TDimension*>(&Da), static_cast<TDimension*>(&Ba)}) {
        // The box is declared first, so it outlives the dimensions that point at it.
        D->References[0].Prim = &R;  // not selected: the dimension moves alone
        D->TextX = 10;
        D->RotateAroundXY(0, 0, 30);
        D->Mirror(0, 0);
        EXPECT_EQ(D->TextX, 10);
    }
    // The angle takes the rotation but not the mirror, which would have turned 30 into 150.
    EXPECT_DOUBLE_EQ(L.Angle, 30);
    EXPECT_DOUBLE_EQ(Da.Angle, 30);
    EXPECT_DOUBLE_EQ(Ba.Angle, 30);
}

}  // namespace
}  // namespace trazelle
