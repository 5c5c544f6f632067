// A tree list that the dialogs and panels also use as a flat multi-column grid.
//
// Rows (nodes) carry one text value per column and a pointer to their object; columns are made
// at run time with caption, width and kind (text, pick list, check, image, button edit).
// Clicking a header sorts by that column (Shift adds it to the sort keys); without a compare
// handler the rows are ordered by the installed default node comparison (the module installs
// its natural order), or plainly when none is installed or the list asks for its own order.
// Row and multi-row selection (Ctrl toggles, Shift extends), the focused row and column, the
// top row and the number of visible rows, cell rectangles, hit tests, in-place editors, drag
// of rows inside the list, custom drawing of cells through a device context, headers on or
// off and fitting column widths all work headless; the widget is made only to show or paint.
//
// Values made on demand: a list with an OnFillNode handler asks it for a row's values the first
// time any of them is read or written after the row was marked unfilled (MarkUnfilled), so a
// list of many rows pays for the texts of the rows shown, sorted or searched, not for all.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/ImageList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TTreeList;
class TTreeListNode;

// Destroys a node and gives its storage back to the list that made it.
struct TTreeListNodeRelease {
    void operator()(TTreeListNode* Node) const;
};
using TTreeListNodePtr = std::unique_ptr<TTreeListNode, TTreeListNodeRelease>;

enum class TTreeListColumnKind { ckText, ckPick, ckCheck, ckImage, ckButton };
enum class TTreeListSortOrder { soNone, soAscending, soDescending };

class TTreeListColumn {
public:
    std::string Caption;
    std::string Name;
    Integer Width = 100;
    Integer MinWidth = 8;
    TTreeListColumnKind Kind = TTreeListColumnKind::ckText;
    bool ReadOnly = false;
    bool Visible = true;
    TAlignment Alignment = TAlignment::taLeftJustify;
    Integer Tag = 0;
    TObject* Data = nullptr;
    // Pick columns: the items offered; list only (no free text) when DropDownListStyle.
    TStringList PickItems;
    bool DropDownListStyle = false;
    // Check columns: the texts of the two states.
    std::string ValueChecked = "True";
    std::string ValueUnchecked = "False";
    TTreeListSortOrder SortOrder() const { return FSortOrder; }
    Integer Index() const { return FIndex; }
    // Fires when the button of a button column's editor is pressed.
    std::function<void(TTreeListColumn* Column, TTreeListNode* Node)> OnButtonClick;

private:
    friend class TTreeList;
    TTreeListSortOrder FSortOrder = TTreeListSortOrder::soNone;
    Integer FIndex = 0;
};

class TTreeListNode {
public:
    TTreeListNode* Parent() const { return FParent; }
    Integer Count() const { return static_cast<Integer>(FChildren.size()); }
    TTreeListNode* Items(Integer Index) const { return FChildren.at(std::size_t(Index)).get(); }
    TTreeListNode* AddChild();
    // Moves this node to the end of Target's children (Target null: the top level).
    void MoveTo(TTreeListNode* Target);
    Integer Index() const;
    Integer Level() const;
    bool HasChildren() const { return !FChildren.empty(); }
    bool Expanded = true;

    std::string Values(Integer Column) const;
    void SetValues(Integer Column, const std::string& Value);
    // The next read or write of a value first asks the list's OnFillNode for all of them.
    void MarkUnfilled() { FUnfilled = true; }
    // Has an unfilled row's values made now (a reader of every row fills them in row order).
    void FillValues() {
        if (FUnfilled) Fill();
    }
    bool Unfilled() const { return FUnfilled; }
    bool Checked(Integer Column) const;
    void SetChecked(Integer Column, bool Value);
    void* Data = nullptr;
    Integer ImageIndex = -1;
    Integer StateIndex = -1;
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    bool Focused() const;
    TTreeList* Owner() const { return FList; }

private:
    friend class TTreeList;
    friend struct TTreeListNodeRelease;
    TTreeList* FList = nullptr;
    TTreeListNode* FParent = nullptr;
    std::vector<TTreeListNodePtr> FChildren;
    std::vector<std::string> FValues;
    bool FSelected = false;
    bool FUnfilled = false;
    bool FFilling = false;
    void Fill();
};

