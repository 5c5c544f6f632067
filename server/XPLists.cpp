/*
 * Draws and drives a list box whose entries carry a text, two caller pointers and a selection
 * mark. The strings own the entries and report edits through Changed to StringsChanged, which
 * corrects the indices, measures again and repaints. Mouse and key handlers move the current entry
 * through SetItemIndex, which clamps, scrolls and fires Click, and they keep the marks of a
 * multiple selection themselves. Layout runs one way: Measure finds row height and widest text,
 * these decide the bars, the bars leave ListWidth and ListHeight, and those bound the scroll
 * positions. So Measure has to run before SetTopIndex.
 */
#include "server/XPLists.h"

#include "platform/core/Messages.h"
#include "platform/gui/PaintHelpers.h"

#include <algorithm>

namespace trazelle {

using namespace platform;

// ---- strings ------------------------------------------------------------------------------

void TXPListBoxStrings::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
}
std::string TXPListBoxStrings::Get(Integer Index) const {
    CheckIndex(Index);
    return FItems[std::size_t(Index)]->Text;
}
void TXPListBoxStrings::Put(Integer Index, const std::string& S) {
    CheckIndex(Index);
    FItems[std::size_t(Index)]->Text = S;
    Changed(Index);
}
// Const, yet the record can be written: the entries are held by pointer, and constness stops
// there. Marks and caller data change this way without a Changed call.
TXPListItem& TXPListBoxStrings::Item(Integer Index) const {
    CheckIndex(Index);
    return *FItems[std::size_t(Index)]->Record;
}
TObject* TXPListBoxStrings::GetObject(Integer Index) const { return Item(Index).StdObject; }
void TXPListBoxStrings::PutObject(Integer Index, TObject* AObject) { Item(Index).StdObject = AObject; }
void TXPListBoxStrings::Insert(Integer Index, const std::string& S) { InsertObject(Index, S, nullptr); }
void TXPListBoxStrings::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
    // Unlike CheckIndex this lets Index equal the count, which appends.
    if (Index < 0 || Index > GetCount()) IndexError(Index);
    auto R = std::make_unique<TXPListItem>();
    R->StdObject = AObject;
    FItems.insert(FItems.begin() + Index, std::make_unique<TEntry>(TEntry{S, std::move(R)}));
    Changed(Index);
}
void TXPListBoxStrings::Delete(Integer Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
    Changed(Index);
}
void TXPListBoxStrings::Clear() {
    FItems.clear();
    // The -1 gets through Changed even inside a batch update, so the list box drops its indices as
    // soon as the entries are gone.
    Changed(-1);
}
int TXPListBoxStrings::Compare(const std::string& A, const std::string& B) const {
    // Strings without a list box use the natural order as well.
    if (!FListBox || FListBox->AlphaNumericSorting()) return AlphaNumericCompare(A, B);
    return CompareAnsiText(A, B, false);
}
Integer TXPListBoxStrings::Add(const std::string& S) { return AddObject(S, nullptr); }
Integer TXPListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
    Integer Index = GetCount();
    if (FSorted) {
        // Binary search: after the last entry not greater than S (duplicates accepted).
        Integer L = 0, H = GetCount();
        // Relies on the entries already being in Compare order. With Pad2 and Pad10 held and
        // another Pad2 added: M = 1 is greater, so H = 1; M = 0 is equal, so L = 1, and the new
        // entry lands behind its twin.
        while (L < H) {
            const Integer M = (L + H) / 2;
            if (Compare(FItems[std::size_t(M)]->Text, S) <= 0)
                L = M + 1;
            else
                H = M;
        }
        Index = L;
    }
    InsertObject(Index, S, AObject);
    return Index;
}
Integer TXPListBoxStrings::AddData(const std::string& S, void* Value) {
    const Integer I = AddObject(S, nullptr);
    // The list box has already been told of the new entry by now, so its StringsChanged runs
    // before Value is in place.
    SetData(I, Value);
    return I;
}
Integer TXPListBoxStrings::IndexOf(const std::string& S) const {
    // A linear scan, because equality here is that of CompareAnsiText while the entries may stand
    // in natural order or unsorted.
    for (Integer I = 0; I < GetCount(); ++I)
        if (CompareAnsiText(FItems[std::size_t(I)]->Text, S, false) == 0) return I;
    return -1;
}
void TXPListBoxStrings::Exchange(Integer A, Integer B) {
    CheckIndex(A);
    CheckIndex(B);
    // Swaps whole entries, so objects, data and selection marks travel with their texts.
    std::swap(FItems[std::size_t(A)], FItems[std::size_t(B)]);
    Changed(std::min(A, B));
}
void TXPListBoxStrings::Sort() {
    // Stable, so entries that compare equal, such as Pad7 and Pad007 in natural order, keep their
    // relative places.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const auto& A, const auto& B) { return Compare(A->Text, B->Text) < 0; });
    Changed(0);
}
void TXPListBoxStrings::SetSorted(bool Value) {
    if (FSorted == Value) return;
    FSorted = Value;
    // Switching sorting off leaves the entries in the order they have.
    if (Value) Sort();
}
void TXPListBoxStrings::SetUpdateState(bool Updating) {
    FUpdating = Updating;
    // One notification from entry 0 stands for the changes held back during the batch. The flag is
    // cleared first, or Changed would swallow this one too.
    if (!Updating) Changed(0);
}
void TXPListBoxStrings::Changed(Integer From) {
    if (FListBox && (!FUpdating || From == -1)) FListBox->StringsChanged(From);
}

