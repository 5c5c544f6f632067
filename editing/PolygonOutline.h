// Editing a polygon's outline in place (also the board outline's): which vertex, edge
// midpoint or arc edge a click picks, with the vertices this inserts; dragging one vertex,
// deleting it while dragged; moving and turning one arc edge. The outline is the polygon's
// own records 0 to Count (record Count repeats record 0); nothing here writes past record 500.
#pragma once

#include <functional>

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"

namespace trazelle {

// Whether the pointer is at a point (the handle test of the object's editor).
using TAtPoint = std::function<bool(Coord X, Coord Y)>;

struct TOutlinePick {
    // The vertex (or, with Arc, the arc edge) chosen; -1 when none.
    Integer Index = -1;
    bool Arc = false;
};

// Tries the straight vertices, then the straight edges' midpoints (inserting a vertex there,
// unless the outline is full), then the arc edges' middles (inserting zero-length straight
// edges next to neighbouring arcs, so that they stay where they are while this arc moves).
TOutlinePick PickOutlinePoint(TPolySegmentArray& Segments, Integer& Count, const TAtPoint& At);

// The middle of arc edge K (1 to Count), rounded.
TPoint ArcEdgeMiddle(const TPolySegmentArray& Segments, Integer K);

// Vertex Index (0 to Count) to (X, Y), keeping records 0 and Count equal.
void MoveOutlineVertex(TPolySegmentArray& Segments, Integer Count, Integer Index, Coord X, Coord Y);
// Removes the dragged vertex; false (nothing changed) for an outline of fewer than four
// vertices or a vertex whose outgoing edge is an arc. Index becomes the vertex dragged next.
bool DeleteOutlineVertex(TPolySegmentArray& Segments, Integer& Count, Integer& Index);

// Arc edge K (1 to Count) moved by (DX, DY), its radius and angles kept.
void MoveOutlineArc(TPolySegmentArray& Segments, Integer Count, Integer K, Coord DX, Coord DY);
// Arc edge K turned a quarter turn counter-clockwise about (X, Y).
void TurnOutlineArc(TPolySegmentArray& Segments, Integer Count, Integer K, Coord X, Coord Y);

}  // namespace trazelle
