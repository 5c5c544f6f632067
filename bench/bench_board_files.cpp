// Load and save of a generated board of 200,000 primitives in the version-5 and version-4 binary
// files and in the ASCII file, as bytes of file per second each way. The board holds tracks, arcs, vias,
// pads, fills and texts in a few hundred nets; the records carry every key of the versions' tables,
// installed as the module's start-up installs them.
#include "formats/AsciiBoardFile.h"
#include "formats/BoardFile34.h"
#include "formats/BoardFile5.h"
#include "formats/Parameters_Abstract.h"
#include "formats/RecordValues.h"
#include "formats/Records34.h"
#include "model/base/PcbParam.h"
#include "model/base/PrimitivePool.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {
namespace {

// The file benchmarks share one board and one temporary folder, both made on the first call of
// Bench() and removed at process exit. A save benchmark rewrites its file in the timed loop, while
// a load benchmark writes its own file once beforehand and then reads it into a new board per
// iteration. Both kinds finish by turning the file's size into a rate. The two allocation
// benchmarks leave the board alone and use only the count and the sizes of the primitive types.
constexpr int PrimitiveCount = 200000;

struct TBenchBoard {
    TBenchBoard() {
        InstallParameterRecordUnit();
        InstallVersion5Records();
        InstallVersion34Records();
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array,
        // not a pointer to a literal.
        char Template[] = "/tmp/benchfilesXXXXXX";
        Folder = mkdtemp(Template);
        Board.Loaded = true;
        std::vector<TNet*> Nets;
        for (int I = 0; I < 500; ++I) {
            Nets.push_back(Board.AddNewPrimitive(std::make_unique<TNet>()));
            Nets.back()->SetName("N" + std::to_string(I));
        }
        for (int I = 0; I < PrimitiveCount; ++I) {
            // Objects lie on a grid of 1,000 columns and 200 rows with a pitch of 100,000: I =
            // 123,456 gives X = 45,600,000 and Y = 12,300,000.
            const Coord X = (I % 1000) * 100000, Y = (I / 1000) * 100000;
            TPrimitive* P = nullptr;
            // Tracks take two of the six remainders, so there are 66,668 of them and 33,333 of
            // each other kind.
            switch (I % 6) {
                case 0:
                case 1: {
                    auto T = std::make_unique<TTrack>();
                    T->X1 = X, T->Y1 = Y, T->X2 = X + 50000, T->Y2 = Y, T->Width = 10000;
                    P = Board.AddNewPrimitive(std::move(T));
                    break;
                }
                case 2: {
                    auto A = std::make_unique<TArc>();
                    A->XCenter = X, A->YCenter = Y, A->Radius = 20000, A->EndAngle = 90, A->Width = 10000;
                    P = Board.AddNewPrimitive(std::move(A));
                    break;
                }
                case 3: {
                    auto V = std::make_unique<TVia>();
                    V->X = X, V->Y = Y;
                    P = Board.AddNewPrimitive(std::move(V));
                    break;
                }
                case 4: {
                    auto D = std::make_unique<TPad>();
                    // Pad names repeat across the board: the pads made at I = 4 and I = 304 are
                    // both named "4".
                    D->SetName(std::to_string(I % 100));
                    D->X = X, D->Y = Y;
                    P = Board.AddNewPrimitive(std::move(D));
                    break;
                }
                default: {
                    auto T = std::make_unique<TText>();
                    T->SetText("T" + std::to_string(I));
                    T->X = X, T->Y = Y;
                    P = Board.AddNewPrimitive(std::move(T));
                    break;
                }
            }
            if (P && P->ObjectId != eTextObject) Nets[static_cast<std::size_t>(I) % Nets.size()]->AddPrimitive(P);
        }
    }
    ~TBenchBoard() { std::filesystem::remove_all(Folder); }
    TBoard Board;
    std::string Folder;
};

// The board is built inside the first call, so a benchmark has to call this before its timed loop.
// As the others reuse the same board, none may change it.
TBenchBoard& Bench() {
    static TBenchBoard B;
    return B;
}

// bytes_per_second counts in binary megabytes (2^20 bytes); MB_per_second in megabytes of
// 10^6 bytes, the unit file sizes and rates are given in.
void SetFileBytes(benchmark::State& State, const std::string& File) {
    // file_size throws if the file is missing, so this is called after at least one save.
    const auto Bytes = static_cast<std::int64_t>(std::filesystem::file_size(File));
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * Bytes);
    // The counter takes the bytes of one iteration and the library multiplies by the iterations,
    // unlike SetBytesProcessed, which needs the total. A file of 30,000,000 bytes handled 10 times
    // in 2 s shows 150 here and about 143 in binary megabytes.
    State.counters["MB_per_second"] =
        benchmark::Counter(static_cast<double>(Bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SaveBinaryV5(benchmark::State& State) {
    const std::string File = Bench().Folder + "/board5.pcb";
    for (auto _ : State) SaveBoardAsBinaryV5(File, Bench().Board);
    SetFileBytes(State, File);
}
BENCHMARK(BM_SaveBinaryV5)->Unit(benchmark::kMillisecond);

void BM_LoadBinaryV5(benchmark::State& State) {
    // A file of its own lets this benchmark run alone, without the save benchmark before it.
    const std::string File = Bench().Folder + "/board5load.pcb";
    SaveBoardAsBinaryV5(File, Bench().Board);
    for (auto _ : State) {
        // A new board per iteration keeps loaded objects from piling up; destroying it is part of
        // the measured time.
        TBoard Back;
        benchmark::DoNotOptimize(LoadBoardFromBinaryV5(File, Back));
    }
    SetFileBytes(State, File);
}
BENCHMARK(BM_LoadBinaryV5)->Unit(benchmark::kMillisecond);

void BM_SaveBinaryV4(benchmark::State& State) {
    const std::string File = Bench().Folder + "/board4.pcb";
    for (auto _ : State) SaveBoardAsBinaryV4(File, Bench().Board);
    SetFileBytes(State, File);
}
BENCHMARK(BM_SaveBinaryV4)->Unit(benchmark::kMillisecond);

void BM_LoadBinaryV4(benchmark::State& State) {
    const std::string File = Bench().Folder + "/board4load.pcb";
    SaveBoardAsBinaryV4(File, Bench().Board);
    for (auto _ : State) {
        TBoard Back;
        benchmark::DoNotOptimize(LoadBoardFromBinaryV4(File, Back));
    }
    SetFileBytes(State, File);
}
BENCHMARK(BM_LoadBinaryV4)->Unit(benchmark::kMillisecond);

void BM_SaveAscii(benchmark::State& State) {
    const std::string File = Bench().Folder + "/board.txt";
    // Each pass overwrites the same path, so the size read afterwards is that of the last save.
    for (auto _ : State) SaveBoardAsAscii(File, Bench().Board);
    SetFileBytes(State, File);
}
BENCHMARK(BM_SaveAscii)->Unit(benchmark::kMillisecond);

void BM_LoadAscii(benchmark::State& State) {
    const std::string File = Bench().Folder + "/boardload.txt";
    SaveBoardAsAscii(File, Bench().Board);
    for (auto _ : State) {
        TBoard Back;
        benchmark::DoNotOptimize(LoadBoardFromAscii(File, Back));
    }
    SetFileBytes(State, File);
}
BENCHMARK(BM_LoadAscii)->Unit(benchmark::kMillisecond);

// Making and freeing the blocks of 200,000 primitives of the bench board's kinds, through the
// primitive pool and through the global heap: each block is written when made (as a
// constructor does) and read back in a walk of all of them before they are freed.
template <class Make, class Free>
void AllocateFreeMixed(benchmark::State& State, Make&& MakeBlock, Free&& FreeBlock) {
    const std::size_t Sizes[] = {sizeof(TTrack), sizeof(TTrack), sizeof(TArc),
                                 sizeof(TVia),   sizeof(TPad),   sizeof(TText)};
    // Allocated once outside the loop, so the pointer table does not count towards either
    // allocator's time.
    std::vector<void*> Blocks(PrimitiveCount);
    for (auto _ : State) {
        for (int I = 0; I < PrimitiveCount; ++I) {
            Blocks[I] = MakeBlock(Sizes[I % 6]);
            *static_cast<int*>(Blocks[I]) = I;
        }
        // The values 0 to 199,999 add up to 19,999,900,000, which does not fit in 32 bits, so long
        // has to be the 64-bit type here.
        long Sum = 0;
        for (void* B : Blocks) Sum += *static_cast<int*>(B);
        benchmark::DoNotOptimize(Sum);
        // Blocks go back in the order they were made, each with the size it was requested with:
        // block 8 has remainder 2, the size of TArc. The sized free calls below depend on that
        // match.
        for (int I = 0; I < PrimitiveCount; ++I) FreeBlock(Blocks[I], Sizes[I % 6]);
    }
    State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()) * PrimitiveCount);
}

void BM_PrimitivePoolAllocateFree(benchmark::State& State) {
    AllocateFreeMixed(
        State, [](std::size_t Size) { return PrimitivePool().Allocate(Size); },
        [](void* B, std::size_t Size) { PrimitivePool().Free(B, Size); });
}
BENCHMARK(BM_PrimitivePoolAllocateFree)->Unit(benchmark::kMillisecond);

void BM_HeapAllocateFree(benchmark::State& State) {
    // Same loop and sizes as the pool run, so the two times differ by the allocator calls and by
    // how the blocks lie in memory.
    AllocateFreeMixed(
        State, [](std::size_t Size) { return ::operator new(Size); },
        [](void* B, std::size_t Size) { ::operator delete(B, Size); });
}
BENCHMARK(BM_HeapAllocateFree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trazelle
