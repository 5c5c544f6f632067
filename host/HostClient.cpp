/*
 * Runs named processes of loaded server modules and keeps the documents those modules make. A
 * request written as Server:Process|parameters is split at its first bar and colon, matched
 * against the loaded servers and launched with the given context or, without one, the current
 * view; the reply and any error box then decide the status. Documents come from the first server
 * that makes the wanted kind, and each new one becomes the current view. Status texts, progress,
 * help and popup requests pass through the GUI manager to the same output as the client's own
 * notes. Servers have to be loaded before processes or documents are asked for, and unloading
 * drops views and documents before the libraries that hold their code.
 */
#include "host/HostClient.h"

#include "host/HostFiles.h"
#include "host/HostMenus.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Menus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace vexlor {

// Prefers the first view that is not a panel. A document with panels alone answers its first
// panel, and one without views, or a null document, answers null, so callers have to expect an
// empty current view.
ComPtr<IServerDocumentView> MainViewOf(IServerDocument* Document) {
    if (!Document) return nullptr;
    ComPtr<IServerDocumentView> First;
    for (Integer i = 0; i < Document->GetViewCount(); ++i) {
        ComPtr<IServerDocumentView> V = Document->GetView(i);
        // An index may answer no view; it is passed over rather than ending the search.
        if (!V) continue;
        if (!V->IsPanel()) return V;
        if (!First) First = V;
    }
    return First;
}

namespace {
// A plain pointer that owns nothing: it is valid just as long as the client it was set to.
THostClient* TheExportedClient = nullptr;

// The text buffer a process may write its reply into.
constexpr std::size_t ParameterBufferSize = 4096;
}  // namespace

// Splits the text at bars and each piece at its first equals sign, so "File=a=b" gives File the
// value "a=b". With "Mode=1|Mode=2" the scan goes on after the first hit and Value ends as "2".
// When the name is absent, Value keeps what the caller put there and the answer is false.
bool FindParameter(std::string_view Text, std::string_view Name, std::string& Value) {
    bool Found = false;
    std::size_t Start = 0;
    // The test includes Start equal to the size, so an empty text or an empty last piece is looked
    // at once; End + 1 then passes the size and ends the loop.
    while (Start <= Text.size()) {
        // Without a further bar, find answers npos, and min turns that into the end of the text.
        const std::size_t End = std::min(Text.find('|', Start), Text.size());
        const std::string_view Pair = Text.substr(Start, End - Start);
        const std::size_t Eq = Pair.find('=');
        if (Eq != std::string_view::npos && platform::SameText(platform::Trim(Pair.substr(0, Eq)), Name)) {
            Value = platform::Trim(Pair.substr(Eq + 1));
            Found = true;  // the last one counts, as for the module's own reader
        }
        Start = End + 1;
    }
    return Found;
}

// LaunchProcess asks this before it looks for a server, since these two names are answered by the
// host itself.
bool IsHostStandInProcess(std::string_view ProcessName) {
    return platform::SameText(ProcessName, "Vellumor:RunReport") ||
           platform::SameText(ProcessName, "Client:OpenDocument");
}

bool IsTextDocumentKind(std::string_view Kind) {
    return platform::SameText(Kind, "TEXT") || platform::SameText(Kind, "ERC");
}

void SetExportedClient(THostClient* Client) { TheExportedClient = Client; }
THostClient* ExportedClient() { return TheExportedClient; }

// ---- THostGUIManager ---------------------------------------------------------------------------

Integer THostGUIManager::ProcessKeyStroke(Integer KeyCode, trazelle::Boolean AltDown, trazelle::Boolean ShiftDown,
                                          trazelle::Boolean CtrlDown) {
    // Without a handler the answer is 0.
    return OnKeyStroke ? OnKeyStroke(KeyCode, AltDown, ShiftDown, CtrlDown) : 0;
}

void THostGUIManager::UpdateInterfaceState() {
    if (OnUpdateInterface) OnUpdateInterface();
}

