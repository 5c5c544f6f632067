// The host's integrated-library server as the component dialogs use it: browsing footprints and
// library components, finding the library of a library reference and the library file of a
// footprint, and listing the footprints of a library component. Every call names the library
// kind "PCBLib". The server binds the library server's manager late, on every call (the host
// may load it at any time); without it, and until the server installs its implementation,
// every call answers nothing: the browses choose nothing, the lookups find nothing and a
// library component has no footprints.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TLibraryManagerServices {
public:
    virtual ~TLibraryManagerServices() = default;
    // The user chooses a footprint: its name (empty: nothing chosen), its library file and the
    // library it belongs to.
    virtual void BrowseFootprint(std::string& Footprint, std::string& FootprintFile, std::string& Library) {
        Footprint.clear();
    }
    // The user chooses a library component: its library reference, its footprint (empty:
    // nothing chosen), the footprint's library file and the integrated library.
    virtual void BrowseLibraryComponent(std::string& LibRef, std::string& Footprint, std::string& FootprintFile,
                                        std::string& IntegratedLibrary) {
        Footprint.clear();
    }
    // The library that holds the library reference; empty when none does.
    virtual std::string FindLibraryOfLibReference(std::string_view /*LibRef*/) { return {}; }
    // The library and the library file of the footprint; false (both empty) when not found.
    virtual bool FindFootprint(std::string_view /*Footprint*/, std::string& Library, std::string& FootprintFile) {
        Library.clear();
        FootprintFile.clear();
        return false;
    }
    // The number of footprints of the library component and the name at an index (0-based).
    virtual Integer FootprintCount(std::string_view /*LibRef*/, std::string_view /*IntegratedLibrary*/) { return 0; }
    virtual std::string FootprintName(std::string_view /*LibRef*/, std::string_view /*IntegratedLibrary*/,
                                      Integer /*Index*/) {
        return {};
    }
};

TRAZELLE_SERVICE_SLOT(TLibraryManagerServices, LibraryManagerServices)

}  // namespace trazelle
