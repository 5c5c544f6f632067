/*
 * Shows a footprint library as a masked, sorted list of footprints above a list of the pads on the
 * library's board, and turns clicks and keys into work on them. SetDocument and SetLibrary bind
 * the panel, after which UpdateComponentList and UpdatePadList refill the lists. Footprint
 * commands go through SendCommand as named host processes with a parameter text, while pad editing
 * and zooming act directly on the board and its view. The list box itself holds the current row
 * and the selection, and rows are found again by name because a refill can move them.
 */
#include "server/LibraryPanel.h"

#include "formats/FootprintLibrary.h"
#include "model/base/MessageBoxes.h"
#include "model/base/PcbParam.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Text.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "query/QueryRuns.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ViewManager.h"
#include "server/XPButton.h"
#include "server/XPOutbar.h"
#include "services/server/ProcessControl.h"

#include <algorithm>
#include <initializer_list>

namespace trazelle {

using namespace platform;

namespace {

constexpr std::uint16_t KeyEnter = 13, KeyPageUp = 33, KeyPageDown = 34;

// "FootPrint = NAME", the text the library document reads the footprint from.
std::string FootprintText(const std::string& Name) { return "FootPrint = " + Name; }

// Names are written into parameter texts of the form "Key = Value", where these two characters
// would blur the borders between entries. "DIP8" passes, "A=B" does not, and the callers that test
// this send no command for a refused name.
bool SafeName(std::string_view Name) { return Name.find_first_of("|=") == std::string_view::npos; }

}  // namespace

// Builds the whole form in code. The order matters: the areas come before the controls placed in
// them, the popup menu before its items, and the resize handler and first layout last, because
// LayoutControls touches nearly all the controls through their pointers.
TPCBLibPanel::TPCBLibPanel(TComponent* AOwner) : TServerViewForm(AOwner) {
    SetName("PCBLibPanel");
    SetCaption("PCB Library");
    BorderStyle = TFormBorderStyle::bsNone;
    SetBounds(0, 0, 154, 829);
    // A height of 0 means that none is set: Panel2 takes what the alignment leaves over.
    auto MakeArea = [this](TWinControl* Parent, const std::string& Name, TAlign Align, Integer Height) {
        auto* P = new TXPTransparentPanel(this);
        P->SetName(Name);
        P->SetAlign(Align);
        if (Height > 0) P->SetHeight(Height);
        P->SetParent(Parent);
        return P;
    };
    // Only the top and the height given here last. The left edge and the width are placeholders
    // that LayoutControls replaces, which is why buttons sharing a row can start at the same spot.
    auto MakeButton = [this](TWinControl* Parent, const std::string& Name, const std::string& Caption, Integer Top,
                             std::function<void()> Click) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetCaption(Caption);
        B->SetBounds(10, Top, 134, 25);
        B->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
        B->SetParent(Parent);
        return B;
    };
    // Appends to LibraryListPopupMenu, so that menu has to exist before the first call; the items
    // appear in the order of the calls.
    auto MakeItem = [this](const std::string& Name, const std::string& Caption, std::function<void()> Click) {
        auto* I = new TMenuItem(this);
        I->SetName(Name);
        I->Caption = Caption;
        I->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
        LibraryListPopupMenu->Items()->Add(I);
    };

    // The pad area at the bottom, the splitter over it, the upper area filling the rest.
    Panel5 = MakeArea(this, "Panel5", TAlign::alBottom, 201);
    Splitter = new TXPSplitter(this);
    Splitter->SetName("Splitter");
    Splitter->SetAlign(TAlign::alBottom);
    Splitter->SetHeight(10);
    Splitter->SetParent(this);
    Panel2 = MakeArea(this, "Panel2", TAlign::alClient, 0);

