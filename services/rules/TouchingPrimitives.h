// The design-rule checker's collection of the objects that touch a primitive, as the primitive
// base asks it when it looks for the nets a primitive connects to. The rules unit installs its
// implementation; until then the answer comes from a search of the board's spatial index with
// the zero-gap test of services/rules/PrimitiveOverlap.h (model/primitives/PrimitiveOverlap.cpp).
#pragma once

#include "services/ServiceSlot.h"

#include <vector>

namespace trazelle {

class TPrimitive;

class TTouchingPrimitiveServices {
public:
    virtual ~TTouchingPrimitiveServices() = default;
    // The arcs, pads, vias, tracks, texts, fills, connections and rule objects of Object's board
    // whose shapes touch Object, searched on Object's layer (every signal layer for an object
    // on the keep-out or multi-layer) plus the keep-out and multi-layer. Unless AnyNet is set,
    // only objects of another effective net than Object's. Nothing without a board.
    virtual void CollectTouchingPrimitives(const TPrimitive& Object, std::vector<TPrimitive*>& Found, bool AnyNet);
};

TRAZELLE_SERVICE_SLOT(TTouchingPrimitiveServices, TouchingPrimitiveServices)

inline void CollectTouchingPrimitives(const TPrimitive& Object, std::vector<TPrimitive*>& Found, bool AnyNet) {
    TouchingPrimitiveServices().CollectTouchingPrimitives(Object, Found, AnyNet);
}

}  // namespace trazelle
