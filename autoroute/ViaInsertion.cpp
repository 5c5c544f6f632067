/*
 * Makes room for the vias of a path and then for its segments, pushing other connections' traces
 * aside and moving the via where pushing is not enough. Begin comes first in both steps, since the
 * probes and pushes are made on behalf of the connection it takes from the path. A via passes
 * through off-axis shifts, the recursive clearing, the grid snap and a final probe; these insert
 * nodes, so the loops go on from the node handed back to them. Pushes land in nested levels of the
 * alternate store, while the recursion itself puts the node back after a failed try. A stop
 * request ends either step without blocking edges.
 */
#include "autoroute/ViaInsertion.h"

#include "autoroute/PathClearing.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>

namespace trazelle::autoroute {

namespace {

constexpr DirectionSet dUp = 1, dRight = 4, dDown = 16, dLeft = 64;

// The hit record index of a direction bit.
Integer SideOf(DirectionSet D) {
    // Expects exactly one bit: a combined set such as dUp | dRight matches no case and falls
    // through to the left record.
    switch (D) {
        case dUp: return vsUp;
        case dDown: return vsDown;
        case dRight: return vsRight;
        default: return vsLeft;
    }
}

DirectionSet Opposite(DirectionSet D) {
    switch (D) {
        case dUp: return dDown;
        case dDown: return dUp;
        case dRight: return dLeft;
        default: return dRight;
    }
}

// The lower bound is -2147483647, so the range is symmetric and a result can be negated without
// overflow. Callers form their sums in 64 bits and cut them to the range here.
Integer Clamp32(std::int64_t V) { return static_cast<Integer>(std::clamp<std::int64_t>(V, -2147483647, 2147483647)); }

}  // namespace

// The table follows the record order (up, down, right, left), which is not the order of the bits.
// An index outside 0..3 gives the empty set.
DirectionSet ViaSideBit(Integer Side) {
    static constexpr DirectionSet Bits[4] = {dUp, dDown, dRight, dLeft};
    return Side >= 0 && Side < 4 ? Bits[Side] : 0;
}

TViaInsertion::TViaInsertion(const TClearanceProbes& AProbes, TAlternateDatabase& AStore)
    : Probes(AProbes), Store(AStore) {}

TViaInsertion::~TViaInsertion() = default;

// The path is held by pointer, so it must outlive the step. Connection is taken once here and used
// until the next Begin.
void TViaInsertion::Begin(TPathNodeList& APath, const TPathGrids& AGrids) {
    Path = &APath;
    Grids = UsableGrids(AGrids);
    Connection = PathConnectionOf(APath);
}

// The failure word is looked at first, so Poll is not called once a bit is set. With neither of
// them given, nothing stops the run.
bool TViaInsertion::Stopped() const { return (AbortFlags && *AbortFlags != 0) || (Poll && Poll()); }

// Halved as an integer, so a diameter of 25 gives 12. Without a current via the half size is 0.
Integer TViaInsertion::HalfVia() const { return CurrentVia ? CurrentVia->Diameter / 2 : 0; }

// The pushing mark keeps every push off the connection being cleared.
void TViaInsertion::SetLock(bool On) {
    // Without a conflict map or a committed trace there is no record to mark, and the call does
    // nothing.
    if (!Probes.Conflicts || !Connection.Committed) return;
    if (TConnectionMapRecord* R = Probes.Conflicts->RecordOf(Connection.Committed)) {
        if (On)
            R->Flags |= cmPushing;
        else
            R->Flags &= ~cmPushing;
    }
}

// Layer 0 and negative numbers never count, which lets callers pass 0 for a node that has no
// previous segment. The layer table decides when there is one, otherwise the layer list of the
// map; with neither, no layer is mapped.
bool TViaInsertion::MappedViaLayer(Integer Layer) const {
    if (Layer <= 0 || !ViaOnLayer(CurrentVia, Layer)) return false;
    if (Probes.Layers) return Layer < LayerRecordCount && Probes.Layers->Records[std::size_t(Layer)].Mapped;
    return Probes.Map &&
           std::find(Probes.Map->Layers.begin(), Probes.Map->Layers.end(), Layer) != Probes.Map->Layers.end();
}

template <typename F>
bool TViaInsertion::EveryViaLayer(F&& Test) const {
    if (Probes.Layers) {
        for (Integer L : Probes.Layers->Stack)
            if (MappedViaLayer(L) && !Test(L)) return false;
    } else if (Probes.Map) {
        for (Byte L : Probes.Map->Layers)
            if (MappedViaLayer(L) && !Test(Integer(L))) return false;
    }
    // Also reached when no layer qualifies, so a via without a mapped layer passes every test.
    return true;
}

// ---- the vias --------------------------------------------------------------------------------------

bool TViaInsertion::InsertPendingVias(TPathNodeList& APath, const TPathGrids& AGrids) {
    Begin(APath, AGrids);
    bool Any = false;
    // A path without vias is answered at once and left as it is, without the compaction below.
    for (const TPathNode* N = Path->Head; N && !Any; N = N->Next) Any = N->Via != nullptr;
    if (!Any) return true;
    bool Ok = true;
    for (TPathNode* N = Path->Head; N; N = N->Next) {
        if (Stopped()) return false;
        if (!N->Via) continue;
        // Clearing inserts stubs and compacts the path, so the walk has to go on from the returned
        // node and not from the one passed in.
        N = ClearViaAtNodeInLevel(N);
        if (!N) {
            Ok = false;
            break;
        }
    }
    if (!Ok) {
        // A stop also arrives here as a nil node. It says nothing about the via, so the edges must
        // not be blocked for it.
        if (Stopped()) return false;
        Path->BlockPathEdges();
        return false;
    }
    // Removing a loop can leave nodes that compact further, and compacting can bring new loops to
    // light, so the two alternate until no loop is found.
    Path->CompactPath(nullptr);
    while (!Stopped() && Path->RemovePathLoops()) Path->CompactPath(nullptr);
    Path->CompactPath(nullptr);
    return !Stopped();
}

TPathNode* TViaInsertion::ClearViaAtNodeInLevel(TPathNode* Node) {
    Store.BeginLevel();
    // The mark is set only around the clearing itself and is taken off on success and failure
    // alike, before the level is closed.
    SetLock(true);
    const bool Ok = ClearViaAtNode(Node, Node->Via);
    SetLock(false);
    if (Ok) {
        Node = Path->CompactPath(Node);
        Store.EndLevel(true);
        return Node;
    }
    Store.EndLevel(false);
    // The node is marked only when the via really found no room; after a stop it stays unmarked.
    if (!Stopped()) Node->Flags |= pnViaFailed;
    return nullptr;
}

bool TViaInsertion::ClearViaAtNode(TPathNode* Node, TVia* Via) {
    if (Stopped()) return false;
    CurrentVia = Via;
    // The starting point is kept before any shift, because the recursion measures from it how far
    // the via has strayed.
    FirstX = Node->X, FirstY = Node->Y;
    TViaHits Hits;
    PushViaOffAxisObstacles(Node, Hits);
    Depth = 0;
    if (!ClearViaRecursive(Node, 0) || Stopped()) return false;
    if (!SnapViaToViaGrid(Node) || Stopped()) return false;
    // The earlier stages judge pushes and moves one at a time, so the via is probed once more at
    // its final point on all its layers. Nil then matches no node, and the tentative trace shows
    // this via along with the others.
    if (ViaStandsClear(Node)) {
        PutTentativeWithoutVia(nullptr);
        return true;
    }
    RouterWarning(9556471);
    return false;
}

// Probes the via as a segment of no length and returns only the sides newly found blocked. A side
// whose record is already filled is skipped and not reported, so the first hit wins and the caller
// has to remember older blocks itself.
DirectionSet TViaInsertion::ProbeViaFourSides(Integer X, Integer Y, Integer Layer, TViaHits& Hits) const {
    if (!MappedViaLayer(Layer)) return 0;
    // each side counts what reaches into it and the two sides beside it
    static constexpr DirectionSet Sides[4] = {69, 84, 21, 81};
    // The masks follow the record order: 69 is 1 + 4 + 64, up with right and left, and 84 is 16 +
    // 4 + 64, down with the same two.
    DirectionSet Blocked = 0;
    for (Integer S = 0; S < 4; ++S) {
        if (Hits[std::size_t(S)].Filled) continue;
        TProbeHit Hit;
        if (!Probes.FindFirstSegmentConflict(X, Y, X, Y, Layer, HalfVia(), pkVia, pgExact, Connection.Committed, false,
                                             Sides[S], &Hit))
            continue;
        Hits[std::size_t(S)] = {true, false, Hit};
        Blocked |= ViaSideBit(S);
    }
    return Blocked;
}

// Moves the via off obstacles by plain shifts, without pushing. Both layers that meet at the node
// are probed, and each axis is handled on its own. A side blocked together with its opposite is
// left to the recursive clearing.
void TViaInsertion::PushViaOffAxisObstacles(TPathNode* Node, TViaHits& Hits) {
    Hits = {};
    // Left carries over blocked sides that were not resolved, since their filled records keep the
    // probe from reporting them again. MovedInto lets each direction be taken only once, so two
    // obstacles facing each other cannot send the via back and forth.
    DirectionSet Left = 0, MovedInto = 0;
    for (Integer Pass = 0; Pass < ViaShiftPassLimit; ++Pass) {
        if (Stopped()) return;
        const Integer Before = Node->Previous ? Node->Previous->Layer : 0;
        DirectionSet Blocked = ProbeViaFourSides(Node->X, Node->Y, Before, Hits);
        Blocked |= ProbeViaFourSides(Node->X, Node->Y, Node->Layer, Hits) | Left;
        if (!Blocked) return;
        bool Shifted = false;
        // one axis: away from the blocked side when the other side is free and not yet moved into
        const auto Axis = [&](DirectionSet Plus, DirectionSet Minus) {
            DirectionSet From = 0, To = 0;
            if ((Blocked & Plus) && !(Blocked & Minus) && !(MovedInto & Minus))
                From = Plus, To = Minus;
            else if ((Blocked & Minus) && !(Blocked & Plus) && !(MovedInto & Plus))
                From = Minus, To = Plus;
            if (!From || !ShiftNodeAway(Node, To, Hits[std::size_t(SideOf(From))])) return;
            Blocked &= ~From;
            MovedInto |= To;
            Shifted = true;
        };
        Axis(dRight, dLeft);
        Axis(dUp, dDown);
        Left = Blocked;
        if (!Shifted) return;
    }
}

// Finds the nearest grid coordinate past the hit at which the via keeps its clearance; the other
// coordinate stays as it is. Moving right from a hit with High 1000, half width 50, clearance 100,
// half via 300 and grid 100 gives 1450, rounded up to 1500. The gap is then 1500 - 300 - 1050 =
// 150, which is enough.
bool TViaInsertion::ComputeShiftTarget(const TPathNode* Node, DirectionSet Direction, const TViaHit& Hit, Integer& X,
                                       Integer& Y) const {
    if (!Hit.Filled || Hit.Failure) return false;
    const TProbeHit& H = Hit.Hit;
    const bool OnX = Direction == dRight || Direction == dLeft;
    const bool Toward = Direction == dRight || Direction == dUp;  // toward larger coordinates
    const Integer Low = OnX ? std::min(H.X1, H.X2) : std::min(H.Y1, H.Y2);
    const Integer High = OnX ? std::max(H.X1, H.X2) : std::max(H.Y1, H.Y2);
    // On a layer where the via has no copper, only its centre has to keep the distance.
    const Integer E = ViaOnLayer(CurrentVia, H.Layer) ? HalfVia() : 0;
    const Integer HalfWidth = H.HalfWidth;
    const Integer F = GetRouterPrimitivesClearance(H.Primitive, Connection.Committed);
    const Integer G = Grids.MinimumGrid;
    const Integer Own = OnX ? Node->X : Node->Y;
    std::int64_t V;
    if (Toward) {
        const std::int64_t A = High;
        V = CeilToGrid(Clamp32(A + E + HalfWidth + F), G);
        while ((V - E) - (A + HalfWidth) < F) V += G;
        // A target equal to the node's own coordinate would be no move at all, so it goes one grid
        // step further.
        if (V == Own) V += G;
    } else {
        const std::int64_t A = Low;
        V = FloorToGrid(Clamp32(A - E - HalfWidth - F), G);
        while ((A - HalfWidth) - (V + E) < F) V -= G;
        if (V == Own) V -= G;
    }
    X = OnX ? Clamp32(V) : Node->X;
    Y = OnX ? Node->Y : Clamp32(V);
    return X != Node->X || Y != Node->Y;
}

// Two copies of the node at its point: one before it on the previous segment's layer, one after.
void TViaInsertion::InsertStubs(TPathNode* Node) {
    TPathNode* Before = Path->InsertPathNode(Node, Node->X, Node->Y, true);
    if (Before->Previous) {
        // A node holds the layer and width of the segment that follows it. The stub to the via
        // must therefore take those of the segment arriving, or the layer change would happen at
        // the old point instead of at the via.
        Before->Layer = Before->Previous->Layer;
        Before->Width = Before->Previous->Width;
    }
    Path->InsertPathNode(Node, Node->X, Node->Y, false);
}

// Only the track of the centre is checked, with half width 1, on the two layers the stubs will
// use. Room for the via at the new point is not tested here; the next pass probes it.
bool TViaInsertion::ShiftNodeAway(TPathNode* Node, DirectionSet Direction, TViaHit& Hit) {
    Integer X, Y;
    if (!ComputeShiftTarget(Node, Direction, Hit, X, Y)) return false;
    const auto Clear = [&](Integer Layer) {
        return Probes.IsSegmentClear(Node->X, Node->Y, X, Y, Layer, 1, pkBare, Connection.Committed, false);
    };
    if (Node->Next && Node->Layer != 0 && !Clear(Node->Layer)) return false;
    if (Node->Previous && Node->Previous->Layer != 0 && !Clear(Node->Previous->Layer)) return false;
    InsertStubs(Node);
    Node->X = X, Node->Y = Y;
    // An emptied record makes the next probe look at this side again.
    Hit = {};
    return true;
}

// Turns a direction into the terms of a swath: A runs along the push, B across it, and Sense gives
// the sign. Pushing down by 50 from (10, 200) swaps the axes and passes A = 200, B = 10 and an
// extent of -50. A result other than 0 means the way is free.
Integer TViaInsertion::PushPoint(Integer X, Integer Y, DirectionSet Direction, Integer Extent, TProbeHit* Out,
                                 Integer Flags, Integer HalfWidth, Integer Layer, Integer Kind) {
    const bool Swap = Direction == dUp || Direction == dDown;
    const Integer Sense = Direction == dRight || Direction == dUp ? 1 : -1;
    const Integer A = Swap ? Y : X, B = Swap ? X : Y;
    if (Pusher)
        return Pusher->PushSwath(A, B, B, Out, Swap, Flags, Sense * Extent, Sense, Connection.Committed, HalfWidth,
                                 Layer, Kind);
    return ProbeOnlySwath(Probes, A, B, B, Out, Swap, Flags, Sense * Extent, Sense, Connection.Committed, HalfWidth,
                          Layer, Kind);
}

// Returns the directions in which the via could not get room on this layer. Records are written
// only for those directions, and a later layer overwrites an earlier one on the same side.
DirectionSet TViaInsertion::PushViaFourWays(TPathNode* Node, Integer Layer, TViaHits& Hits) {
    if (!MappedViaLayer(Layer)) return 0;
    // The node's own via is left out of the tentative trace while room is being made for it; the
    // other vias of the path stay visible.
    PutTentativeWithoutVia(Node);
    static constexpr DirectionSet Order[4] = {dRight, dLeft, dUp, dDown};
    DirectionSet Blocked = 0;
    const auto Round = [&](Integer Flags) {
        for (DirectionSet D : Order) {
            TProbeHit Hit;
            if (PushPoint(Node->X, Node->Y, D, 0, &Hit, Flags, HalfVia(), Layer, pkVia)) continue;
            Blocked |= D;
            Hits[std::size_t(SideOf(D))] = {true, IsPushCutShort(Hit) || !Hit.Primitive, Hit};
        }
    };
    // With the sides across the push as well, a pad counts only when its centre lies level
    // with the via: one off both axes is seen by the second round, pushing the direction's side
    // alone, whose failures block the via as the first round's do (else the via would stay
    // beside the pad and fail its final probe).
    Round(psBothSides);
    if (!Blocked) Round(0);
    return Blocked;
}

// True means that the blocking piece has moved since the hit was recorded, so another push is
// worth trying. The primitive must be hidden by an alternate, and the trace now in the store must
// no longer have the piece at the recorded corners. A hit that was cut short or has no primitive
// answers false.
bool TViaInsertion::HitStillValid(const TViaHit& Hit) const {
    const TProbeHit& H = Hit.Hit;
    if (!Hit.Filled || Hit.Failure || !H.Primitive || !(H.Primitive->Flags & pfHiddenByAlternate)) return false;
    if (H.Edge) return true;
    if (H.Primitive->Kind != rkTrace) {
        RouterWarning(9556326);
        return false;
    }
    if (!Scratch) Scratch = std::make_unique<TTrace>();
    // With no trace in the store for the connection, the recorded piece cannot still be in place.
    if (!Store.GetTrace(H.Primitive->ConnectionIndex, *Scratch)) return true;
    const TCorner* A = Scratch->GetCorner(H.Piece);
    if (H.HitKind == hkVia) return !(A && A->X == H.X1 && A->Y == H.Y1);
    const TCorner* B = Scratch->GetCorner(H.Piece + 1);
    return !(A && B && A->X == H.X1 && A->Y == H.Y1 && B->X == H.X2 && B->Y == H.Y2 && A->Layer == H.Layer);
}

// First pushes on all sides; if something still blocks, moves the via and calls itself at the new
// point. Excluded holds the directions this branch may not take, so that it does not walk back
// into what it just left. When all attempts fail, the node's position and the two stubs of this
// call are undone.
bool TViaInsertion::ClearViaRecursive(TPathNode* Node, DirectionSet Excluded) {
    // Counts the depth down on every way out, so Depth always equals the number of open calls.
    struct TDepth {
        Integer& D;
        ~TDepth() { --D; }
    } Guard{++Depth};
    if (Depth > ViaClearDepthLimit) return false;
    if (Stopped()) return false;
    const Integer SX = Node->X, SY = Node->Y;
    const Integer B = Node->Layer;
    const Integer C = Node->Previous ? Node->Previous->Layer : 0;

    TViaHits Hits;
    DirectionSet Blocked = 0;
    for (Integer Round = 0;; ++Round) {
        Hits = {};
        Blocked = PushViaFourWays(Node, C, Hits);
        // The two layers the path uses come first. The via's other layers are pushed only when
        // both are free, since a block there already forces a move.
        if (B != C) Blocked |= PushViaFourWays(Node, B, Hits);
        if (!Blocked)
            EveryViaLayer([&](Integer L) {
                if (L != B && L != C) Blocked |= PushViaFourWays(Node, L, Hits);
                // Returning true keeps the walk going, so that blocks from all remaining layers
                // are gathered.
                return true;
            });
        if (Stopped()) return false;
        bool Moved = false;
        for (Integer S = 0; S < 4 && !Moved; ++S)
            Moved = (Blocked & ViaSideBit(S)) && HitStillValid(Hits[std::size_t(S)]);
        if (!Moved) break;
        // When the limit is reached, the sides still count as blocked and the search goes on by
        // moving the via.
        if (Round >= ViaRepushLimit) {
            RouterWarning(9556399);
            break;
        }
    }
    if (!Blocked) return true;

    InsertStubs(Node);
    // Blocked applies to this point only, so it narrows the moves made from here but is not handed
    // on to the nested calls.
    const DirectionSet E = Excluded | Blocked;
    DirectionSet Tried = 0;
    // One attempt from S: move to the point and clear the via there, inside a level of its own so
    // that a branch that fails leaves nothing pushed.
    const auto Attempt = [&](Integer X, Integer Y, DirectionSet NextExcluded) {
        Node->X = SX, Node->Y = SY;
        TAlternateLevel Level(Store);
        if (!MoveViaIfClear(Node, X, Y) || !ClearViaRecursive(Node, NextExcluded)) return false;
        Level.Keep();
        return true;
    };
    struct TAway {
        DirectionSet Move, Hit;
    };
    // Each move is paired with the hit on the opposite side: a block below gives the target for
    // moving up. With only the lower side blocked, up is tried here and the grid steps further
    // down are left with right and left.
    for (const TAway A : {TAway{dUp, dDown}, TAway{dRight, dLeft}, TAway{dDown, dUp}, TAway{dLeft, dRight}}) {
        if (Stopped()) return false;
        const TViaHit& H = Hits[std::size_t(SideOf(A.Hit))];
        Integer X, Y;
        if ((E & A.Move) || !H.Filled) continue;
        // A failed attempt may have left the node elsewhere, and the target is computed from its
        // current coordinates.
        Node->X = SX, Node->Y = SY;
        if (!ComputeShiftTarget(Node, A.Move, H, X, Y)) continue;
        Tried |= A.Move;
        if (Attempt(X, Y, Excluded | A.Hit)) return true;
    }
    const double Away = VectorLength(double(SX) - FirstX, double(SY) - FirstY);
    // Single steps follow no obstacle, so they are allowed only near the via's first point;
    // without this bound the search could wander far off.
    if (Away < double(StepReach)) {
        const Integer G = Grids.RoutingGrid;
        for (DirectionSet D : {dUp, dDown, dRight, dLeft}) {
            if (Stopped()) return false;
            if ((E & D) || (Tried & D)) continue;
            Tried |= D;
            const Integer X = D == dRight ? SX + G : D == dLeft ? SX - G : SX;
            const Integer Y = D == dUp ? SY + G : D == dDown ? SY - G : SY;
            if (Attempt(X, Y, Excluded | Opposite(D))) return true;
        }
    }
    Node->X = SX, Node->Y = SY;
    // Nested calls that fail take their own stubs out first, so the direct neighbours are again
    // the two inserted here.
    Path->RemovePathNode(Node->Previous);
    Path->RemovePathNode(Node->Next);
    return false;
}

// Moves the node only when the way is free on all layers of the via. A straight move may push
// traces aside, a diagonal one is only probed. With Stub set the swath is as wide as the via;
// otherwise just the centre line is cleared, and room for the via is left to the caller. Pushes
// made before a later layer fails stay in the store until the caller's level is closed.
bool TViaInsertion::MoveVia(TPathNode* Node, Integer X, Integer Y, bool Stub) {
    if (Node->X == X && Node->Y == Y) return true;
    PutTentativeWithoutVia(Node);
    const bool Axis = Node->X == X || Node->Y == Y;
    const Integer Half = Stub ? HalfVia() : 0;
    const bool Clear = EveryViaLayer([&](Integer L) {
        if (!Axis)
            return Probes.IsSegmentClear(Node->X, Node->Y, X, Y, L, Stub ? Half : 1, pkBare, Connection.Committed,
                                         false);
        const DirectionSet D = X > Node->X ? dRight : X < Node->X ? dLeft : Y > Node->Y ? dUp : dDown;
        // One of the two differences is 0 on an axis move, so the sum is the plain distance.
        const Integer Extent = std::abs(X - Node->X) + std::abs(Y - Node->Y);
        TProbeHit Hit;
        return PushPoint(Node->X, Node->Y, D, Extent, &Hit, Stub ? 0 : psBothSides, Half, L, Stub ? pkVia : pkBare) !=
               0;
    });
    if (!Clear) return false;
    Node->X = X, Node->Y = Y;
    return true;
}

bool TViaInsertion::MoveViaIfClear(TPathNode* Node, Integer X, Integer Y) { return MoveVia(Node, X, Y, false); }

bool TViaInsertion::MoveViaStubIfClear(TPathNode* Node, Integer X, Integer Y) { return MoveVia(Node, X, Y, true); }

// Takes a grid point only if it is already free: the centre line on the two path layers, then the
// full via on all its layers. Nothing is pushed, and on failure the path is unchanged.
bool TViaInsertion::TryViaGridPoint(TPathNode* Node, Integer X, Integer Y) {
    const auto Clear = [&](Integer Layer) {
        return Layer == 0 ||
               Probes.IsSegmentClear(Node->X, Node->Y, X, Y, Layer, 1, pkBare, Connection.Committed, false);
    };
    if (!Clear(Node->Layer) || (Node->Previous && !Clear(Node->Previous->Layer))) return false;
    if (!EveryViaLayer([&](Integer L) {
            return Probes.IsSegmentClear(X, Y, X, Y, L, HalfVia(), pkVia, Connection.Committed, false);
        }))
        return false;
    InsertStubs(Node);
    Node->X = X, Node->Y = Y;
    return true;
}

// Each axis is first tried by probing alone. Only an axis still off the grid afterwards is tried
// again with pushing, and if both neighbouring grid points fail there, the via fails.
bool TViaInsertion::SnapViaToViaGrid(TPathNode* Node) {
    const Integer G = ViaGrid;
    // This also keeps a grid of 0 away from the remainders below.
    if (G <= 1) return true;
    // the nearest multiple of the grid and the one on the other side of the coordinate
    const auto Candidates = [G](Integer V, Integer& N, Integer& M) {
        // With a grid of 100, 1230 lies between 1200 and 1300 and tries 1200 first; a tie such as
        // 1250 also goes to the lower point.
        const Integer F = FloorToGrid(V, G), C = static_cast<Integer>(std::int64_t{F} + G);
        const bool Lower = std::int64_t{V} - F <= std::int64_t{C} - V;
        N = Lower ? F : C, M = Lower ? C : F;
    };
    Integer N, M;
    if (Node->X % G != 0) {
        Candidates(Node->X, N, M);
        if (!TryViaGridPoint(Node, N, Node->Y)) TryViaGridPoint(Node, M, Node->Y);
    }
    if (Node->Y % G != 0) {
        Candidates(Node->Y, N, M);
        if (!TryViaGridPoint(Node, Node->X, N)) TryViaGridPoint(Node, Node->X, M);
    }
    if (Node->X % G != 0) {
        Candidates(Node->X, N, M);
        InsertStubs(Node);
        if (!MoveViaStubIfClear(Node, N, Node->Y) && !MoveViaStubIfClear(Node, M, Node->Y)) return false;
    }
    if (Node->Y % G != 0) {
        Candidates(Node->Y, N, M);
        InsertStubs(Node);
        if (!MoveViaStubIfClear(Node, Node->X, N) && !MoveViaStubIfClear(Node, Node->X, M)) return false;
    }
    return true;
}

bool TViaInsertion::ViaStandsClear(const TPathNode* Node) const {
    return EveryViaLayer([&](Integer L) {
        return !Probes.FindFirstSegmentConflict(Node->X, Node->Y, Node->X, Node->Y, L, HalfVia(), pkVia, pgExact,
                                                Connection.Committed, false, 0, nullptr);
    });
}

// Shows the path in hand to the store as the connection's trace, with the via of Node left out;
// nil leaves none out. It has to be called again after the node or its via changes, because the
// corners are copies.
void TViaInsertion::PutTentativeWithoutVia(const TPathNode* Node) {
    const Integer Corners = BeginTentativeFromPath(Tentative, Connection, *Path, TPathWalk::TentativeCornerLimit);
    if (Corners < 0) return;
    const TTrace* Committed = Connection.Committed;
    TTrace& T = *Tentative;
    const TPathNode* Last = Path->LastNode();
    // the segments are not placed yet: only the points and the other vias are shown
    Integer I = 0;
    // Corners is the index of the last corner, so the loop stops before it and the last node is
    // written separately, keeping its layer and width.
    for (const TPathNode* N = Path->Head; I < Corners; N = N->Next, ++I) {
        TCorner& K = *T.GetCorner(I);
        K.X = N->X, K.Y = N->Y;
        K.Via = N == Node ? nullptr : N->Via;
        K.Flags = N->KeepFlags;
        K.Layer = 0;
        K.Width = 0;
    }
    TCorner& K = *T.GetCorner(I);
    K.X = Last->X, K.Y = Last->Y;
    K.Width = Last->Width;
    K.Via = Last == Node ? nullptr : Last->Via;
    K.Layer = Last->Layer;
    K.Flags = Last->KeepFlags;
    T.Corners->RefreshAllShadows();
    Store.PutTrace(Committed->ConnectionIndex, 0, T);
}

// ---- the segments ----------------------------------------------------------------------------------

void TViaInsertion::AdjustNodeWidths(bool Force) {
    const Integer W = NetRoutingWidth(Connection.Net);
    for (TPathNode* N = Path->Head; N; N = N->Next) {
        const TPathNode* Partner = N->Next ? N->Next : N->Previous;
        if (Partner && (N->KeepFlags & Partner->KeepFlags & 3) != 0) continue;
        if (W != N->Width && (Force || W < N->Width)) N->Width = W;
    }
}

bool TViaInsertion::WalkSegments(bool RetryAllowed, Integer Warning) {
    // Clearing a segment can add nodes, so the walk needs a bound. The budget is fixed from the
    // count at the start: 5 nodes give 10, which allows 9 segments before the walk gives up.
    Integer Budget = 2 * Path->CountNodes();
    for (TPathNode* N = Path->Head; N && N->Next;) {
        if (--Budget < 1) {
            RouterWarning(Warning);
            return false;
        }
        N = ClearSegmentAfterNode(N, RetryAllowed);
        if (!N) return false;
    }
    return true;
}

bool TViaInsertion::ClearPathSegments(TPathNodeList& APath, const TPathGrids& AGrids) {
    Begin(APath, AGrids);
    // The widths are set before the walk because each segment is probed at half its node's width.
    AdjustNodeWidths(true);
    DirectOnly = false;
    bool Ok = WalkSegments(true, 9550786);
    if (Stopped()) return false;
    // Segments reached only by the direct attempt are accepted for now. After compacting, the
    // whole path is walked again, and this time such a result counts as failure.
    if (Ok && DirectOnly) {
        Path->CompactPath(nullptr);
        Ok = WalkSegments(false, 9550788);
    }
    if (Stopped()) return false;
    if (Ok) {
        AdjustNodeWidths(false);
        Path->CompactPath(nullptr);
    } else {
        Path->BlockPathEdges();
    }
    return Ok;
}

TPathNode* TViaInsertion::ClearSegmentAfterNode(TPathNode* Node, bool RetryAllowed) {
    TPathNode* M = Node->Next;
    if (!M) return nullptr;
    // Layer 0 has nothing to probe, so such a segment passes as it is.
    if (Node->Layer == 0 || Probes.IsSegmentClear(Node->X, Node->Y, M->X, M->Y, Node->Layer, Node->Width / 2, pkSegment,
                                                  Connection.Committed, false)) {
        Node->Flags &= ~pnFirstOfReadBack;
        return M;
    }
    if (Stopped()) return nullptr;
    TAlternateLevel Level(Store);
    SetLock(true);
    TWalkResult R;
    // Only vertical and horizontal segments can be walked. A blocked diagonal one leaves the
    // result at its default.
    if (Walk && Node->X == M->X)
        R = Walk->WalkNodeToCoordinate(*Path, Grids, Node, Node->X, Node->Y, false, M->Y);
    else if (Walk && Node->Y == M->Y)
        R = Walk->WalkNodeToCoordinate(*Path, Grids, Node, Node->Y, Node->X, true, M->X);
    SetLock(false);
    if (Stopped()) return nullptr;
    // Without Keep the level closes and the pushes of the walk are dropped, as happens on the
    // failure path below.
    if (R.Status == wkReached || (R.Status == wkReachedDirect && RetryAllowed)) {
        if (R.Status == wkReachedDirect) DirectOnly = true;
        M = Path->CompactPath(R.Node);
        Level.Keep();
        return M;
    }
    // Read again, since the walk may have changed what follows the node. The mark goes to the next
    // node if it has a map edge, otherwise to this one.
    TPathNode* Next = Node->Next;
    if (Next && Next->Edge)
        Next->Flags |= pnClearingFailed;
    else if (Node->Edge)
        Node->Flags |= pnClearingFailed;
    else if (!(Next && (Next->Flags & pnPlaced)))
        RouterWarning(9550126);
    return nullptr;
}

// ---- the control object ----------------------------------------------------------------------------

namespace {

// Runs before each step, so a change to the grids or clearances takes effect on the next call.
void ReadRouterSetup(TAutorouter& Router) {
    const TRouterGrids& G = Router.Geometry.Grids;
    Router.Vias.ViaGrid = G.ViaGrid;
    Router.Vias.StepReach = G.ViaKeepOut / 2 + G.DefaultClearance + TWidthClasses::StartWidth;
}

}  // namespace

bool InsertPendingVias(TAutorouter& Router) {
    ReadRouterSetup(Router);
    return Router.Vias.InsertPendingVias(Router.Path, Router.PathGrids());
}

bool ClearPathSegments(TAutorouter& Router) {
    ReadRouterSetup(Router);
    return Router.Vias.ClearPathSegments(Router.Path, Router.PathGrids());
}

}  // namespace trazelle::autoroute
