#include "host/Headless.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Modal.h"

#include <cstdlib>

namespace vexlor {

namespace {

// One line of output: 1252 becomes UTF-8, line breaks become "\n".
std::string Printable(const std::string& Text) {
    std::string Flat;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char C = Text[i];
        if (C == '\r') {
            if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
            Flat += "\\n";
        } else if (C == '\n') {
            Flat += "\\n";
        } else {
            Flat += C;
        }
    }
    return platform::AnsiToUtf8(Flat);
}

const char* const ResultNames[] = {"None", "OK", "Cancel", "Abort", "Retry",    "Ignore",
                                   "Yes",  "No", "Close",  "Help",  "TryAgain", "Continue"};

std::string FormResultName(platform::TModalResult R) {
    switch (R) {
        case platform::mrAll: return "All";
        case platform::mrNoToAll: return "NoToAll";
        case platform::mrYesToAll: return "YesToAll";
        default: return MessageResultName(R);
    }
}

}  // namespace

std::string MessageResultName(int Result) {
    if (Result >= 0 && Result < static_cast<int>(std::size(ResultNames))) return ResultNames[Result];
    return std::to_string(Result);
}

int MessageResultFromName(const std::string& Name) {
    const std::string N = platform::Trim(Name);
    for (int i = 1; i < static_cast<int>(std::size(ResultNames)); ++i)
        if (platform::SameText(N, ResultNames[i])) return i;
    if (N.empty() || N.find_first_not_of("0123456789") != std::string::npos || N.size() > 6) return -1;
    return std::atoi(N.c_str());
}

// ---- TConsoleOutput ----------------------------------------------------------------------------

TConsoleOutput::TConsoleOutput(std::ostream& AOut) : Out(AOut) {
    std::size_t Total = 0;
    platform::MessageTranscriptFrom(SIZE_MAX, Total);
    FBoxesSeen = Total;
    FFormsSeen = platform::TModalScript::Instance().Shown().size();
}

void TConsoleOutput::Flush() {
    // Only the entries not written yet are copied, so a long run stays linear.
    std::size_t Total = 0;
    const std::vector<platform::TTranscriptEntry> Boxes = platform::MessageTranscriptFrom(FBoxesSeen, Total);
    for (const platform::TTranscriptEntry& E : Boxes) {
        const char* How = E.Scripted ? "scripted" : E.Presented ? "presented" : "default";
        switch (E.Kind) {
            case platform::TTranscriptKind::Box:
                Out << "Message box \"" << Printable(E.Caption) << "\": " << Printable(E.Text) << " -> "
                    << MessageResultName(E.Answer) << " (" << How << ")\n";
                break;
            case platform::TTranscriptKind::Prompt:
                Out << "Prompt \"" << Printable(E.Caption) << "\": " << Printable(E.Text) << " -> "
                    << (E.Answer == platform::IDOK ? "OK \"" + Printable(E.Value) + "\"" : std::string("Cancel"))
                    << " (" << How << ")\n";
                break;
            case platform::TTranscriptKind::Beep: Out << "Beep\n"; break;
        }
    }
    FBoxesSeen = Total;
    const auto& Forms = platform::TModalScript::Instance().Shown();
    if (Forms.size() < FFormsSeen) FFormsSeen = 0;  // the records were reset
    for (std::size_t i = FFormsSeen; i < Forms.size(); ++i) {
        const platform::TModalFormRecord& F = Forms[i];
        Out << "Form \"" << Printable(F.Caption) << "\" (" << (F.FormName.empty() ? F.FormClass : F.FormName) << ") -> "
            << FormResultName(F.Result) << "\n";
    }
    FFormsSeen = Forms.size();
    Out.flush();
}

void TConsoleOutput::Line(const std::string& Text) {
    Flush();
    Out << Printable(Text) << "\n";
    Out.flush();
}

void TConsoleOutput::StatusText(Integer Pane, const std::string& Text) {
    // The module clears the panes with single spaces; those say nothing.
    if (platform::Trim(Text).empty()) return;
    Line("Status " + std::to_string(Pane) + ": " + Text);
}

void TConsoleOutput::ProgressBegin(const std::string& Caption) {
    FLastPercent = 0;
    Line("Progress begins: " + Caption);
}

void TConsoleOutput::ProgressPercent(Integer Percent) {
    // Every tenth percent: a run of any length writes at most ten lines.
    if (Percent / 10 == FLastPercent / 10) return;
    FLastPercent = Percent;
    Line("Progress: " + std::to_string(Percent / 10 * 10) + "%");
}

void TConsoleOutput::ProgressEnd() { Line("Progress ends"); }

void TConsoleOutput::DocumentShown(IServerDocument* Document) {
    if (!Document) return;
    std::string Name = Document->GetFileName();
    try {
        // The user's own form of the path, not the drive form the system keeps.
        if (!Name.empty()) Name = platform::Utf8ToAnsi(platform::ToPosixPath(Name));
    } catch (const std::exception&) {}
    Line(Name.empty() ? "Document: new " + Document->GetKind()
                      : "Document: " + Name + " (" + Document->GetKind() + ")");
}

