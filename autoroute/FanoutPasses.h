// The fan-out pass: short escapes from surface-mount pads to vias just beyond their edges, for
// the plane fan-out ahead of every strategy (FanoutMode 1) and the strategy pass "Fan out Signal"
// (FanoutMode 2).
#pragma once

#include "autoroute/RoutingPass.h"

namespace trazelle::autoroute {

class TDispersionPass : public TAbstractRoutingPass {
public:
    using TAbstractRoutingPass::TAbstractRoutingPass;
    void Run() override;
};

}  // namespace trazelle::autoroute
