/*
 * Builds and edits the router's map: vertices on the mapped layers, joined within a layer by edges
 * that form triangles, and joined between layers or at one point by edges kept apart from those. A
 * vertex holds its in-layer edges in a circular ring sorted by direction, and the lattice, flip,
 * hole-filling and removal code reads neighbouring triangles from that order. An edge is created
 * and then attached, or detached and then deleted, because detaching still needs the ends that
 * deleting clears. Once the map counts as triangulated, new free edges enter a flip queue that is
 * worked off later, and lattice vertices too near an obstacle are taken out on the way. A failure
 * is recorded in the map, and many of the editing methods test it and back out. Graph objects live
 * in one heap that is released as a whole.
 */
#include "autoroute/RoutingMap.h"

#include "autoroute/EdgeInsertion.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_set>

namespace trazelle::autoroute {

// ---- Objects ---------------------------------------------------------------------------------

bool TZeltaMapEdge::IsOffPlane() const {
    // True when the edge has no direction within a layer: both ends are one vertex, lie on
    // different layers, or share one point. Such an edge cannot be sorted into a ring and goes
    // into the off-plane lists of its ends. Both ends must be set.
    return Vertices[0] == Vertices[1] || Vertices[0]->Layer != Vertices[1]->Layer ||
           (Vertices[0]->X == Vertices[1]->X && Vertices[0]->Y == Vertices[1]->Y);
}

// The differences are taken in double, so far apart coordinates do not overflow. The result is
// cut, not rounded: offsets 3 and 4 give 5, offsets 1 and 1 give 1.
Integer TZeltaMapEdge::GetLength() const {
    const double DX = double(Vertices[1]->X) - Vertices[0]->X;
    const double DY = double(Vertices[1]->Y) - Vertices[0]->Y;
    return static_cast<Integer>(std::sqrt(DX * DX + DY * DY));
}

// Counts N steps along the ring from the first edge, which has the lowest direction. The number of
// an edge shifts when a lower one is inserted or removed, so it must not be kept across edits.
TZeltaMapEdge* TZeltaMapVertex::GetEdge(Integer N) const {
    if (N < 0 || N >= EdgeCount) return nullptr;
    TZeltaMapEdge* E = FirstEdge;
    for (Integer I = 0; I < N; ++I) E = E->NextEdgeAt(this);
    return E;
}

// K selects which of the edge's two pairs of links belongs to this vertex. The ends and the
// direction must be set before, and no ring edge may have the same direction; AttachEdge sees to
// both.
void TZeltaMapVertex::InsertRingEdge(TZeltaMapEdge* Edge) {
    const Integer K = Edge->EndIndexOf(this);
    const BinaryAngle D = Edge->DirectionFrom(K);
    ++EdgeCount;
    if (Edge->IsObstacle()) Flags |= vfObstacleRing;
    if (!FirstEdge) {
        FirstEdge = Edge;
        Edge->Next[K] = Edge->Prev[K] = Edge;
        return;
    }
    // Looks for neighbours A and B that enclose D. In a ring of 10, 20 and 30 degrees, D = 25
    // stops at 20 and 30. D = 5 and D = 40 match no pair, so the loop ends with A at 30 and B back
    // at the first edge, which is the right gap for both.
    TZeltaMapEdge* A = FirstEdge;
    TZeltaMapEdge* B = A->NextEdgeAt(this);
    while (B != FirstEdge && !(D >= A->DirectionAt(this) && D <= B->DirectionAt(this))) {
        A = B;
        B = B->NextEdgeAt(this);
    }
    A->Next[A->EndIndexOf(this)] = Edge;
    B->Prev[B->EndIndexOf(this)] = Edge;
    Edge->Prev[K] = A;
    Edge->Next[K] = B;
    // In the gap between the last and the first edge a lower direction makes the new edge the
    // first: with a first edge at 10 degrees, 5 takes its place and 40 stays last. The ring thus
    // keeps starting at its lowest direction, which the lattice code and the search above rely on.
    if (FirstEdge->DirectionAt(this) >= D && B == FirstEdge) FirstEdge = Edge;
}

// The edge must still have its ends and its ring links at this vertex, as both neighbours are
// found through them.
void TZeltaMapVertex::RemoveRingEdge(TZeltaMapEdge* Edge) {
    if (!FirstEdge) return;
    const Integer K = Edge->EndIndexOf(this);
    if (EdgeCount == 1) {
        FirstEdge = nullptr;
    } else {
        TZeltaMapEdge* P = Edge->Prev[K];
        TZeltaMapEdge* N = Edge->Next[K];
        P->Next[P->EndIndexOf(this)] = N;
        N->Prev[N->EndIndexOf(this)] = P;
        // The next edge has the next higher direction, so the ring still starts at its lowest one.
        if (FirstEdge == Edge) FirstEdge = N;
    }
    // Null links are how DetachEdge recognises an edge that is in no ring at this end.
    Edge->Next[K] = Edge->Prev[K] = nullptr;
    --EdgeCount;
    if (Edge->IsObstacle()) {
        // the mark stays while another obstacle edge is in the ring
        Flags &= ~vfObstacleRing;
        TZeltaMapEdge* E = FirstEdge;
        // The ring is circular, so the walk is bounded by the edge count, which has been lowered
        // already.
        for (Integer I = EdgeCount; E && I > 0; --I, E = E->NextEdgeAt(this))
            if (E->IsObstacle()) {
                Flags |= vfObstacleRing;
                break;
            }
    }
}

bool TZeltaMapVertex::HasOffPlaneEdge(const TZeltaMapEdge* Edge) const {
    for (TEdgeNode* N = OffPlane; N; N = N->Next)
        if (N->Edge == Edge) return true;
    return false;
}

// ---- The map ---------------------------------------------------------------------------------

TRoutingMap::TRoutingMap() : SpareVia(std::make_unique<TSpareVia>()) {}

TRoutingMap::~TRoutingMap() { Clear(); }

// Puts the object at the head of an intrusive list. Its old links are overwritten, so it must not
// be in a list at the time.
void TRoutingMap::Link(TZeltaMapObject*& List, TZeltaMapObject* Object) {
    Object->PrevInList = nullptr;
    Object->NextInList = List;
    if (List) List->PrevInList = Object;
    List = Object;
}

// An object without a predecessor is taken for the head, so List has to be the list that holds the
// object; otherwise the wrong head would be replaced.
void TRoutingMap::Unlink(TZeltaMapObject*& List, TZeltaMapObject* Object) {
    if (Object->PrevInList)
        Object->PrevInList->NextInList = Object->NextInList;
    else
        List = Object->NextInList;
    if (Object->NextInList) Object->NextInList->PrevInList = Object->PrevInList;
    Object->NextInList = Object->PrevInList = nullptr;
}

// Without a width table every width falls into class 0. The cap at the largest Integer keeps the
// conversion from double defined for longer distances.
Integer TRoutingMap::WidthClassOf(double Width) const {
    if (!Widths) return 0;
    return Widths->Index(static_cast<Integer>(std::min(Width, 2147483647.0)));
}

// Works in 64 bits and clamps to the border cells, so a point outside the map gets the nearest
// cell. With MinX 0 and a cell width of 700, X = 1500 gives column 2 and X = -1500 gives column 0.
// Before the cells are sized the index is 0.
void TRoutingMap::CellIndexOf(Integer X, Integer Y, Integer& Column, Integer& Row) const {
    const std::int64_t C = CellWidth > 0 ? (std::int64_t{X} - MinX) / CellWidth : 0;
    const std::int64_t R = CellHeight > 0 ? (std::int64_t{Y} - MinY) / CellHeight : 0;
    Column = static_cast<Integer>(std::clamp<std::int64_t>(C, 0, std::max(ColumnCount - 1, 0)));
    Row = static_cast<Integer>(std::clamp<std::int64_t>(R, 0, std::max(RowCount - 1, 0)));
}

// The cells of a layer are stored column after column: with 10 rows, column 2 and row 3 are at
// index 23. Null for a layer without cells or an index outside the grid.
TMapCell* TRoutingMap::GetCell(Integer Column, Integer Row, Integer Layer) const {
    if (!HasCells(Layer) || Column < 0 || Row < 0 || Column >= ColumnCount || Row >= RowCount) return nullptr;
    return const_cast<TMapCell*>(&Cells[Layer][std::size_t(Column) * RowCount + Row]);
}

TMapCell* TRoutingMap::CellAt(Integer X, Integer Y, Integer Layer) const {
    Integer C, R;
    CellIndexOf(X, Y, C, R);
    return GetCell(C, R, Layer);
}

// Any abort bit ends the walk before the next cell. The caller is not told, so after a stop it
// must check the flags itself and not take the layer as fully visited.
void TRoutingMap::ForEachCell(Integer Layer, const std::function<void(TMapCell&)>& Callback) {
    if (!HasCells(Layer)) return;
    for (TMapCell& Cell : Cells[Layer]) {
        if (*AbortFlags) return;
        Callback(Cell);
    }
}

void TRoutingMap::BuildCells() {
    // each axis at most 100 cells: the size grows by half until it fits
    auto Size = [](Integer Start, Integer Extent) {
        // Growing by half needs the S + 1 alternative, as 1 * 3 / 2 is 1 again and the loop would
        // not end. With a start of 700 and an extent of 100000 the quotient is 142, so the size
        // becomes 1050 and the quotient 95.
        std::int64_t S = std::max<std::int64_t>(Start, 1);
        while (std::int64_t{Extent} / S >= MaxCellsPerAxis) S = std::max<std::int64_t>(S * 3 / 2, S + 1);
        return static_cast<Integer>(S);
    };
    // Picks the smallest shift that brings the longer side of the map to at most 4096 steps, so a
    // vertex can store its reach in a Word. A side of 1000000 gives 3906 steps at shift 8, while
    // shift 7 would still give 7812.
    ReachShift = 0;
    while (std::max(std::int64_t{MaxX} - MinX, std::int64_t{MaxY} - MinY) >> ReachShift > 4096) ++ReachShift;
    CellWidth = Size(7 * RoutingPitch, MaxX - MinX);
    // The extra column holds the points at MaxX itself: an extent of 1400 with cells of 700 gives
    // 3 columns, and MaxX falls into column 2.
    ColumnCount = (MaxX - MinX) / CellWidth + 1;
    CellHeight = Size(5 * RoutingPitch, MaxY - MinY);
    RowCount = (MaxY - MinY) / CellHeight + 1;
    for (Byte L : Layers) {
        Cells[L].assign(std::size_t(ColumnCount) * RowCount, TMapCell{});
        // The marks lie in an array of their own and start at 1. The cells point into it, so it
        // must have its final size before the addresses are taken and must not be resized
        // afterwards.
        CellMarks[L].assign(Cells[L].size(), 1);
        for (std::size_t I = 0; I < Cells[L].size(); ++I) Cells[L][I].Marked = &CellMarks[L][I];
    }
    // the new cells list none of the vertices there are
    for (TZeltaMapObject* O = Vertices; O; O = O->NextInList) static_cast<TZeltaMapVertex*>(O)->CellMark = nullptr;
    // the ends of stamped edges are in no cell now: their stamps wait on the edges
    for (TZeltaMapEdge* E = FirstListedEdge(); E; E = E->NextInList()) KeepStampOnEdge(*E);
}

// Creates the heap at first use. The counter is shared by the maps of the process, so a heap made
// after Clear, or by another map, gets a generation number of its own; 0 stands for no heap.
TRouterHeap* TRoutingMap::EnsureHeap() {
    static std::atomic<std::uint64_t> LastGeneration{0};
    // (the graph a search walks at random: on huge pages)
    if (!MapHeap) MapHeap = CreateRouterHeap(true), MapHeapGeneration = ++LastGeneration;
    return MapHeap;
}

// Hands out raw storage in whole cache lines; the caller constructs the object in it. Single slots
// are not given back. With Parts above 1 the block is that many times as long, but the slots step
// through its first part and the caller finds the others at a fixed offset.
void* TRoutingMap::NewLined(TLinedBlock& Block, std::size_t Size, std::size_t Parts) {
    EnsureHeap();
    // Rounds the size up to whole lines: with lines of 64 bytes, an object of 100 bytes takes 128.
    const std::size_t Stride = (Size + MapLineSize - 1) / MapLineSize * MapLineSize;
    if (Block.Left == 0) {
        constexpr std::size_t PerBlock = EdgesPerBlock;
        auto* Raw = static_cast<std::byte*>(AllocRouterBlock(MapHeap, Parts * PerBlock * Stride + MapLineSize));
        // The block is one line longer than its slots need, which leaves room to move the first
        // slot up to a line boundary.
        const std::size_t Offset = reinterpret_cast<std::uintptr_t>(Raw) % MapLineSize;
        Block.Next = Raw + (Offset ? MapLineSize - Offset : 0);
        Block.Left = PerBlock;
    }
    void* Object = Block.Next;
    Block.Next += Stride;
    --Block.Left;
    return Object;
}

// Does not look for a vertex already at the point, so a caller that must not create a second one
// asks FindObjectAt first. On a layer without cells the vertex enters the list but no cell, and
// FindObjectAt cannot see it.
TZeltaMapVertex* TRoutingMap::AddVertex(Integer X, Integer Y, Integer Layer) {
    auto* V = new (NewLined(VertexBlock, sizeof(TZeltaMapVertex))) TZeltaMapVertex;
    V->X = X;
    V->Y = Y;
    V->Layer = static_cast<Byte>(Layer);
    if (TMapCell* Cell = CellAt(X, Y, Layer)) {
        Cell->Vertices.push_back(V);
        V->CellMark = Cell->Marked;
    }
    Link(Vertices, V);
    ++VertexTotal;
    return V;
}

// Takes the ring edges out first, closing the hole where the vertex is an inner one. Off-plane
// edges are not removed here: any that are left make the map fail, since they would go on pointing
// at the vertex.
void TRoutingMap::RemoveVertex(TZeltaMapVertex* V) {
    if (Failed()) return;
    if (V->EdgeCount > 0) DissolveVertex(V);
    if (Failed()) return;
    if (V->EdgeCount > 0 || V->OffPlane) {
        Fail();
        return;
    }
    // The cell is found from the coordinates, so these must be unchanged since AddVertex.
    if (TMapCell* Cell = CellAt(V->X, V->Y, V->Layer)) std::erase(Cell->Vertices, V);
    Unlink(Vertices, V);
    --VertexTotal;
    // Runs the destructor alone; the storage stays in the heap until Clear. The pointer must not
    // be used from here on.
    V->~TZeltaMapVertex();
}

// Searches one cell, which is enough because AddVertex files a vertex through the same CellAt. The
// match is exact, with no tolerance.
TZeltaMapVertex* TRoutingMap::FindObjectAt(Integer X, Integer Y, Integer Layer) const {
    if (TMapCell* Cell = CellAt(X, Y, Layer))
        for (TZeltaMapVertex* V : Cell->Vertices)
            if (V->X == X && V->Y == Y && V->Layer == Layer) return V;
    return nullptr;
}

// Constructs the edge and its cold part in the two halves of a block. The cold part is reached by
// a fixed offset from the edge, so the two must be placed together and never moved.
TZeltaMapEdge* TRoutingMap::NewEdge() {
    // the block holds its edges' lines, then their cold parts in the same order
    static_assert(EdgeColdOffset == std::ptrdiff_t(EdgesPerBlock * sizeof(TZeltaMapEdge)));
    auto* Slot = static_cast<std::byte*>(NewLined(EdgeBlock, sizeof(TZeltaMapEdge), 2));
    auto* E = new (Slot) TZeltaMapEdge;
    new (Slot + EdgeColdOffset) TZeltaMapEdgeCold;
    // The number is also the index into SearchBytes and EdgeNets. Both grow by one entry here and
    // keep an entry 0 that no edge uses, so numbering and growth must stay in step. Numbers are
    // not used again until Clear.
    E->Number = ++EdgeNumbers;
    SearchBytes.push_back(0);
    EdgeNets.push_back(0);
    Link(Edges, &E->Cold());
    ++EdgeTotal;
    return E;
}

// Sets the ends without touching rings or lists. An edge between two layers carries the layer of
// its end 0.
static void SetEnds(TZeltaMapEdge& E, TZeltaMapVertex* End0, TZeltaMapVertex* End1) {
    E.Vertices[0] = End0;
    E.Vertices[1] = End1;
    E.Layer = End0 ? End0->Layer : 0;
    // a changed edge's new end 0 walks its ring at the next clearing
    if (End0 && (E.Flags & efChanged)) End0->Flags |= vfRefresh;
}

// Two equal points have no direction and get 0, which serves as a plain value for off-plane edges.
static BinaryAngle DirectionBetween(const TZeltaMapVertex* A, const TZeltaMapVertex* B) {
    if (A->X == B->X && A->Y == B->Y) return 0;
    return AngleOfVector(double(B->X) - A->X, double(B->Y) - A->Y);
}

// Makes an obstacle edge but neither attaches it nor lists it in the cells; both are left to the
// caller. End 1 comes before end 0 in the parameters, and the direction runs from end 0 to end 1.
TZeltaMapEdge* TRoutingMap::NewPrimitiveEdge(TZeltaPrimitive* Primitive, Integer Index, Word KindBits, Word Flags,
                                             Integer HalfWidth, TZeltaMapVertex* End1, TZeltaMapVertex* End0) {
    TZeltaMapEdge* E = NewEdge();
    E->Cold().Primitive = Primitive;
    E->Cold().Index = static_cast<Word>(Index);
    E->KindBits = KindBits;
    // The flags may be copied from another edge, as when two pieces are merged. The new edge is in
    // no queue, and a copied queue mark would make PushEdgeUnique refuse it. The spare-via mark is
    // worked out again from the primitive.
    E->Flags =
        static_cast<Word>((Flags & ~(efInFlipQueue | efInLatticeQueue | efSpareVia | efOnePotentialVia)) | efObstacle);
    if (Primitive && Primitive->Kind == rkSpareVia) E->Flags |= efSpareVia;
    E->Cold().HalfWidth = HalfWidth;
    SetEnds(*E, End0, End1);
    E->Cold().Direction = DirectionBetween(End0, End1);
    // no copper but a trace's may be crossed; the edge costing prices the ring edges again
    E->Cold().ExtraCost = Primitive && Primitive->Kind == rkTrace ? 0 : 8191;
    return E;
}

TZeltaMapEdge* TRoutingMap::NewFreeEdge(TZeltaMapVertex* End0, TZeltaMapVertex* End1) {
    TZeltaMapEdge* E = NewEdge();
    SetEnds(*E, End0, End1);
    return E;
}

// Direction is the one from End0 to End1. If attaching fails, the edge comes back without ends and
// the map is marked as failed, so a non-null result alone does not show that the edge is in place.
TZeltaMapEdge* TRoutingMap::AddFreeEdge(TZeltaMapVertex* End0, TZeltaMapVertex* End1, BinaryAngle Direction) {
    if (Failed()) return nullptr;
    TZeltaMapEdge* E = NewFreeEdge(End0, End1);
    E->Cold().Direction = WrapBinaryAngle(Direction);
    AttachEdge(End0, End1, E);
    if (Triangulated) PushEdgeUnique(FlipQueue, E);
    return E;
}

static void MarkChanged(TZeltaMapEdge* E) {
    if (E) MarkEdgeChanged(*E);
}

// Links an edge to its ends, in their rings or in their off-plane lists, and marks what borders it
// as changed. It does not list an obstacle in the cells. SetEnds tests the changed mark, so the
// marking comes before it.
void TRoutingMap::AttachEdge(TZeltaMapVertex* End0, TZeltaMapVertex* End1, TZeltaMapEdge* Edge) {
    if (Failed()) return;
    KeepStampOnEdge(*Edge);
    MarkEdgeChanged(*Edge, efPotentialViasStale);
    SetEnds(*Edge, End0, End1);
    if (Edge->IsOffPlane()) {
        AttachOffPlaneEdge(Edge);
    } else {
        // a second edge in one direction would break the ring's order. Two directions that
        // differ by less than the angles' unit (points nearly on one line far away) are told
        // apart exactly and the new edge's direction moves one unit to its side; only an edge
        // along another one fails.
        for (Integer Round = 0; Round < 8; ++Round) {
            bool Moved = false;
            for (TZeltaMapVertex* V : {End0, End1})
                for (TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) {
                    if (R->DirectionAt(V) != Edge->DirectionAt(V)) continue;
                    const Integer Side = Orientation(V, R->FarEnd(V), Edge->FarEnd(V));
                    if (Side == 0) {
                        Fail();
                        // Without ends the edge counts as detached, and later code passes over it.
                        Edge->Vertices[0] = Edge->Vertices[1] = nullptr;
                        return;
                    }
                    Edge->Cold().Direction = WrapBinaryAngle(std::int64_t{Edge->Cold().Direction} + Side);
                    Moved = true;
                }
            if (!Moved) break;
        }
        {
            // the reach of end 0 takes in the edge (see ReachOf)
            const std::int64_t DX = std::abs(std::int64_t{End1->X} - End0->X);
            const std::int64_t DY = std::abs(std::int64_t{End1->Y} - End0->Y);
            // Rounded up so that the reach is never short of the edge: with steps of 256, a longer
            // side of 1000 gives 4 steps, or 1024. The value grows here but does not shrink, and
            // it is capped at ReachUnknown.
            const std::int64_t Steps = (std::max(DX, DY) + ReachStep() - 1) >> ReachShift;
            End0->Reach =
                static_cast<Word>(std::min<std::int64_t>(std::max<std::int64_t>(End0->Reach, Steps), ReachUnknown));
        }
        for (TZeltaMapVertex* V : {End0, End1}) {
            V->InsertRingEdge(Edge);
            MarkVertex(*V, vfChanged);
            V->BackEdge = nullptr;
            // The new edge splits the face between its two neighbours, so these count as changed
            // as well.
            MarkChanged(Edge->NextEdgeAt(V));
            MarkChanged(Edge->PrevEdgeAt(V));
        }
    }
    // An obstacle can change whether its ends are fixed, and TouchVertex judges that again once
    // the edge is in place.
    if (Edge->IsObstacle()) {
        TouchVertex(End0);
        if (End1 != End0) TouchVertex(End1);
    }
}

// Lists the edge at both ends and leaves the rings alone. It also takes obstacle segments that
// have a direction but whose place in the ring is held by another edge, as MergeThroughVertex does
// with shared twins.
void TRoutingMap::AttachOffPlaneEdge(TZeltaMapEdge* Edge) {
    for (Integer K = 0; K < 2; ++K) {
        TZeltaMapVertex* V = Edge->Vertices[K];
        // An edge with one vertex at both ends is listed once; a second node would stay behind
        // when it is detached.
        if (K == 1 && V == Edge->Vertices[0]) break;
        TEdgeNode* N = NewEdgeNode();
        N->Edge = Edge;
        N->Next = V->OffPlane;
        V->OffPlane = N;
        MarkVertex(*V, vfChanged);
    }
}

// P points at the link that leads to the node, so the head and the middle of the list are handled
// alike. False tells DetachEdge that the edge may be in the ring instead.
bool TRoutingMap::OffPlaneRemove(TZeltaMapVertex* V, const TZeltaMapEdge* Edge) {
    for (TEdgeNode** P = &V->OffPlane; *P; P = &(*P)->Next)
        if ((*P)->Edge == Edge) {
            TEdgeNode* N = *P;
            *P = N->Next;
            ReleaseEdgeNode(N);
            return true;
        }
    return false;
}

// Takes the edge out of the rings or lists of its ends but leaves the ends set, so the caller can
// still unlist it from the cells or read its far end before DeleteEdge.
void TRoutingMap::DetachEdge(TZeltaMapEdge* Edge) {
    if (Edge->IsDetached()) return;
    KeepStampOnEdge(*Edge);
    Edge->Flags &= ~efPotentialViasStale;
    for (Integer K = 0; K < 2; ++K) {
        TZeltaMapVertex* V = Edge->Vertices[K];
        if (K == 1 && V == Edge->Vertices[0]) break;
        if (!OffPlaneRemove(V, Edge)) {
            if (Edge->Next[K]) {
                // The neighbours are marked first, because RemoveRingEdge clears the links that
                // lead to them.
                MarkChanged(Edge->Next[K]);
                MarkChanged(Edge->Prev[K]);
                V->RemoveRingEdge(Edge);
            }
        }
        MarkVertex(*V, vfChanged);
    }
    if (Edge->IsObstacle()) {
        TouchVertex(Edge->Vertices[0]);
        if (Edge->Vertices[1] != Edge->Vertices[0]) TouchVertex(Edge->Vertices[1]);
    }
}

// The edge must be detached first: once the ends are null, DetachEdge returns at once and the
// rings would keep pointing at the edge. The storage stays until Clear, so a pointer still held
// elsewhere finds an edge without ends.
void TRoutingMap::DeleteEdge(TZeltaMapEdge* Edge) {
    while (TZeltaMapPotentialVia* P = Edge->Cold().PotentialVias) DeletePotentialVia(P);
    // The queues hold plain pointers, so the edge has to leave them all before it is given up.
    RemoveEdgeFromQueue(FlipQueue, Edge);
    RemoveEdgeFromQueue(LatticeQueue, Edge);
    RemoveEdgeFromQueue(SpareViaQueue, Edge);
    RemoveEdgeFromQueue(BlockedEdges, Edge);
    Unlink(Edges, &Edge->Cold());
    --EdgeTotal;
    KeepStampOnEdge(*Edge);
    Edge->Vertices[0] = Edge->Vertices[1] = nullptr;
}

// The range is the rectangle around the edge, widened by the half-width, so a diagonal edge is
// also listed in cells it does not cross. The corners are worked out in 64 bits and clipped to
// Integer, as the widening may pass its limits.
void TRoutingMap::CellRange(const TZeltaMapEdge* Edge, Integer& C0, Integer& R0, Integer& C1, Integer& R1) const {
    const TZeltaMapVertex* A = Edge->Vertices[0];
    const TZeltaMapVertex* B = Edge->Vertices[1];
    const auto Clip = [](std::int64_t V) {
        return static_cast<Integer>(std::clamp<std::int64_t>(V, -2147483647 - 1, 2147483647));
    };
    const Integer H = std::max(Edge->Cold().HalfWidth, 0);
    CellIndexOf(Clip(std::int64_t{std::min(A->X, B->X)} - H), Clip(std::int64_t{std::min(A->Y, B->Y)} - H), C0, R0);
    CellIndexOf(Clip(std::int64_t{std::max(A->X, B->X)} + H), Clip(std::int64_t{std::max(A->Y, B->Y)} + H), C1, R1);
}

// Mode 0 adds the edge to the cells, any other value removes it. The cells are worked out anew
// each time, so the ends and the half-width must be the same at removal as at adding, or some
// cells would keep the pointer. It must therefore run before DeleteEdge. A second adding gives a
// second entry, of which one removal takes one.
void TRoutingMap::RegisterEdgeInCells(TZeltaMapEdge* Edge, Integer Layer, Integer Mode) {
    if (!HasCells(Layer) || Edge->IsDetached()) return;
    Integer C0, R0, C1, R1;
    CellRange(Edge, C0, R0, C1, R1);
    for (Integer C = C0; C <= C1; ++C)
        for (Integer R = R0; R <= R1; ++R) {
            std::vector<TZeltaMapEdge*>& List = GetCell(C, R, Layer)->Edges;
            if (Mode == 0)
                List.push_back(Edge);
            else if (auto It = std::find(List.begin(), List.end(), Edge); It != List.end())
                List.erase(It);
        }
}

TZeltaMapEdge* TRoutingMap::FindRingEdge(const TZeltaMapVertex* V, const TZeltaMapVertex* Other) const {
    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E))
        if (E->FarEnd(V) == Other) return E;
    return nullptr;
}

