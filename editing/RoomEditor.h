// The room's editor in the editor table (object kind 45, a room-definition rule drawn as an
// outline): the eight resize handles on the outline's box, its corners as snap points, the
// placement of a rectangular room (a 10-mil square that follows the cursor, then its corner
// dragged), the move that carries the components the room's scope selects and their copper
// inside it, and the resize a click on a handle starts. The room commands on outlines:
// PlaceRoom with POLYGONAL_ROOM (vertex by vertex) and MoveObject with ROOM_VERTICES.
//
// An outline holding an arc is never resized: such a room shows no handles, and a click on
// its box's corner moves it instead.
#pragma once

#include "editing/EditorTable.h"

namespace trazelle {

class TConfinementConstraint;

class TGraphicallyEditConfinementConstraint : public TGraphicallyEditPrimitive {
public:
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
    bool SnapToPrimitive(TPrimitive& Primitive, TCoordinates& Points, IPCBGraphicalViewInterface* View) override;
    void PrepareForPlacement(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool MoveInteractively(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    bool PlacementStep1(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) override;
    Integer PlaceInteractively(TPrimitive& Primitive, Integer Mode, IPCBGraphicalViewInterface* View) override;
    bool EditAtPoint(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
};

// The resize by handle mode 0 to 7 in one modify bracket (modify-cancelled when given up);
// false without a view or a board, or for an outline holding an arc.
bool ResizeRoom(TConfinementConstraint& Room, Byte Mode, IPCBGraphicalViewInterface* View);

// Places rooms vertex by vertex from the default room until the user gives up the start point;
// answers the last room added, or none.
TConfinementConstraint* PlacePolygonalRooms(TBoard* Board, IPCBGraphicalViewInterface* View);

// Asks for a room and drags its edges and arcs one after another until the user gives up; each
// drag is one modify bracket of the room.
void EditRoomVertices(TBoard* Board, IPCBGraphicalViewInterface* View);

// Draws the room's outline anew from a start point the user chooses (the room rule frame's
// Define button); false when the start point is given up, the room then unchanged.
bool DefineRoomOutline(TConfinementConstraint& Room, IPCBGraphicalViewInterface* View);

// PlaceRoom (none, and POLYGONAL_ROOM) and MoveObject with ROOM_VERTICES.
void RegisterRoomEditorCommands();

}  // namespace trazelle
