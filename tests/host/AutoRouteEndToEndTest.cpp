// The autorouter in the real host with the real module, headless, on the demo board: a guide
// run prepares the board, posts its messages to the workspace's message list (which the host
// prints with their classes) and leaves the saved board as it was.
#include "HostTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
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
    // the time is whole seconds, after whole minutes when a slow (sanitizer, loaded) build takes
    // more than one
    EXPECT_TRUE(std::regex_search(
        R.Output, std::regex(R"(\[Zelta Event\] Routing finished  with 0 contentions\(s\)\. Failed to complete \d+ )"
                             R"(connection\(s\) in (\d+ Minutes? )?\d+ Seconds?\n)")))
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

// The whole strategy on the unrouted demo board (about a minute in the sanitizer build).
TEST(AutoRouteEndToEnd, RouteAllRoutesTheUnroutedDemoBoardByItsStrategy) {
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

namespace {

// A field of a saved record line; empty when the line has none.
std::string Field(const std::string& Line, const std::string& Key) {
    const std::size_t At = Line.find("|" + Key + "=");
    if (At == std::string::npos) return {};
    const std::size_t From = At + Key.size() + 2;
    return Line.substr(From, Line.find_first_of("|\r\n", From) - From);
}

double Mils(const std::string& Value) { return std::stod(Value); }

// What a saved ASCII board says of its nets: each net's name by its file id, the nets of the
// routed tracks (pour pieces aside), and each pad's place, net and component.
struct TSavedNets {
    std::vector<std::string> Names;
    std::set<std::string> Routed;
    struct TPad {
        double X, Y;
        std::string Net, Component;
    };
    std::vector<TPad> Pads;
    explicit TSavedNets(const std::string& Text) {
        std::istringstream In(Text);
        std::vector<std::string> TrackNets;
        for (std::string Line; std::getline(In, Line);) {
            const std::string Kind = Field(Line, "RECORD");
            if (Kind == "Net") Names.push_back(Field(Line, "NAME"));
            if (Kind == "Track" && !Field(Line, "NET").empty() && Field(Line, "POLYGON").empty())
                TrackNets.push_back(Field(Line, "NET"));
            if (Kind == "Pad")
                Pads.push_back(
                    {Mils(Field(Line, "X")), Mils(Field(Line, "Y")), Field(Line, "NET"), Field(Line, "COMPONENT")});
        }
        for (const std::string& Id : TrackNets) Routed.insert(Names.at(std::stoul(Id)));
        for (TPad& P : Pads)
            if (!P.Net.empty()) P.Net = Names.at(std::stoul(P.Net));
    }
    // The nets of the pads that the test gives way to.
    template <class TTakes>
    std::set<std::string> PadNets(TTakes Takes) const {
        std::set<std::string> Nets;
        for (const TPad& P : Pads)
            if (!P.Net.empty() && Takes(P)) Nets.insert(P.Net);
        return Nets;
    }
};

struct TChoiceCase {
    const char* Action;
    const char* Input;
};

void PrintTo(const TChoiceCase& C, std::ostream* Out) { *Out << C.Action; }

class AutoRouteChoice : public ::testing::TestWithParam<TChoiceCase> {};

}  // namespace

// The one-object actions on the unrouted demo board route only what the click (or the two
// corners) chose, and the choice ends with Esc: the net of the pad clicked, the connection line
// clicked between U1_1's two pads, the connections of the DIP clicked, the connections with
// both ends in the area.
TEST_P(AutoRouteChoice, RoutesOnlyWhatIsChosen) {
    const TChoiceCase& C = GetParam();
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Input = Settings.Write("input.txt", C.Input);
    const std::string Routed = Settings.Path + "/routed.pcb";
    TRun R = RunVexlor(Settings,
                       {"--headless", DemoBoard, "--input", Input, "--run", "PCB:UnRoute|Object=ALL", "--run",
                        std::string("PCB:AutoRoute|Action=") + C.Action, "--format", "ascii", "--save-as", Routed});
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(R.Output.find("not available"), std::string::npos) << R.Output;
    const TSavedNets Board(ReadFile(Routed));
    ASSERT_FALSE(Board.Routed.empty()) << R.Output;
    const std::string Action = C.Action;
    if (Action == "Net" || Action == "Connection") {
        EXPECT_EQ(Board.Routed, std::set<std::string>{"U1_1"});
    } else if (Action == "Component") {
        // the DIP whose pin 1 lies at (400, 2200) mil
        std::string Dip;
        for (const auto& P : Board.Pads)
            if (P.X == 400 && P.Y == 2200) Dip = P.Component;
        const auto OnDip = Board.PadNets([&](const TSavedNets::TPad& P) { return P.Component == Dip; });
        for (const std::string& Net : Board.Routed) EXPECT_TRUE(OnDip.count(Net)) << Net;
    } else {
        // a routed net has at least two pads in the area (300, 1700) - (500, 2300) mil
        std::map<std::string, int> Inside;
        for (const auto& P : Board.Pads)
            if (!P.Net.empty() && P.X >= 300 && P.X <= 500 && P.Y >= 1700 && P.Y <= 2300) ++Inside[P.Net];
        EXPECT_TRUE(Board.Routed.count("U1_1"));
        for (const std::string& Net : Board.Routed) EXPECT_GE(Inside[Net], 2) << Net;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, AutoRouteChoice,
    ::testing::Values(TChoiceCase{"Net", "move 400mil 1800mil\nclick\nkey Escape\n"},
                      TChoiceCase{"Connection", "move 400mil 2000mil\nclick\nkey Escape\n"},
                      TChoiceCase{"Component", "move 700mil 2350mil\nclick\nkey Escape\n"},
                      TChoiceCase{"Area", "move 300mil 1700mil\nclick\nmove 500mil 2300mil\nclick\nkey Escape\n"}),
    [](const ::testing::TestParamInfo<TChoiceCase>& Info) { return std::string(Info.param.Action); });

// "Simple Cleanup" chosen in the setup form on the routed demo board runs its three passes in
// order, and the check finds the same violations after it as before.
TEST(AutoRouteEndToEnd, SimpleCleanupOnTheRoutedBoardLeavesNoNewViolation) {
    TTempFolder Settings;
    Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
    const std::string Answers =
        Settings.Write("answers.txt", "[ZeltaSetup]\nGrid_Strategies=Simple Cleanup\n@press=Button_OK\n");
    const auto Check = [&](const std::string& Report) {
        return "PCB:DesignRuleCheck|Parametric=True|RuleKind1=Clearance|RuleKind2=ShortCircuit|DRCFileName=" +
               Settings.Path + "/" + Report;
    };
    TRun R = RunVexlor(Settings, {"--headless", DemoBoard, "--answers", Answers, "--run", Check("before.DRC"), "--run",
                                  "PCB:AutoRoute|Action=Start", "--run", Check("after.DRC")});
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::vector<std::string> Events;
    static const std::regex Event(R"(\[Zelta Event\] (Starting|Completed) (\w+))");
    for (std::sregex_iterator It(R.Output.begin(), R.Output.end(), Event), End; It != End; ++It)
        Events.push_back((*It)[1].str() + " " + (*It)[2].str());
    EXPECT_EQ(Events, (std::vector<std::string>{"Starting Straighten", "Completed Straighten", "Starting Smooth",
                                                "Completed Smooth", "Starting Spread", "Completed Spread"}))
        << R.Output;
    // the reports from their first rule to the time taken: the same rules, the same violations
    const auto Violations = [&](const std::string& Report) {
        const std::string Text = ReadFile(Settings.Path + "/" + Report);
        const std::size_t From = std::min(Text.find("Processing Rule"), Text.size());
        return Text.substr(From, Text.find("Time Elapsed", From) - From);
    };
    ASSERT_FALSE(Violations("before.DRC").empty());
    EXPECT_EQ(Violations("after.DRC"), Violations("before.DRC"));
}
