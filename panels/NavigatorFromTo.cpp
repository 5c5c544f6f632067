// The navigator's from-to editor: the from-tos of one net, added between two of its pads,
// removed, or generated as a whole chain by a routing topology. Every change is one process
// on the board's document, and afterwards the net's pads are its only enabled members.
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "panels/Form_PcbNavigator.h"
#include "services/server/ViewManagerServices.h"
#include "tools/nets/Topology.h"

#include <algorithm>

using namespace platform;

namespace trazelle {

namespace {

// The cast is unchecked, so callers must pass a pad. They do: rows of the pad list, which
// FillFromToNodes fills with pads, and the two ends of a topology pair.
std::string FullPadName(const TPrimitive* Pad) {
    std::string Name;
    static_cast<const TPad*>(Pad)->GetFullPadName(Name);
    return Name;
}

// The enable flags of an object: its own and those set through its owners.
constexpr Word AllEnableFlags = enDisabled | enDisabledByNet | enDisabledByPolygon | enDisabledByComponent |
                                enDisabledByCoordinate | enDisabledByDimension;

// One topology entry of the from-to menu; Kind goes unchanged to GenerateTopology when the entry
// is chosen.
struct TTopologyItem {
    const char* Caption;
    Integer Kind;
};
// The entries appear in the menu in this order, below "Remove" and the separator.
constexpr TTopologyItem TopologyItems[] = {{"Shortest", TopologyShortest},
                                           {"Daisy Simple", TopologyDaisySimple},
                                           {"Daisy Mid-Driven", TopologyDaisyMidDriven},
                                           {"Daisy Balanced", TopologyDaisyBalanced},
                                           {"Starburst", TopologyStarburst}};

}  // namespace

// ListPanels and Lists must be filled before this runs, because the buttons, menus and handlers
// are attached to them directly.
void TPCBNavigator::BuildFromToControls() {
    auto MakeButton = [this](const std::string& Name, const std::string& Caption, TWinControl* Parent,
                             TNotifyEvent Click) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetCaption(Caption);
        B->SetHeight(23);
        B->OnClick = std::move(Click);
        B->SetParent(Parent);
        return B;
    };
    Button_AddFromTo =
        MakeButton("Button_AddFromTo", "Add From To", ListPanels[nlFromToNodes], [this](TObject*) { AddFromTo(); });
    // Stays disabled until UpdateFromToButtons finds a focused net and exactly two selected pads.
    Button_AddFromTo->SetEnabled(false);
    Button_RemoveFromTos =
        MakeButton("Button_RemoveFromTos", "Remove", ListPanels[nlFromTos], [this](TObject*) { RemoveFromTos(); });
    Button_RemoveFromTos->SetEnabled(false);
    // The popup has to exist before AddItem is called below, which takes the pointer by value. The
    // button's handler reads the member at click time instead.
    FromToPopup = new TPopupMenu(this);
    FromToPopup->SetName("PopupMenu_FromTos");
    Button_Generate = MakeButton("Button_GenerateTopology", "Generate", ListPanels[nlFromTos], [this](TObject*) {
        // The menu offers the topologies only: "Remove" and its separator are hidden meanwhile.
        MenuItem_Remove->Visible = false;
        // Position 1 is the separator: "Remove" is added first and gets 0, "-" comes second. An
        // item inserted ahead of them would make this hide the wrong entry.
        FromToPopup->Items()->Items(1)->Visible = false;
        const platform::TPoint At = Button_Generate->ClientToScreen(platform::TPoint{0, 0});
        FromToPopup->Popup(At.X, At.Y);
        // The list opens this same menu on its own, so both entries must be visible again once
        // Popup returns.
        MenuItem_Remove->Visible = true;
        FromToPopup->Items()->Items(1)->Visible = true;
    });
    auto AddItem = [this](TPopupMenu* Menu, const std::string& Caption, TNotifyEvent Click) {
        auto* Item = new TMenuItem(this);
        Item->Caption = Caption;
        Item->OnClick = std::move(Click);
        Menu->Items()->Add(Item);
        return Item;
    };
    MenuItem_Remove = AddItem(FromToPopup, "Remove", [this](TObject*) { RemoveFromTos(); });
    MenuItem_Remove->Enabled = false;
    AddItem(FromToPopup, "-", nullptr);
    // Kind is copied into each handler, so every entry keeps its own topology after the loop has
    // moved on.
    for (const TTopologyItem& T : TopologyItems)
        AddItem(FromToPopup, T.Caption, [this, Kind = T.Kind](TObject*) { GenerateTopology(Kind); });
    Lists[nlFromTos]->SetPopupMenu(FromToPopup);
    auto* NodesMenu = new TPopupMenu(this);
    NodesMenu->SetName("PopupMenu_FromToNodes");
    AddItem(NodesMenu, "Add From To", [this](TObject*) { AddFromTo(); });
    Lists[nlFromToNodes]->SetPopupMenu(NodesMenu);

