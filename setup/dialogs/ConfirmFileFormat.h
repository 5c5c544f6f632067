// The question in which format to save a board or library that was read from an older or
// other format when the user saves it with the generic kind "Binary". The answer becomes the
// save kind and the board's file-kind text. A form of the module's own, kept with the other
// dialogs above the file formats, which ask it when a save begins.
//
//     std::string Kind = "Binary";
//     if (!RunConfirmFileFormatDialog(Board, Kind)) return false;   // cancelled
//     // Kind is now e.g. "PCB 4.0 Binary File"
#pragma once

#include "platform/gui/Forms.h"

#include <string>

namespace platform {
class TButton;
class TLabel;
class TRadioButton;
}  // namespace platform

namespace trazelle {

class TBoard;

class TConfirmFileFormatForm : public platform::TForm {
public:
    // Library: the library buttons, no ASCII choice.
    TConfirmFileFormatForm(platform::TComponent* AOwner, TBoard& ABoard);

    TBoard& Board;
    platform::TLabel* IntroLabel;
    platform::TRadioButton* Binary5RB;
    platform::TRadioButton* Binary4RB;
    platform::TRadioButton* Binary3RB;
    platform::TRadioButton* Ascii4RB;
    platform::TLabel* WarningLabel1;
    platform::TLabel* WarningLabel2;
    platform::TLabel* WarningLabel3;
    platform::TLabel* WarningLabel4;
    platform::TButton* OkButton;
    platform::TButton* CancelButton;
};

// True without asking when Kind is not "Binary" (any case) or the board already has the file
// kind of the current format. Otherwise asks: false when the user cancels (Kind and the board
// unchanged); on OK Kind and the board's file-kind text become the chosen format's.
bool RunConfirmFileFormatDialog(TBoard& Board, std::string& Kind);

}  // namespace trazelle
