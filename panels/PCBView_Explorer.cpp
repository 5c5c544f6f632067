/*
 * Lists the objects of a board, or of a whole library, as rows of a grid whose columns follow from
 * the kinds listed, and edits their attributes in place. A row holds just an object pointer:
 * Rebuild and DeferRows gather the objects, AppendRow makes the rows, and FillRow writes the texts
 * when the grid first reads them. Changes on the board are queued and merged by
 * ApplyPendingChanges, while the grid's selection travels the other way through a short timer. The
 * grid's handlers are detached while code refills the list, so that such changes are not taken for
 * the user's. Rows may be deferred while the panel is hidden, which is why so many methods begin
 * with EnsureRows.
 */
#include "panels/PCBView_Explorer.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/Selection.h"
#include "model/groups/Groupobj.h"
#include "model/primitives/Prefetch.h"
#include "model/robots/Events.h"
#include "panels/ColumnsEditor.h"
#include "panels/ExpressionFrame.h"
#include "panels/PanelControls.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "platform/gui/TreeList.h"
#include "services/panels/ExpressionFilterInterface.h"
#include "services/panels/PanelHostServices.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "services/tools/TreeListReportServices.h"

#include <algorithm>
#include <cstdlib>

namespace trazelle {

// ---- attribute columns -------------------------------------------------------------------------

ExploreAttributeSet CommonAttributes(const TExploreKindSet& Kinds) {
    ExploreAttributeSet Common;
    // The first kind's set is copied as it is, since intersecting with an empty start would leave
    // nothing. Each later kind can just take attributes away. With no kind set the result stays
    // empty, which the callers see as having no common column.
    bool First = true;
    for (std::size_t K = 0; K < Kinds.size(); ++K) {
        if (!Kinds.test(K)) continue;
        const ExploreAttributeSet& Set = ExploreAttributeSets(Integer(K));
        if (First) {
            Common = Set;
            First = false;
            continue;
        }
        for (ExploreAttributeId Id : Common.Members())
            if (!Set.Contains(Id)) Common.Exclude(Id);
    }
    return Common;
}

// Two separate ranges of object ids count, both ends included. ListableKinds spells out the same
// two ranges as a bit set, so a change to one must be made in the other, or the board walk would
// pass by objects that this test accepts.
bool IsListableObject(const TPrimitive& Object) {
    return (Object.ObjectId >= eArcObject && Object.ObjectId <= eFillObject) ||
           (Object.ObjectId >= eNetObject && Object.ObjectId <= eViolationObject);
}

// The kinds IsListableObject takes: a board walk for the rows passes the others' lists by (the
// connection lines are as many as the rest of a large board).
constexpr ObjectSet ListableKinds = [] {
    ObjectSet Kinds = EmptyObjectSet;
    for (Integer Id = eArcObject; Id <= eFillObject; ++Id) Kinds |= ObjectBit(Id);
    for (Integer Id = eNetObject; Id <= eViolationObject; ++Id) Kinds |= ObjectBit(Id);
    return Kinds;
}();

// Creates one column per attribute id, in id order, so that the index in FColumns is the id
// itself. ShowColumn, ApplyDisplayMode and CopyTo index by id and depend on this. FVisible holds
// plain pointers into these owned columns, so FColumns must not be reordered or have entries
// replaced.
TAttributeColumnSet::TAttributeColumnSet() {
    FColumns.reserve(ExploreAttributeCount);
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id)
        FColumns.push_back(std::make_unique<TAttributeColumn>(ExploreAttributeId(Id)));
}

// Takes any index and answers null outside the visible range. The frame passes the grid's focused
// column straight in and relies on null to mean that there is no column to edit.
TAttributeColumn* TAttributeColumnSet::VisibleColumn(Integer Index) const {
    return Index >= 0 && Index < VisibleCount() ? FVisible[std::size_t(Index)] : nullptr;
}

Integer TAttributeColumnSet::IndexOfVisible(Integer Id) const {
    for (std::size_t I = 0; I < FVisible.size(); ++I)
        if (FVisible[I]->AttributeId == Id) return Integer(I);
    return -1;
}

// Appends at the right end, so the visible order is the order in which columns were shown, not the
// order of their ids. An id that is out of range or already visible changes nothing, which lets
// the display mode methods call this again without moving a column.
void TAttributeColumnSet::ShowColumn(Integer Id) {
    if (Id < 0 || Id >= ExploreAttributeCount || IndexOfVisible(Id) >= 0) return;
    FVisible.push_back(FColumns[std::size_t(Id)].get());
}

// Takes the column out of the visible list alone. The object stays in FColumns with its width and
// mode, so a column shown again later has its old width but stands at the end.
void TAttributeColumnSet::HideColumn(Integer Id) {
    std::erase_if(FVisible, [Id](const TAttributeColumn* C) { return C->AttributeId == Id; });
}

// Changes the modes and leaves the visible list alone. The columns on view follow at the next
// ApplyDisplayMode or ApplyDisplayModes.
void TAttributeColumnSet::ResetDisplayModes() {
    for (auto& C : FColumns) C->DisplayMode = DisplayAutomatic;
}

namespace {
// The columns shown when the listed kinds share nothing but the kind column.
bool IsGeneralColumn(Integer Id) {
    return Id == ea::ObjectKind || Id == ea::Layer || Id == ea::Net || Id == ea::X1 || Id == ea::Y1 || Id == ea::Name;
}
}  // namespace

// Settles one column: a fixed mode decides first, then membership of the common set, then the
// general columns when the kind column is all the kinds share. Unlike ApplyDisplayModes it has no
// last resort, so hiding the last visible column here leaves none.
void TAttributeColumnSet::ApplyDisplayMode(Integer Id, const TExploreKindSet& Kinds) {
    if (Id < 0 || Id >= ExploreAttributeCount) return;
    const Byte Mode = FColumns[std::size_t(Id)]->DisplayMode;
    if (Mode == DisplayShow) return ShowColumn(Id);
    if (Mode == DisplayHide) return HideColumn(Id);
    const ExploreAttributeSet Common = CommonAttributes(Kinds);
    if (Common.Contains(Id)) return ShowColumn(Id);
    if (IsGeneralColumn(Id) && Common.Count() == 1 && Common.Contains(ea::ObjectKind)) return ShowColumn(Id);
    HideColumn(Id);
}

void TAttributeColumnSet::ApplyDisplayModes(const TExploreKindSet& Kinds) {
    // The common set is the same for every id: computed once, not 195 times.
    const ExploreAttributeSet Common = CommonAttributes(Kinds);
    // An empty common set does not count as sharing just the kind: with nothing listed, the
    // general columns stay hidden unless their mode shows them.
    const bool OnlyKind = Common.Count() == 1 && Common.Contains(ea::ObjectKind);
    // Columns that stay visible keep their places and new ones join at the end in id order. If ids
    // 5 and 2 are visible and 2, 3 and 5 are wanted, the result is 5, 2, 3.
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id) {
        const Byte Mode = FColumns[std::size_t(Id)]->DisplayMode;
        if (Mode == DisplayShow ||
            (Mode == DisplayAutomatic && (Common.Contains(Id) || (OnlyKind && IsGeneralColumn(Id)))))
            ShowColumn(Id);
        else
            HideColumn(Id);
    }
    // Keeps the grid from ending without a column, for example when no kinds are listed and no
    // column has the show mode. The kind column is then shown even if its own mode is to hide it.
    if (FVisible.empty()) ShowColumn(ea::ObjectKind);
}

// Uses the union of the kinds' attributes where CommonAttributes uses the intersection, so a
// column counts as outside only when no listed kind has it. With no kinds the union is empty and a
// single visible column is enough for true.
bool TAttributeColumnSet::HasColumnsOutside(const TExploreKindSet& Kinds) const {
    ExploreAttributeSet All;
    for (std::size_t K = 0; K < Kinds.size(); ++K)
        if (Kinds.test(K)) All |= ExploreAttributeSets(Integer(K));
    return std::any_of(FVisible.begin(), FVisible.end(),
                       [&](const TAttributeColumn* C) { return !All.Contains(C->AttributeId); });
}

