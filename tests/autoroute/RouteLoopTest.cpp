/*
 * Runs the routing loop on small boards from inside a live Guide run and checks its queue, its
 * attempts and its sub-passes. A test puts nets on Board first, then OnFullMap hands its lambda
 * the running TAutorouter once the map is triangulated. There Table writes the current cost table,
 * which has to happen before BuildRouteQueue, RouteOneConnection or RunSubPassLoop, since the
 * selection, order and search count come from it. Entries of Loop.Steps are replaced to make a
 * step fail, count its calls or request a stop. The click test at the end needs no board and works
 * on the message queue alone.
 */
#include "autoroute/RouteLoop.h"

#include "GuideRunBoard.h"
#include "TraceShape.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/CostTable.h"
#include "autoroute/Traces.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/Messages.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

using TShape = TTraceShape<>;

// The shape from its lower-left end (an odd pass keeps a connection turned round).
TShape EndToEnd(const TTrace& T) {
    TShape S = ShapeOf(T);
    // The empty test comes first because front and back may not be read on an empty shape. A route
    // stored from right to left and the same route stored from left to right give equal results
    // here.
    if (!S.empty() && S.back() < S.front()) std::reverse(S.begin(), S.end());
    return S;
}

class RouteLoopTest : public GuideRunBoard {
protected:
    // A net of two top-layer pads, the second Length to the right of the first.
    TNet* TwoPinNet(const std::string& Name, Coord X, Coord Y, Coord Length) {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        // The zero offset makes pad "1" and Length makes pad "2". A Length of 0 would put two pads
        // named "1" on the same spot.
        for (const Coord DX : {Coord{0}, Length}) {
            auto* P = new TPad;
            P->SetName(DX ? "2" : "1");
            P->X = X + DX, P->Y = Y, P->Layer = eTopLayer, P->HoleSize = 0;
            P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
            Board->AddPrimitive(P);
            // The pad goes to the board and to the net; the net membership is what makes the two
            // pads a connection to route.
            N->AddPrimitive(P);
        }
        return N;
    }
    // Runs the check on the triangulated map of a Guide run.
    void OnFullMap(const std::function<void(TAutorouter&)>& Check) {
        // Guide can call back with no map, with a map not yet triangulated, or more than once.
        // Full lets the check run on the first usable call only, and is set before Check so that a
        // further call returns at once.
        bool Full = false;
        Guide([&](TAutorouter& R) {
            if (!R.Map || !R.Map->Triangulated || Full) return;
            Full = true;
            Check(R);
            // The replaced steps capture locals of the check by reference. Those are gone when
            // Check returns, so the steps must be reset before the run goes on.
            R.Loop.Steps = {};
        });
        // Without this, a run that never reached a triangulated map would pass with none of the
        // checks executed.
        EXPECT_TRUE(Full);
    }
    static SmallInt ConnectionOf(const std::string& NetName) {
        // Connections are numbered from 1, so 0 is free to mean that no connection has this net.
        // With several connections on a net the lowest number is returned.
        for (Integer I = 1; I <= CurrentRouterRun()->ConnectionCount; ++I)
            if (GetConnection(I)->Net && GetConnection(I)->Net->GetName() == NetName) return SmallInt(I);
        return 0;
    }
    static std::vector<std::string> QueuedNets(const TRouteLoop& Loop) {
        std::vector<std::string> Names;
        // Names identify the entries well enough because each net made by TwoPinNet has two pads
        // and so one connection.
        for (Word C : Loop.QueueOrder()) Names.push_back(GetConnection(C)->Net->GetName());
        return Names;
    }
    // The table of a sub-pass: the class and filter words, the sort words and the searches.
    static void Table(TAutorouter& R, std::string_view Filters, std::string_view Sorts, SmallInt Iterations) {
        // Starting from the default costs keeps every value the tests don't care about realistic;
        // the filters, sorters and select flags are then cleared so that only the given words
        // decide.
        TCostTable T;
        TCostTable::Assign(R.Parameters.DefaultCosts, T);
        for (auto& F : T.Filters) F.reset();
        for (auto& S : T.Sorters) S.reset();
        T.FilterCount = T.SortCount = 0;
        T.SelectUnrouted = T.SelectRouted = T.SelectConflicting = false;
        T.AddFilterWords(Filters);
        T.AddSortWords(Sorts);
        T.Iterations = Iterations;
        T.MemoryRouteMode = 0;
        T.RerouteRounds = 0;
        TCostTable::Assign(T, R.Parameters.CurrentCosts);
        // The two counts are written separately after Assign, so the current table has the right
        // ones without relying on Assign for them. The tests that copy the table into SubPass do
        // the same for FilterCount.
        R.Parameters.CurrentCosts.FilterCount = T.FilterCount;
        R.Parameters.CurrentCosts.SortCount = T.SortCount;
    }
};

