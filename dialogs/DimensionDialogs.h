// The property dialogs of the dimension kinds: linear, angular, radial, leader, datum, baseline
// and center dimensions, and the diameter forms of the linear and radial ones. Distances show in
// the unit of the dialog's board; the kinds with a value text show a live sample of it and keep
// their format list in step with the chosen unit and precision.
#pragma once

#include "dialogs/PrimitiveDialogs.h"

#include <memory>

namespace dorvatz {

enum class TDimensionFamily { Linear, Angular, Radial, Leader, Datum, Baseline, Center };

// The dialog of one dimension; the family decides which fields it has.
class TDimensionDialog : public TObjectDialog {
public:
    TDimensionDialog(TDimensionFamily Family, const std::string& FormName, const std::string& Caption, TPicture Picture,
                     THandle BoardHandle, THandle DimensionHandle);

    TDimensionFamily Family;
    // The kind's angle (rotation, or the angular step of the radial kinds) in the proxy; null
    // for none. Set while the proxy is made, so declared before it.
    double* Angle = nullptr;
    std::unique_ptr<TPcbDimension> Dimension;

    // Value text.
    TTeThemeComboBox *TextFormat = nullptr, *TextDimensionUnit = nullptr;
    TTeThemeSpinEdit* TextPrecision = nullptr;
    TTeThemeEdit *TextPrefix = nullptr, *TextSuffix = nullptr, *Sample = nullptr, *LeaderText = nullptr;
    // Properties.
    TTeThemeComboBox *Layer = nullptr, *TextFont = nullptr, *TextPosition = nullptr, *ArrowPosition = nullptr,
                     *Shape = nullptr;
    TTeThemeEdit *AngleEdit = nullptr, *TextHeight = nullptr, *TextLineWidth = nullptr, *TextGap = nullptr,
                 *ArrowSize = nullptr, *ArrowLineWidth = nullptr, *ArrowLength = nullptr, *ExtensionOffset = nullptr,
                 *ExtensionLineWidth = nullptr, *ExtensionPickGap = nullptr, *Size = nullptr, *DotSize = nullptr;
    TTeThemeCheckBox* Dot = nullptr;

    // Recomputes the sample and the format list from the value-text controls.
    void UpdateSample();
    // The enabling rules of the arrow fields and of the leader's shape fields.
    void UpdateArrowControls();
    void UpdateShapeControls();

protected:
    void SetState_AllControls() override;
    void GetState_AllControls() override;
    void DoShow() override;

private:
    bool ValueText() const { return Family != TDimensionFamily::Leader && Family != TDimensionFamily::Center; }
    bool Angular() const { return Family == TDimensionFamily::Angular; }
    std::string CurrentKey() const;
    Byte CurrentUnit() const;
    Integer CurrentPrecision() const;
    Byte CurrentCode(const TTeThemeComboBox* C, Byte Stored) const;
    void BuildFormatList(const std::string& Key, Byte Unit, Integer Precision);
    // Reads and writes the diameter kinds' own angle, which the linear and radial queries do not
    // serve.
    void TransferDiameterAngle(std::uint8_t Direction);

    bool FBusy = false;
};

// The dialog classes by their names.
class TLinearChangeDimension : public TDimensionDialog {
public:
    TLinearChangeDimension(THandle B, THandle D);
};
class TLinearDiameterChangeDimension : public TDimensionDialog {
public:
    TLinearDiameterChangeDimension(THandle B, THandle D);
};
class TAngularChangeDimension : public TDimensionDialog {
public:
    TAngularChangeDimension(THandle B, THandle D);
};
class TRadialChangeDimension : public TDimensionDialog {
public:
    TRadialChangeDimension(THandle B, THandle D);
};
class TRadialDiameterChangeDimension : public TDimensionDialog {
public:
    TRadialDiameterChangeDimension(THandle B, THandle D);
};
class TChangeLeaderDimension : public TDimensionDialog {
public:
    TChangeLeaderDimension(THandle B, THandle D);
};
class TChangeDatumDimension : public TDimensionDialog {
public:
    TChangeDatumDimension(THandle B, THandle D);
};
class TChangeBaselineDimension : public TDimensionDialog {
public:
    TChangeBaselineDimension(THandle B, THandle D);
};
class TChangeCenterDimension : public TDimensionDialog {
public:
    TChangeCenterDimension(THandle B, THandle D);
};

}  // namespace dorvatz

DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeLinearDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeAngularDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeRadialDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeLeaderDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeDatumDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeBaselineDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeCenterDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeLinearDiameterDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeRadialDiameterDimensionDialog(PcbApiHandle Board, PcbApiHandle Dimension);
