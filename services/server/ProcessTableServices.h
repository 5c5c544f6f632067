// What the board editor's two special processes (CrossProbeNotify with "Kind=Violation",
// EditRules with "Action=SchematicRuleEdit") need of later units: the live violation behind a
// handle, bringing an object into view, and the schematic rule editor. The server installs its
// implementation; until then no handle denotes a violation and the schematic rule editor is not
// there (it answers false).
#pragma once

#include "services/ServiceSlot.h"

#include <cstdint>
#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;

class TProcessTableServices {
public:
    virtual ~TProcessTableServices() = default;
    // The live violation of one of the module's boards with this handle of the exported
    // interface; nil for any other handle. Never reads through a handle that is not one.
    virtual TPrimitive* FindLiveViolation(std::uint64_t /*Handle*/) { return nullptr; }
    // The board's view manager brings the object into view.
    virtual void FocusPrimitive(TBoard& /*Board*/, TPrimitive& /*Object*/) {}
    // Runs the rule editor for the rule in the parameter text and writes the edited rule back;
    // false when the user cancelled or chose no rule kind.
    virtual bool EditSchematicRule(std::string& /*Parameters*/) { return false; }
};

TRAZELLE_SERVICE_SLOT(TProcessTableServices, ProcessTableServices)

}  // namespace trazelle
