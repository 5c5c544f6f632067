/*
 * Keeps, paints and hit-tests the rows of a list box and can order them so that R9 comes before
 * R10. Text changes go through the box's strings object, which edits the entries the box owns; the
 * natural strings also hold a shadow copy of the texts, index for index, which they search and
 * read. Changing the sort or multi-select mode empties the entries and refills them through that
 * same strings object. Painting and hit-testing walk the same measured heights from the top index,
 * so a click finds the row drawn there.
 */
#include "server/MarvekStdCtrls.h"

#include "server/XPUtils.h"

#include <algorithm>

namespace trazelle {

using namespace platform;

namespace {
bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }
// Gives a character's sort key: letters lose their case, and the punctuation that ASCII places
// after the digits drops below them. '_' becomes 12, so "A_1" sorts before "A1", although ASCII
// has '1' (49) before '_' (95).
unsigned char Fold(char Ch) {
    auto C = static_cast<unsigned char>(Ch);
    if (C >= 'a' && C <= 'z') return static_cast<unsigned char>(C - 'a' + 'A');
    if (C >= ':' && C <= '@') return static_cast<unsigned char>(C - ':' + 1);  // 1 .. 7
    if (C >= '[' && C <= '`') return static_cast<unsigned char>(C - '[' + 8);  // 8 .. 13
    if (C >= '{' && C <= '~') return static_cast<unsigned char>(C - '{' + 15);  // 15 .. 18
    return C;
}
std::size_t DigitRun(std::string_view S, std::size_t From) {
    std::size_t E = From;
    while (E < S.size() && IsDigitChar(S[E])) ++E;
    return E - From;
}
int Sign(int V) { return V < 0 ? -1 : V > 0 ? 1 : 0; }
[[noreturn]] void ListIndexError(Integer Index) {
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

// Walks both texts to the first character whose keys differ and decides there, treating digits as
// parts of numbers. The result is negative, zero or positive; an empty text comes before a filled
// one.
int ListBoxNaturalCompare(std::string_view A, std::string_view B) {
    if (A.empty() || B.empty()) return Sign(int(A.size()) - int(B.size()));
    for (std::size_t I = 0;; ++I) {
        const unsigned char Fa = Fold(A[I]), Fb = Fold(B[I]);
        if (Fa == Fb) {
            // One text has run out without a difference, so the shorter comes first: "R1" before
            // "R12". Returning here also keeps the next pass from indexing past an end. Equal
            // lengths give 0, as for "r1" and "R1".
            if (I + 1 >= A.size() || I + 1 >= B.size()) return Sign(int(A.size()) - int(B.size()));
            continue;
        }
        const bool Da = IsDigitChar(A[I]), Db = IsDigitChar(B[I]);
        const bool PrevDigits = I > 0 && IsDigitChar(A[I - 1]) && IsDigitChar(B[I - 1]);
        if (Da && Db) {
            // From the first difference on, the longer run of digits wins, and the digits
            // themselves count only when the runs are equally long. "R9" against "R10" gives runs
            // of 1 and 2, so R9 comes first.
            const std::size_t Ra = DigitRun(A, I), Rb = DigitRun(B, I);
            if (Ra != Rb) return Ra > Rb ? 1 : -1;
            return Fa < Fb ? -1 : 1;
        }
        // The numbers agreed so far and only one goes on, which makes it the larger. "R12" against
        // "R1A" differs at '2' and 'A'; by key alone R12 would come first, but here it goes after
        // R1A.
        if (Da && PrevDigits) return 1;
        if (Db && PrevDigits) return -1;
        return Fa < Fb ? -1 : 1;
    }
}

// ---- base strings -------------------------------------------------------------------------

Integer TListBoxStrings::GetCount() const { return Integer(FListBox->Entries().size()); }
std::string TListBoxStrings::Get(Integer Index) const {
    FListBox->CheckIndex(Index);
    return FListBox->Entries()[std::size_t(Index)].Text;
}
void TListBoxStrings::Put(Integer Index, const std::string& S) {
    // An index out of range is ignored here, whereas Get throws.
    if (Index < 0 || Index >= GetCount()) return;
    const Integer Sel = FListBox->ItemIndex();
    FListBox->Entries()[std::size_t(Index)].Text = S;
    if (FListBox->ItemIndex() != Sel) FListBox->SetItemIndex(Sel);
    FListBox->Invalidate();
}
TObject* TListBoxStrings::GetObject(Integer Index) const {
    FListBox->CheckIndex(Index);
    return FListBox->Entries()[std::size_t(Index)].Data;
}
void TListBoxStrings::PutObject(Integer Index, TObject* AObject) {
    FListBox->CheckIndex(Index);
    FListBox->Entries()[std::size_t(Index)].Data = AObject;
}
void TListBoxStrings::Insert(Integer Index, const std::string& S) {
    auto& E = FListBox->Entries();
    // An index out of range moves to the nearer end instead of failing.
    Index = std::clamp<Integer>(Index, 0, Integer(E.size()));
    E.insert(E.begin() + Index, TMarvekCustomListBox::TEntry{S, nullptr, false});
    FListBox->Invalidate();
}
void TListBoxStrings::Delete(Integer Index) {
    auto& E = FListBox->Entries();
    if (Index < 0 || Index >= Integer(E.size())) return;
    E.erase(E.begin() + Index);
    // Removing the last row while it is current moves the current index up one: of three rows with
    // index 2, two remain and the index becomes 1. When no row is left it becomes -1.
    if (FListBox->ItemIndex() >= Integer(E.size())) FListBox->SetItemIndex(Integer(E.size()) - 1);
    FListBox->Invalidate();
}
void TListBoxStrings::Clear() {
    FListBox->Entries().clear();
    FListBox->SetItemIndex(-1);
    FListBox->SetTopIndex(0);
    FListBox->Invalidate();
}
Integer TListBoxStrings::Add(const std::string& S) {
    const Integer Index = GetCount();
    // The qualified call stays with the base Insert even in a derived object. This Add appends
    // whatever the box's Sorted says.
    TListBoxStrings::Insert(Index, S);
    return Index;
}

// ---- natural strings ----------------------------------------------------------------------

std::string TMarvekListBoxStrings::Get(Integer Index) const {
    // Insert lengthens the entries before the shadow, so a read in between could pass the count
    // check and still overrun the shadow; the second test covers that.
    if (Index < 0 || Index >= GetCount() || std::size_t(Index) >= FShadow.size()) return std::string();
    return FShadow[std::size_t(Index)];
}
void TMarvekListBoxStrings::Put(Integer Index, const std::string& S) {
    if (Index < 0 || Index >= GetCount()) return;
    TListBoxStrings::Put(Index, S);
    FShadow[std::size_t(Index)] = S;
}
void TMarvekListBoxStrings::Insert(Integer Index, const std::string& S) {
    // Clamped before the base call, which raises the count, so that entries and shadow receive the
    // text at the same index.
    Index = std::clamp<Integer>(Index, 0, GetCount());
    TListBoxStrings::Insert(Index, S);
    FShadow.insert(FShadow.begin() + Index, S);
}
// Binary search for the first text not below the new one; the shadow must already be in order.
// With R1, R2, R10 and the new text R9, the middle R2 is smaller, Low becomes 2, and R9 goes in
// before R10. A text equal to existing ones goes ahead of them.
Integer TMarvekListBoxStrings::SortedInsertIndex(const std::string& Text) const {
    if (FShadow.empty()) return 0;
    Integer Low = 0, High = Integer(FShadow.size()) - 1;
    while (Low < High) {
        const Integer Mid = (Low + High) / 2;
        if (ListBoxNaturalCompare(Text, FShadow[std::size_t(Mid)]) <= 0)
            High = Mid;
        else
            Low = Mid + 1;
    }
    // The search ends on the last index at most, so a text beyond every other needs this step to
    // be appended.
    if (ListBoxNaturalCompare(FShadow[std::size_t(Low)], Text) < 0) ++Low;
    return Low;
}
Integer TMarvekListBoxStrings::Add(const std::string& S) {
    const Integer Index = FListBox->Sorted() ? SortedInsertIndex(S) : GetCount();
    Insert(Index, S);
    return Index;
}
void TMarvekListBoxStrings::Delete(Integer Index) {
    if (Index < 0 || Index >= GetCount()) return;
    TListBoxStrings::Delete(Index);
    FShadow.erase(FShadow.begin() + Index);
}
void TMarvekListBoxStrings::Clear() {
    TListBoxStrings::Clear();
    FShadow.clear();
}

// ---- list box -----------------------------------------------------------------------------

TMarvekCustomListBox::TMarvekCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
    SetBounds(0, 0, 121, 97);
    TabStop = true;
    SetColor(clWindow);
}
TMarvekCustomListBox::~TMarvekCustomListBox() = default;

void TMarvekCustomListBox::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= Integer(FEntries.size())) ListIndexError(Index);
}

