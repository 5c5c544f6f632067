/*
 * Joins an edit field to a pop-up list and keeps the text and the list's item index in step in
 * both directions. Choosing in the list writes the text, while typing looks the text up and moves
 * the index. Three flags keep these two paths from feeding each other: FDroppedDown lets the list
 * write into the text, FSettingFromOutside marks text set by code, and FCompleting marks text set
 * by auto-completion. Typing also starts a short timer that ends in AutoCompleteNow. Opening goes
 * through SetDroppedDown, and closing ends in the list's CloseUp.
 */
#include "server/XPCombo.h"

#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/gui/Forms.h"

#include <algorithm>

namespace trazelle {

using namespace platform;

namespace {
// Pixels. ButtonRect, and through it the hit test and the edit area, as well as the arrow's size,
// all follow from this value.
constexpr Integer ButtonWidth = 15;
// Folds only the letters A to Z and leaves other bytes alone, so accented letters match only in
// the same case.
std::string Lower(std::string S) {
    for (char& C : S)
        if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
    return S;
}
// An empty P matches every string, which is why AutoCompleteNow tests for empty text itself.
bool StartsNoCase(const std::string& S, const std::string& P) {
    return P.size() <= S.size() && Lower(S.substr(0, P.size())) == Lower(P);
}
}  // namespace

// ---- pop-up -------------------------------------------------------------------------------

TXPPopupListBox::TXPPopupListBox(TComponent* AOwner) : TXPListBox(AOwner) {
    Flat = true;
    Colors().FrameColor = clWindowFrame;
    SetVisible(false);
    TabStop = false;
}

// Writes through the edit base class instead of the combo box's own SetText, which would look the
// text up and set the index again. FSettingFromOutside makes Change leave the index and the
// completion timer alone meanwhile. Nothing is copied while the list is closed, when the index did
// not change or when no item is chosen.
void TXPPopupListBox::SetItemIndex(Integer Index) {
    const Integer Old = ItemIndex();
    TXPListBox::SetItemIndex(Index);
    // A move by key or press reaches the combo box's text at once.
    if (Combo && Combo->FDroppedDown && ItemIndex() != Old && ItemIndex() >= 0) {
        Combo->FSettingFromOutside = true;
        Combo->TCustomXPEdit::SetText(Items().Get(ItemIndex()));
        Combo->FSettingFromOutside = false;
    }
}

// Clearing FDroppedDown first makes a nested or repeated call return at once, and stops
// SetItemIndex from copying text while SetText below syncs the index. With Accept false the text
// stays as it is at that moment, including an item SetItemIndex has already copied into it.
void TXPPopupListBox::CloseUp(bool Accept) {
    if (!Combo || !Combo->FDroppedDown) return;
    Combo->FDroppedDown = false;
    SetVisible(false);
    if (Accept && ItemIndex() >= 0) Combo->SetText(Items().Get(ItemIndex()));
    Combo->Invalidate();
}

void TXPPopupListBox::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    const TShiftState Mods = Shift & (ssShift | ssCtrl | ssAlt);
    if (Key == VK_RETURN && Mods == 0) return CloseUp(true);
    if (Key == VK_ESCAPE && Mods == 0) return CloseUp(false);
    if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END || Key == VK_UP || Key == VK_DOWN)
        return TXPListBox::KeyDown(Key, Shift);
    if (Combo) Combo->KeyDown(Key, Shift);
}

void TXPPopupListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // The base list handles the release first, so CloseUp accepts the index that handling leaves
    // behind.
    TXPListBox::MouseUp(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft) CloseUp(true);
}

void TXPPopupListBox::DrawItem(HDC Dc, Integer Index) {
    // Always in the enabled colours; the item index carries the focus rectangle.
    const bool Saved = FPaintEnabled;
    FPaintEnabled = true;
    TXPListBox::DrawItem(Dc, Index);
    FPaintEnabled = Saved;
    if (Index == ItemIndex()) {
        // The row is counted from the first visible item: item 7 with item 5 on top and rows 16
        // high spans 32 to 48. The rectangle is drawn after the item because DrawFocusRect inverts
        // what is already there.
        const TRect R{0, (Index - TopIndex()) * ItemHeight(), ListWidth(), (Index - TopIndex() + 1) * ItemHeight()};
        DrawFocusRect(Dc, &R);
    }
}

// ---- combo box ----------------------------------------------------------------------------

