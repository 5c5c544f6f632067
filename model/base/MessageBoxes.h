// The module's message operations: every notice, warning, error and question the module shows
// goes through ShowClientMessageBoxPos. The box belongs to the host's main window and carries
// the host's captions; its buttons come from a fixed table of eleven kinds.
//
// A box is one request to the platform's message service (platform/core/MessageBox.h), which
// answers it from a test or headless script first, then from its presenter, then with the
// default button, and writes it to the transcript. On a display the server's presenter
// (server/EDAClientMessageBox.h) draws the box as the module's own message form.
//
// Header-only: the board model shows these boxes although the server library sits above it.
//
//     platform::ScriptMessageAnswer(platform::IDNO, "Confirm");
//     ConfirmYesNo("Delete the selected objects?");              // false
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/MessageBox.h"
#include "services/server/ModuleServices.h"

#include <string>

namespace trazelle {

// The kind of a message, and with it the icon.
enum TMessageKind : Byte { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// The button kinds, numbered as their bits in a button set.
enum TMessageButton : int {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
};
inline constexpr int MessageButtonKindCount = 11;

// A set of button kinds: bit n for kind n.
using TMessageButtons = Word;
constexpr TMessageButtons ButtonBit(TMessageButton B) { return static_cast<TMessageButtons>(1u << B); }
constexpr bool HasButton(TMessageButtons Set, TMessageButton B) { return (Set & ButtonBit(B)) != 0; }
inline constexpr TMessageButtons mbOKOnly = ButtonBit(mbOK);  // 4
inline constexpr TMessageButtons mbYesNo = ButtonBit(mbYes) | ButtonBit(mbNo);  // 3
inline constexpr TMessageButtons mbYesNoCancel = mbYesNo | ButtonBit(mbCancel);  // 11

struct TMessageButtonKind {
    const char* Name;  // control name
    const char* Caption;
    int ModalResult;  // 0 for Help, which does not close the box
};

inline constexpr TMessageButtonKind MessageButtonKinds[MessageButtonKindCount] = {
    {"Yes", "&Yes", 6},           {"No", "&No", 7},       {"OK", "OK", 1},
    {"Cancel", "Cancel", 2},      {"Abort", "&Abort", 3}, {"Retry", "&Retry", 4},
    {"Ignore", "&Ignore", 5},     {"All", "All", 8},      {"NoToAll", "NoToAll", 9},
    {"YesToAll", "YesToAll", 10}, {"Help", "&Help", 0},
};

// What closing the box without a button answers, as for any modal form.
inline constexpr int ClientMessageClosedResult = 2;

// The system icon of a kind (MB_ICON*), 0 for a custom message; and back.
constexpr platform::UINT MessageKindIcon(TMessageKind Kind) {
    switch (Kind) {
        case mtWarning: return platform::MB_ICONWARNING;
        case mtError: return platform::MB_ICONERROR;
        case mtInformation: return platform::MB_ICONINFORMATION;
        case mtConfirmation: return platform::MB_ICONQUESTION;
        default: return 0;
    }
}
constexpr TMessageKind MessageKindOfIcon(platform::UINT Icon) {
    switch (Icon & platform::MB_ICONMASK) {
        case platform::MB_ICONWARNING: return mtWarning;
        case platform::MB_ICONERROR: return mtError;
        case platform::MB_ICONINFORMATION: return mtInformation;
        case platform::MB_ICONQUESTION: return mtConfirmation;
        default: return mtCustom;
    }
}

// The default button (Enter): OK, else Yes, else Retry; -1 when the set holds none of them.
constexpr int DefaultMessageButton(TMessageButtons Set) {
    if (HasButton(Set, mbOK)) return mbOK;
    if (HasButton(Set, mbYes)) return mbYes;
    if (HasButton(Set, mbRetry)) return mbRetry;
    return -1;
}
// The cancel button (Esc): Cancel, else No, else OK; -1 when the set holds none of them.
constexpr int CancelMessageButton(TMessageButtons Set) {
    if (HasButton(Set, mbCancel)) return mbCancel;
    if (HasButton(Set, mbNo)) return mbNo;
    if (HasButton(Set, mbOK)) return mbOK;
    return -1;
}

// Every "&" doubled, so that a label shows each one literally.
inline std::string DoubleAmpersands(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (char C : Text) {
        Out += C;
        if (C == '&') Out += '&';
    }
    return Out;
}

// What a label shows of its text: "&&" is one "&", a single "&" only marks the next letter.
inline std::string LabelDisplayText(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '&') {
            Out += Text[I];
        } else if (I + 1 < Text.size() && Text[I + 1] == '&') {
            Out += '&';
            ++I;
        }
    }
    return Out;
}

