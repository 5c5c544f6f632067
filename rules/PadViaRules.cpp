/*
 * Judges one pad, via or net against a rule and answers a violation, or null when the rule does
 * not apply or is met. The CheckViolation overrides at the end hand their first argument to the
 * free functions and ignore the second. Those functions test the object's kind before casting it,
 * so the order of the early returns matters. The ring and via-count checks also record the
 * measured value, through WithDetail; the other two report the object alone.
 */
#include "rules/PadViaRules.h"

#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/RuleChoice.h"

#include <optional>
#include <vector>

namespace trazelle {

namespace {

std::unique_ptr<TViolation> WithDetail(TRule& Rule, TPrimitive* Object, const std::string& Detail) {
    auto V = std::make_unique<TViolation>(&Rule, Object, nullptr);
    V->SetDetailText(Detail);
    return V;
}

// The subtraction is done in 64 bits so that extreme sizes cannot overflow. A size of 60 with a
// hole of 31 gives 29 / 2 = 14; a hole wider than the copper gives a negative ring, such as (30 -
// 35) / 2 = -2.
Coord Ring(Coord Size, Coord Hole) { return static_cast<Coord>((std::int64_t(Size) - Hole) / 2); }

// The first ring of the object below the minimum; none when every ring passes.
std::optional<Coord> RingBelow(const TPrimitive& Object, Coord Minimum) {
    if (Object.ObjectId == eViaObject) {
        const auto& Via = static_cast<const TVia&>(Object);
        if (Via.HoleSize <= 0) return std::nullopt;
        const Coord R = Ring(Via.Diameter, Via.HoleSize);
        return R < Minimum ? std::optional<Coord>(R) : std::nullopt;
    }
    const auto& Pad = static_cast<const TPad&>(Object);
    if (Pad.HoleSize <= 0) return std::nullopt;
    // The order decides which ring is reported. With a hole of 30 and a minimum of 10, a top size
    // of 60 by 44 gives 15 for X, which passes, then 7 for Y, which is returned without looking at
    // the other layers.
    for (const TLayer L : {eTopLayer, eBottomLayer, eMidLayer1}) {
        for (const Coord Size : {Pad.GetXSizeOnLayer(L), Pad.GetYSizeOnLayer(L)}) {
            const Coord R = Ring(Size, Pad.HoleSize);
            if (R < Minimum) return R;
        }
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<TViolation> AnnularRingViolation(TMinimumAnnularRing& Rule, TPrimitive* Object) {
    // RingBelow treats whatever is not a via as a pad, so other kinds must be turned away here.
    if (!Object || (Object->ObjectId != ePadObject && Object->ObjectId != eViaObject)) return nullptr;
    const std::optional<Coord> R = RingBelow(*Object, Rule.Minimum);
    // This tests for a missing value, not for zero: a ring of exactly 0 below the minimum is still
    // reported.
    if (!R) return nullptr;
    return WithDetail(Rule, Object, "(Annular Ring=" + CoordToUnitString(*R, Rule.IsImperial()) + ")");
}

std::unique_ptr<TViolation> ViasUnderSMDViolation(TViasUnderSMDConstraint& Rule, TPrimitive* Object) {
    if (Rule.Allowed || !Object || Object->ObjectId != ePadObject || Object->Layer == eMultiLayer) return nullptr;
    std::vector<TPrimitive*> Touching;
    CollectTouchingObjects(*Object, Touching, true);
    for (TPrimitive* P : Touching) {
        if (P == Object) continue;
        if (P->ObjectId == eViaObject) {
            const auto& Via = static_cast<const TVia&>(*P);
            // Just the two end layers of the via are compared. A via from the top to an inner
            // layer counts against a pad on the top layer, but not against one on the bottom.
            if (Via.StartLayer == Object->Layer || Via.EndLayer == Object->Layer)
                return std::make_unique<TViolation>(&Rule, Object, nullptr);
        } else if (P->ObjectId == ePadObject && P->Layer == eMultiLayer) {
            // A multi-layer pad touching the judged pad counts like a via, whatever its hole.
            return std::make_unique<TViolation>(&Rule, Object, nullptr);
        }
    }
    return nullptr;
}

std::unique_ptr<TViolation> ViaCountViolation(TMaximumViaCountRule& Rule, TPrimitive* Object) {
    if (!Object || Object->ObjectId != eNetObject) return nullptr;
    const auto* Net = dynamic_cast<const TNet*>(Object);
    if (!Net) return nullptr;
    Integer Count = 0;
    Net->ForEachChild([&Count](TPrimitive* P) {
        if (P->ObjectId == eViaObject) ++Count;
    });
    // The limit itself is allowed: with a limit of 4, four vias pass and a fifth gives "(Via
    // Count=5)".
    if (Count <= Rule.Limit) return nullptr;
    return WithDetail(Rule, Object, "(Via Count=" + IntToText(Count) + ")");
}

std::unique_ptr<TViolation> LayerPairsViolation(TLayerPairsRule& Rule, TPrimitive* Object) {
    if (!Object || !Rule.Enforce || Object->Layer != eMultiLayer) return nullptr;
    if (Object->ObjectId != ePadObject && Object->ObjectId != eViaObject) return nullptr;
    TBoard* Board = Object->Board;
    TLayerObject* Upper = nullptr;
    TLayerObject* Lower = nullptr;
    if (Object->ObjectId == ePadObject) {
        // A pad has no layer pair of its own, so it is taken to span the whole stack. Without a
        // board or a stack both ends stay null.
        if (Board && Board->LayerStack) Upper = Board->LayerStack->FirstLayer(), Lower = Board->LayerStack->LastLayer();
    } else {
        const auto& Via = static_cast<const TVia&>(*Object);
        Upper = Via.GetUpperLayerObject(), Lower = Via.GetLowerLayerObject();
    }
    // Whatever is missing here, be it the board, its pair list or an end layer, skips the search
    // and ends in a violation.
    if (Board && Board->DrillPairs && Upper && Lower) {
        const TLayerPairList& Pairs = *Board->DrillPairs;
        for (Integer I = 0; I < Pairs.Count(); ++I) {
            const TDrillLayerPair* Pair = Pairs.Get(I);
            // Both ends must be the same layer objects in the same roles; a pair that covers just
            // part of the span does not match.
            if (Pair && Pair->GetUpperLayerObject() == Upper && Pair->GetLowerLayerObject() == Lower) return nullptr;
        }
    }
    return std::make_unique<TViolation>(&Rule, Object, nullptr);
}

std::unique_ptr<TViolation> TMinimumAnnularRing::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return AnnularRingViolation(*this, A);
}
std::unique_ptr<TViolation> TViasUnderSMDConstraint::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return ViasUnderSMDViolation(*this, A);
}
std::unique_ptr<TViolation> TMaximumViaCountRule::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return ViaCountViolation(*this, A);
}
std::unique_ptr<TViolation> TLayerPairsRule::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return LayerPairsViolation(*this, A);
}

}  // namespace trazelle
