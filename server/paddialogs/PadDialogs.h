// The pad dialog ("Pad") and the pad layer editor ("Pad Layer Editor"). The pad dialog works
// on the live pad: a layer or mode change, a mask choice, the plated and tenting boxes and
// Enter in a size, hole or mask field write every field into the pad at once, so that the
// dependent controls and the stack stay consistent; OK writes once more and answers 1, any
// other close answers 7 and the caller restores the pad from the state it saved. The layer
// editor shows the pad's shape and sizes on each signal layer and writes them only on OK.
#pragma once

#include "model/base/Layers.h"
#include "server/Rt_forms.h"

namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TRadioButton;
class TTreeList;
class TTreeListNode;
}  // namespace platform

namespace trazelle {

class TBoard;
class TPad;
class TXPComboBox;

class TChangePad : public TServerDialog {
public:
    TChangePad(platform::TComponent* AOwner, TBoard& ABoard, TPad& APad);
    void LoadFromPad();
    void ApplyToPad();
    void UpdateLayerControls();
    void UpdateModeControls();
    void EditFullPad();

    TBoard& Board;
    TPad& Pad;
    platform::TEdit* Designator;
    platform::TEdit* HoleSize;
    platform::TEdit* Rotation;
    platform::TEdit* XLocation;
    platform::TEdit* YLocation;
    TXPComboBox* Layer;
    TXPComboBox* Net;
    platform::TComboBox* DaisyChainStyle;
    platform::TCheckBox* Locked;
    platform::TCheckBox* Plated;
    platform::TCheckBox* TopTestpointCheckBox;
    platform::TCheckBox* BottomTestpointCheckBox;
    platform::TRadioButton* RuleBasedPasteMaskExpansion;
    platform::TRadioButton* SpecifyPasteMaskExpansion;
    platform::TEdit* PasteMaskEdit;
    platform::TRadioButton* RuleBasedSolderMaskExpansion;
    platform::TRadioButton* SpecifySolderMaskExpansion;
    platform::TEdit* SolderMaskEdit;
    platform::TCheckBox* TentingTop;
    platform::TCheckBox* TentingBottom;
    platform::TRadioButton* SimplePadMode;
    platform::TRadioButton* TopMidBottomPadMode;
    platform::TRadioButton* ComplexPadMode;
    platform::TEdit* TopXsize;
    platform::TEdit* TopYsize;
    platform::TComboBox* TopShape;
    platform::TEdit* MiddleXsize;
    platform::TEdit* MiddleYsize;
    platform::TComboBox* MiddleShape;
    platform::TEdit* BottomXsize;
    platform::TEdit* BottomYSize;
    platform::TComboBox* BottomShape;
    platform::TButton* Button_EditFullPad;

private:
    void ShowPadFields();
    void ShowStackSizes();
    void ApplyPadFields();
    void ApplyStackSizes();
    void ApplyIfIdle();
    void UpdateLockState();
    void ModeChanged();
    Byte CheckedMode() const;
    TLayer ChosenLayer() const;
    bool Imperial() const;
    platform::TLabel* FRowLabels[3] = {};
    platform::TLabel* FColumnLabels[3] = {};
    bool FLoading = false;
};

// 1 on OK, 7 otherwise (the caller restores the pad then).
Integer RunChangePadDialog(TBoard& Board, TPad& Pad);

class TPadLayerEditorForm : public TServerDialog {
public:
    TPadLayerEditorForm(platform::TComponent* AOwner, TPad& APad);
    void FillGrid();
    void ApplyGrid();
    void Report();

    TPad& Pad;
    TBoard* Board;
    platform::TTreeList* MainGrid;
    platform::TCheckBox* CheckBox_OnlyShowActive;
};

// True when OK wrote the grid into the pad.
bool RunPadLayerEditor(TBoard& Board, TPad& Pad);

// The length in pixels of the bars the layer editor draws beside an inner layer's pad picture:
// one pixel per 5 mils of the size beyond half the hole.
Integer PadLayerBarLength(Coord Size, Coord HoleSize);

void InstallPadDialogs();
void ResetPadDialogs();

}  // namespace trazelle
