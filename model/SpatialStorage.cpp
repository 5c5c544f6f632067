#include "model/SpatialStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

}  // namespace

struct TSTreeBuilder {
    TBuildRecord* R;

    // Puts the records of F..F+N-1 in tree order.
    void Build(Integer F, Integer N, unsigned Depth) {
        if (N <= 1) return;
        const Integer H = N / 2;
        const unsigned Axis = Depth & 3;
        const unsigned Shift = 16 * ((Axis + 1) & 3);
        const std::uint64_t Mask = Depth >= 3 ? ~std::uint64_t(0) : ~std::uint64_t(0) << (48 - 16 * Depth);
        std::nth_element(R + F, R + F + H, R + F + N, [Shift, Mask](const TBuildRecord& A, const TBuildRecord& B) {
            const std::uint64_t KA = RotR(A.P, Shift) & Mask;
            const std::uint64_t KB = RotR(B.P, Shift) & Mask;
            return KA != KB ? KA < KB : A.Idx < B.Idx;
        });
        Build(F, H, Depth + 1);
        Build(F + H, N - H, Depth + 1);
    }
};

// ---------------------------------------------------------------------------------------------
// K-d tree

TSTree::TSTree() : Overflow(std::make_unique<TContainer>(skArray)) {}

TSTree::~TSTree() = default;

void TSTree::Add(TContainedObject* Item) {
    ArrayOf(*Overflow).Add(Item);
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
    TSTreeBuilder{Records.data()}.Build(0, N, 0);
    LeafBoxes.resize(N);
    Leaves.resize(N);
    for (Integer I = 0; I < N; ++I) {
        LeafBoxes[I] = UnpackBox(Records[I].P);
        Leaves[I] = Objects[Records[I].Idx];
    }
    Live = N;
    if (N > ScanSize) {
        Nodes.reserve(static_cast<std::size_t>(N / (2 * ScanSize) + 1));
        BuildIndex(0, N);
    }
    BuildOccupancy();
}

namespace {
// The part (0..15) of coordinate V in a bound starting at Lo: monotone, so a box reaching V
// and a query reaching V meet in V's part.
inline int PartOf(Integer V, Integer Lo, std::uint32_t Scale) {
    return static_cast<int>((static_cast<std::uint64_t>(V - Lo) * Scale) >> 16);
}
inline std::uint32_t PartScale(Integer Lo, Integer Hi) {
    return static_cast<std::uint32_t>((std::uint64_t(16) << 16) / static_cast<std::uint64_t>(Hi - Lo + 1));
}
}  // namespace

void TSTree::BuildOccupancy() {
    std::fill(std::begin(Occupied), std::end(Occupied), std::uint16_t(0));
    if (LeafBoxes.empty()) return;
    Bound = LeafBoxes[0];
    for (const CoarseBox& B : LeafBoxes) CoarseBoxUnion(Bound, B, Bound);
    ScaleX = PartScale(Bound.X1, Bound.X2);
    ScaleY = PartScale(Bound.Y1, Bound.Y2);
    for (const CoarseBox& B : LeafBoxes) {
        const int C1 = PartOf(B.X1, Bound.X1, ScaleX), C2 = PartOf(B.X2, Bound.X1, ScaleX);
        const auto Columns = static_cast<std::uint16_t>(((2u << C2) - 1) & ~((1u << C1) - 1));
        for (int R = PartOf(B.Y1, Bound.Y1, ScaleY), R2 = PartOf(B.Y2, Bound.Y1, ScaleY); R <= R2; ++R)
            Occupied[R] |= Columns;
    }
}

