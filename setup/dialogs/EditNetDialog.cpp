#include "setup/dialogs/EditNetDialog.h"

#include "model/base/MessageBoxes.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "setup/dialogs/SetupForms.h"

#include <memory>
#include <vector>

namespace trazelle {

using namespace platform;

namespace {

// Moves the primitive into the net (nil: out of its net), announced to the robots.
void MoveIntoNet(TPrimitive& P, TNet* Target) {
    P.BeginModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
    P.Net = Target;
    P.EndModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
}

TPad* PadOf(const TListBox& List, Integer I) { return reinterpret_cast<TPad*>(List.Items().Objects(I)); }

}  // namespace

TColorBox::TColorBox(TComponent* AOwner) : TCustomControl(AOwner) {}

void TColorBox::Paint(HDC Dc) {
    const HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(Value));
    const RECT R{0, 0, Width(), Height()};
    FillRect(Dc, &R, B);
    DeleteObject(B);
    const HBRUSH Frame = CreateSolidBrush(RGB(0, 0, 0));
    FrameRect(Dc, &R, Frame);
    DeleteObject(Frame);
}

TEditNet::TEditNet(TComponent* AOwner, TNet* ANet, TBoard* ABoard) : TForm(AOwner), Net(ANet), Board(ABoard) {
    SetName("EditNet");
    SetCaption("Edit Net");
    SetBounds(0, 0, 620, 440);
    TGroupBox* Pins = AddGroupBox(this, "GroupBox_Net", " Net ", 8, 8, 600, 300);
    AddLabel(Pins, "Label_NonNetPins", "Pins in other nets", 10, 14, 240);
    AddLabel(Pins, "Label_NetPins", "Pins in net", 340, 14, 240);
    List_NonNetPins = AddMemberList(Pins, "List_NonNetPins", 10, 36, 250, 254);
    List_NetPins = AddMemberList(Pins, "List_NetPins", 340, 36, 250, 254);
    List_NonNetPins->OnDblClick = [this](TObject*) { MoveSelected(true); };
    List_NetPins->OnDblClick = [this](TObject*) { MoveSelected(false); };
    Button_AddSingle = AddButton(Pins, "Button_AddSingle", ">", 272, 60, 56);
    Button_AddAll = AddButton(Pins, "Button_AddAll", ">>", 272, 92, 56);
    Button_RemoveSingle = AddButton(Pins, "Button_RemoveSingle", "<", 272, 140, 56);
    Button_RemoveAll = AddButton(Pins, "Button_RemoveAll", "<<", 272, 172, 56);
    Button_AddSingle->OnClick = [this](TObject*) { MoveSelected(true); };
    Button_AddAll->OnClick = [this](TObject*) { MoveAll(true); };
    Button_RemoveSingle->OnClick = [this](TObject*) { MoveSelected(false); };
    Button_RemoveAll->OnClick = [this](TObject*) { MoveAll(false); };
    for (auto [Name, Y] : {std::pair{"Button_Spacer1", 124}, std::pair{"Button_Spacer2", 204}})
        AddButton(Pins, Name, "", 272, Y, 56, 8)->SetEnabled(false);
    auto* LeftMenu = new TPopupMenu(this);
    LeftMenu->SetName("PopupMenu_NonNetPins");
    AddOne1 = AddMenuItem(LeftMenu, "AddOne1", "Add &One", [this] { MoveSelected(true); });
    AddAll1 = AddMenuItem(LeftMenu, "AddAll1", "Add &All", [this] { MoveAll(true); });
    List_NonNetPins->SetPopupMenu(LeftMenu);
    auto* RightMenu = new TPopupMenu(this);
    RightMenu->SetName("PopupMenu_NetPins");
    RemoveOne1 = AddMenuItem(RightMenu, "RemoveOne1", "Remove &One", [this] { MoveSelected(false); });
    List_NetPins->SetPopupMenu(RightMenu);
    TGroupBox* Props = AddGroupBox(this, "GroupBox_Properties", "Properties", 8, 314, 600, 74);
    AddLabel(Props, "Label_NetName", "Net Name", 10, 16, 120);
    Edit_NetName = AddEdit(Props, "Edit_NetName", 10, 38, 240);
    AddLabel(Props, "Label_NetColor", "Connection Color", 270, 16, 120);
    Edit_NetColor = new TColorBox(Props);
    Edit_NetColor->SetName("Edit_NetColor");
    Edit_NetColor->SetParent(Props);
    Edit_NetColor->SetBounds(270, 38, 80, 21);
    Edit_NetColor->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        Cardinal Color = Edit_NetColor->Value;
        if (RunColorDialog(Color)) Edit_NetColor->Value = Color;
        Edit_NetColor->Repaint();
        SetFocus();
    };
    AddLabel(Props, "Label_Hide", "Hide", 400, 16, 60);
    CheckBox_Hide = AddCheckBox(Props, "CheckBox_Hide", "", 400, 38, 30);
    AddOkCancel(this, "Button_OK", "Button_Cancel");
    BorderIcons = 0;
}

