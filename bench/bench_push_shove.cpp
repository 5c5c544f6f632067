// Push mode of the interactive router on the generated board (bench/GeneratedDRCBoard.h:
// 2,000 components, 17,000 tracks): one pointer event, that is the preview thrown away and
// computed again for the route as it now stands, pushing ten obstacle tracks (five vees of
// two tracks each across the route, in a strip beside the components where nothing else is
// in the way, so that every push succeeds) with the board's area indexes and clearance rule
// answering every search.
#include "MANROUTE/PushShove.h"
#include "bench/GeneratedDRCBoard.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/Rule.h"
#include "tests/model/TestPrimitives.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

using bench::Mil;

struct TPushBench {
    TPushBench() {
        bench::InstallCheckUnits(Analyser);
        Board = std::make_unique<TBoard>();
        std::unique_ptr<TRule> Clearance = CreateRuleByKind(0);
        Board->AddPrimitive(Clearance.release());
        bench::BuildDRCBoard(*Board);
        auto* RouteNet = new TNet;
        RouteNet->SetName("ROUTE");
        Board->AddPrimitive(RouteNet);
        // Above the last row of components.
        const Coord Y = 16300 * Mil;
        for (int V = 0; V < 5; ++V) {
            auto* Net = new TNet;
            Net->SetName("PUSHED" + std::to_string(V));
            Board->AddPrimitive(Net);
            const Coord X = (1000 + 400 * V) * Mil;
            for (int Leg = 0; Leg < 2; ++Leg) {
                auto* T = new TTrack;
                T->X1 = X + Leg * 100 * Mil, T->Y1 = Leg == 0 ? Y + 100 * Mil : Y - 100 * Mil;
                T->X2 = X + (Leg + 1) * 100 * Mil, T->Y2 = Leg == 0 ? Y - 100 * Mil : Y + 100 * Mil;
                T->Width = 10 * Mil;
                T->Layer = eTopLayer;
                T->Net = Net;
                Board->AddPrimitive(T);
            }
        }
        Route = std::make_unique<TTrack>();
        Route->X1 = 800 * Mil, Route->Y1 = Y, Route->X2 = 3200 * Mil, Route->Y2 = Y;
        Route->Width = 10 * Mil;
        Route->Layer = eTopLayer;
        Route->Net = RouteNet;
        Route->Board = Board.get();
        Engine = std::make_unique<TPushShove>(*Board, nullptr);
    }
    bench::TOnePieceAnalyser Analyser;
    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TTrack> Route;
    std::unique_ptr<TPushShove> Engine;
};

TPushBench& Bench() {
    static TPushBench B;
    return B;
}

void BM_PushPointerEvent(benchmark::State& State) {
    TPushBench& B = Bench();
    const std::vector<TPrimitive*> Route{B.Route.get()};
    std::size_t Pushed = 0;
    for (auto _ : State) {
        B.Engine->Restore();
        const bool Ok = B.Engine->Push(Route, B.Route->X1, B.Route->Y1);
        B.Engine->InvertPreview();
        Pushed = Ok ? B.Engine->GetRemovedPieces().size() : 0;
        benchmark::DoNotOptimize(Ok);
    }
    B.Engine->Restore();
    State.counters["pushed_tracks"] = static_cast<double>(Pushed);
}
BENCHMARK(BM_PushPointerEvent)->Unit(benchmark::kMillisecond);

}  // namespace
