/*
 * Runs a modal window over a board's net classes, nets and pins, shown in three filtered lists
 * that feed one another. FillClasses ends in FillNets, and FillNets, once a class is chosen, ends
 * in FillPins, so a refresh carries on to the lists on its right. The entries hold plain pointers
 * to the board's own objects, and the commands act on whatever is selected. A command that adds or
 * removes an object must therefore refill the lists before it returns. Edits of an existing class,
 * net or pad run between a begin and an end event.
 */
#include "server/classdialogs/NetlistManager.h"

#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/robots/Events.h"
#include "platform/core/Messages.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "server/ServerUtils.h"
#include "server/classdialogs/ClassDialogs.h"
#include "services/server/ViewManagerServices.h"
#include "setup/dialogs/EditNetDialog.h"
#include "setup/dialogs/SetupForms.h"
#include "tools/nets/Netlist.h"

#include <memory>

namespace trazelle {

using namespace platform;

namespace {

// Gives null when nothing is selected or the index lies outside the list, so callers need only one
// test.
void* Selected(const TListBox& List) {
    const Integer I = List.ItemIndex();
    return I >= 0 && I < List.Count() ? reinterpret_cast<void*>(List.Items().Objects(I)) : nullptr;
}

// Refills a list with the entries the filter lets through, selecting the entry that was
// selected before when it is still there.
template <class F>
void Refill(TListBox& List, const TEdit& Filter, F&& Entries) {
    // Taken before Clear empties the list. The pointer is only compared below, never read, because
    // ClassDelete has already given its object away when the refill runs.
    void* Before = Selected(List);
    List.Items().BeginUpdate();
    List.Items().Clear();
    Entries([&](const std::string& Text, void* Object) {
        if (MatchesWildCard(Filter.Text(), Text)) List.Items().AddObject(Text, reinterpret_cast<TObject*>(Object));
    });
    List.Items().EndUpdate();
    // The index stays -1 when the earlier entry is gone or the filter now hides it; FillClasses
    // then falls back to the first entry.
    List.SetItemIndex(-1);
    for (Integer I = 0; I < List.Count(); ++I)
        if (Before && reinterpret_cast<void*>(List.Items().Objects(I)) == Before) List.SetItemIndex(I);
}

// Puts the selection back at its old position after a deletion. With Old 4 and four entries left
// it picks 3, the new last one; with Old 1 it picks the entry that moved up into the gap.
void Reselect(TListBox& List, Integer Old) {
    if (List.Count() == 0) return;
    List.SetItemIndex(std::min(Old, List.Count() - 1));
}

}  // namespace

TNetlistManager::TNetlistManager(TComponent* AOwner, TBoard& ABoard) : TServerDialog(AOwner), Board(ABoard) {
    SetName("NetlistManager");
    SetCaption(" Netlist Manager");
    SetBounds(0, 0, 760, 500);
    // The five tables are read in parallel by the loop: index 0, 1 or 2 is the column, and columns
    // start at X 8, 258 and 508. A new column needs an entry in each of them.
    const char* Titles[3] = {"Net Classes", "Nets In Class", "Pins In Net"};
    TListBox** Lists[3] = {&List_Classes, &List_Nets, &List_Pins};
    TEdit** Filters[3] = {&Edit_ClassFilter, &Edit_NetFilter, &Edit_PinFilter};
    const char* ListNames[3] = {"List_Classes", "List_Nets", "List_Pins"};
    const char* FilterNames[3] = {"Edit_ClassFilter", "Edit_NetFilter", "Edit_PinFilter"};
    for (Integer I = 0; I < 3; ++I) {
        const Integer X = 8 + I * 250;
        AddLabel(this, "Label" + std::to_string(I + 1), Titles[I], X, 8, 200);
        auto* L = new TListBox(this);
        L->SetName(ListNames[I]);
        L->SetParent(this);
        L->SetBounds(X, 30, 240, 330);
        *Lists[I] = L;
        *Filters[I] = AddEdit(this, FilterNames[I], X, 366, 240);
        (*Filters[I])->SetText("*");
    }
    List_Classes->OnClick = [this](TObject*) { FillNets(); };
    List_Nets->OnClick = [this](TObject*) { FillPins(); };
    List_Classes->OnDblClick = [this](TObject*) { ClassEdit(); };
    List_Nets->OnDblClick = [this](TObject*) { NetEdit(); };
    List_Pins->OnDblClick = [this](TObject*) { PinEdit(); };
    const auto DeleteKey = [this](TObject*, std::uint16_t& Key, TShiftState Shift) {
        if (Key == VK_DELETE && (Shift & (ssShift | ssCtrl | ssAlt)) == 0) NetDelete();
    };
    List_Classes->OnKeyDown = DeleteKey;
    List_Nets->OnKeyDown = DeleteKey;
    // Attached only after the loop has put "*" into the filters, so setting those texts starts no
    // fill while the form is still being built.
    Edit_ClassFilter->OnChange = [this](TObject*) { FillClasses(); };
    Edit_NetFilter->OnChange = [this](TObject*) { FillNets(); };
    Edit_PinFilter->OnChange = [this](TObject*) { FillPins(); };
    struct TButtonDef {
        const char* Name;
        const char* Caption;
        Integer Column;
        Integer Slot;
        void (TNetlistManager::*Do)();
    };
    // Column and Slot place the button: "Button_NetDelete", column 1 and slot 2, lands at 8 + 250
    // + 164 = 422.
    const TButtonDef Buttons[] = {{"Button_ClassEdit", "Edit...", 0, 0, &TNetlistManager::ClassEdit},
                                  {"Button_ClassAdd", "Add", 0, 1, &TNetlistManager::ClassAdd},
                                  {"Button_ClassDelete", "Delete", 0, 2, &TNetlistManager::ClassDelete},
                                  {"Button_NetEdit", "Edit", 1, 0, &TNetlistManager::NetEdit},
                                  {"Button_NetAdd", "Add", 1, 1, &TNetlistManager::NetAdd},
                                  {"Button_NetDelete", "Delete", 1, 2, &TNetlistManager::NetDelete},
                                  {"Button_PinEdit", "Edit", 2, 0, &TNetlistManager::PinEdit}};
    // Do is copied into the handler because the table is local to the constructor and gone by the
    // time a button is clicked.
    for (const TButtonDef& B : Buttons)
        AddButton(this, B.Name, B.Caption, 8 + B.Column * 250 + B.Slot * 82, 394, 76)->OnClick =
            [this, Do = B.Do](TObject*) { (this->*Do)(); };
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    AddMenuItem(PopupMenu1, "", "&Add Net", [this] { NetAdd(); });
    AddMenuItem(PopupMenu1, "", "&Delete Net", [this] { NetDelete(); });
    AddMenuItem(PopupMenu1, "", "-", nullptr);
    AddMenuItem(PopupMenu1, "", "Add Net &Class...", [this] { ClassAdd(); });
    AddMenuItem(PopupMenu1, "", "Delete Net C&lass", [this] { ClassDelete(); });
    AddMenuItem(PopupMenu1, "", "-", nullptr);
    AddMenuItem(PopupMenu1, "", "&Update Free Primitives From Component Pads", [this] { UpdateFreePrimitives(); });
    AddMenuItem(PopupMenu1, "", "-", nullptr);
    AddMenuItem(PopupMenu1, "", "&Optimize All Nets", [this] { OptimizeAll(); });
    AddMenuItem(PopupMenu1, "", "Clear All Nets...", [this] { ClearAll(); });
    AddMenuItem(PopupMenu1, "", "-", nullptr);
    AddMenuItem(PopupMenu1, "", "Export Netlist From PCB...", [this] { ExportNetlist(false); });
    AddMenuItem(PopupMenu1, "", "Create Netlist From Connected Copper...", [this] { ExportNetlist(true); });
    SetPopupMenu(PopupMenu1);
    TButton* Menu = AddButton(this, "Button_Menu", "Menu", 8, ClientHeight() - 35, 80);
    Menu->OnClick = [this, Menu](TObject*) { PopupAtControl(PopupMenu1, Menu); };
    TButton* Close = AddButton(this, "Button_Close", "Close", ClientWidth() - 88, ClientHeight() - 35, 80);
    // RunNetlistManager treats mrOk as the sign to end the batch and redraw, so this result must
    // stay in step with its test.
    Close->ModalResult = mrOk;
    Close->Default = true;
}

// The entries went in as untyped pointers, so each cast must name exactly the type that the
// matching Fill method passed to Add.
TObjectClass* TNetlistManager::SelectedClass() const { return static_cast<TObjectClass*>(Selected(*List_Classes)); }
TNet* TNetlistManager::SelectedNet() const { return static_cast<TNet*>(Selected(*List_Nets)); }
TPad* TNetlistManager::SelectedPin() const { return static_cast<TPad*>(Selected(*List_Pins)); }

// Keeps the selected class when it is still listed, else takes the first, so the nets list has a
// class to work from unless the class list is empty.
void TNetlistManager::FillClasses() {
    Refill(*List_Classes, *Edit_ClassFilter, [&](const auto& Add) {
        for (TPrimitive* P = Board.Classes; P; P = P->Next)
            if (auto* C = dynamic_cast<TObjectClass*>(P); C && C->Kind == ckNetClass) Add(C->GetName(), C);
    });
    if (!SelectedClass() && List_Classes->Count() > 0) List_Classes->SetItemIndex(0);
    FillNets();
}

void TNetlistManager::FillNets() {
    const TObjectClass* Class = SelectedClass();
    if (!Class) return;
    Refill(*List_Nets, *Edit_NetFilter, [&](const auto& Add) {
        Board.ForEachNet([&](TPrimitive* P) {
            auto* N = static_cast<TNet*>(P);
            // Membership goes by name, so renaming a net can move it into or out of the class
            // shown.
            if (Class->IsMember(N->GetName())) Add(N->GetName(), N);
        });
    });
    FillPins();
}

void TNetlistManager::FillPins() {
    const TNet* Net = SelectedNet();
    if (!Net) return;
    Refill(*List_Pins, *Edit_PinFilter, [&](const auto& Add) {
        Board.ForEachPad([&](TPrimitive* P) {
            auto* Pad = static_cast<TPad*>(P);
            // Pad->Net counts only while the pad says it is in a net, so both are tested.
            if (!Pad->GetInNet() || Pad->Net != Net) return;
            std::string Name;
            Pad->GetFullPadName(Name);
            Add(Name, Pad);
        });
    });
}

// The new class belongs to the unique_ptr until the editor returns true; on cancel it is destroyed
// and the board is never touched.
void TNetlistManager::ClassAdd() {
    auto Class = std::make_unique<TObjectClass>(ckNetClass);
    Class->SetName("NewClass");
    if (!RunEditObjectClass(this, *Class, Board)) return;
    Board.AddPrimitive(Class.release());
    Board.SetModified();
    FillClasses();
}

void TNetlistManager::ClassDelete() {
    TObjectClass* Class = SelectedClass();
    // Classes with SuperClass set are left alone without a question.
    if (!Class || Class->SuperClass) return;
    if (!ConfirmYesNo("Delete Net Class : " + Class->GetName())) return;
    // Read before the refill, which changes the selection.
    const Integer Old = List_Classes->ItemIndex();
    // The class is first unlinked from the board and then handed over with its ownership; Class
    // must not be used after that.
    Board.RemovePrimitive(Class);
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Class));
    Board.SetModified();
    FillClasses();
    // FillClasses no longer finds the deleted class and selects the first one, so the old position
    // is restored here and the nets are filled again for the class now selected.
    Reselect(*List_Classes, Old);
    FillNets();
}

