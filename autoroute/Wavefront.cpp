#include "autoroute/Wavefront.h"

#include "autoroute/CostTable.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/PotentialVias.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace trazelle::autoroute {

namespace {

// Empty buckets a polling pop steps over between two calls of the message pump; the failure
// word itself is read at every empty bucket.
constexpr Integer PollInterval = 4096;

template <class F>
void ForEachRingEdge(TZeltaMapVertex* V, F&& Visit) {
    TZeltaMapEdge* E = V->FirstEdge;
    for (Integer I = V->EdgeCount; E && I > 0; --I) {
        // the next one is taken first: a visit never changes the ring
        TZeltaMapEdge* Next = E->Next[E->Vertices[0] == V ? 0 : 1];
        Visit(E);
        E = Next;
    }
}

// the map marks the pieces of spare vias on the edge's first line (efSpareVia)
bool IsSpareVia(const TZeltaMapEdge& E) { return (E.Flags & efSpareVia) != 0; }
bool IsRouterTrace(const TZeltaMapEdge& E) { return E.Cold().Primitive && E.Cold().Primitive->Kind == rkTrace; }
bool Visited(const TZeltaMapVertex* V) { return (V->Flags & vfVisited) != 0; }
bool Fixed(const TZeltaMapVertex* V) { return (V->Flags & vfFixed) != 0; }

// The board object behind an edge: the stored one, else a trace's net, a pin's or obstacle's
// board object.
const void* BoardPrimitiveOf(const TZeltaMapEdge& E) {
    if (E.Cold().BoardPrimitive) return E.Cold().BoardPrimitive;
    const TZeltaPrimitive* P = E.Cold().Primitive;
    if (!P) return nullptr;
    if (P->Kind == rkTrace) return static_cast<const TTrace*>(P)->Net;
    if (P->Kind == rkObstacle || P->Kind == rkPin) return static_cast<const TZeltaStaticPrimitive*>(P)->BoardObject;
    return nullptr;
}

// The potential via of the edge's list through which the search entered the edge.
TZeltaMapPotentialVia* EnteringVia(const TRoutingMap& Map, const TZeltaMapEdge& E) {
    // the list starts at the map's head by edge number, where there is one (not at the edge's
    // cold part)
    const TPotentialViaHead* H = Map.PotentialViaHeadOf(E.Number);
    for (TZeltaMapPotentialVia* PV = H ? Map.HeadVia(*H) : E.Cold().PotentialVias; PV;
         PV = PV->NextOf[PV->Edges[0] == &E ? 0 : 1])
        if (const Byte State = Map.ViaStateOf(*PV);
            (PV->Edges[0] == &E && State == 2) || (PV->Edges[1] == &E && State == 1))
            return PV;
    return nullptr;
}

}  // namespace

// ---- the context ---------------------------------------------------------------------------------

Cardinal& TSearchContext::Flags() const { return AbortFlags ? *AbortFlags : *Map->AbortFlags; }

bool TSearchContext::StopTest() const { return Flags() != 0 || (Poll && Poll()); }

Integer TSearchContext::RipUpCost(const TZeltaPrimitive* Trace) const {
    if (!Trace || !Map) return 0;
    const std::size_t I = std::size_t(std::max<SmallInt>(Trace->ConnectionIndex, 0));
    const auto& Records = Map->ConnectionRecords;
    return I > 0 && I < Records.size() && Records[I] ? Records[I]->Cost : 0;
}

namespace {
Integer Column(Integer Iteration) { return std::clamp(Iteration, 1, TCostTable::ColumnCount) - 1; }
}  // namespace

Integer TSearchContext::SqueezeCost() const { return Costs ? Costs->Costs[3][Column(Iteration)] : 0; }

Integer TSearchContext::ViaCost(Byte FitClass) const {
    return Costs ? Costs->Costs[4 + std::min<Integer>(FitClass, 3)][Column(Iteration)] : 0;
}

Integer TSearchContext::OwnRoutePercent() const { return Costs ? Costs->OwnRoutePercent : 100; }
Integer TSearchContext::NetCopperPercent() const { return Costs ? Costs->NetCopperPercent : 100; }
Integer TSearchContext::Expansion(Byte Compressed) const { return CostSteps ? (*CostSteps)[Compressed] : Compressed; }

TZeltaMapEdge* FindStaticPrimitiveEdge(const TRoutingMap& Map, const TZeltaPrimitive* Primitive, Integer Layer) {
    const auto* S = dynamic_cast<const TZeltaStaticPrimitive*>(Primitive);
    if (!S || !Map.HasCells(Layer)) return nullptr;
    const Integer X = S->GetX(), Y = S->GetY();
    if (const TMapCell* Cell = Map.CellAt(X, Y, Layer))
        for (TZeltaMapEdge* E : Cell->Edges)
            if (E->Cold().Primitive == Primitive && E->Cold().Index == 0 && !E->IsDetached() &&
                (E->Vertices[0]->Layer == Layer || E->Vertices[1]->Layer == Layer))
                return E;
    // a point piece at the object's own point is kept in its vertex's off-plane list
    if (const TZeltaMapVertex* V = Map.FindObjectAt(X, Y, Layer))
        for (const TEdgeNode* N = V->OffPlane; N; N = N->Next)
            if (N->Edge && N->Edge->Cold().Primitive == Primitive && N->Edge->Cold().Index == 0) return N->Edge;
    return nullptr;
}

// ---- the base ------------------------------------------------------------------------------------

TAbstractWavefront::TAbstractWavefront(const TSearchContext& AContext) : Context(AContext), Map(*AContext.Map) {
    TakeBytes();
}

TAbstractWavefront::~TAbstractWavefront() { DestroyRouterHeap(Heap); }

void TAbstractWavefront::Push(TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost) {
    if (!E || static_cast<Cardinal>(Cost) > Cardinal(MaxCostOffset) || (E->Flags & efBlocked)) return;
    Enqueue(E, Kind, Pivot, Cost);
}

TZeltaMapEdge* TAbstractWavefront::Reach(TZeltaMapVertex*, TZeltaMapEdge*) { return nullptr; }

