// The footprint library panel of a library document: the list of the library's footprints, in
// library order, with one current row, and the list of the pads of the current footprint. The
// library document drives it (navigation, renaming, creation, deletion) and reads the current
// row back as the footprint the user has chosen.
#pragma once

#include <string>
#include <string_view>

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"

namespace platform {
class TListBox;
}

namespace trazelle {

class TPCBComponentLibrary;
class TDocument;

class TLibraryPanel : public TServerViewForm {
public:
    explicit TLibraryPanel(platform::TComponent* AOwner);

    // True when the panel's document changed.
    bool SetDocument(TDocument* Document);
    // Fills both lists from the library.
    void SetLibrary(TPCBComponentLibrary* Library);
    TPCBComponentLibrary* GetLibrary() const { return FLibrary; }

    // The footprint names again from the library; the current row keeps its name when the
    // library still holds it, else it moves to the row at the same place (or the last).
    void UpdateComponentList();
    // The pad names of the library board (the current footprint).
    void UpdatePadList();

    Integer GetComponentCount() const;
    // -1 when there is no current row.
    Integer GetCurrentIndex() const;
    // The name in the row; empty outside the list.
    std::string GetComponentName(Integer Row) const;
    std::string GetCurrentComponentName() const { return GetComponentName(GetCurrentIndex()); }

    // Makes the row the current and only selected row; a row outside the list changes nothing.
    void SelectComponentByIndex(Integer Row);
    void SelectFirstComponent() { SelectComponentByIndex(0); }
    void SelectLastComponent() { SelectComponentByIndex(GetComponentCount() - 1); }
    // Clears the selection and selects the row of the name (case ignored).
    void SelectComponentByName(std::string_view Name);
    // Moves the current row to the name without changing the selection.
    void FocusComponentByName(std::string_view Name);

    platform::TListBox* ComponentList() const { return FComponents; }
    platform::TListBox* PadList() const { return FPads; }

private:
    Integer RowOfName(std::string_view Name) const;

    TDocument* FDocument = nullptr;  // not owned
    TPCBComponentLibrary* FLibrary = nullptr;  // not owned
    platform::TListBox* FComponents;  // owned by the form
    platform::TListBox* FPads;
};

}  // namespace trazelle