void TAttributeColumnSet::CopyTo(TAttributeColumnSet& Target) const {
    if (&Target == this) return;
    for (std::size_t I = 0; I < FColumns.size(); ++I) {
        Target.FColumns[I]->DisplayMode = FColumns[I]->DisplayMode;
        Target.FColumns[I]->Width = FColumns[I]->Width;
    }
    Target.FVisible.clear();
    // The visible list has to point at the target's own columns, so each one is looked up by its
    // id. Copying the pointers would leave the target pointing into this set, with dangling
    // pointers once this set is destroyed.
    for (const TAttributeColumn* C : FVisible) Target.FVisible.push_back(Target.FColumns[C->AttributeId].get());
}

// ---- the frame ---------------------------------------------------------------------------------

using panel_controls::AddMenuItem;

namespace {

void Send(void* Subject, TPCBEventCode Code, void* Data = nullptr) { DispatchPCBEvent(Subject, nullptr, Code, Data); }

// Begin and end of a change made from the panel, as the process control brackets a command:
// the begin-operation event only for the outermost one, a batch at every level.
void BeginPanelProcess(TBoard* Board) {
    if (GetProcessDepth() == 0) Send(nullptr, TPCBEventCode::BeginOperation, Board);
    Send(nullptr, TPCBEventCode::BeginBatch);
}

// Closes what BeginPanelProcess opened. The connectivity batch ends at each level, while the
// process batch, the view update and the end of the operation belong to the outermost one. Both
// functions test the process depth on their own, so a pair must run at the same depth, or the
// begin and end events will not match.
void EndPanelProcess(TBoard* Board) {
    Send(nullptr, TPCBEventCode::EndBatchConnectivity);
    if (GetProcessDepth() == 0) {
        Send(nullptr, TPCBEventCode::EndBatchProcess);
        if (Board) ViewManagerServices().UpdateViews(*Board);
        Send(nullptr, TPCBEventCode::EndOperation);
    }
}

bool IsDialogAttribute(Integer Id) { return ExploreAttributeEditor(Id) == ExploreEditorKind::Dialog; }

// The node keeps an untyped pointer, so the cast is right only because AppendRow stores a
// TPrimitive pointer. The object itself is not read here, which allows the result to be compared
// even after the object is freed.
TPrimitive* NodeObject(const platform::TTreeListNode* Node) {
    return Node ? static_cast<TPrimitive*>(Node->Data) : nullptr;
}

}  // namespace

TExplorerViewFrame::TExplorerViewFrame(platform::TComponent* AOwner, TBoard* ABoard)
    : platform::TFrame(AOwner), FBoard(ABoard) {
    SetName("ExplorerViewFrame");
    FGrid = new platform::TTreeList(this);
    FGrid->SetName("MainGrid");
    FGrid->SetParent(this);
    FGrid->SetAlign(platform::TAlign::alClient);
    FGrid->MultiSelect = true;
    FGrid->MultiSort = true;
    FGrid->AutoSort = true;
    FGrid->RowHeight = 21;
    FGrid->GridLineColor = platform::clSilver;
    FGrid->Editing = false;  // the frame's own editors edit

    FTextEdit = new platform::TEdit(this);
    FTextEdit->SetName("AttributeValue_Edit");
    FCheckEdit = new platform::TCheckBox(this);
    FCheckEdit->SetName("AttributeValue_dxCheckEdit");
    FPickEdit = new platform::TComboBox(this);
    FPickEdit->SetName("AttributeValue_dxPickEdit");
    FPickEdit->Style = platform::TComboBoxStyle::csDropDownList;
    // The editors are children of the frame, not of the grid, so PlaceEditor has to add the grid's
    // own position to a cell's rectangle. They are shared by all rows and stay hidden until
    // BeginAttributeEdit fills one.
    for (platform::TWinControl* E : std::initializer_list<platform::TWinControl*>{FTextEdit, FCheckEdit, FPickEdit}) {
        E->SetParent(this);
        E->SetVisible(false);
        E->OnKeyDown = [this](platform::TObject*, std::uint16_t& Key, platform::TShiftState) {
            if (Key == platform::VK_RETURN) {
                // Setting the key to zero marks it as handled, so neither Enter nor Escape is
                // processed further by the control.
                Key = 0;
                CommitAndAdvance();
            } else if (Key == platform::VK_ESCAPE) {
                Key = 0;
                EndAttributeEdit(false);
            }
        };
    }
    FCheckEdit->OnClick = [this](platform::TObject*) {
        FTextEdit->ReadOnly = !FCheckEdit->Checked();
        FTextEdit->Font().SetColor(FCheckEdit->Checked() ? platform::clWindowText : platform::clGrayText);
    };

    FStatusPanel = new platform::TPanel(this);
    FStatusPanel->SetName("Status_Panel");
    FStatusPanel->SetCaption("");
    FStatusPanel->SetParent(this);
    FStatusPanel->SetAlign(platform::TAlign::alBottom);
    FStatusPanel->SetHeight(20);
    FStatusLabel = new platform::TLabel(this);
    FStatusLabel->SetName("ObjectsDisplayed_Label");
    FStatusLabel->SetParent(FStatusPanel);

    FSelectionTimer = new platform::TTimer(this);
    FSelectionTimer->SetName("SelectionCache_Timer");
    // The timer starts switched off and is armed by RestartSelectionTimer. Its handler switches it
    // off again, so it fires once for each burst of changes.
    FSelectionTimer->SetEnabled(false);
    FSelectionTimer->SetInterval(100);
    FSelectionTimer->SetOnTimer([this](platform::TObject*) { SelectionCache_TimerTimer(); });

    FPopup = new platform::TPopupMenu(this);
    FPopup->SetName("PopupMenu_Grid");
    FPopup->OnPopup = [this](platform::TObject*) { PopupMenu_GridPopup(); };
    platform::TMenuItem* Root = FPopup->Items();
    AddMenuItem(Root, this, "MenuItem_Edit", "Edit...", [this] { MenuItem_EditClick(); });
    AddMenuItem(Root, this, "MenuItem_EditSelected", "Edit Selected...", [this] { MenuItem_EditSelectedClick(); });
    AddMenuItem(Root, this, "MenuItem_Separator2", "-");
    AddMenuItem(Root, this, "MenuItem_ZoomSelected", "Zoom Selected", [this] { MenuItem_ZoomSelectedClick(); });
    AddMenuItem(Root, this, "MenuItem_FilterSelected", "Apply Filter", [this] { MenuItem_FilterSelectedClick(); });
    AddMenuItem(Root, this, "MenuItem_ClearFilter", "Clear Filter");
    AddMenuItem(Root, this, "MenuItem_RemoveNonSelected", "Remove Non-Selected",
                [this] { MenuItem_FilterSelectedClick(); });
    AddMenuItem(Root, this, "MenuItem_Seperator1", "-");
    AddMenuItem(Root, this, "MenuItem_Report1", "Report...", [this] { MenuItem_ReportClick(); });
    AddMenuItem(Root, this, "MenuItem_ReportSelected1", "Report Selected...",
                [this] { MenuItem_ReportSelectedClick(); });
    AddMenuItem(Root, this, "MenuItem_Separator3", "-");
    // These three items are check marks, not commands. IsDisabledRowShown finds them by these
    // exact names to decide on disabled objects, so renaming one here without renaming it there
    // would make the lookup throw.
    for (auto [Name, Caption] : {std::pair{"MenuItem_ShowCompPrims", "Show Component Children"},
                                 std::pair{"MenuItem_ShowNetPrims", "Show Net Children"},
                                 std::pair{"MenuItem_ShowPolyPrims", "Show Polygon Children"}}) {
        platform::TMenuItem* Item = AddMenuItem(Root, this, Name, Caption);
        Item->OnClick = [this, Item](platform::TObject*) { MenuItem_ShowPrimsClick(Item); };
    }
    AddMenuItem(Root, this, "MenuItem_Separator4", "-");
    platform::TMenuItem* Advanced = AddMenuItem(Root, this, "MenuItem_Advanced", "Advanced");
    AddMenuItem(Advanced, this, "MenuItem_SwitchToOwnerComponents", "Switch to Owner Components",
                [this] { MenuItem_SwitchToOwnerComponentsClick(); });
    AddMenuItem(Advanced, this, "MenuItem_SwitchToOwnerNets", "Switch to Owner Nets",
                [this] { MenuItem_SwitchToOwnerNetsClick(); });
    AddMenuItem(Advanced, this, "MenuItem_SwitchToOwnerPolygons", "Switch To Owner Polygons",
                [this] { MenuItem_SwitchToOwnerPolygonsClick(); });
    FGrid->SetPopupMenu(FPopup);
    // A row's texts are made when the grid first reads them (shown, sorted, searched, reported).
    FGrid->OnFillNode = [this](platform::TTreeList*, platform::TTreeListNode* Node) { FillRow(Node); };
    AttachEvents();
}

