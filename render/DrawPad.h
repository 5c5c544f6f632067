// The pad and via drawers. A MultiLayer pad has a shape per layer; the drawer picks, from the
// user's drawing order, the layers worth drawing (dropping layers on which the pad would look
// the same to within a few pixels) and draws the lower ones first, so that the topmost shape
// ends up on top. Both also draw their holes, the marks of plane connections and their texts.
#pragma once

#include "render/DrawPrimitive.h"

#include <array>
#include <string>
#include <vector>

namespace trazelle {

class TPad;
class TVia;

// A short list of layers, built per drawing without allocating.
struct TDrawLayerList {
    std::array<TLayer, LastLayer + 1> Items{};
    Integer Count = 0;
    void Add(TLayer L) {
        if (Count <= LastLayer) Items[Count++] = L;
    }
};

class TDrawPad : public TDrawPrimitive {
public:
    void DrawParts(TPrimitive& Prim, TPainter& Painter, Byte Mode, TDrawParts Parts) override;
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
    bool IsOnCurrentLayer(const TPrimitive& Prim, const TPainter& Painter) const override;

    // The layers a pad is drawn on, in the drawing order (the first is drawn last, on top).
    static TDrawLayerList BuildPadLayerList(const TPad& Pad, const TPainter& Painter);
    static void DrawPadShape(const TPad& Pad, TPainter& Painter, Coord Margin, TLayer Layer);
    static void DrawPadShapeOutline(const TPad& Pad, TPainter& Painter, Coord Margin, TLayer Layer);
    static void DrawPadHole(const TPad& Pad, TPainter& Painter, bool Solid);
    static void DrawPlaneConnectMarker(const TPad& Pad, TPainter& Painter);
    static void DrawPadTypeLetter(const TPad& Pad, TPainter& Painter);
    // Number, net and test-point lines centred on the pad, when it is large enough on screen.
    static void DrawPadTexts(const TPad& Pad, TPainter& Painter);
    static bool ShowPadType(const TPad& Pad);

    // The pad whose layer list was built last in the current drawing; forgotten when that pad
    // is destroyed.
    void ForgetPad(const TPad* Pad) {
        if (Pad == LastPad) LastPad = nullptr;
    }

private:
    const TDrawLayerList& LayersOf(const TPad& Pad, const TPainter& Painter);
    const TPad* LastPad = nullptr;
    TDrawLayerList LastLayers;
};

class TDrawVia : public TDrawPrimitive {
public:
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
    bool IsOnCurrentLayer(const TPrimitive& Prim, const TPainter& Painter) const override;

    // At most three layers: the first copper layer of the via met in the drawing order, the
    // current layer when it is an internal plane, and the first solder mask.
    static TDrawLayerList BuildViaLayerList(const TVia& Via, const TPainter& Painter);
    static void DrawViaOnPlane(const TVia& Via, TPainter& Painter, TLayer Plane);
    static void DrawViaMask(const TVia& Via, TPainter& Painter, TLayer MaskLayer);
    static void DrawPlaneConnectMarker(const TVia& Via, TPainter& Painter);
    static void DrawViaHole(const TVia& Via, TPainter& Painter);
    static void DrawViaTexts(const TVia& Via, TPainter& Painter);
};

// The test-point line of a pad or via ("Top & Bottom Test-Point"); empty when it is neither.
std::string TestPointLine(bool Top, bool Bottom);
// A text block centred on a pad or via: opaque in the board-area colour in draft display,
// else transparent in black (or, in the solid plane view, the complement of the board area).
void DrawLandTexts(TPainter& Painter, Coord X, Coord Y, const std::vector<std::string>& Lines, bool Draft);
// Marks the first shown internal plane (from the top of the stack) that a pad or via joins:
// a plus cross or a circle for a relief, an X cross for a direct connection.
using TPlaneStyleOf = Byte (*)(const TPrimitive& Land, TLayer Plane);
void DrawLandPlaneMarker(const TPrimitive& Land, TPainter& Painter, Coord X, Coord Y, Coord HoleSize,
                         TPlaneStyleOf StyleOn);

// The pad-drawing seam the board model calls when a pad dies; installed at start-up.
void InstallRenderPadDrawServices();
void ResetRenderPadDrawServices();

}  // namespace trazelle
