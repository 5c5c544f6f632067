// The board document's open road to an editable board, with the module started as the host
// starts it (its file readers and all its robots): a large grid of tracks on 40 nets (the read,
// then the classes, rules, outline and plane steps of the road), the demo board and a generated
// board of 200,000 primitives, each written as a version-5 file; and the net list the list
// panel asks of PrimitiveSelect.
#include "bench/GeneratedLooseBoard.h"
#include "bench/StartedModule.h"
#include "demo/DemoBoard.h"
#include "formats/BoardFile5.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Paths.h"
#include "server/Document.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

using TModule = bench::TStartedModule;

// A grid of tracks on 40 nets, written as a version-5 file.
void WriteGridBoardFile(const std::string& File, std::int64_t Tracks) {
    TBoard Board;
    TNet* Nets[40];
    for (int I = 0; I < 40; ++I) {
        Nets[I] = new TNet;
        Nets[I]->SetName("N" + std::to_string(I));
        Board.AddPrimitive(Nets[I]);
    }
    for (int I = 0; I < Tracks; ++I) {
        auto* T = new TTrack;
        const Coord X = (I % 500) * 200000, Y = (I / 500) * 200000;
        T->X1 = X, T->Y1 = Y, T->X2 = X + 150000, T->Y2 = Y, T->Layer = eTopLayer;
        T->Net = Nets[I % 40];
        Board.AddPrimitive(T);
    }
    SaveBoardAsBinaryV5(File, Board);
}

// Opens File through a new board document until the board is editable (false: it did not open).
bool OpenOnce(const std::string& File) {
    const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
    if (!D->LoadFromFile()) return false;
    benchmark::DoNotOptimize(D->GetBoard());
    return true;
}

// Opens File through the document at each iteration. One open goes first, untimed: the objects'
// pool keeps the memory a closed board gave back, so every timed open (like every timed read
// below) runs on pages the system has already handed out, and none pays for fresh pages that the
// others do not.
void OpenThroughTheDocument(benchmark::State& State, const std::string& File) {
    if (!OpenOnce(File)) {
        State.SkipWithError("the board did not open");
        return;
    }
    for (auto _ : State) {
        if (!OpenOnce(File)) {
            State.SkipWithError("the board did not open");
            break;
        }
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(platform::ToPosixPath(File))));
}

// A board of State.range(0) objects written by Write, opened through the document.
void OpenWrittenBoard(benchmark::State& State, const char* Name, void (*Write)(const std::string&, std::int64_t)) {
    TModule M("benchOpen");
    const std::string File = M.Folder + "\\" + Name;
    Write(File, State.range(0));
    OpenThroughTheDocument(State, File);
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_OpenRoadToAnEditableBoard(benchmark::State& State) { OpenWrittenBoard(State, "Grid.pcb", WriteGridBoardFile); }
BENCHMARK(BM_OpenRoadToAnEditableBoard)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_OpenDemoBoardFile(benchmark::State& State) {
    TModule M("benchOpen");
    const std::string File = M.Folder + "\\Demo.pcb";
    {
        TBoard Board;
        demo::BuildDemoBoard(Board);
        SaveBoardAsBinaryV5(File, Board);
    }
    OpenThroughTheDocument(State, File);
}
BENCHMARK(BM_OpenDemoBoardFile)->Unit(benchmark::kMillisecond);

// The board of loose pieces in 500 nets, written as a version-5 file.
void WriteGeneratedBoardFile(const std::string& File, std::int64_t Count) {
    TBoard Board;
    bench::BuildLooseBoard(Board, Count);
    SaveBoardAsBinaryV5(File, Board);
}

void BM_OpenGeneratedBoardFile(benchmark::State& State) {
    OpenWrittenBoard(State, "Generated.pcb", WriteGeneratedBoardFile);
}
BENCHMARK(BM_OpenGeneratedBoardFile)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare read of File into a board, with the module started.
void ReadOnce(const std::string& File) {
    TBoard Board;
    benchmark::DoNotOptimize(LoadBoardFromBinaryV5(File, Board));
}

// The bare read of the same file into a board: what the open above adds to it is the open road's
// own cost. One read untimed first, as the open above.
void BM_ReadGeneratedBoardFile(benchmark::State& State) {
    TModule M("benchOpen");
    const std::string File = M.Folder + "\\Generated.pcb";
    WriteGeneratedBoardFile(File, State.range(0));
    ReadOnce(File);
    for (auto _ : State) ReadOnce(File);
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ReadGeneratedBoardFile)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The open and the bare read of the same file in pairs, one right after the other (their order
// turned at each pair), so that both of a pair meet the machine in the same state: the figure is
// the open's time (manual), and the counters the medians of both and of the pairs' ratios of the
// open to the read.
void BM_OpenAgainstReadGeneratedBoardFile(benchmark::State& State) {
    TModule M("benchOpen");
    const std::string File = M.Folder + "\\Generated.pcb";
    WriteGeneratedBoardFile(File, State.range(0));
    ReadOnce(File);
    if (!OpenOnce(File)) {
        State.SkipWithError("the board did not open");
        return;
    }
    using TClock = std::chrono::steady_clock;
    const auto Timed = [](auto&& Run) {
        const auto Start = TClock::now();
        Run();
        return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
    };
    std::vector<double> Opens, Reads, Ratios;
    for (auto _ : State) {
        double Open = 0, Read = 0;
        bool Opened = true;
        const auto TimeOpen = [&] { Open = Timed([&] { Opened = OpenOnce(File); }); };
        const auto TimeRead = [&] { Read = Timed([&] { ReadOnce(File); }); };
        if (Opens.size() % 2 == 0) {
            TimeOpen();
            TimeRead();
        } else {
            TimeRead();
            TimeOpen();
        }
        if (!Opened) {
            State.SkipWithError("the board did not open");
            break;
        }
        Opens.push_back(Open);
        Reads.push_back(Read);
        Ratios.push_back(Open / Read);
        State.SetIterationTime(Open / 1000);
    }
    if (Opens.empty()) return;
    const auto Median = [](std::vector<double> V) {
        std::sort(V.begin(), V.end());
        return V[V.size() / 2];
    };
    State.counters["open_ms"] = Median(Opens);
    State.counters["read_ms"] = Median(Reads);
    State.counters["ratio"] = Median(Ratios);
    State.counters["ratio_max"] = *std::max_element(Ratios.begin(), Ratios.end());
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_OpenAgainstReadGeneratedBoardFile)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

void BM_NetListOfPrimitiveSelect(benchmark::State& State) {
    CreateEventRouter();
    const ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, "", "PCB");
    for (int I = 0; I < State.range(0); ++I) {
        auto* N = new TNet;
        N->SetName("NET" + std::to_string(I));
        D->GetBoard()->AddPrimitive(N);
    }
    for (auto _ : State) {
        const Integer Buffer = CreateResultBuffer();
        std::string Parameters = "Kind=Net|_GetList_=" + std::to_string(Buffer);
        D->PrimitiveSelect(nullptr, Parameters);
        benchmark::DoNotOptimize(TakeResultBuffer(Buffer));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
    FreeEventRouter();
}
BENCHMARK(BM_NetListOfPrimitiveSelect)->Arg(10000);

}  // namespace
