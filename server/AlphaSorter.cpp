/*
 * Compares tree-list nodes by walking two chains of sort keys in step, and installs or removes
 * that comparison as the default.
 */
#include "server/AlphaSorter.h"

#include "server/XPUtils.h"

namespace trazelle {

int AlphaNumericCompareNodes(const platform::TTreeListSortKey* KeyA, const platform::TTreeListSortKey* KeyB) {
    for (; KeyA && KeyB; KeyA = KeyA->Next, KeyB = KeyB->Next) {
        if (KeyA->Value == KeyB->Value) continue;
        const int R = AlphaNumericCompare(KeyA->Value, KeyB->Value);
        if (R != 0) return KeyA->Descending ? -R : R;
    }
    return 0;
}

void InstallAlphaSorter() { platform::SetDefaultTreeListCompare(&AlphaNumericCompareNodes); }

void ResetAlphaSorter() {
    // A different comparison installed in the meantime stays in place.
    if (platform::DefaultTreeListCompare() == &AlphaNumericCompareNodes) platform::SetDefaultTreeListCompare(nullptr);
}

}  // namespace trazelle
