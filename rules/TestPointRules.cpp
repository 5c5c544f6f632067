/*
 * Checks pads and vias flagged as test points for side, size, hole, grid and covering components,
 * and checks nets for how many test points they carry. The style check runs its own measurements
 * first and searches for components only when these pass, so a violation names a second object
 * only when a component is in the way. The usage check counts flagged children of the net and
 * compares the count with the rule's mode. Nothing is stored between calls.
 */
#include "rules/TestPointRules.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/ObjectCheck.h"

namespace trazelle {

namespace {

bool IsTestPoint(const TPrimitive& P) { return P.GetTestPointTop() || P.GetTestPointBottom(); }

// Both bounds are allowed; a range with Min above Max admits nothing.
bool Within(Coord V, Coord Min, Coord Max) { return V >= Min && V <= Max; }

// A grid of 0 or less switches the test off, which also keeps the remainder from dividing by zero.
// Negative coordinates work too: -50 on a grid of 25 leaves 0.
bool OnGrid(const TPrimitive& P, Coord Grid) {
    // Absolute board coordinates, not relative to the board's origin.
    return Grid <= 0 || (P.GetX() % Grid == 0 && P.GetY() % Grid == 0);
}

// Side, size and hole of a test point pad; true when they pass.
bool PadPasses(const TTestPointStyleRule& R, const TPad& Pad) {
    const bool Top = Pad.GetTestPointTop(), Bottom = Pad.GetTestPointBottom();
    const bool Thru = Pad.Layer == eMultiLayer;
    // A multilayer pad needs the through-hole bit of its flagged side, and a pad on the top layer
    // the plain one. Permission for one does not cover the other.
    if (Top && (Pad.Layer == eTopLayer || Thru) && !(R.Sides & (Thru ? tpSideThruHoleTop : tpSideTop))) return false;
    if (Bottom && (Pad.Layer == eBottomLayer || Thru) && !(R.Sides & (Thru ? tpSideThruHoleBottom : tpSideBottom)))
        return false;
    // Both dimensions must fit: with sizes of 40 to 100 allowed, a pad of 60 by 30 fails.
    const auto SizeOn = [&](Integer L) {
        return Within(Pad.GetXSizeOnLayer(L), R.MinSize, R.MaxSize) &&
               Within(Pad.GetYSizeOnLayer(L), R.MinSize, R.MaxSize);
    };
    if (Top && !SizeOn(eTopLayer)) return false;
    if (Bottom && !SizeOn(eBottomLayer)) return false;
    return Within(Pad.HoleSize, R.MinHoleSize, R.MaxHoleSize);
}

Integer LayerOf(const TLayerObject* L) { return L ? Integer(L->LayerId) : 0; }

bool ViaPasses(const TTestPointStyleRule& R, const TVia& Via) {
    if (Via.GetTestPointTop()) {
        // A via counts as through-hole when it reaches the opposite outer layer. Flagged on top,
        // one that ends on an inner layer needs tpSideTop, and one that ends on the bottom layer
        // needs tpSideThruHoleTop.
        const bool Reaches = LayerOf(Via.GetLowerLayerObject()) == eBottomLayer;
        if (!(R.Sides & (Reaches ? tpSideThruHoleTop : tpSideTop))) return false;
    }
    if (Via.GetTestPointBottom()) {
        const bool Reaches = LayerOf(Via.GetUpperLayerObject()) == eTopLayer;
        if (!(R.Sides & (Reaches ? tpSideThruHoleBottom : tpSideBottom))) return false;
    }
    // The size may differ by layer, so both end layers are measured whichever side is flagged.
    if (!Within(Via.GetSizeOnLayer(Via.StartLayer), R.MinSize, R.MaxSize) ||
        !Within(Via.GetSizeOnLayer(Via.EndLayer), R.MinSize, R.MaxSize))
        return false;
    return Within(Via.HoleSize, R.MinHoleSize, R.MaxHoleSize);
}

// The first component on a layer of the set whose selection rectangle meets the object's.
TPrimitive* ComponentAbove(const TPrimitive& Object, const LayerSet& Layers) {
    Coord X1, Y1, X2, Y2;
    Object.GetSelectionRectangle(X1, Y1, X2, Y2);
    TPrimitive* Found = nullptr;
    const auto Test = [&](TPrimitive* C) {
        // The visit goes on after a hit, so later components are skipped here and the first one
        // found is kept.
        if (Found || !Layers.Contains(C->Layer)) return;
        Coord CX1, CY1, CX2, CY2;
        C->GetSelectionRectangle(CX1, CY1, CX2, CY2);
        if (RealBoxesOverlap(X1, Y1, X2, Y2, CX1, CY1, CX2, CY2)) Found = C;
    };
    // During a batch check the components are in a k-d tree: only those near the object.
    if (!VisitCachedComponents(X1 - 100, Y1 - 100, X2 + 100, Y2 + 100, Test)) Object.Board->ForEachComponent(Test);
    return Found;
}

}  // namespace

std::unique_ptr<TViolation> TestPointStyleViolation(TTestPointStyleRule& Rule, TPrimitive* Object) {
    if (!Object) return nullptr;
    const bool Judged = (Object->ObjectId == ePadObject || Object->ObjectId == eViaObject) && IsTestPoint(*Object);
    if (!Judged) return nullptr;
    const bool Passes = Object->ObjectId == ePadObject ? PadPasses(Rule, static_cast<const TPad&>(*Object))
                                                       : ViaPasses(Rule, static_cast<const TVia&>(*Object));
    if (!Passes || !OnGrid(*Object, Rule.Grid)) return std::make_unique<TViolation>(&Rule, Object, nullptr);
    if (Rule.UnderComponent || !Object->Board) return nullptr;
    LayerSet Layers;
    // Only a side that is both flagged on the object and permitted by the rule is searched for
    // components.
    if ((Rule.Sides & (tpSideTop | tpSideThruHoleTop)) && Object->GetTestPointTop()) Layers.Include(eTopLayer);
    if ((Rule.Sides & (tpSideBottom | tpSideThruHoleBottom)) && Object->GetTestPointBottom())
        Layers.Include(eBottomLayer);
    if (Layers.Empty()) return nullptr;
    TPrimitive* Component = ComponentAbove(*Object, Layers);
    return Component ? std::make_unique<TViolation>(&Rule, Object, Component) : nullptr;
}

// A pad or via flagged on both sides counts once. Any object other than a net gives 0, and that
// test must come before the cast.
Integer CountNetTestPoints(const TPrimitive& Net) {
    Integer Count = 0;
    if (Net.ObjectId != eNetObject) return 0;
    static_cast<const TNet&>(Net).ForEachChild([&](TPrimitive* C) {
        if ((C->ObjectId == ePadObject || C->ObjectId == eViaObject) && IsTestPoint(*C)) ++Count;
    });
    return Count;
}

// With tvRequired a count of 0 is a violation, 1 passes, and 2 passes only with AllowMultiple.
// With tvInvalid a single test point is already a violation.
std::unique_ptr<TViolation> TestPointUsageViolation(TTestPointUsage& Rule, TPrimitive* Object) {
    if (!Object || Object->ObjectId != eNetObject || Rule.Valid == tvDontCare) return nullptr;
    const Integer Count = CountNetTestPoints(*Object);
    bool Broken = false;
    if (Rule.Valid == tvInvalid)
        Broken = Count > 0;
    else if (Rule.Valid == tvRequired)
        Broken = Count == 0 || (!Rule.AllowMultiple && Count >= 2);
    return Broken ? std::make_unique<TViolation>(&Rule, Object, nullptr) : nullptr;
}

std::unique_ptr<TViolation> TTestPointStyleRule::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return TestPointStyleViolation(*this, A);
}

std::unique_ptr<TViolation> TTestPointUsage::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return TestPointUsageViolation(*this, A);
}

}  // namespace trazelle
