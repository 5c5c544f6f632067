// The list panel: the objects of a board (or of a footprint library) as rows of a flat tree
// list, one column per attribute, read and written only through the per-kind list adapters
// (panels/ExplorePrimitive.h), so the panel never looks at an object's class.
//
// Columns. TAttributeColumnSet holds one TAttributeColumn per attribute id (display mode
// automatic, always or never; width) and the ordered list of the visible ones. A full rebuild
// after a column reset derives the visible columns from the kinds listed: the attributes they
// all share, or, when they share only "Object Kind", the six general columns.
//
// Board changes. The document's list view queues added, removed, modified and selection-changed
// objects (QueueAdded ...) and applies them in one pass at the update notification
// (ApplyPendingChanges); many removals, or removals with additions, fall back to a rebuild.
//
// Edits. An in-place edit writes one attribute of the edit targets (the focused row, or all
// selected rows) through each target's adapter, inside one begin-operation/end-operation
// bracket with a modify bracket per object, so the undo history takes it as one change.
//
//     auto* Frame = platform::TComponent::Create<TExplorerViewFrame>(Form, Board);
//     Frame->Rebuild();                           // rows and derived columns
//     Frame->QueueRemoved(Track);                 // from the view notifications ...
//     Frame->ApplyPendingChanges();               // ... applied at notification 42
#pragma once

#include "model/base/BaseType.h"
#include "panels/ExplorePrimitive.h"
#include "platform/gui/Forms.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTimer;
class TTreeList;
class TTreeListNode;
struct TTreeListCellDraw;
}  // namespace platform

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBExpressionFilterInterface;

// A set of object kinds 0 to 79 (bit k for kind k).
using TExploreKindSet = std::bitset<80>;

// The intersection of the attribute sets of every kind in Kinds; empty for no kinds.
ExploreAttributeSet CommonAttributes(const TExploreKindSet& Kinds);

// Objects of these ids can be rows: arc to fill (1-6) and net to violation (8-16).
bool IsListableObject(const TPrimitive& Object);

struct TAttributeColumn {
    explicit TAttributeColumn(ExploreAttributeId Id) : AttributeId(Id) {}
    const ExploreAttributeId AttributeId;
    // 0 automatic, 1 always shown, 2 always hidden.
    Byte DisplayMode = 0;
    Integer Width = 180;
};

inline constexpr Byte DisplayAutomatic = 0;
inline constexpr Byte DisplayShow = 1;
inline constexpr Byte DisplayHide = 2;

class TAttributeColumnSet {
public:
    TAttributeColumnSet();

    TAttributeColumn& Column(Integer Id) { return *FColumns.at(std::size_t(Id)); }
    const TAttributeColumn& Column(Integer Id) const { return *FColumns.at(std::size_t(Id)); }
    Integer VisibleCount() const { return static_cast<Integer>(FVisible.size()); }
    // Nil outside 0 to VisibleCount - 1.
    TAttributeColumn* VisibleColumn(Integer Index) const;
    // -1 when the id's column is not visible.
    Integer IndexOfVisible(Integer Id) const;
    // Appends the column at the right end unless it is visible already.
    void ShowColumn(Integer Id);
    void HideColumn(Integer Id);
    void ClearVisible() { FVisible.clear(); }
    void ResetDisplayModes();
    // Shows or hides one column by its display mode and the kinds listed.
    void ApplyDisplayMode(Integer Id, const TExploreKindSet& Kinds);
    // Every id in ascending order; "Object Kind" when nothing else is visible.
    void ApplyDisplayModes(const TExploreKindSet& Kinds);
    // Some visible column belongs to none of the kinds' attribute sets.
    bool HasColumnsOutside(const TExploreKindSet& Kinds) const;
    // Display modes, widths and the visible order into Target.
    void CopyTo(TAttributeColumnSet& Target) const;

private:
    std::vector<std::unique_ptr<TAttributeColumn>> FColumns;
    std::vector<TAttributeColumn*> FVisible;
};