// FillRow reads members of this frame, which are destroyed right after this body, so the grid must
// not be able to call it any more. The fill handler is cleared apart from the others because
// DetachEvents leaves it in place: sorting during a rebuild still needs the rows' texts.
TExplorerViewFrame::~TExplorerViewFrame() {
    FGrid->OnFillNode = nullptr;
    DetachEvents();
}

// Finds an item by its component name and throws when there is none, so a mistyped name shows at
// once instead of as a null pointer. It also makes deferred rows, which matters to DeferRows,
// whose row test can come through here.
platform::TMenuItem& TExplorerViewFrame::MenuItem(const std::string& Name) const {
    EnsureRows();
    auto* Item = FindComponent<platform::TMenuItem>(Name);
    if (!Item) throw platform::EComponentError("No menu item " + Name);
    return *Item;
}

// Sets the handlers that react to the user. It assigns them instead of adding to a list, so a
// second call does no harm. The code that refills the grid calls DetachEvents first, because
// otherwise selecting rows to match the board would start the timer that writes the grid's
// selection back to the board.
void TExplorerViewFrame::AttachEvents() {
    FEventsAttached = true;
    FGrid->OnChangeNode = [this](platform::TTreeList*, platform::TTreeListNode*, platform::TTreeListNode*) {
        RestartSelectionTimer();
    };
    FGrid->OnSelectionChanged = [this](platform::TObject*) { RestartSelectionTimer(); };
    FGrid->OnDblClick = [this](platform::TObject*) { MainGridDblClick(); };
    FGrid->OnCustomDrawCell = [this](platform::TTreeList*, platform::TTreeListCellDraw& Cell) {
        MainGridCustomDrawCell(Cell);
    };
    FGrid->OnKeyDown = [this](platform::TObject*, std::uint16_t& Key, platform::TShiftState Shift) {
        MainGridKeyDown(Key, Shift);
    };
    FGrid->OnKeyPress = [this](platform::TObject*, char& Key) { MainGridKeyPress(Key); };
    FGrid->OnMouseDown = [this](platform::TObject*, platform::TMouseButton, platform::TShiftState, Integer, Integer) {
        // A click in the grid applies an open edit, as Enter does; Escape is the key that drops
        // it.
        if (EditorShowing()) EndAttributeEdit(true);
    };
}

void TExplorerViewFrame::DetachEvents() {
    FEventsAttached = false;
    FGrid->OnChangeNode = nullptr;
    FGrid->OnSelectionChanged = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnCustomDrawCell = nullptr;
    FGrid->OnKeyDown = nullptr;
    FGrid->OnKeyPress = nullptr;
    FGrid->OnMouseDown = nullptr;
}

// ---- object source and rows

void TExplorerViewFrame::CollectSourceObjects(std::vector<TPrimitive*>& Out,
                                              const std::function<bool(TPrimitive*)>& Keep) const {
    if (!FBoard) return;
    TBoardDocument* Doc = FBoard->GetDocument();
    IPCBExpressionFilterInterface* Filter = ExpressionFilter();
    // The library walk is used when the document kind, the filter's whole-library setting and the
    // walk's own result all agree. If ForEachLibraryPrimitive returns false, control falls through
    // to the walk of the single board. Objects are appended to Out, which is not cleared here.
    if (Doc && Doc->GetDocumentKind() == 1 && Filter && Filter->GetWholeLibrary() &&
        Doc->ForEachLibraryPrimitive([&](TPrimitive* P) {
            if (Keep(P)) Out.push_back(P);
        }))
        return;
    TBoardIterator It(FBoard);
    It.ResetFilters();
    // Every caller lists only what IsListableObject takes.
    It.SetObjectFilter(ListableKinds);
    It.CollectInWalkOrder(Out, Keep);
}

IPCBExpressionFilterInterface* TExplorerViewFrame::ExpressionFilter() const { return BoardExpressionFilter(FBoard); }

bool TExplorerViewFrame::IsRowShown(const TPrimitive& Object) const {
    // Nearly every object is enabled itself: only the others ask the menu.
    return Object.GetEnabledDirectly() || IsDisabledRowShown(Object);
}

// Decides for an object that is not enabled itself. Each checked menu item lets in an object with
// an owner of that kind, unless the flag says that this kind of owner disabled it. One match is
// enough: an object in both a component and a net can be listed through either item.
bool TExplorerViewFrame::IsDisabledRowShown(const TPrimitive& Object) const {
    if (MenuItem("MenuItem_ShowCompPrims").Checked() && Object.GetInComponent() &&
        !Object.TestEnableFlags(enDisabledByComponent))
        return true;
    if (MenuItem("MenuItem_ShowNetPrims").Checked() && Object.GetInNet() && !Object.TestEnableFlags(enDisabledByNet))
        return true;
    return MenuItem("MenuItem_ShowPolyPrims").Checked() && Object.GetInPolygon() &&
           !Object.TestEnableFlags(enDisabledByPolygon);
}

// Makes a row without any text, which keeps adding very many rows cheap. The node is returned so
// that callers can count the rows selected in the grid. The pointer is not owned, so the object's
// removal has to reach QueueRemoved before the row is read again.
platform::TTreeListNode* TExplorerViewFrame::AppendRow(TPrimitive* Object, bool Selected) {
    platform::TTreeListNode* Node = FGrid->Add();
    Node->Data = Object;
    Node->MarkUnfilled();
    if (Selected) Node->SetSelected(true);
    return Node;
}

void TExplorerViewFrame::FillRow(platform::TTreeListNode* Node) {
    TPrimitive* Object = NodeObject(Node);
    // A row whose object waits to be removed may hold a freed object: it is never read.
    if (!Object || FPendingRemovedSet.count(Object)) return;
    TExplorePrimitive* Adapter = ExploreAdapterFor(*Object);
    std::string Text;
    for (Integer I = 0; I < FColumnSet.VisibleCount(); ++I) {
        Text.clear();
        if (Adapter) Adapter->GetAttributeText(*Object, FColumnSet.VisibleColumn(I)->AttributeId, Text);
        Node->SetValues(I, Text);
    }
}

// Writes no text itself: it marks the rows as unfilled, and FillRow makes each row's texts when
// they are next read. It is needed after a change of columns, because the stored texts belong to
// the old positions.
void TExplorerViewFrame::FillAllCells() {
    for (Integer R = 0; R < FGrid->Count(); ++R) FGrid->Items(R)->MarkUnfilled();
}

// Rebuilds the grid's columns in the order of FColumnSet, so that an index means the same column
// in both. Cell texts, the focused column and the stored widths all rely on this match, so this
// must follow each change of the visible columns.
void TExplorerViewFrame::CreateGridColumns() {
    FGrid->DestroyColumns();
    for (Integer I = 0; I < FColumnSet.VisibleCount(); ++I) {
        const TAttributeColumn* C = FColumnSet.VisibleColumn(I);
        platform::TTreeListColumn* Column = FGrid->AddColumn(ExploreAttributeCaptions(C->AttributeId), C->Width);
        Column->Tag = C->AttributeId;
    }
}

