// The wavefront: the path search of the autorouter over the routing map.
//
// A search state is a map edge with one of its ends, the pivot: the wavefront stands at the
// pivot vertex and may turn round it to the next or previous ring edge, move its pivot along
// the edge to the far end, or change layer through a potential via or a layer-to-layer edge.
// Every step has a small integer cost, and the states leave a circular bucket queue (8192
// buckets, offsets of at most 8190 above the bucket in hand) cheapest first, in push order
// within a bucket. The nodes of the queue come from a private heap made at Reset and dropped
// whole; at most 5000 are taken from it, after which a push takes a queued node of the steal
// bucket (one whose edge is already stamped first) or is dropped.
//
// The search leaves stamps on the edges it reached (each names the edge's predecessor, which
// the read-back follows from the goal edge to a start edge), visited and changed marks and back
// edges on the vertices, goal marks and potential-via states; the next Reset clears them on the
// routing layers, visiting only the vertices marked changed or visited (the potential vias a
// search entered are listed on the map and cleared at once). The stamps and the search's notes
// of the edges' potential vias are kept in the map's bytes by edge number (TRoutingMap::StampOf),
// which the next Reset zeroes from the map's list of them; a stamp the clearing might keep goes
// on the edge as well.
//
//     TRoutingWavefront W(Context);
//     W.Reset();
//     W.SeedFromTrace(Trace, false);
//     TZeltaMapEdge* Goal = W.Expand();   // nil: no path, or the run is to stop
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace trazelle {
class TNet;
}

namespace trazelle::autoroute {

class TCostTable;
class TTrace;
class TZeltaPrimitive;
class TAlternateDatabase;
class TConnectionConflicts;
class TPotentialVias;
struct TDirectionCosts;

// Search stamps of a map edge: how the search reached it (what its predecessor is).
inline constexpr Byte ssNone = 0;
inline constexpr Byte ssFromEnd0 = 1;  // from the vertex at end 0: that vertex's back edge
inline constexpr Byte ssFromEnd1 = 2;  // from the vertex at end 1
inline constexpr Byte ssPrevAtEnd0 = 3;  // the previous edge of another round end 0: next edge at end 0
inline constexpr Byte ssPrevAtEnd1 = 4;  // the same round end 1: next edge at end 1
inline constexpr Byte ssNextAtEnd0 = 5;  // the next edge of another round end 0: previous edge at end 0
inline constexpr Byte ssNextAtEnd1 = 6;  // the same round end 1: previous edge at end 1
inline constexpr Byte ssStart = 7;  // a piece of a start object
inline constexpr Byte ssThroughVia = 8;  // through a potential via: the via's other edge

// Potential-via flag: a via failed there; the search passes it by.
inline constexpr Byte pvUsed = 1;

// Per-layer flags of a search.
inline constexpr Byte lfRouting = 1;  // a routing layer: Reset clears the marks on it
inline constexpr Byte lfMapped = 2;  // seeds are looked for on it
inline constexpr Byte lfClosed = 4;  // closed to the connection: free edges there are not entered

// Router primitive flag: the object is listed in the same-net group of a seed.
inline constexpr Byte pfGroupMark = 1 << 6;

// What a search (and the read-back of its path) reads of the run. The control object fills one
// for the connection in hand (TAutorouter::SearchContextFor); tests fill their own.
struct TSearchContext {
    TRoutingMap* Map = nullptr;
    // the run's failure word: any bit set ends the search (nil: the map's own)
    Cardinal* AbortFlags = nullptr;
    // pumps the message queue; true when the run is to stop (optional)
    std::function<bool()> Poll;
    // the connection being routed, its committed trace and its net
    SmallInt Connection = 0;
    const TTrace* Committed = nullptr;
    TNet* Net = nullptr;
    // a wedge narrower than this is a squeeze
    Integer RequiredWidth = 0;
    // the current iteration, 1 to 10: the column of the cost matrix
    Integer Iteration = 1;
    const TCostTable* Costs = nullptr;
    // the 16-bit cost of each compressed potential-via cost byte
    const std::array<Word, 256>* CostSteps = nullptr;
    // the board's layer stack (layer ids in stack order) and the flags of each layer id
    std::vector<Byte> LayerStack;
    std::array<Byte, MapLayerIdCount> LayerFlags{};
    // the tentative routes (the read-back takes via templates of traces from them) and the
    // conflict records (the read-back records passages through other nets' traces)
    const TAlternateDatabase* Alternates = nullptr;
    TConnectionConflicts* Conflicts = nullptr;
    // what the clearing recomputes on changed edges (each optional)
    const TDirectionCosts* DirectionCosts = nullptr;
    TPotentialVias* PotentialVias = nullptr;
    bool PlacePotentialVias = false;
    // the window of a fan-out search
    Integer WindowMinX = -2147483647, WindowMinY = -2147483647;
    Integer WindowMaxX = 2147483647, WindowMaxY = 2147483647;

