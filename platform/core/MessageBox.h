// The one service behind every message box, question and text prompt of the system.
//
// A box is answered, in this order, by the first scripted answer that matches it (tests and
// headless runs), by the presenter (the screen layer shows a real box) unless the run is
// unattended, or by its default button. Every box, prompt and beep is written to the
// transcript. Texts are the system's 8-bit texts; a presenter converts them for the screen.
//
//     ScriptMessageAnswer(IDNO, "Confirm");            // the next box captioned "...Confirm..."
//     int r = MessageBox(0, "Delete?", "Confirm", MB_YESNO | MB_ICONQUESTION);   // IDNO
//     MessageTranscript().back().Scripted;             // true
#pragma once

#include "platform/core/Exception.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Captions of the system's boxes.
inline constexpr const char* CaptionError = "Vexlor Error";
inline constexpr const char* CaptionWarning = "Vexlor Warning";
inline constexpr const char* CaptionInformation = "Vexlor Information";
inline constexpr const char* CaptionConfirm = "Confirm";
inline constexpr const char* CaptionProduct = "Vexlor";

// Button sets (low four bits).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button (the first one unless another is named).
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Results, numbered as the platform numbers them (also the forms' modal results 1 to 7).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// MessageBeep sounds.
constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFF;

// A script that does not fit the box it answers (an answer that is none of its buttons).
class EMessageScriptError : public Exception {
public:
    using Exception::Exception;
};

struct TMessageButton {
    std::string Name;  // control name, e.g. "Yes"
    std::string Caption;  // e.g. "&Yes"
    int Result = 0;  // what pressing it answers
};

// One box as the asker describes it. MessageBox builds it from its flags; a caller with its own
// button set (other captions or results) describes it directly and calls ShowMessageRequest.
struct TMessageRequest {
    HWND Owner = nullptr;
    std::string Caption;
    std::string Text;
    UINT Icon = 0;  // MB_ICON* or 0
    std::vector<TMessageButton> Buttons;
    int DefaultResult = 0;  // the default button's result: the unanswered box's answer
    int CancelResult = 0;  // the answer of Esc / closing the box
    UINT Flags = 0;  // MessageBox flags, when it came from MessageBox
};

enum class TTranscriptKind { Box, Prompt, Beep };

struct TTranscriptEntry {
    TTranscriptKind Kind = TTranscriptKind::Box;
    std::string Caption;
    std::string Text;  // box text or prompt label
    std::vector<int> Buttons;  // results of the buttons offered, in order
    UINT Flags = 0;  // MessageBox flags; MessageBeep's sound; Beep's duration
    int Answer = 0;  // box result; 1 (OK) or 2 (Cancel) for a prompt; Beep's frequency
    std::string Value;  // prompt: the value returned; Beep: empty
    bool Scripted = false;  // answered by the script (else the presenter or the default)
    bool Presented = false;  // answered by the presenter
};

// Shows a box and answers the result of the pressed button.
int MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags);
int ShowMessageRequest(const TMessageRequest& Request);
// The request MessageBox makes of its flags (buttons in the platform's order and captions).
TMessageRequest MessageBoxRequest(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags);

// A one-line text prompt: true (OK) with Value replaced by the answer, false (Cancel) with
// Value unchanged. Unanswered it takes its default button, OK, keeping the value.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);

// The standard beeps, written to the transcript.
BOOL MessageBeep(UINT Type);
BOOL Beep(DWORD Frequency, DWORD Duration);

// ---- Script ---------------------------------------------------------------------------------
// Queues an answer for a later box. An empty match text matches anything; otherwise the box's
// caption (resp. text) must contain it. A box takes the first queued answer that matches.
void ScriptMessageAnswer(int Result, const std::string& CaptionContains = {}, const std::string& TextContains = {});
// Queues an answer for a later prompt: OK with the value, or Cancel.
void ScriptPromptAnswer(bool Ok, const std::string& Value = {}, const std::string& CaptionContains = {},
                        const std::string& PromptContains = {});
// Scripted answers not used yet.
std::size_t PendingScriptedAnswers();
void ClearMessageScript();

// A copy of everything asked so far, oldest first.
std::vector<TTranscriptEntry> MessageTranscript();
// A copy of the entries from index First on (none when First is past the end), and in Total
// the number of entries there are; for readers that follow the transcript as it grows.
std::vector<TTranscriptEntry> MessageTranscriptFrom(std::size_t First, std::size_t& Total);
void ClearMessageTranscript();
// The number of entries so far, and the text of the last error box ("Vexlor Error") among the
// entries from index First on (none when no error was shown since): what tells a caller that
// the work it ran, from the moment it took the count, had to report an error.
std::size_t MessageTranscriptCount();
std::optional<std::string> LastErrorShownSince(std::size_t First);

// The screen layer's real box and prompt. Answering nothing (std::nullopt) leaves the box to its
// default. Empty functions remove them.
using TMessagePresenter = std::function<std::optional<int>(const TMessageRequest&)>;
using TPromptPresenter =
    std::function<std::optional<bool>(const std::string& Caption, const std::string& Prompt, std::string& Value)>;
void SetMessagePresenter(TMessagePresenter Presenter);
void SetPromptPresenter(TPromptPresenter Presenter);

// A run that nobody watches (one that only takes a picture, or runs without a window): while
// set, no presenter is asked, so every box and prompt takes its scripted or default answer
// at once. Modal forms follow it too (platform/gui/Modal.h).
void SetUnattended(bool Value);
bool Unattended();

// Script, transcript, presenters and the unattended mode back to their start: for tests.
void ResetMessageService();

}  // namespace platform
