// The query-result cache as the board model sees it. The query unit installs its cache;
// without one there are no cached entries to drop.
#pragma once

namespace trazelle {

class TPrimitive;

class TQueryCacheServices {
public:
    virtual ~TQueryCacheServices() = default;
    // Drops the primitive's entry (if any); the caller then sets QueryCacheIndex to -1.
    virtual void ForgetEntry(TPrimitive& /*Primitive*/) {}
};

namespace query_services_detail {
inline TQueryCacheServices DefaultServices;
inline TQueryCacheServices* Installed = nullptr;
}  // namespace query_services_detail

inline void InstallQueryCacheServices(TQueryCacheServices* S) { query_services_detail::Installed = S; }
inline TQueryCacheServices& QueryCacheServices() {
    return query_services_detail::Installed ? *query_services_detail::Installed : query_services_detail::DefaultServices;
}

}  // namespace trazelle
