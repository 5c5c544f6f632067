#include "panels/ExploreAdapters.h"

namespace trazelle {

std::unique_ptr<TExplorePrimitive> MakeExploreAdapter(TObjectKind Kind) {
    switch (Kind) {
        case eNoKind:
        case eBoardKind:
        case eClipboardKind:
        case eSplitPlaneKind: return nullptr;
        default: break;
    }
    if (Kind >= ExploreAdapterTableSize) return nullptr;
    return std::make_unique<TExplorePrimitive>();
}

}  // namespace trazelle