// Reads the object behind each row, so those objects must still be alive. A kind beyond the size
// of the set is left out instead of being set out of range.
TExploreKindSet TExplorerViewFrame::GetKindsPresent() const {
    EnsureRows();
    TExploreKindSet Kinds;
    for (Integer R = 0; R < FGrid->Count(); ++R)
        if (const TPrimitive* P = RowObject(R); P && P->GetObjectKind() < Kinds.size()) Kinds.set(P->GetObjectKind());
    return Kinds;
}

TPrimitive* TExplorerViewFrame::RowObject(Integer Row) const {
    EnsureRows();
    return Row >= 0 && Row < FGrid->Count() ? NodeObject(FGrid->Items(Row)) : nullptr;
}

Integer TExplorerViewFrame::RowOf(const TPrimitive* Object) const {
    EnsureRows();
    for (Integer R = 0; R < FGrid->Count(); ++R)
        if (RowObject(R) == Object) return R;
    return -1;
}

void TExplorerViewFrame::Rebuild() {
    // The rows a deferred refresh left come first: their columns and scroll place stand.
    EnsureRows();
    FGrid->BeginUpdate();
    DetachEvents();
    FGrid->Clear();
    // The list is about to be read afresh from the board, which already reflects the queued
    // changes. Keeping them would add rows twice, and the set of removed objects would keep
    // FillRow from filling rows.
    FPendingAdded.clear(), FPendingRemoved.clear(), FPendingModified.clear(), FPendingSelection.clear();
    FPendingRemovedSet.clear();
    // The kinds and the selected rows are noted as the rows are made: each walk of 200,000 rows
    // afterwards cost as much as a tenth of the rebuild.
    Integer Selected = 0;
    TExploreKindSet Kinds;
    std::vector<TPrimitive*> Objects;
    CollectSourceObjects(Objects, [this](TPrimitive* P) { return IsListableObject(*P) && IsRowShown(*P); });
    for (TPrimitive* P : Objects) {
        if (AppendRow(P, P->GetSelected())->Selected()) ++Selected;
        if (FColumnsNeedReset)
            if (const auto Kind = P->GetObjectKind(); Kind < Kinds.size()) Kinds.set(Kind);
    }
    // Takes the request and clears it in one step, so the columns are reset once and later
    // rebuilds keep the user's columns. The kinds above are gathered only under this flag, because
    // FinishRows uses them only when it resets the columns.
    const bool ResetColumns = std::exchange(FColumnsNeedReset, false);
    FinishRows(ResetColumns, Kinds, FBoard && FBoard->Selection && FBoard->Selection->Count() > 0, Selected);
}

// The common end of Rebuild and MakeDeferredRows. It expects the grid in an update with its
// handlers detached and undoes both, so a caller must not end the update itself. Kinds matters
// only when ResetColumns is set, and Selected saves the status text from counting the rows again.
void TExplorerViewFrame::FinishRows(bool ResetColumns, const TExploreKindSet& Kinds, bool BoardSelection,
                                    Integer Selected) {
    if (ResetColumns) {
        // The order matters: the visible set is settled first, the grid's columns are made from
        // it, the texts are marked stale, and only then does the sort read new texts through
        // FillRow.
        FColumnSet.ApplyDisplayModes(Kinds);
        CreateGridColumns();
        FillAllCells();
        FGrid->Resort();
    } else {
        FillAllCells();
    }
    if (BoardSelection)
        ScrollToFirstSelected();
    else if (FGrid->TopIndex() != 0)  // the clear put the list at its top
        FGrid->SetTopIndex(0);
    AttachEvents();
    FitColumnWidths();
    UpdateStatusText(Selected);
    FGrid->EndUpdate();
}

// Rebuilds at once when there is no host to wait for or the host is visible. Otherwise the objects
// are just noted, and the first method that needs rows has them made through EnsureRows.
void TExplorerViewFrame::Refresh() {
    if (!FDeferHost || FDeferHost->Visible()) {
        Rebuild();
        return;
    }
    // A refresh of a hidden panel (every open of a board makes one, and a large board has
    // hundreds of thousands of rows) lists the objects only; the rows a refresh before left
    // are made first, as their columns and scroll place stand after them.
    EnsureRows();
    DeferRows();
}

void TExplorerViewFrame::DeferRows() {
    // What Rebuild does up to its rows, the rows' objects and selections noted in their place.
    auto Rows = std::make_unique<TDeferredRows>();
    FGrid->BeginUpdate();
    DetachEvents();
    FGrid->Clear();
    FPendingAdded.clear(), FPendingRemoved.clear(), FPendingModified.clear(), FPendingSelection.clear();
    FPendingRemovedSet.clear();
    Rows->ResetColumns = std::exchange(FColumnsNeedReset, false);
    // Nearly every row is an object of an area index: their counts size the list at once.
    if (FBoard) {
        std::size_t Indexed = 0;
        for (const auto& Index : FBoard->SpatialIndex)
            if (Index) Indexed += static_cast<std::size_t>(Index->Count());
        Rows->Objects.reserve(Indexed);
    }
    // The board's lists are walked side by side for the rows' objects; their selections and
    // kinds are read after, from the list, the object some places ahead fetched meanwhile.
    CollectSourceObjects(Rows->Objects, [this](TPrimitive* P) { return IsListableObject(*P) && IsRowShown(*P); });
    constexpr std::size_t Ahead = 16;
    const std::vector<TPrimitive*>& Objects = Rows->Objects;
    for (std::size_t I = 0; I < Objects.size(); ++I) {
        // Fetches the object 16 places ahead while the current one is read, so its memory has time
        // to arrive. The test keeps the index inside the list: for the last 16 objects there is
        // nothing left to fetch.
        if (I + Ahead < Objects.size()) PrefetchPrimitive(Objects[I + Ahead]);
        TPrimitive* P = Objects[I];
        // The indexes are stored in rising order, which lets MakeDeferredRows match them in one
        // pass with a single cursor.
        if (P->GetSelected()) Rows->Selected.push_back(I);
        if (Rows->ResetColumns)
            if (const auto Kind = P->GetObjectKind(); Kind < Rows->Kinds.size()) Rows->Kinds.set(Kind);
    }
    Rows->BoardSelection = FBoard && FBoard->Selection && FBoard->Selection->Count() > 0;
    AttachEvents();
    FGrid->EndUpdate();
    // Stored last on purpose. The row test above may reach MenuItem, which calls EnsureRows, and
    // that must not find a half-filled list to make rows from.
    FDeferredRows = std::move(Rows);
}

void TExplorerViewFrame::MakeDeferredRows() {
    // Taken first: what the rows' making calls finds nothing deferred. The objects are not read
    // (one may have been freed since, its removal queued): the rows take what was noted.
    const std::unique_ptr<TDeferredRows> Rows = std::move(FDeferredRows);
    FGrid->BeginUpdate();
    DetachEvents();
    Integer Selected = 0;
    std::size_t NextSelected = 0;
    for (std::size_t I = 0; I < Rows->Objects.size(); ++I) {
        // NextSelected points at the next noted index and moves on only after a match. With 2 and
        // 5 noted, the cursor waits at 2 through rows 0 and 1, matches at row 2, then waits for
        // row 5. The size test comes first so that nothing is read past the last entry.
        const bool Chosen = NextSelected < Rows->Selected.size() && Rows->Selected[NextSelected] == I;
        NextSelected += Chosen;
        if (AppendRow(Rows->Objects[I], Chosen)->Selected()) ++Selected;
    }
    FinishRows(Rows->ResetColumns, Rows->Kinds, Rows->BoardSelection, Selected);
}

