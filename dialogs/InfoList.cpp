/*
 * Builds a picker dialog whose list is refilled from the global sort list whenever the mask field
 * changes. The starting mask is put in the field, the field's change event calls the filter, and
 * the filter records which sort-list position each shown row came from. Reading the controls back
 * turns the selected row into such a position. The exported function creates the dialog, runs it
 * and converts the short strings on the way in and out.
 */
#include "dialogs/InfoList.h"

#include "dialogs/MaskMatcher.h"
#include "dialogs/SortList.h"

namespace dorvatz {

TInfoListBox::TInfoListBox(const std::string& Caption, const std::string& Mask)
    : TLibraryDialog("InfoListBox", ""), FCaption(Caption), FMask(Mask) {
    SetClientWidth(300);
    SetClientHeight(360);
    auto* Tabs = new platform::TTabControl(this);
    Tabs->SetName("PinsTabsSheet");
    Tabs->SetParent(this);
    Tabs->SetBounds(8, 8, 284, 305);
    auto* Label = new platform::TLabel(this);
    Label->SetName("MaskLabel");
    Label->SetParent(Tabs);
    Label->SetCaption("Mask");
    Label->SetBounds(10, 14, 40, 16);
    MaskEdit = new TTeThemeEdit(this);
    MaskEdit->SetName("Mask");
    MaskEdit->SetParent(Tabs);
    MaskEdit->SetBounds(54, 10, 218, 21);
    MaskEdit->OnChange = [this](platform::TObject*) { MaskChange(); };
    InfoList = new TTeThemeListBox(this);
    InfoList->SetName("InfoList");
    InfoList->SetParent(Tabs);
    InfoList->SetBounds(10, 40, 262, 255);
    AddOkCancel(*this, "Ok", "Cancel");
    SetActiveControl(MaskEdit);
    FinishForm();
}

void TInfoListBox::SetState_AllControls() {
    // Putting a mask that differs from the field's (empty) text fills the list through the
    // field's change event.
    MaskEdit->SetText(FMask);
    SetCaption(FCaption);
}

void TInfoListBox::MaskChange() { FilterList(MaskEdit->Text()); }

void TInfoListBox::FilterList(const std::string& Mask) {
    // "R1" becomes "R1*" and an empty mask becomes "*", which lists every name, while "C*1"
    // already holds a star and is used as typed.
    const std::string Filter = Mask.find('*') == std::string::npos ? Mask + "*" : Mask;
    InfoList->Items().BeginUpdate();
    InfoList->Items().Clear();
    FPositions.clear();
    const std::vector<std::string>& Names = SortList().Names();
    for (std::size_t I = 0; I < Names.size(); ++I)
        if (MatchesShortWildCard(Filter, Names[I])) {
            InfoList->Items().Add(Names[I]);
            // Rows and positions grow together, so row N of the list belongs to FPositions[N].
            // With the names A, B, A and the mask "A" the positions are 0 and 2, and the second
            // row gives 2.
            FPositions.push_back(static_cast<Integer>(I));
        }
    InfoList->Items().EndUpdate();
    InfoList->SetItemIndex(FPositions.empty() ? -1 : 0);
}

void TInfoListBox::GetState_AllControls() {
    FMask = MaskEdit->Text();
    const Integer Item = InfoList->ItemIndex();
    // The selected row is an index into the filtered list, so it has to go through FPositions, and
    // the range check turns no selection into -1.
    FChosen = Item >= 0 && static_cast<std::size_t>(Item) < FPositions.size()
                  ? FPositions[static_cast<std::size_t>(Item)]
                  : -1;
}

}  // namespace dorvatz

DORVATZ_EXPORT std::int32_t DORVATZ_RunInfoListDialog(const dorvatz::TShortString* Title, std::int32_t* Index,
                                                      dorvatz::TShortString* Mask) {
    // Set before anything else, so each path that ends without OK leaves -1 behind.
    if (Index) *Index = -1;
    return dorvatz::GuardedEntry<std::int32_t>(0, [&]() -> std::int32_t {
        const auto Dialog =
            dorvatz::MakeDialog<dorvatz::TInfoListBox>(dorvatz::FromShortString(Title), dorvatz::FromShortString(Mask));
        if (!Dialog->RunDialog()) return 0;
        if (Index) *Index = Dialog->ChosenPosition();
        dorvatz::ToShortString(Mask, Dialog->ChosenMask());
        return 1;
    });
}
