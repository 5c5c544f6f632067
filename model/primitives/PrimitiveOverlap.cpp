// The answers of the zero-gap and clearance test and of the touching-objects collection until
// the rule checker installs its own: the two primitives' outline shapes touch once the first is
// inflated by the gap; the touching objects are found through the board's spatial index.
#include "services/rules/PrimitiveOverlap.h"

#include "geometry/plane/PrimShape.h"
#include "model/board/Iterator.h"
#include "model/primitives/Primitives.h"
#include "platform/core/ScopeExit.h"
#include "services/rules/TouchingPrimitives.h"

namespace trazelle {

bool TPrimitiveOverlapServices::PrimitivesOverlapWithClearance(const TPrimitive& A, const TPrimitive& B, Coord Gap) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    if (Gap > 20) Gap -= 20;
    // The shape lists of the outermost test on this thread reuse two buffers; a test made
    // while shapes are being listed gets lists of its own.
    thread_local TPrimShapeList BufferA, BufferB;
    thread_local bool BuffersTaken = false;
    TPrimShapeList OwnA, OwnB;
    const bool Outermost = !BuffersTaken;
    TPrimShapeList& SA = Outermost ? BufferA : OwnA;
    TPrimShapeList& SB = Outermost ? BufferB : OwnB;
    BuffersTaken = true;
    auto Release = platform::ScopeExit([Outermost] {
        if (Outermost) BuffersTaken = false;
    });
    SA.clear();
    SB.clear();
    A.GetOutlineShapes(SA);
    B.GetOutlineShapes(SB);
    for (TPrimShape X : SA) {
        if (Gap > 0) InflateShape(X, Gap);
        for (const TPrimShape& Y : SB)
            if (ShapesTouchOnLayers(X, Y)) return true;
    }
    return false;
}

void TTouchingPrimitiveServices::CollectTouchingPrimitives(const TPrimitive& Object, std::vector<TPrimitive*>& Found,
                                                           bool AnyNet) {
    if (!Object.Board) return;
    LayerSet Layers{eKeepOutLayer, eMultiLayer};
    if (Object.Layer == eKeepOutLayer || Object.Layer == eMultiLayer) {
        for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Layers.Include(L);
    } else {
        Layers.Include(Object.Layer);
    }
    const ObjectSet Kinds = PrimitiveKinds;
    Coord X1, Y1, X2, Y2;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    const auto It = TSpatialIterator::CreateWithFilter(Object.Board, X1, Y1, X2, Y2, Layers, Kinds);
    const TNet* Net = Object.GetEffectiveNet();
    for (TPrimitive* N = It->First(); N; N = It->Next()) {
        if (N == &Object || (!AnyNet && N->GetEffectiveNet() == Net)) continue;
        if (PrimitivesOverlapWithClearance(Object, *N, 0)) Found.push_back(N);
    }
}

}  // namespace trazelle