class TExplorerViewFrame : public platform::TFrame {
public:
    static constexpr const char* ReportTitle = "PCB Spreadsheet View Report";

    TExplorerViewFrame(platform::TComponent* AOwner, TBoard* ABoard);
    ~TExplorerViewFrame() override;

    TBoard* Board() const { return FBoard; }
    TAttributeColumnSet& ColumnSet() {
        EnsureRows();
        return FColumnSet;
    }
    platform::TTreeList& MainGrid() const {
        EnsureRows();
        return *FGrid;
    }
    platform::TLabel& ObjectsDisplayed_Label() const {
        EnsureRows();
        return *FStatusLabel;
    }
    platform::TEdit& AttributeValue_Edit() const { return *FTextEdit; }
    platform::TComboBox& AttributeValue_dxPickEdit() const { return *FPickEdit; }
    platform::TCheckBox& AttributeValue_dxCheckEdit() const { return *FCheckEdit; }
    platform::TTimer& SelectionCache_Timer() const { return *FSelectionTimer; }
    platform::TPopupMenu& PopupMenu_Grid() const { return *FPopup; }
    platform::TMenuItem& MenuItem(const std::string& Name) const;

    // ---- what the list view calls
    void Rebuild();
    // A rebuild, unless the frame's host (see DeferRowsWhileHidden) is hidden: then the objects
    // of the rows are listed as the rebuild would list them, and their rows are made when the
    // list is first read, which brings up the rows (and columns, scroll place and status) the
    // rebuild would have made then.
    void Refresh();
    // Refreshes while Host is not visible only list the rows' objects; Host's showing must call
    // EnsureRows first.
    void DeferRowsWhileHidden(const platform::TControl* Host) { FDeferHost = Host; }
    // Whether a refresh left its rows to be made.
    bool RowsDeferred() const { return FDeferredRows != nullptr; }
    // Makes the rows of a deferred refresh; every entry that reads the list calls it first.
    void EnsureRows() const {
        if (FDeferredRows) const_cast<TExplorerViewFrame*>(this)->MakeDeferredRows();
    }
    void RequestColumnReset() { FColumnsNeedReset = true; }
    void QueueAdded(TPrimitive* Object);
    void QueueRemoved(TPrimitive* Object);
    void QueueModified(TPrimitive* Object);
    void QueueSelectionChange(TPrimitive* Object);
    void ApplyPendingChanges();
    void NotifyModalEditBegin();
    void NotifyModalEditEnd();

    // ---- rows and columns
    TExploreKindSet GetKindsPresent() const;
    TPrimitive* RowObject(Integer Row) const;
    Integer RowOf(const TPrimitive* Object) const;
    void ScrollToFirstSelected();
    // Selected: the count of selected rows when the caller knows it (a rebuild counts them as
    // it appends them); otherwise the grid is asked.
    void UpdateStatusText(Integer Selected = -1);

    // ---- edits
    bool CanEditFocusedCell() const;
    bool CanEditSelectedRows() const;
    void MenuItem_EditClick();
    void MenuItem_EditSelectedClick();
    void BeginAttributeEdit(Integer Attribute);
    void EndAttributeEdit(bool Apply);
    // Enter in an editor: applies, and with one selected row moves down and edits there.
    void CommitAndAdvance();
    bool EditorShowing() const;
    const std::vector<TPrimitive*>& EditTargets() const { return FEditTargets; }

    // ---- commands of the pop-up menu
    void MenuItem_ZoomSelectedClick();
    void MenuItem_FilterSelectedClick();
    void MenuItem_SwitchToOwnerComponentsClick();
    void MenuItem_SwitchToOwnerNetsClick();
    void MenuItem_SwitchToOwnerPolygonsClick();
    void MenuItem_ShowPrimsClick(platform::TMenuItem* Item);
    void MenuItem_ReportClick() { Report(false); }
    void MenuItem_ReportSelectedClick() { Report(true); }
    void PopupMenu_GridPopup();
    // The columns editor on the column set; true when the user confirmed.
    bool Columns1Click();
    void MainGridDblClick();