// Refills the entries under the current mode, carrying objects and selected flags along. The
// current row is found again by its text, because sorting may move it; among duplicates the first
// is taken.
void TMarvekCustomListBox::RecreateEntries() {
    std::vector<TEntry> Saved;
    // The entries must be moved out before Clear, which would destroy them and also reset the top
    // and current index.
    Saved.swap(FEntries);
    const Integer Top = FTopIndex;
    const std::string Current =
        FItemIndex >= 0 && FItemIndex < Integer(Saved.size()) ? Saved[std::size_t(FItemIndex)].Text : "";
    FItems->Clear();
    for (const TEntry& E : Saved) {
        // Add answers where the text really landed, which in a sorted box need not be the end; the
        // object and flag must follow it there.
        const Integer I = FItems->Add(E.Text);
        FEntries[std::size_t(I)].Data = E.Data;
        FEntries[std::size_t(I)].Selected = E.Selected;
    }
    ++FRecreateCount;
    FTopIndex = Top;
    // Set directly, since SetItemIndex would overwrite the flags just restored in a single-select
    // box.
    FItemIndex = -1;
    for (Integer I = 0; I < Integer(FEntries.size()); ++I)
        if (!Current.empty() && FEntries[std::size_t(I)].Text == Current) {
            FItemIndex = I;
            break;
        }
    Invalidate();
}

