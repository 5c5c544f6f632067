// Which objects lie at a point, as the board view asks on a click: the board editor's
// candidates through the spatial indexes (and the group lists) and the choice for selecting,
// on a generated board of 200,000 primitives (tracks on both outer layers, vias, and 2,000
// components of ten pads each, in 500 nets), shown whole in a view.
#include "editing/BoardEditor.h"
#include "editing/EditorTable.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "render/DrawPrimitive.h"
#include "render/GraphicalView.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace trazelle;

namespace {

constexpr int Primitives = 200000;
constexpr int Components = 2000, PadsPerComponent = 10;
constexpr Coord Pitch = 100000;  // 10 mil
constexpr int Columns = 1000;

struct TPickBench {
    TPickBench() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateEventRouter();
        CreateGlobalOptions();
        CreateDrawerTable();
        CreateEditorTable();
        Board = std::make_unique<TBoard>();
        Board->Loaded = true;
        std::vector<TNet*> Nets;
        for (int I = 0; I < 500; ++I) {
            Nets.push_back(Board->AddNewPrimitive(std::make_unique<TNet>()));
            Nets.back()->SetName("N" + std::to_string(I));
        }
        // Components along the first rows, each with a row of ten pads.
        int Placed = 0;
        for (int C = 0; C < Components; ++C) {
            auto* Comp = Board->AddNewPrimitive(std::make_unique<TComp>());
            Comp->Layer = eTopLayer;
            for (int P = 0; P < PadsPerComponent; ++P, ++Placed) {
                auto D = std::make_unique<TPad>();
                D->X = (Placed % Columns) * Pitch, D->Y = (Placed / Columns) * Pitch;
                D->Layer = eTopLayer;
                D->SetTopXSize(50000), D->SetTopYSize(50000);
                TPad* Pad = Board->AddNewPrimitive(std::move(D));
                Comp->AddPrimitive(Pad);
                Nets[std::size_t(Placed) % Nets.size()]->AddPrimitive(Pad);
            }
            Comp->Validate();
        }
        static constexpr TLayer Layers[] = {eTopLayer, eBottomLayer};
        for (int I = Placed; I < Primitives; ++I) {
            const Coord X = (I % Columns) * Pitch, Y = (I / Columns) * Pitch;
            TPrimitive* P = nullptr;
            if (I % 10 == 9) {
                auto V = std::make_unique<TVia>();
                V->X = X, V->Y = Y, V->Diameter = 80000, V->HoleSize = 40000;
                P = Board->AddNewPrimitive(std::move(V));
            } else {
                auto T = std::make_unique<TTrack>();
                T->X1 = X, T->Y1 = Y, T->X2 = X + 60000, T->Y2 = Y, T->Width = 10000;
                T->Layer = Layers[I % 2];
                P = Board->AddNewPrimitive(std::move(T));
            }
            Nets[std::size_t(I) % Nets.size()]->AddPrimitive(P);
        }
        Frame = platform::TComponent::Create<TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, 1920, 1100);
        Frame->View().SetBounds(0, 0, 1920, 1080);
        const Coord Side = Columns * Pitch;
        const double Scale = 1080.0 / Side;
        Frame->View().SetView(Scale, CenteredWindow(Side / 2, (Primitives / Columns) * Pitch / 2, 1920, 1080, Scale));
        View = Frame->ViewInterface();
        for (Integer L = 1; L <= eMultiLayer; ++L) View->SetLayerShown(L, true);
        View->SetCurrentLayer(eTopLayer);
        // Points on objects (ends and middles of tracks, pads, vias) and in the gaps.
        std::mt19937 Rng(1234);
        std::uniform_int_distribution<int> Cell(0, Primitives - 1);
        std::uniform_int_distribution<Coord> Offset(0, Pitch - 1);
        for (int I = 0; I < 4096; ++I) {
            const int C = Cell(Rng);
            Points.push_back({(C % Columns) * Pitch + (I % 2 ? Offset(Rng) : 30000), (C / Columns) * Pitch});
        }
    }
    ~TPickBench() {
        delete Frame;
        Board.reset();
        FreeEditorTable();
        FreeDrawerTable();
        FreeGlobalOptions();
        FreeEventRouter();
    }
    std::unique_ptr<TBoard> Board;
    TGraphicalViewFrame* Frame = nullptr;
    IPCBGraphicalViewInterface* View = nullptr;
    std::vector<TPoint> Points;
};

TPickBench& Bench() {
    static TPickBench B;
    return B;
}

const LayerSet Shown = LayerSet::Range(1, eMultiLayer);

// The candidates of every kind at the point and the unambiguous choice for selecting: what a
// click asks before it decides whether to show the popup.
void BM_ObjectsAtPoint(benchmark::State& State) {
    TPickBench& B = Bench();
    TGraphicallyEditBoard::TCandidates List;
    std::size_t I = 0, Found = 0;
    for (auto _ : State) {
        const TPoint& P = B.Points[I++ % B.Points.size()];
        List.clear();
        benchmark::DoNotOptimize(TGraphicallyEditBoard::FilterCandidatesForOperation(B.Board.get(), B.View, List, 4,
                                                                                     Shown, AllObjects, P.X, P.Y));
        Found += List.size();
    }
    State.counters["candidates"] = benchmark::Counter(double(Found) / double(State.iterations()));
}
BENCHMARK(BM_ObjectsAtPoint)->Unit(benchmark::kMicrosecond);

// The status line's question: the preferred visible primitive under the point.
void BM_PreferredVisibleAtPoint(benchmark::State& State) {
    TPickBench& B = Bench();
    TGraphicallyEditBoard::TCandidates List;
    std::size_t I = 0;
    for (auto _ : State) {
        const TPoint& P = B.Points[I++ % B.Points.size()];
        TGraphicallyEditBoard::CollectVisiblePrimitivesAtPoint(B.Board.get(), B.View, &List, Shown, P.X, P.Y);
        benchmark::DoNotOptimize(TGraphicallyEditBoard::PickPreferredCandidate(B.Board.get(), &List, B.View));
    }
}
BENCHMARK(BM_PreferredVisibleAtPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
