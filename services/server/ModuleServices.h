// Services of the server module and the host that the board model calls. The server
// installs its implementation of TModuleServices at start-up; until then (and in tests
// without a fake) every service answers what a missing host answers: window 0, empty texts,
// false, nothing shown. The settings folder is the exception: without a server it is the
// platform's per-user settings folder.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/core/WinTypes.h"
#include "services/ServiceSlot.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trazelle {

class IPCBDocumentInterface;

class TModuleServices {
public:
    virtual ~TModuleServices() = default;

    // The host's main window; 0 when the module has no client interface.
    virtual platform::HWND GetHostMainWindow() { return nullptr; }
    // Full path of the module's own file; empty when it cannot be found.
    virtual std::string GetServerModuleFileName() { return {}; }
    // The folder of the module's settings files, created when missing.
    virtual std::string GetSettingsFolder() { return platform::GetSettingsFolder(); }
    // FileName with its extension replaced by Extension (given without the point);
    // empty when the host does not offer the function.
    virtual std::string ClientForceFileNameExtension(std::string_view /*FileName*/, std::string_view /*Extension*/) {
        return {};
    }
    // Runs a host process with a "Name=Value|..." parameter string; the process writes its
    // reply parameters into Reply. False when the host's process launcher is unavailable.
    virtual bool RunHostProcess(std::string_view /*ProcessName*/, std::string_view /*Parameters*/,
                                std::string& /*Reply*/) {
        return false;
    }
    // The board document interface of the open document of that file; nil when none.
    virtual IPCBDocumentInterface* GetPCBDocumentByFileName(std::string_view /*FileName*/) { return nullptr; }
    // The modal one-line text editor: true and the edited text on OK; false on Cancel or
    // when the dialog cannot be made.
    virtual bool EditStringDialog(std::string& /*Text*/, std::string_view /*Caption*/) { return false; }
    // The file dialog of a file-dialog record: Mode 0 opens, 1 saves. True and the chosen
    // name when a file was chosen.
    virtual bool ExecuteFileDialog(int /*Mode*/, std::string& /*FileName*/, std::string_view /*Caption*/) {
        return false;
    }
    // The host's popup menu of that name at a screen point (its user-interface manager);
    // false when the host has none of that name or no client is bound.
    virtual bool ShowHostPopupMenu(std::string_view /*MenuName*/, int /*X*/, int /*Y*/) { return false; }
    // Offers a key that a modal process did not use to the host's shortcuts (its
    // user-interface manager, with the Shift, Ctrl and Alt state); 0 when the host did not
    // take it or no client is bound.
    virtual Integer PassKeyToHost(Integer /*KeyCode*/) { return 0; }
};

TRAZELLE_SERVICE_SLOT(TModuleServices, ModuleServices)

inline platform::HWND GetHostMainWindow() { return ModuleServices().GetHostMainWindow(); }
inline void GetServerModuleFileName(std::string& Name) { Name = ModuleServices().GetServerModuleFileName(); }
inline void GetSettingsFolder(std::string& Path) { Path = ModuleServices().GetSettingsFolder(); }
inline void ClientForceFileNameExtension(std::string_view FileName, std::string_view Extension, std::string& Result) {
    Result = ModuleServices().ClientForceFileNameExtension(FileName, Extension);
}
// The reply is cut to what a buffer of BufferSize bytes holds (one byte ends the text).
inline bool RunHostProcess(std::string_view ProcessName, std::string_view Parameters, std::string& ReplyBuffer,
                           std::size_t BufferSize) {
    ReplyBuffer.clear();
    if (BufferSize == 0) return false;
    const bool Ran = ModuleServices().RunHostProcess(ProcessName, Parameters, ReplyBuffer);
    if (ReplyBuffer.size() > BufferSize - 1) ReplyBuffer.resize(BufferSize - 1);
    return Ran;
}
inline IPCBDocumentInterface* GetPCBDocumentByFileName(std::string_view FileName) {
    return ModuleServices().GetPCBDocumentByFileName(FileName);
}
inline bool EditStringDialog(std::string& Text, std::string_view Caption) {
    return ModuleServices().EditStringDialog(Text, Caption);
}

// A file-dialog record of the module: a file name and a caption, shown as the open dialog
// (Mode 0) or the save dialog (Mode 1).
struct TFileRecord {
    std::string FileName;
    std::string Caption;
    int Mode = 0;

    // True, with FileName set to the chosen file, when a file was chosen.
    bool Execute() {
        std::string Chosen = FileName;
        if (!ModuleServices().ExecuteFileDialog(Mode, Chosen, Caption)) return false;
        FileName = std::move(Chosen);
        return true;
    }
};

// The module's two file-dialog records: the first for loading, the second for saving.
inline TFileRecord LoadFileRecord{{}, {}, 0};
inline TFileRecord SaveFileRecord{{}, {}, 1};

}  // namespace trazelle