// Returns the first match; several off-plane edges may join the same two vertices, for instance
// twins of different primitives.
TZeltaMapEdge* TRoutingMap::FindOffPlaneEdge(const TZeltaMapVertex* V, const TZeltaMapVertex* Other) const {
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
        if (N->Edge->FarEnd(V) == Other) return N->Edge;
    return nullptr;
}

// Finds the ring edge after which the given direction lies, which names the triangle it points
// into. Target, when given, replaces Direction. Null when the vertex has no ring edges.
TZeltaMapEdge* TRoutingMap::FindWedgeEdge(const TZeltaMapVertex* V, BinaryAngle Direction,
                                          const TZeltaMapVertex* Target) const {
    if (Target) Direction = DirectionBetween(V, Target);
    Direction = WrapBinaryAngle(Direction);
    if (V->EdgeCount == 0) return nullptr;
    if (V->EdgeCount == 1) return V->FirstEdge;
    // the edge E with the direction in [dir(E), dir(next E)), turning counter-clockwise
    TZeltaMapEdge* E = V->FirstEdge;
    for (Integer I = 0; I < V->EdgeCount; ++I, E = E->NextEdgeAt(V)) {
        const BinaryAngle A = E->DirectionAt(V);
        const BinaryAngle B = E->NextEdgeAt(V)->DirectionAt(V);
        // Angles are measured from A and wrapped, so the gap over 0 needs no case of its own:
        // between 300 and 20 degrees the span is 80, and direction 350 is 50 from A and thus
        // inside.
        const BinaryAngle Span = WrapBinaryAngle(std::int64_t{B} - A);
        const BinaryAngle Off = WrapBinaryAngle(std::int64_t{Direction} - A);
        if (Off == 0 || Off < Span || Span == 0) return E;
    }
    return nullptr;
}

