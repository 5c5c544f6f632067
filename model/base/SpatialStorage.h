// The three storages of TContainer that answer which objects lie in an area: a static k-d
// tree rebuilt lazily (kind 2), a quad tree of k-d-tree containers (kind 3) and a uniform grid
// (kind 5). All work on coarse boxes, so a query answers a superset of the objects whose exact
// rectangles meet the area; callers test the exact geometry themselves.
#pragma once

#include "model/base/Contain.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace trazelle {

// The large arrays of the storages (a k-d tree's leaves and nodes, the grid's query index)
// are read at random by every query; on ordinary pages each read of one of megabytes also
// misses the processor's cache of address translations. Blocks of LargeStorageBlock bytes and
// more are mapped apart in whole 2 MB steps, aligned to 2 MB and marked for huge pages (a
// hint the system may refuse); smaller ones come from the heap.
void* TakeStorageBlock(std::size_t Bytes);
void GiveStorageBlock(void* Block, std::size_t Bytes) noexcept;
constexpr std::size_t LargeStorageBlock = std::size_t{1} << 20;

template <class T>
struct TStorageAllocator {
    using value_type = T;
    TStorageAllocator() = default;
    template <class U>
    TStorageAllocator(const TStorageAllocator<U>&) {}
    T* allocate(std::size_t N) { return static_cast<T*>(TakeStorageBlock(N * sizeof(T))); }
    void deallocate(T* P, std::size_t N) noexcept { GiveStorageBlock(P, N * sizeof(T)); }
    template <class U>
    bool operator==(const TStorageAllocator<U>&) const {
        return true;
    }
};
template <class T>
using TStorageArray = std::vector<T, TStorageAllocator<T>>;

// Static k-d tree. Objects added since the last build wait in Overflow; the container
// rebuilds before indexed access and before a walk.
//
// The built tree is balanced: a node over N leaves has its N div 2 smallest (by the node's
// axis, ties by the axes before it, then by the order the objects were gathered in) on the
// left and the rest on the right; the axes cycle X1, Y1, X2, Y2, down to single leaves.
// The leaves of every subtree lie side by side in tree order. The search index keeps only
// some levels of that binary tree: a node holds the boxes of up to 16 subtrees four levels
// below it (the root one level below, where four at every node would leave the lowest nodes
// only four subtrees each), and subtrees of at most ScanLimit leaves are scanned leaf by leaf
// (a tree of no more leaves has no index). A query
// answers the overlapping leaves in tree order, as a walk of the binary tree would.
// Removing an object clears its leaf; node boxes are not shrunk.
class TSTree final : public TAbstractStorage {
    friend struct TSTreeBuilder;

public:
    static constexpr Word BucketSize = 1;

    TSTree();
    ~TSTree() override;

    static constexpr Integer ScanSize = 8;
    // Subtrees of more than ScanSize leaves and at most ScanLimit are scanned too, when the
    // halvings below a node reach them: a node over a few such ranges would cost more lines
    // than it spares.
    static constexpr Integer ScanLimit = 16;

    const void* GetList() const override { return Nodes.empty() ? nullptr : Nodes.data(); }
    void Add(TContainedObject* Item) override;
    // Add of each of Items in turn, in one step.
    void AddMany(std::span<TContainedObject* const> Items);
    void Remove(TContainedObject* Item) override;
    using TMarkTest = bool (*)(const TContainedObject& Object);
    // Remove of every object held that Marked accepts, in one pass over the waiting list and
    // one over the leaves instead of a search each: the same slots and leaves go (each object
    // is held once), the other waiting objects keep their order, and the rank sums are made
    // again at the next indexed access. For the many objects of one quad-tree node that leave
    // together (a polygon's old copper).
    void RemoveMarked(TMarkTest Marked);
    void Clear() override;
    Integer Count() const override;
    TContainedObject* GetItem(Integer Index) const override;
    Integer IndexOf(const TContainedObject* Item) const override;
    void Rebuild() override;
    // In line: a quad-tree walk asks it of every node it enters.
    bool NeedsRebuild() const override { return Waiting > 0; }
    Integer GetMemorySize() const override;

