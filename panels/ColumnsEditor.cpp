/*
 * Builds a modal form with two lists over one working column set and turns clicks, edits and drags
 * into changes of that set. Ticks on the kind group items decide which attributes the left list
 * offers; they do not themselves show or hide a column. A change of ticks is followed by
 * UpdateMenuState and then FillAttributeList, because the filter also reads the check box state
 * that UpdateMenuState sets. Rows of both lists point at column records of FWorking, which is how
 * a row in one list is matched to its row in the other.
 */
#include "panels/ColumnsEditor.h"

#include "model/base/MessageBoxes.h"
#include "panels/PanelControls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"

#include <algorithm>

namespace trazelle {

using panel_controls::AddMenuItem;

namespace {

// One entry of the "Advanced" menu: the item's component name, its caption, and the range of
// object kinds it stands for. First and Last are both included, so 11 to 20 covers ten kinds.
struct TKindGroup {
    const char* Name;
    const char* Caption;
    TObjectKind First, Last;
};

// The kind groups of the "Advanced" menu, in menu order.
constexpr TKindGroup KindGroups[TColumnsEditor_Form::KindGroupCount] = {
    {"MenuItem_Arc", "Arc Attributes", 1, 1},
    {"MenuItem_ObjectClass", "Class Attributes", 22, 22},
    {"MenuItem_Component", "Component Attributes", 9, 9},
    {"MenuItem_Coordinate", "Coordinate Attributes", 21, 21},
    {"MenuItem_DImension", "Dimension Attributes", 11, 20},
    {"MenuItem_Fill", "Fill Attributes", 6, 6},
    {"MenuItem_FromTo", "From To Attributes", 73, 73},
    {"MenuItem_Pad", "Pad Attributes", 2, 2},
    {"MenuItem_Polygon", "Polygon Attributes", 10, 10},
    {"MenuItem_Net", "Net Attributes", 8, 8},
    {"MenuItem_DesignRule", "Rule Attributes", 23, 72},
    {"MenuItem_Text", "Text Attributes", 5, 5},
    {"MenuItem_Track", "Track Attributes", 4, 4},
    {"MenuItem_Via", "Via Attributes", 3, 3},
    {"MenuItem_Violation", "Violation Attributes", 74, 74},
};

// The position in this array is the stored display mode value, so the order must not change:
// "Show" is 1 because it is the second entry. The pick list, the row texts and the reverse lookup
// all rely on it.
constexpr const char* DisplayModeNames[3] = {"Automatic", "Show", "Hide"};

// Turns the text picked in the grid back into its mode value, for example "Hide" into 2. The match
// is exact, and text that matches no name yields DisplayAutomatic, so the result can be used as an
// index into the names.
Byte DisplayModeOfText(const std::string& Text) {
    for (Byte M = 0; M < 3; ++M)
        if (Text == DisplayModeNames[M]) return M;
    return DisplayAutomatic;
}

// The column record behind a row of either list; nil for no row or for a row without data. The row
// does not own the record.
const TAttributeColumn* NodeColumn(const platform::TTreeListNode* Node) {
    return Node ? static_cast<const TAttributeColumn*>(Node->Data) : nullptr;
}

// Every button is 75 by 25. Without an Action the button gets an empty handler and works through
// the ModalResult that the caller sets on it.
platform::TButton* AddButton(platform::TForm* Form, const char* Name, const char* Caption, Integer Left, Integer Top,
                             std::function<void()> Action = {}) {
    platform::TButton* B = panel_controls::MakeButton(Form, Name, Caption, std::move(Action));
    B->SetBounds(Left, Top, 75, 25);
    return B;
}

}  // namespace

// The form keeps its own copy of the kinds, but the lists stay empty until Load supplies a column
// set. Controls are created with the form as owner, so no destructor code is needed for them here.
TColumnsEditor_Form::TColumnsEditor_Form(platform::TComponent* AOwner, const TExploreKindSet& AKinds)
    : platform::TForm(AOwner), FKinds(AKinds) {
    SetName("ColumnsEditor_Form");
    SetCaption("Columns Setup");
    Position = platform::TPosition::poScreenCenter;
    BorderIcons = 0;
    SetClientWidth(471);
    SetClientHeight(368);

    auto* Label1 = new platform::TLabel(this);
    Label1->SetName("Label1");
    Label1->SetCaption("Avai&lable Columns");
    Label1->SetParent(this);
    Label1->SetBounds(8, 8, 200, 16);
    FAttributes = new platform::TTreeList(this);
    FAttributes->SetName("TreeList_Attributes");
    FAttributes->SetParent(this);
    FAttributes->SetBounds(8, 26, 280, 290);
    FAttributes->MultiSelect = true;
    FAttributes->AutoWidth = true;
    platform::TTreeListColumn* Attribute = FAttributes->AddColumn("Attribute", 180);
    Attribute->Name = "Column_Attribute";
    Attribute->ReadOnly = true;
    platform::TTreeListColumn* Mode = FAttributes->AddColumn("Display Mode", 90, platform::TTreeListColumnKind::ckPick);
    Mode->Name = "Column_DisplayMode";
    Mode->DropDownListStyle = true;
    for (const char* Name : DisplayModeNames) Mode->PickItems.Add(Name);
    FAttributes->SetColumnSort(0, platform::TTreeListSortOrder::soAscending);
    // Only column 1, the display mode, can be edited. The new text is read from the edited row,
    // but the mode goes to all chosen rows, which is what makes editing a multiple selection work.
    FAttributes->OnEdited = [this](platform::TTreeList*, platform::TTreeListNode* Node, Integer Column) {
        if (Node && Column == 1) SetDisplayModeOfChosenRows(DisplayModeOfText(Node->Values(1)));
    };

    auto* Label2 = new platform::TLabel(this);
    Label2->SetName("Label2");
    Label2->SetCaption("&Visible Columns");
    Label2->SetParent(this);
    Label2->SetBounds(296, 8, 160, 16);
    FColumns = new platform::TTreeList(this);
    FColumns->SetName("TreeList_Columns");
    FColumns->SetParent(this);
    FColumns->SetBounds(296, 26, 167, 230);
    FColumns->AutoDrag = true;
    // Row order here is the column order of the panel, so the list must not sort itself.
    FColumns->AutoSort = false;
    FColumns->Editing = false;
    FColumns->AddColumn("Column", 160)->Name = "Column_VisibleColumn";
    // Focus can move while a row is being dragged; following it then would scroll the attribute
    // list under the user.
    FColumns->OnChangeNode = [this](platform::TTreeList*, platform::TTreeListNode*, platform::TTreeListNode*) {
        if (!FColumns->Dragging()) ShowAttributeOfFocusedColumn();
    };
    FColumns->OnDragOver = [](platform::TObject*, platform::TObject*, Integer, Integer, bool& Accept) {
        Accept = true;
    };
    FColumns->OnDragDrop = [this](platform::TObject*, platform::TObject*, Integer X, Integer Y) {
        const platform::TTreeListHitInfo Hit = FColumns->GetHitInfo(X, Y);
        // A drop outside the rows hits no node and changes nothing.
        if (FColumns->DragNode() && Hit.Node) DropColumnRow(FColumns->DragNode()->Index(), Hit.Node->Index());
    };

    FUp = AddButton(this, "Button_MoveUp", "&Up", 296, 262, [this] { Button_MoveUpClick(); });
    FDown = AddButton(this, "Button_MoveDown", "&Down", 388, 262, [this] { Button_MoveDownClick(); });
    FShowAll = new platform::TCheckBox(this);
    FShowAll->SetName("CheckBox_ShowAll");
    FShowAll->SetCaption("Show &All Attributes");
    FShowAll->AllowGrayed = true;
    FShowAll->SetParent(this);
    FShowAll->SetBounds(8, 322, 200, 17);
    // UpdateMenuState sets the box from code; the flag keeps such a change from being handled as a
    // click by the user.
    FShowAll->OnClick = [this](platform::TObject*) {
        if (!FUpdatingCheckBox) CheckBox_ShowAllAttributesClick();
    };
    AddButton(this, "Cancel_Button", "Cancel", 388, 336)->ModalResult = platform::mrCancel;
    platform::TButton* Ok = AddButton(this, "OK_Button", "OK", 308, 336);
    Ok->ModalResult = platform::mrOk;
    Ok->Default = true;
    AddButton(this, "Button_SetDefaults", "De&fault", 216, 336, [this] { Button_SetDefaultsClick(); });

    FPopup = new platform::TPopupMenu(this);
    FPopup->SetName("PopupMenu_Attributes");
    platform::TMenuItem* Root = FPopup->Items();
    // Opens the mode editor on the focused row; committing it goes through OnEdited and so reaches
    // the whole selection.
    AddMenuItem(Root, this, "MenuItem_EditSelected", "Edit Selected", [this] {
        FAttributes->SetFocusedColumn(1);
        if (FAttributes->FocusedNode()) FAttributes->ShowEditor(FAttributes->FocusedNode(), 1);
    });
    AddMenuItem(Root, this, "MenuItem_Separator1", "-");
    FMenuShowAll =
        AddMenuItem(Root, this, "MenuItem_ShowAll", "Show All Attributes", [this] { MenuItem_ShowAllClick(); });
    FMenuShowUsed = AddMenuItem(Root, this, "MenuItem_ShowUsed", "Show Enabled Primitive Attributes",
                                [this] { MenuItem_ShowUsedClick(); });
    FMenuAdvanced = AddMenuItem(Root, this, "MenuItem_Advanced", "Advanced");
    // G is the shared index of KindGroups, FKindItems, FGroupKinds and FGroupSets. The kinds are
    // kept to test whether a group is present, and the union of their attributes to filter the
    // list.
    for (int G = 0; G < KindGroupCount; ++G) {
        FKindItems[std::size_t(G)] = AddMenuItem(FMenuAdvanced, this, KindGroups[G].Name, KindGroups[G].Caption,
                                                 [this, G] { PrimitiveMenuItemHandler(G); });
        for (int K = KindGroups[G].First; K <= KindGroups[G].Last; ++K) {
            FGroupKinds[std::size_t(G)].push_back(TObjectKind(K));
            FGroupSets[std::size_t(G)] |= ExploreAttributeSets(K);
        }
    }
    AddMenuItem(FMenuAdvanced, this, "MenuItem_Separator2", "-");
    FMenuHideAll = AddMenuItem(FMenuAdvanced, this, "MenuItem_HideAll", "Hide All Attributes",
                               [this] { MenuItem_HideAllClick(); });
    FAttributes->SetPopupMenu(FPopup);
}

// One present kind is enough: the rule group counts as present when any kind from 23 to 72 is in
// FKinds.
bool TColumnsEditor_Form::GroupPresent(int Group) const {
    const std::vector<TObjectKind>& Kinds = FGroupKinds[std::size_t(Group)];
    return std::any_of(Kinds.begin(), Kinds.end(), [&](TObjectKind K) { return FKinds.test(K); });
}

// Sets every group's tick: (true, false) ticks all, (false, true) exactly the present ones,
// (false, false) none. It leaves the other menu items, the check box and the list as they were, so
// the caller must refresh those.
void TColumnsEditor_Form::TickGroups(bool All, bool PresentOnly) {
    for (int G = 0; G < KindGroupCount; ++G) KindItem(G).SetChecked(All || (PresentOnly && GroupPresent(G)));
}

void TColumnsEditor_Form::Load(const TAttributeColumnSet& Columns) {
    Columns.CopyTo(FWorking);
    // If the set has columns outside the listed kinds, ticking only the present groups could leave
    // a visible column without a row in the attribute list, so all groups are ticked.
    if (FWorking.HasColumnsOutside(FKinds))
        TickGroups(true, false);
    else
        TickGroups(false, true);
    UpdateMenuState();
    FillAttributeList();
    FillColumnList();
    // The attribute list is already filled here, so the first visible column's row can be found
    // and focused in it.
    if (FColumns->Count() > 0) {
        FColumns->SetFocusedNode(FColumns->Items(0));
        ShowAttributeOfFocusedColumn();
    }
}

// A checked box lists every attribute, even one that belongs to no group. In the other two states
// an attribute needs at least one ticked group that contains it.
bool TColumnsEditor_Form::IsAttributeListed(Integer Id) const {
    if (FShowAll->State() == platform::TCheckBoxState::cbChecked) return true;
    for (int G = 0; G < KindGroupCount; ++G)
        if (KindItem(G).Checked() && FGroupSets[std::size_t(G)].Contains(Id)) return true;
    return false;
}

void TColumnsEditor_Form::FillAttributeList() {
    FAttributes->BeginUpdate();
    FAttributes->Clear();
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id) {
        if (!IsAttributeListed(Id)) continue;
        TAttributeColumn& Column = FWorking.Column(Id);
        platform::TTreeListNode* Node = FAttributes->Add();
        Node->Data = &Column;
        Node->SetValues(0, ExploreAttributeCaptions(Id));
        // A stored mode above 2 is displayed as "Hide"; the limit keeps the index inside the three
        // names and does not alter the record.
        Node->SetValues(1, DisplayModeNames[std::min<Byte>(Column.DisplayMode, 2)]);
    }
    FAttributes->Resort();
    FAttributes->EndUpdate();
}