bool TSTree::MayHold(const CoarseBox& Query) const {
    // With corners out of order an axis asks for boxes spanning the gap, which meet the
    // ordered interval as well.
    const CoarseBox Q = Ordered(Query);
    if (!CoarseBoxesOverlap(Bound, Q)) return false;
    const Integer X1 = std::max<Integer>(Q.X1, Bound.X1), X2 = std::min<Integer>(Q.X2, Bound.X2);
    const Integer Y1 = std::max<Integer>(Q.Y1, Bound.Y1), Y2 = std::min<Integer>(Q.Y2, Bound.Y2);
    const int C1 = PartOf(X1, Bound.X1, ScaleX), C2 = PartOf(X2, Bound.X1, ScaleX);
    const unsigned Columns = ((2u << C2) - 1) & ~((1u << C1) - 1);
    for (int R = PartOf(Y1, Bound.Y1, ScaleY), R2 = PartOf(Y2, Bound.Y1, ScaleY); R <= R2; ++R)
        if (Occupied[R] & Columns) return true;
    return false;
}

CoarseBox TSTree::BuildIndex(Integer F, Integer N) {
    // The subtrees four halvings below (F, N); those of ScanSize leaves or fewer stop early.
    Integer PF[Fanout], PN[Fanout];
    int Count = 1;
    PF[0] = F;
    PN[0] = N;
    for (int Level = 0; Level < 4; ++Level) {
        Integer QF[Fanout], QN[Fanout];
        int K = 0;
        for (int I = 0; I < Count; ++I) {
            if (PN[I] <= ScanSize) {
                QF[K] = PF[I];
                QN[K++] = PN[I];
                continue;
            }
            const Integer H = PN[I] / 2;
            QF[K] = PF[I];
            QN[K++] = H;
            QF[K] = PF[I] + H;
            QN[K++] = PN[I] - H;
        }
        std::copy(QF, QF + K, PF);
        std::copy(QN, QN + K, PN);
        Count = K;
    }
    const std::size_t Me = Nodes.size();
    Nodes.emplace_back();
    CoarseBox All{MaxCoarse, MaxCoarse, MinCoarse, MinCoarse};
    for (int I = 0; I < Count; ++I) {
        CoarseBox B;
        Integer Child = -1;
        if (PN[I] > ScanSize) {
            Child = static_cast<Integer>(Nodes.size());
            B = BuildIndex(PF[I], PN[I]);
        } else {
            B = LeafBoxes[PF[I]];
            for (Integer J = PF[I] + 1; J < PF[I] + PN[I]; ++J) CoarseBoxUnion(B, LeafBoxes[J], B);
        }
        TNode& Node = Nodes[Me];  // BuildIndex may have moved the nodes
        Node.X1[I] = B.X1;
        Node.Y1[I] = B.Y1;
        Node.X2[I] = B.X2;
        Node.Y2[I] = B.Y2;
        Node.First[I] = PF[I];
        Node.Size[I] = PN[I];
        Node.Child[I] = Child;
        CoarseBoxUnion(All, B, All);
    }
    TNode& Node = Nodes[Me];
    Node.Count = Count;
    // Unused slots never match.
    for (int I = Count; I < Fanout; ++I) {
        Node.X1[I] = Node.Y1[I] = Node.X2[I] = Node.Y2[I] = 0;
        Node.First[I] = Node.Size[I] = 0;
        Node.Child[I] = -1;
    }
    return All;
}

namespace {
// Bit I set when subtree I's box overlaps Q (edges touching count).
template <class TNode> inline unsigned OverlapMask(const TNode& Node, const CoarseBox& Q) {
    static_assert(sizeof(Node.X1) == 32, "16 lanes of 16 bits");
#if defined(__SSE2__)
    auto Load = [](const SmallInt* P, int Half) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 8 * Half));
    };
    const __m128i QX1 = _mm_set1_epi16(Q.X1), QY1 = _mm_set1_epi16(Q.Y1);
    const __m128i QX2 = _mm_set1_epi16(Q.X2), QY2 = _mm_set1_epi16(Q.Y2);
    __m128i Miss[2];
    for (int H = 0; H < 2; ++H)
        Miss[H] = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(Load(Node.X1, H), QX2), _mm_cmpgt_epi16(QX1, Load(Node.X2, H))),
                               _mm_or_si128(_mm_cmpgt_epi16(Load(Node.Y1, H), QY2), _mm_cmpgt_epi16(QY1, Load(Node.Y2, H))));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(Miss[0], Miss[1]))) & 0xFFFFu;