// ---- colours ------------------------------------------------------------------------------

void TXPListBoxColors::SetColor(TColor Value) {
    Color = Value;
    if (FOwner) {
        FOwner->SetColor(Value);
        FOwner->Invalidate();
    }
}
void TXPListBoxColors::Assign(const TXPListBoxColors& S) {
    // FOwner is not taken over from S: each colour set keeps repainting its own control.
    SetColor(S.Color);
    FrameColor = S.FrameColor;
    DisabledDarkColor = S.DisabledDarkColor;
    DisabledLightColor = S.DisabledLightColor;
    // SetColor asked for a repaint before the other three colours were set, so this one covers
    // them.
    if (FOwner) FOwner->Invalidate();
}

// ---- list box -----------------------------------------------------------------------------

namespace {
// Thickness in pixels of either bar: the width of the vertical one, the height of the horizontal
// one.
constexpr Integer BarSize = 16;
}

TXPListBox::TXPListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TXPListBoxStrings>(this)), FColors(this) {
    // FItems is built before the body runs, so a Resize caused by this call could already measure
    // it.
    SetBounds(0, 0, 121, 97);
    TabStop = true;
    SetColor(clWindow);
    Measure();
}
TXPListBox::~TXPListBox() = default;

void TXPListBox::Measure() {
    const TTextMeasurer M(Font());
    // At least 1, since RowCount, VerticalBarShown and ItemAtY divide by it.
    FItemHeight = std::max<Integer>(1, M.Height());
    FWidest = 4;
    // The 4 includes the two pixels by which DrawItem indents the text. Every text is measured on
    // each call, so large fills are cheaper inside a batch update.
    for (Integer I = 0; I < FItems->Count(); ++I) FWidest = std::max(FWidest, M.Width(FItems->Get(I)) + 4);
    // Comes last because in automatic mode the answer depends on the new FWidest.
    if (!HorizontalBarShown()) FHorzOffset = 0;
}

void TXPListBox::FontChanged() {
    TCustomControl::FontChanged();
    Measure();
    Invalidate();
}
void TXPListBox::Resize() {
    TCustomControl::Resize();
    Measure();
    // Clamps the old position again for the new height. With 20 entries and top 15, growing from 5
    // to 10 rows moves the top to 10.
    SetTopIndex(FTopIndex);
}

// Counts whole rows only: 97 pixels at 13 each give 7, and the 6 left over do not count.
Integer TXPListBox::RowCount() const { return std::max<Integer>(0, ListHeight() / FItemHeight); }

bool TXPListBox::VerticalBarShown() const {
    switch (ScrollBars) {
        case TXPScrollStyle::pssVertical:
        case TXPScrollStyle::pssBoth: return true;
        case TXPScrollStyle::pssAuto: {
            // The horizontal bar takes rows away and so can bring up the vertical one: at 97
            // pixels and 13 per row, 7 entries fit, but with the bar only 81 / 13 = 6 do.
            const Integer H = ClientHeight() - (HorizontalBarShown() ? BarSize : 0);
            return FItems->Count() > std::max<Integer>(0, H / FItemHeight);
        }
        default: return false;
    }
}
bool TXPListBox::HorizontalBarShown() const {
    switch (ScrollBars) {
        case TXPScrollStyle::pssHorizontal:
        case TXPScrollStyle::pssBoth: return true;
        // Compares with ClientWidth, not ListWidth. ListWidth asks VerticalBarShown, which asks
        // this method, so using it would recurse without end.
        case TXPScrollStyle::pssAuto: return FWidest > ClientWidth();
        default: return false;
    }
}
Integer TXPListBox::ListWidth() const { return ClientWidth() - (VerticalBarShown() ? BarSize : 0); }
Integer TXPListBox::ListHeight() const { return ClientHeight() - (HorizontalBarShown() ? BarSize : 0); }

