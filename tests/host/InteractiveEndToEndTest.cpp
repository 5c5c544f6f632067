// Interactive processes in the real host, headless, driven by input scripts: MoveObject moves
// a component of the demo board along a pointer path and the saved board has it at the new
// place; undo takes the move back; Esc leaves the board as it was; a bad script line stops the
// run with its line number; on an X display the same scripts drive the window.
#include "HostTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

// The saved board without its first record (which carries the file's name, date and time).
std::string Body(const std::string& File) {
    const std::string Text = ReadFile(File);
    return Text.substr(Text.find('\n') + 1);
}

// The component record of U1 (the first one saved).
std::string FirstComponent(const std::string& File) {
    const std::string Text = ReadFile(File);
    const std::size_t At = Text.find("|RECORD=Component|ID=0|");
    return At == std::string::npos ? std::string() : Text.substr(At, Text.find('\n', At) - At);
}

class InteractiveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
        Plain = Settings.Path + "/plain.pcb";
        ASSERT_EQ(RunVexlor(Settings, {"--headless", DemoBoard, "--format", "ascii", "--save-as", Plain}).Status, 0);
    }
    std::string Script(const std::string& Name, const std::string& Text) {
        Settings.Write(Name, Text);
        return Settings.Path + "/" + Name;
    }
    TTempFolder Settings;
    std::string Plain;
};

TEST_F(InteractiveEndToEnd, MoveObjectMovesAComponentAlongThePointerPathAndUndoTakesItBack) {
    const std::string Path = Script("move.txt",
                                    "move 400mil 2200mil   # U1's first pad\n"
                                    "click\n"
                                    "move 600mil 2200mil\n"
                                    "move 900mil 2150mil\n"
                                    "click\n");
    const std::string Moved = Settings.Path + "/moved.pcb";
    TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--input", Path, "--run", "PCB:MoveObject|Object=Component",
                                  "--format", "ascii", "--save-as", Moved});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Status 2: Moving Component DIP14 U1"), std::string::npos) << R.Output;
    EXPECT_NE(FirstComponent(Moved).find("|X=900mil|Y=2160mil|PATTERN=DIP14|"), std::string::npos)
        << FirstComponent(Moved);

    const std::string Undone = Settings.Path + "/undone.pcb";
    R = RunVexlor(Settings, {"--headless", DemoBoard, "--input", Path, "--run", "PCB:MoveObject|Object=Component",
                             "--run", "PCB:Undo", "--format", "ascii", "--save-as", Undone});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(FirstComponent(Undone), FirstComponent(Plain));
}

TEST_F(InteractiveEndToEnd, EscDuringTheMoveLeavesTheBoardAsItWas) {
    const std::string Path = Script("esc.txt",
                                    "move 400mil 2200mil\n"
                                    "click\n"
                                    "move 600mil 2200mil\n"
                                    "key Space\n"
                                    "key L\n"
                                    "move 900mil 2150mil\n"
                                    "key Esc\n");
    const std::string Kept = Settings.Path + "/kept.pcb";
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--input", Path, "--run",
                                        "PCB:MoveObject|Object=Component", "--format", "ascii", "--save-as", Kept});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Body(Kept), Body(Plain));
}

// A track carried within the clearance of another net's track: the check after the move
// reports the pair.
TEST_F(InteractiveEndToEnd, ATrackMovedOntoAnotherNetIsReportedByTheCheck) {
    const std::string Path = Script("track.txt",
                                    "move 4010mil 2940mil\n"
                                    "click\n"
                                    "move 4070mil 2940mil   # beside the track at 4090 mil\n"
                                    "click\n");
    const std::string Report = Settings.Path + "/moved.DRC";
    const TRun R =
        RunVexlor(Settings, {"--headless", DemoBoard, "--input", Path, "--run", "PCB:MoveObject|Object=Track", "--run",
                             "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|DRCFileName=" + Report});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Status 2: Moving Track (4010mil,2880mil)(4010mil,3000mil)  Top Layer"), std::string::npos)
        << R.Output;
    const std::string Text = ReadFile(Report);
    EXPECT_NE(Text.find("Violation between Track (4080mil,2940mil)(4080mil,3060mil)  Top Layer and"), std::string::npos)
        << Text;
    EXPECT_NE(Text.find("Track (4090mil,2880mil)(4090mil,3000mil)  Top Layer"), std::string::npos) << Text;
}

