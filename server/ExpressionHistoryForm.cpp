/*
 * Shows the recent expressions in a borderless popup and returns the one the user presses.
 * ShowHistoryPopup builds the form from the shared list, places it and runs it modally; the form
 * copies the entries and gives their display texts to a grid it owns. The grid scrolls by whole
 * rows of differing heights and reports through OnPress and OnClose, which the form turns into a
 * chosen index and a modal result. Rows are addressed by the same index in the grid's texts, its
 * heights and the form's entries, so these must stay in step.
 */
#include "server/ExpressionHistoryForm.h"

#include "platform/core/Messages.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/PaintHelpers.h"
#include "services/query/ExpressionHistoryServices.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace trazelle {

namespace {

constexpr Integer RowPadding = 4;  // above and below a row's lines together
constexpr Integer MaxPopupHeight = 320;

// Counts line breaks plus one, so an empty text still takes one line and a trailing break adds an
// empty one. Paint splits the text by the same rule.
Integer LineCount(const std::string& Text) {
    return 1 + static_cast<Integer>(std::count(Text.begin(), Text.end(), '\n'));
}

}  // namespace

// ---- the grid --------------------------------------------------------------------------------

TExpressionHistoryGrid::TExpressionHistoryGrid(platform::TComponent* AOwner) : platform::TCustomControl(AOwner) {
    TabStop = true;
    SetColor(platform::clWindow);
    SetWindowScrollBars(false, true);
}

Integer TExpressionHistoryGrid::LineHeight() const {
    // Kept at 1 or more, so that row heights stay positive and PageRows has a usable divisor.
    return std::max<Integer>(platform::TextExtentIn(Font(), "Xg").cy, 1);
}

void TExpressionHistoryGrid::SetRows(std::vector<std::string> Texts) {
    FTexts = std::move(Texts);
    const Integer Line = LineHeight();
    FHeights.clear();
    // Heights are stored with the font in force at this call: at a line height of 13 a one-line
    // row takes 17 pixels and a three-line row 43. A font changed later needs SetRows again.
    for (const std::string& T : FTexts) FHeights.push_back(LineCount(T) * Line + RowPadding);
    // An empty list has no focused row, marked by -1; otherwise the first row starts focused. FTop
    // must be reset before the scroll bar is updated, because the bar takes its position from it.
    FFocused = FTexts.empty() ? -1 : 0;
    FHot = -1;
    FTop = 0;
    UpdateScrollBar();
    Invalidate();
}

Integer TExpressionHistoryGrid::RowHeight(Integer Row) const {
    return Row >= 0 && Row < RowCount() ? FHeights[std::size_t(Row)] : 0;
}

platform::TRect TExpressionHistoryGrid::RowRect(Integer Row) const {
    if (Row < 0 || Row >= RowCount()) return {};
    Integer Top = 0;
    // Positions count from the top row, which sits at 0. Rows scrolled off above get negative
    // tops: with FTop 2 and rows of 17 pixels, row 0 starts at -34.
    if (Row >= FTop)
        for (Integer I = FTop; I < Row; ++I) Top += FHeights[std::size_t(I)];
    else
        for (Integer I = Row; I < FTop; ++I) Top -= FHeights[std::size_t(I)];
    return {0, Top, ClientRect().Width(), Top + FHeights[std::size_t(Row)]};
}

Integer TExpressionHistoryGrid::RowAt(Integer X, Integer Y) const {
    const platform::TRect Client = ClientRect();
    if (X < 0 || X >= Client.Width() || Y < 0) return -1;
    Integer Top = 0;
    // Walks down from the top row, adding up heights, since rows differ in height. A point below
    // the last row falls out of the loop and gives -1.
    for (Integer I = FTop; I < RowCount(); ++I) {
        const Integer Bottom = Top + FHeights[std::size_t(I)];
        if (Y < Bottom) return I;
        Top = Bottom;
    }
    return -1;
}

