// Walking a board of 200,000 primitives: by layer through the board's lists, and by area
// through the per-layer spatial indexes (against a plain walk that tests every rectangle).
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Primitives.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace trazelle;

namespace {

// Times walks over one generated board that BenchBoard builds on its first call and then hands to
// each benchmark here. TBenchBox supplies the kind, layer and rectangle of each object. Each
// benchmark sets up its iterator once, restarts it with First() on every pass and publishes the
// number of objects met in the last pass as the "objects" counter. The two area benchmarks take
// the same arguments over the same board, so their counters can be compared.
struct TBoxFields {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A rectangle on one layer, enough for the board's lists and spatial indexes.
class TBenchBox : public TPrimitive, public TBoxFields {
public:
    TBenchBox(TObjectId Id, TLayer L, Coord AX1, Coord AY1, Coord AX2, Coord AY2) {
        ObjectId = Id;
        Layer = L;
        X1 = AX1, Y1 = AY1, X2 = AX2, Y2 = AY2;
    }
    // The corners come back as stored, with no reordering. The overlap test in BM_BruteForceArea
    // needs the first corner to be the lower one, which BenchBoard ensures by adding positive
    // sizes.
    void GetBoundingRect(Coord& A1, Coord& B1, Coord& A2, Coord& B2) const override {
        A1 = X1, B1 = Y1, A2 = X2, B2 = Y2;
    }
};

constexpr int PrimitiveCount = 200000;
constexpr Coord BoardSize = 100000000;  // 10000 mil square
constexpr TLayer BenchLayers[] = {eTopLayer, eMidLayer1, eBottomLayer, eMultiLayer};
constexpr TObjectId BenchIds[] = {eTrackObject, eArcObject, ePadObject, eFillObject};

TBoard& BenchBoard() {
    static std::unique_ptr<TBoard> Board = [] {
        auto B = std::make_unique<TBoard>();
        std::mt19937 Rng(12345);
        // The highest start is 99,000,000 and the longest side 500,000, so no box passes
        // 99,500,000 and all stay inside BoardSize.
        std::uniform_int_distribution<Coord> Pos(0, BoardSize - 1000000), Size(5000, 500000);
        for (int I = 0; I < PrimitiveCount; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            // Kind changes with every box and layer with every fourth, which gives 16 equal
            // combinations of 12,500 boxes. Box 6, for example, is an ePadObject on eMidLayer1.
            B->AddPrimitive(
                new TBenchBox(BenchIds[I % 4], BenchLayers[(I / 4) % 4], X, Y, X + Size(Rng), Y + Size(Rng)));
        }
        return B;
    }();
    return *Board;
}

void BM_BoardWalkOneLayer(benchmark::State& State) {
    TBoard& Board = BenchBoard();
    TBoardIterator It(&Board);
    It.SetFilter(0, 0, 0, 0, {eTopLayer}, AllObjects);
    std::size_t Count = 0;
    for (auto _ : State) {
        // Restarting at zero makes Count the size of one walk, which is why the item total below
        // multiplies it by the iterations.
        Count = 0;
        for (TPrimitive* P = It.First(); P; P = It.Next()) ++Count;
        benchmark::DoNotOptimize(Count);
    }
    State.counters["objects"] = static_cast<double>(Count);
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Count));
}
BENCHMARK(BM_BoardWalkOneLayer);

void BM_BoardWalkEverything(benchmark::State& State) {
    TBoard& Board = BenchBoard();
    TBoardIterator It(&Board);
    It.ResetFilters();
    std::size_t Count = 0;
    for (auto _ : State) {
        Count = 0;
        for (TPrimitive* P = It.First(); P; P = It.Next()) ++Count;
        benchmark::DoNotOptimize(Count);
    }
    State.counters["objects"] = static_cast<double>(Count);
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Count));
}
BENCHMARK(BM_BoardWalkEverything);

// Argument: the side of the square area in units (centred on the board).
void BM_SpatialWalkArea(benchmark::State& State) {
    TBoard& Board = BenchBoard();
    const Coord Side = static_cast<Coord>(State.range(0));
    const Coord C = BoardSize / 2;
    // With a side of 1,000,000 the square runs from 49,500,000 to 50,500,000 on both axes.
    auto It = TSpatialIterator::CreateWithFilter(&Board, C - Side / 2, C - Side / 2, C + Side / 2, C + Side / 2,
                                                 LayerSet::Range(1, 75), AllObjects);
    std::size_t Count = 0;
    for (auto _ : State) {
        Count = 0;
        for (TPrimitive* P = It->First(); P; P = It->Next()) ++Count;
        benchmark::DoNotOptimize(Count);
    }
    State.counters["objects"] = static_cast<double>(Count);
}
BENCHMARK(BM_SpatialWalkArea)->Arg(1000000)->Arg(5000000)->Arg(20000000);

// The same areas answered by walking the whole board and testing each rectangle.
void BM_BruteForceArea(benchmark::State& State) {
    TBoard& Board = BenchBoard();
    const Coord Side = static_cast<Coord>(State.range(0));
    const Coord C = BoardSize / 2;
    const Coord QX1 = C - Side / 2, QY1 = C - Side / 2, QX2 = C + Side / 2, QY2 = C + Side / 2;
    TBoardIterator It(&Board);
    It.ResetFilters();
    std::size_t Count = 0;
    for (auto _ : State) {
        Count = 0;
        for (TPrimitive* P = It.First(); P; P = It.Next()) {
            Coord X1, Y1, X2, Y2;
            P->GetBoundingRect(X1, Y1, X2, Y2);
            // Two rectangles meet when their ranges overlap on both axes. The comparisons include
            // equality, so a box that only touches the edge of the area counts.
            if (X1 <= QX2 && QX1 <= X2 && Y1 <= QY2 && QY1 <= Y2) ++Count;
        }
        benchmark::DoNotOptimize(Count);
    }
    State.counters["objects"] = static_cast<double>(Count);
}
BENCHMARK(BM_BruteForceArea)->Arg(1000000)->Arg(5000000)->Arg(20000000);

}  // namespace
