// The reports on large boards, with the module started as the host starts it: the board
// statistics and the board report (ReportBoardSpecs) with every section on a generated board of
// 200,000 primitives (goals: under 50 ms for the count, under 1 s for the report), and the net
// status report of a board with 10,000 nets (goal: under 200 ms), which sorts its nets first.
#include "bench/StartedModule.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "server/Document.h"
#include "server/reports/BoardReport.h"
#include "server/reports/BoardStatistics.h"
#include "server/reports/ComponentReports.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// Times the board statistics, the board report and the net status report on generated boards.
// TReportBoard starts the module, creates a document and lets FillBoard fill the board, all before
// the timed loops begin. FillBoard derives positions, sizes, layers and nets from the running
// index, so equal counts give equal boards. The net status benchmark also relinks the board's net
// list before each timed run, because the report would otherwise meet a list that an earlier run
// had sorted.
constexpr Coord Mil = 10000;

// Tracks on both outer layers, arcs, texts, pads with holes of a few sizes and vias, spread
// over the nets.
void FillBoard(TBoard& Board, int Count, int NetCount) {
    std::vector<TNet*> Nets;
    for (int I = 0; I < NetCount; ++I) {
        Nets.push_back(Board.AddNewPrimitive(std::make_unique<TNet>()));
        // 7919 shares no factor with 500 or 10,000, so each number occurs once but out of order:
        // with 10,000 nets the names start N0, N7919, N5838.
        Nets.back()->SetName("N" + std::to_string((I * 7919) % NetCount));
    }
    static constexpr TLayer Layers[] = {eTopLayer, eBottomLayer};
    for (int I = 0; I < Count; ++I) {
        // Lays the objects out in rows of 1,000, spaced 100000 apart: I = 2345 gives X = 34500000
        // and Y = 200000.
        const Coord X = (I % 1000) * 100000, Y = (I / 1000) * 100000;
        TPrimitive* P = nullptr;
        // Of each 20 objects, 2 are vias, 2 pads, 1 an arc, 1 a text and 14 tracks. For 200,000
        // objects that makes 140,000 tracks.
        switch (I % 20) {
            case 0:
            case 1: {
                auto V = std::make_unique<TVia>();
                V->X = X, V->Y = Y;
                P = Board.AddNewPrimitive(std::move(V));
                break;
            }
            case 2:
            case 3: {
                auto D = std::make_unique<TPad>();
                D->Layer = eMultiLayer;
                D->X = X, D->Y = Y;
                // Only I % 20 of 2 or 3 gets here, so I % 5 is also 2 or 3 and the holes are 30 or
                // 31 mil.
                D->HoleSize = (28 + I % 5) * Mil;
                D->SetName(std::to_string(I % 100));
                P = Board.AddNewPrimitive(std::move(D));
                break;
            }
            case 4: {
                auto A = std::make_unique<TArc>();
                A->Layer = Layers[I % 2];
                A->XCenter = X, A->YCenter = Y, A->Radius = (20 + I % 7) * Mil, A->Width = 10 * Mil;
                P = Board.AddNewPrimitive(std::move(A));
                break;
            }
            case 5: {
                auto T = std::make_unique<TText>();
                T->Layer = eTopOverlay;
                T->X1 = X, T->Y1 = Y;
                P = Board.AddNewPrimitive(std::move(T));
                break;
            }
            default: {
                auto T = std::make_unique<TTrack>();
                T->X1 = X, T->Y1 = Y, T->X2 = X + 50000, T->Y2 = Y, T->Width = (8 + I % 4) * Mil;
                T->Layer = Layers[I % 2];
                P = Board.AddNewPrimitive(std::move(T));
            }
        }
        // Texts stay without a net. As 20 divides both net counts in use, a net receives objects
        // of one kind only, and nets whose index gives 5 modulo 20 stay empty. NetCount must be
        // above zero because of the modulo.
        if (P && I % 20 != 5) Nets[static_cast<std::size_t>(I) % Nets.size()]->AddPrimitive(P);
    }
}

struct TReportBoard {
    // Declared first, so the module starts before the document is created and is destroyed after
    // Document is released.
    bench::TStartedModule Module{"benchReports"};
    ComPtr<TPCBDocument> Document;
    TBoard* Board = nullptr;
    TReportBoard(int Count, int Nets) {
        Document = CreateServerObject<TPCBDocument>(nullptr, Module.Folder + "\\Bench.pcb", "PCB");
        Board = Document->GetBoard();
        FillBoard(*Board, Count, Nets);
    }
};

void BM_BoardStatistics(benchmark::State& State) {
    TReportBoard B(static_cast<int>(State.range(0)), 500);
    for (auto _ : State) {
        CountBoardObjects(*B.Board);
        benchmark::DoNotOptimize(BoardStatistics().HoleCount);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_BoardStatistics)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_BoardSpecificationReport(benchmark::State& State) {
    TReportBoard B(static_cast<int>(State.range(0)), 500);
    const std::string File = B.Module.Folder + "\\Bench.REP";
    for (auto _ : State) benchmark::DoNotOptimize(RunBoardReport("All=True", *B.Board, File));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_BoardSpecificationReport)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_NetStatusReport(benchmark::State& State) {
    const int Nets = static_cast<int>(State.range(0));
    // Four objects for each net on average: 10,000 nets give 40,000 objects.
    TReportBoard B(Nets * 4, Nets);
    const std::string File = B.Module.Folder + "\\Nets.REP";
    for (auto _ : State) {
        // Each run sorts a list in the order the board was made in.
        State.PauseTiming();
        std::vector<TPrimitive*> Order;
        // The pointers are collected before any link changes, because the relinking below
        // overwrites the Next fields this walk follows.
        for (TPrimitive* P = B.Board->Nets; P; P = P->Next) Order.push_back(P);
        // Orders the nets by their address times an odd constant, which scatters them without
        // regard to their names. Addresses do not change between iterations, so each timed run
        // starts from the same order.
        std::sort(Order.begin(), Order.end(), [](const TPrimitive* A, const TPrimitive* C) {
            return (reinterpret_cast<std::uintptr_t>(A) * 2654435761u) <
                   (reinterpret_cast<std::uintptr_t>(C) * 2654435761u);
        });
        // Both links are rewritten for each net. The first Prev and the last Next become null, so
        // walks in either direction end.
        for (std::size_t I = 0; I < Order.size(); ++I) {
            Order[I]->Prev = I ? Order[I - 1] : nullptr;
            Order[I]->Next = I + 1 < Order.size() ? Order[I + 1] : nullptr;
        }
        // The head must follow the new order; left on the old first net, a walk would miss the
        // nets now linked before it.
        B.Board->Nets = Order.empty() ? nullptr : Order[0];
        State.ResumeTiming();
        benchmark::DoNotOptimize(RunNetStatusReport(*B.Board, File, "REPORT"));
    }
    // Counts nets, not the objects on them, so the rate is in nets per second.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_NetStatusReport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