Integer TExpressionHistoryGrid::PageRows() const {
    // Counts rows as if each had one line, so a page is an estimate when rows are taller. At least
    // 1, so that paging still moves in a very low grid.
    return std::max<Integer>(ClientRect().Height() / (LineHeight() + RowPadding), 1);
}

// Finds the first row of the last screenful by filling the client height from the end. Heights 17,
// 17, 43, 17 in 70 pixels leave 53, then 10, which is too little for the next 17, so the answer is
// 2. When not even the last row fits, that row is the answer; an empty grid gives 0.
Integer TExpressionHistoryGrid::LastTopRow() const {
    Integer Room = ClientRect().Height();
    Integer Row = RowCount();
    while (Row > 0 && Room >= FHeights[std::size_t(Row - 1)]) Room -= FHeights[std::size_t(--Row)];
    return std::min(Row, std::max<Integer>(RowCount() - 1, 0));
}

void TExpressionHistoryGrid::SetTopRow(Integer Row) {
    // Callers may pass a row out of range, as the wheel and the scroll bar do at either end; it is
    // brought back here, so the last screenful is not scrolled past.
    Row = std::clamp<Integer>(Row, 0, LastTopRow());
    if (Row == FTop) return;
    FTop = Row;
    UpdateScrollBar();
    Invalidate();
}

void TExpressionHistoryGrid::SetFocusedRow(Integer Row) {
    if (Row < 0 || Row >= RowCount()) return;
    FFocused = Row;
    // Scrolled so that the row is shown whole (or its top, when it is taller than the grid).
    if (Row < FTop) {
        SetTopRow(Row);
    } else {
        Integer Top = Row;
        // Takes in rows above the focused one while they fit, but stops at the present top, so a
        // row already in full view causes no scrolling. With rows of 17 in 60 pixels, FTop 0 and
        // row 5 focused, rows 4 and 3 still fit and row 3 becomes the top.
        Integer Room = ClientRect().Height() - FHeights[std::size_t(Row)];
        while (Top > FTop && Room >= FHeights[std::size_t(Top - 1)]) Room -= FHeights[std::size_t(--Top)];
        SetTopRow(Top);
    }
    Invalidate();
}

void TExpressionHistoryGrid::SetHotRow(Integer Row) {
    // Mouse moves arrive far more often than the row changes, so an unchanged row is not
    // repainted.
    if (Row == FHot) return;
    FHot = Row;
    Invalidate();
}

void TExpressionHistoryGrid::UpdateScrollBar() {
    if (TScrollBarState* Bar = ScrollBar(platform::SB_VERT)) {
        // The bar counts rows, not pixels: its range is 0 to the last allowed top row, which lets
        // a thumb position be used directly as FTop. It is hidden when everything fits.
        const Integer Last = LastTopRow();
        Bar->Shown = Last > 0;
        Bar->Min = 0;
        Bar->Max = static_cast<int>(Last);
        Bar->Pos = static_cast<int>(std::min(FTop, Last));
        ScrollBarsChanged();
    }
}

void TExpressionHistoryGrid::Resize() {
    platform::TCustomControl::Resize();
    // A taller grid lowers the last allowed top row, so FTop is pulled back to avoid empty space
    // at the bottom.
    FTop = std::min(FTop, LastTopRow());
    UpdateScrollBar();
}

void TExpressionHistoryGrid::MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X,
                                       Integer Y) {
    platform::TCustomControl::MouseDown(Button, Shift, X, Y);
    const Integer Row = RowAt(X, Y);
    if (Row >= 0) SetFocusedRow(Row);
    // Reported with -1 too when the press misses the rows. This comes last, because the handler
    // may end the popup.
    if (OnPress) OnPress(Row);
}

void TExpressionHistoryGrid::MouseMove(platform::TShiftState Shift, Integer X, Integer Y) {
    platform::TCustomControl::MouseMove(Shift, X, Y);
    SetHotRow(RowAt(X, Y));
}