TXPComboBox::TXPComboBox(TComponent* AOwner) : TCustomXPEdit(AOwner) {
    SetWidth(145);
    FList = new TXPPopupListBox(this);
    FList->SetName("PopupList");
    // The list reaches the text and the open flag through this pointer; without it CloseUp and the
    // copying in SetItemIndex do nothing.
    FList->Combo = this;
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    // Completion waits 100 ms after the last typed change, as Change restarts the timer each time
    // and AutoCompleteNow stops it.
    FTimer->SetInterval(100);
    FTimer->SetOnTimer([this](TObject*) { AutoCompleteNow(); });
    Cursor = TCursor::crArrow;
}
TXPComboBox::~TXPComboBox() = default;

void TXPComboBox::SetStyle(TComboBoxStyle Value) {
    // Any style other than csDropDownList is stored as csDropDown, so the rest of the class deals
    // with just these two.
    FStyle = Value == TComboBoxStyle::csDropDownList ? Value : TComboBoxStyle::csDropDown;
    Cursor = FStyle == TComboBoxStyle::csDropDownList ? TCursor::crArrow : TCursor::crIBeam;
    Invalidate();
}

// Makes the list's index follow the text, or clears it when no item matches. The open flag is
// lowered for the duration because the list would otherwise write its item into the text being
// looked up, and then put back, since the list may really be open.
void TXPComboBox::SyncIndexToText() {
    const Integer I = Items().IndexOf(Text());
    const bool Old = FDroppedDown;
    FDroppedDown = false;  // no copy back while syncing
    if (I != FList->ItemIndex()) {
        FList->SetItemIndex(I < 0 ? -1 : I);
        if (I < 0 && FList->ItemIndex() >= 0) FList->SetItemIndex(-1);
    }
    FDroppedDown = Old;
}

// In the list-only style a text that is not an item is ignored without notice, but an empty text
// is accepted and clears the field. SetScriptValue throws for an unlisted value instead.
void TXPComboBox::SetText(const std::string& Value) {
    if (FStyle == TComboBoxStyle::csDropDownList && !Value.empty() && Items().IndexOf(Value) < 0) return;
    FSettingFromOutside = true;
    TCustomXPEdit::SetText(Value);
    FSettingFromOutside = false;
    SyncIndexToText();
}

void TXPComboBox::SetScriptValue(const std::string& Value) {
    if (FStyle == TComboBoxStyle::csDropDownList && Items().IndexOf(Value) < 0)
        throw EInvalidOperation("No item \"" + Value + "\" in " + Name());
    SetText(Value);
}

// Clamps to the last item, and any negative index clears both index and text. With five items 9
// becomes 4; with none, 0 becomes -1. Callers such as the wheel and the arrow keys rely on this
// and pass the current index plus one unchecked.
void TXPComboBox::SetItemIndex(Integer Index) {
    const Integer N = Items().Count();
    if (Index >= N) Index = N - 1;
    FList->SetItemIndex(Index < 0 ? -1 : Index);
    FSettingFromOutside = true;
    TCustomXPEdit::SetText(FList->ItemIndex() >= 0 ? Items().Get(FList->ItemIndex()) : std::string());
    FSettingFromOutside = false;
}

void TXPComboBox::Change() {
    if (!FSettingFromOutside && FStyle == TComboBoxStyle::csDropDown && AutoComplete && !FCompleting) {
        // Switching off and on again restarts the interval, so quick typing leads to one
        // completion after the last key.
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
    }
    if (!FSettingFromOutside) SyncIndexToText();
    TCustomXPEdit::Change();
}

// Completes the typed text to the first item that starts with it. FLastSeen keeps what was typed,
// not the completed text: after "Re" has become "Red", deleting the added "d" gives "Re" again,
// which equals FLastSeen, so the completion does not come straight back.
void TXPComboBox::AutoCompleteNow() {
    FTimer->SetEnabled(false);
    const std::string T = Text();
    if (T.size() < FLastSeen.size()) {
        FLastSeen = T;  // the user deleted: only remembered
        return;
    }
    if (T == FLastSeen) return;
    FLastSeen = T;
    for (Integer I = 0; I < Items().Count(); ++I) {
        const std::string S = Items().Get(I);
        if (!T.empty() && StartsNoCase(S, T)) {
            FCompleting = true;
            SetTextInternal(S);
            SyncIndexToText();
            // Selects just the part that was added, here from 3 to 2 for "Red" completed from
            // "Re", so that the next typed character replaces it.
            SetSelection(Integer(S.size()), Integer(T.size()));
            FCompleting = false;
            Invalidate();
            return;
        }
    }
}

// At least one row, so that an empty list still opens with a visible height.
Integer TXPComboBox::DropDownRows() const { return std::max<Integer>(1, std::min(FDropDownCount, Items().Count())); }

