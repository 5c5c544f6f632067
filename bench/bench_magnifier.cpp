// The magnifier's work per pointer move over a board of 200,000 tracks: a small move scrolls
// the glass's picture and draws the uncovered strips; a jump draws the whole glass again.
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "panels/Magnifier.h"
#include "render/DrawPrimitive.h"
#include "render/Painter.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>

using namespace trazelle;

namespace {

// A random but repeatable track board is built once and shared, while each benchmark makes its own
// glass over it. The glass is sized, scaled, centred and drawn once before timing, so the first
// pass starts from a finished picture. After that one benchmark scrolls and updates, and the other
// invalidates and updates.
constexpr Coord BoardSize = 100000000;  // 10000 mil square

TBoard& BenchBoard() {
    static std::unique_ptr<TBoard> Board;
    if (Board) return *Board;
    Board = std::make_unique<TBoard>();
    std::mt19937 Rng(4321);
    // A start is at most 97000000 and a length at most 2000000, so tracks end by 99000000, inside
    // the board.
    std::uniform_int_distribution<Coord> Pos(1000000, BoardSize - 3000000), Len(100000, 2000000);
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMidLayer1, eTopOverlay};
    for (int I = 0; I < 200000; ++I) {
        auto* T = new TTrack;
        // Layer and direction are tied: even tracks are vertical and fall on the top and first mid
        // layers, odd ones are horizontal on the bottom and overlay layers.
        T->Layer = Layers[I % 4], T->X1 = Pos(Rng), T->Y1 = Pos(Rng);
        T->X2 = I % 2 ? T->X1 + Len(Rng) : T->X1, T->Y2 = I % 2 ? T->Y1 : T->Y1 + Len(Rng);
        T->Width = 80000;
        Board->AddPrimitive(T);
    }
    return *Board;
}

struct TBenchGlass {
    TBenchGlass() {
        // Set before the glass is created, as Qt reads this variable when it picks its platform
        // plugin.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateGlobalOptions();
        CreateDrawerTable();
        // A glass of 250 x 160 pixels showing 500 mil across.
        Glass = std::make_unique<TPCBViewMagnifier>(nullptr, nullptr, 1.0, &BenchBoard());
        Glass->SetBounds(0, 0, 250, 160);
        Glass->GetPainter().LayerShown.fill(true);
        // Gives 0.00005 pixels per unit, so the 160 pixel height covers 3200000 units.
        Glass->SetMagnifierScale(250.0 / 5000000);
        Glass->SetRunning(true);
        Glass->CentreOn(X, Y);
        Glass->UpdatePicture();
    }
    ~TBenchGlass() {
        // The glass must go before the drawer table and options it was created under.
        Glass.reset();
        FreeDrawerTable();
        FreeGlobalOptions();
    }
    std::unique_ptr<TPCBViewMagnifier> Glass;
    Coord X = BoardSize / 2, Y = BoardSize / 2;
};

void BM_MagnifierSmallMove(benchmark::State& State) {
    TBenchGlass G;
    Coord Step = 200000;  // 20 mil: 10 pixels
    for (auto _ : State) {
        G.X += Step;
        if (G.X > BoardSize / 2 + 20000000 || G.X < BoardSize / 2 - 20000000) Step = -Step;
        G.Glass->CentreOn(G.X, G.Y);
        G.Glass->ScrollPicture(-G.Glass->BoardToDevice(Step), 0);
        G.Glass->UpdatePicture();
    }
}
BENCHMARK(BM_MagnifierSmallMove)->Unit(benchmark::kMillisecond);

void BM_MagnifierJump(benchmark::State& State) {
    TBenchGlass G;
    std::mt19937 Rng(7);
    // Half the glass spans 2500000 units, so a margin of 5000000 keeps the view within the board.
    std::uniform_int_distribution<Coord> Pos(5000000, BoardSize - 5000000);
    for (auto _ : State) {
        G.Glass->CentreOn(Pos(Rng), Pos(Rng));
        G.Glass->InvalidatePicture();
        G.Glass->UpdatePicture();
    }
}
BENCHMARK(BM_MagnifierJump)->Unit(benchmark::kMillisecond);

}  // namespace
