// Interactive processes in the real host, headless, driven by input scripts: MoveObject moves
// a component of the demo board along a pointer path and the saved board has it at the new
// place; undo takes the move back; Esc leaves the board as it was; a bad script line stops the
// run with its line number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"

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

TEST_F(InteractiveEndToEnd, ABadScriptLineStopsTheRunNamingTheLine) {
    const std::string Path = Script("bad.txt", "move 1 2\nclick twice\n");
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--input", Path});
    EXPECT_EQ(R.Status, 2);
    EXPECT_NE(R.Output.find("bad.txt, line 2: click takes a button"), std::string::npos) << R.Output;
}

}  // namespace
