#include "autoroute/RouterControl.h"

#include "ScratchSettings.h"
#include "autoroute/AutoRouteCommand.h"
#include "autoroute/RouterSettings.h"
#include "autoroute/Strategies.h"
#include "autoroute/Traces.h"
#include "model/board/LayerStack.h"
#include "model/robots/Events.h"
#include "platform/core/IniFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "rules/RuleKinds.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/server/MessageListServices.h"
#include "tests/rules/RuleCheckBoard.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>

namespace trazelle::test {
namespace {

// A run's durations follow the machine's load: messages are compared with every duration
// read as "0 Seconds".
std::string AtNoTime(const std::string& Line) {
    static const std::regex Duration(R"( in (\d+ Hours? )?(\d+ Minutes? )?\d+ Seconds?)");
    return std::regex_replace(Line, Duration, " in 0 Seconds");
}

using namespace trazelle::autoroute;

class TCapturedMessages : public TMessageListServices {
public:
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override { Lines.clear(); }
    void AddMessage(const THostMessage& M) override {
        Lines.push_back(M.Class + "|" + M.Text);
        if (M.Source != "Zelta" || M.ImageIndex != 75) Lines.push_back("unexpected source or image");
        if (M.Replace != (M.Class == "Routing Status")) Lines.push_back("unexpected replace flag");
        if (OnMessage) OnMessage(M.Text);
    }
    std::vector<std::string> Lines;
    std::function<void(const std::string&)> OnMessage;
};

// Counts what reaches it while enabled.
class TCountingRobot : public TRobot {
public:
    TCountingRobot() : TRobot(1000, "Counting") {}
    void HandleEvent(const TPCBEvent& Event) override {
        if (Enabled) ++Events;
        TRobot::HandleEvent(Event);
    }
    int Events = 0;
};

TEST(RouteDuration, Texts) {
    const struct {
        double Seconds;
        const char* Text;
    } Cases[] = {
        {0, "0 Seconds"},
        {1, "1 Second"},
        {59.9, "59 Seconds"},
        {60, "1 Minute 0 Seconds"},
        {3600, "1 Hour 0 Seconds"},
        {3661, "1 Hour 1 Minute 1 Second"},
        {7322, "2 Hours 2 Minutes 2 Seconds"},
    };
    const double Start = 46000.25;
    for (const auto& C : Cases) EXPECT_EQ(FormatRouteDuration(Start, Start + C.Seconds / 86400.0), C.Text) << C.Seconds;
}

TEST(AutoRouteActions, NamesAndTheRecordingSwitch) {
    EXPECT_EQ(AutoRouteActionCode("guide"), raGuide);
    EXPECT_EQ(AutoRouteActionCode(" Stop "), raStop);
    EXPECT_EQ(AutoRouteActionCode("ROOM"), raRoom);
    EXPECT_EQ(AutoRouteActionCode(""), raStart);
    EXPECT_EQ(AutoRouteActionCode("Everything"), raStart);
    EXPECT_EQ(ReadAutoRouteRequest("").Action, raStart);
    EXPECT_EQ(ReadAutoRouteRequest("Action = Setup").Action, raSetup);
    EXPECT_FALSE(ReadAutoRouteRequest("Action=Start").RecordTestResults);
    // the tests' build has the hooks
    EXPECT_TRUE(ReadAutoRouteRequest("Action=Start|RecordTestResults=Toggle").RecordTestResults);
    EXPECT_FALSE(ReadAutoRouteRequest("RecordTestResults=FALSE").RecordTestResults);
}

class RouterControlTest : public RuleCheckTest {
protected:
    RouterControlTest() {
        platform::ResetRegistry();
        if (!EventRouter()) CreateEventRouter();
        InstallMessageListServices(&Messages);
        InstallStrategyUnit();
        RouterHostHooks() = {};
        platform::ClearMessageTranscript();
    }
    ~RouterControlTest() override {
        RouterHostHooks() = {};
        Robot.reset();
        Board.reset();
        ResetStrategyUnit();
        ResetMessageListServices();
        platform::ResetRegistry();
    }
    // Two pads joined by a track and two pads waiting for a route, on a board whose routing-layer
    // rule routes the top layer horizontally and the bottom one vertically (a board's default).
    void TwoNets(bool LayerRule = true) {
        if (LayerRule) Rule(9);
        TNet* A = Net("A");
        FreePad("1", 0, 0, eTopLayer, A);
        FreePad("2", 1000 * Mil, 0, eTopLayer, A);
        Routed = Track(0, 0, 1000 * Mil, 0, A);
        TNet* B = Net("B");
        FreePad("3", 0, 500 * Mil, eTopLayer, B);
        FreePad("4", 1000 * Mil, 500 * Mil, eTopLayer, B);
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> Texts;
        for (const auto& E : platform::MessageTranscript())
            if (E.Kind == platform::TTranscriptKind::Box) Texts.push_back(E.Text);
        return Texts;
    }
    bool Holds(const std::string& Line) const {
        return std::any_of(Messages.Lines.begin(), Messages.Lines.end(),
                           [&](const std::string& L) { return AtNoTime(L) == Line; });
    }

