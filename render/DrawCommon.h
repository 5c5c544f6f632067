// Small helpers shared by the per-kind drawers: layer colours of the system options, the
// small-selection test that decides whether handles are drawn, and the lengths in mils the
// marks are built of.
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/Layers.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/Primitives.h"
#include "render/Painter.h"
#include "setup/preferences/SystemOptions.h"

namespace trazelle {

inline constexpr Coord FourMil = 40000;
inline constexpr Coord TwoMil = 20000;

// The colour of a layer 1 to 82 in the system options; 0 for any other number.
inline Cardinal ColorOf(TLayer Layer) {
    return Layer >= 1 && Layer <= LastLayer ? PainterOptions().LayerColors[Layer] : 0;
}
inline Cardinal LayerColor(const TPrimitive& P) { return ColorOf(P.Layer); }

// Handles are drawn only while the board's selection is small.
inline bool SmallSelection(const TPrimitive& P) {
    return P.Board && P.Board->Selection && P.Board->Selection->IsSmall();
}

// Each RGB channel inverted.
inline Cardinal ComplementColor(Cardinal C) { return C ^ 0x00FFFFFFu; }

inline Coord Midpoint(Coord A, Coord B) { return RoundToInt((double(A) + B) / 2); }

// Draws merged and faded for its lifetime (the painter's masked state), then puts the mask flag
// and the draw state back.
class TMaskScope {
public:
    explicit TMaskScope(TPainter& P) : Painter(P), WasMasked(P.Masked), State(P.DrawState) { P.SetMasked(true); }
    ~TMaskScope() {
        Painter.Masked = WasMasked;
        Painter.DrawState = State;
    }
    TMaskScope(const TMaskScope&) = delete;
    TMaskScope& operator=(const TMaskScope&) = delete;

private:
    TPainter& Painter;
    bool WasMasked;
    Byte State;
};

// Four one-unit tick lines on the axes through a centre (turned by Angle degrees), each from
// distance From to distance To.
inline void DrawAxisTicks(TPainter& P, Coord X, Coord Y, Coord From, Coord To, double Angle = 0) {
    for (Integer Quarter = 0; Quarter < 4; ++Quarter) {
        const double C = CosDeg(Angle + 90.0 * Quarter), S = SinDeg(Angle + 90.0 * Quarter);
        P.DrawLine(RoundToInt(X + From * C), RoundToInt(Y + From * S), RoundToInt(X + To * C), RoundToInt(Y + To * S),
                   1);
    }
}

}  // namespace trazelle
