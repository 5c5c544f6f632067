// The batch check over a board with planted faults (report file against its golden text, host
// messages, markers and their handles), the report's count past the limit, the Esc poll, and
// the online check the DRC robot runs after an edit.
#include "rules/BatchDRC.h"

#include "model/board/LayerStack.h"
#include "model/primitives/Polyobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "rules/DRCSettings.h"
#include "rules/NetRules.h"
#include "rules/ViolationHandles.h"
#include "services/server/MessageListServices.h"
#include "services/server/ProgressServices.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace trazelle::test {
namespace {

// Runs the design rule checker over small boards with planted faults and compares what a run
// leaves behind: the report file, the host's messages, the markers on the board and the progress
// counts. The settings live on the board; the fixture writes them there and the tests change them
// through Options before a run. A TFakeMessageList installs itself as the message service for its
// lifetime, so it must exist before the run whose messages are wanted. Each run frees the markers
// of the one before on that board, so pointers and handles taken from a run hold only until the
// next.
class TFakeMessageList : public TMessageListServices {
public:
    TFakeMessageList() { InstallMessageListServices(this); }
    ~TFakeMessageList() override { ResetMessageListServices(); }
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override { Messages.clear(); }
    void AddMessage(const THostMessage& M) override { Messages.push_back(M); }
    void OpenReport(std::string_view Name) override { Opened.emplace_back(Name); }
    std::vector<THostMessage> Messages;
    std::vector<std::string> Opened;
};

// The report with its date, time and elapsed time blanked.
std::string Masked(std::string Text) {
    // Splitting at \n alone leaves each \r in place, both the one that ends a line and those
    // inside an entry. A blanked line therefore puts its own \r back: "Time     : 10:15:00\r"
    // becomes "Time     : *\r", and the loop adds the \n. The golden text holds the asterisks
    // already and comes through unchanged.
    std::istringstream In(Text);
    std::string Line, Out;
    while (std::getline(In, Line, '\n')) {
        for (const char* Key : {"Date     : ", "Time     : ", "Time Elapsed        : "})
            if (Line.rfind(Key, 0) == 0) Line = std::string(Key) + "*\r";
        Out += Line + "\n";
    }
    return Out;
}

class BatchDRCTest : public RuleCheckTest {
protected:
    BatchDRCTest() {
        Folder = platform::CreateTempFolder("trazelle-drc");
        Options([&](TDRCSettings& S) {
            S.ReportFilename = Folder + "/board.DRC";
            // Only rules of these kinds are checked: clearance 0, short-circuit 15, broken net 16
            // and unconnected pin 45. A rule of another kind needs its number added here, or
            // through Options, to take part.
            S.RuleSetToCheck = Kinds({0, 15, 16, 45});
        });
    }
    static std::array<bool, RuleKindCount> Kinds(std::initializer_list<int> List) {
        std::array<bool, RuleKindCount> K{};
        for (int I : List) K[static_cast<std::size_t>(I)] = true;
        return K;
    }
    template <class F>
    void Options(F&& Change) {
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        Change(S);
        WriteDRCSettings(*Board, S);
    }
    std::string ReportName() {
        // Asks the board instead of remembering the name, because a run may store a name of its
        // own there, as it does for a saved board file.
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        return S.ReportFilename;
    }
    ~BatchDRCTest() override { platform::ClearMessageScript(); }
    std::string ReportText() {
        std::string Data;
        EXPECT_TRUE(platform::ReadWholeFile(ReportName(), Data));
        return Data;
    }
    std::vector<TViolation*> Markers() {
        std::vector<TViolation*> Found;
        Board->ForEachObject([&](TPrimitive* P) { Found.push_back(static_cast<TViolation*>(P)); },
                             MakeObjectSet({eViolationObject}), LayerSet::All(), 0);
        return Found;
    }
    // The planted faults: a clearance breach and a near miss, a short, a broken net and an
    // unconnected pin.
    void PlantFaults() {
        Clearance(10 * Mil)->SetName("Clearance");
        Rule(15)->SetName("ShortCircuit");
        Rule(16)->SetName("UnRoutedNet");
        Rule(45)->SetName("UnConnectedPin");
        TNet* A = Net("A");
        TNet* B = Net("B");
        TNet* C = Net("C");
        // With all tracks 10 mil wide a gap is the distance between centre lines less 10: 18 - 10
        // = 8 breaks the 10 mil rule, 21 - 10 = 11 keeps it.
        TTrack* T = Track(0, 0, 1000 * Mil, 0, A);  // 10 mil wide
        Track(0, 18 * Mil, 1000 * Mil, 18 * Mil, B);  // 8 mil from A: breach
        Track(0, -21 * Mil, 1000 * Mil, -21 * Mil, C);  // 11 mil from A: near miss
        Track(500 * Mil, -100 * Mil, 500 * Mil, -60 * Mil, A);  // 19 mil from C
        Track(500 * Mil, -100 * Mil, 500 * Mil, -700 * Mil, A);
        auto* Crossing = Track(2000 * Mil, -100 * Mil, 2000 * Mil, 100 * Mil, B);
        Track(1900 * Mil, 0, 2100 * Mil, 0, C);  // crosses the B track: a short (and a breach)
        (void)T, (void)Crossing;
        auto* U1 = new TComp;
        U1->Designator->SetText("U1");
        TPad* P1 = ComponentPad(*U1, 3000 * Mil, 0, "1", A);
        TPad* P2 = ComponentPad(*U1, 3000 * Mil, 1000 * Mil, "2", A);
        ComponentPad(*U1, 4000 * Mil, 0, "3");  // in no net, nothing touches it
        Add(U1);
        // The analyser is told the pieces instead of finding them: net A in two pieces of one pad
        // each, from which the report gets its 2 sub-nets with U1-1 and U1-2.
        Analyser.Pieces[A] = {{P1}, {P2}};
    }
    std::string Folder;
};

// A lone \r goes on with the same entry and \r\n ends it. The crossing tracks stand first although
// they were planted after the pair 8 mil apart, and they count under two rules, so the total is 2
// + 1 + 1 + 1 = 5. The file name is empty because the board has no document.
const char* const Golden =
    "Marvek Design System Design Rule Check\r\n"
    "PCB File : \r\n"
    "Date     : *\r\n"
    "Time     : *\r\n"
    "\r\n"
    "Processing Rule : Clearance Constraint (Gap=10mil) (All),(All)\r\n"
    "   Violation between Track (2000mil,-100mil)(2000mil,100mil)  Top Layer and \r"
    "                     Track (1900mil,0mil)(2100mil,0mil)  Top Layer   \r\n"
    "   Violation between Track (0mil,0mil)(1000mil,0mil)  Top Layer and \r"
    "                     Track (0mil,18mil)(1000mil,18mil)  Top Layer   \r\n"
    "Rule Violations :2\r\n"
    "\r\n"
    "Processing Rule : Short-Circuit Constraint (Allowed=Not Allowed) (All),(All)\r\n"
    "   Violation between Track (2000mil,-100mil)(2000mil,100mil)  Top Layer and \r"
    "                     Track (1900mil,0mil)(2100mil,0mil)  Top Layer   \r\n"
    "Rule Violations :1\r\n"
    "\r\n"
    "Processing Rule : Broken-Net Constraint ( (All) )\r\n"
    "   Violation         Net A   is broken into 2 sub-nets. Routed To 0.00%"
    "     Subnet : U1-1     \r     Subnet : U1-2     \r\r\n"
    "Rule Violations :1\r\n"
    "\r\n"
    "Processing Rule : Un-Connected Pin Constraint ( (All) )\r\n"
    "   Violation         Pad U1-3(4000mil,0mil)  Multi-Layer  \r\n"
    "Rule Violations :1\r\n"
    "\r\n"
    "\r\n"
    "Violations Detected : 5\r\n"
    "Time Elapsed        : *\r\n";

TEST_F(BatchDRCTest, PlantedFaultsGiveTheGoldenReportMessagesAndMarkers) {
    PlantFaults();
    TFakeMessageList Host;
    TDesignRuleChecker Checker(*Board);
    Checker.Run();
    EXPECT_EQ(Checker.TotalViolations, 5);
    EXPECT_EQ(Masked(ReportText()), Masked(Golden));
    EXPECT_TRUE(Analyser.LastPolygonPass);  // a batch check asks for the polygon pass

    // The checks below index the list, so a wrong size must end the test here. Messages come in
    // the report's order, which makes number 1 the pair 8 mil apart.
    ASSERT_EQ(Host.Messages.size(), 5u);
    EXPECT_EQ(Host.Messages[1].Class, "[Clearance Constraint Violation]");
    EXPECT_EQ(Host.Messages[1].Text,
              "Between Track (0mil,0mil)(1000mil,0mil)  Top Layer and Track (0mil,18mil)(1000mil,18mil)  Top Layer");
    EXPECT_EQ(Host.Messages[2].Class, "[Short-Circuit Constraint Violation]");
    EXPECT_EQ(Host.Messages[3].Class, "[Un-Routed Net Constraint Violation]");
    EXPECT_EQ(Host.Messages[3].Text, "Net A  is broken into 2 sub-nets. Routed To 0.00%");
    EXPECT_EQ(Host.Messages[4].Text, "Pad U1-3(4000mil,0mil)  Multi-Layer");
    EXPECT_EQ(Host.Messages[4].Source, "Ostrelle");
    EXPECT_EQ(Host.Messages[4].CallBackProcess, "PCB:CrossProbeNotify");
    EXPECT_EQ(Host.Opened, std::vector<std::string>{ReportName()});

    // Every marker is on the board and its message's handle finds it, until the next check
    // frees the markers.
    const std::vector<TViolation*> Placed = Markers();
    ASSERT_EQ(Placed.size(), 5u);
    std::multiset<std::string> Names;
    // Drops the part of the name up to and including ": ". A multiset keeps the three equal track
    // names, two from clearance and one from the short, and ignores the order in which the board
    // returns the markers.
    for (const TViolation* V : Placed) Names.insert(V->GetName().substr(V->GetName().find(": ") + 2));
    EXPECT_EQ(Names, (std::multiset<std::string>{"Track / Track", "Track / Track", "Track / Track", "Net", "Pad"}));
    std::vector<std::uint64_t> Handles;
    for (const THostMessage& M : Host.Messages) {
        const std::string Prefix = "Kind=Violation|Handle=";
        ASSERT_EQ(M.CallBackParameters.rfind(Prefix, 0), 0u);
        Handles.push_back(std::stoull(M.CallBackParameters.substr(Prefix.size())));
        TPrimitive* Found = FindLiveViolation(Handles.back());
        ASSERT_NE(Found, nullptr);
        EXPECT_NE(std::find(Placed.begin(), Placed.end(), Found), Placed.end());
    }
    EXPECT_EQ(FindLiveViolation(Handles.back() + 1000), nullptr);
    // The second run replaces all five markers. The old handles must find nothing, not even a new
    // marker that happens to stand at the address of an old one.
    TDesignRuleChecker(*Board).Run();
    for (std::uint64_t H : Handles) EXPECT_EQ(FindLiveViolation(H), nullptr);
    EXPECT_EQ(Markers().size(), 5u);
    // A marker the user deleted, and every marker of a board that closed, is unknown.
    Host.Messages.clear();
    TDesignRuleChecker(*Board).Run();
    const auto Handle = [&](std::size_t I) {
        return std::stoull(Host.Messages[I].CallBackParameters.substr(std::string("Kind=Violation|Handle=").size()));
    };
    TPrimitive* Deleted = FindLiveViolation(Handle(0));
    ASSERT_NE(Deleted, nullptr);
    // RemovePrimitive only takes the marker off the board; the test then owns and frees it. The
    // lookup after that must answer null instead of a pointer to freed memory.
    Board->RemovePrimitive(Deleted);
    delete Deleted;
    EXPECT_EQ(FindLiveViolation(Handle(0)), nullptr);
    EXPECT_NE(FindLiveViolation(Handle(1)), nullptr);
    Board.reset();
    EXPECT_EQ(FindLiveViolation(Handle(1)), nullptr);
}

// The progress runs over the board's objects as the checker found them when it was made (the
// markers of the check before included, though the run takes them away first), one step per
// object checked.
TEST_F(BatchDRCTest, TheProgressCountsTheBoardAsTheCheckerFoundIt) {
    struct TSpy : TProgressServices {
        std::vector<Integer> Totals;
        Integer Steps = 0;
        void PercentSetTotal(Integer Count) override { Totals.push_back(Count); }
        void PercentStep() override { ++Steps; }
    } Spy;
    InstallProgressServices(&Spy);
    // Spy is a local object, so the service must be reset before it goes. Declared after Spy, this
    // guard is destroyed first.
    auto Reset = platform::ScopeExit([] { ResetProgressServices(); });
    PlantFaults();
    TFakeMessageList Host;
    // The two sets are not the same: the total takes in kinds 7, 10, 11, 12, 16 and 17, for which
    // no step is expected, while kind 14 makes steps without being in the total. The total and the
    // number of steps may therefore differ.
    const auto Counted = [&] {
        return Board->CountObjects(MakeObjectSet({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17}),
                                   LayerSet::Range(0, 82), 0);
    };
    const auto Checked = [&] {
        return Board->CountObjects(MakeObjectSet({1, 2, 3, 4, 5, 6, 8, 9, 14, 15}), LayerSet::Range(1, 75), 0);
    };
    for (int Run = 0; Run < 2; ++Run) {  // the second finds the first one's five markers
        Spy.Totals.clear();
        Spy.Steps = 0;
        const Integer Expected = Counted(), Steps = Checked();
        TDesignRuleChecker Checker(*Board);
        Checker.Run();
        EXPECT_EQ(Spy.Totals, std::vector<Integer>{Expected}) << Run;
        EXPECT_EQ(Spy.Steps, Steps) << Run;
    }
    EXPECT_EQ(Markers().size(), 5u);
}

TEST_F(BatchDRCTest, WithoutMarkersTheViolationsAreFreedAndTheirMessagesNameNone) {
    PlantFaults();
    Options([](TDRCSettings& S) { S.DoMakeDRCErrorList = S.DoMakeDRCFile = false; });
    TFakeMessageList Host;
    TDesignRuleChecker(*Board).Run();
    EXPECT_TRUE(Markers().empty());
    ASSERT_EQ(Host.Messages.size(), 5u);
    // Handle 0 marks a message without a marker; the five violations are still found and sent,
    // though none stays on the board.
    for (const THostMessage& M : Host.Messages) EXPECT_EQ(M.CallBackParameters, "Kind=Violation|Handle=0");
    std::string Data;
    EXPECT_FALSE(platform::ReadWholeFile(ReportName(), Data));
}

TEST_F(BatchDRCTest, AFullReportSaysHowManyWereWrittenAndThatMoreWereFound) {
    // Past the limit by far, past it by one and exactly at it. All three count 500, but only 600
    // and 501 may say that more were found, so the checker has to notice violation 501 without
    // counting it.
    for (int Found : {600, 501, 500}) {
        SCOPED_TRACE(Found);
        Board = std::make_unique<TBoard>();
        Options([&](TDRCSettings& S) {
            S.ReportFilename = Folder + "/count.DRC";
            S.RuleSetToCheck = Kinds({45});
            S.MaxViolationCount = 500;
        });
        Rule(45);
        for (int I = 0; I < Found; ++I) FreePad(std::to_string(I), I * 200 * Mil, 0);
        TDesignRuleChecker Checker(*Board);
        Checker.Run();
        const std::string Text = ReportText();
        EXPECT_EQ(Checker.TotalViolations, 500);
        EXPECT_NE(Text.find("Rule Violations :500\r\n"), std::string::npos);
        EXPECT_NE(Text.find("Violations Detected : 500\r\n"), std::string::npos);
        EXPECT_EQ(Text.find("More than 500 violations detected. DRC stopped!\r\n") != std::string::npos, Found > 500);
        EXPECT_EQ(Markers().size(), 500u);
    }
}

TEST_F(BatchDRCTest, AParametricRunUsesItsSettingsAndPutsTheBoardsBack) {
    Rule(45);
    Rule(0);
    FreePad("1", 0, 0);
    TFakeMessageList Host;
    const std::string Name = Folder + "/other.DRC";
    // The pad would break rule kind 45, which the board's own settings ask for; the set given here
    // holds only kind 0, so a report of no violations shows that the given set was used.
    RunDesignRuleCheckWith(*Board, Kinds({0}), true, false, false, Name, false);
    std::string Data;
    ASSERT_TRUE(platform::ReadWholeFile(Name, Data));
    // Only the clearance rule was checked; an empty check still writes its blocks and footer.
    EXPECT_NE(Data.find("Processing Rule : Clearance Constraint (Gap=10mil) (All),(All)\r\nRule Violations :0\r\n"),
              std::string::npos);
    EXPECT_EQ(Data.find("Un-Connected"), std::string::npos);
    EXPECT_NE(Data.find("\r\nViolations Detected : 0\r\n"), std::string::npos);
    EXPECT_TRUE(Host.Opened.empty());
    // Read back after the run, the settings must be those the constructor wrote, with neither the
    // report name nor the rule set of the call left in them.
    TDRCSettings After;
    ReadDRCSettings(*Board, After);
    EXPECT_EQ(After.ReportFilename, Folder + "/board.DRC");
    EXPECT_EQ(After.RuleSetToCheck, Kinds({0, 15, 16, 45}));
    EXPECT_TRUE(After.DoMakeDRCErrorList);
}

TEST_F(BatchDRCTest, AReportIsNamedAfterTheBoardFileAndAnUnsavedBoardWritesNone) {
    Rule(45);
    FreePad("1", 0, 0);
    Options([](TDRCSettings& S) { S.ReportFilename.clear(); });
    RunDesignRuleCheck(*Board);
    EXPECT_EQ(ReportName(), "");
    EXPECT_EQ(Markers().size(), 1u);  // the check itself ran
    struct TNamedDocument : TBoardDocument {
        Integer GetDocumentKind() const override { return 0; }
        std::string GetFileName() const override { return Name; }
        std::string Name;
    } Document;
    Document.Name = Folder + "/saved.PcbDoc";
    Board->Document = &Document;
    // This time the board has a file, so the run makes the report name from it, saved.PcbDoc to
    // saved.DRC, and stores it in the board's settings, where ReportName finds it.
    RunDesignRuleCheck(*Board);
    EXPECT_EQ(ReportName(), Folder + "/saved.DRC");
    // The report names the board's file as the user knows it.
    EXPECT_NE(ReportText().find("PCB File : " + platform::ToPosixPath(Folder) + "/saved.PcbDoc\r\n"),
              std::string::npos);
    // Document lives on this function's stack and the board outlives it, so the pointer must not
    // stay.
    Board->Document = nullptr;
}

TEST_F(BatchDRCTest, HoleWarningsListViasAndPadsOfNetsWithoutAPlatedHole) {
    TNet* N = Net("N");
    Via(0, 0, N)->HoleSize = 0;
    Via(500 * Mil, 0, N);
    FreePad("1", 1000 * Mil, 0, eMultiLayer, N)->Plated = false;
    FreePad("2", 1500 * Mil, 0, eMultiLayer, N)->HoleSize = 0;
    FreePad("3", 2000 * Mil, 0)->HoleSize = 0;  // in no net: not listed
    TDesignRuleChecker(*Board).Run();
    const std::string Text = ReportText();
    const std::size_t Vias = Text.find("WARNING: Zero hole size via(s) detected\r\n   Via");
    const std::size_t Pads = Text.find("WARNING: Zero hole size multi-layer pad(s) detected\r\n   Pad");
    const std::size_t Unplated = Text.find("WARNING: Unplated multi-layer pad(s) detected\r\n   Pad");
    ASSERT_NE(Vias, std::string::npos);
    ASSERT_NE(Pads, std::string::npos);
    ASSERT_NE(Unplated, std::string::npos);
    EXPECT_LT(Vias, Pads);
    EXPECT_LT(Pads, Unplated);
    EXPECT_NE(Text.find(" on Net N\r\nTotal: 1\r\n\r\n"), std::string::npos);
}

// The internal-plane warnings: a via whose drill touches the split line of the plane it
// connects to (a via clear of it is not listed), two split planes whose outlines touch, and a
// split plane whose outline meets a keep-out track; the broken-net rule warns about that net.
TEST_F(BatchDRCTest, InternalPlaneWarningsNameDrillsOnSplitLinesTouchingSplitsAndKeepOuts) {
    const TLayer Plane = eInternalPlane1;
    // The plane is tied to its net by name, so this text and the name of the net made below must
    // agree.
    Board->LayerStack->GetPlane(Plane)->SetNetName("GND");
    Rule(16)->SetName("UnRoutedNet");
    TNet* Gnd = Net("GND");
    // The drill's radius is 14 mil and the split line runs 10 mil from its centre, so they touch.
    // The line ends at x = 100 mil, far from the second via at 1000.
    Via(0, 0, Gnd)->HoleSize = 28 * Mil;
    Via(1000 * Mil, 0, Gnd)->HoleSize = 28 * Mil;
    Track(-100 * Mil, 10 * Mil, 100 * Mil, 10 * Mil, nullptr, Plane);  // 10 mil from the first drill's centre
    const auto Split = [&](Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* P = new TPoly;
        P->PolygonType = ptSplitPlane;
        P->Layer = Plane, P->Net = Gnd;
        // Five vertices for four edges: the last repeats the first and closes the rectangle, and
        // SetSegments gets the 4.
        std::vector<TPolySegment> R(5);
        const Coord Xs[] = {X1, X2, X2, X1, X1}, Ys[] = {Y1, Y1, Y2, Y2, Y1};
        for (int I = 0; I < 5; ++I) R[I].Vx = Xs[I], R[I].Vy = Ys[I];
        P->SetSegments(R, 4);
        Board->AddPrimitive(P);
    };
    Split(2000 * Mil, 0, 2500 * Mil, 500 * Mil);
    Split(2500 * Mil, 0, 3000 * Mil, 500 * Mil);  // shares an edge with the first
    Track(2200 * Mil, -100 * Mil, 2200 * Mil, 100 * Mil, nullptr, eKeepOutLayer);  // across the first's edge
    TDesignRuleChecker(*Board).Run();
    const std::string Text = ReportText();
    EXPECT_NE(Text.find("WARNING: Via(s)/Pad(s) touching plane splitting primitives on following planes:\r\n"
                        "       Via (0mil,0mil) Top Layer to Bottom Layer: \r\n"
                        "              Internal Plane 1\r\n\r\n"),
              std::string::npos)
        << Text;
    EXPECT_EQ(Text.find("Via (1000mil,0mil) Top Layer to Bottom Layer: "), std::string::npos) << Text;
    EXPECT_NE(Text.find("WARNING: Ambiguous split plane(s) intersectection(s) on following layers\r\n"
                        "       Internal Plane 1\r\n\r\n"),
              std::string::npos)
        << Text;
    EXPECT_NE(Text.find("WARNING: Split plane(s) intersect Keepout object(s)\r\n       Internal Plane 1\r\n\r\n"),
              std::string::npos)
        << Text;
    EXPECT_NE(Text.find("Warning - Pad/Via touching plane splitting primitives"), std::string::npos) << Text;

    // Without the option the three blocks are left out.
    Options([](TDRCSettings& S) { S.InternalPlaneWarnings = false; });
    TDesignRuleChecker(*Board).Run();
    EXPECT_EQ(ReportText().find("WARNING: Via(s)/Pad(s)"), std::string::npos);
    EXPECT_EQ(ReportText().find("WARNING: Ambiguous"), std::string::npos);
}

TEST_F(BatchDRCTest, ScopeErrorsAndNetsWithoutAnalysisAreReported) {
    // An expression that breaks off after the bracket can't be compiled. The rule is then left out
    // with a warning and the run still checks the other one.
    TRule* Bad = Rule(45, "IsPad And (");
    Bad->SetName("BadScope");
    Rule(16)->SetName("UnRoutedNet");
    Net("A");
    // Takes the net analysis away, so net A can't be judged whole or broken; the report must list
    // it as unchecked instead of passing over it silently.
    ResetNetToolServices();
    TDesignRuleChecker(*Board).Run();
    const std::string Text = ReportText();
    EXPECT_NE(Text.find("WARNING: Rule BadScope is left out: its scope 1 does not compile: "), std::string::npos);
    EXPECT_NE(Text.find("WARNING: Broken-Net Constraint ( (All) ) could not be checked (no net analysis) for:\r\n"
                        "       Net A\r\n"),
              std::string::npos);
}

TEST_F(BatchDRCTest, EscAnsweredNoGoesBackToItsWindowOnlyAfterTheCheck) {
    Rule(45);
    for (int I = 0; I < 300; ++I) FreePad(std::to_string(I), I * 200 * Mil, 0);
    platform::MSG Drop;
    // Empties the queue first, so that a message left from before can't be taken for one of those
    // posted below.
    while (platform::PeekMessage(&Drop, nullptr, 0, 0, platform::PM_REMOVE)) {}
    platform::PostMessage(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
    platform::PostMessage(nullptr, platform::WM_TIMER, 7, 0);  // no other message is taken
    // Answering no lets the check go on to the end: all 300 pads are counted.
    platform::ScriptMessageAnswer(platform::IDNO, "", "Confirm Abort Process");
    TDesignRuleChecker Checker(*Board);
    Checker.Run();
    EXPECT_FALSE(Checker.Aborted);
    EXPECT_EQ(Checker.TotalViolations, 300);
    platform::MSG M;
    // The timer message is still queued, so the poll took only the key. The Esc itself is there
    // again after the run, so that the window it was meant for still gets it.
    ASSERT_TRUE(platform::PeekMessage(&M, nullptr, platform::WM_TIMER, platform::WM_TIMER, platform::PM_REMOVE));
    EXPECT_EQ(M.wParam, 7u);
    ASSERT_TRUE(platform::PeekMessage(&M, nullptr, platform::WM_KEYFIRST, platform::WM_KEYLAST, platform::PM_REMOVE));
    EXPECT_EQ(M.wParam, static_cast<platform::WPARAM>(platform::VK_ESCAPE));

    platform::PostMessage(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
    platform::ScriptMessageAnswer(platform::IDYES, "", "Confirm Abort Process");
    TDesignRuleChecker Aborting(*Board);
    Aborting.Run();
    EXPECT_TRUE(Aborting.Aborted);
    // Neither the 300 markers of the first run nor any from the aborted one may remain, yet the
    // report is still written and tells of the abort.
    EXPECT_TRUE(Markers().empty());
    EXPECT_NE(ReportText().find("\r\nDesign Rule Check was aborted!\r\n"), std::string::npos);
}

TEST_F(BatchDRCTest, TheOnlineCheckPlacesRealViolationsAfterAnEdit) {
    Clearance(10 * Mil);
    TNet* A = Net("A");
    TNet* B = Net("B");
    Track(0, 0, 100 * Mil, 0, A);
    TTrack* Moved = Track(0, 100 * Mil, 100 * Mil, 100 * Mil, B);
    // The tracks start with 90 mil between their edges, and the edit brings the second to 15 - 10
    // = 5, under the 10 mil rule. No checker is run by hand here; the edit made through Command
    // and Modify sets off the check.
    Command(*Board, [&] { Modify(*Moved, [&] { Moved->Y1 = Moved->Y2 = 15 * Mil; }); });
    const auto Placed = Markers();
    ASSERT_EQ(Placed.size(), 1u);
    EXPECT_EQ(Placed[0]->Primitive2, Moved);
    Command(*Board, [&] { Modify(*Moved, [&] { Moved->Y1 = Moved->Y2 = 100 * Mil; }); });
    EXPECT_TRUE(Markers().empty());
}

}  // namespace
}  // namespace trazelle::test