// Marks the vertex, its ring edges and the edges before them at both ends as changed, then works
// out the fixed mark from scratch. Because it is derived from the edges there now, it must run
// after an obstacle is attached or detached.
void TRoutingMap::TouchVertex(TZeltaMapVertex* V) {
    MarkVertex(*V, vfChanged);
    bool Fixed = false;
    const auto Judge = [&](TZeltaMapEdge* E) {
        // One fixed obstacle edge is enough to fix the vertex. For kbPushBlocked the whole mask
        // has to be set; a part of it does not count.
        if (E->IsObstacle() && ((E->KindBits & kbFixed) || (E->KindBits & kbPushBlocked) == kbPushBlocked))
            Fixed = true;
    };
    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
        MarkEdgeChanged(*E);
        for (TZeltaMapEdge* P : {E->Prev[0], E->Prev[1]})
            if (P) {
                MarkEdgeChanged(*P);
                if (P->Vertices[0]) MarkVertex(*P->Vertices[0], vfChanged);
            }
        Judge(E);
    }
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) Judge(N->Edge);
    if (Fixed)
        V->Flags |= vfFixed;
    else
        V->Flags &= ~vfFixed;
}

bool TRoutingMap::IsOnBoundary(const TZeltaMapVertex* V) const {
    return V->X == MinX || V->X == MaxX || V->Y == MinY || V->Y == MaxY;
}

