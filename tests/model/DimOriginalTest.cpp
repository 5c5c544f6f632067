/*
 * Checks the dimension defined by two points and a Style: its geometry, unit text, point ordering,
 * transforms and copies. Place writes the points and forces a layout, after which the tests read
 * the text and tracks 1 to 8. Validate puts the points in order before anything else is derived
 * from them, so expectations are written for the ordered pair. Moves, mirrors and rotations change
 * the points and lay out again by themselves.
 */
#include "model/dimensions/DimOriginal.h"

#include "DimensionTestBoard.h"
#include "TestPrimitives.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle {
namespace {

struct OriginalFixture : ::testing::Test, test::TDimensionBoard {
    // The points are plain fields, so writing them does not mark the layout as old;
    // InvalidateLayout does that and Validate then computes it. The board comes first because the
    // text depends on its units.
    void Place(TOriginalDimension& D, Coord X1, Coord Y1, Coord X2, Coord Y2) {
        D.SetBoard(&Board);
        D.X = X1, D.Y = Y1, D.SecondX = X2, D.SecondY = Y2;
        D.InvalidateLayout();
        D.Validate();
    }
};

const TTrack& Tr(const TDimension& D, Integer I) { return *static_cast<const TTrack*>(D.ChildAt(I)); }

struct TSeg {
    Coord X1, Y1, X2, Y2;
};
// Tracks keep their ends in their own order: either direction matches.
void ExpectSeg(const TTrack& T, TSeg S) {
    const bool Same = T.X1 == S.X1 && T.Y1 == S.Y1 && T.X2 == S.X2 && T.Y2 == S.Y2;
    const bool Reversed = T.X1 == S.X2 && T.Y1 == S.Y2 && T.X2 == S.X1 && T.Y2 == S.Y1;
    EXPECT_TRUE(Same || Reversed) << "(" << T.X1 << "," << T.Y1 << ")-(" << T.X2 << "," << T.Y2 << ") expected ("
                                  << S.X1 << "," << S.Y1 << ")-(" << S.X2 << "," << S.Y2 << ")";
}

// The text's size at rotation 0 (the horizontal cases keep that rotation).
void TextSize(const TDimension& D, Coord& W, Coord& H) {
    Coord X1, Y1, X2, Y2;
    D.GetText()->GetBoundingRect(X1, Y1, X2, Y2);
    W = X2 - X1, H = Y2 - Y1;
}

TEST_F(OriginalFixture, ThousandMilsTextInTheGapArrowsOutward) {
    TOriginalDimension D;
    EXPECT_EQ(D.ChildCount(), 9);
    EXPECT_EQ(D.Style, dsBrackets);
    Place(D, 0, 0, 10000000, 0);
    TText& T = *D.GetText();
    EXPECT_EQ(T.GetText(), "1000 (mil)");
    Coord W, H;
    TextSize(D, W, H);
    const Coord L = 10000000, G = 100000, Dh = D.TextHeight, D3 = Dh / 3;
    // The length of line left on each side of the text after a gap G at both of its ends. If the
    // text were 3800000 wide, E would be (10000000 - 3800000 - 200000) / 2 = 3000000.
    const Coord E = (L - W - 2 * G) / 2;
    // The expectations below describe a line long enough for arrows between the points. If the
    // text came out much wider this stops the test here, before a row of misleading failures.
    ASSERT_GE(E, 400000);
    ExpectSeg(Tr(D, 1), {0, 0, E, 0});
    ExpectSeg(Tr(D, 2), {L, 0, L - E, 0});
    // An arrow stroke runs one text height back along the line and a third of that to the side.
    // The tips are at the measured points.
    ExpectSeg(Tr(D, 3), {0, 0, Dh, D3});
    ExpectSeg(Tr(D, 4), {0, 0, Dh, -D3});
    ExpectSeg(Tr(D, 5), {L, 0, L - Dh, D3});
    ExpectSeg(Tr(D, 6), {L, 0, L - Dh, -D3});
    ExpectSeg(Tr(D, 7), {0, D.Height, 0, -D.Height});
    ExpectSeg(Tr(D, 8), {L, D.Height, L, -D.Height});
    // The text begins one gap after the left piece ends and is centred on the line by half its
    // height.
    EXPECT_EQ(T.X, E + G);
    EXPECT_EQ(T.Y, -(H / 2));
    EXPECT_EQ(T.Rotation, 0);
    EXPECT_EQ(T.Height, D.TextHeight);
    EXPECT_EQ(T.Width, D.TextWidth);
    for (Integer I = 1; I <= 8; ++I) {
        EXPECT_EQ(Tr(D, I).Width, D.LineWidth);
        EXPECT_EQ(Tr(D, I).Layer, D.Layer);
    }
}

TEST_F(OriginalFixture, ShortDistanceSendsArrowsOutsideAndTextBelow) {
    TOriginalDimension D;
    Place(D, 0, 0, 300000, 0);
    Coord W, H;
    TextSize(D, W, H);
    const Coord L = 300000, Dh = D.TextHeight, D3 = Dh / 3;
    // Only 30 mil lie between the points, so the line pieces leave them outward, 1000000 units
    // long, and the arrow strokes follow to the same side.
    ExpectSeg(Tr(D, 1), {0, 0, -1000000, 0});
    ExpectSeg(Tr(D, 2), {L, 0, L + 1000000, 0});
    ExpectSeg(Tr(D, 3), {0, 0, -Dh, D3});
    ExpectSeg(Tr(D, 5), {L, 0, L + Dh, D3});
    // The size is measured here at the final place, which rounds a few units differently.
    EXPECT_NEAR(D.GetText()->X, (L - W) / 2, 4);
    EXPECT_NEAR(D.GetText()->Y, -2 * H, 4);
}

TEST_F(OriginalFixture, PointsAreOrderedAndVerticalPairTurnsTheLayout) {
    TOriginalDimension D;
    // The points swap as pairs, so each Y travels with its X. With equal X, as in the next
    // placement, the smaller Y comes first.
    Place(D, 10000000, 500, 0, 700);
    EXPECT_EQ(D.X, 0);
    EXPECT_EQ(D.Y, 700);
    EXPECT_EQ(D.SecondX, 10000000);
    EXPECT_EQ(D.SecondY, 500);

    Place(D, 0, 10000000, 0, 0);
    EXPECT_EQ(D.Y, 0);
    EXPECT_EQ(D.SecondY, 10000000);
    // Line coordinates turned by 90 degrees: the pieces run up the Y axis.
    const TTrack& P1 = Tr(D, 1);
    EXPECT_EQ(P1.X1, 0);
    EXPECT_EQ(P1.X2, 0);
    EXPECT_EQ(std::min(P1.Y1, P1.Y2), 0);
    EXPECT_GT(std::max(P1.Y1, P1.Y2), 400000);
    // A quarter turn takes (0, Height) to (-Height, 0), so the extension line at the first point
    // becomes horizontal.
    ExpectSeg(Tr(D, 7), {-D.Height, 0, D.Height, 0});
    EXPECT_DOUBLE_EQ(D.GetText()->Rotation, 90);

    // Ordering runs even when the layout is current.
    D.SecondY = -5;
    D.Y = 0;
    // Marks the layout as current after the fields were changed, so Validate has no reason to lay
    // out and the swap must come from the ordering step.
    D.RememberLayout();
    D.Validate();
    EXPECT_EQ(D.Y, -5);
    EXPECT_EQ(D.SecondY, 0);
}

TEST_F(OriginalFixture, StyleChoosesTheUnitText) {
    struct {
        bool Imperial;
        Byte Style;
        const char* Expected;
    } Cases[] = {
        {false, dsNone, "25.4"}, {false, dsNormal, "25.4mm"}, {false, dsBrackets, "25.4 (mm)"},
        {true, dsNone, "1000"},  {true, dsNormal, "1000mil"}, {true, 7, ""},
    };
    for (const auto& C : Cases) {
        Board.SetImperialUnits(C.Imperial);
        TOriginalDimension D;
        D.Style = C.Style;
        Place(D, 0, 0, 10000000, 0);
        EXPECT_EQ(D.GetText()->GetText(), C.Expected) << C.Imperial << " " << int(C.Style);
    }
    TOriginalDimension Off;  // without a board
    Off.X = 0, Off.SecondX = 10000000;
    // Called directly because no layout has run. Without a board the text shows 0 in mils,
    // whatever the points say.
    Off.UpdateText();
    EXPECT_EQ(Off.GetText()->GetText(), "0 (mil)");
}

TEST_F(OriginalFixture, MoveMirrorRotateTransformThePointsAndLayOutAgain) {
    TOriginalDimension D;
    Place(D, 0, 0, 10000000, 0);
    // No Place follows: the children are read straight after the move, so the move itself has to
    // lay them out.
    D.MoveByXY(100, 200);
    EXPECT_EQ(D.X, 100);
    EXPECT_EQ(D.Y, 200);
    EXPECT_EQ(D.SecondX, 10000100);
    EXPECT_EQ(D.SecondY, 200);
    EXPECT_EQ(Tr(D, 7).X1, 100);
    EXPECT_EQ(Tr(D, 8).X1, 10000100);

    // Mirrored about X = 0: the points swap sides and are ordered again; the children are laid
    // out from the points, not mirrored (the text keeps reading left to right).
    D.Mirror(0, 0);
    // Mirroring gives -100 and -10000100, and ordering then puts the smaller one first.
    EXPECT_EQ(D.X, -10000100);
    EXPECT_EQ(D.SecondX, -100);
    EXPECT_FALSE(D.GetText()->MirrorFlag);
    EXPECT_EQ(Tr(D, 7).X1, -10000100);
    EXPECT_EQ(D.GetText()->Rotation, 0);

    // A quarter turn maps (x, y) to (-y, x): (-10000100, 200) becomes (-200, -10000100). The equal
    // X values then turn the text to 90 degrees.
    D.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(D.X, -200);
    EXPECT_EQ(D.SecondX, -200);
    EXPECT_EQ(D.Y, -10000100);
    EXPECT_EQ(D.SecondY, -100);
    EXPECT_DOUBLE_EQ(D.GetText()->Rotation, 90);
    EXPECT_EQ(Tr(D, 1).X1, -200);
    EXPECT_EQ(std::min(Tr(D, 1).Y1, Tr(D, 1).Y2), -10000100);
}

TEST_F(OriginalFixture, FactoryAndReplicaKeepTheKind) {
    std::unique_ptr<TDimension> Made = CreateDimensionOfKind(dkOriginal);
    // This check comes first because the static_cast below trusts the kind. D is a reference into
    // the object that Made owns.
    ASSERT_NE(dynamic_cast<TOriginalDimension*>(Made.get()), nullptr);
    EXPECT_EQ(Made->GetObjectKind(), TObjectKind(18));
    auto& D = static_cast<TOriginalDimension&>(*Made);
    Place(D, 0, 0, 5000000, 0);
    std::unique_ptr<TPrimitive> Copy = D.Replicate(false);
    auto* C = dynamic_cast<TOriginalDimension*>(Copy.get());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->SecondX, 5000000);
    EXPECT_EQ(C->ChildCount(), 9);
    EXPECT_EQ(C->GetText()->GetText(), D.GetText()->GetText());
    EXPECT_TRUE(D.CanEditIndependently(9));
    EXPECT_TRUE(D.CanEditIndependently(1));
}

}  // namespace
}  // namespace trazelle
