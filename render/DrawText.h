// The text drawer: free texts and the designator and comment texts of components in the
// stroke fonts, or, when a text is too small on screen to be read and lies square to the
// axes, as its bounding rectangle.
#pragma once

#include "render/DrawPrimitive.h"

namespace trazelle {

class TText;

class TDrawText : public TDrawPrimitive {
public:
    void DrawParts(TPrimitive& Prim, TPainter& Painter, Byte Mode, TDrawParts Parts) override;
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
    bool IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const override;

    static bool UseTextRectangle(const TText& Text, const TPainter& Painter);
};

// A text too small to read and square to the axes: drawn as its rectangle.
bool IsSmallSquareText(const TText& Text, const TPainter& Painter);
// The selection mark of a text that is part of a dimension or coordinate: the outline of its
// corners grown by one pixel when small and square, else its corners filled with the hatch.
void DrawChildTextSelection(const TText& Text, TPainter& Painter);

}  // namespace trazelle
