// The board tools' dialogs in the real host, headless: the processes without their choice
// parameters ask, and an answers file answers the forms by name.
#include "HostTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace hosttest;

TEST(ToolDialogsEndToEnd, AlignAndTextPositionDialogsAreAnsweredByName) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // The board is a copy in the temporary folder, so whatever the run writes beside it stays out
    // of the module's demo folder.
    const std::string Board = Settings.File("Demo.pcb");
    std::filesystem::copy_file(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb", Board);
    // Each section names a form, each plain line sets one of its controls and @press names the
    // button that ends it: the first dialog is accepted, the second cancelled.
    const std::string Answers = Settings.Write("answers.txt",
                                               "[AlignComponentsDialog]\n"
                                               "RadioGroupHorizontalAlignment=Left\n"
                                               "RadioGroupVerticalAlignment=Space equally\n"
                                               "@press=OK\n"
                                               "[Autoposition]\n"
                                               "rbDesignatorBR=1\n"
                                               "@press=ButtonCancel\n");
    // Neither process is given parameters, so the choices have to come from the answers file.
    const TRun R = RunProgram(VEXLOR_REAL_HOST,
                              {"--headless", "--answers", Answers, Board, "--run", "PCB:AlignComponents", "--run",
                               "PCB:AutopositionComponentTexts"},
                              "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    EXPECT_EQ(R.Status, 0) << R.Output;
    // Either text fails the test even when the run ends with status 0.
    EXPECT_EQ(R.Output.find("not available"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find("never used"), std::string::npos) << R.Output;
}

TEST(ToolDialogsEndToEnd, ListCommandsWriteTheirReportBesideTheBoard) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Board = Settings.File("Demo.pcb");
    // Without an error_code argument copy_file throws on failure, which ends the test before the
    // host starts.
    std::filesystem::copy_file(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb", Board);
    const TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {"--headless", Board, "--run", "PCB:ListInternalPlanePins|InternalPlane=1", "--run", "PCB:ListComponents"},
        "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    EXPECT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("not available"), std::string::npos) << R.Output;
    EXPECT_NE(R.Output.find("Internal Plane Information"), std::string::npos) << R.Output;
    // The report takes the board's folder and base name: Demo.pcb gives Demo.DMP.
    const std::string Report = ReadFile(Settings.File("Demo.DMP"));
    // An empty report fails here without an exception, since substr at position 0 is valid on an
    // empty string.
    EXPECT_EQ(Report.substr(0, 2), "\r\n");
    // The trailing blanks count: the 11 characters of the entry must be padded to at least 20.
    EXPECT_NE(Report.find("U1 (74HC00)         "), std::string::npos) << Report;
}