    // Appends every object whose box overlaps Q: the tree's, then Overflow's in index order.
    void Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const;
    // Calls Fn(Object) for the objects Query would append, in the same order, until Fn
    // answers true; then answers true. Nothing is collected on the way.
    template <class F>
    bool QueryUntil(const CoarseBox& Q, F&& Fn) const {
        return VisitWith(
            Q, [](void* C, TContainedObject* O) { return (*static_cast<std::remove_reference_t<F>*>(C))(O); },
            const_cast<void*>(static_cast<const void*>(&Fn)));
    }
    // Calls F(Object) for every object held, tree and Overflow.
    template <class F>
    void ForEachObject(F&& Fn) const;
    // Calls Fn(Object, Box) for every object held in the order of a search of the whole
    // range (the leaves in tree order, then Overflow's in index order), each with the box the
    // searches test: the leaf's, or the object's own while it waits for the next build.
    template <class F>
    void ForEachInSearchOrder(F&& Fn) const;
    bool HasTree() const { return Live > 0; }
    // The order a build puts N objects in, gathered in index order with these boxes: Order[K]
    // is the gather index of leaf K. A caller that wants only the tree's order (not its
    // searches) takes it without the tree.
    static void TreeOrder(const CoarseBox* Boxes, Integer N, std::vector<Cardinal>& Order);
    // Add for a quad-tree node's tree: while the tree has no leaves, its occupancy rows are
    // unused until the build that gathers the waiting objects writes them, and an empty
    // waiting list starts in them (up to 64 objects, as most nodes hold; more move to a block).
    void AddInRows(TContainedObject* Item);
    // The scratch of WaitingInTreeOrder, kept by a caller that asks it of many trees.
    struct TOrderScratch {
        std::vector<CoarseBox> Boxes;
        std::vector<Cardinal> Order;
        std::vector<TContainedObject*> Objects;
    };
    // Appends the waiting objects to Result in the order a walk of the tree would meet them
    // once built (the order of its leaves), without the build: true. False, with nothing
    // appended, when the tree has leaves or a build would not order its objects by that sort.
    bool WaitingInTreeOrder(std::vector<TContainedObject*>& Result, TOrderScratch& Scratch) const;
    // Leaves the tree as a Clear followed by an Add of each waiting object in the order a walk
    // of the tree would meet them once built (what WaitingInTreeOrder answers), Boxes being
    // the waiting objects' boxes now, in waiting order: false, and nothing changed, when the
    // tree has leaves or more waiting objects than a build sorts at once. The waiting list is
    // not sorted now but stands for that order: whatever reads or changes it first puts it in
    // that order, taken with these boxes, except a build while the boxes are still these: a
    // build's order is a fixed point of itself (a list in tree order builds the same tree
    // again), so the build of the list as it is makes the tree the sorted one would.
    bool TakeWaitingAsTreeOrder(std::unique_ptr<CoarseBox[]> Boxes, Integer Count);
    // Whether TakeWaitingAsTreeOrder takes the tree's waiting list as it is now.
    bool CanWaitAsTreeOrder() const;
    // Whether the waiting list stands for its tree order (TakeWaitingAsTreeOrder).
    bool WaitsForTreeOrder() const { return PendingBoxes != nullptr; }
    // Calls Fn(Object) for every object held, in no order to rely on; the waiting list is
    // left as it stands.
    template <class F>
    void ForEachHeld(F&& Fn) const;

private:
    using TVisitFn = bool (*)(void* Context, TContainedObject* Object);
    bool VisitWith(const CoarseBox& Q, TVisitFn Fn, void* Context) const;
    template <class F>
    bool EachInArea(const CoarseBox& Q, F&& Fn) const;
    template <class TScan, class F>
    bool EachInArea(const CoarseBox& Q, TScan&& Scan, F&& Fn) const;
    // The leaf the object was taken from; -1 when it holds none.
    Integer RemoveFromTree(TContainedObject* Item);
    Integer RemoveGuided(const CoarseBox& B, TContainedObject* Item);
    // The live leaves per run of RankRun leaves, summed as a Fenwick tree over the runs, so
    // that the object at an index is found in logarithmic steps once leaves have been removed
    // (a walk by index would otherwise count its way from the first leaf at every step).
    // Made at the first indexed access after a removal, kept by later removals, freed with
    // the tree.
    static constexpr Integer RankRun = 64;
    void MakeRanks() const;
    void DropRank(Integer Leaf);

