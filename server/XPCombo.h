// The flat combo box of the dialogs: a flat edit with a drop-down button and a pop-up flat list
// below it; editable (csDropDown) or pick-only (csDropDownList).
#pragma once

#include "platform/gui/StdCtrlsCom.h"
#include "server/XPEdits.h"
#include "server/XPLists.h"

#include <string>

namespace trazelle {

class TXPComboBox;

class TXPPopupListBox : public TXPListBox {
public:
    explicit TXPPopupListBox(platform::TComponent* AOwner);
    TXPComboBox* Combo = nullptr;
    // Closes the list; with Accept its text becomes the combo box's text.
    void CloseUp(bool Accept);
    void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void SetItemIndex(Integer Index) override;
    void DrawItem(platform::HDC Dc, Integer Index) override;
};

class TXPComboBox : public TCustomXPEdit {
public:
    explicit TXPComboBox(platform::TComponent* AOwner);
    ~TXPComboBox() override;

    platform::TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(platform::TComboBoxStyle Value);
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value) { FDropDownCount = std::max<Integer>(1, Value); }
    bool AutoComplete = true;
    platform::TNotifyEvent OnDropDown;

    TXPListBoxStrings& Items() { return FList->Items(); }
    const TXPListBoxStrings& Items() const { return FList->Items(); }
    bool Sorted() const { return FList->Sorted(); }
    void SetSorted(bool Value) { FList->SetSorted(Value); }
    bool AlphaNumericSorting() const { return FList->AlphaNumericSorting(); }
    void SetAlphaNumericSorting(bool Value) { FList->SetAlphaNumericSorting(Value); }
    TXPPopupListBox* PopupList() const { return FList; }

    Integer GetItemIndex() const { return FList->ItemIndex(); }
    // Selects an entry (an index past the end selects the last) and copies its text.
    void SetItemIndex(Integer Index);
    void ClearItems() { Items().Clear(); }
    bool DroppedDown() const { return FDroppedDown; }
    void SetDroppedDown(bool Open);
    // Rows the open list shows.
    Integer DropDownRows() const;

    // A pick-only combo box refuses a non-empty text that is not an item.
    void SetText(const std::string& Value) override;
    std::string GetScriptValue() const override { return Text(); }
    void SetScriptValue(const std::string& Value) override;

    void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    bool MouseWheel(platform::TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) override;
    void DoExit() override;
    void GetEditRect(platform::TRect& Rect) const override;
    void Paint(platform::HDC Dc) override;
    // The auto-complete timer (fired by the event loop; tests fire it by hand).
    platform::TTimer& CompleteTimer() { return *FTimer; }
    void ClickButton();
    platform::TRect ButtonRect() const;

protected:
    void Change() override;
    void EnabledChanged() override;

private:
    friend class TXPPopupListBox;
    void SyncIndexToText();
    void AutoCompleteNow();
    TXPPopupListBox* FList;
    platform::TTimer* FTimer;
    platform::TComboBoxStyle FStyle = platform::TComboBoxStyle::csDropDownList;
    Integer FDropDownCount = 8;
    bool FDroppedDown = false;
    bool FClosedByPress = false;
    bool FCompleting = false;
    bool FSettingFromOutside = false;
    std::string FLastSeen;
    std::string FSearch;
    std::uint32_t FLastSearchTick = 0;
};

}  // namespace trazelle
