// The Board Layers dialog ("Board Layers"): every layer of the board in seven grids by kind
// with its colour swatch and whether the board view shows it, the mechanical layers with
// their flags and names, the six system colours, the two colour sets and the mechanical layer
// pairs. The form keeps every value it edits in its own working state; the board, the view,
// the output options and the preferences change only on OK, so Cancel leaves everything as
// it was (the mechanical layer pairs have their own dialog and its own OK).
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace platform {
class TButton;
class TCheckBox;
class TImageList;
class TPopupMenu;
class TTreeList;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

class TLayerConfigurationForm : public platform::TForm {
public:
    TLayerConfigurationForm(platform::TComponent* AOwner, TBoard& ABoard, IPCBGraphicalViewInterface* AView);
    ~TLayerConfigurationForm() override;

    // What the form edits, per layer id 1..82 and for the six system colours.
    struct TLayerValues {
        Cardinal Color = 0;
        bool Shown = false;
        bool Enabled = false;  // mechanical layers
        bool SingleLayer = false;  // mechanical layers: plotted with every plot
        bool Linked = false;  // mechanical layers: linked to the sheet
        std::string Name;  // mechanical layers
    };
    std::array<TLayerValues, 83> Values;
    std::array<Cardinal, 6> SystemColors{};

    void ListLayers();
    // The rows' values into the working state.
    void ReadRows();
    // The working state into the board, the view and the preferences.
    void Store();
    // Re-lists after a filter or an edit of the mechanical grid.
    void Relist();

    enum class TOnOff { AllOn, AllOff, UsedOn, SelectedOn, SelectedOff };
    void SwitchLayers(TOnOff How);
    void ClearSelection();
    void ApplyColorSet(bool Classic);
    void ChangeColor(platform::TTreeListNode* Row);
    void ToggleShow(platform::TTreeListNode* Row);
    // The permission to change a row's "Show" (column 2) or "Enable" (column 3); refusals are
    // shown.
    bool MayEdit(platform::TTreeListNode* Row, Integer Column);
    // The row of a layer id, nil when it is not listed.
    platform::TTreeListNode* RowOfLayer(Integer Layer) const { return LayerRows[static_cast<std::size_t>(Layer)]; }
    // The swatch colour of a row.
    Cardinal RowColor(const platform::TTreeListNode* Row) const;

    TBoard& Board;
    IPCBGraphicalViewInterface* View;
    platform::TTreeList* Grid_SignalLayers;
    platform::TTreeList* Grid_InternalPlanes;
    platform::TTreeList* Grid_MechanicalLayers;
    platform::TTreeList* Grid_MaskLayers;
    platform::TTreeList* Grid_SilkscreenLayers;
    platform::TTreeList* Grid_OtherLayers;
    platform::TTreeList* Grid_SystemLayers;
    platform::TTreeList* ActiveGrid = nullptr;
    platform::TCheckBox* CheckBox_OnlyShowActive_SignalLayers;
    platform::TCheckBox* CheckBox_OnlyShowActive_InternalPlanes;
    platform::TCheckBox* CheckBox_OnlyShowActive_MechanicalLayers;
    platform::TImageList* Colors_ImageList;
    platform::TPopupMenu* PopupMenu_Grid;

private:
    struct TRowInfo {
        Integer Layer = 0;  // 1..82, or -1..-6 for the system colours
        bool Active = true;
    };
    std::vector<platform::TTreeList*> Grids() const;
    platform::TTreeList* MakeGrid(const char* Name, const char* Title, bool Mechanical, Integer X, Integer Y, Integer W,
                                  Integer H);
    void AddRow(platform::TTreeList* Grid, Integer Layer, const std::string& Caption, bool Active, bool HasShow);
    Integer SwatchOf(Cardinal Color);
    void GridKey(platform::TTreeList* Grid, std::uint16_t& Key);
    TRowInfo* Info(const platform::TTreeListNode* Row) const;

    std::deque<TRowInfo> FRows;
    std::array<platform::TTreeListNode*, 83> LayerRows{};
    std::vector<Cardinal> SwatchColors;
    bool FListing = false;
};

// True when OK wrote the settings back.
bool RunBoardLayersDialog(TBoard& Board, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
