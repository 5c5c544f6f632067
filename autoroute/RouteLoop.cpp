/*
 * Runs a sub-pass of the autorouter: it queues the connections a cost table selects, then rips up
 * and reroutes or straightens them one after another. RunSubPassLoop copies the table into
 * Router.Parameters.CurrentCosts, which the queue tests, RouteOneConnection and RerouteConflicts
 * all read. Changes stay tentative, as versions in the levels of Router.Alternates, until
 * NrInstall exchanges the shapes in the map and merges the levels. An attempt that gives up inside
 * its loop goes through RecoverFailedConnection instead, which puts the committed route back.
 * Router.AbortFlags carries stop requests and engine failures between all these steps.
 */
#include "autoroute/RouteLoop.h"

#include "autoroute/ConnectionCleanup.h"
#include "autoroute/CopperShare.h"
#include "autoroute/CostTable.h"
#include "autoroute/MapTraces.h"
#include "autoroute/PassParameters.h"
#include "autoroute/RouterControl.h"
#include "autoroute/SpareVias.h"
#include "autoroute/Traces.h"
#include "autoroute/ViaInsertion.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace trazelle::autoroute {

namespace {

// The silent diagnostics of the loop.
constexpr Integer dgPathKept = 9512301;  // the path optimisation keeps the path
constexpr Integer dgPatternNotRouted = 9512302;  // a pattern attempt routes nothing
constexpr Integer dgRoutedBecomesUnrouted = 9512104;
constexpr Integer dgRecoverWithoutLevel = 9512105;

// The corners of each identity trace stand in for another shape while the map takes the shapes
// in or out, so that the map's edges name the committed traces, never a tentative copy.
class TShapeSwap {
public:
    // Exchanges the corners alone, so the identity keeps its address, pins and net, while the
    // clone keeps the identity's own corners until Restore. Add an identity at most once between
    // restores: Restore runs in insertion order, so a second Add would leave the first shape in
    // the identity instead of its own corners.
    void Add(TTrace& Identity, const TTrace& Shape) {
        auto Copy = Shape.Clone();
        std::swap(Identity.Corners, Copy->Corners);
        Swapped.emplace_back(&Identity, std::move(Copy));
    }
    // Clearing the list makes a second call harmless, so the destructor may follow an explicit
    // Restore. The identities must outlive this object, since it holds plain pointers to them.
    void Restore() {
        for (auto& [Identity, Copy] : Swapped) std::swap(Identity->Corners, Copy->Corners);
        Swapped.clear();
    }
    ~TShapeSwap() { Restore(); }

private:
    std::vector<std::pair<TTrace*, std::unique_ptr<TTrace>>> Swapped;
};

}  // namespace

// Outcomes without a case here, None and Stopped among them, give an empty string and not null, so
// the result can be printed as it is.
const char* RouteOutcomeText(TRouteOutcome Outcome) {
    switch (Outcome) {
        case TRouteOutcome::NoMorePaths: return "No-more-paths";
        case TRouteOutcome::Backtrack: return "Backtrack";
        case TRouteOutcome::Optimize: return "Optimize";
        case TRouteOutcome::Thread: return "Thread";
        case TRouteOutcome::Vias: return "V";
        case TRouteOutcome::Clearing: return "C";
        case TRouteOutcome::Align: return "Align";
        case TRouteOutcome::TooManyCorners: return "2Many-crns";
        case TRouteOutcome::Check: return "Check";
        case TRouteOutcome::Iterations: return "Iterations";
        case TRouteOutcome::BothEndsFailed: return "(BothEndsFailed)";
        case TRouteOutcome::Pass: return "Pass";
        default: return "";
    }
}

// Lists the connections still waiting, first to be routed first. The size test bounds the walk, so
// a link that led back into the list could not make it endless.
std::vector<Word> TRouteLoop::QueueOrder() const {
    std::vector<Word> Order;
    for (Word C = QueueHead; C != 0 && Order.size() < QueueLinks.size(); C = QueueLinks[C]) Order.push_back(C);
    return Order;
}

// Connection numbers start at 1. The answer is null without a map, for a number outside the record
// table, or for an empty slot, and callers have to test for it.
TConnectionMapRecord* TRouteLoop::Record(SmallInt Connection) const {
    if (!Router.Map || Connection < 1) return nullptr;
    const auto& Records = Router.Map->ConnectionRecords;
    return std::size_t(Connection) < Records.size() ? Records[std::size_t(Connection)] : nullptr;
}

