// The report processes in the real host with the real module on the demo board, headless: the
// files equal the golden files of the server's report tests (date, time and the report's own
// path masked), the host tells what it was asked to open, and a report that cannot be written
// fails the run.
#include "HostTestSupport.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Png.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

std::string Golden(const std::string& Name) { return ReadFile(std::string(TRAZELLE_REPORT_GOLDEN_DIR) + "/" + Name); }

// Replaces what differs from run to run, so that a report can be compared with its golden file as
// a whole. The path goes first, while it still stands in the text as given. An empty Path means
// there is none to mask; without that test the loop would not end, since an empty string is found
// at every position.
std::string Masked(std::string Text, const std::string& Path) {
    for (std::size_t At = Text.find(Path); !Path.empty() && At != std::string::npos; At = Text.find(Path, At))
        Text.replace(At, Path.size(), "<file>");
    // Both patterns want two-digit parts: 03/14/2024 becomes <date> and 09:05:07 becomes <time>,
    // while 3/14/2024 would stay and make the comparison fail.
    Text = std::regex_replace(Text, std::regex("\\d\\d/\\d\\d/\\d\\d\\d\\d"), "<date>");
    return std::regex_replace(Text, std::regex("\\d\\d:\\d\\d:\\d\\d"), "<time>");
}

}  // namespace

TEST(ReportEndToEnd, TheDemoBoardsReportsEqualTheGoldenFiles) {
    TTempFolder Settings;
    // The board is copied because a report without a Filename is written beside its board:
    // Demo.REP and Demo.PIK then land in the temporary folder and not in the module's demo folder.
    Settings.Write("Demo.pcb", ReadFile(DemoBoard));
    const std::string Nets = Settings.File("Nets.csv"), Pick = Settings.File("Pick.csv");
    // One run writes all four reports, two under the default name and two under a name given by
    // Filename.
    const TRun R =
        RunProgram(VEXLOR_REAL_HOST,
                   {"--headless", Settings.File("Demo.pcb"), "--run", "PCB:ReportBoardSpecs|All=True|TrackWidth=false",
                    "--run", "PCB:ReportNetlistStatus|Format=CSV|Filename=" + Nets, "--run", "PCB:ReportPickPlace",
                    "--run", "PCB:ReportPickPlace|Format=CSV|Filename=" + Pick},
                   "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    // Fatal, since the files read below may not exist after a failed run.
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Masked(ReadFile(Settings.File("Demo.REP")), ""), Golden("BoardSummary.REP"));
    EXPECT_EQ(Masked(ReadFile(Nets), Nets), Golden("NetStatus.csv"));
    EXPECT_EQ(Masked(ReadFile(Settings.File("Demo.PIK")), ""), Golden("PickPlace.PIK"));
    EXPECT_EQ(Masked(ReadFile(Pick), ""), Golden("PickPlace.csv"));
    // The text reports open as text documents of the host, whereas the CSV net status is handed to
    // a host process with its document type.
    for (const std::string& Line : {"Text document: " + Settings.File("Demo.REP") + " (ERC)",
                                    "Host process Client:OpenDocument|FileName=" + Nets + "|DocumentType=Tabulon",
                                    "Text document: " + Settings.File("Demo.PIK") + " (ERC)"})
        EXPECT_NE(R.Output.find(Line), std::string::npos) << Line << "\n" << R.Output;
}

TEST(ReportEndToEnd, AReportThatCannotBeWrittenFailsTheRun) {
    TTempFolder Settings;
    // The board is opened in place here, as the one report asked for goes to a folder that does
    // not exist.
    const TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {"--headless", DemoBoard, "--run", "PCB:ReportNetlistStatus|Filename=" + Settings.File("missing/Nets.REP")},
        "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
    EXPECT_EQ(R.Status, 1) << R.Output;
    EXPECT_NE(R.Output.find("could not be written"), std::string::npos) << R.Output;
    // A report that was not written must not be offered for opening either.
    EXPECT_EQ(R.Output.find("Text document:"), std::string::npos) << R.Output;
}

#ifdef VEXLOR_XVFB_RUN
// On a display the report opens read-only in a window of its own, which the picture run saves
// beside the main window's picture.
TEST(ReportEndToEnd, OnADisplayTheReportIsShownInItsOwnWindow) {
    TTempFolder Settings;
    Settings.Write("Demo.pcb", ReadFile(DemoBoard));
    const std::string Suppressions = Settings.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\n");
    // Dropping QT_QPA_PLATFORM keeps an inherited platform, such as an offscreen one, from
    // bypassing the virtual display. HOME and the runtime folder move to the temporary folder,
    // timeout ends a run that hangs after 120 seconds, and -a lets xvfb-run pick a free display
    // number, so that tests can run side by side.
    const std::string Display =
        "env -u QT_QPA_PLATFORM HOME=" + Quote(Settings.Path) + " TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
        " XDG_RUNTIME_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) +
        " timeout 120 " + Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1000x24' ";
    const std::string Picture = Settings.File("board.png");
    const TRun R = RunProgram(VEXLOR_REAL_HOST,
                              {Settings.File("Demo.pcb"), "--run",
                               "PCB:ReportBoardSpecs|BoardSpecs=True|LayerInfo=True", "--screenshot", Picture},
                              Display);
    // Skips only when xvfb-run itself reports an error; any other failing status goes on to the
    // assertion below.
    if (R.Status != 0 && R.Output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "the virtual display does not start here: " << R.Output;
    ASSERT_EQ(R.Status, 0) << R.Output;
    // The report window's picture takes its name from the main one with "-text1" added: board.png
    // gives board-text1.png.
    const platform::HBITMAP Bitmap = platform::LoadPng(Settings.File("board-text1.png"));
    ASSERT_NE(Bitmap, platform::HBITMAP{}) << R.Output;
    platform::DeleteObject(Bitmap);
}
#endif