void TExpressionHistoryGrid::MouseLeave() {
    platform::TCustomControl::MouseLeave();
    SetHotRow(-1);
}

bool TExpressionHistoryGrid::MouseWheel(platform::TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) {
    if (platform::TCustomControl::MouseWheel(Shift, WheelDelta, MousePos)) return true;
    // Only the sign of the delta counts: one row for each wheel message, upwards when it is
    // positive.
    SetTopRow(FTop + (WheelDelta > 0 ? -1 : 1));
    return true;
}

void TExpressionHistoryGrid::DblClick() {
    platform::TCustomControl::DblClick();
    if (OnClose) OnClose(true);
}

// Claims the keys that KeyDown handles, which a form could otherwise use for its own navigation or
// its default and cancel buttons.
bool TExpressionHistoryGrid::WantsKey(std::uint16_t Key) const {
    switch (Key) {
        case platform::VK_UP:
        case platform::VK_DOWN:
        case platform::VK_PRIOR:
        case platform::VK_NEXT:
        case platform::VK_HOME:
        case platform::VK_END:
        case platform::VK_RETURN:
        case platform::VK_ESCAPE: return true;
        default: return platform::TCustomControl::WantsKey(Key);
    }
}

void TExpressionHistoryGrid::KeyDown(std::uint16_t& Key, platform::TShiftState Shift) {
    platform::TCustomControl::KeyDown(Key, Shift);
    // A zero key was already used up by the inherited handler. An empty grid has no row to move
    // to, so it answers Escape alone.
    if (Key == 0 || RowCount() == 0) {
        if (Key == platform::VK_ESCAPE && OnClose) OnClose(false);
        return;
    }
    const Integer Page = PageRows();
    switch (Key) {
        case platform::VK_UP: SetFocusedRow(std::max<Integer>(FFocused - 1, 0)); break;
        case platform::VK_DOWN: SetFocusedRow(std::min(FFocused + 1, RowCount() - 1)); break;
        case platform::VK_PRIOR: SetFocusedRow(std::max<Integer>(FFocused - Page, 0)); break;
        case platform::VK_NEXT: SetFocusedRow(std::min(FFocused + Page, RowCount() - 1)); break;
        case platform::VK_HOME: SetFocusedRow(0); break;
        case platform::VK_END: SetFocusedRow(RowCount() - 1); break;
        case platform::VK_RETURN:
            if (OnClose) OnClose(true);
            break;
        case platform::VK_ESCAPE:
            if (OnClose) OnClose(false);
            break;
        default: return;
    }
    // Marks the key as used. Keys not listed above return earlier and keep their value for others.
    Key = 0;
}

platform::LRESULT TExpressionHistoryGrid::WndProc(platform::UINT Message, platform::WPARAM WParam,
                                                  platform::LPARAM LParam) {
    if (Message != platform::WM_VSCROLL) return platform::TCustomControl::WndProc(Message, WParam, LParam);
    // The low word of WParam is the scroll code; for the thumb codes the high word is the
    // position, here a row index.
    const int Code = static_cast<int>(WParam & 0xFFFF);
    const Integer Page = PageRows();
    switch (Code) {
        case platform::SB_LINEUP: SetTopRow(FTop - 1); break;
        case platform::SB_LINEDOWN: SetTopRow(FTop + 1); break;
        case platform::SB_PAGEUP: SetTopRow(FTop - Page); break;
        case platform::SB_PAGEDOWN: SetTopRow(FTop + Page); break;
        case platform::SB_THUMBPOSITION:
        case platform::SB_THUMBTRACK: SetTopRow(static_cast<Integer>((WParam >> 16) & 0xFFFF)); break;
        default: break;
    }
    return 0;
}

