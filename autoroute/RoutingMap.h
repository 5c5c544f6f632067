// The routing map: per layer a planar graph of vertices (ends of obstacle segments and the
// points of a coarse lattice) joined by obstacle edges (the segments) and free edges that cut
// the free space into triangles, layer-to-layer edges between the vertices of one point on two
// layers, potential vias where edges of two layers cross in plan, and a grid of cells per layer
// that finds what lies near a point.
//
// Every object of the map (vertices, edges, potential vias, queue and off-plane nodes, the
// connection records) comes from the map's private heap and goes with it in one call: the map's
// objects own no other memory. A ring is the circular list of a vertex's edges in the layer's
// plane, sorted by ascending direction as seen from the vertex.
#pragma once

#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterMemory.h"
#include "model/base/BaseType.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace trazelle {
class TNet;
}

namespace trazelle::autoroute {

class TZeltaPrimitive;
class TSpareVia;
class TWidthClasses;
struct TZeltaMapEdge;

inline constexpr Integer MapLayerIdCount = 83;
inline constexpr Integer MaxCellsPerAxis = 100;
// The bits of the failure word that map operations test before they change a ring (only the
// engine-failure bit, 4, is ever set among them).
inline constexpr Cardinal MapFailureMask = 0x86;
inline constexpr Cardinal MapEngineFailure = 4;
inline constexpr Cardinal MapStopRequested = 1;

// Vertex flag bits.
// an edge of which the vertex is end 0 may carry efChanged: the clearing of the search marks
// walks the vertex's ring to refresh it (set with the edge's mark, see MarkEdgeChanged)
inline constexpr Byte vfRefresh = 1 << 0;
inline constexpr Byte vfEscape = 1 << 1;
// an obstacle edge is in the vertex's ring (kept by the ring's insertion and removal), so that a
// search that reaches the vertex away from copper need not walk a ring of free edges
inline constexpr Byte vfObstacleRing = 1 << 2;
inline constexpr Byte vfLattice = 1 << 3;
inline constexpr Byte vfChanged = 1 << 4;
inline constexpr Byte vfVisited = 1 << 5;
inline constexpr Byte vfSearchMark = 1 << 6;
inline constexpr Byte vfFixed = 1 << 7;

// Edge flag bits.
inline constexpr Word efBlocked = 1 << 0;
inline constexpr Word efObstacle = 1 << 1;
// the edge's list of potential vias is not empty (kept by the map with the list, so that a
// search tells it from the edge itself, not its cold part)
inline constexpr Word efPotentialVias = 1 << 2;
inline constexpr Word efChanged = 1 << 3;
inline constexpr Word efSqueeze0 = 1 << 4;
inline constexpr Word efSqueeze1 = 1 << 5;
inline constexpr Word efEscape0 = 1 << 6;
inline constexpr Word efEscape1 = 1 << 7;
inline constexpr Word efPotentialViasStale = 1 << 8;
// the edge is a piece of a spare via (set by the map from its primitive's kind, which never
// changes), so that a search tells it from the edge itself without loading the
// primitive
inline constexpr Word efSpareVia = 1 << 9;
// the edge's list of potential vias holds exactly one (kept by the map with the list), so that
// a search that entered that via from the other edge passes the list by without loading it
inline constexpr Word efOnePotentialVia = 1 << 10;
// the edge waits in the flip queue, in the lattice queue (kept by the queues themselves)
inline constexpr Word efInFlipQueue = 1 << 14;
inline constexpr Word efInLatticeQueue = 1 << 15;

// Kind bits of an obstacle edge.
inline constexpr Word kbSquareEnded = 1 << 0;
inline constexpr Word kbGoal = 1 << 1;
inline constexpr Word kbClearing = 1 << 2;
inline constexpr Word kbShared = 1 << 3;
inline constexpr Word kbFixed = 1 << 4;
inline constexpr Word kbPushBlocked = 0x1E0;  // pushes toward +y, -y, +x, -x blocked
inline constexpr Word kbBoardObstacle = 1 << 9;
inline constexpr Word kbObstacle = 0x210;
inline constexpr Word kbSquareObstacle = 0x211;

// A link of a chain of edges: the edge queues and the off-plane lists of the vertices.
struct TEdgeNode {
    TEdgeNode* Next = nullptr;
    TZeltaMapEdge* Edge = nullptr;
};

// A chain of edge nodes with its head.
struct TEdgeQueue {
    TEdgeNode* Head = nullptr;
    bool Empty() const { return Head == nullptr; }
};

struct TZeltaMapObject {
    TZeltaMapObject* NextInList = nullptr;
    TZeltaMapObject* PrevInList = nullptr;
};

struct TMapCell;

// The fields of a vertex that a search reads, before the list links: with the map's vertices
// on cache-line boundaries a vertex is one line.
struct TZeltaMapVertexFields {
    TZeltaMapEdge* FirstEdge = nullptr;
    TEdgeNode* OffPlane = nullptr;  // layer-to-layer and zero-length edges at the vertex
    TZeltaMapEdge* BackEdge = nullptr;
    // the note of the cell that lists the vertex (TMapCell::Marked), nil when none: marking a
    // vertex writes it without a load of the cell
    Byte* CellMark = nullptr;
    Integer EdgeCount = 0;
    Integer X = 0, Y = 0;
    Byte Layer = 0;
    Byte Flags = 0;
    // the largest distance in x or in y to the far end of a ring edge of which the vertex is end
    // 0, of every such edge it has had (it never shrinks), in steps of the map's reach unit
    // (TRoutingMap::ReachStep), rounded up; ReachUnknown when larger
    Word Reach = 0;
};

struct TZeltaMapVertex : TZeltaMapVertexFields, TZeltaMapObject {
    bool IsLattice() const { return (Flags & vfLattice) != 0; }
    Integer GetEdgeCount() const { return EdgeCount; }
    // The n-th ring edge from the first, nil when n is not below the count.
    TZeltaMapEdge* GetEdge(Integer N) const;
    // The ring edge after the given one, nil after the last.
    inline TZeltaMapEdge* NextRingEdge(const TZeltaMapEdge* Edge) const;
    void InsertRingEdge(TZeltaMapEdge* Edge);
    void RemoveRingEdge(TZeltaMapEdge* Edge);
    bool HasOffPlaneEdge(const TZeltaMapEdge* Edge) const;
};

struct TZeltaMapPotentialVia : TZeltaMapObject {
    TZeltaMapEdge* Edges[2] = {};
    TZeltaMapPotentialVia* NextOf[2] = {};  // next in edge 0's and in edge 1's list
    // the via's number in its map, 1 up as they are made (0: made outside a map); a search keeps
    // the via's state in the map's word by this number (TRoutingMap::ViaStateOf)
    Cardinal Number = 0;
    // the state of a via without a number: 0, or entered from edge 0 (1) or from edge 1 (2)
    Byte SearchState = 0;
    Byte Flags = 0;
    Byte FitClass = 0;
    Byte Costs[4] = {};
};

// The first potential via of an edge's list with the via's other edge, kept by the map by edge
// number with the list, so that a search loads the via and the edge beyond it side by side,
// without the edge's cold part (where the list starts). Each is kept as a 32-bit count of
// cache lines from the map's base (read through TRoutingMap::HeadVia and HeadOther): 8 bytes an
// edge number, so that the heads of neighbouring edges share a line.
struct TPotentialViaHead {
    static constexpr std::int32_t NoLine = INT32_MIN;
    std::int32_t Via = NoLine;
    std::int32_t Other = NoLine;
};

inline constexpr std::size_t MapLineSize = 64;

// The parts of an edge that a search reads rarely (the list links, the potential vias, the
// primitive and the piece's geometry): one line, kept at a fixed distance after the edge
// (EdgeColdOffset), so that the edges a search reads lie side by side.
struct TZeltaMapEdgeCold : TZeltaMapObject {
    TZeltaMapPotentialVia* PotentialVias = nullptr;
    TZeltaPrimitive* Primitive = nullptr;
    const void* BoardPrimitive = nullptr;
    BinaryAngle Direction = 0;
    Integer HalfWidth = 0;
    Integer ExtraCost = 0;
    Word Index = 0;
};

// The map makes edges in blocks of EdgesPerBlock: first the edges, one line each, then their
// cold parts in the same order, so that an edge's cold part lies EdgeColdOffset bytes after it.
inline constexpr std::size_t EdgesPerBlock = 64;
inline constexpr std::ptrdiff_t EdgeColdOffset = std::ptrdiff_t(EdgesPerBlock * MapLineSize);

struct TZeltaMapEdgeHolder;

// An edge of the map: the fields a search reads on every edge it meets (the ring links, the
// ends, the stamp and the flags), one cache line; the rest is on its cold part (Cold()). An edge
// is made only by a map or inside a TZeltaMapEdgeHolder, which both lay the cold part where
// Cold() finds it.
struct TZeltaMapEdge {
    TZeltaMapEdge* Next[2] = {};
    TZeltaMapEdge* Prev[2] = {};
    TZeltaMapVertex* Vertices[2] = {};
    // the width classes (at most 64) of the free wedges on the left (0) and on the right (1)
    SmallInt FreeWidth[2] = {};
    // the edge's number in its map, 1 up in the order the edges were made (0: an edge made
    // outside a map); the search keeps what it learns of an edge in arrays by this number
    Cardinal Number = 0;
    Word StepCost = 0;
    Word Flags = 0;
    Word KindBits = 0;
    // the stamp a search left on the edge where the map's words by number do not hold it (see
    // TRoutingMap::StampOf): read the stamp through the map
    Byte SearchStamp = 0;
    // the layer of end 0 (set with the ends by the map), so that a look at an edge's layer
    // need not load its vertex
    Byte Layer = 0;

