// Pointer events of interactive moves on the generated board (2,000 components, 17,000 tracks,
// 3,000 vias, 4 copper layers) in a 1920 x 1080 view: one event of a component move (the
// feedback erased and drawn again in exclusive-or, the move to the cursor, the online check of
// the moved component and its validation), and one event of a 10,000-object selection moved
// as a box.
#include "GeneratedDRCBoard.h"
#include "ModalEditBench.h"
#include "editing/GraphicalEdit.h"
#include "model/primitives/Rectobj.h"
#include "platform/gui/Controls.h"
#include "render/DrawPrimitive.h"
#include "render/GraphicalView.h"
#include "render/ViewState.h"
#include "rules/DRCSettings.h"
#include "rules/Rule.h"
#include "services/server/ViewServices.h"
#include "setup/preferences/SystemOptions.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

using namespace trazelle;
using namespace trazelle::bench;

namespace {

constexpr int Width = 1920, Height = 1080;

struct TBench {
    TBench() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InstallCheckUnits(Analyser);
        CreateDrawerTable();
        GlobalSystemOptions->DoOnlineDRC = true;
        GlobalSystemOptions->SnapToCentre = false;
        Board = std::make_unique<TBoard>();
        // Clearance, short circuit and component clearance, checked online.
        for (Integer K : {0, 15, 24}) Board->AddPrimitive(CreateRuleByKind(K).release());
        First = BuildDRCBoard(*Board);
        TDRCSettings S;
        ReadDRCSettings(*Board, S);
        for (Integer K : {0, 15, 24}) S.OnLineRuleSetToCheck[static_cast<std::size_t>(K)] = true;
        WriteDRCSettings(*Board, S);
        BuildComponentCheckCache(*Board);
        Board->ElectricalGridEnabled = false;
        Frame = platform::TComponent::Create<TGraphicalViewFrame>(nullptr, Board.get());
        Frame->SetBounds(0, 0, Width, Height + 20);
        Frame->View().SetBounds(0, 0, Width, Height);
        for (Integer L = 1; L <= LastLayer; ++L) Frame->View().SetLayerShown(L, L != eGridColor1 && L != eGridColor10);
        const double Scale = 0.00005;  // about 5 mil a pixel: the first components fill the view
        Frame->View().SetView(Scale, CenteredWindow(First->GetX(), First->GetY(), Width, Height, Scale));
        Frame->View().Redraw();
        Views.Frame = Frame;
        InstallViewServices(&Views);
    }
    TOnePieceAnalyser Analyser;
    std::unique_ptr<TBoard> Board;
    TComp* First = nullptr;
    TGraphicalViewFrame* Frame = nullptr;
    TOneViewServices Views;
};

TBench& Bench() {
    static TBench B;
    return B;
}

void BM_ComponentMovePointerEvent(benchmark::State& State) {
    TBench& B = Bench();
    B.Frame->JumpCursorTo(B.First->GetX(), B.First->GetY());
    TStepped<TGraphicallyEditLocation> Move(B.Board.get(), B.Frame, B.First);
    Move.ContainsComponents = true;
    RunPointerEvents(State, *B.Frame, Move);
    Move.Cancel();
}
BENCHMARK(BM_ComponentMovePointerEvent)->Unit(benchmark::kMillisecond);

void BM_LargeSelectionBoxPointerEvent(benchmark::State& State) {
    TBench& B = Bench();
    // The box of the first 10,000 objects' extent: a quarter of the board.
    auto Box = std::make_unique<TFill>();
    Box->Layer = eTopLayer;
    Box->X1 = 0, Box->Y1 = 0, Box->X2 = 50 * 450 * Mil, Box->Y2 = 20 * 400 * Mil;
    B.Frame->JumpCursorTo(Box->X2 / 2, Box->Y2 / 2);
    TStepped<TGraphicallyEditLargeSelectionLocation> Move(B.Board.get(), B.Frame, Box.get());
    RunPointerEvents(State, *B.Frame, Move);
}
BENCHMARK(BM_LargeSelectionBoxPointerEvent)->Unit(benchmark::kMillisecond);

}  // namespace
