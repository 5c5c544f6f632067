// Via insertion and segment clearing: the two steps that make a threaded path real.
//
// InsertPendingVias finds room for every via the path asks for: it pushes the traces of other
// connections off the via's four sides, moves the via away from what cannot be pushed (leaving
// two stubs back to the via's old point on each layer) and snaps it onto the via grid.
// ClearPathSegments gives every segment the net's rule width and clears the blocked ones with
// the walk of the path clearing (TPathWalk). Each via and each blocked segment is handled inside
// a level of its own in the alternate database: kept on success, closed without keeping on
// failure, so a failed attempt leaves the other connections as they were. While a via or a
// segment is being cleared the connection carries its pushing mark, so that no push moves it.
//
// A failed via marks its node with trouble bit 4, a failed segment the node of its map edge with
// trouble bit 1; the path's troubled edges are then blocked for the next search.
//
//     TViaInsertion Vias(Probes, Alternates);   // Pusher, Walk and AbortFlags set
//     if (!Vias.InsertPendingVias(Path, Grids)) ...   // route loop outcome "V"
//     if (!Vias.ClearPathSegments(Path, Grids)) ...   // route loop outcome "C"
//
// The control object owns one (TAutorouter::Vias), wired to its push engine, walk and failure
// word; InsertPendingVias (Router) and ClearPathSegments (Router) run on its path and grids.
#pragma once

#include "autoroute/ClearanceProbes.h"
#include "autoroute/PathNodes.h"
#include "autoroute/PathThreader.h"
#include "model/base/BaseType.h"

#include <array>
#include <functional>
#include <memory>

namespace trazelle {
class TVia;
}

namespace trazelle::autoroute {

class TAlternateDatabase;
class TAutorouter;
class TPathWalk;
class TPushLean;
class TTrace;

// The deepest nesting of the recursive via clearing; a deeper call answers failure.
inline constexpr Integer ViaClearDepthLimit = 20;
// Passes of the off-axis shifts before the recursive clearing.
inline constexpr Integer ViaShiftPassLimit = 99;
// Rounds of pushes while a blocking hit is found to have moved.
inline constexpr Integer ViaRepushLimit = 10;

// The four hit records of a via, in the order +y, -y, +x, -x.
inline constexpr Integer vsUp = 0;
inline constexpr Integer vsDown = 1;
inline constexpr Integer vsRight = 2;
inline constexpr Integer vsLeft = 3;

struct TViaHit {
    bool Filled = false;
    // the hit of a push that was cut short (depth, probe limit or stop): nothing to move away from
    bool Failure = false;
    TProbeHit Hit;
};
using TViaHits = std::array<TViaHit, 4>;

// The direction bit (1 +y, 16 -y, 4 +x, 64 -x) of a hit record index.
DirectionSet ViaSideBit(Integer Side);

class TViaInsertion {
public:
    TViaInsertion(const TClearanceProbes& AProbes, TAlternateDatabase& AStore);
    ~TViaInsertion();
    TViaInsertion(const TViaInsertion&) = delete;
    TViaInsertion& operator=(const TViaInsertion&) = delete;

    // the push engine (not owned; without one nothing is pushed and only free room counts)
    TPushLean* Pusher = nullptr;
    // the walk that clears blocked segments (not owned; without one a blocked segment fails)
    TPathWalk* Walk = nullptr;
    // the run's failure word: any bit set ends every step (not owned, optional)
    const Cardinal* AbortFlags = nullptr;
    // pumps the message queue; true when the run is to stop (optional)
    std::function<bool()> Poll;
    // the via grid (0 or 1: every point is on it)
    Integer ViaGrid = 0;
    // how far from its first point the recursive clearing still tries single grid steps
    Integer StepReach = 0;

    // ---- the two steps of the route loop ----
    // True when every via of the path was placed (or it has none); false on failure or stop.
    bool InsertPendingVias(TPathNodeList& APath, const TPathGrids& AGrids);
    // True when every segment of the path is clear; false on failure or stop.
    bool ClearPathSegments(TPathNodeList& APath, const TPathGrids& AGrids);

    // ---- the pieces, public for the tests ----
    // The node to go on with, nil on failure.
    TPathNode* ClearSegmentAfterNode(TPathNode* Node, bool RetryAllowed);
    TPathNode* ClearViaAtNodeInLevel(TPathNode* Node);
    bool ClearViaAtNode(TPathNode* Node, TVia* Via);
    void AdjustNodeWidths(bool Force);
    DirectionSet ProbeViaFourSides(Integer X, Integer Y, Integer Layer, TViaHits& Hits) const;
    void PushViaOffAxisObstacles(TPathNode* Node, TViaHits& Hits);
    // False when the hit gives no target.
    bool ComputeShiftTarget(const TPathNode* Node, DirectionSet Direction, const TViaHit& Hit, Integer& X,
                            Integer& Y) const;
    bool ShiftNodeAway(TPathNode* Node, DirectionSet Direction, TViaHit& Hit);
    DirectionSet PushViaFourWays(TPathNode* Node, Integer Layer, TViaHits& Hits);
    bool HitStillValid(const TViaHit& Hit) const;
    bool ClearViaRecursive(TPathNode* Node, DirectionSet Excluded);
    bool MoveViaIfClear(TPathNode* Node, Integer X, Integer Y);
    bool MoveViaStubIfClear(TPathNode* Node, Integer X, Integer Y);
    bool SnapViaToViaGrid(TPathNode* Node);
    bool ViaStandsClear(const TPathNode* Node) const;
    void PutTentativeWithoutVia(const TPathNode* Node);

    // Points the path and grids in hand (InsertPendingVias and ClearPathSegments do it).
    void Begin(TPathNodeList& APath, const TPathGrids& AGrids);

    // ---- the via clearing state ----
    TVia* CurrentVia = nullptr;
    Integer FirstX = 0, FirstY = 0;
    Integer Depth = 0;
    // a segment of the last ClearPathSegments walk was cleared only through the direct attempt
    bool DirectOnly = false;

private:
    bool Stopped() const;
    void SetLock(bool On);
    bool TryViaGridPoint(TPathNode* Node, Integer X, Integer Y);
    void InsertStubs(TPathNode* Node);
    bool MoveVia(TPathNode* Node, Integer X, Integer Y, bool Stub);
    bool WalkSegments(bool RetryAllowed, Integer Warning);
    Integer HalfVia() const;
    // a mapped layer on which the current via has copper
    bool MappedViaLayer(Integer Layer) const;
    // the test on every such layer, in stack order; false at the first that fails
    template <typename F>
    bool EveryViaLayer(F&& Test) const;
    // The point pushed (probed, without a push engine) Extent toward the direction.
    Integer PushPoint(Integer X, Integer Y, DirectionSet Direction, Integer Extent, TProbeHit* Out, Integer Flags,
                      Integer HalfWidth, Integer Layer, Integer Kind);

    const TClearanceProbes& Probes;
    TAlternateDatabase& Store;
    TPathNodeList* Path = nullptr;
    TPathConnection Connection;
    TPathGrids Grids;
    std::unique_ptr<TTrace> Tentative;
    // the current trace of a hit's connection (HitStillValid)
    mutable std::unique_ptr<TTrace> Scratch;
};

// The control object's path through its via insertion, on its grids.
bool InsertPendingVias(TAutorouter& Router);
bool ClearPathSegments(TAutorouter& Router);

}  // namespace trazelle::autoroute