void TExplorerViewFrame::FitColumnWidths() {
    // Measuring needs the screen's fonts: a list that is not on a screen (headless, or a hidden
    // panel) keeps the widths its columns have.
    if (!FGrid->Showing()) return;
    // The fit reads every text of every row: they are made first, one row after the other.
    for (Integer R = 0; R < FGrid->Count(); ++R) FGrid->Items(R)->FillValues();
    FGrid->ApplyBestFitAll();
    // Stores the fitted widths in FColumnSet, since CreateGridColumns takes its widths from there
    // and would otherwise go back to the old ones.
    MainGridChangedColumnsWidth();
}

// Copies the widths from the grid to the column set by position. The loop stops at the shorter of
// the two lists, so it stays in range when their counts differ. An open editor is placed again
// because its cell may have moved or changed its width.
void TExplorerViewFrame::MainGridChangedColumnsWidth() {
    EnsureRows();
    for (Integer I = 0; I < FGrid->ColumnCount() && I < FColumnSet.VisibleCount(); ++I)
        FColumnSet.VisibleColumn(I)->Width = FGrid->Columns(I)->Width;
    if (EditorShowing()) PlaceEditor();
}

// A negative count means that the caller has not counted, so the grid is asked. With 120 rows and
// 3 selected the text reads "120 Objects Displayed  (3 Selected)".
void TExplorerViewFrame::UpdateStatusText(Integer Selected) {
    EnsureRows();
    if (Selected < 0) Selected = FGrid->SelectedCount();
    FStatusLabel->SetCaption(std::to_string(FGrid->Count()) + " Objects Displayed  (" + std::to_string(Selected) +
                             " Selected)");
}

void TExplorerViewFrame::ScrollToFirstSelected() {
    EnsureRows();
    const Integer Count = FGrid->Count();
    Integer First = -1;
    const Integer Top = FGrid->TopIndex();
    const Integer Visible = FGrid->VisibleRowCount();
    for (Integer R = 0; R < Count; ++R) {
        if (!FGrid->Items(R)->Selected()) continue;
        if (First < 0) First = R;
        // One selected row already in view is enough to leave the scroll position alone, so the
        // list does not jump under the user.
        if (R >= Top && R <= Top + Visible - 1) return;
    }
    if (First < 0) return;
    // Leaves one row of context above the selected one and stops near the end of the list. With
    // 100 rows, 20 of them visible, a first selected row 50 gives top row 49, and row 95 gives
    // min(94, 81) = 81. The first row, or a list that fits the window, goes to 0.
    const Integer NewTop = (First == 0 || Count <= Visible) ? 0 : std::min(First - 1, Count - Visible + 1);
    FGrid->SetTopIndex(std::max(NewTop, 0));
    FGrid->MakeNodeVisible(FGrid->Items(First));
}

// ---- queued changes

void TExplorerViewFrame::QueueAdded(TPrimitive* Object) {
    // The object is read here and again when the queue is applied, so it must stay alive until
    // then. Objects that can have no row are dropped at once and do not count as pending
    // additions.
    if (Object && IsListableObject(*Object)) FPendingAdded.push_back(Object);
}
// Keeps the object twice: the list gives the number of removals, and the set answers quickly
// whether a row's object is gone. From this moment FillRow leaves such a row alone, so the object
// may be freed before the queue is applied.
void TExplorerViewFrame::QueueRemoved(TPrimitive* Object) {
    if (!Object) return;
    FPendingRemoved.push_back(Object);
    FPendingRemovedSet.insert(Object);
}
void TExplorerViewFrame::QueueModified(TPrimitive* Object) {
    if (Object) FPendingModified.push_back(Object);
}
void TExplorerViewFrame::QueueSelectionChange(TPrimitive* Object) {
    if (Object) FPendingSelection.push_back(Object);
}

void TExplorerViewFrame::ApplyPendingChanges() {
    EnsureRows();
    // Up to 100 removals are handled in place; the 101st leads to a rebuild. Additions together
    // with removals also do, since the same address can be in both queues, and the steps below
    // would append its row and then delete it. Rebuild empties the queues itself.
    if (FPendingRemoved.size() > 100 || (!FPendingRemoved.empty() && !FPendingAdded.empty())) {
        Rebuild();
        return;
    }
    DetachEvents();
    FGrid->BeginUpdate();
    for (TPrimitive* P : FPendingAdded)
        if (IsRowShown(*P)) AppendRow(P, P->GetSelected());
    if (!FPendingRemoved.empty()) {
        // A removed object may already be freed: it is only compared, never read.
        FGrid->DeleteTopLevelNodesIf(
            [&](const platform::TTreeListNode* Node) { return FPendingRemovedSet.count(NodeObject(Node)) > 0; });
    }
    // Beyond 100 entries the rows are all marked and the set is not consulted. Marking is cheap,
    // as the texts are made again only when a row is read. The queued pointers are compared with
    // the rows' objects and not read.
    if (!FPendingModified.empty()) {
        const bool All = FPendingModified.size() > 100;
        const std::unordered_set<const TPrimitive*> Modified(FPendingModified.begin(), FPendingModified.end());
        for (Integer R = 0; R < FGrid->Count(); ++R)
            if (All || Modified.count(RowObject(R))) FGrid->Items(R)->MarkUnfilled();
    }
    // Has to come after the deletion: the mirroring reads the object of each remaining row, and a
    // removed one may already be freed.
    if (!FPendingSelection.empty()) MirrorBoardSelection();
    FGrid->EndUpdate();
    AttachEvents();
    FPendingAdded.clear(), FPendingRemoved.clear(), FPendingModified.clear(), FPendingSelection.clear();
    FPendingRemovedSet.clear();
    UpdateStatusText();
}

// Makes the grid's selection follow the objects' own selected state, starting from whichever end
// needs fewer changes. With 1000 rows and 600 selected objects, 500 < 600, so it selects
// everything and takes away about 400; with 300 selected it clears and adds about 300. The board's
// count only picks the way and does not affect the result.
void TExplorerViewFrame::MirrorBoardSelection() {
    FGrid->BeginSelection();
    const Integer S = FBoard && FBoard->Selection ? FBoard->Selection->Count() : 0;
    const Integer H = FGrid->Count() / 2;
    if (H < S) {
        FGrid->SelectAll();
        for (Integer R = 0; R < FGrid->Count(); ++R)
            if (!RowObject(R)->GetSelected()) FGrid->Items(R)->SetSelected(false);
    } else {
        FGrid->ClearSelection();
        for (Integer R = 0; R < FGrid->Count(); ++R)
            if (RowObject(R)->GetSelected()) FGrid->Items(R)->SetSelected(true);
    }
    FGrid->EndSelection();
    ScrollToFirstSelected();
}

// ---- grid to board

void TExplorerViewFrame::RestartSelectionTimer() {
    FSelectionTimer->SetEnabled(false);
    FSelectionTimer->SetEnabled(true);
}

void TExplorerViewFrame::SelectionCache_TimerTimer() {
    EnsureRows();
    // Switched off before the work, so that the timer does not fire again for the same change.
    FSelectionTimer->SetEnabled(false);
    if (!FBoard || !FBoard->Selection) return;
    std::vector<TPrimitive*> Chosen;
    for (platform::TTreeListNode* Node : FGrid->SelectedNodes())
        if (TPrimitive* P = NodeObject(Node)) Chosen.push_back(P);
    // Compares the number of objects, not which ones they are. Going from 20 selected objects to
    // 600 is a difference of 580 and asks for the refresh; going from 20 to 300 does not. The call
    // comes before SetList, while the board still has its old selection.
    if (std::abs(FBoard->Selection->Count() - static_cast<Integer>(Chosen.size())) > 500)
        ViewServices().RefreshSelectionDisplay(*FBoard);
    FBoard->Selection->SetList(Chosen);
    ViewManagerServices().UpdateViews(*FBoard);
    UpdateStatusText();
}

// Passes the frame's rectangle in screen coordinates: the top left corner is converted, then the
// width and height are added to give the right and bottom edges.
void TExplorerViewFrame::NotifyModalEditBegin() {
    const platform::TPoint TopLeft = ClientToScreen({0, 0});
    PanelHostServices().BeginModalEdit(
        platform::TRect{TopLeft.X, TopLeft.Y, TopLeft.X + Width(), TopLeft.Y + Height()});
}