void TMarvekCustomListBox::SetSorted(bool Value) {
    if (FSorted == Value) return;
    // Must change before the refill, because Add asks the box whether it is sorted. Switching
    // sorting off leaves the rows in their present order.
    FSorted = Value;
    RecreateEntries();
}

void TMarvekCustomListBox::SetMultiSelect(bool Value) {
    if (FMultiSelect == Value) return;
    FMultiSelect = Value;
    RecreateEntries();
}

// Any index out of range means no current row. In single-select mode the flags follow the index,
// so -1 clears them all; in multi-select mode they are left alone.
void TMarvekCustomListBox::SetItemIndex(Integer Value) {
    if (Value < -1 || Value >= Integer(FEntries.size())) Value = -1;
    FItemIndex = Value;
    if (!FMultiSelect)
        for (Integer I = 0; I < Integer(FEntries.size()); ++I) FEntries[std::size_t(I)].Selected = I == Value;
    Invalidate();
}

void TMarvekCustomListBox::SetTopIndex(Integer Value) {
    FTopIndex = std::clamp<Integer>(Value, 0, std::max<Integer>(0, Integer(FEntries.size()) - 1));
    Invalidate();
}

bool TMarvekCustomListBox::Selected(Integer Index) const {
    CheckIndex(Index);
    return FEntries[std::size_t(Index)].Selected;
}
void TMarvekCustomListBox::SetSelected(Integer Index, bool Value) {
    CheckIndex(Index);
    if (!FMultiSelect) {
        SetItemIndex(Value ? Index : -1);
        return;
    }
    FEntries[std::size_t(Index)].Selected = Value;
    Invalidate();
}