void TAbstractWavefront::Enqueue(TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost) {
    if (!Heads) return;
    // What the pop and the steps of this state load first goes out now, from the edge's line,
    // which the push has just read: end 0 (which the pop marks), the ring neighbours at both
    // ends, the head of the edge's potential vias (by its number: the pop before this state's
    // starts the loads of the first via and the edge beyond it from it) and the edge's net
    // number. By the time the state is popped their loads have come, where at the pop each
    // would wait behind the edge's own.
    // (A prefetch faults nowhere: nil links and the lines of states that turn out stale cost
    // a load slot each, no more.)
    __builtin_prefetch(E->Vertices[0]);
    for (const TZeltaMapEdge* R : {E->Next[0], E->Prev[0], E->Next[1], E->Prev[1]}) __builtin_prefetch(R);
    __builtin_prefetch(Map.HeadToPrefetch(E->Number));
    __builtin_prefetch(EdgeNets + E->Number);
    // most pushes take a node the pops freed: the rest (a new node of the pool, a steal) goes out
    // of line, in a call in tail position
    const Cardinal I = FreeNodes;
    if (!I) {
        EnqueueNew(E, Kind, Pivot, Cost);
        return;
    }
    FreeNodes = NodeAt(I).Next;
    Link(I, E, Kind, Pivot, Cost);
}

void TAbstractWavefront::EnqueueNew(TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost) {
    if (const Cardinal I = TakeNode()) Link(I, E, Kind, Pivot, Cost);
}

Cardinal TAbstractWavefront::TakeNode() {
    if (NodesTaken >= NodeLimit) return StealNode();
    // the pool is taken from the heap as a whole and left unfilled (each node is written whole by
    // the push); a node limit raised past it moves the nodes into a larger one
    // (the places are byte offsets of 32 bits: a queue of more nodes than they reach is refused
    // as an exhausted heap is)
    if (NodesTaken + 1 >= PoolCapacity) {
        if (NodesTaken + 1 >= MaxPoolNodes) throw std::bad_alloc();
        const Cardinal Capacity = PoolCapacity == 0
                                      ? std::min(NodeLimit, FirstPoolCapacity) + 1
                                      : std::min(std::max(PoolCapacity, NodesTaken + 2), MaxPoolNodes / 2) * 2;
        auto* Larger =
            static_cast<TWavefrontNode*>(Heap->AllocateUnfilled(std::size_t(Capacity) * sizeof(TWavefrontNode)));
        if (Pool) std::copy(Pool, Pool + NodesTaken + 1, Larger);
        Pool = Larger;
        PoolCapacity = Capacity;
    }
    ++NodesTaken;
    new (&Pool[NodesTaken]) TWavefrontNode;
    return PlaceOf(NodesTaken);
}

Cardinal TAbstractWavefront::StealNode() {
    if (!Heads) return 0;
    if (StealBucket > Cardinal(BucketCount - 1)) StealBucket = 0;
    Cardinal& First = Heads[StealBucket];
    if (!First) return 0;
    // a node whose edge was reached otherwise is the cheapest loss
    Cardinal Before = 0;
    Cardinal I = First;
    // (the search's own stamp is told from the node's number, without a load of the edge)
    while (I && NotedStamp(NodeAt(I).EdgeNumber) == ssNone && NodeAt(I).Edge->SearchStamp == ssNone)
        Before = I, I = NodeAt(I).Next;
    if (!I) Before = 0, I = First;
    if (Before)
        NodeAt(Before).Next = NodeAt(I).Next;
    else
        First = NodeAt(I).Next;
    if (Tails[StealBucket] == I) Tails[StealBucket] = Before;
    --QueuedCount;
    NodeAt(I).Next = 0;
    return I;
}

TWavefrontNode* TAbstractWavefront::PopNode(bool Polling) {
    if (QueuedCount <= 0 || !Heads) return nullptr;
    while (!Heads[Current]) {
        if (Polling) {
            if (Context.Flags() != 0) {
                Stopped = true;
                return nullptr;
            }
            if (--PollCountdown <= 0) {
                PollCountdown = PollInterval;
                if (Context.StopTest()) {
                    Stopped = true;
                    return nullptr;
                }
            }
        }
        Current = Integer(Cardinal(Current + 1) % Cardinal(BucketCount));
    }
    const Cardinal I = Heads[Current];
    TWavefrontNode* N = &NodeAt(I);
    Heads[Current] = N->Next;
    // the next pop takes the next node of the bucket: its load goes out now (nearly half the
    // pops are stale states, told by the node alone, one after another), and so do those of the
    // first potential via of its edge and the edge beyond it, from the head its push asked for,
    // and of the first off-plane edge of its pivot when the step will reach that vertex (the
    // edge's line and end 0 came with the push)
    if (const Cardinal Ahead = N->Next) {
        const TWavefrontNode& Next = NodeAt(Ahead);
        __builtin_prefetch(&Next);
        if (const TPotentialViaHead* H = Map.PotentialViaHeadOf(Next.EdgeNumber)) {
            __builtin_prefetch(Map.HeadLineToPrefetch(H->Via));
            __builtin_prefetch(Map.HeadLineToPrefetch(H->Other));
        }
        if (const TZeltaMapVertex* P = Next.Edge->Vertices[Next.PivotEnd])
            if (!(P->Flags & vfVisited))
                if (const TEdgeNode* L = P->OffPlane) __builtin_prefetch(L->Edge);
    } else {
        Tails[Current] = 0;
    }
    --QueuedCount;
    N->Next = FreeNodes;
    FreeNodes = I;
    return N;
}

void TAbstractWavefront::Reset() {
    DestroyRouterHeap(Heap);
    Heap = CreateRouterHeap();
    Heads = static_cast<Cardinal*>(AllocRouterBlock(Heap, sizeof(Cardinal) * BucketCount));
    Tails = static_cast<Cardinal*>(Heap->AllocateUnfilled(sizeof(Cardinal) * BucketCount));
    Pool = nullptr;
    PoolCapacity = 0;
    QueuedCount = 0;
    FreeNodes = 0;
    Current = 0;
    StealBucket = 0;
    NodesTaken = 0;
    NodeLimit = DefaultNodeLimit;
    Stopped = false;
    PollCountdown = PollInterval;
    // the bytes by edge and by via number the last search wrote, zeroed from the map's list:
    // the stamps that only they hold, its notes and the states of the vias it entered are gone,
    // with no load of their edges and vias (then the clearing of the cells need not walk the
    // vias of every edge it meets); the states of vias without a number are listed
    Map.ClearSearchBytes();
    Map.ClearEnteredVias();
    // the stamps and goal marks of the listed edges go first, from the list: then the sweep of
    // the cells walks only the rings of vertices with a changed edge (what it refreshes there
    // reads no stamp, goal mark or search mark)
    WalkAllRings = !Map.MarkedEdgesComplete;
    if (WalkAllRings)
        Map.MarkedEdges.clear();
    else
        ClearMarkedEdges();
    ClearMarkedVertices();
    bool Swept = true;
    for (Byte Layer : Context.LayerStack) {
        if (Context.StopTest()) {
            Swept = false;
            break;
        }
        // a cell whose vertices carry no marks is passed over; the note goes before the sweep,
        // so that marks the sweep sets again are found the next time
        if (Context.LayerHas(Layer, lfRouting))
            Map.SweepMarkedCells(Layer, [this](TMapCell& C) { ClearCellSearchMarks(C); });
    }
    // a sweep cut short leaves marked vertices whose stamps the list no longer holds: the
    // clearings from then on walk every ring
    if (!Swept || *Map.AbortFlags) Map.MarkedEdgesComplete = false;
    WalkAllRings = true;
    // after the sweep, whose refresh of the potential vias may have made new ones
    TakeBytes();
}

