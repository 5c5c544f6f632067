// The columns editor of the list panel: which attribute columns are shown, in which order, and
// whether each is shown automatically, always or never. It edits a working copy of the panel's
// column set and writes it back only when the user confirms.
#pragma once

#include "panels/PCBView_Explorer.h"

namespace trazelle {

// True when the user confirmed; Columns is then the edited set. Kinds: the kinds listed.
bool RunColumnsEditor(TAttributeColumnSet& Columns, const TExploreKindSet& Kinds);

}  // namespace trazelle