// The storage of a list's rows: slots for nodes in slabs that grow to a few thousand slots, and
// the slots given back, so that a list of 200,000 rows makes a few dozen allocations rather than
// one per row. A clear that leaves no row hands the slabs out again from the first. The largest
// slabs of a store that goes are kept for the next list, up to a bound: fresh memory costs a
// page fault per page at its first touch, which a list panel of 200,000 rows made anew at each
// open of a document met some five thousand times.
class TTreeListNodeStore {
public:
    TTreeListNodeStore() = default;
    ~TTreeListNodeStore();
    TTreeListNodeStore(const TTreeListNodeStore&) = delete;
    TTreeListNodeStore& operator=(const TTreeListNodeStore&) = delete;
    // Storage for one node (not yet constructed).
    void* Take();
    // Takes back the storage of a destroyed node.
    void Give(void* Slot);
    // Hands the slabs out from the first again; only when no node lives in them.
    void Reuse();

private:
    union TSlot {
        TSlot* Next;
        alignas(TTreeListNode) unsigned char Bytes[sizeof(TTreeListNode)];
    };
    // A slab of Slots slots: a kept one of the largest size when there is one.
    static std::unique_ptr<TSlot[]> NewSlab(std::size_t Slots);
    // The kept slabs, module-wide.
    static std::vector<std::unique_ptr<TSlot[]>>& KeptSlabs();
    std::vector<std::unique_ptr<TSlot[]>> FSlabs;
    TSlot* FFree = nullptr;
    std::size_t FSlab = 0;  // the slab handing out fresh slots
    std::size_t FUsed = 0;  // its slots handed out
    std::size_t FLive = 0;
};

// One key of a node's sort chain: the sorted column's value for that node, whether that column
// sorts descending, and the next sorted column's key (null after the last).
struct TTreeListSortKey {
    TTreeListNode* Node = nullptr;
    std::string Value;
    bool Descending = false;
    const TTreeListSortKey* Next = nullptr;
};
// The comparison used when a list has no compare handler and does not ask for its own order. A
// plain routine (no state), so that a module that installs one can take it away when unloaded.
using TTreeListNodeCompare = int (*)(const TTreeListSortKey* A, const TTreeListSortKey* B);
void SetDefaultTreeListCompare(TTreeListNodeCompare Compare);
TTreeListNodeCompare DefaultTreeListCompare();

enum class TTreeListHitKind { htNowhere, htHeader, htCell, htImage, htCheck, htIndent, htBelowRows };
struct TTreeListHitInfo {
    TTreeListHitKind Kind = TTreeListHitKind::htNowhere;
    TTreeListNode* Node = nullptr;
    Integer Column = -1;
    bool OnRow() const { return Node != nullptr; }
};

// The state a custom draw handler may change before the cell is painted (or paint the cell
// itself and set Done).
struct TTreeListCellDraw {
    HDC Dc{};
    TRect Rect;
    TTreeListNode* Node = nullptr;
    Integer Column = 0;
    bool Selected = false;
    bool Focused = false;
    std::string Text;
    TColor Color = clWindow;
    TFont Font;
    bool Done = false;
};

using TTreeListChangeNodeEvent = std::function<void(TTreeList* Sender, TTreeListNode* OldNode, TTreeListNode* Node)>;
using TTreeListCompareEvent = std::function<void(TTreeList* Sender, TTreeListNode* A, TTreeListNode* B, int& Compare)>;
using TTreeListCellEvent = std::function<void(TTreeList* Sender, TTreeListNode* Node, Integer Column)>;
using TTreeListNodeEvent = std::function<void(TTreeList* Sender, TTreeListNode* Node)>;
using TTreeListEditingEvent = std::function<void(TTreeList* Sender, TTreeListNode* Node, Integer Column, bool& Allow)>;
using TTreeListCustomDrawEvent = std::function<void(TTreeList* Sender, TTreeListCellDraw& Cell)>;
using TTreeListColumnEvent = std::function<void(TTreeList* Sender, TTreeListColumn* Column)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;

