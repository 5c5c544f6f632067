// The clipboard and the jumps in the real host, headless, on the demo board with a free pad
// "1" added: an array paste of the pad names four pads 100 mil apart and leaves the clipboard
// pad named "5"; a negative count fails with its message; a new board's unset marker says so.
// On an X display an interactive paste following the cursor is saved as a picture.
#include "HostTestSupport.h"

#include <algorithm>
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

// Selects the pads that belong to no component, so the Copy that follows takes the pad added by
// the fixture and no component's pad.
const std::string SelectFreePads = "PCB:RunQuery|Expr=IsPad And Not IsComponentPad|Select=True|Mask=False";

// "NAME=...|X=...|Y=..." of every free pad of a saved board.
std::vector<std::string> FreePads(const std::string& File) {
    std::vector<std::string> Pads;
    const std::string Text = ReadFile(File);
    // The search goes on one character past the last hit, so no record is found twice. Each record
    // is cut at its newline, which keeps the field searches below from running into the next
    // record.
    for (std::size_t At = Text.find("|RECORD=Pad|"); At != std::string::npos; At = Text.find("|RECORD=Pad|", At + 1)) {
        const std::string Line = Text.substr(At, Text.find('\n', At) - At);
        // A pad of a component carries this field; a free pad does not.
        if (Line.find("|COMPONENT=") != std::string::npos) continue;
        const std::size_t Name = Line.find("|NAME=");
        const std::size_t End = Line.find("|XSIZE=");
        // Name + 1 drops the leading bar and the cut stops before "|XSIZE=":
        // "|NAME=1|X=0mil|Y=0mil|XSIZE=40mil" gives "NAME=1|X=0mil|Y=0mil". This relies on the
        // saved order of the fields, with NAME, X and Y directly before XSIZE.
        Pads.push_back(Line.substr(Name + 1, End - Name - 1));
    }
    return Pads;
}

// Prepares a board with one known free pad before each test. GoogleTest builds a new fixture
// object per test, so the settings folder, the board and the files written there are not shared
// between tests.
class ClipboardEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
        const std::string Plain = Settings.Path + "/plain.pcb";
        // The demo board is first saved as ASCII so that a record can be added as plain text. A
        // fatal failure in SetUp keeps the test body from running on a board that was not
        // prepared.
        ASSERT_EQ(RunVexlor(Settings, {"--headless", DemoBoard, "--format", "ascii", "--save-as", Plain}).Status, 0);
        // The demo board with one free pad "1" at (5000 mil, 1000 mil).
        std::string Text = ReadFile(Plain);
        // The new record goes right after the last pad's line, which keeps the pad records
        // together.
        const std::size_t Last = Text.rfind("|RECORD=Pad|");
        ASSERT_NE(Last, std::string::npos);
        const std::size_t After = Text.find('\n', Last) + 1;
        // The record has no COMPONENT field, which makes the pad free for both the query and
        // FreePads. Its closing newline keeps the following record on a line of its own.
        Text.insert(After,
                    "|RECORD=Pad|INDEXFORSAVE=999|SELECTION=FALSE|LAYER=TOP|LOCKED=FALSE|POLYGONOUTLINE=FALSE"
                    "|USERROUTED=TRUE|NAME=1|X=5000mil|Y=1000mil|XSIZE=40mil|YSIZE=50mil|SHAPE=RECTANGLE"
                    "|HOLESIZE=0mil|ROTATION=0.000|PLATED=TRUE|DAISYCHAIN=Load|PADMODE=0\n");
        Board = Settings.Write("pad.pcb", Text);
    }
    TTempFolder Settings;
    // Path of the prepared board, filled in at the end of SetUp.
    std::string Board;
};

TEST_F(ClipboardEndToEnd, AnArrayPasteOfAPadNamesEachCopyAndTheClipboardPadGoesOn) {
    const std::string Saved = Settings.Path + "/array.pcb";
    // The processes share one session, so the clipboard lasts from paste to paste. The copy's
    // reference point is the pad's own centre, so copies land exactly on the given location:
    // Count=4 puts "1" to "4" at X 0, 100, 200 and 300 mil, Count=0 adds nothing, and the last
    // paste puts "5" at (0, 500 mil).
    const TRun R = RunVexlor(
        Settings,
        {"--headless", Board, "--run", SelectFreePads, "--run", "PCB:Copy|Location.X=5000mil|Location.Y=1000mil",
         "--run", "PCB:Paste|Array=TRUE|Count=4|Increment=1|XStep=100mil|YStep=0|Location1.X=0|Location1.Y=0", "--run",
         "PCB:Paste|Array=TRUE|Count=0|Location1.X=0|Location1.Y=0", "--run",
         "PCB:Paste|Array=TRUE|Count=1|Location1.X=0|Location1.Y=500mil", "--format", "ascii", "--save-as", Saved});
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::vector<std::string> Pads = FreePads(Saved);
    std::sort(Pads.begin(), Pads.end());
    // Six pads are expected: the original at (5000 mil, 1000 mil), four from the first array and
    // one from the last. The order is that of text sorting, so "X=0mil" comes before "X=5000mil"
    // among the two pads named "1".
    EXPECT_EQ(Pads,
              (std::vector<std::string>{"NAME=1|X=0mil|Y=0mil", "NAME=1|X=5000mil|Y=1000mil", "NAME=2|X=100mil|Y=0mil",
                                        "NAME=3|X=200mil|Y=0mil", "NAME=4|X=300mil|Y=0mil", "NAME=5|X=0mil|Y=500mil"}));
}

