/*
 * Checks the text helpers against fixed inputs: ANSI and UTF-8 conversion, case folding, trimming,
 * number parsing and printing, and Pascal-style formatting. Several tests are tables of cases run
 * through one loop, so a new case is one more row. Accented letters are written as single bytes of
 * the ANSI code page, not as UTF-8.
 */
#include "platform/core/Text.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

TEST(Text, AllBytesRoundTripThroughUtf8) {
    std::string All;
    // The text starts with byte 0, so the conversions must work by length and not stop at a
    // terminator.
    for (int I = 0; I < 256; ++I) All += static_cast<char>(I);
    const std::string Utf8 = AnsiToUtf8(All);
    bool Lossless = false;
    EXPECT_EQ(Utf8ToAnsi(Utf8, &Lossless), All);
    EXPECT_TRUE(Lossless);
    // Known points: the Euro sign, an undefined code kept as its C1 point, a Latin-1 letter.
    EXPECT_EQ(AnsiToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(AnsiToUtf8("\x81"), "\xC2\x81");
    EXPECT_EQ(AnsiToUtf8("\xE9"), "\xC3\xA9");
}

TEST(Text, Utf8ThatAnsiCannotHoldBecomesQuestionMark) {
    struct Case {
        const char* Utf8;
        const char* Ansi;
    };
    const Case Cases[] = {
        {"\xE2\x98\x83", "?"},  // a snowman
        {"a\xFF"
         "b",
         "a?b"},  // not UTF-8 at all
        {"\xC0\xAF", "??"},  // overlong form of "/"
        {"\xED\xA0\x80", "???"},  // a surrogate
        {"\xE2\x82", "??"},  // cut short
    };
    for (const Case& C : Cases) {
        // Starts as the opposite of the expected result, so the check proves that the call wrote
        // the flag.
        bool Lossless = true;
        EXPECT_EQ(Utf8ToAnsi(C.Utf8, &Lossless), C.Ansi) << C.Utf8;
        EXPECT_FALSE(Lossless);
        std::string Out = "keep";
        EXPECT_FALSE(TryUtf8ToAnsi(C.Utf8, Out));
        // On failure the Try form leaves its output alone, while Utf8ToAnsi returns the text with
        // question marks.
        EXPECT_EQ(Out, "keep");
    }
}

TEST(Text, CaseFoldingCoversTheAccentedLetters) {
    // A fixed offset would not do: E0 to C0 is 0x20 apart, but FF goes to 9F and 9A to 8A. F7 has
    // no capital and stays.
    EXPECT_EQ(UpperCase("abc\xE0\xE9\xFE\xF7\xFF\x9A"), "ABC\xC0\xC9\xDE\xF7\x9F\x8A");
    EXPECT_EQ(LowerCase("ABC\xC0\xC9\xDE\xD7\x9F"), "abc\xE0\xE9\xFE\xD7\xFF");
    EXPECT_TRUE(SameText("Caf\xE9", "CAF\xC9"));
    EXPECT_FALSE(SameText("\xD7", "\xF7"));  // times and divide are no letter pair
    EXPECT_FALSE(SameText("ab", "abc"));
    EXPECT_LT(CompareText("apple", "BANANA"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    // The common part matches without regard to case, so the shorter text sorts first.
    EXPECT_LT(CompareText("ab", "ABC"), 0);
    EXPECT_EQ(CompareText("\xC9t\xE9", "\xE9T\xC9"), 0);
    EXPECT_NE(CompareStr("a", "A"), 0);
    // The position counts from zero, and the text sought comes first.
    EXPECT_EQ(PosText("TRUE", "it is true!"), 6u);
    EXPECT_TRUE(ContainsText("xTrUe", "TRUE"));
}

TEST(Text, ShortStringsAndTrim) {
    EXPECT_EQ(ShortString(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(ShortString("abc"), "abc");
    EXPECT_EQ(CutText("abcdef", 3), "abc");
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
}

TEST(Text, IntegerConversions) {
    struct Case {
        const char* Text;
        bool Ok;
        std::int32_t Value;
    };
    // Leading blanks and a sign are accepted, a trailing blank is not. Hex digits fill the 32-bit
    // pattern, so $FFFFFFFF reads as -1, while decimal 2147483648 overflows and fails.
    const Case Cases[] = {
        {"123", true, 123},
        {"  -45", true, -45},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"12a", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1 ", false, 0},
    };
    for (const Case& C : Cases) {
        std::int32_t V = 0;
        EXPECT_EQ(TryStrToInt(C.Text, V), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(V, C.Value) << C.Text;
        }
        EXPECT_EQ(StrToIntDef(C.Text, 99), C.Ok ? C.Value : 99) << C.Text;
    }
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The digit count is a minimum: -1 still prints its eight digits.
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
}

TEST(Text, RealConversions) {
    struct Case {
        double V;
        const char* Text;
    };
    // Fifteen significant digits are kept, so 1/3 stops after fifteen threes. Exponent form takes
    // over at 1E15 and again at 1E-6.
    const Case Cases[] = {{1.5, "1.5"},
                          {100, "100"},
                          {0, "0"},
                          {-0.25, "-0.25"},
                          {1e20, "1E20"},
                          {1e-5, "0.00001"},
                          {1e-6, "1E-6"},
                          {1e15, "1E15"},
                          {123456789012345.0, "123456789012345"},
                          {1.0 / 3, "0.333333333333333"}};
    for (const Case& C : Cases) EXPECT_EQ(FloatToStr(C.V), C.Text);
    EXPECT_EQ(FloatToStrF(2.345, 1), "2.3");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(FloatToStrF(-0.001, 2), "0.00");
    EXPECT_DOUBLE_EQ(StrToFloatDef(" 1.25 ", 0), 1.25);
    EXPECT_DOUBLE_EQ(StrToFloatDef("-2e3", 0), -2000);
    EXPECT_DOUBLE_EQ(StrToFloatDef("1e-999", 7), 0);  // underflow reads as 0
    for (const char* Bad : {"", "abc", "1.2.3", "1e", "inf", "nan", "0x10", "1e999"})
        EXPECT_DOUBLE_EQ(StrToFloatDef(Bad, 7), 7) << Bad;
    EXPECT_THROW(StrToFloat("x"), EConvertError);
}

TEST(Text, FormatAsThePascalLibrary) {
    struct Case {
        std::string Got;
        const char* Want;
    };
    // Precision means minimum digits for %d, maximum length for %s and total significant digits
    // for %e, so %.3e gives 1.20. A star takes the width from the arguments: {4, 7} prints 7 in
    // four columns. Halves round away from zero: 2.5 gives 3.
    const Case Cases[] = {
        {Format("List index out of bounds (%d)", {5}), "List index out of bounds (5)"},
        {Format("%.2d:%.2d", {7, 123}), "07:123"},
        {Format("%.3d", {-5}), "-005"},
        {Format("%5d|%-5d|", {42, 42}), "   42|42   |"},
        {Format("%x %.4x", {255, 10}), "FF 000A"},
        {Format("%x", {-1}), "FFFFFFFF"},
        {Format("%u", {-1}), "4294967295"},
        {Format("%s=%s", {"a", std::string("b")}), "a=b"},
        {Format("%.2s|%4s", {"abcdef", "ab"}), "ab|  ab"},
        {Format("%f", {1.0}), "1.00"},
        {Format("%.3f", {2.0006}), "2.001"},
        {Format("%.2f", {-0.125}), "-0.13"},
        {Format("%.0f", {2.5}), "3"},
        {Format("%.1f", {-0.04}), "0.0"},
        {Format("%n", {1234567.891}), "1,234,567.89"},
        {Format("%e", {1234.5}), "1.23450000000000E+003"},
        {Format("%.3e", {-0.00012}), "-1.20E-004"},
        {Format("%g", {0.5}), "0.5"},
        {Format("%*d", {4, 7}), "   7"},
        {Format("%1:s %0:s", {"a", "b"}), "b a"},
        {Format("100%%", {}), "100%"},
        {Format("%d%%", {5}), "5%"},
    };
    for (const Case& C : Cases) EXPECT_EQ(C.Got, C.Want);
}

TEST(Text, FormatRefusesWhatDoesNotFit) {
    EXPECT_THROW(Format("%d", {}), EConvertError);
    // Numbers are not converted to suit the specifier: %d refuses a real, and %f refuses an
    // integer.
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%f", {1}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("abc%", {1}), EConvertError);
    try {
        Format("%d", {"x"});
    } catch (const EConvertError& E) {
        EXPECT_STREQ(E.what(), "Format '%d' invalid or incompatible with argument");
    }
    EXPECT_EQ(Format("%5000d", {1}).size(), 4096u);  // absurd widths are capped
}