void TAbstractWavefront::ClearMarkedEdges() {
    std::vector<TZeltaMapEdge*>& List = Map.MarkedEdges;
    std::size_t Kept = 0;
    const std::size_t Count = List.size();
    for (std::size_t I = 0; I < Count; ++I) {
        // the edges ahead and the ends of the nearer ones are loaded side by side
        if (I + 16 < Count) __builtin_prefetch(List[I + 16]);
        if (I + 8 < Count) __builtin_prefetch(List[I + 8]->Vertices[0]);
        TZeltaMapEdge* E = List[I];
        TZeltaMapVertex* V = E->Vertices[0];
        if (!V) continue;
        // in the ring of its end 0 (an edge out of the ring has no links there; an off-plane
        // edge is cleared with the off-plane lists of the marked vertices)
        if (E->Next[0] && (V->Flags & (vfChanged | vfVisited)) && V->CellMark &&
            Context.LayerHas(V->Layer, lfRouting)) {
            E->SearchStamp = ssNone;
            if (E->IsObstacle()) E->KindBits &= ~kbGoal;
            continue;
        }
        if (E->SearchStamp != ssNone || (E->IsObstacle() && (E->KindBits & kbGoal))) List[Kept++] = E;
    }
    List.resize(Kept);
}

void TAbstractWavefront::ClearMarkedVertices() {
    std::vector<TZeltaMapVertex*>& List = Map.MarkedVertices;
    std::size_t Kept = 0;
    const std::size_t Count = List.size();
    for (std::size_t I = 0; I < Count; ++I) {
        // the chain a clearing follows (the vertex, its first off-plane link and that link's
        // edge) is loaded a step at a time ahead: the vertices far ahead, the links of nearer
        // ones whose vertex has come, the edges of the nearest
        if (I + 16 < Count) __builtin_prefetch(List[I + 16]);
        if (I + 8 < Count)
            if (const TEdgeNode* L = List[I + 8]->OffPlane) __builtin_prefetch(L);
        if (I + 4 < Count)
            if (const TEdgeNode* L = List[I + 4]->OffPlane)
                if (L->Edge) __builtin_prefetch(L->Edge);
        TZeltaMapVertex* V = List[I];
        if (!(V->Flags & (vfChanged | vfVisited))) continue;
        if (!V->CellMark || !Context.LayerHas(V->Layer, lfRouting)) {
            // not cleared here, nor by a sweep of its cell
            List[Kept++] = V;
            continue;
        }
        if (WalkAllRings || (V->Flags & vfRefresh)) {
            // the sweep of its cell refreshes its changed edges, in the order of the cells
            *V->CellMark = 1;
            continue;
        }
        ClearVertexMarks(*V);
    }
    List.resize(Kept);
}

void TAbstractWavefront::ClearVertexMarks(TZeltaMapVertex& Vertex) {
    TZeltaMapVertex* V = &Vertex;
    for (TEdgeNode* L = V->OffPlane; L; L = L->Next) {
        TZeltaMapEdge* E = L->Edge;
        Map.SetStamp(*E, ssNone);
        if (E->Vertices[0] != V) continue;
        if (E->IsObstacle()) E->KindBits &= ~kbGoal;
        if (!(E->Flags & efChanged)) continue;
        if (E->IsObstacle() && !IsSpareVia(*E)) {
            // a segment kept in the lists of a map without triangulation keeps its cost
            if (E->IsOffPlane()) E->StepCost = 0;
        } else {
            const Integer R00 = Context.Costs ? Context.Costs->Costs[0][0] : 0;
            E->StepCost = static_cast<Word>(std::clamp(R00, 0, MaxStepCost));
        }
    }
    V->BackEdge = nullptr;
    V->Flags &= ~(vfChanged | vfVisited | vfSearchMark);
}

void TAbstractWavefront::ClearCellSearchMarks(TMapCell& Cell) {
    for (TZeltaMapVertex* V : Cell.Vertices) {
        if (!(V->Flags & (vfChanged | vfVisited))) continue;
        if (WalkAllRings || (V->Flags & vfRefresh)) {
            // a refresh that marks another edge of the vertex changed sets the bit again
            V->Flags &= ~vfRefresh;
            bool Left = false;
            ForEachRingEdge(V, [&](TZeltaMapEdge* E) {
                if (E->Vertices[0] != V) return;
                // the potential vias' states were cleared before, all at once
                Map.SetStamp(*E, ssNone);
                if ((E->Flags & efChanged) && Context.DirectionCosts) {
                    UpdateEdgeFreeWidth(Map, *Context.DirectionCosts, *E);
                    if (Context.PlacePotentialVias && Context.PotentialVias && (E->Flags & efPotentialViasStale))
                        Context.PotentialVias->UpdateEdgePotentialVias(*E);
                }
                if (E->IsObstacle()) E->KindBits &= ~kbGoal;
                if (E->Flags & efChanged) Left = true;
            });
            if (Left) V->Flags |= vfRefresh;
        }
        ClearVertexMarks(*V);
    }
}

// ---- seeding -------------------------------------------------------------------------------------

bool TAbstractWavefront::SeedFromTrace(const TTrace& Trace, bool Single) {
    SeedFromObject(Trace.EndPin, TSeedEnd::Goal, Single);
    SeedFromObject(Trace.StartPin, TSeedEnd::Start, Single);
    return true;
}

