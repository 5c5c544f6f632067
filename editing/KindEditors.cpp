#include "editing/KindEditors.h"

#include "editing/GraphicalEditMove.h"
#include "model/primitives/Primitives.h"

namespace trazelle {

Byte TGraphicallyEditGroup::HitTest(TPrimitive&, Coord, Coord, IPCBGraphicalViewInterface*) { return HitCode::None; }

Byte TGraphicallyEditOwnShape::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface*) {
    return Primitive.Board && Primitive.HitTest(X, Y) ? HitCode::Body : HitCode::None;
}

bool RunLocationProcess(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Board || !View) return false;
    return MovePrimitiveInteractively(*Primitive.Board, *View, Primitive);
}

}  // namespace trazelle