// Rebuilds the rows from the working set's visible order. The old nodes are gone afterwards, so
// callers that want a row focused must set the focus again.
void TColumnsEditor_Form::FillColumnList() {
    FColumns->BeginUpdate();
    FColumns->Clear();
    for (Integer I = 0; I < FWorking.VisibleCount(); ++I) {
        platform::TTreeListNode* Node = FColumns->Add();
        Node->Data = FWorking.VisibleColumn(I);
        Node->SetValues(0, ExploreAttributeCaptions(FWorking.VisibleColumn(I)->AttributeId));
    }
    FColumns->EndUpdate();
    UpdateButtons();
}

// The first row cannot go up and the last cannot go down; with a single row, or none focused, both
// buttons are disabled.
void TColumnsEditor_Form::UpdateButtons() {
    const platform::TTreeListNode* Focused = FColumns->FocusedNode();
    FUp->SetEnabled(Focused && Focused->Index() > 0);
    FDown->SetEnabled(Focused && Focused->Index() < FColumns->Count() - 1);
}

// Derives the menu ticks and the check box from the group ticks alone. More than one summary item
// can be ticked: when every group is present and ticked, both "Show All Attributes" and "Show
// Enabled Primitive Attributes" are.
void TColumnsEditor_Form::UpdateMenuState() {
    bool AllTicked = true, NoneTicked = true, PresentExactly = true;
    for (int G = 0; G < KindGroupCount; ++G) {
        const bool Ticked = KindItem(G).Checked();
        AllTicked = AllTicked && Ticked;
        NoneTicked = NoneTicked && !Ticked;
        PresentExactly = PresentExactly && Ticked == GroupPresent(G);
    }
    FMenuShowUsed->SetChecked(PresentExactly);
    FMenuShowAll->SetChecked(AllTicked);
    FMenuHideAll->SetChecked(NoneTicked);
    // Marks a custom choice, such as only tracks ticked on a board that also has pads.
    FMenuAdvanced->SetChecked(!AllTicked && !PresentExactly);
    FUpdatingCheckBox = true;
    // The present groups are tested first, so if all groups are present and ticked the box ends up
    // unchecked, not checked. Grayed stands for any mixture that is neither of the two.
    FShowAll->SetState(PresentExactly ? platform::TCheckBoxState::cbUnchecked
                       : AllTicked    ? platform::TCheckBoxState::cbChecked
                                      : platform::TCheckBoxState::cbGrayed);
    FUpdatingCheckBox = false;
}