// The lengths are 1000, 500, 800 and 500 mil, so B and D tie under a length sort and the
// connection number has to decide between them. The numbers are read from the run, not assumed to
// follow the order of creation.
TEST_F(RouteLoopTest, TheQueueRunsByDescendingKeysAndEqualKeysByDescendingConnectionNumber) {
    TwoPinNet("A", 0, 0, 1000 * Mil);
    TwoPinNet("B", 0, 200 * Mil, 500 * Mil);
    TwoPinNet("C", 0, 400 * Mil, 800 * Mil);
    TwoPinNet("D", 0, 600 * Mil, 500 * Mil);
    OnFullMap([&](TAutorouter& R) {
        ASSERT_EQ(R.RouterRun.ConnectionCount, 4);
        // the connections by number, lowest first
        std::vector<std::string> ByNumber;
        for (Integer I = 1; I <= 4; ++I) ByNumber.push_back(GetConnection(I)->Net->GetName());
        const std::vector<std::string> Descending(ByNumber.rbegin(), ByNumber.rend());
        // of the two equally long nets, the one with the higher connection number first
        const SmallInt B = ConnectionOf("B"), D = ConnectionOf("D");
        // If B were connection 2 and D connection 4, D would come first, in "Longest" and in
        // "Shortest" alike: the tie rule does not turn round with the sort.
        const std::string First500 = B > D ? "B" : "D", Second500 = B > D ? "D" : "B";
        // All pads and nets are alike in width, so "Widest" gives equal keys and leaves the
        // descending numbers. In "Widest, Longest" the first word ties throughout and the second
        // one decides.
        const struct {
            const char* Sorts;
            std::vector<std::string> Order;
        } Cases[] = {
            {"", Descending},
            {"Widest", Descending},
            {"Longest", {"A", "C", First500, Second500}},
            {"Shortest", {First500, Second500, "C", "A"}},
            {"Widest, Longest", {"A", "C", First500, Second500}},
        };
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Sorts);
            Table(R, "Unrouted", Case.Sorts, 1);
            EXPECT_EQ(R.Loop.BuildRouteQueue(), 4);
            // The queue is built again for every case on the same run, so the exact list also
            // shows that a build starts from an empty queue and does not append.
            EXPECT_EQ(QueuedNets(R.Loop), Case.Order);
        }
        // the routed class is not selected by an unrouted-only table
        Table(R, "Routed", "", 1);
        EXPECT_EQ(R.Loop.BuildRouteQueue(), 0);
        // A head of 0 marks the empty queue, which works because no connection has the number 0.
        EXPECT_EQ(R.Loop.QueueHead, 0);
    });
}

