/*
 * Checks the conversion between coordinates and text in mils, millimetres and percent, in both
 * directions, together with the correction of minimum and maximum texts and the clamping of reals.
 * Most tests run a table of inputs and expected results through one function, with the input as
 * the failure message. Formatting and parsing share one scale, 10000 units to the mil, so 0.0254
 * mm is also 10000 units.
 */
#include "model/base/UnitText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace trazelle;

namespace {

std::string MilText(Coord V) {
    std::string S;
    CoordToMilString(V, S);
    return S;
}
std::string MMText(Coord V) {
    std::string S;
    CoordToMMString(V, S);
    return S;
}

}  // namespace

TEST(UnitText, CoordinatesInMilsAndMillimetres) {
    struct Case {
        Coord V;
        const char* Mil;
        const char* MM;
    };
    // Mils keep up to three decimals and millimetres up to four, without trailing zeros. For 12346
    // that is 1.2346 mil, shown as 1.235, and 0.03135884 mm, shown as 0.0314. The last row is the
    // largest 32-bit value.
    const Case Cases[] = {
        {100000, "10mil", "0.254mm"},
        {12346, "1.235mil", "0.0314mm"},
        {12345, "1.234mil", "0.0314mm"},  // the fraction rounds half to even
        {10000, "1mil", "0.0254mm"},
        {393701, "39.37mil", "1mm"},
        {0, "0mil", "0mm"},
        {5, "0mil", "0mm"},
        {-1, "0mil", "0mm"},  // never "-0"
        {-12346, "-1.235mil", "-0.0314mm"},
        {-5000, "-0.5mil", "-0.0127mm"},
        {2147483647, "214748.365mil", "5454.6085mm"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(MilText(C.V), C.Mil) << C.V;
        EXPECT_EQ(MMText(C.V), C.MM) << C.V;
        EXPECT_EQ(CoordToUnitString(C.V, true), C.Mil);
        EXPECT_EQ(CoordToUnitString(C.V, false), C.MM);
        // The number form must be the full text without its unit, so adding the suffix has to give
        // the same string. Number is reused between calls, which also shows that old content is
        // replaced.
        std::string Number;
        CoordToUnitNumber(true, C.V, Number);
        EXPECT_EQ(Number + "mil", C.Mil);
        CoordToUnitNumber(false, C.V, Number);
        EXPECT_EQ(Number + "mm", C.MM);
    }
    std::string S;
    CoordToMilNumber(12346, S);
    EXPECT_EQ(S, "1.235");
    FormatCoordInUnit(false, 10000, S);
    EXPECT_EQ(S, "0.0254mm");
    UnitCoordToString(true, 100000, S);
    EXPECT_EQ(S, "10mil");
}

TEST(UnitText, RealsWithExtraDecimalsAndPercent) {
    std::string S;
    // The first argument adds decimals to the usual three for mils: 3 + 2 = 5 gives 1.23456. In
    // the millimetre call below, 4 + 1 = 5 are allowed, but 0.0254 needs only four.
    CoordToMilStringPrecise(2, S, 12345.6);
    EXPECT_EQ(S, "1.23456mil");
    CoordToMilStringPrecise(0, S, 12345.6);
    EXPECT_EQ(S, "1.235mil");
    CoordToMMStringPrecise(1, S, 10000.0);
    EXPECT_EQ(S, "0.0254mm");
    CoordToMilStringPrecise(0, S, -1.0);
    EXPECT_EQ(S, "0mil");
    // 15000 is 1.5 mil, a tie when no decimals are kept, and 2 is the even neighbour.
    CoordToMilStringPrecise(-10, S, 15000.0);  // fewer than no decimals is none
    EXPECT_EQ(S, "2mil");
    RealToUnitString(false, S, 393700.787);
    EXPECT_EQ(S, "1mm");
    // The first flag picks the unit, the second whether its suffix is written.
    RealToUnitText(true, false, S, 100000.0);
    EXPECT_EQ(S, "10");
    RealToUnitText(true, true, S, 100000.0);
    EXPECT_EQ(S, "10mil");

    struct Case {
        double X;
        const char* Text;
    };
    const Case Percents[] = {{12.5, "12.5%"}, {100, "100%"}, {0.004, "0%"}, {-2.25, "-2.25%"}, {1e6, "1000000%"}};
    for (const auto& C : Percents) {
        RealToPercentString(S, C.X);
        EXPECT_EQ(S, C.Text) << C.X;
    }
}

TEST(UnitText, TrimTrailingZeros) {
    struct Case {
        const char* In;
        const char* Out;
    };
    // Zeros go only after a decimal point, and the point goes too when nothing is left behind it.
    const Case Cases[] = {
        {"1.500", "1.5"}, {"2.000", "2"}, {"0.0", "0"}, {"10.010", "10.01"},
        {"100", "100"},  // an integer keeps its zeros
        {"", ""},
    };
    for (const auto& C : Cases) EXPECT_EQ(TrimTrailingZeros(C.In), C.Out) << C.In;
}

TEST(UnitText, ParseUnitSuffix) {
    struct Case {
        bool DefaultImperial;
        const char* In;
        const char* Rest;
        bool Metric;
    };
    // The result is true for metric. A suffix in either case of letters wins over the default unit
    // and is cut from the text; the default decides only where there is none. A bare "mm" leaves
    // an empty number for the caller to reject.
    const Case Cases[] = {
        {true, "2MIL", "2", false}, {true, "5Mm", "5", true},  {true, "7mil", "7", false}, {false, "7mil", "7", false},
        {true, "10", "10", false},  {false, "10", "10", true}, {true, "mm", "", true},
    };
    for (const auto& C : Cases) {
        std::string Text = C.In;
        EXPECT_EQ(ParseUnitSuffix(C.DefaultImperial, Text), C.Metric) << C.In;
        EXPECT_EQ(Text, C.Rest) << C.In;
    }
}

TEST(UnitText, StrToCoordWithUnit) {
    struct Case {
        bool DefaultImperial;
        const char* Text;
        bool Reads;
        Coord Value;
        bool Imperial;
    };
    // 1.5 mm is 59.0551 mil, so 590551 units; 10 mm is 3937007.87 units and rounds up to 3937008.
    // Exponents and a space before the unit are read, while "inf" is refused.
    const Case Cases[] = {
        {true, "1.5mm", true, 590551, false}, {true, "10", true, 100000, true},
        {false, "10", true, 3937008, false},  {false, "2.5mil", true, 25000, true},
        {true, "-3mil", true, -30000, true},  {true, "4 mil", true, 40000, true},
        {true, ".5", true, 5000, true},       {true, "1e2mil", true, 1000000, true},
        {true, "abcmil", false, 0, false},    {false, "", false, 0, false},
        {true, "mm", false, 0, false},        {true, "1.2.3", false, 0, false},
        {true, "inf", false, 0, false},
    };
    for (const auto& C : Cases) {
        // Value starts at 7 and the flag at the opposite of what is expected, so a successful read
        // has to write both and a failed one must leave both alone.
        Coord Value = 7;
        bool Imperial = !C.Imperial;
        const bool Before = Imperial;
        EXPECT_EQ(StrToCoordWithUnit(C.DefaultImperial, C.Text, Value, Imperial), C.Reads) << C.Text;
        if (C.Reads) {
            EXPECT_EQ(Value, C.Value) << C.Text;
            EXPECT_EQ(Imperial, C.Imperial) << C.Text;
        } else {
            EXPECT_EQ(Value, 7) << C.Text;
            EXPECT_EQ(Imperial, Before) << C.Text;
        }
    }
}

TEST(UnitText, StrToRealWithUnitAndDefault) {
    double V = -1;
    bool Imperial = true;
    EXPECT_TRUE(StrToRealWithUnit(true, "1.5mm and more", V, Imperial));
    // The expected value is unrounded, unlike in StrToCoordWithUnit, and the words after the unit
    // do not stop the read.
    EXPECT_DOUBLE_EQ(V, 1.5 * 10000 / 0.0254);
    EXPECT_FALSE(Imperial);

    V = -1;
    Imperial = false;
    EXPECT_FALSE(StrToRealWithUnit(false, "abcmil", V, Imperial));
    EXPECT_TRUE(Imperial);  // the unit is taken even when the number does not read
    EXPECT_EQ(V, -1);

    struct Case {
        const char* Text;
        double X;
    };
    // Reads the number at the start and ignores what follows, so "7e" gives 7. Text without a
    // number and a value too large for a double give 0; starting X at 99 shows that the 0 is
    // really written.
    const Case Cases[] = {{"12.5%", 12.5}, {"  -3", -3}, {"abc", 0}, {"", 0}, {"7e", 7}, {"1e999", 0}};
    for (const auto& C : Cases) {
        double X = 99;
        StrToRealDefault(C.Text, X);
        EXPECT_DOUBLE_EQ(X, C.X) << C.Text;
    }
}

TEST(UnitText, EnforceMinMaxCoordTexts) {
    struct Case {
        bool DefaultImperial;
        bool MaxWins;
        const char* A;
        const char* B;
        const char* NewA;
        const char* NewB;
    };
    // MaxWins says which text yields when the minimum A is above the maximum B: false raises B to
    // A, true lowers A to B. With "1mm" and "10mil" the last unit read is mil, so B becomes
    // 39.37mil.
    const Case Cases[] = {
        {true, false, "20mil", "10mil", "20mil", "20mil"},
        {true, true, "20mil", "10mil", "10mil", "10mil"},
        // In order: both rewritten in the unit of the last text that read.
        {true, false, "10", "0.5mm", "0.254mm", "0.5mm"},
        {true, false, "10.000", "20", "10mil", "20mil"},
        {true, false, "15mil", "15mil", "15mil", "15mil"},
        // Out of order with mixed units: the loser takes the winner's value in the shared unit,
        // the winner keeps its own text.
        {true, false, "1mm", "10mil", "1mm", "39.37mil"},
        {false, true, "1mm", "0.5", "0.5mm", "0.5"},
        // A text that does not read leaves both as they are.
        {true, false, "x", "10mil", "x", "10mil"},
        {true, true, "20mil", "", "20mil", ""},
    };
    for (const auto& C : Cases) {
        // The function rewrites its texts in place, so each case works on copies and the table
        // keeps the inputs for the messages.
        std::string A = C.A, B = C.B;
        EnforceMinMaxCoordTexts(C.DefaultImperial, C.MaxWins, A, B);
        EXPECT_EQ(A, C.NewA) << C.A << " / " << C.B;
        EXPECT_EQ(B, C.NewB) << C.A << " / " << C.B;
    }
}

TEST(UnitText, EnforceMinMaxPercentAndNumberTexts) {
    struct Case {
        bool MaxWins;
        const char* A;
        const char* B;
        const char* NewA;
        const char* NewB;
    };
    // In the last row the pair is in order, yet both texts are rewritten: the percent sign is
    // added and the trailing zero dropped.
    const Case Percents[] = {
        {false, "50%", "20%", "50%", "50%"},
        {true, "50%", "20%", "20%", "20%"},
        {false, "5", "20.50", "5%", "20.5%"},
    };
    for (const auto& C : Percents) {
        std::string A = C.A, B = C.B;
        EnforceMinMaxPercentTexts(C.MaxWins, A, B);
        EXPECT_EQ(A, C.NewA) << C.A << " / " << C.B;
        EXPECT_EQ(B, C.NewB) << C.A << " / " << C.B;
    }
    // Rewritten numbers get exactly two decimals. Out of order, only the losing text is rewritten,
    // so "2" stays beside "2.00"; in order, both are.
    const Case Numbers[] = {
        {true, "3", "2", "2.00", "2"},       {false, "3", "2", "3", "3.00"},
        {false, "1", "2.5", "1.00", "2.50"}, {false, "", "2", "0.00", "2.00"},  // the empty text reads as 0
        {false, "abc", "2", "abc", "2"},
    };
    for (const auto& C : Numbers) {
        std::string A = C.A, B = C.B;
        EnforceMinMaxNumberTexts(C.MaxWins, A, B);
        EXPECT_EQ(A, C.NewA) << C.A << " / " << C.B;
        EXPECT_EQ(B, C.NewB) << C.A << " / " << C.B;
    }
}

TEST(UnitText, ClampRealToSixByteReal) {
    // Values beyond the range stop at its end with their sign kept, infinity included. NaN and
    // magnitudes too small for the format become 0.
    EXPECT_EQ(ClampReal(1e39), 1.7e38);
    EXPECT_EQ(ClampReal(-1e39), -1.7e38);
    EXPECT_EQ(ClampReal(std::numeric_limits<double>::infinity()), 1.7e38);
    EXPECT_EQ(ClampReal(std::nan("")), 0.0);
    EXPECT_EQ(ClampReal(1e-40), 0.0);
    EXPECT_EQ(ClampReal(1.5), 1.5);
    EXPECT_EQ(ClampReal(-12345.0), -12345.0);
    // 0.1 has no exact 40-bit significand: it moves, by at most half a unit of the 40th bit,
    // and stays put when clamped again.
    const double C = ClampReal(0.1);
    EXPECT_NE(C, 0.1);
    EXPECT_LE(std::fabs(C - 0.1), 0.1 * std::ldexp(1.0, -40));
    EXPECT_EQ(ClampReal(C), C);

    // 0.0 and -0.0 compare equal, so only the sign bit can tell which of the two arguments came
    // back.
    EXPECT_FALSE(std::signbit(MinOfReals(0.0, -0.0)));  // equal values answer the first
    EXPECT_TRUE(std::signbit(MaxOfReals(-0.0, 0.0)));
    EXPECT_EQ(MinOfReals(2, 1), 1);
    EXPECT_EQ(MaxOfInts(-3, 4), 4);
    // The lower bound mirrors the upper one, so it is one above the smallest 32-bit integer.
    EXPECT_EQ(TruncToIntClamped(-1e20), -2147483647);
}
