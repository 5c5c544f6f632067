// A trace's corners as rows the tests compare: x, y, layer and via (1 or 0), and with a fifth
// field the corner's flags.
#pragma once

#include "autoroute/Traces.h"
#include "model/base/BaseType.h"

#include <array>
#include <cstddef>
#include <vector>

namespace trazelle::test {

template <std::size_t Fields = 4>
using TTraceShape = std::vector<std::array<Integer, Fields>>;

template <std::size_t Fields = 4>
TTraceShape<Fields> ShapeOf(const autoroute::TTrace& T) {
    static_assert(Fields == 4 || Fields == 5);
    TTraceShape<Fields> S;
    for (Integer I = 0; I < T.GetCornerCount(); ++I) {
        const autoroute::TCorner& C = *T.GetCorner(I);
        std::array<Integer, Fields> Row{C.X, C.Y, C.Layer, C.Via ? 1 : 0};
        if constexpr (Fields == 5) Row[4] = C.Flags;
        S.push_back(Row);
    }
    return S;
}

}  // namespace trazelle::test