// One entry serves the three text panes and the progress run, told apart by State. The state is
// stored even when no output is set, so StatusBar_GetState can answer a pane's text without one.
void THostGUIManager::StatusBar_SetState(Integer State, std::string_view Text) {
    switch (State) {
        case 1:
        case 2:
        case 3:
            // Panes are numbered from 1 and stored from 0: state 3 goes to FPanes[2].
            FPanes[static_cast<std::size_t>(State - 1)] = std::string(Text);
            if (FOutput) FOutput->StatusText(State, FPanes[static_cast<std::size_t>(State - 1)]);
            break;
        case sbShowProgress:
        case sbHideProgress:
            // Showing the bar and running a progress are separate flags: hiding it does not end a
            // run, and ending a run does not hide it.
            FProgressShown = State == sbShowProgress;
            if (FOutput) FOutput->ProgressVisible(FProgressShown);
            break;
        case sbBeginProgress:
            // A begin during a run starts over: the count returns to 0 and the caption is
            // replaced, without an end being told first.
            FProgressRunning = true;
            FPercent = 0;
            FProgressCaption = std::string(Text);
            if (FOutput) FOutput->ProgressBegin(FProgressCaption);
            break;
        case sbEndProgress:
            // An end without a begin is dropped, so the output gets no ProgressEnd for a run it
            // was not told of.
            if (!FProgressRunning) break;
            FProgressRunning = false;
            if (FOutput) FOutput->ProgressEnd();
            break;
        case sbStepProgress:
            // Each step is one percent. After 100 steps the count stays at 100 and further steps
            // are not told, whatever number the caller makes.
            if (!FProgressRunning || FPercent >= 100) break;
            ++FPercent;
            if (FOutput) FOutput->ProgressPercent(FPercent);
            break;
        default: break;  // -1 before a help pop-up, and states this host does not know
    }
}

std::string THostGUIManager::StatusBar_GetState(Integer State) {
    // The range test guards the index; a progress state or an unknown number answers an empty
    // text.
    return State >= 1 && State <= 3 ? FPanes[static_cast<std::size_t>(State - 1)] : std::string();
}

void THostGUIManager::ModalEditBegin(const platform::TRect& ScreenRect) {
    // A modal process says so after every event it handles: told once.
    if (FModalEdit) return;
    // The flag stays set until ModalEditEnd, so the rectangles of repeated calls in between are
    // not told.
    FModalEdit = true;
    if (FOutput)
        FOutput->Note("Modal edit begins over " + std::to_string(ScreenRect.Left) + "," +
                      std::to_string(ScreenRect.Top) + "," + std::to_string(ScreenRect.Right) + "," +
                      std::to_string(ScreenRect.Bottom));
}

void THostGUIManager::ModalEditLock() {}

void THostGUIManager::ModalEditEnd() {
    // Pairs with the flag of ModalEditBegin: an end with no edit open tells nothing.
    if (!FModalEdit) return;
    FModalEdit = false;
    if (FOutput) FOutput->Note("Modal edit ends");
}

trazelle::Boolean THostGUIManager::ShowHelpTopic(std::string_view HelpFile, std::string_view Topic) {
    // The request is kept and told, and the answer is true whether or not such a topic exists.
    FHelpRequests.emplace_back(std::string(HelpFile), std::string(Topic));
    if (FOutput) FOutput->Note("Help: " + std::string(HelpFile) + " topic " + std::string(Topic));
    return true;
}

// Builds a menu from the host's own table on each call. Choosing an item goes through
// OnRunProcess, which the client sets to its RunProcess.
trazelle::Boolean THostGUIManager::ShowPopupMenu(std::string_view MenuName, Integer X, Integer Y) {
    const std::vector<vexlor::THostMenuItem>* Items = vexlor::FindHostPopupMenu(MenuName);
    // Recorded before the menu is known to exist, with the last field telling whether it was
    // found, so requests for missing menus are kept too.
    FPopupRequests.push_back(TPopupRequest{std::string(MenuName), X, Y, Items != nullptr});
    if (FOutput)
        FOutput->Note((Items ? "Popup menu " : "No popup menu ") + std::string(MenuName) + " at " + std::to_string(X) +
                      "," + std::to_string(Y));
    if (!Items) return false;
    std::unique_ptr<platform::TPopupMenu> Menu(new platform::TPopupMenu(nullptr));
    Menu->SetName(std::string(MenuName));
    for (const vexlor::THostMenuItem& I : *Items) {
        auto* Item = new platform::TMenuItem(Menu.get());
        Item->Caption = I.Caption;
        // An item without a process gets no click handler. The handler holds its own copy of the
        // process text and does not depend on the table entry.
        if (!I.Process.empty())
            Item->OnClick = [this, Process = I.Process](platform::TObject*) {
                if (OnRunProcess) OnRunProcess(Process);
            };
        Menu->Items()->Add(Item);
    }
    Menu->Popup(X, Y);
    return true;
}

