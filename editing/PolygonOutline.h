// Editing a polygon's outline in place (also the board outline's): which vertex, edge
// midpoint or arc edge a click picks, with the vertices this inserts; dragging one vertex,
// deleting it while dragged; moving and turning one arc edge. The outline is the polygon's
// own records 0 to Count (record Count repeats record 0); nothing here writes past record 500.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"

#include <functional>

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

// ---- The outline edits of rooms and of the room vertex command ----------------------------------

struct TPolyshapePick {
    // The vertex chosen (the edge that ends there is the one dragged); -1 when none.
    Integer Index = -1;
    bool Arc = false;  // edge Index is an arc, picked at its middle or on its curve
    bool Line = false;  // edge Index is straight, picked on its line
};

// Tries, at (X, Y): the vertices not ending an arc, the straight edges' midpoints (inserting a
// vertex there), the arcs' middles, then the edges themselves (an arc within Reach of its
// curve ends the search; of several straight edges within Reach the last is taken). Then
// zero-length straight edges separate the neighbouring arcs from the vertices that a drag of
// the chosen edge moves. An outline without room for what the pick inserts picks nothing and
// is left exactly as it was.
TPolyshapePick PickPolyshapePoint(TPolySegmentArray& Segments, Integer& Count, const TAtPoint& At, Coord X, Coord Y,
                                  double Reach);

// Inserts zero-length straight edges so that a drag of edge K (vertices K - 1 and K, vertex 0
// standing for vertex Count) leaves every other arc on its circle; K follows the edge. False,
// with nothing changed, when the outline lacks room.
bool SeparateArcsAtEdge(TPolySegmentArray& Segments, Integer& Count, Integer& K);

// Edge K (1 to Count) moved by (DX, DY): vertices K - 1 and K, with the closing copy.
void MoveOutlineEdge(TPolySegmentArray& Segments, Integer Count, Integer K, Coord DX, Coord DY);

// The extent of vertices 0 to Count; all zero for an empty outline.
void OutlineVertexExtent(const TPolySegmentArray& Segments, Integer Count, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2);

// The eight resize handles of an outline's box, in the order the editors try them: the
// corners (X1, Y1), (X1, Y2), (X2, Y1), (X2, Y2), then the midpoints of the left, top, right
// and bottom edges.
inline constexpr Integer OutlineHandleCount = 8;
// The resize mode of each handle and the hit code the editors answer for it.
inline constexpr Byte OutlineHandleMode[OutlineHandleCount] = {4, 6, 5, 7, 0, 1, 2, 3};
inline constexpr Byte OutlineHandleHitCode[OutlineHandleCount] = {9, 8, 8, 9, 7, 6, 7, 6};
TPoint OutlineHandlePoint(Integer Handle, Coord X1, Coord Y1, Coord X2, Coord Y2);
// The first handle at which At answers true; -1 when none.
Integer OutlineHandleAt(Coord X1, Coord Y1, Coord X2, Coord Y2, const TAtPoint& At);

// The resize by one of the eight handles (modes 0 to 7: the left, top, right and bottom edge
// midpoints, then the corners (X1, Y1), (X2, Y1), (X1, Y2), (X2, Y2)) against the fixed
// anchor opposite, or the box's centre when Symmetric. Every step starts from Working, which
// changes only by a mirror when the cursor crosses the anchor (and Mode moves to the handle the
// mirror brought under the cursor), so rounding never adds up.
struct TOutlineResize {
    TPolySegmentArray Working{};
    Integer Count = 0;
    Byte Mode = 0;

    // The handle of the mode on Working's extent.
    TPoint Handle() const;
    // Writes the outline for the cursor (Cx, Cy) into Out; false, with Out untouched, when
    // Working has no width or no height, or holds an arc (scaling would detach it).
    bool Step(Coord Cx, Coord Cy, bool Symmetric, TPolySegmentArray& Out);
};

}  // namespace trazelle