    TZeltaMapEdgeCold& Cold() {
        return *reinterpret_cast<TZeltaMapEdgeCold*>(reinterpret_cast<std::byte*>(this) + EdgeColdOffset);
    }
    const TZeltaMapEdgeCold& Cold() const {
        return *reinterpret_cast<const TZeltaMapEdgeCold*>(reinterpret_cast<const std::byte*>(this) + EdgeColdOffset);
    }
    // The edge of a cold part, as a walk of the map's list of edges meets it (nil for nil).
    static TZeltaMapEdge* OfListObject(TZeltaMapObject* Object) {
        return Object ? reinterpret_cast<TZeltaMapEdge*>(
                            reinterpret_cast<std::byte*>(static_cast<TZeltaMapEdgeCold*>(Object)) - EdgeColdOffset)
                      : nullptr;
    }
    static const TZeltaMapEdge* OfListObject(const TZeltaMapObject* Object) {
        return OfListObject(const_cast<TZeltaMapObject*>(Object));
    }
    // The next edge of the map's list, nil after the last.
    TZeltaMapEdge* NextInList() const { return OfListObject(Cold().NextInList); }

    Integer EndIndexOf(const TZeltaMapVertex* V) const { return Vertices[0] == V ? 0 : 1; }
    BinaryAngle DirectionFrom(Integer End) const {
        return End == 0 ? Cold().Direction : OppositeAngle(Cold().Direction);
    }
    BinaryAngle DirectionAt(const TZeltaMapVertex* V) const { return DirectionFrom(EndIndexOf(V)); }
    TZeltaMapEdge* NextEdgeAt(const TZeltaMapVertex* V) const { return Next[EndIndexOf(V)]; }
    TZeltaMapEdge* PrevEdgeAt(const TZeltaMapVertex* V) const { return Prev[EndIndexOf(V)]; }
    TZeltaMapEdge* GetNextEdge(Integer End) const { return Next[End]; }
    TZeltaMapEdge* GetPrevEdge(Integer End) const { return Prev[End]; }
    TZeltaMapVertex* FarEnd(const TZeltaMapVertex* V) const { return Vertices[0] == V ? Vertices[1] : Vertices[0]; }
    bool IsDetached() const { return Vertices[0] == nullptr; }
    bool IsObstacle() const { return (Flags & efObstacle) != 0; }
    // Layer-to-layer or zero-length: kept in the off-plane lists of its ends, in no ring.
    bool IsOffPlane() const;
    Integer GetLength() const;

private:
    // (an edge alone would have no cold part: see TZeltaMapEdgeHolder)
    TZeltaMapEdge() = default;
    TZeltaMapEdge(const TZeltaMapEdge&) = default;
    TZeltaMapEdge& operator=(const TZeltaMapEdge&) = default;
    friend class TRoutingMap;
    friend struct TZeltaMapEdgeHolder;
};

// An edge made outside a map (a probe, a copy), with its cold part at the edge's distance.
// A copy of a holder or of an edge copies both parts.
struct TZeltaMapEdgeHolder {
    TZeltaMapEdgeHolder() = default;
    explicit TZeltaMapEdgeHolder(const TZeltaMapEdge& From) : Edge(From), ColdPart(From.Cold()) {}
    TZeltaMapEdgeHolder(const TZeltaMapEdgeHolder& From) : TZeltaMapEdgeHolder(From.Edge) {}
    TZeltaMapEdgeHolder& operator=(const TZeltaMapEdgeHolder& From) {
        Edge = From.Edge;
        ColdPart = From.ColdPart;
        return *this;
    }
    TZeltaMapEdge* operator->() { return &Edge; }
    const TZeltaMapEdge* operator->() const { return &Edge; }
    TZeltaMapEdge& operator*() { return Edge; }
    const TZeltaMapEdge& operator*() const { return Edge; }