void TNetlistManager::ClassEdit() {
    TObjectClass* Class = SelectedClass();
    if (!Class) return;
    // Each begin event needs its end event, so no return may come between the two.
    DispatchPCBEvent(Class, nullptr, TPCBEventCode::BeginModify, nullptr);
    RunEditObjectClass(this, *Class, Board);
    FillClasses();
    DispatchPCBEvent(Class, nullptr, TPCBEventCode::EndModify, nullptr);
}

void TNetlistManager::NetAdd() {
    auto Net = std::make_unique<TNet>();
    Net->SetName("NewNet");
    // Set by hand because the net is not on the board while its dialog is open.
    Net->Board = &Board;
    if (!RunEditNetDialog(this, *Net, &Board)) return;
    Board.AddPrimitive(Net.release());
    Board.SetModified();
    // The new net shows up only if the selected class has its name as a member and the filter lets
    // it through.
    FillClasses();
}

void TNetlistManager::NetDelete() {
    TNet* Net = SelectedNet();
    if (!Net) return;
    if (!ConfirmYesNo("Delete Net : " + Net->GetName())) return;
    const Integer Old = List_Nets->ItemIndex();
    Board.RemovePrimitive(Net);
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Net));
    Board.SetModified();
    // Clears the selection so that the refill does not look for the address of the net just
    // removed. No net is then selected until Reselect picks one, and the last FillPins lists the
    // pins of that one.
    List_Nets->SetItemIndex(-1);
    FillClasses();
    Reselect(*List_Nets, Old);
    FillPins();
}