void TXPComboBox::SetDroppedDown(bool Open) {
    if (Open == FDroppedDown) return;
    if (Open) {
        // Called before the rows are counted, so a handler can fill or change the items and the
        // list is sized for them.
        if (OnDropDown) OnDropDown(this);
        FDroppedDown = true;
        // Below the combo box on the screen, moved left or up to stay inside the work area.
        const Integer W = Width();
        // The list gets its plain size first, because whether it shows a horizontal bar is asked
        // of it at that width; the bar then adds 16. Five rows of 16 give 82, or 98 with the bar.
        FList->SetBounds(0, 0, W, DropDownRows() * FList->ItemHeight() + 2);
        const Integer H = FList->Height() + (FList->HorizontalBarShown() ? 16 : 0);
        const platform::TPoint P = ClientToScreen(platform::TPoint{0, Height()});
        const TRect Work = Screen().WorkAreaRect();
        // In a work area from 0 to 1000, a list 145 wide that would start at 900 moves to 855. The
        // outer maximum lets the left and top edges win when the list does not fit at all.
        const Integer X = std::max<Integer>(Work.Left, std::min<Integer>(P.X, Work.Right - W));
        const Integer Y = std::max<Integer>(Work.Top, std::min<Integer>(P.Y, Work.Bottom - H));
        FList->SetBounds(X, Y, W, H);
        FList->SetVisible(true);
        // The text may have been set before the items were filled in, so the index is looked up
        // again on opening.
        SyncIndexToText();
    } else {
        FList->CloseUp(false);
    }
    Invalidate();
}

// At a width of 145 the button covers columns 128 to 142; the right edge is exclusive, as in the
// hit test in MouseDown.
TRect TXPComboBox::ButtonRect() const { return TRect{Width() - 2 - ButtonWidth, 2, Width() - 2, Height() - 2}; }

void TXPComboBox::GetEditRect(TRect& Rect) const {
    TCustomXPEdit::GetEditRect(Rect);
    // Leaves one column free between text and button, the one in which Paint draws the separating
    // line.
    Rect.Right = ButtonRect().Left - 1;
}

// Uses up the mark left by a press that closed the list, so one call does nothing and the next one
// toggles again.
void TXPComboBox::ClickButton() {
    if (FClosedByPress) {
        FClosedByPress = false;
        return;
    }
    SetDroppedDown(!FDroppedDown);
}

void TXPComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == TMouseButton::mbLeft && FDroppedDown) {
        // A press on the combo box while its list is down closes it; the click that follows
        // does not open it again.
        FList->CloseUp(false);
        FClosedByPress = true;
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    const TRect B = ButtonRect();
    const bool OnButton = X >= B.Left && X < B.Right && Y >= B.Top && Y < B.Bottom;
    // In the list-only style the whole field acts as the button. The edit class's mouse handling
    // is bypassed on this path, so focus is taken here.
    if (Button == TMouseButton::mbLeft && (OnButton || FStyle == TComboBoxStyle::csDropDownList)) {
        if (CanFocus() && ParentForm() && !Focused()) SetFocus();
        TCustomControl::MouseDown(Button, Shift, X, Y);
        ClickButton();
        return;
    }
    FClosedByPress = false;
    TCustomXPEdit::MouseDown(Button, Shift, X, Y);
}

// An open list gets the wheel itself. When closed, each event moves one item whatever the size of
// the delta; moving up stops at item 0, since -1 would clear the choice.
bool TXPComboBox::MouseWheel(TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) {
    if (FDroppedDown) return FList->MouseWheel(Shift, WheelDelta, MousePos);
    TCustomControl::MouseWheel(Shift, WheelDelta, MousePos);
    if (WheelDelta > 0) SetItemIndex(std::max<Integer>(GetItemIndex() - 1, 0));
    if (WheelDelta < 0) SetItemIndex(GetItemIndex() + 1);
    return true;
}

void TXPComboBox::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    if (Key == VK_DOWN && (Shift & ssAlt)) {
        ClickButton();
        Key = 0;
        return;
    }
    if (FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR ||
                         Key == VK_NEXT || Key == VK_HOME || Key == VK_END)) {
        FList->KeyDown(Key, Shift);
        // Zero marks the key as used up, so that it gets no further handling.
        Key = 0;
        return;
    }
    const Integer N = Items().Count();
    if (FStyle == TComboBoxStyle::csDropDownList) {
        switch (Key) {
            case VK_END: SetItemIndex(N - 1); break;
            case VK_HOME: SetItemIndex(0); break;
            case VK_RIGHT:
            case VK_DOWN: SetItemIndex(GetItemIndex() + 1); break;
            case VK_LEFT:
            case VK_UP: SetItemIndex(std::max<Integer>(GetItemIndex() - 1, 0)); break;
            default: break;
        }
        // In the list-only style every key that gets this far is swallowed, including those the
        // switch does not know, so the edit class never gets to change the text.
        Key = 0;
        return;
    }
    if (Key == VK_UP || Key == VK_DOWN) {
        SetItemIndex(Key == VK_UP ? std::max<Integer>(GetItemIndex() - 1, 0) : GetItemIndex() + 1);
        // The whole text is selected after a step, so typing replaces the item just chosen.
        SelectAll();
        Key = 0;
        return;
    }
    TCustomXPEdit::KeyDown(Key, Shift);
}

