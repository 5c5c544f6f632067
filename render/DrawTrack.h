// The drawers of the simple copper kinds: tracks, arcs and fills. Each draws the parts the
// base drawer chooses, in the layer colours of the system options.
#pragma once

#include "render/DrawPrimitive.h"

namespace trazelle {

class TDrawTrack : public TDrawPrimitive {
public:
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
};

class TDrawArc : public TDrawPrimitive {
public:
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
    // The angle of the arc's middle handle.
    static double MiddleAngle(double Start, double End) {
        return End >= Start ? (Start + End) / 2 : (Start + End) / 2 + 180;
    }
};

class TDrawFill : public TDrawPrimitive {
public:
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
};

}  // namespace trazelle