void TColumnsEditor_Form::PrimitiveMenuItemHandler(int Group) {
    KindItem(Group).SetChecked(!KindItem(Group).Checked());
    UpdateMenuState();
    FillAttributeList();
}

void TColumnsEditor_Form::MenuItem_ShowAllClick() {
    TickGroups(true, false);
    UpdateMenuState();
    FillAttributeList();
}

void TColumnsEditor_Form::MenuItem_ShowUsedClick() {
    TickGroups(false, true);
    UpdateMenuState();
    FillAttributeList();
}

void TColumnsEditor_Form::MenuItem_HideAllClick() {
    TickGroups(false, false);
    UpdateMenuState();
    FillAttributeList();
}

void TColumnsEditor_Form::CheckBox_ShowAllAttributesClick() {
    const platform::TCheckBoxState State = FShowAll->State();
    if (State == platform::TCheckBoxState::cbChecked)
        TickGroups(true, false);
    else if (State == platform::TCheckBoxState::cbUnchecked)
        TickGroups(false, true);
    // Grayed asks for no particular set of groups, so the ticks stay. UpdateMenuState is skipped
    // because it would compute the state anew from those ticks and could replace the one just
    // clicked.
    if (State != platform::TCheckBoxState::cbGrayed) UpdateMenuState();
    FillAttributeList();
}

