// The spatial searches the rule checks of one object share: the objects of some ids whose
// index boxes meet a rectangle, on every primitive layer. The index answers a superset, so the
// callers test the geometry they need (touching, layer).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

// The objects of the ids in the rectangle of Object's bounding box, Object itself included.
void CollectInBoundingRect(const TPrimitive& Object, ObjectSet Ids, std::vector<TPrimitive*>& Found);

}  // namespace trazelle
