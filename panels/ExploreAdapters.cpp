/*
 * Turns an object kind into a newly allocated adapter owned by the caller. A switch decides the
 * kinds with a class of their own, and what it leaves over is sorted by range: rule kinds first,
 * then kinds past the table, then the base adapter. No state is kept, so two calls with the same
 * kind give two separate objects.
 */
#include "panels/ExploreAdapters.h"

#include "panels/ExploreDimension.h"
#include "panels/ExploreGroup.h"
#include "panels/ExplorePad.h"
#include "panels/ExplorePoly.h"
#include "panels/ExploreRule.h"
#include "panels/ExploreText.h"
#include "panels/ExploreTrack.h"
#include "panels/ExploreVia.h"

namespace trazelle {

std::unique_ptr<TExplorePrimitive> MakeExploreAdapter(TObjectKind Kind) {
    switch (Kind) {
        // These kinds are listed so that they don't run on to the last return, which would give
        // them the plain base adapter.
        case eNoKind:
        case eBoardKind:
        case eClipboardKind:
        case eSplitPlaneKind: return nullptr;
        case 1: return std::make_unique<TExploreArc>();
        case 2: return std::make_unique<TExplorePad>();
        case 3: return std::make_unique<TExploreVia>();
        case 4: return std::make_unique<TExploreTrack>();
        case 5: return std::make_unique<TExploreText>();
        case 6: return std::make_unique<TExploreFill>();
        case 8: return std::make_unique<TExploreNet>();
        case 9: return std::make_unique<TExploreComp>();
        case 11:
        case 19: return std::make_unique<TExploreLinearDimension>();
        case 12: return std::make_unique<TExploreAngularDimension>();
        case 13:
        case 20: return std::make_unique<TExploreRadialDimension>();
        case 14: return std::make_unique<TExploreLeaderDimension>();
        case 15: return std::make_unique<TExploreDatumDimension>();
        case 16: return std::make_unique<TExploreBaselineDimension>();
        case 17: return std::make_unique<TExploreCenterDimension>();
        case 18: return std::make_unique<TExploreOriginalDimension>();
        case 10:
        case eBoardOutlineKind: return std::make_unique<TExplorePoly>();
        case eCoordinateKind: return std::make_unique<TExploreCoordinate>();
        case eClassKind: return std::make_unique<TExploreObjectClass>();
        case eFromToKind: return std::make_unique<TExploreFromTo>();
        case eViolationKind: return std::make_unique<TExploreViolation>();
        case eGroupKind: return std::make_unique<TExploreGroup>();
        default: break;
    }
    // The rule range is half open: its last kind is eFirstRuleKind + RuleKindCount - 1.
    if (Kind >= eFirstRuleKind && Kind < eFirstRuleKind + RuleKindCount) return std::make_unique<TExploreRule>();
    if (Kind >= ExploreAdapterTableSize) return nullptr;
    // A kind inside the table without a class of its own still gets a usable adapter, so null
    // keeps meaning that there is none.
    return std::make_unique<TExplorePrimitive>();
}

}  // namespace trazelle