// A connection without a record gets a shared scratch word, zeroed at each such call, so callers
// can set and clear bits without a null test; what they write there is lost. The reference points
// into the record, so it must not be held across anything that rebuilds the records.
Word& TRouteLoop::State(SmallInt Connection) {
    if (TConnectionMapRecord* R = Record(Connection)) return R->Flags;
    ScratchState = 0;
    return ScratchState;
}

bool TRouteLoop::HasConflicts(SmallInt Connection) const {
    const TConnectionMapRecord* R = Record(Connection);
    return R && !R->CurrentConflicts.Empty();
}

bool TRouteLoop::AtAttemptLimit(SmallInt Connection) {
    const TConnectionMapRecord* R = Record(Connection);
    return R && R->Attempts >= Router.AttemptLimit;
}

bool TRouteLoop::Aborted() const { return Router.AbortFlags != 0; }

// Pumps the message queue first, even when a flag is already up, so a stop request that arrives
// during the pump is seen by this same call. Aborted reads the flags without pumping.
bool TRouteLoop::StopCheck() const { return PollRouterMessages() || Router.AbortFlags != 0; }

// Counts failures by step for the test statistics and does nothing when no test info is attached.
// Iterations and BothEndsFailed have no counter, because they only end a series of failures that
// were counted as they happened.
void TRouteLoop::RaiseCounter(TRouteOutcome Outcome) const {
    TZeltaTestInfo* Info = Router.TestInfo.get();
    if (!Info) return;
    switch (Outcome) {
        case TRouteOutcome::NoMorePaths: ++Info->WaveFrontF; break;
        case TRouteOutcome::Backtrack: ++Info->BackTrackF; break;
        case TRouteOutcome::Optimize: ++Info->PathOptF; break;
        case TRouteOutcome::Thread: ++Info->PathThreadF; break;
        case TRouteOutcome::Vias: ++Info->ClearViasF; break;
        case TRouteOutcome::Clearing: ++Info->ClearSegmentsF; break;
        case TRouteOutcome::Align: ++Info->PathAlignF; break;
        case TRouteOutcome::TooManyCorners: ++Info->GetConnF; break;
        case TRouteOutcome::Check: ++Info->FinalCheckF; break;
        default: break;
    }
}

// ---- the queue -------------------------------------------------------------------------------------

TConnectionClass TRouteLoop::Classify(SmallInt Connection, const TTrace& T) {
    Word& S = State(Connection);
    bool Routed = true;
    // A segment takes its layer from its first corner, and layer 0 means it is not routed. The
    // last corner starts no segment and is not looked at: layers 1, 0, 2 are unrouted, but 1, 2, 0
    // are routed.
    for (Integer I = 0; I + 1 < T.GetCornerCount() && Routed; ++I) Routed = T.GetCorner(I)->Layer != 0;
    if (!Routed) {
        S &= ~csClassRoutedClean;
        return TConnectionClass::Unrouted;
    }
    if (HasConflicts(Connection)) {
        S |= csClassConflicting;
        return TConnectionClass::Conflicting;
    }
    S |= csClassRoutedClean;
    return TConnectionClass::RoutedClean;
}

// Decides whether the current costs select this connection. As side effects it refreshes the class
// bits in the connection's state, which RouteOneConnection reads after a failure, and it may raise
// GivenUpCount.
bool TRouteLoop::QueueTest(SmallInt Connection) {
    TTrace* T = GetConnection(Connection);
    if (!T || T->HasKeptCorner()) return false;
    const TCostTable& Table = Router.Parameters.CurrentCosts;
    // plane nets take part only in the plane fan-out
    if (GetPlaneNetKind(T->Net) != 0 && UpperText(CurrentPassName) != "FAN OUT TO PLANE") return false;
    switch (Classify(Connection, *T)) {
        case TConnectionClass::Unrouted:
            if (!Table.SelectUnrouted) return false;
            break;
        case TConnectionClass::Conflicting:
            if (!Table.SelectConflicting) return false;
            break;
        case TConnectionClass::RoutedClean:
            if (!Table.SelectRouted) return false;
            break;
    }
    // The limit comes before the filters, so a connection that has used up its attempts is counted
    // as given up even if a filter would have turned it away.
    if (AtAttemptLimit(Connection)) {
        ++Router.GivenUpCount;
        return false;
    }
    // the filled slots (an assigned table shares the slots but keeps its own counts)
    for (const auto& Filter : Table.Filters)
        if (Filter && !Filter->Test(Connection, *T)) return false;
    return true;
}