void TExplorerViewFrame::NotifyModalEditEnd() { PanelHostServices().EndModalEdit(); }

void TExplorerViewFrame::MainGridCustomDrawCell(platform::TTreeListCellDraw& Cell) const {
    EnsureRows();
    // In a selected or focused row the focused column keeps the grid's normal colours while the
    // other cells are highlighted, so the cell that an edit would act on stands out. The return
    // also keeps the sort shading off these cells.
    if (Cell.Selected || Cell.Focused) {
        const bool FocusedColumn = Cell.Column == FGrid->FocusedColumn();
        Cell.Color = FocusedColumn ? FGrid->Color() : platform::clHighlight;
        Cell.Font.SetColor(FocusedColumn ? FGrid->Font().Color() : platform::clHighlightText);
        return;
    }
    const std::vector<Integer> Sorted = FGrid->SortColumns();
    if (std::find(Sorted.begin(), Sorted.end(), Cell.Column) == Sorted.end()) return;
    // The sorted column on the grid's colour darkened by 10 in each channel.
    const platform::COLORREF Rgb = platform::ColorToRGB(FGrid->Color());
    // Works on one byte of the colour and puts it back in its place. A channel of 255 becomes 245,
    // and one below 10 stops at 0; without that limit a negative value would spill into the other
    // channels.
    auto Channel = [Rgb](int Shift) {
        return platform::COLORREF(std::max(0, int((Rgb >> Shift) & 0xFF) - 10)) << Shift;
    };
    Cell.Color = platform::TColor(Channel(0) | Channel(8) | Channel(16));
}

// ---- edits

bool TExplorerViewFrame::CanEditFocusedCell() const {
    EnsureRows();
    const TPrimitive* Object = NodeObject(FGrid->FocusedNode());
    const TAttributeColumn* Column = FColumnSet.VisibleColumn(FGrid->FocusedColumn());
    if (!Object || !Column) return false;
    TExplorePrimitive* Adapter = ExploreAdapterFor(*Object);
    return Adapter && Adapter->CanEditAttribute(*Object, Column->AttributeId, false);
}

// Answers for the focused column over the whole selection: one row without an object or adapter,
// or one that refuses the edit, makes it false. The adapter is told when several rows are meant,
// so it can refuse attributes that make sense for one object only.
bool TExplorerViewFrame::CanEditSelectedRows() const {
    EnsureRows();
    const std::vector<platform::TTreeListNode*> Rows = FGrid->SelectedNodes();
    const TAttributeColumn* Column = FColumnSet.VisibleColumn(FGrid->FocusedColumn());
    if (Rows.empty() || !Column) return false;
    const bool Multiple = Rows.size() > 1;
    for (platform::TTreeListNode* Node : Rows) {
        const TPrimitive* Object = NodeObject(Node);
        TExplorePrimitive* Adapter = Object ? ExploreAdapterFor(*Object) : nullptr;
        if (!Adapter || !Adapter->CanEditAttribute(*Object, Column->AttributeId, Multiple)) return false;
    }
    return true;
}

void TExplorerViewFrame::PopupMenu_GridPopup() {
    EnsureRows();
    MenuItem("MenuItem_Edit").Enabled = CanEditFocusedCell();
    MenuItem("MenuItem_EditSelected").Enabled = CanEditSelectedRows();
}

void TExplorerViewFrame::MenuItem_EditClick() {
    EnsureRows();
    platform::TTreeListNode* Node = FGrid->FocusedNode();
    const TAttributeColumn* Column = FColumnSet.VisibleColumn(FGrid->FocusedColumn());
    if (!Node || !Column) return;
    // The selection is reduced to the focused row, so that what is highlighted matches the single
    // edit target. Grouping the two steps presents them to the grid as one change of selection.
    FGrid->BeginSelection();
    FGrid->ClearSelection();
    Node->SetSelected(true);
    FGrid->EndSelection();
    FEditTargets = {NodeObject(Node)};
    BeginAttributeEdit(Column->AttributeId);
}

void TExplorerViewFrame::MenuItem_EditSelectedClick() {
    EnsureRows();
    const std::vector<platform::TTreeListNode*> Rows = FGrid->SelectedNodes();
    const TAttributeColumn* Column = FColumnSet.VisibleColumn(FGrid->FocusedColumn());
    if (Rows.empty() || !Column) return;
    FEditTargets.clear();
    for (platform::TTreeListNode* Node : Rows) FEditTargets.push_back(NodeObject(Node));
    BeginAttributeEdit(Column->AttributeId);
}

bool TExplorerViewFrame::EditorShowing() const {
    EnsureRows();
    return FTextEdit->Visible() || FPickEdit->Visible() || FCheckEdit->Visible();
}

void TExplorerViewFrame::HideEditors() {
    FTextEdit->SetVisible(false);
    FPickEdit->SetVisible(false);
    FCheckEdit->SetVisible(false);
}

// Edits the attribute of FEditTargets, which the caller has filled. The first target supplies the
// adapter and the starting value. A dialog attribute is finished before this returns, while the
// other kinds just open an editor, and EndAttributeEdit later applies or drops the value.
void TExplorerViewFrame::BeginAttributeEdit(Integer Attribute) {
    EnsureRows();
    if (FEditTargets.empty() || !FBoard) return;
    TPrimitive* T = FEditTargets.front();
    TExplorePrimitive* A = ExploreAdapterFor(*T);
    if (!A) return;
    const bool Multiple = FEditTargets.size() > 1;
    if (IsDialogAttribute(Attribute)) {
        BeginPanelProcess(FBoard);
        // The destructor ends the panel process on each way out, including the early return after
        // a cancelled dialog, so the begin and end events stay paired.
        struct TEnd {
            TBoard* Board;
            ~TEnd() { EndPanelProcess(Board); }
        } End{FBoard};
        ViewManagerServices().RepaintPrimitive(*FBoard, *T);
        T->BeginModify();
        Send(T, TPCBEventCode::BeginModify);
        if (!A->EditAttributeWithDialog(*T, Attribute)) {
            Send(T, TPCBEventCode::ModifyCancelled);
            return;
        }
        Send(T, TPCBEventCode::EndModify);
        // The dialog has changed the first target only. The rest get its value by copying, each
        // with its own begin and end of modification, and a cancelled dialog never gets this far.
        for (std::size_t I = 1; I < FEditTargets.size(); ++I) {
            TPrimitive* U = FEditTargets[I];
            ViewManagerServices().RepaintPrimitive(*FBoard, *U);
            U->BeginModify();
            Send(U, TPCBEventCode::BeginModify);
            A->CopyAttribute(*T, *U, Attribute);
            ViewManagerServices().RepaintPrimitive(*FBoard, *U);
            U->EndModify();
            Send(U, TPCBEventCode::EndModify);
        }
        ViewManagerServices().UpdateViews(*FBoard);
        return;
    }
    // Remembered for PlaceEditor, which finds the column by it, and for EndAttributeEdit, which
    // derives the kind of editor from it again.
    FEditAttribute = Attribute;
    HideEditors();
    switch (ExploreAttributeEditor(Attribute)) {
        case ExploreEditorKind::Check: {
            // The model is reused from edit to edit, so it is cleared first; otherwise the last
            // value could remain if the adapter does not set one.
            FCheckModel.Checked = false;
            A->SetupEditor(*T, Attribute, Multiple, FCheckModel);
            FCheckEdit->SetChecked(FCheckModel.Checked);
            FPickEdit->Items().Clear();
            // False must stay at index 0 and True at index 1: the line that sets the item index
            // here and EndAttributeEdit both rely on these positions.
            FPickEdit->Items().Add("False");
            FPickEdit->Items().Add("True");
            FPickEdit->SetItemIndex(FCheckModel.Checked ? 1 : 0);
            FPickEdit->SetVisible(true);
            if (FPickEdit->CanFocus()) FPickEdit->SetFocus();
            break;
        }
        case ExploreEditorKind::PickList:
            A->SetupEditor(*T, Attribute, Multiple, FPickModel);
            FPickEdit->Items().Clear();
            // The items go in unsorted and in the model's order, because EndAttributeEdit hands
            // the chosen index back to the model.
            for (const TExplorePickItem& Item : FPickModel.Items) FPickEdit->Items().Add(Item.Text);
            FPickEdit->SetItemIndex(FPickModel.ItemIndex);
            FPickEdit->SetVisible(true);
            if (FPickEdit->CanFocus()) FPickEdit->SetFocus();
            break;
        case ExploreEditorKind::Text:
            A->SetupEditor(*T, Attribute, Multiple, FTextModel);
            FTextEdit->SetText(FTextModel.Text);
            // The text field is shared, and the check box's click handler can leave it read-only
            // and grey, so both settings are put back before it is shown.
            FTextEdit->ReadOnly = false;
            FTextEdit->Font().SetColor(platform::clWindowText);
            FTextEdit->SetVisible(true);
            if (FTextEdit->CanFocus()) FTextEdit->SetFocus();
            break;
        default: return;
    }
    PlaceEditor();
}

