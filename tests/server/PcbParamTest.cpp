/*
 * Checks the reading and writing of parameter texts, which are NAME=value pairs joined by bars,
 * against literal results or a second, plainer way of computing them. Two global modes steer the
 * functions. With both off, a text is parsed into a list, so names match without regard to case
 * and a write replaces the pair of that name. Upper-case keys mode searches and appends to the
 * plain text, and fast mode answers from one text loaded beforehand. As the modes outlive a call,
 * the fixture resets them around each test.
 */
#include "model/base/PcbParam.h"

#include "model/base/Rt_FastParam.h"
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "platform/core/Text.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace trazelle {
namespace {

// Every test starts and ends with both modes off.
class Codec : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Run from both ends of a test, so a test may switch upper-case keys mode on and simply
    // return, also when an assertion leaves it early. Ending fast mode when none was begun has to
    // be harmless for this to work.
    static void Reset() {
        SetUpperCaseKeysMode(false);
        EndFastParameterMode();
    }
};

TEST_F(Codec, UpperCaseKeysModeSearchesPlainText) {
    SetUpperCaseKeysMode(true);
    std::string V = "x";
    std::string Text = "|OriginX=0mil|WIDTH= 10mil ";
    // The key sought is upper-cased but the text is not: ORIGINX is looked for and the text has
    // OriginX. A miss also empties V, which held "x".
    EXPECT_FALSE(GetParameterValue(Text, "OriginX", V));
    EXPECT_EQ(V, "");
    EXPECT_TRUE(GetParameterValue(Text, "width", V));
    EXPECT_EQ(V, "10mil");
    UpperCaseParameterNames(Text);
    // Only the names change. The blanks around 10mil stay in the text and are dropped when the
    // value is read.
    EXPECT_EQ(Text, "|ORIGINX=0mil|WIDTH= 10mil ");
    EXPECT_TRUE(GetParameterValue(Text, "OriginX", V));
    EXPECT_EQ(V, "0mil");

    // The first pair of a text without a leading bar; a key is not found inside another.
    const std::string Rule = "RULEKIND=Clearance|NAME=A";
    EXPECT_TRUE(GetParameterValue(Rule, "RuleKind", V));
    EXPECT_EQ(V, "Clearance");
    // KIND stands inside RULEKIND and is followed by an equals sign, so a bare substring search
    // would wrongly hit. A name must start the text or follow a bar.
    EXPECT_FALSE(GetParameterValue(Rule, "KIND", V));
    EXPECT_TRUE(GetParameterValue(Rule, "NAME", V));
    EXPECT_EQ(V, "A");

    // Writers append without looking; the reader finds the first.
    std::string Out;
    // With the mode on, the second write adds a second COUNT pair where list mode would replace
    // the first. A caller that writes a name twice therefore reads back the old value, 1.
    AddIntegerParameter(Out, "count", 1);
    AddIntegerParameter(Out, "Count", 2);
    EXPECT_EQ(Out, "|COUNT=1|COUNT=2");
    Integer N = 0;
    EXPECT_TRUE(GetIntegerParameter(Out, "COUNT", N));
    EXPECT_EQ(N, 1);
}

TEST_F(Codec, ProcessModeGoesThroughTheList) {
    // The list trims blanks on both sides of name and value, so this pair is Kind with the value
    // NET.
    std::string Text = " Kind = NET |Other=1";
    std::string V;
    EXPECT_TRUE(GetStringParameter(Text, "KIND", V));
    EXPECT_EQ(V, "NET");
    EXPECT_TRUE(GetUpperStringParameter("Name=abc", "name", V));
    EXPECT_EQ(V, "ABC");
    // A miss empties the string, so the ABC from the line before does not survive.
    EXPECT_FALSE(GetUpperStringParameter("Name=abc", "nope", V));
    EXPECT_EQ(V, "");

    // Writers replace the pair of the same name and rebuild the text.
    AddParameter(Text, "kind", "COMP");
    // The pair keeps its place and the spelling it was first given: kind finds Kind, and only the
    // value changes. Rebuilding also drops the blanks around it.
    EXPECT_EQ(Text, "Kind=COMP|Other=1");
    AddBooleanParameter(Text, "Result", true);
    EXPECT_EQ(Text, "Kind=COMP|Other=1|Result=TRUE");
    DeleteParameter(Text, "OTHER");
    EXPECT_EQ(Text, "Kind=COMP|Result=TRUE");
}

TEST_F(Codec, ScopesRestoreTheModes) {
    {
        TUpperCaseKeysScope Outer;
        EXPECT_TRUE(GetUpperCaseKeysMode());
        SetUpperCaseKeysMode(false);  // as a process started inside would
        {
            // Inner starts while the mode is off, so it must put back off and not simply on, the
            // state Outer set. Each scope remembers what it found.
            TUpperCaseKeysScope Inner;
            EXPECT_TRUE(GetUpperCaseKeysMode());
        }
        EXPECT_FALSE(GetUpperCaseKeysMode());
    }
    EXPECT_FALSE(GetUpperCaseKeysMode());

    try {
        // The scope object is destroyed while the exception unwinds the block, before the handler
        // is entered. Without that, a failed read would leave later calls answering from this
        // text.
        TFastParameterScope Fast("A=1");
        EXPECT_TRUE(InFastParameterMode());
        throw Exception("reading failed");
    } catch (const Exception&) {}
    EXPECT_FALSE(InFastParameterMode());
}

