#include "panels/ExploreAdapters.h"

#include "panels/ExplorePad.h"
#include "panels/ExploreTrack.h"

namespace trazelle {

std::unique_ptr<TExplorePrimitive> MakeExploreAdapter(TObjectKind Kind) {
    switch (Kind) {
        case eNoKind:
        case eBoardKind:
        case eClipboardKind:
        case eSplitPlaneKind: return nullptr;
        case 1: return std::make_unique<TExploreArc>();
        case 2: return std::make_unique<TExplorePad>();
        case 4: return std::make_unique<TExploreTrack>();
        case 6: return std::make_unique<TExploreFill>();
        default: break;
    }
    if (Kind >= ExploreAdapterTableSize) return nullptr;
    return std::make_unique<TExplorePrimitive>();
}

}  // namespace trazelle
