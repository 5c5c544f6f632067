// Drawing a board through the board drawer into an off-screen bitmap of 1920 x 1080: a full
// redraw of boards of 20,000 to 200,000 tracks, arcs and fills with every layer on, the redraw
// of a small fixed area, and the redraw of the area one moved object touches.
#include "model/board/Boardobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Gdi.h"
#include "render/DrawPrimitive.h"
#include "render/Painter.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

using namespace trazelle;

namespace {

constexpr Coord BoardSize = 100000000;  // 10000 mil square
constexpr int Width = 1920, Height = 1080;

TBoard& BenchBoard(int Count) {
    static std::map<int, std::unique_ptr<TBoard>> Boards;
    auto& B = Boards[Count];
    if (B) return *B;
    B = std::make_unique<TBoard>();
    std::mt19937 Rng(12345);
    std::uniform_int_distribution<Coord> Pos(1000000, BoardSize - 3000000), Len(100000, 2000000);
    const TLayer Layers[] = {eTopLayer, eBottomLayer, eMidLayer1, eTopOverlay};
    for (int I = 0; I < Count; ++I) {
        const Coord X = Pos(Rng), Y = Pos(Rng);
        if (I % 10 == 9) {
            auto* F = new TFill;
            F->Layer = Layers[I % 4], F->X1 = X, F->Y1 = Y, F->X2 = X + Len(Rng) / 2, F->Y2 = Y + Len(Rng) / 2;
            B->AddPrimitive(F);
        } else if (I % 10 == 8) {
            auto* A = new TArc;
            A->Layer = Layers[I % 4], A->XCenter = X, A->YCenter = Y, A->Radius = Len(Rng) / 2;
            A->StartAngle = I % 360, A->EndAngle = (I + 120) % 360, A->Width = 100000;
            B->AddPrimitive(A);
        } else {
            auto* T = new TTrack;
            T->Layer = Layers[I % 4], T->X1 = X, T->Y1 = Y;
            T->X2 = I % 2 ? X + Len(Rng) : X, T->Y2 = I % 2 ? Y : Y + Len(Rng);
            T->Width = 80000;
            B->AddPrimitive(T);
        }
    }
    return *B;
}

struct TBenchView {
    TBenchView() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CreateGlobalOptions();
        CreateDrawerTable();
        Dc = platform::CreateCompatibleDC(platform::HDC{});
        Bitmap = platform::CreateFilledBitmap(Width, Height, 0);
        Old = platform::SelectObject(Dc, Bitmap);
        Painter.DeviceRect = platform::RECT{0, 0, Width, Height};
        Painter.SetScale(double(Height) / BoardSize);  // the whole board
        Painter.SetBoardWindow(0, 0, Coord(double(Width) / Painter.GetScale()), BoardSize);
        Painter.SetDrawArea(0, 0, Coord(double(Width) / Painter.GetScale()), BoardSize);
        Painter.LayerShown.fill(true);
        Painter.CurrentLayer = eTopLayer;
        Painter.AttachDC(Dc);
    }
    ~TBenchView() {
        Painter.DetachDC();
        platform::SelectObject(Dc, Old);
        platform::DeleteObject(Bitmap);
        platform::DeleteDC(Dc);
        FreeDrawerTable();
        FreeGlobalOptions();
    }
    platform::HDC Dc{};
    platform::HBITMAP Bitmap{}, Old{};
    TPainter Painter;
};

void BM_FullRedraw(benchmark::State& State) {
    TBoard& Board = BenchBoard(int(State.range(0)));
    TBenchView View;
    for (auto _ : State) {
        View.Painter.ClearDeviceRect();
        View.Painter.DrawPrimitive(&Board);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_FullRedraw)->Arg(20000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The area of one moved track: its old and new place, 300 mil square.
void BM_TouchedAreaRedraw(benchmark::State& State) {
    TBoard& Board = BenchBoard(int(State.range(0)));
    TBenchView View;
    const Coord C = BoardSize / 2, Half = 1500000;
    View.Painter.SetDrawArea(C - Half, C - Half, C + Half, C + Half);
    for (auto _ : State) View.Painter.DrawPrimitive(&Board);
}
BENCHMARK(BM_TouchedAreaRedraw)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

// One track moved by 50 mil and back, as dragging it would: the board index is updated, the
// union of its old and new paint rectangles is cleared on the bitmap and the board is drawn
// there only.
void BM_MovedObjectRedraw(benchmark::State& State) {
    TBoard& Board = BenchBoard(int(State.range(0)));
    TBenchView View;
    auto* Moved = new TTrack;
    Moved->Layer = eTopLayer, Moved->Width = 80000;
    Moved->X1 = BoardSize / 2, Moved->Y1 = BoardSize / 2, Moved->X2 = BoardSize / 2 + 1000000,
    Moved->Y2 = BoardSize / 2;
    Board.AddPrimitive(Moved);
    Coord Step = 500000;
    for (auto _ : State) {
        Coord X1, Y1, X2, Y2, NX1, NY1, NX2, NY2;
        Moved->GetPaintRectangle(X1, Y1, X2, Y2);
        Moved->BeginModify();
        Moved->MoveByXY(Step, Step);
        Moved->EndModify();
        Step = -Step;
        Moved->GetPaintRectangle(NX1, NY1, NX2, NY2);
        X1 = std::min(X1, NX1), Y1 = std::min(Y1, NY1), X2 = std::max(X2, NX2), Y2 = std::max(Y2, NY2);
        TPainter& P = View.Painter;
        P.SetDrawArea(X1, Y1, X2, Y2);
        // The touched pixels are cleared to the board area, then drawn again.
        Integer L = X1, T = Y2, R = X2, B = Y1;
        P.BoardToDevicePoint(L, T);
        P.BoardToDevicePoint(R, B);
        const platform::RECT Touched{L - 1, T - 1, R + 2, B + 2};
        platform::HBRUSH Area = platform::CreateSolidBrush(0);
        platform::FillRect(View.Dc, &Touched, Area);
        platform::DeleteObject(Area);
        P.DrawPrimitive(&Board);
    }
    Board.RemovePrimitive(Moved);
    delete Moved;
}
BENCHMARK(BM_MovedObjectRedraw)->Arg(20000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