void TConsoleOutput::Note(const std::string& Text) { Line(Text); }

// ---- Answers and scripts -----------------------------------------------------------------------

namespace {

// The box and prompt answers as queued, to tell at the end which were never taken.
struct TQueuedAnswer {
    bool Prompt = false;
    std::string Caption, Contains;
    int Line = 0;
};
std::vector<TQueuedAnswer>& QueuedAnswers() {
    static std::vector<TQueuedAnswer> Queue;
    return Queue;
}

bool HasPart(const std::string& Where, const std::string& What) {
    return What.empty() || Where.find(What) != std::string::npos;
}

}  // namespace

std::vector<std::string> UnusedAnswers() {
    // Each scripted box took the first queued answer that matched it, as the platform's
    // message service hands them out.
    std::vector<TQueuedAnswer> Left = QueuedAnswers();
    for (const platform::TTranscriptEntry& E : platform::MessageTranscript()) {
        if (!E.Scripted || E.Kind == platform::TTranscriptKind::Beep) continue;
        const bool Prompt = E.Kind == platform::TTranscriptKind::Prompt;
        for (auto I = Left.begin(); I != Left.end(); ++I)
            if (I->Prompt == Prompt && HasPart(E.Caption, I->Caption) && (Prompt || HasPart(E.Text, I->Contains))) {
                Left.erase(I);
                break;
            }
    }
    std::vector<std::string> Names;
    for (const TQueuedAnswer& A : Left)
        Names.push_back(std::string(A.Prompt ? "[prompt" : "[box") + (A.Caption.empty() ? "" : " " + A.Caption) +
                        "] (line " + std::to_string(A.Line) + ")");
    return Names;
}

std::size_t UnusedFormAnswers() { return platform::TModalScript::Instance().PendingAnswers(); }

std::string AnswerMismatch() {
    const std::vector<platform::TTranscriptEntry> Boxes = platform::MessageTranscript();
    if (Boxes.empty()) return {};
    const platform::TTranscriptEntry& E = Boxes.back();
    if (!E.Scripted || E.Kind != platform::TTranscriptKind::Box) return {};
    std::string Buttons;
    bool Fits = false;
    for (int B : E.Buttons) {
        Buttons += (Buttons.empty() ? "" : ", ") + MessageResultName(B);
        Fits = Fits || B == E.Answer;
    }
    if (Fits) return {};
    return "the answer " + MessageResultName(E.Answer) + " does not fit the box \"" + Printable(E.Caption) + "\" (\"" +
           Printable(E.Text) + "\"), whose buttons are " + Buttons;
}

std::vector<std::string> ScriptLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    while (Start <= Text.size()) {
        const std::size_t End = Text.find('\n', Start);
        const std::string L =
            platform::Trim(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (!L.empty() && L[0] != '#' && L[0] != ';') Lines.push_back(L);
        if (End == std::string::npos) break;
        Start = End + 1;
    }
    return Lines;
}