    // Both handlers hold their own copy of the action. Of the mouse buttons only the left one runs
    // it, but the release of any key does, so moving through the rows by keyboard also updates the
    // board.
    auto OnClickAndKey = [this](TTreeList* List, std::function<void()> Action) {
        List->OnMouseUp = [Action](TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
            if (Button == TMouseButton::mbLeft) Action();
        };
        List->OnKeyUp = [Action](TObject*, std::uint16_t&, TShiftState) { Action(); };
    };
    OnClickAndKey(Lists[nlFromToNets], [this] { ShowFromToNet(); });
    OnClickAndKey(Lists[nlFromToNodes], [this] { SelectFromToNodes(); });
    OnClickAndKey(Lists[nlFromTos], [this] { SelectFromTos(); });
    // A double click edits the focused net's or pad's properties as one process.
    auto EditFocused = [this](TNavigatorList Which) {
        // A focused row that holds no object ends the edit here, before a process is opened.
        TPrimitive* Object = FocusedObject(Which);
        if (!Object || !FBoard) return;
        RunPreProcess();
        // The dialog announces the change itself (begin modify, then end or cancelled).
        if (Object->EditPrimitiveWithDialog(nullptr) != 7) {
            ViewManagerServices().RepaintPrimitive(*FBoard, *Object);
            if (Which == nlFromToNets) {
                // For a net this goes on to rebuild the pad and from-to lists too; for a pad only
                // the pad list is rebuilt and the enable flags are set again.
                FillFromToNets();
            } else {
                FillFromToNodes();
                EnableNetPadsOnly();
            }
        }
        RunPostProcess();
    };
    Lists[nlFromToNets]->OnDblClick = [EditFocused](TObject*) { EditFocused(nlFromToNets); };
    Lists[nlFromToNodes]->OnDblClick = [EditFocused](TObject*) { EditFocused(nlFromToNodes); };
}

// The cast of a null pointer yields null, so no focused row and a row of another type give the
// same answer.
TNet* TPCBNavigator::FocusedFromToNet() const { return dynamic_cast<TNet*>(FocusedObject(nlFromToNets)); }

// Gathers the focused net's pads and from-tos into a temporary group, masks the view to it, then
// rebuilds both lower lists. Without a net or board nothing changes, not even the lists.
void TPCBNavigator::ShowFromToNet() {
    TNet* Net = FocusedFromToNet();
    if (!Net || !FBoard) return;
    SetFilterContrast(0);
    std::vector<TPrimitive*> Objects;
    Net->ForEachChild([&Objects](TPrimitive* Child) {
        if (Child->ObjectId == ePadObject) Objects.push_back(Child);
    });
    // The object filter lets only from-tos through, which is what makes the cast in the callback
    // valid.
    FBoard->ForEachObject(
        [&](TPrimitive* P) {
            if (static_cast<TFromTo*>(P)->GetNet() == Net) Objects.push_back(P);
        },
        ObjectBit(eFromToObject), LayerSet::Range(0, LastObjectLayer), 0);
    // Always masked, never selected.
    if (std::unique_ptr<TGroup> Group = FBoard->MakeGroupFromPrimitives(Objects))
        FBoard->ShowGroup(Group.get(), CheckBox_Zoom->Checked() ? ShowMask | ShowZoom : ShowMask,
                          CheckBox_ClearExisting->Checked());
    // The lists are refilled before the buttons are updated, because the buttons depend on what is
    // selected in the new rows.
    FillFromToNodes();
    FillFromTos();
    UpdateFromToButtons();
}

