// vexlor: the host that loads the board editor module beside it and runs its processes, in
// a main window or headless.
//
//   vexlor [--open FILE]... [--new KIND]... [--run "Server:Process|Name=Value"]...
//          [--script FILE] [--answers FILE] [--headless] [--screenshot FILE.png]
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/Headless.h"
#include "host/HostClient.h"
#include "host/HostFiles.h"
#include "host/HostWindow.h"
#include "platform/core/DynLib.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Modal.h"

using namespace vexlor;

namespace {

const char* const Usage =
    "usage: vexlor [--open FILE]... [--new KIND]... [--run \"Server:Process|Name=Value\"]...\n"
    "              [--script FILE] [--answers FILE] [--headless] [--screenshot FILE.png]\n"
    "  --open FILE        open a document\n"
    "  --new KIND         a new, empty document of a kind (PCB, PCBLIB); the last one is current\n"
    "  --run TEXT         run a process (repeatable; in the order given)\n"
    "  --script FILE      run the processes of a file, one per line\n"
    "  --answers FILE     scripted answers to message boxes, prompts and forms\n"
    "  --headless         no window: print what happens (also without a display)\n"
    "  --screenshot FILE  save a picture of the main window after the processes and quit\n";

struct TOptions {
    bool Headless = false;
    std::vector<std::string> Open;
    std::vector<std::string> New;
    std::vector<std::string> Processes;
    std::string Answers;
    std::string Screenshot;
};

// Reads a file named on the command line. A folder is refused with the reason (it would
// read as an empty file); a pipe such as "<(...)" reads as a file.
bool ReadTextFile(const std::string& Path, std::string& Text, std::string& Why) {
    std::error_code Ec;
    if (std::filesystem::is_directory(Path, Ec)) {
        Why = ": it is a folder";
        return false;
    }
    std::ifstream In(Path, std::ios::binary);
    if (!In) return false;
    std::ostringstream S;
    S << In.rdbuf();
    Text = S.str();
    return !In.bad();
}

// Texts from the command line are UTF-8; the system's texts are 1252.
std::string SystemText(const std::string& Utf8) { return platform::Utf8ToAnsi(Utf8); }

// A file named on the command line, as the system writes paths (absolute, drive form).
std::string SystemPath(const std::string& Utf8) {
    std::error_code Ec;
    const std::filesystem::path P = std::filesystem::absolute(Utf8, Ec);
    return SystemText(platform::FromPosixPath(Ec ? Utf8 : P.lexically_normal().string()));
}

// Answers 0 when the options are good, else the exit status.
int ParseOptions(int Argc, char** Argv, TOptions& O) {
    for (int i = 1; i < Argc; ++i) {
        const std::string A = Argv[i];
        auto Value = [&](std::string& Out) {
            if (i + 1 >= Argc) {
                std::cerr << "vexlor: " << A << " needs a value\n" << Usage;
                return false;
            }
            Out = Argv[++i];
            return true;
        };
        std::string V;
        if (A == "--headless") {
            O.Headless = true;
        } else if (A == "--help" || A == "-h") {
            std::cout << Usage;
            return -1;
        } else if (A == "--run") {
            if (!Value(V)) return 2;
            O.Processes.push_back(SystemText(V));
        } else if (A == "--open") {
            if (!Value(V)) return 2;
            O.Open.push_back(SystemPath(V));
        } else if (A == "--new") {
            if (!Value(V)) return 2;
            O.New.push_back(SystemText(V));
        } else if (A == "--script") {
            if (!Value(V)) return 2;
            std::string Text, Why;
            if (!ReadTextFile(V, Text, Why)) {
                std::cerr << "vexlor: cannot read the script " << V << Why << "\n";
                return 2;
            }
            for (const std::string& L : ScriptLines(Text)) O.Processes.push_back(SystemText(L));
        } else if (A == "--answers") {
            if (!Value(V)) return 2;
            O.Answers = V;
        } else if (A == "--screenshot") {
            if (!Value(V)) return 2;
            O.Screenshot = V;
        } else {
            std::cerr << "vexlor: unknown option " << A << "\n" << Usage;
            return 2;
        }
    }
    return 0;
}

int RunWindow(THostClient& Client, const TOptions& O) {
    using namespace platform;
    TApplication::EnsureGui();
    InstallBoxPresenters();
    auto* Window = Application().CreateForm<THostWindow>(nullptr, Client);
    Client.SetMainWindow(Window->Handle());
    Client.SetOutput(Window);
    int Status = 0;
    std::string Error;
    if (!Client.LoadServer("Trazelle.dll", ExecutableFolder(), Error)) {
        std::cerr << "vexlor: " << Error << "\n";
        Status = 2;
    } else {
        Window->RebuildProcessMenu();
        Window->Show();
        Application().ProcessMessages();
        for (const std::string& File : O.Open)
            if (!Client.OpenFile(File, Error)) MessageBox(Window->Handle(), Error, CaptionError, MB_OK | MB_ICONERROR);
        for (const std::string& Kind : O.New)
            if (!Client.NewDocument(Kind, Error)) MessageBox(Window->Handle(), Error, CaptionError, MB_OK | MB_ICONERROR);
        for (const std::string& P : O.Processes) {
            Window->ProcessLine()->SetText(P);
            Window->RunProcessLine();
        }
        if (!O.Screenshot.empty()) {
            for (int i = 0; i < 5; ++i) Application().ProcessMessages();
            try {
                SaveControlImage(*Window, O.Screenshot);
            } catch (const std::exception& E) {
                std::cerr << "vexlor: " << E.what() << "\n";
                Status = 1;
            }
        } else {
            Application().Run();
        }
    }
    // The window lets go of the documents it shows before their module goes.
    Client.UnloadServers();
    Client.SetOutput(nullptr);
    RemoveBoxPresenters();
    if (Application().MainForm() == Window) Window->Free();
    return Status;
}

int RunWithoutWindow(THostClient& Client, const TOptions& O) {
    TConsoleOutput Output(std::cout);
    Client.SetOutput(&Output);
    std::string Error;
    int Status = 0;
    if (!Client.LoadServer("Trazelle.dll", platform::ExecutableFolder(), Error)) {
        std::cerr << "vexlor: " << Error << "\n";
        Status = 2;
    } else {
        THeadlessJob Job{O.Open, O.New, O.Processes};
        Status = RunHeadless(Client, Output, Job, std::cerr);
    }
    Client.UnloadServers();
    Output.Flush();
    Client.SetOutput(nullptr);
    return Status;
}

}  // namespace

int main(int Argc, char** Argv) {
    TOptions O;
    if (const int Bad = ParseOptions(Argc, Argv, O)) return Bad < 0 ? 0 : Bad;

    const bool Headless = O.Headless || platform::Application().Headless();
    if (Headless) {
        // No display is asked for: every form is answered by script and painted offscreen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::Application().SetHeadless(true);
    }
    if (!O.Answers.empty()) {
        std::string Text, Error, Why;
        if (!ReadTextFile(O.Answers, Text, Why)) {
            std::cerr << "vexlor: cannot read the answers " << O.Answers << Why << "\n";
            return 2;
        }
        if (!LoadAnswers(SystemText(Text), Error)) {
            std::cerr << "vexlor: " << O.Answers << ", " << Error << "\n";
            return 2;
        }
    }

    // The client exists before the module is loaded: the module's start-up asks for it.
    ComPtr<THostClient> Client(new THostClient());
    SetExportedClient(Client.Get());
    const int Status = Headless && O.Screenshot.empty() ? RunWithoutWindow(*Client, O) : RunWindow(*Client, O);
    files::CloseAll();
    SetExportedClient(nullptr);
    Client = nullptr;
    return Status;
}