void TAbstractWavefront::SeedFromObject(TZeltaPrimitive* Object, TSeedEnd End, bool Single) {
    if (!Object) return;
    auto Seed = [&](TZeltaPrimitive* O, bool SkipClosed) {
        if (End == TSeedEnd::Start)
            StartAtObject(O, SkipClosed);
        else
            MarkGoalObject(O, SkipClosed);
    };
    const bool SingleSwitch = Context.Costs && Context.Costs->SingleObjectSeeding != 0;
    if (SingleSwitch || (End == TSeedEnd::Start && Single)) {
        Seed(Object, Single);
        return;
    }
    // the object and every pin of the net that routed traces of other connections join to it
    std::vector<TZeltaPrimitive*> Group{Object};
    Object->Flags |= pfGroupMark;
    for (std::size_t I = 0; I < Group.size(); ++I) {
        TZeltaPrimitive* O = Group[I];
        Seed(O, false);
        const auto* S = dynamic_cast<const TZeltaStaticPrimitive*>(O);
        if (!S) continue;
        for (const TTrace* T : S->Connections) {
            if (!T || T == Context.Committed || T->Net != Context.Net || !T->IsFullyRouted()) continue;
            TZeltaPrimitive* Other = T->StartPin == O ? T->EndPin : T->EndPin == O ? T->StartPin : nullptr;
            if (Other && !(Other->Flags & pfGroupMark)) {
                Other->Flags |= pfGroupMark;
                Group.push_back(Other);
            }
        }
    }
    for (TZeltaPrimitive* O : Group) O->Flags &= ~pfGroupMark;
}

template <class F>
void TAbstractWavefront::ForEachSeedEdge(TZeltaPrimitive* Object, bool SkipClosed, F&& Visit) {
    // the object's piece on every mapped layer it has copper on
    const auto* S = dynamic_cast<const TZeltaStaticPrimitive*>(Object);
    if (!S) return;
    for (Byte Layer : Context.LayerStack) {
        if (!Context.LayerHas(Layer, lfMapped) || !S->IsOnLayer(Layer)) continue;
        if (SkipClosed && Context.LayerHas(Layer, lfClosed)) continue;
        if (TZeltaMapEdge* E = FindStaticPrimitiveEdge(Map, Object, Layer)) Visit(*E);
    }
}

void TAbstractWavefront::StartAtObject(TZeltaPrimitive* Object, bool SkipClosed) {
    ForEachSeedEdge(Object, SkipClosed, [&](TZeltaMapEdge& E) {
        Stamp(E, ssStart);
        FloodSeed(E.Vertices[0], &E);
        if (E.Vertices[1] != E.Vertices[0]) FloodSeed(E.Vertices[1], &E);
    });
}

void TAbstractWavefront::MarkGoalObject(TZeltaPrimitive* Object, bool SkipClosed) {
    ForEachSeedEdge(Object, SkipClosed, [&](TZeltaMapEdge& E) {
        if (!(E.KindBits & kbGoal)) Map.NoteMarkedEdge(E);
        E.KindBits |= kbGoal;
        for (TZeltaMapVertex* V : E.Vertices) MarkSearched(*V, vfChanged | vfSearchMark);
    });
}

void TAbstractWavefront::FloodSeed(TZeltaMapVertex* V, TZeltaMapEdge* StartEdge) {
    MarkSearched(*V, vfChanged | vfVisited);
    bool NoSeed = false;
    auto Follow = [&](TZeltaMapEdge* E, bool OffPlane) {
        if (E == StartEdge || !E->IsObstacle()) return;
        if (E->Cold().Primitive && E->Cold().Primitive->Kind == rkObstacle &&
            static_cast<const TZeltaObstacle*>(E->Cold().Primitive)->ShapeKind == 4) {
            NoSeed = true;
            return;
        }
        TZeltaMapVertex* Far = E->FarEnd(V);
        if (E->Cold().Primitive != StartEdge->Cold().Primitive || StampOf(*E) != ssNone || Visited(Far)) return;
        if (OffPlane && Far == V) return;
        Stamp(*E, ssStart);
        FloodSeed(Far, E);
    };
    ForEachRingEdge(V, [&](TZeltaMapEdge* E) { Follow(E, false); });
    for (TEdgeNode* L = V->OffPlane; L; L = L->Next) Follow(L->Edge, true);
    if (NoSeed) return;
    V->BackEdge = StartEdge;
    const bool Closed = Context.LayerHas(V->Layer, lfClosed);
    ForEachRingEdge(V, [&](TZeltaMapEdge* E) {
        if (StampOf(*E) != ssNone || (!E->IsObstacle() && Closed)) return;
        if (E->Vertices[0] != V && E->Vertices[1] != V) {
            ReportVoidError(9541186);
            return;
        }
        const Integer I = E->EndIndexOf(V);
        const Byte Kind = Byte(ssFromEnd0 + I);
        Push(E, Kind, I, 0);
        Stamp(*E, Kind);
    });
}

// ---- the crossing classes ------------------------------------------------------------------------

bool TAbstractWavefront::IsOwnCopper(const TZeltaMapEdge& E) const {
    if (!E.IsObstacle()) return false;
    if (Context.Committed && E.Cold().Primitive == Context.Committed) return true;
    const void* B = BoardPrimitiveOf(E);
    return Context.Net && B == static_cast<const void*>(Context.Net);
}

bool TAbstractWavefront::IsOtherNet(const TZeltaMapEdge& E) const {
    if (!E.IsObstacle()) return false;
    // (kept by the map by edge number: most edges met here are the off-plane pieces of pins,
    // whose other fields the search does not read; an edge without a number, made outside a
    // map, is looked up each time)
    if (E.Number != 0)
        if (const Cardinal Known = EdgeNets[E.Number]) return Known != NetNumber;
    const TZeltaPrimitive* P = E.Cold().Primitive;
    // a router trace's net is read each time (a trace takes over another's route and net)
    if (P && P->Kind == rkTrace) return static_cast<const TTrace*>(P)->Net != Context.Net;
    return LookUpOtherNet(E);
}

bool TAbstractWavefront::LookUpOtherNet(const TZeltaMapEdge& E) const {
    const TZeltaPrimitive* P = E.Cold().Primitive;
    // the net of a pin or an obstacle, through its board object, is looked up once for the
    // life of the edge: the lookup is the dearest step of a search
    const TNet* Net = GetZeltaPrimitiveNet(P);
    if (E.Number != 0) EdgeNets[E.Number] = Map.NetNumberOf(Net);
    return Net != Context.Net;
}

TCrossing TAbstractWavefront::CrossingOf(const TZeltaMapEdge& E) const {
    if (IsOwnCopper(E)) return TCrossing::OwnCopper;
    if (IsRouterTrace(E) && IsOtherNet(E)) return TCrossing::Rippable;
    return TCrossing::Solid;
}

// ---- the neighbour steps -------------------------------------------------------------------------