// A potential via is in the lists of two edges at once. NextOf[0] continues the list of Edges[0]
// and NextOf[1] that of Edges[1], so a walk must choose the side at every step.
TZeltaMapPotentialVia* TRoutingMap::AddPotentialVia(TZeltaMapEdge* Edge0, TZeltaMapEdge* Edge1) {
    auto* P = new (NewLined(ViaBlock, sizeof(TZeltaMapPotentialVia))) TZeltaMapPotentialVia;
    P->Number = ++ViaNumbers;
    ViaBytes.push_back(0);
    P->Edges[0] = Edge0;
    P->Edges[1] = Edge1;
    P->NextOf[0] = Edge0->Cold().PotentialVias;
    Edge0->Cold().PotentialVias = P;
    P->NextOf[1] = Edge1->Cold().PotentialVias;
    Edge1->Cold().PotentialVias = P;
    Edge0->Flags |= efPotentialVias;
    Edge1->Flags |= efPotentialVias;
    // The summaries are derived from the lists and so come after both are linked.
    SetPotentialViaHead(*Edge0);
    SetPotentialViaHead(*Edge1);
    Link(PotentialVias, P);
    ++ViaTotal;
    return P;
}

// Refreshes what is kept beside the list of an edge: the mark for exactly one via, and a table
// entry by edge number with the first via and the edge on its other side. It must be called after
// every change of the list.
void TRoutingMap::SetPotentialViaHead(TZeltaMapEdge& Edge) {
    const TZeltaMapPotentialVia* Head = Edge.Cold().PotentialVias;
    if (Head && !Head->NextOf[Head->Edges[0] == &Edge ? 0 : 1])
        Edge.Flags |= efOnePotentialVia;
    else
        Edge.Flags &= static_cast<Word>(~efOnePotentialVia);
    const Cardinal N = Edge.Number;
    if (N == 0 || HeadsDropped) return;
    // The table grows when an edge with a via needs it; an edge without one and beyond the end
    // needs no entry.
    if (N >= ViaHeads.size()) {
        if (!Head) return;
        ViaHeads.resize(std::size_t(std::max(N, EdgeNumbers)) + 1);
    }
    std::int32_t Via = 0, Other = 0;
    // If a pointer cannot be written as a line number the whole table is dropped, and HeadsDropped
    // keeps it off until Clear. The flags and the lists stay valid without it.
    if (!LineOf(Head, Via) || !LineOf(Head ? Head->Edges[Head->Edges[0] == &Edge ? 1 : 0] : nullptr, Other)) {
        HeadsDropped = true;
        std::vector<TPotentialViaHead>().swap(ViaHeads);
        return;
    }
    ViaHeads[N] = TPotentialViaHead{Via, Other};
}

// Turns a pointer into a count of cache lines from the first object seen, which fits in 32 bits.
// With 64-byte lines, an object 640 bytes above the base gets 10 and one 128 bytes below it gets
// -2. Null gets NoLine. False when the object is not a whole number of lines away or is too far.
bool TRoutingMap::LineOf(const void* Object, std::int32_t& Line) {
    static_assert(std::size_t{1} << LineShift == MapLineSize);
    if (!Object) {
        Line = TPotentialViaHead::NoLine;
        return true;
    }
    const auto A = reinterpret_cast<std::uintptr_t>(Object);
    if (HeadBase == 0) HeadBase = A;
    const auto Offset = static_cast<std::intptr_t>(A - HeadBase);
    if (Offset % std::intptr_t(MapLineSize) != 0) return false;
    const std::intptr_t Lines = Offset / std::intptr_t(MapLineSize);
    if (Lines <= std::intptr_t(TPotentialViaHead::NoLine) || Lines > std::intptr_t(INT32_MAX)) return false;
    Line = static_cast<std::int32_t>(Lines);
    return true;
}

// Takes the via out of the lists of both its edges and refreshes their marks. The storage stays
// until Clear, with the edges set to null.
void TRoutingMap::DeletePotentialVia(TZeltaMapPotentialVia* Via) {
    for (Integer K = 0; K < 2; ++K) {
        TZeltaMapEdge* E = Via->Edges[K];
        for (TZeltaMapPotentialVia** P = &E->Cold().PotentialVias; *P;) {
            TZeltaMapPotentialVia* Cur = *P;
            // The vias in this list may hold the edge on either side, so the link to follow is
            // chosen anew for each.
            const Integer Side = Cur->Edges[0] == E ? 0 : 1;
            if (Cur == Via) {
                *P = Cur->NextOf[Side];
                break;
            }
            P = &Cur->NextOf[Side];
        }
        if (!E->Cold().PotentialVias) E->Flags &= ~efPotentialVias;
        SetPotentialViaHead(*E);
    }
    Unlink(PotentialVias, Via);
    --ViaTotal;
    Via->Edges[0] = Via->Edges[1] = nullptr;
}

// A stamp may be kept in the search byte or on the edge. This one goes on the edge, and the byte's
// stamp is cleared so that the two cannot disagree. The edge is noted when its stamp changes from
// 0.
void TRoutingMap::SetStamp(TZeltaMapEdge& E, Byte Stamp) {
    if (E.Number != 0 && E.Number < SearchBytes.size()) SearchBytes[E.Number] &= Byte(~sbStampMask);
    if (Stamp != 0 && E.SearchStamp == 0) NoteMarkedEdge(E);
    E.SearchStamp = Stamp;
}

// Copies a stamp from the search byte to the edge before an edit. A stamp already on the edge
// takes precedence and is left as it is.
void TRoutingMap::KeepStampOnEdge(TZeltaMapEdge& E) {
    if (E.SearchStamp != 0 || E.Number == 0 || E.Number >= SearchBytes.size()) return;
    const Byte S = SearchBytes[E.Number] & sbStampMask;
    if (S == 0) return;
    NoteMarkedEdge(E);
    E.SearchStamp = S;
}

// Numbers the nets from 1 in the order they are first asked for; a net asked for again gets its
// old number. 0 is not given out and is what a new edge has in EdgeNets.
Cardinal TRoutingMap::NetNumberOf(const TNet* Net) {
    return NetNumbers.try_emplace(Net, Cardinal(NetNumbers.size() + 1)).first->second;
}

// Resets just the bytes listed as in use, so the cost follows the last search and not the size of
// the map. A byte written without being listed would keep its value for the next search.
void TRoutingMap::ClearSearchBytes() {
    for (const Cardinal N : SearchBytesInUse) SearchBytes[N] = 0;
    for (const Cardinal N : ViaBytesInUse) ViaBytes[N] = 0;
    SearchBytesInUse.clear();
    ViaBytesInUse.clear();
}

void TRoutingMap::ClearEnteredVias() {
    const std::size_t Count = EnteredVias.size();
    for (std::size_t I = 0; I < Count; ++I) {
        // The vias lie scattered in memory, so the one eight places ahead is fetched for writing
        // while this one is cleared.
        if (I + 8 < Count) __builtin_prefetch(EnteredVias[I + 8], 1);
        EnteredVias[I]->SearchState = 0;
    }
    EnteredVias.clear();
    // Room for as many entries as there are potential vias spares the next search from growing the
    // list.
    EnteredVias.reserve(std::size_t(std::max(ViaTotal, 0)));
}

// ---- Queues ----------------------------------------------------------------------------------

TEdgeNode* TRoutingMap::NewEdgeNode() {
    // Released nodes are used again before the heap is asked. A reused node is reset, as its link
    // still points into the free list.
    if (TEdgeNode* N = FreeNodes) {
        FreeNodes = N->Next;
        *N = TEdgeNode{};
        return N;
    }
    EnsureHeap();
    return new (AllocRouterBlock(MapHeap, sizeof(TEdgeNode))) TEdgeNode;
}

// Next is overwritten by the free list, so the caller must have read it before.
void TRoutingMap::ReleaseEdgeNode(TEdgeNode* Node) {
    Node->Edge = nullptr;
    Node->Next = FreeNodes;
    FreeNodes = Node;
}

// A queue other than these two has no mark and gets 0, which makes the functions below walk its
// list instead.
Word TRoutingMap::QueueMark(const TEdgeQueue& Queue) const {
    return &Queue == &FlipQueue ? efInFlipQueue : &Queue == &LatticeQueue ? efInLatticeQueue : 0;
}

// Adds at the head, so the queue hands out the newest edge first. False when the edge is in it
// already.
bool TRoutingMap::PushEdgeUnique(TEdgeQueue& Queue, TZeltaMapEdge* Edge) {
    // the two busy queues mark their edges, so that neither a push nor a removal walks them
    if (const Word Mark = QueueMark(Queue)) {
        if (Edge->Flags & Mark) return false;
        Edge->Flags |= Mark;
    } else {
        for (TEdgeNode* N = Queue.Head; N; N = N->Next)
            if (N->Edge == Edge) return false;
    }
    TEdgeNode* N = NewEdgeNode();
    N->Edge = Edge;
    N->Next = Queue.Head;
    Queue.Head = N;
    return true;
}

// For a marked queue, an edge without the mark is known to be absent and the list is not walked.
bool TRoutingMap::RemoveEdgeFromQueue(TEdgeQueue& Queue, const TZeltaMapEdge* Edge) {
    const Word Mark = QueueMark(Queue);
    if (Mark && !(Edge->Flags & Mark)) return false;
    if (Mark) const_cast<TZeltaMapEdge*>(Edge)->Flags &= static_cast<Word>(~Mark);
    bool Found = false;
    for (TEdgeNode** P = &Queue.Head; *P;) {
        if ((*P)->Edge == Edge) {
            TEdgeNode* N = *P;
            *P = N->Next;
            ReleaseEdgeNode(N);
            Found = true;
        } else {
            P = &(*P)->Next;
        }
    }
    return Found;
}

