// Boards with poured planes (bench/GeneratedPlaneBoard.h) written as ASCII files, with the module
// started as the host starts it: the open through a board document of the 2,000-pad and the
// 20,000-pad board, the bare read of the file and the read followed by one pour of its zones
// (what the open costs at the least), and the batch design-rule check of the opened 2,000-pad
// board. Figures per pad and per byte of file, so that growth shows.
#include "bench/GeneratedPlaneBoard.h"
#include "bench/StartedModule.h"
#include "formats/AsciiBoardFile.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "rules/BatchDRC.h"
#include "server/Document.h"

#include <array>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace trazelle;

namespace {

using TModule = bench::TStartedModule;

struct TPlaneBoardFile {
    std::string File;  // the host's form of the name
    int Pads = 0;
    std::int64_t Bytes = 0;
};

// The ASCII file of the poured board of about Pads pads, written once per program.
const TPlaneBoardFile& PlaneBoardFile(TModule& M, int Pads) {
    static std::map<int, TPlaneBoardFile> Files;
    auto [It, New] = Files.try_emplace(Pads);
    if (!New) return It->second;
    const bench::TPlaneBoardSize Size = bench::PlaneBoardOfPads(Pads);
    It->second.File = M.Folder + "\\Plane" + std::to_string(Pads) + ".pcb";
    It->second.Pads = bench::PlaneBoardPadCount(Size);
    {
        TBoard Board;
        bench::BuildPlaneBoard(Board, Size);
        bench::PourPlaneBoard(Board);
        SaveBoardAsAscii(It->second.File, Board);
    }
    It->second.Bytes = static_cast<std::int64_t>(std::filesystem::file_size(platform::ToPosixPath(It->second.File)));
    return It->second;
}

TModule& Module() {
    static TModule M("benchPlanes");
    return M;
}

void SetFigures(benchmark::State& State, const TPlaneBoardFile& F) {
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * F.Bytes);
    State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()) * F.Pads);
    State.counters["pads"] = F.Pads;
    State.counters["us_per_pad"] =
        benchmark::Counter(F.Pads * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

ComPtr<TPCBDocument> OpenDocument(const std::string& File) {
    ComPtr<TPCBDocument> D = CreateServerObject<TPCBDocument>(nullptr, File, "PCB");
    if (!D->LoadFromFile()) return nullptr;
    return D;
}

void BM_OpenPlaneBoard(benchmark::State& State) {
    const TPlaneBoardFile& F = PlaneBoardFile(Module(), static_cast<int>(State.range(0)));
    for (auto _ : State) {
        const ComPtr<TPCBDocument> D = OpenDocument(F.File);
        if (!D) {
            State.SkipWithError("the board did not open");
            break;
        }
        benchmark::DoNotOptimize(D->GetBoard());
    }
    SetFigures(State, F);
}
BENCHMARK(BM_OpenPlaneBoard)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_ReadPlaneBoardFile(benchmark::State& State) {
    const TPlaneBoardFile& F = PlaneBoardFile(Module(), static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TBoard Board;
        benchmark::DoNotOptimize(LoadBoardFromAscii(F.File, Board));
    }
    SetFigures(State, F);
}
BENCHMARK(BM_ReadPlaneBoardFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReadAndPourPlaneBoard(benchmark::State& State) {
    const TPlaneBoardFile& F = PlaneBoardFile(Module(), static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TBoard Board;
        LoadBoardFromAscii(F.File, Board);
        bench::PourPlaneBoard(Board);
        benchmark::DoNotOptimize(&Board);
    }
    SetFigures(State, F);
}
BENCHMARK(BM_ReadAndPourPlaneBoard)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Clearance, short circuit, un-routed net, unconnected pin, width and hole size. The check runs
// again on the same opened board, whose nets' analyses it keeps from its first run.
void BM_BatchDRCPlaneBoard(benchmark::State& State) {
    const TPlaneBoardFile& F = PlaneBoardFile(Module(), static_cast<int>(State.range(0)));
    const ComPtr<TPCBDocument> D = OpenDocument(F.File);
    if (!D) {
        State.SkipWithError("the board did not open");
        return;
    }
    TBoard& Board = *D->GetBoard();
    std::array<bool, RuleKindCount> Kinds{};
    for (Integer K : {0, 2, 15, 16, 42, 45}) Kinds[static_cast<std::size_t>(K)] = true;
    Integer Found = 0;
    for (auto _ : State) {
        RunDesignRuleCheckWith(Board, Kinds, false, true, false, "", false);
        State.PauseTiming();
        Found = 0;
        Board.ForEachObject([&](TPrimitive*) { ++Found; }, ObjectBit(eViolationObject), LayerSet::All(), 0);
        State.ResumeTiming();
    }
    State.counters["violations"] = Found;
    SetFigures(State, F);
}
BENCHMARK(BM_BatchDRCPlaneBoard)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same check as the first one after the open: each net analysed once (the open itself is
// not timed).
void BM_FirstBatchDRCPlaneBoard(benchmark::State& State) {
    const TPlaneBoardFile& F = PlaneBoardFile(Module(), static_cast<int>(State.range(0)));
    std::array<bool, RuleKindCount> Kinds{};
    for (Integer K : {0, 2, 15, 16, 42, 45}) Kinds[static_cast<std::size_t>(K)] = true;
    for (auto _ : State) {
        State.PauseTiming();
        ComPtr<TPCBDocument> D = OpenDocument(F.File);
        if (!D) {
            State.SkipWithError("the board did not open");
            break;
        }
        State.ResumeTiming();
        RunDesignRuleCheckWith(*D->GetBoard(), Kinds, false, true, false, "", false);
        State.PauseTiming();
        D = nullptr;
        State.ResumeTiming();
    }
    SetFigures(State, F);
}
BENCHMARK(BM_FirstBatchDRCPlaneBoard)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