    TopBar = MakeArea(Panel2, "TopBar", TAlign::alTop, 33);
    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetCaption("Mask");
    Label1->SetBounds(11, 11, 27, 13);
    Label1->SetParent(TopBar);
    MaskObj = new TEdit(this);
    MaskObj->SetName("MaskObj");
    MaskObj->SetBounds(41, 8, 106, 21);
    MaskObj->SetParent(TopBar);
    MaskObj->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) { MaskObjKeyDown(Key); };

    ButtonBlock = MakeArea(Panel2, "ButtonBlock", TAlign::alBottom, 125);
    PrevBtn = MakeButton(ButtonBlock, "PrevBtn", "<", 5, [this] { PrevBtnClick(); });
    FirstBtn = MakeButton(ButtonBlock, "FirstBtn", "<<", 5, [this] { FirstBtnClick(); });
    LastBtn = MakeButton(ButtonBlock, "LastBtn", ">>", 5, [this] { LastBtnClick(); });
    NextBtn = MakeButton(ButtonBlock, "NextBtn", ">", 5, [this] { NextBtnClick(); });
    Button2 = MakeButton(ButtonBlock, "Button2", "Rename...", 38, [this] { RenameBtnClick(); });
    Button1 = MakeButton(ButtonBlock, "Button1", "Place", 38, [this] { PlaceBtnClick(); });
    RemoveBtn = MakeButton(ButtonBlock, "RemoveBtn", "Remove", 63, [this] { DeleteComponent1Click(); });
    AddBtn = MakeButton(ButtonBlock, "AddBtn", "Add", 63, [this] { AddBtnClick(); });
    UpdatePCBBtn = MakeButton(ButtonBlock, "UpdatePCBBtn", "UpdatePCB", 94, [this] { UpdatePCBBtnClick(); });

    LibraryListPopupMenu = new TPopupMenu(this);
    LibraryListPopupMenu->SetName("LibraryListPopupMenu");
    MakeItem("NewComponent1", "&New", [this] { NewComponent1Click(); });
    MakeItem("CopyComponent1", "&Copy", [this] { CopyComponent1Click(); });
    MakeItem("PasteComponent1", "&Paste", [this] { PasteComponent1Click(); });
    MakeItem("RenameComponent1", "&Rename", [this] { RenameBtnClick(); });
    MakeItem("DeleteComponent1", "&Delete", [this] { DeleteComponent1Click(); });

    LibraryComponentsListObj = new TListBox(this);
    LibraryComponentsListObj->SetName("LibraryComponentsListObj");
    LibraryComponentsListObj->SetMultiSelect(true);
    LibraryComponentsListObj->SetSorted(true);
    LibraryComponentsListObj->ItemHeight = 13;
    LibraryComponentsListObj->SetPopupMenu(LibraryListPopupMenu);
    // A starting size only; the LayoutControls call at the end of the constructor sets the height
    // and width again.
    LibraryComponentsListObj->SetBounds(8, 37, 138, Panel2->Height() - 33 - 125 - 8);
    LibraryComponentsListObj->SetParent(Panel2);
    LibraryComponentsListObj->OnClick = [this](TObject*) { LibraryComponentsListObjClick(); };
    LibraryComponentsListObj->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState S, Integer X, Integer Y) {
        LibraryComponentsListObjMouseDown(B, S, X, Y);
    };
    LibraryComponentsListObj->OnKeyDown = [this](TObject*, std::uint16_t& Key, TShiftState) {
        ComponentListKeyDown(Key);
    };

    LibraryComponentPadsListObj = new TListBox(this);
    LibraryComponentPadsListObj->SetName("LibraryComponentPadsListObj");
    LibraryComponentPadsListObj->SetSorted(true);
    LibraryComponentPadsListObj->ItemHeight = 13;
    LibraryComponentPadsListObj->SetBounds(8, 2, 138, 159);
    LibraryComponentPadsListObj->SetParent(Panel5);
    LibraryComponentPadsListObj->OnDblClick = [this](TObject*) { LibraryComponentPadsListObjDblClick(); };
    EditPadBtn =
        MakeButton(Panel5, "EditPadBtn", "Edit Pad...", 167, [this] { LibraryComponentPadsListObjDblClick(); });
    JumpPadBtn = MakeButton(Panel5, "JumpPadBtn", "Jump", 167, [this] { JumpPadBtnClick(); });

    OnShow = [this](TObject*) { MaskObj->SetText("*"); };
    OnResize = [this](TObject*) { LayoutControls(); };
    // The document can fill the list before the form is ever shown, and UpdateComponentList reads
    // its mask from this field, so the text is also set here and not just in OnShow.
    MaskObj->SetText("*");
    LayoutControls();
}

// Finds a button by its exact name, or answers null. The list is written out by hand: a new button
// can be found here only once it is added to it.
TButton* TPCBLibPanel::Button(std::string_view Name) const {
    for (TButton* B : {PrevBtn, FirstBtn, LastBtn, NextBtn, Button2, Button1, RemoveBtn, AddBtn, UpdatePCBBtn,
                       EditPadBtn, JumpPadBtn})
        if (B->Name() == Name) return B;
    return nullptr;
}

