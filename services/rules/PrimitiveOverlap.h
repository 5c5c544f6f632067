// The design-rule checker's zero-gap and clearance test of two primitives, as the polygons
// ask it when they test what touches their outline. The rules unit installs its
// implementation (pair distances); until then the answer comes from the two primitives'
// outline shapes, which is the same test at a gap of 0 (model/primitives/PrimitiveOverlap.cpp).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TPrimitive;

class TPrimitiveOverlapServices {
public:
    virtual ~TPrimitiveOverlapServices() = default;
    // True when A and B come within Gap of each other; a Gap above 20 units is first reduced
    // by 20; false when either is a rule object.
    virtual bool PrimitivesOverlapWithClearance(const TPrimitive& A, const TPrimitive& B, Coord Gap);
    // Whether PrimitivesOverlapWithClearance answers, now, two primitives of the kinds the pair
    // distances measure (MeasuredByPairDistance of geometry/PairDistance.h) as PrimitivesWithinGap
    // does there: a caller that tests many pairs may then measure them itself. False here (the
    // outline shapes).
    virtual bool MeasuresByPairDistance() { return false; }
};

TRAZELLE_SERVICE_SLOT(TPrimitiveOverlapServices, PrimitiveOverlapServices)

inline bool PrimitivesOverlapWithClearance(const TPrimitive& A, const TPrimitive& B, Coord Gap) {
    return PrimitiveOverlapServices().PrimitivesOverlapWithClearance(A, B, Gap);
}

}  // namespace trazelle