// ---- THostClient -------------------------------------------------------------------------------

THostClient::THostClient() : FGUIManager(new THostGUIManager()) {
    // Connects popup items to the client. A menu has no caller to hand a status to, so anything
    // other than Ran is told as a note.
    FGUIManager->OnRunProcess = [this](const std::string& Process) {
        const TRunResult R = RunProcess(Process);
        if (R.Status != TRunStatus::Ran && FOutput) FOutput->Note(Process + ": " + R.Message);
    };
}

// Unloading tells the output that the documents changed, so an output that is set has to outlive
// the client or be taken away first with SetOutput(nullptr).
THostClient::~THostClient() { UnloadServers(); }

void THostClient::SetOutput(THostOutput* AOutput) {
    // The client and its GUI manager each hold the pointer; setting one alone would split notes
    // and status texts between two outputs.
    FOutput = AOutput;
    FGUIManager->SetOutput(AOutput);
}

namespace {
// The workspace manager's message list tells the host of each message it takes.
void ListMessage(void* Host, const char* Class, const char* Text) {
    // Host is the client that LoadServer passed along with this function. Null texts become empty
    // ones, because a std::string cannot be made from a null pointer.
    if (Host) static_cast<THostClient*>(Host)->MessageListed(Class ? Class : "", Text ? Text : "");
}
using TSetMessageSink = void (*)(void* Host, void (*Sink)(void*, const char*, const char*));
}  // namespace

void THostClient::RequestEnd(Integer ExitCode) {
    // The code is stored before Terminate, so it is in place when the message loop ends. Without a
    // main window just the code and the flag are set.
    FEndCode = ExitCode;
    FEndRequested = true;
    if (FMainWindow) platform::Application().Terminate();
}

void THostClient::MessageListed(const std::string& Class, const std::string& Text) {
    if (FOutput) FOutput->ListedMessage(Class, Text);
}

// Loads the library, finds its ServerFactory and lists the server it makes. Each failure after the
// load frees the library again and leaves a message in Error; the server list changes on success
// alone. The workspace manager is loaded once and stays loaded even when the module after it
// fails.
bool THostClient::LoadServer(std::string_view WindowsName, const std::string& Folder, std::string& Error) {
    // The workspace manager goes first, so that the module finds its message list; a host
    // without one runs as well (the modules post nothing then).
    if (!FWorkspace && (FWorkspace = platform::LoadLibraryFromFolder("Holvane.dll", Folder)))
        if (const auto SetSink =
                platform::GetProcAddressAs<TSetMessageSink>(FWorkspace, "HostWorkspace_SetMessageSink"))
            SetSink(this, &ListMessage);
    platform::HMODULE Library = platform::LoadLibraryFromFolder(WindowsName, Folder);
    if (!Library) {
        Error = "Cannot load the module " + platform::LibraryFileName(WindowsName) + " from " + Folder + ": " +
                platform::LastLibraryError();
        return false;
    }
    // The entry is found by name and taken to have this type; nothing checks the signature at run
    // time.
    const auto Factory = platform::GetProcAddressAs<trazelle::TServerFactoryFunction>(Library, "ServerFactory");
    if (!Factory) {
        Error = "The module " + platform::LibraryPath(Library) + " has no entry ServerFactory";
        platform::FreeLibrary(Library);
        return false;
    }
    ComPtr<IServerModule> Module;
    try {
        // Attach takes over the reference without counting another; a further count would keep the
        // module alive after UnloadServers lets go of it.
        Module.Attach(Factory(this));  // the factory hands over one reference
    } catch (const std::exception& E) {
        Error = "The module " + platform::LibraryPath(Library) + " failed to start: " + E.what();
        platform::FreeLibrary(Library);
        return false;
    }
    if (!Module) {
        Error = "The module " + platform::LibraryPath(Library) + " answered no server";
        platform::FreeLibrary(Library);
        return false;
    }
    // Loading order matters later: CreateDocument asks the servers from the front, and unloading
    // starts from the back.
    FServers.push_back(TServer{Module->GetServerName(), Module, Library});
    return true;
}

