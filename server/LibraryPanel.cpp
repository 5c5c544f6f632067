#include "server/LibraryPanel.h"

#include <algorithm>

#include "formats/FootprintLibrary.h"
#include "platform/core/Text.h"
#include "platform/gui/StdCtrls.h"

namespace trazelle {

TLibraryPanel::TLibraryPanel(platform::TComponent* AOwner) : TServerViewForm(AOwner) {
    SetName("PCBLibPanel");
    SetCaption("PCB Library");
    FComponents = new platform::TListBox(this);
    FComponents->SetName("ComponentList");
    FComponents->SetMultiSelect(true);
    FComponents->SetParent(this);
    FComponents->SetAlign(platform::TAlign::alClient);
    FPads = new platform::TListBox(this);
    FPads->SetName("PadList");
    FPads->SetParent(this);
    FPads->SetHeight(160);
    FPads->SetAlign(platform::TAlign::alBottom);
    // The footprints' list keeps the larger part of a short panel.
    OnResize = [this](platform::TObject*) { FPads->SetHeight(std::min<Integer>(160, ClientHeight() * 2 / 5)); };
}

bool TLibraryPanel::SetDocument(TDocument* Document) {
    if (Document == FDocument) return false;
    FDocument = Document;
    return true;
}

void TLibraryPanel::SetLibrary(TPCBComponentLibrary* Library) {
    FLibrary = Library;
    UpdateComponentList();
    if (GetCurrentIndex() < 0) SelectFirstComponent();
    UpdatePadList();
}

void TLibraryPanel::UpdateComponentList() {
    const std::string Was = GetCurrentComponentName();
    const Integer WasRow = GetCurrentIndex();
    platform::TStrings& Items = FComponents->Items();
    Items.Clear();
    if (FLibrary)
        for (const auto& F : FLibrary->Footprints) Items.Add(F->GetName());
    Integer Row = Was.empty() ? -1 : RowOfName(Was);
    if (Row < 0 && WasRow >= 0) Row = std::min(WasRow, GetComponentCount() - 1);
    if (Row >= 0) SelectComponentByIndex(Row);
}

void TLibraryPanel::UpdatePadList() {
    platform::TStrings& Items = FPads->Items();
    Items.Clear();
    if (FLibrary && FLibrary->Board)
        for (const std::string& Name : PadNamesOnBoard(*FLibrary->Board)) Items.Add(Name);
}

Integer TLibraryPanel::GetComponentCount() const { return FComponents->Count(); }

Integer TLibraryPanel::GetCurrentIndex() const {
    const Integer Row = FComponents->ItemIndex();
    return Row >= 0 && Row < GetComponentCount() ? Row : -1;
}

std::string TLibraryPanel::GetComponentName(Integer Row) const {
    if (Row < 0 || Row >= GetComponentCount()) return {};
    return FComponents->Items().Get(Row);
}

void TLibraryPanel::SelectComponentByIndex(Integer Row) {
    if (Row < 0 || Row >= GetComponentCount()) return;
    FComponents->ClearSelection();
    FComponents->SetItemIndex(Row);
    FComponents->SetSelected(Row, true);
}

void TLibraryPanel::SelectComponentByName(std::string_view Name) {
    FComponents->ClearSelection();
    SelectComponentByIndex(RowOfName(Name));
}

void TLibraryPanel::FocusComponentByName(std::string_view Name) {
    if (const Integer Row = RowOfName(Name); Row >= 0) FComponents->SetItemIndex(Row);
}

Integer TLibraryPanel::RowOfName(std::string_view Name) const {
    for (Integer I = 0; I < GetComponentCount(); ++I)
        if (platform::SameText(FComponents->Items().Get(I), Name)) return I;
    return -1;
}

}  // namespace trazelle
