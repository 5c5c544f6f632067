/*
 * Builds a read-only dialog with one tab per internal plane, a list of nets and a list of pins.
 * The constructor reads the board and creates the controls, SetState_AllControls makes the tabs,
 * and Refresh fills both lists for the current tab. FTabLayers runs parallel to the tabs and turns
 * a tab index back into a layer. ShownNet is shared by the whole file and spares a refill when the
 * click did not change the net.
 */
#include "dialogs/PlaneInfo.h"

#include "dialogs/BoardInfoLists.h"
#include "dialogs/EditorBinding.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace dorvatz {

namespace {
// The list index whose pins are shown; -1 each time the dialog is shown.
Integer ShownNet = -1;
}  // namespace

TInternalPlaneInfo::TInternalPlaneInfo(std::string_view Plane)
    : TLibraryDialog("InternalPlaneInfo", "Internal Plane Information"),
      FBoard(editor::PcbApi_GetCurrentBoardHandle()),
      FPlane(Plane) {
    FBoard.Transfer(DirectionRead);
    SetClientWidth(460);
    SetClientHeight(300);
    PlanesTab = new platform::TTabControl(this);
    PlanesTab->SetName("PlanesTab");
    PlanesTab->SetParent(this);
    PlanesTab->SetBounds(8, 8, 444, 250);
    NoneLabel = new platform::TLabel(this);
    NoneLabel->SetName("NoneLabel");
    NoneLabel->SetCaption("This board has no internal planes.");
    NoneLabel->SetParent(PlanesTab);
    NoneLabel->SetBounds(12, 40, 300, 16);
    platform::TGroupBox& Nets = AddGroup(*PlanesTab, "NetsGroup", " &Nets: ", 8, 32, 200, 206);
    platform::TGroupBox& Pins = AddGroup(*PlanesTab, "PinsGroup", " &Pins: ", 214, 32, 222, 206);
    NetsListBox = new TTeThemeListBox(this);
    NetsListBox->SetName("NetsListBox");
    NetsListBox->SetParent(&Nets);
    NetsListBox->SetBounds(8, 18, 184, 180);
    PinsListBox = new TTeThemeListBox(this);
    PinsListBox->SetName("PinsListBox");
    PinsListBox->SetParent(&Pins);
    PinsListBox->SetBounds(8, 18, 206, 180);
    PinsListBox->Columns = 3;
    PinsListBox->SetSorted(true);
    PlanesTab->OnChange = [this](platform::TObject*) { Refresh(); };
    NetsListBox->OnClick = [this](platform::TObject*) { NetsListBoxClick(); };
    // A click on a pin takes the same path as one on a net; the handler looks at the net list's
    // selection, not at the pin.
    PinsListBox->OnClick = [this](platform::TObject*) { NetsListBoxClick(); };
    OnShow = [](platform::TObject*) { ShownNet = -1; };
    auto* Ok = new TTeThemeButton(this);
    Ok->SetName("OK");
    Ok->SetCaption("OK");
    Ok->SetParent(this);
    Ok->ModalResult = platform::mrOk;
    Ok->Default = true;
    Ok->Cancel = true;
    Ok->SetBounds(460 - 83, 268, 75, 25);
    FinishForm();
}

void TInternalPlaneInfo::SetState_AllControls() {
    // One tab per plane, in the order of the layer stack from the top.
    PlanesTab->Tabs().Clear();
    FTabLayers.clear();
    // Counting the steps ends the walk even if the layer links should form a loop.
    std::size_t Steps = 0;
    for (const TLayerObject* L = FBoard.FirstStackLayer(); L && Steps <= LastLayer;
         L = FBoard.NextStackLayer(L), ++Steps)
        if (L->Layer >= FirstPlane && L->Layer <= LastPlane) {
            PlanesTab->Tabs().Add(L->GetName());
            FTabLayers.push_back(L->Layer);
        }
    PlanesTab->SetTabIndex(FTabLayers.empty() ? -1 : 0);
    if (FPlane.size() > 5 && platform::SameText(FPlane.substr(0, 5), "Plane")) {
        const int N = std::atoi(FPlane.c_str() + 5);
        // "Plane3" gives N = 3 and looks for layer 41. The range test below is needed because the
        // cast wraps: 259 would also give 41.
        const auto It = std::find(FTabLayers.begin(), FTabLayers.end(), static_cast<std::uint8_t>(38 + N));
        if (N >= 1 && N <= 16 && It != FTabLayers.end())
            PlanesTab->SetTabIndex(static_cast<Integer>(It - FTabLayers.begin()));
    }
    Refresh();
}

void TInternalPlaneInfo::Refresh() {
    const Integer Tab = PlanesTab->TabIndex();
    // Without a plane tab the lists are left as they are and the label is shown instead.
    if (FTabLayers.empty() || Tab < 0) {
        NoneLabel->Show();
        PlanesTab->SetEnabled(false);
        return;
    }
    NoneLabel->Hide();
    PlanesTab->SetEnabled(true);
    const std::uint8_t Layer = FTabLayers[static_cast<std::size_t>(Tab)];
    NetsListBox->Items().Clear();
    // Several split regions may carry one net, which is then listed once. The suffix keeps a split
    // entry apart from the plane's own net of the same name.
    const auto AddOnce = [this](const std::string& Item) {
        if (NetsListBox->Items().IndexOf(Item) < 0) NetsListBox->Items().Add(Item);
    };
    for (const TSplitPlaneNet& S : CollectSplitPlaneNets())
        if (S.Plane == Layer - 38) AddOnce(S.NetName + "(SplitPlane)");
    const std::string PlaneNet = FBoard.GetPlaneNetName(Layer);
    for (const TNetEntry& N : ReadBoardNets(FBoard.Handle))
        if (N.Name == PlaneNet) AddOnce(N.Name);
    // The placeholder guarantees a row 0 for the selection and the pin list below.
    if (NetsListBox->Count() == 0) NetsListBox->Items().Add(NoNetName);
    NetsListBox->SetItemIndex(0);
    FillPadConnectList(*PinsListBox, GetNetListItem(*NetsListBox));
    ShownNet = 0;
}

void TInternalPlaneInfo::NetsListBoxClick() {
    const Integer I = NetsListBox->ItemIndex();
    // Leaves when nothing is selected or the pins of this row are already listed.
    if (I < 0 || I == ShownNet) return;
    FillPadConnectList(*PinsListBox, GetNetListItem(*NetsListBox));
    ShownNet = I;
}

void RunInternalPlaneInfo(std::string_view Plane) {
    auto Form = MakeDialog<TInternalPlaneInfo>(Plane);
    Form->RunDialog();
}

}  // namespace dorvatz

DORVATZ_EXPORT void DORVATZ_RunInternalPlaneInfoDialog(const PcbApiShortString* Plane) {
    using namespace dorvatz;
    GuardedEntry<int>(0, [&] {
        // A null name becomes an empty string, which selects no particular plane, so the first tab
        // stays chosen.
        RunInternalPlaneInfo(Plane ? ShortText(*Plane) : std::string());
        return 0;
    });
}
