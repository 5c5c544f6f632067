#include "tools/routeharness/RouteHarness.h"

#include "autoroute/CostTable.h"
#include "autoroute/RouteLoop.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "platform/core/ScopeExit.h"
#include "rules/BatchDRC.h"
#include "rules/Rule.h"

#include <array>
#include <utility>

namespace trazelle::routeharness {

namespace {

using namespace trazelle::autoroute;

constexpr Integer ClearanceKind = 0, ShortCircuitKind = 15, UnroutedNetKind = 16;

// The default cost rows of a pass, by row (row 4 has no text and stays 0): the base step
// costs, the costs per pitch along and across a layer's direction, the squeeze costs and the
// via costs of the fit classes 1 to 3, each by iteration.
constexpr std::pair<Integer, const char*> DefaultCostRows[] = {
    {0, "200 200 200 200 200 200 200 200 200 200"},
    {1, " 5    5    5    5    5    5    5    5    5    5"},
    {2, "15   15   15   15   15   15   15   15   15   15"},
    {3, "0   10  20  30  40  50  60  70  80  90"},
    {5, "   0    0    0     0    0     0    0     0  9999      "},
    {6, "  50  100  250   300  500  999     9                  "},
    {7, " 100  200  350  9999                                  "},
};

// The table of the harness's sub-passes: the default rows and numbers of a pass (the rip-up
// base cost the options'), the unrouted connections in connection order, no pattern routing.
void PrepareTable(TAutorouter& R, const TRouteOptions& Options, TCostTable& Table) {
    TCostTable::Assign(R.Parameters.DefaultCosts, Table);
    for (auto& F : Table.Filters) F.reset();
    for (auto& S : Table.Sorters) S.reset();
    Table.FilterCount = Table.SortCount = 0;
    Table.SelectUnrouted = Table.SelectRouted = Table.SelectConflicting = false;
    for (auto& Row : Table.Costs)
        for (Integer& C : Row) C = 0;
    for (const auto& [Row, Text] : DefaultCostRows) Table.ParseCostRow(Row, Text);
    Table.RipUpBaseCost = Options.RipUpCost;
    Table.OwnRoutePercent = 100;
    Table.NetCopperPercent = 3;
    Table.RescanInterval = 500;
    Table.CleanUpAfterRoute = 1;
    Table.PassFlags = 5;
    Table.MapDistanceA = 2500000;
    Table.MapDistanceB = 1000000;
    Table.AddFilterWords("Unrouted");
    Table.Iterations = Options.Iterations;
    Table.MemoryRouteMode = 0;
    Table.RerouteRounds = 0;
    // the loop assigns the table to the current one for every connection; the counts stay
    TCostTable::Assign(Table, R.Parameters.CurrentCosts);
    R.Parameters.CurrentCosts.FilterCount = Table.FilterCount;
    R.Parameters.CurrentCosts.SortCount = Table.SortCount;
}

// The sub-passes over the conflicting connections after each sub-pass that may cross routes.
constexpr Integer ConflictRounds = 3;

// The table that routes the conflicting connections again, rerouting those their new routes
// conflict with.
void PrepareConflictTable(TAutorouter& R, const TRouteOptions& Options, TCostTable& Table) {
    PrepareTable(R, Options, Table);
    for (auto& F : Table.Filters) F.reset();
    Table.FilterCount = 0;
    Table.SelectUnrouted = false;
    Table.AddFilterWords("Conflicting");
    Table.RerouteRounds = 2;
}

Integer RoutedConnections(const TRouterRun& Run) {
    Integer Routed = 0;
    for (Integer I = 1; I <= Run.ConnectionCount; ++I)
        if (const TTrace* T = GetConnection(I); T && T->IsFullyRouted()) ++Routed;
    return Routed;
}

void TakeResult(TAutorouter& R, TRouteResult& Result) {
    Result.Connections = R.RouterRun.ConnectionCount;
    Result.Routed = RoutedConnections(R.RouterRun);
    for (Integer I = 1; I <= R.RouterRun.ConnectionCount; ++I) {
        const TTrace* T = GetConnection(I);
        if (!T) continue;
        for (Integer C = 0; C < T->GetCornerCount(); ++C) Result.Vias += T->GetCorner(C)->Via ? 1 : 0;
        if (!T->IsFullyRouted()) Result.Unrouted.push_back(T->Net ? T->Net->GetName() : std::to_string(I));
    }
    if (const TZeltaTestInfo* Info = R.TestInfo.get()) {
        Result.WaveFrontF = Info->WaveFrontF, Result.BackTrackF = Info->BackTrackF, Result.PathOptF = Info->PathOptF;
        Result.PathThreadF = Info->PathThreadF, Result.ClearViasF = Info->ClearViasF;
        Result.ClearSegmentsF = Info->ClearSegmentsF, Result.GetConnF = Info->GetConnF;
        Result.PathAlignF = Info->PathAlignF, Result.FinalCheckF = Info->FinalCheckF;
    }
    Result.GivenUp = R.GivenUpCount;
    Result.Contentions = R.ContentionCount;
    if (R.Map) Result.MapFaults = CheckRoutingMap(*R.Map);
}

// Runs the check on the run's triangulated map (the first map a Guide run builds may be a
// lattice only), once.
template <class TCheck>
void OnTriangulatedMap(TBoard& Board, TCheck&& Check) {
    bool Done = false;
    MapBuildHooks().AfterBuild = [&](TAutorouter& R) {
        if (Done || !R.Map || !R.Map->Triangulated) return;
        Done = true;
        Check(R);
    };
    auto Cleanup = platform::ScopeExit([&] { MapBuildHooks() = {}; });
    RunAutoRoute(Board, raGuide, false, nullptr);
}

}  // namespace

TRouteResult RouteBoard(TBoard& Board, const TRouteOptions& Options) {
    TRouteResult Result;
    OnTriangulatedMap(Board, [&](TAutorouter& R) {
        Result.Ran = true;
        TCostTable Table, Conflicting;
        PrepareConflictTable(R, Options, Conflicting);
        PrepareTable(R, Options, Table);
        Integer Routed = RoutedConnections(R.RouterRun);
        for (Integer Pass = 0; Pass < Options.SubPasses && Routed < R.RouterRun.ConnectionCount; ++Pass) {
            if (!R.Loop.RunSubPassLoop(Table) || R.AbortFlags) break;
            ++Result.SubPassesRun;
            // the routes the sub-pass crossed are routed again until no contention is left (a
            // sub-pass that never crosses routes leaves the loop's counters as they are)
            const Integer Rounds = Options.RipUpCost < 9999 ? ConflictRounds : 0;
            for (Integer K = 0; K < Rounds && R.ContentionCount > 0; ++K)
                if (!R.Loop.RunSubPassLoop(Conflicting) || R.AbortFlags) break;
            const Integer Now = RoutedConnections(R.RouterRun);
            if (Now == Routed) break;
            Routed = Now;
        }
        TakeResult(R, Result);
    });
    return Result;
}

TCheckCounts CheckRoutedBoard(TBoard& Board) {
    std::array<bool, RuleKindCount> Kinds{};
    for (Integer K : {ClearanceKind, ShortCircuitKind, UnroutedNetKind}) Kinds[std::size_t(K)] = true;
    RunDesignRuleCheckWith(Board, Kinds, false, true, false, "", false);
    TCheckCounts Counts;
    std::vector<std::string> Unrouted;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            const auto* V = static_cast<TViolation*>(P);
            const Integer Kind = V->Rule ? static_cast<const TRule*>(V->Rule)->GetRuleKind() : -1;
            const char* Name = Kind == ClearanceKind      ? "clearance"
                               : Kind == ShortCircuitKind ? "short circuit"
                               : Kind == UnroutedNetKind  ? "un-routed net"
                                                          : "other";
            if (Kind == ClearanceKind) ++Counts.Clearance;
            if (Kind == ShortCircuitKind) ++Counts.ShortCircuit;
            if (Kind == UnroutedNetKind) ++Counts.UnroutedNet;
            std::string Text = std::string(Name) + ": ", First, Second;
            if (V->Primitive1) V->Primitive1->GetDescription(First);
            if (V->Primitive2) V->Primitive2->GetDescription(Second);
            Text += First;
            if (!Second.empty()) Text += " | " + Second;
            // the copper faults first: they say more than the nets left open
            std::vector<std::string>& To = Kind == UnroutedNetKind ? Unrouted : Counts.Described;
            if (To.size() < 8) To.push_back(std::move(Text));
        },
        MakeObjectSet({eViolationObject}), LayerSet::All(), 0);
    for (std::string& U : Unrouted)
        if (Counts.Described.size() < 8) Counts.Described.push_back(std::move(U));
    return Counts;
}

