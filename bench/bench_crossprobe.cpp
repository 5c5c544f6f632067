// Cross-probe notices over a board of 2,000 components with 16 pads each and 20,000 texts: a
// pin found through its component, a free pad, a text and a handle, as the schematic editor
// sends them one click at a time, and one that names nothing (the searches alone).
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/robots/Events.h"
#include "server/CrossProbe.h"
#include "server/api/PcbApi.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace trazelle;

namespace {

constexpr int ComponentCount = 2000;
constexpr int PadsPerComponent = 16;
constexpr int TextCount = 20000;

TBoard& BenchBoard() {
    static std::unique_ptr<TBoard> Board = [] {
        CreateEventRouter();
        api::InstallHandleTable();
        auto B = std::make_unique<TBoard>();
        for (int C = 0; C < ComponentCount; ++C) {
            auto* Comp = new TComp;
            Comp->Designator->SetText("U" + std::to_string(C));
            Comp->X = C * 1000000;
            for (int P = 0; P < PadsPerComponent; ++P) {
                auto* Pad = new TPad;
                Pad->SetName(std::to_string(P + 1));
                Pad->X = Comp->X + P * 50000;
                Pad->Layer = eTopLayer;
                Comp->AddPrimitive(Pad);
            }
            B->AddPrimitive(Comp);
        }
        for (int T = 0; T < TextCount; ++T) {
            auto* Text = new TText;
            Text->SetText("Label" + std::to_string(T));
            Text->X = T * 20000;
            Text->Layer = eTopOverlay;
            B->AddPrimitive(Text);
        }
        auto* Free = new TPad;
        Free->SetName("TP1");
        Free->Layer = eTopLayer;
        B->AddPrimitive(Free);
        return B;
    }();
    return *Board;
}

void Notify(benchmark::State& State, const std::string& Parameters) {
    TBoard& Board = BenchBoard();
    for (auto _ : State) CrossProbeNotify(Board, Parameters);
}

void BM_NotifyPin(benchmark::State& State) { Notify(State, "Kind=Pin|Id=U1999-16"); }
void BM_NotifyFreePad(benchmark::State& State) { Notify(State, "Kind=Pad|Id=tp1"); }
void BM_NotifyText(benchmark::State& State) { Notify(State, "Kind=Text|Id=label19999"); }
// Names nothing: the searches alone, without marking.
void BM_NotifyMiss(benchmark::State& State) { Notify(State, "Kind=Pin|Id=U5000-1"); }
void BM_NotifyHandle(benchmark::State& State) {
    TBoard& Board = BenchBoard();
    TPrimitive* Last = Board.FindTextByString("Label19999");
    Notify(State, "Kind=Handle|Handle=" + CrossProbeHandle(Board, *Last));
}

}  // namespace

BENCHMARK(BM_NotifyPin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotifyFreePad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotifyText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotifyHandle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotifyMiss)->Unit(benchmark::kMicrosecond);