TZeltaMapEdge* TRoutingMap::PopEdge(TEdgeQueue& Queue) {
    TEdgeNode* N = Queue.Head;
    if (!N) return nullptr;
    TZeltaMapEdge* E = N->Edge;
    Queue.Head = N->Next;
    ReleaseEdgeNode(N);
    E->Flags &= static_cast<Word>(~QueueMark(Queue));
    return E;
}

// Popping takes the mark off every edge. Dropping the list alone would leave marked edges that
// PushEdgeUnique refuses from then on.
void TRoutingMap::ClearEdgeQueue(TEdgeQueue& Queue) {
    while (Queue.Head) PopEdge(Queue);
}

// ---- Lattice ---------------------------------------------------------------------------------

void TRoutingMap::AddLatticePoint(Integer X, Integer Y, std::array<TZeltaMapVertex*, MapLayerIdCount>& Buffer) {
    // On entry Buffer holds, for every layer, the left neighbour in this row or, at the first
    // point of a row, the first point of the row below. On return it holds the new vertex.
    const bool OnRim = X == MinX || X == MaxX || Y == MinY || Y == MaxY;
    TZeltaMapVertex* Previous = nullptr;
    for (Byte L : Layers) {
        TZeltaMapVertex* V = AddVertex(X, Y, L);
        V->Flags |= vfLattice;
        TZeltaMapVertex* W = Buffer[L];
        if (W && W->Y == Y) {
            // back along the row
            if (TZeltaMapEdge* E = AddFreeEdge(V, W, HalfTurn))
                E->FreeWidth[0] = E->FreeWidth[1] = WidthClassOf(std::abs(double(W->X) - V->X));
            // the last ring edge of W (its largest direction) leads down from W
            TZeltaMapEdge* Last = W->FirstEdge ? W->FirstEdge->PrevEdgeAt(W) : nullptr;
            W = Last ? Last->FarEnd(W) : nullptr;
        }
        // In the lowest row the step down ends at a vertex with the same Y, so this test and the
        // next one fail and no edge is made.
        if (W && W->Y < Y && W->X < X) {
            // the diagonal of the square below and left
            const double DX = double(W->X) - X, DY = double(W->Y) - Y;
            if (TZeltaMapEdge* E = AddFreeEdge(V, W, AngleOfVector(DX, DY)))
                E->FreeWidth[0] = E->FreeWidth[1] = WidthClassOf(std::trunc(std::sqrt(DX * DX + DY * DY)));
            // The first ring edge of the lower left vertex, the one with the smallest direction,
            // leads right along its row to the point straight below V. This needs the row below to
            // have the same columns.
            TZeltaMapEdge* First = W->FirstEdge;
            W = First ? First->FarEnd(W) : nullptr;
        }
        if (W && W->Y < Y && W->X == X) {
            if (TZeltaMapEdge* E = AddFreeEdge(V, W, ThreeQuarterTurn))
                E->FreeWidth[0] = E->FreeWidth[1] = WidthClassOf(double(Y) - W->Y);
        }
        Buffer[L] = V;
        // Joins the point to the same point on the layer before it in Layers. On the rim of the
        // map this edge is blocked.
        if (Previous) {
            TZeltaMapEdge* E = NewFreeEdge(Previous, V);
            MarkEdgeChanged(*E, efPotentialViasStale);
            if (OnRim) E->Flags |= efBlocked;
            AttachOffPlaneEdge(E);
        }
        Previous = V;
    }
}

// Adds one row from left to right. Below supplies the first point of the row underneath and leaves
// with the first point of this row, ready for the next call.
void TRoutingMap::BuildLatticeRow(Integer Y, std::array<TZeltaMapVertex*, MapLayerIdCount>& Below) {
    const Integer P = MapPitch;
    AddLatticePoint(MinX, Y, Below);
    // The rest of the row runs on a copy, because every point replaces the buffer while Below must
    // keep the start of the row.
    std::array<TZeltaMapVertex*, MapLayerIdCount> Row = Below;
    // Keeps the first inner column well off the rim: with MinX 100 and a pitch of 300 the start is
    // 600, already on the pitch. With MinX 250 it is 750, brought down to 600. The loop also ends
    // half a pitch before the right rim, so no very narrow column arises there.
    Integer X = MinX + (P / 3) * 5;
    X = FloorToGrid(X, P);
    for (; X < MaxX - P / 2; X += P)
        if (X > MinX) AddLatticePoint(X, Y, Row);
    AddLatticePoint(MaxX, Y, Row);
    // The edges of the lattice are not to be tested for a flip, so whatever was queued for them is
    // dropped.
    ClearEdgeQueue(FlipQueue);
}

// A pitch of 0 or less is refused, since the loops over rows and columns would not advance. The
// poll and the stop flag are read once for every step of Y; after a stop the rows built so far
// remain in the map.
bool TRoutingMap::BuildLattice() {
    if (MapPitch <= 0) return false;
    const Integer P = MapPitch;
    std::array<TZeltaMapVertex*, MapLayerIdCount> Buffer{};
    BuildLatticeRow(MinY, Buffer);
    Integer Y = FloorToGrid(MinY + (P / 3) * 5, P);
    for (; Y < MaxY - P / 2; Y += P) {
        if (Y > MinY) BuildLatticeRow(Y, Buffer);
        if ((Poll && Poll()) || (*AbortFlags & MapStopRequested)) return false;
        if (Failed()) return false;
    }
    BuildLatticeRow(MaxY, Buffer);
    ClearEdgeQueue(FlipQueue);
    return !Failed();
}

// ---- Flips and vertex removal ---------------------------------------------------------------

static BinaryAngle Turn(BinaryAngle From, BinaryAngle To) { return WrapBinaryAngle(std::int64_t{To} - From); }

// Detaching reads the ends that deleting clears, so the order matters. The cells are not touched:
// for an obstacle edge, RegisterEdgeInCells has to run first.
static void DropEdge(TRoutingMap& Map, TZeltaMapEdge* E) {
    Map.DetachEdge(E);
    Map.DeleteEdge(E);
}

static TZeltaMapEdge* AddFreeEdgeBetween(TRoutingMap& Map, TZeltaMapVertex* A, TZeltaMapVertex* B) {
    return Map.AddFreeEdge(A, B, DirectionBetween(A, B));
}

// Looks at the triangle counter-clockwise of E at V and at the one beyond its far side. E itself
// is not flipped: the side E3 opposite V gives way to an edge from V to the far corner W when that
// makes better triangles.
bool TRoutingMap::FlipIfBetter(TZeltaMapVertex* V, TZeltaMapEdge* E) {
    if (Failed() || !E || E->IsObstacle() || V->EdgeCount < 2) return false;
    TZeltaMapVertex* Vv = E->FarEnd(V);
    TZeltaMapEdge* E2 = E->NextEdgeAt(V);
    TZeltaMapVertex* M = E2->FarEnd(V);
    // With both ends on the boundary the side may be part of the rim, which has to stay.
    if (IsOnBoundary(M) && IsOnBoundary(Vv)) return false;
    TZeltaMapEdge* E3 = E2->NextEdgeAt(M);
    if (E3->FarEnd(M) != Vv || E->PrevEdgeAt(Vv) != E3) {
        // the ring holds two edges between one pair of vertices
        if (!RemoveDuplicateEdge(E3, E) && !RemoveDuplicateEdge(E3, E2) && !RemoveDuplicateEdge(E, E2)) Fail();
        return false;
    }
    if (E3->IsObstacle()) return false;
    TZeltaMapEdge* E4 = E3->NextEdgeAt(M);
    TZeltaMapVertex* W = E4->FarEnd(M);
    TZeltaMapEdge* A = E3->PrevEdgeAt(Vv);
    // W has to be reached from both ends of E3; otherwise the face beyond is no triangle and there
    // is nothing to flip.
    if (A->FarEnd(Vv) != W || W == V) return false;
    const BinaryAngle AtM = Turn(E2->DirectionAt(M), E4->DirectionAt(M));
    const BinaryAngle AtV = Turn(A->DirectionAt(Vv), E->DirectionAt(Vv));
    const BinaryAngle AtW = Turn(E4->DirectionAt(W), A->DirectionAt(W));
    const BinaryAngle AtOwn = Turn(E->DirectionAt(V), E2->DirectionAt(V));
    // The four corners must form a convex shape at both ends of E3. With a half turn or more
    // there, the new edge would pass through a corner or outside the shape.
    if (AtM >= HalfTurn || AtV >= HalfTurn) return false;
    // The four angles add up to a full turn, so this flips when the two opposite E3 exceed a half
    // turn, the Delaunay test. Angles of 70 and 80 degrees against 100 and 110 flip; a square with
    // 90 everywhere does not, so equal cases cannot flip back and forth.
    if (std::int64_t{AtM} + AtV >= std::int64_t{AtW} + AtOwn) return false;
    DropEdge(*this, E3);
    AddFreeEdgeBetween(*this, V, W);
    return true;
}

// False means that the two edges join different vertices and nothing was done. True means the pair
// was dealt with, which includes marking the map as failed, so the caller must not try further
// pairs.
bool TRoutingMap::RemoveDuplicateEdge(TZeltaMapEdge* A, TZeltaMapEdge* B) {
    const bool Same = (A->Vertices[0] == B->Vertices[0] && A->Vertices[1] == B->Vertices[1]) ||
                      (A->Vertices[0] == B->Vertices[1] && A->Vertices[1] == B->Vertices[0]);
    if (!Same) return false;
    if (A->Vertices[0]->EdgeCount > 2 && A != B) {
        if (A->IsObstacle() && B->IsObstacle()) {
            Fail();
        } else {
            // At most one of the two is an obstacle here, and the free one goes.
            DropEdge(*this, A->IsObstacle() ? B : A);
        }
        return true;
    }
    if (B->Vertices[1] && B->Vertices[1]->EdgeCount < 3) RouterWarning(9564102);
    Fail();
    return true;
}

