// The engine passes of a strategy (the memory passes and the fan-out): the pass dispatcher makes
// one, runs it once and frees it.
#pragma once

namespace trazelle::autoroute {

class TAutorouter;

class TAbstractRoutingPass {
public:
    explicit TAbstractRoutingPass(TAutorouter& ARouter) : Router(ARouter) {}
    virtual ~TAbstractRoutingPass() = default;
    TAbstractRoutingPass(const TAbstractRoutingPass&) = delete;
    TAbstractRoutingPass& operator=(const TAbstractRoutingPass&) = delete;

    virtual void Run() {}

protected:
    TAutorouter& Router;
};

}  // namespace trazelle::autoroute
