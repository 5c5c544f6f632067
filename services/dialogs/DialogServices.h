// The list dialog of the dialog library as the board model calls it: a list of names that the
// caller fills, shown in a modal dialog with a "Mask" filter above the list, OK and Cancel.
//
// The server binds the library's entries by name the first time one is needed and installs
// its implementation; until then (and in tests without a fake) no entry is bound: filling the
// list does nothing and the dialog answers false with Index -1, as a wrapper whose library or
// entry is missing.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"
#include "services/dialogs/ToolRecords.h"

#include <string>
#include <string_view>

namespace trazelle {

class TDialogLibraryServices {
public:
    virtual ~TDialogLibraryServices() = default;
    // Empties the library's list of names.
    virtual void ResetSortList() {}
    // Appends Name whole (a short string: up to 255 characters), however many are listed.
    virtual void AddStringToSortList(std::string_view /*Name*/) {}
    // Shows the names added since the last reset with DefaultName preselected and Mask as the
    // name filter. On OK: true, Index the zero-based position of the chosen name in the order
    // added (exact, also for a name listed twice; -1 when none was chosen), Mask the filter text
    // left in the dialog. On Cancel (and without a library): false, Index -1,
    // Mask unchanged.
    virtual bool RunInfoListDialog(std::string_view /*DefaultName*/, Integer& Index, std::string& /*Mask*/) {
        Index = -1;
        return false;
    }
    // The re-annotation order dialog: Ok 1 and the order (TAnnotateOrder) after OK; Ok stays 0
    // on Cancel and without the library.
    virtual void RunSetupAnnotateDialog(Byte& /*Ok*/, Byte& /*Order*/) {}
    // The teardrop options dialog over the record: true after OK (the record then holds the
    // user's choice); false on Cancel and without the library.
    virtual bool RunPCBTearDropOptionsDialog(TTearDropOptions* /*Options*/) { return false; }
    // The internal plane information dialog, on the tab of the plane named ("Plane1" ..; the
    // first plane for any other name); nothing without the library.
    virtual void RunInternalPlaneInfoDialog(std::string_view /*Plane*/) {}
};

// Installs the implementation (not owned); nil restores the unbound default.
TRAZELLE_SERVICE_SLOT(TDialogLibraryServices, DialogLibraryServices)

inline void DORVATZ_ResetSortList() { DialogLibraryServices().ResetSortList(); }
inline void DORVATZ_AddStringToSortList(std::string_view Name) { DialogLibraryServices().AddStringToSortList(Name); }
inline bool DORVATZ_RunInfoListDialog(std::string_view DefaultName, Integer& Index, std::string& Mask) {
    Index = -1;
    return DialogLibraryServices().RunInfoListDialog(DefaultName, Index, Mask);
}

}  // namespace trazelle
