// The mechanical layer pairs of a board: "Mechanical Layer Pairs" lists them and edits a copy
// (add, edit, delete under the pair checks), which replaces the board's pairs on OK;
// "Mechanical Layer Pair" picks the two layers of one pair. Layers are named by their
// enumeration names "Mechanical1" .. "Mechanical16".
#pragma once

#include "model/base/Layers.h"
#include "platform/gui/Forms.h"

#include <memory>
#include <string>

namespace platform {
class TComboBox;
class TPopupMenu;
class TTreeList;
}  // namespace platform

namespace trazelle {

class TBoard;
class TMechanicalLayerPairs;

class TMechLayerConfiguration : public platform::TForm {
public:
    TMechLayerConfiguration(platform::TComponent* AOwner, TBoard& ABoard);
    ~TMechLayerConfiguration() override;
    void ListRows();
    // Adds the pair after the checks; false (with the refusal shown) when one refuses.
    bool AddPairChecked(TLayer L1, TLayer L2);
    void AddPair();
    void EditPair();
    void DeletePair();

    TBoard& Board;
    std::unique_ptr<TMechanicalLayerPairs> Pairs;
    platform::TTreeList* dxTreeList;
    platform::TPopupMenu* PopupMenu;
};

class TEditMechLayerPair : public platform::TForm {
public:
    explicit TEditMechLayerPair(platform::TComponent* AOwner);
    platform::TComboBox* Combo_Layer1;
    platform::TComboBox* Combo_Layer2;
};

// True when OK replaced the board's pairs.
bool RunMechLayerPairsDialog(TBoard& Board);
// On OK the two chosen layers; a layer 0 opens on "Mechanical1".
bool RunMechLayerPairDialog(TLayer& Layer1, TLayer& Layer2);

}  // namespace trazelle
