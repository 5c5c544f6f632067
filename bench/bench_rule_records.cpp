// Rule records as a board file writes and reads them: one rule of every kind written and read
// back through the version-5 table (reads in the codec's fast mode, as loads run them), and a
// room with a full outline of 500 edges.
#include "formats/Parameters_Abstract.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "rules/RuleKinds.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

struct TRecordBench {
    TRecordBench() {
        InstallParameterRecordUnit();
        for (Integer K = 0; K < RuleKindCount; ++K)
            if (auto R = CreateRuleByKind(K)) {
                R->Board = &Board;
                Rules.push_back(std::move(R));
            }
        Room.Board = &Board;
        std::vector<TPolySegment> Outline(MaxPolySegmentRecords);
        for (Integer I = 0; I <= MaxRoomVertices; ++I) {
            const double A = 6.283185307179586 * I / MaxRoomVertices;
            Outline[static_cast<std::size_t>(I)].Vx = static_cast<Coord>(30000000 + 20000000 * std::cos(A));
            Outline[static_cast<std::size_t>(I)].Vy = static_cast<Coord>(30000000 + 20000000 * std::sin(A));
        }
        Room.SetOutline(Outline, MaxRoomVertices);
    }
    ~TRecordBench() { ResetParameterRecordUnit(); }
    TUpperCaseKeysScope FileKeys;
    TBoard Board;
    std::vector<std::unique_ptr<TRule>> Rules;
    TConfinementConstraint Room;
};

TRecordBench& Bench() {
    static TRecordBench B;
    return B;
}

void BM_WriteRulesOfEveryKind(benchmark::State& State) {
    auto& B = Bench();
    std::string Text;
    for (auto _ : State)
        for (const auto& R : B.Rules) {
            Text.clear();
            ParameterRecordServices().WriteParameters(*R, Text, 5);
            benchmark::DoNotOptimize(Text.data());
        }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(B.Rules.size()));
}
BENCHMARK(BM_WriteRulesOfEveryKind);

void BM_ReadRulesOfEveryKind(benchmark::State& State) {
    auto& B = Bench();
    std::vector<std::string> Texts;
    for (const auto& R : B.Rules) ParameterRecordServices().WriteParameters(*R, Texts.emplace_back(), 5);
    for (auto _ : State)
        for (std::size_t I = 0; I < B.Rules.size(); ++I)
            ParameterRecordServices().ReadParameters(*B.Rules[I], Texts[I], 5);
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(B.Rules.size()));
}
BENCHMARK(BM_ReadRulesOfEveryKind);

void BM_RoomOutlineRoundTrip(benchmark::State& State) {
    auto& B = Bench();
    std::string Text;
    for (auto _ : State) {
        Text.clear();
        ParameterRecordServices().WriteParameters(B.Room, Text, 5);
        ParameterRecordServices().ReadParameters(B.Room, Text, 5);
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_RoomOutlineRoundTrip);

// The same outline written with the keys as given (the mode of records that are not file
// records), where each pair goes through the keyed write.
void BM_WriteRoomOutlineKeyed(benchmark::State& State) {
    auto& B = Bench();
    const bool Upper = GetUpperCaseKeysMode();
    SetUpperCaseKeysMode(false);
    std::string Text;
    for (auto _ : State) {
        Text.clear();
        ParameterRecordServices().WriteParameters(B.Room, Text, 5);
        benchmark::DoNotOptimize(Text.data());
    }
    SetUpperCaseKeysMode(Upper);
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_WriteRoomOutlineKeyed)->Unit(benchmark::kMillisecond);

}  // namespace
