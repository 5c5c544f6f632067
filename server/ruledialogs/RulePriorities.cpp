/*
 * Lets the user arrange the rules of one kind, where the order of the rows is itself the priority.
 * Choosing a kind commits the rows of the previous one and then refills the list; moves and drops
 * rearrange rows and renumber them without touching the board. CommitOrder alone hands the order
 * to the board, and RunRulePrioritiesDialog calls it a last time once the form has closed. The
 * rows carry pointers to the board's rules, so those rules must stay alive while the form is in
 * use.
 */
#include "server/ruledialogs/RulePriorities.h"

#include "model/board/Boardobj.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "rules/RuleLists.h"
#include "server/ruledialogs/RuleGrid.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace trazelle {

TPriorityEditor_Form::TPriorityEditor_Form(platform::TComponent* Owner, TBoard& Board)
    : TServerDialog(Owner), FBoard(Board) {
    using namespace platform;
    SetName("PriorityEditor_Form");
    SetCaption("Edit Rule Priorities");
    SetBounds(0, 0, 700, 420);
    BorderStyle = TFormBorderStyle::bsDialog;
    auto* Label = new TLabel(this);
    Label->SetName("Label_RuleKind");
    Label->SetParent(this);
    Label->SetCaption("Rule &Type:");
    Label->SetBounds(8, 12, 60, 16);
    Combo_RuleKind = new TComboBox(this);
    Combo_RuleKind->SetName("Combo_RuleKind");
    Combo_RuleKind->SetParent(this);
    Combo_RuleKind->Style = TComboBoxStyle::csDropDownList;
    Combo_RuleKind->SetBounds(72, 8, 220, 21);
    std::vector<Integer> Kinds(RuleKindCount);
    std::iota(Kinds.begin(), Kinds.end(), 0);
    // Items are sorted by type name, so an item's index is not its kind. If kinds 0, 1 and 2 were
    // named C, A and B, FItemKinds would hold 1, 2, 0 and item 0 would mean kind 1.
    std::stable_sort(Kinds.begin(), Kinds.end(),
                     [](Integer A, Integer B) { return RuleKindInfo(A)->TypeName < RuleKindInfo(B)->TypeName; });
    for (Integer K : Kinds) {
        Combo_RuleKind->Items().Add(std::string(RuleKindInfo(K)->TypeName));
        FItemKinds.push_back(K);
    }
    Combo_RuleKind->OnChange = [this](TObject*) {
        // The commit must come before FKind changes, because the rows still belong to the old kind
        // and would otherwise be filed under the new one. On the first choice FKind is -1 and
        // nothing is committed.
        CommitOrder();
        const Integer I = Combo_RuleKind->ItemIndex();
        if (I >= 0 && I < static_cast<Integer>(FItemKinds.size())) FKind = FItemKinds[static_cast<std::size_t>(I)];
        FillList();
    };
    dxTreeList_Rules = new TRuleGrid(this);
    dxTreeList_Rules->SetName("dxTreeList_Rules");
    dxTreeList_Rules->SetParent(this);
    dxTreeList_Rules->SetBounds(8, 40, 560, 340);
    dxTreeList_Rules->Editing = false;
    // Sorting stays off because the position of a row is the data being edited.
    dxTreeList_Rules->AutoSort = false;
    dxTreeList_Rules->AutoDrag = true;
    for (auto [Name, Caption, Width] :
         {std::tuple{ColumnRulePrecedence, "Priority", 50}, std::tuple{ColumnRuleEnabled, "Enabled", 55},
          std::tuple{ColumnRuleName, "Name", 130}, std::tuple{ColumnRuleScope, "Scope", 180},
          std::tuple{ColumnRuleAttributes, "Attributes", 140}}) {
        TTreeListColumn* C = dxTreeList_Rules->AddColumn(Caption, Width);
        C->Name = Name;
        if (std::string_view(Name) == ColumnRuleEnabled) C->Kind = TTreeListColumnKind::ckCheck;
    }
    dxTreeList_Rules->OnChangeNode = [this](TTreeList*, TTreeListNode*, TTreeListNode*) { UpdateButtons(); };
    // The drop event brings only coordinates, so the dragged row is remembered when the drag
    // starts.
    dxTreeList_Rules->OnStartDrag = [this](TObject*) { FDragged = dxTreeList_Rules->FocusedNode(); };
    dxTreeList_Rules->OnDragOver = [this](TObject*, TObject*, Integer X, Integer Y, bool& Accept) {
        Accept = dxTreeList_Rules->GetHitInfo(X, Y).OnRow();
    };
    dxTreeList_Rules->OnDragDrop = [this](TObject*, TObject*, Integer X, Integer Y) {
        DropRow(FDragged, dxTreeList_Rules->GetHitInfo(X, Y).Node);
    };
    const auto MakeButton = [this](const char* Name, const char* Caption, Integer Top) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetParent(this);
        B->SetCaption(Caption);
        B->SetBounds(576, Top, 112, 25);
        return B;
    };
    Button_MoveUp = MakeButton("Button_MoveUp", "&Increase Priority", 40);
    Button_MoveUp->OnClick = [this](TObject*) { MoveUp(); };
    Button_MoveDown = MakeButton("Button_MoveDown", "&Decrease Priority", 72);
    Button_MoveDown->OnClick = [this](TObject*) { MoveDown(); };
    Button_OK = MakeButton("Button_OK", "Close", 355);
    Button_OK->ModalResult = mrOk;
    Button_OK->Default = true;
    UpdateButtons();
}

