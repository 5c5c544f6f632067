// Lengths and angles of the dialogs as texts and back: the unit texts, the reading of typed
// lengths, the decimal rounding of written numbers and the value texts of dimensions.
#include "dialogs/Units.h"

#include "dialogs/ValueTexts.h"

#include <gtest/gtest.h>
#include <string>

using namespace dorvatz;

namespace {

// A string rather than a character, so that it can be joined with literals in the expected texts.
const std::string Deg(1, DegreeSign);

// One mil is 10000 units, so 127000 is 12.7 mil, or 12.7 * 0.0254 = 0.32258 mm. A single unit is
// 0.0001 mil and falls below the decimals shown; its negative must lose the sign as well and not
// show as -0.
TEST(Units, LengthsShowInTheBoardUnitWithTrailingZerosTrimmed) {
    struct Case {
        Coord Value;
        bool Imperial;
        const char* Text;
    };
    const Case Cases[] = {
        {127000, false, "0.32258mm"}, {127000, true, "12.7mil"}, {100000, true, "10mil"},
        {100000, false, "0.254mm"},   {125000, true, "12.5mil"}, {0, true, "0mil"},
        {-125000, true, "-12.5mil"},  {1, true, "0mil"},         {-1, true, "0mil"},
        {10000000, true, "1000mil"},  {1, false, "0mm"},         {-393701, false, "-1mm"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(C.Text, DlgCoordToUnitString(C.Value, C.Imperial)) << C.Value << " " << C.Imperial;
    // The real form is not kept to its decimals first: its last written decimal rounds half away
    // from zero.
    EXPECT_EQ("12.501mil", DlgRealToUnitString(true, 125005));
    // 125000.4 units are 12.50004 mil. That rounds to 12.500 at three decimals and is then
    // trimmed, whereas the 12.5005 above rounds up in the third decimal.
    EXPECT_EQ("12.5mil", DlgRealToUnitString(true, 125000.4));
}

// Zeros are cut only after a point, so 250 keeps its last digit while 100.000 loses the point too.
// A negative zero also loses its sign.
TEST(Units, TrimmingStopsAtThePoint) {
    const std::pair<const char*, const char*> Cases[] = {{"0.000", "0"},   {"100.000", "100"}, {"12.500", "12.5"},
                                                         {"12.000", "12"}, {"-0.000", "0"},    {"250", "250"}};
    for (const auto& [In, Out] : Cases) EXPECT_EQ(Out, TrimNumberText(In)) << In;
}

// Written decimals round half away from zero as the number reads in decimal; these are the
// cases where rounding the binary value half to even would show another digit.
TEST(Units, FixedDecimalsRoundHalfAwayFromZero) {
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. 9.9995 checks a carry through every digit into a new leading one, and -0.0004 checks
    // that a result of zero has no minus sign.
    const struct {
        double Value;
        Integer Decimals;
        const char* Text;
    } Cases[] = {
        {0.125, 2, "0.13"},         {2.5, 0, "3"},         {-0.125, 2, "-0.13"},
        {3.225, 2, "3.23"},         {2.675, 2, "2.68"},    {9.9995, 3, "10.000"},
        {1.0, 3, "1.000"},          {-0.0004, 3, "0.000"}, {3.2258, 2, "3.23"},
        {1234.5678, 3, "1234.568"}, {0.5, 0, "1"},         {1.5, 0, "2"},
    };
    for (const auto& C : Cases) EXPECT_EQ(C.Text, FormatFixed(C.Value, C.Decimals)) << C.Value;
}

// The number itself is rounded here, not just its text: one unit, 0.0001 mil, comes back as
// exactly 0.
TEST(Units, KeepingDecimalsRoundsOnlyTheFraction) {
    EXPECT_DOUBLE_EQ(12.7, DlgCoordToMils(127000));
    EXPECT_DOUBLE_EQ(0.0, DlgCoordToMils(1));
    EXPECT_DOUBLE_EQ(0.32258, CoordToMm(127000));
    EXPECT_DOUBLE_EQ(-12.5, DlgCoordToMils(-125000));
}

TEST(Units, TypedLengthsReadWithTheirSuffixOrTheDefaultUnit) {
    struct Case {
        const char* Text;
        bool DefaultImperial;
        bool Reads;
        Coord Value;
        bool Imperial;  // the unit flag afterwards
    };
    // Worked example: 12.5 mm is 12.5 / 0.0254 = 492.12598 mil, hence 4921260 units. Lengths that
    // are too large are limited to 99999 mil on either side, 999990000 units, and still count as
    // read. Whatever follows the suffix is ignored, so 2mm3 reads as 2 mm.
    const Case Cases[] = {
        {"12.5", true, true, 125000, true},
        {"12.5mm", true, true, 4921260, false},
        {"10 mm", true, true, 3937008, false},
        {"1 000 mil", true, true, 10000000, true},
        {"1.5MIL", false, true, 15000, true},
        {"2mm3", true, true, 787402, false},
        {"-10", true, true, -100000, true},
        {"25mil", false, true, 250000, true},
        {" 1 mm ", true, true, 393701, false},
        {"10", false, true, 3937008, false},
        {"1e2mil", true, true, 1000000, true},
        {"99999999mil", true, true, 999990000, true},
        {"-99999999mil", true, true, -999990000, true},
        {"mil10", true, false, 0, true},
        {"abc", false, false, 0, false},
        {"", true, false, 0, true},
        {"1,5mm", true, false, 0, false},  // the unit flag follows the suffix
        {"--5", true, false, 0, true},
        {"-inf", true, false, 0, true},
    };
    for (const Case& C : Cases) {
        // The start value 77 appears in no case, so the expected 0 of the refused texts shows that
        // a failed reading overwrites the caller's value.
        Coord V = 77;
        bool Imperial = C.DefaultImperial;
        EXPECT_EQ(C.Reads, DlgStrToCoordWithUnit(C.Text, V, Imperial)) << C.Text;
        EXPECT_EQ(C.Value, V) << C.Text;
        EXPECT_EQ(C.Imperial, Imperial) << C.Text;
    }
    double R = 0;
    bool Imperial = true;
    // 0.00001 mil is a tenth of a unit. The real reading keeps that fraction, which a whole
    // coordinate could not hold.
    ASSERT_TRUE(DlgStrToRealWithUnit("0.00001", R, Imperial));
    EXPECT_DOUBLE_EQ(0.1, R);
}

// The text is changed in place: it is cut where the suffix begins, whatever its case, and the
// space before it stays.
TEST(Units, SuffixIsCutAndUpperCased) {
    std::string T = "2mm3";
    EXPECT_TRUE(UnitSuffixIsMetric(T, true));
    EXPECT_EQ("2", T);
    T = "5 Mil";
    EXPECT_FALSE(UnitSuffixIsMetric(T, false));
    EXPECT_EQ("5 ", T);
    T = "7";
    // Without a suffix the second argument decides. It says whether the default is imperial while
    // the answer says whether the unit is metric, so the two are opposite.
    EXPECT_TRUE(UnitSuffixIsMetric(T, false));
    EXPECT_FALSE(UnitSuffixIsMetric(T, true));
}

TEST(ValueTexts, LengthValueTexts) {
    struct Case {
        const char* Format;
        Integer Unit, Precision;
        double Value;
        bool Imperial;
        const char* Text;
    };
    // The format selects how the unit is attached: not at all, directly, or in brackets. Unit 6
    // follows the Imperial flag, so 1270000 units show as 127.00 mil or as 3.2258 mm rounded to
    // 3.23. Unit 9 is not known and gives a zero without a unit; an empty or unknown format gives
    // no text.
    const Case Cases[] = {
        {"10 (mil)", 6, 2, 1270000, false, "3.23 (mm)"},
        {"10 (mil)", 6, 2, 1270000, true, "127.00 (mil)"},
        {"10", 0, 2, 250000, true, "25.00"},
        {"10mil", 0, 2, 250000, true, "25.00mil"},
        {"10 (mil)", 0, 2, 250000, true, "25.00 (mil)"},
        {"10mil", 1, 3, 250000, true, "0.025in"},
        {"10mil", 3, 1, 393701, true, "0.1cm"},
        {"10mil", 9, 2, 250000, true, "0.00"},
        {"", 0, 2, 250000, true, ""},
        {"other", 0, 2, 250000, true, ""},
        {"10", 2, 2, 1270000, true, "3.23"},
        {"10", 0, 0, 125000, true, "13"},  // 12.5 mil with no decimals: half away from zero
    };
    for (const Case& C : Cases)
        EXPECT_EQ(C.Text, DimensionValueText(C.Format, C.Unit, C.Precision, C.Value, "", "", C.Imperial)) << C.Format;
    EXPECT_EQ("L=25mil!", DimensionValueText("10mil", 0, 0, 250000, "L=", "!", true));
    // An empty format removes only the number; the prefix and the suffix remain.
    EXPECT_EQ("L=!", DimensionValueText("", 0, 0, 250000, "L=", "!", true));
}

TEST(ValueTexts, AngleValueTexts) {
    struct Case {
        const char* Format;
        Integer Mode, Precision;
        double Value;
        std::string Text;
    };
    // 30.5125 degrees leave 0.5125 * 60 = 30.75 minutes, and 0.75 * 60 gives 45 seconds. Minutes
    // and seconds are padded to two digits. In the case of 59 minutes and 59.8 seconds the
    // rounding to 60 seconds must carry through the minutes into the degrees, giving 11 and not 10
    // with 60 seconds. Mode 5 writes radians, so 180 becomes 3.142.
    const Case Cases[] = {
        {"10*10*10**", 0, 1, 30.5125, "30" + Deg + "30'45.0''"},
        {"10*10*10**", 0, 1, 30.5025, "30" + Deg + "30'09.0''"},
        {"10*10*", 4, 0, 45.5, "45" + Deg + "30'"},
        {"10", 4, 3, 45.5, "45"},
        {"10*10*10**", 4, 2, 45.5, "45" + Deg + "30'00.00''"},
        {"10*", 4, 0, 45.5, "45" + Deg},
        {"10*10*", 4, 0, 10.1, "10" + Deg + "06'"},
        {"10*10*10**", 4, 0, 10.0 + 59.0 / 60 + 59.8 / 3600, "11" + Deg + "00'00''"},
        {"", 4, 2, 45.5, ""},
        {"10", 5, 3, 180, "3.142"},
        {"", 5, 3, 180, ""},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(C.Text, AngleValueText(C.Format, C.Mode, C.Precision, C.Value, "", "")) << C.Format << " " << C.Value;
    EXPECT_EQ("R=3.142", AngleValueText("10", 5, 3, 180, "R=", ""));
}

}  // namespace