// The limit is 50 attempts: at 49 both connections are queued, at 50 only B is.
TEST_F(RouteLoopTest, AConnectionAtItsAttemptLimitIsNeverQueuedAndCountsAsGivenUpEachTime) {
    TwoPinNet("A", 0, 0, 1000 * Mil);
    TwoPinNet("B", 0, 300 * Mil, 1000 * Mil);
    OnFullMap([&](TAutorouter& R) {
        const SmallInt A = ConnectionOf("A");
        Table(R, "Unrouted", "", 1);
        R.Loop.Record(A)->Attempts = 49;
        // Read before the first build, so that the build at 49 attempts can be shown to add
        // nothing.
        const Integer Given = R.GivenUpCount;
        EXPECT_EQ(R.Loop.BuildRouteQueue(), 2);
        EXPECT_EQ(R.GivenUpCount, Given);
        R.Loop.Record(A)->Attempts = 50;
        for (Integer Build = 1; Build <= 2; ++Build) {
            EXPECT_EQ(R.Loop.BuildRouteQueue(), 1);
            // GivenUpCount rises by one on each build, so two builds with A at its limit add 2. It
            // counts refusals, not distinct connections.
            EXPECT_EQ(R.GivenUpCount, Given + Build);
            EXPECT_EQ(QueuedNets(R.Loop), std::vector<std::string>{"B"});
        }
    });
}

// The failure counters of the run statistics, summed.
Integer AllFailures(const TZeltaTestInfo& I) {
    // The sum shows that a failure raised no counter but its own: if the search counter rises by 2
    // and the sum by 2 as well, the others stood still. GetConnF and FinalCheckF belong to no case
    // below but would show up here.
    return I.WaveFrontF + I.BackTrackF + I.PathOptF + I.PathThreadF + I.ClearViasF + I.ClearSegmentsF + I.GetConnF +
           I.PathAlignF + I.FinalCheckF;
}

TEST_F(RouteLoopTest, EachInjectedFailureRaisesItsCounterAndTheAttemptPutsTheRouteBack) {
    TwoPinNet("A", 0, 0, 1000 * Mil);
    // one step fails on every call; the others are the router's own
    const struct {
        std::string_view Step;
        // A pointer to member lets one loop body read a different counter for each case.
        Integer TZeltaTestInfo::*Counter;
        // This is also the number of searches expected, since each iteration begins with one
        // search and ends in one failure.
        Integer Failures;
        TRouteOutcome Outcome;
    } Cases[] = {
        // two failed searches in a row end the attempt, the second from the other end
        {"search", &TZeltaTestInfo::WaveFrontF, 2, TRouteOutcome::BothEndsFailed},
        {"backtrack", &TZeltaTestInfo::BackTrackF, 2, TRouteOutcome::BothEndsFailed},
        {"optimise", &TZeltaTestInfo::PathOptF, 2, TRouteOutcome::BothEndsFailed},
        // a failed later step is no failed search: every iteration runs
        {"thread", &TZeltaTestInfo::PathThreadF, 4, TRouteOutcome::Iterations},
        {"vias", &TZeltaTestInfo::ClearViasF, 4, TRouteOutcome::Iterations},
        {"clearing", &TZeltaTestInfo::ClearSegmentsF, 4, TRouteOutcome::Iterations},
        {"align", &TZeltaTestInfo::PathAlignF, 4, TRouteOutcome::Iterations},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Step);
        // Each case has a Guide run of its own on the same board; the attempt count of exactly 1
        // further down depends on records that start at zero.
        OnFullMap([&](TAutorouter& R) {
            ASSERT_TRUE(R.TestInfo);
            const SmallInt K = ConnectionOf("A");
            Table(R, "Unrouted", "", 4);
            TTrace Before;
            LoadConnectionTrace(K, Before);
            std::vector<const TZeltaPrimitive*> Seeds;
            // The search is replaced in every case, also where a later step fails, because it
            // records which end each search started from. Outside the "search" case it does the
            // real work: reset the wavefront, seed it from the trace, expand it.
            R.Loop.Steps.Search = [&](TSearchContext& C, const TTrace& T) -> TZeltaMapEdge* {
                Seeds.push_back(T.StartPin);
                if (Case.Step == "search") return nullptr;
                TRoutingWavefront Wave(C);
                Wave.Reset();
                return Wave.SeedFromTrace(T, false) ? Wave.Expand() : nullptr;
            };
            const auto Fails = [] { return false; };
            // Backtrack takes an edge, so it can't share the parameterless Fails.
            if (Case.Step == "backtrack") R.Loop.Steps.Backtrack = [](TZeltaMapEdge*) { return false; };
            if (Case.Step == "optimise") R.Loop.Steps.Optimize = Fails;
            if (Case.Step == "thread") R.Loop.Steps.Thread = Fails;
            if (Case.Step == "vias") R.Loop.Steps.InsertVias = Fails;
            if (Case.Step == "clearing") R.Loop.Steps.ClearSegments = Fails;
            if (Case.Step == "align") R.Loop.Steps.Align = Fails;
            const Integer Counted = R.TestInfo.get()->*Case.Counter;
            const Integer AllCounted = AllFailures(*R.TestInfo);
            const Word StateBefore = R.Loop.State(K);

            EXPECT_FALSE(R.Loop.RouteOneConnection(K));
            EXPECT_EQ(R.Loop.LastOutcome, Case.Outcome);
            EXPECT_EQ(R.TestInfo.get()->*Case.Counter, Counted + Case.Failures);
            // and no other counter
            EXPECT_EQ(AllFailures(*R.TestInfo), AllCounted + Case.Failures);
            // An assertion, not an expectation, as the loop over the seeds means nothing with the
            // wrong number of searches.
            ASSERT_EQ(Integer(Seeds.size()), Case.Failures);
            // every search starts from the other end than the one before
            for (std::size_t I = 1; I < Seeds.size(); ++I) EXPECT_NE(Seeds[I], Seeds[I - 1]);
            // the attempt counts, the connection failed once, no level stays open, the map
            // holds the old route again
            EXPECT_EQ(R.Loop.Record(K)->Attempts, 1);
            EXPECT_TRUE(R.Loop.State(K) & csFailedOnce);
            EXPECT_FALSE(StateBefore & csFailedOnce);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
            // Compared by ShapeOf and not by EndToEnd: after a failed attempt the direction has to
            // be the old one too.
            EXPECT_EQ(ShapeOf(*GetConnection(K)), ShapeOf(Before));
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
            // a second failure marks it as failed again
            EXPECT_FALSE(R.Loop.RouteOneConnection(K));
            EXPECT_TRUE(R.Loop.State(K) & csFailedAgain);
            EXPECT_EQ(R.Loop.Record(K)->Attempts, 2);
        });
    }
}

