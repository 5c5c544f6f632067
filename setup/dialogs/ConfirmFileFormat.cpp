#include "setup/dialogs/ConfirmFileFormat.h"

#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"

namespace trazelle {

namespace {

template <class T>
T* Make(platform::TWinControl* Parent, const char* Name, const std::string& Caption, Integer Top, Integer Height = 17) {
    auto* C = new T(Parent->Owner() ? Parent->Owner() : Parent);
    C->SetName(Name);
    C->SetCaption(Caption);
    C->SetParent(Parent);
    C->SetBounds(16, Top, 400, Height);
    return C;
}

}  // namespace

TConfirmFileFormatForm::TConfirmFileFormatForm(platform::TComponent* AOwner, TBoard& ABoard)
    : TForm(AOwner), Board(ABoard) {
    SetName("ConfirmFileFormatForm");
    SetCaption(" File Format");
    SetBounds(0, 0, 440, 330);
    IntroLabel = Make<platform::TLabel>(this, "IntroLabel", "This file was loaded using the format..", 8);
    auto* Group = new platform::TGroupBox(this);
    Group->SetName("TeThemeGroupBox1");
    Group->SetCaption(" Which format do you wish to use to save this file? ");
    Group->SetParent(this);
    Group->SetBounds(8, 32, 424, 250);
    Binary5RB = Make<platform::TRadioButton>(Group, "Binary5RB", "PCB Binary Version 5.0 (KVX)", 20);
    WarningLabel4 = Make<platform::TLabel>(
        Group, "WarningLabel4",
        "All data will be saved in binary form, using the Version 5.0 (KVX) format. \r\nThis is the recommended "
        "option.",
        38, 28);
    Binary4RB = Make<platform::TRadioButton>(Group, "Binary4RB", "PCB Binary Version 4.0 (Oxbel)", 72);
    WarningLabel1 = Make<platform::TLabel>(
        Group, "WarningLabel1",
        "All data will be saved in binary form, using the Version 4.0 (Oxbel) format. \r\nConsequently, some data "
        "may be lost.",
        90, 28);
    Binary3RB = Make<platform::TRadioButton>(Group, "Binary3RB", "PCB Binary Version 3.0 (PCB 3.X)", 124);
    WarningLabel2 = Make<platform::TLabel>(
        Group, "WarningLabel2",
        "Data will be saved in binary form, using the Version 3.x format. \r\nConsequently, some data may be lost.",
        142, 28);
    Ascii4RB = Make<platform::TRadioButton>(Group, "Ascii4RB", "PCB ASCII Version 5.0 (Oxbel)", 176);
    WarningLabel3 = Make<platform::TLabel>(
        Group, "WarningLabel3", "All data will be saved in a text file, using the Version 5.0 format.", 194, 28);
    for (auto [Button, Name, Result] : {std::tuple{&OkButton, "OkButton", platform::mrOk},
                                        std::tuple{&CancelButton, "CancelButton", platform::mrCancel}}) {
        auto* B = new platform::TButton(this);
        B->SetName(Name);
        B->SetCaption(Result == platform::mrOk ? "OK" : "Cancel");
        B->ModalResult = Result;
        B->Default = Result == platform::mrOk;
        B->Cancel = Result == platform::mrCancel;
        B->SetParent(this);
        B->SetBounds(Result == platform::mrOk ? 264 : 352, 292, 80, 25);
        *Button = B;
    }
}

bool RunConfirmFileFormatDialog(TBoard& Board, std::string& Kind) {
    if (!platform::SameText(Kind, "Binary") || Board.IsCurrentFileHeader()) return true;
    const bool Library = Board.GetDocumentKind() == 1;
    TConfirmFileFormatForm Form(nullptr, Board);
    Form.Binary4RB->SetChecked(true);
    Form.IntroLabel->SetCaption("This file was loaded using the format " + Board.FileHeader);
    if (Library) {
        Form.Binary5RB->SetCaption("PCB Library Version 5.0 (KVX)");
        Form.Binary4RB->SetCaption("PCB Library Version 4.0 (Oxbel)");
        Form.Binary3RB->SetCaption("PCB Library Version 3.0 (3.x)");
        Form.Ascii4RB->Hide();
        Form.WarningLabel3->Hide();
    } else {
        Form.Binary5RB->SetCaption("PCB Binary Version 5.0 (KVX)");
        Form.Binary4RB->SetCaption("PCB Binary Version 4.0 (Oxbel)");
        Form.Binary3RB->SetCaption("PCB Binary Version 3.0 (3.x)");
        Form.Ascii4RB->SetCaption("PCB ASCII Version 5.0");
    }
    if (Form.ShowModal() != platform::mrOk) return false;
    std::string Chosen;
    const char* Family = Library ? " Library File" : " Binary File";
    if (Form.Binary5RB->Checked())
        Chosen = std::string("PCB 5.0") + Family;
    else if (Form.Binary4RB->Checked())
        Chosen = std::string("PCB 4.0") + Family;
    else if (Form.Binary3RB->Checked())
        Chosen = std::string("PCB 3.0") + Family;
    else if (Form.Ascii4RB->Checked() && !Library)
        Chosen = "PCB ASCII File";
    else
        return false;  // no format chosen: nothing is saved
    Kind = Chosen;
    Board.FileHeader = Kind.substr(0, platform::MaxShortStringLength);
    return true;
}

}  // namespace trazelle
