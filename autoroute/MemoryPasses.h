// The memory passes: the connections a fixed shape can route before any search (pins exactly in
// line, pins nearly in line, neighbouring pins of one component).
#pragma once

#include "autoroute/RoutingPass.h"

namespace trazelle::autoroute {

// "Pure Memory Pass": pins that share x or y.
class TMemoryPass : public TAbstractRoutingPass {
public:
    using TAbstractRoutingPass::TAbstractRoutingPass;
    void Run() override;
};

// "Near Memory Pass": pins that nearly share x or y.
class TNearMemoryPass : public TAbstractRoutingPass {
public:
    using TAbstractRoutingPass::TAbstractRoutingPass;
    void Run() override;
};

// "Adjacent Memory Pass": neighbouring pins of one component joined by a U route.
class TAdjacentMemoryPass : public TAbstractRoutingPass {
public:
    using TAbstractRoutingPass::TAbstractRoutingPass;
    void Run() override;
};

}  // namespace trazelle::autoroute
