// The standard controls: labels, buttons, check boxes, radio buttons and groups, panels,
// bevels, images, edits, memos, combo boxes, list boxes, check list boxes, scroll boxes and
// splitters.
//
// Events fire as the classic controls fire them. Set from code: `TEdit`/`TMemo` text fires
// OnChange; `TCheckBox` state fires OnClick; checking a `TRadioButton` fires its OnClick;
// `TRadioGroup.ItemIndex` fires the group's OnClick; `TComboBox`/`TListBox` `ItemIndex` fires
// nothing. Changed by the user (or by a modal script, which acts as the user): a combo box
// selection fires OnClick and then OnSelect (or OnChange without OnSelect), a list box
// selection OnClick, a check list box tick OnClickCheck.
#pragma once

#include "platform/gui/Controls.h"

#include <string>
#include <vector>

namespace platform {

class TCustomForm;

// ---- label ------------------------------------------------------------------------------
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment = TAlignment::taLeftJustify;
    TTextLayout Layout = TTextLayout::tlTop;
    bool WordWrap = false;
    bool Transparent = false;
    bool ShowAccelChar = true;
    TWinControl* FocusControl = nullptr;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Re-applies Alignment, WordWrap ... to the widget after they changed.
    void Changed();

    std::string GetScriptValue() const override { return Caption(); }
    bool HasScriptValue() const override { return true; }

protected:
    void TextChanged() override;
    void FontChanged() override;
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    void AdjustSize();
    bool FAutoSize = true;
};

// ---- buttons ----------------------------------------------------------------------------
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    // Sets the modal result of the button's form (when not mrNone), then fires OnClick.
    void Click() override;
    Integer ModalResult = 0;
    bool Default = false;
    bool Cancel = false;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

// A button with a kind that gives its caption and modal result.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);
    // Closes the form for bkClose.
    void Click() override;

private:
    TBitBtnKind FKind = TBitBtnKind::bkCustom;
};

// A flat tool button; buttons of one GroupIndex (not 0) on one parent act as radio buttons.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    Integer GroupIndex = 0;
    bool AllowAllUp = false;
    bool Flat = false;
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    void Click() override;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    bool FDown = false;
};

// ---- check box and radio buttons --------------------------------------------------------
enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    TCheckBoxState State() const { return FState; }
    // A change fires OnClick (set from code too).
    void SetState(TCheckBoxState Value);
    bool Checked() const { return FState == TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    bool AllowGrayed = false;
    TAlignment Alignment = TAlignment::taRightJustify;
    // The user's click: unchecked -> checked -> grayed (when allowed) -> unchecked.
    void Toggle();

    // "0", "1" or "2" (grayed); setting also takes "true"/"false"/"checked"/"unchecked"/"grayed".
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    TCheckBoxState FState = TCheckBoxState::cbUnchecked;
};

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    bool Checked() const { return FChecked; }
    // Checking clears the other radio buttons of the same parent and fires OnClick; clearing
    // fires nothing.
    void SetChecked(bool Value);
    TAlignment Alignment = TAlignment::taRightJustify;

    std::string GetScriptValue() const override { return FChecked ? "1" : "0"; }
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    bool FChecked = false;
};

// ---- containers -------------------------------------------------------------------------
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    TRect ClientRect() const override;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
    TRect AlignRect() const override { return ClientRect(); }
};

// A group box with one radio button per item; ItemIndex is the checked one (-1 none).
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;
    TStrings& Items() { return *FItems; }
    const TStrings& Items() const { return *FItems; }
    Integer ItemIndex() const { return FItemIndex; }
    // Limits the value to -1 .. count - 1; a change to an item fires OnClick.
    void SetItemIndex(Integer Value);
    Integer Columns() const { return FColumns; }
    void SetColumns(Integer Value);

    // The checked item's text; setting takes an item's text or "#index".
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    friend class TRadioGroupItems;
    void ItemsChanged();
    void RebuildButtons();
    static std::string StripAccel(const std::string& S);
    std::unique_ptr<TStringList> FItems;
    Integer FItemIndex = -1;
    Integer FColumns = 1;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle { bsNone, bsSingle };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelInner = TBevelCut::bvNone;
    TBevelCut BevelOuter = TBevelCut::bvRaised;
    Integer BevelWidth = 1;
    Integer BorderWidth = 0;
    TBorderStyle BorderStyle = TBorderStyle::bsNone;
    TAlignment Alignment = TAlignment::taCenter;
    bool ShowCaption = true;
    TRect ClientRect() const override;
    // Re-applies the bevels and alignment after they changed.
    void Changed() { WidgetChanged(); }

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape = TBevelShape::bsBox;
    TBevelStyle Style = TBevelStyle::bsLowered;

