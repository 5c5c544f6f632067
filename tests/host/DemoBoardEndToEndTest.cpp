// The demo board in the real host with the real module, headless: it opens through the
// version-5 reader, is checked, queried and saved as ASCII, and the ASCII file opens again and
// saves in the binary format.
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

// Each test drives the host as a separate process and judges it by exit status, printed output and
// the files it leaves. The helper below points every run at the test's own temporary settings
// folder, where the saved boards and reports also go, so the demo board is only read. Nothing
// passes between runs in memory: one run saves a file and the next opens it, so the order of runs
// within a test matters.
TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

}  // namespace

TEST(DemoBoardEndToEnd, OpensChecksQueriesSavesAndOpensAgain) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Report = Settings.Path + "/Demo.DRC";
    const std::string Ascii = Settings.Path + "/Demo-ascii.pcb";
    const std::string Binary = Settings.Path + "/Demo-again.pcb";
    // One process does all the work, so the selection made by the query is still on the board when
    // it is saved. The paths handed over here are the ones read back below.
    TRun R = RunVexlor(
        Settings,
        {"--headless", DemoBoard, "--run",
         "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|RuleKind2=UnRoutedNet|DRCFileName=" + Report, "--run",
         "PCB:RunQuery|Expr=IsPad And InNet('GND')|Select=True", "--format", "ascii", "--save-as", Ascii});
    // Stops the test here, since the report and the saved board may not exist after a failed run.
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Saved: " + Ascii + " (PCB ASCII File)"), std::string::npos) << R.Output;
    const std::string Text = ReadFile(Report);
    // This text and the count of 5 depend on the contents of the demo board and on the two rule
    // kinds requested; changing either means working them out again.
    EXPECT_NE(Text.find("Violation between Via (4531mil,2000mil) Top Layer to Bottom Layer"), std::string::npos)
        << Text;
    EXPECT_NE(Text.find("Violations Detected : 5"), std::string::npos) << Text;
    const std::string Saved = ReadFile(Ascii);
    EXPECT_NE(Saved.find("TEXT=TRAZELLE DEMO REV A"), std::string::npos);
    EXPECT_NE(Saved.find("SELECTION=TRUE"), std::string::npos) << "the query's selection is saved";

    // The ASCII file through the ASCII reader, saved again as version 5, which opens too.
    R = RunVexlor(Settings, {"--headless", Ascii, "--format", "binary", "--save-as", Binary});
    ASSERT_EQ(R.Status, 0) << R.Output;
    R = RunVexlor(Settings, {"--headless", Binary, "--run", "PCB:RunQuery|Expr=IsComponent|Select=True"});
    EXPECT_EQ(R.Status, 0) << R.Output;
}

// The demo board saved in the earlier editions' binary formats opens again through their
// readers and keeps its components and texts.
TEST(DemoBoardEndToEnd, TheEarlierBinaryVersionsOpenAgain) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // Counts occurrences, searching again one character past each hit, so overlapping ones count
    // too: "aa" is found twice in "aaa".
    const auto Count = [](const std::string& Text, const std::string& What) {
        std::size_t N = 0;
        for (std::size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
        return N;
    };
    const std::string Reference = Settings.Path + "/Demo-ascii.pcb";
    ASSERT_EQ(RunVexlor(Settings, {"--headless", DemoBoard, "--format", "ascii", "--save-as", Reference}).Status, 0);
    // The closing bar keeps out longer record names that merely begin with Component.
    const std::size_t Components = Count(ReadFile(Reference), "RECORD=Component|");
    // Guards the comparison in the loop: with no components in the reference, an empty reread
    // board would match it, 0 against 0.
    ASSERT_GT(Components, 50u);
    for (const std::string Format : {"binary4", "binary3"}) {
        const std::string Old = Settings.Path + "/Demo-" + Format + ".pcb";
        const std::string Again = Settings.Path + "/Demo-" + Format + "-again.pcb";
        TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--format", Format, "--save-as", Old});
        ASSERT_EQ(R.Status, 0) << R.Output;
        // Saving the reread board as ASCII lets its records be counted and searched as text, in
        // the same form as the reference.
        R = RunVexlor(Settings, {"--headless", Old, "--run", "PCB:RunQuery|Expr=IsPad And InNet('GND')|Select=True",
                                 "--format", "ascii", "--save-as", Again});
        ASSERT_EQ(R.Status, 0) << Format << "\n" << R.Output;
        const std::string Text = ReadFile(Again);
        EXPECT_EQ(Count(Text, "RECORD=Component|"), Components) << Format;
        EXPECT_NE(Text.find("TEXT=TRAZELLE DEMO REV A"), std::string::npos) << Format;
        EXPECT_NE(Text.find("SELECTION=TRUE"), std::string::npos) << Format;
    }
}

TEST(DemoBoardEndToEnd, AFileOfNoKnownFormatDoesNotOpen) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The name ends in .pcb like the demo board's, so only the content can give it away.
    Settings.Write("Broken.pcb", "this is not a board");
    const TRun R = RunVexlor(Settings, {"--headless", Settings.Path + "/Broken.pcb"});
    // Status 2 stands for a document that could not be opened; a process that fails gives 1.
    EXPECT_EQ(R.Status, 2) << R.Output;
    EXPECT_NE(R.Output.find("not a board file of a known format"), std::string::npos) << R.Output;
}
