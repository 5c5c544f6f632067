#include "editing/KindEditors.h"

#include "editing/GraphicalEditMove.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Primitives.h"

namespace trazelle {

Byte TGraphicallyEditGroup::HitTest(TPrimitive&, Coord, Coord, IPCBGraphicalViewInterface*) { return HitCode::None; }

Byte TGraphicallyEditOwnShape::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface*) {
    if (!Primitive.Board) return HitCode::None;
    // Every part of the object lies in its bounding rectangle: a point outside it (and its
    // margin) misses without the object's own, dearer test (a turned component's, say).
    Coord X1, Y1, X2, Y2;
    Primitive.GetBoundingRect(X1, Y1, X2, Y2);
    if (!PointInRealBox(X, Y, X1, Y1, X2, Y2)) return HitCode::None;
    return Primitive.HitTest(X, Y) ? HitCode::Body : HitCode::None;
}

bool RunLocationProcess(TPrimitive& Primitive, IPCBGraphicalViewInterface* View) {
    if (!Primitive.Board || !View) return false;
    return MovePrimitiveInteractively(*Primitive.Board, *View, Primitive);
}

}  // namespace trazelle
