/*
 * Edits a board's rules through a tree of root, categories, kinds and rules, with either a list of
 * rules or one rule's edit page beside it. Tree focus drives the form: leaving a rule stores its
 * page and ends its modification, entering one begins a modification and builds a page. FPageRule
 * marks that open modification, so deleting, changing priorities and importing close the page
 * first. Nodes and rows carry plain rule pointers in Data and must be dropped or rebuilt when
 * rules go. RunDesignRulesDialog fills, shows and closes the form, then adds default rules and
 * compiles the scopes again.
 */
#include "server/ruledialogs/DesignRulesDialog.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "rules/RuleFiles.h"
#include "rules/RuleLists.h"
#include "rules/RuleScopes.h"
#include "server/Progress.h"
#include "server/ruledialogs/RuleGrid.h"
#include "server/ruledialogs/RulePriorities.h"
#include "server/ruleframes/WholeRuleFrame.h"
#include "services/tools/TreeListReportServices.h"

#include <memory>

namespace trazelle {

namespace {

constexpr const char* RootText = "Design Rules";

// What the root node lists: each kind except the layer stack kind.
TRuleKindSet AllKinds() {
    TRuleKindSet Kinds{};
    for (Integer K = 0; K < RuleKindCount; ++K) Kinds[static_cast<std::size_t>(K)] = K != LayerStackRuleKind;
    return Kinds;
}

// Every window control below Control enabled or disabled.
void EnableControls(platform::TWinControl& Control, bool Enabled) {
    // Controls that are not window controls are passed over, and Control itself is left as it is,
    // so OpenPage sets the page's own state separately.
    for (Integer I = 0; I < Control.ControlCount(); ++I)
        if (auto* W = dynamic_cast<platform::TWinControl*>(Control.Controls(I))) {
            W->SetEnabled(Enabled);
            EnableControls(*W, Enabled);
        }
}

// Takes 10 off each channel, red being the lowest byte. Values up to 10 become 0, since an
// unsigned subtraction would wrap: 0xFFFFFF gives 0xF5F5F5, and a channel of 5 gives 0.
platform::TColor Darker(platform::TColor Color) {
    const auto RGB = static_cast<std::uint32_t>(platform::ColorToRGB(Color));
    const auto Channel = [](std::uint32_t C) { return C <= 10 ? 0u : C - 10; };
    const std::uint32_t R = Channel(RGB & 0xFF), G = Channel((RGB >> 8) & 0xFF), B = Channel((RGB >> 16) & 0xFF);
    return static_cast<platform::TColor>(R | (G << 8) | (B << 16));
}

}  // namespace

TForm_DesignRules::TForm_DesignRules(platform::TComponent* Owner, TBoard& Board, IPCBGraphicalViewInterface* View)
    : TServerDialog(Owner), FBoard(Board), FView(View) {
    using namespace platform;
    SetName("Form_DesignRules");
    SetCaption("PCB Rules and Constraints Editor");
    SetBounds(0, 0, 900, 620);
    RulesTree = new TRuleGrid(this);
    RulesTree->SetName("RulesTree");
    RulesTree->SetParent(this);
    RulesTree->SetBounds(8, 8, 240, 560);
    RulesTree->ShowHeader = false;
    RulesTree->Editing = false;
    // The position of a category node carries its number, index + 1, in KindOfNode, KindsOfNode
    // and KindNodeOf, so sorting the tree would break those lookups.
    RulesTree->AutoSort = false;
    RulesTree->AutoWidth = true;
    RulesTree->AddColumn("", 236);
    RightPanel = new TPanel(this);
    RightPanel->SetName("RightPanel");
    RightPanel->SetParent(this);
    RightPanel->SetCaption("");
    RightPanel->SetBounds(256, 8, 636, 560);
    RightPanel->BorderWidth = 1;
    RulesList = new TRuleGrid(this);
    RulesList->SetName("RulesList");
    RulesList->SetParent(RightPanel);
    RulesList->SetAlign(TAlign::alClient);
    RulesList->MultiSelect = true;
    RulesList->AutoSort = true;
    RulesList->MultiSort = true;
    // The rest of the code finds these columns by name, not by position. Only the name and the
    // enabled state can be edited, and RulesListEdited reads just those two.
    for (auto [Name, Caption, Width, ReadOnly] :
         {std::tuple{ColumnRuleName, "Name", 110, false}, std::tuple{ColumnRulePrecedence, "Priority", 50, true},
          std::tuple{ColumnRuleEnabled, "Enabled", 55, false}, std::tuple{ColumnRuleType, "Type", 100, true},
          std::tuple{ColumnRuleCategory, "Category", 80, true}, std::tuple{ColumnRuleScope, "Scope", 140, true},
          std::tuple{ColumnRuleAttributes, "Attributes", 150, true}}) {
        TTreeListColumn* C = RulesList->AddColumn(Caption, Width);
        C->Name = Name;
        C->ReadOnly = ReadOnly;
        // Compared as text, because comparing the two character pointers would depend on where the
        // strings are stored.
        if (std::string_view(Name) == ColumnRuleEnabled) C->Kind = TTreeListColumnKind::ckCheck;
    }
    // Priorities are numbers: compared as such.
    RulesList->OnCompare = [](TTreeList* Sender, TTreeListNode* A, TTreeListNode* B, int& Compare) {
        Compare = 0;
        // The sort columns are tried in turn and the first difference decides; a descending column
        // reverses only its own result.
        for (Integer Column : Sender->SortColumns()) {
            const std::string VA = A->Values(Column), VB = B->Values(Column);
            int C = 0;
            // The leading "0" makes an empty cell count as 0, where stoi would throw. As numbers 9
            // comes before 10, giving 0 - 1 = -1; as text "10" would come first.
            if (Sender->Columns(Column)->Name == ColumnRulePrecedence)
                C = (std::stoi("0" + VA) > std::stoi("0" + VB)) - (std::stoi("0" + VA) < std::stoi("0" + VB));
            else
                C = CompareAnsiText(VA, VB, false);
            if (Sender->Columns(Column)->SortOrder() == TTreeListSortOrder::soDescending) C = -C;
            if (C) {
                Compare = C;
                return;
            }
        }
    };
    RulesList->OnEdited = [this](TTreeList*, TTreeListNode* Row, Integer Column) { RulesListEdited(Row, Column); };
    RulesList->OnDblClick = [this](TObject*) { RulesListDblClick(); };
    RulesList->OnSorted = [this](TObject*) { ShadeSortedColumns(); };
    // Focus changes during Setup are ignored, because the tree is then being cleared and refilled.
    RulesTree->OnChangeNode = [this](TTreeList*, TTreeListNode*, TTreeListNode* Node) {
        if (!FBuilding) RulesTreeChangeNode(Node);
    };

    TreePopupMenu = new TPopupMenu(this);
    TreePopupMenu->SetName("TreePopupMenu");
    AddItem(*TreePopupMenu, "CustomItem1", "New Rule...", &TForm_DesignRules::NewRule);
    AddItem(*TreePopupMenu, "CustomItem2", "Delete Rule...", &TForm_DesignRules::DeleteRule);
    AddItem(*TreePopupMenu, "MenuSeparator1", "-", nullptr);
    AddItem(*TreePopupMenu, "MenuItem_Report", "Report...", &TForm_DesignRules::Report);
    AddItem(*TreePopupMenu, "MenuSeparator2", "-", nullptr);
    AddItem(*TreePopupMenu, "MenuItem_ExportRules", "Export Rules...", &TForm_DesignRules::ExportRules);
    AddItem(*TreePopupMenu, "MenuItem_ImportRules", "Import Rules...", &TForm_DesignRules::ImportRules);
    RulesTree->SetPopupMenu(TreePopupMenu);
    GridPopupMenu = new TPopupMenu(this);
    GridPopupMenu->SetName("GridPopupMenu");
    AddItem(*GridPopupMenu, "MenuItem_GridReport", "Report...", &TForm_DesignRules::Report);
    RulesList->SetPopupMenu(GridPopupMenu);

    Button_EditPriorities = new TButton(this);
    Button_EditPriorities->SetName("Button_EditPriorities");
    Button_EditPriorities->SetParent(this);
    Button_EditPriorities->SetCaption("&Priorities...");
    Button_EditPriorities->SetBounds(8, 580, 100, 25);
    Button_EditPriorities->OnClick = [this](TObject*) { EditPriorities(); };
    OKButton = new TButton(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetCaption("Close");
    OKButton->SetBounds(808, 580, 84, 25);
    OKButton->ModalResult = mrCancel;
    OKButton->Default = true;
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

TForm_DesignRules::~TForm_DesignRules() {
    // A dialog left by an error still ends the open rule's modification (and gives the online
    // check its kinds back).
    try {
        // An exception leaving a destructor would end the program, so it is swallowed here.
        ClosePage();
    } catch (...) {}
    // Still needed after ClosePage: if that threw while reading the page, the page has not been
    // freed yet.
    FreePage();
}

// A null Command leaves the item without a handler, as the separators need.
platform::TMenuItem* TForm_DesignRules::AddItem(platform::TPopupMenu& Menu, const char* Name, const char* Caption,
                                                void (TForm_DesignRules::*Command)()) {
    auto* Item = new platform::TMenuItem(this);
    Item->SetName(Name);
    Item->Caption = Caption;
    if (Command) Item->OnClick = [this, Command](platform::TObject*) { (this->*Command)(); };
    Menu.Items()->Add(Item);
    return Item;
}

// ---- the tree ----------------------------------------------------------------------------------

TForm_DesignRules::TNodeLevel TForm_DesignRules::LevelOf(const platform::TTreeListNode* Node) const {
    // The level follows from depth: no parent is the root, a parent without a parent is a
    // category, a child of a category is a kind. Anything deeper is a rule only if it carries a
    // rule in Data.
    if (!Node) return TNodeLevel::None;
    if (!Node->Parent() && RulesTree->Count() > 0 && Node == RulesTree->Items(0)) return TNodeLevel::Root;
    if (Node->Parent() && !Node->Parent()->Parent()) return TNodeLevel::Category;
    if (Node->Parent() && LevelOf(Node->Parent()) == TNodeLevel::Category) return TNodeLevel::Kind;
    if (Node->Data) return TNodeLevel::Rule;
    return TNodeLevel::None;
}

// A rule node answers with the kind node above it. The root and a null node give 0, which is also
// a real kind, so callers that care must check the level first.
Integer TForm_DesignRules::KindOfNode(const platform::TTreeListNode* Node) const {
    const platform::TTreeListNode* KindNode = Node;
    while (KindNode && LevelOf(KindNode) == TNodeLevel::Rule) KindNode = KindNode->Parent();
    switch (LevelOf(KindNode)) {
        case TNodeLevel::Kind: {
            // The node holds no kind number, so the kind is found by its type name, ignoring case;
            // 0 is the result without a match.
            Integer Found = 0;
            for (Integer K = 0; K < RuleKindCount; ++K)
                if (platform::SameText(std::string(RuleKindInfo(K)->TypeName), KindNode->Values(0))) Found = K;
            return Found;
        }
        case TNodeLevel::Category: {
            // A category stands for its first kind, so "New Rule..." on a category node creates a
            // rule of that kind.
            const auto Kinds = RuleCategoryKinds(KindNode->Index() + 1);
            for (Integer K = 0; K < RuleKindCount; ++K)
                if (Kinds[static_cast<std::size_t>(K)]) return K;
            return 0;
        }
        default: return 0;
    }
}

TRuleKindSet TForm_DesignRules::KindsOfNode(const platform::TTreeListNode* Node) const {
    switch (LevelOf(Node)) {
        case TNodeLevel::Root: return AllKinds();
        case TNodeLevel::Category: return RuleCategoryKinds(Node->Index() + 1);
        case TNodeLevel::Kind: {
            TRuleKindSet One{};
            One[static_cast<std::size_t>(KindOfNode(Node))] = true;
            return One;
        }
        // A rule node has no kinds to list, since its page takes the place of the list.
        default: return {};
    }
}

// Throws away the existing nodes, so a node pointer taken before this call must not be used after
// it. Rules, kinds and category positions can be looked up again.
void TForm_DesignRules::Setup() {
    FBuilding = true;
    RulesTree->BeginUpdate();
    RulesTree->Clear();
    platform::TTreeListNode* Root = RulesTree->Add();
    Root->SetValues(0, RootText);
    Root->ImageIndex = 0;
    for (Integer Category = 1; Category <= RuleCategoryCount; ++Category) {
        platform::TTreeListNode* Node = Root->AddChild();
        Node->SetValues(0, std::string(RuleCategoryName(Category)));
        Node->ImageIndex = Category;
        Node->Expanded = false;
        FillRuleKindTree(FBoard, RuleCategoryKinds(Category), *RulesTree, Node);
        for (Integer I = 0; I < Node->Count(); ++I) Node->Items(I)->Expanded = false;
    }
    Root->Expanded = true;
    RulesTree->EndUpdate();
    FBuilding = false;
    // Focused only after FBuilding is off, so that the change handler runs and fills the rule
    // list.
    RulesTree->SetFocusedNode(Root);
}

// Discards the page without reading it; ClosePage is what stores the user's input.
void TForm_DesignRules::FreePage() {
    if (!FPage) return;
    FPage->SetParent(nullptr);
    delete FPage;
    FPage = nullptr;
}

void TForm_DesignRules::OpenPage(TRule& Rule) {
    FreePage();
    // Begun before FPageRule is set: if this throws, ClosePage will not end a modification that
    // never started. FSaved keeps what EndRuleLiveEdit needs later.
    BeginRuleLiveEdit(Rule, FSaved);
    FPageRule = &Rule;
    RulesList->SetVisible(false);
    RightPanel->BorderWidth = 10;
    FPage = BuildEditPage(Rule, nullptr, RightPanel, false);
    FPage->SetLeft(10), FPage->SetTop(10);
    // The page of a disabled rule can be seen but not edited.
    EnableControls(*FPage, Rule.GetRuleEnabled());
    FPage->SetEnabled(true);
}

void TForm_DesignRules::ClosePage() {
    if (!FPageRule) return;
    TRule& Rule = *FPageRule;
    // Cleared first, so that a nested or later call returns at once instead of ending the same
    // modification twice.
    FPageRule = nullptr;
    // The page goes into the rule before its modification ends, so that undo and the robots
    // see the edit.
    if (FPage) ReadEditPage(Rule, *FPage);
    FreePage();
    EndRuleLiveEdit(Rule, FSaved);
    // The name may have been changed on the page, and the node holds only a copy of its text.
    if (platform::TTreeListNode* Node = RulesTree->FindData(&Rule)) Node->SetValues(0, Rule.GetName());
}

void TForm_DesignRules::RulesTreeChangeNode(platform::TTreeListNode* Node) {
    // Comes before OpenPage because FPageRule and FSaved have room for just one open rule.
    ClosePage();
    if (LevelOf(Node) == TNodeLevel::Rule) {
        OpenPage(*static_cast<TRule*>(Node->Data));
        return;
    }
    FreePage();
    RightPanel->BorderWidth = 1;
    RulesList->SetVisible(true);
    ShowRulesOfNode();
}

void TForm_DesignRules::ShowRulesOfNode() {
    RulesList->Clear();
    platform::TTreeListNode* Node = RulesTree->FocusedNode();
    if (!Node) return;
    FillRuleList(FBoard, KindsOfNode(Node), *RulesList);
    // Priority is only the starting order; a sort the user has chosen stays when another node is
    // focused.
    if (RulesList->SortColumns().empty())
        RulesList->SetColumnSort(RulesList->ColumnByName(ColumnRulePrecedence)->Index(),
                                 platform::TTreeListSortOrder::soAscending);
    RulesList->Resort();
    if (RulesList->Count() > 0) {
        RulesList->SetTopIndex(0);
        RulesList->UserClickCell(RulesList->Items(0), -1);
    }
    ShadeSortedColumns();
}

void TForm_DesignRules::ShadeSortedColumns() {
    // The tree list draws one colour; the sorted columns are told apart through their tag.
    const platform::TColor Shaded = Darker(RulesList->Color());
    for (Integer I = 0; I < RulesList->ColumnCount(); ++I) {
        platform::TTreeListColumn* C = RulesList->Columns(I);
        // Unsorted columns get the plain colour again, so a column dropped from the sort loses its
        // shade.
        C->Tag = C->SortOrder() != platform::TTreeListSortOrder::soNone ? static_cast<Integer>(Shaded)
                                                                        : static_cast<Integer>(RulesList->Color());
    }
}

// Category numbers start at 1 and child indexes at 0, so category 3 is Items(2). This holds
// because Setup adds a node for each category in order. The result is null for an empty tree or a
// kind without a node.
platform::TTreeListNode* TForm_DesignRules::KindNodeOf(Integer Kind) const {
    if (RulesTree->Count() == 0) return nullptr;
    platform::TTreeListNode* Category = RulesTree->Items(0)->Items(RuleKindCategory(Kind) - 1);
    for (Integer I = 0; I < Category->Count(); ++I)
        if (platform::SameText(Category->Items(I)->Values(0), std::string(RuleKindInfo(Kind)->TypeName)))
            return Category->Items(I);
    return nullptr;
}

// ---- the commands --------------------------------------------------------------------------------

void TForm_DesignRules::NewRule() {
    platform::TTreeListNode* Focused = RulesTree->FocusedNode();
    // The root names no kind; KindOfNode would answer 0 and a rule of that kind would be created.
    if (!Focused || LevelOf(Focused) == TNodeLevel::Root) return;
    const Integer Kind = KindOfNode(Focused);
    std::unique_ptr<TRule> Made = CreateRuleByKind(Kind);
    if (!Made) return;
    // Ownership passes to the board; from here on the dialog only borrows the rule.
    TRule* Rule = FBoard.AddNewPrimitive(std::move(Made));
    if (!Rule) return;
    // A name of its own, built on the kind's default name.
    FBoard.MakeRuleNameUnique(Rule);
    // Follows the renaming because the node copies the name as text. The new node goes under its
    // kind even when a category or another rule has the focus.
    if (platform::TTreeListNode* KindNode = KindNodeOf(Kind)) {
        platform::TTreeListNode* Node = KindNode->AddChild();
        Node->SetValues(0, Rule->GetName());
        Node->Data = Rule;
        Node->ImageIndex = RuleKindCategory(Kind);
    }
    // With a page open the list is hidden and needs no row; ShowRulesOfNode refills it when it is
    // shown again.
    if (RulesList->Visible()) {
        platform::TTreeListNode* Row = RulesList->Add();
        SetRuleListRow(*Row, *Rule);
        if (const platform::TTreeListColumn* C = RulesList->ColumnByName(ColumnRuleScope))
            Row->SetValues(C->Index(), Rule->GetScopeDescription());
    }
}

void TForm_DesignRules::DeleteRule() {
    platform::TTreeListNode* Node = RulesTree->FocusedNode();
    if (LevelOf(Node) != TNodeLevel::Rule) return;
    // Taken out now because the node is deleted before the rule leaves the board.
    auto* Rule = static_cast<TRule*>(Node->Data);
    // Leaving the node ends the rule's modification first.
    RulesTree->SetFocusedNode(Node->Parent());
    RulesTree->DeleteNode(Node);
    // Moving the focus has just listed the rules of the parent kind, this one among them. The loop
    // runs backwards because a deletion shifts the rows after it.
    if (RulesList->Visible())
        for (Integer I = RulesList->Count() - 1; I >= 0; --I)
            if (RulesList->Items(I)->Data == Rule) RulesList->DeleteNode(RulesList->Items(I));
    // By now neither the tree nor the list points to the rule. It must leave the board before the
    // unique_ptr below takes it, or it would have two owners.
    FBoard.RemovePrimitive(Rule);
    // Kept for undo (or freed with the board).
    FBoard.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Rule));
}

// Writes the rule's present values back into each place that shows them. Priority, type and
// category are left out, since the edits made in the list do not touch them.
void TForm_DesignRules::RefreshRule(TRule& Rule) {
    if (FPageRule == &Rule && FPage) EnableControls(*FPage, Rule.GetRuleEnabled());
    if (platform::TTreeListNode* Node = RulesTree->FindData(&Rule)) Node->SetValues(0, Rule.GetName());
    if (!RulesList->Visible()) return;
    for (Integer I = 0; I < RulesList->Count(); ++I) {
        platform::TTreeListNode* Row = RulesList->Items(I);
        if (Row->Data != &Rule) continue;
        const auto Set = [&](const char* Column, const std::string& Text) {
            if (const platform::TTreeListColumn* C = RulesList->ColumnByName(Column)) Row->SetValues(C->Index(), Text);
        };
        Set(ColumnRuleName, Rule.GetName());
        Set(ColumnRuleEnabled, Rule.GetRuleEnabled() ? "True" : "False");
        Set(ColumnRuleScope, Rule.GetScopeDescription());
        Set(ColumnRuleAttributes, Rule.GetAttributesText());
    }
    RulesList->Invalidate();
    RulesTree->Invalidate();
}

void TForm_DesignRules::RulesListEdited(platform::TTreeListNode* Row, Integer /*Column*/) {
    if (!Row || !Row->Data) return;
    auto& Rule = *static_cast<TRule*>(Row->Data);
    const Integer NameColumn = RulesList->ColumnByName(ColumnRuleName)->Index();
    const Integer EnabledColumn = RulesList->ColumnByName(ColumnRuleEnabled)->Index();
    // Whatever is not "False" counts as enabled.
    const bool Enabled = !platform::SameText(Row->Values(EnabledColumn), "False");
    std::string Name = Row->Values(NameColumn);
    // Cut before the uniqueness test, so that the name tested is the name stored: 300 characters
    // become 255.
    if (Name.size() > 255) Name.resize(255);
    // The rule's own name counts as free, so switching Enabled without renaming passes.
    const bool Unique = Name == Rule.GetName() || FBoard.IsRuleNameUnique(&Rule, Name);
    // No modification is begun when nothing changed. If the name is taken but Enabled changed, the
    // switch is still stored and the old name stays.
    if (Enabled != Rule.GetRuleEnabled() || (Unique && Name != Rule.GetName())) {
        TSavedRuleKinds Saved;
        BeginRuleLiveEdit(Rule, Saved);
        Rule.SetRuleEnabled(Enabled);
        if (Unique) Rule.SetName(Name);
        EndRuleLiveEdit(Rule, Saved);
    }
    // Shown before RefreshRule, which puts the old name back into the cell this message reads.
    if (!Unique) ShowError("A rule named '" + Row->Values(NameColumn) + "' already exists.");
    RefreshRule(Rule);
}

// Only moves the tree focus; the change handler then replaces the list with the rule's page.
void TForm_DesignRules::RulesListDblClick() {
    const platform::TTreeListNode* Row = RulesList->FocusedNode();
    if (!Row || !Row->Data) return;
    if (platform::TTreeListNode* Node = RulesTree->FindData(Row->Data)) {
        // Setup leaves categories and kinds collapsed, so the way up to the root is opened to make
        // the node visible.
        for (platform::TTreeListNode* P = Node->Parent(); P; P = P->Parent()) P->Expanded = true;
        RulesTree->SetFocusedNode(Node);
    }
}

void TForm_DesignRules::EditPriorities() {
    platform::TTreeListNode* Node = RulesTree->FocusedNode();
    const TNodeLevel Level = LevelOf(Node);
    const Integer Kind = KindOfNode(Node);
    // The position is kept instead of the node, because Setup below deletes the nodes.
    const Integer Category = Level == TNodeLevel::Category ? Node->Index() : -1;
    TRule* Rule = Level == TNodeLevel::Rule ? static_cast<TRule*>(Node->Data) : nullptr;
    // The page is stored and the rule's modification ended before its list changes.
    ClosePage();
    RunRulePrioritiesDialog(FBoard, Kind);
    Setup();
    // Stays null when the root had the focus or the rule is no longer found; the focus then
    // remains on the root, where Setup put it.
    platform::TTreeListNode* Again = nullptr;
    if (Level == TNodeLevel::Category) {
        Again = RulesTree->Items(0)->Items(Category);
    } else if (Level == TNodeLevel::Kind) {
        Again = KindNodeOf(Kind);
    } else if (Rule) {
        Again = RulesTree->FindData(Rule);
    }
    if (!Again) return;
    for (platform::TTreeListNode* P = Again->Parent(); P; P = P->Parent()) P->Expanded = true;
    // For a rule this opens its page again, with a new modification.
    RulesTree->SetFocusedNode(Again);
}

void TForm_DesignRules::Report() {
    // Every row the list shows now (the rules of the node shown last), not only the selected.
    std::string DocumentName;
    FBoard.GetFileName(DocumentName);
    TreeListReportServices().RunTreeListReport(*RulesList, DocumentName, "", false, "PCB Rules Report");
}

void TForm_DesignRules::ExportRules() {
    // Puts what is typed on the open page into the rule so that the export includes it. The page
    // stays open and its modification goes on.
    if (FPageRule && FPage) ReadEditPage(*FPageRule, *FPage);
    ExportRulesToFile(FBoard);
}

void TForm_DesignRules::ImportRules() {
    // An import may replace the rule whose page is open: the page is closed first.
    if (FPageRule) {
        TRule* Rule = FPageRule;
        ClosePage();
        // With its page closed, the rule node must not keep the focus. The parent shows the list
        // instead, also when the import does not go ahead.
        if (platform::TTreeListNode* Node = RulesTree->FindData(Rule)) RulesTree->SetFocusedNode(Node->Parent());
    }
    // The tree is rebuilt only after a successful import, since its nodes may then point to
    // replaced rules.
    if (ImportRulesFromFile(FBoard)) Setup();
}

// Reached both from OnClose and from RunDesignRulesDialog; the flag makes the second call do
// nothing.
void TForm_DesignRules::FormClose() {
    if (FClosed) return;
    FClosed = true;
    ClosePage();
    // Compiled after ClosePage, so that a scope edited on the last page is included.
    RuleScopes().CompileBoard(FBoard);
}

void RunDesignRulesDialog(TBoard* Board, IPCBGraphicalViewInterface* View) {
    if (!Board) return;
    const TBoardCommandScope Command(Board);
    {
        std::unique_ptr<TForm_DesignRules> Form(platform::TComponent::Create<TForm_DesignRules>(nullptr, *Board, View));
        Form->Setup();
        Form->ShowModal();
        // Covers a form whose OnClose did not run. An error surfaces here, while the destructor
        // would swallow it.
        Form->FormClose();
    }
    Board->AddDefaultRules();
    // A second compile after the one in FormClose, because AddDefaultRules may just have added
    // rules whose scopes it did not see.
    RuleScopes().CompileBoard(*Board);
    Board->SetModified();
    HideProgressBar();
    ClearStatusTexts();
    RefreshStatusBar(Board);
    ShowProgressBar();
}

}  // namespace trazelle