protected:
    void CreateWidget() override;
};

enum class TStandardIcon { None, Warning, Error, Information, Question };

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    // Takes ownership of the bitmap (the old one is deleted); null clears the picture.
    void SetBitmap(HBITMAP Bitmap);
    HBITMAP Bitmap() const { return FBitmap; }
    void SetStandardIcon(TStandardIcon Icon);
    TStandardIcon StandardIcon() const { return FIcon; }
    bool Stretch = false;
    bool Center = false;
    bool Transparent = false;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    HBITMAP FBitmap{};
    TStandardIcon FIcon = TStandardIcon::None;
};

// ---- edits ------------------------------------------------------------------------------
enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    Integer MaxLength = 0;
    bool ReadOnly = false;
    bool AutoSelect = true;
    bool Modified = false;
    char PasswordChar = 0;
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);

    Integer SelStart() const { return FSelStart; }
    void SetSelStart(Integer Value);
    Integer SelLength() const { return FSelLength; }
    void SetSelLength(Integer Value);
    std::string SelText() const;
    void SetSelText(const std::string& Value);
    void SelectAll();
    void Clear() { SetText(std::string()); }

    // Fires OnChange.
    virtual void Change();
    TNotifyEvent OnChange;

    // Typing by the user (or a script): replaces the whole text, honouring ReadOnly,
    // MaxLength and CharCase; fires OnChange when the text changes.
    void UserSetText(const std::string& Value);
    std::string GetScriptValue() const override { return Text(); }
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

protected:
    void TextChanged() override;
    void DoEnter() override;
    std::string ApplyCharCase(std::string Value) const;
    Integer FSelStart = 0;
    Integer FSelLength = 0;

private:
    TEditCharCase FCharCase = TEditCharCase::ecNormal;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner);

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    // The lines; every change fires OnChange.
    TStrings& Lines() { return *FLines; }
    const TStrings& Lines() const { return *FLines; }
    // The lines joined by CR LF (no break after the last).
    std::string Text() const override;
    void SetText(const std::string& Value) override;
    bool WordWrap = true;
    bool WantReturns = true;
    bool WantTabs = false;
    TScrollStyle ScrollBars = TScrollStyle::ssNone;
    bool WantsKey(std::uint16_t Key) const override;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    friend class TMemoLines;
    void LinesChanged();
    std::unique_ptr<TStringList> FLines;
    bool FSettingFromWidget = false;
};

// ---- lists ------------------------------------------------------------------------------
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16 };
using TOwnerDrawState = unsigned;
// Draws item Index into Rect (control coordinates) on the control's CanvasHandle().
using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, Integer Index, Integer& Height)>;

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;
    TComboBoxStyle Style = TComboBoxStyle::csDropDown;
    TStrings& Items() { return *FItems; }
    const TStrings& Items() const { return *FItems; }
    bool Sorted() const;
    void SetSorted(bool Value);
    Integer DropDownCount = 8;
    Integer MaxLength = 0;
    Integer ItemHeight = 16;

    Integer ItemIndex() const { return FItemIndex; }
    // Selects an item (its text becomes the text; -1 clears both). Fires nothing.
    void SetItemIndex(Integer Value);
    // A drop-down list takes only the text of an item (selecting it); an editable combo
    // takes any text (selecting the item of exactly that text, if any). Fires nothing.
    void SetText(const std::string& Value) override;
    bool DroppedDown = false;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;

    // The user picks an item: OnClick, then OnSelect (or OnChange without OnSelect).
    void UserSelect(Integer Index);
    // The user types into an editable combo box: OnChange.
    void UserEdit(const std::string& Value);
    // The selected item's text (or the typed text); setting takes an item's text, "#index",
    // or any text for an editable combo box.
    std::string GetScriptValue() const override { return Text(); }
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }
    bool WantsKey(std::uint16_t Key) const override;

