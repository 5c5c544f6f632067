// The polygon's editor in the editor table: its eight resize handles on the outline's box, its
// placement (the property dialog, the start point, then the outline vertex by vertex), its
// move (the polygon location process, merging with its own net as it goes) and the resize a
// click on a handle starts; and the polygon vertex command (MoveObject with POLYGONVERTICES).
//
// An outline holding an arc is never resized: scaling its vertices would pull the arcs off
// them. Such a polygon shows no handles, and a click on its box's corner moves it instead.
#pragma once

#include "editing/KindEditors.h"

namespace trazelle {

class TPoly;

class TGraphicallyEditPoly : public TGraphicallyEditGroup {
public:
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    // The outline entry; it always completes (a cancel keeps the vertices fixed so far).
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    // Placed only with at least three vertices.
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
};

// The resize by handle mode 0 to 7 in one modify bracket (modify-cancelled when given up);
// false without a view or a board, or for an outline holding an arc.
bool ResizePolygon(TPoly& Polygon, Byte Mode, IPCBGraphicalViewInterface* View);

// Asks for a polygon (split planes are not offered) and drags its vertices and arc edges one
// after another, every other object disabled meanwhile; each drag is one modify bracket.
void EditPolygonVertices(TBoard* Board, IPCBGraphicalViewInterface* View);

// The outline of a new polygon (or of the board outline being drawn anew) from the start point
// under the cursor: PlaceResult.
Integer PlacePolygonOutline(TPoly& Polygon, IPCBGraphicalViewInterface* View);

// PlacePolygonPlane and MoveObject with POLYGONVERTICES.
void RegisterPolygonEditorCommands();

}  // namespace trazelle