class TTreeList : public TCustomControl {
public:
    explicit TTreeList(TComponent* AOwner);
    ~TTreeList() override;

    // ---- columns
    TTreeListColumn* AddColumn(const std::string& Caption, Integer Width = 100,
                               TTreeListColumnKind Kind = TTreeListColumnKind::ckText);
    Integer ColumnCount() const { return static_cast<Integer>(FColumns.size()); }
    TTreeListColumn* Columns(Integer Index) const { return FColumns.at(std::size_t(Index)).get(); }
    TTreeListColumn* ColumnByName(const std::string& Name) const;
    void DestroyColumns();
    // Widens or narrows a column to its widest text (header included); AutoWidth spreads the
    // columns over the client width instead.
    void ApplyBestFit(Integer Column);
    void ApplyBestFitAll();

    // ---- rows
    TTreeListNode* Add();
    void Clear();
    Integer Count() const { return FRoot.Count(); }
    TTreeListNode* Items(Integer Index) const { return FRoot.Items(Index); }
    // The rows in display order (expanded children below their parents).
    std::vector<TTreeListNode*> VisibleNodes() const;
    Integer AbsoluteCount() const;
    void DeleteNode(TTreeListNode* Node);
    // Deletes every top-level row for which Doomed answers true, in one pass (Doomed is asked
    // once per row); answers how many went.
    Integer DeleteTopLevelNodesIf(const std::function<bool(const TTreeListNode* Node)>& Doomed);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    // ---- options
    bool ShowHeader = true;
    bool ShowGrid = true;
    bool RowSelect = true;
    bool MultiSelect = false;
    bool ExtendedSelect = true;
    bool AutoSort = true;
    bool MultiSort = true;
    bool AutoWidth = false;
    bool Editing = true;
    bool AutoDrag = false;
    bool AnsiSort = false;
    bool HideSelection = false;
    Integer RowHeight = 18;
    Integer HeaderHeight = 18;
    Integer Indent = 16;
    TColor GridLineColor = clSilver;
    TImageList* Images = nullptr;

    // ---- selection and focus
    TTreeListNode* FocusedNode() const { return FFocused; }
    void SetFocusedNode(TTreeListNode* Node);
    Integer FocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(Integer Column);
    Integer SelectedCount() const;
    std::vector<TTreeListNode*> SelectedNodes() const;
    void SelectAll();
    void ClearSelection();
    // Brackets many selection changes so that OnSelectionChanged fires once at the end.
    void BeginSelection() { ++FSelectionLevel; }
    void EndSelection();
    Integer TopIndex() const { return FTopIndex; }
    void SetTopIndex(Integer Value);
    TTreeListNode* TopVisibleNode() const;
    Integer VisibleRowCount() const;
    void MakeNodeVisible(TTreeListNode* Node);

    // ---- geometry
    TRect CellRect(TTreeListNode* Node, Integer Column) const;
    TTreeListHitInfo GetHitInfo(Integer X, Integer Y) const;

    // ---- sorting and search
    // Sorts by the column alone (or adds it to the keys when Add and MultiSort), toggling its
    // order when it was already the (last) key.
    void SortByColumn(Integer Column, bool Add);
    void SetColumnSort(Integer Column, TTreeListSortOrder Order);
    void ClearSorting();
    // Sorts again by the current sort columns.
    void Resort();
    std::vector<Integer> SortColumns() const { return FSortColumns; }
    // The first row from From on (wrapping) whose text in Column starts with Prefix, ignoring
    // case; null when none.
    TTreeListNode* FindByPrefix(Integer Column, const std::string& Prefix, TTreeListNode* From = nullptr) const;