TEST_F(ClipboardEndToEnd, ANegativeCountFailsWithItsMessage) {
    const TRun R = RunVexlor(
        Settings, {"--headless", Board, "--run", SelectFreePads, "--run", "PCB:Copy|Location.X=0|Location.Y=0", "--run",
                   "PCB:Paste|Array=TRUE|Count=-1|Location1.X=0|Location1.Y=0"});
    // The refused paste must also show in the exit status, not just in the message.
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Output.find("Message box \"Vexlor Error\": Invalid Repeat Count"), std::string::npos) << R.Output;
}

TEST_F(ClipboardEndToEnd, AMarkerOfANewBoardHasNotBeenSet) {
    // Runs on a new board and not on the prepared one. An unset marker is reported but is no
    // failure, so the status stays 0.
    const TRun R = RunVexlor(Settings, {"--headless", "--new", "PCB", "--run", "PCB:Jump|Object=JUMPTOLOCATION4"});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("Location Marker 4 has not been set."), std::string::npos) << R.Output;
}

}  // namespace

// An interactive paste of a component follows the cursor in the window; the pictures before,
// during and after are saved under the build folder's pictures/clipboard for looking at.
TEST_F(ClipboardEndToEnd, AnInteractivePasteFollowsTheCursorInTheWindow) {
#ifndef VEXLOR_XVFB_RUN
    GTEST_SKIP() << "no X server: xvfb-run is not installed";
#else
    const std::string Pictures = std::string(TRAZELLE_PICTURE_DIR) + "/clipboard";
    std::filesystem::create_directories(Pictures);
    // Pictures from an earlier run would satisfy the checks below even if this run saved none.
    // Removing a file that does not exist is no error here.
    for (const char* Name : {"paste-moving.png", "paste-moved.png", "array.png"})
        std::filesystem::remove(Pictures + "/" + Name);
    // Two pictures are taken with the cursor 200 mil further right and 100 mil further up for the
    // second, both before the click, while the paste is still following the cursor.
    const std::string Script = Settings.Write("paste.txt",
                                              "move 1500mil 1500mil\n"
                                              "move 2600mil 1600mil\n"
                                              "picture " +
                                                  Pictures +
                                                  "/paste-moving.png\n"
                                                  "move 2800mil 1700mil\n"
                                                  "picture " +
                                                  Pictures +
                                                  "/paste-moved.png\n"
                                                  "click\n");
    // One-time allocations inside these system libraries would otherwise count as leaks and fail a
    // leak-checked build.
    const std::string Suppressions =
        Settings.Write("lsan.supp", "leak:libfontconfig\nleak:libdbus-1\nleak:libX11\nleak:libxcb\n");
    // This run leaves out --headless because it needs a real window. The platform and Wayland
    // variables are unset so that Qt uses the X display xvfb-run provides, and -a lets xvfb-run
    // pick a free display number, so parallel runs do not collide.
    const TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {DemoBoard, "--input", Script, "--run", "PCB:RunQuery|Expr=IsComponent|Select=True|Mask=False", "--run",
         "PCB:Copy|Location.X=1500mil|Location.Y=1500mil", "--run", "PCB:Paste", "--run",
         "PCB:Paste|Array=TRUE|Count=3|XStep=700mil|YStep=0|Location1.X=200mil|Location1.Y=3600mil", "--screenshot",
         Pictures + "/array.png"},
        "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) +
            " XDG_RUNTIME_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) + " " +
            Quote(VEXLOR_XVFB_RUN) + " -a -s '-screen 0 1600x1000x24' ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    const std::string Moving = ReadFile(Pictures + "/paste-moving.png"),
                      Moved = ReadFile(Pictures + "/paste-moved.png");
    // Both pictures must have content before they are compared; otherwise one missing picture
    // would pass as a difference.
    ASSERT_FALSE(Moving.empty());
    ASSERT_FALSE(Moved.empty());
    EXPECT_NE(Moving, Moved);
    EXPECT_FALSE(ReadFile(Pictures + "/array.png").empty());
#endif
}