// Mode must be 0 to 2, since it indexes the names. The visible list is refilled once, after all
// rows are done.
void TColumnsEditor_Form::SetDisplayModeOfChosenRows(Byte Mode) {
    std::vector<platform::TTreeListNode*> Chosen = FAttributes->SelectedNodes();
    // The focused row need not be part of the selection; it is added only when absent, so no row
    // is handled twice.
    if (platform::TTreeListNode* Focused = FAttributes->FocusedNode();
        Focused && std::find(Chosen.begin(), Chosen.end(), Focused) == Chosen.end())
        Chosen.push_back(Focused);
    for (platform::TTreeListNode* Node : Chosen) {
        const TAttributeColumn* Column = NodeColumn(Node);
        if (!Column) continue;
        // The mode is stored before ApplyDisplayMode, which is passed only the attribute and the
        // kinds, not the mode.
        FWorking.Column(Column->AttributeId).DisplayMode = Mode;
        Node->SetValues(1, DisplayModeNames[Mode]);
        FWorking.ApplyDisplayMode(Column->AttributeId, FKinds);
    }
    FillColumnList();
}

void TColumnsEditor_Form::ShowAttributeOfFocusedColumn() {
    const TAttributeColumn* Column = NodeColumn(FColumns->FocusedNode());
    // Done before the early return, so the buttons are also right when no row is focused.
    UpdateButtons();
    if (!Column) return;
    // The rows are sorted by caption and may be filtered, so the row cannot be computed from the
    // attribute id. If the attribute is not listed, the focus stays where it was.
    for (Integer R = 0; R < FAttributes->Count(); ++R) {
        if (NodeColumn(FAttributes->Items(R)) != Column) continue;
        FAttributes->SetFocusedNode(FAttributes->Items(R));
        // Leaves one row of context above the match: row 7 puts row 6 on top, row 0 stays on top
        // itself.
        FAttributes->SetTopIndex(std::max(R - 1, 0));
        return;
    }
}

