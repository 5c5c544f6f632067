// Following the message-box transcript as it grows, as the headless host does after every
// line it writes: reading only the new entries keeps a run of N boxes linear in N.
#include "platform/core/MessageBox.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FollowTranscript(benchmark::State& State) {
    const auto Boxes = static_cast<std::size_t>(State.range(0));
    for (auto _ : State) {
        platform::ClearMessageTranscript();
        std::size_t Seen = 0, Written = 0;
        for (std::size_t I = 0; I < Boxes; ++I) {
            platform::MessageBox(0, "Delete the selection?", "Confirm", platform::MB_YESNO);
            std::size_t Total = 0;
            Written += platform::MessageTranscriptFrom(Seen, Total).size();
            Seen = Total;
        }
        benchmark::DoNotOptimize(Written);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_FollowTranscript)->RangeMultiplier(4)->Range(1024, 65536)->Complexity(benchmark::oN);

}  // namespace
