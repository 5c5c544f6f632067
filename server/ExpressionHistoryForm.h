// The drop-down of recent query expressions under the list panel's memo: one row per entry of
// the history, newest first after "(All)", each showing its description or else its expression
// (a multi-line expression makes a taller row). A mouse press in the list closes it: on a row it
// chooses that row's entry. Enter and a double-click close it without a choice, as Esc does.
//
//     if (auto Entry = ShowHistoryPopup(Panel, X, Y, Panel.Width()))
//         Memo.SetText(Entry->Expression);      // "" for "(All)": the filter is cleared
//
// Headless, a modal answer for "ExpressionHistory" that sets "Grid" to a row's text chooses
// that row as a press on it would.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"
#include "query/RecentExpressions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trazelle {

// A list of rows of one memo column ("Filter History") without header: each row as tall as its
// text's lines, a vertical scroll bar when the rows do not fit, and the row under the pointer
// drawn in the highlight colours.
class TExpressionHistoryGrid : public platform::TCustomControl {
public:
    static constexpr const char* ColumnCaption = "Filter History";

    explicit TExpressionHistoryGrid(platform::TComponent* AOwner);

    void SetRows(std::vector<std::string> Texts);
    Integer RowCount() const { return static_cast<Integer>(FTexts.size()); }
    const std::string& RowText(Integer Row) const { return FTexts.at(std::size_t(Row)); }
    Integer RowHeight(Integer Row) const;
    // The row's rectangle in client coordinates (as scrolled); empty for a row out of range.
    platform::TRect RowRect(Integer Row) const;
    // The row under a client point, -1 for none.
    Integer RowAt(Integer X, Integer Y) const;

    Integer FocusedRow() const { return FFocused; }
    void SetFocusedRow(Integer Row);
    // The row drawn highlighted (the one under the pointer), -1 for none.
    Integer HotRow() const { return FHot; }
    Integer TopRow() const { return FTop; }
    void SetTopRow(Integer Row);

    // A press anywhere in the grid: the row under it (-1 for none).
    std::function<void(Integer Row)> OnPress;
    // Enter and a double-click (true), Esc (false).
    std::function<void(bool Accept)> OnClose;

    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseLeave() override;
    bool MouseWheel(platform::TShiftState Shift, Integer WheelDelta, platform::TPoint MousePos) override;
    void DblClick() override;
    void KeyDown(std::uint16_t& Key, platform::TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    void Paint(platform::HDC Dc) override;
    void Resize() override;
    platform::LRESULT WndProc(platform::UINT Message, platform::WPARAM WParam, platform::LPARAM LParam) override;

    // A script reads the focused row's text; setting a row's text presses on that row.
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

private:
    Integer LineHeight() const;
    // How many single-line rows fill the grid: the step of Page Up and Page Down.
    Integer PageRows() const;
    // The first top row from which the last row is fully shown.
    Integer LastTopRow() const;
    void UpdateScrollBar();
    void SetHotRow(Integer Row);

    std::vector<std::string> FTexts;
    std::vector<Integer> FHeights;
    Integer FFocused = -1;
    Integer FHot = -1;
    Integer FTop = 0;
};

class TExpressionHistoryForm : public platform::TForm {
public:
    // Shows the entries of List as they are now; the form keeps its own copy.
    TExpressionHistoryForm(platform::TComponent* AOwner, const TRecentExpressionList& List);

    // Places the popup with its top left corner at the screen point X, Y.
    void PlaceAt(Integer X, Integer Y, Integer Width);
    TExpressionHistoryGrid& Grid() const { return *FGrid; }
    // The entry a press chose; nothing before one did.
    const TRecentExpression* ChosenEntry() const;

private:
    void GridPress(Integer Row);

    std::vector<TRecentExpression> FEntries;
    TExpressionHistoryGrid* FGrid;
    Integer FChosen = -1;
};

// The history of the module (RecentExpressions) as a popup at the screen point X, Y, Width
// pixels wide, below Panel; the chosen entry when it closed with OK after a press on a row,
// else nothing (also when the module has no history).
std::optional<TRecentExpression> ShowHistoryPopup(platform::TControl& Panel, Integer X, Integer Y, Integer Width);

// Puts the popup behind the expression-history seam; Reset takes it away again.
void InstallExpressionHistoryPopup();
void ResetExpressionHistoryPopup();

}  // namespace trazelle
