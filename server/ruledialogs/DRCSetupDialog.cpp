/*
 * Lets the user edit a board's two sets of rule kinds, one checked online and one in the batch
 * check. The focused tree node decides what the right panel shows: the options page for the report
 * node, otherwise a list of kinds with a switch for each set. Rows are tied to kinds only by
 * position, through a vector filled together with the list. Edits go straight into the bitsets of
 * the board's options, so the dialog has nothing to apply or cancel when it closes.
 * RunDRCSetupDialog puts the form's whole life inside one board modification and starts the batch
 * check only after the form is gone.
 */
#include "server/ruledialogs/DRCSetupDialog.h"

#include "model/board/Boardobj.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "rules/BatchDRC.h"
#include "rules/Rule.h"
#include "rules/RuleLists.h"
#include "server/Progress.h"
#include "server/ruledialogs/RuleGrid.h"
#include "setup/preferences/BoardOptions.h"

#include <memory>

namespace trazelle {

namespace {

constexpr const char* ReportOptionsText = "Report Options";
constexpr const char* RulesToCheckText = "Rules To Check";
// Category numbers start at 1. The first two get no tree node in Setup; the third hides the online
// column and menu items in FillRules.
constexpr Integer MaskCategory = 4, PlaneCategory = 5, SignalIntegrityCategory = 10;

// Two inclusive ranges with a gap: 37 and 39 belong, 38 does not.
bool IsSignalIntegrityKind(Integer K) { return (K >= 28 && K <= 37) || (K >= 39 && K <= 41); }
// The kinds that no check tests.
bool IsUncheckedKind(Integer K) { return (K >= 6 && K <= 14) || K == 20 || (K >= 25 && K <= 27) || K == 49; }

// Cell indexes of RulesOnOffList. They must follow the order in which the constructor adds the
// columns.
enum : Integer { ColRule = 0, ColCategory = 1, ColOnline = 2, ColBatch = 3 };

}  // namespace

// Builds the controls and their handlers but leaves the tree empty, so Setup has to run before the
// form is shown.
TForm_DRC::TForm_DRC(platform::TComponent* Owner, TBoard& Board) : TServerDialog(Owner), FBoard(Board) {
    using namespace platform;
    SetName("Form_DRC");
    SetCaption("Design Rule Checker");
    SetBounds(0, 0, 760, 520);
    // This already writes to the board's options, so the form has to be created after BeginModify
    // for the change to belong to the undo step.
    if (std::bitset<56>* Online = SetOf(true))
        for (Integer K = 0; K < RuleKindCount; ++K)
            if (IsSignalIntegrityKind(K)) Online->reset(static_cast<std::size_t>(K));
    DRCTree = new TRuleGrid(this);
    DRCTree->SetName("DRCTree");
    DRCTree->SetParent(this);
    DRCTree->SetBounds(8, 8, 200, 460);
    DRCTree->ShowHeader = false;
    DRCTree->Editing = false;
    DRCTree->AutoSort = false;
    DRCTree->AddColumn("", 196);
    DRCTree->OnChangeNode = [this](TTreeList*, TTreeListNode*, TTreeListNode* Node) { ChangeNode(Node); };
    Panel_Main = new TPanel(this);
    Panel_Main->SetName("Panel_Main");
    Panel_Main->SetParent(this);
    Panel_Main->SetCaption("");
    Panel_Main->SetBounds(216, 8, 536, 460);
    RulesOnOffList = new TRuleGrid(this);
    RulesOnOffList->SetName("RulesOnOffList");
    RulesOnOffList->SetParent(Panel_Main);
    RulesOnOffList->SetAlign(TAlign::alClient);
    // Rows must stay in the order FillRules added them, because KindOfRow finds the kind by the
    // row's index.
    RulesOnOffList->AutoSort = false;
    for (auto [Name, Caption, Width, Check] :
         {std::tuple{"Column_RuleKind", "Rule", 200, false}, std::tuple{"Column_RuleCategory", "Category", 120, false},
          std::tuple{"Column_OnlineDRC", "Online", 70, true}, std::tuple{"Column_BatchDRC", "Batch", 70, true}}) {
        TTreeListColumn* C = RulesOnOffList->AddColumn(
            Caption, Width, Check ? TTreeListColumnKind::ckCheck : TTreeListColumnKind::ckText);
        C->Name = Name;
        // Only the two check columns accept edits, which is why RowEdited reads nothing else.
        C->ReadOnly = !Check;
    }
    RulesOnOffList->OnEdited = [this](TTreeList*, TTreeListNode* Row, Integer) { RowEdited(Row); };
    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    // A null Do leaves the item without a handler, as the separator needs. The item is returned so
    // that the online ones can be kept for hiding.
    const auto Item = [this](const char* Name, const char* Caption, std::function<void()> Do) {
        auto* I = new TMenuItem(this);
        I->SetName(Name);
        I->Caption = Caption;
        if (Do) I->OnClick = [Do](TObject*) { Do(); };
        PopupMenu->Items()->Add(I);
        return I;
    };
    // The separator is kept with the three online commands so that it disappears with them and the
    // menu does not start with a line.
    FOnlineItems[0] = Item("OnlineDRCUsedOn", "Online DRC - Used On", [this] { SetAll(true, TSwitch::UsedOn); });
    FOnlineItems[1] = Item("OnlineDRCAllOn", "Online DRC - All On", [this] { SetAll(true, TSwitch::AllOn); });
    FOnlineItems[2] = Item("OnlineDRCAllOff", "Online DRC - All Off", [this] { SetAll(true, TSwitch::AllOff); });
    FOnlineItems[3] = Item("MenuSeparator", "-", nullptr);
    Item("CustomItem7", "Batch DRC - Used On", [this] { SetAll(false, TSwitch::UsedOn); });
    Item("CustomItem1", "Batch DRC - All On", [this] { SetAll(false, TSwitch::AllOn); });
    Item("CustomItem2", "Batch DRC - All Off", [this] { SetAll(false, TSwitch::AllOff); });
    RulesOnOffList->SetPopupMenu(PopupMenu);
    Run_Button = new TButton(this);
    Run_Button->SetName("Run_Button");
    Run_Button->SetParent(this);
    Run_Button->SetCaption("&Run Design Rule Check...");
    Run_Button->SetBounds(8, 480, 170, 25);
    // Only records the wish and closes the form; RunDRCSetupDialog reads it through RunChosen and
    // starts the check.
    Run_Button->OnClick = [this](TObject*) {
        FRun = true;
        SetModalResult(mrOk);
    };
    OKButton = new TButton(this);
    OKButton->SetName("OKButton");
    OKButton->SetParent(this);
    OKButton->SetCaption("Close");
    // The cancel result takes nothing back: the switches have already changed the board's options.
    OKButton->ModalResult = mrCancel;
    OKButton->Default = true;
    OKButton->SetBounds(668, 480, 84, 25);
}

// The body runs before the base class is destroyed, so the page is detached while Panel_Main still
// exists.
TForm_DRC::~TForm_DRC() { FreeOptionsPage(); }

// Points into the board's own options, so a write through the result changes the board. It is null
// when the board has no such options, and callers test for that.
std::bitset<56>* TForm_DRC::SetOf(bool Online) const {
    TDesignRuleCheckerOptions* O = GetDesignRuleCheckerOptions(FBoard);
    if (!O) return nullptr;
    return Online ? &O->OnLineRuleSetToCheck : &O->RuleSetToCheck;
}

void TForm_DRC::Setup() {
    DRCTree->Clear();
    FReportNode = DRCTree->Add();
    FReportNode->SetValues(0, ReportOptionsText);
    FReportNode->ImageIndex = 0;
    FRulesNode = DRCTree->Add();
    FRulesNode->SetValues(0, RulesToCheckText);
    FRulesNode->ImageIndex = 0;
    for (Integer Category = 1; Category <= RuleCategoryCount; ++Category) {
        // These categories get no node of their own; their kinds still appear under the "Rules To
        // Check" node.
        if (Category == MaskCategory || Category == PlaneCategory) continue;
        platform::TTreeListNode* Node = FRulesNode->AddChild();
        Node->SetValues(0, std::string(RuleCategoryName(Category)));
        Node->ImageIndex = Category;
    }
    FRulesNode->Expanded = true;
    // Focus comes last, once both node pointers are set, because ChangeNode and KindsOfNode
    // recognise the nodes by comparing with them.
    DRCTree->SetFocusedNode(FReportNode);
}

TRuleKindSet TForm_DRC::KindsOfNode(const platform::TTreeListNode* Node) const {
    TRuleKindSet Kinds{};
    if (!Node || Node == FReportNode) return Kinds;
    if (Node == FRulesNode) {
        for (Integer K = 0; K < RuleKindCount; ++K) Kinds[static_cast<std::size_t>(K)] = K != LayerStackRuleKind;
        return Kinds;
    }
    Integer Category = 1;
    // The category is found by its text, since the skipped categories shift the positions: the
    // children stand for 1, 2, 3, 6, so the one at index 3 is category 6, not 4. Without a match
    // it stays 1.
    for (Integer C = 1; C <= RuleCategoryCount; ++C)
        if (platform::SameText(std::string(RuleCategoryName(C)), Node->Values(0))) Category = C;
    Kinds = RuleCategoryKinds(Category);
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (IsUncheckedKind(K) || K == LayerStackRuleKind) Kinds[static_cast<std::size_t>(K)] = false;
    return Kinds;
}

// Does nothing without a page, and clears the pointer so that the destructor cannot delete a page
// twice.
void TForm_DRC::FreeOptionsPage() {
    if (!FOptionsPage) return;
    FOptionsPage->SetParent(nullptr);
    delete FOptionsPage;
    FOptionsPage = nullptr;
}

// The page and the list share Panel_Main, so one goes before the other shows. The page is built
// anew on each visit to the report node.
void TForm_DRC::ChangeNode(platform::TTreeListNode* Node) {
    FreeOptionsPage();
    if (Node && Node == FReportNode) {
        RulesOnOffList->SetVisible(false);
        FOptionsPage = FBoard.CreateDRCOptionsFrame(nullptr, Panel_Main);
        if (FOptionsPage) FOptionsPage->SetAlign(platform::TAlign::alClient);
        return;
    }
    RulesOnOffList->SetVisible(true);
    FillRules();
}

// Works from the tree's focused node, not from a parameter, so the focus must have moved before
// this runs.
void TForm_DRC::FillRules() {
    const platform::TTreeListNode* Node = DRCTree->FocusedNode();
    if (!Node) return;
    RulesOnOffList->Clear();
    // Cleared and filled in step with the list. With kinds 2 and 5 shown, the vector is {2, 5} and
    // the row at index 1 yields kind 5.
    FRowKinds.clear();
    const bool SignalIntegrity = Node->Values(0) == RuleCategoryName(SignalIntegrityCategory);
    RulesOnOffList->Columns(ColOnline)->Visible = !SignalIntegrity;
    for (platform::TMenuItem* I : FOnlineItems) I->Visible = !SignalIntegrity;
    const TRuleKindSet Kinds = KindsOfNode(Node);
    const std::bitset<56>* Online = SetOf(true);
    const std::bitset<56>* Batch = SetOf(false);
    for (Integer K = 0; K < RuleKindCount; ++K) {
        if (!Kinds[static_cast<std::size_t>(K)]) continue;
        platform::TTreeListNode* Row = RulesOnOffList->Add();
        Row->SetValues(ColRule, std::string(RuleKindInfo(K)->TypeName));
        Row->SetValues(ColCategory, std::string(RuleCategoryName(RuleKindCategory(K))));
        Row->SetValues(ColOnline, Online && Online->test(static_cast<std::size_t>(K)) ? "True" : "False");
        Row->SetValues(ColBatch, Batch && Batch->test(static_cast<std::size_t>(K)) ? "True" : "False");
        Row->ImageIndex = RuleKindCategory(K);
        FRowKinds.push_back(K);
    }
}

// at() throws for a row without an entry instead of reading past the end.
Integer TForm_DRC::KindOfRow(const platform::TTreeListNode& Row) const {
    return FRowKinds.at(static_cast<std::size_t>(Row.Index()));
}

// Stores both switches whichever was edited; the untouched one just writes back its present value.
void TForm_DRC::RowEdited(platform::TTreeListNode* Row) {
    if (!Row) return;
    const auto K = static_cast<std::size_t>(KindOfRow(*Row));
    if (std::bitset<56>* Online = SetOf(true)) Online->set(K, platform::SameText(Row->Values(ColOnline), "True"));
    if (std::bitset<56>* Batch = SetOf(false)) Batch->set(K, platform::SameText(Row->Values(ColBatch), "True"));
}

// Works on the rows listed now, so under a category node the kinds of other categories keep their
// switches.
void TForm_DRC::SetAll(bool Online, TSwitch How) {
    std::bitset<56>* Set = SetOf(Online);
    const Integer Column = Online ? ColOnline : ColBatch;
    for (Integer I = 0; I < RulesOnOffList->Count(); ++I) {
        platform::TTreeListNode* Row = RulesOnOffList->Items(I);
        const Integer K = KindOfRow(*Row);
        bool On = How == TSwitch::AllOn;
        if (How == TSwitch::UsedOn) {
            On = false;
            // The first enabled rule settles it: with disabled, enabled, disabled the loop ends
            // after the second with On true. No list, or only disabled rules, gives off.
            if (const TContainer* List = FBoard.GetRuleList(K))
                for (Integer R = 0; R < List->Count() && !On; ++R)
                    if (auto* Rule = dynamic_cast<TRule*>(static_cast<TPrimitive*>(List->GetItem(R))))
                        On = Rule->GetRuleEnabled();
        }
        Row->SetValues(Column, On ? "True" : "False");
        if (Set) Set->set(static_cast<std::size_t>(K), On);
    }
    RulesOnOffList->Invalidate();
}

void RunDRCSetupDialog(TBoard* Board) {
    if (!Board) return;
    bool Run = false;
    {
        const TBoardCommandScope Command(Board);
        // The edits of the option records are one modification of the board: one undo step.
        DispatchPCBEvent(Board, nullptr, TPCBEventCode::BeginModify, nullptr);
        {
            // Declared before the form and so destroyed after it: the modification also ends when
            // the dialog throws, and not before the form's destructor has run.
            auto End =
                platform::ScopeExit([&] { DispatchPCBEvent(Board, nullptr, TPCBEventCode::EndModify, nullptr); });
            std::unique_ptr<TForm_DRC> Form(platform::TComponent::Create<TForm_DRC>(nullptr, *Board));
            Form->Setup();
            Form->ShowModal();
            // Read here because the form is gone at the end of this block, while the decision is
            // used after it.
            Run = Form->RunChosen();
        }
        Board->AddDefaultRules();
        Board->SetModified();
    }
    HideProgressBar();
    ClearStatusTexts();
    RefreshStatusBar(Board);
    ShowProgressBar();
    // Runs last, with the form destroyed and the command scope closed.
    if (Run) RunDesignRuleCheck(*Board);
}

}  // namespace trazelle
