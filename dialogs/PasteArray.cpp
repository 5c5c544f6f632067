/*
 * Edits the repeat settings of an array paste, which live in the system options record. The
 * constructor reads the board and the options and builds four groups of controls; the board
 * supplies the unit in which the X and Y spacings are shown and read. Choosing circular or linear
 * greys the fields of the other kind. Reading the controls back stores every setting, including
 * those of the kind not chosen, and then writes both records.
 */
#include "dialogs/PasteArray.h"

namespace dorvatz {

namespace {
// A caption label and an edit in a row of a group; answers the edit and sets the label.
TTeThemeEdit& LabelledEdit(platform::TWinControl& Parent, platform::TComponent* Owner, const char* Name,
                           const char* LabelName, const char* Caption, Integer Top, platform::TLabel*& Label) {
    // The label goes back through the reference so that the caller can grey it together with its
    // edit. Both controls get Owner as owner and Parent as parent, so they sit in the group but
    // belong to the dialog.
    Label = new platform::TLabel(Owner);
    Label->SetName(LabelName);
    Label->SetParent(&Parent);
    Label->SetCaption(Caption);
    // The label sits 3 pixels below the top of the edit, which brings its text level with the
    // typed text: for Top 20 the label starts at 23.
    Label->SetBounds(10, Top + 3, 110, 16);
    auto* E = new TTeThemeEdit(Owner);
    E->SetName(Name);
    E->SetParent(&Parent);
    E->SetBounds(124, Top, 100, 22);
    return *E;
}
}  // namespace

TSetupPasteArray::TSetupPasteArray(THandle Board, bool NoText)
    : TLibraryDialog("SetupPasteArray", "Setup Paste Array"), FBoard(Board) {
    FBoard.Transfer(DirectionRead);
    FOptions.Transfer(DirectionRead);
    BorderIcons = 0;
    SetClientWidth(490);
    SetClientHeight(250);
    // Receives the Item Count label, which is not needed again because that field is not greyed in
    // this dialog.
    platform::TLabel* Unused = nullptr;
    platform::TGroupBox& Placement = AddGroup(*this, "PlacementGroup", " &Placement  Varaibles ", 8, 8, 236, 80);
    ItemCount = &LabelledEdit(Placement, this, "ItemCount", "ItemCountLabel", "Item Count", 20, Unused);
    TextIncrement =
        &LabelledEdit(Placement, this, "TextIncrement", "TextIncrementLabel", "Text Increment", 48, TextIncrementLabel);
    platform::TGroupBox& Type = AddGroup(*this, "ArrayTypeGroup", " &Array Type ", 8, 96, 236, 70);
    // Both radio buttons have the same group box as parent, which makes them exclude each other.
    CircularArray = new TTeThemeRadioButton(this);
    CircularArray->SetName("CircularArray");
    CircularArray->SetCaption("Circular");
    CircularArray->SetParent(&Type);
    CircularArray->SetBounds(10, 20, 200, 20);
    LinearArray = new TTeThemeRadioButton(this);
    LinearArray->SetName("LinearArray");
    LinearArray->SetCaption("Linear");
    LinearArray->SetParent(&Type);
    LinearArray->SetBounds(10, 42, 200, 20);
    platform::TGroupBox& Circular = AddGroup(*this, "CircularGroup", " Ci&rcular Array ", 252, 8, 232, 80);
    RotateItemToMatch = new TTeThemeCheckBox(this);
    RotateItemToMatch->SetName("RotateItemToMatch");
    RotateItemToMatch->SetCaption("Rotate Item to Match");
    RotateItemToMatch->SetParent(&Circular);
    RotateItemToMatch->SetBounds(10, 20, 200, 20);
    CircularSpacing = &LabelledEdit(Circular, this, "CircularSpacing", "CircularSpacingLabel", "Spacing (degrees)", 46,
                                    CircularSpacingLabel);
    platform::TGroupBox& Linear = AddGroup(*this, "LinearGroup", " &Linear Array ", 252, 96, 232, 80);
    LinearXSpacing = &LabelledEdit(Linear, this, "LinearXSpacing", "XSpacingLabel", "X-Spacing", 20, XSpacingLabel);
    LinearYSpacing = &LabelledEdit(Linear, this, "LinearYSpacing", "YSpacingLabel", "Y-Spacing", 48, YSpacingLabel);
    // Both buttons share one handler, which looks at the state of the buttons and not at which one
    // was clicked.
    CircularArray->OnClick = [this](platform::TObject*) { ArrayTypeClick(); };
    LinearArray->OnClick = [this](platform::TObject*) { ArrayTypeClick(); };
    // ArrayTypeClick leaves these two controls alone, so they stay greyed when the array type
    // changes.
    if (NoText) {
        TextIncrement->SetEnabled(false);
        TextIncrementLabel->SetEnabled(false);
    }
    AddOkCancel(*this);
    FinishForm();
}

void TSetupPasteArray::ArrayTypeClick() {
    // Circular alone decides, linear being its opposite. When it is checked, the rotate box and
    // the spacing in degrees are enabled and the X and Y spacings are greyed with their labels;
    // when it is not, the reverse holds.
    const bool Circular = CircularArray->Checked();
    RotateItemToMatch->SetEnabled(Circular);
    CircularSpacing->SetEnabled(Circular);
    CircularSpacingLabel->SetEnabled(Circular);
    LinearXSpacing->SetEnabled(!Circular);
    LinearYSpacing->SetEnabled(!Circular);
    XSpacingLabel->SetEnabled(!Circular);
    YSpacingLabel->SetEnabled(!Circular);
}

void TSetupPasteArray::SetState_AllControls() {
    SetIntEdit(*ItemCount, FOptions.RepeatCountDefault);
    SetEditText(*TextIncrement, ShortText(FOptions.RepeatInc));
    SetRealEdit(*CircularSpacing, FOptions.RepeatDegrees);
    SetCheck(*RotateItemToMatch, FOptions.RepeatRotateItem != 0);
    // Lengths are shown in the board's unit, and GetState_AllControls must pass the same unit when
    // it reads them.
    SetLengthEdit(*LinearXSpacing, FOptions.RepeatX, FBoard.Imperial());
    SetLengthEdit(*LinearYSpacing, FOptions.RepeatY, FBoard.Imperial());
    CircularArray->SetChecked(FOptions.RepeatCircular != 0);
    // Clearing one radio button does not check the other, so linear has to be checked explicitly
    // or neither would be chosen.
    if (!CircularArray->Checked()) LinearArray->SetChecked(true);
    // Called directly so that the greyed fields fit the loaded type without relying on a click
    // event.
    ArrayTypeClick();
}

void TSetupPasteArray::GetState_AllControls() {
    // The count passes through a local that starts from the stored value, so the field's reader is
    // handed the current setting and not an arbitrary number.
    Integer Count = FOptions.RepeatCountDefault;
    GetIntEdit(*ItemCount, Count);
    FOptions.RepeatCountDefault = Count;
    // The record keeps the increment as a short string, so it is converted to a std::string for
    // the edit helper and then converted back.
    std::string Increment = ShortText(FOptions.RepeatInc);
    GetEditText(*TextIncrement, Increment);
    SetShortText(FOptions.RepeatInc, Increment);
    GetRealEdit(*CircularSpacing, FOptions.RepeatDegrees);
    // The record holds a number and the check box helper works on a bool, hence the conversion
    // both ways; what is stored is 0 or 1.
    bool Rotate = FOptions.RepeatRotateItem != 0;
    GetCheck(*RotateItemToMatch, Rotate);
    FOptions.RepeatRotateItem = Rotate ? 1 : 0;
    // Typed lengths are read in the unit of this dialog's board.
    GetLengthEdit(*LinearXSpacing, FOptions.RepeatX, FBoard.Imperial());
    GetLengthEdit(*LinearYSpacing, FOptions.RepeatY, FBoard.Imperial());
    // One flag stands for both radio buttons: 1 for circular, 0 for linear.
    FOptions.RepeatCircular = CircularArray->Checked() ? 1 : 0;
    FBoard.Transfer(DirectionWrite);
    FOptions.Transfer(DirectionWrite);
}

}  // namespace dorvatz

DORVATZ_EXPORT std::uint8_t DORVATZ_RunSetupPasteArrayDialog(PcbApiHandle Board, std::uint8_t NoText) {
    using namespace dorvatz;
    return GuardedEntry<std::uint8_t>(0, [&]() -> std::uint8_t {
        auto Form = MakeDialog<TSetupPasteArray>(Board, NoText != 0);
        // The settings themselves are not returned; the caller finds them in the system options
        // after a 1.
        return Form->RunDialog() ? 1 : 0;
    });
}
