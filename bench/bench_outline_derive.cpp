// Deriving a board outline after a file is read: 4,000 keep-out tracks in shuffled order and
// direction that make 100 closed loops of 40 pieces (the largest wins). Each iteration clears
// the outline and derives it again; the chaining finds each continuation through the end-point
// map, so the work grows with the pieces times the log of their count. A second benchmark
// collects the objects touching each of 2,000 tracks through the board's spatial index.
#include "model/board/Boardobj.h"
#include "model/board/Sheet.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "services/rules/TouchingPrimitives.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

using namespace trazelle;

namespace {

constexpr Coord Mil = 10000;

TTrack* MakeTrack(TLayer L, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto* T = new TTrack;
    T->Layer = L;
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    T->Width = 0;
    return T;
}

void BM_DeriveOutlineFromKeepOutLoops(benchmark::State& State) {
    CreateEventRouter();
    auto Board = std::make_unique<TBoard>();
    std::vector<TTrack*> Tracks;
    std::mt19937 Random(7);
    for (int Loop = 0; Loop < 100; ++Loop) {
        // A square of ten pieces a side, each loop a little larger than the one before.
        const Coord Org = Loop * 10 * Mil, Side = 1000 * Mil + Loop * 20 * Mil, Step = Side / 10;
        for (int I = 0; I < 10; ++I) {
            const Coord A = I * Step, B = (I + 1) * Step;
            Tracks.push_back(MakeTrack(eKeepOutLayer, Org + A, Org, Org + B, Org));
            Tracks.push_back(MakeTrack(eKeepOutLayer, Org + Side, Org + A, Org + Side, Org + B));
            Tracks.push_back(MakeTrack(eKeepOutLayer, Org + B, Org + Side, Org + A, Org + Side));
            Tracks.push_back(MakeTrack(eKeepOutLayer, Org, Org + B, Org, Org + A));
        }
    }
    std::shuffle(Tracks.begin(), Tracks.end(), Random);
    for (TTrack* T : Tracks) Board->AddPrimitive(T);
    for (auto _ : State) {
        TBoardOutline* O = Board->EnsureBoardOutline();
        O->ResetOutline();
        O->X1 = O->Y1 = O->X2 = O->Y2 = 0;
        benchmark::DoNotOptimize(Board->EnsureBoardOutline()->SegmentCount);
    }
    Board.reset();
    FreeEventRouter();
}
BENCHMARK(BM_DeriveOutlineFromKeepOutLoops)->Unit(benchmark::kMillisecond);

void BM_CollectTouchingPrimitives(benchmark::State& State) {
    CreateEventRouter();
    auto Board = std::make_unique<TBoard>();
    std::vector<TTrack*> Tracks;
    for (int Row = 0; Row < 40; ++Row)
        for (int I = 0; I < 50; ++I) {
            const Coord Y = Row * 50 * Mil, X = I * 100 * Mil;
            Tracks.push_back(MakeTrack(eTopLayer, X, Y, X + 100 * Mil, Y));
            Tracks.back()->Width = 10 * Mil;
            Board->AddPrimitive(Tracks.back());
        }
    std::vector<TPrimitive*> Found;
    for (auto _ : State) {
        std::size_t Total = 0;
        for (TTrack* T : Tracks) {
            Found.clear();
            CollectTouchingPrimitives(*T, Found, true);
            Total += Found.size();
        }
        benchmark::DoNotOptimize(Total);
    }
    Board.reset();
    FreeEventRouter();
}
BENCHMARK(BM_CollectTouchingPrimitives)->Unit(benchmark::kMillisecond);

}  // namespace