// Adds up row heights from the top index, as rows may differ in height. With rows of 16 and top
// index 2, a Y of 20 falls in the second row shown, giving 3. Below the last row the answer is -1,
// or the entry count when Existing is false.
Integer TMarvekCustomListBox::ItemAtPos(platform::TPoint Pos, bool Existing) const {
    if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight()) return -1;
    Integer Y = 0;
    for (Integer I = FTopIndex; I < Integer(FEntries.size()) && Y < ClientHeight(); ++I) {
        Integer H = ItemHeight;
        const_cast<TMarvekCustomListBox*>(this)->MeasureItem(I, H);
        if (Pos.Y >= Y && Pos.Y < Y + H) return I;
        Y += H;
    }
    return Existing ? -1 : Integer(FEntries.size());
}

void TMarvekCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft) return;
    const Integer I = ItemAtPos(platform::TPoint{X, Y}, true);
    if (I < 0) return;
    // Ctrl toggles just this row and keeps the others; a plain click in a multi-select box leaves
    // only the clicked row selected.
    if (FMultiSelect && (Shift & ssCtrl)) {
        FEntries[std::size_t(I)].Selected = !FEntries[std::size_t(I)].Selected;
        FItemIndex = I;
        Invalidate();
    } else {
        if (FMultiSelect)
            for (auto& E : FEntries) E.Selected = false;
        SetItemIndex(I);
        if (FMultiSelect) FEntries[std::size_t(I)].Selected = true;
    }
    // Comes last, so that click handlers see the new selection.
    Click();
}

void TMarvekCustomListBox::MeasureItem(Integer Index, Integer& Height) {
    Height = ItemHeight;
    // Only the variable style lets the handler change the height; otherwise ItemHeight stands.
    if (Style == TListBoxStyle::lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TMarvekCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
    if (OnDrawItem && Style != TListBoxStyle::lbStandard) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    const bool Sel = (State & odSelected) != 0;
    FillSolidRect(FCanvas, Rect, Sel ? clHighlight : Color());
    SetBkMode(FCanvas, TRANSPARENT);
    SetTextColor(FCanvas, ColorToRGB(Sel ? clHighlightText : Font().Color()));
    HFONT F = CreateControlFont(Font());
    HFONT Old = SelectObject(FCanvas, F);
    RECT T{Rect.Left + 2, Rect.Top, Rect.Right, Rect.Bottom};
    DrawText(FCanvas, FItems->Get(Index), &T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // GDI does not delete a font still selected into a device context, so the old one goes back
    // first.
    SelectObject(FCanvas, Old);
    DeleteObject(F);
}

void TMarvekCustomListBox::Paint(HDC Dc) {
    FillSolidRect(Dc, ClientRect(), Color());
    // DrawItem draws on this context, which is set only while the rows are painted.
    FCanvas = Dc;
    Integer Y = 0;
    for (Integer I = FTopIndex; I < Integer(FEntries.size()) && Y < ClientHeight(); ++I) {
        Integer H = ItemHeight;
        MeasureItem(I, H);
        TOwnerDrawState State = FEntries[std::size_t(I)].Selected ? TOwnerDrawState(odSelected) : 0u;
        if (I == FItemIndex && Focused()) State |= odFocused;
        const TRect R{0, Y, ClientWidth(), Y + H};
        DrawItem(I, R, State);
        if (State & odFocused) DrawFocusRect(Dc, &R);
        Y += H;
    }
    FCanvas = HDC{};
    // Drawn last, so that no row covers the border.
    FrameSolidRect(Dc, ClientRect(), clBtnShadow);
}

std::string TMarvekCustomListBox::GetScriptValue() const {
    return FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
}
void TMarvekCustomListBox::SetScriptValue(const std::string& Value) {
    // Looks for an exact match, case included, and then acts like a click on that row; a value not
    // in the list throws.
    for (Integer I = 0; I < Integer(FEntries.size()); ++I)
        if (FItems->Get(I) == Value) {
            SetItemIndex(I);
            Click();
            return;
        }
    throw EInvalidOperation("No item \"" + Value + "\" in " + Name());
}

TMarvekListBox::TMarvekListBox(TComponent* AOwner) : TMarvekCustomListBox(AOwner) {
    // The base constructor has already installed plain strings, which ignore Sorted; these take
    // their place.
    ReplaceItems(std::make_unique<TMarvekListBoxStrings>(this));
}

}  // namespace trazelle
