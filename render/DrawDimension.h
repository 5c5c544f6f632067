// The dimension and coordinate drawers. Their visible parts (tracks, arcs, texts) are ordinary
// primitives drawn by their own drawers; these draw what belongs to the object as a whole:
// the selection of all its children and the hot spots of its geometry, read from the
// positioner's last layout.
#pragma once

#include "render/DrawGroup.h"

namespace trazelle {

class TDimension;

class TDrawDimension : public TDrawGroup {
public:
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
};

class TDrawCoordinate : public TDrawGroup {
public:
    void DrawSelectedPart(TPrimitive& Prim, TPainter& Painter) override;
    void DrawHotSpotPart(TPrimitive& Prim, TPainter& Painter) override;
};

// The selection mark of one child of a dimension or coordinate: a hatched body when wider than
// 9 pixels, else a one-pixel line or arc; texts by their rectangle or hatched corners.
void DrawChildSelection(TPrimitive& Child, TPainter& Painter);

}  // namespace trazelle