void TEditNet::LoadFromNet() {
    FPinsChanged = false;
    if (!Net) return;
    List_NonNetPins->Items().Clear();
    List_NetPins->Items().Clear();
    if (Board)
        Board->ForEachPad([&](TPrimitive* P) {
            auto* Pad = dynamic_cast<TPad*>(P);
            if (!Pad || !Pad->Component) return;
            std::string Name;
            Pad->GetFullPadName(Name);
            if (Pad->GetInNet() && Pad->Net == Net) {
                List_NetPins->Items().AddObject(Name, reinterpret_cast<TObject*>(Pad));
                return;
            }
            if (const TNet* Other = Pad->GetEffectiveNet()) Name += "  [" + Other->GetName() + "]";
            List_NonNetPins->Items().AddObject(Name, reinterpret_cast<TObject*>(Pad));
        });
    Edit_NetName->SetText(Net->GetName());
    Edit_NetColor->Value = Net->Color;
    CheckBox_Hide->SetChecked(!Net->ConnectionsVisible);
    UpdateButtons();
}

void TEditNet::UpdateButtons() {
    const bool Left = List_NonNetPins->Count() > 0, Right = List_NetPins->Count() > 0;
    Button_AddSingle->SetEnabled(Left);
    Button_AddAll->SetEnabled(Left);
    AddOne1->Enabled = Left;
    AddAll1->Enabled = Left;
    Button_RemoveSingle->SetEnabled(Right);
    Button_RemoveAll->SetEnabled(Right);
    RemoveOne1->Enabled = Right;
}

void TEditNet::AfterMove(TListBox* Source, Integer Index) {
    FPinsChanged = true;
    Source->ClearSelection();
    if (Source->Count() > 0) {
        const Integer I = Index < 0 ? 0 : std::min(Index, Source->Count() - 1);
        Source->SetItemIndex(I);
        Source->SetSelected(I, true);
    }
    UpdateButtons();
}

void TEditNet::MoveSelected(bool Add) {
    TListBox* Source = Add ? List_NonNetPins : List_NetPins;
    TListBox* Target = Add ? List_NetPins : List_NonNetPins;
    Integer First = -1;
    for (Integer I = 0; I < Source->Count() && First < 0; ++I)
        if (Source->Selected(I)) First = I;
    for (Integer I = Source->Count() - 1; I >= 0; --I) {
        if (!Source->Selected(I)) continue;
        Target->Items().AddObject(Source->Items()[I], Source->Items().Objects(I));
        Source->Items().Delete(I);
    }
    AfterMove(Source, First);
}

void TEditNet::MoveAll(bool Add) {
    TListBox* Source = Add ? List_NonNetPins : List_NetPins;
    TListBox* Target = Add ? List_NetPins : List_NonNetPins;
    for (Integer I = 0; I < Source->Count(); ++I)
        Target->Items().AddObject(Source->Items()[I], Source->Items().Objects(I));
    Source->Items().Clear();
    AfterMove(Source, 0);
}

bool TEditNet::CloseQuery() {
    if (ModalResult() != mrCancel && Board) {
        bool Taken = false;
        Board->ForEachNet([&](TPrimitive* P) {
            if (!Taken && P != Net && platform::SameText(static_cast<TNet*>(P)->GetName(), Edit_NetName->Text()))
                Taken = true;
        });
        if (Taken) {
            SetEnabled(false);
            ShowInformation("Net name already exists");
            SetEnabled(true);
            return false;
        }
    }
    return TForm::CloseQuery();
}

void TEditNet::ApplyToNet() {
    if (!Net) return;
    if (FPinsChanged) {
        std::vector<TPrimitive*> Pads;
        Net->ForEachChild([&](TPrimitive* C) {
            if (C->ObjectId == ePadObject) Pads.push_back(C);
        });
        for (TPrimitive* P : Pads) MoveIntoNet(*P, nullptr);
        for (Integer I = 0; I < List_NetPins->Count(); ++I) {
            TPad* Pad = PadOf(*List_NetPins, I);
            if (!Pad) continue;
            TNet* Old = Pad->GetInNet() ? Pad->Net : nullptr;
            MoveIntoNet(*Pad, Net);
            // The net the pin left keeps its other pins and rebuilds its connections.
            if (Old && Old != Net) Old->InvalidateNetConnectivity();
        }
    }
    Net->BeginModify();
    DispatchPCBEvent(Net, nullptr, TPCBEventCode::BeginModify, nullptr);
    Net->Name.Set(Edit_NetName->Text().substr(0, MaxNetNameLength));
    Net->Color = Edit_NetColor->Value;
    Net->ConnectionsVisible = CheckBox_Hide->Checked() ? 0 : 1;
    Net->InvalidateNetConnectivity();
    Net->EndModify();
    DispatchPCBEvent(Net, nullptr, TPCBEventCode::EndModify, nullptr);
}

bool RunEditNetDialog(TComponent* Owner, TNet& Net, TBoard* Board) {
    std::unique_ptr<TEditNet> Form(TComponent::Create<TEditNet>(Owner, &Net, Board ? Board : Net.Board));
    Form->LoadFromNet();
    if (Form->ShowModal() != mrOk) return false;
    Form->ApplyToNet();
    if (Form->Board) Form->Board->SetModified();
    return true;
}

}  // namespace trazelle