// Sorts by up to MaxWords keys, the largest first. The keys are computed once per connection, not
// inside the comparison, and an empty slot leaves 0 for all of them and so decides nothing. Each
// number must name an existing connection, because the trace is dereferenced without a test;
// QueueTest sees to that for the route queue.
void OrderByKeys(std::vector<SmallInt>& Connections, const std::shared_ptr<TTraceSorter>* Sorters, Integer Slots) {
    struct TCandidate {
        std::array<Integer, TCostTable::MaxWords> Keys{};
        SmallInt Connection = 0;
    };
    std::vector<TCandidate> Candidates;
    Candidates.reserve(Connections.size());
    for (const SmallInt K : Connections) {
        TCandidate C;
        C.Connection = K;
        for (Integer I = 0; I < Slots && I < TCostTable::MaxWords; ++I)
            if (Sorters[I]) C.Keys[std::size_t(I)] = Sorters[I]->Key(*GetConnection(K));
        Candidates.push_back(C);
    }
    // The connection number breaks ties, the higher first, so the order is total and repeatable
    // although std::sort is not stable. With keys 5,2 for connections 3 and 7 and 9,0 for
    // connection 4, the order is 4, 7, 3.
    std::sort(Candidates.begin(), Candidates.end(), [](const TCandidate& A, const TCandidate& B) {
        if (A.Keys != B.Keys) return A.Keys > B.Keys;
        return A.Connection > B.Connection;
    });
    for (std::size_t I = 0; I < Candidates.size(); ++I) Connections[I] = Candidates[I].Connection;
}

// Rebuilds the queue from nothing and returns its length. The queue is a linked list inside an
// array indexed by connection number: QueueLinks[C] is the one after C, and 0, which is no
// connection, ends it. Hence the array has one element more than there are connections.
Integer TRouteLoop::BuildRouteQueue() {
    const SmallInt Count = CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0;
    QueueLinks.assign(std::size_t(Count) + 1, 0);
    QueueHead = 0;
    std::vector<SmallInt> Candidates;
    const TCostTable& Table = Router.Parameters.CurrentCosts;
    for (SmallInt K = 1; K <= Count; ++K) {
        State(K) &= ~csQueueScratch;
        if (QueueTest(K)) Candidates.push_back(K);
    }
    OrderByKeys(Candidates, Table.Sorters, TCostTable::MaxWords);
    std::size_t Kept = Candidates.size();
    // The percentage rounds down and is applied before the absolute limit. Of 7 candidates, 50
    // percent keeps 3, and a limit of 2 then leaves 2; a single candidate at 50 percent leaves an
    // empty queue.
    if (Table.QueuePercent > 0) Kept = Kept * Table.QueuePercent / 100;
    if (Table.QueueLimit > 0 && std::size_t(Table.QueueLimit) < Kept) Kept = std::size_t(Table.QueueLimit);
    // Linking from the last kept candidate to the first makes the best one the head without
    // needing a tail pointer.
    for (std::size_t I = Kept; I-- > 0;) {
        QueueLinks[std::size_t(Candidates[I])] = QueueHead;
        QueueHead = Word(Candidates[I]);
    }
    return Integer(Kept);
}

// ---- the sub-pass ------------------------------------------------------------------------------------

void TRouteLoop::Rescan() {
    Router.Escapes.ResetMapEdgeMarks(false);
    Router.Escapes.ScanComponentPads();
    RescanCountdown = Router.Parameters.CurrentCosts.RescanInterval;
}

