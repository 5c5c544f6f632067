// Loading a footprint from the footprint libraries into a component. The file-format unit
// installs the real loader (library files named in the pattern text, the open libraries, the
// host's library manager); until then no footprint is found and the component is unchanged.
#pragma once

#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

class TBoard;
class TComp;

class TFootprintLibraryServices {
public:
    virtual ~TFootprintLibraryServices() = default;
    // PatternText is a footprint name or a parameter text with "FootPrint", "FileName" and
    // "QuilletName". When found, the library's component is copied onto Component (children
    // replicated through its CopyTo), Component's SourceFootprintLibrary names the library
    // and the answer is true; false leaves Component unchanged.
    virtual bool LoadComponentFromLibraryFile(TBoard* /*Board*/, TComp& /*Component*/,
                                              std::string_view /*PatternText*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TFootprintLibraryServices, FootprintLibraryServices)

inline bool LoadComponentFromLibraryFile(TBoard* Board, TComp& Component, std::string_view PatternText) {
    return FootprintLibraryServices().LoadComponentFromLibraryFile(Board, Component, PatternText);
}

}  // namespace trazelle