    static constexpr int Fanout = 16;
    // The subtrees below a node, in tree order, with their boxes laid out by coordinate so
    // that one pass tests them all.
    struct TNode {
        TNode() {}  // left unset: the build writes every field
        SmallInt X1[Fanout], Y1[Fanout], X2[Fanout], Y2[Fanout];
        Integer Count;  // subtrees in use
        Integer First[Fanout + 1];  // first leaf of each subtree; subtree I ends at First[I + 1]
        Integer Child[Fanout];  // node of the subtree; -1 when it is scanned leaf by leaf
    };
    // The leaves in tree order, each object beside its box: a scan reads one stream.
    struct TLeaf {
        CoarseBox Box;
        TContainedObject* Object;  // nil once removed
    };
    void FreeTree();
    CoarseBox BuildIndex(Integer F, Integer N);
    CoarseBox BuildNode(Integer F, Integer N, int Halvings);
    template <class Visit>
    bool Descend(const CoarseBox& Q, Visit&& V) const;
    // From the leaves' boxes in any order; LeafBound: their bounding box, worked out while
    // they were gathered.
    void BuildOccupancy(const CoarseBox* Boxes, Integer N, const CoarseBox& LeafBound);
    bool MayHold(const CoarseBox& Q) const;
    void OverflowChanged() {
        Waiting = Overflow.Held();
        CountCache = -1;
    }
    // Puts a waiting list that stands for its tree order in that order (with Also, the boxes
    // of its slots, put in the same order).
    void PutWaitingInTreeOrder(CoarseBox* Also = nullptr);
    void TakePendingOrder() const {
        if (PendingBoxes) const_cast<TSTree*>(this)->PutWaitingInTreeOrder();
    }

    // What a query reads first lies together at the front.
    mutable Integer CountCache = -1;
    Integer Live = 0;  // leaves not removed
    Integer Waiting = 0;  // Overflow's count
    // Where the built tree has objects: its leaves' bounding box cut into 64 x 64 parts, bit
    // C of row R set when some leaf box reaches part (C, R). Built with the tree and not
    // cleared by removals, so it may claim too much, never too little. A query that meets
    // no set part skips the tree (objects along a quad-tree node's midlines leave most
    // parts empty).
    CoarseBox Bound{};
    std::uint32_t ScaleX = 0, ScaleY = 0;
    static constexpr int OccupancySide = 64;
    TStorageArray<TNode> Nodes;  // the search index; node 0 is the root
    TStorageArray<TLeaf> Leaves;
    mutable std::vector<Integer> Ranks;  // 1-based Fenwick sums; empty while not made
    // The objects added since the last build, in the order added (nil ones too), held in the
    // storage: a quad tree makes one per node. A plain array that grows by doubling from 32
    // slots (a quad-tree node's k-d tree holds a few dozen): it lives only until the next
    // build, which frees it, and a load files many objects one by one. Its owner may lend an
    // empty list Rows of SpareSlots slots to start in instead (a quad-tree node's tree without
    // leaves lends its unused occupancy rows): it then takes no block of its own, and lies in
    // lines of the node that the build writes next. The owner names those rows to every call
    // that may free or move the slots, and clears the list before the rows go.
    class TWaitList {
    public:
        static constexpr Integer SpareSlots = OccupancySide;
        // The slots may lie in lent room of another type.
        using TSlot [[gnu::may_alias]] = TContainedObject*;
        TWaitList() = default;
        ~TWaitList() { Clear(nullptr); }
        TWaitList(const TWaitList&) = delete;
        TWaitList& operator=(const TWaitList&) = delete;
        // Lend: an empty list may start in Rows.
        void Add(TContainedObject* Item, void* Rows, bool Lend) {
            if (Used == Room) return GrowAndAdd(Item, Rows, Lend);
            Slots[Used++] = Item;
        }
        // The slots in use, nil ones among them; Held: the objects in them.
        Integer Count() const { return Used; }
        Integer Held() const { return Used - Holes; }
        const TSlot* Data() const { return Slots; }
        // Takes out slot At and every nil slot, keeping the order of the others.
        void DeleteAndPack(Integer At);
        // Slot K takes the object of slot Order[K], for K below Count (Order a permutation);
        // the list is then as if filled anew in that order.
        void Arrange(const Cardinal* Order);
        // Takes Item out (false when it is not listed): its slot turns nil, and the list is
        // packed once half of it is nil. The search goes out from the slot taken last, so
        // objects leaving in about the order they came (a polygon's old pieces) cost a few
        // steps each, not a walk and a pack of the whole list.
        bool Take(const TContainedObject* Item);
        // Takes out every object Marked accepts, in one pass (packed as Take packs): true
        // when any was.
        bool TakeMarked(TMarkTest Marked);
        // Count and room to 0; slots in Rows are left to their owner.
        void Clear(const void* Rows);

