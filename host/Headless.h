// The host without a window: processes from the command line or a script file, every status
// text, progress run, message box and modal form written to standard output, and an exit
// status that tells whether every process ran.
#pragma once

#include "host/HostClient.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vexlor {

// Writes what the host shows as lines of text. Message boxes and modal forms are taken from
// the platform's records as they are answered, so the lines keep the order of events.
class TConsoleOutput : public THostOutput {
public:
    explicit TConsoleOutput(std::ostream& AOut);
    void StatusText(Integer Pane, const std::string& Text) override;
    void ProgressVisible(bool /*Visible*/) override {}
    void ProgressBegin(const std::string& Caption) override;
    void ProgressPercent(Integer Percent) override;
    void ProgressEnd() override;
    void DocumentShown(IServerDocument* Document) override;
    void Note(const std::string& Text) override;
    // Writes the boxes and forms answered since the last call.
    void Flush();
    // A line of the host's own.
    void Line(const std::string& Text);

private:
    std::ostream& Out;
    std::size_t FBoxesSeen = 0;
    std::size_t FFormsSeen = 0;
    Integer FLastPercent = -1;
};

// The name of a box result ("Yes", "Cancel" ...) and back (names without regard to case, or
// a number); -1 when the text names none.
std::string MessageResultName(int Result);
int MessageResultFromName(const std::string& Name);

// Loads scripted answers. Sections:
//   [box Caption]     the next message box whose caption contains Caption ("[box]": any);
//                     keys answer=Yes|No|OK|Cancel|... (or a number), text=part of its text
//   [prompt Caption]  the next text prompt: value=..., answer=OK|Cancel
//   [popup]           the popup menus that come next, one item=Caption line each, in order
//   [FormName]        a modal form, in the platform's form-script lines
//                     (control=value, @press=Button, @result=n; "[*]" any form)
// Blank lines and lines starting with '#' or ';' are skipped. False with a message on a
// malformed file; nothing is queued then.
bool LoadAnswers(const std::string& Text, std::string& Error);

// Process lines of a script file: one per line, blank and comment lines skipped.
std::vector<std::string> ScriptLines(const std::string& Text);

// One thing the command line asks for, in the order given.
struct THeadlessStep {
    enum TKind { Open, New, Run, SaveAs } Kind = Run;
    std::string Text;  // the file (drive form), the kind or the process text, in the system's text
    std::string Shown;  // as the user wrote it (UTF-8), for messages
    std::string Format;  // SaveAs: the kind text of the format
};

// Exit statuses of a run; kept stable for scripts.
constexpr int ExitAllRan = 0;  // every document was made or opened and every process did its work
constexpr int ExitProcessFailed = 1;  // a process failed, is unknown, was not available or did nothing
constexpr int ExitUsage = 2;  // bad usage, no module, or a file or document that cannot be had

// Opens, makes and runs the steps in order: a process runs on the document opened or made
// last before it. Stops at the first step that fails, with the reason on Err. Idle runs once
// after the last process (without one, after the last document is had), before the steps
// that follow it: the input the processes left goes to the view then.
// Answers the exit status.
int RunHeadless(THostClient& Client, TConsoleOutput& Output, const std::vector<THeadlessStep>& Steps, std::ostream& Err,
                const std::function<void()>& Idle = {});

// The step after which the input left over is played on the view: the last process, or
// without one the last document opened or made; npos when there is neither.
std::size_t IdleInputStep(const std::vector<THeadlessStep>& Steps);

// The scripted box and prompt answers of LoadAnswers that no box or prompt took so far, as
// "[box Caption] (line n)"; the form answers not taken are counted in UnusedFormAnswers.
std::vector<std::string> UnusedAnswers();
std::size_t UnusedFormAnswers();

// Why a box refused its scripted answer, naming the box's caption and buttons; empty when the
// last box took its answer.
std::string AnswerMismatch();

}  // namespace vexlor