void TXPComboBox::KeyPress(char& Key) {
    if (FStyle != TComboBoxStyle::csDropDownList) return TCustomXPEdit::KeyPress(Key);
    if (OnKeyPress) OnKeyPress(this, Key);
    if (Key == 0 || static_cast<unsigned char>(Key) < 32 || Items().Count() == 0) return;
    // Incremental search: keys within half a second of each other build one search text.
    const std::uint32_t Now = GetTickCount();
    // The unsigned difference stays right when the tick counter wraps around to zero. A key that
    // finds nothing is not added to FSearch, but it does renew the time limit.
    const std::string Search = Now - FLastSearchTick <= 500 ? FSearch + Key : std::string(1, Key);
    FLastSearchTick = Now;
    for (Integer I = 0; I < Items().Count(); ++I)
        if (StartsNoCase(Items().Get(I), Search)) {
            SetItemIndex(I);
            FSearch = Search;
            return;
        }
    // Repeating one letter steps through the items that start with it. With Red, Rose and Tan, a
    // first "r" picks Red; a quick second one searches for "rr", finds nothing, and goes on after
    // Red to Rose. The search starts at the top only when the last item is current.
    if (FSearch.empty() || FSearch.find_first_not_of(Key) == std::string::npos) {
        const Integer From = GetItemIndex() >= Items().Count() - 1 ? 0 : GetItemIndex() + 1;
        for (Integer I = From; I < Items().Count(); ++I)
            if (StartsNoCase(Items().Get(I), std::string(1, Key))) {
                SetItemIndex(I);
                return;
            }
    }
}

void TXPComboBox::DoExit() {
    // The list closes before the base class handles the exit, so exit handlers find it closed. The
    // text is not set again.
    if (FDroppedDown) FList->CloseUp(false);
    TCustomXPEdit::DoExit();
}

void TXPComboBox::EnabledChanged() {
    if (!Enabled() && FDroppedDown) FList->CloseUp(false);
    TCustomXPEdit::EnabledChanged();
}

void TXPComboBox::Paint(HDC Dc) {
    TCustomXPEdit::Paint(Dc);
    const TRect B = ButtonRect();
    if (!Transparent()) {
        HPEN P = CreatePen(PS_SOLID, 1, ColorToRGB(Colors().Color()));
        HPEN Old = SelectObject(Dc, P);
        MoveToEx(Dc, B.Left - 1, B.Top, nullptr);
        LineTo(Dc, B.Left - 1, B.Bottom);
        SelectObject(Dc, Old);
        DeleteObject(P);
    }
    // While the list is open, its DrawItem shows the focus rectangle on the current item instead.
    if (FStyle == TComboBoxStyle::csDropDownList && Focused() && !FDroppedDown) {
        TRect R;
        GetEditRect(R);
        DrawFocusRect(Dc, &R);
    }
    // A transparent combo box shows its button only while it has the focus, though the button area
    // takes clicks either way.
    if (!Transparent() || Focused()) {
        TRect Face = B;
        FillSolidRect(Dc, Face, clBtnFace);
        DrawEdge(Dc, &Face, FDroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        // A filled downward triangle half the button wide.
        const Integer W = ButtonWidth / 2, Cx = (B.Left + B.Right) / 2, Cy = (B.Top + B.Bottom) / 2;
        HBRUSH Br = CreateSolidBrush(ColorToRGB(ControlAndParentsEnabled(this) ? clBtnText : clGrayText));
        HPEN NoPen = CreatePen(PS_SOLID, 1, ColorToRGB(ControlAndParentsEnabled(this) ? clBtnText : clGrayText));
        HBRUSH OldB = SelectObject(Dc, Br);
        HPEN OldP = SelectObject(Dc, NoPen);
        // With a button width of 15, W is 7 and the integer divisions give a triangle from 3 left
        // to 3 right of the centre and from 1 above to 1 below it.
        const POINT Tri[3] = {{Cx - W / 2, Cy - W / 4}, {Cx + W / 2, Cy - W / 4}, {Cx, Cy + W / 4}};
        Polygon(Dc, Tri, 3);
        SelectObject(Dc, OldB);
        SelectObject(Dc, OldP);
        DeleteObject(Br);
        DeleteObject(NoPen);
    }
}

}  // namespace trazelle