    private:
        // Out of line: the common add stays a few instructions.
        void GrowAndAdd(TContainedObject* Item, void* Rows, bool Lend);
        TSlot* Slots = nullptr;
        Integer Used = 0, Room = 0;
        Integer Holes = 0;  // slots made nil by Take since the last pack
        Integer Hint = 0;  // where Take looks first
    };
    TWaitList Overflow;
    // Left unset until a build fills it: it is read only while the tree has leaves (a quad tree
    // makes a node, and so a tree, per area). Meanwhile it may hold the waiting list (AddInRows).
    std::uint64_t Occupied[OccupancySide];
    // While the waiting list stands for its tree order (TakeWaitingAsTreeOrder): the boxes of
    // its slots that the order is taken with. The list has no nil slots then and no leaves.
    std::unique_ptr<CoarseBox[]> PendingBoxes;
};

// The memory of a quad tree's nodes below its root: blocks of several nodes, taken in turn and
// given back all together, as the tree frees its nodes only all together (a build makes a node
// per area, and one allocation each would cost more than the node's filing).
class TQuadNodeStore {
public:
    TQuadNodeStore() = default;
    ~TQuadNodeStore() { Release(); }
    TQuadNodeStore(const TQuadNodeStore&) = delete;
    TQuadNodeStore& operator=(const TQuadNodeStore&) = delete;
    // Room for one node of Stride bytes (a whole number of cache lines) at a line boundary,
    // with the word before it free.
    void* Take(std::size_t Stride);
    // Frees every block; every node taken must have been destroyed.
    void Release() noexcept;
    // The nodes taken since the last Release.
    std::size_t Taken() const { return Blocks.size() * NodesPerBlock - Left; }

private:
    static constexpr std::size_t NodesPerBlock = 16;
    std::vector<void*> Blocks;
    char* Next = nullptr;
    std::size_t Left = 0;  // nodes
};

// Quad tree. Each object sits in the container of the deepest node that holds its box wholly
// (down to nodes narrower than 610 coarse units) and names that node in its SpatialNode.
//
// A query goes down a path of nodes one after another, reading of each its children and the
// count of its k-d tree: both lie in the node's first cache line (a node made by new starts
// one), so that a step down misses the cache once at most.
class TQuadTreeNode {
public:
    TQuadTreeNode(TQuadTreeNode* AParent, Byte AQuadrant, const CoarseBox& ABox);
    ~TQuadTreeNode();
    TQuadTreeNode(const TQuadTreeNode&) = delete;
    TQuadTreeNode& operator=(const TQuadTreeNode&) = delete;
    // Nodes made by new start a cache line. Not by an alignment of the type: the heap's
    // aligned allocation costs several times a plain one, and a build makes a node per area.
    // A tree's nodes below its root come from its store, and their memory goes with it.
    static void* operator new(std::size_t Bytes);
    static void* operator new(std::size_t Bytes, TQuadNodeStore& Store);
    static void operator delete(void* Node) noexcept;
    static void operator delete(void* Node, TQuadNodeStore& Store) noexcept;
    // A node and the word before it, in whole cache lines.
    static constexpr std::size_t StoreStride(std::size_t Bytes) {
        return (Bytes + sizeof(void*) + 63) & ~std::size_t(63);
    }

    // The box of quadrant Q (0..3) of this node; neighbouring quadrants share their border.
    CoarseBox QuadrantBox(Byte Q) const;

