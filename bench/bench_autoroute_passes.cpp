// A full autorouter run of a generated unrouted board in the module as the host starts it,
// strategy by board: a 2-layer board of 50 parts and 400 two-pin connections with "Default 2
// Layer Board" (goal: 100 % routed, no violation, under 30 s), and a 4-layer board of 300 parts
// and 2,000 connections with two planes and "Default Multi Layer Board" (goal: at least 98 %
// routed after Main and Completion, under 3 min). Each pass of the strategy is reported with
// its time, the connections routed when it ended and the vias of the routes, so that
// regressions show pass by pass, and the batch check's clearance, short-circuit and un-routed-net
// violations of the routed board.
#include "StartedModule.h"
#include "autoroute/RouterControl.h"
#include "autoroute/Strategies.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/board/Boardobj.h"
#include "services/autoroute/RouterDialogServices.h"
#include "services/server/MessageListServices.h"
#include "tools/routeharness/RouteHarness.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// The vias of the committed routes.
Integer RoutedVias() {
    const autoroute::TRouterRun* Run = autoroute::CurrentRouterRun();
    Integer Vias = 0;
    for (Integer I = 1; Run && I <= Run->ConnectionCount; ++I)
        if (const autoroute::TTrace* T = autoroute::GetConnection(I))
            for (Integer C = 0; C < T->GetCornerCount(); ++C) Vias += T->GetCorner(C)->Via != nullptr;
    return Vias;
}

// Times every pass from its "Starting" message to its "Completed" one.
class TPassClock : public TMessageListServices {
public:
    struct TPass {
        std::string Name;
        double Seconds = 0;
        Integer Routed = 0, Total = 0, Vias = 0;
    };
    bool WorkspaceExists() override { return true; }
    void ClearMessages() override {}
    void AddMessage(const THostMessage& M) override {
        autoroute::TAutorouter* R = autoroute::CurrentAutorouter;
        if (M.Class != autoroute::ZeltaEventClass || !R) return;
        const auto Now = std::chrono::steady_clock::now();
        if (M.Text.rfind("Starting ", 0) == 0) {
            Started = Now;
        } else if (M.Text.rfind("Completed ", 0) == 0) {
            R->CountRoutedConnections();
            TPass P;
            P.Name = M.Text.substr(10, M.Text.find(" in ") - 10);
            P.Seconds = std::chrono::duration<double>(Now - Started).count();
            P.Routed = R->RoutedCount;
            P.Total = R->TotalConnections;
            P.Vias = RoutedVias();
            Passes.push_back(P);
            std::fprintf(stderr, "  %-18s %8.2f s  %5d of %5d routed  %5d vias\n", P.Name.c_str(), P.Seconds, P.Routed,
                         P.Total, P.Vias);
        } else if (M.Text.rfind("Routing finished", 0) == 0) {
            Final = M.Text;
        }
    }
    std::vector<TPass> Passes;
    std::string Final;

private:
    std::chrono::steady_clock::time_point Started;
};

void RunStrategyOnBoard(benchmark::State& State, const gen::TUnroutedBoardSize& Size, Integer StrategyEntry) {
    bench::TStartedModule Module("trazelle-bench-passes");
    TPassClock Clock;
    routeharness::TCheckCounts Check;
    // the setup dialog confirmed as it stands
    TRouterDialogServices Confirm;
    InstallRouterDialogServices(&Confirm);
    for (auto _ : State) {
        State.PauseTiming();
        auto Board = std::make_unique<TBoard>();
        gen::BuildUnroutedBoard(*Board, Size);
        Board->GetAutorouterStrategy()->LoadBuiltIn(StrategyEntry);
        InstallMessageListServices(&Clock);
        Clock.Passes.clear();
        State.ResumeTiming();
        autoroute::RunAutoRoute(*Board, autoroute::raStart, false, nullptr);
        State.PauseTiming();
        ResetMessageListServices();
        Check = routeharness::CheckRoutedBoard(*Board);
        Board.reset();
        State.ResumeTiming();
    }
    ResetRouterDialogServices();
    for (const TPassClock::TPass& P : Clock.Passes) State.counters[P.Name + " s"] = P.Seconds;
    std::fprintf(stderr, "  %s\n", Clock.Final.c_str());
    if (!Clock.Passes.empty()) {
        State.counters["routed"] = Clock.Passes.back().Routed;
        State.counters["connections"] = Clock.Passes.back().Total;
        State.counters["vias"] = Clock.Passes.back().Vias;
    }
    // the batch check of the routed board
    State.counters["clearance"] = Check.Clearance;
    State.counters["short circuit"] = Check.ShortCircuit;
    State.counters["un-routed nets"] = Check.UnroutedNet;
    std::fprintf(stderr, "  check: %d clearance, %d short-circuit, %d un-routed-net violations\n", Check.Clearance,
                 Check.ShortCircuit, Check.UnroutedNet);
}

void BM_TwoLayerBoardDefaultStrategy(benchmark::State& State) {
    RunStrategyOnBoard(State, gen::TwoLayerBoard(), autoroute::FirstBuiltInStrategy);
}
BENCHMARK(BM_TwoLayerBoardDefaultStrategy)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FourLayerBoardMultiLayerStrategy(benchmark::State& State) {
    gen::TUnroutedBoardSize Size = gen::FourLayerBoard();
    Size.Reach = 1;
    RunStrategyOnBoard(State, Size, autoroute::FirstBuiltInStrategy + 1);
}
BENCHMARK(BM_FourLayerBoardMultiLayerStrategy)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
