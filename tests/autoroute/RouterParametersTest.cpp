/*
 * Checks how unit blocks are normalised, how the settings file becomes router parameters, when a
 * run may start, and how the board's extents are found. The fixture gives each test a run at
 * 10,000 units to the mil and a settings folder of its own, so a test writes its file first and
 * then loads it. Problems in the input show up as message boxes, and the tests compare those texts
 * along with the resulting values.
 */
#include "autoroute/RouterParameters.h"

#include "RouterBoard.h"
#include "RouterRunFixture.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// One unit is 0.0000001 inch, which is 0.0001 mil, hence four digits in mils and seven in inches.
// The extents start inverted, minimum at 1073741823 and maximum at its negative, so the first
// object measured replaces both.
TEST(RouterUnitsTest, MilsAtTenThousandUnitsToTheMil) {
    TRouterUnits U;
    InitUnitBlock(U);
    U.Resolution = 10000;
    U.InchesPerUnit = 0.0000001;
    NormaliseRouterUnits(U);
    EXPECT_DOUBLE_EQ(U.DisplayFactor, 0.0001);
    EXPECT_EQ(U.DisplayResolution, 10000);
    EXPECT_EQ(U.ResolutionDigits, 0);
    EXPECT_EQ(U.UnitDigits, 4);
    EXPECT_EQ(U.InchDigits, 7);
    EXPECT_EQ(U.MinX, 1073741823);
    EXPECT_EQ(U.MaxY, -1073741823);

    // Unit kind 4 displays in millimetres: 0.0000001 inch x 25.4 = 0.00000254.
    TRouterUnits Metric;
    Metric.UnitKind = 4;
    Metric.InchesPerUnit = 0.0000001;
    NormaliseRouterUnits(Metric);
    EXPECT_TRUE(Metric.Options & roMetricDisplay);
    EXPECT_DOUBLE_EQ(Metric.DisplayFactor, 0.00000254);
}

class RouterParametersTest : public TWithRouterRun<RouterBoard> {
protected:
    TRouterParameters P;
};

TEST_F(RouterParametersTest, AnUnknownUnitKindFallsBackToMils) {
    TRouterUnits U;
    U.UnitKind = 9;
    U.InchesPerUnit = 0.0000001;
    NormaliseRouterUnits(U);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ErrInt Call : 5200084"});
    EXPECT_EQ(U.UnitKind, 1);
    EXPECT_DOUBLE_EQ(U.DisplayFactor, 0.0001);
    EXPECT_EQ(U.UnitDigits, 4);
}

// A missing file is no error: the load returns false without a box and the defaults stand.
TEST_F(RouterParametersTest, DefaultsWithoutASettingsFile) {
    EXPECT_FALSE(LoadRouterParameters(Run, P));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_DOUBLE_EQ(P.WatchdogTimeLimit, 900);
    EXPECT_TRUE(P.Allow45);
    EXPECT_EQ(P.DensityGrid, 900000);
    EXPECT_EQ(P.Fanout.WalkLimit1, 5000000);
    EXPECT_EQ(P.Fanout.WalkLimit2, 20000000);
    EXPECT_EQ(P.Fanout.Iterations, 10);
    EXPECT_EQ(P.DefaultCosts.RipUpBaseCost, 9999);
    EXPECT_EQ(P.DefaultCosts.MemoryReachLimit, 2500000);
    EXPECT_EQ(P.DefaultCosts.Costs[3][9], 90);
    EXPECT_EQ(P.CurrentCosts.Costs[0][4], 200);
    EXPECT_EQ(P.FanoutCosts.Costs[2][0], 15);
}