// Removes the ring edges of a vertex but not the vertex. An obstacle in the ring makes the map
// fail. An inner vertex with more than two edges has its hole filled again; otherwise the edges
// are just dropped.
void TRoutingMap::DissolveVertex(TZeltaMapVertex* V) {
    for (TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R))
        if (R->IsObstacle()) {
            RouterWarning(9508002);
            Fail();
            return;
        }
    if (V->EdgeCount > 2 && !IsOnBoundary(V)) {
        // the far ends of the ring, counter-clockwise, bound the hole the vertex leaves
        std::vector<TZeltaMapVertex*> Link;
        // The ring is copied because dropping an edge changes the links the walk follows.
        std::vector<TZeltaMapEdge*> Ring;
        for (TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) {
            Ring.push_back(R);
            Link.push_back(R->FarEnd(V));
        }
        // the sides of the hole border new triangles: they are tested for a flip again
        if (Triangulated)
            for (std::size_t I = 0; I < Link.size(); ++I)
                if (TZeltaMapEdge* Side = FindRingEdge(Link[I], Link[(I + 1) % Link.size()]);
                    Side && !Side->IsObstacle())
                    PushEdgeUnique(FlipQueue, Side);
        // Every spoke goes before the hole is filled, since the new edges would cross the old
        // ones.
        for (TZeltaMapEdge* R : Ring) DropEdge(*this, R);
        TriangulateHole(std::move(Link));
        return;
    }
    if (V->EdgeCount != 1) RouterWarning(9508004);
    while (TZeltaMapEdge* R = V->FirstEdge) {
        TZeltaMapVertex* Far = R->FarEnd(V);
        DropEdge(*this, R);
        RouterWarning(Far->EdgeCount == 1 ? 9508005 : 9508003);
    }
}

// P lists the corners counter-clockwise; the other way round no corner would count as convex. The
// sides of the hole need not exist yet, which MergeThroughVertex relies on for its merged edge.
// Down to three corners nothing is added, as these bound a triangle already.
bool TRoutingMap::TriangulateHole(std::vector<TZeltaMapVertex*> P) {
    P.erase(std::unique(P.begin(), P.end()), P.end());
    while (P.size() > 1 && P.front() == P.back()) P.pop_back();
    // ears are cut off one by one: a convex corner whose triangle holds no other corner of
    // the hole (every decision exact)
    std::size_t I = 0, Idle = 0;
    while (P.size() > 3 && !Failed()) {
        const std::size_t N = P.size();
        // Idle counts the corners refused in a row. Once it passes the number of corners, all have
        // been tried without success and the map is marked as failed.
        if (Idle > N) {
            RouterWarning(9506001);
            Fail();
            return false;
        }
        I %= N;
        TZeltaMapVertex* A = P[(I + N - 1) % N];
        TZeltaMapVertex* B = P[I];
        TZeltaMapVertex* C = P[(I + 1) % N];
        bool Ear = Orientation(A, B, C) > 0;
        for (std::size_t K = 0; Ear && K < N; ++K) {
            const TZeltaMapVertex* Q = P[K];
            if (Q == A || Q == B || Q == C) continue;
            // A corner lying on a side of the triangle counts as inside, so the cut from A to C
            // cannot run through another corner.
            if (Orientation(A, B, Q) >= 0 && Orientation(B, C, Q) >= 0 && Orientation(C, A, Q) >= 0) Ear = false;
        }
        if (!Ear) {
            ++I;
            ++Idle;
            continue;
        }
        // A and C may already be joined outside the hole, and the ring of a vertex must not hold
        // two edges to one neighbour.
        if (!FindRingEdge(A, C)) AddFreeEdgeBetween(*this, A, C);
        P.erase(P.begin() + static_cast<std::ptrdiff_t>(I));
        Idle = 0;
        // Steps back to A, whose angle has just changed and which may now be an ear.
        if (I > 0) --I;
    }
    return !Failed();
}

static bool SamePiece(const TZeltaMapEdge* A, const TZeltaMapEdge* B) {
    return A->Cold().Primitive == B->Cold().Primitive && A->Cold().Index == B->Cold().Index &&
           A->Cold().HalfWidth == B->Cold().HalfWidth;
}

// Finds at V the other obstacle edge of the same piece, in the ring first and then off the plane.
// Its far end has to be within PieceLength of the far end of E, so that the two could be replaced
// by one edge of allowed length.
TZeltaMapEdge* TRoutingMap::FindContinuationEdge(TZeltaMapVertex* V, TZeltaMapEdge* E) {
    const TZeltaMapVertex* Far = E->FarEnd(V);
    const auto Near = [&](const TZeltaMapVertex* W) {
        const double DX = double(W->X) - Far->X, DY = double(W->Y) - Far->Y;
        return W->Layer == V->Layer && W != V && std::sqrt(DX * DX + DY * DY) <= PieceLength;
    };
    for (TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) {
        if (R == E || !R->IsObstacle() || !SamePiece(R, E)) continue;
        if (R->FarEnd(V) == Far) {
            RouterWarning(9508641);
            continue;
        }
        if (Near(R->FarEnd(V))) return R;
    }
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
        if (N->Edge != E && N->Edge->IsObstacle() && SamePiece(N->Edge, E) && N->Edge->FarEnd(V) != Far &&
            Near(N->Edge->FarEnd(V)))
            return N->Edge;
    return nullptr;
}

// Removes a vertex that is no longer needed; false means it stays. Before triangulation it has to
// be bare. Afterwards at most two obstacle edges may be in its ring, each continued by another,
// and any off-plane edge has to be a shared twin with a continuation.
bool TRoutingMap::TryRemoveVertex(TZeltaMapVertex* V) {
    if (Failed() || !V) return false;
    if (!Triangulated) {
        if (V->EdgeCount > 0 || V->OffPlane) return false;
        RemoveVertex(V);
        return !Failed();
    }
    // the rim of the map and the lattice stay
    if (IsOnBoundary(V) || V->IsLattice()) return false;
    Integer Obstacles = 0;
    for (TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R))
        if (R->IsObstacle()) {
            if (++Obstacles > 2 || !FindContinuationEdge(V, R)) return false;
        }
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
        if (!N->Edge->IsObstacle() || !(N->Edge->KindBits & kbShared) || !FindContinuationEdge(V, N->Edge))
            return false;
    if (Obstacles > 0) return MergeThroughVertex(V);
    RemoveVertex(V);
    return !Failed();
}

// Replaces the pieces P-V and V-Q by one edge P-Q and removes V. The checks come before the first
// change, so a refusal up to there leaves the map as it was; a false after that goes with a failed
// map.
bool TRoutingMap::MergeThroughVertex(TZeltaMapVertex* V) {
    if (Failed()) return false;
    std::vector<TZeltaMapEdge*> Ring;
    std::vector<TZeltaMapEdge*> Pieces;
    for (TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) {
        Ring.push_back(R);
        if (R->IsObstacle()) Pieces.push_back(R);
    }
    if (Pieces.size() != 2 || FindContinuationEdge(V, Pieces[0]) != Pieces[1]) {
        RouterWarning(9508710);
        return false;
    }
    TZeltaMapEdge* E3 = Pieces[0];
    TZeltaMapEdge* E4 = Pieces[1];
    TZeltaMapVertex* P = E3->FarEnd(V);
    TZeltaMapVertex* Q = E4->FarEnd(V);
    // the shared twins at V pair up the same way
    std::vector<std::pair<TZeltaMapEdge*, TZeltaMapEdge*>> Twins;
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) {
        TZeltaMapEdge* T = N->Edge;
        if (T->FarEnd(V) != P) continue;
        TZeltaMapEdge* U = FindContinuationEdge(V, T);
        if (!U || U->FarEnd(V) != Q) {
            RouterWarning(9508349);
            return false;
        }
        Twins.emplace_back(T, U);
    }
    // The pairs must account for every off-plane edge at V, as one left over would still hold V
    // when it is removed.
    if (Integer(Twins.size()) * 2 != [&] {
            Integer Count = 0;
            for (TEdgeNode* N = V->OffPlane; N; N = N->Next) ++Count;
            return Count;
        }())
        return false;
    // the merged edge P-Q must run inside the hole V leaves: the far ends counter-clockwise
    // from P to Q lie right of it, the others left
    std::vector<TZeltaMapVertex*> First{P}, Second{Q};
    bool Between = true;
    // Walks the ring from the edge after E3 and changes sides at E4. With a ring of E3, a, E4, b
    // the outlines become P, a, Q and Q, b, P, both counter-clockwise.
    for (std::size_t K = 0, Start = std::find(Ring.begin(), Ring.end(), E3) - Ring.begin(); K + 1 < Ring.size(); ++K) {
        TZeltaMapEdge* R = Ring[(Start + 1 + K) % Ring.size()];
        if (R == E4) {
            Between = false;
            continue;
        }
        TZeltaMapVertex* W = R->FarEnd(V);
        // A far end on the wrong side, or exactly on the line P-Q, would have the merged edge
        // cross a neighbouring edge or run through a vertex.
        if (Orientation(P, Q, W) != (Between ? -1 : 1)) return false;
        (Between ? First : Second).push_back(W);
    }
    First.push_back(Q);
    Second.push_back(P);
    // with no far end on a side the triangle P, V, Q has P-Q already: only a free one gives way
    TZeltaMapEdge* Existing = FindRingEdge(P, Q);
    if (Existing && Existing->IsObstacle()) return false;
    if (Existing) DropEdge(*this, Existing);
    const Integer Layer = V->Layer;
    for (TZeltaMapEdge* R : Ring) {
        if (R->IsObstacle()) {
            // The cells are cleared while the edge still has its ends, from which they are worked
            // out.
            RegisterEdgeInCells(R, Layer, 1);
            DetachEdge(R);
        } else {
            DropEdge(*this, R);
        }
    }
    const auto Merged = [&](const TZeltaMapEdge* From) {
        return NewPrimitiveEdge(From->Cold().Primitive, From->Cold().Index, From->KindBits, From->Flags,
                                From->Cold().HalfWidth, Q, P);
    };
    TZeltaMapEdge* M = Merged(E3);
    // An outline of two corners is just the line P-Q and encloses nothing.
    if (First.size() > 2) TriangulateHole(First);
    if (Second.size() > 2) TriangulateHole(Second);
    if (Failed()) return false;
    RegisterEdgeInCells(M, Layer, 0);
    AttachEdge(P, Q, M);
    DeleteEdge(E3);
    DeleteEdge(E4);
    for (auto [T, U] : Twins) {
        for (TZeltaMapEdge* Old : {T, U}) {
            RegisterEdgeInCells(Old, Layer, 1);
            DetachEdge(Old);
        }
        TZeltaMapEdge* N = Merged(T);
        // The merged main edge takes the direction P-Q in the rings, so the twin stays in the
        // off-plane lists and carries the shared bit.
        N->KindBits |= kbShared;
        RegisterEdgeInCells(N, Layer, 0);
        AttachOffPlaneEdge(N);
        DeleteEdge(T);
        DeleteEdge(U);
    }
    RemoveVertex(V);
    if (Failed()) return false;
    // The longer piece may let P or Q go in turn, so a chain shrinks step by step until
    // PieceLength or another check stops it. A refusal there is no failure; just the state of the
    // map decides the result.
    if (!TryRemoveVertex(P)) TryRemoveVertex(Q);
    return !Failed();
}