#else
    unsigned Hits = 0;
    for (int I = 0; I < 16; ++I)
        Hits |= static_cast<unsigned>((Node.X1[I] <= Q.X2) & (Q.X1 <= Node.X2[I]) & (Node.Y1[I] <= Q.Y2) &
                                      (Q.Y1 <= Node.Y2[I]))
                << I;
    return Hits;
#endif
}

// The overlap test without branches, for scans where hits are rare.
inline bool Overlaps(const CoarseBox& A, const CoarseBox& B) {
    return (A.X1 <= B.X2) & (B.X1 <= A.X2) & (A.Y1 <= B.Y2) & (B.Y1 <= A.Y2);
}
}  // namespace

// Calls V(First, Size, Inside) for the leaf ranges of every subtree whose box overlaps Q, in
// tree order; Inside tells that the subtree's box lies within Q. Stops when V answers true
// and then answers true.
template <class Visit> bool TSTree::Descend(const CoarseBox& Q, Visit&& V) const {
    const Integer N = static_cast<Integer>(Leaves.size());
    if (N <= ScanSize) return N > 0 && V(0, N, false);
    // Pending subtrees, the next one on top; each node adds at most Fanout - 1 beyond the
    // one it replaces, over at most 8 levels of 16-way nodes.
    struct TTask {
        Integer Node, First, Size;
        bool Inside;
    } Stack[Fanout * 9];
    int Top = 0;
    Stack[Top++] = {0, 0, N, false};
    while (Top > 0) {
        const TTask T = Stack[--Top];
        if (T.Node < 0 || T.Inside) {
            if (V(T.First, T.Size, T.Inside)) return true;
            continue;
        }
        const TNode& Node = Nodes[T.Node];
        unsigned Hits = OverlapMask(Node, Q) & ((1u << Node.Count) - 1);
        // Later subtrees go first onto the stack, so the earliest is taken next.
        while (Hits) {
            const int I = 31 - __builtin_clz(Hits);
            Hits &= ~(1u << I);
            const bool Inside =
                Node.X1[I] >= Q.X1 && Node.X2[I] <= Q.X2 && Node.Y1[I] >= Q.Y1 && Node.Y2[I] <= Q.Y2;
            Stack[Top++] = {Node.Child[I], Node.First[I], Node.Size[I], Inside};
        }
    }
    return false;
}

void TSTree::Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const {
    if (Live > 0 && MayHold(Q)) {
        TContainedObject* const* L = Leaves.data();
        const CoarseBox* LB = LeafBoxes.data();
        Descend(Q, [&](Integer F, Integer N, bool Inside) {
            if (Inside) {
                for (Integer I = F, End = F + N; I < End; ++I)
                    if (L[I]) Result.push_back(L[I]);
            } else {
                // Boxes first: the object slot is read only for a hit.
                for (Integer I = F, End = F + N; I < End; ++I)
                    if (Overlaps(LB[I], Q) && L[I]) Result.push_back(L[I]);
            }
            return false;
        });
    }
    const TFastList& Over = ArrayOf(*Overflow);
    for (Integer I = 0; I < Over.Count(); ++I) {
        auto* O = static_cast<TContainedObject*>(Over.Data()[I]);
        if (O && CoarseBoxesOverlap(O->GetCoarseBox(), Q)) Result.push_back(O);
    }
}

