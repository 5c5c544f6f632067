// The board document's processes in the real host with the real module, headless: the ones
// this version carries out run, the ones whose subsystem is missing say so and fail the run.
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Each run gets the caller's temporary folder as its settings folder through an environment prefix
// on the command, so the ini a test writes there is in force and the user's own settings stay out
// of the result. Quote keeps a path with spaces in one piece.
TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

}  // namespace

TEST(BoardProcessesEndToEnd, QueriesFiltersGridsOriginsAndTheHistoryRunOnANewBoard) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The entries run in this order in one host session, so a later one works on the state the
    // earlier ones left.
    const std::vector<std::string> Processes = {
        "PCB:RunQuery|Expr=IsTrack Or IsVia|Select=True|Zoom=False",
        "PCB:PrimitiveSelect|Kind=Net|_Value_=GND'",
        "PCB:FilterSelect|_Value_=IsPad",
        "PCB:RunQuery|Clear=True",
        "PCB:SnapGrid|Size=5mil",
        "PCB:SnapGridXY|Axis=Y|Value=0.1mm",
        "PCB:SetOrigin|Location.X=100mil|Location.Y=200mil",
        "PCB:ResetOrigin",
        "PCB:Undo",
        "PCB:Redo",
        "PCB:Zoom|Action=GoBack",
        "PCB:UnRoute|Object=All",
    };
    std::vector<std::string> Args = {"--headless", "--new", "PCB"};
    // Every process gets its own --run and stays one argument, although texts such as "IsTrack Or
    // IsVia" hold spaces.
    for (const std::string& P : Processes) Args.insert(Args.end(), {"--run", P});
    const TRun R = RunVexlor(Settings, Args);
    EXPECT_EQ(R.Status, 0) << R.Output;
    // The echo must repeat the whole process text, parameters included, so changing an entry
    // changes what is looked for too.
    for (const std::string& P : Processes) EXPECT_NE(R.Output.find("Ran: " + P), std::string::npos) << P;
    EXPECT_EQ(R.Output.find("not available"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("Error occured while Running script"), std::string::npos) << R.Output;
    // The filter went into the history kept in the settings folder.
    EXPECT_NE(ReadFile(Settings.File("PCBRecentFilters.Txt")).find("IsPad"), std::string::npos);
}

TEST(BoardProcessesEndToEnd, ProcessesTheCatalogueMarksMissingFailTheRunAndSaySo) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // Every process the catalogue marks as missing says so when run.
    const TRun Listed = RunVexlor(Settings, {"--list-processes"});
    // The names below are parsed from this output, so a failed listing has to end the test here.
    ASSERT_EQ(Listed.Status, 0) << Listed.Output;
    std::vector<std::string> Missing;
    std::istringstream Lines(Listed.Output);
    // A line "Name<tab>(not available..." yields "Name", the text before the tab; lines without
    // that mark are skipped. With no marked line the loop below has nothing to run.
    for (std::string Line; std::getline(Lines, Line);)
        if (const std::size_t Tab = Line.find("\t(not available"); Tab != std::string::npos)
            Missing.push_back(Line.substr(0, Tab));
    for (const std::string& Name : Missing) {
        const std::string Process = "PCB:" + Name;
        // A separate host for each name ties the exit status to that one process.
        const TRun R = RunVexlor(Settings, {"--headless", "--new", "PCB", "--run", Process});
        EXPECT_EQ(R.Status, 1) << Process << "\n" << R.Output;
        const std::string Text = std::string("The process PCB:") + Name + " is not available in this version.";
        EXPECT_NE(R.Output.find("Message box \"Vexlor Warning\": " + Text), std::string::npos) << R.Output;
        EXPECT_NE(R.Output.find("Result=False"), std::string::npos) << R.Output;
    }
}
