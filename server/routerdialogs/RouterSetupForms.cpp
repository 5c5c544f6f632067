/*
 * Builds the two router forms control by control and moves strategies between the setup form's
 * list, its grid and the board. Each grid row carries a bare pointer to a strategy owned by the
 * list, so list and rows have to change together. Adding, editing and duplicating all pass through
 * EditStrategy, which writes to the strategy only after OK. ShowSetupDialog calls ApplyConfirmed
 * while the form still exists, and that step hands the result to the board and saves it. The last
 * part offers the setup dialog as a service object that can be installed and reset.
 */
#include "server/routerdialogs/RouterSetupForms.h"

#include "model/board/Boardobj.h"
#include "platform/gui/Application.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "platform/gui/TreeList.h"
#include "services/autoroute/RouterDialogServices.h"
#include "services/server/ModuleServices.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace trazelle {

namespace {

using namespace platform;

// Parent is both the owner and the visual parent, so the button belongs to the control it sits on.
// The height is fixed at 25.
TButton* MakeButton(TWinControl* Parent, const char* Name, const char* Caption, Integer Left, Integer Top,
                    Integer Width = 90) {
    auto* B = new TButton(Parent);
    B->SetName(Name);
    B->SetParent(Parent);
    B->SetCaption(Caption);
    B->SetBounds(Left, Top, Width, 25);
    return B;
}

TLabel* MakeLabel(TWinControl* Parent, const char* Name, const char* Caption, Integer Left, Integer Top,
                  Integer Width) {
    auto* L = new TLabel(Parent);
    L->SetName(Name);
    L->SetParent(Parent);
    L->SetCaption(Caption);
    L->SetBounds(Left, Top, Width, 16);
    return L;
}

// A flat list of rows: no sorting by the user, no in-place editing, the selection shown also
// while another control has the focus.
TTreeList* MakeGrid(TWinControl* Parent, const char* Name) {
    auto* G = new TTreeList(Parent);
    G->SetName(Name);
    G->SetParent(Parent);
    G->Editing = false;
    G->AutoSort = false;
    G->HideSelection = false;
    return G;
}

// Moves Node in front of Before (nil: to the end) among the top-level rows.
void MoveInFront(TTreeList& List, TTreeListNode* Node, TTreeListNode* Before) {
    // Node is left out while the other rows are collected, so it appears once in the new order.
    // With A, B, C, D and B to go in front of D, Rows is A, C, D and becomes A, C, B, D.
    std::vector<TTreeListNode*> Rows;
    for (Integer I = 0; I < List.Count(); ++I)
        if (List.Items(I) != Node) Rows.push_back(List.Items(I));
    // For a nil Before the search finds nothing and returns the end, which is where Node then
    // goes.
    Rows.insert(std::find(Rows.begin(), Rows.end(), Before), Node);
    // MoveTo puts a row at the end: moving every row in the new order rebuilds it.
    for (TTreeListNode* R : Rows) R->MoveTo(nullptr);
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The names are more than labels: the editor copies them into a strategy's pass list.
const std::vector<TAvailablePass>& AvailablePasses() {
    static const std::vector<TAvailablePass> Passes{
        {"Adjacent Memory", "Connect adjacent pins with a U route"},
        {"Fan out to Plane", "Fan out SMT pads to Internal Plane"},
        {"Fan out Signal", "Fan out SMT pads to Signal Layers"},
        {"Memory", "Heuristic router for parallel patterns"},
        {"Layer Patterns", "Layer direction biased topological router"},
        {"Main", "Main push and shove topological router"},
        {"Completion", "Completion push and shove topological router"},
        {"Straighten", "Straighten"},
        {"Hug", "Hug"},
        {"Spread", "Evenly space routes in the available space"},
        {"Clean Pad Entries", "Clean Pad Entries"},
        {"Smooth", "Smoother"},
    };
    return Passes;
}

// ---- The setup dialog ---------------------------------------------------------------------

TZeltaSetup::TZeltaSetup(TComponent* Owner, TBoard& ABoard, std::string_view ConfirmCaption)
    : TServerDialog(Owner), Board(ABoard) {
    SetName("ZeltaSetup");
    SetCaption("Zelta Routing Strategies");
    SetBounds(0, 0, 680, 360);
    BorderStyle = TFormBorderStyle::bsDialog;
    MainTab = new TPageControl(this);
    MainTab->SetName("MainTab");
    MainTab->SetParent(this);
    MainTab->SetBounds(8, 8, 656, 274);
    Sheet_Strategies = new TTabSheet(this);
    Sheet_Strategies->SetName("Sheet_Strategies");
    Sheet_Strategies->SetCaption("Routing Strategies");
    Sheet_Strategies->SetPageControl(MainTab);
    Grid_Strategies = MakeGrid(Sheet_Strategies, "Grid_Strategies");
    Grid_Strategies->SetBounds(4, 4, 540, 236);
    TTreeListColumn* Name = Grid_Strategies->AddColumn("Name", 230);
    Name->Name = "Column_AvailablePassName";
    TTreeListColumn* Description = Grid_Strategies->AddColumn("Description", 306);
    Description->Name = "Column_AvailablePassDescription";
    // A change of the focused row can switch between a built-in and a user strategy, so the
    // buttons are set again.
    Grid_Strategies->OnChangeNode = [this](TTreeList*, TTreeListNode*, TTreeListNode*) { UpdateButtons(); };
    Grid_Strategies->OnDblClick = [this](TObject*) { EditFocused(); };
    Button_Add = MakeButton(Sheet_Strategies, "Button_Add", "&Add", 552, 4);
    Button_Add->OnClick = [this](TObject*) { AddStrategy(); };
    Button_Remove = MakeButton(Sheet_Strategies, "Button_Remove", "&Remove", 552, 36);
    Button_Remove->OnClick = [this](TObject*) { RemoveStrategy(); };
    Button_Edit = MakeButton(Sheet_Strategies, "Button_Edit", "&Edit", 552, 68);
    Button_Edit->OnClick = [this](TObject*) { EditFocused(); };
    Button_Duplicate = MakeButton(Sheet_Strategies, "Button_Duplicate", "&Duplicate", 552, 100);
    Button_Duplicate->OnClick = [this](TObject*) { DuplicateFocused(); };

    Button_Rules = MakeButton(this, "Button_Rules", "R&outing Rules...", 8, 294, 120);
    Button_Rules->OnClick = [this](TObject*) { OpenRules(); };
    Button_OK = MakeButton(this, "Button_OK", "", 478, 294);
    // The caption comes as a string_view, which need not end in a zero character, so it is set
    // through a std::string instead of MakeButton's const char* parameter.
    Button_OK->SetCaption(std::string(ConfirmCaption));
    Button_OK->ModalResult = mrOk;
    Button_OK->Default = true;
    Button_Cancel = MakeButton(this, "Button_Cancel", "Cancel", 574, 294);
    Button_Cancel->ModalResult = mrCancel;
    Button_Cancel->Cancel = true;

    // Loading and filling come last: FillGrid ends in UpdateButtons, which uses the Remove and
    // Edit buttons created above.
    Strategies.Load();
    FillGrid();
}

// Row->Data borrows the strategy's address. The list holds its strategies by unique_ptr, so the
// address stays good when the list grows or is reordered, but not after the strategy is erased.
TTreeListNode* TZeltaSetup::AddRow(TZeltaStrategy& Strategy) {
    TTreeListNode* Row = Grid_Strategies->Add();
    Row->SetValues(0, Strategy.Name);
    Row->SetValues(1, Strategy.Description);
    Row->Data = &Strategy;
    return Row;
}

void TZeltaSetup::FillGrid() {
    Grid_Strategies->Clear();
    // The board may have no strategy, in which case the first row gets the focus.
    const TZeltaStrategy* Current = Board.GetAutorouterStrategy();
    TTreeListNode* Focus = nullptr;
    for (const auto& S : Strategies.Items) {
        TTreeListNode* Row = AddRow(*S);
        // The first match wins when several strategies have the same name.
        if (!Focus && Current && SameText(S->Name, Current->Name)) Focus = Row;
    }
    if (!Focus && Grid_Strategies->Count() > 0) Focus = Grid_Strategies->Items(0);
    if (Focus) Grid_Strategies->SetFocusedNode(Focus);
    UpdateButtons();
}

// The cast relies on AddRow, which stores a TZeltaStrategy pointer in every row of this grid.
// Without a focused row the result is nil, and the callers test for it.
TZeltaStrategy* TZeltaSetup::FocusedStrategy() const {
    const TTreeListNode* F = Grid_Strategies->FocusedNode();
    return F ? static_cast<TZeltaStrategy*>(F->Data) : nullptr;
}

void TZeltaSetup::UpdateButtons() {
    const TZeltaStrategy* S = FocusedStrategy();
    // Without a focused strategy the buttons keep their last state; the handlers check for a row
    // themselves.
    if (!S) return;
    // The test goes by name, so this has to run again after an edit that may have renamed the
    // strategy.
    const bool Editable = !autoroute::IsBuiltInStrategyName(S->Name);
    Button_Remove->SetEnabled(Editable);
    Button_Edit->SetEnabled(Editable);
}

// The new strategy belongs to the local pointer until the editor is confirmed, so Cancel simply
// discards it. The focus is not moved to the new row, unlike in DuplicateFocused.
void TZeltaSetup::AddStrategy() {
    auto S = std::make_unique<TZeltaStrategy>(1);
    if (!EditStrategy(*S)) return;
    // The reference is taken before the move empties S; the object itself stays where it is on the
    // heap.
    TZeltaStrategy& Added = *S;
    Strategies.Items.push_back(std::move(S));
    AddRow(Added);
    UpdateButtons();
}

void TZeltaSetup::RemoveStrategy() {
    TTreeListNode* Row = Grid_Strategies->FocusedNode();
    TZeltaStrategy* S = FocusedStrategy();
    // The enabled state of the button is what keeps built-in strategies from being removed here.
    if (!Row || !S || !Button_Remove->Enabled()) return;
    // The row goes before its strategy. In the other order a row would still point at a freed
    // object, which UpdateButtons could reach through the focused row.
    Grid_Strategies->DeleteNode(Row);
    std::erase_if(Strategies.Items, [S](const std::unique_ptr<TZeltaStrategy>& P) { return P.get() == S; });
    UpdateButtons();
}

void TZeltaSetup::EditFocused() {
    TTreeListNode* Row = Grid_Strategies->FocusedNode();
    TZeltaStrategy* S = FocusedStrategy();
    // a built-in strategy is never edited, whatever reaches here
    if (!Row || !S || !Button_Edit->Enabled() || autoroute::IsBuiltInStrategyName(S->Name)) return;
    // The strategy is changed in place, so the row's pointer stays valid and only its two texts
    // need refreshing.
    if (!EditStrategy(*S)) return;
    Row->SetValues(0, S->Name);
    Row->SetValues(1, S->Description);
    UpdateButtons();
}

void TZeltaSetup::DuplicateFocused() {
    const TZeltaStrategy* S = FocusedStrategy();
    if (!S) return;
    std::unique_ptr<TZeltaStrategy> Copy = S->Clone();
    // The suffix is added before the editor opens, because the editor decides by name whether the
    // name and description can be typed into. "Fast" is offered as "Fast (Duplicate)".
    Copy->Name += " (Duplicate)";
    if (!EditStrategy(*Copy)) return;
    TZeltaStrategy& Added = *Copy;
    Strategies.Items.push_back(std::move(Copy));
    // The copy gets the focus, so confirming the dialog right away chooses it for the board.
    Grid_Strategies->SetFocusedNode(AddRow(Added));
    UpdateButtons();
}

void TZeltaSetup::OpenRules() {
    std::string Reply;
    RunHostProcess("PCB:EditRules", "", Reply, 256);
}

void TZeltaSetup::ApplyConfirmed() {
    // the list takes the rows' order; every strategy is one row's
    std::vector<std::unique_ptr<TZeltaStrategy>> Ordered;
    // Each owner is moved out of the old list as its row comes up, leaving an empty pointer
    // behind. With the list A, B, C and the rows B, A, C, Ordered becomes B, A, C. A strategy
    // without a row would be destroyed by the assignment below.
    for (Integer I = 0; I < Grid_Strategies->Count(); ++I) {
        auto* S = static_cast<TZeltaStrategy*>(Grid_Strategies->Items(I)->Data);
        const auto It = std::find_if(Strategies.Items.begin(), Strategies.Items.end(),
                                     [S](const std::unique_ptr<TZeltaStrategy>& P) { return P.get() == S; });
        if (It != Strategies.Items.end()) Ordered.push_back(std::move(*It));
    }
    Strategies.Items = std::move(Ordered);
    // The board gets its own copy, released into its hands, so later changes to the list do not
    // reach it. This must come before Save, which replaces the built-in objects the rows still
    // point at.
    if (const TZeltaStrategy* Chosen = FocusedStrategy()) Board.SetAutorouterStrategy(Chosen->Clone().release());
    Strategies.Save();
    // the list came back with new built-in objects: the rows show it again
    FillGrid();
}

// ---- The strategy editor -----------------------------------------------------------------

TZeltaStrategySetup::TZeltaStrategySetup(TComponent* Owner, TZeltaStrategy& AStrategy)
    : TServerDialog(Owner), Strategy(AStrategy) {
    SetName("ZeltaStrategySetup");
    SetCaption("Zelta Strategy Editor");
    SetBounds(0, 0, 720, 470);
    BorderStyle = TFormBorderStyle::bsDialog;
    Group_Options = new TGroupBox(this);
    Group_Options->SetName("Group_Options");
    Group_Options->SetParent(this);
    Group_Options->SetCaption("Options");
    Group_Options->SetBounds(8, 8, 696, 132);
    MakeLabel(Group_Options, "Label_Name", "Strategy Name", 12, 22, 140);
    Edit_Name = new TEdit(Group_Options);
    Edit_Name->SetName("Edit_Name");
    Edit_Name->SetParent(Group_Options);
    Edit_Name->SetBounds(156, 18, 528, 21);
    MakeLabel(Group_Options, "Label_Description", "Strategy Description", 12, 50, 140);
    Edit_Description = new TEdit(Group_Options);
    Edit_Description->SetName("Edit_Description");
    Edit_Description->SetParent(Group_Options);
    Edit_Description->SetBounds(156, 46, 528, 21);
    MakeLabel(Group_Options, "Label_MoreVias", "More Vias (Faster)", 12, 96, 140);
    TrackBar_Vias = new TTrackBar(Group_Options);
    TrackBar_Vias->SetName("TrackBar_Vias");
    TrackBar_Vias->SetParent(Group_Options);
    TrackBar_Vias->SetBounds(156, 84, 380, 36);
    // The low end of the scale stands beside "More Vias (Faster)" and the high end beside "Less
    // Vias (Slower)". The range is set before the position is taken from ViaBias further down.
    TrackBar_Vias->SetMin(80);
    TrackBar_Vias->SetMax(300);
    TrackBar_Vias->Frequency = 20;
    MakeLabel(Group_Options, "Label_LessVias", "Less Vias (Slower)", 544, 96, 140);

    Grid_AvailablePasses = MakeGrid(this, "Grid_AvailablePasses");
    Grid_AvailablePasses->SetBounds(8, 150, 378, 270);
    Grid_AvailablePasses->AddColumn("Name", 110)->Name = "Column_AvailablePassName";
    Grid_AvailablePasses->AddColumn("Description", 264)->Name = "Column_AvailablePassDescription";
    Grid_AvailablePasses->OnDblClick = [this](TObject*) { AddPass(); };
    Grid_ActualPasses = MakeGrid(this, "Grid_ActualPasses");
    Grid_ActualPasses->SetBounds(490, 150, 222, 270);
    Grid_ActualPasses->AddColumn("Passes in this Routing Strategy", 218)->Name = "Column_ActualPassName";
    Grid_ActualPasses->OnDblClick = [this](TObject*) { RemovePass(); };
    Button_Add = MakeButton(this, "Button_Add", "&Add >", 394, 150);
    Button_Add->OnClick = [this](TObject*) { AddPass(); };
    Button_Remove = MakeButton(this, "Button_Remove", "< &Remove", 394, 182);
    Button_Remove->OnClick = [this](TObject*) { RemovePass(); };
    Button_MoveUp = MakeButton(this, "Button_MoveUp", "Move &Up", 394, 230);
    Button_MoveUp->OnClick = [this](TObject*) { MovePassUp(); };
    Button_MoveDown = MakeButton(this, "Button_MoveDown", "Move &Down", 394, 262);
    Button_MoveDown->OnClick = [this](TObject*) { MovePassDown(); };
    Button_OK = MakeButton(this, "Button_OK", "OK", 518, 432);
    Button_OK->ModalResult = mrOk;
    Button_OK->Default = true;
    Button_Cancel = MakeButton(this, "Button_Cancel", "Cancel", 614, 432);
    Button_Cancel->ModalResult = mrCancel;
    Button_Cancel->Cancel = true;

    Edit_Name->SetText(Strategy.Name);
    Edit_Description->SetText(Strategy.Description);
    TrackBar_Vias->SetPosition(Strategy.ViaBias);
    // Only the two text fields are locked for a built-in name; via bias and passes stay open.
    // WriteBack later reads the lock back from the fields' enabled state.
    const bool Fixed = autoroute::IsBuiltInStrategyName(Strategy.Name);
    Edit_Name->SetEnabled(!Fixed);
    Edit_Description->SetEnabled(!Fixed);
    for (const std::string& Pass : Strategy.Passes) Grid_ActualPasses->Add()->SetValues(0, Pass);
    for (const TAvailablePass& P : AvailablePasses()) {
        TTreeListNode* Row = Grid_AvailablePasses->Add();
        Row->SetValues(0, P.Name);
        Row->SetValues(1, P.Description);
    }
    // The first available pass is focused so that Add has something to take at once.
    if (Grid_AvailablePasses->Count() > 0) Grid_AvailablePasses->SetFocusedNode(Grid_AvailablePasses->Items(0));
}

void TZeltaStrategySetup::AddPass() {
    const TTreeListNode* Pass = Grid_AvailablePasses->FocusedNode();
    if (!Pass) return;
    // The focused row is read before the new one is added, so it cannot be the new row. With
    // Memory and Main listed and Main focused, adding Hug gives Memory, Hug, Main; without a
    // focused row Hug stays last. A pass already in the list can be added again.
    TTreeListNode* Before = Grid_ActualPasses->FocusedNode();
    TTreeListNode* Row = Grid_ActualPasses->Add();
    Row->SetValues(0, Pass->Values(0));
    if (Before) MoveInFront(*Grid_ActualPasses, Row, Before);
}

void TZeltaStrategySetup::RemovePass() {
    if (TTreeListNode* Row = Grid_ActualPasses->FocusedNode()) Grid_ActualPasses->DeleteNode(Row);
}

void TZeltaStrategySetup::MovePassUp() {
    TTreeListNode* Row = Grid_ActualPasses->FocusedNode();
    // The top row has no row above it, and Items(-1) must not be asked for.
    if (!Row || Row->Index() == 0) return;
    MoveInFront(*Grid_ActualPasses, Row, Grid_ActualPasses->Items(Row->Index() - 1));
}

void TZeltaStrategySetup::MovePassDown() {
    TTreeListNode* Row = Grid_ActualPasses->FocusedNode();
    if (!Row || Row->Index() + 1 >= Grid_ActualPasses->Count()) return;
    // The row has to pass its lower neighbour, so it goes in front of the one after that. In A, B,
    // C, D, moving B (index 1) gives After = 3, in front of D. Moving C gives After = 4, which is
    // past the end, so nil sends it to the bottom.
    const Integer After = Row->Index() + 2;
    MoveInFront(*Grid_ActualPasses, Row,
                After < Grid_ActualPasses->Count() ? Grid_ActualPasses->Items(After) : nullptr);
}

void TZeltaStrategySetup::WriteBack() {
    // the name and description of a built-in strategy stay, even when a script typed into them
    if (Edit_Name->Enabled()) Strategy.Name = Edit_Name->Text();
    if (Edit_Description->Enabled()) Strategy.Description = Edit_Description->Text();
    Strategy.ViaBias = TrackBar_Vias->Position();
    // The pass list is rebuilt from the rows, so their order and any repeated passes are kept.
    Strategy.Passes.clear();
    for (Integer I = 0; I < Grid_ActualPasses->Count(); ++I)
        Strategy.Passes.push_back(Grid_ActualPasses->Items(I)->Values(0));
}

// The form has no owner, so the unique_ptr frees it. WriteBack needs the form's controls and
// therefore runs before that; on any result but mrOk the strategy is not written to.
bool EditStrategy(TZeltaStrategy& Strategy) {
    std::unique_ptr<TZeltaStrategySetup> Form(TComponent::Create<TZeltaStrategySetup>(nullptr, Strategy));
    if (Form->ShowModal() != mrOk) return false;
    Form->WriteBack();
    return true;
}

bool ShowSetupDialog(TBoard& Board, std::string_view ConfirmCaption) {
    std::unique_ptr<TZeltaSetup> Form(TComponent::Create<TZeltaSetup>(nullptr, Board, ConfirmCaption));
    const bool Confirmed = Form->ShowModal() == mrOk;
    if (Confirmed) Form->ApplyConfirmed();
    // Runs after OK and Cancel alike, so that waiting messages such as repaints are handled before
    // the caller goes on.
    Application().ProcessMessages();
    return Confirmed;
}

namespace {

class TRouterDialogs : public TRouterDialogServices {
public:
    bool ShowSetupDialog(TBoard& Board, std::string_view ConfirmCaption) override {
        // The qualified name is needed: a plain ShowSetupDialog would find this method itself and
        // recurse without end.
        return trazelle::ShowSetupDialog(Board, ConfirmCaption);
    }
};

// The one service object. It has no state, and its address tells ResetRouterDialogsUnit whether it
// is still the installed one.
TRouterDialogs Dialogs;

}  // namespace

void InstallRouterDialogsUnit() { InstallRouterDialogServices(&Dialogs); }

void ResetRouterDialogsUnit() {
    // Resets only while this unit's object is installed, so a service put in its place by others
    // stays.
    if (&RouterDialogServices() == &Dialogs) ResetRouterDialogServices();
}

}  // namespace trazelle