bool TSTree::RemoveGuided(const CoarseBox& B, TContainedObject* Item) {
    // Descends only into subtrees whose box overlaps B, in tree order, so the first such
    // leaf in tree order goes.
    return Descend(B, [&](Integer F, Integer N, bool) {
        for (Integer I = F, End = F + N; I < End; ++I)
            if (Leaves[I] == Item) {
                Leaves[I] = nullptr;
                return true;
            }
        return false;
    });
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
        // The first quadrant (0..3, as QuadrantBox lays them out) holding both corners.
        const Integer MX = NB.X2 / 2 + NB.X1 / 2;
        const Integer MY = NB.Y2 / 2 + NB.Y1 / 2;
        const bool Lo[2] = {NB.X1 <= B.X1 && B.X1 <= MX && NB.X1 <= B.X2 && B.X2 <= MX,
                            NB.Y1 <= B.Y1 && B.Y1 <= MY && NB.Y1 <= B.Y2 && B.Y2 <= MY};
        const bool Hi[2] = {MX <= B.X1 && B.X1 <= NB.X2 && MX <= B.X2 && B.X2 <= NB.X2,
                            MY <= B.Y1 && B.Y1 <= NB.Y2 && MY <= B.Y2 && B.Y2 <= NB.Y2};
        int Q;
        if (Lo[0] && Lo[1])
            Q = 0;
        else if (Hi[0] && Lo[1])
            Q = 1;
        else if (Hi[0] && Hi[1])
            Q = 2;
        else if (Lo[0] && Hi[1])
            Q = 3;
        else
            break;
        auto& Child = Node->Children[Q];
        if (!Child) Child = std::make_unique<TQuadTreeNode>(Node, static_cast<Byte>(Q), Node->QuadrantBox(static_cast<Byte>(Q)));
        Node = Child.get();
    }
    static_cast<TSTree*>(Node->Objects.GetStorage())->TSTree::Add(Item);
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
    // The query index follows the table's layout; the next query makes it again.
    DropIndex();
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
    const TEntry E{Item, B, NextStamp++};
    // Once many entries wait outside the index, the next query makes it again (for the
    // density of then).
    if (Split > 0 && RecentEntries > IndexedEntries / 4 + 256) DropIndex();
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            const Integer Cell = Y * Columns + X;
            Cells[static_cast<std::size_t>(Cell)].push_back(E);
            ++Entries;
            if (Split > 0) {
                Recent[static_cast<std::size_t>(Cell)].push_back(E);
                ++RecentEntries;
            }
        }
}

void TFlatSpatial::Remove(TContainedObject* Item) {
    if (!Item) return;
    const TRange R = CellRange(Item->GetCoarseBox());
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            const Integer Cell = Y * Columns + X;
            auto& List = Cells[static_cast<std::size_t>(Cell)];
            auto It = std::find_if(List.begin(), List.end(), [Item](const TEntry& E) { return E.Object == Item; });
            if (It == List.end()) continue;
            if (Split > 0) UnindexEntry(Cell, *It);
            List.erase(It);
            --Entries;
        }
    if (Split > 0 && 2 * DeadEntries > IndexedEntries + 256) DropIndex();
}

void TFlatSpatial::Clear() {
    for (auto& Cell : Cells) Cell.clear();
    Entries = 0;
    DropIndex();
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
    DropIndex();
    for (TContainedObject* O : Objects) delete O;
}

// ---------------------------------------------------------------------------------------------
// Grid query index. Part coordinates run over the whole grid: cell C covers parts
// C * Split .. C * Split + Split - 1, so the part of a coordinate lies in the coordinate's cell.

Integer TFlatSpatial::FineX(Integer X) const {
    const Integer D = X - MinX;
    if (D <= 0) return 0;
    return std::min<Integer>(static_cast<Integer>(static_cast<std::int64_t>(D) * Split / CellSize),
                             Columns * Split - 1);
}

Integer TFlatSpatial::FineY(Integer Y) const {
    const Integer D = Y - MinY;
    if (D <= 0) return 0;
    return std::min<Integer>(static_cast<Integer>(static_cast<std::int64_t>(D) * Split / CellSize),
                             Rows * Split - 1);
}

void TFlatSpatial::DropIndex() const {
    Split = 0;
    IndexedEntries = RecentEntries = DeadEntries = 0;
    std::vector<Integer>().swap(BlockOf);
    std::vector<Integer>().swap(PartStart);
    std::vector<CoarseBox>().swap(PartBoxes);
    std::vector<TPartItem>().swap(PartItems);
    std::vector<std::vector<TEntry>>().swap(Recent);
}

