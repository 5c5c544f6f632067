#include "platform/core/MessageBox.h"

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

struct TPromptAnswer {
    bool Ok;
    std::string Value;
    std::string CaptionContains;
    std::string PromptContains;
};

struct TService {
    std::mutex Lock;
    std::deque<TBoxAnswer> Boxes;
    std::deque<TPromptAnswer> Prompts;
    std::vector<TTranscriptEntry> Transcript;
    TMessagePresenter Presenter;
    TPromptPresenter PromptPresenter;
};

TService& Service() {
    static TService* s = new TService;  // never destroyed: boxes may be shown during exit
    return *s;
}

bool Contains(const std::string& Where, const std::string& What) {
    return What.empty() || Where.find(What) != std::string::npos;
}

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
    if (Result == IDHELP && (Request.Flags & MB_HELP)) return false;
    return true;
}

bool IsAnswerOf(const TMessageRequest& Request, int Result) {
    if (Request.CancelResult != 0 && Result == Request.CancelResult) return true;
    return std::any_of(Request.Buttons.begin(), Request.Buttons.end(),
                       [&](const TMessageButton& b) { return b.Result == Result && Closes(Request, Result); });
}

std::string ButtonList(const TMessageRequest& Request) {
    std::string s;
    for (const auto& b : Request.Buttons) {
        if (!s.empty()) s += ", ";
        s += std::to_string(b.Result);
    }
    return s;
}

}  // namespace

TMessageRequest MessageBoxRequest(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
    TMessageRequest r;
    r.Owner = Owner;
    r.Text = Text;
    r.Caption = Caption;
    r.Flags = Flags;
    r.Icon = Flags & MB_ICONMASK;
    std::vector<int> results;
    switch (Flags & MB_TYPEMASK) {
        case MB_OK:
            results = {IDOK};
            r.CancelResult = IDOK;
            break;
        case MB_OKCANCEL:
            results = {IDOK, IDCANCEL};
            r.CancelResult = IDCANCEL;
            break;
        case MB_ABORTRETRYIGNORE: results = {IDABORT, IDRETRY, IDIGNORE}; break;
        case MB_YESNOCANCEL:
            results = {IDYES, IDNO, IDCANCEL};
            r.CancelResult = IDCANCEL;
            break;
        case MB_YESNO: results = {IDYES, IDNO}; break;
        case MB_RETRYCANCEL:
            results = {IDRETRY, IDCANCEL};
            r.CancelResult = IDCANCEL;
            break;
        case MB_CANCELTRYCONTINUE:
            results = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
            r.CancelResult = IDCANCEL;
            break;
        default: break;  // not a button set: no buttons, the box is refused
    }
    if (results.empty()) return r;
    std::size_t def = (Flags & MB_DEFMASK) >> 8;
    if (def >= results.size()) def = 0;
    r.DefaultResult = results[def];
    if (Flags & MB_HELP) results.push_back(IDHELP);
    for (int id : results) r.Buttons.push_back(Button(id));
    return r;
}

int ShowMessageRequest(const TMessageRequest& Request) {
    TService& s = Service();
    TTranscriptEntry entry;
    entry.Kind = TTranscriptKind::Box;
    entry.Caption = Request.Caption;
    entry.Text = Request.Text;
    entry.Flags = Request.Flags;
    for (const auto& b : Request.Buttons) entry.Buttons.push_back(b.Result);

    std::optional<TBoxAnswer> scripted;
    TMessagePresenter presenter;
    {
        std::lock_guard<std::mutex> g(s.Lock);
        auto it = std::find_if(s.Boxes.begin(), s.Boxes.end(), [&](const TBoxAnswer& a) {
            return Contains(Request.Caption, a.CaptionContains) && Contains(Request.Text, a.TextContains);
        });
        if (it != s.Boxes.end()) {
            scripted = *it;
            s.Boxes.erase(it);
        } else {
            presenter = s.Presenter;
        }
    }

    if (scripted) {
        entry.Answer = scripted->Result;
        entry.Scripted = true;
        {
            std::lock_guard<std::mutex> g(s.Lock);
            s.Transcript.push_back(entry);
        }
        if (!IsAnswerOf(Request, scripted->Result))
            throw EMessageScriptError("Scripted answer " + std::to_string(scripted->Result) +
                                      " is not a button of the box \"" + Request.Caption + "\" (buttons " +
                                      ButtonList(Request) + ")");
        return scripted->Result;
    }

    std::optional<int> shown;
    if (presenter) shown = presenter(Request);
    entry.Presented = shown.has_value();
    entry.Answer = shown ? *shown : Request.DefaultResult;
    std::lock_guard<std::mutex> g(s.Lock);
    s.Transcript.push_back(entry);
    return entry.Answer;
}

int MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, UINT Flags) {
    TMessageRequest r = MessageBoxRequest(Owner, Text, Caption, Flags);
    if (r.Buttons.empty()) return 0;  // an unknown button set: no box
    return ShowMessageRequest(r);
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
    TService& s = Service();
    TTranscriptEntry entry;
    entry.Kind = TTranscriptKind::Prompt;
    entry.Caption = Caption;
    entry.Text = Prompt;
    entry.Buttons = {IDOK, IDCANCEL};

    std::optional<TPromptAnswer> scripted;
    TPromptPresenter presenter;
    {
        std::lock_guard<std::mutex> g(s.Lock);
        auto it = std::find_if(s.Prompts.begin(), s.Prompts.end(), [&](const TPromptAnswer& a) {
            return Contains(Caption, a.CaptionContains) && Contains(Prompt, a.PromptContains);
        });
        if (it != s.Prompts.end()) {
            scripted = *it;
            s.Prompts.erase(it);
        } else {
            presenter = s.PromptPresenter;
        }
    }

    bool ok = true;  // the default button of the prompt is OK
    if (scripted) {
        entry.Scripted = true;
        ok = scripted->Ok;
        if (ok) Value = scripted->Value;
    } else if (presenter) {
        std::string edited = Value;
        std::optional<bool> shown = presenter(Caption, Prompt, edited);
        if (shown) {
            entry.Presented = true;
            ok = *shown;
            if (ok) Value = edited;
        }
    }
    entry.Answer = ok ? IDOK : IDCANCEL;
    entry.Value = Value;
    std::lock_guard<std::mutex> g(s.Lock);
    s.Transcript.push_back(entry);
    return ok;
}

BOOL MessageBeep(UINT Type) {
    TTranscriptEntry entry;
    entry.Kind = TTranscriptKind::Beep;
    entry.Flags = Type;
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Transcript.push_back(entry);
    return 1;
}

BOOL Beep(DWORD Frequency, DWORD Duration) {
    TTranscriptEntry entry;
    entry.Kind = TTranscriptKind::Beep;
    entry.Answer = static_cast<int>(Frequency);
    entry.Flags = Duration;
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Transcript.push_back(entry);
    return 1;
}

void ScriptMessageAnswer(int Result, const std::string& CaptionContains, const std::string& TextContains) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Boxes.push_back({Result, CaptionContains, TextContains});
}

void ScriptPromptAnswer(bool Ok, const std::string& Value, const std::string& CaptionContains,
                        const std::string& PromptContains) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Prompts.push_back({Ok, Value, CaptionContains, PromptContains});
}

std::size_t PendingScriptedAnswers() {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    return s.Boxes.size() + s.Prompts.size();
}

void ClearMessageScript() {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Boxes.clear();
    s.Prompts.clear();
}

std::vector<TTranscriptEntry> MessageTranscript() {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    return s.Transcript;
}

std::vector<TTranscriptEntry> MessageTranscriptFrom(std::size_t First, std::size_t& Total) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    Total = s.Transcript.size();
    if (First >= Total) return {};
    return {s.Transcript.begin() + static_cast<std::ptrdiff_t>(First), s.Transcript.end()};
}

void ClearMessageTranscript() {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Transcript.clear();
}

void SetMessagePresenter(TMessagePresenter Presenter) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Presenter = std::move(Presenter);
}

void SetPromptPresenter(TPromptPresenter Presenter) {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.PromptPresenter = std::move(Presenter);
}

void ResetMessageService() {
    TService& s = Service();
    std::lock_guard<std::mutex> g(s.Lock);
    s.Boxes.clear();
    s.Prompts.clear();
    s.Transcript.clear();
    s.Presenter = nullptr;
    s.PromptPresenter = nullptr;
}

}  // namespace platform