void TPriorityEditor_Form::ChooseKind(Integer Kind) {
    const auto It = std::find(FItemKinds.begin(), FItemKinds.end(), Kind);
    // A kind without an item leaves FKind as it was; on a new form that is -1, so a later commit
    // does nothing.
    if (It == FItemKinds.end()) return;
    Combo_RuleKind->UserSelect(static_cast<Integer>(It - FItemKinds.begin()));
}

void TPriorityEditor_Form::FillList() {
    dxTreeList_Rules->Clear();
    // A kind without a list on the board leaves the rows empty, and items that are not rules get
    // no row.
    if (const TContainer* List = FBoard.GetRuleList(FKind)) {
        const Integer N = List->Count();
        for (Integer I = 0; I < N; ++I)
            if (auto* Rule = dynamic_cast<TRule*>(static_cast<TPrimitive*>(List->GetItem(I))))
                SetRuleListRow(*dxTreeList_Rules->Add(), *Rule);
    }
    // The buttons are set as for the first row: nothing lies above it, and it can go down only if
    // a second row exists.
    Button_MoveUp->SetEnabled(false);
    Button_MoveDown->SetEnabled(dxTreeList_Rules->Count() > 1);
}

void TPriorityEditor_Form::UpdateButtons() {
    const platform::TTreeListNode* F = dxTreeList_Rules->FocusedNode();
    // With three rows, index 0 allows only down, index 1 both and index 2 only up. Without a
    // focused row both buttons are off.
    const Integer I = F ? F->Index() : -1;
    const Integer N = dxTreeList_Rules->Count();
    Button_MoveUp->SetEnabled(F && I > 0);
    Button_MoveDown->SetEnabled(F && I < N - 1);
}

void TPriorityEditor_Form::Renumber() {
    const platform::TTreeListColumn* C = dxTreeList_Rules->ColumnByName(ColumnRulePrecedence);
    // Numbers follow the position from 1, so the top row shows 1. Every reordering has to call
    // this, or the column keeps the old numbers.
    for (Integer I = 0; I < dxTreeList_Rules->Count(); ++I)
        dxTreeList_Rules->Items(I)->SetValues(C->Index(), std::to_string(I + 1));
}

namespace {

// Moves Node in front of Before (nil: to the end) among the top-level rows.
void MoveInFront(platform::TTreeList& List, platform::TTreeListNode* Node, platform::TTreeListNode* Before) {
    // To put C in front of A in A, B, C, the new order C, A, B is built first. Moving each row to
    // the end in that order then gives A, B, C, next B, C, A and finally C, A, B.
    std::vector<platform::TTreeListNode*> Rows;
    for (Integer I = 0; I < List.Count(); ++I)
        if (List.Items(I) != Node) Rows.push_back(List.Items(I));
    // A nil Before is not among the rows, so the search yields the end and Node is appended.
    const auto At = std::find(Rows.begin(), Rows.end(), Before);
    Rows.insert(At, Node);
    // MoveTo puts a row at the end: moving every row in the new order rebuilds it.
    for (platform::TTreeListNode* R : Rows) R->MoveTo(nullptr);
}

}  // namespace

void TPriorityEditor_Form::MoveUp() {
    platform::TTreeListNode* F = dxTreeList_Rules->FocusedNode();
    if (!F || F->Index() <= 0) return;
    MoveInFront(*dxTreeList_Rules, F, dxTreeList_Rules->Items(F->Index() - 1));
    Renumber();
    UpdateButtons();
}

void TPriorityEditor_Form::MoveDown() {
    platform::TTreeListNode* F = dxTreeList_Rules->FocusedNode();
    if (!F || F->Index() >= dxTreeList_Rules->Count() - 1) return;
    // Moving down is done by lifting the next row over the focused one: with A focused in A, B, C,
    // row B goes in front of A and gives B, A, C.
    MoveInFront(*dxTreeList_Rules, dxTreeList_Rules->Items(F->Index() + 1), F);
    Renumber();
    UpdateButtons();
}

void TPriorityEditor_Form::DropRow(platform::TTreeListNode* Dragged, platform::TTreeListNode* Target) {
    if (!Dragged || !Target || Dragged == Target) return;
    // The indexes are compared before anything moves. In A, B, C, D, dropping A on C gives After =
    // 3, so A lands in front of D: B, C, A, D. Dropping D on B puts it in front of B: A, D, B, C.
    // When the target is the last row, After equals the count and the row goes to the end.
    if (Dragged->Index() < Target->Index()) {
        const Integer After = Target->Index() + 1;
        MoveInFront(*dxTreeList_Rules, Dragged,
                    After < dxTreeList_Rules->Count() ? dxTreeList_Rules->Items(After) : nullptr);
    } else {
        MoveInFront(*dxTreeList_Rules, Dragged, Target);
    }
    Renumber();
    UpdateButtons();
}

void TPriorityEditor_Form::CommitOrder() {
    if (FKind < 0) return;
    std::vector<TRule*> Order;
    // Data is read back as a TRule pointer without a check, so whatever fills a row must store
    // exactly that type there.
    for (Integer I = 0; I < dxTreeList_Rules->Count(); ++I)
        Order.push_back(static_cast<TRule*>(dxTreeList_Rules->Items(I)->Data));
    SetRuleOrder(FBoard, FKind, Order);
}

void RunRulePrioritiesDialog(TBoard& Board, Integer Kind) {
    std::unique_ptr<TPriorityEditor_Form> Form(platform::TComponent::Create<TPriorityEditor_Form>(nullptr, Board));
    Form->ChooseKind(Kind);
    Form->ShowModal();
    // The order is read from the form's rows, so this must run before the form is freed at the end
    // of the function.
    Form->CommitOrder();
}

}  // namespace trazelle
