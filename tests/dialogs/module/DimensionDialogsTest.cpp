// The dimension dialogs through the module's road, on the demo board's dimension and on one new
// dimension of every kind: the unit and precision typed are written and one undo restores them;
// each kind opens its own dialog with its caption and fields; the diameter kinds keep their angle.
#include "ModuleSession.h"
#include "dialogs/ValueTexts.h"

using namespace dialogtest;
using namespace dorvatz;

namespace {

using DimensionDialogs = ModuleDialogs;

// Both fields are typed in one Edit, whose begin and end events bracket them as a single
// operation, so a single Undo has to bring back both.
TEST_F(DimensionDialogs, TheUnitAndPrecisionTypedAreWrittenAndOneUndoRestoresThem) {
    const THandle H = First(IdDimension);
    ASSERT_NE(H, 0u);
    auto D = Read<TPCBLinearDimension>(H);
    // Edit below waits for the "Linear Dimension" form, which is the one kind 1 opens.
    ASSERT_EQ(D->DimensionKind, 1);
    const std::uint8_t Unit = D->TextDimensionUnit;
    const std::int32_t Precision = D->TextPrecision;
    // If the board already used millimeters, the edit would prove nothing about the unit.
    ASSERT_NE(Unit, UnitMillimeters);
    EXPECT_TRUE(Edit(*D, "Linear Dimension", {{"TextDimensionUnit", "Millimeters"}, {"TextPrecision", "3"}}));
    // A new proxy reads the board again, as D was filled before the edit.
    auto After = Read<TPCBLinearDimension>(H);
    EXPECT_EQ(After->TextDimensionUnit, UnitMillimeters);
    EXPECT_EQ(After->TextPrecision, 3);
    ASSERT_TRUE(Undo());
    auto Undone = Read<TPCBLinearDimension>(H);
    EXPECT_EQ(Undone->TextDimensionUnit, Unit);
    EXPECT_EQ(Undone->TextPrecision, Precision);
}

// Kind 8 is not in the table; its form is the plain "Dimension" one.
TEST_F(DimensionDialogs, EveryKindOpensItsOwnDialog) {
    struct Case {
        std::uint8_t Kind;
        const char* Caption;
        bool ArrowLengthShown;
    };
    const Case Cases[] = {
        {1, "Linear Dimension", true},  {2, "Angular Dimension", true},         {3, "Radial Dimension", false},
        {4, "Leader Dimension", false}, {5, "Datum Dimension", false},          {6, "Baseline Dimension", true},
        {7, "Center Dimension", false}, {9, "Linear Diameter Dimension", true}, {10, "Radial Diameter Dimension", true},
    };
    for (const Case& C : Cases) {
        const THandle H = NewDimension(C.Kind);
        auto D = Read<TPcbDimension>(H);
        bool ArrowLength = false;
        // OK without an edit is no change.
        EXPECT_FALSE(Edit(*D, C.Caption, {}, "OK", [&](platform::TCustomForm& F) {
            auto* A = platform::FindFormControl(F, "ArrowLength");
            // A form without the control counts the same as one that hides it.
            ArrowLength = A && A->Visible();
        })) << C.Caption;
        EXPECT_EQ(C.Caption, Shown().Caption);
        EXPECT_EQ(C.ArrowLengthShown, ArrowLength) << C.Caption;
    }
}

TEST_F(DimensionDialogs, TheDiameterKindsKeepTheirAngle) {
    const THandle H = NewDimension(9);
    double Angle = 30;
    // The flag gives the direction: 0 here stores Angle in the dimension, 1 further down reads it
    // back into Kept.
    detail::CallOr<TEditorEntry::PcbApi_QueryLinearDiameterDimension, decltype(&::PcbApi_QueryLinearDiameterDimension),
                   std::int32_t>(1, std::uint8_t{0}, H, &Angle);
    auto D = Read<TPCBLinearDimension>(H);
    // Only the text height is typed, so the dialog has a change to write while the angle must come
    // through untouched.
    EXPECT_TRUE(Edit(*D, "Linear Diameter Dimension", {{"TextHeight", "70mil"}}));
    EXPECT_EQ("30.000", Shown().Value("Angle"));
    double Kept = 0;
    detail::CallOr<TEditorEntry::PcbApi_QueryLinearDiameterDimension, decltype(&::PcbApi_QueryLinearDiameterDimension),
                   std::int32_t>(1, std::uint8_t{1}, H, &Kept);
    // Kept starts at 0, so a query that fills in nothing fails here.
    EXPECT_EQ(30, Kept);
    // Lengths are stored at 10000 units per mil, so 70mil reads back as 700000.
    EXPECT_EQ(700000, Read<TPcbDimension>(H)->TextHeight);
}

TEST_F(DimensionDialogs, TheSampleFollowsTheValueText) {
    const THandle H = First(IdDimension);
    auto D = Read<TPCBLinearDimension>(H);
    std::string Sample, Format;
    bool UnitEnabled = true;
    // The action runs after the values are set, so it sees the sample already updated; Cancel then
    // drops them.
    Edit(*D, "Linear Dimension", {{"TextFormat", "#0"}, {"TextPrefix", "W="}}, "Cancel", [&](platform::TCustomForm& F) {
        Sample = platform::FindFormControl(F, "Sample")->GetScriptValue();
        UnitEnabled = platform::FindFormControl(F, "TextDimensionUnit")->Enabled();
    });
    // Format "None": only the prefix and suffix, and no unit or precision to choose.
    EXPECT_EQ("W=", Sample);
    EXPECT_FALSE(UnitEnabled);
    Edit(*D, "Linear Dimension", {{"TextFormat", "#3"}, {"TextDimensionUnit", "Automatic"}, {"TextPrecision", "1"}},
         "Cancel",
         [&](platform::TCustomForm& F) { Sample = platform::FindFormControl(F, "Sample")->GetScriptValue(); });
    // Only the unit suffix is looked for, since the number before it depends on the board's
    // dimension.
    EXPECT_NE(Sample.find(" (mil)"), std::string::npos) << Sample;
}

}  // namespace
