/*
 * Fills two modal forms from one layer or one dielectric record and writes the typed values back
 * into that same object. Each run function creates its form, calls Load, shows it, and calls Store
 * when the user leaves with OK; after Cancel the object is as it was. Both forms print and read
 * lengths in the board's unit, through CoordToUnitString and ReadLength. Load has to come before
 * the form is shown, because the constructors only build the controls.
 */
#include "setup/dialogs/LayerDialogs.h"

#include "model/base/EngineeringValue.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "platform/core/Text.h"
#include "setup/dialogs/SetupForms.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace trazelle {

namespace {

constexpr std::size_t MaxShortText = 255;

// Without a board the unit falls back to imperial, so a layer that has no stack or board can still
// be shown and read.
bool BoardImperial(const TBoard* Board) { return !Board || Board->IsImperialUnits(); }

// The length typed in an edit; the value stays when the text does not read.
void ReadLength(const platform::TEdit& Edit, bool Imperial, Coord& Value) {
    // Unit takes the unit found with the text and is dropped on return, so a typed unit affects
    // this one reading and not the board's setting.
    bool Unit = Imperial;
    StrToCoordWithUnit(Imperial, platform::Trim(Edit.Text()), Value, Unit);
}

}  // namespace

TLayerForm::TLayerForm(platform::TComponent* AOwner, TLayerObject& ALayer) : TForm(AOwner), Layer(ALayer) {
    SetName("LayerForm");
    SetCaption(" Edit Layer");
    SetBounds(0, 0, 330, 210);
    platform::TGroupBox* Box = AddGroupBox(this, "GroupBox1", " Edit Layer ", 8, 8, 306, 130);
    AddLabel(Box, "NameLabel", "Name", 10, 18, 110);
    NameEdit = AddEdit(Box, "NameEdit", 130, 18, 160);
    AddLabel(Box, "ThicknessLabel", "Copper thickness", 10, 44, 110);
    ThicknessEdit = AddEdit(Box, "ThicknessEdit", 130, 44, 160);
    NetNameLabel = AddLabel(Box, "NetNameLabel", "Net name", 10, 70, 110);
    NetNameComboBox = AddComboBox(Box, "NetNameComboBox", 130, 70, 160, {}, true);
    PullBackLabel = AddLabel(Box, "PullBackLabel", "Pullback", 10, 96, 110);
    PullBackEdit = AddEdit(Box, "PullBackEdit", 130, 96, 160);
    AddOkCancel(this, "OkButton", "Button2");
}

bool TLayerForm::Imperial() const { return BoardImperial(Layer.Stack ? Layer.Stack->Board : nullptr); }

void TLayerForm::Load() {
    NameEdit->SetText(Layer.Name);
    ThicknessEdit->SetText(CoordToUnitString(Layer.CopperThickness, Imperial()));
    auto* Plane = dynamic_cast<TInternalPlane*>(&Layer);
    // Both tests count: the cast gives access to the net and the pullback, the id confirms that
    // the layer is an internal plane. Store repeats them, so values hidden here are not written
    // there.
    const bool IsPlane = Plane && IsInternalPlane(Layer.LayerId);
    for (platform::TControl* C :
         std::initializer_list<platform::TControl*>{NetNameLabel, NetNameComboBox, PullBackLabel, PullBackEdit})
        C->SetVisible(IsPlane);
    if (!IsPlane) return;
    std::vector<std::string> Names;
    if (TBoard* Board = Layer.Stack ? Layer.Stack->Board : nullptr)
        Board->ForEachNet([&](TPrimitive* P) {
            if (auto* N = dynamic_cast<TNet*>(P)) Names.push_back(N->GetName());
        });
    // The order ignores case. The no-net entry is added after the sort and so stays last.
    std::sort(Names.begin(), Names.end(),
              [](const std::string& A, const std::string& B) { return platform::CompareText(A, B) < 0; });
    NetNameComboBox->Items().Clear();
    for (const std::string& N : Names) NetNameComboBox->Items().Add(N);
    NetNameComboBox->Items().Add(std::string(NoNetName));
    // Nothing is chosen in advance: a plane whose net has left the board matches no entry and
    // shows an empty choice, which Store turns into no net.
    NetNameComboBox->SetItemIndex(-1);
    for (Integer I = 0; I < NetNameComboBox->Items().Count(); ++I)
        if (platform::SameText(NetNameComboBox->Items()[I], Plane->NetName)) {
            NetNameComboBox->SetItemIndex(I);
            break;
        }
    PullBackEdit->SetText(CoordToUnitString(Plane->PullBack, Imperial()));
}

