// The internal-plane warnings of the batch check: plated holes whose drill touches a
// plane-splitting primitive (GetPlanesTouchedByDrill of the model), split planes whose
// outlines touch each other, and split planes against keep-outs.
#pragma once

#include "model/base/BaseType.h"

#include <utility>
#include <vector>

namespace trazelle {

class TBoard;
class TPrimitive;

struct TPlaneWarnings {
    // Every via, and every plated multi-layer pad, in a net with a hole, whose drill touches
    // plane splits, with the planes, in board order.
    std::vector<std::pair<const TPrimitive*, std::vector<Integer>>> TouchingSplits;
    // The plane layers on which the outlines of two polygons touch.
    std::vector<Integer> AmbiguousSplits;
    // The plane layers on which a polygon's outline touches an arc, track or fill of the
    // keep-out layer.
    std::vector<Integer> SplitsOnKeepOuts;
};

TPlaneWarnings CollectPlaneWarnings(TBoard& Board);

}  // namespace trazelle
