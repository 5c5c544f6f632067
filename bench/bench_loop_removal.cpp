// Loop removal after a route on a net of 505 members: an old path of 500 tracks between two
// pads (a lead out of each pad and 498 short pieces between them) and a new route of three
// tracks beside it; every old track is a candidate, and all of them go.
#include "MANROUTE/LoopRemoval.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

constexpr Coord Mil = 10000;
constexpr int OldTracks = 500;
constexpr Coord Length = 5000 * Mil, Lead = 100 * Mil;

struct TLoopBench {
    TLoopBench() {
        ResetModuleWideState();
        CreateEventRouter();
        CreateGlobalOptions();
        GlobalSystemOptions->LoopRemoval = true;
        Board = std::make_unique<TBoard>();
        Net = Board->AddNewPrimitive(std::make_unique<TNet>());
        for (Coord X : {Coord(0), Length}) {
            auto P = std::make_unique<TPad>();
            P->X = X, P->Y = 0;
            P->Layer = eMultiLayer;
            P->SetTopXSize(60 * Mil), P->SetTopYSize(60 * Mil);
            P->SetMidXSize(60 * Mil), P->SetMidYSize(60 * Mil);
            P->SetBotXSize(60 * Mil), P->SetBotYSize(60 * Mil);
            P->Net = Net;
            Board->AddNewPrimitive(std::move(P));
        }
        Route = {Track(0, 0, 0, 100 * Mil), Track(0, 100 * Mil, Length, 100 * Mil),
                 Track(Length, 100 * Mil, Length, 0)};
    }
    ~TLoopBench() {
        Board.reset();
        FreeGlobalOptions();
        FreeEventRouter();
        ResetModuleWideState();
    }
    TPrimitive* Track(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto T = std::make_unique<TTrack>();
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
        T->Width = 10 * Mil;
        T->Layer = eTopLayer;
        T->Net = Net;
        return Board->AddNewPrimitive(std::move(T));
    }
    void LayOldPath() {
        // The pieces end off the pads, so the region around the route's ends holds the path.
        const int Pieces = OldTracks - 2;
        auto At = [](int I) { return Lead + Coord((std::int64_t(Length - 2 * Lead) * I) / Pieces); };
        Track(0, 0, Lead, 0);
        for (int I = 0; I < Pieces; ++I) Track(At(I), 0, At(I + 1), 0);
        Track(Length - Lead, 0, Length, 0);
    }

    std::unique_ptr<TBoard> Board;
    TNet* Net = nullptr;
    std::vector<TPrimitive*> Route;
};

void BM_LoopRemovalAfterRoute(benchmark::State& State) {
    TLoopBench B;
    std::size_t Removed = 0;
    for (auto _ : State) {
        State.PauseTiming();
        B.LayOldPath();
        State.ResumeTiming();
        Removed = RemoveLoop(0, 0, Length, 0, B.Net, B.Board.get(), B.Route).size();
    }
    if (Removed != OldTracks)
        State.SkipWithError(
            ("the old path was not removed: " + std::to_string(Removed) + " of " + std::to_string(B.Net->ChildCount()))
                .c_str());
    State.counters["removed"] = double(Removed);
}
BENCHMARK(BM_LoopRemovalAfterRoute)->Unit(benchmark::kMillisecond);

}  // namespace
