// vexlor: the host that loads the board editor module beside it and runs its processes, in
// a main window or headless. See Usage for the command line.
#include "host/Headless.h"
#include "host/HostClient.h"
#include "host/HostDisplay.h"
#include "host/HostFiles.h"
#include "host/HostInput.h"
#include "host/HostWindow.h"
#include "platform/core/DynLib.h"
#include "platform/core/InputScript.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Modal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#ifndef VEXLOR_VERSION
// Used when the build defines no version. It has to be a string literal, because the --version
// output joins it to its neighbours at compile time.
#define VEXLOR_VERSION "0"
#endif

using namespace vexlor;

namespace {

// Written by hand, not derived from ParseOptions: an option, format or exit status changed in the
// code has to be changed here as well.
const char* const Usage =
    "Usage: vexlor [OPTION]... [FILE]...\n"
    "Open board files and libraries, make new documents and run processes of the board editor,\n"
    "in a window or, without a display or with --headless, printing what happens.\n"
    "Documents and processes are taken in the order given: a process runs on the document\n"
    "opened or made last before it. A headless run stops at the first step that fails.\n"
    "\n"
    "  FILE, --open FILE     open a board (.PcbDoc, .pcb) or a footprint library (.PcbLib, .lib)\n"
    "  --new KIND            make a new, empty document: PCB (a board) or PCBLIB (a library)\n"
    "  --run PROCESS         run a process, written Server:Process|Name=Value|Name=Value,\n"
    "                        e.g. --run \"PCB:Zoom|Action=Fit\" (names without regard to case)\n"
    "  --script FILE         run the processes of FILE, one a line ('#' or ';' starts a comment)\n"
    "  --answers FILE        answer message boxes, prompts and dialogs from FILE (see below)\n"
    "  --input FILE          the pointer and keyboard input of the interactive processes, from\n"
    "                        FILE (see below), on a clock that only the script's waits move on\n"
    "  --headless            no window, also when there is a display\n"
    "  --save-as FILE        save the current document as FILE, in the format --format names last\n"
    "  --format FORMAT       binary (the default), ascii, binary4 or binary3 (the earlier editions),\n"
    "                        for the --save-as steps after it\n"
    "  --screenshot FILE     after the processes, save a PNG picture of the main window and quit;\n"
    "                        each report window the run opened goes to FILE-text1.png, ...\n"
    "  --list-processes [SERVER]  print the process names a server registers, one a line;\n"
    "                        those not available in this version are marked so\n"
    "  -h, --help            show this help and exit\n"
    "  -V, --version         show the version and exit\n"
    "Every option that takes a value also takes it as --option=value.\n"
    "\n"
    "Answers file: sections, each followed by its answers:\n"
    "  [box CAPTION]         the next message box whose caption holds CAPTION ([box]: any box);\n"
    "                        answer=Yes|No|OK|Cancel|Abort|Retry|Ignore|... and text=PART OF ITS TEXT\n"
    "  [prompt CAPTION]      the next text prompt: value=TEXT, answer=OK|Cancel\n"
    "  [popup]               the next popup menus (the choice among objects under a click):\n"
    "                        item=CAPTION, one line per menu in order\n"
    "  [FORMNAME]            a dialog ([*]: any): CONTROL=VALUE, @press=BUTTON, @result=NUMBER\n"
    "Boxes that no answer fits take their default button; answers left unused are listed at the end.\n"
    "\n"
    "Input script: one step a line ('#' starts a comment), taken by the processes that wait for\n"
    "the pointer (MoveObject, choosing a location ...) in the board view of the current document:\n"
    "  move X Y              the pointer to view pixels X, Y from the view's top-left corner\n"
    "  move Xmil Ymil        the pointer to a board point from the board's origin (mil or mm,\n"
    "                        both alike)\n"
    "  press|release|click [left|right|middle]   a button where the pointer is (left by default)\n"
    "  key [Shift+][Ctrl+][Alt+]NAME   a key: a letter or digit, Esc, Enter, Tab, Space, Backspace,\n"
    "                        Delete, Insert, Home, End, PageUp, PageDown, Left, Right, Up, Down,\n"
    "                        F1 to F12, Add, Subtract, Multiply (the numeric pad)\n"
    "  wheel N               a wheel turn (120 a notch away from you, -120 toward you)\n"
    "  wait MS               let MS milliseconds pass\n"
    "  picture FILE.png      save a picture of the main window at this point (in the window only)\n"
    "A process still waiting when the script has run out gets Esc. A line that is not a step\n"
    "stops the run before anything is done, naming the line.\n"
    "\n"
    "Settings are kept in $TRAZELLE_SETTINGS_DIR when set, else in $XDG_CONFIG_HOME/Quorva\n"
    "(~/.config/Quorva when XDG_CONFIG_HOME is not set).\n"
    "\n"
    "Exit status:\n"
    "  0  every file was opened, every document made and every process did its work\n"
    "  1  a process failed, is not known, is not available in this version or did nothing\n"
    "  2  bad usage, the module cannot be loaded, a document cannot be made, or a file, script\n"
    "     or answers file cannot be read\n";

// The mark --list-processes puts after a process that is not available in this version.
const char* const NotAvailableMark = "\t(not available in this version)";

const char* const UsageHint = "Try 'vexlor --help' for more information.\n";

// What the command line asks for. ParseOptions fills it without carrying anything out, and the run
// functions then only read it. Steps holds opens, new documents, processes and saves in one list,
// because their order decides which document a process works on.
struct TOptions {
    bool Headless = false;
    bool List = false;
    std::string ListServer;
    std::vector<THeadlessStep> Steps;
    std::string Answers;
    std::string Screenshot;
    std::string InputName;
    // No value and an empty list differ: without --input an interactive window leaves the pointer
    // to the user, while an empty script still creates a player.
    std::optional<std::vector<platform::TInputStep>> Input;
};

// Reads a file named on the command line; false with the reason after ": " when it cannot
// (no such file, permission denied, a folder, which would read as an empty file). A pipe
// such as "<(...)" reads as a file.
bool ReadTextFile(const std::string& Path, std::string& Text, std::string& Why) {
    std::error_code Ec;
    // Opening a folder as a stream can succeed, so it has to be ruled out beforehand.
    if (std::filesystem::is_directory(Path, Ec)) {
        Why = ": it is a folder";
        return false;
    }
    std::ifstream In(Path, std::ios::binary);
    if (!In) {
        // errno is copied before anything else can change it; it still holds the reason the open
        // failed.
        const int E = errno;
        Why = E == ENOENT   ? ": there is no such file"
              : E == EACCES ? ": permission denied"
                            : ": " + std::string(std::strerror(E));
        return false;
    }
    // An empty file makes this insertion fail on S, not on In. The text is then empty and the
    // function still succeeds.
    std::ostringstream S;
    S << In.rdbuf();
    Text = S.str();
    if (In.bad()) {
        Why = ": it cannot be read";
        return false;
    }
    return true;
}

// Texts from the command line are UTF-8; the system's texts are 1252.
std::string SystemText(const std::string& Utf8) { return platform::Utf8ToAnsi(Utf8); }

// A file named on the command line, as the system writes paths: absolute, in drive form, in
// the system's text (the one conversion from UTF-8). False when a character of the name has
// no place in the system's text.
bool SystemPath(const std::string& Utf8, std::string& Path) {
    std::error_code Ec;
    const std::filesystem::path P = std::filesystem::absolute(Utf8, Ec);
    const std::string Posix = Ec ? Utf8 : P.lexically_normal().string();
    bool Lossless = true;
    // This conversion is a trial whose result is thrown away; only the flag counts. The path
    // handed on below is made from the UTF-8 text, so nothing is converted twice.
    platform::Utf8ToAnsi(Posix, &Lossless);
    if (!Lossless) return false;
    Path = platform::FromPosixPath(Posix);
    return true;
}

// RunWindow cuts four characters off an accepted name to build the names of the report pictures,
// so it relies on this check having passed.
bool HasPngExtension(const std::string& File) {
    return platform::SameText(std::filesystem::path(File).extension().string(), ".png");
}

// Returns the exit status, so that the parser can print the message and leave in one statement.
int UsageError(const std::string& Message) {
    std::cerr << "vexlor: " << Message << "\n" << UsageHint;
    return ExitUsage;
}

// Answers -1 when the options are good, else the exit status (0 after --help or --version).
int ParseOptions(int Argc, char** Argv, TOptions& O) {
    bool OptionsEnd = false;
    // The format in force is copied into each save step as it is met. With "--format ascii
    // --save-as A --format binary --save-as B", A is saved as ASCII and B as binary; a --format
    // after the last save has no effect.
    std::string SaveFormat = "PCB 5.0 Binary File";
    for (int i = 1; i < Argc; ++i) {
        std::string A = Argv[i];
        // A file step carries two names: Text is the system path used for opening, the other is
        // the name as typed, kept for messages.
        auto AddFile = [&O](const std::string& File) {
            THeadlessStep S{THeadlessStep::Open, {}, File, {}};
            if (!SystemPath(File, S.Text)) {
                std::cerr << "vexlor: " << File << ": the name has characters the system's file names cannot hold\n";
                return false;
            }
            O.Steps.push_back(S);
            return true;
        };
        // An empty argument and a lone "-" count as file names, and so does everything after "--",
        // which allows names that begin with a dash.
        if (OptionsEnd || A.empty() || A[0] != '-' || A == "-") {
            if (!AddFile(A)) return ExitUsage;
            continue;
        }
        if (A == "--") {
            OptionsEnd = true;
            continue;
        }
        // --option=value
        std::optional<std::string> Inline;
        // Only long options are split, and only at the first '='. "--run=PCB:Zoom|Action=Fit"
        // becomes the option --run with the value "PCB:Zoom|Action=Fit".
        if (const std::size_t Eq = A.find('='); A.rfind("--", 0) == 0 && Eq != std::string::npos) {
            Inline = A.substr(Eq + 1);
            A.resize(Eq);
        }
        std::string V;
        // Takes the text after '=' or else the next argument, even one that begins with a dash.
        // The second case moves i forward, so it must be called only once for an option.
        auto Value = [&]() {
            if (Inline) {
                V = *Inline;
                return true;
            }
            if (i + 1 >= Argc) return false;
            V = Argv[++i];
            return true;
        };
        auto NoValue = [&]() { return !Inline; };
        // Help and version answer on the spot. Steps named earlier were only collected, so none of
        // them has run, and later arguments are not looked at.
        if (A == "--help" || A == "-h") {
            std::cout << Usage;
            return ExitAllRan;
        }
        if (A == "--version" || A == "-V") {
            std::cout << "vexlor " VEXLOR_VERSION "\n";
            return ExitAllRan;
        }
        if (A == "--headless") {
            if (!NoValue()) return UsageError("--headless takes no value");
            O.Headless = true;
        } else if (A == "--list-processes") {
            O.List = true;
            // The server name is optional. A following argument is taken for it unless it begins
            // with a dash, so a file name placed right after this option would be read as a
            // server.
            if (Inline)
                O.ListServer = *Inline;
            else if (i + 1 < Argc && Argv[i + 1][0] != '-')
                O.ListServer = Argv[++i];
        } else if (A == "--run" || A == "--new" || A == "--open" || A == "--script" || A == "--answers" ||
                   A == "--input" || A == "--screenshot" || A == "--save-as" || A == "--format") {
            if (!Value()) return UsageError(A + " needs a value");
            if (A == "--format") {
                if (V == "binary")
                    SaveFormat = "PCB 5.0 Binary File";
                else if (V == "ascii")
                    SaveFormat = "PCB ASCII File";
                else if (V == "binary4")
                    SaveFormat = "PCB 4.0 Binary File";
                else if (V == "binary3")
                    SaveFormat = "PCB 3.0 Binary File";
                else
                    return UsageError("--format is binary, ascii, binary4 or binary3");
            } else if (A == "--save-as") {
                THeadlessStep S{THeadlessStep::SaveAs, {}, V, {}};
                if (!SystemPath(V, S.Text)) {
                    std::cerr << "vexlor: " << V << ": the name has characters the system's file names cannot hold\n";
                    return ExitUsage;
                }
                S.Format = SaveFormat;
                O.Steps.push_back(S);
            } else if (A == "--run") {
                // The converted text goes to the module, while the text as typed is kept for what
                // is shown to the user.
                O.Steps.push_back(THeadlessStep{THeadlessStep::Run, SystemText(V), V, {}});
            } else if (A == "--new") {
                O.Steps.push_back(THeadlessStep{THeadlessStep::New, SystemText(V), V, {}});
            } else if (A == "--open") {
                if (!AddFile(V)) return ExitUsage;
            } else if (A == "--script") {
                std::string Text, Why;
                if (!ReadTextFile(V, Text, Why)) {
                    std::cerr << "vexlor: cannot read the script " << V << Why << "\n";
                    return ExitUsage;
                }
                // Script lines become ordinary run steps at this place in the list, so they mix
                // with the other options in order. The script is read during parsing, and an
                // unreadable one ends the program before any document is opened.
                for (const std::string& L : ScriptLines(Text))
                    O.Steps.push_back(THeadlessStep{THeadlessStep::Run, SystemText(L), L, {}});
            } else if (A == "--answers") {
                O.Answers = V;
            } else if (A == "--input") {
                std::string Text, Why, Error;
                if (!ReadTextFile(V, Text, Why)) {
                    std::cerr << "vexlor: cannot read the input script " << V << Why << "\n";
                    return ExitUsage;
                }
                std::vector<platform::TInputStep> Steps;
                // The whole script is checked now, so a bad line is reported with the file's name
                // before the module is even loaded.
                if (!platform::ParseInputScript(SystemText(Text), Steps, Error)) {
                    std::cerr << "vexlor: " << V << ", " << Error << "\n";
                    return ExitUsage;
                }
                O.InputName = V;
                // A second --input replaces the first, whereas each --script adds its lines to the
                // steps.
                O.Input = std::move(Steps);
            } else {
                if (!HasPngExtension(V)) return UsageError("--screenshot writes PNG pictures: name a .png file");
                O.Screenshot = V;
            }
        } else {
            return UsageError("unknown option " + A);
        }
    }
    // Exit statuses start at 0, so -1 cannot be mistaken for one.
    return -1;
}

// What went wrong while the input script played, as a warning.
void TellInputProblem(const TOptions& O, const THostInput& Input) {
    const std::string Problem = Input.Problem();
    if (!Problem.empty()) std::cerr << "vexlor: warning: " << O.InputName << ", " << Problem << "\n";
}

// Opens, makes and runs the steps in the window; failures are shown in message boxes.
// Idle (when given) runs once after the last process, as in a headless run.
int RunStepsInWindow(THostClient& Client, THostWindow& Window, const std::vector<THeadlessStep>& Steps,
                     const std::function<void()>& Idle) {
    using namespace platform;
    int Status = ExitAllRan;
    // The index of the step after which the idle input is played. npos stands for none and also
    // switches the playing off when no Idle was given.
    const std::size_t IdleAfter = Idle ? IdleInputStep(Steps) : std::string::npos;
    for (std::size_t Index = 0; Index < Steps.size(); ++Index) {
        const THeadlessStep& Step = Steps[Index];
        // Without the Index > 0 test, Index - 1 would wrap round to npos at the first step and
        // match an IdleAfter that means none.
        if (Index > 0 && Index - 1 == IdleAfter) Idle();
        std::string Error;
        if (Step.Kind == THeadlessStep::Run) {
            // The process goes through the window's own process line, the same way as one entered
            // there.
            Window.ProcessLine()->SetText(Step.Text);
            // The loop carries on after a failure, unlike a headless run. The status is changed
            // only from success, so an earlier document failure keeps its higher code.
            if (!Window.RunProcessLine() && Status == ExitAllRan) Status = ExitProcessFailed;
            continue;
        }
        // A failure the module has told in a box of its own is not told again.
        std::size_t BoxesBefore = 0, BoxesAfter = 0;
        // Only the count of boxes shown so far is of interest here. Tell compares it with the
        // count after the failure: if it has grown, the module has already spoken and no second
        // box appears.
        MessageTranscriptFrom(SIZE_MAX, BoxesBefore);
        auto Tell = [&](const std::string& Text) {
            MessageTranscriptFrom(SIZE_MAX, BoxesAfter);
            if (BoxesAfter == BoxesBefore) MessageBox(Window.Handle(), Text, CaptionError, MB_OK | MB_ICONERROR);
        };
        if (Step.Kind == THeadlessStep::SaveAs) {
            if (!Client.SaveCurrentDocumentAs(Step.Text, Step.Format, Error)) {
                Tell(SystemText(Step.Shown) + ": " + Error);
                if (Status == ExitAllRan) Status = ExitProcessFailed;
            }
            continue;
        }
        const bool Ok = Step.Kind == THeadlessStep::Open ? Client.OpenFile(Step.Text, Error).Get() != nullptr
                                                         : Client.NewDocument(Step.Text, Error).Get() != nullptr;
        if (!Ok) {
            Tell(Error);
            // Set without a test, so a document that cannot be opened or made outranks a process
            // failure: 1 followed by 2 ends as 2.
            Status = ExitUsage;
        }
    }
    // The loop plays idle input only before a following step, so the case where it belongs after
    // the last one is handled here. npos needs its own test, because npos + 1 wraps to 0 and would
    // match an empty list.
    if (IdleAfter != std::string::npos && IdleAfter + 1 == Steps.size()) Idle();
    return Status;
}

// Runs the steps in a main window, either for a user, who keeps the window afterwards, or for a
// picture, which ends the run once it is saved. The second kind is also used headless, painting
// offscreen.
int RunWindow(THostClient& Client, const TOptions& O) {
    using namespace platform;
    TApplication::EnsureGui();
    // A run that only takes a picture has nobody to answer a box: every box, prompt and form
    // takes its scripted or default answer then, as in a headless run, and is printed.
    const bool Interactive = O.Screenshot.empty();
    if (Interactive) InstallBoxPresenters();
    SetUnattended(!Interactive);
    std::optional<TConsoleOutput> Boxes;
    if (!Interactive) Boxes.emplace(std::cout);
    auto* Window = Application().CreateForm<THostWindow>(nullptr, Client);
    Window->RememberPlace = Interactive;  // where the user leaves it, not where a picture was taken
    // The window and the output are handed over before the module is loaded, so both are in place
    // during its start-up.
    Client.SetMainWindow(Window->Handle());
    Client.SetOutput(Window);
    int Status = 0;
    std::string Error;
    if (!Client.LoadServer("Trazelle.dll", ExecutableFolder(), Error)) {
        std::cerr << "vexlor: " << Error << "\n";
        Status = ExitUsage;
    } else {
        // The menu is rebuilt only now, when the loaded server can contribute its processes.
        Window->RebuildProcessMenu();
        Window->Show();
        Application().ProcessMessages();
        {
            // A picture run has nobody to point either.
            std::optional<THostInput> Input;
            // The player lives only in this block. Its destructor brings the real clock back
            // before the application's message loop starts for the user.
            if (O.Input || !Interactive)
                Input.emplace(Client, O.Input ? *O.Input : std::vector<platform::TInputStep>{},
                              [Window](const std::string& File, std::string& Why) {
                                  try {
                                      // Waiting messages are handled first, so that the picture
                                      // shows what the preceding steps changed.
                                      for (int i = 0; i < 3; ++i) Application().ProcessMessages();
                                      SaveControlImage(*Window, File);
                                      return true;
                                  } catch (const std::exception& E) {
                                      Why = E.what();
                                      return false;
                                  }
                              });
            Status = RunStepsInWindow(Client, *Window, O.Steps, [&Input] {
                if (Input) Input->PlayOnIdleView();
            });
            // The player must still exist here, as the problem text comes from it.
            if (Input) TellInputProblem(O, *Input);
        }
        if (Boxes) Boxes->Flush();
        if (!O.Screenshot.empty()) {
            for (int i = 0; i < 5; ++i) Application().ProcessMessages();
            try {
                SaveControlImage(*Window, O.Screenshot);
                // Drops ".png", which ParseOptions has made sure of. For run.png the first report
                // window goes to run-text1.png, the second to run-text2.png.
                const std::string Stem = O.Screenshot.substr(0, O.Screenshot.size() - 4);
                for (std::size_t I = 0; I < Window->TextWindows().size(); ++I)
                    SaveControlImage(*Window->TextWindows()[I], Stem + "-text" + std::to_string(I + 1) + ".png");
            } catch (const std::exception& E) {
                std::cerr << "vexlor: " << E.what() << "\n";
                Status = ExitUsage;
            }
        } else {
            // The status of the steps is dropped in an interactive run; only a module that asks
            // the host to end can set another one.
            Status = ExitAllRan;  // the user saw every failure in the window
            Application().Run();
            // a module asked the host to end (a recording autorouter run)
            if (Client.EndRequested()) Status = Client.EndCode();
        }
    }
    // The window lets go of the documents it shows before their module goes.
    Client.UnloadServers();
    // Flushed a second time, because unloading the servers may still have added output.
    if (Boxes) Boxes->Flush();
    Client.SetOutput(nullptr);
    if (Interactive) RemoveBoxPresenters();
    // The pointer is compared before it is used: the window is freed only while it is still the
    // application's main form.
    if (Application().MainForm() == Window) Window->Free();
    return Status;
}

// Either lists processes or runs the steps, printing to standard output. Marking the run as
// unattended comes first, so that it already holds while the module loads.
int RunWithoutWindow(THostClient& Client, const TOptions& O) {
    platform::SetUnattended(true);
    TConsoleOutput Output(std::cout);
    Client.SetOutput(&Output);
    std::string Error;
    int Status = 0;
    if (!Client.LoadServer("Trazelle.dll", platform::ExecutableFolder(), Error)) {
        std::cerr << "vexlor: " << Error << "\n";
        Status = ExitUsage;
    } else if (O.List) {
        const std::vector<std::string> Servers =
            O.ListServer.empty() ? Client.ServerNames() : std::vector<std::string>{SystemText(O.ListServer)};
        for (const std::string& Server : Servers) {
            // An unknown server ends the listing with the known names as a hint. Names taken from
            // ServerNames itself pass through the same test.
            if (!Client.GetServerModuleByName(Server)) {
                std::cerr << "vexlor: no server is named " << O.ListServer << " (servers: ";
                for (const std::string& S : Client.ServerNames())
                    std::cerr << S << (S == Client.ServerNames().back() ? "" : " ");
                std::cerr << ")\n";
                Status = ExitUsage;
                break;
            }
            // One a line; a process this version cannot carry out is marked after a tab.
            for (const THostClient::TProcessEntry& P : Client.ProcessCatalogue(Server))
                std::cout << platform::AnsiToUtf8(P.Name) << (P.Available ? "" : NotAvailableMark) << "\n";
        }
    } else {
        // Without a script an interactive process is given up at once: nobody is there to point.
        THostInput Input(Client, O.Input ? *O.Input : std::vector<platform::TInputStep>{},
                         [&Output](const std::string& File, std::string&) {
                             // Answering true counts the picture step as done, so a script with
                             // pictures can also be used without a window.
                             Output.Line("Picture " + File + " not taken: there is no window");
                             return true;
                         });
        Status = RunHeadless(Client, Output, O.Steps, std::cerr, [&Input] { Input.PlayOnIdleView(); });
        // Told while the player still exists and after RunHeadless, when it is known which steps
        // were left over.
        TellInputProblem(O, Input);
    }
    Client.UnloadServers();
    Output.Flush();
    // Output is a local object, so the client must let go of it before this function returns. It
    // is detached last, after the unloading that may still write to it.
    Client.SetOutput(nullptr);
    return Status;
}

// Answers the user gave that nothing asked for are worth a warning: a misspelt caption, or a
// dialog that never came.
void WarnUnusedAnswers() {
    for (const std::string& A : UnusedAnswers())
        std::cerr << "vexlor: warning: the answer " << platform::AnsiToUtf8(A) << " was never used\n";
    // Dialog answers are only counted, so this warning gives a number and not their names.
    if (const std::size_t Forms = UnusedFormAnswers())
        std::cerr << "vexlor: warning: " << Forms << (Forms == 1 ? " dialog answer was" : " dialog answers were")
                  << " never used\n";
}

}  // namespace