void TPCBNavigator::SelectFromToNodes() { SelectRowsOnBoard(nlFromToNodes); }

void TPCBNavigator::SelectFromTos() { SelectRowsOnBoard(nlFromTos); }

// Carries the list's selection over to the board objects. Unselected rows matter as well: their
// objects are deselected, so board and list agree afterwards.
void TPCBNavigator::SelectRowsOnBoard(TNavigatorList Which) {
    if (!FBoard) return;
    TTreeList* List = Lists[Which];
    List->Invalidate();
    std::vector<TPrimitive*> Selected;
    for (Integer I = 0; I < List->Count(); ++I) {
        TTreeListNode* Row = List->Items(I);
        auto* Object = static_cast<TPrimitive*>(Row->Data);
        // RemoveFromToRow leaves a row with null data until the list is refilled.
        if (!Object) continue;
        // A disabled object is never selected from its row.
        const bool Select = Row->Selected() && Object->GetEnabled();
        // With three rows of which two are selected and one of those is disabled, one object ends
        // up selected and the other two are cleared.
        Object->SetSelected(Select);
        if (Select) Selected.push_back(Object);
    }
    if (CheckBox_Zoom->Checked() && !Selected.empty())
        if (std::unique_ptr<TGroup> Group = FBoard->MakeGroupFromPrimitives(Selected))
            FBoard->FitViewToGroup(Group.get(), true);
    UpdateFromToButtons();
    ViewManagerServices().UpdateViews(*FBoard);
}

// Must run after each change of the selection or refill of these lists. For net N and pads A and B
// the caption becomes "Add From To N (A : B)"; with one or three pads selected it falls back to
// the plain text and the button is disabled.
void TPCBNavigator::UpdateFromToButtons() {
    TTreeList* Pads = Lists[nlFromToNodes];
    const auto Selected = Pads->SelectedNodes();
    TNet* Net = FocusedFromToNet();
    if (Net && Selected.size() == 2) {
        Button_AddFromTo->SetCaption("Add From To " + Net->GetName() + " (" +
                                     FullPadName(static_cast<TPrimitive*>(Selected[0]->Data)) + " : " +
                                     FullPadName(static_cast<TPrimitive*>(Selected[1]->Data)) + ")");
        Button_AddFromTo->SetEnabled(true);
    } else {
        Button_AddFromTo->SetCaption("Add From To");
        Button_AddFromTo->SetEnabled(false);
    }
    const bool AnyFromTo = Lists[nlFromTos]->SelectedCount() > 0;
    Button_RemoveFromTos->SetEnabled(AnyFromTo);
    MenuItem_Remove->Enabled = AnyFromTo;
    Pads->Invalidate();
    Lists[nlFromTos]->Invalidate();
}

// Opens no process of its own; the callers wrap it, so that a whole topology becomes one process.
// Returns false, with the board untouched, when a from-to of the same identifier exists.
bool TPCBNavigator::AddFromToBetween(TNet* Net, TPrimitive* From, TPrimitive* To) {
    auto FromTo = std::make_unique<TFromTo>();
    FromTo->SetFromPadName(FullPadName(From));
    FromTo->SetToPadName(FullPadName(To));
    FromTo->SetNetName(Net->GetName());
    std::string Name;
    // The identifier is read after the pad and net names are set, because the duplicate check
    // looks for this finished name.
    FromTo->GetIdentifier(Name);
    if (FBoard->FindFromToByName(Name)) return false;
    // Ownership is given up only after the duplicate check; on the early return above the new
    // object is still freed automatically.
    TFromTo* Added = FromTo.release();
    FBoard->AddPrimitive(Added);
    ViewManagerServices().RepaintPrimitive(*FBoard, *Added);
    return true;
}

