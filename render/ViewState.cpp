/*
 * Turns zoom steps, client pixels and board points into scales, windows and scroll positions,
 * without keeping state between calls. The window builders first clamp the scale, then size the
 * window from the client, and last place each low edge, which is snapped to a pixel and held to
 * the range. Layer stepping and the gradient fill stand apart from this; they reach the board and
 * the device only through the callbacks and the device context passed in.
 */
#include "render/ViewState.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

// The negated test also sends NaN to 0, and the upper bound is tested before rounding so that a
// huge value never reaches RoundToInt.
Coord ClampViewCoord(double Value) {
    if (!(Value > 0)) return 0;
    return Value >= MaxViewCoord ? MaxViewCoord : RoundToInt(Value);
}

bool NextZoomScale(TZoomStep Step, double Scale, double& NewScale) {
    const bool Out = Step == TZoomStep::OutHalf || Step == TZoomStep::OutStep || Step == TZoomStep::OutFine;
    // At the limit NewScale is left unwritten, so the caller may use it only after true.
    if (Out ? Scale <= MinPainterScale : Scale >= MaxPainterScale) return false;
    switch (Step) {
        case TZoomStep::OutHalf: NewScale = Scale <= 2 * MinPainterScale ? MinPainterScale : Scale / 2; break;
        case TZoomStep::OutStep: NewScale = Scale <= MinPainterScale / 1.1 ? MinPainterScale : Scale / 1.1; break;
        // 1.04e-5 is the minimum scale plus one step of 1e-5; below it the subtraction would pass
        // the minimum.
        case TZoomStep::OutFine: NewScale = Scale <= 1.04e-5 ? MinPainterScale : Scale - 1e-5; break;
        case TZoomStep::InStep: NewScale = Scale < 0.0352 ? Scale * 1.1 : MaxPainterScale; break;
        case TZoomStep::InFine: NewScale = Scale < 0.03199 ? Scale + 1e-5 : MaxPainterScale; break;
        case TZoomStep::InDouble: NewScale = Scale < 0.016 ? Scale * 2 : MaxPainterScale; break;
    }
    // Catches steps that overshoot: InStep from 0.03 gives 0.033, which becomes 0.032.
    NewScale = std::clamp(NewScale, MinPainterScale, MaxPainterScale);
    return true;
}

Coord WindowSize(Integer Pixels, double Scale) {
    // The cap matters when zoomed far out: 1000 pixels at 4e-7 would be 2.5e9 board units.
    return ClampViewCoord(double(std::max<Integer>(Pixels, 0)) / std::clamp(Scale, MinPainterScale, MaxPainterScale));
}

namespace {

double ClampedScale(double Scale) { return std::clamp(Scale, MinPainterScale, MaxPainterScale); }

// A board length at Scale moved to the nearest whole pixel.
double OnPixel(double Length, double Scale) { return double(RoundToInt(double(RoundToInt(Length * Scale)) / Scale)); }

// One axis: the low edge of a window Size long kept so that its centre lies in the range.
double KeptLow(double Low, Coord Size) { return std::clamp<double>(Low, -(Size / 2), MaxViewCoord - Size / 2); }

// One axis: the low edge placed Offset board units before Point, on a pixel, its centre inside
// the range.
Coord LowEdge(double Point, double Offset, Coord Size, double Scale) {
    // The range is applied after the snap, so an edge that it moves may lie off a whole pixel.
    return Coord(KeptLow(OnPixel(Point - Offset, Scale), Size));
}

TBoardWindow MakeWindow(Coord Left, Coord Bottom, Coord Width, Coord Height) {
    TBoardWindow W;
    W.LeftX = Left;
    W.BottomY = Bottom;
    W.RightX = Left + Width;
    W.TopY = Bottom + Height;
    return W;
}

}  // namespace

TBoardWindow AnchoredWindow(Coord X, Coord Y, Integer PixelX, Integer PixelY, Integer ClientWidth, Integer ClientHeight,
                            double Scale) {
    Scale = ClampedScale(Scale);
    const Coord Width = WindowSize(ClientWidth, Scale);
    const Coord Height = WindowSize(ClientHeight, Scale);
    // PixelY counts down while board Y counts up, hence the distance from the client's bottom:
    // pixel 150 of 600 lies 450 pixels above the low edge.
    return MakeWindow(LowEdge(X, PixelX / Scale, Width, Scale),
                      LowEdge(Y, (ClientHeight - PixelY) / Scale, Height, Scale), Width, Height);
}

TBoardWindow CenteredWindow(Coord X, Coord Y, Integer ClientWidth, Integer ClientHeight, double Scale) {
    Scale = ClampedScale(Scale);
    const Coord Width = WindowSize(ClientWidth, Scale);
    const Coord Height = WindowSize(ClientHeight, Scale);
    return MakeWindow(LowEdge(X, Width / 2.0, Width, Scale), LowEdge(Y, Height / 2.0, Height, Scale), Width, Height);
}

double FitScale(Coord X1, Coord Y1, Coord X2, Coord Y2, Integer ClientWidth, Integer ClientHeight) {
    // Widened to double before subtracting, so that far-apart corners cannot overflow.
    const double W = std::abs(double(X2) - X1), H = std::abs(double(Y2) - Y1);
    if (W == 0 || H == 0) return 0;
    return ClampedScale(std::min(ClientWidth / W, ClientHeight / H));
}