void TNetlistManager::NetEdit() {
    TNet* Net = SelectedNet();
    if (!Net) return;
    DispatchPCBEvent(Net, nullptr, TPCBEventCode::BeginModify, nullptr);
    // A changed name can alter both the text and the class membership, hence the refill from the
    // classes on.
    if (RunEditNetDialog(this, *Net, &Board)) FillClasses();
    DispatchPCBEvent(Net, nullptr, TPCBEventCode::EndModify, nullptr);
}

void TNetlistManager::PinEdit() {
    TPad* Pad = SelectedPin();
    if (!Pad) return;
    // The pad is hidden and repainted before the edit, which takes its old picture off the views;
    // after the edit it is shown and painted in its new state.
    Pad->SetVisible(false);
    ViewManagerServices().RepaintPrimitive(Board, *Pad);
    DispatchPCBEvent(Pad, nullptr, TPCBEventCode::BeginModify, nullptr);
    Pad->EditPrimitiveWithDialog(nullptr);
    FillPins();
    DispatchPCBEvent(Pad, nullptr, TPCBEventCode::EndModify, nullptr);
    Pad->SetVisible(true);
    ViewManagerServices().RepaintPrimitive(Board, *Pad);
}

void TNetlistManager::UpdateFreePrimitives() {
    if (!ConfirmYesNo("Update free-primitives nets from component-pad nets?")) return;
    UpdateFreePrimitiveNets(Board);
    FillClasses();
}