    Cardinal& Flags() const;
    // Whether the run is to stop: a bit of the failure word, or the poll's answer.
    bool StopTest() const;
    bool LayerHas(Integer Layer, Byte Flag) const {
        return Layer >= 0 && Layer < MapLayerIdCount && (LayerFlags[std::size_t(Layer)] & Flag) != 0;
    }
    // The rip-up cost of the connection of a router trace (the cost of its map record).
    Integer RipUpCost(const TZeltaPrimitive* Trace) const;
    Integer SqueezeCost() const;
    Integer ViaCost(Byte FitClass) const;
    Integer OwnRoutePercent() const;
    Integer NetCopperPercent() const;
    Integer Expansion(Byte Compressed) const;
};

// How the search sees an obstacle edge.
enum class TCrossing : Byte {
    OwnCopper,  // the net being routed, or the connection's own committed trace
    Rippable,  // a router trace of another net: passed at its connection's rip-up cost
    Solid,  // anything else: never passed by a turning or moving step
};

// A queued state. The nodes of a search lie in one pool and are linked by place in it (0: none),
// so that a node takes 24 bytes, not 32, and a bucket's head and tail 4 bytes each, not 8.
struct TWavefrontNode {
    TZeltaMapEdge* Edge = nullptr;
    // the next node of the bucket or of the free list, by place in the search's pool
    Cardinal Next = 0;
    // the edge's number, so that a pop can tell a stale state without loading the edge
    Cardinal EdgeNumber = 0;
    Byte Kind = 0;
    // the pivot end and the via side of the state (0 or 1)
    std::int8_t PivotEnd = 0;
    std::int8_t ViaSide = 0;
};
static_assert(sizeof(TWavefrontNode) == 24);

enum class TSeedEnd : Byte { Start, Goal };

// The pin or obstacle behind the edge on the layer at the primitive's own point (index 0 of its
// pieces), from the edges registered in the cell of that point; nil when there is none.
TZeltaMapEdge* FindStaticPrimitiveEdge(const TRoutingMap& Map, const TZeltaPrimitive* Primitive, Integer Layer);

class TAbstractWavefront {
public:
    static constexpr Integer BucketCount = 8192;
    static constexpr Integer DefaultNodeLimit = 5000;
    static constexpr Integer MaxCostOffset = 8190;

    explicit TAbstractWavefront(const TSearchContext& AContext);
    virtual ~TAbstractWavefront();
    TAbstractWavefront(const TAbstractWavefront&) = delete;
    TAbstractWavefront& operator=(const TAbstractWavefront&) = delete;

    // Runs the search: the goal edge, or nil.
    virtual TZeltaMapEdge* Expand() { return nullptr; }
    // Queues a state; the cost is an offset from the current bucket (above 8190 or negative:
    // dropped, as is a blocked edge).
    virtual void Push(TZeltaMapEdge* Edge, Byte Kind, Integer PivotEnd, Integer Cost);
    // The wavefront arrives at a vertex through an edge: the goal edge, or nil.
    virtual TZeltaMapEdge* Reach(TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge);

