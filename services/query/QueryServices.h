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
    // The group (a net, component, polygon, dimension or coordinate) changed: its own entry and
    // those of all its members are dropped. The cache marks the group rather than walking it, so
    // that a pour handing over thousands of pieces costs one mark per piece; a member's entries
    // are checked against the marks of its groups when they are next read. The default forgets
    // the group's own entry only.
    virtual void ForgetGroupEntries(TPrimitive& Group) { ForgetEntry(Group); }
    // Drops every cached result (a class changed: any query may read class membership).
    virtual void ClearAllEntries() {}
    // Whether any result is cached; while none is, there is nothing to forget and the walks
    // over groups that forget are skipped. An installed cache must answer this.
    virtual bool HasEntries() { return false; }
    // Something that queries read besides their own object changed (QueryInput... bits); the
    // results of the queries that read it are dropped.
    virtual void QueryInputsChanged(unsigned /*What*/) {}
};

// What changed, for QueryInputsChanged.
inline constexpr unsigned QueryInputSelection = 1;
inline constexpr unsigned QueryInputViolations = 2;
inline constexpr unsigned QueryInputRules = 4;
inline constexpr unsigned QueryInputFromTos = 8;
inline constexpr unsigned QueryInputLayerNames = 16;

TRAZELLE_SERVICE_SLOT(TQueryCacheServices, QueryCacheServices)

}  // namespace trazelle