bool TAbstractWavefront::SqueezeThrough(const TZeltaMapEdge& X, Integer End, Integer& Cost) const {
    const Word Side = End == 0 ? efSqueeze0 : efSqueeze1;
    const Word EndMark = End == 0 ? efEscape0 : efEscape1;
    if (!(X.Flags & Side) || (X.Flags & EndMark)) return false;
    Cost += Context.SqueezeCost();
    return true;
}

bool TAbstractWavefront::EntryCost(TZeltaMapEdge& N, Byte Layer, Byte Kind, Integer PivotOfN, Integer& Cost,
                                   bool& OwnCopper) {
    OwnCopper = false;
    if (!N.IsObstacle()) {
        // a ring edge lies in its vertex's layer: its end 0 need not be loaded
        if (Context.LayerHas(Layer, lfClosed)) return false;
        Cost = 0;
        return true;
    }
    if ((N.KindBits & kbBoardObstacle) && (N.Flags & efPotentialVias)) {
        // the layer may change where the obstacle's edge crosses another layer's
        MarkSearched(*N.Vertices[0], vfChanged);
        SetStamp(N, Kind);
        const Integer SavedSide = ViaSide;
        ViaSide = PivotOfN;
        PushPotentialViasOf(N);
        ViaSide = SavedSide;
    }
    switch (CrossingOf(N)) {
        case TCrossing::OwnCopper:
            OwnCopper = true;
            Cost = 0;
            return true;
        case TCrossing::Rippable: Cost = Context.RipUpCost(N.Cold().Primitive) + N.Cold().ExtraCost; return true;
        case TCrossing::Solid: break;
    }
    return false;
}

Integer TAbstractWavefront::OwnCopperCost(const TZeltaMapEdge& E, Integer Cost) const {
    const Integer Percent =
        E.Cold().Primitive == Context.Committed ? Context.OwnRoutePercent() : Context.NetCopperPercent();
    return Integer(std::int64_t(Cost) * Percent / 100);
}

void TAbstractWavefront::PushRingStep(bool Next) {
    // a turn round the pivot: the next edge (kinds 5, 6) or the previous one (kinds 3, 4)
    TZeltaMapVertex* P = Edge->Vertices[PivotEnd];
    // (the caller found the neighbour there and without a stamp: NeighbourOpen)
    TZeltaMapEdge* N = Next ? Edge->Next[PivotEnd] : Edge->Prev[PivotEnd];
    const Integer I = N->EndIndexOf(P);
    const Byte Kind = Byte((Next ? ssNextAtEnd0 : ssPrevAtEnd0) + I);
    Integer Cost = 0;
    bool Own = false;
    if (!EntryCost(*N, P->Layer, Kind, I, Cost, Own)) return;
    // the wedge turned through lies on the current edge's side for a next edge, on N's for a
    // previous one; own copper is entered whatever its width
    if (!Own && !(Next ? SqueezeAllowed(*Edge, PivotEnd, Cost) : SqueezeAllowed(*N, I, Cost))) return;
    Push(N, Kind, I, Cost);
}

void TAbstractWavefront::PushFarRingStep(bool Next) {
    // a move to the far end and a turn there; the turn's third edge round the pivot may be the
    // cheaper crossing, and then the pivot goes to the triangle's third vertex
    const Integer FarEnd = 1 - PivotEnd;
    TZeltaMapVertex* F = Edge->Vertices[FarEnd];
    // (the caller found the neighbour there and without a stamp: NeighbourOpen)
    TZeltaMapEdge* N = Next ? Edge->Next[FarEnd] : Edge->Prev[FarEnd];
    const Integer S = N->EndIndexOf(F);
    const Byte Kind = Byte((Next ? ssNextAtEnd0 : ssPrevAtEnd0) + S);
    Integer L = Edge->StepCost;
    const TZeltaMapEdge* Beside = Next ? Edge->Prev[PivotEnd] : Edge->Next[PivotEnd];
    Integer Cost = 0;
    bool Own = false;
    // (N lies in the far end's layer, which its first line holds: the far end need not be loaded)
    if (!EntryCost(*N, N->Layer, Kind, S, Cost, Own)) return;
    if (Edge->IsObstacle()) {
        if (IsOwnCopper(*Edge)) {
            L = OwnCopperCost(*Edge, L);
        } else if (Next) {
            if (Edge->KindBits & kbBoardObstacle) return;
        } else if (IsOtherNet(*Edge) && !IsRouterTrace(*Edge)) {
            RouterWarning(9620859);
            return;
        }
    }
    if (!(Next ? SqueezeAllowed(*Edge, FarEnd, Cost) : SqueezeAllowed(*N, S, Cost))) return;
    // which of the two crossings is cheaper is a toss-up from step to step: it is chosen without
    // a branch (the one push, its pivot, 1 - S for the third edge, and cost selected), where a
    // branch was mispredicted at every other step
    const Integer BesideCost = Beside && Beside != Edge ? Integer(Beside->StepCost) : L;
    const bool Third = BesideCost < L;
    Moved |= !Third;
    Push(N, Kind, S ^ Integer(Third), (Third ? BesideCost : L) + Cost);
}

void TAbstractWavefront::PushPivotMove() {
    Integer Cost = Edge->StepCost;
    if (Edge->IsObstacle()) {
        switch (CrossingOf(*Edge)) {
            case TCrossing::OwnCopper: Cost = OwnCopperCost(*Edge, Cost); break;
            case TCrossing::Rippable:
                Cost = Context.RipUpCost(Edge->Cold().Primitive) + Cost + Edge->Cold().ExtraCost;
                break;
            case TCrossing::Solid: return;
        }
    }
    Push(Edge, StampOf(*Edge), 1 - PivotEnd, Cost);
}

void TAbstractWavefront::PushFarVertexRing() {
    TZeltaMapVertex* F = Edge->Vertices[1 - PivotEnd];
    ForEachRingEdge(F, [&](TZeltaMapEdge* R) {
        if (StampOf(*R) != ssNone) return;
        if (R->Vertices[0] == F)
            Push(R, ssFromEnd0, 0, 0);
        else
            Push(R, ssFromEnd1, 1, 0);
    });
}

bool TAbstractWavefront::EdgeHasPotentialViaInUse(const TZeltaMapEdge& E) const {
    for (const TZeltaMapPotentialVia* PV = E.Cold().PotentialVias; PV; PV = PV->NextOf[PV->Edges[0] == &E ? 0 : 1])
        if (Map.ViaStateOf(*PV) != 0) return true;
    return false;
}

