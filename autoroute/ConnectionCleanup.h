// The clean-up of the connections a pass changed: each changed connection's tentative route is
// tidied without being made worse. Redundant corners go, horizontal and vertical segments move
// onto the preferred grid, detours become direct octilinear legs, vias at pads are reduced, pad
// exits adjusted, vias straightened and corners chamfered. Every step builds a candidate, and a
// candidate is kept only when its changed corners pass the rule check, its quality is not worse
// and its conflict cost is not higher; a kept candidate becomes the connection's tentative route.
//
//     TConnectionCleanup Cleanup(Router);
//     Cleanup.cleanUpChanged();   // every connection changed in Router.Alternates
#pragma once

#include "model/base/BaseType.h"

#include <functional>

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;

// Whether the legs P-A and P-B are each horizontal, vertical or at 45 degrees and meet at P at
// 90 degrees or more. A leg of zero length counts as horizontal and vertical alike.
bool IsOctilinearBend(Integer PX, Integer PY, Integer AX, Integer AY, Integer BX, Integer BY);

class TConnectionCleanup {
public:
    explicit TConnectionCleanup(TAutorouter& ARouter);
    TConnectionCleanup(const TConnectionCleanup&) = delete;
    TConnectionCleanup& operator=(const TConnectionCleanup&) = delete;

    // Cleans every connection changed in the tentative routes, forwards then backwards; a stop
    // request ends it between connections. Always true.
    bool cleanUpChanged();
    // The fixed sequence of steps on the connection's working trace.
    void cleanUpConnection(SmallInt Connection, TTrace& Trace);
    // Stores the trace (simplified) as the connection's tentative route and takes its quality
    // and conflict cost as the new baseline. The label names the step for diagnostics only.
    void CommitCleanup(SmallInt Connection, TTrace& Trace, const char* Label);
    // Replaces detours of at most MostSkipped corners within Reach of their start by direct
    // legs; true when one was replaced.
    bool attemptDirects(SmallInt Connection, TTrace& Trace, Integer MostSkipped, Integer Reach);
    // Chamfers the corners with one mitre size; true when the last scan left no candidate
    // unchamfered.
    bool mitreCorners(SmallInt Connection, TTrace& Trace, Integer Size);
    // The three mitre sizes from the preferred and the channel grid.
    void pickGrids();
    // Takes the trace's quality and conflict cost as the baseline of the acceptance test.
    void SetBaseline(SmallInt Connection, const TTrace& Trace);

    Integer MitreSizes[3] = {0, 0, 0};
    Integer PreferredGrid = 0, ChannelGrid = 0, RoutingGrid = 0;
    // the conflict cost of the connection's route as last kept
    Integer CurrentConflictCost = 0;

private:
    bool Stopped() const;
    bool Accept(SmallInt Connection, const TTrace& Trace, Integer First, Integer Last, bool RulesOnly);
    void shiftSegments(SmallInt Connection, TTrace& Trace);
    bool shiftSegment(SmallInt Connection, TTrace& Trace, Integer I, Integer Line, bool Transposed);
    bool attemptDirect(SmallInt Connection, TTrace& Trace, Integer B, Integer DX, Integer DY, Integer I);
    bool mitreScan(SmallInt Connection, TTrace& Trace, Integer Size, bool& Changed);
    Integer ReplacedWidth(const TTrace& Trace, Integer From, Integer To, Byte Layer) const;

    TAutorouter& Router;
};

// The clean-up of the changed connections of the run's tentative routes, in a level of its own
// (RunKeepingClearRoutes).
bool cleanUpChanged(TAutorouter& Router);

// Runs a clean-up of the tentative routes in a level of its own, kept only when no connection
// whose tentative route passed the rule check before fails it afterwards: a clean-up never turns
// a clear connection into one with violations. False when the level was closed without keeping.
bool RunKeepingClearRoutes(TAutorouter& Router, const std::function<void()>& Cleanup);

}  // namespace trazelle::autoroute
