// Rebuilding the split planes of an 8-layer board: 4 signal layers, 4 internal planes of 20
// split lines each (10 across, 10 down: 121 regions a plane) and 3,000 vias. Each iteration
// marks every plane out of date and rebuilds them all, as a change of the board outline does.
#include "geometry/PlaneRebuild.h"
#include "geometry/TrackArcIntersect.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/board/Sheet.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace trazelle;

namespace {

// Times how long the plane manager takes to rebuild four split internal planes. MakeBoard lays out
// a square board with one GND net, the split lines of the planes and randomly placed vias. The
// benchmark rebuilds once before timing starts, repeats invalidation and rebuild in the timed
// loop, and counts the resulting regions afterwards. The event router is created before the board
// and freed only once the board is gone.
constexpr Coord Mil = 10000;
constexpr Coord Org = 1000 * Mil;
constexpr Coord Side = 8000 * Mil;
constexpr int LinesEachWay = 10;
constexpr int ViaCount = 3000;

std::unique_ptr<TBoard> MakeBoard() {
    auto B = std::make_unique<TBoard>();
    B->LayerStack->InsertLayer(eMidLayer1);
    B->LayerStack->InsertLayer(static_cast<TLayer>(eMidLayer1 + 1));
    for (int P = 0; P < 4; ++P) {
        const auto L = static_cast<TLayer>(eInternalPlane1 + P);
        B->LayerStack->InsertLayer(L);
        B->LayerStack->GetPlane(L)->PullBack = 20 * Mil;
    }
    auto* Gnd = new TNet;
    Gnd->SetName("GND");
    B->AddPrimitive(Gnd);
    for (int P = 0; P < 4; ++P) B->SetPlaneNetName(eInternalPlane1 + P, "GND");

    TBoardOutline* O = B->EnsureBoardOutline();
    // The fifth point repeats the first to close the square, so five points go with a segment
    // count of 4.
    std::vector<TPolySegment> R(5);
    const Coord V[5][2] = {{Org, Org}, {Org + Side, Org}, {Org + Side, Org + Side}, {Org, Org + Side}, {Org, Org}};
    for (int I = 0; I < 5; ++I) R[I].Vx = V[I][0], R[I].Vy = V[I][1];
    O->SetSegments(R, 4);
    O->Validate();

    // Ten lines leave eleven gaps: 80,000,000 / 11 gives a step of 7,272,727 units, remainder
    // dropped. Even the last line of the fourth plane, at 10,000,000 + 72,727,270 + 390,000 =
    // 83,117,270, stays inside the far edge at 90,000,000.
    const Coord Step = Side / (LinesEachWay + 1);
    for (int P = 0; P < 4; ++P) {
        const auto L = static_cast<TLayer>(eInternalPlane1 + P);
        for (int I = 1; I <= LinesEachWay; ++I) {
            // Slightly shifted per plane so that the planes differ.
            const Coord At = Org + I * Step + P * 13 * Mil;
            for (bool Across : {true, false}) {
                auto* T = new TTrack;
                T->Width = 10 * Mil;
                T->Layer = L;
                // Both ends overshoot the outline by 50 mil, so that each line cuts right across
                // the board; one that stopped short would leave the regions beside it joined.
                if (Across)
                    T->X1 = Org - 50 * Mil, T->X2 = Org + Side + 50 * Mil, T->Y1 = T->Y2 = At;
                else
                    T->Y1 = Org - 50 * Mil, T->Y2 = Org + Side + 50 * Mil, T->X1 = T->X2 = At;
                B->AddPrimitive(T);
            }
        }
    }
    // The fixed seed gives the same via positions on every run with the same standard library,
    // which keeps timings comparable.
    std::mt19937 Rng(2024);
    std::uniform_int_distribution<Coord> Pos(Org + 100 * Mil, Org + Side - 100 * Mil);
    for (int I = 0; I < ViaCount; ++I) {
        auto* Via = new TVia;
        Via->X = Pos(Rng), Via->Y = Pos(Rng);
        Via->Net = Gnd;
        B->AddPrimitive(Via);
    }
    return B;
}

void BM_RebuildSplitPlanes(benchmark::State& State) {
    CreateEventRouter();
    InstallTrackArcCrossings();
    InstallPlaneRebuildUnit();
    auto Board = MakeBoard();
    // The first rebuild breaks the crossing split lines; every later one starts from there.
    Board->PlaneManager->InvalidateAllPlanes();
    Board->PlaneManager->RebuildInvalidPlanes();
    for (auto _ : State) {
        Board->PlaneManager->NotePrimitiveChange(Board->BoardOutline.get(), 2);
        for (int P = 0; P < 4; ++P) Board->BoardOutline->InvalidatePlaneOutline(eInternalPlane1 + P);
        Board->PlaneManager->BeginUpdate();
        Board->PlaneManager->EndUpdate();
        benchmark::DoNotOptimize(Board->Polygons[eInternalPlane1]);
    }
    // Counted outside the timed loop as a check on the result: 121 regions on each of the four
    // planes add up to 484.
    Integer Regions = 0;
    for (int P = 0; P < 4; ++P)
        for (TPrimitive* X = Board->Polygons[eInternalPlane1 + P]; X; X = X->Next) ++Regions;
    State.counters["regions"] = double(Regions);
    Board.reset();
    FreeEventRouter();
}
BENCHMARK(BM_RebuildSplitPlanes)->Unit(benchmark::kMillisecond);

}  // namespace