    std::array<std::unique_ptr<TQuadTreeNode>, 4> Children;
    // The node's place in its tree's query list (valid while the list is).
    Integer FlatIndex = 0;
    // The node's k-d tree lives in the node, which is then one allocation; before Objects,
    // which fronts it for the node's life (its kind is never switched), so that it is freed
    // after it. Its first fields (the count among them) share the children's cache line.
    TSTree Tree;
    TContainer Objects{skSTree, Tree};
    TQuadTreeNode* Parent;
    CoarseBox Box;
    Byte Quadrant;
};

class TQuadTree : public TAbstractStorage {
public:
    static constexpr Integer MinSplitSize = 610;  // coarse units of 20000000 board units
    static constexpr CoarseBox RootBox{0, 0, MaxCoarse, MaxCoarse};

    TQuadTree();
    ~TQuadTree() override;

    const void* GetList() const override { return Root.get(); }
    void Add(TContainedObject* Item) override;
    void Remove(TContainedObject* Item) override;
    // Remove of each of Items in turn, the objects of one node taken out of its tree together
    // (TSTree::RemoveMarked): the same state.
    void RemoveMany(std::span<TContainedObject* const> Items);
    // Add of each of Items in turn (nil ones skipped): the same state, without a call through
    // the storage's table per object (a run of a board's batch add).
    void AddMany(std::span<TContainedObject* const> Items);
    void Clear() override;
    // Frees the nodes and their containers without the walk that clears each object's
    // SpatialNode: the objects go too.
    void Abandon() override;
    Integer GetMemorySize() const override;

    // Appends the container of every node that touches Q and holds objects, in pre-order.
    // The root takes every object no quadrant holds (those reaching below coarse 0 too),
    // so it is always visited. An area off the borders of the deepest node on its path
    // (most small areas) meets only that node's ancestors and its subtree: they are found
    // down the path, without a test of the other nodes.
    void Query(const CoarseBox& Q, std::vector<TContainer*>& Result) const;
    // The same nodes' k-d trees, which their containers front: a walk queries them without
    // reading the containers.
    void Query(const CoarseBox& Q, std::vector<TSTree*>& Result) const;
    TQuadTreeNode* GetRoot() const { return Root.get(); }
    // Leaves each node of the trees as a Clear of each followed by an Add of every object, in
    // the order a walk of the whole tree meets them, leaves it (its objects waiting in that
    // order), without taking them out and filing them down again, when every object lies in
    // the node an Add would file it in now, in that node alone, and Keep(Object, index of its
    // tree) accepts it: then true. Otherwise false, and each node holds what it held (its tree
    // built, as a walk builds it; empty nodes may have been made).
    static bool RefileInPlace(const std::vector<TQuadTree*>& Trees,
                              const std::function<bool(const TContainedObject&, std::size_t)>& Keep);

    // Nodes of the deepest level, one per path; in blocks by their ancestor three levels down.
    static constexpr std::size_t DeepNodeCount = 4096;
    static constexpr std::size_t DeepBlocks = 64, DeepBlockSize = DeepNodeCount / DeepBlocks;

private:
    TQuadNodeStore Nodes;  // before Root: freed after every node
    std::unique_ptr<TQuadTreeNode> Root;
    // The deepest level's nodes by path, each block made with the first of its nodes: a filing
    // there reads no node on the way, and a board over a part of the root's square fills few
    // blocks, which stay in the cache. Freed nodes leave it with them.
    std::array<std::unique_ptr<TQuadTreeNode*[]>, DeepBlocks> DeepNodes;
    // The nodes in pre-order, each with the position after its subtree, so that a query
    // walks one array; made again by the first query after nodes were created or freed.
    struct TFlatNode {
        CoarseBox Box;
        Integer After;
        TSTree* Tree;
        TContainer* Objects;
    };
    void Flatten(TQuadTreeNode& Node) const;
    // Query for both answers: Pick(Node's tree, Node's container) is what Result takes.
    template <class T, class FPick>
    void Collect(const CoarseBox& Q, std::vector<T>& Result, FPick Pick) const;
    // The node of a path (the halves of each axis, as a filing takes them) at Depth, made with
    // the nodes above it where missing.
    TQuadTreeNode* FileDown(unsigned XBits, unsigned YBits, int Depth);
    // The node an Add files the object in under its present box, made where missing; the
    // second for an object of that bounding rectangle.
    TQuadTreeNode* FilingNode(const TContainedObject& Item);
    // Add of an object that is not nil.
    void File(TContainedObject* Item);
    TQuadTreeNode* FilingNode(Coord X1, Coord Y1, Coord X2, Coord Y2);
    mutable std::vector<TFlatNode> Flat;
    mutable bool FlatStale = true;
};

