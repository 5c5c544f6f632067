// The Board Options dialog ("Board Options": the board's unit, snap, component, electrical and
// visible grids and the drawing sheet, written only on OK) and the DRC report options page
// that the Design Rule Checker dialog shows (the report flags and the violation limit of the
// board's DRC options, stored when the page is freed).
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"

namespace platform {
class TCheckBox;
class TComboBox;
class TEdit;
}  // namespace platform

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

class TBoardOptionsForm : public platform::TForm {
public:
    TBoardOptionsForm(platform::TComponent* AOwner, TBoard& ABoard);
    void Load();
    void Store(IPCBGraphicalViewInterface* View);

    TBoard& Board;
    platform::TComboBox* MeasurementUnit;
    platform::TComboBox* SnapGridX;
    platform::TComboBox* SnapGridY;
    platform::TComboBox* ComponentGridX;
    platform::TComboBox* ComponentGridY;
    platform::TCheckBox* EnableElectricalGrid;
    platform::TComboBox* ElectricalGridRange;
    platform::TComboBox* GridType;
    platform::TComboBox* VisibleGrid1;
    platform::TComboBox* VisibleGrid2;
    platform::TEdit* SheetX;
    platform::TEdit* SheetY;
    platform::TEdit* SheetWidth;
    platform::TEdit* SheetHeight;
    platform::TCheckBox* ShowSheet;
    platform::TCheckBox* LockSheet;
};

class TDRCOptions_Frame : public platform::TFrame {
public:
    TDRCOptions_Frame(platform::TComponent* AOwner, TBoard* ABoard, platform::TWinControl* AParent);
    // Stores the page unless its changes were dropped.
    ~TDRCOptions_Frame() override;
    void Load();
    void Store();
    // The page's changes are dropped: nothing is stored when it is freed.
    void DropChanges() { FStore = false; }

    TBoard* Board;
    platform::TCheckBox* CheckBox_CreateReport;
    platform::TCheckBox* CheckBox_MarkObjects;
    platform::TCheckBox* CheckBox_IncludeSubNetDetails;
    platform::TCheckBox* CheckBox_InternalPlaneWarnings;
    platform::TEdit* ErrorCount;

private:
    bool FStore = true;
};

// True when OK wrote the options back.
bool RunBoardOptionsDialog(TBoard& Board, IPCBGraphicalViewInterface* View);
// For the exported interface, the density map and the board statistics.
bool IsLayerUsedByPrims(const TBoard& Board, Integer LayerId);
void UpdateBoardUsedLayersAndExtent(TBoard& Board);

}  // namespace trazelle