// Lays the open editor over the first target row in view. With top row 40, room for 20 rows and 50
// rows in all, rows 40 to 49 are searched. If no target is in view or the column is hidden, the
// editor keeps its old bounds.
void TExplorerViewFrame::PlaceEditor() {
    const Integer Column = FColumnSet.IndexOfVisible(FEditAttribute);
    if (FEditTargets.empty() || Column < 0) return;
    const std::unordered_set<const TPrimitive*> Targets(FEditTargets.begin(), FEditTargets.end());
    const Integer Top = FGrid->TopIndex();
    const Integer Last = std::min(FGrid->Count() - 1, Top + FGrid->VisibleRowCount() - 1);
    for (Integer R = std::max(Top, 0); R <= Last; ++R) {
        if (!Targets.count(RowObject(R))) continue;
        const platform::TRect Cell = FGrid->CellRect(FGrid->Items(R), Column);
        platform::TWinControl* Editor = FTextEdit->Visible() ? static_cast<platform::TWinControl*>(FTextEdit)
                                                             : static_cast<platform::TWinControl*>(FPickEdit);
        Editor->SetBounds(FGrid->Left() + Cell.Left, FGrid->Top() + Cell.Top, Cell.Width(), Editor->Height());
        return;
    }
}

// Opens the process and announces the change for each target, with a repaint before the change so
// the old appearance is dealt with too. EndModifyTargets must follow with FEditTargets unchanged,
// or some objects would be left with an open modification.
void TExplorerViewFrame::BeginModifyTargets() {
    BeginPanelProcess(FBoard);
    for (TPrimitive* P : FEditTargets) {
        ViewManagerServices().RepaintPrimitive(*FBoard, *P);
        P->BeginModify();
        Send(P, TPCBEventCode::BeginModify);
    }
}

void TExplorerViewFrame::EndModifyTargets() {
    for (TPrimitive* P : FEditTargets) {
        ViewManagerServices().RepaintPrimitive(*FBoard, *P);
        P->EndModify();
        Send(P, TPCBEventCode::EndModify);
    }
    EndPanelProcess(FBoard);
}

// Closes the in-place editor and applies its value if asked. The model is filled only when the
// control that fits the attribute is visible, so a call with no editor open changes no object.
void TExplorerViewFrame::EndAttributeEdit(bool Apply) {
    EnsureRows();
    const ExploreEditorKind Kind = ExploreAttributeEditor(FEditAttribute);
    TExploreEditor* Model = nullptr;
    if (Kind == ExploreEditorKind::Check && FPickEdit->Visible()) {
        FCheckModel.Checked = FPickEdit->ItemIndex() == 1;
        FCheckEdit->SetChecked(FCheckModel.Checked);
        Model = &FCheckModel;
    } else if (Kind == ExploreEditorKind::PickList && FPickEdit->Visible()) {
        FPickModel.Select(FPickEdit->ItemIndex());
        Model = &FPickModel;
    } else if (Kind == ExploreEditorKind::Text && FTextEdit->Visible()) {
        FTextModel.Text = FTextEdit->Text();
        Model = &FTextModel;
    }
    // Hiding has to wait until the model is filled, since the visibility of the controls tells
    // above which of them was in use.
    HideEditors();
    if (Apply && Model && FBoard && !FEditTargets.empty()) {
        const bool Multiple = FEditTargets.size() > 1;
        BeginModifyTargets();
        // Ends the modifications and the process even if an adapter throws. The guard is destroyed
        // at the end of this block, so the view update below sees the finished change.
        struct TEnd {
            TExplorerViewFrame* Frame;
            ~TEnd() { Frame->EndModifyTargets(); }
        } End{this};
        for (TPrimitive* P : FEditTargets)
            if (TExplorePrimitive* A = ExploreAdapterFor(*P)) A->ApplyEditor(*P, FEditAttribute, Multiple, *Model);
    }
    if (Apply && Model && FBoard) ViewManagerServices().UpdateViews(*FBoard);
    if (FGrid->CanFocus()) FGrid->SetFocus();
    FGrid->Invalidate();
}

// Applies the value and moves on to the next row, so that a column can be typed through with
// Enter. It moves only with exactly one selected row that is not the last. The Down key goes to
// the grid, and a Space without Shift then opens the editor there if that cell can be edited.
void TExplorerViewFrame::CommitAndAdvance() {
    EnsureRows();
    EndAttributeEdit(true);
    platform::TTreeListNode* Focused = FGrid->FocusedNode();
    if (FGrid->SelectedCount() != 1 || !Focused || Focused->Index() >= FGrid->Count() - 1) return;
    std::uint16_t Down = platform::VK_DOWN;
    FGrid->KeyDown(Down, 0);
    std::uint16_t Space = platform::VK_SPACE;
    MainGridKeyDown(Space, 0);
}

// ---- keys

void TExplorerViewFrame::MainGridKeyDown(std::uint16_t& Key, platform::TShiftState Shift) {
    EnsureRows();
    if (EditorShowing()) return;
    if ((Shift & platform::ssCtrl) && (Key == 'A' || Key == 'a')) {
        FGrid->SelectAll();
        // The same keystroke can also arrive as a key press, which the search would take for typed
        // text. The flag makes MainGridKeyPress ignore the next one.
        FSkipNextKeyPress = true;
        Key = 0;
    } else if (Key == platform::VK_SPACE) {
        Key = 0;
        if (Shift & platform::ssShift) {
            if (CanEditSelectedRows()) MenuItem_EditSelectedClick();
        } else if (CanEditFocusedCell()) {
            MenuItem_EditClick();
        }
    }
}

void TExplorerViewFrame::MainGridKeyPress(char Key) {
    EnsureRows();
    if (FSkipNextKeyPress) {
        FSkipNextKeyPress = false;
        return;
    }
    const std::uint32_t Now = platform::GetTickCount();
    // A pause of more than a second starts a new search. Typing R and then 1 after 300 ms looks
    // for "R1"; after 1200 ms it looks for "1". The second test covers the tick counter, which
    // starts again from zero after about 49.7 days.
    if (Now - FSearchTick > 1000 || Now < FSearchTick) FSearchText.clear();
    if (Key != char(platform::VK_ESCAPE)) FSearchText += Key;
    FSearchTick = Now;
    // The search runs in the first sorted column. In an unsorted list the typed text is still
    // collected, but the focus does not move.
    const std::vector<Integer> Sorted = FGrid->SortColumns();
    if (Sorted.empty()) return;
    if (platform::TTreeListNode* Found = FGrid->FindByPrefix(Sorted.front(), FSearchText)) {
        FGrid->SetFocusedNode(Found);
        FGrid->MakeNodeVisible(Found);
    }
}

// ---- commands

