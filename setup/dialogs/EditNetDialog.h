// The "Edit Net" dialog: a net's name, the colour of its connection lines, whether they are
// hidden, and which component pins belong to it (moved between "Pins in other nets" and
// "Pins in net"). OK refuses a name another net bears in any case; it then moves the pins
// that changed side and writes the net's fields, each change announced to the robots.
#pragma once

#include "model/base/BaseType.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"

namespace platform {
class TButton;
class TCheckBox;
class TEdit;
class TListBox;
class TMenuItem;
}  // namespace platform

namespace trazelle {

class TBoard;
class TNet;

// A box showing one colour; a click asks the user for another.
class TColorBox : public platform::TCustomControl {
public:
    explicit TColorBox(platform::TComponent* AOwner);
    void Paint(platform::HDC Dc) override;
    Cardinal Value = 0;
};

class TEditNet : public platform::TForm {
public:
    TEditNet(platform::TComponent* AOwner, TNet* ANet, TBoard* ABoard);
    void LoadFromNet();
    void ApplyToNet();
    void UpdateButtons();
    // From the other nets into the net (Add) or back.
    void MoveSelected(bool Add);
    void MoveAll(bool Add);
    bool PinsChanged() const { return FPinsChanged; }
    bool CloseQuery() override;

    TNet* Net;
    TBoard* Board;
    platform::TListBox* List_NonNetPins;
    platform::TListBox* List_NetPins;
    platform::TButton* Button_AddSingle;
    platform::TButton* Button_AddAll;
    platform::TButton* Button_RemoveSingle;
    platform::TButton* Button_RemoveAll;
    platform::TMenuItem* AddOne1;
    platform::TMenuItem* AddAll1;
    platform::TMenuItem* RemoveOne1;
    platform::TEdit* Edit_NetName;
    TColorBox* Edit_NetColor;
    platform::TCheckBox* CheckBox_Hide;

private:
    void AfterMove(platform::TListBox* Source, Integer Index);
    bool FPinsChanged = false;
};

// True when the user pressed OK (the net then holds the changes).
bool RunEditNetDialog(platform::TComponent* Owner, TNet& Net, TBoard* Board);

}  // namespace trazelle
