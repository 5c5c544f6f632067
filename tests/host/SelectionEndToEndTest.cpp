// The selection scopes in the real host, headless, on the demo board, read back from the saved
// text board's SELECTION fields: the connected copper of U1's first pad picked by an input
// script, and everything selected then deselected again.
#include "HostTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

// The selected records of a saved text board, each line whole.
std::vector<std::string> SelectedRecords(const std::string& File) {
    std::vector<std::string> Lines;
    const std::string Text = ReadFile(File);
    for (std::size_t At = 0; At < Text.size();) {
        const std::size_t End = std::min(Text.find('\n', At), Text.size());
        const std::string Line = Text.substr(At, End - At);
        if (Line.find("|SELECTION=TRUE|") != std::string::npos) Lines.push_back(Line);
        At = End + 1;
    }
    return Lines;
}

class SelectionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n"); }
    TTempFolder Settings;
};

TEST_F(SelectionEndToEnd, ConnectedCopperOfAPickedPadSelectsItsCopperOnly) {
    const std::string Script = Settings.Write("copper.txt", "move 400mil 2200mil   # U1's first pad\nclick\n");
    const std::string Saved = Settings.Path + "/copper.pcb";
    const TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--input", Script, "--run",
                                        "PCB:Select|Scope=ConnectedCopper", "--format", "ascii", "--save-as", Saved});
    ASSERT_EQ(R.Status, 0) << R.Output;
    const std::vector<std::string> Selected = SelectedRecords(Saved);
    ASSERT_GE(Selected.size(), 2u);
    // The pad and the copper it touches, of one net.
    const auto NetOf = [](const std::string& Line) {
        const std::size_t At = Line.find("|NET=");
        return At == std::string::npos ? std::string() : Line.substr(At, Line.find('|', At + 1) - At);
    };
    for (const std::string& Line : Selected) {
        EXPECT_EQ(NetOf(Line), NetOf(Selected.front())) << Line;
        EXPECT_TRUE(Line.find("|RECORD=Pad|") != std::string::npos || Line.find("|RECORD=Track|") != std::string::npos)
            << Line;
    }
}

TEST_F(SelectionEndToEnd, EverythingSelectedAndDeselectedAgain) {
    const std::string All = Settings.Path + "/all.pcb", None = Settings.Path + "/none.pcb";
    TRun R = RunVexlor(
        Settings, {"--headless", DemoBoard, "--run", "PCB:Select|Scope=All", "--format", "ascii", "--save-as", All});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_GT(SelectedRecords(All).size(), 100u);
    R = RunVexlor(Settings, {"--headless", DemoBoard, "--run", "PCB:Select|Scope=All", "--run",
                             "PCB:DeSelect|Scope=All", "--format", "ascii", "--save-as", None});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_TRUE(SelectedRecords(None).empty());
}

}  // namespace