// Returns false only when there is no map or a preparation step fails. A stop request, an empty
// queue and the time limit all return true, so the caller has to look at the abort flags to tell a
// stopped sub-pass from a finished one.
bool TRouteLoop::RunSubPassLoop(const TCostTable& Table) {
    TCostTable& Costs = Router.Parameters.CurrentCosts;
    TCostTable::Assign(Table, Costs);
    if (Router.AbortFlags & afStopRequested) return true;
    ++Router.PassCounter;
    Router.ConnectionTime = 0;
    Iteration = 0;
    PassLabel = "//";
    Router.PassTime = 0;
    if (!Router.Map) return false;
    const auto Poll = [] { return PollRouterMessages(); };
    if (!SetupLayerDirectionCosts(Router.Geometry.Layers, Costs, Router.Geometry.Grids.RoutingPitch,
                                  Router.DirectionCosts, Poll))
        return false;
    if (Table.HotSpotThreshold) {
        if (!Router.Density.Allocated() && !Router.Density.Allocate()) return false;
        if (!Router.Density.Calculate()) return false;
        Router.Density.FindHotSpots(Table.HotSpotThreshold);
    }
    if (BuildRouteQueue() == 0) {
        // A sub-pass with nothing to route does not count, so the increment made above is taken
        // back.
        --Router.PassCounter;
        return true;
    }
    if (StopCheck()) return true;
    // The density may date from an earlier sub-pass: it is recalculated above only when this table
    // has a hot spot threshold.
    if ((Costs.Iterations || Costs.MemoryRouteMode) && Router.Density.Calculated()) Router.Density.AssignCellCosts();
    if (Costs.Iterations) {
        if (!ApplyLayerDirectionsToMap(*Router.Map, Router.DirectionCosts)) return false;
        if (StopCheck()) return true;
        PlaceSpareVias(Router);
        if (StopCheck()) return true;
    }
    if (Router.RescanRequests != 0 && (Costs.Iterations || Costs.MemoryRouteMode)) {
        Router.Escapes.ResetMapEdgeMarks((Router.RescanRequests & 0x10) != 0);
        Router.Escapes.ScanComponentPads();
        RescanCountdown = Costs.RescanInterval;
        Router.RescanRequests = 0;
        if (StopCheck()) return true;
    }
    const SmallInt Count = CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0;
    while (QueueHead != 0) {
        // Clearing the mark on all connections first means that those carrying it afterwards got
        // it while C was being routed, and these are the ones RerouteConflicts looks at.
        if (Table.RerouteRounds)
            for (SmallInt K = 1; K <= Count; ++K) State(K) &= ~csRerouteCandidate;
        const SmallInt C = SmallInt(QueueHead);
        // The head is unlinked before routing, so the queue already names the next connection
        // whatever happens to this one.
        QueueHead = QueueLinks[std::size_t(C)];
        const Integer Contentions = Router.ContentionCount;
        TCostTable::Assign(Table, Costs);
        if (!RouteOneConnection(C) && Aborted()) return true;
        if (Table.RerouteRounds && Router.ContentionCount > Contentions) RerouteConflicts(C);
        // The time limit is tested between connections, so the one in hand is finished first.
        // Leaving by break still reaches the closing rescan, whereas the abort return above skips
        // it.
        if (StopCheck() || Router.TotalRunTime > Router.TimeLimit) break;
    }
    if (Table.PassFlags & 8) Rescan();
    return true;
}

// ---- one connection ----------------------------------------------------------------------------------

TZeltaMapEdge* TRouteLoop::Search(TSearchContext& Context, const TTrace& Trace) {
    if (Steps.Search) return Steps.Search(Context, Trace);
    TRoutingWavefront Wave(Context);
    Wave.Reset();
    // A trace that cannot seed the wave gives the same null as a wave that runs out, and the
    // caller treats both as no more paths from this end.
    if (!Wave.SeedFromTrace(Trace, false)) return nullptr;
    return Wave.Expand();
}

// Step is a replacement from Steps and wins when it is set; an empty function falls back to the
// router's own step.
bool TRouteLoop::RunStep(const std::function<bool()>& Step, const std::function<bool()>& Own) {
    return Step ? Step() : Own();
}

