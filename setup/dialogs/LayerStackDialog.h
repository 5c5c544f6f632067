// The Layer Stack Manager ("Layer Stack Manager"): the picture of the board's stack with the
// buttons and the menu that edit it through a layer stack editor's working copy. OK applies
// the copy to the board (with the stack style and the two surface flags); Cancel discards it.
// Only the drill-pair manager opened from here writes to the board before that (its own OK).
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

#include <memory>

namespace platform {
class TButton;
class TCheckBox;
class TComboBox;
class TPopupMenu;
class TScrollBox;
}  // namespace platform

namespace trazelle {

class TBoard;
class TLayerStackEditor;

// The picture of the editor's stack; as high as the stack's picture.
class TLayerStackSurface : public platform::TCustomControl {
public:
    TLayerStackSurface(platform::TComponent* AOwner, TLayerStackEditor& AEditor);
    void Paint(platform::HDC Dc) override;
    // Makes the surface as high as the picture.
    void FitHeight();
    TLayerStackEditor& Editor;
};

class TLayerStackConfigurationForm : public platform::TForm {
public:
    TLayerStackConfigurationForm(platform::TComponent* AOwner, TBoard& ABoard);
    ~TLayerStackConfigurationForm() override;
    void Load();
    // The apply steps of OK.
    void Apply();

    // Actions of the buttons and menu items.
    void AddLayer(bool Plane);
    void RemoveLayer();
    void MoveLayer(bool Up);
    void EditSelected();
    void LoadExample(void (TLayerStackEditor::*Example)());
    void CopyToClipboard();
    void ConfigureDrillPairs();
    void SurfaceMouseDown(platform::Integer X, platform::Integer Y);
    void Redraw();

    TBoard& Board;
    std::unique_ptr<TLayerStackEditor> Editor;
    platform::TScrollBox* MainScrollBox;
    TLayerStackSurface* MainDrawingSurface;
    platform::TComboBox* ComboBox_LayerStackStyle;
    platform::TCheckBox* CheckBox_TopSolderMask;
    platform::TCheckBox* CheckBox_BottomSolderMask;
    platform::TPopupMenu* PopupMenu;
};

// True when OK applied a new stack.
bool RunLayerStackDialog(TBoard& Board);

}  // namespace trazelle
