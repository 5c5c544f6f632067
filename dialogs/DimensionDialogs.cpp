#include "dialogs/DimensionDialogs.h"

#include "dialogs/ValueTexts.h"

#include <algorithm>

namespace dorvatz {

namespace {

using F = TDimensionFamily;

std::unique_ptr<TPcbDimension> MakeProxy(F Family, THandle H, double*& Angle) {
    switch (Family) {
        case F::Linear: {
            auto P = std::make_unique<TPCBLinearDimension>(H);
            Angle = &P->Angle;
            return P;
        }
        case F::Angular: return std::make_unique<TPCBAngularDimension>(H);
        case F::Radial: {
            auto P = std::make_unique<TPCBRadialDimension>(H);
            Angle = &P->AngleStep;
            return P;
        }
        case F::Leader: return std::make_unique<TPCBLeaderDimension>(H);
        case F::Datum: {
            auto P = std::make_unique<TPCBDatumDimension>(H);
            Angle = &P->Angle;
            return P;
        }
        case F::Baseline: {
            auto P = std::make_unique<TPCBBaselineDimension>(H);
            Angle = &P->Angle;
            return P;
        }
        case F::Center: {
            auto P = std::make_unique<TPCBCenterDimension>(H);
            Angle = &P->Angle;
            return P;
        }
    }
    return std::make_unique<TPcbDimension>(H);
}

constexpr Byte DimKindLinearDiameter = 9;
constexpr Byte DimKindRadialDiameter = 10;
constexpr Byte DimKindRadial = 3;

}  // namespace

TDimensionDialog::TDimensionDialog(TDimensionFamily AFamily, const std::string& FormName, const std::string& Caption,
                                   TPicture Picture, THandle BoardHandle, THandle DimensionHandle)
    : TObjectDialog(FormName, Caption, BoardHandle),
      Family(AFamily),
      Dimension(MakeProxy(AFamily, DimensionHandle, Angle)) {
    AddPicture(Picture);
    const bool Long = Family == F::Linear || Family == F::Baseline || Family == F::Angular;
    const bool Arrows = Long || Family == F::Radial;
    const bool Extensions = Long;

    // The value text below the picture.
    Integer Bottom = 8 + PictureHeight;
    if (ValueText()) {
        TFormRows V = Column(8, 8 + PictureHeight + 8, "Value Text", 6, 200);
        TextFormat = V.Combo("TextFormat", "Format");
        TextDimensionUnit = V.Combo("TextDimensionUnit", "Unit");
        TextPrecision = &V.Field<TTeThemeSpinEdit>("TextPrecision", "Precision");
        TextPrecision->MinValue = 0;
        TextPrecision->MaxValue = Angular() ? 5 : 6;
        TextPrefix = V.Edit("TextPrefix", "Prefix");
        TextSuffix = V.Edit("TextSuffix", "Suffix");
        Sample = V.Edit("Sample", "Sample");
        Sample->ReadOnly = true;
        const auto Update = [this](platform::TObject*) { UpdateSample(); };
        TextFormat->OnChange = Update;
        TextDimensionUnit->OnChange = Update;
        TextPrecision->OnChange = Update;
        TextPrefix->OnChange = Update;
        TextSuffix->OnChange = Update;
        Bottom = 8 + PictureHeight + 8 + 6 * 24 + 26;
    }

    // The properties at the right.
    TFormRows P = Column(216, 8, "Properties", 16, 250);
    if (Family != F::Center) {
        Layer = P.Combo("Layer", "Layer");
        TextFont = P.Combo("TextFont", "Font");
    }
    if (Family == F::Leader) {
        LeaderText = P.Edit("TextFormat", "Text");
        Size = P.Edit("Size", "Size");
        Shape = P.Combo("Shape", "Shape");
        Dot = &P.Check<TTeThemeCheckBox>("Dot", "Dot");
        DotSize = P.Edit("DotSize", "Dot Size");
        Shape->OnChange = [this](platform::TObject*) { UpdateShapeControls(); };
        Dot->OnClick = [this](platform::TObject*) { DotSize->SetEnabled(Dot->Checked()); };
    }
    if (Family == F::Center) {
        Size = P.Edit("Size", "Size");
        AngleEdit = P.Edit("Angle", "Rotation");
        Layer = P.Combo("Layer", "Layer");
    } else if (Angle) {
        AngleEdit = P.Edit("Angle", Family == F::Radial ? "Angular Step" : "Rotation");
    }
    if (Family != F::Center) {
        TextHeight = P.Edit("TextHeight", "Text Height");
        TextLineWidth = P.Edit("TextLineWidth", Family == F::Leader ? "Text Width" : "Text Line Width");
        TextGap = P.Edit("TextGap", "Text Gap");
        TextPosition = P.Combo("TextPosition", Family == F::Datum ? "Position" : "Text Position");
    }
    if (Arrows || Family == F::Leader) {
        ArrowSize = P.Edit("ArrowSize", Family == F::Leader ? "Size" : "Arrow Size");
        ArrowLineWidth = P.Edit("ArrowLineWidth", Family == F::Leader ? "Arrow Width" : "Arrow Line Width");
    }
    if (Arrows) {
        ArrowLength = P.Edit("ArrowLength", "Arrow Length");
        ArrowPosition = P.Combo("ArrowPosition", "Arrow Position");
    }
    if (Family == F::Leader) ExtensionPickGap = P.Edit("ArrowGap", "Gap");
    if (Extensions) ExtensionOffset = P.Edit("ExtensionOffset", "Offset");
    if (Extensions || Family == F::Datum) {
        ExtensionLineWidth = P.Edit("ExtensionLineWidth", "Extension Width");
        ExtensionPickGap = P.Edit("ExtensionPickGap", "Pick Gap");
    }
    Locked = &P.Check<TTeThemeCheckBox>("Locked", "Locked");
    if (Family == F::Center) {
        Selection = &P.Check<TTeThemeCheckBox>("Selection", "Selection");
    } else {
        auto* S = new TTeThemeCheckBox(this);
        S->SetName("Selection");
        S->SetParent(this);
        S->SetVisible(false);
        Selection = S;
    }
    if (TextPosition && Family != F::Radial && Family != F::Datum && Family != F::Leader)
        TextPosition->OnChange = [this](platform::TObject*) { UpdateArrowControls(); };
    if (ArrowPosition && Family != F::Baseline)
        ArrowPosition->OnChange = [this](platform::TObject*) { UpdateArrowControls(); };
    ApplyThemeFormColor();
    SetActiveControl(Layer);
    FinishLayout(474, std::max(Bottom, P.Bottom() + 8 + 26));

    Dimension->Transfer(DirectionRead);
    TransferDiameterAngle(DirectionRead);
    if ((Family == F::Linear) && Dimension->DimensionKind == DimKindLinearDiameter)
        SetCaption("Linear Diameter Dimension");
    if ((Family == F::Radial) && Dimension->DimensionKind == DimKindRadialDiameter)
        SetCaption("Radial Diameter Dimension");
}

void TDimensionDialog::TransferDiameterAngle(std::uint8_t Direction) {
    if (!Angle) return;
    const THandle H = Dimension->Handle;
    if (Family == F::Linear && Dimension->DimensionKind == DimKindLinearDiameter)
        detail::CallOr<TEditorEntry::PcbApi_QueryLinearDiameterDimension,
                       decltype(&::PcbApi_QueryLinearDiameterDimension), std::int32_t>(1, Direction, H, Angle);
    if (Family == F::Radial && Dimension->DimensionKind == DimKindRadialDiameter)
        detail::CallOr<TEditorEntry::PcbApi_QueryRadialDiameterDimension,
                       decltype(&::PcbApi_QueryRadialDiameterDimension), std::int32_t>(1, Direction, H, Angle);
}

void TDimensionDialog::DoShow() {
    // A plain radial dimension has no arrow length to show.
    if (Family == F::Radial && ArrowLength && Dimension->DimensionKind == DimKindRadial) {
        ArrowLength->SetVisible(false);
        for (Integer I = 0; I < ComponentCount(); ++I)
            if (auto* L = dynamic_cast<platform::TLabel*>(Components(I)); L && L->FocusControl == ArrowLength)
                L->SetVisible(false);
    }
    TObjectDialog::DoShow();
}

// ---- The value text ---------------------------------------------------------------------------------------

std::string TDimensionDialog::CurrentKey() const {
    if (!TextFormat || TextFormat->Unchanged() || TextFormat->ItemIndex() < 0) return ShortText(Dimension->TextFormat);
    return Angular() ? AngleFormatKey(TextFormat->ItemIndex(), TextFormat->Items().Count() <= 2)
                     : ValueFormatKey(TextFormat->ItemIndex());
}

Byte TDimensionDialog::CurrentCode(const TTeThemeComboBox* C, Byte Stored) const {
    if (!C || C->Unchanged() || C->ItemIndex() < 0) return Stored;
    return static_cast<Byte>(C->ItemValue(C->ItemIndex()));
}

Byte TDimensionDialog::CurrentUnit() const { return CurrentCode(TextDimensionUnit, Dimension->TextDimensionUnit); }

Integer TDimensionDialog::CurrentPrecision() const {
    if (!TextPrecision || TextPrecision->Unchanged()) return Dimension->TextPrecision;
    return std::clamp<Integer>(TextPrecision->Value(), TextPrecision->MinValue, TextPrecision->MaxValue);
}

void TDimensionDialog::BuildFormatList(const std::string& Key, Byte Unit, Integer Precision) {
    const auto Shown = TextFormat->Shown();
    if (Angular())
        SetAngleFormatCombo(*TextFormat, Key, Unit, Precision, Dimension->Value);
    else
        SetValueFormatCombo(*TextFormat, Key, Unit, Precision, Imperial(), Dimension->Value);
    // The list shows the same choice in other words: what the user chose stays told apart from
    // what was read.
    if (Shown.Recorded) TextFormat->RestoreShown(Shown);
}

void TDimensionDialog::UpdateSample() {
    if (!ValueText() || FBusy) return;
    FBusy = true;
    const std::string Key = CurrentKey();
    const Byte Unit = CurrentUnit();
    const Integer Precision = CurrentPrecision();
    const std::string Prefix = TextPrefix->Text(), Suffix = TextSuffix->Text();
    Sample->SetText(Angular() ? AngleValueText(Key, Unit, Precision, Dimension->Value, Prefix, Suffix)
                              : DimensionValueText(Key, Unit, Precision, Dimension->Value, Prefix, Suffix, Imperial()));
    BuildFormatList(Key, Unit, Precision);
    TextDimensionUnit->SetEnabled(!Key.empty());
    TextPrecision->SetEnabled(!Key.empty());
    FBusy = false;
}

void TDimensionDialog::UpdateArrowControls() {
    if (!ArrowLength || !ArrowPosition) return;
    const Byte Arrow = CurrentCode(ArrowPosition, Dimension->ArrowPosition);
    if (Family == F::Radial) {
        ArrowLength->SetEnabled(Arrow == 1);
        return;
    }
    const Byte Text = CurrentCode(TextPosition, Dimension->TextPosition);
    ArrowPosition->SetEnabled(Text != 0);
    ArrowLength->SetEnabled(Arrow == 1 || Text == 0 || Text == 6 || Text == 7);
}

void TDimensionDialog::UpdateShapeControls() {
    if (!Size || !Shape || Family != F::Leader) return;
    Size->SetEnabled(CurrentCode(Shape, static_cast<const TPCBLeaderDimension&>(*Dimension).Shape) != 0);
}

// ---- Filling and reading ----------------------------------------------------------------------------------

void TDimensionDialog::SetState_AllControls() {
    TPcbDimension& D = *Dimension;
    if (Layer) SetLayerCombo(*Layer, D.Layer, Fields);
    if (AngleEdit && Angle) SetRealEdit(*AngleEdit, *Angle);
    SetFlags(D);
    if (ValueText()) {
        if (Angular())
            SetAngleUnitCombo(*TextDimensionUnit, D.TextDimensionUnit);
        else
            SetUnitCombo(*TextDimensionUnit, D.TextDimensionUnit);
        TextPrecision->SetValue(D.TextPrecision);
        TextPrecision->MarkShown();
        // The format list is first built with the stored unit and precision.
        BuildFormatList(ShortText(D.TextFormat), D.TextDimensionUnit, D.TextPrecision);
        SetEditText(*TextPrefix, ShortText(D.TextPrefix));
        SetEditText(*TextSuffix, ShortText(D.TextSuffix));
    }
    if (LeaderText) SetEditText(*LeaderText, ShortText(D.TextFormat));
    if (TextFont) SetFontCombo(*TextFont, D.Font);
    if (TextLineWidth) SetCoord(TextLineWidth, D.TextLineWidth);
    if (TextHeight) SetCoord(TextHeight, D.TextHeight);
    if (TextPosition) {
        if (Family == F::Linear || Family == F::Baseline || Family == F::Angular)
            SetDimTextPositionCombo(*TextPosition, D.TextPosition);
        else
            SetTextModeCombo(*TextPosition, D.TextPosition);
    }
    if (TextGap) SetCoord(TextGap, D.TextGap);
    if (ArrowSize) SetCoord(ArrowSize, D.ArrowSize);
    if (ArrowLineWidth) SetCoord(ArrowLineWidth, D.ArrowLineWidth);
    if (ArrowLength) SetCoord(ArrowLength, D.ArrowLength);
    if (ArrowPosition) SetInsideOutsideCombo(*ArrowPosition, D.ArrowPosition);
    if (ExtensionOffset) SetCoord(ExtensionOffset, D.ExtensionOffset);
    if (ExtensionLineWidth) SetCoord(ExtensionLineWidth, D.ExtensionLineWidth);
    if (ExtensionPickGap) SetCoord(ExtensionPickGap, D.ExtensionPickGap);
    if (Size) SetCoord(Size, D.Height);
    if (Family == F::Leader) {
        auto& L = static_cast<TPCBLeaderDimension&>(D);
        SetShapeStyleCombo(*Shape, L.Shape);
        SetCheck(*Dot, L.Dot != 0);
        SetCoord(DotSize, L.DotSize);
        DotSize->SetEnabled(Dot->Checked());
        UpdateShapeControls();
    }
    UpdateArrowControls();
    UpdateSample();
}

void TDimensionDialog::GetState_AllControls() {
    TPcbDimension& D = *Dimension;
    if (Layer) GetLayerCombo(*Layer, D.Layer);
    if (AngleEdit && Angle) GetRealEdit(*AngleEdit, *Angle);
    GetFlags(D);
    if (ValueText()) {
        std::string Key = ShortText(D.TextFormat);
        if (Angular())
            GetAngleFormatCombo(*TextFormat, Key);
        else
            GetValueFormatCombo(*TextFormat, Key);
        if (Key != ShortText(D.TextFormat)) SetShortText(D.TextFormat, Key);
        if (Angular())
            GetAngleUnitCombo(*TextDimensionUnit, D.TextDimensionUnit);
        else
            GetUnitCombo(*TextDimensionUnit, D.TextDimensionUnit);
        D.TextPrecision = CurrentPrecision();
        GetShortStringEdit(*TextPrefix, D.TextPrefix);
        GetShortStringEdit(*TextSuffix, D.TextSuffix);
    }
    if (LeaderText) GetShortStringEdit(*LeaderText, D.TextFormat);
    if (TextFont) GetFontCombo(*TextFont, D.Font);
    if (TextLineWidth) GetCoord(TextLineWidth, D.TextLineWidth);
    if (TextHeight) GetCoord(TextHeight, D.TextHeight);
    if (TextPosition) {
        if (Family == F::Linear || Family == F::Baseline || Family == F::Angular)
            GetDimTextPositionCombo(*TextPosition, D.TextPosition);
        else
            GetTextModeCombo(*TextPosition, D.TextPosition);
    }
    if (TextGap) GetCoord(TextGap, D.TextGap);
    if (ArrowSize) GetCoord(ArrowSize, D.ArrowSize);
    if (ArrowLineWidth) GetCoord(ArrowLineWidth, D.ArrowLineWidth);
    if (ArrowLength) GetCoord(ArrowLength, D.ArrowLength);
    if (ArrowPosition) GetInsideOutsideCombo(*ArrowPosition, D.ArrowPosition);
    if (ExtensionOffset) GetCoord(ExtensionOffset, D.ExtensionOffset);
    if (ExtensionLineWidth) GetCoord(ExtensionLineWidth, D.ExtensionLineWidth);
    if (ExtensionPickGap) GetCoord(ExtensionPickGap, D.ExtensionPickGap);
    if (Size) GetCoord(Size, D.Height);
    if (Family == F::Leader) {
        auto& L = static_cast<TPCBLeaderDimension&>(D);
        GetShapeStyleCombo(*Shape, L.Shape);
        L.Dot = Dot->Checked() ? 1 : 0;
        GetCoord(DotSize, L.DotSize);
    }
    Board.Transfer(DirectionWrite);
    D.Transfer(DirectionWrite);
    TransferDiameterAngle(DirectionWrite);
}

// ---- The classes ------------------------------------------------------------------------------------------

TLinearChangeDimension::TLinearChangeDimension(THandle B, THandle D)
    : TDimensionDialog(F::Linear, "LinearChangeDimension", "Linear Dimension", TPicture::LinearDimension, B, D) {}
TLinearDiameterChangeDimension::TLinearDiameterChangeDimension(THandle B, THandle D)
    : TDimensionDialog(F::Linear, "LinearDiameterChangeDimension", "Linear Diameter Dimension",
                       TPicture::LinearDiameterDimension, B, D) {}
TAngularChangeDimension::TAngularChangeDimension(THandle B, THandle D)
    : TDimensionDialog(F::Angular, "AngularChangeDimension", "Angular Dimension", TPicture::AngularDimension, B, D) {}
TRadialChangeDimension::TRadialChangeDimension(THandle B, THandle D)
    : TDimensionDialog(F::Radial, "RadialChangeDimension", "Radial Dimension", TPicture::RadialDimension, B, D) {}
TRadialDiameterChangeDimension::TRadialDiameterChangeDimension(THandle B, THandle D)
    : TDimensionDialog(F::Radial, "RadialDiameterChangeDimension", "Radial Diameter Dimension",
                       TPicture::RadialDiameterDimension, B, D) {}
TChangeLeaderDimension::TChangeLeaderDimension(THandle B, THandle D)
    : TDimensionDialog(F::Leader, "ChangeLeaderDimension", "Leader Dimension", TPicture::LeaderDimension, B, D) {}
TChangeDatumDimension::TChangeDatumDimension(THandle B, THandle D)
    : TDimensionDialog(F::Datum, "ChangeDatumDimension", "Datum Dimension", TPicture::DatumDimension, B, D) {}
TChangeBaselineDimension::TChangeBaselineDimension(THandle B, THandle D)
    : TDimensionDialog(F::Baseline, "ChangeBaselineDimension", "Baseline Dimension", TPicture::BaselineDimension, B,
                       D) {}
TChangeCenterDimension::TChangeCenterDimension(THandle B, THandle D)
    : TDimensionDialog(F::Center, "ChangeCenterDimension", "Center Dimension", TPicture::CenterDimension, B, D) {}

}  // namespace dorvatz

using namespace dorvatz;

DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeLinearDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TLinearChangeDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeAngularDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TAngularChangeDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeRadialDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TRadialChangeDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeLeaderDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TChangeLeaderDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeDatumDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TChangeDatumDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeBaselineDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TChangeBaselineDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeCenterDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TChangeCenterDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeLinearDiameterDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TLinearDiameterChangeDimension>(B, D);
}
DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeRadialDiameterDimensionDialog(PcbApiHandle B, PcbApiHandle D) {
    return RunChangeDialogEntry<TRadialDiameterChangeDimension>(B, D);
}