    // A new node heap and empty buckets; then the marks of the last search are cleared on every
    // routing layer (until the stop test answers true).
    void Reset();
    // Seeds the goal from the trace's end object and the start from its start object.
    bool SeedFromTrace(const TTrace& Trace, bool Single);
    void SeedFromObject(TZeltaPrimitive* Object, TSeedEnd End, bool Single);
    void StartAtObject(TZeltaPrimitive* Object, bool SkipClosed);
    void MarkGoalObject(TZeltaPrimitive* Object, bool SkipClosed);
    void FloodSeed(TZeltaMapVertex* Vertex, TZeltaMapEdge* StartEdge);
    void ClearCellSearchMarks(TMapCell& Cell);
    // Clears the stamps and goal marks of the map's listed edges that the clearing of the cells
    // would clear (a ring edge whose end 0 is a marked vertex of a routing layer's cell), and
    // keeps listed those still marked.
    void ClearMarkedEdges();
    // Clears the marks of the map's listed vertices (those the search marked), but for those
    // whose changed edges the sweep of their cell refreshes: their cells are noted for it.
    void ClearMarkedVertices();
    void ClearVertexMarks(TZeltaMapVertex& V);

    // The neighbour steps on the current edge at the pivot end.
    void PushPotentialVias() { PushPotentialViasOf(*Edge); }
    // (a list this search passes by, most of them, is told here, before a call of the walk: its
    // note stays as it is, which passes it by as well)
    void PushPotentialViasOf(TZeltaMapEdge& From) {
        if (From.Number == 0 || !ViasPassedBy(From.Number, From.Flags)) WalkPotentialVias(From);
    }
    void PushFarVertexRing();
    // (most turns meet a neighbour this search has stamped: that is told here, before a call)
    void PushRingNext() {
        if (NeighbourOpen(PivotEnd, true)) PushRingStep(true);
    }
    void PushRingPrev() {
        if (NeighbourOpen(PivotEnd, false)) PushRingStep(false);
    }
    void PushFarRingNext() {
        if (NeighbourOpen(1 - PivotEnd, true)) PushFarRingStep(true);
    }
    void PushFarRingPrev() {
        if (NeighbourOpen(1 - PivotEnd, false)) PushFarRingStep(false);
    }
    void PushPivotMove();
    void PushViaSideChange();
    bool EdgeHasPotentialViaInUse(const TZeltaMapEdge& Edge) const;

    TCrossing CrossingOf(const TZeltaMapEdge& Edge) const;
    bool IsOwnCopper(const TZeltaMapEdge& Edge) const;
    bool IsOtherNet(const TZeltaMapEdge& Edge) const;

    // ---- the queue (the expansion's and the tests') ----
    // The first node of the first nonempty bucket from the current one on (the current bucket
    // moves there), unlinked and put on the free list: valid until the next push. Nil when the
    // queue is empty, or when a polling wavefront met the stop test at an empty bucket.
    TWavefrontNode* PopNode(bool Polling);
    Integer Queued() const { return QueuedCount; }
    Cardinal NodeCount() const { return NodesTaken; }
    Integer CurrentBucket() const { return Current; }

