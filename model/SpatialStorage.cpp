#include "model/SpatialStorage.h"

#include <algorithm>
#include <cstdlib>

namespace trazelle {

namespace {

TFastList& ArrayOf(const TContainer& C) { return static_cast<TOWCollection*>(C.GetStorage())->List; }

CoarseBox Ordered(const CoarseBox& Q) {
    CoarseBox R = Q;
    if (R.X1 > R.X2) std::swap(R.X1, R.X2);
    if (R.Y1 > R.Y2) std::swap(R.Y1, R.Y2);
    return R;
}

// ---------------------------------------------------------------------------------------------
// K-d tree build. Each object is one record: its box packed into 64 bits with the coordinates
// X1, Y1, X2, Y2 (biased to unsigned) from the low to the high 16 bits, and its gather index.
//
// Splitting a node at depth D sorts by axis D mod 4; ties are ordered as a stable sort of the
// parent's order would leave them, that is by the axes of depths D-1, D-2, D-3 and then by
// gather index. Rotating the packed box puts axis D first and the earlier axes after it, so
// the whole order is one 64-bit comparison (masked to the axes used so far) and the index.

struct TBuildRecord {
    std::uint64_t P;
    Cardinal Idx;
};

inline std::uint64_t Bias(SmallInt V) { return static_cast<std::uint16_t>(V) ^ 0x8000u; }
inline SmallInt Unbias(std::uint64_t U) {
    return static_cast<SmallInt>(static_cast<std::uint16_t>((U & 0xFFFFu) ^ 0x8000u));
}

inline std::uint64_t PackBox(const CoarseBox& B) {
    return Bias(B.X1) | Bias(B.Y1) << 16 | Bias(B.X2) << 32 | Bias(B.Y2) << 48;
}

inline CoarseBox UnpackBox(std::uint64_t P) {
    return CoarseBox{Unbias(P), Unbias(P >> 16), Unbias(P >> 32), Unbias(P >> 48)};
}

inline std::uint64_t RotR(std::uint64_t V, unsigned S) { return S ? (V >> S) | (V << (64 - S)) : V; }

struct TWalkEntry {
    Integer Node, F, N;
};

}  // namespace

struct TSTreeBuilder {
    TBuildRecord* R;
    std::vector<TSTree::TNode>& Nodes;
    CoarseBox* LeafBoxes;

