// The three storages of TContainer that answer which objects lie in an area: a static k-d
// tree rebuilt lazily (kind 2), a quad tree of k-d-tree containers (kind 3) and a uniform grid
// (kind 5). All work on coarse boxes, so a query answers a superset of the objects whose exact
// rectangles meet the area; callers test the exact geometry themselves.
#pragma once

#include "model/Contain.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace trazelle {

// Static k-d tree. Objects added since the last build wait in Overflow; the container
// rebuilds before indexed access and before a walk.
//
// The built tree is balanced: a node over N leaves has its N div 2 smallest (by the node's
// axis, ties by the axes before it, then by the order the objects were gathered in) on the
// left and the rest on the right; the axes cycle X1, Y1, X2, Y2, down to single leaves.
// The leaves of every subtree lie side by side in tree order. Only subtrees of more than
// ScanSize leaves keep a node record (pre-order: the left child follows its parent); smaller
// ones are scanned leaf by leaf, which answers the same objects in the same order.
// Removing an object clears its leaf; node boxes are not shrunk.
class TSTree : public TAbstractStorage {
    friend struct TSTreeBuilder;

public:
    static constexpr Word BucketSize = 1;

    TSTree();
    ~TSTree() override;

    static constexpr Integer ScanSize = 8;

    const void* GetList() const override { return Nodes.empty() ? nullptr : Nodes.data(); }
    void Add(TContainedObject* Item) override;
    void Remove(TContainedObject* Item) override;
    void Clear() override;
    Integer Count() override;
    TContainedObject* GetItem(Integer Index) override;
    Integer IndexOf(const TContainedObject* Item) override;
    void Rebuild() override;
    bool NeedsRebuild() const override;
    Integer GetMemorySize() const override;

    // Appends every object whose box overlaps Q: the tree's, then Overflow's in index order.
    void Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const;
    // Calls F(Object) for every object held, tree and Overflow.
    template <class F> void ForEachObject(F&& Fn) const;
    bool HasTree() const { return Live > 0; }

private:
    bool RemoveFromTree(TContainedObject* Item);
    bool RemoveGuided(const CoarseBox& B, TContainedObject* Item);

    Integer CountCache = -1;
    std::unique_ptr<TContainer> Overflow;
    struct TNode {
        CoarseBox Box;
        Integer Right;  // index of the right child's record
    };
    void FreeTree();

    std::vector<TNode> Nodes;                 // subtrees of more than ScanSize leaves
    std::vector<CoarseBox> LeafBoxes;         // tree order
    std::vector<TContainedObject*> Leaves;    // tree order; nil once removed
    Integer Live = 0;                         // leaves not removed
};

// Quad tree. Each object sits in the container of the deepest node that holds its box wholly
// (down to nodes narrower than 610 coarse units) and names that node in its SpatialNode.
class TQuadTreeNode {
public:
    TQuadTreeNode(TQuadTreeNode* AParent, Byte AQuadrant, const CoarseBox& ABox);
    ~TQuadTreeNode();
    TQuadTreeNode(const TQuadTreeNode&) = delete;
    TQuadTreeNode& operator=(const TQuadTreeNode&) = delete;

    // The box of quadrant Q (0..3) of this node; neighbouring quadrants share their border.
    CoarseBox QuadrantBox(Byte Q) const;

    TQuadTreeNode* Parent;
    Byte Quadrant;
    TContainer Objects{skSTree};
    std::array<std::unique_ptr<TQuadTreeNode>, 4> Children;
    CoarseBox Box;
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
    void Clear() override;
    Integer GetMemorySize() const override;

    // Appends the container of every node that touches Q and holds objects, in pre-order.
    // The root takes every object no quadrant holds (those reaching below coarse 0 too),
    // so it is always visited.
    void Query(const CoarseBox& Q, std::vector<TContainer*>& Result) const;
    TQuadTreeNode* GetRoot() const { return Root.get(); }

private:
    std::unique_ptr<TQuadTreeNode> Root;
};

// Uniform grid of cells 150 coarse units wide, counted from (MinX, MinY). An object is listed
// with its box in every cell that box covers, and must be removed before its rectangle
// changes. The grid grows downward by whole cells, so listed objects never move to other cells.
class TFlatSpatial : public TAbstractStorage {
public:
    static constexpr Integer CellSize = 150;

    const void* GetList() const override { return Cells.empty() ? nullptr : Cells.data(); }
    void Add(TContainedObject* Item) override;
    void Remove(TContainedObject* Item) override;
    void Clear() override;
    Integer Count() override { return Entries; }
    TContainedObject* GetItem(Integer Index) override;
    Integer IndexOf(const TContainedObject* Item) override;
    void FreeAll() override;

    // Appends, once each, every object whose current box overlaps Q, cells row by row.
    void Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const;

    Integer GetRows() const { return Rows; }
    Integer GetColumns() const { return Columns; }
    Integer GetMinX() const { return MinX; }
    Integer GetMinY() const { return MinY; }
    Integer GetMaxX() const { return MaxX; }
    Integer GetMaxY() const { return MaxY; }

private:
    struct TEntry {
        TContainedObject* Object;
        CoarseBox Box;  // the box the object was listed with
    };
    struct TRange { Integer C1, R1, C2, R2; };
    TRange CellRange(const CoarseBox& B) const;
    void Grow(const CoarseBox& B);

    std::vector<std::vector<TEntry>> Cells;  // row-major, Rows x Columns
    Integer Rows = 0;
    Integer Columns = 0;
    Integer MinX = MaxCoord;
    Integer MinY = MaxCoord;
    Integer MaxX = 0;
    Integer MaxY = 0;
    Integer Entries = 0;
};

template <class F> void TSTree::ForEachObject(F&& Fn) const {
    for (TContainedObject* O : Leaves)
        if (O) Fn(O);
    if (Overflow) {
        auto* Arr = static_cast<TOWCollection*>(Overflow->GetStorage());
        const Integer N = Arr->List.Count();
        for (Integer I = 0; I < N; ++I)
            if (auto* O = static_cast<TContainedObject*>(Arr->List.Data()[I])) Fn(O);
    }
}

}  // namespace trazelle