void THostClient::AddServer(IServerModule* Module) {
    // A server added this way has no library, which the null handle tells UnloadServers. A null
    // module is ignored.
    if (Module) FServers.push_back(TServer{Module->GetServerName(), ComPtr<IServerModule>(Module), nullptr});
}

// Takes the host down from the users of module code to the code itself: current view, documents,
// modules, libraries, then the workspace manager. A second call finds the lists empty and does no
// more than tell the output again.
void THostClient::UnloadServers() {
    FCurrentView = nullptr;
    std::vector<ComPtr<IServerDocument>> Documents;
    // The list is emptied before the first document is destroyed, so code called back during the
    // loop finds no half-destroyed document in it.
    Documents.swap(FDocuments);
    for (auto& D : Documents) {
        if (const ComPtr<IServerModule> M = D->GetServerModule()) M->DestroyServerDocument(D.Get());
        D = nullptr;
    }
    // Whatever shows a document lets go of it now: a document holds code of its module.
    if (FOutput && !Documents.empty()) FOutput->DocumentsChanged();
    // The modules go in the reverse order of loading; each library is freed only after the
    // last reference into its code has gone.
    while (!FServers.empty()) {
        // The entry leaves the list before its module is released, so a lookup made during the
        // release no longer finds this server.
        TServer S = std::move(FServers.back());
        FServers.pop_back();
        S.Module = nullptr;
        if (S.Library) platform::FreeLibrary(S.Library);
    }
    // The sink is cleared before the library goes, so that a workspace manager still held
    // elsewhere does not call back into this client.
    if (FWorkspace) {
        if (const auto SetSink =
                platform::GetProcAddressAs<TSetMessageSink>(FWorkspace, "HostWorkspace_SetMessageSink"))
            SetSink(nullptr, nullptr);
        platform::FreeLibrary(FWorkspace);
        FWorkspace = nullptr;
    }
    if (FOutput) FOutput->DocumentsChanged();
}

// The answer points into FServers and holds until that list changes; code that calls into a module
// takes its own reference to the module.
THostClient::TServer* THostClient::FindServer(std::string_view Name) {
    for (TServer& S : FServers)
        if (platform::SameText(S.Name, Name)) return &S;
    return nullptr;
}

std::vector<std::string> THostClient::ServerNames() const {
    std::vector<std::string> Names;
    for (const TServer& S : FServers) Names.push_back(S.Name);
    return Names;
}

std::vector<std::string> THostClient::ProcessNames(std::string_view ServerName) {
    std::vector<std::string> Names;
    for (TProcessEntry& E : ProcessCatalogue(ServerName)) Names.push_back(std::move(E.Name));
    return Names;
}

// The list is empty for an unknown server, for one without a launcher and for one whose launcher
// offers no catalogue; the caller cannot tell these apart.
std::vector<THostClient::TProcessEntry> THostClient::ProcessCatalogue(std::string_view ServerName) {
    std::vector<TProcessEntry> Entries;
    TServer* S = FindServer(ServerName);
    trazelle::ICommandLauncher* Launcher = S ? S->Module->GetCommandLauncher() : nullptr;
    if (!Launcher) return Entries;
    const auto Catalogue = ComPtr<trazelle::ICommandLauncher>(Launcher).As<trazelle::IProcessCatalogue>();
    if (!Catalogue) return Entries;
    const Integer Count = Catalogue->GetProcessCount();
    for (Integer i = 0; i < Count; ++i)
        Entries.push_back(TProcessEntry{Catalogue->GetProcessName(i), Catalogue->GetProcessAvailable(i)});
    return Entries;
}

// Splits the written form and hands over to the other overload: "PCB:Zoom|Action=Fit" gives server
// PCB, process Zoom and parameters "Action=Fit". The bar is cut off first, so a colon inside the
// parameters, as in a file path, is not taken for the separator.
TRunResult THostClient::RunProcess(std::string_view Text, trazelle::IUnknown* Context) {
    const std::size_t Bar = Text.find('|');
    const std::string_view Full = Text.substr(0, Bar);
    std::string Parameters(Bar == std::string_view::npos ? std::string_view() : Text.substr(Bar + 1));
    const std::size_t Colon = Full.find(':');
    // Refuses a text with no colon, with nothing before it or with nothing after it.
    if (Colon == std::string_view::npos || Colon == 0 || Colon + 1 == Full.size()) {
        TRunResult R;
        R.Status = TRunStatus::UnknownProcess;
        R.Message = "'" + std::string(Text) + "' is not a process: write Server:Process, e.g. PCB:Zoom|Action=Fit";
        return R;
    }
    const std::string ServerName = platform::Trim(Full.substr(0, Colon));
    const std::string ProcessName = platform::Trim(Full.substr(Colon + 1));
    return RunProcess(ServerName, ProcessName, Parameters, Context);
}