// Finds an edge of the given piece at V that stays at the same point, with its far end on Layer,
// such as a step between layers. When there is none a warning is given and the result is null.
TZeltaMapEdge* TRoutingMap::FindPointEdge(TZeltaMapVertex* V, const TZeltaPrimitive* Primitive, Integer Layer,
                                          Integer HalfWidth, Integer Index) const {
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) {
        TZeltaMapEdge* E = N->Edge;
        const TZeltaMapVertex* Far = E->FarEnd(V);
        if (E->IsObstacle() && E->Cold().Primitive == Primitive && E->Cold().Index == Index &&
            E->Cold().HalfWidth == HalfWidth && Far->Layer == Layer && Far->X == V->X && Far->Y == V->Y)
            return E;
    }
    RouterWarning(9502518);
    return nullptr;
}

// Finds the next segment of a piece leading away from V. Avoid keeps the walk from turning back to
// where it came from, and edges that stay at the point of V are passed over. The off-plane list
// comes first, since shared segments are kept there.
TZeltaMapEdge* TRoutingMap::FindChainEdge(TZeltaMapVertex* V, const TZeltaPrimitive* Primitive,
                                          const TZeltaMapVertex* Avoid, Integer Layer, Integer HalfWidth,
                                          Integer Index) const {
    const auto Fits = [&](const TZeltaMapEdge* E) {
        const TZeltaMapVertex* Far = E->FarEnd(V);
        return E->IsObstacle() && E->Cold().Primitive == Primitive && E->Cold().Index == Index &&
               E->Cold().HalfWidth == HalfWidth && Far->Layer == Layer && Far != V && Far != Avoid &&
               (Far->X != V->X || Far->Y != V->Y);
    };
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
        if (Fits(N->Edge)) return N->Edge;
    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E))
        if (Fits(E)) return E;
    RouterWarning(9502518);
    return nullptr;
}

// Takes a lattice point out on its layer and, through the edges between layers, on the others too.
// The mark is cleared first so that the recursion does not come back to this vertex.
void TRoutingMap::RemoveLatticeVertex(TZeltaMapVertex* V) {
    if (Failed()) return;
    V->Flags &= ~vfLattice;
    std::vector<TZeltaMapEdge*> OffPlaneEdges;
    // The list is copied because dropping edges and the recursion both change it.
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) OffPlaneEdges.push_back(N->Edge);
    for (TZeltaMapEdge* E : OffPlaneEdges) {
        // a spare via goes with its lattice column; other obstacles stay
        const bool Spare = E->Cold().Primitive && E->Cold().Primitive->Kind == rkSpareVia;
        if (E->IsObstacle() && !Spare) continue;
        // The recursion may have deleted an edge that is still in the copy.
        if (E->IsDetached()) continue;
        if (Spare) RegisterEdgeInCells(E, E->Vertices[0]->Layer, 1);
        // Read before DropEdge, which clears the ends.
        TZeltaMapVertex* Other = E->FarEnd(V);
        DropEdge(*this, E);
        // the rim of the map stays whole
        if (Other != V && Other->IsLattice() && !IsOnBoundary(Other)) RemoveLatticeVertex(Other);
    }
    if (IsOnBoundary(V)) return;
    bool Holds = false;
    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) Holds = Holds || E->IsObstacle();
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) Holds = Holds || N->Edge->IsObstacle();
    // A vertex that still carries an obstacle stays, now as an ordinary vertex, since its lattice
    // mark is gone.
    if (Holds) {
        if (V->EdgeCount < 2) RouterWarning(9509108);
        return;
    }
    RemoveVertex(V);
}

// Measures from the lattice point to the outline of the obstacle and corrects for a clearance that
// differs from the default. At distance 900, half-width 200, default 250, clearance 300 and
// keep-out 600 the sum is 50, which is far enough; at distance 800 it is -50, too close. The ends
// of the edge itself and the rim are exempt.
bool TRoutingMap::IsLatticeVertexTooClose(const TZeltaMapVertex* V, const TZeltaMapEdge* E) const {
    if (!V->IsLattice() || IsOnBoundary(V) || V == E->Vertices[0] || V == E->Vertices[1]) return false;
    const TZeltaMapVertex* A = E->Vertices[0];
    const TZeltaMapVertex* B = E->Vertices[1];
    const std::int64_t Outline =
        std::int64_t{GridPointToSegmentDistance(V->X, V->Y, A->X, A->Y, B->X, B->Y, DatabaseGrid)} -
        E->Cold().HalfWidth;
    const std::int64_t Clearance = PrimitiveClearance ? PrimitiveClearance(E->Cold().Primitive) : DefaultClearance;
    return Outline + DefaultClearance - Clearance - LatticeKeepOut < 0;
}

// Works off flips first and then the lattice tests. The outer loop is needed because removing a
// lattice vertex fills a hole and so queues new edges for flips.
void TRoutingMap::ProcessFlipQueues() {
    while ((!FlipQueue.Empty() || !LatticeQueue.Empty()) && !Failed()) {
        while (!FlipQueue.Empty() && !Failed()) {
            TZeltaMapEdge* E = PopEdge(FlipQueue);
            if (E->IsDetached()) continue;
            // An edge with exactly one lattice end is queued for the distance test. This comes
            // before the NoFlip check, so lattice points are still removed when flips are switched
            // off.
            if (E->Vertices[0]->IsLattice() != E->Vertices[1]->IsLattice()) PushEdgeUnique(LatticeQueue, E);
            if (NoFlip) continue;
            TZeltaMapVertex* A = E->Vertices[0];
            TZeltaMapVertex* B = E->Vertices[1];
            // Together the four calls test the outer sides of the two triangles beside E. After a
            // success the new edge is in the queue and carries the work on.
            if (FlipIfBetter(A, E)) continue;
            // FlipIfBetter can return false and still have dropped E as a duplicate, so E is
            // checked again before every further use.
            if (!E->IsDetached() && FlipIfBetter(A, E->PrevEdgeAt(A))) continue;
            if (!E->IsDetached() && FlipIfBetter(B, E)) continue;
            if (!E->IsDetached()) FlipIfBetter(B, E->PrevEdgeAt(B));
        }
        while (!LatticeQueue.Empty() && !Failed()) {
            TZeltaMapEdge* E = PopEdge(LatticeQueue);
            // DeleteEdge takes an edge out of this queue, so one without ends here means that the
            // structure is broken.
            if (E->IsDetached()) {
                Fail();
                return;
            }
            TZeltaMapVertex* Lattice = E->Vertices[0]->IsLattice() ? E->Vertices[0] : E->Vertices[1];
            TZeltaMapVertex* Other = E->FarEnd(Lattice);
            // The lattice marks may have changed since the edge was queued, so they are read
            // again.
            if (Other->IsLattice() || IsOnBoundary(Lattice)) continue;
            // a via on the lattice point would come too near an obstacle at the other end
            bool Near = false;
            for (TZeltaMapEdge* R = Other->FirstEdge; R && !Near; R = Other->NextRingEdge(R))
                Near = R->IsObstacle() && IsLatticeVertexTooClose(Lattice, R);
            for (TEdgeNode* N = Other->OffPlane; N && !Near; N = N->Next)
                Near = N->Edge->IsObstacle() && IsLatticeVertexTooClose(Lattice, N->Edge);
            if (Near) RemoveLatticeVertex(Lattice);
        }
    }
}

// Records are numbered from 1, and slot 0 stays null. A count of 0 or less leaves just that slot.
void TRoutingMap::AllocConnectionMapRecords(Integer Count) {
    EnsureHeap();
    ConnectionRecords.assign(std::size_t(std::max(Count, 0)) + 1, nullptr);
    for (Integer I = 1; I <= Count; ++I)
        ConnectionRecords[I] = new (AllocRouterBlock(MapHeap, sizeof(TConnectionMapRecord))) TConnectionMapRecord;
}

// Empties the map so that it can be built again. Everything that points into the heap has to be
// reset along with it: a free node or a half-used block left over would hand out released memory.
void TRoutingMap::Clear() {
    for (auto& Grid : Cells) std::vector<TMapCell>().swap(Grid);
    for (auto& Marks : CellMarks) std::vector<Byte>().swap(Marks);
    FlipQueue = LatticeQueue = SpareViaQueue = BlockedEdges = TEdgeQueue{};
    ConnectionRecords.clear();
    FreeNodes = nullptr;
    Vertices = Edges = PotentialVias = nullptr;
    VertexTotal = EdgeTotal = ViaTotal = 0;
    EdgeNumbers = 0;
    EnteredVias.clear();
    std::vector<TPotentialViaHead>().swap(ViaHeads);
    HeadBase = 0;
    HeadsDropped = false;
    // The byte arrays keep an entry 0, so that the first edge or via, number 1, finds its own
    // entry at index 1.
    std::vector<Byte>(1, 0).swap(SearchBytes);
    std::vector<Byte>(1, 0).swap(ViaBytes);
    std::vector<Cardinal>(1, 0).swap(EdgeNets);
    std::unordered_map<const TNet*, Cardinal>().swap(NetNumbers);
    SearchBytesInUse.clear();
    ViaBytesInUse.clear();
    ViaNumbers = 0;
    MarkedEdges.clear();
    MarkedVertices.clear();
    MarkedEdgesComplete = true;
    RowCount = ColumnCount = 0;
    Built = false;
    // every object lives in the heap: one call frees them all
    DestroyRouterHeap(MapHeap);
    MapHeapGeneration = 0;
    VertexBlock = EdgeBlock = ViaBlock = TLinedBlock{};
}

// ---- Structure checks ------------------------------------------------------------------------

