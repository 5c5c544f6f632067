#include "rules/ClearanceRules.h"

#include "geometry/PairDistance.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Coordobj.h"
#include "rules/RuleChoice.h"

namespace trazelle {

namespace {

bool OnClearanceLayer(const TPrimitive& P) {
    return IsSignalLayer(P.Layer) || P.Layer == eKeepOutLayer || P.Layer == eMultiLayer;
}

}  // namespace

bool NetScopeAccepts(Byte NetScope, const TPrimitive& A, const TPrimitive& B) {
    switch (NetScope) {
        case nsDifferentNets: return EffectiveNetOf(A) != EffectiveNetOf(B);
        case nsSameNet: return EffectiveNetOf(A) == EffectiveNetOf(B);
        default: return true;
    }
}

std::unique_ptr<TViolation> ClearanceViolation(TRule& Rule, Byte NetScope, Coord Gap, TPrimitive* A, TPrimitive* B) {
    if (!A || !B || A == B) return nullptr;
    if (!OnClearanceLayer(*A) || !OnClearanceLayer(*B)) return nullptr;
    if (!NetScopeAccepts(NetScope, *A, *B)) return nullptr;
    if (!PrimitivesShareLayer(A, B)) return nullptr;
    if (!OverlapWithClearance(*A, *B, Gap)) return nullptr;
    return std::make_unique<TViolation>(&Rule, A, B);
}

bool TClearanceConstraint::AcceptsPair(const TPrimitive& A, const TPrimitive& B) const {
    return NetScopeAccepts(NetScope, A, B);
}

std::unique_ptr<TViolation> TClearanceConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return ClearanceViolation(*this, NetScope, Gap, A, B);
}

std::unique_ptr<TViolation> UnconnectedPinViolation(TRule& Rule, TPrimitive* P) {
    if (!P || P->ObjectId != ePadObject || !P->Board) return nullptr;
    // A pad in a net is never reported: the search is needed only for a pad without one.
    if (P->GetInNet()) return nullptr;
    Coord X1, Y1, X2, Y2;
    P->GetBoundingRect(X1, Y1, X2, Y2);
    const ObjectSet Kinds = PrimitiveKinds;
    const auto It = TSpatialIterator::CreateWithFilter(P->Board, X1, Y1, X2, Y2, LayerSet::Range(1, 75), Kinds);
    for (TPrimitive* N = It->First(); N; N = It->Next()) {
        if (N == P) continue;
        if ((IsSignalLayer(N->Layer) || N->Layer == P->Layer) && PrimitivesTouch(*P, *N)) return nullptr;
    }
    return std::make_unique<TViolation>(&Rule, P, nullptr);
}

std::unique_ptr<TViolation> TUnConnectedPinRule::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return UnconnectedPinViolation(*this, A);
}

}  // namespace trazelle
