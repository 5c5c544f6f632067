/*
 * Checks two kinds of file kept in the settings folder: the INI file with the router's pass
 * switches and test point setup, and the results file with one delimited record for each recorded
 * run. Settings are read over a caller's structure and written back key by key. A TZeltaTestInfo
 * object writes its record when it is built and puts the final one in the same place when it is
 * destroyed, so object lifetime decides what the file holds. The last tests check the counts such
 * a record carries.
 */
#include "autoroute/RouterSettings.h"

#include "ScratchSettings.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "platform/core/IniFile.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// The whole file as one string, so that two states of it can be compared byte for byte.
std::string ReadText(const std::string& File) {
    std::string Text;
    platform::ReadWholeFile(File, Text);
    return Text;
}

class RouterSettingsFileTest : public ::testing::Test {
protected:
    ScratchSettingsFolder Settings;
};

TEST_F(RouterSettingsFileTest, TheFileIsNamedAfterTheModuleInTheSettingsFolder) {
    EXPECT_EQ(RouterSettingsFileName(), Settings.Folder + "\\libtrazelle.INI");
    EXPECT_EQ(DefaultTestResultsFileName(), Settings.Folder + "\\Test.Dat");
}

// The first read finds no file and fills in the defaults, but leaves PreferredGrid as the caller
// set it.
TEST_F(RouterSettingsFileTest, ReadDefaultsAndSwitchValues) {
    TRouterSettings S;
    S.PreferredGrid = 123;
    ReadRouterSettings(S);
    EXPECT_EQ(S.PUREMEMORY, 1);
    EXPECT_EQ(S.COMPLETIONROUTE, 1);
    EXPECT_EQ(S.IMPROVEPASSES, 32);
    EXPECT_EQ(S.TESTPOINTGRID, 10000);
    EXPECT_EQ(S.PRIORITY_TESTPOINT_THRUHOLE, 0);
    EXPECT_EQ(S.PreferredGrid, 123);

    // Pass switches are reduced to three states: 0 stays 0, 2 is PassSwitchOff, and other numbers
    // such as 7 or -3 become 1. Counts, priorities and grids are taken as they stand, and an
    // absent key such as PWRGNDROUTER gets its default.
    Settings.Write("libtrazelle.INI",
                   "[Routing Passes]\r\nPUREMEMORY=7\r\nNEARMEMORY=2\r\nHEURDISPERSE=0\r\nWAVEDISPERSE=-3\r\n"
                   "IMPROVEPASSES=5\r\nPREFGRID=777\r\n[TestPoint Setup]\r\nPRIORITY_EXISTING_VIA=4\r\n"
                   "TESTPOINTGRID=2500\r\n");
    ReadRouterSettings(S);
    EXPECT_EQ(S.PUREMEMORY, 1);
    EXPECT_EQ(S.NEARMEMORY, PassSwitchOff);
    EXPECT_EQ(S.HEURDISPERSE, 0);
    EXPECT_EQ(S.WAVEDISPERSE, 1);
    EXPECT_EQ(S.PWRGNDROUTER, 1);
    EXPECT_EQ(S.IMPROVEPASSES, 5);
    EXPECT_EQ(S.PRIORITY_EXISTING_VIA, 4);
    EXPECT_EQ(S.TESTPOINTGRID, 2500);
    // the grid is the run's to settle, never the file's
    EXPECT_EQ(S.PreferredGrid, 123);
}

