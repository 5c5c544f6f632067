// The router harness: routes a board through the route loop as the module's run prepares it,
// checks the routed board and imports it again. Used by the autorouter's tests, its benchmarks
// and the routeharness program.
//
//     routeharness::TRouteOptions Options;               // three sub-passes of 10 searches
//     routeharness::TRouteResult Routed = routeharness::RouteBoard(Board, Options);
//     routeharness::TCheckCounts Check = routeharness::CheckRoutedBoard(Board);
//
// The units a run needs (the rules, the strategies, the net analysis, the plane rebuild, the
// message list) are the caller's to install: the module's start-up installs them all.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <vector>

namespace trazelle {
class TBoard;
}

namespace trazelle::routeharness {

struct TRouteOptions {
    // sub-passes of the loop over the unrouted connections; the run stops early once a
    // sub-pass routes nothing new
    Integer SubPasses = 3;
    // wavefront searches per connection and attempt
    SmallInt Iterations = 10;
    // the rip-up base cost of the sub-passes: at 9999 (above every step cost) a search never
    // crosses another connection's route; below it, a crossing is taken at about that cost, and
    // after each sub-pass up to three sub-passes route the conflicting connections again (with
    // two reroute rounds) while contentions are left
    Word RipUpCost = 9999;
};

struct TRouteResult {
    // whether the run built its triangulated map and ran the loop on it
    bool Ran = false;
    Integer Connections = 0, Routed = 0, SubPassesRun = 0;
    // corners of the routed connections that carry a via
    Integer Vias = 0;
    // the outcome counters of the run: the failures of each step of the attempts
    Integer WaveFrontF = 0, BackTrackF = 0, PathOptF = 0, PathThreadF = 0, ClearViasF = 0, ClearSegmentsF = 0,
            GetConnF = 0, PathAlignF = 0, FinalCheckF = 0, GivenUp = 0;
    // the contentions left after the loop
    Integer Contentions = 0;
    // the nets of the connections left unrouted, in connection order
    std::vector<std::string> Unrouted;
    // the faults of the map after the loop (empty when it is sound)
    std::vector<std::string> MapFaults;
};

// Routes the board's connections: a Guide run of the router whose triangulated map gets the
// loop's sub-passes under the default cost table with the unrouted connections selected. The
// run's restore leaves the routed copper on the board.
TRouteResult RouteBoard(TBoard& Board, const TRouteOptions& Options = {});

struct TCheckCounts {
    Integer Clearance = 0, ShortCircuit = 0, UnroutedNet = 0;
    // the first few violations described, for a report
    std::vector<std::string> Described;
};

// The batch design-rule check of the clearance, short-circuit and un-routed-net rules, making
// violations on the board (no report file).
TCheckCounts CheckRoutedBoard(TBoard& Board);

struct TImportCounts {
    Integer Connections = 0, FullyRouted = 0;
};

// The board's connections as a new run imports them: how many of them are fully routed.
TImportCounts ImportRoutedBoard(TBoard& Board);

// The counters, the vias and the unrouted nets in a few lines.
std::string DescribeRouteResult(const TRouteResult& Result);

}  // namespace trazelle::routeharness