void TAbstractWavefront::WalkPotentialVias(TZeltaMapEdge& From) {
    // A via the walk passes by stays passed by for the rest of the search (entered, used, its
    // other edge stamped, in use, detached or closed: none of it is undone while the search
    // runs), and the lists do not change: the list of an edge is walked once (the caller passes
    // by a list walked before).
    if (From.Number != 0) AddViaNote(From.Number, vnWalked);
    const Integer V = std::clamp(ViaSide, 0, 1);
    // the vias of the list are gathered a batch at a time and the other edges of those not yet
    // entered are prefetched, so that the loads of the edges go side by side with the walk of
    // the list; then the batch is taken in the list's order
    constexpr Integer Batch = 16;
    TZeltaMapPotentialVia* Vias[Batch];
    // the first via and its other edge come from the map's heads by edge number: both loads go
    // out at once, with no wait for the edge's cold part
    TZeltaMapPotentialVia* First = nullptr;
    // a list of one via (every list on most boards) is that via alone: no batch to gather
    bool One = false;
    if (const TPotentialViaHead* H = Map.PotentialViaHeadOf(From.Number)) {
        First = Map.HeadVia(*H);
        __builtin_prefetch(First);
        __builtin_prefetch(Map.HeadLineToPrefetch(H->Other));
        One = (From.Flags & efOnePotentialVia) != 0;
    } else {
        First = From.Cold().PotentialVias;
    }
    for (TZeltaMapPotentialVia* Walk = First; Walk;) {
        Integer Count = 0;
        if (One) Vias[Count++] = Walk, Walk = nullptr;
        for (; Walk && Count < Batch; ++Count) {
            const bool FromEdge0 = Walk->Edges[0] == &From;
            Vias[Count] = Walk;
            if (ViaState(*Walk) == 0 && !(Walk->Flags & pvUsed))
                if (const TZeltaMapEdge* O = Walk->Edges[FromEdge0 ? 1 : 0]) __builtin_prefetch(O);
            Walk = Walk->NextOf[FromEdge0 ? 0 : 1];
        }
        for (Integer K = 0; K < Count; ++K) {
            TZeltaMapPotentialVia* PV = Vias[K];
            const bool FromEdge0 = PV->Edges[0] == &From;
            TZeltaMapEdge* O = PV->Edges[FromEdge0 ? 1 : 0];
            if (ViaState(*PV) != 0 || (PV->Flags & pvUsed) || !O || O->IsDetached() || StampOf(*O) != ssNone ||
                ViaInUse(*O) || Context.LayerHas(O->Layer, lfClosed))
                continue;
            SetViaState(*PV, FromEdge0 ? 1 : 2);
            for (const TZeltaMapEdge* E : PV->Edges)
                if (E->Number != 0) AddViaNote(E->Number, vnInUse);
            const Byte* C = PV->Costs;
            Integer OtherEnd = 0, Distance = 0;
            if (FromEdge0) {
                OtherEnd = C[V + 2] <= C[V] ? 1 : 0;
                Distance = Context.Expansion(C[V + 2 * OtherEnd]);
            } else {
                OtherEnd = C[2 * V + 1] <= C[2 * V] ? 1 : 0;
                Distance = Context.Expansion(C[OtherEnd + 2 * V]);
            }
            Integer Cost = Distance + Context.ViaCost(PV->FitClass);
            if (O->IsObstacle() && IsOtherNet(*O)) {
                Cost += O->Cold().ExtraCost;
                if (IsRouterTrace(*O)) Cost += Context.RipUpCost(O->Cold().Primitive);
            }
            Push(O, ssThroughVia, OtherEnd, Cost);
        }
    }
}

void TAbstractWavefront::PushViaSideChange() {
    const TZeltaMapPotentialVia* PV = EnteringVia(Map, *Edge);
    if (!PV) {
        RouterWarning(9620766);
        return;
    }
    const Integer V = std::clamp(PoppedViaSide, 0, 1);
    const Integer P = PivotEnd;
    const Byte* C = PV->Costs;
    Integer Cost = Context.ViaCost(PV->FitClass);
    if (PV->Edges[0] == Edge)
        Cost += Context.Expansion(C[(1 - P) + 2 * V]) - Context.Expansion(C[P + 2 * V]);
    else
        Cost += Context.Expansion(C[V + 2 * (1 - P)]) - Context.Expansion(C[V + 2 * P]);
    Push(Edge, StampOf(*Edge), 1 - P, Cost);
}

void TAbstractWavefront::SetBackEdge(TZeltaMapVertex* Vertex, TZeltaMapEdge* Arriving) const {
    TZeltaMapEdge* Back = nullptr;
    switch (StampOf(*Arriving)) {
        case ssPrevAtEnd0: Back = Arriving->Next[0]; break;
        case ssPrevAtEnd1: Back = Arriving->Next[1]; break;
        case ssNextAtEnd0: Back = Arriving->Prev[0]; break;
        case ssNextAtEnd1: Back = Arriving->Prev[1]; break;
        default: break;
    }
    Vertex->BackEdge = Back && (Back->Vertices[0] == Vertex || Back->Vertices[1] == Vertex) ? Back : Arriving;
}

// ---- the expansion -------------------------------------------------------------------------------

TZeltaMapEdge* TAbstractWavefront::RunExpansion(bool Polling) {
    while (TWavefrontNode* N = PopNode(Polling)) {
        PivotEnd = N->PivotEnd;
        ViaSide = PoppedViaSide = N->ViaSide;
        // nearly half the pops find their edge reached otherwise first: the note of the stamp
        // tells most of them without a load of the edge
        const Byte Noted = NotedStamp(N->EdgeNumber);
        if (Noted != ssNone && Noted != N->Kind) continue;
        // the head of the potential vias' list, kept by the map by edge number, is known from the
        // node: its load goes out beside the edge's, not after it (most edges have a list)
        __builtin_prefetch(Map.HeadToPrefetch(N->EdgeNumber));
        TZeltaMapEdge* E = N->Edge;
        if (Noted == ssNone && E->SearchStamp != ssNone && E->SearchStamp != N->Kind) continue;
        Edge = E;
        // the steps read the first lines of the ring neighbours at both ends and the far vertex:
        // their loads go side by side while the pivot is reached
        // (a prefetch of nil is harmless and faults nowhere: no test of the links)
        for (TZeltaMapEdge* R : {E->Next[0], E->Prev[0], E->Next[1], E->Prev[1]}) __builtin_prefetch(R);
        __builtin_prefetch(E->Vertices[1]);
        // the head is kept for the step where the walk will load it (not for no list, nor for one
        // the search passes by): the step prefetches the via and the edge beyond it from it
        const TPotentialViaHead* H = Map.PotentialViaHeadOf(N->EdgeNumber);
        PoppedViaHead = H && WillWalkVias(N->EdgeNumber, E->Flags) ? H : nullptr;
        Stamp(*E, N->Kind);
        if (TZeltaMapEdge* Goal = ExpandStep()) return Goal;
    }
    return nullptr;
}