    ScratchSettingsFolder Settings;
    TCapturedMessages Messages;
    std::unique_ptr<TCountingRobot> Robot = std::make_unique<TCountingRobot>();
    TTrack* Routed = nullptr;
};

TEST_F(RouterControlTest, GuidePreparesReportsAndGivesTheBoardBack) {
    TwoNets();
    const int EventsBefore = Robot->Events;
    int EventsInRun = -1;
    RouterHostHooks().ProcessMessages = [&] { EventsInRun = Robot->Events - EventsBefore; };
    RunAutoRoute(*Board, raGuide, false, nullptr);
    EXPECT_EQ(EventsInRun, 0);
    EXPECT_EQ(CurrentAutorouter, nullptr);
    ASSERT_GE(Messages.Lines.size(), 3u);
    EXPECT_EQ(Messages.Lines.front(), "Zelta Event|Routing Started ");
    EXPECT_TRUE(Holds("Routing Status|1 of 2 connections routed (50.00%) in 0 Seconds"));
    EXPECT_EQ(AtNoTime(Messages.Lines.back()),
              "Zelta Event|Routing finished  with 0 contentions(s). Failed to complete 1 connection(s) in 0 Seconds");
    // the track is back, alone, and tagged by nothing; the robots saw nothing of the run
    EXPECT_TRUE(Routed->GetInBoard());
    EXPECT_EQ(Routed->RouterLink, nullptr);
    EXPECT_EQ(Board->Tracks[eTopLayer], Routed);
    EXPECT_EQ(Routed->Next, nullptr);
    EXPECT_EQ(Board->Pads[eTopLayer]->RouterLink, nullptr);
    EXPECT_TRUE(Robot->Enabled);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RouterControlTest, APlaneNetsConnectionsCountNeitherAsRoutedNorAsFailed) {
    // the plane joins its net's pins; the router never routes them, so they are not its to report
    TwoNets();
    TNet* Gnd = Net("GND");
    Board->LayerStack->GetPlane(eInternalPlane1)->SetNetName("GND");
    FreePad("5", 0, 1000 * Mil, eTopLayer, Gnd);
    FreePad("6", 1000 * Mil, 1000 * Mil, eTopLayer, Gnd);
    RunAutoRoute(*Board, raGuide, false, nullptr);
    EXPECT_TRUE(Holds("Routing Status|1 of 2 connections routed (50.00%) in 0 Seconds"));
    EXPECT_EQ(AtNoTime(Messages.Lines.back()),
              "Zelta Event|Routing finished  with 0 contentions(s). Failed to complete 1 connection(s) in 0 Seconds");
}

TEST_F(RouterControlTest, StartRunsTheStrategyPassesAndRefusesASecondRun) {
    TwoNets();
    std::vector<std::string> Seen;
    RouterHostHooks().ProcessMessages = [&] {
        // a second AutoRoute through the poll, and the robots held off meanwhile
        RunAutoRoute(*Board, raStart, false, nullptr);
        Seen.push_back(Robot->Enabled ? "enabled" : "disabled");
    };
    RunAutoRoute(*Board, raStart, false, nullptr);
    EXPECT_EQ(CurrentAutorouter, nullptr);
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.front(), "disabled");
    const std::vector<std::string> B = Boxes();
    ASSERT_FALSE(B.empty());
    EXPECT_EQ(B.front(), "Router is busy.  Stop or Pause first");
    EXPECT_EQ(B.size(), Seen.size());  // every second command refused, nothing else shown
    // the two-layer board's strategy, pass by pass
    for (const char* Pass :
         {"Memory", "Fan out to Plane", "Layer Patterns", "Main", "Completion", "Straighten", "Smooth"}) {
        EXPECT_TRUE(Holds(std::string("Zelta Event|Starting ") + Pass)) << Pass;
        EXPECT_TRUE(Holds(std::string("Zelta Event|Completed ") + Pass + " in 0 Seconds")) << Pass;
    }
    EXPECT_TRUE(Messages.Lines.back().rfind("Zelta Event|Routing finished  with 0 contentions(s).", 0) == 0);
    EXPECT_TRUE(Robot->Enabled);
    EXPECT_TRUE(Routed->GetInBoard());
}

TEST_F(RouterControlTest, PauseHoldsTheRunUntilRestartAndStopEndsThePasses) {
    TwoNets();
    int Waits = 0;
    // paused as the main pass starts: its first poll holds the run
    Messages.OnMessage = [&](const std::string& Text) {
        if (Text == "Starting Main") AutoRoutePause();
    };
    RouterHostHooks().WaitMessage = [&] {
        ++Waits;
        ASSERT_NE(CurrentAutorouter, nullptr);
        EXPECT_TRUE(AutoRouteActionAvailable(raRestart));
        if (Waits == 3) AutoRouteRestart();
    };
    RunAutoRoute(*Board, raStart, false, nullptr);
    EXPECT_EQ(Waits, 3);
    EXPECT_TRUE(Holds("Zelta Event|Completed Smooth in 0 Seconds"));

    // a stop while paused: the run goes on at once, every later pass returns at its poll, and
    // the final report still comes
    Messages.Lines.clear();
    Waits = 0;
    RouterHostHooks().WaitMessage = [&] {
        ++Waits;
        AutoRouteStop();
    };
    RunAutoRoute(*Board, raStart, false, nullptr);
    EXPECT_EQ(Waits, 1);
    EXPECT_TRUE(Holds("Zelta Event|Starting Smooth"));
    EXPECT_TRUE(Holds("Zelta Event|Completed Smooth in 0 Seconds"));
    EXPECT_TRUE(Messages.Lines.back().rfind("Zelta Event|Routing finished", 0) == 0);
    EXPECT_TRUE(Routed->GetInBoard());
}

TEST_F(RouterControlTest, TheCopperOfAChangedConnectionStaysAndReplacesTheOld) {
    TwoNets();
    int EventsAfterRun = -1;
    // no pass of the strategy routes: the poll below stands in for one that routes B on the top
    // layer and widens A
    Board->GetAutorouterStrategy()->Passes.clear();
    RouterHostHooks().ProcessMessages = [&] {
        if (!CurrentAutorouter || CurrentAutorouter->RoutedCount != 1) return;
        for (Integer I = 1; I <= 2; ++I) {
            TTrace T;
            LoadConnectionTrace(I, T);
            T.GetCorner(0)->SetLayer(eTopLayer);
            T.GetCorner(0)->SetWidth(25 * Mil);
            StoreConnectionTrace(I, T);
        }
        CurrentAutorouter->RoutedCount = 2;
    };
    const int EventsBefore = Robot->Events;
    RunAutoRoute(*Board, raStart, false, nullptr);
    EventsAfterRun = Robot->Events - EventsBefore;
    EXPECT_FALSE(Routed->GetInBoard());  // replaced, and told to the robots
    std::vector<TTrack*> Tracks;
    for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) Tracks.push_back(static_cast<TTrack*>(P));
    ASSERT_EQ(Tracks.size(), 2u);
    for (TTrack* T : Tracks) {
        EXPECT_EQ(T->Width, 25 * Mil);
        EXPECT_EQ(T->RouterLink, nullptr);
        EXPECT_TRUE(T->GetInNet());
    }
    EXPECT_GE(EventsAfterRun, 6);  // two additions and a removal, two events each
    EXPECT_TRUE(Messages.Lines.back().find("Failed to complete 0 connection(s)") != std::string::npos);
}