void TExpressionHistoryGrid::Paint(platform::HDC Dc) {
    const platform::TRect Client = ClientRect();
    platform::FillSolid(Dc, Client, Color());
    platform::HFONT F = platform::CreateFontFor(Font());
    platform::HFONT Old = platform::SelectObject(Dc, F);
    platform::SetBkMode(Dc, platform::TRANSPARENT);
    const Integer Line = LineHeight();
    Integer Top = 0;
    // Starts at the top row and stops at the first one that begins below the client area; a row
    // cut by the lower edge is still drawn.
    for (Integer I = FTop; I < RowCount() && Top < Client.Height(); ++I) {
        const Integer H = FHeights[std::size_t(I)];
        const platform::TRect R{0, Top, Client.Width(), Top + H};
        const bool Hot = I == FHot;
        platform::FillSolid(Dc, R, Hot ? platform::clHighlight : Color());
        platform::SetTextColor(Dc, platform::ColorToRGB(Hot ? platform::clHighlightText : Font().Color()));
        // One line at a time, so that the row holds exactly the lines it was measured for.
        const std::string& Text = FTexts[std::size_t(I)];
        std::size_t From = 0;
        // The test is <= so that an empty text, or the part after a trailing break, still counts
        // as a line. For "a\nb" From goes 0, 2, 4 and two lines are drawn, as LineCount says.
        for (Integer L = 0; From <= Text.size(); ++L) {
            std::size_t To = Text.find('\n', From);
            if (To == std::string::npos) To = Text.size();
            std::string_view Part(Text.data() + From, To - From);
            // A text with CR LF breaks leaves the CR at the end of the part, where it would be
            // drawn as a character.
            if (!Part.empty() && Part.back() == '\r') Part.remove_suffix(1);
            platform::RECT T{static_cast<int>(R.Left + 3), static_cast<int>(Top + RowPadding / 2 + L * Line),
                             static_cast<int>(R.Right - 3), static_cast<int>(Top + RowPadding / 2 + (L + 1) * Line)};
            // DT_NOPREFIX shows an "&" in an expression as it is, and lines that are too wide end
            // in an ellipsis.
            platform::DrawText(Dc, Part, &T,
                               platform::DT_SINGLELINE | platform::DT_NOPREFIX | platform::DT_END_ELLIPSIS);
            From = To + 1;
        }
        // The focused row is framed only while the grid itself has the keyboard focus; the
        // highlight belongs to the row under the mouse.
        if (I == FFocused && Focused()) platform::FrameSolid(Dc, R, platform::clGray);
        Top += H;
    }
    // Drawn after the rows, whose fills would otherwise cover it.
    platform::FrameSolid(Dc, Client, platform::clBtnShadow);
    // The former font must be selected again before F can be deleted.
    platform::SelectObject(Dc, Old);
    platform::DeleteObject(F);
}

std::string TExpressionHistoryGrid::GetScriptValue() const { return FFocused >= 0 ? RowText(FFocused) : std::string(); }

void TExpressionHistoryGrid::SetScriptValue(const std::string& Value) {
    const auto It = std::find(FTexts.begin(), FTexts.end(), Value);
    // An unknown text is an error, not a silent miss. Of several equal texts the first is taken,
    // and the row is then reported through OnPress as a mouse press would be.
    if (It == FTexts.end()) throw platform::EInvalidOperation("No row \"" + Value + "\" in " + Name());
    const Integer Row = static_cast<Integer>(It - FTexts.begin());
    SetFocusedRow(Row);
    if (OnPress) OnPress(Row);
}

// ---- the form --------------------------------------------------------------------------------

