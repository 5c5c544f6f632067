// The host's integrated-library manager as the footprint loading asks it: the last place a
// component's footprint is looked for. The server installs the manager of the integrated-library
// server when the host has loaded it; until then (headless runs, the server absent) nothing is
// found and the step is skipped.
#pragma once

#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

namespace trazelle {

class TIntegratedLibraryServices {
public:
    virtual ~TIntegratedLibraryServices() = default;
    // Finds a model of that name and kind ("PCBLIB") in the library LibraryText names, or in the
    // project's and the installed libraries when it is empty: true with the library it was found
    // in and the path of the library file that holds it.
    virtual bool FindModel(std::string_view /*ModelName*/, std::string_view /*ModelKind*/,
                           std::string_view /*LibraryText*/, std::string& /*FoundIn*/, std::string& /*LibraryPath*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TIntegratedLibraryServices, IntegratedLibraryServices)

}  // namespace trazelle
