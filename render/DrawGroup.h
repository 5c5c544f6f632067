// The drawers of objects drawn through other objects: groups (and the clipboard), components,
// nets (with the painter's net flash), object classes and from-tos. During a board drawing
// the board drawer finds and draws the children itself; these drawers serve the one-object
// entries of the painter and the selection of whole groups.
#pragma once

#include "render/DrawPrimitive.h"

namespace trazelle {

class TFromTo;
class TNet;

class TDrawGroup : public TDrawPrimitive {
public:
    void Draw(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDirect(TPrimitive& Prim, TPainter& Painter) override;
    void DrawInverted(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErased(TPrimitive& Prim, TPainter& Painter) override;
    void DrawShown(TPrimitive& Prim, TPainter& Painter) override;
    // The XOR highlight of the children in the window.
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
};

class TDrawComp : public TDrawGroup {
public:
    void Draw(TPrimitive& Prim, TPainter& Painter) override;
    void DrawInverted(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErased(TPrimitive& Prim, TPainter& Painter) override;
    void DrawShown(TPrimitive& Prim, TPainter& Painter) override;
    bool IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
};

class TDrawNet : public TDrawGroup {};

// Every object at an end of one of the net's connections is hidden, 300 ms pass on the tick
// counter, then all are shown again.
void FlashNet(TNet& Net, TPainter& Painter);

class TDrawObjectClass : public TDrawPrimitive {
public:
    // Shows every object of the board whose name is a member of the class.
    void DrawShown(TPrimitive& Prim, TPainter& Painter) override;
    void Draw(TPrimitive&, TPainter&) override {}
    void DrawDirect(TPrimitive&, TPainter&) override {}
    void DrawSelection(TPrimitive&, TPainter&) override {}
    void DrawInverted(TPrimitive&, TPainter&) override {}
    void DrawErased(TPrimitive&, TPainter&) override {}
};

class TDrawFromTo : public TDrawPrimitive {
public:
    // Never, always, or while the navigator browses from-tos and the from-to is enabled.
    static bool IsShown(const TFromTo& FromTo);
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
};

}  // namespace trazelle