TEST_F(RouterParametersTest, KeywordsOfTheSettingsFile) {
    P.DatabaseGrid = 20;  // set by the import: the file does not override it
    // Section and key names match in either case, and blanks around the equals sign are skipped.
    // The watchdog limit is given in minutes and kept in seconds, so 2.5 becomes 150. RULE=257
    // keeps its low byte, 1.
    Settings.Write("zeltis.ini",
                   "[Parameters]\n"
                   "NO45=1\n"
                   "WatchdogTimeLimit=2.5\n"
                   "DATABASEGRID=5mil\n"
                   "DENSITYGRID=abc\n"
                   "MINIMUMVIAGRID = 25 mil\n"
                   "FOO=1\n"
                   "SYNCFLAGS=0\n"
                   "[FANOUT]\n"
                   "FOO=1\n"
                   "ITERATIONS=500\n"
                   "DIRECTIONBIAS=0\n"
                   "RULE=257\n"
                   "[UNKNOWN]\n"
                   "X=1\n"
                   "[MEMORY]\n"
                   "PURE=1\n");
    EXPECT_TRUE(LoadRouterParameters(Run, P));
    EXPECT_FALSE(P.Allow45);
    EXPECT_DOUBLE_EQ(P.WatchdogTimeLimit, 150);
    EXPECT_EQ(P.DatabaseGrid, 20);
    EXPECT_EQ(P.DensityGrid, InvalidDistance);
    EXPECT_EQ(P.ViaGrid, 250000);
    EXPECT_EQ(P.Fanout.Iterations, 500);  // stored all the same
    EXPECT_TRUE(P.Fanout.DirectionBiasOff);
    EXPECT_EQ(P.Fanout.Rule, 1);  // one byte
    EXPECT_EQ(P.PureMemoryPass, 1);
    // The unknown section passes silently, and only one of the two FOO lines is reported.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"ErrStr : abc 9545268", "ErrStr : FOO 9545276", "Range Test Fail : 9545257"}));
}

// The value counts, not the mere presence of the key.
TEST_F(RouterParametersTest, No45ZeroKeeps45DegreeRouting) {
    Settings.Write("zeltis.ini", "[PARAMETERS]\nNO45=0\n");
    EXPECT_TRUE(LoadRouterParameters(Run, P));
    EXPECT_TRUE(P.Allow45);
}

// The refused call leaves the gate unset, so the later call still reads the settings. Once that
// has succeeded, a further call keeps what the caller changed in P.
TEST_F(RouterParametersTest, ARunNeedsConnections) {
    TRunGate Gate;
    EXPECT_FALSE(PrepareRouterRun(Run, P, Gate));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No connections found"});
    EXPECT_FALSE(Gate.ParametersLoaded);

    InitConnections();
    NewConnection();
    Settings.Write("zeltis.ini", "[PARAMETERS]\nNO45=1\n");
    EXPECT_TRUE(PrepareRouterRun(Run, P, Gate));
    EXPECT_FALSE(P.Allow45);
    P.Allow45 = true;  // read once per run
    EXPECT_TRUE(PrepareRouterRun(Run, P, Gate));
    EXPECT_TRUE(P.Allow45);
    ClearConnections();
}

TEST_F(RouterParametersTest, BoardExtentsOfTheCopper) {
    InitConnections();
    TNet* N = AddNet();
    Track(N, 100 * Mil, 200 * Mil, 300 * Mil, 200 * Mil);
    Track(nullptr, 0, 0, 900 * Mil, 0, 10, eMechanical1);  // not on a routing layer
    // The track's half width of 5 mil is added around its centre line: 100 - 5 = 95 and 300 + 5 =
    // 305. The mechanical track would otherwise have pushed MaxX past 900 mil.
    ComputeBoardExtents(Run);
    EXPECT_EQ(Run.Units.MinX, 95 * Mil);
    EXPECT_EQ(Run.Units.MaxX, 305 * Mil);
    EXPECT_EQ(Run.Units.MinY, 195 * Mil);
    ClearConnections();
    // No run is passed here; the point reaches Run through the fixture's scope.
    ExtendBoardExtents(-5, 0);
    EXPECT_EQ(Run.Units.MinX, -5);
}

}  // namespace
}  // namespace trazelle::test
