/*
 * Builds the named and placed controls the setup dialogs are made of, and adds two colour shifts
 * for drawing. Each control builder makes the parent the owner as well, so the returned pointer is
 * for further setup and not for the caller to delete.
 */
#include "setup/dialogs/SetupForms.h"

#include "platform/gui/Menus.h"

#include <algorithm>

namespace trazelle {

using namespace platform;

TLabel* AddLabel(TWinControl* Parent, const std::string& Name, const std::string& Caption, Integer X, Integer Y,
                 Integer W) {
    auto* L = new TLabel(Parent);
    L->SetName(Name);
    L->SetParent(Parent);
    L->SetCaption(Caption);
    // Lowers the text so that a label and an edit given the same Y line up: for Y 20 the label
    // spans 23 to 40 beside an edit spanning 20 to 41.
    L->SetBounds(X, Y + 3, W, 17);
    return L;
}

TEdit* AddEdit(TWinControl* Parent, const std::string& Name, Integer X, Integer Y, Integer W) {
    auto* E = new TEdit(Parent);
    E->SetName(Name);
    E->SetParent(Parent);
    E->SetText("");
    E->SetBounds(X, Y, W, 21);
    return E;
}

TButton* AddButton(TWinControl* Parent, const std::string& Name, const std::string& Caption, Integer X, Integer Y,
                   Integer W, Integer H) {
    auto* B = new TButton(Parent);
    B->SetName(Name);
    B->SetParent(Parent);
    B->SetCaption(Caption);
    B->SetBounds(X, Y, W, H);
    return B;
}

TCheckBox* AddCheckBox(TWinControl* Parent, const std::string& Name, const std::string& Caption, Integer X, Integer Y,
                       Integer W) {
    auto* C = new TCheckBox(Parent);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetCaption(Caption);
    C->SetBounds(X, Y, W, 19);
    return C;
}

TComboBox* AddComboBox(TWinControl* Parent, const std::string& Name, Integer X, Integer Y, Integer W,
                       const std::vector<std::string>& Items, bool DropList) {
    auto* C = new TComboBox(Parent);
    C->SetName(Name);
    C->SetParent(Parent);
    // A drop-down list limits the user to Items, while the other style also accepts typed text. No
    // item is selected here; that is left to the caller.
    C->Style = DropList ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown;
    for (const std::string& I : Items) C->Items().Add(I);
    C->SetBounds(X, Y, W, 21);
    return C;
}

TGroupBox* AddGroupBox(TWinControl* Parent, const std::string& Name, const std::string& Caption, Integer X, Integer Y,
                       Integer W, Integer H) {
    auto* G = new TGroupBox(Parent);
    G->SetName(Name);
    G->SetParent(Parent);
    G->SetCaption(Caption);
    G->SetBounds(X, Y, W, H);
    return G;
}

TListBox* AddMemberList(TWinControl* Parent, const std::string& Name, Integer X, Integer Y, Integer W, Integer H) {
    auto* L = new TListBox(Parent);
    L->SetName(Name);
    L->SetParent(Parent);
    // With sorting on, a row's index need not match the order of adding, so look members up by
    // their text.
    L->SetSorted(true);
    L->SetMultiSelect(true);
    L->SetBounds(X, Y, W, H);
    return L;
}

void AddOkCancel(TForm* Form, const std::string& OkName, const std::string& CancelName, TButton** Ok,
                 TButton** Cancel) {
    // The form's size must be set before this call, as both positions come from it. For a client
    // width of 300, OK starts at 124 and Cancel at 212, ending 8 short of the edge.
    const Integer Y = Form->ClientHeight() - 35;
    const Integer X = Form->ClientWidth() - 8 - 2 * 80 - 8;
    TButton* O = AddButton(Form, OkName, "OK", X, Y, 80);
    O->ModalResult = mrOk;
    O->Default = true;
    TButton* C = AddButton(Form, CancelName, "Cancel", X + 88, Y, 80);
    C->ModalResult = mrCancel;
    C->Cancel = true;
    if (Ok) *Ok = O;
    if (Cancel) *Cancel = C;
}

TMenuItem* AddMenuItem(TPopupMenu* Menu, const std::string& Name, const std::string& Caption,
                       std::function<void()> Action) {
    auto* I = new TMenuItem(Menu->Owner());
    if (!Name.empty()) I->SetName(Name);
    I->Caption = Caption;
    // Without an action the item gets no handler, as calling an empty function would throw. The
    // lambda holds its own copy of Action, since the parameter is gone by the time of a click.
    if (Action) I->OnClick = [Action](TObject*) { Action(); };
    Menu->Items()->Add(I);
    return I;
}

void PopupAtControl(TPopupMenu* Menu, TControl* Control) {
    if (!Menu || !Control) return;
    // The menu opens at the control's top-left corner.
    const platform::TPoint P = Control->ClientToScreen(platform::TPoint{0, 0});
    Menu->Popup(P.X, P.Y);
}

namespace {
// Each channel is shifted and clamped on its own, so none spills into its neighbour: 250,100,10
// with 20 gives 255,120,30, and with -20 gives 230,80,0.
COLORREF ShiftChannels(COLORREF Color, Integer Amount) {
    const auto Channel = [&](Integer Shift) {
        return static_cast<Byte>(std::clamp<Integer>(static_cast<Integer>((Color >> Shift) & 0xFF) + Amount, 0, 255));
    };
    return static_cast<COLORREF>(Channel(0) | (Channel(8) << 8) | (Channel(16) << 16));
}
}  // namespace

COLORREF DarkenRGB(COLORREF Color, Integer Amount) { return ShiftChannels(Color, -Amount); }
COLORREF LightenRGB(COLORREF Color, Integer Amount) { return ShiftChannels(Color, Amount); }

}  // namespace trazelle