// The stop is raised from inside the Thread step, when the attempt already has alternates open, so
// the test covers the rollback as well as the early end.
TEST_F(RouteLoopTest, AStopRequestEndsTheSubPassAtItsNextPollWithNothingKept) {
    TwoPinNet("A", 0, 0, 1000 * Mil);
    TwoPinNet("B", 0, 300 * Mil, 1000 * Mil);
    TwoPinNet("C", 0, 600 * Mil, 1000 * Mil);
    OnFullMap([&](TAutorouter& R) {
        Table(R, "Unrouted", "", 4);
        TCostTable SubPass;
        TCostTable::Assign(R.Parameters.CurrentCosts, SubPass);
        SubPass.FilterCount = R.Parameters.CurrentCosts.FilterCount;
        // EndToEnd is used on both sides of the comparison because a pass may leave a connection
        // turned round without changing its route.
        std::vector<TShape> Before;
        for (Integer I = 1; I <= 3; ++I) Before.push_back(EndToEnd(*GetConnection(I)));
        Integer Threads = 0;
        SmallInt LevelAtStop = 0;
        // the stop arrives while the first connection is threaded
        R.Loop.Steps.Thread = [&] {
            ++Threads;
            LevelAtStop = R.Alternates.GetLevel();
            // The step then reports success, so the attempt ends because of the flag and not
            // because threading failed.
            R.AbortFlags |= afStopRequested;
            return true;
        };
        const Integer PassesBefore = R.PassCounter;
        EXPECT_TRUE(R.Loop.RunSubPassLoop(SubPass));
        EXPECT_EQ(R.PassCounter, PassesBefore + 1);
        // One call in all: the first connection gets no further iteration and the other two are
        // never threaded.
        EXPECT_EQ(Threads, 1);
        // At least two levels were open when the stop came, which gives the level of 0 below its
        // meaning.
        EXPECT_GE(LevelAtStop, 2);
        EXPECT_EQ(R.Loop.LastOutcome, TRouteOutcome::Stopped);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        for (Integer I = 1; I <= 3; ++I) {
            EXPECT_EQ(EndToEnd(*GetConnection(I)), Before[std::size_t(I - 1)]);
            // a stopped attempt is not counted against the connection
            EXPECT_EQ(R.Loop.Record(SmallInt(I))->Attempts, 0);
        }
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        // The Guide run continues after this callback, so the request is taken back before
        // returning.
        R.AbortFlags = 0;
    });
}

