// The host's interfaces as the module sees them: the client (IClient), its process launcher,
// the user-interface manager, the holder of an embedded form, and the notification objects
// that travel between the host, the module and the views.
//
// Only the operations the module calls are declared, in the order in which they stand in the
// host's interfaces. The host (or a test) implements them; every reference that crosses the
// boundary is counted (ComPtr), texts cross as 8-bit strings.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/GdiTypes.h"
#include "platform/core/Interfaces.h"
#include "platform/core/WinTypes.h"

#include <string>
#include <string_view>

namespace trazelle {

using platform::ComPtr;
using platform::GUID;
using platform::IUnknown;
using platform::MakeGuid;

struct IServerModule;
struct IServerDocument;
struct IServerDocumentView;

// ---- Notifications ---------------------------------------------------------------------------

// The base of every notification: reference counting only.
struct INotification : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{467DF16E-5433-43C2-8B16-7A64603811F2}");
};

// A change of a document (code 4: its file name changed; the text is the old name).
struct IDocumentNotification : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{85857F06-B665-4EA4-915E-752F027C32B2}");
    virtual Integer Code() = 0;
    virtual ComPtr<IServerDocument> Document() = 0;
    virtual std::string Text() = 0;
};

// A change or drawing request for the views of a board; subclasses carry the parameters.
struct IViewNotification : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{B307F273-F4D7-4CA8-8118-C4A50255A271}");
    virtual Integer Code() = 0;
};

// A notification of the host about the whole system (code 1 is passed on to every view).
struct ISystemNotification : INotification {
    using Base = INotification;
    static constexpr GUID IID = MakeGuid("{D26A9078-E72F-464A-8F70-87D168868228}");
    virtual Integer Code() = 0;
};

// ---- Host components ---------------------------------------------------------------------------

// The host component that embeds a module's form: its one operation answers the window that
// becomes the form's parent.
struct IExternalFormHolder : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{BDB25E57-FCC0-456B-B71E-36269092644D}");
    virtual platform::HWND GetWindow() = 0;
};

// The host's user-interface manager: key strokes of the module's forms and the status bar.
struct IGUIManager : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{3AE66F43-BED6-4FC8-BFC7-099CFFA37B5C}");
    // Offers a key stroke to the host's shortcuts; non-zero when the host used it.
    virtual Integer ProcessKeyStroke(Integer KeyCode, Boolean AltDown, Boolean ShiftDown, Boolean CtrlDown) = 0;
    // The follow-up after a used key stroke: the host refreshes its menus and tool bars.
    virtual void UpdateInterfaceState() = 0;
    // Sets the text of a status-bar state (pane or progress) / answers it.
    virtual void StatusBar_SetState(Integer State, std::string_view Text) = 0;
    virtual std::string StatusBar_GetState(Integer State) = 0;
    // Added for the views' modal edits and pop-up menus; the bodies answer what a host
    // without them does, so an implementation that leaves them out still works.
    // A modal graphical edit starts over the window at ScreenRect (screen coordinates); the
    // lock makes the host hold its own input for the edit until ModalEditEnd.
    virtual void ModalEditBegin(const platform::TRect& /*ScreenRect*/) {}
    virtual void ModalEditLock() {}
    virtual void ModalEditEnd() {}
    // Shows the host's pop-up menu of that name ("PUPCBMenu_FreeSpace" ...) at a screen
    // point; false when the host has no such menu.
    virtual Boolean ShowPopupMenu(std::string_view /*MenuName*/, Integer /*X*/, Integer /*Y*/) { return false; }
    // Added for the compiled help files (the query reference): shows the topic ("/Group/Name.htm")
    // of the help file; false when the host shows no help.
    virtual Boolean ShowHelpTopic(std::string_view /*HelpFile*/, std::string_view /*Topic*/) { return false; }
};

// Added for the host's input scripts: a board view names the window that takes its pointer
// input and where a board point (internal units from the board's origin, as the user reads
// locations) lies in that window's client area.
struct IBoardViewInput : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{5E0B7C1D-2A64-4F93-8C3E-71D9A0B4F268}");
    virtual platform::HWND GetInputWindow() = 0;
    virtual Boolean BoardToClient(Integer X, Integer Y, Integer& ClientX, Integer& ClientY) = 0;
};

// Launches a process of any server of the host.
struct IProcessLauncher : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{8452C443-703F-4881-B7AC-C33550794AA6}");
    // ProcessName is the full name ("Server:Process"); Parameters a writable NUL-terminated
    // buffer of BufferSize bytes (null with size 0 for none) into which the process may write
    // its reply; Context as a rule the current view. Answers the process's result.
    virtual Boolean LaunchProcess(std::string_view ProcessName, char* Parameters, Integer BufferSize,
                                  IUnknown* Context) = 0;
};

// Added for the host's menus and its check of process names: the process names a command
// launcher knows. A launcher that does not answer it is sent every name; its LaunchCommand
// answer then tells (0: the name is not registered).
struct IProcessCatalogue : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{5E0C6B1A-7D2F-4C1B-9A57-3F0E2B8D4C61}");
    virtual Integer GetProcessCount() = 0;
    virtual std::string GetProcessName(Integer Index) = 0;
    // False when every road of the process at that index ends in "not available in this
    // version" (the subsystems that carry it out are not installed); a process that does its
    // work for some parameters is available. A launcher that does not tell answers true.
    virtual Boolean GetProcessAvailable(Integer /*Index*/) { return true; }
};

// The host client. Whoever implements it usually implements IProcessLauncher on the same
// object (RunHostProcess asks for it).
struct IClient : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{4E490890-8841-4894-BD8E-AD0F0BBD179F}");
    // Passes the notification to every server of the host.
    virtual void BroadcastNotification(INotification* Notification) = 0;
    virtual platform::HWND GetApplicationHandle() = 0;
    virtual Integer GetServerModuleCount() = 0;
    virtual ComPtr<IServerDocumentView> GetCurrentView() = 0;
    virtual ComPtr<IServerDocument> GetDocumentByPath(std::string_view FileName) = 0;
    virtual platform::HWND GetOwnerWindow() = 0;
    virtual ComPtr<IGUIManager> GetGUIManager() = 0;
    virtual ComPtr<IServerModule> GetServerModuleAt(Integer Index) = 0;
    virtual ComPtr<IServerModule> GetServerModuleByName(std::string_view ServerName) = 0;
    virtual ComPtr<IServerDocument> OpenDocument(std::string_view Kind, std::string_view FileName) = 0;
    // Called with "Quillet" just after the engineering-change log file is opened.
    virtual void StartServer(std::string_view ServerName) = 0;
    virtual std::string GetDocumentKindFromFile(std::string_view FileName) = 0;
    virtual void ShowDocument(IServerDocument* Document) = 0;
    virtual void BeginOuterProcess() = 0;
    virtual void EndOuterProcess() = 0;
    // Non-zero: a save goes ahead without asking for the file format.
    virtual Integer GetSilentSave() = 0;
    // The base name of the help file for a keyword.
    virtual std::string GetHelpSource(std::string_view Keyword) = 0;
};

// The module's entry point, exported by name as "ServerFactory": makes the module's server
// object for the host's client and answers its IServerModule with one reference that the
// caller takes over (null when the module cannot start).
extern "C" {
using TServerFactoryFunction = IServerModule* (*)(IClient* Client);
}

}  // namespace trazelle
