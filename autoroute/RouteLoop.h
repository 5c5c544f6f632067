// The route queue of a sub-pass and the loop that routes it: the queue is built from the
// connections the cost table selects (sorted by its keys), then every queued connection gets its
// search-and-commit attempt: up to Iterations wavefront searches, each followed by the chain of
// path steps (read-back, optimisation, threading, vias, clearing, aligning, the trace), a
// clean-up and a final check of the tentative routes. A route that passes is installed (the map
// follows it and the levels of the tentative routes close keeping it); a failed attempt puts the
// connection's committed route back into the map.
//
//     Router.Loop.RunSubPassLoop(Table);   // one sub-pass of a schedule
//
// Every step of an attempt can be replaced through Steps (the tests put failures in there).
#pragma once

#include "autoroute/Wavefront.h"
#include "model/base/BaseType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trazelle::autoroute {

class TAutorouter;
class TCostTable;
class TTrace;
class TTraceSorter;
struct TConnectionMapRecord;
struct TZeltaMapEdge;

// The bits of a connection's state word (the flags of its record in the routing map).
inline constexpr Word csClassConflicting = 1 << 0;
inline constexpr Word csClassRoutedClean = 1 << 1;
inline constexpr Word csAttempted = 1 << 3;
inline constexpr Word csRerouteCandidate = 1 << 4;
inline constexpr Word csQueueScratch = 1 << 5;
inline constexpr Word csFailedOnce = 1 << 8;
inline constexpr Word csFailedAgain = 1 << 9;
inline constexpr Word csRoutedInPick = 1 << 10;
inline constexpr Word csDone = 1 << 11;
inline constexpr Word csPicked = 1 << 12;
inline constexpr Word csTouched = 1 << 13;
inline constexpr Word csNotStraightened = 1 << 14;

// The classes of a connection for the route queue and the pick.
enum class TConnectionClass : Byte { Unrouted, RoutedClean, Conflicting };

// Puts the connections in the order of the route queue: greater keys of the sort keys first,
// key by key (empty slots give no key); equal keys, the higher connection number first.
void OrderByKeys(std::vector<SmallInt>& Connections, const std::shared_ptr<TTraceSorter>* Sorters, Integer Slots);

// How an attempt ended.
enum class TRouteOutcome : Byte {
    None,
    NoMorePaths,
    Backtrack,
    Optimize,
    Thread,
    Vias,
    Clearing,
    Align,
    TooManyCorners,
    Check,
    Iterations,
    BothEndsFailed,
    Stopped,
    Pass,
};
// The outcome's word ("No-more-paths", "Pass", ...); empty for None and Stopped.
const char* RouteOutcomeText(TRouteOutcome Outcome);

// The steps of an attempt. An empty step is the router's own.
struct TRouteSteps {
    // one wavefront search from the trace's ends: the reached edge, nil when none
    std::function<TZeltaMapEdge*(TSearchContext&, const TTrace&)> Search;
    // the read-back of the path from the reached edge into the router's path
    std::function<bool(TZeltaMapEdge*)> Backtrack;
    std::function<bool()> Optimize, Thread, InsertVias, ClearSegments, Align;
};

class TRouteLoop {
public:
    explicit TRouteLoop(TAutorouter& ARouter) : Router(ARouter) {}
    TRouteLoop(const TRouteLoop&) = delete;
    TRouteLoop& operator=(const TRouteLoop&) = delete;

    TAutorouter& Router;
    TRouteSteps Steps;

    // the route queue: QueueLinks[c] is the connection after c (0 ends it), QueueHead the first
    std::vector<Word> QueueLinks;
    Word QueueHead = 0;
    // the queue in order (what BuildRouteQueue linked)
    std::vector<Word> QueueOrder() const;

    // ---- the state of the loop ----
    Integer Iteration = 0;
    std::string PassLabel;
    // routes left until the pin escapes are scanned again (runs across sub-passes)
    Integer RescanCountdown = 0;
    TRouteOutcome LastOutcome = TRouteOutcome::None;
    // the searches of the attempt in hand and the times the trace was turned round
    Integer Searches = 0;

    // The connection's record in the map and its state word (a scratch word without a map).
    TConnectionMapRecord* Record(SmallInt Connection) const;
    Word& State(SmallInt Connection);
    // The connection's class (some segment without a layer: unrouted; else by its conflicts),
    // kept in its state bits.
    TConnectionClass Classify(SmallInt Connection, const TTrace& Trace);
    // Whether the connection joins the queue of the current cost table (its class bits set on
    // the way; a connection at its attempt limit counts in GivenUpCount).
    bool QueueTest(SmallInt Connection);
    // The queue of the current cost table; the number queued.
    Integer BuildRouteQueue();
    // One sub-pass under the table; false when it cannot start.
    bool RunSubPassLoop(const TCostTable& Table);
    // The search-and-commit attempt; true when the connection was routed.
    bool RouteOneConnection(SmallInt Connection);
    void StraightenOneConnection(SmallInt Connection);
    // Puts the connection's committed route back into the map after a failed attempt.
    void RecoverFailedConnection(SmallInt Connection, TTrace& Trace);
    // Routes again the connections a new route of the connection conflicts with.
    void RerouteConflicts(SmallInt Connection);
    // The map follows the tentative routes, then every open level closes keeping them; false
    // when the map failed on the way.
    bool NrInstall();
    // Waits until a left-button press is queued (other messages are handled meanwhile), then
    // removes every queued left-button press.
    static void WaitForMouseClick();

private:
    bool Aborted() const;
    bool StopCheck() const;
    bool HasConflicts(SmallInt Connection) const;
    bool AtAttemptLimit(SmallInt Connection);
    void RaiseCounter(TRouteOutcome Outcome) const;
    void Rescan();
    TZeltaMapEdge* Search(TSearchContext& Context, const TTrace& Trace);
    bool RunStep(const std::function<bool()>& Step, const std::function<bool()>& Own);
    Word ScratchState = 0;
};

}  // namespace trazelle::autoroute
