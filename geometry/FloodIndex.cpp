#include "geometry/FloodIndex.h"

#include "model/base/SpatialStorage.h"
#include "model/primitives/Primitives.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {
// The cells per object (a cell holds a few objects: fewer cells cost less to fill and scan
// than they spare), and the most cells a side.
constexpr double CellsPerObject = 0.25;
constexpr Integer MaxCellsASide = 4096;
}  // namespace

void TFloodIndex::Clear() {
    Objects.clear();
    Boxes.clear();
    Mark.clear();
    Bucket.clear();
    Dense.clear();
    BucketCount = 1;
    Grids.clear();
    CellStart.clear();
    CellLive.clear();
    Entries.clear();
    Found.clear();
}

bool TFloodIndex::TakeTreeOrder(TContainer& C) {
    if (C.GetStorageKind() != skSTree || !C.GetStorage()) return false;
    if (C.NeedsRebuild()) C.Rebuild();
    // Every area search of the tree answers in the order of its whole-range walk. The boxes
    // are those the tree's searches test, read beside the objects: no object is loaded.
    static_cast<const TSTree*>(C.GetStorage())->ForEachInSearchOrder([this](TContainedObject* O, const CoarseBox& B) {
        Objects.push_back(static_cast<TPrimitive*>(O));
        Boxes.push_back(B);
    });
    return true;
}

void TFloodIndex::Build(std::vector<TPrimitive*> InOrder, std::vector<CoarseBox> BoxesInOrder,
                        const std::vector<std::int16_t>& Classes, Integer Buckets) {
    Clear();
    Objects = std::move(InOrder);
    Boxes = std::move(BoxesInOrder);
    const std::size_t N = Objects.size();
    Dense.assign(static_cast<std::size_t>(std::max<Integer>(1, Buckets)), -1);
    Dense[0] = 0;
    BucketCount = 1;
    Bucket.resize(N);
    for (std::size_t I = 0; I < N; ++I) {
        if (Classes[I] < 0) {
            Bucket[I] = Unfiled;
            continue;
        }
        Integer& D = Dense[static_cast<std::size_t>(Classes[I])];
        if (D < 0) D = BucketCount++;
        Bucket[I] = static_cast<std::uint16_t>(D);
    }
    Index();
}

void TFloodIndex::Build(std::vector<TPrimitive*> InOrder, std::vector<CoarseBox> BoxesInOrder) {
    Clear();
    Objects = std::move(InOrder);
    Boxes = std::move(BoxesInOrder);
    Dense.assign(1, 0);
    BucketCount = 1;
    Bucket.assign(Objects.size(), 0);
    Index();
}

std::vector<TPrimitive*> TFloodIndex::ReleaseObjects() {
    std::vector<TPrimitive*> Out = std::move(Objects);
    Clear();
    return Out;
}

