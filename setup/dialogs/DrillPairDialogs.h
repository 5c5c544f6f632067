// The Drill-Pair Manager ("Drill-Pair Manager") lists a board's drill pairs by the layer names
// of a stack (the board's own, or the Layer Stack Manager's working copy) and edits a copy of
// them: add, edit, delete, or rebuild them all from the stack or from the vias and pads in
// use. OK replaces the board's pairs by the copy; the copies keep each pair's drill-guide and
// drill-drawing flags. " Drill-Pair Properties" edits the two layers of one pair.
#pragma once

#include "model/base/Layers.h"
#include "platform/gui/Forms.h"

#include <memory>
#include <vector>

namespace platform {
class TButton;
class TComboBox;
class TPopupMenu;
class TTreeList;
}  // namespace platform

namespace trazelle {

class TBoard;
class TDrillLayerPair;
class TLayerPairList;
class TLayerStack;

class TDrillPairConfigurationForm : public platform::TForm {
public:
    TDrillPairConfigurationForm(platform::TComponent* AOwner, TBoard& ABoard, const TLayerStack& AStack);
    ~TDrillPairConfigurationForm() override;
    void ListRows();
    // The actions of the buttons, menu items and keys.
    void AddPair();
    void EditPair();
    void DeletePair();
    void CreateFromLayerStack();
    void CreateFromUsedVias();
    // Replaces the board's pairs by the working list.
    void Store();

    TBoard& Board;
    const TLayerStack& Stack;
    std::unique_ptr<TLayerPairList> Pairs;
    platform::TTreeList* dxTreeList;
    platform::TPopupMenu* DrillPairs_PopupMenu;

private:
    TDrillLayerPair* FocusedPair() const;
};

class TDrillPairForm : public platform::TForm {
public:
    TDrillPairForm(platform::TComponent* AOwner, TDrillLayerPair& APair, const TLayerStack& AStack);
    void Load();
    void Store();

    TDrillLayerPair& Pair;
    const TLayerStack& Stack;
    platform::TComboBox* LowLayerComboBox;
    platform::TComboBox* HighLayerComboBox;

private:
    std::vector<TLayer> LayerIds;  // the layer of each item, in stack order
};

// True when OK replaced the board's drill pairs.
bool RunDrillPairDialog(TBoard& Board, const TLayerStack& Stack);
// True when OK wrote the pair.
bool RunDrillPairPropertiesDialog(TDrillLayerPair& Pair, const TLayerStack& Stack);

}  // namespace trazelle