// The 7 in the file is read as 1 and therefore goes back as 1. PREFGRID is written although
// reading ignores it, and sections the router does not know survive the write.
TEST_F(RouterSettingsFileTest, WritingWritesEveryKeyAndKeepsTheOthers) {
    Settings.Write("libtrazelle.INI", "[Mine]\r\nKEEP=yes\r\n[Routing Passes]\r\nPUREMEMORY=7\r\n");
    TRouterSettings S;
    ReadRouterSettings(S);
    S.PreferredGrid = 10000;
    S.MAINROUTER = PassSwitchOff;
    ASSERT_TRUE(WriteRouterSettings(S));
    const std::string File = RouterSettingsFileName();
    EXPECT_EQ(platform::GetPrivateProfileString("Mine", "KEEP", "", File), "yes");
    EXPECT_EQ(platform::GetPrivateProfileString("Routing Passes", "PREFGRID", "", File), "10000");
    EXPECT_EQ(platform::GetPrivateProfileString("Routing Passes", "PUREMEMORY", "", File), "1");
    EXPECT_EQ(platform::GetPrivateProfileString("Routing Passes", "MAINROUTER", "", File), "2");
    EXPECT_EQ(platform::GetPrivateProfileKeyNames("Routing Passes", File).size(), 9u);
    EXPECT_EQ(platform::GetPrivateProfileKeyNames("TestPoint Setup", File).size(), 6u);
    TRouterSettings Back;
    ReadRouterSettings(Back);
    EXPECT_EQ(Back.MAINROUTER, PassSwitchOff);
    EXPECT_EQ(Back.TESTPOINTGRID, 10000);
}

// A field is quoted when it holds a comma, a quote, a line break or an outer blank, and inner
// quotes are doubled. An empty field stays bare between its commas, yet is still read back as a
// field.
TEST(RecordFields, QuotedWhereNeededAndReadBack) {
    const std::vector<std::string> Fields{
        "C:\\Boards\\a, b.PcbDoc", "say \"hi\"", "", " pad ", "two\r\nlines", "plain"};
    const std::string Line = JoinRecordFields(Fields);
    EXPECT_EQ(Line, "\"C:\\Boards\\a, b.PcbDoc\",\"say \"\"hi\"\"\",,\" pad \",\"two\r\nlines\",plain");
    EXPECT_EQ(SplitRecordFields(Line), Fields);
    // The time is a count of days from 1970-01-01: 46000 days lead to 2095-12-11, the half day is
    // noon, and 1.5 / 86400 adds one and a half seconds.
    EXPECT_EQ(FormatRecordTime(46000.5 + 1.5 / 86400), "2095-12-11T12:00:01.500Z");
}

// The result is the zero-based index of the record, not of a text line: the record with a line
// break inside a field counts once, so the next one appended gets index 2. Passing an index
// replaces that record and leaves its neighbours alone.
TEST_F(RouterSettingsFileTest, RecordsAreAppendedOrPutInPlace) {
    const std::string File = Settings.Folder + "\\runs.dat";
    EXPECT_TRUE(ReadTestRecords(File).empty());
    EXPECT_EQ(WriteTestRecord(File, {"a", "1"}), 0);
    EXPECT_EQ(WriteTestRecord(File, {"b,with a line\nbreak", "2"}), 1);
    EXPECT_EQ(WriteTestRecord(File, {"A", "10"}, 0), 0);
    // a line the file does not have: appended
    EXPECT_EQ(WriteTestRecord(File, {"c", "3"}, 7), 2);
    EXPECT_EQ(ReadTestRecords(File),
              (std::vector<std::vector<std::string>>{{"A", "10"}, {"b,with a line\nbreak", "2"}, {"c", "3"}}));
    // a folder that is not there: nothing written, and said so
    EXPECT_EQ(WriteTestRecord(Settings.Folder + "\\missing\\runs.dat", {"x"}), -1);
}

class RunStatisticsTest : public RuleCheckTest {
protected:
    RunStatisticsTest() { File = Settings.Folder + "\\Test.Dat"; }
    // Picks fields by name, in the order asked for, so the tests do not depend on column
    // positions. Each name must be in TestRecordFieldNames, since the position found there indexes
    // the record directly.
    std::vector<std::string> Field(const std::vector<std::string>& Record, const std::vector<std::string>& Names) {
        std::vector<std::string> V;
        for (const std::string& N : Names) {
            const auto& All = TestRecordFieldNames();
            V.push_back(Record[static_cast<std::size_t>(std::find(All.begin(), All.end(), N) - All.begin())]);
        }
        return V;
    }
    ScratchSettingsFolder Settings;
    std::string File;
};

