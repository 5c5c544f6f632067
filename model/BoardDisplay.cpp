// The board's display state: enabling and disabling objects, the snapshot of what the views
// show, repainting exactly what changed, fitting view rectangles, and the counter that
// forbids interrupting a redraw.
#include "model/Boardobj.h"
#include "server/ViewManagerServices.h"
#include "server/ViewServices.h"

#include <algorithm>
#include <cstdlib>

namespace trazelle {

namespace {

constexpr Coord FullRange = 999990000;
constexpr Coord MinimumFit = 5000000;  // 500 mil
const LayerSet BoardLayers = LayerSet::Range(1, LastObjectLayer);

Integer RedrawInterruptCounter = 0;

}  // namespace

void DisableRedrawInterrupt() { ++RedrawInterruptCounter; }
// The floor at zero keeps an unmatched enable from driving the counter to -1, which would make
// IsRedrawInterruptible answer false.
void EnableRedrawInterrupt() { RedrawInterruptCounter = std::max<Integer>(0, RedrawInterruptCounter - 1); }
bool IsRedrawInterruptible() { return RedrawInterruptCounter == 0; }

void TBoard::SetAllEnabled(bool Value) {
    ViewServices().RefreshSelectionDisplay(*this);
    ForEachObject([Value](TPrimitive* P) { P->SetEnabled(Value); }, AllObjects, BoardLayers, 0);
}

// Flag 4 keeps the enabled state and flag 1 the selection until RepaintChangedDisplayState
// compares them, so nothing in between may write these flags, MarkDisabledObjects included.
void TBoard::SnapshotDisplayState() {
    ForEachObject(
        [](TPrimitive* P) {
            P->SetTempFlag4(P->GetEnabled());
            P->SetTempFlag1(P->GetSelected());
        },
        AllObjects, BoardLayers, 0);
}

void TBoard::RepaintChangedDisplayState() {
    ForEachObject(
        [this](TPrimitive* P) {
            if (P->GetTempFlag4() != P->GetEnabled() || P->GetTempFlag1() != P->GetSelected())
                ViewManagerServices().RepaintPrimitive(*this, *P);
        },
        AllObjects, BoardLayers, 0);
}

// Flag 4 has the opposite sense here from the snapshot: set means disabled. DisableMarkedObjects
// reads it in this sense.
void TBoard::MarkDisabledObjects() {
    ForEachObject([](TPrimitive* P) { P->SetTempFlag4(!P->GetEnabled()); }, AllObjects, BoardLayers, 0);
}

void TBoard::DisableMarkedObjects() {
    ForEachObject(
        [this](TPrimitive* P) {
            if (!P->GetTempFlag4()) return;
            P->SetEnabled(false);
            ViewManagerServices().RepaintPrimitive(*this, *P);
        },
        AllObjects, BoardLayers, 0);
}

void TBoard::FitViewRect(Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) const {
    // The exact full range passes through unclamped.
    if (X1 == -FullRange && Y1 == -FullRange && X2 == FullRange && Y2 == FullRange) return;
    // Halving before adding keeps the sum within Coord, at the cost of rounding: 3 and 5 give 3.
    const Coord CX = X1 / 2 + X2 / 2;
    const Coord CY = Y1 / 2 + Y2 / 2;
    // Corners may come in either order. X1 = 1000000 and X2 = 3000000 widen to 5000000 about
    // 2000000, giving -500000 to 4500000 before clamping.
    const std::int64_t W = std::max<std::int64_t>(std::llabs(std::int64_t(X2) - X1), MinimumFit);
    const std::int64_t H = std::max<std::int64_t>(std::llabs(std::int64_t(Y2) - Y1), MinimumFit);
    auto Clamp = [](std::int64_t V, Coord Lo, Coord Hi) {
        // std::clamp requires its low bound not to exceed the high one, hence the ordering.
        return static_cast<Coord>(std::clamp<std::int64_t>(V, std::min(Lo, Hi), std::max(Lo, Hi)));
    };
    // Clamping comes last and does not shift the centre, so near an extent the result can be
    // narrower than MinimumFit.
    X1 = Clamp(CX - W / 2, ExtentX1, ExtentX2);
    X2 = Clamp(CX + W / 2, ExtentX1, ExtentX2);
    Y1 = Clamp(CY - H / 2, ExtentY1, ExtentY2);
    Y2 = Clamp(CY + H / 2, ExtentY1, ExtentY2);
}

}  // namespace trazelle