// Answers the points in turn, then cancels; the object at every point is the one given.
class TScriptedChoices : public TChooseLocationServices {
public:
    bool ChooseLocation(IPCBGraphicalViewInterface*, std::string_view Prompt, Coord& X, Coord& Y) override {
        Prompts.push_back(std::string(Prompt));
        if (CurrentAutorouter && Prompts.size() > 1) Chosen.push_back(CurrentAutorouter->ChosenCount);
        if (Left-- <= 0) return false;
        X = Y = 0;
        return true;
    }
    TPrimitive* ObjectAtPoint(IPCBGraphicalViewInterface*, Coord, Coord, const LayerSet&, ObjectSet Kinds) override {
        AskedKinds = Kinds;
        if (Objects.empty()) return Object;
        TPrimitive* Next = Objects.front();
        Objects.erase(Objects.begin());
        if (OnObject) OnObject();
        return Next;
    }
    int Left = 1;
    TPrimitive* Object = nullptr;
    // the objects of the first points, in turn (Object after them)
    std::vector<TPrimitive*> Objects;
    std::function<void()> OnObject;
    ObjectSet AskedKinds{};
    std::vector<std::string> Prompts;
    std::vector<Integer> Chosen;
};

TEST_F(RouterControlTest, SingleObjectActionsRouteWhatTheUserChooses) {
    TwoNets();
    TScriptedChoices Choices;
    InstallChooseLocationServices(&Choices);
    // a pad of B names its net
    Choices.Object = Board->Pads[eTopLayer];
    while (Choices.Object && Choices.Object->Net->GetName() != "B") Choices.Object = Choices.Object->Next;
    ASSERT_NE(Choices.Object, nullptr);
    RunAutoRoute(*Board, raNet, false, nullptr);
    EXPECT_EQ(Choices.Prompts.front(), "Choose the net to route.");
    EXPECT_EQ(Choices.Chosen, std::vector<Integer>{1});
    // an area round everything takes both; a cancel at once routes nothing
    Choices.Prompts.clear(), Choices.Chosen.clear(), Choices.Left = 2;
    RunAutoRoute(*Board, raArea, false, nullptr);
    EXPECT_EQ(Choices.Prompts.front(), "Choose the first corner of the area to route");
    ResetChooseLocationServices();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Routed->GetInBoard());
}