TEST_F(Codec, FastModeReadsTheLoadedTextOnly) {
    // NAME occurs twice in different case. The first wins, and its value is trimmed to "first".
    BeginFastParameterMode("|WIDTH=10mil|Name= first |NAME=second");
    std::string V;
    // Whatever text the caller passes, the loaded one answers; names without regard to case.
    EXPECT_TRUE(GetParameterValue("other=1", "name", V));
    EXPECT_EQ(V, "first");
    EXPECT_FALSE(GetParameterValue("other=1", "other", V));
    Coord C = 0;
    // The text argument is empty and still the width is found, since the loaded text answers. A
    // mil is 10000 units, so 10mil gives 100000.
    EXPECT_TRUE(GetCoordParameter(true, "", "Width", C));
    EXPECT_EQ(C, 100000);
    // From here on the caller's own text counts again, and the key that was missed above is found.
    EndFastParameterMode();
    EXPECT_TRUE(GetParameterValue("other=1", "other", V));
}

TEST_F(Codec, LongStrings) {
    // 400 characters are well past the 255 at which an ordinary string value is cut.
    const std::string Long(400, 'q');
    std::string Text = "a=1";
    AddLongStringParameter(Text, "Body", Long);
    // The long writer upper-cases its key and appends even though upper-case keys mode is off,
    // while the earlier pair keeps its small a.
    EXPECT_EQ(Text, "a=1|BODY=" + Long);
    std::string V;
    EXPECT_TRUE(GetLongStringParameter(Text, "body", V));
    EXPECT_EQ(V, Long);
    // The pair is found by the ordinary getter too, but only the first 255 of the 400 characters
    // come back.
    EXPECT_TRUE(GetStringParameter(Text, "body", V));
    EXPECT_EQ(V.size(), 255u);
    // The long getter searches upper-cased plain text in any mode, so mixed-case keys miss.
    EXPECT_FALSE(GetLongStringParameter("|Body=x", "Body", V));
}

TEST_F(Codec, Booleans) {
    struct Case {
        const char* Value;
        // The variable before and after the call. Where the value is no known word the two are
        // equal; toggle inverts, so true becomes false and false becomes true.
        bool Before, After;
    };
    // The bytes \xD4 and \xC5 are T and E with the top bit set, so they catch a comparison that
    // masks too many bits.
    const Case Cases[] = {
        {"TRUE", false, true},
        {"true", false, true},
        {"False", true, false},
        {"toggle", true, false},
        {"TOGGLE", false, true},
        {"yes", true, true},
        {"", false, false},
        // Near misses of the words: another letter, a byte whose bit 0x20 makes a letter of
        // none, one letter short or over.
        {"tRuE", false, true},
        {"fAlSe", true, false},
        {"TRUF", false, false},
        {"\xD4RUE", false, false},
        {"4RUE", false, false},
        {"FALSD", true, true},
        {"FALS\xC5", true, true},
        {"TRU", true, true},
        {"TRUEE", false, false},
        {"FALSEE", true, true},
    };
    for (const Case& C : Cases) {
        bool B = C.Before;
        // The result says only that the key was found. It is true for "yes" as well, where the
        // variable is left as it was.
        EXPECT_TRUE(GetBooleanParameter(std::string("Enabled=") + C.Value, "ENABLED", B)) << C.Value;
        EXPECT_EQ(B, C.After) << C.Value;
    }
    bool B = true;
    EXPECT_FALSE(GetBooleanParameter("Other=FALSE", "Enabled", B));
    EXPECT_TRUE(B);
    std::string Text;
    AddBooleanParameter(Text, "A", false);
    EXPECT_EQ(Text, "A=FALSE");
}

