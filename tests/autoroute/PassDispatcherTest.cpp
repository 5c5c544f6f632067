/*
 * Runs the autorouter's passes on small generated boards and checks what they route, post and
 * leave in their parameters. A fixture takes the router's messages into a log and offers two ways
 * in: a whole Start run with a given pass list, or a check called inside a Guide run once the map
 * is triangulated, where single sub-passes and picks can be driven by hand. Both ways work on the
 * global PassParameters, so what one sub-pass leaves there is what the next one sees. The cost
 * table test at the end needs no board and reads its rows straight from those parameters.
 */
#include "autoroute/PassDispatcher.h"

#include "GuideRunBoard.h"
#include "autoroute/CostTable.h"
#include "autoroute/PassParameters.h"
#include "autoroute/PickRule.h"
#include "autoroute/Traces.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "services/editing/ChooseLocationServices.h"
#include "tools/nets/NetToolUnit.h"
#include "tools/routeharness/RouteHarness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// Keeps the texts of one message class in the order they were posted, so a test can compare a
// whole run's log or use its length as a clock.
class TPassMessages : public TMessageListServices {
public:
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override { Events.clear(); }
    void AddMessage(const THostMessage& M) override {
        // A text without " in " is kept whole: find then gives npos, and substr(0, npos) is the
        // full string.
        if (M.Class == ZeltaEventClass) Events.push_back(M.Text.substr(0, M.Text.find(" in ")));
    }
    // the "Zelta Event" texts without their durations
    std::vector<std::string> Events;
};

class PassDispatcherTest : public GuideRunBoard {
protected:
    PassDispatcherTest() { InstallMessageListServices(&Log); }
    // A hook may capture locals of the test body by reference; dropping it here keeps a later
    // test's run from calling into a finished one.
    ~PassDispatcherTest() override { PassHooks() = {}; }

    // A Start run of the board with the strategy's passes.
    void Start(const std::vector<std::string>& Passes) {
        Board->GetAutorouterStrategy()->Passes = Passes;
        // The log outlives a run, so a test that starts several would otherwise find the earlier
        // runs' messages in front.
        Log.Events.clear();
        RunAutoRoute(*Board, raStart, false, nullptr);
    }
    // The nets with copper on the top or bottom layer after a run.
    std::set<std::string> NetsWithTracks() const {
        // The set folds the many tracks of a net into one name, and copper without a net is passed
        // over.
        std::set<std::string> Names;
        for (const Integer L : {eTopLayer, eBottomLayer})
            for (TPrimitive* P = Board->Tracks[std::size_t(L)]; P; P = P->Next)
                if (P->Net) Names.insert(P->Net->GetName());
        return Names;
    }
    // Runs the check on the triangulated map of a Guide run (nothing else routes in it).
    void OnFullMap(const std::function<void(TAutorouter&)>& Check) {
        // The callback may be entered several times in one run. Full is set before Check is
        // called, so the check runs at the first triangulated map and not again, even if routing
        // inside it leads back here.
        bool Full = false;
        Guide([&](TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
        });
        // Without this a run that never reached a triangulated map would pass with nothing
        // checked.
        EXPECT_TRUE(Full);
    }
    static Integer Routed() {
        Integer N = 0;
        // Connections are numbered from 1 to ConnectionCount inclusive; each fully routed one adds
        // 1.
        for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I) N += GetConnection(I)->IsFullyRouted();
        return N;
    }
    // The numbers come out in ascending order, whatever order the pick sorted them in, so they can
    // be compared with a plain list.
    static std::vector<Integer> PickedConnections(TAutorouter& R) {
        std::vector<Integer> Picked;
        for (SmallInt I = 1; I <= R.RouterRun.ConnectionCount; ++I)
            if (R.Loop.State(I) & csPicked) Picked.push_back(I);
        return Picked;
    }
    // Every connection routed by one plain sub-pass.
    static void RouteEverything(TAutorouter& R) {
        ScheduleDefaults();
        RunCostSubPass(R, "Unrouted", "Shortest", 20, 0);
        // A failed ASSERT leaves this helper but not its caller, which goes on with the
        // connections that did get routed.
        ASSERT_EQ(Routed(), R.RouterRun.ConnectionCount);
    }

    TPassMessages Log;
};