bool LoadAnswers(const std::string& Text, std::string& Error) {
    struct TBox {
        bool Prompt = false;
        std::string Caption, Contains, Value;
        int Answer = -1;
        int Line = 0;
    };
    std::vector<TBox> Boxes;
    std::string FormText;
    std::vector<std::string> PopupItems;
    enum { None, Box, Form, Popup } Section = None;
    int LineNo = 0;
    std::size_t Start = 0;
    while (Start <= Text.size()) {
        const std::size_t End = Text.find('\n', Start);
        const std::string L =
            platform::Trim(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        ++LineNo;
        Start = End == std::string::npos ? Text.size() + 1 : End + 1;
        if (L.empty() || L[0] == '#' || L[0] == ';') continue;
        const std::string Where = "line " + std::to_string(LineNo) + ": ";
        if (L.front() == '[') {
            if (L.back() != ']') {
                Error = Where + "a section header must end with ']'";
                return false;
            }
            const std::string Head = platform::Trim(L.substr(1, L.size() - 2));
            const std::string Word = Head.substr(0, Head.find(' '));
            if (platform::SameText(Word, "box") || platform::SameText(Word, "prompt")) {
                TBox B;
                B.Prompt = platform::SameText(Word, "prompt");
                B.Caption = Word.size() < Head.size() ? platform::Trim(Head.substr(Word.size())) : std::string();
                B.Line = LineNo;
                if (B.Prompt) B.Answer = platform::IDOK;
                Boxes.push_back(B);
                Section = Box;
            } else if (platform::SameText(Head, "popup")) {
                Section = Popup;
            } else {
                FormText += L + "\n";
                Section = Form;
            }
            continue;
        }
        if (Section == None) {
            Error = Where + "an answer must follow a section header";
            return false;
        }
        if (Section == Form) {
            FormText += L + "\n";
            continue;
        }
        const std::size_t Eq = L.find('=');
        if (Eq == std::string::npos) {
            Error = Where + "expected key=value";
            return false;
        }
        const std::string Key = platform::Trim(L.substr(0, Eq));
        const std::string Value = L.substr(Eq + 1);
        if (Section == Popup) {
            if (!platform::SameText(Key, "item")) {
                Error = Where + "unknown key '" + Key + "'";
                return false;
            }
            PopupItems.push_back(platform::Trim(Value));
            continue;
        }
        TBox& B = Boxes.back();
        if (platform::SameText(Key, "answer")) {
            B.Answer = MessageResultFromName(Value);
            if (B.Answer < 0 || (B.Prompt && B.Answer != platform::IDOK && B.Answer != platform::IDCANCEL)) {
                Error = Where + "'" + platform::Trim(Value) + "' is not an answer";
                return false;
            }
        } else if (platform::SameText(Key, "text") && !B.Prompt) {
            B.Contains = platform::Trim(Value);
        } else if (platform::SameText(Key, "value") && B.Prompt) {
            B.Value = Value;
        } else {
            Error = Where + "unknown key '" + Key + "'";
            return false;
        }
    }
    for (const TBox& B : Boxes)
        if (!B.Prompt && B.Answer < 0) {
            Error = "line " + std::to_string(B.Line) + ": the box answer is missing (answer=...)";
            return false;
        }
    if (!FormText.empty()) {
        try {
            platform::TModalScript::Instance().LoadFromText(FormText);
        } catch (const std::exception& E) {
            Error = E.what();
            return false;
        }
    }
    for (const std::string& Item : PopupItems) platform::TModalScript::Instance().ChoosePopupItem(Item);
    for (const TBox& B : Boxes) {
        QueuedAnswers().push_back(TQueuedAnswer{B.Prompt, B.Caption, B.Contains, B.Line});
        if (B.Prompt)
            platform::ScriptPromptAnswer(B.Answer == platform::IDOK, B.Value, B.Caption);
        else
            platform::ScriptMessageAnswer(B.Answer, B.Caption, B.Contains);
    }
    return true;
}

// ---- The run ---------------------------------------------------------------------------------------

std::size_t IdleInputStep(const std::vector<THeadlessStep>& Steps) {
    std::size_t Last = std::string::npos, LastDocument = std::string::npos;
    for (std::size_t I = 0; I < Steps.size(); ++I) {
        if (Steps[I].Kind == THeadlessStep::Run) Last = I;
        if (Steps[I].Kind == THeadlessStep::Open || Steps[I].Kind == THeadlessStep::New) LastDocument = I;
    }
    return Last != std::string::npos ? Last : LastDocument;
}

int RunHeadless(THostClient& Client, TConsoleOutput& Output, const std::vector<THeadlessStep>& Steps, std::ostream& Err,
                const std::function<void()>& Idle) {
    const std::size_t IdleAfter = Idle ? IdleInputStep(Steps) : std::string::npos;
    for (std::size_t Index = 0; Index < Steps.size(); ++Index) {
        const THeadlessStep& Step = Steps[Index];
        if (Index > 0 && Index - 1 == IdleAfter) Idle();
        std::string Error;
        switch (Step.Kind) {
            case THeadlessStep::Open:
                if (!Client.OpenFile(Step.Text, Error)) {
                    Output.Flush();
                    Err << "vexlor: " << Printable(Error) << "\n";
                    return ExitUsage;
                }
                break;
            case THeadlessStep::New:
                if (!Client.NewDocument(Step.Text, Error)) {
                    Output.Flush();
                    Err << "vexlor: " << Printable(Error) << "\n";
                    return ExitUsage;
                }
                break;
            case THeadlessStep::SaveAs:
                if (!Client.SaveCurrentDocumentAs(Step.Text, Step.Format, Error)) {
                    Output.Flush();
                    Err << "vexlor: " << Step.Shown << ": " << Printable(Error) << "\n";
                    return ExitProcessFailed;
                }
                Output.Line("Saved: " + Step.Shown + " (" + Step.Format + ")");
                break;
            case THeadlessStep::Run: {
                Output.Line("Run: " + Step.Text);
                const TRunResult R = Client.RunProcess(Step.Text);
                const std::size_t Bar = Step.Text.find('|');
                const std::string Sent = Bar == std::string::npos ? std::string() : Step.Text.substr(Bar + 1);
                const std::string Reply = R.Reply != Sent && !R.Reply.empty() ? " -> " + R.Reply : std::string();
                if (R.Status == TRunStatus::Ran) {
                    Output.Line("Ran: " + Step.Text + Reply);
                    if (Client.EndRequested()) {
                        Output.Line("Ending: the module asked the host to end");
                        Output.Flush();
                        return Client.EndCode();
                    }
                    break;
                }
                if (R.Status == TRunStatus::NotDone) Output.Line("Not done: " + Step.Text + Reply);
                Output.Flush();
                const std::string Mismatch = R.Status == TRunStatus::Failed ? AnswerMismatch() : std::string();
                Err << "vexlor: " << (Mismatch.empty() ? Printable(R.Message) : Mismatch) << "\n";
                return ExitProcessFailed;
            }
        }
    }
    if (IdleAfter != std::string::npos && IdleAfter + 1 == Steps.size()) Idle();
    Output.Flush();
    return ExitAllRan;
}

}  // namespace vexlor
