// The object inspector panel: shows the attributes of the objects selected in the document in
// focus and changes them, one value for all selected objects at once. The frame follows its
// board's view notifications: a change of the selection or of an object only marks it dirty,
// and the rebuild follows at the next update notification, so a burst of changes costs one
// rebuild.
//
//     auto* Frame = platform::TComponent::Create<TPCBView_BoardObjectInspector>(Form, Board);
//     Frame->MarkDirty();       // selection changed (notification 3), object changed (2)
//     Frame->UpdateIfDirty();   // update views (42): rebuilt once, the focused row kept
#pragma once

#include "panels/RT_DataInspector.h"
#include "platform/gui/DataGrid.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RowGrid.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"

#include <memory>
#include <string>

namespace trazelle {

class TBoard;

// Where the inspector and the grid keep their layouts in the registry.
inline constexpr const char* InspectorLayoutKey = "\\Software\\Quorva\\Vexlor\\Global Inspector\\Inspector";
inline constexpr const char* InspectorGridLayoutKey = "\\Software\\Quorva\\Vexlor\\Global Inspector\\Grid";

// The inspector's divider and the grid's column widths (by field name), saved and restored.
void SaveInspectorLayout(const platform::TCustomInspector& Inspector, const char* Key);
void LoadInspectorLayout(platform::TCustomInspector& Inspector, const char* Key);
void SaveGridLayout(const platform::TDataGrid& Grid, const char* Key);
void LoadGridLayout(platform::TDataGrid& Grid, const char* Key);

class TPCBView_ObjectInspector : public platform::TFrame {
public:
    // Create with platform::TComponent::Create<Subclass>(Owner, Board): the storage comes from
    // the subclass, so the frame fills itself after construction.
    TPCBView_ObjectInspector(platform::TComponent* AOwner, TBoard* ABoard);
    ~TPCBView_ObjectInspector() override;
    void AfterConstruction() override;

    TBoard* Board() const { return FBoard; }
    TObjectDataSet* DataSet() const { return FDataSet; }
    TDataInspectorController* Controller() const { return FController.get(); }
    platform::TDataInspector* Inspector() const { return FInspector; }
    platform::TDataGrid* Grid() const { return FGrid; }
    platform::TStatusBar* StatusBar() const { return FStatusBar; }
    bool Dirty() const { return FDirty; }
    // The status text ("No objects selected", "1 object selected", "3 objects selected").
    std::string SelectedCountText() const;

    void Refresh();
    void MarkDirty() { FDirty = true; }
    void UpdateIfDirty();

protected:
    virtual std::unique_ptr<TDataStorage> CreateStorage() = 0;

private:
    template <class T>
    T* MakeControl(const char* Name, platform::TWinControl* Parent);
    TBoard* FBoard;  // not owned
    TObjectDataSet* FDataSet = nullptr;  // owned by the frame (component)
    std::unique_ptr<TDataInspectorController> FController;
    bool FDirty = false;
    platform::TScrollBox* FPanelMain = nullptr;
    platform::TSplitter* FSplitter = nullptr;
    platform::TStatusBar* FStatusBar = nullptr;
    platform::TButton* FButtonContract = nullptr;
    platform::TButton* FButtonExpand = nullptr;
    platform::TDataInspector* FInspector = nullptr;
    platform::TDataGrid* FGrid = nullptr;
};

class TPCBView_BoardObjectInspector : public TPCBView_ObjectInspector {
public:
    using TPCBView_ObjectInspector::TPCBView_ObjectInspector;

protected:
    std::unique_ptr<TDataStorage> CreateStorage() override;
};

class TPCBView_LibraryObjectInspector : public TPCBView_ObjectInspector {
public:
    using TPCBView_ObjectInspector::TPCBView_ObjectInspector;

protected:
    std::unique_ptr<TDataStorage> CreateStorage() override;
};

}  // namespace trazelle
