/*
 * Answers message boxes and text prompts from queued answers, an installed presenter or a default,
 * and records them together with beeps. A question goes through three steps: under the lock it
 * takes a matching scripted answer or a copy of the presenter; the presenter then runs with the
 * lock released; the finished entry joins the transcript under the lock again. Queues, transcript,
 * presenters and the unattended flag live in one object behind one mutex. The mutex is not
 * recursive, so code holding it must not call back into these functions.
 */
#include "platform/core/MessageBox.h"

#include "platform/core/HookSlot.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace platform {
namespace {

struct TBoxAnswer {
    int Result;
    std::string CaptionContains;
    std::string TextContains;
};

// Value counts only when Ok is true; a scripted Cancel leaves the asker's text alone.
struct TPromptAnswer {
    bool Ok;
    std::string Value;
    std::string CaptionContains;
    std::string PromptContains;
};

// Lock guards every other field, so a function here takes it before it touches any of them.
struct TService {
    std::mutex Lock;
    std::deque<TBoxAnswer> Boxes;
    std::deque<TPromptAnswer> Prompts;
    std::vector<TTranscriptEntry> Transcript;
    THookSlot<TMessagePresenter> Presenter;
    THookSlot<TPromptPresenter> PromptPresenter;
    bool Unattended = false;
};

TService& Service() {
    static TService* S = new TService;  // never destroyed: boxes may be shown during exit
    return *S;
}

// The search compares bytes, so case matters: "confirm" does not match a box captioned "Confirm".
bool Contains(const std::string& Where, const std::string& What) {
    return What.empty() || Where.find(What) != std::string::npos;
}

// An id outside the list still yields a button: its name and caption are empty but it carries the
// given result.
TMessageButton Button(int Result) {
    switch (Result) {
        case IDOK: return {"OK", "OK", IDOK};
        case IDCANCEL: return {"Cancel", "Cancel", IDCANCEL};
        case IDABORT: return {"Abort", "&Abort", IDABORT};
        case IDRETRY: return {"Retry", "&Retry", IDRETRY};
        case IDIGNORE: return {"Ignore", "&Ignore", IDIGNORE};
        case IDYES: return {"Yes", "&Yes", IDYES};
        case IDNO: return {"No", "&No", IDNO};
        case IDTRYAGAIN: return {"TryAgain", "&Try Again", IDTRYAGAIN};
        case IDCONTINUE: return {"Continue", "&Continue", IDCONTINUE};
        case IDHELP: return {"Help", "Help", IDHELP};
        default: return {"", "", Result};
    }
}

// A button that answers the box when pressed (the help button only asks for help).
bool Closes(const TMessageRequest& Request, int Result) {
    if (Result == 0) return false;
    // Help counts as a closing button when the request lacks MB_HELP, which lets a caller with its
    // own button set use IDHELP as an ordinary answer.
    if (Result == IDHELP && (Request.Flags & MB_HELP)) return false;
    return true;
}

// The cancel result is accepted even when no button carries it, since closing the box can produce
// it. For MB_YESNO it is 0, so IDCANCEL is refused there and only 6 and 7 pass.
bool IsAnswerOf(const TMessageRequest& Request, int Result) {
    if (Request.CancelResult != 0 && Result == Request.CancelResult) return true;
    return std::any_of(Request.Buttons.begin(), Request.Buttons.end(),
                       [&](const TMessageButton& b) { return b.Result == Result && Closes(Request, Result); });
}

// Builds the list for the script error text; MB_YESNO with MB_HELP gives "6, 7, 9", help included
// although it is not accepted as an answer.
std::string ButtonList(const TMessageRequest& Request) {
    std::string S;
    for (const auto& B : Request.Buttons) {
        if (!S.empty()) S += ", ";
        S += std::to_string(B.Result);
    }
    return S;
}

}  // namespace

