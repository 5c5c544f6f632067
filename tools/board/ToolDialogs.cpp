/*
 * Builds two modal forms in code and turns their radio buttons into kinds and codes for the
 * alignment and text placing routines. Each Run function shows its form, leaves without change
 * unless OK closed it, reads the choice through the form's accessors and calls the routine. Zero
 * stands for no change along the whole path, and the tables must stay in step with the order of
 * the items and codes.
 */
#include "tools/board/ToolDialogs.h"

#include "platform/gui/StdCtrls.h"
#include "tools/board/Alignment.h"
#include "tools/board/TextAutoPosition.h"

#include <string>

namespace trazelle {

namespace {

// The OK and Cancel buttons of a form, side by side at the bottom right.
void MakeButtons(platform::TForm* Form, const char* OkName, const char* CancelName, Integer Left, Integer Top,
                 platform::TButton*& Ok, platform::TButton*& Cancel) {
    Ok = platform::MakeNamedControl<platform::TButton>(Form, Form, OkName, "OK", Left, Top, 75, 25);
    Ok->ModalResult = platform::mrOk;
    Ok->Default = true;
    // The button is 75 wide and the gap 6: with Left = 160, Cancel spans 241 to 316, level with
    // the right edge of the right-hand group (166 + 150).
    Cancel = platform::MakeNamedControl<platform::TButton>(Form, Form, CancelName, "Cancel", Left + 81, Top, 75, 25);
    Cancel->ModalResult = platform::mrCancel;
    Cancel->Cancel = true;
}

// The kinds of the radio groups' items after the first ("no change").
constexpr Byte HorizontalKinds[] = {akLeft, akCenterHorizontal, akRight, akSpreadHorizontal};
constexpr Byte VerticalKinds[] = {akTop, akCenterVertical, akBottom, akSpreadVertical};

// Item 0 and an index outside 1 to 4 give 0. Item 3 of the horizontal group, Right, reads
// Kinds[2], akRight, so table order and item order must agree.
Byte KindOf(const platform::TRadioGroup& Group, const Byte (&Kinds)[4]) {
    const Integer Index = Group.ItemIndex();
    return Index >= 1 && Index <= 4 ? Kinds[Index - 1] : 0;
}

// The button names' suffixes and the accelerators of the nine positions, by code - 1: the
// buttons stand in a three by three square as on a numeric keypad.
struct TPositionButton {
    const char* Suffix;
    const char* Designator;
    const char* Comment;
    Integer Column, Row;
};
// Listed column by column, since the codes run down the left column first: code 4 is entry 3, TC,
// at column 1, row 0.
constexpr TPositionButton PositionButtons[9] = {
    {"TL", "&1", "&q", 0, 0}, {"CL", "&4", "&r", 0, 1}, {"BL", "&7", "&u", 0, 2},
    {"TC", "&2", "&w", 1, 0}, {"CC", "&5", "&t", 1, 1}, {"BC", "&8", "&i", 1, 2},
    {"TR", "&3", "&e", 2, 0}, {"CR", "&6", "&y", 2, 1}, {"BR", "&9", "&o", 2, 2},
};

// Taking a reference to an array of nine lets the compiler reject an array of another length. Zero
// comes back when no button is checked.
Byte CheckedCode(platform::TRadioButton* const (&Buttons)[9]) {
    for (Byte I = 0; I < 9; ++I)
        if (Buttons[I]->Checked()) return I + 1;
    return 0;
}

}  // namespace

TAlignComponentsDialog::TAlignComponentsDialog(platform::TComponent* AOwner) : TForm(AOwner) {
    SetName("AlignComponentsDialog");
    SetCaption(" Align Components");
    SetBounds(0, 0, 330, 220);
    RadioGroupHorizontalAlignment = platform::MakeNamedControl<platform::TRadioGroup>(
        this, this, "RadioGroupHorizontalAlignment", "Horizontal", 8, 8, 150, 140);
    // These items line up with HorizontalKinds after the first; inserting or reordering one here
    // needs the same change there.
    for (const char* Item : {"&No Change", "&Left", "&Center", "&Right", "&Space equally"})
        RadioGroupHorizontalAlignment->Items().Add(Item);
    RadioGroupHorizontalAlignment->SetItemIndex(0);
    RadioGroupVerticalAlignment = platform::MakeNamedControl<platform::TRadioGroup>(
        this, this, "RadioGroupVerticalAlignment", "Vertical", 166, 8, 150, 140);
    for (const char* Item : {"No chan&ge", "&Top", "C&enter", "&Bottom", "Space e&qually"})
        RadioGroupVerticalAlignment->Items().Add(Item);
    RadioGroupVerticalAlignment->SetItemIndex(0);
    MakeButtons(this, "OK", "Cancel", 160, 160, OK, Cancel);
}

Byte TAlignComponentsDialog::HorizontalKind() const { return KindOf(*RadioGroupHorizontalAlignment, HorizontalKinds); }

Byte TAlignComponentsDialog::VerticalKind() const { return KindOf(*RadioGroupVerticalAlignment, VerticalKinds); }

void RunAlignDialogAndAlign(TBoard& Board, IPCBGraphicalViewInterface* View) {
    Byte Horizontal = 0, Vertical = 0;
    {
        TAlignComponentsDialog Dialog(nullptr);
        if (Dialog.ShowModal() != platform::mrOk) return;
        Horizontal = Dialog.HorizontalKind();
        Vertical = Dialog.VerticalKind();
    }
    // The dialog is gone before a centring kind asks for its component.
    if (Horizontal) AlignSelectedComponents(Board, View, Horizontal);
    // Runs after the horizontal pass, on positions which that pass may have changed.
    if (Vertical) AlignSelectedComponents(Board, View, Vertical);
}

TAutoposition::TAutoposition(platform::TComponent* AOwner) : TForm(AOwner) {
    SetName("Autoposition");
    SetCaption(" Component Text Position");
    SetBounds(0, 0, 330, 230);
    gbDesignator =
        platform::MakeNamedControl<platform::TGroupBox>(this, this, "gbDesignator", "&Designator", 8, 8, 150, 150);
    GroupBox1 = platform::MakeNamedControl<platform::TGroupBox>(this, this, "GroupBox1", "&Comment", 166, 8, 150, 150);
    for (int I = 0; I < 9; ++I) {
        const TPositionButton& P = PositionButtons[I];
        // Buttons step 44 across and 30 down: code 8 (CR, column 2, row 1) lands at Left = 100,
        // Top = 50. The last row ends at 80 + 17 = 97, above the no-change button at 116.
        const Integer Left = 12 + P.Column * 44, Top = 20 + P.Row * 30;
        Designator[I] = platform::MakeNamedControl<platform::TRadioButton>(
            this, gbDesignator, (std::string("rbDesignator") + P.Suffix).c_str(), P.Designator, Left, Top, 40, 17);
        Comment[I] = platform::MakeNamedControl<platform::TRadioButton>(
            this, GroupBox1, (std::string("rbComment") + P.Suffix).c_str(), P.Comment, Left, Top, 40, 17);
    }
    rbDesignatorNC = platform::MakeNamedControl<platform::TRadioButton>(this, gbDesignator, "rbDesignatorNC",
                                                                        "&No Change", 12, 116, 120, 17);
    rbCommentNC = platform::MakeNamedControl<platform::TRadioButton>(this, GroupBox1, "rbCommentNC", "No C&hange", 12,
                                                                     116, 120, 17);
    // Checked at the start so that OK without a choice gives code 0 for both texts and moves
    // nothing.
    rbDesignatorNC->SetChecked(true);
    rbCommentNC->SetChecked(true);
    MakeButtons(this, "ButtonOK", "ButtonCancel", 160, 170, ButtonOK, ButtonCancel);
}

Byte TAutoposition::DesignatorCode() const { return rbDesignatorNC->Checked() ? 0 : CheckedCode(Designator); }

Byte TAutoposition::CommentCode() const { return rbCommentNC->Checked() ? 0 : CheckedCode(Comment); }

void RunAutopositionDialog(TBoard& Board) {
    TAutoposition Dialog(nullptr);
    if (Dialog.ShowModal() != platform::mrOk) return;
    const Byte Designator = Dialog.DesignatorCode(), Comment = Dialog.CommentCode();
    // The flags follow from the codes, comment before designator in this argument list: designator
    // 5 with the comment on no change passes 5, 0, true, false.
    AutopositionSelectedTexts(Board, Designator, Comment, Comment == 0, Designator == 0);
}

}  // namespace trazelle
