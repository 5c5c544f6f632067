// The autorouter's strategy objects as a board makes and frees the one it owns. The autorouter
// installs its implementation; until then no strategy can be made (nil) and there is none to
// free.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TZeltaStrategy;

class TStrategyServices {
public:
    virtual ~TStrategyServices() = default;
    // A new strategy loaded from an entry of the built-in strategy table; nil when none can be made.
    virtual TZeltaStrategy* CreateStrategy(Integer /*Entry*/) { return nullptr; }
    virtual void FreeStrategy(TZeltaStrategy* /*Strategy*/) {}
    // The strategy's keys of a board header ("ZeltaStrategyName" ...); without an autorouter
    // there is no strategy to write or read.
    virtual void WriteStrategyParameters(const TZeltaStrategy& /*Strategy*/, std::string& /*Text*/) {}
    virtual void ReadStrategyParameters(TZeltaStrategy& /*Strategy*/, std::string_view /*Text*/) {}
};

TRAZELLE_SERVICE_SLOT(TStrategyServices, StrategyServices)

}  // namespace trazelle