// Calls Fn(part number) for the parts of box B within the cell, which must have a block.
template <class F> void TFlatSpatial::ForEachPart(Integer Cell, const CoarseBox& B, F&& Fn) const {
    const Integer Base = BlockOf[static_cast<std::size_t>(Cell)] * Split * Split;
    const Integer CX = Cell % Columns * Split, CY = Cell / Columns * Split;
    const Integer X1 = std::max(FineX(B.X1), CX), X2 = std::min(FineX(B.X2), CX + Split - 1);
    const Integer Y1 = std::max(FineY(B.Y1), CY), Y2 = std::min(FineY(B.Y2), CY + Split - 1);
    for (Integer Y = Y1; Y <= Y2; ++Y)
        for (Integer X = X1; X <= X2; ++X) Fn(Base + (Y - CY) * Split + (X - CX));
}

void TFlatSpatial::UnindexEntry(Integer Cell, const TEntry& E) const {
    if (E.Stamp >= IndexStamp) {
        auto& List = Recent[static_cast<std::size_t>(Cell)];
        auto It = std::find_if(List.begin(), List.end(),
                               [&E](const TEntry& P) { return P.Stamp == E.Stamp && P.Object == E.Object; });
        if (It != List.end()) {
            List.erase(It);
            --RecentEntries;
        }
        return;
    }
    if (BlockOf[static_cast<std::size_t>(Cell)] < 0) return;
    ForEachPart(Cell, E.Box, [&](Integer Part) {
        for (Integer I = PartStart[Part], End = PartStart[Part + 1]; I < End; ++I)
            if (PartItems[I].Stamp == E.Stamp && PartItems[I].Object == E.Object) {
                PartItems[I].Object = nullptr;
                ++DeadEntries;
                break;
            }
    });
}

void TFlatSpatial::MakeIndex() const {
    DropIndex();
    // Density over the occupied cells and the mean object size, from each object once (in
    // the first cell of its range).
    Integer Objects = 0, Occupied = 0;
    double SumSize = 0;
    for (Integer Y = 0; Y < Rows; ++Y)
        for (Integer X = 0; X < Columns; ++X) {
            const auto& List = Cells[static_cast<std::size_t>(Y) * Columns + X];
            if (List.empty()) continue;
            ++Occupied;
            for (const TEntry& E : List) {
                const TRange R = CellRange(E.Box);
                if (R.C1 != X || R.R1 != Y) continue;
                ++Objects;
                SumSize += 0.5 * ((E.Box.X2 - E.Box.X1) + (E.Box.Y2 - E.Box.Y1)) + 1;
            }
        }
    Integer K = 1;
    if (Objects > 0) {
        // Parts of about TargetPerPart objects, but not much smaller than the objects
        // themselves (each object would be listed in many parts).
        constexpr double TargetPerPart = 4;
        const double Area = static_cast<double>(Occupied) * CellSize * CellSize;
        const double BySize = SumSize / Objects;
        const double ByDensity = std::sqrt(TargetPerPart * Area / Objects);
        const double Side = std::max({BySize, ByDensity, 1.0});
        K = std::clamp(static_cast<Integer>(CellSize / Side), Integer(1), CellSize);
        // Never many more parts than entries.
        while (K > 1 && static_cast<double>(Occupied) * K * K > 2.0 * Entries + 64) --K;
    }
    Split = K;
    IndexedEntries = Entries;
    IndexStamp = NextStamp;
    const Integer NCells = Rows * Columns;
    BlockOf.assign(static_cast<std::size_t>(NCells), -1);
    Recent.resize(static_cast<std::size_t>(NCells));
    Integer Blocks = 0;
    for (Integer Cell = 0; Cell < NCells; ++Cell)
        if (!Cells[static_cast<std::size_t>(Cell)].empty()) BlockOf[static_cast<std::size_t>(Cell)] = Blocks++;
    // Count, then place: each part's entries in the cell's order.
    PartStart.assign(static_cast<std::size_t>(Blocks) * K * K + 1, 0);
    for (Integer Cell = 0; Cell < NCells; ++Cell)
        for (const TEntry& E : Cells[static_cast<std::size_t>(Cell)])
            ForEachPart(Cell, E.Box, [this](Integer Part) { ++PartStart[Part + 1]; });
    for (std::size_t I = 1; I < PartStart.size(); ++I) PartStart[I] += PartStart[I - 1];
    PartBoxes.resize(static_cast<std::size_t>(PartStart.back()));
    PartItems.resize(static_cast<std::size_t>(PartStart.back()));
    std::vector<Integer> Fill(PartStart.begin(), PartStart.end() - 1);
    for (Integer Cell = 0; Cell < NCells; ++Cell)
        for (const TEntry& E : Cells[static_cast<std::size_t>(Cell)])
            ForEachPart(Cell, E.Box, [&](Integer Part) {
                PartBoxes[static_cast<std::size_t>(Fill[Part])] = E.Box;
                PartItems[static_cast<std::size_t>(Fill[Part]++)] = {E.Object, E.Stamp};
            });
}

