// The board view's paint path at 1920 x 1080 over boards of 20,000 and 200,000 tracks: a full
// redraw of the off-screen bitmap, the redraw after one track moved (only its old and new
// place are drawn again), and a scroll by one wheel step (the image moves, one strip is drawn).
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Controls.h"
#include "render/BoardView.h"
#include "render/DrawPrimitive.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

using namespace trazelle;

namespace {

constexpr Coord BoardSize = 100000000;  // 10000 mil square
constexpr int Width = 1920, Height = 1080;

struct TBenchBoard {
    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
    TTrack* Middle = nullptr;
};

TBenchBoard& BenchBoard(int Count) {
    static std::map<int, TBenchBoard> Boards;
    TBenchBoard& B = Boards[Count];
    if (B.Middle) return B;
    std::mt19937 Rng(4321);
    std::uniform_int_distribution<Coord> Pos(1000000, BoardSize - 3000000), Len(100000, 2000000);
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMidLayer1, eTopOverlay};
    for (int I = 0; I < Count; ++I) {
        auto* T = new TTrack;
        T->Layer = Layers[I % 4], T->X1 = Pos(Rng), T->Y1 = Pos(Rng);
        T->X2 = I % 2 ? T->X1 + Len(Rng) : T->X1, T->Y2 = I % 2 ? T->Y1 : T->Y1 + Len(Rng);
        T->Width = 80000;
        B.Board->AddPrimitive(T);
    }
    B.Middle = new TTrack;
    B.Middle->Layer = eTopLayer, B.Middle->X1 = BoardSize / 2, B.Middle->Y1 = BoardSize / 2;
    B.Middle->X2 = BoardSize / 2 + 1000000, B.Middle->Y2 = BoardSize / 2, B.Middle->Width = 100000;
    B.Board->AddPrimitive(B.Middle);
    return B;
}

struct TBenchView {
    explicit TBenchView(TBoard* Board) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateGlobalOptions();
        CreateDrawerTable();
        View = platform::TComponent::Create<TPcbView>(nullptr, nullptr, Board);
        View->SetBounds(0, 0, Width, Height);
        for (Integer L = 1; L <= LastLayer; ++L) View->SetLayerShown(L, L != eGridColor1 && L != eGridColor10);
        const double Scale = double(Height) / BoardSize;  // the whole board
        View->SetView(Scale, CenteredWindow(BoardSize / 2, BoardSize / 2, Width, Height, Scale));
        View->Paint(platform::HDC{});
    }
    ~TBenchView() {
        delete View;
        FreeDrawerTable();
        FreeGlobalOptions();
    }
    TPcbView* View = nullptr;
};

void BM_ViewFullRedraw(benchmark::State& State) {
    TBenchBoard& B = BenchBoard(int(State.range(0)));
    TBenchView V(B.Board.get());
    for (auto _ : State) {
        V.View->InvalidateAll();
        V.View->Paint(platform::HDC{});
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ViewFullRedraw)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ViewOneObjectMoved(benchmark::State& State) {
    TBenchBoard& B = BenchBoard(int(State.range(0)));
    TBenchView V(B.Board.get());
    for (auto _ : State) {
        V.View->InvalidatePrimitive(B.Middle);
        V.View->InvalidatePrimitive(B.Middle);  // its new place: the same here
        V.View->Paint(platform::HDC{});
    }
}
BENCHMARK(BM_ViewOneObjectMoved)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_ViewWheelScroll(benchmark::State& State) {
    TBenchBoard& B = BenchBoard(int(State.range(0)));
    TBenchView V(B.Board.get());
    int Step = 80;
    for (auto _ : State) {
        V.View->ScrollBy(0, Step);
        Step = -Step;  // back and forth, so the window stays over the board
    }
}
BENCHMARK(BM_ViewWheelScroll)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