// With an iteration count of 0 the attempt succeeds without a search. The connection stays as it
// was, loses csNotStraightened and is not charged with an attempt.
TEST_F(RouteLoopTest, WithoutSearchesAConnectionIsOnlyStraightened) {
    TwoPinNet("A", 0, 0, 1000 * Mil);
    OnFullMap([&](TAutorouter& R) {
        Table(R, "Unrouted", "", 0);
        Integer Searches = 0;
        R.Loop.Steps.Search = [&](TSearchContext&, const TTrace&) -> TZeltaMapEdge* {
            ++Searches;
            return nullptr;
        };
        const TShape Before = ShapeOf(*GetConnection(1));
        EXPECT_TRUE(R.Loop.RouteOneConnection(1));
        EXPECT_EQ(Searches, 0);
        EXPECT_EQ(ShapeOf(*GetConnection(1)), Before);
        EXPECT_FALSE(R.Loop.State(1) & csNotStraightened);
        EXPECT_EQ(R.Loop.Record(1)->Attempts, 0);
        // RunSubPassLoop was not used here, so the test itself brings the alternates back to level
        // 0 before the run goes on.
        R.Alternates.CloseLevelsDownTo(0);
    });
}

// Checked twice: on the router's own trace inside the run, and on the board's tracks after Guide
// has returned.
TEST_F(RouteLoopTest, ATwoPinNetOnOneLayerRoutesThroughTheLoopAndPassesTheRuleCheck) {
    TwoPinNet("A", 0, 0, 1000 * Mil);
    bool Routed = false;
    OnFullMap([&](TAutorouter& R) {
        Table(R, "Unrouted", "", 4);
        TCostTable SubPass;
        TCostTable::Assign(R.Parameters.CurrentCosts, SubPass);
        SubPass.FilterCount = R.Parameters.CurrentCosts.FilterCount;
        EXPECT_TRUE(R.Loop.RunSubPassLoop(SubPass));
        EXPECT_EQ(R.Loop.LastOutcome, TRouteOutcome::Pass) << RouteOutcomeText(R.Loop.LastOutcome);
        TTrace* T = GetConnection(1);
        Routed = T->IsFullyRouted();
        EXPECT_TRUE(Routed);
        EXPECT_TRUE(R.Loop.State(1) & csTouched);
        EXPECT_TRUE(R.Loop.State(1) & csRoutedInPick);
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        // The range from 0 to the last corner covers the whole trace; true means that no violation
        // was found.
        EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(T, *T, 0, SmallInt(T->GetCornerCount() - 1)));
        // a routed connection is not queued again by an unrouted-only table
        EXPECT_EQ(R.Loop.BuildRouteQueue(), 0);
    });
    // Routed is carried out of the lambda because the copper checks are pointless if the
    // connection was never routed.
    ASSERT_TRUE(Routed);
    // the route is copper of the board now, clear of every rule
    Integer Tracks = 0;
    for (TPrimitive* P = Board->Tracks[eTopLayer]; P; P = P->Next) {
        ++Tracks;
        EXPECT_TRUE(Check(P).empty());
    }
    // The loop above would pass on an empty track list, so at least one track is required.
    EXPECT_GT(Tracks, 0);
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