// Parameters goes in as the process's input and comes back as its reply. It is replaced once the
// launcher returns; when the launch throws, the reply is not copied. The checks run from weak to
// strong, so a shown error overrides the Result=False message.
TRunResult THostClient::RunProcess(std::string_view ServerName, std::string_view ProcessName, std::string& Parameters,
                                   trazelle::IUnknown* Context) {
    TRunResult R;
    const std::string Full = std::string(ServerName) + ":" + std::string(ProcessName);
    TServer* S = FindServer(ServerName);
    if (!S) {
        R.Status = TRunStatus::UnknownServer;
        R.Message = "Unknown server '" + std::string(ServerName) + "' in process " + Full;
        return R;
    }
    // Keep the module alive while its process runs, whatever the process does.
    const ComPtr<IServerModule> Module = S->Module;
    trazelle::ICommandLauncher* Launcher = Module->GetCommandLauncher();
    const auto Catalogue =
        Launcher ? ComPtr<trazelle::ICommandLauncher>(Launcher).As<trazelle::IProcessCatalogue>() : nullptr;
    // With a catalogue the name must be listed before anything is launched. Without one any name
    // passes here, and the launcher's answer is judged after the call.
    bool Known = Launcher != nullptr;
    if (Catalogue) {
        Known = false;
        const Integer Count = Catalogue->GetProcessCount();
        for (Integer i = 0; i < Count && !Known; ++i)
            Known = platform::SameText(Catalogue->GetProcessName(i), ProcessName);
    }
    if (!Known) {
        R.Status = TRunStatus::UnknownProcess;
        R.Message = "Unknown process '" + std::string(ProcessName) + "' of server " + S->Name;
        return R;
    }
    // A reference of its own keeps the view alive when the process closes the document or changes
    // the current view.
    const ComPtr<IServerDocumentView> View = FCurrentView;
    trazelle::IUnknown* Ctx = Context ? Context : static_cast<trazelle::IUnknown*>(View.Get());
    // Room for a reply beyond the text given, such as the "Result=False" of a failure.
    std::vector<char> Buffer(Parameters.size() + ParameterBufferSize, '\0');
    // The rest of the buffer is zero, so the text is terminated. Ten characters of parameters get
    // a buffer of 4106 bytes, and a process that writes nothing leaves its parameters as the
    // reply.
    std::memcpy(Buffer.data(), Parameters.data(), Parameters.size());
    trazelle::IProcessControl* Control = Module->GetProcessControl();
    Integer Answer = 0;
    // Counted before the launch, so that errors shown by earlier processes are not blamed on this
    // one.
    const std::size_t BoxesBefore = platform::MessageTranscriptCount();
    try {
        if (Control) Control->PreProcess(Ctx, Parameters);
        // Runs PostProcess on a normal return and also when LaunchCommand throws, before the
        // handlers below. It is set up after PreProcess, so a PreProcess that throws is not
        // followed by PostProcess.
        auto Cleanup = platform::ScopeExit([&] {
            if (Control) Control->PostProcess(Ctx, Parameters);
        });
        Answer = Launcher->LaunchCommand(ProcessName, Buffer.data(), static_cast<Integer>(Buffer.size()), Ctx);
    } catch (const std::exception& E) {
        R.Status = TRunStatus::Failed;
        R.Message = "Process " + Full + " failed: " + E.what();
        return R;
    } catch (...) {
        R.Status = TRunStatus::Failed;
        R.Message = "Process " + Full + " failed";
        return R;
    }
    // Ends the text even when the process filled the buffer to its last byte; reading the reply
    // would otherwise run past it.
    Buffer.back() = '\0';
    R.Reply = Buffer.data();
    Parameters = R.Reply;
    if (!Catalogue && Answer == 0) {
        // Without a list of names the launcher's answer tells: 0 is a name it does not know.
        R.Status = TRunStatus::UnknownProcess;
        R.Message = "Unknown process '" + std::string(ProcessName) + "' of server " + S->Name;
        return R;
    }
    // Operations that answer their caller write Result=True or Result=False into the reply.
    std::string Result;
    if (FindParameter(R.Reply, "Result", Result) && platform::SameText(Result, "False")) {
        R.Status = TRunStatus::NotDone;
        R.Message = "The process " + Full + " did nothing (Result=False)";
        if (!Context && !FCurrentView) R.Message += ": no document is open (--open FILE or --new KIND first)";
    }
    // A process that showed an error has failed (also when the error came at its end, after its
    // reply), and says why: the last error it showed.
    if (const std::optional<std::string> Error = platform::LastErrorShownSince(BoxesBefore)) {
        R.Status = TRunStatus::NotDone;
        R.Message = "The process " + Full + " failed: " + *Error;
    }
    return R;
}

