/*
 * Runs the autorouter's passes by name. DispatchPass looks the name up in a table of functions,
 * and most of those work through schedules: rows of costs, filter and search settings that
 * RunSteps writes into the global PassParameters before calling RunCostSubPass. That global is the
 * shared state, so settings must be written before the sub-pass that loads its cost table from
 * them. The Main pass first picks a group of connections for each step and then chooses a schedule
 * by the completion reached. Stop requests and engine failures travel in Router.AbortFlags, which
 * the sub-passes test for themselves.
 */
#include "autoroute/PassDispatcher.h"

#include "autoroute/CostTable.h"
#include "autoroute/FanoutPasses.h"
#include "autoroute/ImprovementPasses.h"
#include "autoroute/MemoryPasses.h"
#include "autoroute/PassParameters.h"
#include "autoroute/PatternRouting.h"
#include "autoroute/PickRule.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"

#include <span>
#include <string>

namespace trazelle::autoroute {

namespace {

// The sort text that names no key: the queue takes the pick's keys.
constexpr const char* PS = "PrimarySorting";
// Compared with Cost alone: a step that holds it skips SetConflictCosts altogether, so the Mutual
// and Repeat written beside it have no effect. Zero could not serve as the mark, because it is a
// cost like any other number.
constexpr Integer KeepCosts = -1;

// One line of a schedule: the conflict costs (unchanged with KeepCosts), the sub-pass's filter,
// sort, searches and reroute rounds, how often it runs, and the cost rows set before it.
struct TSubPassStep {
    // The three go to SetConflictCosts together, so a step cannot change one of them and keep the
    // others.
    Integer Cost, Mutual, Repeat;
    const char* Filter;
    const char* Sort;
    SmallInt Iterations;
    Byte RerouteRounds;
    // The defaults let a table line end early: the step then runs once, and a null row leaves the
    // cost row of that index as RunSteps finds it.
    Integer Times = 1;
    const char* Row0 = nullptr;
    const char* Row1 = nullptr;
    const char* Row2 = nullptr;
};

constexpr const char* Row0Ramp = "500 ... 800";
constexpr const char* Row0Steep = "500 500 550 600 700 800 850 850 900 9999";
constexpr const char* Row0Low = "100 ... 700";
// Serves both CostRows[1] and CostRows[2] in ScheduleC; ManhattenOrthogonal pairs it with
// RowAcrossRamp in row 2 instead, which makes the two rows differ.
constexpr const char* RowAlongRamp = " 4    4    4    5    6    8   10   15   15   20";
constexpr const char* RowAcrossRamp = "10   10   10   15   18   24   30   45   45   60";

// clang-format off
constexpr TSubPassStep ScheduleA[] = {
    {150, 0, 0, "Unrouted, SelectedConnections, Hotter:0", PS, 20, 2, 1, Row0Ramp},
    {200, 0, 0, "Conflicting", "LeastAngle Longest", 4, 2},
    {KeepCosts, 0, 0, "Routed, NotStraightened", PS, 0, 2},
    {KeepCosts, 0, 0, "Unrouted, Failed", PS, 20, 2},
    {150, 0, 1000, "Conflicting", PS, 4, 2},
    {9999, 0, 0, "Conflicting", PS, 20, 2},
    {200, 0, 50, "Unrouted, SelectedConnections", PS, 20, 2},
    {200, 0, 500, "Conflicting", PS, 4, 2},
    {KeepCosts, 0, 0, "Routed, NotStraightened", PS, 0, 0},
    {200, 1000, 1000, "Conflicting", PS, 4, 2},
    {9999, 0, 500, "Conflicting", PS, 20, 2},
};

// MainStep takes this one from 30 to 89 percent completion, ScheduleA below that and ScheduleC
// from 90 on.
constexpr TSubPassStep ScheduleB[] = {
    {200, 0, 0, "Unrouted, SelectedConnections, Hotter:0", PS, 20, 2, 1, Row0Ramp},
    {KeepCosts, 0, 0, "Conflicting", PS, 4, 2, 1, Row0Steep},
    {KeepCosts, 0, 0, "Routed, NotStraightened", PS, 0, 0},
    {KeepCosts, 0, 0, "Unrouted, Failed", PS, 20, 2},
    {200, 0, 1000, "Conflicting", PS, 4, 2},
    {9999, 0, 0, "Conflicting", PS, 20, 2},
    {200, 0, 50, "Unrouted, SelectedConnections", PS, 20, 2},
    {200, 0, 500, "Conflicting", PS, 4, 2},
    {200, 1000, 1000, "Conflicting", PS, 4, 2},
    {9999, 0, 500, "Conflicting", PS, 20, 2},
    {KeepCosts, 0, 0, "Conflicting", PS, 20, 2},
};

// Differs from ScheduleB at the start, where the steep row applies from the first step and rows 1
// and 2 are set too, and at the end, where the closing Conflicting step is absent.
constexpr TSubPassStep ScheduleC[] = {
    {200, 0, 0, "Unrouted, SelectedConnections, Hotter:0", PS, 20, 2, 1, Row0Steep, RowAlongRamp, RowAlongRamp},
    {KeepCosts, 0, 0, "Conflicting", PS, 4, 2},
    {KeepCosts, 0, 0, "Routed, NotStraightened", PS, 0, 0},
    {KeepCosts, 0, 0, "Unrouted, Failed", PS, 20, 2},
    {200, 0, 1000, "Conflicting", PS, 4, 2},
    {9999, 0, 0, "Conflicting", PS, 20, 2},
    {200, 0, 50, "Unrouted, SelectedConnections", PS, 20, 2},
    {200, 0, 500, "Conflicting", PS, 4, 2},
    {200, 1000, 1000, "Conflicting", PS, 4, 2},
    {9999, 0, 500, "Conflicting", PS, 20, 2},
};

// The Unrouted steps get cheaper conflicts each time (cost 200, then 100, then 50), and after each
// of them Conflicting steps at 200, 5000, 1000 follow to work on the conflicts. Steps with a Times
// of 2 or 9 run as that many separate sub-passes, each loading its table and counting the
// completion anew.
constexpr TSubPassStep CompletionSchedule[] = {
    {9999, 5000, 1000, "Routed                  ", PS, 4, 0},
    {200, 5000, 1000, "Conflicting", PS, 15, 2},
    {KeepCosts, 0, 0, "Routed, NotStraightened", PS, 0, 0},
    {200, 0, 0, "Unrouted", PS, 20, 2, 1, nullptr, nullptr, " 5    5    5    5    5    5    5    5    5    5"},
    {200, 5000, 1000, "Conflicting", PS, 15, 2, 2},
    {100, 0, 0, "Unrouted", PS, 20, 2},
    {KeepCosts, 0, 0, "Routed, NotStraightened", PS, 0, 0},
    {200, 5000, 1000, "Conflicting", PS, 15, 2, 2},
    {50, 0, 0, "Unrouted", PS, 20, 2},
    {200, 5000, 1000, "Conflicting", PS, 15, 2, 2},
    {9999, 0, 1000, "Conflicting", PS, 15, 2},
    {KeepCosts, 0, 0, "All", PS, 0, 0},
    {200, 5000, 1000, "Conflicting", PS, 15, 2, 9},
    {9999, 0, 1000, "Conflicting", PS, 15, 2},
    {200, 0, 0, "Conflicting", PS, 4, 2, 1, Row0Low},
};

// Manhatten: orthogonal moves first, then diagonal ones again
constexpr TSubPassStep ManhattenOrthogonal[] = {
    {50, 5000, 1000, "All", PS, 4, 0, 1, Row0Low, RowAlongRamp, RowAcrossRamp},
    {KeepCosts, 0, 0, "Unrouted", PS, 20, 0, 2},
};
// Runs 13 sub-passes in all, 1 + 4 + 4 + 4, with the conflict cost going 150, 100, 200, 9999 while
// Mutual and Repeat stay the same.
constexpr TSubPassStep ManhattenDiagonal[] = {
    {150, 5000, 1000, "Conflicting, Unrouted", "MostCOnflicts", 4, 0},
    {100, 5000, 1000, "Conflicting, Unrouted", "MostCOnflicts", 4, 0, 4},
    {200, 5000, 1000, "Conflicting, Unrouted", "MostCOnflicts", 4, 0, 4},
    {9999, 5000, 1000, "Conflicting, Unrouted", "MostCOnflicts", 4, 0, 4},
};

// The ten steps of the Main pass: the pick's switches, texts, completion ceiling and limit.
struct TMainStep {
    // This and the threshold are written to PassParameters by RunMainPass; the other four fields
    // go through MainStep's arguments.
    Byte Rescan;
    Byte HotSpotThreshold;
    const char* Filter;
    const char* Sort;
    // Percentage points below 100 at which PreparePick refuses the step: 10 refuses above 90
    // percent, 0 switches the test off. The last step has 0, so it still picks what is left beyond
    // 90 percent.
    Byte Ceiling;
    SmallInt Limit;
};

constexpr TMainStep MainSteps[] = {
    {1, 0, "All, LowestPriority:20", "HighestPrioity, Widest, Shortest", 10, 10},
    {1, 0, "All, SmallestWidth:150", "Widest, Shortest, Closest", 10, 50},
    {0, 90, "Unrouted, HotEnds:1", "Widest, Shortest, Closest", 10, 100},
    {1, 0, "Unrouted, Longer:50", "LeastAngle, Longest", 10, 50},
    {1, 0, "Unrouted, BiggestAngle:5", "Longest, MostPins", 10, 50},
    {1, 61, "Unrouted, HotEnds:1", "Hottest, MostPins, Shortest", 10, 100},
    {0, 50, "Unrouted, HotEnds:1", "Hottest, MostPins, Shortest", 10, 100},
    {0, 41, "Unrouted, HotEnds:1", "Hottest, MostPins, Shortest", 10, 100},
    {1, 32, "Unrouted, HotEnds:1", "Hottest, MostPins, Shortest", 10, 100},
    {0, 0, "Unrouted", "MostPins, Shortest", 0, 100},
};
// clang-format on

bool SameName(std::string_view A, std::string_view B) { return UpperText(A) == UpperText(B); }

// Tests the stop bit alone. An engine failure sits in the same flags but does not count as a stop,
// since the map may still be rebuilt.
bool StopRequested(const TAutorouter& R) { return (R.AbortFlags & afStopRequested) != 0; }

// Recounts on every call, so RoutedCount and TotalConnections are fresh for the code that follows.
// A board without connections counts as fully routed (0 >= 0).
bool EverythingRouted(TAutorouter& R) {
    R.CountRoutedConnections();
    return R.RoutedCount >= R.TotalConnections;
}

// Has no stop test of its own: after a stop request the remaining steps still reach
// RunCostSubPass, which returns before it routes anything.
void RunSteps(TAutorouter& Router, std::span<const TSubPassStep> Steps) {
    for (const TSubPassStep& S : Steps) {
        if (S.Row0) PassParameters.CostRows[0] = S.Row0;
        if (S.Row1) PassParameters.CostRows[1] = S.Row1;
        if (S.Row2) PassParameters.CostRows[2] = S.Row2;
        // Costs and rows must be in place before the loop below, because each sub-pass loads its
        // table from PassParameters.
        if (S.Cost != KeepCosts) SetConflictCosts(S.Cost, S.Mutual, S.Repeat);
        for (Integer I = 0; I < S.Times; ++I) RunCostSubPass(Router, S.Filter, S.Sort, S.Iterations, S.RerouteRounds);
    }
}

// Starts from the schedule defaults, so values left by an earlier schedule do not carry over into
// steps that use KeepCosts. RunCompletionPass and RunManhattenPass call RunSteps directly and go
// on from the values in force.
void RunSchedule(TAutorouter& Router, std::span<const TSubPassStep> Steps) {
    ScheduleDefaults();
    RunSteps(Router, Steps);
}

// TPass needs a constructor that takes the router and a Run method. The name is set and the hook
// called before the pass object exists, so the hook can still change what the constructor or Run
// will read.
template <class TPass>
void RunEnginePass(TAutorouter& Router, const char* EngineName) {
    Router.EnginePassName = EngineName;
    if (PassHooks().BeforeEnginePass) PassHooks().BeforeEnginePass(Router, EngineName);
    TPass Pass(Router);
    Pass.Run();
}

// Mode becomes the fan-out rule: 1 for the fan-out before the first pass, 2 for the signal
// fan-out. The settings are copied into the router's parameters before the pass starts, and the
// completion is counted again because later choices depend on it.
void RunFanout(TAutorouter& Router, Byte Mode) {
    PassParameters.Fanout.Rule = Mode;
    Router.Parameters.Fanout = PassParameters.Fanout;
    RunEnginePass<TDispersionPass>(Router, "Dispersion Pass");
    RecomputeCompletion(Router);
}

// The table of the pass parameters; without sort keys it takes those of the pick.
void LoadSubPassTable(TAutorouter& Router, TCostTable& Table) {
    const TZeltaStrategy* Strategy = Router.Board->GetAutorouterStrategy();
    Table.LoadFromPassParameters(PassParameters, Strategy ? Strategy->ViaBias : 100);
}

// One key of the table's own is enough to keep all of its sorting; pick keys are never mixed in.
// Otherwise every slot is copied along with the count, so the two stay consistent. It has to run
// before the table is copied to CurrentCosts, or the copy would lack the keys.
void TakePickSortKeys(TAutorouter& Router, TCostTable& Table) {
    for (const auto& Sorter : Table.Sorters)
        if (Sorter) return;
    for (Integer I = 0; I < TCostTable::MaxWords; ++I) Table.Sorters[I] = Router.PickRule->Sorters[I];
    Table.SortCount = Router.PickRule->SortCount;
}

// A table that would change nothing: no contention and neither unrouted nor routed
// connections taken, or everything routed and neither conflicting nor routed ones taken.
bool SelectsNothingToDo(TAutorouter& Router, const TCostTable& Table) {
    // Uses the contention count first, which spares the recount done by EverythingRouted.
    if (Router.ContentionCount == 0 && !Table.SelectUnrouted && !Table.SelectRouted) return true;
    return EverythingRouted(Router) && !Table.SelectConflicting && !Table.SelectRouted;
}

}  // namespace

TRAZELLE_HOOK_SLOT_DEFINE(TPassHooks, PassHooks)

Integer RecomputeCompletion(TAutorouter& Router) {
    // The percentage is rounded to the nearest whole number by adding half a divisor: 2 of 3 gives
    // (400 + 3) / 6 = 67. With 199 of 200 it gives 40000 / 400 = 100, so 100 does not prove that
    // everything is routed; EverythingRouted compares the counts for that. The products are 64-bit
    // to keep large counts from overflowing, and no connections at all means 100.
    Router.CountRoutedConnections();
    const Integer Total = Router.TotalConnections;
    PassParameters.CompletionPercent =
        Total > 0 ? Integer((std::int64_t{Router.RoutedCount} * 200 + Total) / (std::int64_t{Total} * 2)) : 100;
    return PassParameters.CompletionPercent;
}

// ---- Sub-passes ------------------------------------------------------------------------------------

Integer RunCostSubPass(TAutorouter& Router, std::string_view Filter, std::string_view Sort, SmallInt Iterations,
                       Byte RerouteRounds) {
    TPassParameters& P = PassParameters;
    P.CostFilter = Filter;
    P.CostSort = Sort;
    P.Iterations = Iterations;
    P.RerouteRounds = RerouteRounds;
    // After an engine failure the map has to be rebuilt before any routing. If that fails, the
    // percentage of the last count is returned and nothing is routed.
    if ((Router.AbortFlags & afEngineFailure) && !Router.RebuildTopologyMap()) return P.CompletionPercent;
    TCostTable Table;
    LoadSubPassTable(Router, Table);
    if (StopRequested(Router)) return P.CompletionPercent;
    Router.ConnectionTime = 0;
    Router.Start.Current = {};
    Router.Loop.Iteration = 0;
    const bool Routed = EverythingRouted(Router);
    // The test reads CurrentPassName, set by DispatchPass, not EnginePassName. Main stops working
    // once everything is routed, even with conflicts left; Completion goes on until the contention
    // is gone as well. Other passes, such as Smooth, are not skipped here and may rework finished
    // routes.
    const bool Skip = (SameName(CurrentPassName, "Main") && Routed) ||
                      (SameName(CurrentPassName, "Completion") && Router.ContentionCount == 0 && Routed);
    if (!Skip) {
        TakePickSortKeys(Router, Table);
        Router.Parameters.CurrentCosts = Table;
        if (!SelectsNothingToDo(Router, Table) && !StopRequested(Router)) Router.Loop.RunSubPassLoop(Table);
    }
    // Also reached when the sub-pass was skipped, so its filter and sort settings are cleaned up
    // either way before the next step writes its own.
    ResetSubPassFields();
    return RecomputeCompletion(Router);
}

// Routes the queued connections by PatternRoute alone, without the search loop of RunCostSubPass.
// The preparations build on each other: table, layer direction costs, density, queue, then the
// map's costs. A failure or a stop in between returns before any connection is tried.
void RunPatternSubPass(TAutorouter& Router) {
    Router.ConnectionTime = 0;
    if (EverythingRouted(Router) || !Router.Map) return;
    TCostTable Table;
    LoadSubPassTable(Router, Table);
    TakePickSortKeys(Router, Table);
    Router.Parameters.CurrentCosts = Table;
    if (SelectsNothingToDo(Router, Table)) return;
    ++Router.PassCounter;
    if (PollRouterMessages()) return;
    const auto Poll = [] { return PollRouterMessages(); };
    if (!SetupLayerDirectionCosts(Router.Geometry.Layers, Router.Parameters.CurrentCosts,
                                  Router.Geometry.Grids.RoutingPitch, Router.DirectionCosts, Poll))
        return;
    // Density is only worked out here when the table asks for hot spots. The cell costs further
    // down are still assigned if an earlier calculation is available.
    if (Table.HotSpotThreshold) {
        if (!Router.Density.Allocated() && !Router.Density.Allocate()) return;
        if (!Router.Density.Calculate()) return;
        Router.Density.FindHotSpots(Table.HotSpotThreshold);
    }
    if (Router.Loop.BuildRouteQueue() == 0 || PollRouterMessages()) return;
    if (Router.Density.Calculated()) Router.Density.AssignCellCosts();
    if (!ApplyLayerDirectionsToMap(*Router.Map, Router.DirectionCosts)) return;
    if (Table.PassFlags & 1) Router.Escapes.ScanComponentPads();
    TRouteLoop& Loop = Router.Loop;
    while (Loop.QueueHead != 0 && !PollRouterMessages()) {
        const SmallInt K = SmallInt(Loop.QueueHead);
        // The queue is a linked list indexed by connection number, with 0 as its end: head 7 with
        // link[7] = 3 and link[3] = 0 visits 7, then 3. The head moves on before the work, so a
        // connection without a trace is passed over and cannot hold the loop.
        Loop.QueueHead = Loop.QueueLinks[std::size_t(K)];
        TTrace* Committed = GetConnection(K);
        if (!Committed) continue;
        TTrace Working;
        LoadConnectionTrace(K, Working);
        // A connection that finds no pattern does not end the loop; only a failure with an abort
        // flag set does.
        if (!PatternRoute(Router, K, *Committed, Working) && Router.AbortFlags) break;
    }
    if (!Router.AbortFlags && (Table.PassFlags & 8)) Router.Escapes.ResetMapEdgeMarks(false);
}

// ---- The pick --------------------------------------------------------------------------------------

bool PreparePick(TAutorouter& Router, bool& Continuing) {
    Continuing = false;
    TPickRule& Rule = *Router.PickRule;
    // Read before Load, so that it tells about the previous pick.
    const bool WasCutShort = Rule.Continuing;
    Rule.Load(PassParameters);
    if (Rule.Rescan) Router.RescanRequests |= 0x10;
    if (Rule.RebuildMap) Router.FreeRoutingMap();
    if (!Router.MapBuilt || !Router.Map || !Router.Map->Triangulated) {
        // a map that cannot be built leaves nothing to pick
        if (!Router.CreateTopologyMap(true) && !((Router.AbortFlags & afEngineFailure) && Router.RebuildTopologyMap()))
            return false;
        if (!Router.Map) return false;
    }
    Router.CountRoutedConnections();
    const Integer Total = Router.TotalConnections;
    // Rounded down, unlike RecomputeCompletion: 199 of 200 is 99 here.
    const Integer Percent = Total > 0 ? Integer(std::int64_t{Router.RoutedCount} * 100 / Total) : 100;
    // With a ceiling of 10, 90 percent still passes (90 < 90 is false) and 91 is refused. A pick
    // that continues one cut short ignores the ceiling, so a group begun below it can be finished.
    if (Rule.CompletionCeiling != 0 && !WasCutShort && 100 - Rule.CompletionCeiling < Percent) return false;
    const auto Poll = [] { return PollRouterMessages(); };
    // A failure here does not refuse the pick by itself. Only a rule with a hot spot threshold
    // depends on the density, and it is refused below when none has been calculated.
    if (SetupLayerDirectionCosts(Router.Geometry.Layers, Router.Parameters.CurrentCosts,
                                 Router.Geometry.Grids.RoutingPitch, Router.DirectionCosts, Poll) &&
        !StopRequested(Router)) {
        if (Router.Density.Allocated() || Router.Density.Allocate()) {
            Router.Density.Calculate();
            Router.Density.FindHotSpots(Router.Parameters.HotThreshold);
        }
    }
    if (StopRequested(Router)) return false;
    if (Rule.HotSpotThreshold) {
        if (!Router.Density.Calculated()) return false;
        Router.Density.FindHotSpots(Rule.HotSpotThreshold);
    }
    const bool Picked = Rule.Select();
    Continuing = Rule.Continuing;
    return Picked;
}

// Repeats pick and schedule until the rule has no further group. The rescan switch and hot spot
// threshold must already be in PassParameters, as they are not arguments.
void MainStep(TAutorouter& Router, std::string_view PickFilter, std::string_view PickSort, Byte CompletionCeiling,
              SmallInt PickLimit) {
    TPassParameters& P = PassParameters;
    P.PickFilter = PickFilter;
    P.PickSort = PickSort;
    P.PickLimit = PickLimit;
    P.PickCompletionCeiling = CompletionCeiling;
    bool Continuing = false;
    do {
        // In a do-while loop, continue jumps to the condition, so a failed pick ends the loop
        // unless the rule reports more to come.
        if (!PreparePick(Router, Continuing)) continue;
        // The schedule is chosen again for every group: the sub-passes update CompletionPercent,
        // so one step can begin with ScheduleA and go on with ScheduleB.
        if (P.CompletionPercent < 30)
            RunSchedule(Router, ScheduleA);
        else if (P.CompletionPercent < 90)
            RunSchedule(Router, ScheduleB);
        else
            RunSchedule(Router, ScheduleC);
    } while (Continuing && !StopRequested(Router));
    ResetPickFields();
}

// ---- The passes ------------------------------------------------------------------------------------

void SetMainPassName(TAutorouter& Router, bool Completion) {
    // The name is set even when everything is routed, while the counters and pending rescan
    // requests are then left alone.
    Router.EnginePassName = Completion ? "Completion Pass" : "Main Pass";
    if (EverythingRouted(Router)) return;
    Router.PassCounter = 0;
    Router.Loop.PassLabel.clear();
    Router.ConnectionTime = 0;
    Router.RescanRequests = 0;
}

void RunMainPass(TAutorouter& Router) {
    SetMainPassName(Router, false);
    for (const TMainStep& S : MainSteps) {
        if (StopRequested(Router)) break;
        // Written anew for every step, zeros included, so no step inherits the switches of the one
        // before.
        PassParameters.PickRescan = S.Rescan;
        PassParameters.PickHotSpotThreshold = S.HotSpotThreshold;
        MainStep(Router, S.Filter, S.Sort, S.Ceiling, S.Limit);
    }
}

namespace {
// The pick of the passes that work on every connection.
void PickAll(TAutorouter& Router) {
    // Passing true gives the Completion, Manhatten and Smooth passes the same engine name,
    // "Completion Pass".
    SetMainPassName(Router, true);
    PassParameters.PickFilter = "All";
    PassParameters.PickSort.clear();
}
}  // namespace

void RunCompletionPass(TAutorouter& Router) {
    PickAll(Router);
    RunSteps(Router, CompletionSchedule);
}

void RunManhattenPass(TAutorouter& Router) {
    PickAll(Router);
    // The router's switch holds for every sub-pass in between and is left on afterwards, whatever
    // it was before the pass.
    Router.DiagonalMoves = false;
    RunSteps(Router, ManhattenOrthogonal);
    Router.DiagonalMoves = true;
    RunSteps(Router, ManhattenDiagonal);
    Router.DiagonalMoves = true;
}

void RunSmoothPass(TAutorouter& Router) {
    // The defaults come first, so that the costs and percentage set after them are the ones the
    // two sub-passes load.
    ScheduleDefaults();
    SetConflictCosts(9999, 0, 0);
    PassParameters.OwnRoutePercent = 40;
    PickAll(Router);
    for (Integer I = 0; I < 2; ++I) RunCostSubPass(Router, "Routed", PS, 4, 0);
}

// Returns true while the completion is below 90 percent. Each round picks a group, sets all
// sub-pass fields again after the defaults, runs the patterns and recounts; the recount is what
// lets the loop end at 90 percent.
bool RunLayerPatternsPass(TAutorouter& Router) {
    Router.EnginePassName = "Pattern Pass";
    if (Router.Settings.PWRGNDROUTER != PassSwitchOff && !EverythingRouted(Router)) {
        Router.PassCounter = 0;
        Router.Loop.PassLabel.clear();
        Router.ConnectionTime = 0;
        if (Router.Density.Allocated() || Router.Density.Allocate()) Router.Density.Calculate();
    }
    PassParameters.PickFilter = "Unrouted";
    TPickRule& Rule = *Router.PickRule;
    bool Continuing = true;
    while (PassParameters.CompletionPercent < 90 && Continuing && !StopRequested(Router)) {
        Rule.Load(PassParameters);
        if (Rule.HotSpotThreshold && Router.Density.Calculated()) Router.Density.FindHotSpots(Rule.HotSpotThreshold);
        // The result is not needed: the sub-pass returns by itself when its queue is empty, and
        // Continuing decides on another round.
        Rule.Select();
        Continuing = Rule.Continuing;
        ScheduleDefaults();
        PassParameters.CostRows[0] = "500  500  500   600  700   800  850   900   950   999";
        PassParameters.MemoryRouteMode = 1;
        SetConflictCosts(100, 0, 0);
        PassParameters.CostFilter = "Unrouted, SelectedConnections";
        PassParameters.CostSort = "LeastAngle, Shortest, Closest";
        PassParameters.Iterations = 0;
        PassParameters.RerouteRounds = 0;
        RunPatternSubPass(Router);
        RecomputeCompletion(Router);
    }
    return PassParameters.CompletionPercent < 90;
}

// Routes one pick of unrouted connections outside the dispatcher, from full defaults and with a
// single sub-pass without reroute rounds. The ceiling of 0 keeps PreparePick from refusing at high
// completion.
void RouteSelectedConnections(TAutorouter& Router) {
    SetPassParameterDefaults();
    SetMainPassName(Router, false);
    TPassParameters& P = PassParameters;
    P.PickRescan = 1;
    P.PickFilter = "Unrouted";
    P.PickSort.clear();
    P.PickLimit = 0;
    P.PickCompletionCeiling = 0;
    bool Continuing = false;
    const bool Picked = PreparePick(Router, Continuing);
    // Reset before the result is tested, so a refused pick leaves no pick settings behind either.
    ResetPickFields();
    if (!Picked) return;
    ScheduleDefaults();
    P.SingleObjectSeeding = 1;
    SetConflictCosts(9999, 0, 0);
    P.CostRows[0] = Row0Ramp;
    RunCostSubPass(Router, "Unrouted, SelectedConnections", PS, 20, 0);
}

// ---- The dispatcher --------------------------------------------------------------------------------

namespace {

void RunAdjacentMemoryPass(TAutorouter& Router) {
    RunEnginePass<TAdjacentMemoryPass>(Router, "Adjacent Memory Pass");
    RecomputeCompletion(Router);
}

void RunSignalFanout(TAutorouter& Router) { RunFanout(Router, 2); }

void RunMemoryPasses(TAutorouter& Router) {
    RunEnginePass<TMemoryPass>(Router, "Pure Memory Pass");
    RecomputeCompletion(Router);
    RunEnginePass<TNearMemoryPass>(Router, "Near Memory Pass");
}

// Drops the bool result, because the table holds functions that return void.
void RunPatternsPass(TAutorouter& Router) { RunLayerPatternsPass(Router); }

// The strategy's pass names (upper case) and their work; "Fan out to Plane" is none of them.
struct TNamedPass {
    const char* Name;
    void (*Run)(TAutorouter&);
};

// Names must be in upper case, since DispatchPass converts only the requested name before
// comparing.
constexpr TNamedPass NamedPasses[] = {
    {"ADJACENT MEMORY", RunAdjacentMemoryPass},
    {"FAN OUT SIGNAL", RunSignalFanout},
    {"LAYER PATTERNS", RunPatternsPass},
    {"MAIN", RunMainPass},
    {"COMPLETION", RunCompletionPass},
    {"MANHATTEN", RunManhattenPass},
    {"STRAIGHTEN", StraightenPass},
    {"HUG", HugPass},
    {"SPREAD", SpreadPass},
    {"CLEAN PAD ENTRIES", CleanPadEntriesPass},
    {"SMOOTH", RunSmoothPass},
    {"MEMORY", RunMemoryPasses},
};

}  // namespace

// An unknown name runs no pass, yet the started and completed messages are still posted, and the
// plane fan-out still takes place if it is due.
void DispatchPass(TAutorouter& Router, std::string_view Name) {
    Router.PostPassStarted(Name);
    // Done once per router, before whichever pass comes first, and under its own pass name so that
    // the work is not attributed to the requested pass.
    if (!Router.FanoutDone) {
        CurrentPassName = "Fan out to Plane";
        RunFanout(Router, 1);
        Router.FanoutDone = true;
    }
    // Has to be set before Run, as RunCostSubPass decides by this name whether finished work is
    // skipped.
    CurrentPassName = Name;
    const std::string Pass = UpperText(Name);
    for (const TNamedPass& P : NamedPasses)
        if (Pass == P.Name) {
            P.Run(Router);
            break;
        }
    Router.PostPassCompleted(Name);
    CurrentPassName.clear();
}

}  // namespace trazelle::autoroute
