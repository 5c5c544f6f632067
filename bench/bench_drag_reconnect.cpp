// Pointer events of the moves that carry more than the moved object: a component moved with
// the dynamic reconnector on the generated board (2,000 components, 17,000 tracks, 4 copper
// layers; its links to the nearest stationary pads and the indicator worked out and drawn with
// the component, with the online check), and a via dragged with 10,000 track ends on its
// centre, 100 mil long (every end followed; drawn as the pointer moves fast and at rest). Each
// event should take under 16 ms.
#include "GeneratedDRCBoard.h"
#include "ModalEditBench.h"
#include "editing/DragAttached.h"
#include "editing/DynamicReconnector.h"
#include "editing/EditorTable.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/gui/Controls.h"
#include "render/DrawPrimitive.h"
#include "render/GraphicalView.h"
#include "render/ViewState.h"
#include "rules/DRCSettings.h"
#include "rules/Rule.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace trazelle;
using namespace trazelle::bench;

namespace {

constexpr int Width = 1920, Height = 1080;

// A board in a 1920 x 1080 view with clearance, short-circuit and component-clearance rules
// checked online.
struct TViewedBoard {
    explicit TViewedBoard(TNetToolServices& Analyser) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InstallCheckUnits(Analyser);
        Board = std::make_unique<TBoard>();
        for (Integer K : {0, 15, 24}) Board->AddPrimitive(CreateRuleByKind(K).release());
    }
    void Show(Coord X, Coord Y) {
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        for (Integer K : {0, 15, 24}) S.OnLineRuleSetToCheck[static_cast<std::size_t>(K)] = true;
        WriteDRCSettings(*Board, S);
        Board->ElectricalGridEnabled = false;
        Frame = platform::TComponent::Create<TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, Width, Height + 20);
        Frame->View().SetBounds(0, 0, Width, Height);
        for (Integer L = 1; L <= LastLayer; ++L) Frame->View().SetLayerShown(L, L != eGridColor1 && L != eGridColor10);
        const double Scale = 0.00005;  // about 5 mil a pixel
        Frame->View().SetView(Scale, CenteredWindow(X, Y, Width, Height, Scale));
        Frame->View().Redraw();
    }
    std::unique_ptr<TBoard> Board;
    TGraphicalViewFrame* Frame = nullptr;
};

struct TBench {
    TBench() : Generated(Analyser), Star(Analyser) {
        CreateDrawerTable();
        CreateEditorTable();
        GlobalSystemOptions->DoOnlineDRC = true;
        GlobalSystemOptions->SnapToCentre = false;
        First = BuildDRCBoard(*Generated.Board);
        Generated.Show(First->GetX(), First->GetY());
        // A via with 10,000 tracks of its net ending on its centre, spread over the four
        // copper layers like the spokes of a wheel.
        auto* Net = new TNet;
        Net->SetName("STAR");
        Star.Board->AddPrimitive(Net);
        Via = new TVia;
        Via->X = Via->Y = 20000 * Mil;
        Via->Net = Net;
        Star.Board->AddPrimitive(Via);
        for (int I = 0; I < 10000; ++I) {
            auto* T = new TTrack;
            const double A = I * 0.000628;
            T->X1 = Via->X, T->Y1 = Via->Y;
            T->X2 = Via->X + Coord(std::cos(A) * 100 * Mil), T->Y2 = Via->Y + Coord(std::sin(A) * 100 * Mil);
            T->Width = 2000;
            T->Layer = TLayer(I % 2 == 0 ? eTopLayer : eBottomLayer);
            T->Net = Net;
            Star.Board->AddPrimitive(T);
        }
        Star.Show(Via->X, Via->Y);
    }
    TOnePieceAnalyser Analyser;
    TViewedBoard Generated;
    TViewedBoard Star;
    TComp* First = nullptr;
    TVia* Via = nullptr;
    TOneViewServices Views;
};

TBench& Bench() {
    static TBench B;
    return B;
}

void BM_ReconnectorComponentMovePointerEvent(benchmark::State& State) {
    TBench& B = Bench();
    B.Views.Frame = B.Generated.Frame;
    InstallViewServices(&B.Views);
    B.Generated.Frame->JumpCursorTo(B.First->GetX(), B.First->GetY());
    TGroup Group;
    Group.Board = B.Generated.Board.get();
    Group.X = B.First->GetX(), Group.Y = B.First->GetY();
    Group.AddPrimitive(B.First);
    {
        TStepped<TDynamicReconnector> Move(B.Generated.Board.get(), &Group, B.Generated.Frame);
        Move.ContainsComponents = true;
        Move.BeforeExecute();
        RunPointerEvents(State, *B.Generated.Frame, Move);
        State.counters["links"] = double(Move.Links.size());
        Move.Cancel();
        Move.AfterExecute();
    }
    Group.RemoveAllPrimitives();
    ResetViewServices();
}
BENCHMARK(BM_ReconnectorComponentMovePointerEvent)->Unit(benchmark::kMillisecond);

// Fast: the pointer keeps moving and handling has become slow, as the run loop marks it: the
// large drag draws its rectangle and the tracks' centre lines and leaves the rule check for the
// event after the pointer comes to rest. Resting: every entry drawn inverted, the via checked.
void DragViaPointerEvents(benchmark::State& State, bool Fast) {
    TBench& B = Bench();
    B.Views.Frame = B.Star.Frame;
    InstallViewServices(&B.Views);
    TDragObject Drag(B.Star.Board.get(), B.Star.Frame, B.Via, B.Via->X, B.Via->Y);
    Drag.CollectAttached();
    State.counters["entries"] = double(Drag.Entries.size());
    {
        TStepped<TDragModalEventHandler> Move(B.Star.Board.get(), &Drag, B.Star.Frame);
        Move.FastMove = Fast;
        RunPointerEvents(State, *B.Star.Frame, Move);
        Move.Cancel();
    }
    Drag.Cancel();
    ResetViewServices();
}

void BM_DragViaWithTenThousandTrackEndsFastPointerEvent(benchmark::State& State) { DragViaPointerEvents(State, true); }
BENCHMARK(BM_DragViaWithTenThousandTrackEndsFastPointerEvent)->Unit(benchmark::kMillisecond);

void BM_DragViaWithTenThousandTrackEndsRestingPointerEvent(benchmark::State& State) {
    DragViaPointerEvents(State, false);
}
BENCHMARK(BM_DragViaWithTenThousandTrackEndsRestingPointerEvent)->Unit(benchmark::kMillisecond);

}  // namespace
