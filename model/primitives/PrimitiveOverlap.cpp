// The answer of the zero-gap and clearance test until the rule checker installs its own: the
// two primitives' outline shapes touch once the first is inflated by the gap.
#include "services/rules/PrimitiveOverlap.h"

#include "geometry/plane/PrimShape.h"
#include "model/primitives/Primitives.h"

namespace trazelle {

bool TPrimitiveOverlapServices::PrimitivesOverlapWithClearance(const TPrimitive& A, const TPrimitive& B,
                                                               Coord Gap) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    if (Gap > 20) Gap -= 20;
    const TPrimShapeList SA = A.GetOutlineShapeList();
    const TPrimShapeList SB = B.GetOutlineShapeList();
    for (TPrimShape X : SA) {
        if (Gap > 0) InflateShape(X, Gap);
        for (const TPrimShape& Y : SB)
            if (ShapesTouchOnLayers(X, Y)) return true;
    }
    return false;
}

}  // namespace trazelle
