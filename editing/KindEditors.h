// Editors of the table for kinds whose own editors are not part of this unit yet, and the
// location process that every editor's move runs.
//
// TGraphicallyEditGroup: a group (a net, a temporary group, the clipboard) is hit only through
// its members. TGraphicallyEditOwnShape: components, polygons, dimensions, coordinates,
// connections and rooms are hit where the primitive's own hit test says (component member
// rectangle, polygon outline, dimension parts ...), with the base behaviour otherwise.
#pragma once

#include "editing/EditorTable.h"

namespace trazelle {

class TGraphicallyEditGroup : public TGraphicallyEditPrimitive {
public:
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
};

class TGraphicallyEditOwnShape : public TGraphicallyEditPrimitive {
public:
    Byte HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface* View) override;
};

// The location process on the primitive between its begin-modify and end-modify events; true
// when it committed. False, with no event sent, when no process can be made (no board or no
// view).
bool RunLocationProcess(TPrimitive& Primitive, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