// Asks the launcher whether a process can be used now, without running it. A text without a colon,
// an unknown server or a missing launcher answers the default state.
THostClient::TProcessState THostClient::GetProcessState(std::string_view Text, trazelle::IUnknown* Context) {
    TProcessState State;
    const std::size_t Bar = Text.find('|');
    const std::string_view Full = Text.substr(0, Bar);
    const std::size_t Colon = Full.find(':');
    if (Colon == std::string_view::npos) return State;
    TServer* S = FindServer(platform::Trim(Full.substr(0, Colon)));
    if (!S) return State;
    const ComPtr<IServerModule> Module = S->Module;
    trazelle::ICommandLauncher* Launcher = Module->GetCommandLauncher();
    if (!Launcher) return State;
    State.Parameters = Bar == std::string_view::npos ? std::string() : std::string(Text.substr(Bar + 1));
    const ComPtr<IServerDocumentView> View = FCurrentView;
    trazelle::IUnknown* Ctx = Context ? Context : static_cast<trazelle::IUnknown*>(View.Get());
    // The launcher fills these as well, but the host has no use for them.
    Integer Second = 0, Third = 0;
    trazelle::Byte Fifth = 0;
    try {
        Launcher->GetCommandState(platform::Trim(Full.substr(Colon + 1)), State.Parameters, Ctx, State.Enabled, Second,
                                  Third, State.Caption, Fifth);
    } catch (...) {
        // A state that cannot be told is no reason to offer the process.
        return TProcessState{};
    }
    // Keeps the parameters to 4095 characters, which with the ending zero is the room a reply
    // gets.
    if (State.Parameters.size() >= ParameterBufferSize) State.Parameters.resize(ParameterBufferSize - 1);
    return State;
}

// The road for callers that hold a character buffer: Parameters is read as input and overwritten
// with the reply. True means that the process was carried out or told, not that it succeeded; on
// false the buffer is left as it was.
trazelle::Boolean THostClient::LaunchProcess(std::string_view ProcessName, char* Parameters, Integer BufferSize,
                                             trazelle::IUnknown* Context) {
    const std::size_t Colon = ProcessName.find(':');
    if (Colon == std::string_view::npos) return false;
    std::string Text;
    // The length is bounded by the buffer size, so a text without an ending zero is not read past
    // its end.
    if (Parameters && BufferSize > 0)
        Text.assign(Parameters, strnlen(Parameters, static_cast<std::size_t>(BufferSize)));
    // The report generator and the worksheet server are not part of this host: their
    // processes are told with their parameters, as they would be carried out.
    if (IsHostStandInProcess(ProcessName)) {
        if (FOutput) FOutput->Note("Host process " + std::string(ProcessName) + (Text.empty() ? "" : "|" + Text));
        return true;
    }
    const TRunResult R = RunProcess(ProcessName.substr(0, Colon), ProcessName.substr(Colon + 1), Text, Context);
    // A process that ran and answered Result=False still hands its reply to the caller, who
    // reads the result there.
    if (R.Status != TRunStatus::Ran && R.Status != TRunStatus::NotDone) {
        if (FOutput) FOutput->Note(R.Message);
        return false;
    }
    if (Parameters && BufferSize > 0) {
        // A long reply is cut to leave room for the zero: with a buffer of 8, "Result=True" comes
        // back as "Result=".
        const std::size_t N = std::min(R.Reply.size(), static_cast<std::size_t>(BufferSize) - 1);
        std::memcpy(Parameters, R.Reply.data(), N);
        Parameters[N] = '\0';
    }
    return true;
}