    TZeltaMapEdge Edge;

private:
    std::byte Gap[EdgeColdOffset - sizeof(TZeltaMapEdge)];
    TZeltaMapEdgeCold ColdPart;
};

inline TZeltaMapEdge* TZeltaMapVertex::NextRingEdge(const TZeltaMapEdge* Edge) const {
    TZeltaMapEdge* N = Edge->NextEdgeAt(this);
    return N == FirstEdge ? nullptr : N;
}

inline constexpr Word ReachUnknown = 0xFFFF;

// Marks the edge changed (with the further flags), and its end 0 as a vertex whose ring the
// next clearing of the search marks walks for the refresh.
inline void MarkEdgeChanged(TZeltaMapEdge& E, Word Also = 0) {
    E.Flags |= efChanged | Also;
    if (E.Vertices[0]) E.Vertices[0]->Flags |= vfRefresh;
}

static_assert(sizeof(TZeltaMapEdge) == MapLineSize && sizeof(TZeltaMapEdgeCold) <= MapLineSize);
static_assert(sizeof(TZeltaMapEdgeHolder) == EdgeColdOffset + sizeof(TZeltaMapEdgeCold));
static_assert(sizeof(TZeltaMapVertex) <= MapLineSize && sizeof(TZeltaMapPotentialVia) <= MapLineSize);

// A link of a connection's list of conflict records (from the map's heap, recycled).
struct TConflictRecord;
struct TConflictLink {
    TConflictLink* Next = nullptr;
    TConflictRecord* Record = nullptr;
};
struct TConflictList {
    TConflictLink* Head = nullptr;
    TConflictLink* Tail = nullptr;
    bool Empty() const { return Head == nullptr; }
};

// One connection's record in the map.
struct TConnectionMapRecord {
    Word Flags = 0;
    Word Attempts = 0;
    Integer Cost = 0;
    TConflictList CurrentConflicts;
    TConflictList PreviousConflicts;
};

// The vertices that lie in a cell and the edges whose widened box touches it.
struct TMapCell {
    std::vector<TZeltaMapVertex*> Vertices;
    std::vector<TZeltaMapEdge*> Edges;
    // whether a vertex listed here may carry vfChanged or vfVisited: the sweep that clears the
    // marks passes over the other cells (a new cell is not known to be clean). The note is a
    // byte of the map's array for the layer, so that the sweep reads the notes of all cells in
    // a few lines.
    Byte* Marked = nullptr;
};

// Sets the marks (vfChanged, vfVisited, vfSearchMark) on the vertex; the first of them notes
// the vertex's cell for the next sweep of the marks.
inline void MarkVertex(TZeltaMapVertex& V, Byte Marks) {
    if (V.CellMark && !(V.Flags & (vfChanged | vfVisited))) *V.CellMark = 1;
    V.Flags |= Marks;
}

class TRoutingMap {
public:
    TRoutingMap();
    ~TRoutingMap();
    TRoutingMap(const TRoutingMap&) = delete;
    TRoutingMap& operator=(const TRoutingMap&) = delete;