    // The selected rows (the focused one when none is selected) as text: the visible columns'
    // values separated by tabs, one line per row; Ctrl+C does this.
    std::string SelectionText() const;
    void CopySelectionToClipboard() const;

    // ---- in-place editing
    // Opens the editor of the cell (false when the column or list does not allow it).
    bool ShowEditor(TTreeListNode* Node, Integer Column);
    bool EditorShowing() const { return FEditNode != nullptr; }
    std::string EditText() const { return FEditText; }
    // The user types into the open editor (a pick editor in list style takes only an item).
    void SetEditText(const std::string& Text);
    // Writes the editor's text into the cell and fires OnEdited.
    void PostEditor();
    void CancelEditor();
    // The button of the open button editor.
    void ClickEditorButton();

    // ---- input as the user gives it (also from the widget)
    void UserClickCell(TTreeListNode* Node, Integer Column, TShiftState Shift = 0);
    void UserClickHeader(Integer Column, TShiftState Shift = 0);
    // Drags the row under (X1, Y1) to the point (X2, Y2) and drops it there.
    void UserDragRow(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    bool WantsKey(std::uint16_t Key) const override;
    bool Dragging() const { return FDragging; }
    TTreeListNode* DragNode() const { return FDragNode; }

    // The focused row's first value; setting focuses the first row of that text.
    std::string GetScriptValue() const override;
    void SetScriptValue(const std::string& Value) override;
    bool HasScriptValue() const override { return true; }

    void Paint(HDC Dc) override;

    TTreeListChangeNodeEvent OnChangeNode;
    TNotifyEvent OnSelectionChanged;
    TTreeListCompareEvent OnCompare;
    // Sets every value of an unfilled row (through SetValues) when one is first asked for.
    TTreeListNodeEvent OnFillNode;
    TTreeListEditingEvent OnEditing;
    TTreeListCellEvent OnEdited;
    TTreeListCellEvent OnEditValueChanged;
    TTreeListCustomDrawEvent OnCustomDrawCell;
    TTreeListColumnEvent OnColumnClick;
    TNotifyEvent OnSorted;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TNotifyEvent OnStartDrag;
    TNotifyEvent OnEndDrag;

private:
    friend class TTreeListNode;
    friend struct TTreeListNodeRelease;
    int CompareNodes(TTreeListNode* A, TTreeListNode* B) const;
    void SortChildren(TTreeListNode& Parent);
    void SelectionChanged();
    void NodeRemoved(TTreeListNode* Node);
    Integer ColumnLeft(Integer Column) const;
    // The room before a node's text in the first column: its level, plus the expand boxes when
    // any row has children (a flat grid has none).
    Integer NodeIndent(const TTreeListNode* Node) const;
    Integer RowsTop() const { return ShowHeader ? HeaderHeight : 0; }
    Integer ColumnWidth(Integer Column) const;
    void Changed();
    TTreeListNodePtr NewNode();

    TTreeListNodeStore FNodes;  // before FRoot: the rows go before their storage
    TTreeListNode FRoot;
    std::vector<std::unique_ptr<TTreeListColumn>> FColumns;
    std::vector<Integer> FSortColumns;
    TTreeListNode* FFocused = nullptr;
    TTreeListNode* FAnchor = nullptr;
    Integer FFocusedColumn = 0;
    Integer FTopIndex = 0;
    Integer FUpdateCount = 0;
    Integer FSelectionLevel = 0;
    bool FSelectionDirty = false;
    TTreeListNode* FEditNode = nullptr;
    Integer FEditColumn = -1;
    std::string FEditText;
    TTreeListNode* FDragNode = nullptr;
    TPoint FDownPos{};
    bool FDragging = false;
    bool FMouseDown = false;
};

}  // namespace platform
