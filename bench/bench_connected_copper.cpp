// The connected copper of a large net and its physical connection, on a generated board of
// about 100,000 tracks: a ground net of 20,000 tracks joined end to end in rows (each row tied to the
// next at its end), and 78,000 short tracks of other nets between the rows that touch nothing.
// The walks go through the spatial index, one area query per reached object.
#include "editing/ConnectedCopper.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace trazelle;

namespace {

constexpr int GroundTracks = 20000, OtherTracks = 78000;
constexpr int OthersPerLine = 390;
constexpr int PerRow = 200;
constexpr Coord Step = 200000;  // 20 mil
constexpr Coord RowPitch = 1000000;  // 100 mil

struct TCopperBench {
    TCopperBench() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateEventRouter();
        CreateGlobalOptions();
        Board = std::make_unique<TBoard>();
        Board->Loaded = true;
        auto* Ground = Board->AddNewPrimitive(std::make_unique<TNet>());
        Ground->SetName("GND");
        auto* Other = Board->AddNewPrimitive(std::make_unique<TNet>());
        Other->SetName("SIG");
        auto Add = [&](Coord X1, Coord Y1, Coord X2, Coord Y2, TNet* Net) {
            auto T = std::make_unique<TTrack>();
            T->Layer = eTopLayer;
            T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 50000;
            TTrack* Added = Board->AddNewPrimitive(std::move(T));
            Net->AddPrimitive(Added);
            return Added;
        };
        const Coord Base = 10000000;
        for (int I = 0; I < GroundTracks; ++I) {
            const int Row = I / PerRow, Column = I % PerRow;
            const Coord Y = Base + Row * RowPitch;
            const bool LastOfRow = Column == PerRow - 1;
            // Along the row; the last track of a row climbs to the next row's start.
            TTrack* T = LastOfRow ? Add(Base + Column * Step, Y, Base + Column * Step, Y + RowPitch, Ground)
                                  : Add(Base + Column * Step, Y, Base + (Column + 1) * Step, Y, Ground);
            if (I == 0) Start = T;
            if (LastOfRow && Row + 1 < GroundTracks / PerRow)
                Add(Base + Column * Step, Y + RowPitch, Base, Y + RowPitch, Ground);
        }
        for (int I = 0; I < OtherTracks; ++I) {
            // Two lines between two rows, 10 mil apart, short of the track that climbs.
            const int Line = I / OthersPerLine, Column = I % OthersPerLine;
            const Coord Y = Base + (Line / 2) * RowPitch + (Line % 2 + 1) * RowPitch / 3;
            const Coord X = Base + Column * (Step / 2);
            Add(X, Y, X + Step / 8, Y, Other);
        }
    }
    ~TCopperBench() {
        Board.reset();
        FreeGlobalOptions();
        FreeEventRouter();
    }
    std::unique_ptr<TBoard> Board;
    TTrack* Start = nullptr;
};

TCopperBench& Bench() {
    static TCopperBench B;
    return B;
}

void BM_CollectConnectedCopperOfALargeNet(benchmark::State& State) {
    TCopperBench& B = Bench();
    std::vector<TPrimitive*> Copper;
    for (auto _ : State) {
        Copper.clear();
        SelectConnectedCopper(B.Start, false, &Copper);
        benchmark::DoNotOptimize(Copper.data());
    }
    State.counters["reached"] = double(Copper.size());
}
BENCHMARK(BM_CollectConnectedCopperOfALargeNet)->Unit(benchmark::kMillisecond);

void BM_SelectConnectedCopperOfALargeNet(benchmark::State& State) {
    TCopperBench& B = Bench();
    for (auto _ : State) {
        SelectConnectedCopper(B.Start, false, nullptr);
        State.PauseTiming();
        B.Board->Selection->Clear();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_SelectConnectedCopperOfALargeNet)->Unit(benchmark::kMillisecond);

void BM_PhysicalConnectionOfALargeNet(benchmark::State& State) {
    TCopperBench& B = Bench();
    std::vector<TPrimitive*> Members;
    for (auto _ : State) {
        Members.clear();
        CollectNetCopperToPads(B.Start, Members);
        benchmark::DoNotOptimize(Members.data());
    }
    State.counters["reached"] = double(Members.size());
}
BENCHMARK(BM_PhysicalConnectionOfALargeNet)->Unit(benchmark::kMillisecond);

}  // namespace