void TColumnsEditor_Form::RebuildVisibleFromList() {
    FWorking.ClearVisible();
    for (Integer R = 0; R < FColumns->Count(); ++R)
        if (const TAttributeColumn* C = NodeColumn(FColumns->Items(R))) FWorking.ShowColumn(C->AttributeId);
}

// With rows A B C D, dragging 0 onto 2 removes A and inserts it at 2, giving B C A D; dragging 3
// onto 1 gives A D B C. Invalid rows, or a row dropped on itself, leave the set untouched.
void TColumnsEditor_Form::DropColumnRow(Integer Dragged, Integer Target) {
    const Integer Count = FColumns->Count();
    if (Dragged < 0 || Dragged >= Count || Target < 0 || Target >= Count || Dragged == Target) return;
    // The working set's order is the list's: build the new order there and refill.
    std::vector<const TAttributeColumn*> Order;
    // The order must be collected before ClearVisible. The pointers lead to column records, not
    // list nodes, and their ids are read again after the clearing.
    for (Integer R = 0; R < Count; ++R) Order.push_back(NodeColumn(FColumns->Items(R)));
    const TAttributeColumn* Moved = Order[std::size_t(Dragged)];
    Order.erase(Order.begin() + Dragged);
    // Dropped on a row above it lands before that row, on a row below after it: either way at
    // the target's index once the dragged row is out.
    const Integer Insert = Target;
    Order.insert(Order.begin() + Insert, Moved);
    FWorking.ClearVisible();
    for (const TAttributeColumn* C : Order) FWorking.ShowColumn(C->AttributeId);
    FillColumnList();
    // Refilling replaced the nodes, so the moved column is focused again; repeated clicks on "Up"
    // or "Down" then carry the same column along.
    FColumns->SetFocusedNode(FColumns->Items(Insert));
    UpdateButtons();
}