void TExplorerViewFrame::MainGridDblClick() {
    EnsureRows();
    TPrimitive* O = NodeObject(FGrid->FocusedNode());
    if (!O || !FBoard) return;
    BeginPanelProcess(FBoard);
    {
        // A footprint's object outside the library board is moved clear of the board while
        // its dialog is open, and always moved back.
        const bool Offset = FBoard->GetDocumentKind() == 1 && !O->GetInBoard();
        // 50,000 mils is 50 inches. The same distance is used for the way back, so the two moves
        // cancel out exactly.
        const Coord D = MilsToCoord(50000);
        if (Offset) O->MoveByXY(D, D);
        struct TBack {
            TPrimitive* O;
            bool Offset;
            Coord D;
            ~TBack() {
                if (Offset) O->MoveByXY(-D, -D);
            }
        } Back{O, Offset, D};
        struct TEnd {
            TBoard* Board;
            ~TEnd() { EndPanelProcess(Board); }
        } End{FBoard};
        O->EditPrimitiveWithDialog(FBoard->GetGraphicalView());
    }
    // Stands after the inner block, so by now the process has ended and an offset object is back
    // in place before the views are updated.
    ViewManagerServices().UpdateViews(*FBoard);
}

void TExplorerViewFrame::MenuItem_ZoomSelectedClick() {
    EnsureRows();
    std::vector<TPrimitive*> List;
    for (platform::TTreeListNode* Node : FGrid->SelectedNodes())
        if (TPrimitive* P = NodeObject(Node)) List.push_back(P);
    if (List.empty() || !FBoard) return;
    // The group serves to get one rectangle around all the selected objects. It is owned here and
    // goes away with this call, and without a group the view stays as it is.
    std::unique_ptr<TGroup> Group = FBoard->MakeGroupFromList(List);
    if (!Group) return;
    Group->Validate();
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Group->GetExtentRectangle(X1, Y1, X2, Y2);
    FBoard->FitViewRect(X1, Y1, X2, Y2);
    ViewManagerServices().ZoomToRect(*FBoard, X1, Y1, X2, Y2);
}

// Turns the filter's zoom, select and mask settings into flags for the board, so a list made in
// the panel is shown the way the filter would show it. With none of them set the board is still
// called, with flags of 0.
void TExplorerViewFrame::ShowListedObjects(const std::vector<TPrimitive*>& List, bool Exclusive) {
    IPCBExpressionFilterInterface* Filter = ExpressionFilter();
    if (!Filter || !FBoard) return;
    Integer Flags = 0;
    if (Filter->GetZoom()) Flags |= ShowZoom;
    if (Filter->GetSelect()) Flags |= ShowSelect;
    if (Filter->GetMask()) Flags |= ShowMask;
    FBoard->ShowObjects(List, Flags, Exclusive);
}

// Replaces the list with the objects in FListMarks. Callers must fill the marks beforehand,
// because clearing the grid loses the selection they come from. With no marks the list ends up
// empty.
void TExplorerViewFrame::RebuildFromMarks() {
    FGrid->BeginUpdate();
    struct TEndUpdate {
        platform::TTreeList* Grid;
        ~TEndUpdate() { Grid->EndUpdate(); }
    } EndUpdate{FGrid};
    DetachEvents();
    FGrid->Clear();
    std::vector<TPrimitive*> Listed;
    // The marks are only compared by address, and the objects come from the usual source, so the
    // rows follow its order and a mark the source does not reach gets no row. IsRowShown is not
    // asked, so a marked object is listed even when it is disabled.
    CollectSourceObjects(Listed, [this](TPrimitive* P) { return FListMarks.count(P) && IsListableObject(*P); });
    for (TPrimitive* P : Listed) AppendRow(P, P->GetSelected());
    FListMarks.clear();
    // The columns are chosen again right below for the new kinds, so a reset still waiting would
    // only repeat that work at the next rebuild.
    FColumnsNeedReset = false;
    // GetKindsPresent reads the rows, so this can run only after they have been appended.
    FColumnSet.ApplyDisplayModes(GetKindsPresent());
    CreateGridColumns();
    FillAllCells();
    FGrid->Resort();
    if (FBoard && FBoard->Selection && FBoard->Selection->Count() > 0)
        ScrollToFirstSelected();
    else
        FGrid->SetTopIndex(0);
    ShowListedObjects(Listed, true);
    AttachEvents();
    FitColumnWidths();
    UpdateStatusText();
}

void TExplorerViewFrame::MenuItem_FilterSelectedClick() {
    EnsureRows();
    FListMarks.clear();
    for (Integer R = FGrid->Count() - 1; R >= 0; --R)
        if (FGrid->Items(R)->Selected()) FListMarks.insert(RowObject(R));
    RebuildFromMarks();
}

namespace {
// Collects the owners of the rows' objects, with OwnerOf returning null for an object that has
// none. The marks are a set, so ten tracks of one net leave one mark and later one row. Old marks
// are dropped first.
template <class F>
void MarkOwners(platform::TTreeList& Grid, bool SelectedOnly, std::unordered_set<const TPrimitive*>& Marks,
                F&& OwnerOf) {
    Marks.clear();
    for (Integer R = 0; R < Grid.Count(); ++R) {
        platform::TTreeListNode* Node = Grid.Items(R);
        if (SelectedOnly && !Node->Selected()) continue;
        if (const TPrimitive* P = NodeObject(Node))
            if (const TPrimitive* Owner = OwnerOf(*P)) Marks.insert(Owner);
    }
}
}  // namespace

void TExplorerViewFrame::MenuItem_SwitchToOwnerComponentsClick() {
    EnsureRows();
    MarkOwners(*FGrid, false, FListMarks, [](const TPrimitive& P) -> const TPrimitive* {
        // The owner is used as an address only: RebuildFromMarks looks for it among the objects it
        // walks and does not read through this pointer.
        return P.GetInComponent() ? reinterpret_cast<const TPrimitive*>(P.Component) : nullptr;
    });
    RebuildFromMarks();
}

void TExplorerViewFrame::MenuItem_SwitchToOwnerNetsClick() {
    EnsureRows();
    MarkOwners(*FGrid, true, FListMarks, [](const TPrimitive& P) -> const TPrimitive* {
        return P.GetInNet() ? reinterpret_cast<const TPrimitive*>(P.Net) : nullptr;
    });
    RebuildFromMarks();
}

void TExplorerViewFrame::MenuItem_SwitchToOwnerPolygonsClick() {
    EnsureRows();
    MarkOwners(*FGrid, true, FListMarks, [](const TPrimitive& P) -> const TPrimitive* {
        return P.GetInPolygon() ? reinterpret_cast<const TPrimitive*>(P.Polygon) : nullptr;
    });
    RebuildFromMarks();
}

void TExplorerViewFrame::MenuItem_ShowPrimsClick(platform::TMenuItem* Item) {
    EnsureRows();
    if (!Item) return;
    // The check mark has to change before the rebuild, since the rebuild reads it to decide which
    // disabled objects get a row.
    Item->SetChecked(!Item->Checked());
    Rebuild();
}

// Returns false and leaves the grid alone when the columns editor reports no change to take over.
// Otherwise the columns are made before the texts are marked stale and sorted, because both go by
// column position.
bool TExplorerViewFrame::Columns1Click() {
    EnsureRows();
    if (!RunColumnsEditor(FColumnSet, GetKindsPresent())) return false;
    CreateGridColumns();
    FillAllCells();
    FGrid->Resort();
    ScrollToFirstSelected();
    return true;
}

// Reports the grid as it stands, with its present columns and rows, or the selected rows alone.
// Without a board the document name stays empty and the report is still run.
void TExplorerViewFrame::Report(bool SelectedOnly) {
    EnsureRows();
    std::string Document;
    if (FBoard) FBoard->GetFileName(Document);
    TreeListReportServices().RunTreeListReport(*FGrid, Document, {}, SelectedOnly, ReportTitle);
}

}  // namespace trazelle