// Runs at the end of construction and on each resize. It works out left edges, widths and the
// component list's height, and keeps the tops given at construction.
void TPCBLibPanel::LayoutControls() {
    const Integer W = Width();
    // Column C (from 1) of N across the width with a margin of 10; the last reaches to 10 short
    // of the right edge.
    auto Column = [W](TControl* C, Integer Col, Integer N) {
        // With a width of 154 and four columns, Each is 134 / 4 = 33 and the columns start at 10,
        // 43, 76 and 109. The last one is 154 - 109 - 10 = 35 wide, taking up the remainder of the
        // division so that the row ends at 144.
        const Integer Each = (W - 20) / N, Left = 10 + (Col - 1) * Each;
        C->SetBounds(Left, C->Top(), Col == N ? W - Left - 10 : Each, C->Height());
    };
    // The component list fills the upper area between the top bar and the button block.
    LibraryComponentsListObj->SetHeight(std::max<Integer>(0, Panel2->Height() - 33 - 4 - 125));
    Column(LibraryComponentsListObj, 1, 1);
    Column(LibraryComponentPadsListObj, 1, 1);
    Column(UpdatePCBBtn, 1, 1);
    Column(Button2, 1, 2);
    Column(RemoveBtn, 1, 2);
    Column(Button1, 2, 2);
    Column(AddBtn, 2, 2);
    Column(EditPadBtn, 1, 2);
    Column(JumpPadBtn, 2, 2);
    Column(PrevBtn, 1, 4);
    Column(FirstBtn, 2, 4);
    Column(LastBtn, 3, 4);
    Column(NextBtn, 4, 4);
    // The field starts at 41, so this width ends it 7 short of the right edge: 154 - 48 = 106, the
    // width set at construction.
    MaskObj->SetWidth(W - 48);
}

// ---- List operations ------------------------------------------------------------------------------

bool TPCBLibPanel::SetDocument(TDocument* ADocument) {
    // The answer tells the caller whether the document is new to the panel. On true the library
    // document goes on to SetLibrary; on false, as in a reload, it only refreshes the component
    // list.
    if (ADocument == Document) return false;
    Document = ADocument;
    return true;
}

void TPCBLibPanel::SetLibrary(TPCBComponentLibrary* Library) {
    // The library is borrowed: the document owns it, and the panel never deletes it.
    FLibrary = Library;
    UpdateComponentList();
    // Comes after the component list, because that step selects a footprint in the library and the
    // pad names are read from the board, not from the library.
    UpdatePadList();
}

void TPCBLibPanel::UpdateComponentList() {
    if (!FLibrary) return;
    // Read before the rows are cleared. The name is kept instead of the row number, since a
    // changed mask or a new footprint can shift the rows.
    const std::string Was = GetCurrentComponentName();
    TListBox& List = *LibraryComponentsListObj;
    TStrings& Items = List.Items();
    List.SetEnabled(false);
    Items.Clear();
    // Sorting is off while the rows are added and is switched on once at the end, so the list need
    // not find a sorted place for each new row.
    List.SetSorted(false);
    for (const std::string& Name : FootprintNamesMatching(*FLibrary, MaskObj->Text())) Items.Add(UpperCase(Name));
    List.SetSorted(true);
    List.SetEnabled(true);
    if (!Was.empty()) {
        // The footprint stays the library's current one even where the mask now hides it.
        FLibrary->SelectComponentByName(Was);
        // A name hidden by the mask gives row -1, which SelectComponentByIndex ignores, so no row
        // is marked for it.
        SelectComponentByIndex(RowOfName(Was));
    } else if (GetComponentCount() > 0) {
        // With no footprint to return to, the first row after sorting is marked and made the
        // library's current footprint, so list and library agree. An empty list selects nothing.
        SelectComponentByIndex(0);
        FLibrary->SelectComponentByName(GetItemText(0));
    }
}

// Lists the pads found on the board, so it has to run again after another footprint is shown there
// or a pad is renamed. Without a library or board the list is left empty.
void TPCBLibPanel::UpdatePadList() {
    TStrings& Items = LibraryComponentPadsListObj->Items();
    Items.Clear();
    if (FLibrary && FLibrary->Board)
        for (const std::string& Name : PadNamesOnBoard(*FLibrary->Board)) Items.Add(Name);
}

Integer TPCBLibPanel::GetComponentCount() const { return LibraryComponentsListObj->Count(); }

