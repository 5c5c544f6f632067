/*
 * Builds the object inspector frame, fills it from a storage that the subclass supplies, and
 * rebuilds it on request. The constructor makes only the controls and the empty data set;
 * AfterConstruction adds the storage and the controller, because a virtual call from the base
 * constructor could not reach the subclass. MarkDirty and UpdateIfDirty share one flag that
 * decides whether a rebuild is due. Divider and column widths are read from the registry during
 * AfterConstruction and written back by the destructor.
 */
#include "panels/InspectorPanel.h"

#include "panels/InspectorAttributes.h"
#include "platform/core/Registry.h"

#include <cstdint>
#include <string>

namespace trazelle {

namespace {

// Each write stores the settings file anew when the registry closes: a value stored already is
// left, as the panels go with every document that closes.
void KeepInteger(platform::TRegistry& Reg, const std::string& Name, std::int32_t Value) {
    // The type is tested first, so a value that is absent or of another type is written without
    // being read. With 120 stored, keeping 120 writes nothing and keeping 121 writes once.
    if (Reg.GetDataType(Name) != platform::TRegDataType::rdInteger || Reg.ReadInteger(Name) != Value)
        Reg.WriteInteger(Name, Value);
}

}  // namespace

// ---- layouts ------------------------------------------------------------------------------

void SaveInspectorLayout(const platform::TCustomInspector& Inspector, const char* Key) {
    try {
        platform::TRegistry Reg;
        if (!Reg.OpenKey(Key, true)) return;
        KeepInteger(Reg, "DividerPos", Inspector.DividerPos);
    } catch (const platform::Exception&) {
        // A settings store that cannot be written keeps the layout it had.
    }
}

// A key that cannot be opened leaves the inspector as it is, and a missing value falls back to the
// present divider.
void LoadInspectorLayout(platform::TCustomInspector& Inspector, const char* Key) {
    try {
        platform::TRegistry Reg;
        if (!Reg.OpenKeyReadOnly(Key)) return;
        const std::int32_t Divider = Reg.ReadInteger("DividerPos", Inspector.DividerPos);
        // Only 1 to 9999 is taken, so a stored 0 or 10000 cannot push the divider out of reach.
        if (Divider > 0 && Divider < 10000) Inspector.DividerPos = Divider;
    } catch (const platform::Exception&) {}
}

void SaveGridLayout(const platform::TDataGrid& Grid, const char* Key) {
    try {
        platform::TRegistry Reg;
        if (!Reg.OpenKey(Key, true)) return;
        for (Integer I = 0; I < Grid.ColumnCount(); ++I) {
            const platform::TDataGridColumn* C = Grid.Columns(I);
            // The field name serves as the name of the registry value, so a column without one has
            // nowhere to be kept.
            if (!C->FieldName.empty()) KeepInteger(Reg, C->FieldName, C->Width);
        }
    } catch (const platform::Exception&) {}
}

void LoadGridLayout(platform::TDataGrid& Grid, const char* Key) {
    try {
        platform::TRegistry Reg;
        if (!Reg.OpenKeyReadOnly(Key)) return;
        // Only columns the grid has already are visited, so this must run after they are made; a
        // column without a stored width keeps its own.
        for (Integer I = 0; I < Grid.ColumnCount(); ++I) {
            platform::TDataGridColumn* C = Grid.Columns(I);
            const std::int32_t W = Reg.ReadInteger(C->FieldName, C->Width);
            if (W > 0 && W < 10000) C->Width = W;
        }
    } catch (const platform::Exception&) {}
}

// ---- frame --------------------------------------------------------------------------------

template <class T>
T* TPCBView_ObjectInspector::MakeControl(const char* Name, platform::TWinControl* Parent) {
    // The frame is the owner and frees the control; Parent only decides where it is shown. That is
    // why the control fields are plain pointers.
    auto* C = new T(this);
    C->SetName(Name);
    C->SetParent(Parent);
    return C;
}

TPCBView_ObjectInspector::TPCBView_ObjectInspector(platform::TComponent* AOwner, TBoard* ABoard)
    : TFrame(AOwner), FBoard(ABoard) {
    // Several inspectors can live in one application: each has its own name.
    SetName("PCBView_ObjectInspector" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // An owner that is no windowed control gives nil here, and the frame then waits for its
    // creator to set a parent.
    if (auto* Parent = dynamic_cast<platform::TWinControl*>(AOwner)) SetParent(Parent);
    SetAlign(platform::TAlign::alClient);

    FPanelMain = MakeControl<platform::TScrollBox>("Panel_Main", this);
    FPanelMain->SetAlign(platform::TAlign::alClient);
    FSplitter = MakeControl<platform::TSplitter>("Splitter", FPanelMain);
    FStatusBar = MakeControl<platform::TStatusBar>("StatusBar", this);
    FStatusBar->SetAlign(platform::TAlign::alBottom);
    FStatusBar->AddPanel().Width = 200;
    FStatusBar->Panels(0).Text = "No objects selected";
    FButtonContract = MakeControl<platform::TButton>("Button_Contract", FStatusBar);
    FButtonExpand = MakeControl<platform::TButton>("Button_Expand", FStatusBar);
    FInspector = MakeControl<platform::TDataInspector>("Inspector", FPanelMain);
    FGrid = MakeControl<platform::TDataGrid>("Grid", FPanelMain);
    FDataSet = new TObjectDataSet(this);
    FDataSet->SetName("DataSet");
}

// The layouts are saved while the controls still exist. The controller goes next, ahead of the
// data set and controls it was given, which the base class frees as components.
TPCBView_ObjectInspector::~TPCBView_ObjectInspector() {
    SaveInspectorLayout(*FInspector, InspectorLayoutKey);
    SaveGridLayout(*FGrid, InspectorGridLayoutKey);
    FController.reset();
}

void TPCBView_ObjectInspector::AfterConstruction() {
    TFrame::AfterConstruction();
    std::unique_ptr<TDataStorage> Storage = CreateStorage();
    Storage->SetApplyToAll(true);
    // The data set takes over the storage before the controller is made on it, so the controller
    // never meets a data set without one.
    FDataSet->SetStorage(std::move(Storage));
    FController = std::make_unique<TDataInspectorController>(FDataSet, false, FInspector, FGrid);
    LoadInspectorLayout(*FInspector, InspectorLayoutKey);
    Refresh();
    // The widths come after Refresh because they are matched to existing columns by field name.
    LoadGridLayout(*FGrid, InspectorGridLayoutKey);
    FButtonContract->Hide();
    FButtonExpand->Hide();
    // The grid is hidden but stays alive: the controller holds it and the destructor reads its
    // widths. With the splitter hidden too, the inspector can fill the panel.
    FGrid->Hide();
    FSplitter->Hide();
    FInspector->SetAlign(platform::TAlign::alClient);
}

void TPCBView_ObjectInspector::Refresh() {
    // Before AfterConstruction has made the controller this does nothing.
    if (FController) FController->Refresh();
}

std::string TPCBView_ObjectInspector::SelectedCountText() const {
    const Integer N = FDataSet ? FDataSet->RecordCount() : 0;
    if (N == 0) return "No objects selected";
    return std::to_string(N) + " object" + (N > 1 ? "s" : "") + " selected";
}

void TPCBView_ObjectInspector::UpdateIfDirty() {
    if (!FDirty) return;
    // Cleared before the rebuild, so a MarkDirty that arrives during Refresh is kept for the next
    // update.
    FDirty = false;
    std::string Focused;
    // The field name is copied, not the row pointer, because the rebuild may replace the rows.
    if (platform::TInspectorRow* Row = FInspector->FocusedRow()) Focused = Row->FieldName;
    Refresh();
    if (!Focused.empty() && FDataSet->FindField(Focused)) {
        // The row of that field, if the rebuild made one (a missing one is no error).
        for (Integer I = 0; I < FInspector->RowCount(); ++I)
            if (FInspector->Rows(I)->FieldName == Focused && !FInspector->Rows(I)->IsCategory) {
                // Category rows are passed over, so a heading with the same name cannot take the
                // focus.
                FInspector->SetFocusedRow(FInspector->Rows(I));
                break;
            }
    }
    // Counted after Refresh, so the text matches the records just loaded.
    FStatusBar->Panels(0).Text = SelectedCountText();
    FStatusBar->PanelsChanged();
}

std::unique_ptr<TDataStorage> TPCBView_BoardObjectInspector::CreateStorage() {
    return std::make_unique<TPCBSelectionStorage>(0);
}

std::unique_ptr<TDataStorage> TPCBView_LibraryObjectInspector::CreateStorage() {
    return std::make_unique<TPCBSelectionStorage>(1);
}

}  // namespace trazelle
