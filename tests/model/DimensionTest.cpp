/*
 * Checks how dimensions turn lengths and angles into text, lay out their child primitives, and
 * follow, release, move, rotate, copy and highlight the primitives they reference. The formatting,
 * geometry and reference-resolving cases run without a fixture, while DimensionFixture gives the
 * others a board with stroke fonts. A layout is obtained by setting reference points, calling
 * InvalidateLayout and then Validate, and the children are read after that. LastLayer reads 0
 * while a layout is still owed, and several cases use it to tell a postponed layout from a
 * finished one.
 */
#include "model/dimensions/Dimension.h"

#include "DimensionTestBoard.h"
#include "TestPrimitives.h"
#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimensionLayout.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/server/ViewManagerServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle {
namespace {

// One mil in board coordinates, so the 1000000 used in the format cases is 100 mil, or 2.54 mm.
constexpr Coord Mil = 10000;
// The degree sign as the single Latin-1 byte 176. A UTF-8 literal would be two bytes long and the
// exact string comparisons below would fail.
const std::string Deg(1, static_cast<char>(176));

// A board with the stroke fonts loaded, so that texts measure.
struct DimensionFixture : ::testing::Test, test::TDimensionBoard {};

TEST(DimensionFormat, ValueFormatsUnitsAndWords) {
    // Want is the whole output for 1000000 units at two decimals. The number and unit word in
    // Format are samples that show the shape: "10 (mil)" in millimeters keeps the space and
    // parentheses but prints 2.54 and mm. An empty or unrecognised format gives an empty text, and
    // Imperial settles the unit for duAutomaticUnit. The angular units give 0.00 for a length and
    // put nothing where the unit word stood.
    struct Case {
        const char* Format;
        TDimensionUnit Unit;
        bool Imperial;
        const char* Want;
    } Cases[] = {
        {"10 (mil)", duMillimeters, true, "2.54 (mm)"},
        {"10mil", duMillimeters, true, "2.54mm"},
        {"10", duMillimeters, true, "2.54"},
        {"", duMillimeters, true, ""},
        {"bogus", duMils, true, ""},
        {"10mil", duMils, true, "100.00mil"},
        {"10mil", duInches, true, "0.10in"},
        {"10mil", duCentimeters, true, "0.25cm"},
        {"10mil", duAutomaticUnit, true, "100.00mil"},
        {"10mil", duAutomaticUnit, false, "2.54mm"},
        {"10mil", duDegrees, true, "0.00"},
        {"10 (mil)", duRadians, true, "0.00 ()"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FormatDimensionValue(C.Format, C.Unit, 2, 1000000, "", "", C.Imperial), C.Want) << C.Format;
    // Prefix and suffix go around the finished number, and at precision 1 the 100 mil read 100.0.
    EXPECT_EQ(FormatDimensionValue("10", duMils, 1, 1000000, "<", ">", true), "<100.0>");
    // A precision outside what printf takes is clamped, not handed on.
    EXPECT_EQ(FormatDimensionValue("10", duMils, -3, 1000000, "", "", true), "100");
}

TEST(DimensionFormat, AngleFormats) {
    // The fraction is split step by step: 0.5125 * 60 = 30.75 minutes, then 0.75 * 60 = 45
    // seconds. The precision applies to the seconds, and the number of "10" groups in the format
    // decides how far the split goes.
    EXPECT_EQ(FormatDimensionAngle("10*10*10**", duDegrees, 1, 30.5125, "", ""), "30" + Deg + "30'45.0''");
    // Seconds below ten: a leading zero only when the text has a decimal point.
    EXPECT_EQ(FormatDimensionAngle("10*10*10**", duDegrees, 1, 30.0 + 5.0 / 3600, "", ""), "30" + Deg + "00'05.0''");
    EXPECT_EQ(FormatDimensionAngle("10*10*10**", duDegrees, 0, 30.0 + 5.0 / 3600, "", ""), "30" + Deg + "00'5''");
    EXPECT_EQ(FormatDimensionAngle("10*10*", duDegrees, 2, 12.5, "", ""), "12" + Deg + "30'");
    // A format that stops at degrees drops the rest of the angle, and the precision of 2 adds no
    // decimals to it.
    EXPECT_EQ(FormatDimensionAngle("10", duDegrees, 2, 12.5, "", ""), "12");
    // A printf-style pattern works too. 12.9 giving 12 shows that the fraction is cut off, not
    // rounded.
    EXPECT_EQ(FormatDimensionAngle("%d" + Deg, duDegrees, 2, 12.9, "", ""), "12" + Deg);
    // The angle is passed in degrees even when the text is in radians: 180 becomes pi, or 3.142 at
    // three decimals.
    EXPECT_EQ(FormatDimensionAngle("10", duRadians, 3, 180, "", ""), "3.142");
    EXPECT_EQ(FormatDimensionAngle("", duRadians, 3, 180, "a", "b"), "ab");
}

TEST(DimensionHelpers, SnapAngleDirectionsAndOrder) {
    // The arguments are step, lower bound, upper bound and angle. The multiples of 45 between 10
    // and 100 are 45 and 90, so 200 is brought back to 90 while 60 goes to 45.
    EXPECT_DOUBLE_EQ(TPositioner::SnapAngle(45, 10, 100, 200), 90);
    EXPECT_DOUBLE_EQ(TPositioner::SnapAngle(45, 10, 100, 60), 45);
    EXPECT_DOUBLE_EQ(TPositioner::SnapAngle(30, 0, 360, 100), 90);
    EXPECT_DOUBLE_EQ(TPositioner::SnapAngle(0, 0, 360, 100), 100);  // no step: unsnapped
    // Directions are radians counted up from 0, so straight down is 3 pi / 2 and not -pi / 2. Two
    // equal points have no direction and give 0.
    EXPECT_DOUBLE_EQ(DirectionBetween(0, 0, 0, 5), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(DirectionBetween(0, 0, 0, -5), 3 * std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(DirectionBetween(3, 3, 3, 3), 0);
    EXPECT_NEAR(DirectionBetween(0, 0, -1, -1), 5 * std::numbers::pi / 4, 1e-12);
    TPoint P{5, 1}, Q{5, 0};
    // OrderPoints swaps in place and returns whether it did. X ties at 5, so the lower Y goes
    // first, and the second call finds nothing left to swap.
    EXPECT_TRUE(OrderPoints(P, Q));
    EXPECT_EQ(P, (TPoint{5, 0}));
    EXPECT_FALSE(OrderPoints(P, Q));
    // The span runs from the first angle to the second across 360, so 350 to 10 is 20. The next
    // two pairs span 190 and 290 degrees, one on either side of the three-quadrant limit.
    EXPECT_DOUBLE_EQ(AngleSpan(350, 10), 20);
    EXPECT_TRUE(IsWithinThreeQuadrants(10, 200));
    EXPECT_FALSE(IsWithinThreeQuadrants(10, 300));
}

TEST_F(DimensionFixture, KindsFactoryAndBaseRules) {
    for (Byte K : {dkLinear, dkDatum, dkBaseline, dkLinearDiameter}) {
        // The factory must ignore the high bit of the kind byte: the object still reports 10 + K.
        auto D = CreateDimensionOfKind(static_cast<Byte>(K | 0x80));
        ASSERT_TRUE(D) << int(K);
        EXPECT_EQ(D->GetObjectKind(), 10 + K);
        EXPECT_TRUE(D->CanEditIndependently(7));
        EXPECT_FALSE(D->CanEditIndependently(9));
    }
    // Kinds without a class give an empty pointer, not a plain TDimension.
    EXPECT_FALSE(CreateDimensionOfKind(0));
    EXPECT_FALSE(CreateDimensionOfKind(11));
    // The base class reports a kind of its own and accepts action 9, which the four kinds above
    // refuse.
    TDimension Base;
    EXPECT_EQ(Base.GetObjectKind(), 18);
    EXPECT_TRUE(Base.CanEditIndependently(9));

    TLinearDimension L;
    EXPECT_EQ(L.ChildCount(), 9);
    EXPECT_EQ(L.References_Count, 2);
    EXPECT_EQ(L.GetTextFormat(), "10");
    EXPECT_TRUE(L.GetText());
    for (Integer I = 0; I < 250; ++I) L.AddReference(TDimensionReference{nullptr, I, I, 0, 0});
    EXPECT_EQ(L.References_Count, MaxDimensionReferences);
    EXPECT_EQ(L.References[MaxDimensionReferences - 1].PointX, MaxDimensionReferences - 3);
    // The children name their dimension and cannot be edited alone.
    EXPECT_EQ(L.ChildAt(3)->Dimension, &L);
    EXPECT_TRUE(L.ChildAt(3)->GetInDimension());
    EXPECT_FALSE(L.ChildAt(3)->CanEditIndependently(9));
}

TEST_F(DimensionFixture, SetXAndSuspendedValidation) {
    TLinearDimension D;
    D.SetBoard(&Board);
    D.References[1].PointX = 1000000;
    D.InvalidateLayout();
    D.Validate();
    auto* Arrow = static_cast<TTrack*>(D.ChildAt(1));
    const Coord Before = Arrow->X1;
    D.SetX(D.X + 5 * Mil);
    EXPECT_EQ(Arrow->X1, Before);  // children stay until the next layout
    // The flag is not a member of D, so it has to be set back before the test ends or later
    // layouts would be skipped as well. Validate returns true even when it skips the work, so its
    // result does not prove that a layout ran; LastLayer does.
    ValidationSuspended = true;
    D.InvalidateLayout();
    EXPECT_TRUE(D.Validate());
    ValidationSuspended = false;
    EXPECT_EQ(Arrow->X1, Before);
    EXPECT_EQ(D.LastLayer, 0);  // still owed a layout
}

TEST_F(DimensionFixture, FollowsMovedReferencesAndFreezes) {
    // The board is handed these heap objects and the test never deletes them. Both tracks are
    // vertical, so the horizontal distance of 100 mil is the same whichever end a reference takes.
    auto* T0 = new TTrack();
    T0->X1 = 0, T0->Y1 = 0, T0->X2 = 0, T0->Y2 = 100 * Mil;
    auto* T1 = new TTrack();
    T1->X1 = 100 * Mil, T1->Y1 = 0, T1->X2 = 100 * Mil, T1->Y2 = 100 * Mil;
    Board.AddPrimitive(T0);
    Board.AddPrimitive(T1);
    auto* D = new TLinearDimension();
    D->References[0].Prim = T0;
    D->References[1].Prim = T1;
    D->TextY = 300 * Mil;
    Board.AddPrimitive(D);
    D->InvalidateLayout();
    D->Validate();
    EXPECT_EQ(D->MeasuredValue, 100 * Mil);

    T1->MoveByXY(50 * Mil, 0);
    // Brings the dimensions that refer to T1 up to date in one call: the new point is read and the
    // value measured again, so no separate Validate is needed before checking MeasuredValue.
    UpdateDimensionsReferencing(*T1);
    EXPECT_EQ(D->MeasuredValue, 150 * Mil);
    EXPECT_FALSE(D->GetTempFlag4());

    // A frozen reference keeps its last point and no longer follows.
    D->FreezeReference(1);
    // The stored point stays at 150 mil. T1 then moves on to 200 mil and the measured value must
    // not change.
    EXPECT_EQ(D->References[1].Prim, nullptr);
    EXPECT_EQ(D->References[1].PointX, 150 * Mil);
    T1->MoveByXY(50 * Mil, 0);
    UpdateDimensionsReferencing(*T1);
    EXPECT_EQ(D->MeasuredValue, 150 * Mil);
    D->UpdateReferencePoints();
    // Updating the points marks a reference without a primitive with anchor -1.
    EXPECT_EQ(D->References[1].Anchor, -1);
    // A lookup has to match primitive and anchor together, so T0 with anchor 1 is not found.
    EXPECT_EQ(D->IndexOfReference(T0, 0), 0);
    EXPECT_EQ(D->IndexOfReference(T0, 1), -1);
}

TEST(DimensionReferences, ResolveBySavedIdentityNotPosition) {
    // Save indices with gaps: 0, 2, 5. The reference saved as track 5 is the third track, not
    // the sixth in order nor a neighbour.
    TTrack A, B, C;
    A.SaveIndex = 0, B.SaveIndex = 2, C.SaveIndex = 5;
    TArc Arc;
    // The arc shares save index 5 with track C, so the object type has to be part of the key.
    Arc.SaveIndex = 5;
    TSaveIndexMap Map;
    for (TPrimitive* P : {static_cast<TPrimitive*>(&A), static_cast<TPrimitive*>(&B), static_cast<TPrimitive*>(&C),
                          static_cast<TPrimitive*>(&Arc)})
        Map.Add(P->ObjectId, P->SaveIndex, P);
    TLinearDimension D;
    // Adds a third slot so that each of the three identities below has one. The pair of -1 stands
    // for a reference without a primitive: it gives a null pointer and does not count as a
    // failure.
    D.AddReference({});
    EXPECT_TRUE(ResolveDimensionReferences(D, {{eTrackObject, 5}, {eArcObject, 5}, {-1, -1}}, Map));
    EXPECT_EQ(D.References[0].Prim, &C);
    EXPECT_EQ(D.References[1].Prim, &Arc);
    EXPECT_EQ(D.References[2].Prim, nullptr);
    // A lost primitive leaves the reference to its stored point.
    EXPECT_FALSE(ResolveDimensionReferences(D, {{eTrackObject, 3}, {eTrackObject, 2}}, Map));
    EXPECT_EQ(D.References[0].Prim, nullptr);
    EXPECT_EQ(D.References[1].Prim, &B);
    // An arc-only kind does not take a track.
    TLinearDiameterDimension Dia;
    EXPECT_FALSE(ResolveDimensionReferences(Dia, {{eTrackObject, 2}}, Map));
    EXPECT_EQ(Dia.References[0].Prim, nullptr);
}

TEST_F(DimensionFixture, MovingAloneOrWithReferences) {
    // Declared before D so that they outlive the references D holds to them.
    test::TTestBox R0(eTrackObject), R1(eTrackObject);
    TLinearDimension D;
    D.SetBoard(&Board);
    D.References[0] = {&R0, 0, 0, 0, 0};
    D.References[1] = {&R1, 0, 0, 0, 0};
    D.TextX = 7, D.TextY = 9;
    D.MoveByXY(100, 200);  // references not selected: they stay
    EXPECT_EQ(D.References[0].PointX, 0);
    EXPECT_EQ(D.TextX, 107);
    // The text has moved but the referenced points have not, so the children no longer fit and a
    // new layout is owed.
    EXPECT_EQ(D.LastLayer, 0);
    R0.SetSelectedBit(true);
    R1.SetSelectedBit(true);
    // With both referenced primitives selected, the stored points take the move as well. The text
    // moves in both calls: 7 + 100 + 100 = 207.
    D.MoveByXY(100, 200);
    EXPECT_EQ(D.References[1].PointX, 100);
    EXPECT_EQ(D.References[1].PointY, 200);
    EXPECT_EQ(D.TextX, 207);

    TLinearDimension Free;  // no primitive references: moves with its points
    Free.References[0].PointX = 5;
    Free.MoveByXY(10, 0);
    EXPECT_EQ(Free.References[0].PointX, 15);
}

TEST_F(DimensionFixture, ManualTextStaysWhenRotatedAlone) {
    test::TTestBox R0(eTrackObject);
    TLinearDimension D;
    D.SetBoard(&Board);
    D.References[0].Prim = &R0;  // not selected
    D.References[1].PointX = 100 * Mil;
    D.TextPosition = tpManual;
    D.InvalidateLayout();
    D.Validate();
    TPrimitive* First = D.ChildAt(0);
    TPrimitive* Last = D.ChildAt(8);
    auto* Text = D.GetText();
    const Coord TX = Text->X, TY = Text->Y;
    auto* Arrow = static_cast<TTrack*>(D.ChildAt(1));
    const Coord AX = Arrow->X2;
    // The text is placed by hand and R0 is not selected, so the rotation turns the arrow and
    // leaves the text in place. The arrow is read without a Validate in between. The unchanged
    // first and last pointers show that the children are reused in their order, which callers that
    // hold on to a child depend on.
    D.RotateAroundXY(0, 0, 90);
    EXPECT_EQ(Text->X, TX);
    EXPECT_EQ(Text->Y, TY);
    EXPECT_NE(Arrow->X2, AX);
    EXPECT_EQ(D.ChildAt(0), First);
    EXPECT_EQ(D.ChildAt(8), Last);
    EXPECT_DOUBLE_EQ(D.Angle, 90);
}

TEST_F(DimensionFixture, CopyKeepsStyleReferencesAndChildLinks) {
    TLinearDimension D;
    D.SetBoard(&Board);
    D.References[1].PointX = 100 * Mil;
    D.TextGap = 3 * Mil;
    D.Angle = 30;
    D.SetTextSuffix("x");
    D.InvalidateLayout();
    D.Validate();
    // The copy needs children of its own that name the copy as their dimension. A link left
    // pointing at the original would tie them to the wrong object, and to a dead one once the
    // original is gone.
    auto Copy = D.Replicate(false);
    auto* C = dynamic_cast<TLinearDimension*>(Copy.get());
    ASSERT_TRUE(C);
    EXPECT_EQ(C->ChildCount(), 9);
    EXPECT_EQ(C->TextGap, 3 * Mil);
    EXPECT_DOUBLE_EQ(C->Angle, 30);
    EXPECT_EQ(C->GetTextSuffix(), "x");
    EXPECT_EQ(C->References[1].PointX, 100 * Mil);
    EXPECT_EQ(C->GetText()->GetText(), D.GetText()->GetText());
    EXPECT_EQ(C->ChildAt(4)->Dimension, C);
    EXPECT_NE(C->ChildAt(4), D.ChildAt(4));

    TDatumDimension Datum;
    Datum.AddReference({nullptr, 50 * Mil, 0, 0, 0});
    // This datum has neither a board nor a layout, and its copy still comes with four children.
    auto DC = Datum.Replicate(false);
    EXPECT_EQ(static_cast<TDimension*>(DC.get())->ChildCount(), 4);
}

TEST_F(DimensionFixture, ClipLineAndPlaceText) {
    TLinearDimension D;
    D.SetBoard(&Board);
    TPositioner& P = *D.GetPositioner();
    P.Prepare();
    auto& T = *D.GetText();
    // The text is set and validated before its box is read, because the expected cut points and
    // the height H are computed from that box.
    P.SetText(T, "100.00", 0, 0);
    T.Validate();
    Coord X1, Y1, X2, Y2;
    T.GetBoundingRect(X1, Y1, X2, Y2);
    ASSERT_GT(X2 - X1, 1000) << "the stroke fonts are needed";
    // Starting values that no check expects, so an output left untouched shows up.
    TPoint A{-1, -1}, B{-1, -1};
    // A line inside the text box: two one-unit stubs.
    const TPoint In0{X1 + 10, (Y1 + Y2) / 2}, In1{X2 - 10, (Y1 + Y2) / 2};
    P.ClipLineAtText(T, In0, In1, A, B);
    EXPECT_EQ(A, (TPoint{In0.X + 1, In0.Y}));
    EXPECT_EQ(B, (TPoint{In1.X + 1, In1.Y}));
    // A line that misses: split at its midpoint, no gap.
    P.ClipLineAtText(T, {0, Y2 + 100 * Mil}, {1000 * Mil, Y2 + 100 * Mil}, A, B);
    EXPECT_EQ(A, B);
    EXPECT_EQ(A, (TPoint{500 * Mil, Y2 + 100 * Mil}));
    // A line through the text: the gap is the text box grown by the gap on both sides.
    P.ClipLineAtText(T, {X1 - 100 * Mil, In0.Y}, {X2 + 100 * Mil, In0.Y}, A, B);
    // TextGap is added outside the box on each side, so the opening is the text width plus twice
    // the gap.
    EXPECT_EQ(A.X, X1 - D.TextGap);
    EXPECT_EQ(B.X, X2 + D.TextGap);

    // Top puts the location one text height above a horizontal line, Bottom two below.
    TPoint GS, GE;
    const Coord H = Y2 - Y1;
    P.PlaceText(T, {0, 0}, {1000 * Mil, 0}, GS, GE, tpTop);
    EXPECT_EQ(T.Y, H);
    EXPECT_DOUBLE_EQ(T.Rotation, 0);
    P.PlaceText(T, {0, 0}, {1000 * Mil, 0}, GS, GE, tpBottom);
    EXPECT_EQ(T.Y, -2 * H);
    // Along a vertical line the text turns with it.
    P.PlaceText(T, {0, 0}, {0, 1000 * Mil}, GS, GE, tpCenter);
    EXPECT_DOUBLE_EQ(T.Rotation, 90);
}

TEST_F(DimensionFixture, DescriptionNeedsBoard) {
    TLinearDimension D;
    std::string S;
    D.GetDescription(S);
    EXPECT_EQ(S, "");
    D.SetBoard(&Board);
    D.GetDescription(S);
    // Searching backwards from position 0 tests the start of the string alone. The prefix is 28
    // characters long, so a greater size means that something follows the colon.
    EXPECT_EQ(S.rfind("Linear Dimension On Layer : ", 0), 0u);
    EXPECT_GT(S.size(), 28u);
}

// The reference under the cursor is highlighted with its nearest snap point; the board
// editor's pick and the repaints are the editor's and the view manager's.
TEST_F(DimensionFixture, TheAnchorHighlightFollowsThePick) {
    // Installs itself when built and resets the service when destroyed, so even a failed ASSERT,
    // which leaves the test early, cannot leave a pointer to this local object behind.
    struct TPick : TChooseLocationServices {
        TPick() { InstallChooseLocationServices(this); }
        ~TPick() override { ResetChooseLocationServices(); }
        // The pick that never asks: the highlight follows the pointer.
        TPrimitive* PreferredObjectToPick(TBoard&, IPCBGraphicalViewInterface*, Integer Mode, const LayerSet& Layers,
                                          ObjectSet Objects, Coord, Coord) override {
            EXPECT_EQ(Mode, 7);
            EXPECT_TRUE(Layers.Contains(1) && Layers.Contains(LastObjectLayer));
            Asked = Objects;
            return Answer;
        }
        TPrimitive* Answer = nullptr;
        ObjectSet Asked = 0;
    } Pick;
    // Keeps the repaints in order, because the order is checked as well as the number.
    struct TRepaints : TViewManagerServices {
        TRepaints() { InstallViewManagerServices(this); }
        ~TRepaints() override { ResetViewManagerServices(); }
        void RepaintPrimitive(TBoard&, TPrimitive& P) override { Painted.push_back(&P); }
        std::vector<TPrimitive*> Painted;
    } Views;
    struct TCase {
        TDimensionKind Kind;
        Integer Anchor;  // at the track's second end
    };
    for (const TCase& C : {TCase{dkLinear, 1}, TCase{dkRadial, -1}}) {
        std::unique_ptr<TDimension> D = CreateDimensionOfKind(C.Kind);
        D->SetBoard(&Board);
        TTrack A, B;
        A.X1 = 0, A.Y1 = 0, A.X2 = 1000000, A.Y2 = 0;
        B.X1 = 0, B.Y1 = 500000, B.X2 = 1000000, B.Y2 = 500000;
        Views.Painted.clear();
        TAnchorHighlighter H(*D);
        Pick.Answer = &A;
        H.UpdateAt(1000000, 0, nullptr);
        EXPECT_EQ(Pick.Asked, D->GetReferenceObjectSet());
        EXPECT_EQ(Board.AnchorHighlight, &A);
        Integer Expected = C.Anchor;
        // A linear dimension highlights a snap point, so the expected index comes from the track's
        // own search at the same position. The radial kind keeps -1: the primitive is highlighted
        // without a snap point.
        if (Expected >= 0) {
            ASSERT_TRUE(A.GetNearestSnapPointIndex(1000000, 0, Expected));
        }
        EXPECT_EQ(Board.AnchorHighlightIndex, Expected);
        H.UpdateAt(1000000, 0, nullptr);  // nothing changed: no repaint
        Pick.Answer = &B;
        H.UpdateAt(0, 500000, nullptr);
        Pick.Answer = nullptr;
        H.UpdateAt(0, 900000, nullptr);  // nothing there: cleared
        EXPECT_EQ(Board.AnchorHighlight, nullptr);
        EXPECT_EQ(Board.AnchorHighlightIndex, 0);
        // The first update paints A and its repeat paints nothing. Going to B repaints A without
        // its highlight and then B with it, and clearing paints B once more.
        EXPECT_EQ(Views.Painted, (std::vector<TPrimitive*>{&A, &A, &B, &B})) << int(C.Kind);
        // The board no longer points at A or B, which end with this pass, and D is taken off the
        // board before it is destroyed too.
        D->SetBoard(nullptr);
    }
}

}  // namespace
}  // namespace trazelle