TEST_F(Codec, Integers) {
    struct Case {
        const char* Value;
        bool Ok;
        // For a refused text this is 99, the value set before the call, since a failed read must
        // not touch the variable. An empty value does read, as 0.
        Integer Read;
    };
    // The last rows stand on the limits of 32 bits: 2147483647 reads and one more is refused. The
    // lowest value is written as a subtraction because 2147483648 does not fit an int literal.
    const Case Cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {"+3", true, 3},
        {"", true, 0},
        {"$FF", true, 255},
        {"12abc", false, 99},
        {"1.5", false, 99},
        {"abc", false, 99},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 99},
        {"-2147483648", true, -2147483647 - 1},
    };
    for (const Case& C : Cases) {
        Integer V = 99;
        EXPECT_EQ(GetIntegerParameter(std::string("N=") + C.Value, "n", V), C.Ok) << C.Value;
        EXPECT_EQ(V, C.Read) << C.Value;
    }
    SmallInt S = 0;
    Word W = 0;
    Byte B = 0;
    // The narrow getters read a full integer and keep its low bits: 65537 - 65536 = 1 here, -1
    // becomes 65535 as a Word, and 257 - 256 = 1 as a Byte. No range error is reported.
    EXPECT_TRUE(GetSmallIntParameter("N=65537", "N", S));
    EXPECT_EQ(S, 1);
    EXPECT_TRUE(GetWordParameter("N=-1", "N", W));
    EXPECT_EQ(W, 65535);
    EXPECT_TRUE(GetByteParameter("N=257", "N", B));
    EXPECT_EQ(B, 1);
    B = 5;
    EXPECT_FALSE(GetByteParameter("N=x", "N", B));
    EXPECT_EQ(B, 5);

    std::string Text;
    AddIntegerParameter(Text, "A", -12);
    AddByteParameter(Text, "B", 7);
    AddLongParameter(Text, "C", 0);
    EXPECT_EQ(Text, "A=-12|B=7|C=0");
}

TEST_F(Codec, Reals) {
    struct Case {
        const char* Value;
        bool Ok;
        // 7 marks the rows in which the variable must stay as it was.
        double Read;
    };
    // The decimal sign is a point whatever the locale, so "1,5" is refused, and so is an exponent
    // without digits.
    const Case Cases[] = {
        {"45", true, 45}, {"-0.5", true, -0.5}, {"1e3", true, 1000}, {"2.5E-1", true, 0.25},
        {"", true, 0},    {"1,5", false, 7},    {"1e", false, 7},    {"x", false, 7},
    };
    for (const Case& C : Cases) {
        double V = 7;
        EXPECT_EQ(GetFloatParameter(std::string("R=") + C.Value, "R", V), C.Ok) << C.Value;
        EXPECT_DOUBLE_EQ(V, C.Read) << C.Value;
    }
    std::string Text;
    AddFloatParameter(Text, "A", 45);
    AddDoubleParameter(Text, "B", -0.5);
    AddPreciseFloatParameter(Text, "C", 1.0 / 3);
    // Plain reals get three decimals and precise ones six; trailing zeros are kept, unlike in the
    // coordinate writers below.
    EXPECT_EQ(Text, "A=45.000|B=-0.500|C=0.333333");
}

