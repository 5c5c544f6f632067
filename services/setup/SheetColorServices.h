// The sheet drawing colours of the system preferences, as the board's sheet draws itself. The
// preferences unit installs its implementation; until then the colours are the preferences'
// defaults.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TSheetColorServices {
public:
    virtual ~TSheetColorServices() = default;
    virtual Cardinal GetSheetAreaColor() { return 0xFFFFFF; }
    virtual Cardinal GetSheetLineColor() { return 0x000000; }
    virtual Cardinal GetWorkspaceColor2() { return 0x737373; }
};

TRAZELLE_SERVICE_SLOT(TSheetColorServices, SheetColorServices)

}  // namespace trazelle
