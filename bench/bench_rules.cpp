// Rule scopes and the violation report: ten clearance rules with net scopes tested against
// 20,000 tracks, with the result cache cold (every scope evaluated) and warm; and a report taking
// 5,000 violations with every second one a duplicate in the other order.
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "query/QueryRuns.h"
#include "rules/Rule.h"
#include "rules/RuleUnit.h"
#include "rules/ViolationReport.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// One board shared by the benchmarks below. The units come first, then the nets, since each track
// takes a net's pointer, then the rules.
struct TRuleBench {
    TRuleBench() {
        CreateEventRouter();
        InitQueryRuns();
        InstallRuleUnit();
        Board = std::make_unique<TBoard>();
        std::vector<TNet*> Nets;
        for (int I = 0; I < 10; ++I) {
            auto* N = new TNet;
            N->SetName("NET" + std::to_string(I));
            Board->AddPrimitive(N);
            Nets.push_back(N);
        }
        for (int I = 0; I < 20000; ++I) {
            auto* T = new TTrack;
            // Tracks of 500 units start every 1000 along one line: track 3 runs from 3000 to 3500,
            // track 4 from 4000.
            T->X1 = I * 1000, T->Y1 = 0, T->X2 = I * 1000 + 500, T->Y2 = 0;
            T->Layer = eTopLayer;
            // The nets are dealt out in turn: track 23 gets NET3, and each of the ten nets gets
            // 2,000 tracks.
            T->Net = Nets[static_cast<std::size_t>(I) % Nets.size()];
            Board->AddPrimitive(T);
            Tracks.push_back(T);
        }
        for (int I = 0; I < 10; ++I) {
            TRule* R = CreateRuleByKind(0).release();
            R->SetScope1Expression("InNet('NET" + std::to_string(I) + "')");
            Board->AddPrimitive(R);
            Board->MakeRuleNameUnique(R);
            Rules.push_back(R);
        }
        // Compiled once with all ten rules on the board, outside the timed loops.
        RuleObjectServices().CompileBoardRuleScopes(*Board);
    }
    std::unique_ptr<TBoard> Board;
    std::vector<TPrimitive*> Tracks;
    std::vector<TRule*> Rules;
};

TRuleBench& Bench() {
    static TRuleBench B;
    return B;
}

// Tests every track against every rule, 20,000 x 10 = 200,000 tests a pass, and returns the sum so
// that the caller can keep the work from being optimized away.
std::size_t MatchAll(TRuleBench& B) {
    std::size_t Matches = 0;
    TRuleObjectServices& S = RuleObjectServices();
    for (TPrimitive* T : B.Tracks)
        for (TRule* R : B.Rules) Matches += S.Scope1Matches(*R, *T);
    return Matches;
}

void BM_RuleScopesCold(benchmark::State& State) {
    TRuleBench& B = Bench();
    for (auto _ : State) {
        // Without this, the second pass would find the results of the first. The clearing itself
        // is timed too.
        ClearCachedQueryResults();
        benchmark::DoNotOptimize(MatchAll(B));
    }
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(B.Tracks.size() * B.Rules.size()));
}
BENCHMARK(BM_RuleScopesCold)->Unit(benchmark::kMillisecond);

void BM_RuleScopesWarm(benchmark::State& State) {
    TRuleBench& B = Bench();
    // An untimed pass fills the cache, so the timing does not depend on another benchmark having
    // run first.
    MatchAll(B);
    for (auto _ : State) benchmark::DoNotOptimize(MatchAll(B));
    State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(B.Tracks.size() * B.Rules.size()));
}
BENCHMARK(BM_RuleScopesWarm)->Unit(benchmark::kMillisecond);

void BM_ViolationReportAdd(benchmark::State& State) {
    TRuleBench& B = Bench();
    TRule* Rule = B.Rules[0];
    for (auto _ : State) {
        TRuleViolationReport Report(AllRuleKinds());
        Report.SetViolationLimit(5000);
        for (std::size_t I = 0; I + 1 < 5000; I += 2) {
            TPrimitive* A = B.Tracks[I];
            TPrimitive* C = B.Tracks[I + 1];
            Report.Add(std::make_unique<TViolation>(Rule, A, C));
            Report.Add(std::make_unique<TViolation>(Rule, C, A));
        }
        benchmark::DoNotOptimize(Report.Count());
    }
    State.SetItemsProcessed(State.iterations() * 5000);
}
BENCHMARK(BM_ViolationReportAdd)->Unit(benchmark::kMillisecond);

}  // namespace