    // ---- settings (filled before BuildCells) ----
    bool Triangulated = false;
    Integer LayerCount = 0;
    bool Built = false;
    Integer PieceFactor = 6;
    Integer PieceLength = 0;
    bool ReversedOrder = false;
    bool Retrying = false;
    bool Repaired = false;
    Integer MapPitch = 0;
    Integer RoutingPitch = 0;
    Integer DatabaseGrid = 20;
    Integer MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    Integer CellWidth = 0, CellHeight = 0;
    Integer RowCount = 0, ColumnCount = 0;
    // the layer ids of the map in stack order
    std::vector<Byte> Layers;
    // the width classes of the free widths (not owned; nil gives class 0)
    const TWidthClasses* Widths = nullptr;
    // the failure word of the run (not owned); the map's own when none is given
    Cardinal* AbortFlags = &OwnFlags;
    // pumps the message queue; answers true when a stop was requested
    std::function<bool()> Poll;

    bool NoFlip = false;
    Integer InsertionDepth = 0;
    bool HoleClosed = false;
    TEdgeQueue FlipQueue, LatticeQueue, SpareViaQueue, BlockedEdges;
    std::vector<TConnectionMapRecord*> ConnectionRecords;  // 1 .. count

    // ---- spare vias (SpareVias.h) ----
    // the least free width class beside an edge for a spare via, the free box round a candidate
    // (left, bottom, right, top) and the candidate point; every spare via of the map is a column
    // of pieces of the map's one spare-via primitive
    Integer SpareViaWidth = 0;
    Integer SpareViaBox[4] = {};
    Integer CandidateX = 0, CandidateY = 0;
    std::unique_ptr<TSpareVia> SpareVia;

    // ---- objects ----
    TRouterHeap* Heap() const { return MapHeap; }
    // A number of the map's current heap, new for every heap any map makes and 0 while there is
    // none: what keeps pointers into the heap across calls compares it, since a new heap can lie
    // at the address of the one freed before it.
    std::uint64_t HeapGeneration() const { return MapHeapGeneration; }
    TZeltaMapObject* VertexList() const { return Vertices; }
    // (the map's list of edges links their cold parts: TZeltaMapEdge::OfListObject)
    TZeltaMapObject* EdgeList() const { return Edges; }
    TZeltaMapEdge* FirstListedEdge() const { return TZeltaMapEdge::OfListObject(Edges); }
    TZeltaMapObject* PotentialViaList() const { return PotentialVias; }
    Integer VertexCount() const { return VertexTotal; }
    Integer EdgeCount() const { return EdgeTotal; }
    // the highest edge number given so far (numbers of deleted edges are not given again)
    Cardinal LastEdgeNumber() const { return EdgeNumbers; }
    bool Failed() const { return (*AbortFlags & MapFailureMask) != 0; }
    void Fail() { *AbortFlags |= MapEngineFailure; }

