#include "panels/ColumnsEditor.h"

#include "services/server/StatusBarServices.h"

namespace trazelle {

// The dialog is not in this version: the columns stay as they are, and the user is told.
bool RunColumnsEditor(TAttributeColumnSet& /*Columns*/, const TExploreKindSet& /*Kinds*/) {
    ShowStatusText2("The columns editor is not available in this version.");
    return false;
}

}  // namespace trazelle
