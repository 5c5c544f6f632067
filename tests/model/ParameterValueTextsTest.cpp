#include "model/base/ParameterValueTexts.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>

using namespace trazelle;

namespace {

// The coordinate of a text as the real road reads it: the number with its unit, then rounded.
std::optional<Coord> ByRealRoad(std::string_view Text) {
    double X = 0;
    bool Metric = false;
    if (!ReadUnitNumber(true, Text, X, Metric)) return std::nullopt;
    return Metric ? MMToCoord(X) : MilsToCoord(X);
}

std::optional<Coord> Read(std::string_view Text) {
    Coord V = 12345;
    ReadCoordText(true, Text, V);
    if (V == 12345) return std::nullopt;
    return V;
}

}  // namespace

// The whole-number road for plain mils gives what the real road gives, at the ends of the
// coordinate range, for every count of decimals it takes and for the texts it leaves alone.
TEST(ParameterValueTexts, PlainMilsReadAsTheRealRoadReadsThem) {
    const char* Texts[] = {"0mil",
                           "-0mil",
                           "+5mil",
                           "5.mil",
                           ".5mil",
                           "4870mil",
                           "9809.9995mil",
                           "1.23456mil",
                           "0.0001mil",
                           "0.00005mil",
                           "214748.3647mil",
                           "214748.3648mil",
                           "-214748.3647mil",
                           "-214748.3648mil",
                           "999999999999999mil",
                           "9999999999999999mil",
                           "99999999999.9999mil",
                           "12MIL",
                           "12Mil",
                           "1e3mil",
                           "12 mil",
                           " 12mil",
                           "12mils",
                           "mil",
                           "-mil",
                           ".mil",
                           "1..2mil",
                           "1.2.3mil",
                           "--1mil",
                           "12",
                           "12mm",
                           "0.0254mm",
                           "1.5"};
    for (const char* T : Texts) EXPECT_EQ(Read(T), ByRealRoad(T)) << T;

    std::mt19937_64 Random(7);
    for (int I = 0; I < 200000; ++I) {
        const unsigned Decimals = static_cast<unsigned>(Random() % 5);
        const std::uint64_t Digits = Random() % (I % 2 ? 10000000000ull : 3000000000ull);
        std::string Number = std::to_string(Digits);
        if (Decimals > 0) {
            if (Number.size() <= Decimals) Number.insert(0, Decimals + 1 - Number.size(), '0');
            Number.insert(Number.size() - Decimals, ".");
        }
        const std::string Text = (Random() % 2 ? "-" : "") + Number + "mil";
        ASSERT_EQ(Read(Text), ByRealRoad(Text)) << Text;
    }
}

// The short road for plain integers reads what the full scan reads, and leaves every other
// text (signs, blanks, hexadecimal, too many digits, out of range) to it.
TEST(ParameterValueTexts, PlainIntegersReadAsTheFullScanReadsThem) {
    auto Both = [](std::string_view Text) {
        Integer Short = 77, Full = 77;
        const bool ShortRead = ReadInteger(Text, Short), FullRead = TextToInteger(Text, Full);
        EXPECT_EQ(ShortRead, FullRead) << Text;
        EXPECT_EQ(Short, Full) << Text;
    };
    for (const char* T :
         {"",           "0",          "-0",         "7",           "-7",          "+7",         "-",
          "--1",        " 1",         "1 ",         "$1F",         "12a",         "999999999",  "-99999999",
          "1000000000", "2147483647", "2147483648", "-2147483648", "-2147483649", "0000000012", "1.5"})
        Both(T);
    std::mt19937_64 Random(11);
    for (int I = 0; I < 100000; ++I) {
        const std::int64_t V = static_cast<std::int64_t>(Random() % 4000000000ull) - 2000000000;
        Both(std::to_string(V / static_cast<std::int64_t>(1 + Random() % 100000)));
    }
}