// Takes the from-to off the board but keeps its row; the caller refills the list later. The board
// must not be null here.
void TPCBNavigator::RemoveFromToRow(TTreeListNode* Row) {
    auto* FromTo = static_cast<TPrimitive*>(Row->Data);
    if (!FromTo) return;
    // Repainted first, while the object is still on the board.
    ViewManagerServices().RepaintPrimitive(*FBoard, *FromTo);
    FBoard->RemovePrimitive(FromTo);
    // The undo history keeps what it still refers to.
    FBoard->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(FromTo));
    // The cleared pointer makes a second call for this row do nothing.
    Row->Data = nullptr;
}

void TPCBNavigator::AddFromTo() {
    TNet* Net = FocusedFromToNet();
    const auto Selected = Lists[nlFromToNodes]->SelectedNodes();
    if (!FBoard || !Net || Selected.size() != 2) return;
    RunPreProcess();
    const bool Added =
        AddFromToBetween(Net, static_cast<TPrimitive*>(Selected[0]->Data), static_cast<TPrimitive*>(Selected[1]->Data));
    // The process is closed before the message is shown, so the box does not hold it open.
    RunPostProcess();
    if (!Added) {
        ShowInformation("From-To already exists");
        return;
    }
    EnableNetPadsOnly();
    FillFromTos();
    UpdateFromToButtons();
}

// All selected rows go in a single process. The list is rebuilt only after the loop, so row
// positions stay valid while it runs.
void TPCBNavigator::RemoveFromTos() {
    if (!FBoard) return;
    TTreeList* List = Lists[nlFromTos];
    RunPreProcess();
    for (Integer I = List->Count() - 1; I >= 0; --I)
        if (List->Items(I)->Selected()) RemoveFromToRow(List->Items(I));
    ViewManagerServices().UpdateNow(*FBoard);
    RunPostProcess();
    EnableNetPadsOnly();
    FillFromTos();
    UpdateFromToButtons();
}

// Replaces the net's from-tos instead of adding to them: every row of the list is removed,
// selected or not, before the new chain is added in the same process.
void TPCBNavigator::GenerateTopology(Integer Kind) {
    TNet* Net = FocusedFromToNet();
    if (!FBoard || !Net) return;
    RunPreProcess();
    TTreeList* List = Lists[nlFromTos];
    for (Integer I = List->Count() - 1; I >= 0; --I) RemoveFromToRow(List->Items(I));
    TTopologyMap Map(Net, Kind);
    Map.Build();
    // Pairs lacking a pad are skipped, and a pair that is already on the board is passed over
    // without a message.
    for (const TTopologyFromTo& Pair : Map.Pairs)
        if (Pair.FromPad && Pair.ToPad) AddFromToBetween(Net, Pair.FromPad, Pair.ToPad);
    ViewManagerServices().UpdateNow(*FBoard);
    RunPostProcess();
    if (!Map.Message.empty()) ShowInformation(Map.Message);
    EnableNetPadsOnly();
    FillFromTos();
    UpdateFromToButtons();
}

// The flags mark an object as disabled, so true is passed for everything but pads.
// SelectRowsOnBoard relies on this, since it refuses disabled objects.
void TPCBNavigator::EnableNetPadsOnly() {
    TNet* Net = FocusedFromToNet();
    if (!Net) return;
    Net->ForEachChild([](TPrimitive* Child) { Child->PutEnableFlags(AllEnableFlags, Child->ObjectId != ePadObject); });
}

}  // namespace trazelle
