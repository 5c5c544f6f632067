// The list panel over a large board: a full rebuild (rows, derived columns, the cells from the
// adapters), and applying a burst of queued changes at the update notification.
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "panels/ExplorePrimitive.h"
#include "panels/PCBView_Explorer.h"
#include "platform/gui/TreeList.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace trazelle;

namespace {

struct TListBoard {
    explicit TListBoard(int Tracks) {
        CreateEventRouter();
        FillExploreAdapterTable();
        for (int I = 0; I < Tracks; ++I) {
            auto* T = new TTrack;
            T->Layer = eTopLayer;
            T->X1 = (I % 1000) * 100000, T->Y1 = (I / 1000) * 100000;
            T->X2 = T->X1 + 50000, T->Y2 = T->Y1;
            T->Width = 10000;
            Board->AddPrimitive(T);
            List.push_back(T);
        }
        Frame = platform::TComponent::Create<TExplorerViewFrame>(nullptr, Board.get());
    }
    ~TListBoard() {
        delete Frame;
        Board.reset();
        FreeExploreAdapterTable();
        FreeEventRouter();
    }
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    std::vector<TTrack*> List;
    TExplorerViewFrame* Frame;
};

// Arg 1: a panel on the screen (its column widths are fitted to every text); 0: a hidden one,
// which makes a row's texts only when they are read.
void BM_ListRebuild(benchmark::State& State) {
    TListBoard B(int(State.range(0)));
    B.Frame->SetVisible(State.range(1) != 0);
    for (auto _ : State) {
        B.Frame->RequestColumnReset();
        B.Frame->Rebuild();
        benchmark::DoNotOptimize(B.Frame->MainGrid().Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ListRebuild)
    ->ArgNames({"rows", "shown"})
    ->Args({2000, 1})
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->Unit(benchmark::kMillisecond);

// 100 modifications, or 100 removals, queued and applied in one pass (the rows' rebuild between
// the runs is not timed).
void BM_ListApplyPendingChanges(benchmark::State& State) {
    TListBoard B(20000);
    const bool Removals = State.range(0) != 0;
    B.Frame->Rebuild();
    for (auto _ : State) {
        for (int I = 0; I < 100; ++I) {
            TTrack* T = B.List[std::size_t(I * 13)];
            Removals ? B.Frame->QueueRemoved(T) : B.Frame->QueueModified(T);
        }
        B.Frame->ApplyPendingChanges();
        if (!Removals) continue;
        State.PauseTiming();
        B.Frame->Rebuild();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ListApplyPendingChanges)->ArgName("removals")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