// The messages repeat a pass name as the strategy spells it, "mAIN" included, though the lookup
// ignores case. The case that routes nothing has to come first, since copper left by the other
// would show up in its net list.
TEST_F(PassDispatcherTest, PassNamesAreTakenWithoutRegardToCaseAndUnknownOnesOnlyPostTheirMessages) {
    gen::AddTwoPinNets(*Board, 3);
    const struct {
        std::vector<std::string> Passes;
        std::set<std::string> Routed;
    } Cases[] = {
        // the routes stay on the board for the next case
        {{"Mane", "Straighten Up"}, {}},
        {{"mAIN"}, {"P1", "P2", "P3"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Passes.front());
        Start(Case.Passes);
        EXPECT_EQ(NetsWithTracks(), Case.Routed);
        std::vector<std::string> Expected = {"Routing Started "};
        for (const std::string& P : Case.Passes) Expected.insert(Expected.end(), {"Starting " + P, "Completed " + P});
        // Three connections less the nets routed: 3 for the unknown names, 0 after "mAIN".
        Expected.push_back("Routing finished  with 0 contentions(s). Failed to complete " +
                           std::to_string(3 - Case.Routed.size()) + " connection(s)");
        EXPECT_EQ(Log.Events, Expected);
    }
}

TEST_F(PassDispatcherTest, ThePlaneFanOutRunsOnceBeforeTheFirstPassWhatTheStrategyLists) {
    gen::AddTwoPinNets(*Board, 1);
    struct TSeen {
        std::string Engine, Pass;
        Byte FanoutRule;
        std::size_t Events;
    };
    std::vector<TSeen> Seen;
    // The log's length at the time of the call tells where an engine pass falls between the
    // messages.
    PassHooks().BeforeEnginePass = [&](TAutorouter& R, std::string_view Engine) {
        Seen.push_back({std::string(Engine), CurrentPassName, PassParameters.Fanout.Rule, Log.Events.size()});
    };
    Start({"memory", "Fan out to Plane", "Fan out Signal"});
    // Four engine passes for three listed names: one fan-out ahead of them, two for "memory" and
    // one for the signal fan-out. The ASSERT also guards the indexing below.
    ASSERT_EQ(Seen.size(), 4u);
    // after "Starting memory", before the memory passes; the listed entry runs nothing
    EXPECT_EQ(Seen[0].Engine, "Dispersion Pass");
    EXPECT_EQ(Seen[0].Pass, "Fan out to Plane");
    EXPECT_EQ(Seen[0].FanoutRule, 1);
    // "Routing Started " and "Starting memory" have been posted by then.
    EXPECT_EQ(Seen[0].Events, 2u);
    EXPECT_EQ(Seen[1].Engine, "Pure Memory Pass");
    EXPECT_EQ(Seen[2].Engine, "Near Memory Pass");
    EXPECT_EQ(Seen[2].Pass, "memory");
    EXPECT_EQ(Seen[3].Engine, "Dispersion Pass");
    EXPECT_EQ(Seen[3].Pass, "Fan out Signal");
    EXPECT_EQ(Seen[3].FanoutRule, 2);
    // The two events above, then "Completed memory", the Starting and Completed pair of the plane
    // entry, and "Starting Fan out Signal" make six.
    EXPECT_EQ(Seen[3].Events, 6u);
    EXPECT_EQ(CurrentPassName, "");
}

TEST_F(PassDispatcherTest, ASubPassThatWouldChangeNothingIsSkipped) {
    gen::AddTwoPinNets(*Board, 2);
    OnFullMap([&](TAutorouter& R) {
        ScheduleDefaults();
        const struct {
            const char* Filter;
            bool LoopRuns;
        } Cases[] = {
            // nothing is picked: the loop starts but queues nothing
            {"Unrouted, SelectedConnections", true},
            // no contention: neither unrouted nor routed connections are taken
            {"Conflicting", false},
        };
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Filter);
            // The label serves as a marker: emptied here, it reads "//" afterwards if the sub-pass
            // got as far as its loop.
            R.Loop.PassLabel.clear();
            const Integer Counter = R.PassCounter;
            EXPECT_EQ(RunCostSubPass(R, Case.Filter, "PrimarySorting", 20, 2), 0);
            EXPECT_EQ(R.Loop.PassLabel == "//", Case.LoopRuns);
            EXPECT_EQ(R.PassCounter, Counter);
            EXPECT_EQ(Routed(), 0);
        }
        // the main pass's sub-passes on a routed board without contention return at once
        RouteEverything(R);
        std::vector<std::string> Before;
        for (Integer I = 1; I <= 2; ++I) Before.push_back(GetConnection(I)->Net->GetName());
        R.Loop.PassLabel.clear();
        // Read after everything is routed, so that the sub-pass which did the routing is not
        // counted against the two dispatches below.
        const Integer Counter = R.PassCounter;
        DispatchPass(R, "Main");
        DispatchPass(R, "completion");
        EXPECT_EQ(R.Loop.PassLabel, "");
        EXPECT_EQ(R.PassCounter, Counter);
        EXPECT_EQ(Routed(), 2);
        EXPECT_EQ(PassParameters.CompletionPercent, 100);
    });
}