void TXPListBox::SetHorizontalOffset(Integer Value) {
    // The limit puts the end of the widest text at the right edge: 200 wide in a list of 105 gives
    // at most 95.
    FHorzOffset = std::clamp<Integer>(Value, 0, std::max<Integer>(0, FWidest - ListWidth()));
    Invalidate();
}

void TXPListBox::SetAlphaNumericSorting(bool Value) {
    if (FAlphaNumericSorting == Value) return;
    FAlphaNumericSorting = Value;
    // The binary search in AddObject needs the entries in the order of the current comparison.
    if (Sorted()) FItems->Sort();
}

void TXPListBox::SetSorted(bool Value) {
    FItems->SetSorted(Value);
    Invalidate();
}

void TXPListBox::SetMultiSelect(bool Value) {
    FMultiSelect = Value;
    // With no current entry the index is -1 and this clears every mark.
    if (!Value) ClearAllBut(FItemIndex);
}

void TXPListBox::SetItemIndex(Integer Index) {
    const Integer N = FItems->Count();
    if (Index >= N) Index = N - 1;
    // While the left button is held a negative index means the pointer is above the list, so the
    // first entry is taken instead of none. An empty list always ends at -1.
    if (Index < 0) Index = FLeftHeld && N > 0 ? 0 : -1;
    // Setting the same index again neither scrolls nor clicks.
    if (Index == FItemIndex) return;
    FItemIndex = Index;
    // Scrolls just far enough: with 7 rows from top 0, index 9 gives top 9 - 7 + 1 = 3, which
    // shows 3 to 9.
    if (Index >= 0) {
        if (Index >= FTopIndex + RowCount())
            SetTopIndex(Index - RowCount() + 1);
        else if (Index < FTopIndex)
            SetTopIndex(Index);
    }
    // In single selection the mark follows the index; with multiple selection the callers set the
    // marks.
    if (!FMultiSelect) {
        for (Integer I = 0; I < N; ++I) FItems->Item(I).Selected = I == Index;
    }
    Invalidate();
    // Last, so that a click handler sees the new index and scroll position.
    if (Index >= 0 && !FSuppressClick) Click();
}

void TXPListBox::SetTopIndex(Integer Index) {
    // The upper limit keeps the last page full; when everything fits it is 0.
    FTopIndex = std::clamp<Integer>(Index, 0, std::max<Integer>(0, FItems->Count() - RowCount()));
    Invalidate();
}

bool TXPListBox::Selected(Integer Index) const { return FItems->Item(Index).Selected; }
void TXPListBox::SetSelected(Integer Index, bool Value) {
    FItems->Item(Index).Selected = Value;
    if (FMultiSelect) Invalidate();
}

Integer TXPListBox::ItemAtY(Integer Y) const {
    // Division would round -5 / 13 to 0 and give the top row. One entry above the top lets a drag
    // over the upper edge scroll. The result can lie outside the list, so callers check or clamp
    // it.
    if (Y < 0) return FTopIndex - 1;
    return Y / FItemHeight + FTopIndex;
}

std::string TXPListBox::Text() const { return FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string(); }

void TXPListBox::SetText(const std::string& Value) {
    for (Integer I = 0; I < FItems->Count(); ++I)
        if (FItems->Compare(FItems->Get(I), Value) == 0) {
            SetItemIndex(I);
            return;
        }
    SetItemIndex(-1);
}

void TXPListBox::SetScriptValue(const std::string& Value) {
    const Integer Before = FItems->IndexOf(Value);
    // Thrown before anything changes, whereas SetText answers an unknown text by giving up the
    // current entry.
    if (Before < 0) throw EInvalidOperation("No item \"" + Value + "\" in " + Name());
    SetItemIndex(Before);
}

void TXPListBox::SelectRange(Integer From, Integer To, bool Value) {
    if (From > To) std::swap(From, To);
    // Clips both ends, so an index of -1 or one left over from a longer list does no harm.
    // Repainting is left to the caller.
    for (Integer I = std::max<Integer>(From, 0); I <= To && I < FItems->Count(); ++I) FItems->Item(I).Selected = Value;
}

void TXPListBox::ClearAllBut(Integer Keep) {
    for (Integer I = 0; I < FItems->Count(); ++I) FItems->Item(I).Selected = I == Keep;
    Invalidate();
}

void TXPListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != TMouseButton::mbLeft || FItems->Count() == 0) return;
    if (CanFocus() && ParentForm() && !Focused()) SetFocus();
    FLeftHeld = true;
    // A press below the last row takes the last entry.
    const Integer Index = std::clamp<Integer>(ItemAtY(Y), 0, FItems->Count() - 1);
    SetItemIndex(Index);
    // With Shift the anchor stays, so the range runs from the earlier press to this one.
    if (!(Shift & ssShift)) FAnchor = FItemIndex;
    FLastExtended = FItemIndex;
    if (!FMultiSelect) return;
    // Ctrl alone, or any press without extended selection, flips one entry and leaves the others.
    // FDragValue keeps the outcome for a drag that follows.
    if (((Shift & ssCtrl) && !(Shift & ssShift)) || !ExtendedSelect) {
        TXPListItem& It = FItems->Item(FItemIndex);
        It.Selected = !It.Selected;
        FDragValue = It.Selected;
    } else {
        ClearAllBut(FItemIndex);
        FDragValue = true;
        // With the anchor at 2, Shift and a press on 5 mark 2 to 5.
        if (Shift & ssShift) SelectRange(FAnchor, FItemIndex, true);
    }
    Invalidate();
}

void TXPListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    const Integer Under = ItemAtY(Y);
    FHotIndex = Under >= 0 && Under < FItems->Count() ? Under : -1;
    if (!FLeftHeld || FItems->Count() == 0) return;
    const Integer Index = std::clamp<Integer>(Under, 0, FItems->Count() - 1);
    // Moves within one row stop here, otherwise the toggling below would run again for each of
    // them.
    if (Index == FItemIndex) return;
    if (FMultiSelect && ExtendedSelect) {
        // Entries between the last extended one and the new one toggle back, then the range
        // from the anchor takes the drag value.
        for (Integer I = std::min(FLastExtended, Index); I <= std::max(FLastExtended, Index); ++I)
            if (I != FLastExtended) FItems->Item(I).Selected = !FItems->Item(I).Selected;
        // FDragValue is false when the press unmarked its entry, so such a drag unmarks the range.
        SelectRange(FAnchor, Index, FDragValue);
        FLastExtended = Index;
    }
    SetItemIndex(Index);
}

void TXPListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == TMouseButton::mbLeft) FLeftHeld = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TXPListBox::MouseWheel(TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) {
    TCustomControl::MouseWheel(Shift, WheelDelta, MousePos);
    // Truncates toward zero: a delta of 60 scrolls nothing, -240 gives -2 and moves 6 entries down
    // at step 3.
    const Integer Lines = WheelDelta / 120;
    if (Lines != 0) {
        // Ctrl alone moves a page less one row, so a row of the old page stays in view.
        const Integer Step = (Shift & (ssShift | ssCtrl | ssAlt)) == ssCtrl ? std::max<Integer>(RowCount() - 1, 1) : 3;
        SetTopIndex(FTopIndex - Lines * Step);
    }
    return true;
}

bool TXPListBox::WantsKey(std::uint16_t Key) const { return Key >= VK_LEFT && Key <= VK_DOWN; }

void TXPListBox::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    // Space, the paging keys, End, Home and the arrows have adjacent codes, so one range test
    // covers them.
    if (Key < VK_SPACE || Key > VK_DOWN) {
        TCustomControl::KeyDown(Key, Shift);
        return;
    }
    const Integer N = FItems->Count();
    if (N == 0) return;
    const Integer Cur = FItemIndex;
    Integer Index = Cur;
    switch (Key) {
        case VK_SPACE:
            if (!ExtendedSelect && Cur >= 0) FItems->Item(Cur).Selected = !FItems->Item(Cur).Selected;
            break;
        case VK_PRIOR: Index = std::max<Integer>(Cur - (RowCount() - 1), 0); break;
        // May pass the end; SetItemIndex brings it back to the last entry.
        case VK_NEXT: Index = Cur + RowCount() - 1; break;
        case VK_END: Index = N - 1; break;
        case VK_HOME: Index = 0; break;
        case VK_LEFT:
        case VK_UP: Index = std::max<Integer>(Cur - 1, 0); break;
        case VK_RIGHT:
        case VK_DOWN: Index = Cur + 1; break;
        default: break;
    }
    SetItemIndex(Index);
    if (FMultiSelect && (Shift & ssShift) && ExtendedSelect) {
        // Unmark first, then mark, as the two ranges can overlap. Anchor 2, last 5, now 4: 4 to 5
        // go off, 2 to 4 come on, and only 5 has lost its mark.
        SelectRange(FLastExtended, FItemIndex, false);
        SelectRange(FAnchor, FItemIndex, true);
    } else {
        // Without extended selection the marks made with the space bar survive moving about.
        if (ExtendedSelect) ClearAllBut(FItemIndex);
        FAnchor = FItemIndex;
    }
    FLastExtended = FItemIndex;
    Invalidate();
    // Marks the key as handled. An empty list returned earlier and left it untouched.
    Key = 0;
}

