// The query-result cache as the board model sees it. The query unit installs its cache;
// without one there are no cached entries to drop.
#pragma once

#include "services/ServiceSlot.h"

namespace trazelle {

class TPrimitive;

class TQueryCacheServices {
public:
    virtual ~TQueryCacheServices() = default;
    // Drops the primitive's entry (if any); the caller then sets QueryCacheIndex to -1.
    virtual void ForgetEntry(TPrimitive& /*Primitive*/) {}
    // Drops every cached result (a class changed: any query may read class membership).
    virtual void ClearAllEntries() {}
    // Whether any result is cached; while none is, there is nothing to forget and the walks
    // over groups that forget are skipped. An installed cache must answer this.
    virtual bool HasEntries() { return false; }
};

TRAZELLE_SERVICE_SLOT(TQueryCacheServices, QueryCacheServices)

}  // namespace trazelle
