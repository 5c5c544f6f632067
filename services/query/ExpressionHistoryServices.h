// The drop-down of recent query expressions that an expression editor opens under its memo.
// The module installs the popup at start-up; until then the history answers that it is not
// available, which the caller tells the user (never a silent success).
#pragma once

#include "services/ServiceSlot.h"
#include "services/query/QueryEditorServices.h"

#include <string>

namespace platform {
class TControl;
}  // namespace platform

namespace trazelle {

class TExpressionHistoryServices {
public:
    virtual ~TExpressionHistoryServices() = default;
    // The history at screen position X, Y, Width pixels wide, below Anchor; Accepted gives the
    // chosen entry's expression (empty for the "(All)" entry).
    virtual TQueryDialogAnswer ShowExpressionHistory(platform::TControl& /*Anchor*/, int /*X*/, int /*Y*/,
                                                     int /*Width*/, std::string& /*Expression*/) {
        return TQueryDialogAnswer::NotAvailable;
    }
};

TRAZELLE_SERVICE_SLOT(TExpressionHistoryServices, ExpressionHistoryServices)

}  // namespace trazelle