void TLayerForm::Store() {
    Layer.Name = NameEdit->Text().substr(0, MaxShortText);
    // Text that does not read keeps the old thickness, but the name above is already replaced:
    // fields are stored one by one, not all or nothing.
    ReadLength(*ThicknessEdit, Imperial(), Layer.CopperThickness);
    auto* Plane = dynamic_cast<TInternalPlane*>(&Layer);
    if (!Plane || !IsInternalPlane(Layer.LayerId)) return;
    // An empty choice (a net that is gone) means no net, never a net named "".
    const std::string Net = NetNameComboBox->Text();
    Plane->SetNetName(Net.empty() ? std::string(NoNetName) : Net);
    ReadLength(*PullBackEdit, Imperial(), Plane->PullBack);
}

TDielectricForm::TDielectricForm(platform::TComponent* AOwner, TBoard* ABoard, TDielectric& ADielectric)
    : TForm(AOwner), Board(ABoard), Dielectric(ADielectric) {
    SetName("DielectricForm");
    SetCaption(" Dielectric Properties");
    SetBounds(0, 0, 330, 170);
    AddLabel(this, "Label_Material", "Material", 12, 12, 120);
    Edit_Material = AddEdit(this, "Edit_Material", 140, 12, 170);
    AddLabel(this, "Label_Thickness", "Thickness", 12, 40, 120);
    Edit_Thickness = AddEdit(this, "Edit_Thickness", 140, 40, 170);
    AddLabel(this, "Label_DielectricConstant", "Dielectric constant", 12, 68, 120);
    Edit_DielectricConstant = AddEdit(this, "Edit_DielectricConstant", 140, 68, 170);
    AddOkCancel(this, "Button_Ok", "Button_Cancel");
}

void TDielectricForm::Load() {
    Edit_Material->SetText(Dielectric.Material);
    Edit_Thickness->SetText(CoordToUnitString(Dielectric.DielectricHeight, BoardImperial(Board)));
    Edit_DielectricConstant->SetText(FormatEngineeringValue(Dielectric.DielectricConstant));
}

void TDielectricForm::Store() {
    ReadLength(*Edit_Thickness, BoardImperial(Board), Dielectric.DielectricHeight);
    Dielectric.Material = Edit_Material->Text().substr(0, MaxShortText);
    // The parser's result is stored directly, without the fallback to the old value that
    // ReadLength gives the height.
    Dielectric.DielectricConstant = ParseEngineeringValue(platform::Trim(Edit_DielectricConstant->Text()));
}

// True means that OK was pressed, not that a value differs. With a null owner the unique_ptr alone
// owns the form.
bool RunLayerPropertiesDialog(TLayerObject& Layer) {
    std::unique_ptr<TLayerForm> Form(platform::TComponent::Create<TLayerForm>(nullptr, Layer));
    Form->Load();
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Store();
    return true;
}

bool RunDielectricDialog(TBoard* Board, TDielectric& Dielectric) {
    std::unique_ptr<TDielectricForm> Form(platform::TComponent::Create<TDielectricForm>(nullptr, Board, Dielectric));
    Form->Load();
    if (Form->ShowModal() != platform::mrOk) return false;
    Form->Store();
    return true;
}

}  // namespace trazelle
