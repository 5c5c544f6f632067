// Natural order for the tree lists: the node comparison that every tree list uses when it has
// no compare handler of its own, so that columns sort Pad2 before Pad10 by default and a
// multi-column sort compares column after column.
#pragma once

#include "platform/gui/TreeList.h"

namespace trazelle {

// Walks both chains of sort keys: equal values pass on to the next keys; otherwise the
// natural-order comparison of the two texts decides (negated for a descending key), and a
// tie passes on too. 0 at the end of the chain.
int AlphaNumericCompareNodes(const platform::TTreeListSortKey* KeyA, const platform::TTreeListSortKey* KeyB);
// Makes it the tree lists' default comparison (done once at module start-up).
void InstallAlphaSorter();
// Takes it away again (when the module's code ends: the platform outlives the module).
void ResetAlphaSorter();

}  // namespace trazelle