void TColumnsEditor_Form::Button_MoveUpClick() {
    const platform::TTreeListNode* Focused = FColumns->FocusedNode();
    if (!Focused || Focused->Index() == 0) return;
    // The index is copied out because the move rebuilds the list and the focused node with it.
    const Integer Row = Focused->Index();
    DropColumnRow(Row, Row - 1);
}

void TColumnsEditor_Form::Button_MoveDownClick() {
    const platform::TTreeListNode* Focused = FColumns->FocusedNode();
    if (!Focused || Focused->Index() >= FColumns->Count() - 1) return;
    const Integer Row = Focused->Index();
    DropColumnRow(Row, Row + 1);
}

// Modes are reset and the visible list emptied before ApplyDisplayModes, so neither earlier
// choices nor the earlier order carry over. The attribute list is refilled and sorted by caption
// again before the first visible column takes the focus.
void TColumnsEditor_Form::Button_SetDefaultsClick() {
    FWorking.ResetDisplayModes();
    FWorking.ClearVisible();
    FWorking.ApplyDisplayModes(FKinds);
    TickGroups(false, true);
    UpdateMenuState();
    FillAttributeList();
    FAttributes->SetColumnSort(0, platform::TTreeListSortOrder::soAscending);
    FAttributes->Resort();
    FillColumnList();
    if (FColumns->Count() > 0) FColumns->SetFocusedNode(FColumns->Items(0));
}

// Only OK is refused with no visible column, and the form then stays open; Cancel may close with
// an empty list because the working set is dropped.
bool TColumnsEditor_Form::CloseQuery() {
    if (ModalResult() == platform::mrOk && FColumns->Count() == 0) {
        ShowError(EmptyError);
        return false;
    }
    return platform::TForm::CloseQuery();
}

// The form has no owner, so the smart pointer frees it on every return. Columns is written only
// after OK; on any other result it keeps its content.
bool RunColumnsEditor(TAttributeColumnSet& Columns, const TExploreKindSet& Kinds) {
    std::unique_ptr<TColumnsEditor_Form, platform::TComponentDeleter> Form(
        platform::TComponent::Create<TColumnsEditor_Form>(nullptr, Kinds));
    Form->Load(Columns);
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Working().CopyTo(Columns);
    return true;
}

}  // namespace trazelle