// ---- Documents ------------------------------------------------------------------------------------

std::string THostClient::GetDocumentKindFromFile(std::string_view FileName) {
    // The folder part is cut first, so a dot in a folder name is not taken for an extension:
    // "C:\v1.2\board" has none and answers an empty kind.
    const std::size_t Cut = FileName.find_last_of("\\/:");
    const std::string_view Name = Cut == std::string_view::npos ? FileName : FileName.substr(Cut + 1);
    const std::size_t Dot = Name.rfind('.');
    const std::string Ext = Dot == std::string_view::npos ? std::string() : platform::UpperCase(Name.substr(Dot + 1));
    if (Ext == "PCB" || Ext == "PCBDOC") return "PCB";
    if (Ext == "LIB" || Ext == "PCBLIB") return "PCBLIB";
    if (Ext == "TXT" || Ext == "REP" || Ext == "LOG" || Ext == "ERR" || Ext == "RUL") return "TEXT";
    return {};
}

ComPtr<IServerDocument> THostClient::GetDocumentByPath(std::string_view FileName) {
    // Names are compared as text and no path is resolved, so a relative and a full name of one
    // file do not match.
    for (const auto& D : FDocuments)
        if (platform::SameText(D->GetFileName(), FileName)) return D;
    return nullptr;
}

// The first server that answers a document decides: when its load fails, no other server is tried.
// An empty file name makes a new document and skips the load.
ComPtr<IServerDocument> THostClient::CreateDocument(std::string_view Kind, std::string_view FileName,
                                                    std::string& Error) {
    for (TServer& S : FServers) {
        const ComPtr<IServerModule> Module = S.Module;
        ComPtr<IServerDocument> D = Module->CreateServerDocument(Kind, FileName);
        if (!D) continue;
        if (!FileName.empty() && !D->LoadFromFile()) {
            // The document is not yet listed, so its own module has to destroy it here;
            // UnloadServers would not find it.
            Module->DestroyServerDocument(D.Get());
            Error = platform::ShownPath(FileName) + ": the file could not be loaded";
            return nullptr;
        }
        // Listed and made current before the output is told, so a listener that asks the client
        // sees the new state.
        FDocuments.push_back(D);
        FCurrentView = MainViewOf(D.Get());
        if (FOutput) FOutput->DocumentsChanged();
        return D;
    }
    Error = "No server makes documents of the kind '" + std::string(Kind) + "'";
    return nullptr;
}

namespace {

// Why a file named to be opened cannot be read, naming it as the user knows it; empty when it
// can. Only what the file system tells: the readers judge what the file holds.
std::string CannotOpenReason(std::string_view FileName, const std::string& Kind) {
    const std::string Shown = platform::ShownPath(FileName);
    std::string Posix;
    bool Found = false;
    // A name that cannot be resolved throws; Found stays false and it is told as a missing file.
    try {
        Found = platform::FindExistingPath(FileName, Posix);
    } catch (const std::exception&) {}
    if (!Found) return Shown + ": there is no such file";
    if (platform::DirectoryExists(FileName))
        return Shown + " is a folder, not a " + (Kind == "PCBLIB" ? "library" : "board");
    if (!files::Exists(FileName)) return Shown + ": it is not a file";
    // Uses the path that FindExistingPath filled in, because access knows nothing of drive-form
    // names.
    if (::access(Posix.c_str(), R_OK) != 0) return Shown + ": permission denied";
    return {};
}

}  // namespace

ComPtr<IServerDocument> THostClient::OpenFile(std::string_view FileName, std::string& Error) {
    // A file that is already open is shown again and not reloaded, so unsaved changes stay.
    if (const ComPtr<IServerDocument> Open = GetDocumentByPath(FileName)) {
        ShowDocument(Open.Get());
        return Open;
    }
    const std::string Kind = GetDocumentKindFromFile(FileName);
    // Checked before the kind, so a missing file with a strange extension is told as missing. The
    // assignment also clears an older message.
    if (Error = CannotOpenReason(FileName, Kind); !Error.empty()) return nullptr;
    if (Kind.empty()) {
        Error =
            platform::ShownPath(FileName) +
            ": the kind of the file is not known (board files end in .PcbDoc or .pcb, libraries in .PcbLib or .lib)";
        return nullptr;
    }
    ComPtr<IServerDocument> D = CreateDocument(Kind, FileName, Error);
    if (D) ShowDocument(D.Get());
    return D;
}

