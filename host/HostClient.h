// The host's client: what the loaded server modules see of the host through IClient and
// IProcessLauncher, the user-interface manager behind the status bar and the progress bar,
// the server modules and the documents.
//
// The host shows what happens through a THostOutput: the main window on a display, standard
// output in a headless run.
#pragma once

#include "platform/core/DynLib.h"
#include "platform/core/Paths.h"
#include "server/HostInterfaces.h"
#include "server/ProcessControl.h"
#include "server/ServerBase.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexlor {

using trazelle::ComPtr;
using trazelle::Integer;
using trazelle::IServerDocument;
using trazelle::IServerDocumentView;
using trazelle::IServerModule;

// The document's main view: its first view that is not a side panel (the first view when all
// are panels); empty for a document without views. Processes given in the document run in it.
ComPtr<IServerDocumentView> MainViewOf(IServerDocument* Document);

// Where the host's visible events go. Every operation does nothing by default.
class THostOutput {
public:
    virtual ~THostOutput() = default;
    virtual void StatusText(Integer /*Pane*/, const std::string& /*Text*/) {}
    virtual void ProgressVisible(bool /*Visible*/) {}
    virtual void ProgressBegin(const std::string& /*Caption*/) {}
    virtual void ProgressPercent(Integer /*Percent*/) {}
    virtual void ProgressEnd() {}
    virtual void DocumentsChanged() {}
    virtual void DocumentShown(IServerDocument* /*Document*/) {}
    // Anything else worth telling (a splash shown, a modal edit ...).
    virtual void Note(const std::string& /*Text*/) {}
    // A message added to the workspace's message list, with its class.
    virtual void ListedMessage(const std::string& Class, const std::string& Text) { Note("[" + Class + "] " + Text); }
    // A text document (a report) the host was asked to open; this host has no text editor:
    // it is told, or shown read-only in a window of its own.
    virtual void TextDocument(const std::string& FileName, const std::string& Kind) {
        Note("Text document: " + platform::ShownPath(FileName) + " (" + Kind + ")");
    }
};

// The user-interface manager: three status panes and the progress bar.
class THostGUIManager : public platform::TImplements<platform::TInterfacedObject, trazelle::IGUIManager> {
public:
    // Status-bar states of the module.
    static constexpr Integer sbContextHelp = -1;
    static constexpr Integer sbShowProgress = -3;
    static constexpr Integer sbHideProgress = -4;
    static constexpr Integer sbBeginProgress = -5;
    static constexpr Integer sbEndProgress = -6;
    static constexpr Integer sbStepProgress = -7;

    void SetOutput(THostOutput* AOutput) { FOutput = AOutput; }
    // Host shortcuts: answers non-zero when the key was used (the main window's menu).
    std::function<Integer(Integer KeyCode, bool Alt, bool Shift, bool Ctrl)> OnKeyStroke;
    std::function<void()> OnUpdateInterface;

    Integer ProcessKeyStroke(Integer KeyCode, trazelle::Boolean AltDown, trazelle::Boolean ShiftDown,
                             trazelle::Boolean CtrlDown) override;
    void UpdateInterfaceState() override;
    void StatusBar_SetState(Integer State, std::string_view Text) override;
    std::string StatusBar_GetState(Integer State) override;
    void ModalEditBegin(const platform::TRect& ScreenRect) override;
    void ModalEditLock() override;
    void ModalEditEnd() override;
    // The host's popup menu of that name (host/HostMenus) at the screen point: a chosen item
    // runs its process through OnRunProcess. Every request is kept and told to the output;
    // headless, only a scripted choice picks an item. False for a name the host has no menu of.
    trazelle::Boolean ShowPopupMenu(std::string_view MenuName, Integer X, Integer Y) override;
    std::function<void(const std::string& ProcessText)> OnRunProcess;
    // The help files do not ship with this host: a topic asked for is kept and told to the
    // output ("Help: FILE topic TOPIC").
    trazelle::Boolean ShowHelpTopic(std::string_view HelpFile, std::string_view Topic) override;
    const std::vector<std::pair<std::string, std::string>>& HelpRequests() const { return FHelpRequests; }
    struct TPopupRequest {
        std::string Name;
        Integer X = 0, Y = 0;
        bool Shown = false;  // the host has a menu of that name
    };
    const std::vector<TPopupRequest>& PopupRequests() const { return FPopupRequests; }

