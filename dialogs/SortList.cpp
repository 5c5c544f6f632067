#include "dialogs/SortList.h"

namespace dorvatz {

TSortList& SortList() {
    static TSortList List;
    return List;
}

}  // namespace dorvatz

DORVATZ_EXPORT void DORVATZ_ResetSortList() { dorvatz::SortList().Reset(); }

DORVATZ_EXPORT void DORVATZ_AddStringToSortList(const dorvatz::TShortString* Name) {
    if (!Name) return;
    try {
        dorvatz::SortList().Add(dorvatz::FromShortString(Name));
    } catch (...) {
        // Out of memory: the name is not listed; nothing leaves the entry.
    }
}