Integer TPCBLibPanel::GetCurrentIndex() const {
    const Integer Row = LibraryComponentsListObj->ItemIndex();
    // Any index outside the rows becomes -1, so callers have a single value to test for "no
    // current row".
    return Row >= 0 && Row < GetComponentCount() ? Row : -1;
}

std::string TPCBLibPanel::GetItemText(Integer Row) const {
    // A bad row, -1 included, gives empty text. The library document relies on this when it asks
    // for row 0 of a list that the mask may have emptied.
    if (Row < 0 || Row >= GetComponentCount()) return {};
    return LibraryComponentsListObj->Items().Get(Row);
}

void TPCBLibPanel::SelectComponentByIndex(Integer Row) {
    // Checked before anything changes: a bad row leaves the present selection alone.
    if (Row < 0 || Row >= GetComponentCount()) return;
    LibraryComponentsListObj->ClearSelection();
    // The list allows several selected rows, so the current row and the selected mark are set
    // separately. GetCurrentIndex reads the first and SelectedRows the second.
    LibraryComponentsListObj->SetItemIndex(Row);
    LibraryComponentsListObj->SetSelected(Row, true);
}

// The old selection goes before the name is looked up, so a name without a row leaves nothing
// selected. FocusComponentByName, by contrast, changes nothing in that case.
void TPCBLibPanel::SelectComponentByName(std::string_view Name) {
    if (Name.empty()) return;
    ClearSelectedObjects();
    SelectComponentByIndex(RowOfName(Name));
}

// Makes the row current and adds it to the selection without clearing the others, so the delete
// loop can step through its footprints with the remaining rows still marked.
void TPCBLibPanel::FocusComponentByName(std::string_view Name) {
    if (Name.empty()) return;
    const Integer Row = RowOfName(Name);
    if (Row < 0) return;
    LibraryComponentsListObj->SetItemIndex(Row);
    LibraryComponentsListObj->SetSelected(Row, true);
}

void TPCBLibPanel::ClearSelectedObjects() {
    TListBox& List = *LibraryComponentsListObj;
    const Integer Current = List.ItemIndex();
    for (Integer I = 0; I < List.Count(); ++I)
        if (List.Selected(I)) List.SetSelected(I, false);
    // Deselecting rows may move the current row, so it is put back where it was: this method drops
    // the marks but not the position.
    if (List.ItemIndex() != Current) List.SetItemIndex(Current);
}

// Compares without regard to case, which is needed because the rows are stored in upper case while
// the library's names may not be. The first match wins; an empty or unknown name gives -1.
Integer TPCBLibPanel::RowOfName(std::string_view Name) const {
    if (Name.empty()) return -1;
    for (Integer I = 0; I < GetComponentCount(); ++I)
        if (SameText(LibraryComponentsListObj->Items().Get(I), Name)) return I;
    return -1;
}

std::vector<Integer> TPCBLibPanel::SelectedRows() const {
    std::vector<Integer> Rows;
    for (Integer I = 0; I < GetComponentCount(); ++I)
        if (LibraryComponentsListObj->Selected(I)) Rows.push_back(I);
    return Rows;
}

// ---- Commands -------------------------------------------------------------------------------------

void TPCBLibPanel::SendCommand(std::string_view Process, const std::string& Parameters) {
    // Asked for on each command, so the process runs on the view that is current at that moment.
    ComPtr<IServerDocumentView> View;
    GetCurrentView(View);
    // A copy is needed because the process may write into the buffer, and the caller's text is
    // const.
    std::vector<char> Buffer(Parameters.begin(), Parameters.end());
    Buffer.push_back('\0');
    // The buffer also takes the process's reply.
    Buffer.resize(std::max<std::size_t>(Buffer.size(), 1024), '\0');
    // "New=True" takes 9 bytes with its terminator and is passed as a 1024-byte buffer; a text of
    // 1500 characters is passed as 1501. Empty parameters go as null with size 0, not as an empty
    // buffer, so such a command offers no room for a reply.
    RunHostProcess(Process, Parameters.empty() ? nullptr : Buffer.data(),
                   Parameters.empty() ? 0 : Integer(Buffer.size()), View.Get());
}

// Shows the footprint through a host process instead of calling the library directly. An empty
// name, which is what a missing row gives, is dropped here, so callers need not test for it.
void TPCBLibPanel::GotoFootprint(const std::string& Name) {
    if (Name.empty() || !SafeName(Name)) return;
    SendCommand("pcb:GotoLibraryComponent", FootprintText(Name));
}