// Returns true when the connection was routed and installed, or was handed to
// StraightenOneConnection, whatever came of that. RerouteConflicts calls it again for other
// connections, so LastOutcome and Searches describe the latest call, not the connection taken from
// the queue.
bool TRouteLoop::RouteOneConnection(SmallInt K) {
    Router.ConnectionTime = 0;
    LastOutcome = TRouteOutcome::None;
    Searches = 0;
    TCostTable& Costs = Router.Parameters.CurrentCosts;
    TTrace* Committed = GetConnection(K);
    if (!Committed || !Router.Map) return false;
    if (Costs.Iterations == 0) {
        if (Costs.MemoryRouteMode) {
            // pattern routing keeps the committed trace as it is
            RouterTrace(dgPatternNotRouted);
            return false;
        }
        StraightenOneConnection(K);
        return true;
    }
    // A connection queued for its conflicts may have lost them by its turn. If the table wants
    // neither unrouted nor routed connections, straightening is all that is left to do.
    if (!HasConflicts(K) && !Costs.SelectUnrouted && !Costs.SelectRouted) {
        StraightenOneConnection(K);
        return true;
    }
    // the empty level a straighten may have left open goes first: the attempt's levels must
    // start from the bottom, so that the versions below its newest are the ones in the map
    Router.Alternates.CloseLevelsDownTo(0);
    TTrace Trace;
    if (!Router.Start.BeginConnection(K, Trace) || (Router.AbortFlags & afEngineFailureBits)) {
        Router.Alternates.CloseLevelsDownTo(0);
        return false;
    }
    // the trace is turned round so that the next search starts from the other end
    const auto Turn = [&] { Trace.Reverse(); };
    bool Routed = false;
    // Counts the failures that are blamed on the end the search started from. Each of these also
    // turns the trace, so a count of 2 ends the attempt.
    Integer Failed = 0;
    const auto Fail = [&](TRouteOutcome O) {
        LastOutcome = O;
        RaiseCounter(O);
    };
    // the search of the moment; the path and its blocked edges refer to it until the attempt ends
    TSearchContext Context = Router.SearchContextFor(K, 1);
    Router.Path.Context = &Context;
    for (Integer I = 1;;) {
        Router.ConnectionTime = 0;
        Iteration = std::min<Integer>(I, 10);
        if (Failed >= 2 || I > Costs.Iterations) {
            LastOutcome = Failed >= 2 ? TRouteOutcome::BothEndsFailed : TRouteOutcome::Iterations;
            RecoverFailedConnection(K, Trace);
            break;
        }
        if (StopCheck()) {
            LastOutcome = TRouteOutcome::Stopped;
            RecoverFailedConnection(K, Trace);
            break;
        }
        if (Router.Conflicts) Router.Conflicts->RemoveConnectionConflicts(Committed);
        // While neither end has failed, the searches alternate between the two ends. Once an end
        // has failed, the trace was already turned on that failure and stays as it is, so later
        // searches keep to the other end.
        if (Iteration > 1 && Failed == 0) Turn();
        Context = Router.SearchContextFor(K, Iteration);
        Router.Path.PathWidth = Router.Start.Current.Width;
        TZeltaMapEdge* Goal = Search(Context, Trace);
        ++I;
        ++Searches;
        if (!Goal) {
            Fail(TRouteOutcome::NoMorePaths);
            Turn();
            ++Failed;
            continue;
        }
        // Here and below, a stop goes back to the head of the loop, where the stop check runs the
        // recovery; returning directly would leave the connection ripped up.
        if (StopCheck()) continue;
        // The replacement needs the goal edge, so it is wrapped in a lambda. Without one, nullptr
        // must be passed, because a wrapper around an empty function would count as set.
        if (!RunStep(Steps.Backtrack ? std::function<bool()>([&] { return Steps.Backtrack(Goal); }) : nullptr,
                     [&] { return Router.Path.BuildPathFromGoal(Goal); })) {
            Fail(TRouteOutcome::Backtrack);
            Turn();
            ++Failed;
            continue;
        }
        if (!RunStep(Steps.Optimize, [] {
                // the path optimisation keeps the path as it is
                RouterTrace(dgPathKept);
                return true;
            })) {
            Fail(TRouteOutcome::Optimize);
            Turn();
            ++Failed;
            continue;
        }
        if (!RunStep(Steps.Thread, [&] { return Router.Threader.Thread(Router.Path, Router.PathGrids()); })) {
            Fail(TRouteOutcome::Thread);
            if (Aborted()) {
                RecoverFailedConnection(K, Trace);
                break;
            }
            continue;
        }
        if (StopCheck()) continue;
        // The level opened here collects the vias, the clearing and the alignment of this search.
        // Closing down to Before drops them together and leaves the levels below for the next
        // search.
        const SmallInt Before = Router.Alternates.GetLevel();
        Router.Alternates.BeginLevel();
        TRouteOutcome StepFailure = TRouteOutcome::None;
        if (!RunStep(Steps.InsertVias, [&] { return InsertPendingVias(Router); }))
            StepFailure = TRouteOutcome::Vias;
        else if (StopCheck())
            StepFailure = TRouteOutcome::Stopped;
        else if (!RunStep(Steps.ClearSegments, [&] { return ClearPathSegments(Router); }))
            StepFailure = TRouteOutcome::Clearing;
        else if ((Router.ConnectionTime = 0, StopCheck()))
            StepFailure = TRouteOutcome::Stopped;
        else if (!RunStep(Steps.Align, [&] { return Router.Aligner.Align(Router.Path, Router.PathGrids()); }))
            StepFailure = TRouteOutcome::Align;
        if (StepFailure != TRouteOutcome::None) {
            Router.Alternates.CloseLevelsDownTo(Before);
            if (StepFailure != TRouteOutcome::Stopped) Fail(StepFailure);
            if (Aborted()) {
                if (StepFailure == TRouteOutcome::Stopped) LastOutcome = TRouteOutcome::Stopped;
                RecoverFailedConnection(K, Trace);
                break;
            }
            continue;
        }
        Router.ConnectionTime = 0;
        if (StopCheck()) continue;
        TTrace Route;
        Trace.CopyTo(Route);
        // A path that does not fit into a trace ends the attempt at once, even with iterations
        // left.
        if (!Router.Path.PathToTrace(Route)) {
            Fail(TRouteOutcome::TooManyCorners);
            RecoverFailedConnection(K, Trace);
            break;
        }
        Route.Simplify();
        // the path runs back from where the search arrived: the route takes the connection's order
        if (Route.StartPin != Committed->StartPin && Route.EndPin == Committed->StartPin) Route.Reverse();
        Route.ClearKeepFlags();
        Router.Alternates.PutTrace(K, 0, Route);
        cleanUpChanged(Router);
        if (StopCheck()) continue;
        CleanCopperShare(Router);
        if (StopCheck()) continue;
        // A route that fails this check is blamed on the end it was searched from, unlike a
        // failure in threading, vias, clearing or alignment, which leaves Failed alone and uses up
        // just one iteration.
        if (!Router.CornerCheck.CheckTentativeRoutes(Router.Alternates, true) || Aborted()) {
            Fail(TRouteOutcome::Check);
            if (Aborted()) {
                RecoverFailedConnection(K, Trace);
                break;
            }
            Turn();
            Router.Alternates.CloseLevelsDownTo(Before);
            ++Failed;
            continue;
        }
        if (Router.Conflicts) Router.Conflicts->FilePendingConflicts(K);
        // The edges are released while Path.Context still points at the context they were blocked
        // under. The levels are then folded down to two, so that the version beneath the new route
        // is the one the map holds, as NrInstall expects.
        Router.Path.UnblockEdges();
        while (Router.Alternates.GetLevel() > 2) Router.Alternates.EndLevel(true);
        NrInstall();
        // The result of NrInstall is not needed here: a failed map update raises afEngineFailure,
        // which Aborted sees, and the connection then does not count as routed.
        if (!Aborted()) {
            State(K) |= csTouched | csNotStraightened | csRoutedInPick;
            LastOutcome = TRouteOutcome::Pass;
            --RescanCountdown;
            if (Costs.PassFlags != 0 && RescanCountdown <= 0) {
                Rescan();
                PollRouterMessages();
            }
            Routed = true;
        }
        break;
    }
    // Context is a local object, so the pointer must go before the function returns. The loop has
    // no return inside it, so each way out passes here.
    Router.Path.Context = nullptr;
    // The first failure sets csFailedOnce and a further one csFailedAgain. An aborted attempt
    // touches neither, because it says nothing about the connection.
    Word& S = State(K);
    if (!Aborted()) {
        if (Routed)
            S &= ~csFailedAgain;
        else
            S |= (S & csFailedOnce) ? csFailedAgain : csFailedOnce;
    }
    Router.Alternates.CloseLevelsDownTo(0);
    // A stop request does not use up an attempt, nor does a failure of a connection whose state
    // has a csClassRoutedClean bit. The attempts counted here are what AtAttemptLimit compares
    // with the limit.
    if (!Routed && !(Router.AbortFlags & afStopRequested) && !(S & csClassRoutedClean))
        if (TConnectionMapRecord* R = Record(K)) ++R->Attempts;
    return Routed;
}

