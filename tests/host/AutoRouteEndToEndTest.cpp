// The autorouter in the real host with the real module, headless, on the demo board: a guide
// run prepares the board, posts its messages to the workspace's message list (which the host
// prints with their classes) and leaves the saved board as it was.
#include "HostTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <string_view>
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

namespace {

// The tracks of a saved ASCII board that are no pieces of a poured polygon (those carry the
// polygon's index): a board opened again pours its polygons anew, so their pieces may differ.
std::size_t TrackCountOutsidePolygons(const std::string& Text) {
    std::size_t N = 0;
    for (std::size_t At = Text.find("RECORD=Track|"); At != std::string::npos;
         At = Text.find("RECORD=Track|", At + 1)) {
        const std::string_view Record = std::string_view(Text).substr(At, Text.find('\n', At) - At);
        N += Record.find("|POLYGON=") == std::string_view::npos;
    }
    return N;
}

}  // namespace

// The whole strategy on the demo board takes minutes in the sanitizer build: the test runs when
// TRAZELLE_ROUTE_DEMO is set (scripts or a release-like build), and is skipped otherwise.
TEST(AutoRouteEndToEnd, RouteAllRoutesTheUnroutedDemoBoardByItsStrategy) {
    if (!std::getenv("TRAZELLE_ROUTE_DEMO")) GTEST_SKIP() << "set TRAZELLE_ROUTE_DEMO=1 to route the demo board";
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Answers = Settings.Write("answers.txt", "[ZeltaSetup]\n@press=Button_OK\n");
    const std::string Report = Settings.Path + "/routed.DRC";
    const std::string Unrouted = Settings.Path + "/unrouted.pcb";
    const std::string Routed = Settings.Path + "/routed.pcb";
    const std::string Again = Settings.Path + "/again.pcb";
    TRun R =
        RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Answers, "--run", "PCB:UnRoute|Object=ALL",
                             "--format", "ascii", "--save-as", Unrouted, "--run", "PCB:AutoRoute|Action=Start", "--run",
                             "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|RuleKind2=ShortCircuit|"
                             "DRCFileName=" +
                                 Report,
                             "--save-as", Routed});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("not available"), std::string::npos) << R.Output;
    // the passes of the board's strategy in its order, each started and completed once, after
    // the routing started (the plane fan-out runs inside the first)
    std::vector<std::string> Events;
    static const std::regex Event(R"(\[Zelta Event\] ([^\n]*?)( in \d+ [^\n]*)?\n)");
    for (std::sregex_iterator It(R.Output.begin(), R.Output.end(), Event), End; It != End; ++It)
        Events.push_back((*It)[1]);
    std::vector<std::string> Expected = {"Routing Started "};
    for (const char* Pass :
         {"Memory", "Fan out to Plane", "Layer Patterns", "Main", "Completion", "Straighten", "Smooth"})
        Expected.insert(Expected.end(), {std::string("Starting ") + Pass, std::string("Completed ") + Pass});
    ASSERT_EQ(Events.size(), Expected.size() + 1) << R.Output;
    EXPECT_EQ(std::vector<std::string>(Events.begin(), Events.end() - 1), Expected);
    // the final report names the connections the last status line leaves
    std::smatch Status;
    std::string::const_iterator From = R.Output.begin();
    std::smatch M;
    static const std::regex StatusLine(R"(\[Routing Status\] (\d+) of (\d+) connections routed)");
    while (std::regex_search(From, R.Output.cend(), M, StatusLine)) {
        Status = M;
        From = M[0].second;
    }
    ASSERT_FALSE(Status.empty()) << R.Output;
    const int Left = std::stoi(Status[2]) - std::stoi(Status[1]);
    EXPECT_EQ(Events.back().rfind("Routing finished  with ", 0), 0u) << Events.back();
    EXPECT_NE(Events.back().find(". Failed to complete " + std::to_string(Left) + " connection(s)"), std::string::npos)
        << Events.back();
    // no clearance or short-circuit violation on the routed board
    EXPECT_NE(ReadFile(Report).find("Violations Detected : 0"), std::string::npos) << ReadFile(Report);
    // the saved board opens with its routes
    R = RunVexlor(Settings, {"--headless", Routed, "--format", "ascii", "--save-as", Again});
    ASSERT_EQ(R.Status, 0) << R.Output;
    const std::size_t Tracks = TrackCountOutsidePolygons(ReadFile(Routed));
    EXPECT_GT(Tracks, TrackCountOutsidePolygons(ReadFile(Unrouted)));
    EXPECT_EQ(TrackCountOutsidePolygons(ReadFile(Again)), Tracks);
}