void TXPListBox::StringsChanged(Integer From) {
    if (From == -1) {
        FItemIndex = FHotIndex = -1;
        FTopIndex = 0;
    } else if (FItems->Count() == 0) {
        FItemIndex = FHotIndex = -1;
    }
    // Set directly rather than through SetItemIndex, so an edit of the list fires no Click.
    if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
    Measure();
    SetTopIndex(FTopIndex);
    Invalidate();
}

void TXPListBox::DrawItem(HDC Dc, Integer Index) {
    // Relative to the top entry: index 6 with top 4 and height 13 covers 26 to 39. The left edge
    // moves out by the horizontal offset and the clip region cuts it.
    const TRect Row{-FHorzOffset, (Index - FTopIndex) * FItemHeight, ListWidth(),
                    (Index - FTopIndex + 1) * FItemHeight};
    const bool Sel = FItems->Item(Index).Selected;
    TColor Back, Fore;
    // Set by Paint before the rows are drawn. The disabled look uses two colours and swaps them
    // for a selected row.
    if (FPaintEnabled) {
        Back = Sel ? clHighlight : FColors.Color;
        Fore = Sel ? clHighlightText : Font().Color();
    } else {
        Back = Sel ? FColors.DisabledDarkColor : FColors.DisabledLightColor;
        Fore = Sel ? FColors.DisabledLightColor : FColors.DisabledDarkColor;
    }
    FillSolidRect(Dc, Row, Back);
    DrawTextInRect(Dc, TRect{Row.Left + 2, Row.Top, Row.Right, Row.Bottom}, FItems->Get(Index), Font(), Fore,
                   TAlignment::taLeftJustify);
}

void TXPListBox::Paint(HDC Dc) {
    FPaintEnabled = ControlAndParentsEnabled(this);
    const int Saved = SaveDC(Dc);
    // Cuts off a partly visible last row and scrolled texts, which would otherwise run into the
    // bars.
    IntersectClipRect(Dc, 0, 0, ListWidth(), ListHeight());
    Integer Y = 0;
    for (Integer I = FTopIndex; I < FItems->Count() && Y < ListHeight(); ++I, Y += FItemHeight) DrawItem(Dc, I);
    FillSolidRect(Dc, TRect{0, Y, ListWidth(), ListHeight()},
                  FPaintEnabled ? FColors.Color : FColors.DisabledLightColor);
    if (Focused()) {
        // Without a current entry the focus frame goes to entry 0. An entry scrolled out of view
        // gives a row outside the clip region.
        const Integer Row = (FItemIndex >= 0 ? FItemIndex : 0) - FTopIndex;
        const TRect F{0, Row * FItemHeight, ListWidth(), (Row + 1) * FItemHeight};
        DrawFocusRect(Dc, &F);
    }
    // The bars lie outside the clip region, so it has to go first.
    RestoreDC(Dc, Saved);
    // Scroll bars: a track with a thumb sized to the visible part.
    if (VerticalBarShown()) {
        const TRect Bar{ListWidth(), 0, ClientWidth(), ListHeight()};
        FillSolidRect(Dc, Bar, clScrollBar);
        const Integer N = std::max<Integer>(FItems->Count(), 1);
        const Integer H = Bar.Height();
        // 20 entries, 7 rows and 97 pixels give 97 * 7 / 20 = 33. N is at least 1, which keeps an
        // empty list from dividing by zero.
        const Integer ThumbH = std::max<Integer>(8, H * std::min(RowCount(), N) / N);
        // At the last top position, 13 in that case, this is (97 - 33) * 13 / 13 = 64, and the
        // thumb ends exactly at 97.
        const Integer ThumbY = (H - ThumbH) * FTopIndex / std::max<Integer>(1, N - RowCount());
        TRect Thumb{Bar.Left + 1, ThumbY, Bar.Right - 1, ThumbY + ThumbH};
        FillSolidRect(Dc, Thumb, clBtnFace);
        DrawEdge(Dc, &Thumb, EDGE_RAISED, BF_RECT);
    }
    // Spans the full client width and so fills the corner below the vertical bar.
    if (HorizontalBarShown()) FillSolidRect(Dc, TRect{0, ListHeight(), ClientWidth(), ClientHeight()}, clScrollBar);
    if (Flat) FrameSolidRect(Dc, ClientRect(), FColors.FrameColor);
}

}  // namespace trazelle