// The four browsing buttons work alike: they drop the marks of a multiple selection, then leave
// the choice of the next footprint to the process.
void TPCBLibPanel::PrevBtnClick() {
    ClearSelectedObjects();
    SendCommand("PCB:PreviousComponent");
}
void TPCBLibPanel::FirstBtnClick() {
    ClearSelectedObjects();
    SendCommand("pcb:FirstComponent");
}
void TPCBLibPanel::LastBtnClick() {
    ClearSelectedObjects();
    SendCommand("pcb:LastComponent");
}
void TPCBLibPanel::NextBtnClick() {
    ClearSelectedObjects();
    SendCommand("pcb:NextComponent");
}
void TPCBLibPanel::PlaceBtnClick() { SendCommand("PCB:PlaceComponentFromLibraryEditor"); }
void TPCBLibPanel::AddBtnClick() {
    SendCommand("Cormith:RunWizard", "New=True");
    ComPtr<IServerModule> Wizard;
    GetServerModuleByName("Cormith", Wizard);
    // Plain creation is the fallback, sent only when the host answers no module of that name.
    if (!Wizard) SendCommand("PCB:CreateComponent");
}
void TPCBLibPanel::UpdatePCBBtnClick() { SendCommand("pcb:SetupSpecctraInterface"); }
void TPCBLibPanel::RenameBtnClick() { SendCommand("PCB:ChangeComponentName"); }
void TPCBLibPanel::NewComponent1Click() { SendCommand("pcb:CreateComponent"); }
void TPCBLibPanel::PasteComponent1Click() { SendCommand("pcb:PasteComponent"); }

// One selected row sends the command without a name and without a question here. Several rows are
// confirmed first and then deleted one by one by name.
void TPCBLibPanel::DeleteComponent1Click() {
    const std::vector<Integer> Rows = SelectedRows();
    if (Rows.empty()) return;
    if (Rows.size() == 1) {
        SendCommand("PCB:DeleteComponentFromLibrary");
        return;
    }
    if (!ConfirmYesNo("Delete " + std::to_string(Rows.size()) + " Footprints From Library?")) return;
    std::vector<std::string> Names;
    // The names are collected before the first deletion, because each deletion can shift the rows
    // and make the collected row numbers point at other footprints.
    for (Integer Row : Rows) Names.push_back(GetItemText(Row));
    ProgressBegin("Deleting Components", Integer(Names.size()));
    for (std::size_t I = 0; I < Names.size(); ++I) {
        const std::string& Name = Names[I];
        if (SafeName(Name)) {
            FocusComponentByName(Name);
            std::string Parameters;
            AddParameter(Parameters, "FootPrint", Name);
            // Of three names, the first two carry NoRefresh and the last is sent without it, which
            // spares a refresh after each deletion.
            if (I + 1 < Names.size()) AddBooleanParameter(Parameters, "NoRefresh", true);
            SendCommand("PCB:DeleteComponentFromLibrary", Parameters);
        }
        // Stepped for skipped names too, since the total was set from all the names.
        ProgressStep();
    }
    ProgressEnd();
}

// The current footprint is copied first by a command without an Action. The other selected rows
// follow with "DoNotClear", so that they join the first one instead of replacing it.
void TPCBLibPanel::CopyComponent1Click() {
    const std::vector<Integer> Rows = SelectedRows();
    const Integer Current = GetCurrentIndex();
    if (Rows.empty() || Current < 0) return;
    const std::string CurrentName = GetItemText(Current);
    if (SafeName(CurrentName)) {
        std::string Parameters;
        AddParameter(Parameters, "FootPrint", CurrentName);
        SendCommand("pcb:CopyComponent", Parameters);
    }
    ProgressBegin("Copying Components", Integer(Rows.size()));
    for (Integer Row : Rows) {
        // Already sent above; a second copy would put it among the copied footprints twice.
        if (Row == Current) continue;
        const std::string Name = GetItemText(Row);
        if (SafeName(Name)) {
            std::string Parameters;
            AddParameter(Parameters, "Action", "DoNotClear");
            AddParameter(Parameters, "FootPrint", Name);
            SendCommand("pcb:CopyComponent", Parameters);
        }
        ProgressStep();
    }
    ProgressEnd();
}

void TPCBLibPanel::LibraryComponentsListObjClick() {
    // The footprint is shown before the filter is applied, because the filter works on the objects
    // that are on the board at that time.
    GotoFootprint(GetCurrentComponentName());
    // Every object of the footprint matches: the view zooms to it and no earlier mask stays.
    if (FLibrary && FLibrary->Board && GetCurrentIndex() >= 0)
        ApplyQueryFilter(FLibrary->Board, "True", 1 | 2, true, {}, false);
}