// The record written at the start already says Crashed, so a run that never reaches the destructor
// leaves that verdict behind. The inner braces end the object's life before the file is read
// again.
TEST_F(RunStatisticsTest, ARecordingRunIsCountedAsCrashedUntilItComesBack) {
    {
        TZeltaTestInfo Info(Board.get(), true);
        EXPECT_EQ(Info.FileName, File);
        const auto Records = ReadTestRecords(File);
        ASSERT_EQ(Records.size(), 1u);
        ASSERT_EQ(Records[0].size(), 22u);
        EXPECT_EQ(Field(Records[0], {"Filename", "Crashed", "FinishTime"}), (std::vector<std::string>{"", "True", ""}));
        // Set after the first write, so the 4 can reach the file only through the destructor's
        // write.
        Info.WaveFrontF = 4;
    }
    auto Records = ReadTestRecords(File);
    ASSERT_EQ(Records.size(), 1u);
    EXPECT_EQ(Field(Records[0], {"Crashed", "WaveFrontF", "PercentComplete"}),
              (std::vector<std::string>{"False", "4", "100.00"}));
    EXPECT_FALSE(Records[0][6].empty());
    {
        TZeltaTestInfo Info(Board.get(), true);
        Info.Crashed = true;
    }
    Records = ReadTestRecords(File);
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_EQ(Field(Records[1], {"Crashed"}), std::vector<std::string>{"True"});
    // a run that does not record writes nothing
    const std::string Before = ReadText(File);
    { TZeltaTestInfo Info(Board.get(), false); }
    EXPECT_EQ(ReadText(File), Before);
}

TEST_F(RunStatisticsTest, CountsComeFromTheChecks) {
    Clearance(10 * Mil);
    Rule(16);
    // net A: three component pads, broken into three pieces (two connections to make)
    TNet* A = Net("A");
    auto* U1 = new TComp;
    TPad* A1 = ComponentPad(*U1, 0, 0, "1", A);
    TPad* A2 = ComponentPad(*U1, 1000 * Mil, 0, "2", A);
    TPad* A3 = ComponentPad(*U1, 2000 * Mil, 0, "3", A);
    Add(U1);
    // The pieces are handed to the analyser directly. Three pieces need two connections to become
    // one; B has no entry and so adds nothing to the missing ones.
    Analyser.Pieces[A] = {{A1}, {A2}, {A3}};
    // net B: two component pads joined; a free pad does not count as a node
    TNet* B = Net("B");
    auto* U2 = new TComp;
    ComponentPad(*U2, 0, 1000 * Mil, "1", B);
    ComponentPad(*U2, 1000 * Mil, 1000 * Mil, "2", B);
    Add(U2);
    Track(0, 1000 * Mil, 1000 * Mil, 1000 * Mil, B);
    FreePad("X", 3000 * Mil, 3000 * Mil, eTopLayer, B);
    // two tracks of A and B 8 mil apart
    Track(0, 5000 * Mil, 1000 * Mil, 5000 * Mil, A);
    Track(0, 5018 * Mil, 1000 * Mil, 5018 * Mil, B);

    TZeltaTestInfo Info(Board.get(), false);
    Info.CountRunResults();
    EXPECT_EQ(Info.NetCount, 2);
    EXPECT_EQ(Info.NodeCount, 5);
    EXPECT_EQ(Info.ConnectionCount, 2);
    EXPECT_EQ(Info.Violations, 1);
    // 3 connections to make, 2 still missing
    EXPECT_DOUBLE_EQ(Info.PercentComplete, 100.0 / 3);
}

// A net with a single pad needs no connection, so the total is 0 and the share is set to 100
// instead of being divided out. The net without pads still counts as a net.
TEST_F(RunStatisticsTest, NothingToConnectIsComplete) {
    Rule(16);
    TNet* A = Net("A");
    auto* U1 = new TComp;
    ComponentPad(*U1, 0, 0, "1", A);
    Add(U1);
    Net("Empty");
    TZeltaTestInfo Info(Board.get(), false);
    Info.CountRunResults();
    EXPECT_EQ(Info.NodeCount, 1);
    EXPECT_EQ(Info.NetCount, 2);
    EXPECT_DOUBLE_EQ(Info.PercentComplete, 100.0);
}

}  // namespace
}  // namespace trazelle::test