// Must run while Path.Context is still set and the attempt's levels are open. It overwrites the
// caller's Trace with the stored route, since the searches may have turned it round.
void TRouteLoop::RecoverFailedConnection(SmallInt K, TTrace& Trace) {
    Router.Path.UnblockEdges();
    TTrace* Committed = GetConnection(K);
    if (Router.Conflicts && Committed) {
        Router.Conflicts->RemoveConnectionConflicts(Committed);
        Router.Conflicts->CommitPendingConflicts();
    }
    TAlternateDatabase& Store = Router.Alternates;
    // At least two levels must be open. With fewer there is no ripped version to exchange in the
    // map, so it warns and leaves the store alone.
    if (Store.GetLevel() <= 1) {
        RouterWarning(dgRecoverWithoutLevel);
        return;
    }
    // Closing to level 1 drops everything the attempt tried but keeps the ripped version. The
    // committed route goes into a new level above it, and the two EndLevel calls below merge
    // exactly these two levels.
    Store.CloseLevelsDownTo(1);
    Store.BeginLevel();
    LoadConnectionTrace(K, Trace);
    Store.PutTrace(K, 0, Trace);
    // the map takes the committed route back in place of the ripped one, under its own identity
    Router.Start.NotifyMap(K);
    Store.EndLevel(true);
    Store.EndLevel(true);
    if (Router.Parameters.CurrentCosts.PassFlags & 2) {
        LoadConnectionTrace(K, Trace);
        Router.Escapes.MarkTraceEscapes(GetConnection(K), Trace);
    }
}

