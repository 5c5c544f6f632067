// What the benchmarks of interactive moves share: the view manager's drawing notifications
// sent straight to the one view, and pointer events stepped as the run loop handles them.
#pragma once

#include "editing/ModalEventHandler.h"
#include "platform/core/Messages.h"
#include "render/GraphicalView.h"
#include "render/Painter.h"
#include "services/server/ViewServices.h"

#include <benchmark/benchmark.h>

namespace trazelle::bench {

// The view manager's drawing notifications, straight to the one view (the server's manager
// broadcasts them to the document's views the same way).
class TOneViewServices : public TViewServices {
public:
    TGraphicalViewFrame* Frame = nullptr;
    void Notify(TBoard&, TPrimitive& Object, TViewNotice Notice, Integer, Integer) override {
        if (Notice == TViewNotice::Invert) Frame->ViewNotification(8, &Object);
        if (Notice == TViewNotice::Show) Frame->ViewNotification(9, &Object);
    }
    void SetDisplayMode(TBoard&, Byte Mode) override { Frame->View().GetPainter().SetDrawMode(Mode); }
    void SetDrawColor(TBoard&, Cardinal Color) override { Frame->View().GetPainter().SetColor(Color); }
    void DrawRotatedRect(TBoard&, const Coord (&X)[4], const Coord (&Y)[4]) override {
        Draw([&](TPainter& P) {
            for (int I = 0; I < 4; ++I) P.DrawLine(X[I], Y[I], X[(I + 1) % 4], Y[(I + 1) % 4], 0);
        });
    }
    void DrawLine(TBoard&, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord W) override {
        Draw([&](TPainter& P) { P.DrawLine(X1, Y1, X2, Y2, W); });
    }
    void DrawOctagon(TBoard&, Coord X, Coord Y, Coord XS, Coord YS, double A) override {
        Draw([&](TPainter& P) { P.DrawOctagon(X, Y, XS, YS, A); });
    }
    void DrawCircle(TBoard&, Coord X, Coord Y, Coord R) override {
        Draw([&](TPainter& P) { P.DrawCircle(X, Y, R); });
    }
    void DrawRectangle(TBoard&, Coord X1, Coord Y1, Coord X2, Coord Y2) override {
        Draw([&](TPainter& P) { P.DrawRect(X1, Y1, X2, Y2); });
    }

private:
    template <class F>
    void Draw(F&& Paint) {
        const bool Fetched = Frame->BeginDraw();
        Paint(Frame->View().GetPainter());
        if (Fetched) Frame->EndDraw();
    }
};

// One pointer event as the run loop handles it: the pointer's pixel to the cursor, the
// feedback off, the dispatch (the move and its checks), the feedback on.
template <class TProcess>
class TStepped : public TProcess {
public:
    using TProcess::TProcess;
    void Step(platform::POINT P) {
        this->Pointer = P;
        this->LastPixelX = this->LastPixelY = -999990000;
        this->PointerMoved();
        this->HideFeedback();
        this->EventCode = ModalEvent::CursorMoved;
        this->DispatchEvent();
        this->ShowFeedback();
    }
};

// The pointer wanders over a patch of the view, one pixel position per event.
template <class TMove>
void RunPointerEvents(benchmark::State& State, TGraphicalViewFrame& Frame, TMove& Move) {
    Move.ShowFeedback();
    int I = 0;
    for (auto _ : State) {
        ++I;
        platform::POINT P{900 + (I % 40) * 5, 500 + (I % 7) * 5};
        platform::ClientToScreen(Frame.GetViewHandle(), &P);
        Move.Step(P);
    }
    Move.HideFeedback();
}

}  // namespace trazelle::bench