TImportCounts ImportRoutedBoard(TBoard& Board) {
    TImportCounts Counts;
    bool Counted = false;
    MapBuildHooks().AfterBuild = [&](TAutorouter& R) {
        if (Counted) return;
        Counted = true;
        Counts.Connections = R.RouterRun.ConnectionCount;
        Counts.FullyRouted = RoutedConnections(R.RouterRun);
    };
    {
        auto Cleanup = platform::ScopeExit([&] { MapBuildHooks() = {}; });
        RunAutoRoute(Board, raGuide, false, nullptr);
    }
    return Counts;
}

std::string DescribeRouteResult(const TRouteResult& R) {
    std::string Text;
    const auto Line = [&](const std::string& Name, Integer Value) {
        Text += "  " + Name + std::string(Name.size() < 16 ? 16 - Name.size() : 1, ' ') + std::to_string(Value) + "\n";
    };
    Text += R.Ran ? "" : "  the run built no triangulated map\n";
    Line("connections", R.Connections);
    Line("routed", R.Routed);
    Line("vias", R.Vias);
    Line("sub-passes", R.SubPassesRun);
    const std::pair<const char*, Integer> Counters[] = {
        {"no more paths", R.WaveFrontF}, {"backtrack", R.BackTrackF},    {"optimize", R.PathOptF},
        {"thread", R.PathThreadF},       {"vias failed", R.ClearViasF},  {"clearing", R.ClearSegmentsF},
        {"too many crns", R.GetConnF},   {"align", R.PathAlignF},        {"final check", R.FinalCheckF},
        {"given up", R.GivenUp},         {"contentions", R.Contentions},
    };
    for (const auto& [Name, Value] : Counters) Line(Name, Value);
    if (!R.Unrouted.empty()) {
        Text += "  unrouted       ";
        for (const std::string& N : R.Unrouted) Text += " " + N;
        Text += "\n";
    }
    for (const std::string& F : R.MapFaults) Text += "  map fault: " + F + "\n";
    return Text;
}

}  // namespace trazelle::routeharness