TBoardWindow ScrolledWindow(const TBoardWindow& Window, Integer DX, Integer DY, double Scale) {
    Scale = ClampedScale(Scale);
    // The size comes from the window itself, not from the client, so repeated scrolling cannot
    // change it.
    const Coord Width = Window.RightX - Window.LeftX;
    const Coord Height = Window.TopY - Window.BottomY;
    // Ten pixels at scale 1e-4 lower the edge by 100000 units. The range is applied again after
    // the snap because rounding to a pixel can carry the edge back out.
    auto Move = [Scale](Coord Low, Integer Pixels, Coord Size) {
        const double V = KeptLow(double(Low) - RoundToInt(Pixels / Scale), Size);
        return Coord(KeptLow(OnPixel(V, Scale), Size));
    };
    return MakeWindow(Move(Window.LeftX, DX, Width), Move(Window.BottomY, DY, Height), Width, Height);
}

void ScrollBarPositions(const TBoardWindow& Window, Integer& Horizontal, Integer& Vertical) {
    const double CX = (double(Window.LeftX) + Window.RightX) / 2;
    const double CY = (double(Window.BottomY) + Window.TopY) / 2;
    Horizontal = RoundToInt(CX * ScrollBarRange / MaxViewCoord);
    // Measured from the top: a centre at MaxViewCoord gives 0, one at board Y 0 gives 32000.
    Vertical = RoundToInt((MaxViewCoord - CY) * ScrollBarRange / MaxViewCoord);
}

// For the vertical bar the result is the distance down from MaxViewCoord, not a board Y.
Coord ScrollBarToBoard(Integer Position) { return RoundToInt(double(Position) * MaxViewCoord / ScrollBarRange); }

Coord StepInside(Coord Value, Coord Low, Coord High, double Step) {
    if (!(Step > 0) || High < Low) return Value;
    // Whole steps keep Value on its own grid: 3 with Low 100 and Step 25 moves four steps to 103,
    // not to 100.
    if (Value < Low) return Coord(Value + std::ceil((double(Low) - Value) / Step) * Step);
    if (Value > High) return Coord(Value - std::ceil((double(Value) - High) / Step) * Step);
    return Value;
}

TLayer StepLayer(TLayer Layer, bool Forward, const TLayerCycle& Cycle) {
    if (Cycle.StackNeighbour)
        if (const TLayer Next = Cycle.StackNeighbour(Layer, Forward); Next != 0) return Next;
    struct TJump {
        TLayer From, To;
    };
    // Read left to right going forward and right to left going back, so one entry serves both
    // directions.
    static constexpr TJump Jumps[] = {{eBottomSolder, eDrillGuide},
                                      {eBottomLayer, eMechanical1},
                                      {eMechanical16, eTopOverlay},
                                      {eKeepOutLayer, eDrillDrawing}};
    for (const TJump& J : Jumps)
        if ((Forward ? J.From : J.To) == Layer) return Forward ? J.To : J.From;
    if (Forward) return Layer >= eMultiLayer ? eTopLayer : TLayer(Layer + 1);
    return Layer <= eTopLayer ? eMultiLayer : TLayer(Layer - 1);
}

TLayer NextCandidateLayer(TLayer Current, bool Forward, const TLayerCycle& Cycle) {
    bool Any = false;
    for (TLayer L = eTopLayer; L <= eMultiLayer && !Any; ++L) Any = Cycle.Candidate(L);
    if (!Any) return 0;
    // The search steps before it tests, so a Current outside the range starts at the layer next to
    // eTopLayer, and eTopLayer itself comes up last.
    TLayer L = Current >= eTopLayer && Current <= eMultiLayer ? Current : eTopLayer;
    // Every layer 1 .. 74 lies on the cycle, so this ends within one round (the guard is for a
    // stack whose links form a shorter loop).
    for (int Guard = 0; Guard < 4 * eMultiLayer; ++Guard) {
        L = StepLayer(L, Forward, Cycle);
        if (Cycle.Candidate(L)) return L;
    }
    return Current;
}

void FillVerticalGradient(platform::HDC Dc, const platform::RECT& Clip, Integer Height, Cardinal Top, Cardinal Bottom) {
    using namespace platform;
    for (Integer Y = Clip.Top; Y < Clip.Bottom; ++Y) {
        // Y is a row of the whole client, not of Clip, so a partial repaint matches its
        // surroundings. A height of 1 would divide by zero.
        const double T = Height > 1 ? double(Y) / (Height - 1) : 0;
        auto Mix = [T](int A, int B) { return int(std::lround(A + T * (B - A))); };
        HPEN Pen = CreatePen(PS_SOLID, 1,
                             RGB(Mix(GetRValue(Top), GetRValue(Bottom)), Mix(GetGValue(Top), GetGValue(Bottom)),
                                 Mix(GetBValue(Top), GetBValue(Bottom))));
        HPEN Old = SelectObject(Dc, Pen);
        MoveToEx(Dc, Clip.Left, Y, nullptr);
        LineTo(Dc, Clip.Right, Y);
        // The old pen goes back first, since GDI does not delete a pen that is still selected.
        SelectObject(Dc, Old);
        DeleteObject(Pen);
    }
}

}  // namespace trazelle
