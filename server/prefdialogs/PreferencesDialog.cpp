/*
 * Builds and runs two modal dialogs. For preferences, page factories gather in one static list;
 * the form's constructor calls them, sorts the pages they return and puts them on tabs, then
 * SelectPage loads them and SaveAllPages stores them after OK. The constructor loads nothing
 * itself, so SelectPage has to run before the form is shown. The second dialog has two radio
 * groups whose item positions are the mode numbers passed in and out by reference.
 */
#include "server/prefdialogs/PreferencesDialog.h"

#include "model/base/Layers.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "services/render/GraphicalViewInterface.h"

#include <algorithm>
#include <memory>

namespace trazelle {

namespace {
// The list is a static inside the function, so it is constructed on first use; a unit that
// registers from its own static initialiser works whatever order the units are initialised in.
std::vector<TOptionsPageFactory>& Factories() {
    static std::vector<TOptionsPageFactory> List;
    return List;
}
}  // namespace

void TOptionsPage::GetSortKey(std::string& Key) {
    GetPageName(Key);
    if (Key.empty()) Key = Name();
    // The address in decimal is never empty, but it is compared as text and can differ at each
    // opening, so it gives no fixed tab position.
    if (Key.empty()) Key = std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

void RegisterOptionsPage(TOptionsPageFactory Factory) {
    if (Factory) Factories().push_back(std::move(Factory));
}

void ClearOptionsPages() { Factories().clear(); }

TOptionsDialog_Form::TOptionsDialog_Form(platform::TComponent* AOwner, TBoard* ABoard,
                                         IPCBGraphicalViewInterface* AView)
    : TServerDialog(AOwner), Board(ABoard), View(AView) {
    using namespace platform;
    SetName("OptionsDialog_Form");
    SetCaption("Options");
    SetBounds(0, 0, 547, 488);
    SetClientWidth(539);
    SetClientHeight(454);
    PageControl_Main = new TPageControl(this);
    PageControl_Main->SetName("PageControl_Main");
    PageControl_Main->SetParent(this);
    PageControl_Main->SetBounds(6, 6, 527, 404);
    PageControl_Main->Anchors = akLeft | akTop | akRight | akBottom;
    Button_OK = new TButton(this);
    Button_OK->SetName("Button_OK");
    Button_OK->SetParent(this);
    Button_OK->SetCaption("OK");
    Button_OK->ModalResult = mrOk;
    Button_OK->Default = true;
    Button_OK->SetBounds(370, 420, 75, 25);
    Button_Cancel = new TButton(this);
    Button_Cancel->SetName("Button_Cancel");
    Button_Cancel->SetParent(this);
    Button_Cancel->SetCaption("Cancel");
    Button_Cancel->ModalResult = mrCancel;
    Button_Cancel->Cancel = true;
    Button_Cancel->SetBounds(455, 420, 75, 25);
    for (const TOptionsPageFactory& Make : Factories()) {
        TOptionsPage* Page = Make(this, Board, View);
        if (!Page) continue;
        TRegisteredPage Entry;
        Page->GetPageName(Entry.Name);
        Page->GetSortKey(Entry.SortKey);
        // The component name breaks ties between equal keys: a page keyed "Display" whose
        // component is "Frame2" sorts as "DisplayFrame2".
        Entry.SortKey += Page->Name();
        Entry.Page = Page;
        FPages.push_back(std::move(Entry));
    }
    // Sorting comes before the tabs are made because they are created in FPages order. The
    // comparison is case-sensitive, so "Zoom" precedes "alpha", and pages with identical keys stay
    // in registration order.
    std::stable_sort(FPages.begin(), FPages.end(),
                     [](const TRegisteredPage& A, const TRegisteredPage& B) { return A.SortKey < B.SortKey; });
    for (TRegisteredPage& Entry : FPages) {
        auto* Sheet = new TTabSheet(this);
        Sheet->SetPageControl(PageControl_Main);
        std::string Caption;
        Entry.Page->GetCaption(Caption);
        Sheet->SetCaption(Caption);
        Entry.TabSheet = Sheet;
        Entry.Page->SetParent(Sheet);
        Entry.Page->SetAlign(TAlign::alClient);
        Entry.Page->SetColor(clWindow);
    }
}

void TOptionsDialog_Form::SelectPage(const std::string& TabName) {
    for (TRegisteredPage& Entry : FPages) {
        // Every page is loaded, not just the selected one, because SaveAllPages later stores them
        // all, visited or not.
        Entry.Page->LoadFromData();
        // A name that matches no page leaves the active page alone; if several match, the last one
        // wins.
        if (platform::SameText(Entry.Name, TabName)) PageControl_Main->SetActivePage(Entry.TabSheet);
    }
    if (TabName.empty() && !FPages.empty()) PageControl_Main->SetActivePage(FPages.front().TabSheet);
}

void TOptionsDialog_Form::SaveAllPages() {
    for (TRegisteredPage& Entry : FPages) Entry.Page->SaveToData();
}

TOptionsPage* TOptionsDialog_Form::FindPage(const std::string& PageName) const {
    for (const TRegisteredPage& Entry : FPages)
        if (platform::SameText(Entry.Name, PageName)) return Entry.Page;
    return nullptr;
}

bool RunPreferencesDialog(TBoard* Board, IPCBGraphicalViewInterface* View, const std::string& TabName) {
    std::unique_ptr<TOptionsDialog_Form> Form(platform::TComponent::Create<TOptionsDialog_Form>(nullptr, Board, View));
    Form->SetCaption("Preferences");
    Form->SelectPage(TabName);
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->SaveAllPages();
    // The redraw follows the save so that it can pick up the stored values; a null View skips it.
    if (View) View->Redraw();
    return true;
}

TFromToDisplaySettingsForm::TFromToDisplaySettingsForm(platform::TComponent* AOwner) : TServerDialog(AOwner) {
    using namespace platform;
    SetName("FromToDisplaySettingsForm");
    SetCaption("From To Display Settings");
    SetBounds(0, 0, 300, 190);
    const auto Group = [this](const char* Name, const char* Caption, Integer X) {
        auto* G = new TRadioGroup(this);
        G->SetName(Name);
        G->SetParent(this);
        G->SetCaption(Caption);
        G->SetBounds(X, 8, 135, 100);
        // The item order fixes the mode numbers, since RunFromToDisplaySettings uses the item
        // index directly as the value.
        for (const char* Item : {"Automatic", "Never", "Always"}) G->Items().Add(Item);
        return G;
    };
    RadioGroup_FromTos = Group("RadioGroup_FromTos", " Show &From Tos ", 8);
    RadioGroup_PadTypes = Group("RadioGroup_PadTypes", " Show &Pad Types ", 150);
    for (auto [Name, Caption, Result, X] :
         {std::tuple{"Button_OK", "OK", mrOk, 120}, std::tuple{"Button_Cancel", "Cancel", mrCancel, 205}}) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetParent(this);
        B->SetCaption(Caption);
        B->ModalResult = Result;
        B->Default = Result == mrOk;
        B->SetBounds(X, 120, 75, 25);
    }
}

bool RunFromToDisplaySettings(Byte& FromTos, Byte& PadTypes) {
    std::unique_ptr<TFromToDisplaySettingsForm> Form(platform::TComponent::Create<TFromToDisplaySettingsForm>(nullptr));
    Form->RadioGroup_FromTos->SetItemIndex(FromTos);
    Form->RadioGroup_PadTypes->SetItemIndex(PadTypes);
    if (Form->ShowModal() != platform::mrOk) return false;
    // An index of -1, meaning nothing is selected, becomes 0 (Automatic); without the clamp the
    // cast to Byte would give 255.
    FromTos = static_cast<Byte>(std::max<Integer>(Form->RadioGroup_FromTos->ItemIndex(), 0));
    PadTypes = static_cast<Byte>(std::max<Integer>(Form->RadioGroup_PadTypes->ItemIndex(), 0));
    return true;
}

}  // namespace trazelle