// Uniform grid of cells 150 coarse units wide, counted from (MinX, MinY). An object is listed
// with its box in every cell that box covers, and must be removed before its rectangle
// changes. The grid grows downward by whole cells, so listed objects never move to other cells.
//
// Cells of 150 units hold hundreds of objects on a dense board, so area queries go through a
// finer index: each cell is cut into Split x Split parts, Split chosen from the objects'
// density and size when the index is made (by the first query after the grid grew or its
// count changed severalfold). Each entry of moderate size is indexed once, in the part of its
// lower-left corner, and a query widens its reach downward and leftward by the largest such
// extent; larger entries are indexed in every cell they cover. The index answers exactly what
// a scan of the cells would, in the same order: cells row by row, each cell's objects in the
// order they were added, each object in the first cell of its range that the query reaches.
// A sparse grid (Split 1) is that scan: its cells' lists are read in place, nothing is copied.
class TFlatSpatial : public TAbstractStorage {
public:
    static constexpr Integer CellSize = 150;

    TFlatSpatial() = default;
    ~TFlatSpatial() override;

    const void* GetList() const override { return Cells.empty() ? nullptr : Cells.data(); }
    void Add(TContainedObject* Item) override;
    void Remove(TContainedObject* Item) override;
    void Clear() override;
    Integer Count() const override { return Entries; }
    TContainedObject* GetItem(Integer Index) const override;
    Integer IndexOf(const TContainedObject* Item) const override;
    void FreeAll() override;

    // Appends, once each, every object whose current box overlaps Q, cells row by row.
    // Answers true when it has asked the processor for the first 64 bytes of every object it
    // appended and they are few (at most MaxAskedHits): their lines, with the lines the query
    // read, then stay in the first cache level until a walk reads them, and the walk asks for
    // none again. More of them crowd each other out of it, and a walk asks for each again
    // shortly before it reads it. A sparse grid's scan of the cells asks for none.
    bool Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const;
    static constexpr std::size_t MaxAskedHits = 64;

    Integer GetRows() const { return Rows; }
    Integer GetColumns() const { return Columns; }
    Integer GetMinX() const { return MinX; }
    Integer GetMinY() const { return MinY; }
    Integer GetMaxX() const { return MaxX; }
    Integer GetMaxY() const { return MaxY; }
    // Parts per cell side of the query index; 0 while it is not made.
    Integer GetSplit() const { return Split; }

private:
    struct TEntry {
        TContainedObject* Object;
        CoarseBox Box;  // the box the object was listed with
        std::uint64_t Stamp;  // when it was added: a cell lists its entries by rising stamp
    };
    struct TRange {
        Integer C1, R1, C2, R2;
    };
    TRange CellRange(const CoarseBox& B) const;
    void Grow(const CoarseBox& B);

    // The blocks of the cells' lists: hundreds of short lists would each be an allocation of
    // their own. Blocks of up to MaxPooled bytes come in powers of two from large chunks, and
    // freed blocks wait in a list per size for the next list of that size.
    class TCellPool {
    public:
        TCellPool() = default;
        TCellPool(const TCellPool&) = delete;
        TCellPool& operator=(const TCellPool&) = delete;
        void* Take(std::size_t Bytes);
        void Give(void* Block, std::size_t Bytes);
        // Frees the chunks; every block must have been given back.
        void Release();

    private:
        static constexpr std::size_t MinBlock = 64, MaxPooled = 4096, ChunkSize = 64 * 1024;
        static constexpr int Sizes = 7;  // 64 .. 4096 bytes
        static int SizeOf(std::size_t Bytes);
        void* Spare[Sizes] = {};
        std::vector<std::unique_ptr<char[]>> Chunks;
        char* Next = nullptr;
        std::size_t Left = 0;
    };
    template <class T>
    struct TCellAllocator {
        using value_type = T;
        using propagate_on_container_move_assignment = std::true_type;
        using propagate_on_container_swap = std::true_type;
        TCellPool* Pool;
        explicit TCellAllocator(TCellPool* P) : Pool(P) {}
        template <class U>
        TCellAllocator(const TCellAllocator<U>& A) : Pool(A.Pool) {}
        T* allocate(std::size_t N) { return static_cast<T*>(Pool->Take(N * sizeof(T))); }
        void deallocate(T* P, std::size_t N) { Pool->Give(P, N * sizeof(T)); }
        template <class U>
        bool operator==(const TCellAllocator<U>& A) const {
            return Pool == A.Pool;
        }
    };
    using TCell = std::vector<TEntry, TCellAllocator<TEntry>>;
    TCell NewCell() { return TCell(TCellAllocator<TEntry>(&Pool)); }

