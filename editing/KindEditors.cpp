#include "editing/KindEditors.h"

#include "model/primitives/Primitives.h"

namespace trazelle {

Byte TGraphicallyEditGroup::HitTest(TPrimitive&, Coord, Coord, IPCBGraphicalViewInterface*) { return HitCode::None; }

Byte TGraphicallyEditOwnShape::HitTest(TPrimitive& Primitive, Coord X, Coord Y, IPCBGraphicalViewInterface*) {
    return Primitive.Board && Primitive.HitTest(X, Y) ? HitCode::Body : HitCode::None;
}

bool RunLocationProcess(TPrimitive& /*Primitive*/, IPCBGraphicalViewInterface* /*View*/) { return false; }

}  // namespace trazelle
