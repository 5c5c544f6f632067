// The footprint library panel of a library document ("PCBLibPanel"): the footprints of the
// library that match a wildcard mask, in upper case and sorted, with one current row and any
// number of selected rows; the pads of the current footprint under a splitter; buttons and a
// popup menu for the footprint actions.
//
// The panel changes nothing in the library itself: every action is a process of the module
// that it sends through the host (to the host's current view), and the library document, which
// carries it out, calls the list operations back to move the current row and refill the lists.
#pragma once

#include "model/base/BaseType.h"
#include "server/Rt_forms.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TMenuItem;
class TPopupMenu;
}  // namespace platform

namespace trazelle {

class TPCBComponentLibrary;
class TDocument;
class TXPTransparentPanel;
class TXPSplitter;

class TPCBLibPanel : public TServerViewForm {
public:
    explicit TPCBLibPanel(platform::TComponent* AOwner);

    // ---- list operations for the library document ----
    // True when the panel's document changed.
    bool SetDocument(TDocument* Document);
    // Holds the library and fills both lists.
    void SetLibrary(TPCBComponentLibrary* Library);
    TPCBComponentLibrary* GetLibrary() const { return FLibrary; }
    // The footprints that match the mask again; the current row keeps its footprint where the
    // mask still shows it (Enter in the mask edit does this too).
    void UpdateComponentList();
    // The pad names of the current footprint.
    void UpdatePadList();
    Integer GetComponentCount() const;
    // -1 when there is no current row.
    Integer GetCurrentIndex() const;
    // The name in the row; empty outside the list.
    std::string GetItemText(Integer Row) const;
    std::string GetCurrentComponentName() const { return GetItemText(GetCurrentIndex()); }
    // The row becomes the current and the only selected row; a row outside the list changes
    // nothing.
    void SelectComponentByIndex(Integer Row);
    void SelectFirstComponent() { SelectComponentByIndex(0); }
    void SelectLastComponent() { SelectComponentByIndex(GetComponentCount() - 1); }
    // Clears the selection, then selects the row of the name (case ignored).
    void SelectComponentByName(std::string_view Name);
    // The row of the name becomes current and selected; the other rows keep their selection.
    void FocusComponentByName(std::string_view Name);

    // ---- the user's actions (also what the controls call) ----
    void PrevBtnClick();
    void FirstBtnClick();
    void LastBtnClick();
    void NextBtnClick();
    void PlaceBtnClick();
    void AddBtnClick();
    void UpdatePCBBtnClick();
    void RenameBtnClick();
    void DeleteComponent1Click();
    void NewComponent1Click();
    void CopyComponent1Click();
    void PasteComponent1Click();
    // A click in the component list: go to the current row and zoom to its footprint.
    void LibraryComponentsListObjClick();
    // A right press at a client point of the component list.
    void LibraryComponentsListObjMouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X,
                                           Integer Y);
    void ComponentListKeyDown(std::uint16_t& Key);
    void MaskObjKeyDown(std::uint16_t& Key);
    // The current pad row: its pad's property dialog; the focus of the view on it.
    void LibraryComponentPadsListObjDblClick();
    void JumpPadBtnClick();
    // Clears every row's selected flag; the current row stays.
    void ClearSelectedObjects();
    // Places the controls in columns of the panel's width.
    void LayoutControls();

    // ---- the controls ----
    platform::TListBox* ComponentList() const { return LibraryComponentsListObj; }
    platform::TListBox* PadList() const { return LibraryComponentPadsListObj; }
    platform::TEdit* MaskEdit() const { return MaskObj; }
    platform::TPopupMenu* ListPopupMenu() const { return LibraryListPopupMenu; }
    platform::TButton* Button(std::string_view Name) const;

private:
    Integer RowOfName(std::string_view Name) const;
    // Sends a process of the module through the host to its current view. A footprint name
    // that holds "|" or "=" would add or change parameters: such a command is not sent.
    void SendCommand(std::string_view Process, const std::string& Parameters = {});
    void GotoFootprint(const std::string& Name);
    std::vector<Integer> SelectedRows() const;
    // The pad of the current footprint by the pad row's name (case ignored); nil for none.
    class TPad* CurrentPad() const;

    TDocument* Document = nullptr;  // not owned
    TPCBComponentLibrary* FLibrary = nullptr;  // not owned
    TXPTransparentPanel* Panel2 = nullptr;
    TXPTransparentPanel* TopBar = nullptr;
    TXPTransparentPanel* ButtonBlock = nullptr;
    TXPTransparentPanel* Panel5 = nullptr;
    TXPSplitter* Splitter = nullptr;
    platform::TLabel* Label1 = nullptr;
    platform::TEdit* MaskObj = nullptr;
    platform::TListBox* LibraryComponentsListObj = nullptr;
    platform::TListBox* LibraryComponentPadsListObj = nullptr;
    platform::TButton *PrevBtn = nullptr, *FirstBtn = nullptr, *LastBtn = nullptr, *NextBtn = nullptr;
    platform::TButton *Button2 = nullptr, *Button1 = nullptr, *RemoveBtn = nullptr, *AddBtn = nullptr;
    platform::TButton *UpdatePCBBtn = nullptr, *EditPadBtn = nullptr, *JumpPadBtn = nullptr;
    platform::TPopupMenu* LibraryListPopupMenu = nullptr;
};

}  // namespace trazelle
