// What an editor of query expressions asks of the query language beyond running a query: the
// hint and completion pop-ups of its memo and the query builder dialog (the drop-down of recent
// expressions has its own seam, ExpressionHistoryServices.h). The query language installs its
// implementation; until then the memo gets no pop-ups and the builder answers that it is not
// available, which the caller tells the user (never a silent success).
#pragma once

#include "services/ServiceSlot.h"

#include <functional>

namespace platform {
class TCodeMemo;
class TStrings;
}  // namespace platform

namespace trazelle {

class TBoard;

// The answer of a dialog of the query language.
enum class TQueryDialogAnswer { NotAvailable, Cancelled, Accepted };

class TQueryEditorServices {
public:
    virtual ~TQueryEditorServices() = default;
    // Binds the memo to the board vocabulary's hints, call tips and value lists; BoardOf answers
    // the board whose names the lists offer. Without the service the memo stays a plain editor.
    virtual void AttachQueryHints(platform::TCodeMemo& /*Memo*/, std::function<TBoard*()> /*BoardOf*/) {}
    // The query builder: starts with a copy of Lines; Accepted puts the built lines into Lines.
    // ErrorAt(Line, Column) is the engine's error callback while the builder checks a query.
    virtual TQueryDialogAnswer RunQueryBuilder(TBoard& /*Board*/, platform::TStrings& /*Lines*/,
                                               const std::function<void(int, int)>& /*ErrorAt*/) {
        return TQueryDialogAnswer::NotAvailable;
    }
};

TRAZELLE_SERVICE_SLOT(TQueryEditorServices, QueryEditorServices)

}  // namespace trazelle