    bool ProgressShown() const { return FProgressShown; }
    bool ProgressRunning() const { return FProgressRunning; }
    Integer ProgressPercent() const { return FPercent; }
    const std::string& ProgressCaption() const { return FProgressCaption; }
    bool InModalEdit() const { return FModalEdit; }

private:
    THostOutput* FOutput = nullptr;
    std::array<std::string, 3> FPanes;
    bool FProgressShown = false;
    bool FProgressRunning = false;
    Integer FPercent = 0;
    std::string FProgressCaption;
    bool FModalEdit = false;
    std::vector<TPopupRequest> FPopupRequests;
    std::vector<std::pair<std::string, std::string>> FHelpRequests;
};

// Ran: the process did its work. NotDone: it ran but answered "Result=False" (not available,
// nothing to act on, cancelled) or there was no document for it. The others did not run.
enum class TRunStatus { Ran, NotDone, UnknownServer, UnknownProcess, Failed };

struct TRunResult {
    TRunStatus Status = TRunStatus::Ran;
    std::string Message;  // why it did not run or did nothing
    std::string Reply;  // the parameter text after the process
};

// The value of a parameter in a "Name=Value|Name=Value" text (names without regard to case,
// blanks around names and values dropped); false when the text has none.
bool FindParameter(std::string_view Text, std::string_view Name, std::string& Value);

// The processes of the host's report generator and worksheet server ("Vellumor:RunReport",
// "Client:OpenDocument"), which this host only tells with their parameters.
bool IsHostStandInProcess(std::string_view ProcessName);
// The document kinds of the host's text editor ("TEXT", "ERC"), which this host only tells.
bool IsTextDocumentKind(std::string_view Kind);

