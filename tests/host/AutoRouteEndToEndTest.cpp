// The autorouter in the real host with the real module, headless, on the demo board: a guide
// run prepares the board, posts its messages to the workspace's message list (which the host
// prints with their classes) and leaves the saved board as it was.
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace hosttest;

namespace {

TRun RunVexlor(const TTempFolder& Settings, const std::vector<std::string>& Args) {
    return RunProgram(VEXLOR_REAL_HOST, Args, "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " ");
}

const std::string DemoBoard = std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb";

// The saved text without its first record, which names the file and the time of the save.
std::string Body(const std::string& Text) { return Text.substr(Text.find('\n') + 1); }

}  // namespace

TEST(AutoRouteEndToEnd, AGuideRunReportsAndLeavesTheBoardAsItWas) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Before = Settings.Path + "/before.pcb";
    const std::string After = Settings.Path + "/after.pcb";
    TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--format", "ascii", "--save-as", Before});
    ASSERT_EQ(R.Status, 0) << R.Output;
    R = RunVexlor(Settings, {"--headless", DemoBoard, "--run", "PCB:AutoRoute|Action=Guide", "--format", "ascii",
                             "--save-as", After});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_NE(R.Output.find("[Zelta Event] Routing Started \n"), std::string::npos) << R.Output;
    EXPECT_TRUE(std::regex_search(R.Output, std::regex(R"(\[Routing Status\] \d+ of \d+ connections routed \()")))
        << R.Output;
    // the time is whole seconds: a slow build may take one
    EXPECT_TRUE(std::regex_search(
        R.Output, std::regex(R"(\[Zelta Event\] Routing finished  with 0 contentions\(s\)\. Failed to complete \d+ )"
                             R"(connection\(s\) in \d+ Seconds?\n)")))
        << R.Output;
    EXPECT_EQ(Body(ReadFile(After)), Body(ReadFile(Before)));
}

TEST(AutoRouteEndToEnd, PauseAndStopWithoutARunDoNothing) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--run", "PCB:AutoRoute|Action=Stop", "--run",
                                  "PCB:AutoRoute|Action=Pause"});
    EXPECT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("[Zelta Event]"), std::string::npos) << R.Output;
}

TEST(AutoRouteEndToEnd, ARoomIsChosenInTheViewAndRouted) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    // a room over U1 by its two corners; then a click beside it asks again, one inside it
    // routes it, and Esc ends the choice
    const std::string Input = Settings.Write("input.txt",
                                             "move 200mil 2000mil\nclick\nmove 1400mil 2600mil\nclick\nkey Escape\n"
                                             "move 2000mil 3000mil\nclick\nmove 800mil 2300mil\nclick\nkey Escape\n");
    // the room's placement brings up the system's font configuration, whose one-time caches
    // the leak check would count
    const std::string Suppressions = Settings.Write("lsan.supp", "leak:libfontconfig.so\n");
    TRun R = RunProgram(
        VEXLOR_REAL_HOST,
        {"--headless", DemoBoard, "--input", Input, "--run", "PCB:PlaceRoom", "--run", "PCB:AutoRoute|Action=Room"},
        "env TRAZELLE_SETTINGS_DIR=" + Quote(Settings.Path) + " LSAN_OPTIONS=suppressions=" + Quote(Suppressions) +
            " ");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("not available"), std::string::npos) << R.Output;
    const std::size_t Start = R.Output.find("Status 2: Click on Room to Autoroute\nStatus 3: AutoRouteOne\n");
    ASSERT_NE(Start, std::string::npos) << R.Output;
    // the room's routing builds the map in between the second and the third prompt
    std::vector<std::size_t> Prompts;
    for (std::size_t At = R.Output.find("Status 2: Choose the room to route.\n", Start); At != std::string::npos;
         At = R.Output.find("Status 2: Choose the room to route.\n", At + 1))
        Prompts.push_back(At);
    ASSERT_EQ(Prompts.size(), 3u) << R.Output;
    const auto MapBuiltBetween = [&](std::size_t From, std::size_t To) {
        const std::size_t At = R.Output.find("Status 2: Creating topology map\n", From);
        return At != std::string::npos && At < To;
    };
    EXPECT_FALSE(MapBuiltBetween(Prompts[0], Prompts[1])) << R.Output;
    EXPECT_TRUE(MapBuiltBetween(Prompts[1], Prompts[2])) << R.Output;
    EXPECT_TRUE(
        std::regex_search(R.Output, std::regex(R"(\[Zelta Event\] Routing finished  with 0 contentions\(s\)\.)")))
        << R.Output;
}