// U1 and U2 in a room, U3 outside it: net A joins U1 and U2, net B U1 and U3. A keep-out
// track of the board's own stands beside the room.
class RoomRouteTest : public RouterControlTest {
protected:
    RoomRouteTest() {
        NotARoom = Rule(9);
        TNet* A = Net("A");
        TNet* B = Net("B");
        U1 = Part("U1", 0, {A, B});
        U2 = Part("U2", 300 * Mil, {A});
        U3 = Part("U3", 2000 * Mil, {nullptr, B});
        Track(-1000 * Mil, -1000 * Mil, 3000 * Mil, -1000 * Mil, nullptr, eKeepOutLayer);
        Room = Rule<TConfinementConstraint>(22);
        Room->SetName("Inputs");
        Room->SetRectangle(-100 * Mil, -100 * Mil, 500 * Mil, 400 * Mil);
        Room->SetScopeFromOutline(Board.get());
        InstallChooseLocationServices(&Choices);
    }
    ~RoomRouteTest() override { ResetChooseLocationServices(); }
    // a component with a top-layer pad 200 mil apart for each net given, from (X, 0) up
    TComp* Part(const char* Name, Coord X, std::initializer_list<TNet*> Nets) {
        auto* C = new TComp;
        C->Designator->SetText(Name);
        C->Layer = eTopLayer;
        Coord Y = 0;
        for (TNet* N : Nets) {
            if (N) {
                TPad* P = ComponentPad(*C, X, Y, std::to_string(Y / (200 * Mil) + 1), N);
                P->Layer = eTopLayer;
                P->HoleSize = 0;
            }
            Y += 200 * Mil;
        }
        Add(C);
        C->Validate();
        return C;
    }
    // every track of the board, layer by layer in list order, with its ends
    std::vector<std::array<Coord, 6>> TrackImage() const {
        std::vector<std::array<Coord, 6>> Image;
        for (std::size_t L = 1; L < Board->Tracks.size(); ++L)
            for (TPrimitive* P = Board->Tracks[L]; P; P = P->Next) {
                const auto* T = static_cast<const TTrack*>(P);
                Image.push_back({static_cast<Coord>(L), T->X1, T->Y1, T->X2, T->Y2, T->Width});
            }
        return Image;
    }
    Integer KeepOutTracks() const {
        Integer N = 0;
        for (TPrimitive* P = Board->Tracks[eKeepOutLayer]; P; P = P->Next) ++N;
        return N;
    }
    // While the room's connections route: the keep-out tracks on the board, the nets of the
    // enabled connections and the selected components.
    struct TDuringRoute {
        Integer KeepOut = -1;
        std::vector<std::string> Nets;
        std::vector<bool> Selected;
    };
    // The poll after the room's pick lets the host's messages run, which look at the board.
    void WatchTheRoomsRoute(TDuringRoute& Seen) {
        Choices.OnObject = [&] {
            if (Choices.Objects.empty() && CurrentAutorouter) CurrentAutorouter->LastPollTick = 0;
        };
        RouterHostHooks().ProcessMessages = [&] {
            if (!Choices.Objects.empty() || Seen.KeepOut >= 0 || !CurrentAutorouter) return;
            Seen.KeepOut = KeepOutTracks();
            for (Integer I = 1; I <= CurrentAutorouter->RouterRun.ConnectionCount; ++I)
                if (TTrace* T = GetConnection(I); T && !(T->TraceFlags & tfExcluded))
                    Seen.Nets.push_back(T->Net->GetName());
            Seen.Selected = {U1->GetSelected(), U2->GetSelected(), U3->GetSelected()};
        };
    }

