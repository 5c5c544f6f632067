// Menus: items in a tree (an item frees its sub-items), the main menu of a form and popup
// menus. Setting Checked fires nothing; Click fires OnClick (and checks an auto-check item).
#pragma once

#include "platform/gui/Controls.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

using TShortCut = std::uint16_t;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    std::string Caption;
    std::string Hint;
    bool Enabled = true;
    bool Visible = true;
    bool Default = false;
    bool AutoCheck = false;
    bool RadioItem = false;
    Integer GroupIndex = 0;
    TShortCut ShortCut = 0;
    TNotifyEvent OnClick;

    bool Checked() const { return FChecked; }
    // Checks or clears the item; checking a radio item clears the others of its group.
    void SetChecked(bool Value);
    bool IsLine() const { return Caption == "-"; }

    TMenuItem* Parent() const { return FParent; }
    Integer Count() const { return static_cast<Integer>(FItems.size()); }
    TMenuItem* Items(Integer Index) const;
    TMenuItem* operator[](Integer Index) const { return Items(Index); }
    // Adds an item as the last sub-item (the item must not be in another menu).
    void Add(TMenuItem* Item);
    void Insert(Integer Index, TMenuItem* Item);
    // Takes an item out of this menu without freeing it.
    void Remove(TMenuItem* Item);
    // Frees the sub-item at Index.
    void Delete(Integer Index);
    void Clear();
    Integer IndexOf(const TMenuItem* Item) const;
    // The sub-item whose caption, without "&" marks, equals the text without regard to case.
    TMenuItem* Find(const std::string& ACaption) const;
    Integer MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

    virtual void Click();

private:
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    bool FChecked = false;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* Items() const { return FItems; }
    // Finds an item anywhere in the menu by its shortcut and clicks it; answers whether one was.
    bool IsShortCut(TShortCut Key);

private:
    TMenuItem* FItems;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    bool AutoPopup = true;
    // The control whose right click popped the menu up.
    TComponent* PopupComponent = nullptr;
    TNotifyEvent OnPopup;
    // Fires OnPopup and shows the menu at a screen position. On a real display the chosen
    // item is clicked; in headless mode the modal script may choose one (Modal.h).
    virtual void Popup(Integer X, Integer Y);
};

// Builds a shortcut from a key and shift state (classic encoding: Shift 0x2000, Ctrl 0x4000,
// Alt 0x8000 over the key code).
TShortCut ShortCut(std::uint16_t Key, TShiftState Shift);
// "&File" -> "File".
std::string StripHotkey(const std::string& Caption);

}  // namespace platform
