// The report processes in the real host with the real module on the demo board, headless: the
// files equal the golden files of the server's report tests (date, time and the report's own
// path masked), the host tells what it was asked to open, and a report that cannot be written
// fails the run.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "HostTestSupport.h"

using namespace hosttest;

namespace {

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

std::string Golden(const std::string& Name) { return ReadFile(std::string(TRAZELLE_REPORT_GOLDEN_DIR) + "/" + Name); }

std::string Masked(std::string Text, const std::string& Path) {
    for (std::size_t At = Text.find(Path); !Path.empty() && At != std::string::npos; At = Text.find(Path, At))
        Text.replace(At, Path.size(), "<file>");
    Text = std::regex_replace(Text, std::regex("\\d\\d/\\d\\d/\\d\\d\\d\\d"), "<date>");
    return std::regex_replace(Text, std::regex("\\d\\d:\\d\\d:\\d\\d"), "<time>");
}

}  // namespace

TEST(ReportEndToEnd, TheDemoBoardsReportsEqualTheGoldenFiles) {
    TTempFolder Settings;
    Settings.Write("Demo.pcb", ReadFile(DemoBoard));
    const std::string Nets = Settings.File("Nets.csv"), Pick = Settings.File("Pick.csv");
    const TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {"--headless", Settings.File("Demo.pcb"), "--run", "PCB:ReportBoardSpecs|All=True|TrackWidth=false", "--run",
         "PCB:ReportNetlistStatus|Format=CSV|Filename=" + Nets, "--run", "PCB:ReportPickPlace", "--run",
         "PCB:ReportPickPlace|Format=CSV|Filename=" + Pick},
        "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Masked(ReadFile(Settings.File("Demo.REP")), ""), Golden("BoardSpecs.REP"));
    EXPECT_EQ(Masked(ReadFile(Nets), Nets), Golden("NetStatus.csv"));
    EXPECT_EQ(Masked(ReadFile(Settings.File("Demo.PIK")), ""), Golden("PickPlace.PIK"));
    EXPECT_EQ(Masked(ReadFile(Pick), ""), Golden("PickPlace.csv"));
    for (const std::string& Line :
         {"Text document: " + Settings.File("Demo.REP") + " (ERC)",
          "Host process Client:OpenDocument|FileName=" + Nets + "|DocumentType=Tabulon",
          "Text document: " + Settings.File("Demo.PIK") + " (ERC)"})
        EXPECT_NE(R.Output.find(Line), std::string::npos) << Line << "\n" << R.Output;
}

TEST(ReportEndToEnd, AReportThatCannotBeWrittenFailsTheRun) {
    TTempFolder Settings;
    const TRun R = RunProgram(VEXLOR_REAL_HOST,
                              {"--headless", DemoBoard, "--run",
                               "PCB:ReportNetlistStatus|Filename=" + Settings.File("missing/Nets.REP")},
                              "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("could not be written"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("Text document:"), std::string::npos) << R.Output;
}