    // The query index.
    void DropIndex() const;
    void MakeIndex() const;
    void UnindexEntry(Integer Cell, const TEntry& E) const;
    Integer FineX(Integer X) const;
    Integer FineY(Integer Y) const;
    Integer CellX(Integer X) const;
    Integer CellY(Integer Y) const;
    Integer PartOf(const CoarseBox& B) const;
    bool IsSmall(const CoarseBox& B) const { return B.X2 - B.X1 <= SmallLimit && B.Y2 - B.Y1 <= SmallLimit; }

    TCellPool Pool;  // before Cells: freed after them
    std::vector<TCell> Cells;  // row-major, Rows x Columns
    Integer Rows = 0;
    Integer Columns = 0;
    Integer MinX = MaxCoord;
    Integer MinY = MaxCoord;
    Integer MaxX = 0;
    Integer MaxY = 0;
    Integer Entries = 0;
    std::uint64_t NextStamp = 0;

    // The index numbers the entries made before it in stamp order; entries added since wait
    // per cell in Recent. A removed entry stays listed with a nil object.
    struct TItem {
        TContainedObject* Object;  // nil once removed
        Cardinal Record;  // the entry's number
        Cardinal Rank;  // its place among the entries listed in the cell it is indexed for
    };
    // A small entry listed in a cell beyond the one it is indexed in: its place there.
    struct TCross {
        Cardinal Record, Rank;
    };
    Cardinal CrossRank(Integer Cell, Cardinal Record) const;
    mutable Integer Split = 0;  // 0: no index
    // Split 1: the cells' lists serve as the index (nothing is copied, Recent stays empty).
    mutable bool CellScan = false;
    mutable Integer IndexedEntries = 0;  // Entries when the index was made
    mutable std::uint64_t IndexStamp = 0;  // the first stamp not in the index
    mutable Integer RecentEntries = 0;
    mutable Integer DeadEntries = 0;
    mutable Integer SmallLimit = 0;  // larger extents are indexed per cell
    mutable Integer ReachX = 0, ReachY = 0;  // the largest small extents indexed
    mutable std::vector<std::uint64_t> RecordStamps;  // per entry number
    // Small entries by the part of their lower-left corner: per cell a block of Split x Split
    // parts (-1: none), row-major; each part lists its entries by rising number.
    mutable std::vector<Integer> BlockOf;
    mutable TStorageArray<Integer> PartStart;  // per part of every block, + end
    // A small entry's box from the corner of its cell, in bytes (its far corner is at most
    // CellSize - 1 + MaxSmallExtent away), beside its rank and object: a scan reads one stream.
    struct TPartSlot {
        std::uint8_t X1, Y1, X2, Y2;
        Cardinal Rank;
        TContainedObject* Object;  // nil once removed, and X1, Y1 then 255
    };
    static constexpr Integer MaxSmallExtent = 105;
    static_assert(CellSize - 1 + MaxSmallExtent < 255, "a relative far corner below 255");
    mutable TStorageArray<TPartSlot> PartSlots;  // + SlotPad that meet no query
    static constexpr Integer SlotPad = 3;
    mutable TStorageArray<Cardinal> PartRecords;
    // Large entries in every cell they cover, by rising number.
    mutable TStorageArray<Integer> LargeStart;  // per cell, + end
    mutable TStorageArray<CoarseBox> LargeBoxes;
    mutable TStorageArray<TItem> LargeItems;
    // Per cell: how many entries it listed when the index was made (their ranks run from 0),
    // and the small entries that reach into it from a cell to the left or below, by record.
    mutable TStorageArray<Cardinal> CellRanks;
    mutable TStorageArray<Integer> CrossStart;  // per cell, + end
    mutable TStorageArray<TCross> CrossItems;
    mutable std::vector<std::vector<TEntry>> Recent;  // per cell
    struct THit {
        // The hit's place in the query's order: the ranks of the cells of the query's range
        // one after another, row by row, each cell's index-time entries then its recent ones.
        std::uint64_t Key;
        TContainedObject* Object;
    };
    struct TRun {
        Integer From, To;
        std::uint64_t Key;  // the first key of the cell the run's entries are reported in
        Integer Cross;  // that cell, when it is not the one they are indexed in; else -1
        // The query from the corner of the entries' cell, as bytes: (0, 0, X1, Y1) and
        // (X2, Y2, 255, 255), the least and the most each byte of an overlapping box may be.
        std::uint32_t Lo, Hi;
    };
    // Hits up to this many are spread into buckets, when no bucket gets more than
    // MaxBucketHits of them.
    static constexpr std::size_t MaxSpreadHits = 4096, MaxBucketHits = 8;
    // Sorts more than a few Hits by key: answers the sorted hits, in Hits or HitsSpare.
    const THit* SortManyHits() const;
    // Query scratch: grown without clearing, as a scan writes every entry it reads there.
    template <class T>
    struct TUnclearedAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = TUnclearedAllocator<U>;
        };
        template <class U>
        void construct(U* P) noexcept {
            ::new (static_cast<void*>(P)) U;
        }
        template <class U, class... A>
        void construct(U* P, A&&... Args) {
            ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
        }
    };
    using THits = std::vector<THit, TUnclearedAllocator<THit>>;
    mutable THits Hits;
    mutable THits HitsSpare;
    mutable std::vector<Cardinal> BucketStart;
    mutable std::vector<std::uint64_t> RangeKeys;  // per cell of the query's range, + end
    // Hits by key as bits (all clear between queries), and the marks before each word.
    mutable std::vector<std::uint64_t> KeyBits;
    mutable std::vector<Cardinal> KeyCounts;
    mutable std::vector<TRun> Runs;
};