namespace {

// The side (a shift) of one class's square cells over the boxes of its N objects (BoxOf(J) the
// J-th one's) with the extent X1 .. Y2.
template <class FBox>
int CellShift(FBox&& BoxOf, std::size_t N, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    const double W = double(X2 - X1) + 1, H = double(Y2 - Y1) + 1;
    // Square cells, about CellsPerObject of them per object, of a side that is a power of two
    // (the nearest to that size, and no less than MaxCellsASide asks): a box's cells are then
    // found by shifts, not divisions. The cells decide only what a search scans, never what
    // it answers.
    const double Wanted = std::max(1.0, std::sqrt(W * H / (CellsPerObject * double(N))));
    const double Least = std::max(W, H) / MaxCellsASide;
    int Shift = std::max(0, static_cast<int>(std::lround(std::log2(Wanted))));
    while (double(Integer{1} << Shift) < Least) ++Shift;
    // Objects that lie along a few rows or columns of their extent (a net's pieces in two
    // columns of a board) crowd the cells that size gives them, and every search scans a
    // crowded cell: the cells are halved while the occupied ones hold more than a few objects
    // each on the average and most objects lie in one cell, as long as the grid stays within
    // a few cells per object.
    const auto CellsAt = [&](int S) {
        return static_cast<std::size_t>(((X2 - X1) >> S) + 1) * static_cast<std::size_t>(((Y2 - Y1) >> S) + 1);
    };
    std::vector<std::uint64_t> Marks;
    while (Shift > 0 && double(Integer{1} << (Shift - 1)) >= Least && CellsAt(Shift - 1) <= 4 * N + 64) {
        // Objects filed in several cells each (a hatch's long lines) are searched by boxes
        // as long: finer cells would file and scan them in more cells, not fewer objects. Past
        // that many entries the halving is given up whatever the cells hold: the entries are
        // counted first, from each box's span of cells, before any cell is marked.
        std::size_t Filed = 0;
        for (std::size_t J = 0; J < N; ++J) {
            const CoarseBox& B = BoxOf(J);
            const Integer Rows = ((B.Y2 - Y1) >> Shift) - ((B.Y1 - Y1) >> Shift) + 1;
            const Integer Across = ((B.X2 - X1) >> Shift) - ((B.X1 - X1) >> Shift) + 1;
            if (Rows > 0 && Across > 0) Filed += static_cast<std::size_t>(Rows) * static_cast<std::size_t>(Across);
        }
        if (Filed > 2 * N) break;
        const auto Across = static_cast<std::size_t>((X2 - X1) >> Shift) + 1;
        Marks.assign((CellsAt(Shift) + 63) / 64, 0);
        std::size_t Occupied = 0;
        for (std::size_t J = 0; J < N; ++J) {
            const CoarseBox& B = BoxOf(J);
            for (Integer CY = (B.Y1 - Y1) >> Shift, LY = (B.Y2 - Y1) >> Shift; CY <= LY; ++CY)
                for (Integer CX = (B.X1 - X1) >> Shift, LX = (B.X2 - X1) >> Shift; CX <= LX; ++CX) {
                    const std::size_t Cell = static_cast<std::size_t>(CY) * Across + static_cast<std::size_t>(CX);
                    const std::uint64_t Bit = std::uint64_t{1} << (Cell & 63);
                    Occupied += (Marks[Cell >> 6] & Bit) == 0;
                    Marks[Cell >> 6] |= Bit;
                }
        }
        if (Filed <= 8 * Occupied) break;
        --Shift;
    }
    return Shift;
}

}  // namespace