    // the state being expanded
    TZeltaMapEdge* Edge = nullptr;
    Integer PivotEnd = 0;
    Integer ViaSide = 0;
    Integer PoppedViaSide = 0;
    bool Moved = false;
    Cardinal NodeLimit = DefaultNodeLimit;
    Cardinal StealBucket = 0;
    // set when a polling pop met the stop test
    bool Stopped = false;
    // the head of the popped edge's potential-via list when the walk will not pass it by, else
    // nil (set by the pop for the step)
    const TPotentialViaHead* PoppedViaHead = nullptr;

protected:
    // Steps 2 and 3 of a push (a node taken and queued) once the subclass has accepted it.
    void Enqueue(TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost);
    // Step 3 of a push with no freed node left: a node taken (TakeNode) and queued, or the push
    // dropped.
    [[gnu::noinline]] void EnqueueNew(TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost);
    // A node for a push when no freed one is left, by place in the pool: a new one while the
    // node limit allows, else a stolen one (0: the push is dropped).
    Cardinal TakeNode();
    // Writes the state into the node of the place and queues it at the end of the cost's bucket.
    void Link(Cardinal I, TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost) {
        TWavefrontNode& N = NodeAt(I);
        N.Edge = E;
        N.Next = 0;
        N.EdgeNumber = E->Number;
        N.Kind = Kind;
        N.PivotEnd = std::int8_t(Pivot);
        N.ViaSide = std::int8_t(ViaSide);
        // (the cost and the current bucket are not negative: the push dropped a negative offset)
        const Cardinal B = Cardinal(Cost + Current) % Cardinal(BucketCount);
        if (Heads[B])
            NodeAt(Tails[B]).Next = I;
        else
            Heads[B] = I;
        Tails[B] = I;
        ++QueuedCount;
    }
    // A node taken out of the steal bucket: the first whose edge the search has stamped, else
    // the bucket's first (0 when the bucket is empty).
    Cardinal StealNode();
    // The common loop: pops, skips states whose edge was reached otherwise first, stamps the
    // edge and runs the subclass's steps until one returns the goal or the queue is empty.
    TZeltaMapEdge* RunExpansion(bool Polling);
    virtual TZeltaMapEdge* ExpandStep() = 0;
    // Whether the wedge of the edge at the end is wide enough, or may be squeezed through (at
    // the squeeze cost, added to Cost); the wide wedge, most of them, is told inline.
    bool SqueezeAllowed(const TZeltaMapEdge& X, Integer End, Integer& Cost) const {
        return X.FreeWidth[End] >= Context.RequiredWidth || SqueezeThrough(X, End, Cost);
    }
    bool SqueezeThrough(const TZeltaMapEdge& X, Integer End, Integer& Cost) const;
    void SetBackEdge(TZeltaMapVertex* Vertex, TZeltaMapEdge* Arriving) const;
    template <class F>
    void ForEachSeedEdge(TZeltaPrimitive* Object, bool SkipClosed, F&& Visit);
    void WalkPotentialVias(TZeltaMapEdge& From);
    // The turn toward the current edge's ring neighbour at the pivot, the move to the far end
    // with the turn there: called once NeighbourOpen found the neighbour open.
    void PushRingStep(bool Next);
    void PushFarRingStep(bool Next);
    // A crossing cost along own copper scaled by the percentage of the connection's own trace
    // or of the net's other copper.
    Integer OwnCopperCost(const TZeltaMapEdge& E, Integer Cost) const;
    // The steps of a reach shared by both searches: a shared piece of own copper at the vertex
    // (true with Goal when it is the goal), and the vertex's ring (nil unless a goal is there).
    bool ReachSharedEdge(TZeltaMapVertex* Vertex, const TZeltaMapEdge& L, TZeltaMapEdge*& Goal);
    TZeltaMapEdge* ReachRingEdges(TZeltaMapVertex* Vertex, bool Closed);
    // A layer-to-layer or point piece of copper at the vertex that is not a spare via: another
    // net's closes a board obstacle's vertex, the goal is stamped (Goal), a shared piece enters
    // its ring twin. False for an unshared piece of the net, which each search treats its way.
    bool ReachCopperLink(TZeltaMapVertex* Vertex, TZeltaMapEdge& L, bool& Closed, TZeltaMapEdge*& Goal);
    // Sets the marks on a vertex as the search does: the map lists the vertex (in a cell) the
    // first time, instead of noting its cell.
    void MarkSearched(TZeltaMapVertex& V, Byte Marks) {
        if (V.CellMark && !(V.Flags & (vfChanged | vfVisited))) Map.MarkedVertices.push_back(&V);
        V.Flags |= Marks;
    }
    // Stamps the edge and marks its end 0 changed, so that the next clearing finds the stamp.
    void Stamp(TZeltaMapEdge& E, Byte Kind) {
        SetStamp(E, Kind);
        MarkSearched(*E.Vertices[0], vfChanged);
    }
    // Sets the edge's stamp in the map's byte by its number, and on the edge too unless the
    // clearing of the next Reset would clear it for sure (see TRoutingMap::StampOf); the caller
    // marks the edge's end 0 changed.
    void SetStamp(TZeltaMapEdge& E, Byte Kind) {
        if (E.Number != 0) {
            Byte& B = Bytes[E.Number];
            if (B == 0) Map.NoteSearchByte(E.Number);
            B = Byte((B & ~TRoutingMap::sbStampMask) | Kind);
            if (E.SearchStamp == ssNone && E.Next[0] && E.Vertices[0]->CellMark &&
                Context.LayerHas(E.Vertices[0]->Layer, lfRouting))
                return;
        }
        if (E.SearchStamp == ssNone) Map.NoteMarkedEdge(E);
        E.SearchStamp = Kind;
    }
    // The stamp this search gave the edge of the number; 0 when it gave none (or the edge has
    // no number), and then only the edge itself knows. Every edge the search meets has a byte:
    // the map makes no edge while a search runs.
    Byte NotedStamp(Cardinal Number) const { return Bytes[Number] & TRoutingMap::sbStampMask; }
    // The edge's stamp (as TRoutingMap::StampOf): where the byte has one, the edge's own is none
    // or the same.
    Byte StampOf(const TZeltaMapEdge& E) const { return Byte(NotedStamp(E.Number) | E.SearchStamp); }
    // Whether the current edge's ring neighbour (Next or Prev at the end) is there and has no
    // stamp: the turns toward it may push.
    bool NeighbourOpen(Integer End, bool Next) const {
        const TZeltaMapEdge* N = Next ? Edge->Next[End] : Edge->Prev[End];
        return N && N != Edge && StampOf(*N) == ssNone;
    }
    bool Usable(const TZeltaMapEdge& E) const { return StampOf(E) == ssNone && !(E.Flags & efBlocked); }
    Byte ViaNote(Cardinal Number) const { return Byte(Bytes[Number] >> TRoutingMap::sbNoteShift); }
    // The via's state (as TRoutingMap::ViaStateOf).
    Byte ViaState(const TZeltaMapPotentialVia& P) const { return P.Number != 0 ? ViaBytes[P.Number] : P.SearchState; }
    // Sets the state (not 0) of a via the search enters.
    void SetViaState(TZeltaMapPotentialVia& P, Byte State) {
        if (P.Number == 0) {
            Map.SetViaState(P, State);
            return;
        }
        if (ViaBytes[P.Number] == 0) Map.NoteViaByte(P.Number);
        ViaBytes[P.Number] = State;
    }
    // Notes the via mark for the edge of the number (not 0).
    void AddViaNote(Cardinal Number, Byte Note) {
        Byte& B = Bytes[Number];
        if (B == 0) Map.NoteSearchByte(Number);
        B = Byte(B | (Note << TRoutingMap::sbNoteShift));
    }
    // Whether a potential via of the edge is in use: the search begins with every state 0 (Reset
    // clears all it set) and notes the two edges of each via it enters.
    bool ViaInUse(const TZeltaMapEdge& E) const {
        return E.Number != 0 ? (ViaNote(E.Number) & vnInUse) != 0 : EdgeHasPotentialViaInUse(E);
    }
    // Whether a walk of the edge's potential vias would push nothing, told from the edge's first
    // line and this search's notes: walked already, or the list's one via entered (from the
    // other edge: a via the search enters notes both its edges in use).
    // (told without a branch: the answer is a toss-up from edge to edge)
    bool ViasPassedBy(Cardinal Number, Word Flags) const {
        const unsigned Note = ViaNote(Number);
        static_assert(vnWalked == 2 && vnInUse == 1 && efOnePotentialVia == 1 << 10);
        return (((Note >> 1) | ((unsigned(Flags) >> 10) & Note)) & 1) != 0;
    }
    // Whether the edge (of the number, not 0) has potential vias that a walk would not pass by.
    bool WillWalkVias(Cardinal Number, Word Flags) const {
        static_assert(efPotentialVias == 1 << 2);
        return ((unsigned(Flags) >> 2) & ~unsigned(ViasPassedBy(Number, Flags)) & 1) != 0;
    }
    // The turning and far steps' cost of entering the edge N with the kind (0 for a free edge);
    // false when the step pushes nothing.
    // N is a ring edge of a vertex on the layer.
    bool EntryCost(TZeltaMapEdge& N, Byte Layer, Byte Kind, Integer PivotOfN, Integer& Cost, bool& OwnCopper);

