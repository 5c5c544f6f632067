// The autorouter's setup dialog as the AutoRoute process opens it. The server installs the
// forms at start-up; without them (the router built alone) the board's strategy stands as if
// the dialog had been confirmed.
#pragma once

#include "services/ServiceSlot.h"

#include <string_view>

namespace trazelle {

class TBoard;

class TRouterDialogServices {
public:
    virtual ~TRouterDialogServices() = default;
    // The strategies of the registry and the built-in ones, the board's chosen; the confirm
    // button captioned ConfirmCaption. True when confirmed (the board routes with the chosen
    // strategy, the user's strategies are stored); false on Cancel, which changes nothing.
    virtual bool ShowSetupDialog(TBoard& /*Board*/, std::string_view /*ConfirmCaption*/) { return true; }
};

TRAZELLE_SERVICE_SLOT(TRouterDialogServices, RouterDialogServices)

}  // namespace trazelle