void TFloodIndex::Index() {
    const std::size_t All = Objects.size();
    Mark.assign(All, 0);
    Stamp = 0;
    // The filed objects class by class, each class's in object order (with a single class of
    // every object, the objects themselves).
    const auto Classes = static_cast<std::size_t>(BucketCount);
    std::vector<std::size_t> First(Classes + 1, 0);
    if (Classes == 1) {
        First[1] = All - static_cast<std::size_t>(std::count(Bucket.begin(), Bucket.end(), Unfiled));
    } else {
        for (std::size_t I = 0; I < All; ++I)
            if (Bucket[I] != Unfiled) ++First[Bucket[I] + 1];
        for (std::size_t B = 0; B < Classes; ++B) First[B + 1] += First[B];
    }
    const bool Every = Classes == 1 && First[1] == All;
    std::vector<std::uint32_t> ByClass(Every ? 0 : First[Classes]);
    if (!Every) {
        std::vector<std::size_t> Next(First.begin(), First.end() - 1);
        for (std::size_t I = 0; I < All; ++I)
            if (Bucket[I] != Unfiled) ByClass[Next[Bucket[I]]++] = static_cast<std::uint32_t>(I);
    }
    Grids.assign(Classes, TGrid{});
    std::size_t Cells = 0;
    for (std::size_t B = 0; B < Classes; ++B) {
        const std::uint32_t* const Of = ByClass.data() + First[B];
        const std::size_t N = First[B + 1] - First[B];
        if (N == 0) continue;
        TGrid& G = Grids[B];
        const auto Place = [&](const auto& BoxOf) {
            Integer X1 = MaxCoarse, Y1 = MaxCoarse, X2 = MinCoarse, Y2 = MinCoarse;
            for (std::size_t J = 0; J < N; ++J) {
                const CoarseBox& Box = BoxOf(J);
                X1 = std::min<Integer>(X1, Box.X1), Y1 = std::min<Integer>(Y1, Box.Y1);
                X2 = std::max<Integer>(X2, Box.X2), Y2 = std::max<Integer>(Y2, Box.Y2);
            }
            G.OriginX = X1, G.OriginY = Y1;
            G.Shift = CellShift(BoxOf, N, X1, Y1, X2, Y2);
            G.Columns = static_cast<Integer>((X2 - X1) >> G.Shift) + 1;
            G.Rows = static_cast<Integer>((Y2 - Y1) >> G.Shift) + 1;
        };
        if (Every)
            Place([this](std::size_t J) -> const CoarseBox& { return Boxes[J]; });
        else
            Place([this, Of](std::size_t J) -> const CoarseBox& { return Boxes[Of[J]]; });
        G.Base = Cells;
        Cells += static_cast<std::size_t>(G.Columns) * static_cast<std::size_t>(G.Rows);
    }
    CellStart.assign(Cells + 1, 0);
    CellLive.assign(Cells, 0);
    // Counted, then filled: each cell's entries in object order. The loops keep the grid's
    // figures and the arrays' places in locals (the stores to the arrays would otherwise make
    // them be read again per cell).
    std::uint32_t* const Live = CellLive.data();
    // Each object's cells, found for the count and taken again for the fill: the first, and
    // how many across and how many rows (a grid has at most MaxCellsASide a side; none for an
    // object out of the cells).
    struct TSpan {
        std::size_t First = 0;
        std::uint32_t Across = 0, Rows = 0;
    };
    std::vector<TSpan> Spans(All);
    for (std::size_t I = 0; I < All; ++I) {
        if (Bucket[I] == Unfiled) continue;
        const TGrid& G = Grids[Bucket[I]];
        // The box lies inside its class's grid (the grid spans the class's boxes): its cells
        // need no clamp. The span in locals: the counts' stores could otherwise alias its fields.
        const CoarseBox& B = Boxes[I];
        const Integer CX1 = (B.X1 - G.OriginX) >> G.Shift, CX2 = (B.X2 - G.OriginX) >> G.Shift;
        const Integer CY1 = (B.Y1 - G.OriginY) >> G.Shift, CY2 = (B.Y2 - G.OriginY) >> G.Shift;
        if (CX2 < CX1 || CY2 < CY1) continue;
        const auto Columns = static_cast<std::size_t>(G.Columns);
        const std::size_t First = G.Base + static_cast<std::size_t>(CY1) * Columns + static_cast<std::size_t>(CX1);
        const auto Across = static_cast<std::uint32_t>(CX2 - CX1 + 1);
        const auto Rows = static_cast<std::uint32_t>(CY2 - CY1 + 1);
        Spans[I] = TSpan{First, Across, Rows};
        // Most boxes lie in one or two cells a row (the rows of a long line across them, a few
        // columns along one): those rows are counted without the wide loop's set-up.
        std::uint32_t* Row = Live + First;
        if (Across == 1) {
            for (std::uint32_t Y = 0; Y < Rows; ++Y, Row += Columns) ++Row[0];
        } else if (Across == 2) {
            for (std::uint32_t Y = 0; Y < Rows; ++Y, Row += Columns) ++Row[0], ++Row[1];
        } else {
            for (std::uint32_t Y = 0; Y < Rows; ++Y, Row += Columns)
                for (std::uint32_t X = 0; X < Across; ++X) ++Row[X];
        }
    }
    // Each cell's count becomes its start, and its fill's cursor while the entries go in.
    std::uint32_t Sum = 0;
    for (std::size_t Cell = 0; Cell < Cells; ++Cell) {
        const std::uint32_t Count = Live[Cell];
        CellStart[Cell] = Sum;
        Live[Cell] = Sum;
        Sum += Count;
    }
    CellStart[Cells] = Sum;
    Entries.assign(Sum, 0);
    std::uint32_t* const Out = Entries.data();
    for (std::size_t I = 0; I < All; ++I) {
        const TSpan S = Spans[I];
        if (S.Rows == 0) continue;
        const auto Columns = static_cast<std::size_t>(Grids[Bucket[I]].Columns);
        const auto K = static_cast<std::uint32_t>(I);
        std::uint32_t* Row = Live + S.First;
        if (S.Across == 1) {
            for (std::uint32_t Y = 0; Y < S.Rows; ++Y, Row += Columns) Out[Row[0]++] = K;
        } else {
            for (std::uint32_t Y = 0; Y < S.Rows; ++Y, Row += Columns)
                for (std::uint32_t X = 0; X < S.Across; ++X) Out[Row[X]++] = K;
        }
    }
    // The cursors stand at the ends: the counts again.
    for (std::size_t Cell = 0; Cell < Cells; ++Cell) Live[Cell] -= CellStart[Cell];
}

void TFloodIndex::SortPlaces(std::vector<std::uint32_t>& List) { std::sort(List.begin(), List.end()); }

}  // namespace trazelle