// The file writers' reals give the platform's fixed form digit for digit: exact ties away from
// zero, no sign on a value that rounds to zero, and the platform's own text past 1e18.
TEST_F(Codec, WrittenRealsMatchThePlatformFixedForm) {
    // In this mode the writers append to the plain text, which is why the expected text begins
    // with a bar.
    SetUpperCaseKeysMode(true);
    // 0.0625 is exact in binary, so at three decimals it is a true tie and gives 0.063. -0.0004
    // rounds to zero and must come out without its minus sign.
    const double Values[] = {0,
                             -0.0,
                             45,
                             -0.5,
                             1.0 / 3,
                             0.0625,
                             -0.0625,
                             2.5e-7,
                             -2.5e-7,
                             0.0005,
                             -0.0004,
                             1234.5678,
                             1e17 + 0.5,
                             -999999999.9995,
                             1e18,
                             -3e19,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (const double V : Values) {
        std::string Text;
        AddFloatParameter(Text, "A", V);
        AddPreciseFloatParameter(Text, "B", V);
        EXPECT_EQ(Text, "|A=" + platform::FloatToStrF(V, 3) + "|B=" + platform::FloatToStrF(V, 6)) << V;
    }
}

TEST_F(Codec, CoordinatesRead) {
    struct Case {
        const char* Value;
        bool Imperial;
        // The expected value in units of a ten-thousandth of a mil. -1 is the starting value and
        // marks a number that does not read.
        Coord Read;
    };
    // A unit in the text overrides the Imperial flag, which decides only for a bare number. For
    // 10mm, 10 / 0.0254 is 393.7007874 mil, times 10000 and rounded 3937008. A value too large for
    // a Coord is clamped to 2147483647.
    const Case Cases[] = {
        {"10mm", true, 3937008},
        {"10MM", false, 3937008},
        {"10", true, 100000},
        {"10", false, 3937008},
        {"10mil", false, 100000},
        {"12.3456mil", true, 123456},
        {"-0.5Mil", true, -5000},
        {"10 mm", true, -1},  // the blank before the unit: the number does not read
        {"abcmil", true, -1},
        {"1e99mil", true, 2147483647},
        // The digits-and-"mil" form in other spellings, and texts next to it that are not in it.
        {"1.5MiL", false, 15000},
        {"12.mil", false, 120000},
        {".5mil", false, 5000},
        {"+2mil", false, 20000},
        {"5mmil", true, -1},  // "MM" is in it: two characters go and "5mm" does not read
        {"5mill", true, -1},
        {"mil", true, 0},  // no digits: the empty number reads as 0
    };
    for (const Case& C : Cases) {
        Coord V = -1;
        // True means that the key is present, also for "abcmil". A caller can notice a bad number
        // only by the unchanged variable.
        EXPECT_TRUE(GetCoordParameter(C.Imperial, std::string("Width=") + C.Value, "WIDTH", V)) << C.Value;
        EXPECT_EQ(V, C.Read) << C.Value;
    }
    Coord V = -1;
    EXPECT_FALSE(GetCoordParameter(true, "Height=1", "Width", V));
    EXPECT_EQ(V, -1);

    double R = 0;
    // The text after the unit does not stop this read. 0.00005 mil times 10000 is half a unit,
    // which a Coord could not hold.
    EXPECT_TRUE(GetCoordFloatParameter(true, "X=0.00005mil rest", "X", R));
    EXPECT_DOUBLE_EQ(R, 0.5);  // unrounded
    // A bare number with the flag off is in millimetres: one is 1 / 0.0254 mil, each of 10000
    // units.
    EXPECT_TRUE(GetCoordFloatParameter(false, "X=1", "X", R));
    EXPECT_DOUBLE_EQ(R, 10000 / 0.0254);

    // The offset is added after conversion: 1mil is 10000, plus 5000 gives 15000.
    EXPECT_TRUE(GetCoordParameterWithOffset(true, 5000, "Location.X=1mil", "location.x", V));
    EXPECT_EQ(V, 15000);
    EXPECT_TRUE(GetCoordParameterWithOffset(true, 2147483647, "X=1mil", "X", V));
    EXPECT_EQ(V, 2147483647);  // clamped, not wrapped
    // When the number does not read, the offset is not applied either, so V stays 3 and does not
    // become 5000 or 5003.
    V = 3;
    EXPECT_TRUE(GetCoordParameterWithOffset(true, 5000, "X=bad", "X", V));
    EXPECT_EQ(V, 3);
}

// The getters read plain decimals on a short road; every value, awkward or random, must come
// out bit for bit as the full scan reads it, and a coordinate as the full scan's value
// converted. The reference strips the unit from a copy as the readers once did.
TEST_F(Codec, RealsAndCoordinatesReadAsTheFullScanReadsThem) {
    // Chosen for the edges of a short decimal reader: signs without digits, a missing whole or
    // decimal part, and exponents. 214748.3647 mil is the largest Coord and 214748.3648 the first
    // value past it. 9007199254740992 is 2 to the 53rd, after which a double can no longer hold
    // every integer.
    std::vector<std::string> Values = {"0",
                                       "-0",
                                       "+0",
                                       "0.1",
                                       "0.3",
                                       "-0.5",
                                       "+5",
                                       "+.5",
                                       "5.",
                                       ".5",
                                       "-.0",
                                       "00012.50",
                                       "4.35",
                                       "2.675",
                                       "1234.5678",
                                       "9990.0005",
                                       "-9969.9995",
                                       "214748.3647",
                                       "-214748.3647",
                                       "214748.3648",
                                       "-214748.3648",
                                       "214748",
                                       "214749",
                                       "1.0000000000000002",
                                       "0.1234567890123456789",
                                       "9007199254740992",
                                       "9007199254740993",
                                       "123456789012.3456",
                                       "0.0000000000000000000001",
                                       "0.00000000000000000000001",
                                       "99999999999999999999999",
                                       "1e5",
                                       "1.5E-3",
                                       "1e400",
                                       "1e-400",
                                       "",
                                       "-",
                                       "+",
                                       ".",
                                       "1.2.3",
                                       "--1",
                                       "0x10",
                                       "1,5",
                                       "1 5",
                                       "5e",
                                       "inf",
                                       "nan"};
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 Random(21);
    for (int I = 0; I < 3000; ++I) {
        std::string V = Random() % 4 == 0 ? "-" : "";
        // The remainder is taken before the shift: a number below 100000000000 loses 0 to 39 bits,
        // which mixes short and long whole parts instead of giving mostly eleven digits.
        V += std::to_string(Random() % 100000000000ull >> (Random() % 40));
        // 0 leaves the number without a point; otherwise 1 to 17 decimals are asked for.
        if (const auto Decimals = Random() % 18) {
            std::string Digits = std::to_string(Random());
            V += "." + Digits.substr(0, std::min<std::size_t>(Decimals, Digits.size()));
        }
        Values.push_back(V);
    }
    for (const std::string& V : Values) {
        double Expected = 7, Read = 7;
        const bool Ok = TextToFloat(V, Expected);
        EXPECT_EQ(GetDoubleParameter("R=" + V, "R", Read), Ok) << V;
        // Compared as bits because == takes -0 and 0 for equal and would miss a lost sign.
        if (Ok) EXPECT_EQ(std::bit_cast<std::uint64_t>(Read), std::bit_cast<std::uint64_t>(Expected)) << V;
        for (const char* Unit : {"mil", "MM", ""}) {
            for (const bool Imperial : {true, false}) {
                std::string Number = V + Unit;
                // Takes the unit off Number and tells whether the rest is metric, so it has to run
                // before Number is read as a real.
                const bool Metric = ParseUnitSuffix(Imperial, Number);
                double X = 0;
                // Both start at -1. If the number does not read, Want stays there and the getter
                // must leave Got there too.
                Coord Want = -1, Got = -1;
                if (TextToFloat(Number, X)) Want = Metric ? MMToCoord(X) : MilsToCoord(X);
                EXPECT_TRUE(GetCoordParameter(Imperial, "W=" + V + Unit, "W", Got));
                EXPECT_EQ(Got, Want) << V << Unit << " " << Imperial;
            }
        }
    }
}

TEST_F(Codec, CoordinatesWritten) {
    struct Case {
        Coord Value;
        const char* Text;
    };
    const Case Cases[] = {
        {100000, "10mil"},
        {123456, "12.3456mil"},
        {-5000, "-0.5mil"},
        {0, "0mil"},
        {1, "0.0001mil"},
        {2147483647, "214748.3647mil"},
        {-2147483647, "-214748.3647mil"},
    };
    for (const Case& C : Cases) {
        std::string Text;
        AddCoordParameter(Text, "X", C.Value);
        EXPECT_EQ(Text, std::string("X=") + C.Text);
        Coord Back = 0;
        // Read back with the metric flag on purpose: the written text carries its unit, so the
        // flag must not matter.
        EXPECT_TRUE(GetCoordParameter(false, Text, "X", Back));
        EXPECT_EQ(Back, C.Value) << C.Text;
    }
    std::string Text;
    // The real-valued writer keeps the fifth decimal that half a unit needs; whole units never
    // need more than four.
    AddCoordFloatParameter(Text, "X", 0.5);
    EXPECT_EQ(Text, "X=0.00005mil");
}

// The coordinate writer gives the text of the real-valued form (four decimals, trailing zeros and
// a bare point dropped, no "-0"): values where a decimal digit, a sign or the range could slip.
TEST_F(Codec, WrittenCoordinatesMatchTheRealForm) {
    SetUpperCaseKeysMode(true);
    // The reference divides as a real and trims: -12300 gives -1.23 and so "-1.23mil".
    auto RealForm = [](Coord V) { return RealToTrimmedText(V / 10000.0, 4) + "mil"; };
    std::vector<Coord> Values = {0,          1,          -1,         5,          -5,
                                 9999,       -9999,      10000,      -10000,     10001,
                                 -10001,     12340,      -12300,     1000000,    100000005,
                                 -99999995,  999990000,  -999990000, 2147483647, -2147483647 - 1,
                                 2147480000, -2147480001};
    // A step of 7 shares no factor with 10, so each last digit from 0 to 9 turns up on both sides
    // of zero.
    for (Coord V = -30000; V <= 30000; V += 7) Values.push_back(V);
    // Runs 1, 4, 13, 40 and so on, to reach every magnitude with few values. The counter has 64
    // bits because the last step goes past the range of a Coord before the loop ends.
    for (std::int64_t V = 1; V < 2147483647; V = V * 3 + 1) Values.push_back(static_cast<Coord>(-V));
    for (const Coord V : Values) {
        // Starts with a pair already there, so the joining bar and the upper-casing of x are
        // checked along with the number.
        std::string Text = "|R=1";
        AddCoordParameter(Text, "x", V);
        EXPECT_EQ(Text, "|R=1|X=" + RealForm(V)) << V;
    }
}

TEST_F(Codec, Layers) {
    struct Case {
        const char* Name;
        TLayer Layer;
    };
    // CURRENT gives the layer passed in, here 40. A name that is not known gives layer 1, and so
    // do an empty value and MID31, one past the last middle layer.
    const Case Cases[] = {
        {"TOP", 1},           {"mid5", 6},     {"MID30", 31},     {"Bottom", 32},     {"TOPOVERLAY", 33},
        {"BOTTOMSOLDER", 38}, {"PLANE1", 39},  {"plane16", 54},   {"KEEPOUT", 56},    {"MECHANICAL16", 72},
        {"MULTILAYER", 74},   {"CONNECT", 75}, {"DRCERRORS", 77}, {"SELECTIONS", 78}, {"VISIBLEGRID10X", 80},
        {"VIAHOLES", 82},     {"CURRENT", 40}, {"Foo", 1},        {"UNKNOWN", 1},     {"BACKGROUND", 1},
        {"MID31", 1},         {"", 1},
    };
    for (const Case& C : Cases) {
        // 0 is neither a listed result nor the fallback, so a call that forgets to set L cannot
        // pass as layer 1.
        TLayer L = 0;
        EXPECT_TRUE(GetLayerParameter(40, std::string("Layer=") + C.Name, "LAYER", L)) << C.Name;
        EXPECT_EQ(L, C.Layer) << C.Name;
    }
    // Every named layer reads back as itself.
    for (Integer L = 1; L <= LastLayer; ++L) {
        const std::string Name = LayerToParameterText(L);
        // This layer is written as UNKNOWN, which reads as layer 1, so it is left out of the round
        // trip.
        if (L == eBackGroundLayer) {
            EXPECT_EQ(Name, "UNKNOWN");
            continue;
        }
        EXPECT_EQ(ParameterTextToLayer(0, Name), L) << Name;
    }
    EXPECT_EQ(LayerToParameterText(0), "UNKNOWN");
    EXPECT_EQ(LayerToParameterText(83), "UNKNOWN");
    EXPECT_EQ(LayerToParameterText(-1), "UNKNOWN");

    struct Old {
        Integer Layer;
        const char* Name;
    };
    // The old numbers share most names with the current ones but not their places: BOTTOM is 16
    // here and 32 above. Passing a layer number to the wrong writer gives a valid but false name.
    const Old OldNames[] = {
        {0, "UNKNOWN"},         {1, "TOP"},           {15, "MID14"},       {16, "BOTTOM"},
        {17, "TOPOVERLAY"},     {22, "BOTTOMSOLDER"}, {23, "PLANE1"},      {26, "PLANE4"},
        {27, "DRILLGUIDE"},     {28, "KEEPOUT"},      {29, "MECHANICAL1"}, {32, "MECHANICAL4"},
        {33, "DRILLDRAWING"},   {35, "CONNECT"},      {36, "BACKGROUND"},  {37, "DRCERRORS"},
        {40, "VISIBLEGRID10X"}, {42, "VIAHOLES"},     {43, "UNKNOWN"},     {-1, "UNKNOWN"},
    };
    for (const Old& O : OldNames) EXPECT_EQ(OldLayerToParameterText(O.Layer), O.Name) << O.Layer;

    std::string Text;
    AddLayerParameter(Text, "Layer", 6);
    AddOldLayerParameter(Text, "OldLayer", 16);
    EXPECT_EQ(Text, "Layer=MID5|OldLayer=BOTTOM");
}

TEST_F(Codec, StrictEnumerations) {
    Byte B = 99;
    EXPECT_TRUE(GetPadShapeParameter("Shape=octagonal", "SHAPE", B));
    EXPECT_EQ(B, 3);
    B = 99;
    // CIRCLE is no known shape, so the call returns false and keeps 99. Here false can mean a
    // missing key or a bad name, while the layer getter above returns true and falls back.
    EXPECT_FALSE(GetPadShapeParameter("Shape=CIRCLE", "SHAPE", B));
    EXPECT_EQ(B, 99);
    EXPECT_TRUE(GetLeaderShapeParameter("S=none", "S", B));
    EXPECT_EQ(B, 0);
    Word F = 0;
    EXPECT_TRUE(GetFontParameter("Font=SansSerif", "FONT", F));
    EXPECT_EQ(F, 2);
    EXPECT_TRUE(GetPlaneConnectionParameter("C=Tagged4", "C", B));
    EXPECT_EQ(B, 12);
    EXPECT_TRUE(GetRuleKindParameter("RuleKind=fanoutcontrol", "RULEKIND", B));
    EXPECT_EQ(B, 49);
    EXPECT_FALSE(GetRuleKindParameter("RuleKind=Nothing", "RULEKIND", B));
    EXPECT_TRUE(GetScopeKindParameter("K=region", "K", B));
    EXPECT_EQ(B, 16);
    EXPECT_TRUE(GetLayerKindParameter("K=AdjacentLayers", "K", B));
    EXPECT_EQ(B, 1);
    EXPECT_TRUE(GetNetScopeParameter("K=anynet", "K", B));
    EXPECT_EQ(B, 2);
    EXPECT_TRUE(GetCornerStyleParameter("K=45-degree", "K", B));
    EXPECT_EQ(B, 1);
    EXPECT_TRUE(GetMatchedLengthsStyleParameter("K=Round", "K", B));
    EXPECT_EQ(B, 2);
    EXPECT_TRUE(GetTopologyParameter("K=Daisy_Balanced", "K", B));
    EXPECT_EQ(B, 5);
    EXPECT_FALSE(GetTopologyParameter("X=Shortest", "K", B));

    // Writers: fallback names, and every table name reads back as its index.
    std::string Text;
    // These writers do not throw on an index without a name. The fallback does not read back as
    // what was written: leader shape 9 goes out as NONE, which reads as 0.
    AddPadShapeParameter(Text, "A", 7);
    AddLeaderShapeParameter(Text, "B", 9);
    AddFontParameter(Text, "C", 0);
    AddPlaneConnectionParameter(Text, "D", 13);
    EXPECT_EQ(Text, "A=ROUND|B=NONE|C=DEFAULT|D=NOCONNECTION");
    for (Integer K = 0; K < RuleKindCount; ++K) {
        std::string R;
        AddRuleKindParameter(R, "RuleKind", K);
        // 255 is none of the indexes the loop writes, so a getter that leaves Back alone is
        // noticed.
        Byte Back = 255;
        EXPECT_TRUE(GetRuleKindParameter(R, "RuleKind", Back)) << R;
        EXPECT_EQ(Back, K);
    }
    EXPECT_EQ(RuleKindName(0), "Clearance");
    EXPECT_EQ(ScopeKindName(12), "PadSpec");
}

TEST_F(Codec, DefaultingEnumerations) {
    struct Case {
        // The getters share one signature, so a single table can drive them through a function
        // pointer.
        bool (*Get)(std::string_view, std::string_view, Byte&);
        const char* Known;
        Byte KnownValue;
        // What an unknown name yields. It is not 0 for all of them: 2 for the connect style, 6 for
        // the dimension unit and 8 for the dimension kind.
        Byte Default;
    };
    const Case Cases[] = {
        {GetDaisyChainParameter, "terminator", 1, 0},         {GetConnectStyleParameter, "direct", 1, 2},
        {GetPadConnectStyleParameter, "Relief", 1, 0},        {GetUnitStyleParameter, "BRACKETS", 2, 0},
        {GetTextPositionParameter, "unidirectional", 8, 0},   {GetArrowPositionParameter, "Outside", 1, 0},
        {GetDimensionUnitParameter, "millimeters", 2, 6},     {GetHatchStyleParameter, "45degree", 1, 0},
        {GetDimensionKindParameter, "RadialDiameter", 10, 8}, {GetReannotateMethodParameter, "dy-ax", 3, 0},
    };
    for (const Case& C : Cases) {
        Byte B = 77;
        EXPECT_TRUE(C.Get(std::string("K=") + C.Known, "K", B)) << C.Known;
        EXPECT_EQ(B, C.KnownValue) << C.Known;
        // An unknown name still returns true. B holds KnownValue from the read above, so the
        // default must really be stored.
        EXPECT_TRUE(C.Get("K=garbage", "K", B)) << C.Known;
        EXPECT_EQ(B, C.Default) << C.Known;
        // With no such key the default is not applied: the call returns false and 77 stays.
        B = 77;
        EXPECT_FALSE(C.Get("Other=x", "K", B)) << C.Known;
        EXPECT_EQ(B, 77);
    }

    std::string Text;
    AddDaisyChainParameter(Text, "A", 5);
    AddUnitStyleParameter(Text, "B", 1);
    AddTextPositionParameter(Text, "C", 10);
    AddArrowPositionParameter(Text, "D", 1);
    // The index -1 is written under a fallback name, where the writers in the next test throw.
    AddDimensionUnitParameter(Text, "E", -1);
    AddHatchStyleParameter(Text, "F", 4);
    AddConnectStyleParameter(Text, "G", 2);
    AddPadConnectStyleParameter(Text, "H", 0);
    EXPECT_EQ(Text, "A=Load|B=Normal|C=Auto|D=Outside|E=AutomaticUnit|F=None|G=NoConnect|H=NoConnect");
}

TEST_F(Codec, WritersRefuseBadIndexesAndKeys) {
    std::string Text = "a=1";
    // Indexes count from 0 and the last rule kind read above is 49, so 50 is the first one
    // refused.
    EXPECT_THROW(AddRuleKindParameter(Text, "K", 50), EParameterValue);
    EXPECT_THROW(AddScopeKindParameter(Text, "K", -1), EParameterValue);
    EXPECT_THROW(AddTopologyParameter(Text, "K", 7), EParameterValue);
    EXPECT_THROW(AddConnectStyleParameter(Text, "K", 3), EParameterValue);
    // A bar in a name would start a new pair and an equals sign would end the name early, so the
    // text could not be read back as written.
    EXPECT_THROW(AddParameter(Text, "K|LAYER", "x"), EParameterName);
    SetUpperCaseKeysMode(true);
    EXPECT_THROW(AddParameter(Text, "K=1", "x"), EParameterName);
    EXPECT_THROW(AddLongStringParameter(Text, "K|", "x"), EParameterName);
    // Each refused call has to throw before it touches the text, in either mode.
    EXPECT_EQ(Text, "a=1");
}

// File keys are upper-cased eight bytes at a time: every byte value at every place of keys
// shorter and longer than a word, and a refused character at any place leaves the text as it was.
TEST_F(Codec, FileKeysUpperCaseEveryByteAndRefuseSeparators) {
    SetUpperCaseKeysMode(true);
    // 1 to 19 covers keys shorter than one eight-byte word, exactly one or two words, and those
    // with a rest after the words.
    for (std::size_t Length = 1; Length <= 19; ++Length) {
        for (int Byte = 1; Byte < 256; ++Byte) {
            std::string Key(Length, 'k');
            // The place moves with the byte: byte 97 in a key of length 10 goes to 679 % 10 = 9.
            // In this loop Byte is the int counter and hides the type of that name.
            Key[(static_cast<std::size_t>(Byte) * 7) % Length] = static_cast<char>(Byte);
            std::string Text = "|A=1";
            const bool Refused = Byte == '|' || Byte == '=';
            if (Refused) {
                EXPECT_THROW(AddStringParameter(Text, Key, "v"), EParameterName) << Length << " " << Byte;
                EXPECT_EQ(Text, "|A=1");
                continue;
            }
            AddStringParameter(Text, Key, "v");
            std::string Upper = Key;
            // The expected key is made one character at a time, independent of the eight-byte path
            // under test.
            for (char& C : Upper) C = UpperAsciiChar(C);
            EXPECT_EQ(Text, "|A=1|" + Upper + "=v") << Length << " " << Byte;
        }
    }
}

// Keyed writes append in place to the text they built last; every step gives the text the
// parse-and-build write gives, also where a name repeats, a value holds "|" or a NUL, a name is
// blank, or the text was changed in between by other means.
TEST_F(Codec, KeyedWritesMatchTheParsedWrite) {
    struct Step {
        const char* Key;
        std::string Value;
        const char* Replace = nullptr;  // the text is set to this before the step
    };
    // The steps build on each other, so their order matters: kind0 must find Kind0 again, and q
    // comes after a value holding "p|q". The value with a NUL is given its length, as a string
    // built from the bare literal would end at "n".
    const Step Steps[] = {
        {"Kind0", "1"},
        {"Vx0", " 10mil "},
        {"kind0", "2"},
        {"  Vy0 ", "3"},
        {"   ", "x"},
        {"A", "p|q"},
        {"B", "1"},
        {"q", "r"},
        {"C", std::string("n\0m", 3)},
        {"D", "4"},
        {"E", "5", "E=1|F=2|"},
        {"G", "6", "G=7"},
        {"H", ""},
        {"I", "8", "H=|X=9"},
        {"J", std::string(300, 'v')},
        {"K", "=eq="},
        {"k", "again"},
    };
    std::string Text, Expected;
    for (const Step& S : Steps) {
        // Both texts are replaced alike, so the writer meets a text it did not build, for example
        // one that ends in a bar or begins with an empty value.
        if (S.Replace) Text = Expected = S.Replace;
        AddParameter(Text, S.Key, S.Value);
        // The reference does its own cut at 255 characters to match AddParameter, which matters
        // for the value of 300.
        SetParameterInList(Expected, S.Key,
                           std::string_view(S.Value).substr(0, std::min<std::size_t>(S.Value.size(), 255)));
        // Stops at the first difference, because each later step starts from this text and would
        // fail as well.
        ASSERT_EQ(Text, Expected) << S.Key;
    }
    // A text of the same length changed in place is parsed again.
    Text = Expected = "A=1|B=2";
    AddParameter(Text, "C", "3");
    // Index 2 is the value of A, so "A=1|B=2|C=3" becomes "A=9|B=2|C=3". A writer that recognised
    // its last text by length alone would go on from stale pairs.
    Text[2] = '9';
    Expected = Text;
    AddParameter(Text, "A", "0");
    SetParameterInList(Expected, "A", "0");
    EXPECT_EQ(Text, Expected);
    EXPECT_THROW(AddParameter(Text, "Z|", "1"), EParameterName);
    EXPECT_EQ(Text, Expected);
}

TEST_F(Codec, UpperCaseNamesOnly) {
    // A name runs from the start or a bar to the first equals sign; later equals signs belong to
    // the value, as in MiXed=x. A piece without one is upper-cased whole, and blanks and empty
    // pieces stay as they are.
    const std::pair<const char*, const char*> Cases[] = {
        {"first=a|Second=MiXed=x|  third = v|", "FIRST=a|SECOND=MiXed=x|  THIRD = v|"},
        {"no|pair=x|tail", "NO|PAIR=x|TAIL"},
        {"=lead|k=v", "=lead|K=v"},
        {"", ""},
        {"||a=b", "||A=b"},
        {"x=|y=z=w|", "X=|Y=z=w|"},
        // Long names are upper-cased eight bytes at a time: only a to z change, not their
        // neighbours or the 1252 letters.
        {"abcdefghijklmnopqrstuvwxyz`{@[\xE9\xFF=abc|name_with_9=q",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ`{@[\xE9\xFF=abc|NAME_WITH_9=q"},
        {"k=abcdefghijklmnop|abcdefghijk|z", "K=abcdefghijklmnop|ABCDEFGHIJK|Z"},
        // Names ending within sixteen bytes of a longer text take one block: the bytes after
        // the name stay, and a name of sixteen or more bytes takes the word scan.
        {"abc`{@[z\xE9y=lowercase value|n=the rest of it", "ABC`{@[Z\xE9Y=lowercase value|N=the rest of it"},
        {"abcdefghijklmno=v|abcdefghijklmnop=value after|x", "ABCDEFGHIJKLMNO=v|ABCDEFGHIJKLMNOP=value after|X"},
        {"|piece without equals and long|k=v0123456789abcdef", "|PIECE WITHOUT EQUALS AND LONG|K=v0123456789abcdef"},
    };
    for (const auto& [In, Out] : Cases) {
        std::string Text = In;
        UpperCaseParameterNames(Text);
        EXPECT_EQ(Text, Out) << In;
    }
}

}  // namespace
}  // namespace trazelle
