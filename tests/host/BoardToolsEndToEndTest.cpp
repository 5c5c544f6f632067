// The board tools in the real host with the real module, headless, on a copy of the demo
// board: the netlist, the positional re-annotation with its was/is file, the teardrops with
// their report and the aperture list are written beside the board.
#include "HostTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Splits a written report into lines without their CR LF: "a\r\nb\r\n" gives "a" and "b", with At
// ending at 6, the size of the text. A lone LF does not split, so it stays inside its line.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> L;
    std::size_t At = 0;
    for (std::size_t End; (End = Text.find("\r\n", At)) != std::string::npos; At = End + 2)
        L.push_back(Text.substr(At, End - At));
    // EXPECT is needed here because ASSERT returns without a value and would not compile in a
    // function that returns a vector. Text after the last CR LF is left out of the result but
    // reported. An empty text passes with an empty list, which is why callers check the size
    // before indexing.
    EXPECT_EQ(At, Text.size()) << "every line ends with CR LF";
    return L;
}

}  // namespace

TEST(BoardToolsEndToEnd, NetlistReAnnotationTeardropsAndAperturesOnTheDemoBoard) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The tools write beside the board, so they work on a copy in the temporary folder and the
    // module's demo folder stays unchanged. The copy's name matters: the test later looks for
    // "Exported Demo.Net" and "Demo.REP".
    const std::string Board = Settings.File("Demo.pcb");
    std::filesystem::copy_file(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb", Board);
    // Nobody can press a button in a headless run, so the box titled Confirm gets its Yes from
    // this file.
    const std::string Answers = Settings.Write("answers.txt", "[box Confirm]\nanswer=Yes\n");
    const TRun R =
        RunProgram(VEXLOR_REAL_HOST,
                   {"--headless", "--answers", Answers, Board, "--run", "PCB:Netlist|Action=ExportNetlistFromPCB",
                    "--run", "PCB:ReAnnotate|Method=POSITION|Filename=" + Settings.File("Demo Was.Is"), "--run",
                    "PCB:TearDropSelectedPads|Action=Add|Report=True", "--run",
                    "PCB:CreateApertureList|FileName=" + Settings.File("Apertures.Txt")},
                   "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    EXPECT_EQ(R.Status, 0) << R.Output;

    const std::vector<std::string> Netlist = Lines(ReadFile(Settings.File("Exported Demo.Net")));
    // The comparison takes begin() + 8, which is valid only with at least eight lines; hence
    // ASSERT.
    ASSERT_GE(Netlist.size(), 8u);
    // The netlist opens with a component block: designator, footprint and comment, then three
    // blank lines, all between square brackets. The net blocks in round brackets come later and
    // close the file.
    EXPECT_EQ(std::vector<std::string>(Netlist.begin(), Netlist.begin() + 8),
              (std::vector<std::string>{"[", "U1", "DIP14", "74HC00", "", "", "", "]"}));
    EXPECT_NE(std::find(Netlist.begin(), Netlist.end(), "("), Netlist.end());
    EXPECT_EQ(Netlist.back(), ")");

    // The letter case of the name given is kept.
    const std::vector<std::string> WasIs = Lines(ReadFile(Settings.File("Demo Was.Is")));
    ASSERT_FALSE(WasIs.empty());
    // A line holds the old designator, one space and the new one, which ends in two groups of
    // three digits. "U1 U040_220" matches and "U1 U2" does not. regex_match tests the whole line,
    // so trailing text fails as well.
    const std::regex Renamed("[A-Za-z]+[0-9A-Za-z]* [A-Za-z]*[0-9]{3}_[0-9]{3}");
    for (const std::string& L : WasIs) EXPECT_TRUE(std::regex_match(L, Renamed)) << L;

    const std::vector<std::string> Report = Lines(ReadFile(Settings.File("Demo.REP")));
    ASSERT_GE(Report.size(), 4u);
    EXPECT_EQ(Report[0], "Teardrop Report Demo.pcb");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // count after it open.
    EXPECT_EQ(Report[3].rfind("Pads visited                : ", 0), 0u);

    const std::vector<std::string> Apertures = Lines(ReadFile(Settings.File("Apertures.Txt")));
    ASSERT_FALSE(Apertures.empty());
    EXPECT_EQ(Apertures[0].substr(0, 6), "D10   ");
    // An empty line fails here without reading out of range, since index 0 of an empty std::string
    // is the null character.
    for (const std::string& L : Apertures) EXPECT_EQ(L[0], 'D') << L;
}

TEST(BoardToolsEndToEnd, PlacingFromAPickAndPlaceReportGivesTheSameReportAgain) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Board = Settings.File("Demo.pcb");
    std::filesystem::copy_file(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb", Board);
    // The order carries the test: the first report is written, the components are placed from it,
    // and the second report shows where they ended up. All three steps share one session, so B.PIK
    // reflects the placed board and not a freshly opened one.
    const TRun R = RunProgram(VEXLOR_REAL_HOST,
                              {"--headless", Board, "--run", "PCB:ReportPickPlace|FileName=" + Settings.File("A.PIK"),
                               "--run", "PCB:PlaceComponentsFromFile|Filename=" + Settings.File("A.PIK"), "--run",
                               "PCB:ReportPickPlace|FileName=" + Settings.File("B.PIK")},
                              "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    EXPECT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("Load File Name"), std::string::npos) << "the file named is read" << R.Output;
    EXPECT_NE(R.Output.find("Placing components"), std::string::npos) << R.Output;
    // Every component where it was (the report lists them in an order of its own).
    std::vector<std::string> A = Lines(ReadFile(Settings.File("A.PIK")));
    std::vector<std::string> B = Lines(ReadFile(Settings.File("B.PIK")));
    // Without this, two nearly empty reports would compare equal and prove nothing.
    EXPECT_GT(A.size(), 10u);
    // Sorting both lists makes the comparison independent of order, while a missing, extra or
    // doubled line still shows.
    std::sort(A.begin(), A.end());
    std::sort(B.begin(), B.end());
    EXPECT_EQ(B, A);
}
