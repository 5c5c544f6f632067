// The exported interface over a board of 100,000 tracks: a walk through the iterator entries,
// and the same walk reading every track's record, as a client of the module does.
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "server/api/PcbApiEntries.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace trazelle;

namespace {

// Both benchmarks walk one shared board, which is built on first use and kept until the process
// ends, so building it stays outside the timed loops. An iteration creates an iterator, follows
// handles until a zero handle ends the walk, and destroys the iterator, so those costs are all in
// the time. The item rate is worked out from this constant, not from the handles met, so the board
// must hold exactly this many tracks.
constexpr int TrackCount = 100000;

// The static pointer owns the board, so callers only borrow the handle. The fixed seed repeats the
// same track positions from run to run.
PcbApiHandle BenchBoard() {
    static std::unique_ptr<TBoard> Board = [] {
        auto B = std::make_unique<TBoard>();
        std::mt19937 Rng(4711);
        std::uniform_int_distribution<Coord> Pos(0, 500000000);
        for (int I = 0; I < TrackCount; ++I) {
            auto* T = new TTrack;
            T->X1 = Pos(Rng);
            T->Y1 = Pos(Rng);
            T->X2 = T->X1 + 200000;
            T->Y2 = T->Y1;
            T->Layer = I % 2 ? eTopLayer : eBottomLayer;
            B->AddPrimitive(T);
        }
        return B;
    }();
    return api::HandleOfPrimitive(Board.get());
}

void BM_IterateTracks(benchmark::State& State) {
    const PcbApiHandle Board = BenchBoard();
    for (auto _ : State) {
        const PcbApiHandle It = PcbApi_CreateIterator(Board, 4, 0, 0);
        int Count = 0;
        for (PcbApiHandle O = PcbApi_GetFirstObject(It); O; O = PcbApi_GetNextObject(It)) ++Count;
        PcbApi_DestroyIterator(It);
        // Count has no other use; without this the compiler could drop the counting.
        benchmark::DoNotOptimize(Count);
    }
    State.SetItemsProcessed(State.iterations() * TrackCount);
}
BENCHMARK(BM_IterateTracks)->Unit(benchmark::kMillisecond);

void BM_IterateAndQueryTracks(benchmark::State& State) {
    const PcbApiHandle Board = BenchBoard();
    std::uint16_t Attributes = 0, StateWord = 0;
    std::uint8_t Layer = 0, Moveable = 0;
    PcbApiHandle Net = 0, Component = 0, Polygon = 0, Coordinate = 0, Dimension = 0;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
    for (auto _ : State) {
        const PcbApiHandle It = PcbApi_CreateIterator(Board, 4, 0, 0);
        std::int64_t Sum = 0;
        for (PcbApiHandle O = PcbApi_GetFirstObject(It); O; O = PcbApi_GetNextObject(It)) {
            PcbApi_QueryTrack(1, O, &Attributes, &StateWord, &Layer, &Net, &Moveable, &Component, &X1, &Y1, &X2, &Y2,
                              &Width, &Polygon, &Coordinate, &Dimension);
            // 64 bits are needed: 100,000 values of up to 500,000,000 can add up to
            // 50,000,000,000,000.
            Sum += X1;
        }
        PcbApi_DestroyIterator(It);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * TrackCount);
}
BENCHMARK(BM_IterateAndQueryTracks)->Unit(benchmark::kMillisecond);

}  // namespace