// Without an input script nobody can point: the process is given up at once and the board
// stays as it was.
TEST_F(InteractiveEndToEnd, WithoutAScriptAnInteractiveProcessIsGivenUp) {
    const std::string Kept = Settings.Path + "/kept.pcb";
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--run", "PCB:MoveObject|Object=Component", "--format",
                                        "ascii", "--save-as", Kept});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Body(Kept), Body(Plain));
}

TEST_F(InteractiveEndToEnd, ABadScriptLineStopsTheRunNamingTheLine) {
    const std::string Path = Script("bad.txt", "move 1 2\nclick twice\n");
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--input", Path});
    EXPECT_EQ(R.Status, 2);
    EXPECT_NE(R.Output.find("bad.txt, line 2: click takes a button"), std::string::npos) << R.Output;
}

}  // namespace

// The same kind of script drives the window on an X display: pictures taken before and during
// the move (the exclusive-or feedback) and after auto-pan at the view's right edge are saved
// under the build folder's pictures/interactive for looking at; the move changes the picture
// and the pan changes it again.
TEST_F(InteractiveEndToEnd, ScriptsDriveTheWindowOnAnXDisplay) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "no X server: xvfb-run is not installed";
#else
    const std::string Pictures = std::string(TRAZELLE_PICTURE_DIR) + "/interactive";
    std::filesystem::create_directories(Pictures);
    for (const char* Name : {"before.png", "mid-move.png", "auto-pan.png", "after.png"})
        std::filesystem::remove(Pictures + "/" + Name);
    const std::string Path = Script("window.txt",
                                    "move 400mil 2200mil\n"
                                    "picture " +
                                        Pictures +
                                        "/before.png\n"
                                        "click\n"
                                        "move 1500mil 1100mil\n"
                                        "picture " +
                                        Pictures +
                                        "/mid-move.png\n"
                                        "move 300 300\n"
                                        "move 760 300   # beyond the view's right edge\n"
                                        "wait 300\n"
                                        "move 600 300\n"
                                        "picture " +
                                        Pictures +
                                        "/auto-pan.png\n"
                                        "key Esc\n");
    const std::string Suppressions =
        Settings.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libxcb\n");
    const TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {DemoBoard, "--input", Path, "--run", "PCB:MoveObject|Object=Component", "--screenshot",
         Pictures + "/after.png"},
        "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
            " XDG_RUNTIME_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " +
            Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1000x24' ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    const std::string Before = ReadFile(Pictures + "/before.png"), Mid = ReadFile(Pictures + "/mid-move.png"),
                      Pan = ReadFile(Pictures + "/auto-pan.png");
    ASSERT_FALSE(Before.empty());
    ASSERT_FALSE(Mid.empty());
    ASSERT_FALSE(Pan.empty());
    EXPECT_NE(Before, Mid);
    EXPECT_NE(Mid, Pan);

    // A track moving beside another net's track, its violation highlighted during the move.
    std::filesystem::remove(Pictures + "/violation.png");
    const std::string Track = Script("window-track.txt",
                                     "move 4010mil 2940mil\n"
                                     "click\n"
                                     "move 4070mil 2940mil\n"
                                     "picture " +
                                         Pictures +
                                         "/violation.png\n"
                                         "key Esc\n");
    const TRun T = RunProgram(
        VEXLOR_REAL_HOST,
        {DemoBoard, "--input", Track, "--run", "PCB:MoveObject|Object=Track", "--screenshot",
         Pictures + "/after-track.png"},
        "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
            " XDG_RUNTIME_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " +
            Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1000x24' ");
    ASSERT_EQ(T.Status, 0) << T.Output;
    EXPECT_FALSE(ReadFile(Pictures + "/violation.png").empty());
#endif
}
