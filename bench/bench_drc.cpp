// The batch design-rule check (clearance, short circuit, un-routed net, unconnected pin) of the
// generated board (bench/GeneratedDRCBoard.h), and the online check after one component moved.
#include "bench/GeneratedDRCBoard.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "model/robots/RuleRobots.h"
#include "query/QueryRuns.h"
#include "rules/BatchDRC.h"
#include "rules/DRCSettings.h"
#include "rules/ObjectCheck.h"
#include "rules/Rule.h"
#include "rules/RuleUnit.h"
#include "services/tools/NetToolServices.h"
#include "setup/preferences/PreferenceUnit.h"
#include "tests/model/TestPrimitives.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

using bench::Mil;
using bench::TOnePieceAnalyser;

// Both benchmarks work on one shared fixture, reached through Bench(). Its constructor installs
// the check units, adds the rules before the board is built, and writes the settings back at the
// end. The batch run then checks the whole board with a fresh checker per pass, while the online
// run shifts the component kept in Moved and lets the command trigger the rest.
struct TDRCBench {
    TDRCBench() {
        bench::InstallCheckUnits(Analyser);
        Board = std::make_unique<TBoard>();
        for (Integer K : {0, 15, 16, 45}) {
            std::unique_ptr<TRule> R = CreateRuleByKind(K);
            Board->AddPrimitive(R.release());
        }
        Moved = bench::BuildDRCBoard(*Board);
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        // Clearing the set first leaves just indexes 0, 15, 16 and 45 on, the kinds added as rules
        // above, whatever was read from the board.
        S.RuleSetToCheck = {};
        for (Integer K : {0, 15, 16, 45}) S.RuleSetToCheck[static_cast<std::size_t>(K)] = true;
        S.OnLineRuleSetToCheck = S.RuleSetToCheck;
        S.DoMakeDRCFile = false;
        S.DoMakeDRCErrorList = false;
        S.MaxViolationCount = 100000;
        WriteDRCSettings(*Board, S);
    }
    // Declared before Board, as Router is, so both are destroyed after it.
    TOnePieceAnalyser Analyser;
    test::TRouterScope Router;
    std::unique_ptr<TBoard> Board;
    TComp* Moved = nullptr;
};

TDRCBench& Bench() {
    // Built on the first call, which comes before the timed loop.
    static TDRCBench B;
    return B;
}

void BM_BatchDRC(benchmark::State& State) {
    TDRCBench& B = Bench();
    Integer Found = 0;
    for (auto _ : State) {
        TDesignRuleChecker Checker(*B.Board);
        Checker.Run();
        Found = Checker.TotalViolations;
    }
    State.counters["violations"] = Found;
}
BENCHMARK(BM_BatchDRC)->Unit(benchmark::kMillisecond);

void BM_OnlineCheckAfterMove(benchmark::State& State) {
    TDRCBench& B = Bench();
    Coord Step = 10 * Mil;
    for (auto _ : State) {
        test::Command(*B.Board, [&] { test::Modify(*B.Moved, [&] { B.Moved->MoveByXY(Step, 0); }); });
        // The sign flips each pass, so the component goes 10 mil out and 10 mil back and never
        // drifts further.
        Step = -Step;
    }
}
BENCHMARK(BM_OnlineCheckAfterMove)->Unit(benchmark::kMillisecond);

}  // namespace
