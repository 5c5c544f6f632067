#include "autoroute/PathThreader.h"

#include <cstdint>
#include <cstdlib>

namespace trazelle::autoroute {

std::pair<DirectionSet, DirectionSet> DirectionBitsOf(Integer DX, Integer DY) {
    const DirectionSet XBit = DX > 0 ? dirEast : DX < 0 ? dirWest : 0;
    const DirectionSet YBit = DY > 0 ? dirNorth : DY < 0 ? dirSouth : 0;
    if (std::llabs(std::int64_t{DY}) >= std::llabs(std::int64_t{DX})) return {YBit, XBit};
    return {XBit, YBit};
}

Integer GridToward(Integer V, Integer G, Integer Toward) {
    return V < Toward ? CeilToGrid(V, G) : FloorToGrid(V, G);
}

bool StepMeetsWindow(const TThreadWindow& W, Integer PX, Integer PY, DirectionSet Step, Integer& OX, Integer& OY) {
    Integer Meets = 0;
    if (Step == dirNorth || Step == dirSouth)
        Meets = IntersectWithVerticalLine(OX, OY, W.X1, W.Y1, W.X2, W.Y2, PX, PY);
    else if (Step == dirEast || Step == dirWest)
        Meets = IntersectWithVerticalLine(OY, OX, W.Y1, W.X1, W.Y2, W.X2, PY, PX);
    if (Meets != 1 || !PointInSegmentBox(OX, OY, W.X1, W.Y1, W.X2, W.Y2)) return false;
    switch (Step) {
        case dirNorth: return OY > PY;
        case dirSouth: return OY < PY;
        case dirEast: return OX > PX;
        default: return OX < PX;
    }
}

}  // namespace trazelle::autoroute
