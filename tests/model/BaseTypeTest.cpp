/*
 * Pins the arithmetic and numbering rules that the model's base code offers: rounding to 32-bit
 * integers, unit conversion, layer number mapping, path and text helpers and a string with saved
 * states. Most expectations are tables of input and result, chosen at the limits and gaps of a
 * range. The rounding is also compared with a second, floor-based formula on many generated
 * values.
 */
#include "model/base/BaseType.h"

#include "model/base/ServerHelpers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace trazelle;

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Results are clamped to the
// symmetric range of plus or minus 2147483647, which leaves out -2147483648, and NaN gives 0.
TEST(Rounding, HalfToEvenAndClamped) {
    struct Case {
        double In;
        Integer Out;
    };
    const Case Cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.49999, 0},
        {-0.5, 0},
        {1.5, 2},
        {1e12, 2147483647},
        {-1e12, -2147483647},
        {2147483647.6, 2147483647},
        {-2147483648.0, -2147483647},
        {std::nan(""), 0},
    };
    for (const auto& C : Cases) EXPECT_EQ(RoundToInt(C.In), C.Out) << C.In;
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(2.9), 2);
    EXPECT_EQ(TruncToInt(-1e20), -2147483647);
}

// The rounding against the plain floor-based definition, on halves and on random reals.
TEST(Rounding, AgreesWithFloorDefinition) {
    // NaN is handled first and the clamp comes before the cast, because casting a double outside
    // the integer's range is undefined. For -2.5 the floor is -3 and the rest 0.5; -3 is odd, so
    // the result is -2.
    auto Reference = [](double X) -> Integer {
        if (std::isnan(X)) return 0;
        X = X > MaxRoundedInt ? MaxRoundedInt : (X < -MaxRoundedInt ? -MaxRoundedInt : X);
        const double F = std::floor(X), D = X - F;
        return static_cast<Integer>(D > 0.5 ? F + 1 : D < 0.5 ? F : (std::fmod(F, 2.0) == 0.0 ? F : F + 1));
    };
    // The fixed seed gives the same values in every run, so a failure can be repeated.
    std::mt19937_64 Rng(5);
    for (int I = 0; I < 200000; ++I) {
        // Scales run from 1 to 2^33, so some values pass the 32-bit limit and reach the clamp.
        const double Scale = std::ldexp(1.0, static_cast<int>(Rng() % 34));
        const double X = (static_cast<double>(Rng() % 2000001) / 1000000.0 - 1.0) * Scale;
        // An exact tie, tested below with neighbouring doubles, where rounding by adding 0.5
        // easily goes wrong.
        const double Half = std::floor(X) + 0.5;
        for (double V : {X, Half, -Half, std::nextafter(Half, 0.0), std::nextafter(Half, 1e300)}) {
            ASSERT_EQ(RoundToInt(V), Reference(V)) << V;
            ASSERT_EQ(TruncToInt(V),
                      static_cast<Integer>(std::trunc(std::fmax(std::fmin(V, 2147483647.0), -2147483647.0))))
                << V;
        }
    }
}

TEST(Conversions, UnitsAndScales) {
    // One millimetre is 10000 / 0.0254 = 393700.79 units, rounded up.
    EXPECT_EQ(MMToCoord(1), 393701);
    EXPECT_EQ(MilsToCoord(1), 10000);
    EXPECT_EQ(CoordToMMInt(393701), 1);
    // CoordToMils keeps three decimals, so 1.2346 becomes 1.235; CoordToMilsReal below keeps them
    // all.
    EXPECT_DOUBLE_EQ(CoordToMils(12346), 1.235);
    EXPECT_DOUBLE_EQ(CoordToMils(12345), 1.234);  // the fraction rounds half to even
    EXPECT_DOUBLE_EQ(CoordToMils(254), 0.025);
    EXPECT_DOUBLE_EQ(CoordToMM(10000), 0.0254);
    EXPECT_DOUBLE_EQ(CoordToMils(-12346), -1.235);
    EXPECT_EQ(CoordToMilsInt(15000), 2);
    EXPECT_EQ(CoordToMilsInt(25000), 2);
    EXPECT_DOUBLE_EQ(CoordToMilsReal(12346), 1.2346);
    EXPECT_DOUBLE_EQ(MMToCoordReal(0.0254), 10000.0);
    // The scale maps 99999 mil to 32000, and half of one to half of the other.
    EXPECT_EQ(CoordToScale32000(999990000), 32000);
    EXPECT_EQ(CoordToScale32000(0), 0);
    EXPECT_EQ(Scale32000ToCoord(32000), 999990000);
    EXPECT_EQ(Scale32000ToCoord(16000), 499995000);
    EXPECT_EQ(MilsToCoord(1e9), 2147483647);
}