    CoarseBox Build(Integer F, Integer N, unsigned Depth) {
        if (N == 1) return LeafBoxes[F] = UnpackBox(R[F].P);
        const Integer H = N / 2;
        const unsigned Axis = Depth & 3;
        const unsigned Shift = 16 * ((Axis + 1) & 3);
        const std::uint64_t Mask = Depth >= 3 ? ~std::uint64_t(0) : ~std::uint64_t(0) << (48 - 16 * Depth);
        std::nth_element(R + F, R + F + H, R + F + N, [Shift, Mask](const TBuildRecord& A, const TBuildRecord& B) {
            const std::uint64_t KA = RotR(A.P, Shift) & Mask;
            const std::uint64_t KB = RotR(B.P, Shift) & Mask;
            return KA != KB ? KA < KB : A.Idx < B.Idx;
        });
        const bool Keep = N > TSTree::ScanSize;
        const std::size_t Me = Nodes.size();
        if (Keep) Nodes.push_back({});
        const CoarseBox L = Build(F, H, Depth + 1);
        if (Keep) Nodes[Me].Right = static_cast<Integer>(Nodes.size());
        const CoarseBox Rt = Build(F + H, N - H, Depth + 1);
        CoarseBox U;
        CoarseBoxUnion(L, Rt, U);
        if (Keep) Nodes[Me].Box = U;
        return U;
    }
};

namespace {
}  // namespace

// ---------------------------------------------------------------------------------------------
// K-d tree

TSTree::TSTree() : Overflow(std::make_unique<TContainer>(skArray)) {}

TSTree::~TSTree() = default;

void TSTree::Add(TContainedObject* Item) {
    Overflow->Add(Item);
    CountCache = -1;
}

bool TSTree::NeedsRebuild() const { return ArrayOf(*Overflow).Count() > 0; }

Integer TSTree::Count() {
    if (CountCache < 0) CountCache = Live + ArrayOf(*Overflow).Count();
    return CountCache;
}

void TSTree::FreeTree() {
    std::vector<TNode>().swap(Nodes);
    std::vector<CoarseBox>().swap(LeafBoxes);
    std::vector<TContainedObject*>().swap(Leaves);
    Live = 0;
}

void TSTree::Clear() {
    FreeTree();
    Overflow->Clear();
    CountCache = -1;
}

TContainedObject* TSTree::GetItem(Integer Index) {
    if (Index < 0 || Index >= Live) return nullptr;
    if (Live == static_cast<Integer>(Leaves.size())) return Leaves[Index];
    for (TContainedObject* O : Leaves)
        if (O && Index-- == 0) return O;
    return nullptr;
}

Integer TSTree::IndexOf(const TContainedObject* Item) {
    if (!Item) return -1;
    Integer I = 0;
    for (TContainedObject* O : Leaves) {
        if (!O) continue;
        if (O == Item) return I;
        ++I;
    }
    return -1;
}

void TSTree::Rebuild() {
    TFastList& Over = ArrayOf(*Overflow);
    // Every object of the present tree joins the waiting ones, then all are gathered in
    // index order.
    for (TContainedObject* O : Leaves)
        if (O) Over.Add(O);
    FreeTree();

    std::vector<TContainedObject*> Objects;
    Objects.reserve(Over.Count());
    for (Integer I = 0; I < Over.Count(); ++I)
        if (auto* O = static_cast<TContainedObject*>(Over.Data()[I])) Objects.push_back(O);
    Over.Clear();
    CountCache = -1;
    const Integer N = static_cast<Integer>(Objects.size());
    if (N == 0) return;

    std::vector<TBuildRecord> Records(N);
    for (Integer I = 0; I < N; ++I) Records[I] = {PackBox(Objects[I]->GetCoarseBox()), static_cast<Cardinal>(I)};
    LeafBoxes.resize(N);
    Nodes.reserve(static_cast<std::size_t>(N / 4 + 1));
    TSTreeBuilder{Records.data(), Nodes, LeafBoxes.data()}.Build(0, N, 0);
    Leaves.resize(N);
    for (Integer I = 0; I < N; ++I) Leaves[I] = Objects[Records[I].Idx];
    Live = N;
}

void TSTree::Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const {
    if (Live > 0) {
        TWalkEntry Stack[64];
        int Top = 0;
        Stack[Top++] = {0, 0, static_cast<Integer>(Leaves.size())};
        while (Top > 0) {
            const TWalkEntry E = Stack[--Top];
            if (E.N <= ScanSize) {
                for (Integer I = E.F, End = E.F + E.N; I < End; ++I)
                    if (Leaves[I] && CoarseBoxesOverlap(LeafBoxes[I], Q)) Result.push_back(Leaves[I]);
                continue;
            }
            const TNode& Node = Nodes[E.Node];
            if (CoarseBoxInside(Node.Box, Q)) {
                for (Integer I = E.F, End = E.F + E.N; I < End; ++I)
                    if (Leaves[I]) Result.push_back(Leaves[I]);
            } else if (CoarseBoxesOverlap(Node.Box, Q)) {
                // Right below left, so the left subtree comes first.
                const Integer H = E.N / 2;
                Stack[Top++] = {Node.Right, E.F + H, E.N - H};
                Stack[Top++] = {E.Node + 1, E.F, H};
            }
        }
    }
    const TFastList& Over = ArrayOf(*Overflow);
    for (Integer I = 0; I < Over.Count(); ++I) {
        auto* O = static_cast<TContainedObject*>(Over.Data()[I]);
        if (O && CoarseBoxesOverlap(O->GetCoarseBox(), Q)) Result.push_back(O);
    }
}

bool TSTree::RemoveGuided(const CoarseBox& B, TContainedObject* Item) {
    // Descends only into subtrees whose box overlaps B, left before right, so the first such
    // leaf in tree order goes.
    TWalkEntry Stack[64];
    int Top = 0;
    Stack[Top++] = {0, 0, static_cast<Integer>(Leaves.size())};
    while (Top > 0) {
        const TWalkEntry E = Stack[--Top];
        if (E.N <= ScanSize) {
            for (Integer I = E.F, End = E.F + E.N; I < End; ++I)
                if (Leaves[I] == Item) {
                    Leaves[I] = nullptr;
                    return true;
                }
            continue;
        }
        const TNode& Node = Nodes[E.Node];
        if (!CoarseBoxesOverlap(Node.Box, B)) continue;
        const Integer H = E.N / 2;
        Stack[Top++] = {Node.Right, E.F + H, E.N - H};
        Stack[Top++] = {E.Node + 1, E.F, H};
    }
    return false;
}

bool TSTree::RemoveFromTree(TContainedObject* Item) {
    for (auto& O : Leaves)
        if (O == Item) {
            O = nullptr;
            return true;
        }
    return false;
}

void TSTree::Remove(TContainedObject* Item) {
    if (!Item) return;
    CountCache = -1;
    TFastList& Over = ArrayOf(*Overflow);
    if (Over.IndexOf(Item) >= 0) {
        Overflow->Remove(Item);
        return;
    }
    if (Live == 0) return;
    // A box-guided pass first; an object that moved since the build is found by the full pass.
    if (!RemoveGuided(Item->GetCoarseBox(), Item) && !RemoveFromTree(Item)) return;
    if (--Live == 0) FreeTree();
}

Integer TSTree::GetMemorySize() const {
    // As a tree of single leaves: 2 * leaves - 1 records of 20 bytes.
    const Integer Records = Live > 0 ? 2 * Live - 1 : 0;
    return 4 + 20 * Records + Overflow->GetMemorySize();
}

// ---------------------------------------------------------------------------------------------
// Quad tree

TQuadTreeNode::TQuadTreeNode(TQuadTreeNode* AParent, Byte AQuadrant, const CoarseBox& ABox)
    : Parent(AParent), Quadrant(AQuadrant), Box(ABox) {}

TQuadTreeNode::~TQuadTreeNode() = default;

CoarseBox TQuadTreeNode::QuadrantBox(Byte Q) const {
    const SmallInt MX = static_cast<SmallInt>(Box.X2 / 2 + Box.X1 / 2);
    const SmallInt MY = static_cast<SmallInt>(Box.Y2 / 2 + Box.Y1 / 2);
    switch (Q & 3) {
        case 0: return {Box.X1, Box.Y1, MX, MY};
        case 1: return {MX, Box.Y1, Box.X2, MY};
        case 2: return {MX, MY, Box.X2, Box.Y2};
        default: return {Box.X1, MY, MX, Box.Y2};
    }
}

TQuadTree::TQuadTree() : Root(std::make_unique<TQuadTreeNode>(nullptr, 0, RootBox)) {}

TQuadTree::~TQuadTree() { Clear(); }

void TQuadTree::Add(TContainedObject* Item) {
    if (!Item) return;
    if (TQuadTreeNode* Old = Item->SpatialNode) {
        Old->Objects.Remove(Item);
        Item->SpatialNode = nullptr;
    }
    Coord X1, Y1, X2, Y2;
    Item->GetBoundingRect(X1, Y1, X2, Y2);
    const CoarseBox B{CoordToCoarse(X1, false), CoordToCoarse(Y1, false), CoordToCoarse(X2, true),
                      CoordToCoarse(Y2, true)};
    TQuadTreeNode* Node = Root.get();
    for (;;) {
        const CoarseBox& NB = Node->Box;
        if (std::abs(NB.X2 - NB.X1) < MinSplitSize || std::abs(NB.Y2 - NB.Y1) < MinSplitSize) break;
        int Q = 0;
        CoarseBox QB;
        for (; Q < 4; ++Q) {
            QB = Node->QuadrantBox(static_cast<Byte>(Q));
            if (PointInCoarseBox(B.X1, B.Y1, QB) && PointInCoarseBox(B.X2, B.Y2, QB)) break;
        }
        if (Q == 4) break;
        auto& Child = Node->Children[Q];
        if (!Child) Child = std::make_unique<TQuadTreeNode>(Node, static_cast<Byte>(Q), QB);
        Node = Child.get();
    }
    Node->Objects.Add(Item);
    Item->SpatialNode = Node;
}

void TQuadTree::Remove(TContainedObject* Item) {
    if (!Item || !Item->SpatialNode) return;
    // Only a node of this tree: the link of an object held by another tree stays.
    TQuadTreeNode* Top = Item->SpatialNode;
    while (Top->Parent) Top = Top->Parent;
    if (Top != Root.get()) return;
    Item->SpatialNode->Objects.Remove(Item);
    Item->SpatialNode = nullptr;
}

namespace {
void ClearNode(TQuadTreeNode& Node) {
    static_cast<TSTree*>(Node.Objects.GetStorage())->ForEachObject([&Node](TContainedObject* O) {
        if (O->SpatialNode == &Node) O->SpatialNode = nullptr;
    });
    Node.Objects.Clear();
    for (auto& Child : Node.Children) {
        if (!Child) continue;
        ClearNode(*Child);
        Child.reset();
    }
}

Integer NodeMemory(const TQuadTreeNode& Node) {
    Integer Size = Node.Objects.GetMemorySize() + 4;
    for (const auto& Child : Node.Children)
        if (Child) Size += NodeMemory(*Child);
    return Size;
}

void QueryNode(const TQuadTreeNode& Node, const CoarseBox& Q, std::vector<TContainer*>& Result) {
    if (static_cast<TSTree*>(Node.Objects.GetStorage())->Count() > 0)
        Result.push_back(const_cast<TContainer*>(&Node.Objects));
    for (const auto& Child : Node.Children)
        if (Child && CoarseBoxesOverlap(Child->Box, Q)) QueryNode(*Child, Q, Result);
}
}  // namespace

void TQuadTree::Clear() { ClearNode(*Root); }

Integer TQuadTree::GetMemorySize() const { return 4 + NodeMemory(*Root); }

void TQuadTree::Query(const CoarseBox& Q, std::vector<TContainer*>& Result) const {
    QueryNode(*Root, Ordered(Q), Result);
}

// ---------------------------------------------------------------------------------------------
// Grid

TFlatSpatial::TRange TFlatSpatial::CellRange(const CoarseBox& Box) const {
    if (Rows == 0 || Columns == 0) return {0, 0, -1, -1};
    const CoarseBox B = Ordered(Box);
    auto Clamp = [](Integer V, Integer Hi) { return V > Hi ? Hi : (V < 0 ? 0 : V); };
    return {Clamp((B.X1 - MinX) / CellSize, Columns - 1), Clamp((B.Y1 - MinY) / CellSize, Rows - 1),
            Clamp((B.X2 - MinX) / CellSize, Columns - 1), Clamp((B.Y2 - MinY) / CellSize, Rows - 1)};
}

void TFlatSpatial::Grow(const CoarseBox& B) {
    Integer ColShift = 0, RowShift = 0;
    if (Columns == 0 || Rows == 0) {
        MinX = std::min<Integer>(MinX, B.X1);
        MinY = std::min<Integer>(MinY, B.Y1);
    } else {
        // Downward growth moves the origin by whole cells, so the listed objects keep their
        // cells and only the table is laid out again.
        if (B.X1 < MinX) {
            ColShift = (MinX - B.X1 + CellSize - 1) / CellSize;
            MinX -= ColShift * CellSize;
        }
        if (B.Y1 < MinY) {
            RowShift = (MinY - B.Y1 + CellSize - 1) / CellSize;
            MinY -= RowShift * CellSize;
        }
    }
    MaxX = std::max<Integer>(MaxX, B.X2);
    MaxY = std::max<Integer>(MaxY, B.Y2);
    const Integer NewColumns = (MaxX - MinX) / CellSize + 1;
    const Integer NewRows = (MaxY - MinY) / CellSize + 1;
    if (NewColumns == Columns && NewRows == Rows) return;
    std::vector<std::vector<TEntry>> NewCells(static_cast<std::size_t>(NewColumns) * NewRows);
    for (Integer R = 0; R < Rows; ++R)
        for (Integer C = 0; C < Columns; ++C)
            NewCells[static_cast<std::size_t>(R + RowShift) * NewColumns + (C + ColShift)] =
                std::move(Cells[static_cast<std::size_t>(R) * Columns + C]);
    Cells = std::move(NewCells);
    Columns = NewColumns;
    Rows = NewRows;
}

void TFlatSpatial::Add(TContainedObject* Item) {
    if (!Item) return;
    const CoarseBox B = Item->GetCoarseBox();
    if (Columns == 0 || Rows == 0 || B.X1 < MinX || B.Y1 < MinY || B.X2 > MaxX || B.Y2 > MaxY) Grow(B);
    const TRange R = CellRange(B);
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            Cells[static_cast<std::size_t>(Y) * Columns + X].push_back({Item, B});
            ++Entries;
        }
}

