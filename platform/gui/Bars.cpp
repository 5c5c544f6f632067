/*
 * Keeps toolbar items registered with a manager and shows them on dock bars through links. The bar
 * stores no positions: LinkRect works out the layout from the links on each call, and painting and
 * hit testing both use it, so a click meets the button that is drawn there. A mouse click or a
 * matching shortcut ends in the item's Click, which switches a checked button before its OnClick
 * runs.
 */
#include "platform/gui/Bars.h"

#include "platform/core/Text.h"
#include "platform/gui/PaintHelpers.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {}  // namespace

TBarItemLink& TBarItemLinks::Add(TBarItem* Item, bool BeginGroup) {
    FLinks.push_back(TBarItemLink{Item, BeginGroup});
    return FLinks.back();
}
void TBarItemLinks::Remove(TBarItem* Item) {
    // Drops every link to the item, as the same item may have been added more than once.
    std::erase_if(FLinks, [Item](const TBarItemLink& L) { return L.Item == Item; });
}

TBarItem::TBarItem(TComponent* AOwner) : TComponent(AOwner) {
    if (auto* M = dynamic_cast<TBarManager*>(AOwner)) SetBarManager(M);
}
TBarItem::~TBarItem() { SetBarManager(nullptr); }

// Keeps FManager and the manager's item list in step: the item leaves the old list before it joins
// the new one, and the early return prevents a double entry.
void TBarItem::SetBarManager(TBarManager* Value) {
    if (FManager == Value) return;
    if (FManager) std::erase(FManager->FItems, this);
    FManager = Value;
    if (FManager) FManager->FItems.push_back(this);
}

void TBarItem::Click() {
    if (Enabled && OnClick) OnClick(this);
}

void TBarButton::SetDown(bool Value) {
    if (FDown == Value) return;
    if (!Value && GroupIndex > 0 && !AllowAllUp) return;  // one of a group stays down
    FDown = Value;
    if (Value && GroupIndex > 0 && BarManager()) {
        // The others are cleared through FDown directly, because SetDown(false) would be refused
        // by the group test above.
        for (Integer I = 0; I < BarManager()->ItemCount(); ++I)
            if (auto* B = dynamic_cast<TBarButton*>(BarManager()->Items(I));
                B && B != this && B->GroupIndex == GroupIndex)
                B->FDown = false;
    }
}

void TBarButton::Click() {
    if (!Enabled) return;
    // The state changes before OnClick, so the handler reads the new value. Clicking the down
    // button of a group without AllowAllUp leaves it down, yet OnClick still runs.
    if (ButtonStyle == TBarButtonStyle::bsChecked) SetDown(!FDown);
    TBarItem::Click();
}

TBarManager::TBarManager(TComponent* AOwner) : TComponent(AOwner) {}
TBarManager::~TBarManager() {
    // Walks a copy, since SetBarManager(nullptr) erases the item from FItems during the loop. The
    // items are detached here, not freed.
    for (TBarItem* I : std::vector<TBarItem*>(FItems)) I->SetBarManager(nullptr);
}

TBarItem* TBarManager::ItemByName(const std::string& Name) const {
    for (TBarItem* I : FItems)
        if (CompareAnsiText(I->Name(), Name, false) == 0) return I;
    return nullptr;
}

bool TBarManager::ExecuteShortCut(std::uint16_t Key, TShiftState Shift) {
    // Mouse button bits are dropped, but the modifiers must match exactly: Ctrl+Shift+S does not
    // trigger an item set to Ctrl+S.
    const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
    for (TBarItem* I : FItems)
        if (I->ShortCutKey != 0 && I->ShortCutKey == Key && I->ShortCutShift == Mods && I->Enabled && I->Visible) {
            I->Click();
            return true;
        }
    return false;
}

TDockBar::TDockBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 300, 26);
    SetColor(clBtnFace);
}

// Must reserve room under the same conditions as Paint draws. With 16-pixel images and captions
// off, an item with an image gets 6 + 18 = 24; an item without one has its caption measured even
// then.
Integer TDockBar::ButtonWidth(const TBarItem& Item) const {
    Integer W = 6;
    TImageList* Images = BarManager ? BarManager->Images : nullptr;
    if (Images && Item.ImageIndex >= 0) W += Images->Width + 2;
    if (ShowCaptions || !Images || Item.ImageIndex < 0) {
        HDC Dc = CreateCompatibleDC(HDC{});
        SIZE Sz{};
        GetTextExtentPoint32(Dc, Item.Caption, &Sz);
        DeleteDC(Dc);
        W += Sz.cx + 6;
    }
    if (dynamic_cast<const TBarSubItem*>(&Item)) W += 8;
    return W;
}

