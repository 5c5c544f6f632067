// The board tools' own dialogs: the choice of horizontal and vertical alignment, and the
// positions of the designator and comment texts. Plain modal forms, so that an answers file
// (by form and control name) and the headless host drive them as they drive any other form.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Forms.h"

namespace platform {
class TButton;
class TGroupBox;
class TRadioButton;
class TRadioGroup;
}  // namespace platform

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// " Align Components": one radio group per direction, both on "no change" at first.
class TAlignComponentsDialog : public platform::TForm {
public:
    explicit TAlignComponentsDialog(platform::TComponent* AOwner);

    // The arrangement kind of the chosen item (an akXxx value), 0 for no change.
    Byte HorizontalKind() const;
    Byte VerticalKind() const;

    platform::TRadioGroup* RadioGroupHorizontalAlignment;
    platform::TRadioGroup* RadioGroupVerticalAlignment;
    platform::TButton* OK;
    platform::TButton* Cancel;
};

// Shows the dialog; on OK aligns the selected components horizontally, then vertically.
void RunAlignDialogAndAlign(TBoard& Board, IPCBGraphicalViewInterface* View);

// " Component Text Position": nine position buttons and "no change" for each of the two texts,
// both on "no change" at first.
class TAutoposition : public platform::TForm {
public:
    explicit TAutoposition(platform::TComponent* AOwner);

    // The position code (1 .. 9) of the checked button of a group, 0 for no change.
    Byte DesignatorCode() const;
    Byte CommentCode() const;

    platform::TGroupBox* gbDesignator;
    platform::TGroupBox* GroupBox1;
    platform::TRadioButton* Designator[9];  // by code - 1
    platform::TRadioButton* Comment[9];
    platform::TRadioButton* rbDesignatorNC;
    platform::TRadioButton* rbCommentNC;
    platform::TButton* ButtonOK;
    platform::TButton* ButtonCancel;
};

// Shows the dialog; on OK places the texts of the selected components as chosen.
void RunAutopositionDialog(TBoard& Board);

}  // namespace trazelle
