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
//     if (!Threader.Thread(Path, Grids)) ...   // the node that stopped is marked
//     TPathAligner(Probes).Align(Path, Grids);
//
// The connection in hand (its committed trace, the moving object of every probe, and its net)
// comes from the path's search context, the path width from the path.
#pragma once

#include "autoroute/PathNodes.h"
#include "autoroute/RouterGeometry.h"
#include "model/base/BaseType.h"

#include <memory>
#include <utility>

namespace trazelle {
class TNet;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TClearanceProbes;
class TTrace;
struct TZeltaMapVertex;

// Keep flag of a node: it keeps its point when it is threaded.
inline constexpr Byte pkKeepPlace = 2;

// What threading, aligning and clearing read of the connection in hand.
struct TPathConnection {
    TTrace* Committed = nullptr;  // the connection's committed trace: the moving object of the probes
    TNet* Net = nullptr;
    Integer PathWidth = 0;
};

// The connection's committed trace copied into Tentative with the path's end objects and the
// connection's net, sized for the path's nodes before the last (at most Limit of them) and the
// last: answers the number of corners before the last, or -1 when there is no trace to make.
Integer BeginTentativeFromPath(std::unique_ptr<TTrace>& Tentative, const TPathConnection& Connection,
                               const TPathNodeList& Path, Integer Limit);
// The connection of the path's search context (nothing without one) and the path's width.
TPathConnection PathConnectionOf(const TPathNodeList& Path);

// The grids the two objects work on (the routing geometry's).
struct TPathGrids {
    Integer MinimumGrid = 0;
    Integer RoutingChannel = 0;
    Integer RoutingGrid = 0;
};
// The grids with a minimum grid of at least 1 (a grid of 0 divides nothing) and a routing grid
// that is the minimum grid where none is set (no "GRID" entry): the steps of a push, of the
// walk's staircase and of a via's single moves are routing-grid steps, and a step of one
// internal unit would neither get anywhere nor stay on the minimum grid.
TPathGrids UsableGrids(const TPathGrids& Grids);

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
bool StepMeetsWindow(const TThreadWindow& Window, Integer PX, Integer PY, DirectionSet Step, Integer& OX, Integer& OY);

// The threader. The target, the window and its switch are the state of the node in hand.
class TPathThreader {
public:
    explicit TPathThreader(const TClearanceProbes& AProbes) : Probes(AProbes) {}

    // True when every node was threaded; the path is changed in place (compacted, loops cut).
    // On failure the node where threading stopped carries trouble bit 3 and the path's troubled
    // edges are blocked for the next search.
    bool Thread(TPathNodeList& APath, const TPathGrids& AGrids);

    Integer TargetX = 0, TargetY = 0;
    TThreadWindow Window;
    bool WindowActive = false;

private:
    // B threaded from A by what B stands for: a vertex, a map edge or a plain point.
    bool ThreadPair(TPathNode* A, TPathNode* B);
    bool ThreadToVertex(TPathNode* A, const TZeltaMapVertex* V);
    bool ThreadAcrossEdge(TPathNode* A, TPathNode* B);
    // The usable part of the edge a node may cross at: clear of both ends by their clearance,
    // else clear of the fixed end of a gap whose other end is movable traces (the clearing
    // pushes them), else clear of the copper at both ends; false when there is none.
    bool ClearanceWindow(const TZeltaMapEdge& E, TThreadWindow& W) const;
    bool ThreadViaNode(TPathNode* A, TPathNode* B);
    bool ThreadPlainNode(TPathNode* A, TPathNode* B);
    bool ThreadToPoint(TPathNode* A);
    bool MoveToward(TPathNode* A, Integer PX, Integer PY, DirectionSet Step, DirectionSet Next);
    // One leg of the staircase from P in the step direction, as far as the look-ahead lets it,
    // then the rest of the way on the other axis; the leg's corner goes after A on success.
    bool StepAlong(TPathNode* A, Integer PX, Integer PY, DirectionSet Step, DirectionSet Next);
    // How far a leg from P on its axis (toward Reach, in the sense given) keeps the clearance of
    // the pins and board obstacles: Reach itself, the last grid point before the first of them
    // comes too near, or P's coordinate when none is clear. A leg that starts too near already
    // keeps Reach.
    Integer FixedCopperReach(Integer Layer, Integer PX, Integer PY, bool Vertical, Integer Sense, Integer Reach) const;
    bool SnapTargetXToGrid(const TPathNode* A, const TPathNode* B);
    bool SnapTargetYToGrid(const TPathNode* A);
    // A copy of A after it, A with the via of its layer and the other one.
    void PlaceViaAt(TPathNode* A, Integer OtherLayer);

    const TClearanceProbes& Probes;
    TPathNodeList* Path = nullptr;
    TPathConnection Connection;
    TPathGrids Grids;
    // the legs keep the clearance of pins and board obstacles (off for a node's second try)
    bool KeepFixedClearance = true;
};

// The aligner. Always succeeds; a jog that cannot move stays where it is.
class TPathAligner {
public:
    explicit TPathAligner(const TClearanceProbes& AProbes) : Probes(AProbes) {}

    // At most this many steps of the walk along the path (it steps back after every change).
    static constexpr Integer StepLimit = 2000;

    bool Align(TPathNodeList& APath, const TPathGrids& AGrids);

private:
    bool AlignJog(TPathNode* R);
    bool PullJog(TPathNode* R, TPathNode* N1, TPathNode* N2, TPathNode* N3, bool Vertical, Integer Sense);
    bool MoveVerticalJog(TPathNode* R, TPathNode* N1, Integer X, TPathNode* N3, TPathNode* N2);
    bool MoveHorizontalJog(TPathNode* R, TPathNode* N1, Integer Y, TPathNode* N3, TPathNode* N2);
    bool SnapJogToChannel(TPathNode* R, TPathNode* N1, TPathNode* N2, TPathNode* N3, bool Vertical);
    bool ViaClearAt(const TVia* Via, Integer X, Integer Y) const;

    const TClearanceProbes& Probes;
    TPathNodeList* Path = nullptr;
    TPathConnection Connection;
    TPathGrids Grids;
};

}  // namespace trazelle::autoroute