    TComp *U1 = nullptr, *U2 = nullptr, *U3 = nullptr;
    TConfinementConstraint* Room = nullptr;
    TRule* NotARoom = nullptr;
    TScriptedChoices Choices;
};

TEST_F(RoomRouteTest, ARoomRoutesTheConnectionsBetweenItsComponents) {
    U3->SetSelected(true);
    const auto Before = TrackImage();
    TDuringRoute Seen;
    WatchTheRoomsRoute(Seen);
    // a rule that is no room is asked again; the room is routed; then the choice is cancelled
    Choices.Left = 2;
    Choices.Objects = {NotARoom, Room};
    RunAutoRoute(*Board, raRoom, false, nullptr);
    EXPECT_EQ(Choices.Prompts, std::vector<std::string>(3, "Choose the room to route."));
    EXPECT_EQ(Choices.AskedKinds, ObjectBit(eRuleObject));
    EXPECT_EQ(Choices.Chosen, (std::vector<Integer>{0, 1}));
    // the room's four edges stood beside the board's keep-out track while A alone routed
    EXPECT_EQ(Seen.KeepOut, 5);
    EXPECT_EQ(Seen.Nets, std::vector<std::string>{"A"});
    EXPECT_EQ(Seen.Selected, (std::vector<bool>{true, true, false}));
    // the outline is gone, the board's tracks are as they were, the room's components selected
    EXPECT_EQ(TrackImage(), Before);
    EXPECT_TRUE(U1->GetSelected() && U2->GetSelected());
    EXPECT_FALSE(U3->GetSelected());
    EXPECT_TRUE(Boxes().empty());
    for (const std::string& L : Messages.Lines) EXPECT_EQ(L.find("not available"), std::string::npos) << L;
    EXPECT_TRUE(Messages.Lines.back().rfind("Zelta Event|Routing finished", 0) == 0);
}

TEST_F(RoomRouteTest, AFailureWhileTheRoomRoutesStillTakesItsOutlineOut) {
    const auto Before = TrackImage();
    TDuringRoute Seen;
    WatchTheRoomsRoute(Seen);
    const auto Watch = RouterHostHooks().ProcessMessages;
    RouterHostHooks().ProcessMessages = [&] {
        Watch();
        if (Seen.KeepOut >= 0) throw std::runtime_error("the route broke");
    };
    Choices.Left = 1;
    Choices.Objects = {Room};
    RunAutoRoute(*Board, raRoom, false, nullptr);
    EXPECT_EQ(Seen.KeepOut, 5);
    EXPECT_EQ(AtNoTime(Messages.Lines.back()), "Zelta Event|Routing failed: the route broke");
    EXPECT_EQ(TrackImage(), Before);
    EXPECT_EQ(CurrentAutorouter, nullptr);
}