std::vector<std::string> CheckRoutingMap(const TRoutingMap& Map) {
    // Collects at most 50 texts and changes nothing in the map. An empty result means that none of
    // the checks below found a fault.
    std::vector<std::string> Faults;
    const auto Fault = [&](const TZeltaMapVertex* V, const std::string& Text) {
        if (Faults.size() < 50)
            Faults.push_back(Text + " at (" + std::to_string(V->X) + ", " + std::to_string(V->Y) + ") layer " +
                             std::to_string(V->Layer));
    };
    // A pointer found in a ring is looked up in this set before it is followed, so an edge that
    // was deleted but not detached is reported.
    std::unordered_set<const TZeltaMapEdge*> Live;
    for (const TZeltaMapEdge* E = Map.FirstListedEdge(); E; E = E->NextInList()) Live.insert(E);

    for (auto* O = Map.VertexList(); O; O = O->NextInList) {
        const auto* V = static_cast<const TZeltaMapVertex*>(O);
        if (const TMapCell* Cell = Map.CellAt(V->X, V->Y, V->Layer)) {
            if (std::find(Cell->Vertices.begin(), Cell->Vertices.end(), V) == Cell->Vertices.end())
                Fault(V, "vertex not in its cell");
        } else {
            Fault(V, "vertex on a layer without cells");
        }
        // the ring: circular, linked both ways, strictly ascending from the first edge
        Integer Count = 0;
        const TZeltaMapEdge* E = V->FirstEdge;
        // Below every direction, so a first edge at 0 still counts as ascending.
        BinaryAngle Last = -1;
        bool Broken = false;
        // The count bounds the walk for a ring that does not lead back to its first edge.
        while (E && Count <= V->EdgeCount) {
            if (!Live.count(E) || (E->Vertices[0] != V && E->Vertices[1] != V)) {
                Fault(V, "ring edge not of the vertex");
                Broken = true;
                break;
            }
            if (E->IsOffPlane()) Fault(V, "off-plane edge in a ring");
            if (E->Layer != E->Vertices[0]->Layer) Fault(V, "ring edge with a wrong layer");
            if (E->Vertices[0] == V) {
                const TZeltaMapVertex* W = E->Vertices[1];
                if (std::max(std::abs(std::int64_t{W->X} - V->X), std::abs(std::int64_t{W->Y} - V->Y)) >
                    Map.ReachOf(*V))
                    Fault(V, "ring edge beyond the reach of its end 0");
            }
            const BinaryAngle D = E->DirectionAt(V);
            if (D <= Last) Fault(V, "ring not strictly ascending");
            Last = D;
            const TZeltaMapEdge* N = E->NextEdgeAt(V);
            if (!N || N->PrevEdgeAt(V) != E) {
                Fault(V, "ring links disagree");
                Broken = true;
                break;
            }
            ++Count;
            E = N;
            if (E == V->FirstEdge) break;
        }
        if (!Broken && Count != V->EdgeCount) Fault(V, "edge count differs from the ring");
        if (!Broken) {
            bool Obstacle = false;
            for (const TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) Obstacle |= R->IsObstacle();
            if (Obstacle != ((V->Flags & vfObstacleRing) != 0)) Fault(V, "obstacle-ring mark differs from the ring");
        }
        for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
            if (!Live.count(N->Edge) || (N->Edge->Vertices[0] != V && N->Edge->Vertices[1] != V) ||
                (!N->Edge->IsOffPlane() && !N->Edge->IsObstacle()))
                Fault(V, "stray off-plane edge");
            else if (Map.Triangulated && !N->Edge->IsOffPlane()) {
                // beside the ring only as the twin of another primitive's obstacle edge
                const TZeltaMapEdge* Twin = Map.FindRingEdge(V, N->Edge->FarEnd(V));
                if (!(N->Edge->KindBits & kbShared) || !Twin || !Twin->IsObstacle())
                    Fault(V, "off-plane obstacle edge without its twin in the ring");
            }
        if (Broken || !Map.Triangulated) continue;
        if (V->EdgeCount == 0 && !Map.IsOnBoundary(V)) Fault(V, "inner vertex without edges");
        // every face beside the ring is a triangle, the outer face excepted
        for (const TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) {
            const TZeltaMapVertex* A = V;
            const TZeltaMapEdge* S = R;
            bool AllOnRim = Map.IsOnBoundary(V);
            Integer Steps = 0;
            // twice the signed area: an inner face is walked clockwise, the outer one the other way
            long double Area = 0;
            do {
                const TZeltaMapVertex* B = S->FarEnd(A);
                Area += (long double)A->X * B->Y - (long double)B->X * A->Y;
                S = S->NextEdgeAt(B);
                A = B;
                AllOnRim = AllOnRim && Map.IsOnBoundary(A);
                ++Steps;
            } while (A != V && Steps < 100000);
            // The walk (0,0), (0,1), (1,0) adds up to -1, an inner face, which must have three
            // sides. A positive sum is the outer face, which must touch nothing but rim vertices.
            if (Area < 0 ? Steps != 3 : !AllOnRim || Area == 0) Fault(V, "face of " + std::to_string(Steps) + " edges");
        }
        // on the rim the outer face lies beyond the sides of the rectangle
        if (Map.IsOnBoundary(V) && V->EdgeCount > 1) {
            // A rim vertex has exactly one gap of a half turn or more, towards the outside: a half
            // turn on a side and three quarters at a corner. The two edges that bound it must run
            // along the rim.
            Integer Open = 0;
            for (const TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R)) {
                const TZeltaMapEdge* N = R->NextEdgeAt(V);
                const BinaryAngle Span = WrapBinaryAngle(std::int64_t{N->DirectionAt(V)} - R->DirectionAt(V));
                if (Span < HalfTurn) continue;
                ++Open;
                const TZeltaMapVertex* P = R->FarEnd(V);
                const TZeltaMapVertex* Q = N->FarEnd(V);
                const auto Along = [&](const TZeltaMapVertex* W) {
                    return (W->X == V->X && (V->X == Map.MinX || V->X == Map.MaxX)) ||
                           (W->Y == V->Y && (V->Y == Map.MinY || V->Y == Map.MaxY));
                };
                if (!Along(P) || !Along(Q)) Fault(V, "rim of the map broken");
            }
            if (Open != 1) Fault(V, "rim of the map broken");
        }
    }
    // The reverse of the walk above: every attached edge must be found at both its ends, in the
    // ring or in the off-plane list as its kind demands.
    for (const TZeltaMapEdge* E : Live) {
        if (E->IsDetached()) continue;
        for (Integer K = 0; K < 2; ++K) {
            const TZeltaMapVertex* V = E->Vertices[K];
            // without triangulation obstacle segments hang in their ends' off-plane lists
            const bool InRing = [&] {
                for (const TZeltaMapEdge* R = V->FirstEdge; R; R = V->NextRingEdge(R))
                    if (R == E) return true;
                return false;
            }();
            const bool Twin = E->IsObstacle() && (!Map.Triangulated || (E->KindBits & kbShared));
            const bool In = E->IsOffPlane() ? V->HasOffPlaneEdge(E) : InRing || (Twin && V->HasOffPlaneEdge(E));
            if (!In) Fault(V, "edge missing at its end");
        }
        if (E->IsObstacle() && !E->IsOffPlane()) {
            const TZeltaMapVertex* A = E->Vertices[0];
            if (A->Layer == E->Vertices[1]->Layer && Map.HasCells(A->Layer)) {
                Integer C0, R0, C1, R1;
                const Integer H = E->Cold().HalfWidth;
                Map.CellIndexOf(std::min(A->X, E->Vertices[1]->X) - H, std::min(A->Y, E->Vertices[1]->Y) - H, C0, R0);
                Map.CellIndexOf(std::max(A->X, E->Vertices[1]->X) + H, std::max(A->Y, E->Vertices[1]->Y) + H, C1, R1);
                for (Integer C = C0; C <= C1; ++C)
                    for (Integer R = R0; R <= R1; ++R) {
                        const auto& L = Map.GetCell(C, R, A->Layer)->Edges;
                        if (std::find(L.begin(), L.end(), E) == L.end()) {
                            Fault(A, "obstacle edge missing from a cell");
                            // Moves the outer loop past its end, so one edge is reported once and
                            // not for every cell.
                            C = C1 + 1;
                            break;
                        }
                    }
            }
        }
        if (((E->Flags & efPotentialVias) != 0) != (E->Cold().PotentialVias != nullptr))
            Fault(E->Vertices[0], "potential-via mark differs from the edge's list");
        if (((E->Flags & efOnePotentialVia) != 0) !=
            (E->Cold().PotentialVias &&
             !E->Cold().PotentialVias->NextOf[E->Cold().PotentialVias->Edges[0] == E ? 0 : 1]))
            Fault(E->Vertices[0], "one-via mark differs from the edge's list");
        if (((E->Flags & efSpareVia) != 0) != (E->Cold().Primitive && E->Cold().Primitive->Kind == rkSpareVia))
            Fault(E->Vertices[0], "spare-via mark differs from the edge's primitive");
        if (const TPotentialViaHead* H = Map.PotentialViaHeadOf(E->Number)) {
            const TZeltaMapPotentialVia* P = E->Cold().PotentialVias;
            if (Map.HeadVia(*H) != P || Map.HeadOther(*H) != (P ? P->Edges[P->Edges[0] == E ? 1 : 0] : nullptr))
                Fault(E->Vertices[0], "potential-via head differs from the edge's list");
        } else if (E->Number != 0 && E->Cold().PotentialVias && Map.PotentialViaHeadsKept()) {
            Fault(E->Vertices[0], "potential-via head missing");
        }
        // Follows the edge's own list and looks for every via in the list of its other edge, since
        // a via linked on one side would survive the deletion of the other edge.
        for (const TZeltaMapPotentialVia* P = E->Cold().PotentialVias; P; P = P->NextOf[P->Edges[0] == E ? 0 : 1]) {
            const TZeltaMapEdge* Other = P->Edges[0] == E ? P->Edges[1] : P->Edges[0];
            bool Found = false;
            for (const TZeltaMapPotentialVia* Q = Other->Cold().PotentialVias; Q;
                 Q = Q->NextOf[Q->Edges[0] == Other ? 0 : 1])
                if (Q == P) Found = true;
            if (!Found) Fault(E->Vertices[0], "potential via in the list of one edge only");
        }
    }
    return Faults;
}

}  // namespace trazelle::autoroute
