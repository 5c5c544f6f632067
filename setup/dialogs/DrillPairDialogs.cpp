#include "setup/dialogs/DrillPairDialogs.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "platform/core/Messages.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TreeList.h"
#include "setup/dialogs/SetupForms.h"

#include <vector>

namespace trazelle {

namespace {

bool IsThroughPair(const TDrillLayerPair& P) { return P.LowLayer == eTopLayer && P.HighLayer == eBottomLayer; }

// A copy of the pair with its two layers and its flags.
std::unique_ptr<TDrillLayerPair> CopyPair(const TDrillLayerPair& P, TBoard* Board) {
    auto Copy = CreateDrillLayerPair(Board, P.LowLayer, P.HighLayer);
    Copy->DrillGuide = P.DrillGuide;
    Copy->DrillDrawing = P.DrillDrawing;
    return Copy;
}

std::string LayerNameIn(const TLayerStack& Stack, Integer Id) {
    const TLayerObject* L = Stack.GetLayerObject(Id);
    return L ? L->Name : std::string();
}

}  // namespace

TDrillPairConfigurationForm::TDrillPairConfigurationForm(platform::TComponent* AOwner, TBoard& ABoard,
                                                         const TLayerStack& AStack)
    : TForm(AOwner), Board(ABoard), Stack(AStack), Pairs(std::make_unique<TLayerPairList>(&ABoard)) {
    using namespace platform;
    SetName("DrillPairConfigurationForm");
    SetCaption("Drill-Pair Manager");
    SetBounds(0, 0, 520, 360);
    dxTreeList = new TTreeList(this);
    dxTreeList->SetName("dxTreeList");
    dxTreeList->SetParent(this);
    dxTreeList->SetBounds(8, 8, 320, 300);
    dxTreeList->Editing = false;
    dxTreeList->AutoSort = false;
    dxTreeList->AddColumn("Start Layer", 155);
    dxTreeList->AddColumn("Stop Layer", 155);
    dxTreeList->OnDblClick = [this](TObject*) { EditPair(); };
    dxTreeList->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        if (Key == VK_DELETE)
            DeletePair();
        else if (Key == VK_INSERT)
            AddPair();
        else if (Key == VK_RETURN)
            EditPair();
        else
            return;
        Key = 0;
    };
    const Integer X = 340;
    AddButton(this, "Button_AddDrillPair", "&Add...", X, 8, 170)->OnClick = [this](TObject*) { AddPair(); };
    AddButton(this, "Button_RemoveDrillPair", "&Delete", X, 38, 170)->OnClick = [this](TObject*) { DeletePair(); };
    AddButton(this, "Button_EditDrillPair", "Drill Pair Properties...", X, 68, 170)->OnClick = [this](TObject*) {
        EditPair();
    };
    AddButton(this, "Button_AddPairsFromLayerStack", "&Create Pairs From Layer Stack", X, 110, 170)->OnClick =
        [this](TObject*) { CreateFromLayerStack(); };
    AddButton(this, "Button_AddPairsFromVias", "Create Pairs From Used Vias", X, 140, 170)->OnClick = [this](TObject*) {
        CreateFromUsedVias();
    };
    DrillPairs_PopupMenu = new TPopupMenu(this);
    DrillPairs_PopupMenu->SetName("DrillPairs_PopupMenu");
    AddMenuItem(DrillPairs_PopupMenu, "", "Add Drill &Pair", [this] { AddPair(); });
    AddMenuItem(DrillPairs_PopupMenu, "", "&Delete...", [this] { DeletePair(); });
    AddMenuItem(DrillPairs_PopupMenu, "", "-", nullptr);
    AddMenuItem(DrillPairs_PopupMenu, "", "&Create Drill Pairs From Layer Stack", [this] { CreateFromLayerStack(); });
    AddMenuItem(DrillPairs_PopupMenu, "", "Create Drill Pairs From Used Vias", [this] { CreateFromUsedVias(); });
    AddMenuItem(DrillPairs_PopupMenu, "", "-", nullptr);
    AddMenuItem(DrillPairs_PopupMenu, "", "&Properties...", [this] { EditPair(); });
    SetPopupMenu(DrillPairs_PopupMenu);
    dxTreeList->SetPopupMenu(DrillPairs_PopupMenu);
    TButton* Menu = AddButton(this, "Button_Menu", "&Menu", 8, ClientHeight() - 35, 80);
    Menu->OnClick = [this, Menu](TObject*) { PopupAtControl(DrillPairs_PopupMenu, Menu); };
    AddOkCancel(this, "OkButton", "CancelButton");
    if (Board.DrillPairs)
        for (Integer I = 0; I < Board.DrillPairs->Count(); ++I)
            if (const TDrillLayerPair* P = Board.DrillPairs->Get(I)) {
                // The new list holds the through pair already: keep the board's flags on it.
                if (TDrillLayerPair* Found = Pairs->FindPair(P->LowLayer, P->HighLayer)) {
                    Found->DrillGuide = P->DrillGuide;
                    Found->DrillDrawing = P->DrillDrawing;
                } else {
                    Pairs->Add(CopyPair(*P, &Board));
                }
            }
}