protected:
    void CreateWidget() override;
    void UpdateWidget() override;

private:
    friend class TComboItems;
    void ItemsChanged();
    std::unique_ptr<TStringList> FItems;
    Integer FItemIndex = -1;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;
    TStrings& Items() { return *FItems; }
    const TStrings& Items() const { return *FItems; }
    bool Sorted() const;
    void SetSorted(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ExtendedSelect = true;
    TListBoxStyle Style = TListBoxStyle::lbStandard;
    Integer ItemHeight = 16;
    Integer Columns = 0;
    Integer TopIndex = 0;

    Integer Count() const { return FItems->Count(); }
    // The focused (single selection: the selected) item, -1 for none. Setting fires nothing.
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    bool Selected(Integer Index) const;
    // Raises EStringListError for an index outside the list.
    void SetSelected(Integer Index, bool Value);
    Integer SelCount() const;
    void ClearSelection();
    void SelectAll();
    // The item at a client point, -1 when there is none (or Count when Existing is false and
    // the point lies below the last item).
    Integer ItemAtPos(TPoint Pos, bool Existing) const;
    TRect ItemRect(Integer Index) const;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    // The device context that OnDrawItem draws on (valid only during the event).
    HDC CanvasHandle() const { return FCanvas; }

    // The user clicks an item: selects it (toggling in a multi-select list) and fires OnClick.
    void UserClick(Integer Index, TShiftState Shift = 0);
    // The selected items' texts (comma text in a multi-select list); setting selects the
    // items of those texts (or "#index") as clicks of the user.
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }
    bool WantsKey(std::uint16_t Key) const override;

    // Paints item Index through OnDrawItem (or the default drawing) into Dc (internal).
    void DrawItem(HDC Dc, Integer Index, TRect Rect, TOwnerDrawState State);

protected:
    void CreateWidget() override;
    void UpdateWidget() override;
    virtual void ItemsChanged();
    std::vector<bool> FSelected;

private:
    friend class TListItems;
    std::unique_ptr<TStringList> FItems;
    Integer FItemIndex = -1;
    bool FMultiSelect = false;
    HDC FCanvas{};
};

class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* AOwner);
};

class TCheckListBox : public TCustomListBox {
public:
    explicit TCheckListBox(TComponent* AOwner);
    bool AllowGrayed = false;
    bool Checked(Integer Index) const { return State(Index) == TCheckBoxState::cbChecked; }
    // Setting from code fires nothing.
    void SetChecked(Integer Index, bool Value);
    TCheckBoxState State(Integer Index) const;
    void SetState(Integer Index, TCheckBoxState Value);
    bool ItemEnabled(Integer Index) const;
    void SetItemEnabled(Integer Index, bool Value);
    TNotifyEvent OnClickCheck;

    // The user ticks or clears an item's box: the state cycles and OnClickCheck fires.
    void UserToggle(Integer Index);
    // The checked items' texts as comma text; setting ticks exactly the items named.
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;

protected:
    void ItemsChanged() override;
    void UpdateWidget() override;

private:
    void CheckIndex(Integer Index) const;
    std::vector<TCheckBoxState> FStates;
    std::vector<bool> FDisabled;
};

// ---- scroll box and splitter ------------------------------------------------------------
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;

protected:
    void CreateWidget() override;
};

enum class TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// A bar between aligned controls; dragging it resizes the control it is aligned against.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* AOwner);
    Integer MinSize = 30;
    bool Beveled = false;
    TResizeStyle ResizeStyle = TResizeStyle::rsPattern;
    TNotifyEvent OnMoved;
    // The control the splitter resizes (the neighbour on its aligned side), or null.
    TControl* FindControl() const;

    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

protected:
    void CreateWidget() override;

private:
    TControl* FControl = nullptr;
    TPoint FDownPos{};
    Integer FStartSize = 0;
    bool FDragging = false;
};

}  // namespace platform
