/*
 * Edits a board's mechanical layer pairs on a private clone and writes them back after OK. The
 * list form shows one row per pair, and a row's index is also the pair's index in the clone, so
 * each change to the pairs is followed by ListRows. Adding and editing ask the two-combo form for
 * layers and pass the answer through AddPairChecked, while deleting goes straight to the clone.
 */
#include "setup/dialogs/MechPairDialogs.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TreeList.h"
#include "setup/dialogs/SetupForms.h"

namespace trazelle {

namespace {
std::string MechName(Integer L) { return std::string(LayerName(L)); }
}  // namespace

// Pairs is a clone, or an empty set when the board has none. The rows are not filled here, so
// ListRows has to run before the form is shown.
TMechLayerConfiguration::TMechLayerConfiguration(platform::TComponent* AOwner, TBoard& ABoard)
    : TForm(AOwner),
      Board(ABoard),
      Pairs(ABoard.MechanicalPairs ? ABoard.MechanicalPairs->Clone() : std::make_unique<TMechanicalLayerPairs>()) {
    using namespace platform;
    SetName("MechLayerConfiguration");
    SetCaption("Mechanical Layer Pairs");
    SetBounds(0, 0, 500, 330);
    dxTreeList = new TTreeList(this);
    dxTreeList->SetName("dxTreeList");
    dxTreeList->SetParent(this);
    dxTreeList->SetBounds(8, 8, 290, 270);
    dxTreeList->Editing = false;
    // Sorting would break the link between a row's index and its pair, on which drawing, editing
    // and deleting rely.
    dxTreeList->AutoSort = false;
    dxTreeList->RowSelect = true;
    dxTreeList->AddColumn("First Layer", 140);
    dxTreeList->AddColumn("Second Layer", 140);
    dxTreeList->OnDblClick = [this](TObject*) { EditPair(); };
    dxTreeList->OnCustomDrawCell = [this](TTreeList*, TTreeListCellDraw& Cell) {
        // Greys each cell whose layer is missing or not enabled as mechanical on this board. With
        // a white window and black text, the cell becomes 230,230,230 and the text 80,80,80.
        // Selected cells keep their normal colours.
        if (Cell.Selected || !Cell.Node) return;
        const Integer I = Cell.Node->Index();
        const TMechanicalLayerPair* P = Pairs->GetPair(I);
        if (!P) return;
        const TLayerObject* L = Board.GetLayer(Cell.Column == 0 ? P->L1 : P->L2);
        if (L && L->MechanicalEnabled) return;
        Cell.Color = static_cast<TColor>(DarkenRGB(ColorToRGB(clWindow), 25));
        Cell.Font.SetColor(static_cast<TColor>(LightenRGB(ColorToRGB(clWindowText), 80)));
    };
    AddButton(this, "Button_AddPair", "&Add...", 310, 8, 180)->OnClick = [this](TObject*) { AddPair(); };
    AddButton(this, "Button_RemovePair", "&Delete", 310, 38, 180)->OnClick = [this](TObject*) { DeletePair(); };
    AddButton(this, "Button_EditPair", "Mechanical Pair Properties...", 310, 68, 180)->OnClick = [this](TObject*) {
        EditPair();
    };
    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    AddMenuItem(PopupMenu, "", "&Add...", [this] { AddPair(); });
    AddMenuItem(PopupMenu, "", "&Delete", [this] { DeletePair(); });
    AddMenuItem(PopupMenu, "", "-", nullptr);
    AddMenuItem(PopupMenu, "", "&Properties...", [this] { EditPair(); });
    dxTreeList->SetPopupMenu(PopupMenu);
    TButton* Menu = AddButton(this, "Button_Menu", "&Menu", 8, ClientHeight() - 35, 80);
    Menu->OnClick = [this, Menu](TObject*) { PopupAtControl(PopupMenu, Menu); };
    AddOkCancel(this, "OkButton", "CancelButton");
}

// Defined here, where TMechanicalLayerPairs is complete, because the header only forward-declares
// it and unique_ptr needs the full type to delete it.
TMechLayerConfiguration::~TMechLayerConfiguration() = default;

void TMechLayerConfiguration::ListRows() {
    const platform::TTreeListNode* Old = dxTreeList->FocusedNode();
    const Integer Focus = Old ? Old->Index() : 0;
    dxTreeList->Clear();
    for (Integer I = 0; I < Pairs->Count(); ++I) {
        const TMechanicalLayerPair* P = Pairs->GetPair(I);
        platform::TTreeListNode* Row = dxTreeList->Add();
        Row->SetValues(0, MechName(P->L1));
        Row->SetValues(1, MechName(P->L2));
    }
    // Keeps the focus at its old position, clamped to the last row: after deleting the last of
    // three rows, index 2 becomes 1.
    if (dxTreeList->Count() > 0)
        dxTreeList->SetFocusedNode(dxTreeList->Items(std::min(Focus, dxTreeList->Count() - 1)));
}

bool TMechLayerConfiguration::AddPairChecked(TLayer L1, TLayer L2) {
    if (L1 == L2) {
        ShowError("Layers in pair must be different");
        return false;
    }
    // An exact duplicate is tested before the single layers, since its layers are paired too and
    // would otherwise get the less fitting message below.
    if (Pairs->PairExists(L1, L2)) {
        ShowError("Layer pair is already defined");
        return false;
    }
    for (TLayer L : {L1, L2})
        if (Pairs->IsLayerPaired(L)) {
            ShowError(MechName(L) + " is already used by another pair");
            return false;
        }
    Pairs->AddPair(L1, L2);
    ListRows();
    return true;
}

void TMechLayerConfiguration::AddPair() {
    TLayer L1 = 0, L2 = 0;
    // Layer 0 for both makes the combos open on the same entry, so OK without a choice ends in the
    // "must be different" refusal.
    if (RunMechLayerPairDialog(L1, L2)) AddPairChecked(L1, L2);
}

void TMechLayerConfiguration::EditPair() {
    const platform::TTreeListNode* Row = dxTreeList->FocusedNode();
    const TMechanicalLayerPair* P = Row ? Pairs->GetPair(Row->Index()) : nullptr;
    if (!P) return;
    // The layers are copied out because P points into the pair set, whose entry is about to be
    // removed.
    const TLayer Old1 = P->L1, Old2 = P->L2;
    TLayer L1 = Old1, L2 = Old2;
    if (!RunMechLayerPairDialog(L1, L2)) return;
    // The old pair goes first, so that the new one may reuse its layers; a refused edit leaves
    // it removed from the copy (Cancel of the list restores the board's pairs).
    Pairs->RemovePair(Old1, Old2);
    // AddPairChecked refreshes the rows only on success, so after a refusal the removed pair has
    // to be taken off the list here.
    if (!AddPairChecked(L1, L2)) ListRows();
}

void TMechLayerConfiguration::DeletePair() {
    const platform::TTreeListNode* Row = dxTreeList->FocusedNode();
    const TMechanicalLayerPair* P = Row ? Pairs->GetPair(Row->Index()) : nullptr;
    if (!P) return;
    Pairs->RemovePair(P->L1, P->L2);
    ListRows();
}

TEditMechLayerPair::TEditMechLayerPair(platform::TComponent* AOwner) : TForm(AOwner) {
    SetName("EditMechLayerPair");
    SetCaption("Mechanical Layer Pair");
    SetBounds(0, 0, 300, 170);
    std::vector<std::string> Names;
    // The entries follow the enumeration from eMechanical1, so an item index is the layer's
    // distance from it: Mechanical3 is item 2. Loading and reading back in RunMechLayerPairDialog
    // both depend on this.
    for (Integer L = eMechanical1; L <= eMechanical16; ++L) Names.push_back(MechName(L));
    platform::TGroupBox* Box = AddGroupBox(this, "GroupBox1", " Mechanical Layer Pair", 8, 8, 276, 84);
    AddLabel(Box, "Label1", "Layer 1", 10, 20, 70);
    Combo_Layer1 = AddComboBox(Box, "Combo_Layer1", 90, 20, 170, Names, true);
    AddLabel(Box, "Label2", "Layer 2", 10, 48, 70);
    Combo_Layer2 = AddComboBox(Box, "Combo_Layer2", 90, 48, 170, Names, true);
    Combo_Layer1->SetItemIndex(0);
    Combo_Layer2->SetItemIndex(0);
    AddOkCancel(this, "Button_OK", "Button_Cancel");
}

bool RunMechLayerPairsDialog(TBoard& Board) {
    std::unique_ptr<TMechLayerConfiguration> Form(
        platform::TComponent::Create<TMechLayerConfiguration>(nullptr, Board));
    Form->ListRows();
    if (Form->ShowModal() != platform::mrOk) return false;
    // A board without a pair set needs one to receive the copy.
    if (!Board.MechanicalPairs) Board.MechanicalPairs = std::make_unique<TMechanicalLayerPairs>();
    Form->Pairs->CopyTo(*Board.MechanicalPairs);
    Board.SetModified();
    return true;
}

bool RunMechLayerPairDialog(TLayer& Layer1, TLayer& Layer2) {
    std::unique_ptr<TEditMechLayerPair> Form(platform::TComponent::Create<TEditMechLayerPair>(nullptr));
    const auto Load = [](platform::TComboBox* C, TLayer L) {
        // A layer outside the mechanical range keeps the first entry, which the form's constructor
        // selected.
        if (IsMechanicalLayer(L)) C->SetItemIndex(L - eMechanical1);
    };
    Load(Form->Combo_Layer1, Layer1);
    Load(Form->Combo_Layer2, Layer2);
    if (Form->ShowModal() != platform::mrOk) return false;
    if (Form->Combo_Layer1->ItemIndex() < 0 || Form->Combo_Layer2->ItemIndex() < 0) return false;
    // The references are written only after OK with both combos set, so a cancelled dialog keeps
    // the caller's layers.
    Layer1 = static_cast<TLayer>(eMechanical1 + Form->Combo_Layer1->ItemIndex());
    Layer2 = static_cast<TLayer>(eMechanical1 + Form->Combo_Layer2->ItemIndex());
    return true;
}

}  // namespace trazelle