class THostClient
    : public platform::TImplements<platform::TInterfacedObject, trazelle::IClient, trazelle::IProcessLauncher> {
public:
    THostClient();
    ~THostClient() override;

    void SetOutput(THostOutput* AOutput);
    THostGUIManager& GUI() { return *FGUIManager; }
    // The main window (owner of the modules' dialogs).
    void SetMainWindow(platform::HWND Window) { FMainWindow = Window; }

    // Loads the library of WindowsName from Folder and asks its ServerFactory for the server
    // module. False with a message when it cannot.
    bool LoadServer(std::string_view WindowsName, const std::string& Folder, std::string& Error);
    // Takes a server module made otherwise (tests).
    void AddServer(IServerModule* Module);
    // A module asked the host to end once the process in hand is over (a test recording run):
    // the host then closes its documents and exits with the code.
    // With a main window its message loop ends, so that the window closes the same way.
    void RequestEnd(Integer ExitCode);
    bool EndRequested() const { return FEndRequested; }
    Integer EndCode() const { return FEndCode; }
    // A message the workspace's message list shows: "[Class] Text".
    void MessageListed(const std::string& Class, const std::string& Text);
    // Documents first, then the modules (their preferences are saved as they go), then
    // their libraries.
    void UnloadServers();

    // Runs a process text "Server:Process|Name=Value|...". Context null: the current view.
    TRunResult RunProcess(std::string_view Text, trazelle::IUnknown* Context = nullptr);
    TRunResult RunProcess(std::string_view ServerName, std::string_view ProcessName, std::string& Parameters,
                          trazelle::IUnknown* Context);
    // Asks the server's launcher whether a process text "Server:Process|Name=Value|..." may run
    // now (the menus ask before they show it). Parameters comes back with the state
    // procedure's reply, cut to the process buffer size. Enabled for a server or process that
    // is not known is 0.
    struct TProcessState {
        Integer Enabled = 0;
        std::string Caption;
        std::string Parameters;
    };
    TProcessState GetProcessState(std::string_view Text, trazelle::IUnknown* Context = nullptr);
    // The process names a server's launcher tells (empty when it tells none).
    std::vector<std::string> ProcessNames(std::string_view ServerName);
    // The same with whether each process is available in this version (see
    // IProcessCatalogue::GetProcessAvailable).
    struct TProcessEntry {
        std::string Name;
        bool Available = true;
    };
    std::vector<TProcessEntry> ProcessCatalogue(std::string_view ServerName);
    std::vector<std::string> ServerNames() const;

    // Opens a file as a document of the kind its name tells; null with the reason when it
    // cannot, a text that names the file by its POSIX path ("/a/b.pcb: there is no such file",
    // "/a/b is a folder, not a board").
    ComPtr<IServerDocument> OpenFile(std::string_view FileName, std::string& Error);
    // A new empty document of a kind ("PCB", "PCBLIB").
    ComPtr<IServerDocument> NewDocument(std::string_view Kind, std::string& Error);
    // Saves the current view's document under FileName in the format the kind text names
    // ("PCB 5.0 Binary File", "PCB ASCII File"); false with the reason when it cannot (the
    // caller names the file as the user wrote it).
    bool SaveCurrentDocumentAs(std::string_view FileName, std::string_view FormatKind, std::string& Error);
    const std::vector<ComPtr<IServerDocument>>& Documents() const { return FDocuments; }
    void SetCurrentView(IServerDocumentView* View) { FCurrentView = ComPtr<IServerDocumentView>(View); }
    Integer OuterProcessDepth() const { return FOuterDepth; }

    // ---- IClient ----
    void BroadcastNotification(trazelle::INotification* Notification) override;
    platform::HWND GetApplicationHandle() override { return FMainWindow; }
    Integer GetServerModuleCount() override { return static_cast<Integer>(FServers.size()); }
    ComPtr<IServerDocumentView> GetCurrentView() override { return FCurrentView; }
    ComPtr<IServerDocument> GetDocumentByPath(std::string_view FileName) override;
    platform::HWND GetOwnerWindow() override { return FMainWindow; }
    ComPtr<trazelle::IGUIManager> GetGUIManager() override;
    ComPtr<IServerModule> GetServerModuleAt(Integer Index) override;
    ComPtr<IServerModule> GetServerModuleByName(std::string_view ServerName) override;
    ComPtr<IServerDocument> OpenDocument(std::string_view Kind, std::string_view FileName) override;
    void StartServer(std::string_view ServerName) override;
    std::string GetDocumentKindFromFile(std::string_view FileName) override;
    void ShowDocument(IServerDocument* Document) override;
    void BeginOuterProcess() override { ++FOuterDepth; }
    void EndOuterProcess() override {
        if (FOuterDepth > 0) --FOuterDepth;
    }
    Integer GetSilentSave() override { return 0; }
    std::string GetHelpSource(std::string_view Keyword) override { return std::string(Keyword); }

    // ---- IProcessLauncher ----
    trazelle::Boolean LaunchProcess(std::string_view ProcessName, char* Parameters, Integer BufferSize,
                                    trazelle::IUnknown* Context) override;

private:
    struct TServer {
        std::string Name;
        ComPtr<IServerModule> Module;
        platform::HMODULE Library = nullptr;
    };
    TServer* FindServer(std::string_view Name);
    ComPtr<IServerDocument> CreateDocument(std::string_view Kind, std::string_view FileName, std::string& Error);

    THostOutput* FOutput = nullptr;
    THostOutput FNoOutput;
    ComPtr<THostGUIManager> FGUIManager;
    std::vector<TServer> FServers;
    std::vector<ComPtr<IServerDocument>> FDocuments;
    ComPtr<IServerDocumentView> FCurrentView;
    platform::HWND FMainWindow = nullptr;
    Integer FOuterDepth = 0;
    // the workspace manager beside the modules (its message list), loaded with the first module
    platform::HMODULE FWorkspace = nullptr;
    bool FEndRequested = false;
    Integer FEndCode = 0;
};

// The client that ClientAPI_GetClientInterface hands out (null: none).
void SetExportedClient(THostClient* Client);
THostClient* ExportedClient();

}  // namespace vexlor