void TFlatSpatial::Remove(TContainedObject* Item) {
    if (!Item) return;
    const TRange R = CellRange(Item->GetCoarseBox());
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            auto& Cell = Cells[static_cast<std::size_t>(Y) * Columns + X];
            auto It = std::find_if(Cell.begin(), Cell.end(), [Item](const TEntry& E) { return E.Object == Item; });
            if (It != Cell.end()) {
                Cell.erase(It);
                --Entries;
            }
        }
}

void TFlatSpatial::Clear() {
    for (auto& Cell : Cells) Cell.clear();
    Entries = 0;
}

TContainedObject* TFlatSpatial::GetItem(Integer Index) {
    if (Index < 0 || Index >= Entries) return nullptr;
    for (const auto& Cell : Cells) {
        if (Index < static_cast<Integer>(Cell.size())) return Cell[Index].Object;
        Index -= static_cast<Integer>(Cell.size());
    }
    return nullptr;
}

Integer TFlatSpatial::IndexOf(const TContainedObject* Item) {
    if (!Item) return -1;
    Integer I = 0;
    for (const auto& Cell : Cells)
        for (const TEntry& E : Cell) {
            if (E.Object == Item) return I;
            ++I;
        }
    return -1;
}

void TFlatSpatial::FreeAll() {
    // Each object once: in the first cell of the range it was listed with.
    std::vector<TContainedObject*> Objects;
    for (Integer Y = 0; Y < Rows; ++Y)
        for (Integer X = 0; X < Columns; ++X)
            for (const TEntry& E : Cells[static_cast<std::size_t>(Y) * Columns + X]) {
                const TRange R = CellRange(E.Box);
                if (R.C1 == X && R.R1 == Y) Objects.push_back(E.Object);
            }
    std::vector<std::vector<TEntry>>().swap(Cells);
    Rows = Columns = 0;
    MinX = MinY = MaxCoord;
    MaxX = MaxY = 0;
    Entries = 0;
    for (TContainedObject* O : Objects) delete O;
}

void TFlatSpatial::Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const {
    const TRange R = CellRange(Q);
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X)
            for (const TEntry& E : Cells[static_cast<std::size_t>(Y) * Columns + X]) {
                if (!CoarseBoxesOverlap(E.Box, Q)) continue;
                // Report an object only in the first cell where its listed range meets the
                // query range: once each, in the order of a row-by-row scan.
                const Integer C1 = std::max<Integer>((E.Box.X1 - MinX) / CellSize, R.C1);
                const Integer R1 = std::max<Integer>((E.Box.Y1 - MinY) / CellSize, R.R1);
                if (C1 == X && R1 == Y) Result.push_back(E.Object);
            }
}

}  // namespace trazelle