    // ---- cells ----
    void CellIndexOf(Integer X, Integer Y, Integer& Column, Integer& Row) const;
    TMapCell* GetCell(Integer Column, Integer Row, Integer Layer) const;
    TMapCell* CellAt(Integer X, Integer Y, Integer Layer) const;
    bool HasCells(Integer Layer) const { return Layer >= 0 && Layer < MapLayerIdCount && !Cells[Layer].empty(); }
    void ForEachCell(Integer Layer, const std::function<void(TMapCell&)>& Callback);
    // Visits the noted cells of the layer (see TMapCell::Marked) in the order of ForEachCell,
    // clearing each note before the visit; stops when the failure word is set.
    template <class F>
    void SweepMarkedCells(Integer Layer, F&& Visit) {
        if (!HasCells(Layer)) return;
        std::vector<Byte>& Marks = CellMarks[std::size_t(Layer)];
        std::vector<TMapCell>& Grid = Cells[std::size_t(Layer)];
        for (std::size_t I = 0; I < Marks.size(); ++I) {
            if (!Marks[I]) continue;
            if (*AbortFlags) return;
            Marks[I] = 0;
            Visit(Grid[I]);
        }
    }
    // Sizes the cells (each axis at most 100) and makes the grids of the map's layers.
    void BuildCells();
    // The unit of the vertices' reach (a power of two, set by BuildCells so that the map's
    // extent is some thousands of steps), and the reach of the vertex in map units: a vertex
    // farther than this from a box has no ring edge of which it is end 0 that meets the box.
    Integer ReachStep() const { return Integer(1) << ReachShift; }
    std::int64_t ReachOf(const TZeltaMapVertex& V) const {
        return V.Reach == ReachUnknown ? std::int64_t{1} << 40 : std::int64_t{V.Reach} << ReachShift;
    }

    // ---- objects and rings ----
    TZeltaMapVertex* AddVertex(Integer X, Integer Y, Integer Layer);
    // Takes the vertex out of its cell and list; its edges must be gone.
    void RemoveVertex(TZeltaMapVertex* V);
    TZeltaMapVertex* FindObjectAt(Integer X, Integer Y, Integer Layer) const;
    TZeltaMapEdge* NewPrimitiveEdge(TZeltaPrimitive* Primitive, Integer Index, Word KindBits, Word Flags,
                                    Integer HalfWidth, TZeltaMapVertex* End1, TZeltaMapVertex* End0);
    TZeltaMapEdge* NewFreeEdge(TZeltaMapVertex* End0, TZeltaMapVertex* End1);
    TZeltaMapEdge* AddFreeEdge(TZeltaMapVertex* End0, TZeltaMapVertex* End1, BinaryAngle Direction);
    void AttachEdge(TZeltaMapVertex* End0, TZeltaMapVertex* End1, TZeltaMapEdge* Edge);
    void AttachOffPlaneEdge(TZeltaMapEdge* Edge);
    void DetachEdge(TZeltaMapEdge* Edge);
    void DeleteEdge(TZeltaMapEdge* Edge);
    // Mode 0 adds the edge to every cell of the layer its widened box touches, mode 1 removes it.
    void RegisterEdgeInCells(TZeltaMapEdge* Edge, Integer Layer, Integer Mode);
    TZeltaMapEdge* FindRingEdge(const TZeltaMapVertex* V, const TZeltaMapVertex* Other) const;
    TZeltaMapEdge* FindOffPlaneEdge(const TZeltaMapVertex* V, const TZeltaMapVertex* Other) const;
    // The ring edge after which the direction (toward the target when given) lies.
    TZeltaMapEdge* FindWedgeEdge(const TZeltaMapVertex* V, BinaryAngle Direction, const TZeltaMapVertex* Target) const;
    void TouchVertex(TZeltaMapVertex* V);
    bool IsOnBoundary(const TZeltaMapVertex* V) const;
    TZeltaMapPotentialVia* AddPotentialVia(TZeltaMapEdge* Edge0, TZeltaMapEdge* Edge1);
    void DeletePotentialVia(TZeltaMapPotentialVia* Via);
    // The head of the potential-via list of the edge of the number (empty when the list is),
    // nil for number 0 (an edge made outside a map: only its list knows) and for a number whose
    // edge never had a via.
    // (no head at all once a via or an edge lay where a line count cannot reach it from the
    // map's base, or off a cache-line boundary: an edge outside the map's heap; then the heads
    // are dropped until the map is cleared, and the searches walk the lists)
    const TPotentialViaHead* PotentialViaHeadOf(Cardinal Number) const {
        return Number != 0 && Number < ViaHeads.size() ? &ViaHeads[Number] : nullptr;
    }
    TZeltaMapPotentialVia* HeadVia(const TPotentialViaHead& H) const {
        return static_cast<TZeltaMapPotentialVia*>(AtLine(H.Via));
    }
    TZeltaMapEdge* HeadOther(const TPotentialViaHead& H) const { return static_cast<TZeltaMapEdge*>(AtLine(H.Other)); }
    // The address of a head's via or edge (Line: H.Via or H.Other) for a prefetch: without the
    // test for none (a prefetch of any address faults nowhere)
    const void* HeadLineToPrefetch(std::int32_t Line) const {
        return reinterpret_cast<const void*>(HeadBase + (std::uintptr_t(std::intptr_t(Line)) << LineShift));
    }
    // The address of the head of the edge of the number for a prefetch, before the edge is
    // loaded: without the tests of PotentialViaHeadOf (a prefetch of any address faults nowhere)
    const void* HeadToPrefetch(Cardinal Number) const {
        return reinterpret_cast<const void*>(std::uintptr_t(ViaHeads.data()) +
                                             std::uintptr_t(Number) * sizeof(TPotentialViaHead));
    }
    bool PotentialViaHeadsKept() const { return !HeadsDropped; }
    // The potential vias without a number whose search state a search set, kept until the next
    // search clears them all at its start (so that its clearing walks no potential-via lists). A
    // deleted via may stay listed: its memory lives as long as the heap.
    void NoteEnteredVia(TZeltaMapPotentialVia* Via) { EnteredVias.push_back(Via); }
    // Sets the state of every listed via to 0 and empties the list, keeping room for as many
    // vias as the map holds, so that a search adds to it without allocating.
    void ClearEnteredVias();
    // The edges given a search stamp or a goal mark since the last clearing, so that the
    // clearing reaches them without a walk of every ring round a marked vertex (an edge may be
    // listed twice; a deleted one stays listed: its memory lives as long as the heap). An edge
    // made outside a map cannot be listed: then the list is incomplete, and every clearing walks
    // the rings until the map is cleared.
    void NoteMarkedEdge(TZeltaMapEdge& E) {
        if (E.Number != 0)
            MarkedEdges.push_back(&E);
        else
            MarkedEdgesComplete = false;
    }
    std::vector<TZeltaMapEdge*> MarkedEdges;
    bool MarkedEdgesComplete = true;

