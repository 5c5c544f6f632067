// The drawers of outline-based objects: polygon pours and split planes, the board outline and
// rooms. A polygon's pour tracks and arcs are drawn by their own drawers; the polygon drawer
// draws the polygon as an object (selection, dragging outline, split planes filled in the
// solid plane view). Rooms are drawn from the outline the rules unit describes.
#pragma once

#include "render/DrawGroup.h"

namespace trazelle {

struct TPolySegment;
struct TRoomOutline;

class TDrawPoly : public TDrawGroup {
public:
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawInverted(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
};

class TDrawBoardOutline : public TDrawPoly {
public:
    // The base checks without the layer test and without masking, drawn in the normal mode.
    void Draw(TPrimitive& Prim, TPainter& Painter) override;
    // The board area: the outline filled opaque in the board-area colour.
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override { DrawSolidPart(Prim, Painter); }
};

class TDrawConfinementConstraint : public TDrawPrimitive {
public:
    void DrawSolidPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawDraftPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawErrorPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHighlightPart(TPrimitive& Prim, TPainter& Painter) override { DrawSolidPart(Prim, Painter); }
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawInverted(TPrimitive& Prim, TPainter& Painter) override;
    bool IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const override;
    // The rule's name in a box of its layer's colour at the first of the centre and the four
    // quarter points that lies inside the room.
    void DrawRoomLabel(TPrimitive& Prim, TPainter& Painter);

    // Set while the board drawer runs its layer passes: the labels wait for the end.
    bool InBoardPass = false;
};

// From C2 toward C1 by Percent percent when C2 is light, else from C1 toward C2.
Cardinal BlendTowardLight(Cardinal C1, Cardinal C2, Integer Percent);
// Whether an outline meets the painter's window: crosses an edge of it, or has its bounding
// rectangle inside it (100 units of tolerance).
bool OutlineMeetsWindow(const TPolySegment* Segments, Integer Count, const TPainter& Painter);

}  // namespace trazelle