ComPtr<IServerDocument> THostClient::NewDocument(std::string_view Kind, std::string& Error) {
    ComPtr<IServerDocument> D = CreateDocument(Kind, {}, Error);
    if (D) ShowDocument(D.Get());
    return D;
}

// Saves under a new name by renaming the document first, since SaveToFile takes the format alone
// and no name. When the save answers false, the old name is put back and the document stays tied
// to its former file.
bool THostClient::SaveCurrentDocumentAs(std::string_view FileName, std::string_view FormatKind, std::string& Error) {
    const ComPtr<IServerDocument> D = FCurrentView ? FCurrentView->GetOwnerDocument() : ComPtr<IServerDocument>();
    if (!D) {
        Error = "there is no document to save";
        return false;
    }
    // A folder that is not there is told at once, before the document is touched.
    try {
        const std::string Target = platform::ResolvePathForWrite(FileName);
        // For a file directly under the root the cut is at 0 and the folder part would be empty,
        // so the test is skipped.
        if (const std::size_t Cut = Target.find_last_of('/');
            Cut != std::string::npos && Cut > 0 && !platform::DirectoryExists(Target.substr(0, Cut))) {
            Error = platform::WriteFailureReason(Target, ENOENT);
            return false;
        }
    } catch (const std::exception&) {}  // the save road tells what is wrong with the name
    const std::string Kept = D->GetFileName();
    D->SetFileName(FileName);
    if (!D->SaveToFile(FormatKind)) {
        D->SetFileName(Kept);
        Error = "the document was not saved";
        return false;
    }
    return true;
}

// Unlike OpenFile, a document already open is answered without being made current. There is no
// error parameter, so the reason for a failure goes to the output.
ComPtr<IServerDocument> THostClient::OpenDocument(std::string_view Kind, std::string_view FileName) {
    if (const ComPtr<IServerDocument> Open = GetDocumentByPath(FileName)) return Open;
    // This host has no text editor: a text document (a report) is told instead.
    if (IsTextDocumentKind(Kind)) {
        if (FOutput) FOutput->TextDocument(std::string(FileName), std::string(Kind));
        return nullptr;
    }
    std::string Error;
    ComPtr<IServerDocument> D = CreateDocument(Kind, FileName, Error);
    if (!D && FOutput) FOutput->Note(Error);
    return D;
}

void THostClient::ShowDocument(IServerDocument* Document) {
    if (!Document) return;
    // Set before DocumentShown, so an output that reads the current view finds this document's.
    FCurrentView = MainViewOf(Document);
    if (FOutput) FOutput->DocumentShown(Document);
}

void THostClient::BroadcastNotification(trazelle::INotification* Notification) {
    // Holds the notification until the last module has had it, even if a receiver drops its own
    // reference.
    const ComPtr<trazelle::INotification> Keep(Notification);
    // Works on a copy of the list: a module that loads or unloads servers while it handles the
    // notification does not upset the loop, and each module stays alive until its turn.
    std::vector<ComPtr<IServerModule>> Modules;
    for (const TServer& S : FServers) Modules.push_back(S.Module);
    for (const auto& M : Modules) M->ReceiveNotification(Notification);
}

ComPtr<trazelle::IGUIManager> THostClient::GetGUIManager() { return ComPtr<trazelle::IGUIManager>(FGUIManager.Get()); }

ComPtr<IServerModule> THostClient::GetServerModuleAt(Integer Index) {
    // Indexes run from 0 in loading order; a negative or too large one answers null.
    if (Index < 0 || static_cast<std::size_t>(Index) >= FServers.size()) return nullptr;
    return FServers[static_cast<std::size_t>(Index)].Module;
}

ComPtr<IServerModule> THostClient::GetServerModuleByName(std::string_view ServerName) {
    TServer* S = FindServer(ServerName);
    return S ? S->Module : nullptr;
}

// Starts nothing: servers come from LoadServer and AddServer, and here a missing one is merely
// told.
void THostClient::StartServer(std::string_view ServerName) {
    if (!FindServer(ServerName) && FOutput) FOutput->Note("Server " + std::string(ServerName) + " is not available");
}

}  // namespace vexlor
