// The list of names that the editor module hands to the info list dialog, one name at a time,
// before it runs the dialog. Names stay in the order added, whole (a short string each), and
// as many as the caller adds; the list lives as long as the library.
#pragma once

#include "dialogs/DialogBase.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvatz {

class TSortList {
public:
    void Reset() { FNames.clear(); }
    void Add(std::string_view Name) { FNames.emplace_back(Name); }
    const std::vector<std::string>& Names() const { return FNames; }

private:
    std::vector<std::string> FNames;
};

// The library's one list.
TSortList& SortList();

}  // namespace dorvatz

DORVATZ_EXPORT void DORVATZ_ResetSortList();
// Name: a short string, copied.
DORVATZ_EXPORT void DORVATZ_AddStringToSortList(const dorvatz::TShortString* Name);
