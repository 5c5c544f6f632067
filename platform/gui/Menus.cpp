/*
 * Holds menus as a tree of items in which each parent owns its children, and runs the chosen item
 * through TMenuItem::Click. A choice comes from a shortcut, from a script or from a Qt menu built
 * afresh for each popup. The Qt menu is a temporary picture of the tree, and a map leads from its
 * actions back to the items.
 */
#include "platform/gui/Menus.h"

#include "platform/gui/Application.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Modal.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <map>

namespace platform {

// "&File" gives "File" and "A&&B" gives "A&B"; a lone "&" at the end is dropped.
std::string StripHotkey(const std::string& Caption) {
    std::string R;
    for (size_t I = 0; I < Caption.size(); ++I) {
        if (Caption[I] == '&' && I + 1 < Caption.size())
            ++I;
        else if (Caption[I] == '&')
            continue;
        R += Caption[I];
    }
    return R;
}

// The key sits in the low byte and the modifiers in the top bits: 'S' (0x53) with ssCtrl gives
// 0x4053, and with ssShift as well 0x6053.
TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) {
    TShortCut R = Key & 0xFF;
    if (Shift & ssShift) R |= 0x2000;
    if (Shift & ssCtrl) R |= 0x4000;
    if (Shift & ssAlt) R |= 0x8000;
    return R;
}

// ---- item -------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Each child is taken off the list and loses its parent before it is freed; otherwise its own
// destructor would call Remove on the list being emptied here.
TMenuItem::~TMenuItem() {
    if (FParent) FParent->Remove(this);
    while (!FItems.empty()) {
        TMenuItem* Last = FItems.back();
        FItems.pop_back();
        Last->FParent = nullptr;
        Last->Free();
    }
}

TMenuItem* TMenuItem::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EInvalidOperation("Menu index out of range");
    return FItems[static_cast<size_t>(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// Index may equal Count(), which appends. An item must be removed from its old parent first. The
// walk up the parents prevents a cycle, which would make the recursive searches below endless.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
    if (!Item) return;
    if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
    for (TMenuItem* P = this; P; P = P->FParent)
        if (P == Item) throw EInvalidOperation("A menu item cannot contain itself");
    if (Index < 0 || Index > Count()) throw EInvalidOperation("Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

// Unlinks without freeing: the item then belongs to the caller. An item not in the list is
// ignored.
void TMenuItem::Remove(TMenuItem* Item) {
    const auto It = std::find(FItems.begin(), FItems.end(), Item);
    if (It == FItems.end()) return;
    FItems.erase(It);
    Item->FParent = nullptr;
}

void TMenuItem::Delete(Integer Index) {
    TMenuItem* Item = Items(Index);
    Remove(Item);
    Item->Free();
}

void TMenuItem::Clear() {
    while (!FItems.empty()) Delete(Count() - 1);
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
    const auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
    const std::string Want = StripHotkey(ACaption);
    for (TMenuItem* I : FItems)
        if (CompareAnsiText(StripHotkey(I->Caption), Want, false) == 0) return I;
    return nullptr;
}

// Checking a radio item unchecks the others of its group under the same parent. They are written
// directly, without going through SetChecked again. Unchecking affects no other item.
void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    if (Value && RadioItem && FParent)
        for (TMenuItem* I : FParent->FItems)
            if (I != this && I->RadioItem && I->GroupIndex == GroupIndex) I->FChecked = false;
}

void TMenuItem::Click() {
    if (!Enabled) return;
    // The check changes before the handler runs, so OnClick sees the new state.
    if (AutoCheck) SetChecked(!FChecked);
    if (OnClick) OnClick(this);
}

// ---- menus ------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TMenu::~TMenu() { FItems->Free(); }

namespace {
TMenuItem* FindShortCut(TMenuItem* Root, TShortCut Key) {
    for (Integer I = 0; I < Root->Count(); ++I) {
        TMenuItem* Item = Root->Items(I);
        // A hidden or disabled item takes its whole submenu out of the search. An item with
        // children does not match by itself.
        if (!Item->Visible || !Item->Enabled) continue;
        if (Item->ShortCut == Key && Item->Count() == 0) return Item;
        if (TMenuItem* Found = FindShortCut(Item, Key)) return Found;
    }
    return nullptr;
}

TMenuItem* FindByCaption(TMenuItem* Root, const std::string& Caption) {
    // This level is searched before any submenu, so a direct item wins over a nested one with the
    // same caption, even one that stands earlier.
    if (TMenuItem* Direct = Root->Find(Caption)) return Direct;
    for (Integer I = 0; I < Root->Count(); ++I)
        if (TMenuItem* Found = FindByCaption(Root->Items(I), Caption)) return Found;
    return nullptr;
}

void BuildQMenu(QMenu* Menu, TMenuItem* Root, std::map<QAction*, TMenuItem*>& Actions) {
    for (Integer I = 0; I < Root->Count(); ++I) {
        TMenuItem* Item = Root->Items(I);
        if (!Item->Visible) continue;
        if (Item->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        if (Item->Count() > 0) {
            QMenu* Sub = Menu->addMenu(ToQt(Item->Caption));
            Sub->setEnabled(Item->Enabled);
            BuildQMenu(Sub, Item, Actions);
            continue;
        }
        QAction* A = Menu->addAction(ToQt(Item->Caption));
        A->setEnabled(Item->Enabled);
        // Must come before setChecked, which Qt ignores on an action that is not checkable.
        A->setCheckable(Item->Checked() || Item->AutoCheck || Item->RadioItem);
        A->setChecked(Item->Checked());
        // Separators and submenu headings are not entered in the map, so just items without
        // children can be chosen.
        Actions[A] = Item;
    }
}
}  // namespace

bool TMenu::IsShortCut(TShortCut Key) {
    if (TMenuItem* Item = FindShortCut(FItems, Key)) {
        Item->Click();
        return true;
    }
    return false;
}

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(Integer X, Integer Y) {
    // Runs first so that the handler can still change the items that are searched or shown.
    if (OnPopup) OnPopup(this);
    if (TModalScript::Instance().Active() || Application().Headless()) {
        const std::string Choice = TModalScript::Instance().TakePopupChoice();
        // An empty choice stands for a menu closed without picking anything.
        if (Choice.empty()) return;
        TMenuItem* Item = FindByCaption(Items(), Choice);
        if (!Item) throw EModalScriptError("Popup menu " + Name() + " has no item \"" + Choice + "\"");
        Item->Click();
        return;
    }
    TApplication::EnsureGui();
    QMenu Menu;
    std::map<QAction*, TMenuItem*> Actions;
    BuildQMenu(&Menu, Items(), Actions);
    // Blocks until the menu closes and answers null if it was dismissed. The item's handler
    // therefore runs after the menu has gone.
    QAction* Chosen = Menu.exec(QPoint(X, Y));
    if (!Chosen) return;
    const auto It = Actions.find(Chosen);
    if (It != Actions.end()) It->second->Click();
}

}  // namespace platform
