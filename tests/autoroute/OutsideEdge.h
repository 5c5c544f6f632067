// An edge made outside any map and laid off a cache line, wherever the stack lies: no map can
// count the lines to it from its base, so a potential via to it drops the map's heads (an edge
// on the stack that happened to lie on a line within reach of the map's heap would keep them).
#pragma once

#include "autoroute/RoutingMap.h"

#include <cstddef>
#include <new>

namespace trazelle::test {

class TOutsideEdge {
public:
    TOutsideEdge() : Holder(*new (Bytes + 8) autoroute::TZeltaMapEdgeHolder) {}
    TOutsideEdge(const TOutsideEdge&) = delete;
    TOutsideEdge& operator=(const TOutsideEdge&) = delete;
    ~TOutsideEdge() { Holder.~TZeltaMapEdgeHolder(); }
    autoroute::TZeltaMapEdge& Edge() { return Holder.Edge; }

private:
    alignas(64) std::byte Bytes[sizeof(autoroute::TZeltaMapEdgeHolder) + 64];
    autoroute::TZeltaMapEdgeHolder& Holder;
};

}  // namespace trazelle::test
