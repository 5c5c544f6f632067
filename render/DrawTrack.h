// The drawers of the simple copper kinds: tracks, arcs and fills, and the connection lines. Each draws the parts the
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

// The rats-nest line of a net: solid, draft and selected parts are the same line, dotted
// when net analysis marked the connection; no error, highlight or hot-spot part.
class TDrawConnection : public TDrawPrimitive {
public:
    bool IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const override;
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override { DrawLineOf(Prim, Painter); }
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override { DrawLineOf(Prim, Painter); }
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override { DrawLineOf(Prim, Painter); }

private:
    static void DrawLineOf(TPrimitive& Prim, TPainter& Painter);
};

}  // namespace trazelle