void TPCBLibPanel::LibraryComponentsListObjMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button != TMouseButton::mbRight) return;
    const Integer Row = LibraryComponentsListObj->ItemAtPos(platform::TPoint{X, Y}, true);
    // A right click on a row that is already selected keeps the whole selection, so the popup
    // menu's Delete and Copy can act on several rows. Clicks below the last row or with Shift or
    // Ctrl held change nothing either. Any other row becomes the only selected one and is shown
    // before the menu commands use it.
    if (Row < 0 || LibraryComponentsListObj->Selected(Row) || (Shift & (ssShift | ssCtrl))) return;
    ClearSelectedObjects();
    SelectComponentByIndex(Row);
    GotoFootprint(GetItemText(Row));
}

void TPCBLibPanel::ComponentListKeyDown(std::uint16_t& Key) {
    if (Key == KeyPageUp) PrevBtnClick();
    if (Key == KeyPageDown) NextBtnClick();
}

void TPCBLibPanel::MaskObjKeyDown(std::uint16_t& Key) {
    // Typing alone does not filter: the list is rebuilt with the new mask only on Enter.
    if (Key == KeyEnter) UpdateComponentList();
}

// ---- Pads -----------------------------------------------------------------------------------------

TPad* TPCBLibPanel::CurrentPad() const {
    const Integer Row = LibraryComponentPadsListObj->ItemIndex();
    // Every way of having no pad ends here as null, so a caller that gets a pad may use
    // FLibrary->Board without testing it again.
    if (!FLibrary || !FLibrary->Board || Row < 0 || Row >= LibraryComponentPadsListObj->Count()) return nullptr;
    const std::string Name = LibraryComponentPadsListObj->Items().Get(Row);
    TPad* Found = nullptr;
    FLibrary->Board->ForEachObject(
        [&](TPrimitive* P) {
            // The cast holds because the object mask lets only pads through. The walk does not
            // stop at a match, so the test of Found keeps the first of several pads with the same
            // name.
            if (!Found && SameText(static_cast<TPad*>(P)->GetName(), Name)) Found = static_cast<TPad*>(P);
        },
        ObjectBit(ePadObject), LayerSet::Range(1, LastObjectLayer), 0);
    return Found;
}

void TPCBLibPanel::LibraryComponentPadsListObjDblClick() {
    TPad* Pad = CurrentPad();
    if (!Pad) return;
    TBoard* Board = FLibrary->Board;
    // The pad is hidden while its dialog is open; the edit is one process of the board.
    Pad->SetVisible(false);
    if (TViewManager* Views = GetViewManager(*Board)) Views->ShowPrimitive(Pad);
    // The answer is remembered because the process may be closed only if it was really opened.
    const bool Bracketed = ProcessControl().BeginBoardProcess(Board);
    // The clean-up sits in a destructor so that the pad reappears and the process is closed even
    // if the dialog throws. The pad is made visible before it is drawn again; the other way round
    // it would be drawn as hidden.
    struct TShowAgain {
        TPad* Pad;
        TBoard* Board;
        bool Bracketed;
        ~TShowAgain() {
            Pad->SetVisible(true);
            if (Bracketed) ProcessControl().EndBoardProcess(Board);
            if (TViewManager* Views = GetViewManager(*Board)) Views->ShowPrimitive(Pad);
        }
    } Again{Pad, Board, Bracketed};
    Pad->EditPrimitiveWithDialog(nullptr);
    // The dialog may have changed the pad's name, and CurrentPad finds pads by the names in this
    // list.
    UpdatePadList();
}

void TPCBLibPanel::JumpPadBtnClick() {
    TPad* Pad = CurrentPad();
    if (!Pad) return;
    if (TViewManager* Views = GetViewManager(*FLibrary->Board)) {
        Coord X1, Y1, X2, Y2;
        Pad->GetBoundingRect(X1, Y1, X2, Y2);
        // Twice the longer side is added all round. A pad of 60 by 40 gets a margin of 120 and so
        // a window of 300 by 280, which keeps its surroundings in sight.
        const Coord Margin = std::max(X2 - X1, Y2 - Y1) * 2;
        Views->ZoomToRect(X1 - Margin, Y1 - Margin, X2 + Margin, Y2 + Margin);
    }
}

}  // namespace trazelle