int main(int Argc, char** Argv) {
    TOptions O;
    // Any status from 0 up ends the program here, including the 0 of --help; -1 goes on.
    if (const int Done = ParseOptions(Argc, Argv, O); Done >= 0) return Done;

    // Listing processes needs no window, so it counts as headless. The display is tried only when
    // none of the three has settled the matter.
    bool Headless = O.Headless || O.List || platform::Application().Headless();
    if (!Headless) {
        std::string Display;
        if (!DisplayReachable(Display)) {
            std::cerr << "vexlor: the display " << Display << " cannot be reached; running headless\n";
            Headless = true;
        }
    }
    if (Headless) {
        // No display is asked for: every form is answered by script and painted offscreen
        // (a platform that needs no display, chosen by the user, stays).
        const char* Platform = std::getenv("QT_QPA_PLATFORM");
        const std::string Chosen = Platform ? Platform : "";
        // Compared by prefix because Qt allows options after the platform's name, as in
        // "offscreen:...". Any other choice is replaced. This has to happen before the GUI is
        // started, which is when Qt reads the variable.
        if (Chosen.rfind("offscreen", 0) != 0 && Chosen.rfind("minimal", 0) != 0)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform::Application().SetHeadless(true);
    }
    EnsureRuntimeFolder();
    // Answers are loaded before the module, so they are ready for a box that appears during its
    // start-up.
    if (!O.Answers.empty()) {
        std::string Text, Error, Why;
        if (!ReadTextFile(O.Answers, Text, Why)) {
            std::cerr << "vexlor: cannot read the answers " << O.Answers << Why << "\n";
            return ExitUsage;
        }
        if (!LoadAnswers(SystemText(Text), Error)) {
            std::cerr << "vexlor: " << O.Answers << ", " << Error << "\n";
            return ExitUsage;
        }
    }

    // The client exists before the module is loaded: the module's start-up asks for it.
    ComPtr<THostClient> Client(new THostClient());
    SetExportedClient(Client.Get());
    // A headless run with --screenshot still takes the window path: there is a window to paint,
    // only offscreen.
    const int Status = Headless && O.Screenshot.empty() ? RunWithoutWindow(*Client, O) : RunWindow(*Client, O);
    // By now the servers are unloaded and can no longer write. Files they left open for writing
    // lose their temporary file and the old contents stay.
    files::CloseAll();
    // The exported pointer is cleared before the client is released, so it never refers to a
    // destroyed object.
    SetExportedClient(nullptr);
    Client = nullptr;
    // A listing runs no steps, so answers left over from it say nothing about a misspelling.
    if (!O.List) WarnUnusedAnswers();
    return Status;
}
