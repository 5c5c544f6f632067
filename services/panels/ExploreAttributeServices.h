// The list panel's attribute texts as the query fields read them: the display text of one
// attribute (an ExploreAttributeId, 0 to 194) of one object, as the list panel shows it in that
// attribute's column ("No Net", "Free", measures with their unit, "True"/"False" for flags).
// The panels unit installs its adapters; until then every attribute reads as an empty text.
#pragma once

#include "services/ServiceSlot.h"

#include <string>

namespace trazelle {

class TPrimitive;

class TExploreAttributeServices {
public:
    virtual ~TExploreAttributeServices() = default;
    // Empty when the object's kind lacks the attribute or has no adapter.
    virtual void GetAttributeText(const TPrimitive& /*Object*/, int /*AttributeId*/, std::string& Text) {
        Text.clear();
    }
};

TRAZELLE_SERVICE_SLOT(TExploreAttributeServices, ExploreAttributeServices)

}  // namespace trazelle
