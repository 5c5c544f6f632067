// The adapter of each object kind, as the adapter table is filled with them: one new instance
// per table entry, also where one class serves several kinds.
#pragma once

#include "model/base/Layers.h"
#include "panels/ExplorePrimitive.h"

#include <memory>

namespace trazelle {

// The adapter of the kind; nil for the kinds that have none (0, 75, 78, 79 and outside 0..79).
std::unique_ptr<TExplorePrimitive> MakeExploreAdapter(TObjectKind Kind);

}  // namespace trazelle