    TSearchContext Context;
    TRoutingMap& Map;

private:
    TRouterHeap* Heap = nullptr;
    // the first and last node of each bucket by place in the pool (a tail is read only while its
    // bucket has a head: the tails are not zero-filled), and the first free node
    Cardinal* Heads = nullptr;
    Cardinal* Tails = nullptr;
    Cardinal FreeNodes = 0;
    // the search's nodes, the n-th (from 1 on) at place n * 24, the node's byte offset in the pool
    // (a node is one addition away from its place; place 0, of the unused node 0, stands for
    // none); nodes past NodesTaken are not yet given out. A pool that the node limit outgrows is
    // copied into a larger one.
    TWavefrontNode* Pool = nullptr;
    Cardinal PoolCapacity = 0;
    static constexpr Cardinal FirstPoolCapacity = 1 << 16;
    static constexpr Cardinal MaxPoolNodes = Cardinal(0xFFFFFFFFu / sizeof(TWavefrontNode));
    static Cardinal PlaceOf(Cardinal N) { return N * Cardinal(sizeof(TWavefrontNode)); }
    TWavefrontNode& NodeAt(Cardinal Place) const {
        return *reinterpret_cast<TWavefrontNode*>(reinterpret_cast<std::byte*>(Pool) + Place);
    }
    Integer QueuedCount = 0;
    Cardinal NodesTaken = 0;
    Integer Current = 0;
    Integer PollCountdown = 0;
    // the map's bytes by edge and by via number (TRoutingMap::StampOf), taken when the search
    // is made and at the end of its Reset: the stamps this search wrote, its notes of the edges'
    // potential vias and the states of the vias it entered
    Byte* Bytes = nullptr;
    Byte* ViaBytes = nullptr;
    // the map's numbers of the nets of pins' and obstacles' edges by edge number, and of the
    // connection's net (TRoutingMap::NetNumberOf), taken with the bytes
    Cardinal* EdgeNets = nullptr;
    Cardinal NetNumber = 0;
    // IsOtherNet at the first look at a pin's or an obstacle's edge (or at every look, for an
    // edge without a number): out of line, since the lookup is rare and its registers are not
    [[gnu::noinline]] bool LookUpOtherNet(const TZeltaMapEdge& Edge) const;
    void TakeBytes() {
        Bytes = Map.SearchByteData();
        ViaBytes = Map.ViaByteData();
        EdgeNets = Map.EdgeNetData();
        NetNumber = Map.NetNumberOf(Context.Net);
    }
    // a potential via of the edge was entered; the edge's list was walked (a later walk in the
    // same search pushes nothing: every via of it was entered or is passed by for good)
    static constexpr Byte vnInUse = 1;
    static constexpr Byte vnWalked = 2;
    // the clearing of the cells walks the ring of every marked vertex (the map's list of marked
    // edges is incomplete), not only of those with a changed edge
    bool WalkAllRings = true;
};

// The search of the route loop.
class TRoutingWavefront : public TAbstractWavefront {
public:
    using TAbstractWavefront::TAbstractWavefront;
    TZeltaMapEdge* Expand() override;
    TZeltaMapEdge* Reach(TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge) override;

protected:
    TZeltaMapEdge* ExpandStep() override;
};

// The search of the fan-out of one pin: inside a window, on one layer, stopping at the first
// free layer-to-layer edge whose far vertex is not visited.
class TDispersionWavefront : public TAbstractWavefront {
public:
    using TAbstractWavefront::TAbstractWavefront;
    TZeltaMapEdge* Expand() override;
    void Push(TZeltaMapEdge* Edge, Byte Kind, Integer PivotEnd, Integer Cost) override;
    TZeltaMapEdge* Reach(TZeltaMapVertex* Vertex, TZeltaMapEdge* Edge) override;

protected:
    TZeltaMapEdge* ExpandStep() override;
};

}  // namespace trazelle::autoroute