TZeltaMapEdge* TRoutingWavefront::Expand() {
    if (Queued() == 0 || Context.StopTest()) return nullptr;
    TZeltaMapEdge* Goal = RunExpansion(true);
    if (Stopped || Context.StopTest()) return nullptr;
    return Goal;
}

TZeltaMapEdge* TRoutingWavefront::ExpandStep() {
    TZeltaMapVertex* Pivot = Edge->Vertices[PivotEnd];
    TZeltaMapVertex* Far = Edge->Vertices[1 - PivotEnd];
    // a ring edge (linked at end 0) lies in one layer: only an off-plane edge's far end is loaded
    // for the test (most steps then read the far end later, if at all)
    if (!Edge->Next[0] && Pivot->Layer != Far->Layer) {
        if (!Visited(Far)) {
            if (TZeltaMapEdge* Goal = Reach(Far, Edge)) return Goal;
            PushFarVertexRing();
        }
        return nullptr;
    }
    // the walk of the potential vias below loads the first via and the edge beyond it: those
    // loads go out before the reach, beside its own (written here, not in a function of its
    // own: the optimiser takes a function whose only effect is a prefetch for one without
    // effects and drops its calls)
    // (the pop found the head, and whether the walk will pass the list by, which nothing since
    // has changed)
    if (const TPotentialViaHead* H = PoppedViaHead) {
        __builtin_prefetch(Map.HeadLineToPrefetch(H->Via));
        __builtin_prefetch(Map.HeadLineToPrefetch(H->Other));
    }
    if (!Visited(Pivot))
        if (TZeltaMapEdge* Goal = Reach(Pivot, Edge)) return Goal;
    if (Edge->Flags & efPotentialVias) {
        ViaSide = PivotEnd;
        PushPotentialVias();
    }
    PushRingNext();
    PushRingPrev();
    if (StampOf(*Edge) == ssThroughVia) {
        if (!Visited(Far)) PushViaSideChange();
    } else {
        Moved = false;
        PushFarRingNext();
        PushFarRingPrev();
        if (!Moved && !Visited(Far)) PushPivotMove();
    }
    return nullptr;
}

bool TAbstractWavefront::ReachSharedEdge(TZeltaMapVertex* Vertex, const TZeltaMapEdge& L, TZeltaMapEdge*& Goal) {
    // a shared piece of own copper: the ring edge between its two vertices is entered instead
    TZeltaMapEdge* R = Map.FindRingEdge(L.Vertices[0], L.Vertices[1]);
    if (!R) R = Map.FindRingEdge(L.Vertices[1], L.Vertices[0]);
    if (!R) {
        RouterTrace(9620420);
        return false;
    }
    if (StampOf(*R) != ssNone) return false;
    const Integer J = R->EndIndexOf(Vertex);
    const Byte Kind = Byte(ssFromEnd0 + J);
    if (R->KindBits & kbGoal) {
        Stamp(*R, Kind);
        Goal = R;
        return true;
    }
    Push(R, Kind, J,
         L.Cold().Primitive == Context.Committed
             ? 1
             : Integer(std::int64_t(R->StepCost) * Context.NetCopperPercent() / 100));
    return false;
}

bool TAbstractWavefront::ReachCopperLink(TZeltaMapVertex* Vertex, TZeltaMapEdge& L, bool& Closed,
                                         TZeltaMapEdge*& Goal) {
    if (IsOtherNet(L)) {
        if (L.KindBits & kbBoardObstacle) Closed = true;
        return true;
    }
    if (L.KindBits & kbGoal) {
        Stamp(L, Byte(ssFromEnd0 + L.EndIndexOf(Vertex)));
        Goal = &L;
        return true;
    }
    if (!(L.KindBits & kbShared)) return false;
    ReachSharedEdge(Vertex, L, Goal);
    return true;
}

TZeltaMapEdge* TAbstractWavefront::ReachRingEdges(TZeltaMapVertex* Vertex, bool Closed) {
    const bool Obstacles = (Vertex->Flags & vfObstacleRing) != 0;
    if (Fixed(Vertex) && Obstacles)
        ForEachRingEdge(Vertex, [&](TZeltaMapEdge* E) {
            if (E->IsObstacle() && (E->KindBits & kbBoardObstacle) && !IsOwnCopper(*E)) Closed = true;
        });
    if (Closed) return nullptr;
    const bool LayerOpen = !Context.LayerHas(Vertex->Layer, lfClosed);
    const bool LeavesCopper = Vertex->BackEdge && Vertex->BackEdge->IsObstacle();
    // a ring of free edges is entered only on the way out of copper: else the walk would push
    // nothing
    if (!Obstacles && !(LeavesCopper && LayerOpen)) return nullptr;
    TZeltaMapEdge* Goal = nullptr;
    ForEachRingEdge(Vertex, [&](TZeltaMapEdge* E) {
        if (Goal || !Usable(*E)) return;
        const Integer I = E->EndIndexOf(Vertex);
        const Byte Kind = Byte(ssFromEnd0 + I);
        if (!E->IsObstacle()) {
            // free space is entered here only on the way out of copper
            if (LeavesCopper && LayerOpen) Push(E, Kind, I, 0);
            return;
        }
        if (E->KindBits & kbGoal) {
            Stamp(*E, Kind);
            Goal = E;
        } else if (IsOwnCopper(*E)) {
            Stamp(*E, Kind);
            Push(E, Kind, I, 0);
        } else if (!Fixed(Vertex) && !Fixed(E->FarEnd(Vertex)) && !(E->KindBits & kbBoardObstacle) &&
                   CrossingOf(*E) == TCrossing::Rippable) {
            Stamp(*E, Kind);
            Push(E, Kind, I, Context.RipUpCost(E->Cold().Primitive) + E->Cold().ExtraCost);
        }
    });
    return Goal;
}