void TFlatSpatial::Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const {
    const TRange R = CellRange(Q);
    if (R.C1 > R.C2 || R.R1 > R.R2) return;
    if (Split == 0) MakeIndex();
    const CoarseBox O = Ordered(Q);
    const Integer FX1 = FineX(O.X1), FX2 = FineX(O.X2), FY1 = FineY(O.Y1), FY2 = FineY(O.Y2);
    const Integer K = Split;
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            const Integer Cell = Y * Columns + X;
            const Integer Block = BlockOf[static_cast<std::size_t>(Cell)];
            const auto& Late = Recent[static_cast<std::size_t>(Cell)];
            if (Block < 0 && Late.empty()) continue;
            const Integer CX = X * K, CY = Y * K;
            const Integer PX1 = std::max(FX1, CX), PX2 = std::min(FX2, CX + K - 1);
            const Integer PY1 = std::max(FY1, CY), PY2 = std::min(FY2, CY + K - 1);
            Gather.clear();
            if (Block >= 0) {
                const Integer* Start = &PartStart[static_cast<std::size_t>(Block) * K * K];
                for (Integer PY = PY1; PY <= PY2; ++PY)
                    for (Integer PX = PX1; PX <= PX2; ++PX) {
                        const Integer Part = (PY - CY) * K + (PX - CX);
                        for (Integer I = Start[Part], End = Start[Part + 1]; I < End; ++I) {
                            const CoarseBox& B = PartBoxes[static_cast<std::size_t>(I)];
                            if (!Overlaps(B, Q)) continue;
                            // Report an entry only in the first part where its box meets the
                            // query's parts: once each, and in the first cell of its range
                            // that the query reaches, as a scan of the cells would.
                            if (std::max(FineX(B.X1), FX1) != PX || std::max(FineY(B.Y1), FY1) != PY) continue;
                            const TPartItem& It = PartItems[static_cast<std::size_t>(I)];
                            if (It.Object) Gather.push_back({It.Object, B, It.Stamp});
                        }
                    }
            }
            // Within one part entries keep the cell's order; several parts are merged back.
            if (Gather.size() > 1 && (PX1 != PX2 || PY1 != PY2))
                std::sort(Gather.begin(), Gather.end(), [](const TEntry& A, const TEntry& B) { return A.Stamp < B.Stamp; });
            for (const TEntry& E : Gather) Result.push_back(E.Object);
            // Entries added since the index came later than all in it.
            for (const TEntry& E : Late) {
                if (!Overlaps(E.Box, Q)) continue;
                const Integer C1 = std::max<Integer>((E.Box.X1 - MinX) / CellSize, R.C1);
                const Integer R1 = std::max<Integer>((E.Box.Y1 - MinY) / CellSize, R.R1);
                if (C1 == X && R1 == Y) Result.push_back(E.Object);
            }
        }
}

}  // namespace trazelle