TEST_F(PassDispatcherTest, TheFieldsOfASubPassAndOfAPickAreResetAfterIt) {
    gen::AddTwoPinNets(*Board, 1);
    OnFullMap([&](TAutorouter& R) {
        ScheduleDefaults();
        TPassParameters& P = PassParameters;
        // Non-zero values are put in first, because a zero found after the sub-pass proves a reset
        // only if the field held something else.
        P.SingleObjectSeeding = P.DirectionLayersSwitch = P.PatternGrouping = P.HotSpotThreshold = 1;
        P.QueueLimit = 5, P.QueuePercent = 50, P.MemoryRouteMode = 1;
        SetConflictCosts(150, 7, 8);
        RunCostSubPass(R, "Unrouted", "PrimarySorting", 20, 2);
        // The fields differ in type; the casts give the braced list one element type, as the loop
        // needs.
        for (const Integer V :
             {Integer(P.SingleObjectSeeding), Integer(P.RerouteRounds), Integer(P.DirectionLayersSwitch),
              Integer(P.PatternGrouping), Integer(P.HotSpotThreshold), Integer(P.QueueLimit), Integer(P.QueuePercent),
              Integer(P.Iterations), Integer(P.MemoryRouteMode)})
            EXPECT_EQ(V, 0);
        // the rest stands for the next sub-pass
        EXPECT_EQ(P.RipUpBaseCost, 150);
        EXPECT_EQ(P.MutualConflictCost, 7);
        EXPECT_EQ(P.CostFilter, "Unrouted");
        EXPECT_EQ(P.CostRows[0], "500 ... 800");
        P.PickRescan = P.PickHotSpotThreshold = 1;
        MainStep(R, "Unrouted", "Shortest", 10, 5);
        EXPECT_EQ(P.PickFilter, "");
        EXPECT_EQ(P.PickSort, "");
        EXPECT_EQ(P.PickLimit + P.PickCompletionCeiling + P.PickRescan + P.PickHotSpotThreshold, 0);
    });
}

