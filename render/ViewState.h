// The arithmetic of the board view: zoom steps within the painter's scale limits, windows
// centred on a board point or anchored at a pixel (snapped to whole pixels, their centre kept
// inside the board's coordinate range), fitting a rectangle, scrolling by pixels, the scroll-bar
// positions, snapping to the snap grid and the cycle of layers the view steps through.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "render/Painter.h"

#include <functional>

namespace trazelle {

// The largest board coordinate the view shows; locations are clamped to 0 .. this.
inline constexpr Coord MaxViewCoord = 999990000;

Coord ClampViewCoord(double Value);

enum class TZoomStep { InDouble, OutHalf, InStep, OutStep, InFine, OutFine };
// The scale after one step from Scale; false (the caller beeps, nothing changes) at the limit.
bool NextZoomScale(TZoomStep Step, double Scale, double& NewScale);

// The board length of Pixels at Scale (within the painter's limits), at most MaxViewCoord.
Coord WindowSize(Integer Pixels, double Scale);

// A window of ClientWidth x ClientHeight pixels at Scale whose board point (X, Y) lies at the
// client pixel (PixelX, PixelY) (Y from the top): each edge snapped to a whole pixel, the
// window's centre kept inside 0 .. MaxViewCoord (so a window centred on any board point, and a
// fit of a board at the range's edge, shows it in the middle; beyond the range lies empty
// workspace).
TBoardWindow AnchoredWindow(Coord X, Coord Y, Integer PixelX, Integer PixelY, Integer ClientWidth, Integer ClientHeight,
                            double Scale);
// The window centred on (X, Y).
TBoardWindow CenteredWindow(Coord X, Coord Y, Integer ClientWidth, Integer ClientHeight, double Scale);
// The scale at which the rectangle fills the client (the smaller of the two ratios, within the
// painter's limits); 0 when the rectangle is empty in either direction.
double FitScale(Coord X1, Coord Y1, Coord X2, Coord Y2, Integer ClientWidth, Integer ClientHeight);
// The window moved by DX, DY pixels (positive DX shows what lies left, positive DY what lies
// below), its centre kept inside 0 .. MaxViewCoord, on whole pixels, its size unchanged.
TBoardWindow ScrolledWindow(const TBoardWindow& Window, Integer DX, Integer DY, double Scale);

// Scroll bars run 0 .. 32000 over the board range; the top of the vertical bar is the top of
// the board.
inline constexpr Integer ScrollBarRange = 32000;
void ScrollBarPositions(const TBoardWindow& Window, Integer& Horizontal, Integer& Vertical);
Coord ScrollBarToBoard(Integer Position);

// Value brought inside Low .. High by whole steps.
Coord StepInside(Coord Value, Coord Low, Coord High, double Step);

// The layer cycle: for a layer of the stack (other than the last) the next layer in the stack;
// BottomSolder to DrillGuide, the bottom layer to Mechanical1, Mechanical16 to TopOverlay,
// KeepOut to DrillDrawing; any other layer the next number; past 74 comes 1.
struct TLayerCycle {
    // The next or previous layer of the stack, 0 when the layer is not in the stack or is its end.
    std::function<TLayer(TLayer, bool Forward)> StackNeighbour;
    // Shown, and for a mechanical layer enabled.
    std::function<bool(TLayer)> Candidate;
};
TLayer StepLayer(TLayer Layer, bool Forward, const TLayerCycle& Cycle);
// The next candidate after Current in the cycle (Current itself when it is the only one); 0
// when no layer 1 .. 74 is a candidate.
TLayer NextCandidateLayer(TLayer Current, bool Forward, const TLayerCycle& Cycle);

// Fills the rows Clip.Top .. Clip.Bottom (within Clip's columns) of a client Height pixels high
// with a vertical gradient from Top (first row) to Bottom (last row).
void FillVerticalGradient(platform::HDC Dc, const platform::RECT& Clip, Integer Height, Cardinal Top, Cardinal Bottom);

}  // namespace trazelle