// Adds up the widths of the visible links before Index. With two items 24 wide, the first spans 2
// to 26 and the second starts at 27, or at 33 when it begins a group. A hidden item takes no room
// and its group gap is lost with it; it gives an empty rectangle, as does an index out of range.
TRect TDockBar::LinkRect(Integer Index) const {
    Integer X = 2;
    for (Integer I = 0; I < ItemLinks.Count(); ++I) {
        const TBarItemLink& L = ItemLinks.Items(I);
        if (!L.Item || !L.Item->Visible) {
            if (I == Index) return TRect{};
            continue;
        }
        if (L.BeginGroup && I > 0) X += 6;
        const Integer W = ButtonWidth(*L.Item);
        if (I == Index) return TRect{X, 2, X + W, Height() - 2};
        X += W + 1;
    }
    return TRect{};
}

Integer TDockBar::LinkAt(Integer X, Integer Y) const {
    for (Integer I = 0; I < ItemLinks.Count(); ++I) {
        const TRect R = LinkRect(I);
        // Empty rectangles are skipped, so a returned index has a visible item, which MouseUp
        // relies on when it calls Click.
        if (!R.IsEmpty() && X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return I;
    }
    return -1;
}

void TDockBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft) FPressed = LinkAt(X, Y);
    Invalidate();
}

void TDockBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    // The press is cleared before Click, so a repaint during the handler no longer shows the
    // button as pressed.
    const Integer Pressed = FPressed;
    FPressed = -1;
    Invalidate();
    // A click is a press and release on the same link.
    if (Pressed >= 0 && LinkAt(X, Y) == Pressed) ItemLinks.Items(Pressed).Item->Click();
}

void TDockBar::Paint(HDC Dc) {
    FillSolid(Dc, ClientRect(), Color());
    RECT Edge = ClientRect();
    DrawEdge(Dc, &Edge, BDR_RAISEDINNER, BF_RECT);
    SetBkMode(Dc, TRANSPARENT);
    TImageList* Images = BarManager ? BarManager->Images : nullptr;
    for (Integer I = 0; I < ItemLinks.Count(); ++I) {
        const TRect R = LinkRect(I);
        // Also keeps links without an item away from the code below, which uses Item unchecked.
        if (R.IsEmpty()) continue;
        const TBarItem* Item = ItemLinks.Items(I).Item;
        if (ItemLinks.Items(I).BeginGroup && I > 0) {
            // The line stands inside the group gap: for a button starting at 33 after one ending
            // at 26, it is drawn at 29.
            RECT Sep{R.Left - 4, R.Top + 1, R.Left - 2, R.Bottom - 1};
            DrawEdge(Dc, &Sep, EDGE_ETCHED, BF_LEFT);
        }
        const auto* Button = dynamic_cast<const TBarButton*>(Item);
        const bool Down = (Button && Button->Down()) || I == FPressed;
        if (Down) {
            FillSolid(Dc, R, cl3DLight);
            RECT E = R;
            DrawEdge(Dc, &E, BDR_SUNKENOUTER, BF_RECT);
        }
        Integer X = R.Left + 3;
        if (Images && Item->ImageIndex >= 0) {
            Images->Draw(Dc, X, R.Top + (R.Height() - Images->Height) / 2, Item->ImageIndex);
            X += Images->Width + 2;
        }
        if (ShowCaptions || !Images || Item->ImageIndex < 0) {
            SetTextColor(Dc, ColorToRGB(Item->Enabled ? clBtnText : clGrayText));
            RECT T{X + 2, R.Top, R.Right, R.Bottom};
            DrawText(Dc, Item->Caption, &T, DT_SINGLELINE | DT_VCENTER);
        }
        if (dynamic_cast<const TBarSubItem*>(Item)) {
            const Integer Cx = R.Right - 7, Cy = (R.Top + R.Bottom) / 2;
            const POINT Tri[3] = {{Cx - 3, Cy - 1}, {Cx + 3, Cy - 1}, {Cx, Cy + 2}};
            HBRUSH B = CreateSolidBrush(ColorToRGB(clBtnText));
            HBRUSH Old = SelectObject(Dc, B);
            Polygon(Dc, Tri, 3);
            // A brush must not be deleted while it is selected into a device context, so the old
            // one goes back first.
            SelectObject(Dc, Old);
            DeleteObject(B);
        }
    }
}

}  // namespace platform
