// The two small dialogs of one element of a layer stack: " Edit Layer" (a copper layer's
// name and copper thickness; for an internal plane also its net and pull-back) and
// " Dielectric Properties" (one dielectric record). Both edit the object they are given,
// in the board's unit (a typed "mil" or "mm" overrides it), and write only on OK.
#pragma once

#include "platform/gui/Forms.h"

namespace platform {
class TButton;
class TComboBox;
class TEdit;
class TLabel;
}  // namespace platform

namespace trazelle {

class TBoard;
class TLayerObject;
struct TDielectric;

class TLayerForm : public platform::TForm {
public:
    TLayerForm(platform::TComponent* AOwner, TLayerObject& ALayer);
    void Load();
    void Store();

    TLayerObject& Layer;
    platform::TEdit* NameEdit;
    platform::TEdit* ThicknessEdit;
    platform::TLabel* NetNameLabel;
    platform::TComboBox* NetNameComboBox;
    platform::TLabel* PullBackLabel;
    platform::TEdit* PullBackEdit;

private:
    bool Imperial() const;
};

class TDielectricForm : public platform::TForm {
public:
    TDielectricForm(platform::TComponent* AOwner, TBoard* ABoard, TDielectric& ADielectric);
    void Load();
    void Store();

    TBoard* Board;
    TDielectric& Dielectric;
    platform::TEdit* Edit_Material;
    platform::TEdit* Edit_Thickness;
    platform::TEdit* Edit_DielectricConstant;
};

// True when OK wrote the values.
bool RunLayerPropertiesDialog(TLayerObject& Layer);
bool RunDielectricDialog(TBoard* Board, TDielectric& Dielectric);

}  // namespace trazelle
