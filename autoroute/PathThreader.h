// The threader and the aligner of the path in hand.
//
// A path read back from the search runs through the middles of map edges and through vertices
// in any direction. The threader turns it into axis-parallel steps on the minimum grid: node by
// node it moves each node onto a clear point of the usable part of its map edge and inserts the
// corners of an orthogonal staircase from the node before, every step probed with the
// look-ahead; it gives the nodes where the layer changes their vias. When a node cannot be
// threaded it gets trouble bit 3 and the path's troubled edges are blocked for the next search.
//
// The aligner runs on a threaded and cleared path: it pulls jogs (a short segment whose two
// neighbours both lead back the same way) back as far as the look-ahead lets them, moves jogs
// that stay off the routing channel onto it, and drops redundant nodes. It never fails.
//
//     TPathThreader Threader(Probes);
//     if (!Threader.Thread(Path, Connection, Grids)) ...   // the node that stopped is marked
//     TPathAligner(Probes).Align(Path, Connection, Grids);
#pragma once

#include "autoroute/RouterGeometry.h"
#include "model/base/BaseType.h"

#include <utility>

namespace trazelle {
class TNet;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TClearanceProbes;
class TTrace;

// What threading and aligning read of the connection in hand.
struct TPathConnection {
    TTrace* Committed = nullptr;  // the connection's committed trace: the moving object of the probes
    TNet* Net = nullptr;
    Integer PathWidth = 0;
};

// The grids the two objects work on (the routing geometry's).
struct TPathGrids {
    Integer MinimumGrid = 0;
    Integer RoutingChannel = 0;
    Integer RoutingGrid = 0;
};

// The direction bit of each axis of the move (dx, dy) (1 +y, 4 +x, 16 -y, 64 -x, 0 for no move),
// the larger move's first (the y bit when |dy| is not below |dx|).
std::pair<DirectionSet, DirectionSet> DirectionBitsOf(Integer DX, Integer DY);
// V on the grid G toward Toward: up when V lies below it, down otherwise.
Integer GridToward(Integer V, Integer G, Integer Toward);

// The usable part of a map edge that a step may end on.
struct TThreadWindow {
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// Where the axis-parallel ray from P in the step direction (1, 4, 16 or 64) meets the window's
// line, when it meets it at one point inside the window's box and beyond P.
bool StepMeetsWindow(const TThreadWindow& Window, Integer PX, Integer PY, DirectionSet Step, Integer& OX,
                     Integer& OY);

}  // namespace trazelle::autoroute