    // ---- search stamps ----
    // A search keeps what it learns of an edge in a byte by the edge's number: the stamp (low
    // four bits) and its notes of the edge's potential vias (the next two), and the state of a
    // potential via it entered in a byte by the via's number. The map lists the numbers whose
    // byte a search made nonzero, and the next search's Reset zeroes those bytes from the list
    // (ClearSearchBytes), so that the clearing loads no edge or via for them. The search puts a
    // stamp in the byte alone only where the clearing of the edge's stamp on the edge would clear
    // it for sure (a ring edge whose end 0, which the stamp marks, lies in a routing layer's
    // cell) and the edge has no stamp of its own; every other stamp it also writes on the edge,
    // which lists it (NoteMarkedEdge). Slot 0, of edges and vias without a number, stays 0.
    static constexpr Byte sbStampMask = 0x0F;
    static constexpr Byte sbNoteShift = 4;
    // The edge's stamp: the byte's, else the edge's own (0 when it has none).
    Byte StampOf(const TZeltaMapEdge& E) const {
        if (E.Number < SearchBytes.size())
            if (const Byte S = SearchBytes[E.Number] & sbStampMask) return S;
        return E.SearchStamp;
    }
    // Sets the edge's stamp on the edge (0 clears it), and drops the byte's: what sets a stamp
    // other than a search, or clears one, goes through this. A new stamp lists the edge.
    void SetStamp(TZeltaMapEdge& E, Byte Stamp);
    // Before the edge's end 0 or its place in that end's ring changes: a stamp the byte alone
    // holds goes onto the edge as well (listed), so that the clearing judges it by the edge as it
    // is then.
    void KeepStampOnEdge(TZeltaMapEdge& E);
    // Zeroes the listed bytes by edge and by via number (a search's stamps, notes and via states).
    void ClearSearchBytes();
    Byte* SearchByteData() { return SearchBytes.data(); }
    Byte* ViaByteData() { return ViaBytes.data(); }
    // Notes that the byte of the edge, of the via of the number goes from 0 to not 0.
    void NoteSearchByte(Cardinal Number) { SearchBytesInUse.push_back(Number); }
    void NoteViaByte(Cardinal Number) { ViaBytesInUse.push_back(Number); }
    // The state a search gave the via (0, or entered from edge 0, 1, or from edge 1, 2): the
    // byte's by the via's number; for a via without a number, its own.
    Byte ViaStateOf(const TZeltaMapPotentialVia& P) const {
        return P.Number != 0 && P.Number < ViaBytes.size() ? ViaBytes[P.Number] : P.SearchState;
    }
    void SetViaState(TZeltaMapPotentialVia& P, Byte State) {
        if (P.Number != 0 && P.Number < ViaBytes.size()) {
            if (State != 0 && ViaBytes[P.Number] == 0) NoteViaByte(P.Number);
            ViaBytes[P.Number] = State;
            return;
        }
        if (State != 0 && P.SearchState == 0) NoteEnteredVia(&P);
        P.SearchState = State;
    }
    // The vertices (of a cell) a search marked first, in place of a note of their cells.
    std::vector<TZeltaMapVertex*> MarkedVertices;