TExpressionHistoryForm::TExpressionHistoryForm(platform::TComponent* AOwner, const TRecentExpressionList& List)
    : platform::TForm(AOwner) {
    SetName("ExpressionHistory");
    SetCaption("ExpressionHistory");
    // A popup: no caption, the grid draws the thin border.
    BorderStyle = platform::TFormBorderStyle::bsNone;
    BorderIcons = 0;
    Position = platform::TPosition::poDesigned;
    std::vector<std::string> Texts;
    for (int I = 0; I < List.Count(); ++I) {
        // Entries are copied, so the popup does not depend on the shared list staying unchanged
        // while it is open. Both vectors grow together, which makes a grid row the index of its
        // entry.
        FEntries.push_back(*List.GetEntry(I));
        Texts.push_back(TRecentExpressionList::GetDisplayText(FEntries.back()));
    }
    FGrid = new TExpressionHistoryGrid(this);
    FGrid->SetName("Grid");
    FGrid->SetParent(this);
    FGrid->SetAlign(platform::TAlign::alClient);
    FGrid->SetRows(std::move(Texts));
    FGrid->OnPress = [this](Integer Row) { GridPress(Row); };
    // Setting a modal result is what ends the form's modal loop.
    FGrid->OnClose = [this](bool Accept) { SetModalResult(Accept ? platform::mrOk : platform::mrCancel); };
    SetActiveControl(FGrid);
}

void TExpressionHistoryForm::PlaceAt(Integer X, Integer Y, Integer Width) {
    Integer Rows = 0;
    for (Integer I = 0; I < FGrid->RowCount(); ++I) Rows += FGrid->RowHeight(I);
    // Fits the height to the rows within limits: one row of 17 gives 19, raised to 24; three give
    // 53; thirty give 512, cut to MaxPopupHeight, and the grid then scrolls.
    SetBounds(X, Y, std::max<Integer>(Width, 40), std::clamp<Integer>(Rows + 2, 24, MaxPopupHeight));
}

void TExpressionHistoryForm::GridPress(Integer Row) {
    // A press outside the rows leaves FChosen alone but still closes the popup.
    if (Row >= 0 && Row < static_cast<Integer>(FEntries.size())) FChosen = Row;
    SetModalResult(platform::mrOk);
}

const TRecentExpression* TExpressionHistoryForm::ChosenEntry() const {
    // Points into the form's own entries, so it is valid only as long as the form lives.
    return FChosen >= 0 ? &FEntries[std::size_t(FChosen)] : nullptr;
}

std::optional<TRecentExpression> ShowHistoryPopup(platform::TControl& Panel, Integer X, Integer Y, Integer Width) {
    const TRecentExpressionList* List = RecentExpressions();
    if (!List) return std::nullopt;
    // Owned by the panel's form, so that it stays above that window.
    std::unique_ptr<TExpressionHistoryForm, platform::TComponentDeleter> Form(
        platform::TComponent::Create<TExpressionHistoryForm>(Panel.ParentForm(), *List));
    Form->PlaceAt(X, Y, Width);
    if (Form->ShowModal() != platform::mrOk) return std::nullopt;
    // The entry is copied into the result before the form is freed. An mrOk with no chosen entry,
    // as after a press below the last row, counts as no choice.
    if (const TRecentExpression* Entry = Form->ChosenEntry()) return *Entry;
    return std::nullopt;
}

namespace {

class TExpressionHistoryPopup final : public TExpressionHistoryServices {
public:
    TQueryDialogAnswer ShowExpressionHistory(platform::TControl& Anchor, int X, int Y, int Width,
                                             std::string& Expression) override {
        // Tested here as well as in ShowHistoryPopup, so that a missing list can be told apart
        // from a cancelled popup, which also comes back empty.
        if (!RecentExpressions()) return TQueryDialogAnswer::NotAvailable;
        const std::optional<TRecentExpression> Entry = ShowHistoryPopup(Anchor, X, Y, Width);
        if (!Entry) return TQueryDialogAnswer::Cancelled;
        // The caller's text is changed only on this path; the other two answers leave it as it
        // was.
        Expression = Entry->Expression;
        return TQueryDialogAnswer::Accepted;
    }
};

// Static storage, because the services are handed its address.
TExpressionHistoryPopup Popup;

}  // namespace

void InstallExpressionHistoryPopup() { InstallExpressionHistoryServices(&Popup); }
void ResetExpressionHistoryPopup() { ResetExpressionHistoryServices(); }

}  // namespace trazelle