TEST_F(RouteLoopTest, ACrossingPairRoutesCompletelyThroughTheLoopWithAndWithoutPlanes) {
    const struct {
        const char* Name;
        std::function<void(TBoard&)> Build;
    } Fixtures[] = {
        {"two layers", [](TBoard& B) { gen::AddCrossingPair(B); }},
        {"four layers with planes",
         [](TBoard& B) {
             gen::AddTwoPlanes(B);
             gen::AddCrossingPair(B);
         }},
    };
    for (const auto& Fixture : Fixtures) {
        SCOPED_TRACE(Fixture.Name);
        // Each fixture replaces the board, so the rules go onto the new one before the nets, and
        // OnFullMap must come after both.
        Board = std::make_unique<TBoard>();
        gen::AddRouterRules(*Board);
        Fixture.Build(*Board);
        OnFullMap([&](TAutorouter& R) {
            Table(R, "Unrouted", "", 10);
            TCostTable SubPass;
            TCostTable::Assign(R.Parameters.CurrentCosts, SubPass);
            SubPass.FilterCount = R.Parameters.CurrentCosts.FilterCount;
            // The table selects unrouted connections only, so the second and third sub-passes give
            // another attempt to what is left and don't queue a finished route again.
            for (Integer Pass = 0; Pass < 3; ++Pass) EXPECT_TRUE(R.Loop.RunSubPassLoop(SubPass));
            // the crossing is made on the other side of the board: through vias, or (the clean-up
            // saves the vias between through-hole pads) by a route wholly on the other side
            Integer Vias = 0, OtherSide = 0;
            for (Integer I = 1; I <= R.RouterRun.ConnectionCount; ++I) {
                TTrace* T = GetConnection(I);
                EXPECT_TRUE(T->IsFullyRouted()) << I << " " << RouteOutcomeText(R.Loop.LastOutcome);
                for (Integer C = 0; C < T->GetCornerCount(); ++C) {
                    Vias += T->GetCorner(C)->Via ? 1 : 0;
                    OtherSide += T->GetCorner(C)->Layer == eBottomLayer ? 1 : 0;
                }
                EXPECT_TRUE(R.CornerCheck.CheckTraceCornersForViolations(T, *T, 0, SmallInt(T->GetCornerCount() - 1)));
            }
            // Two vias are the least for a route that changes side and comes back. A route wholly
            // on the bottom has none, and then its corners on that layer are the evidence.
            EXPECT_TRUE(Vias >= 2 || OtherSide > 0);
            EXPECT_EQ(R.Alternates.GetLevel(), 0);
            EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        });
        // the copper the run leaves on the board breaks no rule
        Integer Copper = 0;
        for (TPrimitive* First : {Board->Tracks[eTopLayer], Board->Tracks[eBottomLayer], Board->Vias})
            for (TPrimitive* P = First; P; P = P->Next, ++Copper) EXPECT_TRUE(Check(P).empty());
        EXPECT_GT(Copper, 2);
    }
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

TEST(RouteLoopClickTest, TheWaitHandlesOtherMessagesUntilAPressAndThenTakesEveryPress) {
    using namespace platform;
    // Empties the queue first, so that a press left over from earlier can't end the wait before
    // the timer has fired.
    ProcessPendingMessages();
    // a timer's message, handled while waiting, queues the presses
    bool Fired = false;
    const WPARAM Timer = SetTimer(nullptr, 0, 1, [&](HWND, UINT, WPARAM, DWORD) {
        // The timer may fire again before KillTimer, and a second round of presses would upset the
        // checks on the queue below.
        if (Fired) return;
        Fired = true;
        PostMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
        PostMessage(nullptr, WM_USER + 7, 0, 0);
        PostMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
    });
    // The only presses come from the timer's callback. The wait can return only if it dispatches
    // the timer message, so a wait that looked at presses alone would hang here.
    autoroute::TRouteLoop::WaitForMouseClick();
    KillTimer(nullptr, Timer);
    EXPECT_TRUE(Fired);
    MSG Msg{};
    // Two presses were posted and neither is left, so the wait removed the second one too. Equal
    // lower and upper bounds limit the look to this one message.
    EXPECT_FALSE(PeekMessage(&Msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    // what is not a press stays queued
    EXPECT_TRUE(PeekMessage(&Msg, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE));
}

}  // namespace
}  // namespace trazelle::test