TEST_F(RouterControlTest, AFailedRunRestoresTheBoardAndReportsTheFailure) {
    TwoNets();
    RouterHostHooks().ProcessMessages = [] { throw std::runtime_error("the map broke"); };
    RunAutoRoute(*Board, raStart, false, nullptr);
    EXPECT_EQ(CurrentAutorouter, nullptr);
    EXPECT_EQ(AtNoTime(Messages.Lines.back()), "Zelta Event|Routing failed: the map broke");
    for (const std::string& L : Messages.Lines) EXPECT_EQ(L.find("Routing finished"), std::string::npos);
    EXPECT_TRUE(Robot->Enabled);
    EXPECT_TRUE(Routed->GetInBoard());
    EXPECT_EQ(Routed->RouterLink, nullptr);
}

TEST_F(RouterControlTest, TheStraightenerOfARunJudgesByItsQualityMeasures) {
    TAutorouter R(*Board, false, raGuide);
    const auto Route = [](TTrace& T, std::initializer_list<std::pair<Integer, Integer>> Points) {
        T.SetCornerCount(static_cast<Integer>(Points.size()));
        Integer I = 0;
        for (auto [X, Y] : Points) {
            T.GetCorner(I)->SetX(X);
            T.GetCorner(I)->SetY(Y);
            T.GetCorner(I)->SetLayer(I + 1 < T.GetCornerCount() ? 1 : 0);
            ++I;
        }
    };
    TTrace Straight, Turn;
    Route(Straight, {{0, 0}, {400, 0}});
    Route(Turn, {{0, 0}, {10, 0}, {10, 10}});
    R.ViaStraightener.SaveQuality(Straight);
    EXPECT_EQ(R.Quality.SavedCorners, 0);
    EXPECT_TRUE(R.ViaStraightener.QualityWorse(Turn));
    EXPECT_FALSE(R.ViaStraightener.QualityWorse(Straight));
}

TEST_F(RouterControlTest, EveryRunWritesTheRoutingChannelToTheSettingsFile) {
    TwoNets();
    Settings.Write("libtrazelle.INI", "[Routing Passes]\r\nPUREMEMORY=7\r\nNEARMEMORY=2\r\n");
    Byte Pure = 0, Near = 0;
    MapBuildHooks().AfterBuild = [&](TAutorouter& R) { Pure = R.Settings.PUREMEMORY, Near = R.Settings.NEARMEMORY; };
    RunAutoRoute(*Board, raGuide, false, nullptr);
    MapBuildHooks() = {};
    EXPECT_EQ(Pure, 1);
    EXPECT_EQ(Near, PassSwitchOff);
    const std::string File = RouterSettingsFileName();
    EXPECT_EQ(platform::GetPrivateProfileString("Routing Passes", "PREFGRID", "", File), "10000");
    EXPECT_EQ(platform::GetPrivateProfileString("Routing Passes", "PUREMEMORY", "", File), "1");
    EXPECT_EQ(platform::GetPrivateProfileString("TestPoint Setup", "TESTPOINTGRID", "", File), "10000");
}

TEST_F(RouterControlTest, RecordingRunsAppendOneRecordEach) {
    TwoNets();
    const std::string File = Settings.Folder + "\\series.dat";
    RunAutoRoute(*Board, raStart, true, nullptr, File);
    ASSERT_EQ(ReadTestRecords(File).size(), 1u);
    // a run that fails is recorded as crashed
    RouterHostHooks().ProcessMessages = [] { throw std::runtime_error("the map broke"); };
    RunAutoRoute(*Board, raStart, true, nullptr, File);
    const auto Records = ReadTestRecords(File);
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_EQ(Records[0][2], "False");
    EXPECT_EQ(Records[1][2], "True");
    ASSERT_EQ(Records[0].size(), 22u);
    // nets A and B (their free pads are no component's nodes)
    EXPECT_EQ(Records[0][7], "2");
    // a run that does not record leaves the file alone, and so does one of the settings folder's
    RouterHostHooks() = {};
    RunAutoRoute(*Board, raStart, false, nullptr, File);
    EXPECT_EQ(ReadTestRecords(File).size(), 2u);
    EXPECT_FALSE(platform::FileExists(DefaultTestResultsFileName()));
}