TMessageRequest MessageBoxRequest(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
    TMessageRequest R;
    R.Owner = Owner;
    R.Text = Text;
    R.Caption = Caption;
    R.Flags = Flags;
    R.Icon = Flags & MB_ICONMASK;
    std::vector<int> Results;
    switch (Flags & MB_TYPEMASK) {
        case MB_OK:
            Results = {IDOK};
            R.CancelResult = IDOK;
            break;
        case MB_OKCANCEL:
            Results = {IDOK, IDCANCEL};
            R.CancelResult = IDCANCEL;
            break;
        // CancelResult stays 0 here and for MB_YESNO: these sets have no cancel button, so closing
        // the box stands for no answer.
        case MB_ABORTRETRYIGNORE: Results = {IDABORT, IDRETRY, IDIGNORE}; break;
        case MB_YESNOCANCEL:
            Results = {IDYES, IDNO, IDCANCEL};
            R.CancelResult = IDCANCEL;
            break;
        case MB_YESNO: Results = {IDYES, IDNO}; break;
        case MB_RETRYCANCEL:
            Results = {IDRETRY, IDCANCEL};
            R.CancelResult = IDCANCEL;
            break;
        case MB_CANCELTRYCONTINUE:
            Results = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
            R.CancelResult = IDCANCEL;
            break;
        default: break;  // not a button set: no buttons, the box is refused
    }
    if (Results.empty()) return R;
    // The default button is a zero-based index in bits 8 to 11. MB_YESNO | MB_DEFBUTTON2 is 0x104,
    // which gives 1 and so IDNO; MB_DEFBUTTON4 gives 3, past the two buttons, and falls back to
    // the first.
    std::size_t Def = (Flags & MB_DEFMASK) >> 8;
    if (Def >= Results.size()) Def = 0;
    R.DefaultResult = Results[Def];
    // Help is added after the default has been chosen, so it can never become the default result.
    if (Flags & MB_HELP) Results.push_back(IDHELP);
    for (int Id : Results) R.Buttons.push_back(Button(Id));
    return R;
}

int ShowMessageRequest(const TMessageRequest& Request) {
    TService& S = Service();
    TTranscriptEntry Entry;
    Entry.Kind = TTranscriptKind::Box;
    Entry.Caption = Request.Caption;
    Entry.Text = Request.Text;
    Entry.Flags = Request.Flags;
    for (const auto& B : Request.Buttons) Entry.Buttons.push_back(B.Result);

    std::optional<TBoxAnswer> Scripted;
    TMessagePresenter Presenter;
    {
        std::lock_guard<std::mutex> G(S.Lock);
        // The first match wins, not the front of the queue. With an answer for "Confirm" queued
        // before one that matches anything, a box captioned "Error" takes the second and leaves
        // the first waiting.
        auto It = std::find_if(S.Boxes.begin(), S.Boxes.end(), [&](const TBoxAnswer& a) {
            return Contains(Request.Caption, a.CaptionContains) && Contains(Request.Text, a.TextContains);
        });
        if (It != S.Boxes.end()) {
            Scripted = *It;
            S.Boxes.erase(It);
        } else if (!S.Unattended) {
            // Copied under the lock and called after it is released, so a presenter may itself
            // show boxes or read the transcript without a deadlock.
            Presenter = S.Presenter.Get();
        }
    }

    if (Scripted) {
        Entry.Answer = Scripted->Result;
        Entry.Scripted = true;
        {
            std::lock_guard<std::mutex> G(S.Lock);
            // Recorded before the answer is checked, so a script that does not fit still leaves
            // its box in the transcript; the answer has been used up by then as well.
            S.Transcript.push_back(Entry);
        }
        if (!IsAnswerOf(Request, Scripted->Result))
            throw EMessageScriptError("Scripted answer " + std::to_string(Scripted->Result) +
                                      " is not a button of the box \"" + Request.Caption + "\" (buttons " +
                                      ButtonList(Request) + ")");
        return Scripted->Result;
    }

    std::optional<int> Shown;
    if (Presenter) Shown = Presenter(Request);
    Entry.Presented = Shown.has_value();
    Entry.Answer = Shown ? *Shown : Request.DefaultResult;
    std::lock_guard<std::mutex> G(S.Lock);
    // Added once the presenter has returned, so boxes that it opens meanwhile come earlier in the
    // transcript.
    S.Transcript.push_back(Entry);
    return Entry.Answer;
}

int MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
    TMessageRequest R = MessageBoxRequest(Owner, Text, Caption, Flags);
    // Returns before the service is reached: no scripted answer is used up and nothing is
    // recorded.
    if (R.Buttons.empty()) return 0;  // an unknown button set: no box
    return ShowMessageRequest(R);
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
    TService& S = Service();
    TTranscriptEntry Entry;
    Entry.Kind = TTranscriptKind::Prompt;
    Entry.Caption = Caption;
    Entry.Text = Prompt;
    Entry.Buttons = {IDOK, IDCANCEL};

    std::optional<TPromptAnswer> Scripted;
    TPromptPresenter Presenter;
    {
        std::lock_guard<std::mutex> G(S.Lock);
        auto It = std::find_if(S.Prompts.begin(), S.Prompts.end(), [&](const TPromptAnswer& a) {
            return Contains(Caption, a.CaptionContains) && Contains(Prompt, a.PromptContains);
        });
        if (It != S.Prompts.end()) {
            Scripted = *It;
            S.Prompts.erase(It);
        } else if (!S.Unattended) {
            Presenter = S.PromptPresenter.Get();
        }
    }

    bool Ok = true;  // the default button of the prompt is OK
    if (Scripted) {
        Entry.Scripted = true;
        Ok = Scripted->Ok;
        // A scripted OK replaces the text even with an empty value, unlike the unanswered default,
        // which keeps it.
        if (Ok) Value = Scripted->Value;
    } else if (Presenter) {
        // The presenter edits a copy, so whatever it typed is dropped when it answers Cancel or
        // nothing.
        std::string Edited = Value;
        std::optional<bool> Shown = Presenter(Caption, Prompt, Edited);
        if (Shown) {
            Entry.Presented = true;
            Ok = *Shown;
            if (Ok) Value = Edited;
        }
    }
    Entry.Answer = Ok ? IDOK : IDCANCEL;
    Entry.Value = Value;
    std::lock_guard<std::mutex> G(S.Lock);
    S.Transcript.push_back(Entry);
    return Ok;
}

BOOL MessageBeep(UINT Type) {
    TTranscriptEntry Entry;
    Entry.Kind = TTranscriptKind::Beep;
    Entry.Flags = Type;
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Transcript.push_back(Entry);
    return 1;
}

BOOL Beep(DWORD Frequency, DWORD Duration) {
    TTranscriptEntry Entry;
    Entry.Kind = TTranscriptKind::Beep;
    Entry.Answer = static_cast<int>(Frequency);
    Entry.Flags = Duration;
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Transcript.push_back(Entry);
    return 1;
}

void ScriptMessageAnswer(int Result, const std::string& CaptionContains, const std::string& TextContains) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Boxes.push_back({Result, CaptionContains, TextContains});
}

void ScriptPromptAnswer(bool Ok, const std::string& Value, const std::string& CaptionContains,
                        const std::string& PromptContains) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Prompts.push_back({Ok, Value, CaptionContains, PromptContains});
}

// Boxes and prompts are counted together; a test can expect 0 at its end to show that its whole
// script was used.
std::size_t PendingScriptedAnswers() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    return S.Boxes.size() + S.Prompts.size();
}

void ClearMessageScript() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Boxes.clear();
    S.Prompts.clear();
}

std::vector<TTranscriptEntry> MessageTranscript() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    return S.Transcript;
}

// Total is read under the same lock as the copy, so passing it back as the next First neither
// skips nor repeats entries. With 5 entries and First 3, entries 3 and 4 come back and Total is 5.
std::vector<TTranscriptEntry> MessageTranscriptFrom(std::size_t First, std::size_t& Total) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    Total = S.Transcript.size();
    if (First >= Total) return {};
    return {S.Transcript.begin() + static_cast<std::ptrdiff_t>(First), S.Transcript.end()};
}

std::size_t MessageTranscriptCount() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    return S.Transcript.size();
}

std::optional<std::string> LastErrorShownSince(std::size_t First) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    for (std::size_t I = S.Transcript.size(); I > First; --I) {
        const TTranscriptEntry& E = S.Transcript[I - 1];
        if (E.Kind == TTranscriptKind::Box && E.Caption == CaptionError) return E.Text;
    }
    return std::nullopt;
}

// Counts taken before this call no longer mark the same place, because numbering starts again at
// 0.
void ClearMessageTranscript() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Transcript.clear();
}

// A box that is already being shown goes on with the copy it took; the change counts from the next
// box.
void SetMessagePresenter(TMessagePresenter Presenter) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Presenter.Install(std::move(Presenter));
}

void SetPromptPresenter(TPromptPresenter Presenter) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.PromptPresenter.Install(std::move(Presenter));
}

void SetUnattended(bool Value) {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Unattended = Value;
}

bool Unattended() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    return S.Unattended;
}

void ResetMessageService() {
    TService& S = Service();
    std::lock_guard<std::mutex> G(S.Lock);
    S.Unattended = false;
    S.Boxes.clear();
    S.Prompts.clear();
    S.Transcript.clear();
    S.Presenter.Reset();
    S.PromptPresenter.Reset();
}

}  // namespace platform
