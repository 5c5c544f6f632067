// The polygon pour on a dense board: a 100 x 100 mm polygon of one net around 2,000 pads and
// 5,000 tracks of other nets, 90-degree hatching on the default 20 mil grid.
#include "geometry/PolyPour.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace trazelle;

namespace {

constexpr Coord Mil = 10000;
constexpr Coord Org = 10000 * Mil;
constexpr Coord Side = 3937 * Mil;  // 100 mm

TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X;
    S.Vy = Y;
    return S;
}

void BM_PourDenseBoard(benchmark::State& State) {
    auto Board = std::make_unique<TBoard>();
    auto* Gnd = new TNet;
    Gnd->SetName("GND");
    Board->AddPrimitive(Gnd);
    auto* Sig = new TNet;
    Sig->SetName("SIG");
    Board->AddPrimitive(Sig);
    // 2,000 pads on a 45 x 45 grid (2,025, the last 25 left out); 5,000 short tracks.
    int Pads = 0;
    for (int I = 0; I < 45 && Pads < 2000; ++I)
        for (int J = 0; J < 45 && Pads < 2000; ++J, ++Pads) {
            auto* P = new TPad;
            P->X = Org + 40 * Mil + I * 86 * Mil;
            P->Y = Org + 40 * Mil + J * 86 * Mil;
            P->Layer = eTopLayer;
            P->SetTopShape(PadShape::Round);
            P->SetTopXSize(50 * Mil);
            P->SetTopYSize(50 * Mil);
            P->HoleSize = 0;
            P->Net = Sig;
            Board->AddPrimitive(P);
        }
    for (int K = 0; K < 5000; ++K) {
        auto* T = new TTrack;
        const Coord X = Org + 20 * Mil + (K % 100) * 39 * Mil;
        const Coord Y = Org + 60 * Mil + (K / 100) * 76 * Mil;
        T->X1 = X, T->Y1 = Y, T->X2 = X + 15 * Mil, T->Y2 = Y + (K % 3) * 5 * Mil;
        T->Width = 8 * Mil;
        T->Layer = eTopLayer;
        T->Net = Sig;
        Board->AddPrimitive(T);
    }
    auto* Poly = new TPoly;
    const std::vector<TPolySegment> R{Vertex(Org, Org), Vertex(Org + Side, Org), Vertex(Org + Side, Org + Side),
                                      Vertex(Org, Org + Side), Vertex(Org, Org)};
    Poly->SetSegments(R, 4);
    Poly->Layer = eTopLayer;
    Poly->Validate();
    Poly->Net = Gnd;
    Board->AddPrimitive(Poly);
    for (auto _ : State) {
        RunPolygonPour(*Poly);
        benchmark::DoNotOptimize(Poly->ChildCount());
    }
    State.counters["pieces"] = Poly->ChildCount();
    // A hash of every piece (low 32 bits): a faster pour must give the same pieces.
    State.counters["hash"] = static_cast<double>(PourPiecesFingerprint(*Poly) & 0xffffffffu);
    Board.reset();
    InstallOwnerServices(nullptr);
}
BENCHMARK(BM_PourDenseBoard)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