TEST_F(RouterControlTest, TheRunBuildsASoundMapAndRebuildsAFailedOne) {
    TwoNets();
    struct TSeen {
        bool Built = false;
        Integer Vertices = 0, Obstacles = 0, Rebuilds = 0, PotentialVias = 0;
        std::vector<std::string> Faults;
    } Seen;
    Integer Builds = 0;
    MapBuildHooks().BeforeBuild = [&](TAutorouter& R) {
        // the first build fails as if the map work broke; the rebuild gets there
        if (Builds++ == 0) R.InjectedMapFailures = 1;
    };
    MapBuildHooks().AfterBuild = [&](TAutorouter& R) {
        Seen.Built = true;
        Seen.Vertices = R.Map->VertexCount();
        Seen.Obstacles = 0;
        for (auto* O = R.Map->EdgeList(); O; O = O->NextInList)
            if (auto* E = TZeltaMapEdge::OfListObject(O); E->IsObstacle()) {
                ++Seen.Obstacles;
                // no board obstacle segment may be crossed
                if (!E->IsOffPlane()) EXPECT_EQ(E->Cold().ExtraCost, 8191);
            }
        Seen.Faults = R.MapFaults;
        Seen.Rebuilds = R.MapRebuilds;
        for (auto* V = R.Map->PotentialViaList(); V; V = V->NextInList) ++Seen.PotentialVias;
    };
    RunAutoRoute(*Board, raGuide, false, nullptr);
    MapBuildHooks() = {};
    EXPECT_EQ(Builds, 2);
    EXPECT_TRUE(Seen.Built);
    EXPECT_GT(Seen.Vertices, 0);
    EXPECT_GT(Seen.Obstacles, 0);  // the pads at least
    // two routed layers in their directions: the build finds where a via may go
    EXPECT_GT(Seen.PotentialVias, 0);
    EXPECT_TRUE(Seen.Faults.empty());
    EXPECT_EQ(Seen.Rebuilds, 1);
    EXPECT_TRUE(Routed->GetInBoard());
    EXPECT_EQ(AtNoTime(Messages.Lines.back()),
              "Zelta Event|Routing finished  with 0 contentions(s). Failed to complete 1 connection(s) in 0 Seconds");
}

TEST_F(RouterControlTest, ABoardWithNoLayerToRouteIsNotInitialised) {
    TwoNets(false);  // without a routing-layer rule every layer stays unused
    RunAutoRoute(*Board, raStart, false, nullptr);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to initialize"});
    EXPECT_TRUE(Routed->GetInBoard());
}

TEST_F(RouterControlTest, ABoardWithoutConnections) {
    RunAutoRoute(*Board, raGuide, false, nullptr);
    EXPECT_TRUE(Holds("Routing Status|0 of 0 connections routed (100.00%) in 0 Seconds"));
    EXPECT_EQ(AtNoTime(Messages.Lines.back()),
              "Zelta Event|Routing finished  with 0 contentions(s). Failed to complete 0 connection(s) in 0 Seconds");
    // the actions that work on a run do nothing without one
    AutoRouteStop();
    AutoRoutePause();
    AutoRouteRestart();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(AutoRouteActionAvailable(raStart));
    EXPECT_FALSE(AutoRouteActionAvailable(raPause));
    EXPECT_FALSE(AutoRouteActionAvailable(raStop));
    EXPECT_FALSE(AutoRouteActionAvailable(raRestart));
}

TEST_F(RouterControlTest, ARecordingRunAsksTheHostToEnd) {
    TwoNets();
    Integer Asked = -1;
    RouterHostHooks().EndHost = [&](Integer Code) { Asked = Code; };
    RunAutoRoute(*Board, raStart, true, nullptr);
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(CurrentAutorouter, nullptr);
    EXPECT_TRUE(Routed->GetInBoard());
}

}  // namespace
}  // namespace trazelle::test