// With connection 4 disabled and a limit of 2, three candidates take two picks: 1 and 2, then 3.
// The pick after that starts over with 1 and 2.
TEST_F(PassDispatcherTest, ThePickKeepsItsClassesCutsAtItsLimitAndGoesOnWithTheRest) {
    gen::AddTwoPinNets(*Board, 4);
    OnFullMap([&](TAutorouter& R) {
        TPickRule& Rule = *R.PickRule;
        Rule.SetFilters("All, Shorter:5000");
        Rule.SetFilters("Unrouted, Bogus");
        // The second call names just "Unrouted", yet the three classes switched on by "All"
        // remain: classes are added, not replaced. The filter list is rebuilt, and the unknown
        // name leaves it empty.
        EXPECT_TRUE(Rule.PickUnrouted && Rule.PickRouted && Rule.PickConflicting);
        EXPECT_EQ(Rule.Filters[0], nullptr);
        // a disabled connection is never picked
        GetConnection(4)->TraceFlags |= tfExcluded;
        PassParameters.PickFilter = "Unrouted";
        PassParameters.PickSort = "NumericOrder";
        PassParameters.PickLimit = 2;
        Rule.Load(PassParameters);
        ASSERT_TRUE(Rule.Select());
        EXPECT_TRUE(Rule.Continuing);
        EXPECT_EQ(PickedConnections(R), (std::vector<Integer>{1, 2}));
        // the rest; the last pick is done
        ASSERT_TRUE(Rule.Select());
        EXPECT_FALSE(Rule.Continuing);
        EXPECT_EQ(PickedConnections(R), std::vector<Integer>{3});
        // A pick is marked done when the next one is made, so 1 and 2 carry the mark while 3, just
        // picked, does not.
        for (SmallInt I = 1; I <= 3; ++I) EXPECT_EQ((R.Loop.State(I) & csDone) != 0, I < 3) << I;
        // a new pick starts from everything again
        ASSERT_TRUE(Rule.Select());
        EXPECT_EQ(PickedConnections(R), (std::vector<Integer>{1, 2}));
        // the picked connections are what "SelectedConnections" routes
        ScheduleDefaults();
        RunCostSubPass(R, "Unrouted, SelectedConnections", "PrimarySorting", 20, 0);
        EXPECT_TRUE(GetConnection(1)->IsFullyRouted() && GetConnection(2)->IsFullyRouted());
        EXPECT_FALSE(GetConnection(3)->IsFullyRouted() || GetConnection(4)->IsFullyRouted());
        // Two of four: the disabled connection still counts in the total.
        EXPECT_EQ(PassParameters.CompletionPercent, 50);
        GetConnection(4)->TraceFlags &= ~tfExcluded;
    });
}

// One point chosen, the given object at it; then the choice is cancelled.
class TOneChoice : public TChooseLocationServices {
public:
    // The first call returns true and leaves Left at 0; later ones return false, which ends the
    // action's asking. The point itself is of no account, since ObjectAtPoint ignores it.
    bool ChooseLocation(IPCBGraphicalViewInterface*, std::string_view, Coord& X, Coord& Y) override {
        X = Y = 0;
        return Left-- > 0;
    }
    TPrimitive* ObjectAtPoint(IPCBGraphicalViewInterface*, Coord, Coord, const LayerSet&, ObjectSet) override {
        return Object;
    }
    int Left = 1;
    TPrimitive* Object = nullptr;
};

TEST_F(PassDispatcherTest, ASingleNetActionRoutesThatNetAlone) {
    gen::AddTwoPinNets(*Board, 3);
    TOneChoice Choice;
    // Stops at the first pad of P2, as the condition also tests whether an object has been found.
    for (TPrimitive* P = Board->Pads[eTopLayer]; P && !Choice.Object; P = P->Next)
        if (P->Net && P->Net->GetName() == "P2") Choice.Object = P;
    ASSERT_NE(Choice.Object, nullptr);
    InstallChooseLocationServices(&Choice);
    RunAutoRoute(*Board, raNet, false, nullptr);
    // Choice is a local of this test, so the router must let go of it before the test returns.
    ResetChooseLocationServices();
    EXPECT_EQ(NetsWithTracks(), std::set<std::string>{"P2"});
    EXPECT_EQ(Log.Events.back(), "Routing finished  with 0 contentions(s). Failed to complete 2 connection(s)");
}