// Simplifies and cleans a route without a new search. The result is dropped if nothing changed or
// if a fully routed connection would come out incomplete; otherwise it is installed. An unrouted
// connection may stay unrouted.
void TRouteLoop::StraightenOneConnection(SmallInt K) {
    TTrace* Committed = GetConnection(K);
    if (!Committed) return;
    TAlternateDatabase& Store = Router.Alternates;
    // the empty level of the last straighten's check closes first, so that levels do not pile up
    Store.CloseLevelsDownTo(0);
    Router.Start.Current = {};
    Router.Start.Current.Index = K;
    Router.Start.Current.Committed = Committed;
    Router.Start.Current.Net = Committed->Net;
    Store.BeginLevel();
    const SmallInt Opened = Store.GetLevel();
    TTrace Old, T;
    LoadConnectionTrace(K, Old);
    const bool WasRouted = Old.IsFullyRouted();
    Old.CopyTo(T);
    if (Router.Conflicts) Router.Conflicts->DetachConflictsToPending(Committed);
    T.ClearKeepFlags();
    T.Simplify();
    Store.PutTrace(K, 0, T);
    cleanUpChanged(Router);
    TTrace Result;
    Store.GetTrace(K, Result);
    // The cleanup may hand the trace back from its other end. It is put in the old order before
    // comparing, so that a mere change of direction does not pass for a change of route.
    if (Result.StartPin != Old.StartPin && Result.EndPin == Old.StartPin) Result.Reverse();
    if (Result.SameAs(Old)) {
        State(K) &= ~csNotStraightened;
        if (Router.Conflicts) Router.Conflicts->CommitPendingConflicts();
        // The store was emptied above, so Opened is 1 and this closes to 0, dropping the tentative
        // version.
        Store.CloseLevelsDownTo(Opened - 1);
    } else if (!WasRouted || Result.IsFullyRouted()) {
        if (Router.Parameters.CurrentCosts.CleanUpAfterRoute) CleanCopperShare(Router);
        if (Router.Conflicts) Router.Conflicts->FilePendingConflicts(K);
        NrInstall();
        // A changed route keeps the mark, so it stays due for straightening; the mark is cleared
        // here only when a run changes nothing.
        State(K) |= csNotStraightened;
    } else {
        RouterWarning(dgRoutedBecomesUnrouted);
        if (Router.Conflicts) Router.Conflicts->CommitPendingConflicts();
        Store.CloseLevelsDownTo(Opened - 1);
    }
    Store.BeginLevel();
    const SmallInt Check = Store.GetLevel();
    TTrace Current;
    Store.GetTrace(K, Current);
    // The new level is closed again only when the corner check answers true. Otherwise it stays
    // open, and the next straighten or route attempt closes it on entry.
    if (Router.CornerCheck.RecordTraceCornerViolations(Committed, Current, 0, SmallInt(Current.GetCornerCount() - 1)))
        Store.CloseLevelsDownTo(Check - 1);
}