void TNetlistManager::OptimizeAll() {
    Board.ForEachNet([](TPrimitive* N) { N->Rebuild(); });
}

void TNetlistManager::ClearAll() {
    if (!ConfirmYesNo("This action will clear all nets from PCB")) return;
    ClearAllNets(&Board);
    // Emptied by hand because FillNets and FillPins return early, leaving their lists as they are,
    // when no class or net is selected. The entries would otherwise still point to the nets from
    // before the clearing.
    List_Nets->Items().Clear();
    List_Pins->Items().Clear();
    FillClasses();
}

void TNetlistManager::ExportNetlist(bool FromCopper) {
    if (!ConfirmYesNo(FromCopper ? "Generate netlist from copper on PCB?" : "Export netlist from PCB?")) return;
    // Set only once the question is answered with yes, so a no leaves the manager open, while
    // either kind of export closes it with mrOk.
    SetModalResult(mrOk);
    const std::string File = NetlistFileNameFor(Board, FromCopper ? "Generated " : "Exported ");
    if (FromCopper)
        GenerateNetlistFile(File, Board);
    else
        ExportNetlistFile(File, Board);
}

bool RunNetlistManager(TBoard& Board) {
    std::unique_ptr<TNetlistManager> Form(TComponent::Create<TNetlistManager>(nullptr, Board));
    // The constructor leaves all three lists empty, so this first fill has to come before the form
    // is shown.
    Form->FillClasses();
    if (Form->ShowModal() != mrOk) return false;
    DispatchPCBEvent(&Board, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
    ViewManagerServices().RedrawAll(Board);
    return true;
}

}  // namespace trazelle