template <class F>
void TSTree::ForEachHeld(F&& Fn) const {
    for (const TLeaf& L : Leaves)
        if (L.Object) Fn(L.Object);
    if (Waiting == 0) return;
    const Integer N = Overflow.Count();
    for (Integer I = 0; I < N; ++I)
        if (TContainedObject* O = Overflow.Data()[I]) Fn(O);
}

template <class F>
void TSTree::ForEachObject(F&& Fn) const {
    TakePendingOrder();
    ForEachHeld(Fn);
}

template <class F>
void TSTree::ForEachInSearchOrder(F&& Fn) const {
    for (const TLeaf& L : Leaves)
        if (L.Object) Fn(L.Object, L.Box);
    if (Waiting == 0) return;
    TakePendingOrder();
    const Integer N = Overflow.Count();
    for (Integer I = 0; I < N; ++I)
        if (TContainedObject* O = Overflow.Data()[I]) Fn(O, O->GetCoarseBox());
}

// Add of each of Items to C in turn: a k-d tree or a quad tree takes them in one step, without a
// call through the storage's table per object.
void AddEach(TContainer& C, std::span<TContainedObject* const> Items);

// Calls Fn(Object) for every object of C whose coarse box meets the area, in the order a
// TContainerIterator with that area gives them, until Fn answers true; then answers true.
// A k-d tree is searched in place, with no iterator and no list of answers; Fn must not
// change C.
template <class F>
bool VisitInArea(TContainer& C, Coord X1, Coord Y1, Coord X2, Coord Y2, F&& Fn) {
    if (C.GetStorageKind() == skSTree && C.GetStorage()) {
        if (C.NeedsRebuild()) C.Rebuild();
        return static_cast<const TSTree*>(C.GetStorage())->QueryUntil(CoarseArea(X1, Y1, X2, Y2), Fn);
    }
    TContainerIterator It(&C);
    It.SetArea(X1, Y1, X2, Y2);
    std::vector<TContainedObject*> Found;
    for (TContainedObject* O = It.First(); O; O = It.Next()) Found.push_back(O);
    for (TContainedObject* O : Found)
        if (Fn(O)) return true;
    return false;
}

}  // namespace trazelle