// Gives the connections marked while K was routed another try, then K itself if it still has
// conflicts, for up to RerouteRounds rounds. It works by changing the current costs, which
// RouteOneConnection reads, so the way out must lead through the restoring Assign at the end.
void TRouteLoop::RerouteConflicts(SmallInt K) {
    TCostTable& Costs = Router.Parameters.CurrentCosts;
    TCostTable Saved;
    TCostTable::Assign(Costs, Saved);
    // About half the usual iterations: 7 becomes 4 and 1 stays 1. The added 1 keeps the number
    // above 0, at which RouteOneConnection would straighten instead of route.
    Costs.Iterations = SmallInt(Saved.Iterations / 2 + 1);
    Costs.MemoryRouteMode = 0;
    const SmallInt Count = CurrentRouterRun() ? CurrentRouterRun()->ConnectionCount : 0;
    for (Integer Round = 0; Round < Saved.RerouteRounds && !Aborted(); ++Round) {
        for (SmallInt C = 1; C <= Count && !Aborted(); ++C) {
            if (C == K || !(State(C) & csRerouteCandidate) || !HasConflicts(C)) continue;
            const TTrace* T = GetConnection(C);
            if (!T || T->HasKeptCorner()) continue;
            if (AtAttemptLimit(C)) {
                ++Router.GivenUpCount;
                continue;
            }
            RouteOneConnection(C);
        }
        // If K is free of conflicts, the next round still runs, since other marked connections may
        // have conflicts left.
        if (Aborted() || !HasConflicts(K)) continue;
        if (AtAttemptLimit(K)) {
            ++Router.GivenUpCount;
            // K at its limit ends all the rounds, while another connection at its limit is merely
            // skipped.
            break;
        }
        RouteOneConnection(K);
    }
    TCostTable::Assign(Saved, Costs);
}

// Brings the map in line with the newest tentative versions and then merges all levels. It returns
// false, with afEngineFailure raised, when the map refuses a change; without a map there is just
// the merge.
bool TRouteLoop::NrInstall() {
    TAlternateDatabase& Store = Router.Alternates;
    bool Sound = true;
    if (Router.Map && !Router.Map->Failed()) {
        std::vector<TMapChange> Out, In;
        TShapeSwap Before;
        for (Integer I = 1; I <= Store.GetLastEntryIndex(); ++I) {
            const TAlternateDatabaseEntry* E = Store.Entry(I);
            TTrace* Committed = E ? GetConnection(E->Connection) : nullptr;
            if (!Committed || !E->Trace) continue;
            // the version in the map: the one below the newest, else the committed trace
            if (E->Saved && E->Saved->Trace) Before.Add(*Committed, *E->Saved->Trace);
            Out.push_back({E->Connection, Committed, nullptr, 2});
            In.push_back({E->Connection, nullptr, Committed, 1});
        }
        // every old shape out first, then the newest shapes in
        Sound = MapNotify(*Router.Map, Out, &Router);
        // The committed corners must be back before the new shapes are swapped in, or the two
        // exchanges would stack up on the same identities.
        Before.Restore();
        if (Sound) {
            // After ends with this block, which puts the committed corners back before the levels
            // are merged below.
            TShapeSwap After;
            for (Integer I = 1; I <= Store.GetLastEntryIndex(); ++I) {
                const TAlternateDatabaseEntry* E = Store.Entry(I);
                TTrace* Committed = E ? GetConnection(E->Connection) : nullptr;
                if (Committed && E->Trace) After.Add(*Committed, *E->Trace);
            }
            Sound = MapNotify(*Router.Map, In, &Router);
        }
        if (!Sound) Router.AbortFlags |= afEngineFailure;
    }
    while (Store.GetLevel() > 0) Store.EndLevel(true);
    return Sound;
}

// Blocks until the left button is pressed, while other messages are still dispatched so that the
// windows stay alive. The first peek leaves the press in the queue.
void TRouteLoop::WaitForMouseClick() {
    using namespace platform;
    MSG Msg{};
    while (!PeekMessage(&Msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) {
        if (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {
            // a press that came in meanwhile ends the wait as well
            if (Msg.message == WM_LBUTTONDOWN) break;
            TranslateMessage(&Msg);
            DispatchMessage(&Msg);
        }
        // Gives up the rest of the time slice between polls; the loop does not sleep until a
        // message arrives.
        Sleep(0);
    }
    // Removes the press that ended the wait, and others queued behind it, so that no window takes
    // them for clicks of its own.
    while (PeekMessage(&Msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) {}
}

}  // namespace trazelle::autoroute