    // ---- nets of pins and obstacles ----
    // The net of a pin's or an obstacle's edge, once a search has looked it up, is kept by the
    // edge's number as the net's number in the map (1 up as nets are first named, the null net
    // too; 0: not looked up), so that a search tells another net's copper from 4 bytes an edge
    // in one array, not from a line of the edge beyond its first. The primitive of an edge never
    // changes, nor the net of a pin or obstacle while its map lives.
    // The number of the net, given now when it has none.
    Cardinal NetNumberOf(const TNet* Net);
    Cardinal* EdgeNetData() { return EdgeNets.data(); }

    // ---- queues ----
    TEdgeNode* NewEdgeNode();
    void ReleaseEdgeNode(TEdgeNode* Node);
    bool PushEdgeUnique(TEdgeQueue& Queue, TZeltaMapEdge* Edge);
    bool RemoveEdgeFromQueue(TEdgeQueue& Queue, const TZeltaMapEdge* Edge);
    TZeltaMapEdge* PopEdge(TEdgeQueue& Queue);
    void ClearEdgeQueue(TEdgeQueue& Queue);

    // ---- lattice ----
    // Lays the free lattice at the map pitch; false when a stop was requested.
    bool BuildLattice();
    void BuildLatticeRow(Integer Y, std::array<TZeltaMapVertex*, MapLayerIdCount>& Below);
    void AddLatticePoint(Integer X, Integer Y, std::array<TZeltaMapVertex*, MapLayerIdCount>& Buffer);

    // ---- flips and vertex removal ----
    // the via keep-out (the default clearance plus half the default via's diameter), the run's
    // default clearance, and the clearance of a primitive against the board (nil: the default)
    Integer LatticeKeepOut = 0;
    Integer DefaultClearance = 0;
    Integer (*PrimitiveClearance)(const TZeltaPrimitive* Primitive) = nullptr;
    // Whether a via on the lattice vertex would come too near the obstacle edge's primitive: the
    // vertex's distance to the primitive's outline plus the default clearance, less the
    // primitive's clearance and the via keep-out, is below 0. Never for a vertex that is no
    // lattice vertex, lies on the map's rim or is an end of the edge.
    bool IsLatticeVertexTooClose(const TZeltaMapVertex* V, const TZeltaMapEdge* E) const;
    // Works off the flip queue and then the lattice queue until both are empty or the map failed.
    void ProcessFlipQueues();
    // Gives the quadrilateral of the triangle beside the ring edge at V and its neighbour the
    // better diagonal; true when it flipped.
    bool FlipIfBetter(TZeltaMapVertex* V, TZeltaMapEdge* E);
    bool RemoveDuplicateEdge(TZeltaMapEdge* A, TZeltaMapEdge* B);
    // Removes the vertex's ring edges and closes the hole with free edges.
    void DissolveVertex(TZeltaMapVertex* V);
    // Removes a lattice vertex with its lattice column on the other layers.
    void RemoveLatticeVertex(TZeltaMapVertex* V);
    // Cuts the hole bounded by the polygon (counter-clockwise, its sides existing edges or the
    // edge about to close it) into triangles with free edges; false (the engine-failure bit)
    // when it cannot.
    bool TriangulateHole(std::vector<TZeltaMapVertex*> Polygon);
    // Removes a vertex that no obstacle needs: two pieces of one primitive that meet there are
    // merged first. True when the vertex went.
    bool TryRemoveVertex(TZeltaMapVertex* V);
    // Joins the two pieces of one primitive that meet at V (and their shared twins) into one
    // edge and removes V; true when it did.
    bool MergeThroughVertex(TZeltaMapVertex* V);
    // The other piece of E's primitive piece at V: an obstacle edge with its primitive, index
    // and half width whose far end lies within the piece length of E's far end.
    TZeltaMapEdge* FindContinuationEdge(TZeltaMapVertex* V, TZeltaMapEdge* E);
    // The zero-length or layer-to-layer edge of the primitive piece at V whose far end is on the
    // layer; the next edge of the piece leaving V (not toward Avoid) along its layer.
    TZeltaMapEdge* FindPointEdge(TZeltaMapVertex* V, const TZeltaPrimitive* Primitive, Integer Layer, Integer HalfWidth,
                                 Integer Index) const;
    TZeltaMapEdge* FindChainEdge(TZeltaMapVertex* V, const TZeltaPrimitive* Primitive, const TZeltaMapVertex* Avoid,
                                 Integer Layer, Integer HalfWidth, Integer Index) const;
    // the connections whose trace the map holds without an unrouted segment (plane nets not
    // counted), and the points where a mapped trace changes layer
    Integer CompletedConnections = 0;
    Integer RoutedVias = 0;