TZeltaMapEdge* TRoutingWavefront::Reach(TZeltaMapVertex* Vertex, TZeltaMapEdge* Arriving) {
    MarkSearched(*Vertex, vfVisited | vfChanged);
    SetBackEdge(Vertex, Arriving);
    bool Closed = false;
    for (TEdgeNode* Link = Vertex->OffPlane; Link; Link = Link->Next) {
        TZeltaMapEdge* L = Link->Edge;
        if (!Usable(*L)) continue;
        const Integer I = L->EndIndexOf(Vertex);
        const Byte Kind = Byte(ssFromEnd0 + I);
        if (L->IsObstacle() && !IsSpareVia(*L)) {
            TZeltaMapEdge* Goal = nullptr;
            if (ReachCopperLink(Vertex, *L, Closed, Goal)) {
                if (Goal) return Goal;
            } else if (L->Vertices[0]->Layer != L->Vertices[1]->Layer) {
                Push(L, Kind, I, L->Cold().Primitive == Context.Committed ? 1 : Integer(L->StepCost));
            }
            continue;
        }
        // the routing search pushes a free layer change or a spare via where the fan-out stops
        const TZeltaMapVertex* Other = L->Vertices[1 - I];
        if (Context.LayerHas(Other->Layer, lfClosed) || Fixed(Other)) continue;
        Push(L, Kind, I, IsSpareVia(*Arriving) ? 0 : Integer(L->StepCost));
    }
    return ReachRingEdges(Vertex, Closed);
}

// ---- the fan-out search --------------------------------------------------------------------------

void TDispersionWavefront::Push(TZeltaMapEdge* E, Byte Kind, Integer Pivot, Integer Cost) {
    if (!E || static_cast<Cardinal>(Cost) > Cardinal(MaxCostOffset) || (E->Flags & efBlocked)) return;
    const TZeltaMapVertex* A = E->Vertices[0];
    const TZeltaMapVertex* B = E->Vertices[1];
    if ((A->X < Context.WindowMinX && B->X < Context.WindowMinX) ||
        (A->Y < Context.WindowMinY && B->Y < Context.WindowMinY) ||
        (A->X > Context.WindowMaxX && B->X > Context.WindowMaxX) ||
        (A->Y > Context.WindowMaxY && B->Y > Context.WindowMaxY))
        return;
    Enqueue(E, Kind, Pivot, Cost);
}

TZeltaMapEdge* TDispersionWavefront::Expand() { return RunExpansion(false); }

TZeltaMapEdge* TDispersionWavefront::ExpandStep() {
    TZeltaMapVertex* Pivot = Edge->Vertices[PivotEnd];
    TZeltaMapVertex* Far = Edge->Vertices[1 - PivotEnd];
    if (!Visited(Pivot))
        if (TZeltaMapEdge* Goal = Reach(Pivot, Edge)) return Goal;
    PushRingNext();
    PushRingPrev();
    Moved = false;
    PushFarRingNext();
    PushFarRingPrev();
    if (!Moved && !Visited(Far)) PushPivotMove();
    return nullptr;
}

TZeltaMapEdge* TDispersionWavefront::Reach(TZeltaMapVertex* Vertex, TZeltaMapEdge* Arriving) {
    MarkSearched(*Vertex, vfChanged | vfVisited);
    SetBackEdge(Vertex, Arriving);
    bool Closed = false;
    for (TEdgeNode* Link = Vertex->OffPlane; Link; Link = Link->Next) {
        TZeltaMapEdge* L = Link->Edge;
        if (!Usable(*L)) continue;
        const Integer I = L->EndIndexOf(Vertex);
        const Byte Kind = Byte(ssFromEnd0 + I);
        // the fan-out stops at the first way to another layer
        const bool Free = !L->IsObstacle() || IsSpareVia(*L);
        if (Free ? !Visited(L->Vertices[1 - I])
                 : !IsOtherNet(*L) && !(L->KindBits & (kbGoal | kbShared)) &&
                       L->Vertices[0]->Layer != L->Vertices[1]->Layer) {
            MarkSearched(*Vertex, vfChanged | vfSearchMark);
            Stamp(*L, Kind);
            return L;
        }
        if (Free) continue;
        TZeltaMapEdge* Goal = nullptr;
        if (ReachCopperLink(Vertex, *L, Closed, Goal) && Goal) return Goal;
    }
    return ReachRingEdges(Vertex, Closed);
}

}  // namespace trazelle::autoroute

// ---- the search of the control object ------------------------------------------------------------

namespace trazelle::autoroute {

TSearchContext TAutorouter::SearchContextFor(SmallInt Connection, Integer Iteration) {
    TSearchContext C;
    C.Map = Map.get();
    C.AbortFlags = &AbortFlags;
    C.Poll = [] { return PollRouterMessages(); };
    C.Connection = Connection;
    TTrace* Trace = GetConnection(Connection);
    C.Committed = Trace;
    C.Net = Trace ? Trace->Net : nullptr;
    const Integer Width = Trace && Trace->GetCornerCount() > 0 ? Trace->GetCorner(0)->Width : 0;
    C.RequiredWidth = Map && Map->Widths ? Map->Widths->Index(Width) : 0;
    C.Iteration = Iteration;
    C.Costs = &Parameters.CurrentCosts;
    C.CostSteps = &DirectionCosts.CostSteps;
    for (Integer L : Geometry.Layers.Stack) {
        if (L <= 0 || L >= MapLayerIdCount) continue;
        C.LayerStack.push_back(Byte(L));
        const TRoutingLayer& R = Geometry.Layers.Records[std::size_t(L)];
        Byte F = 0;
        // every layer of the map is cleared, so that no mark of a search outlives the next Reset
        if (R.Mapped) F |= lfRouting | lfMapped;
        if (!R.Routable || !NetMayUseLayer(C.Net, L)) F |= lfClosed;
        C.LayerFlags[std::size_t(L)] = F;
    }
    C.Alternates = &Alternates;
    C.Conflicts = Conflicts.get();
    C.DirectionCosts = &DirectionCosts;
    C.PotentialVias = PotentialVias.get();
    C.PlacePotentialVias = Geometry.Layers.RefreshPotentialVias;
    // the layers the connection in hand may not use
    if (Start.Current.Index == Connection) Start.ApplyClosedLayers(C);
    return C;
}

bool TAutorouter::SearchConnection(TSearchContext& Context) {
    Path.Context = &Context;
    TTrace* Trace = GetConnection(Context.Connection);
    if (!Map || !Context.Map || !Trace) return false;
    Path.PathWidth = Trace->GetCornerCount() > 0 ? Trace->GetCorner(0)->Width : 0;
    TRoutingWavefront Search(Context);
    Search.Reset();
    Search.SeedFromTrace(*Trace, false);
    TZeltaMapEdge* Goal = Search.Expand();
    return Goal && Path.BuildPathFromGoal(Goal);
}

}  // namespace trazelle::autoroute