// On these boards a route crosses another net's copper at a low rip-up cost and keeps the conflict;
// the later reroutes of the other connection pass between pads of a third net, where a staircase
// leg laid within a pad's clearance could never be cleared, so the contention and its short
// circuit would stay on the board.
TEST_F(PassDispatcherTest, TheDefaultStrategyLeavesNoContentionOnSmallGeneratedBoards) {
    // the un-routed-net part of the check needs the real analysis of the nets' pieces
    InstallNetToolUnit();
    for (const unsigned Seed : {5u, 8u, 14u}) {
        SCOPED_TRACE(Seed);
        Board = std::make_unique<TBoard>();
        gen::TUnroutedBoardSize Size;
        Size.Components = 8;
        Size.Connections = 40;
        Size.Seed = Seed;
        gen::BuildUnroutedBoard(*Board, Size);
        Log.Events.clear();
        RunAutoRoute(*Board, raStart, false, nullptr);
        ASSERT_FALSE(Log.Events.empty());
        // rfind from position 0 can match just at the start, which makes this a prefix test:
        // connections may be left unrouted, contentions may not.
        EXPECT_EQ(Log.Events.back().rfind("Routing finished  with 0 contentions(s).", 0), 0u) << Log.Events.back();
        const routeharness::TCheckCounts Check = routeharness::CheckRoutedBoard(*Board);
        EXPECT_EQ(Check.Clearance, 0);
        EXPECT_EQ(Check.ShortCircuit, 0);
        for (const std::string& D : Check.Described) ADD_FAILURE() << D;
    }
}

// A row text "a ... b" is spread over ten steps, and a single number fills its whole row. The via
// bias is a percentage that scales row 0 and leaves row 1 as it is.
TEST(PassCostTable, TheTableOfTheScheduleDefaults) {
    ScheduleDefaults();
    PassParameters.CostRows[7] = "7";
    PassParameters.CostFilter = "Routed, NotStraightened";
    PassParameters.CostSort = "LeastAngle Longest";
    PassParameters.Iterations = 4;
    const struct {
        Integer ViaBias;
        // Step 1 of "500 ... 800" is 500 + 300 / 9, cut to 533. At a bias of 300 it becomes 1599,
        // not 1600, so the cut comes before the scaling.
        Integer Row0[10];
    } Cases[] = {
        {100, {500, 533, 566, 600, 633, 666, 700, 733, 766, 800}},
        {300, {1500, 1599, 1698, 1800, 1899, 1998, 2100, 2199, 2298, 2400}},
    };
    for (const auto& Case : Cases) {
        TCostTable T;
        T.LoadFromPassParameters(PassParameters, Case.ViaBias);
        EXPECT_TRUE(std::equal(std::begin(Case.Row0), std::end(Case.Row0), T.Costs[0])) << Case.ViaBias;
        const Integer Along[10] = {4, 4, 4, 5, 6, 8, 10, 15, 15, 20};
        EXPECT_TRUE(std::equal(std::begin(Along), std::end(Along), T.Costs[1]));
        EXPECT_TRUE(std::all_of(std::begin(T.Costs[4]), std::end(T.Costs[4]), [](Integer C) { return C == 0; }));
        EXPECT_TRUE(std::all_of(std::begin(T.Costs[7]), std::end(T.Costs[7]), [](Integer C) { return C == 7; }));
        EXPECT_EQ(T.Costs[5][8], 9999);
        // "Routed" takes in the conflicting connections as well. It selects a class and is not
        // counted as a filter, which leaves "NotStraightened" as the one in FilterCount.
        EXPECT_TRUE(T.SelectRouted && T.SelectConflicting && !T.SelectUnrouted);
        EXPECT_EQ(T.FilterCount, 1);
        EXPECT_EQ(T.SortCount, 2);
        EXPECT_EQ(T.Iterations, 4);
        EXPECT_EQ(T.RipUpBaseCost, 9999);
        EXPECT_EQ(T.PassFlags, 5);
        EXPECT_EQ(T.MemoryReachLimit, 5000000);
    }
    // The parameters are global and would carry this test's filter, sort and row 7 into the next
    // one.
    PassParameters = {};
}

}  // namespace
}  // namespace trazelle::test
