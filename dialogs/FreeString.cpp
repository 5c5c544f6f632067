#include "dialogs/FreeString.h"

namespace dorvatz {

TPaletteImage FreeStringPicture() {
    TPaletteImage I = MakePaletteImage(120, 72, StockPalette());
    // A text on its baseline, with its height and its stroke width marked.
    FillBox(I, 20, 18, 28, 52, InkBlack);  // the stem of a "T"
    FillBox(I, 8, 14, 40, 20, InkBlack);  // its bar
    FillBox(I, 52, 30, 58, 52, InkBlack);  // an "i"
    FillBox(I, 52, 22, 58, 26, InkBlack);
    DrawLine(I, 4, 54, 80, 54, InkShadow);  // the baseline
    FillBox(I, 3, 53, 5, 55, InkRed);  // the location
    DrawLine(I, 90, 14, 90, 54, InkBlue);  // the height
    DrawArrowHead(I, 90, 14, 0, -1, InkBlue);
    DrawArrowHead(I, 90, 54, 0, 1, InkBlue);
    DrawLine(I, 20, 62, 28, 62, InkRed);  // the stroke width
    DrawArrowHead(I, 20, 62, -1, 0, InkRed);
    DrawArrowHead(I, 28, 62, 1, 0, InkRed);
    return I;
}

TChangeString::TChangeString(THandle Board, THandle TextHandle)
    : TLibraryDialog("ChangeString", " String "), FBoard(Board), FText(TextHandle) {
    FBoard.Transfer(DirectionRead);
    FText.Transfer(DirectionRead);
    ApplyThemeFormColor();
    SetClientWidth(470);
    SetClientHeight(290);
    TFormRows Rows(*this, 8, 10, 80, 170);
    Text = &Rows.Field<TTeThemeComboBox>("Text", "Text");
    Text->Style = platform::TComboBoxStyle::csDropDown;
    Text->SetSorted(true);
    StringHeight = &Rows.Field<TTeThemeEdit>("StringHeight", "Height");
    StringWidth = &Rows.Field<TTeThemeEdit>("StringWidth", "Width");
    Rotation = &Rows.Field<TTeThemeEdit>("Rotation", "Rotation");
    XLocation = &Rows.Field<TTeThemeEdit>("XLocation", "Location X:");
    YLocation = &Rows.Field<TTeThemeEdit>("YLocation", "Y:");
    platform::TGroupBox& Properties = AddGroup(*this, "PropertiesGroup", "Properties", 270, 90, 192, 150);
    TFormRows Props(Properties, 8, 18, 50, 120);
    Layer = &Props.Field<TTeThemeComboBox>("Layer", "Layer");
    Font = &Props.Field<TTeThemeComboBox>("Font", "Font");
    Mirror = &Props.Check<TTeThemeCheckBox>("Mirror", "Mirror");
    Locked = &Props.Check<TTeThemeCheckBox>("Locked", "Locked");
    // Kept outside the visible area: the selection goes back as it was unless a script sets it.
    Selection = new TTeThemeCheckBox(this);
    Selection->SetName("Selection");
    Selection->SetCaption("Selection");
    Selection->SetParent(this);
    Selection->SetBounds(8, 1000, 100, 20);
    Picture = new platform::TImage(this);
    Picture->SetName("Image1");
    Picture->SetParent(this);
    Picture->SetBounds(290, 10, 120, 72);
    TPaletteImage P = FreeStringPicture();
    RecolorButtonGlyph(P);
    Picture->SetBitmap(PaletteImageBitmap(P));
    AddOkCancel(*this);
    FinishForm();
}

void TChangeString::SetState_AllControls() {
    const bool Imperial = FBoard.Imperial();
    SetSpecialStringCombo(*Text, FText.GetText());
    SetCoordEdit(*StringHeight, FText.Height, Imperial);
    SetCoordEdit(*StringWidth, FText.Width, Imperial);
    SetRealEdit(*Rotation, FText.Rotation);
    SetLocationEdit(*XLocation, FText.X, FBoard.OriginX, Imperial);
    SetLocationEdit(*YLocation, FText.Y, FBoard.OriginY, Imperial);
    SetFontCombo(*Font, static_cast<Integer>(FText.Font));
    SetPrimitiveLayerCombo(*Layer, FText.Layer, FView);
    SetCheck(*Mirror, FText.Mirror != 0);
    SetCheck(*Locked, FText.Moveable == 0);
    SetCheck(*Selection, FText.GetSelected());
}

void TChangeString::GetState_AllControls() {
    const bool Imperial = FBoard.Imperial();
    std::string S = FText.GetText();
    GetComboText(*Text, S);
    FText.SetText(S);
    GetCoordEdit(*StringHeight, FText.Height, Imperial);
    GetCoordEdit(*StringWidth, FText.Width, Imperial);
    GetRealEdit(*Rotation, FText.Rotation);
    GetLocationEdit(*XLocation, FText.X, FBoard.OriginX, Imperial);
    GetLocationEdit(*YLocation, FText.Y, FBoard.OriginY, Imperial);
    Integer F = static_cast<Integer>(FText.Font);
    GetFontCombo(*Font, F);
    FText.Font = static_cast<std::uint32_t>(F) & 0xFFFF;
    GetLayerCombo(*Layer, FText.Layer);
    bool Value = FText.Mirror != 0;
    GetCheck(*Mirror, Value);
    FText.SetMirror(Value);
    Value = FText.Moveable == 0;
    GetCheck(*Locked, Value);
    FText.SetMoveable(!Value);
    Value = FText.GetSelected();
    GetCheck(*Selection, Value);
    FText.SetSelected(Value);
    FBoard.Transfer(DirectionWrite);
    FText.Transfer(DirectionWrite);
}

}  // namespace dorvatz

DORVATZ_EXPORT std::int32_t DORVATZ_RunChangeStringDialog(PcbApiHandle Board, PcbApiHandle Text) {
    using namespace dorvatz;
    return RunChangeDialogEntry<TChangeString>(Board, Text);
}