    // ---- grid to board
    void SelectionCache_TimerTimer();
    void MainGridKeyDown(std::uint16_t& Key, platform::TShiftState Shift);
    void MainGridKeyPress(char Key);
    // Stores the grid's column widths, in order, in the visible columns and moves an open editor.
    void MainGridChangedColumnsWidth();
    void MainGridCustomDrawCell(platform::TTreeListCellDraw& Cell) const;

private:
    void CreateGridColumns();
    void FitColumnWidths();
    // Marks every row's texts to be made again when next read.
    void FillAllCells();
    void FillRow(platform::TTreeListNode* Node);
    platform::TTreeListNode* AppendRow(TPrimitive* Object, bool Selected);
    // What a rebuild does after its rows are made: the columns (when ResetColumns, from the
    // kinds of the rows), the scroll place (to the first selected row when the board had a
    // selection), the widths and the status text.
    void FinishRows(bool ResetColumns, const TExploreKindSet& Kinds, bool BoardSelection, Integer Selected);
    void DeferRows();
    void MakeDeferredRows();
    bool IsRowShown(const TPrimitive& Object) const;
    bool IsDisabledRowShown(const TPrimitive& Object) const;
    // Appends to Out the objects the list shows rows of (the whole library's, or a walk of the
    // board's) that Keep accepts, in their order; Keep is asked in no set order and must not
    // change them (see TBoardIterator::CollectInWalkOrder).
    void CollectSourceObjects(std::vector<TPrimitive*>& Out, const std::function<bool(TPrimitive*)>& Keep) const;
    void AttachEvents();
    void DetachEvents();
    void MirrorBoardSelection();
    void RestartSelectionTimer();
    void PlaceEditor();
    void HideEditors();
    // Keeps only the rows of the marked objects, derives the columns and shows them on the board.
    void RebuildFromMarks();
    void ShowListedObjects(const std::vector<TPrimitive*>& List, bool Exclusive);
    IPCBExpressionFilterInterface* ExpressionFilter() const;
    void Report(bool SelectedOnly);
    void BeginModifyTargets();
    void EndModifyTargets();

    TBoard* FBoard;  // not owned
    TAttributeColumnSet FColumnSet;
    bool FColumnsNeedReset = true;
    // The rows a refresh listed while the host was hidden, in order, with the places of those
    // whose objects were selected, the kinds and whether the board had a selection then.
    struct TDeferredRows {
        std::vector<TPrimitive*> Objects;
        std::vector<std::size_t> Selected;
        bool ResetColumns = false;
        TExploreKindSet Kinds;
        bool BoardSelection = false;
    };
    std::unique_ptr<TDeferredRows> FDeferredRows;
    const platform::TControl* FDeferHost = nullptr;  // not owned
    std::vector<TPrimitive*> FPendingAdded, FPendingRemoved, FPendingModified, FPendingSelection;
    std::unordered_set<const TPrimitive*> FPendingRemovedSet;
    std::vector<TPrimitive*> FEditTargets;
    Integer FEditAttribute = -1;
    std::unordered_set<const TPrimitive*> FListMarks;
    std::string FSearchText;
    std::uint32_t FSearchTick = 0;
    bool FSkipNextKeyPress = false;
    bool FEventsAttached = false;

    // The adapters' editor models, bound to the visible controls.
    TExploreTextEditor FTextModel;
    TExploreCheckEditor FCheckModel;
    TExplorePickEditor FPickModel;

    platform::TTreeList* FGrid;  // the controls are owned by the frame
    platform::TEdit* FTextEdit;
    platform::TCheckBox* FCheckEdit;
    platform::TComboBox* FPickEdit;
    platform::TPanel* FStatusPanel;
    platform::TLabel* FStatusLabel;
    platform::TTimer* FSelectionTimer;
    platform::TPopupMenu* FPopup;
};

}  // namespace trazelle