// Where and with which help the box shows: help context -1 and no file for none; a left or
// top edge of 0 or more is kept, both negative centres the box on the active monitor.
struct TClientMessagePlacement {
    Integer HelpContext = -1;
    Integer X = -1;
    Integer Y = -1;
    std::string HelpFile;
};

// The placement of the box being shown on this thread (read by the presenter); nil outside a
// call of ShowClientMessageBoxPos.
inline thread_local const TClientMessagePlacement* CurrentClientMessagePlacement = nullptr;

// The request of a box. LabelText is the text as the message label receives it (a single "&"
// marks a letter); the request carries what the user reads. The default answer is the default
// button's result (2 without one), closing the box answers 2.
inline platform::TMessageRequest ClientMessageRequest(const std::string& LabelText, const std::string& Caption,
                                                      TMessageKind Kind, TMessageButtons Buttons) {
    platform::TMessageRequest R;
    R.Owner = GetHostMainWindow();
    R.Caption = Caption;
    R.Text = LabelDisplayText(LabelText);
    R.Icon = MessageKindIcon(Kind);
    for (int B = 0; B < MessageButtonKindCount; ++B)
        if (HasButton(Buttons, TMessageButton(B)))
            R.Buttons.push_back(
                {MessageButtonKinds[B].Name, MessageButtonKinds[B].Caption, MessageButtonKinds[B].ModalResult});
    const int Default = DefaultMessageButton(Buttons);
    R.DefaultResult = Default >= 0 ? MessageButtonKinds[Default].ModalResult : ClientMessageClosedResult;
    R.CancelResult = ClientMessageClosedResult;
    // The platform's flags of the same box, for the transcript.
    const TMessageButtons Plain = Buttons & ~ButtonBit(mbHelp);
    platform::UINT Type = 0;
    if (Plain == mbOKOnly)
        Type = platform::MB_OK;
    else if (Plain == (mbOKOnly | ButtonBit(mbCancel)))
        Type = platform::MB_OKCANCEL;
    else if (Plain == (ButtonBit(mbAbort) | ButtonBit(mbRetry) | ButtonBit(mbIgnore)))
        Type = platform::MB_ABORTRETRYIGNORE;
    else if (Plain == mbYesNoCancel)
        Type = platform::MB_YESNOCANCEL;
    else if (Plain == mbYesNo)
        Type = platform::MB_YESNO;
    else if (Plain == (ButtonBit(mbRetry) | ButtonBit(mbCancel)))
        Type = platform::MB_RETRYCANCEL;
    R.Flags = Type | R.Icon | (HasButton(Buttons, mbHelp) ? platform::MB_HELP : 0);
    return R;
}

// Shows a box and answers the modal result of the button pressed (2 when it was closed). The
// text goes to the label unchanged, so a single "&" marks a letter and is not shown.
inline int ShowClientMessageBoxPos(const std::string& Text, const std::string& Caption, TMessageKind Kind,
                                   TMessageButtons Buttons, Integer HelpContext, Integer X, Integer Y,
                                   const std::string& HelpFile) {
    const TClientMessagePlacement Placement{HelpContext, X, Y, HelpFile};
    struct TScope {
        const TClientMessagePlacement* Saved;
        ~TScope() { CurrentClientMessagePlacement = Saved; }
    } Scope{CurrentClientMessagePlacement};
    CurrentClientMessagePlacement = &Placement;
    return platform::ShowMessageRequest(ClientMessageRequest(Text, Caption, Kind, Buttons));
}

// The same, centred, without help; every "&" of the text is shown.
inline int ShowClientMessageBox(const std::string& Text, const std::string& Caption, TMessageKind Kind,
                                TMessageButtons Buttons) {
    return ShowClientMessageBoxPos(DoubleAmpersands(Text), Caption, Kind, Buttons, -1, -1, -1, std::string());
}

inline void ShowError(const std::string& Text) {
    ShowClientMessageBox(Text, platform::CaptionError, mtError, mbOKOnly);
}

inline void ShowInformation(const std::string& Text) {
    ShowClientMessageBox(Text, platform::CaptionInformation, mtInformation, mbOKOnly);
}

inline void ShowWarning(const std::string& Text) {
    ShowClientMessageBox(Text, platform::CaptionWarning, mtWarning, mbOKOnly);
}

// Captioned "Confirm"; true exactly when the user answers Yes (No and closing give false).
inline bool ConfirmYesNo(const std::string& Text) {
    return ShowClientMessageBox(Text, platform::CaptionConfirm, mtConfirmation, mbYesNo) == platform::IDYES;
}

// Captioned "Vexlor"; answers 6 (Yes), 7 (No) or 2 (Cancel or closed).
inline int ConfirmYesNoCancel(const std::string& Text) {
    return ShowClientMessageBox(Text, platform::CaptionProduct, mtConfirmation, mbYesNoCancel);
}

}  // namespace trazelle