TDrillPairConfigurationForm::~TDrillPairConfigurationForm() = default;

void TDrillPairConfigurationForm::ListRows() {
    TDrillLayerPair* Focused = FocusedPair();
    dxTreeList->Clear();
    for (Integer I = 0; I < Pairs->Count(); ++I) {
        TDrillLayerPair* P = Pairs->Get(I);
        platform::TTreeListNode* Row = dxTreeList->Add();
        Row->SetValues(0, LayerNameIn(Stack, P->LowLayer));
        Row->SetValues(1, LayerNameIn(Stack, P->HighLayer));
        Row->Data = P;
        if (P == Focused) dxTreeList->SetFocusedNode(Row);
    }
    if (!dxTreeList->FocusedNode() && dxTreeList->Count() > 0) dxTreeList->SetFocusedNode(dxTreeList->Items(0));
}

TDrillLayerPair* TDrillPairConfigurationForm::FocusedPair() const {
    const platform::TTreeListNode* Row = dxTreeList->FocusedNode();
    return Row ? static_cast<TDrillLayerPair*>(Row->Data) : nullptr;
}

void TDrillPairConfigurationForm::AddPair() {
    auto Pair = CreateDrillLayerPair(&Board, eTopLayer, eBottomLayer);
    if (!RunDrillPairPropertiesDialog(*Pair, Stack)) return;
    Pairs->Add(std::move(Pair));
    ListRows();
}

void TDrillPairConfigurationForm::EditPair() {
    TDrillLayerPair* P = FocusedPair();
    if (!P) return;
    if (IsThroughPair(*P)) {
        ShowError("The Top Layer - Bottom Layer Drill pair cannot be edited");
        return;
    }
    if (RunDrillPairPropertiesDialog(*P, Stack)) ListRows();
}

void TDrillPairConfigurationForm::DeletePair() {
    TDrillLayerPair* P = FocusedPair();
    if (!P) return;
    if (IsThroughPair(*P)) {
        ShowError("The Top Layer - Bottom Layer Drill Pair cannot be deleted.");
        return;
    }
    if (!ConfirmYesNo("Delete Drill-Pairs (" + LayerNameIn(Stack, P->LowLayer) + " - " +
                      LayerNameIn(Stack, P->HighLayer) + ")"))
        return;
    for (Integer I = 0; I < Pairs->Count(); ++I)
        if (Pairs->Get(I) == P) {
            Pairs->Delete(I);
            break;
        }
    ListRows();
}

void TDrillPairConfigurationForm::CreateFromLayerStack() {
    if (!ConfirmYesNo("Remove all Drill-Pairs and replace with layer stack pairs")) return;
    BuildDrillPairsFromStack(Stack, *Pairs);
    ListRows();
}