    // One record per connection 1 .. Count.
    void AllocConnectionMapRecords(Integer Count);
    // Frees the cells, every object and the heap; the counts go back to 0.
    void Clear();

private:
    void Link(TZeltaMapObject*& List, TZeltaMapObject* Object);
    void Unlink(TZeltaMapObject*& List, TZeltaMapObject* Object);
    TZeltaMapEdge* NewEdge();
    Word QueueMark(const TEdgeQueue& Queue) const;
    Integer WidthClassOf(double Width) const;
    bool OffPlaneRemove(TZeltaMapVertex* V, const TZeltaMapEdge* Edge);
    void CellRange(const TZeltaMapEdge* Edge, Integer& C0, Integer& R0, Integer& C1, Integer& R1) const;

    // Objects of one size from blocks of the heap, each on a cache-line boundary. An object in
    // parts (an edge and its cold part) has its second part a whole block's objects after it:
    // a block lays each part of all its objects side by side.
    struct TLinedBlock {
        std::byte* Next = nullptr;
        std::size_t Left = 0;
    };
    void* NewLined(TLinedBlock& Block, std::size_t Size, std::size_t Parts = 1);

    Integer ReachShift = 0;
    Cardinal OwnFlags = 0;
    TRouterHeap* MapHeap = nullptr;
    std::uint64_t MapHeapGeneration = 0;
    TRouterHeap* EnsureHeap();
    TLinedBlock VertexBlock, EdgeBlock, ViaBlock;
    TEdgeNode* FreeNodes = nullptr;
    TZeltaMapObject* Vertices = nullptr;
    TZeltaMapObject* Edges = nullptr;
    TZeltaMapObject* PotentialVias = nullptr;
    Integer VertexTotal = 0, EdgeTotal = 0, ViaTotal = 0;
    Cardinal EdgeNumbers = 0;
    std::vector<TZeltaMapPotentialVia*> EnteredVias;
    // one for every number given so far, slot 0 too (the map makes a byte with each edge and
    // each potential via), and the numbers whose byte a search made nonzero (a number may be
    // listed twice)
    std::vector<Byte> SearchBytes = std::vector<Byte>(1, 0);
    std::vector<Byte> ViaBytes = std::vector<Byte>(1, 0);
    std::vector<Cardinal> SearchBytesInUse, ViaBytesInUse;
    // by edge number, every number given so far (slot 0 too): the number of the net of a pin's or
    // an obstacle's edge once looked up, else 0; and the numbers of the nets named so far
    std::vector<Cardinal> EdgeNets = std::vector<Cardinal>(1, 0);
    std::unordered_map<const TNet*, Cardinal> NetNumbers;
    Cardinal ViaNumbers = 0;
    // by edge number (slot 0 unused); set again whenever the head of an edge's list changes
    std::vector<TPotentialViaHead> ViaHeads;
    void SetPotentialViaHead(TZeltaMapEdge& Edge);
    // the address the heads count their lines from (the first object a head named), and whether
    // the heads were dropped
    std::uintptr_t HeadBase = 0;
    bool HeadsDropped = false;
    void* AtLine(std::int32_t Line) const {
        return Line == TPotentialViaHead::NoLine
                   ? nullptr
                   : reinterpret_cast<void*>(HeadBase + (std::uintptr_t(std::intptr_t(Line)) << LineShift));
    }
    // The line count of the object from the base (NoLine for nil); false when it has none.
    bool LineOf(const void* Object, std::int32_t& Line);
    static constexpr unsigned LineShift = 6;
    std::array<std::vector<TMapCell>, MapLayerIdCount> Cells;
    std::array<std::vector<Byte>, MapLayerIdCount> CellMarks;
};

// The edge's stamp through its map (TRoutingMap::StampOf); without a map, the edge's own.
inline Byte StampOf(const TRoutingMap* Map, const TZeltaMapEdge& E) { return Map ? Map->StampOf(E) : E.SearchStamp; }
// Sets the edge's stamp through its map (TRoutingMap::SetStamp); without a map, on the edge.
inline void SetStamp(TRoutingMap* Map, TZeltaMapEdge& E, Byte Stamp) {
    if (Map)
        Map->SetStamp(E, Stamp);
    else
        E.SearchStamp = Stamp;
}

// The structure checks of a map: every fault found, empty when the map is sound. Rings circular
// and strictly ascending with the right counts, ring and off-plane edges where they belong,
// every vertex in its cell, every obstacle edge in the cells of its widened box, potential vias
// in the lists of both their edges, and (for a triangulated map) every inner face a triangle.
std::vector<std::string> CheckRoutingMap(const TRoutingMap& Map);

}  // namespace trazelle::autoroute