TEST(LayerNumbering, OldToNewAndBack) {
    struct Case {
        Integer Old, New;
    };
    // Old 42-layer numbering against the current one, both directions.
    const Case RoundTrip[] = {{1, 1}, {15, 15}, {16, 32}, {17, 33}, {26, 42}, {27, 55}, {32, 60}, {33, 73}, {42, 82}};
    // The offset changes between runs: old 15 stays 15, 16 to 26 gain 16, 27 to 32 gain 28, and 33
    // to 42 gain 40.
    for (const auto& C : RoundTrip) {
        EXPECT_EQ(OldLayerToLayer(C.Old), C.New) << C.Old;
        EXPECT_EQ(LayerToOldLayer(C.New), C.Old) << C.New;
    }
    // 0x91 is 17 with the top bit of the byte set, and it maps as 17 does.
    EXPECT_EQ(OldLayerToLayer(0x91), 33);
    EXPECT_EQ(OldLayerToLayer(0), 0);
    EXPECT_EQ(OldLayerToLayer(43), 0);
    EXPECT_EQ(LayerToOldLayer(0), 0);
    // A layer without an old number falls back to 1, so a result of 1 does not prove that the
    // layer was 1.
    EXPECT_EQ(LayerToOldLayer(16), 1);  // mid layer 15 has no old number
    EXPECT_EQ(LayerToOldLayer(43), 1);  // internal plane 5
    EXPECT_EQ(LayerToOldLayer(61), 1);  // mechanical 5
}

TEST(LayerNumbering, PlotPositions) {
    struct Case {
        Integer Position, Index;
    };
    const Case Cases[] = {{1, 1},   {15, 15}, {16, 32}, {26, 42}, {27, 55},  {34, 62},
                          {35, 71}, {41, 77}, {42, 90}, {49, 97}, {50, 106}, {53, 109}};
    for (const auto& C : Cases) {
        EXPECT_EQ(PlotPositionToLayerIndex(C.Position), C.Index) << C.Position;
        EXPECT_EQ(LayerIndexToPlotPosition(C.Index), C.Position) << C.Index;
    }
    for (Integer Bad : {0, 54, -1}) EXPECT_EQ(PlotPositionToLayerIndex(Bad), 0);
    // Apart from 0 and 110, these indices lie in the gaps between runs, such as 16 to 31 between
    // positions 15 and 16.
    for (Integer Bad : {0, 16, 31, 63, 70, 78, 89, 98, 105, 110}) EXPECT_EQ(LayerIndexToPlotPosition(Bad), 0);
}

TEST(Texts, JoinPathAndFirstChars) {
    EXPECT_EQ(JoinPath("C:\\", "A.LIB"), "C:\\A.LIB");
    EXPECT_EQ(JoinPath("", "A.LIB"), "A.LIB");
    // A backslash is added when the folder lacks one, but not to an empty folder.
    EXPECT_EQ(JoinPath("C:\\Lib", "A.LIB"), "C:\\Lib\\A.LIB");
    std::string D;
    FirstChars4("DESIGNATOR", D);
    EXPECT_EQ(D, "DESI");
    FirstChars20("R1", D);
    EXPECT_EQ(D, "R1");
}

TEST(VariableLengthString, PushPopAndSize) {
    TVariableLengthString S;
    EXPECT_EQ(S.GetText(), "");
    EXPECT_EQ(S.GetMemorySize(), 5);
    S.SetText("abc");
    S.PushState();
    S.SetText("longer text");
    // The text's 11 characters and closing zero make 12, beside a fixed 4; the state saved from
    // "abc" adds another 4.
    EXPECT_EQ(S.GetMemorySize(), 4 + 12 + 4);
    S.PopState();
    EXPECT_EQ(S.GetText(), "abc");
    EXPECT_FALSE(S.HasSavedState());
    S.PopState();  // nothing saved: no change
    EXPECT_EQ(S.GetText(), "abc");
    S.PushState();
    // Dropping discards the saved state without restoring it, so the size is back to 4 + 4.
    S.DropState();
    EXPECT_EQ(S.GetMemorySize(), 8);
}

TEST(StartupMemoryCheck, ClearsAbortFlag) {
    // The flag is global, so it is raised first to show that the call clears it.
    AbortFlag = true;
    StartupMemoryCheck();
    EXPECT_FALSE(AbortFlag);
}