void TDrillPairConfigurationForm::CreateFromUsedVias() {
    if (!ConfirmYesNo("Remove all Drill-Pairs and replace with pairs used by vias/pads")) return;
    Board.RebuildDrillPairs(*Pairs);
    ListRows();
}

void TDrillPairConfigurationForm::Store() {
    if (!Board.DrillPairs) Board.DrillPairs = std::make_unique<TLayerPairList>(&Board);
    Board.DrillPairs->Clear();
    for (Integer I = 0; I < Pairs->Count(); ++I) Board.DrillPairs->Add(CopyPair(*Pairs->Get(I), &Board));
    Pairs->Clear();
}

TDrillPairForm::TDrillPairForm(platform::TComponent* AOwner, TDrillLayerPair& APair, const TLayerStack& AStack)
    : TForm(AOwner), Pair(APair), Stack(AStack) {
    SetName("DrillPairForm");
    SetCaption(" Drill-Pair Properties");
    SetBounds(0, 0, 320, 170);
    platform::TGroupBox* Box = AddGroupBox(this, "GroupBox1", " Drill-Pair Properties ", 8, 8, 296, 84);
    AddLabel(Box, "LowLayerLabel", "Start Layer", 10, 20, 90);
    LowLayerComboBox = AddComboBox(Box, "LowLayerComboBox", 110, 20, 170, {}, true);
    AddLabel(Box, "HighLayerLabel", "Stop Layer ", 10, 48, 90);
    HighLayerComboBox = AddComboBox(Box, "HighLayerComboBox", 110, 48, 170, {}, true);
    AddOkCancel(this, "Button_OK", "Button_Cancel");
}

void TDrillPairForm::Load() {
    LayerIds.clear();
    Stack.ForEachInChain([&](TLayerObject* L) { LayerIds.push_back(L->LayerId); });
    for (platform::TComboBox* C : {LowLayerComboBox, HighLayerComboBox}) {
        C->Items().Clear();
        for (TLayer Id : LayerIds) C->Items().Add(LayerNameIn(Stack, Id));
    }
    const auto Select = [&](platform::TComboBox* C, Integer Id) {
        C->SetItemIndex(-1);
        for (std::size_t I = 0; I < LayerIds.size(); ++I)
            if (LayerIds[I] == Id) C->SetItemIndex(static_cast<Integer>(I));
    };
    Select(LowLayerComboBox, Pair.LowLayer);
    Select(HighLayerComboBox, Pair.HighLayer);
}

void TDrillPairForm::Store() {
    // A list without a choice (a layer that left the stack) keeps that end of the pair.
    const auto Chosen = [&](platform::TComboBox* C, TLayer Old) {
        const Integer I = C->ItemIndex();
        return I >= 0 && I < static_cast<Integer>(LayerIds.size()) ? LayerIds[static_cast<std::size_t>(I)] : Old;
    };
    Pair.LowLayer = Chosen(LowLayerComboBox, Pair.LowLayer);
    Pair.HighLayer = Chosen(HighLayerComboBox, Pair.HighLayer);
    Pair.Normalize();
}

bool RunDrillPairDialog(TBoard& Board, const TLayerStack& Stack) {
    std::unique_ptr<TDrillPairConfigurationForm> Form(
        platform::TComponent::Create<TDrillPairConfigurationForm>(nullptr, Board, Stack));
    Form->ListRows();
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Store();
    Board.SetModified();
    return true;
}

bool RunDrillPairPropertiesDialog(TDrillLayerPair& Pair, const TLayerStack& Stack) {
    std::unique_ptr<TDrillPairForm> Form(platform::TComponent::Create<TDrillPairForm>(nullptr, Pair, Stack));
    Form->Load();
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Store();
    return true;
}

}  // namespace trazelle
