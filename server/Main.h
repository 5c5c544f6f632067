// The module's front door: the start-up and end of the module's units, the exported entry
// ServerFactory through which the host makes the module's one server object, and that object,
// TTrazelleServerModule ("PCB"): it installs the board process control, reads its settings,
// registers the process commands, makes the board ("PCB") and library ("PCBLIB") documents and
// passes host notifications on to the views and the selection panels.
//
// Start-up runs once, on the host's first call of ServerFactory, before the server object is
// made; the end runs when the module's code is unloaded. Running it from the entry rather than
// from the loader keeps it clear of the order in which the loader initialises the module's
// globals.
#pragma once

#include "server/Document.h"
#include "server/HostInterfaces.h"
#include "server/ServerBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trazelle {

// Read once from the settings file when the server module is made (default true); the rules
// and the autorouter read it, the preferences may set it. Never written back.
extern bool GeometryVersion2;

struct IFootprintLinkDialog : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{B384FBF0-5441-4222-BC6B-38178DCB3E51}");
    // Runs the footprint link dialog for the component; Accepted tells whether the user
    // accepted it. 0, or 0x8000FFFF (E_UNEXPECTED) when the dialog failed.
    virtual platform::HRESULT RunFootprintLinkDialog(std::uint64_t Implementation, std::uint64_t Component, Byte Mode,
                                                     Boolean& Accepted) = 0;
};

// The footprint link dialog, installed by its unit: answers whether the user accepted it.
using TFootprintLinkDialogRunner =
    std::function<bool(std::uint64_t Implementation, std::uint64_t Component, Byte Mode)>;
void InstallFootprintLinkDialogRunner(TFootprintLinkDialogRunner Runner);

class TTrazelleServerModule : public platform::TImplements<TServerModule, IFootprintLinkDialog> {
public:
    explicit TTrazelleServerModule(IClient* AClient);
    // Puts the settings file back in place for the preferences it saves.
    ~TTrazelleServerModule() override;
    // Base construction, then the board process control, the settings file and the options.
    void AfterConstruction() override;

    // A system notification of code 1 goes to every view of every document; a document
    // notification of code 3 calls the selection panels' handlers, nets first.
    void ReceiveNotification(INotification* Notification) override;
    Integer GetServerFlag() override { return -1; }

    platform::HRESULT RunFootprintLinkDialog(std::uint64_t Implementation, std::uint64_t Component, Byte Mode,
                                             Boolean& Accepted) override;

protected:
    // "PCB" makes a board document, "PCBLIB" a library document (any case); else none.
    ComPtr<IServerDocument> CreateDocument(std::string_view Kind, std::string_view FileName) override;
    void RegisterProcesses() override;
    std::unique_ptr<TCommandLauncher> CreateCommandLauncher() override;
};

// ---- Units --------------------------------------------------------------------------------------

// The module's start-up: the host binding and services, the board event router, the abort flag,
// the units' own start-up, the stroke fonts beside the module, and the default libraries
// "PCB.LIB" and "PCBDEMO.LIB" when they are found.
void InitModuleUnits();
// The end: frees what the start-up made and empties the module-wide state.
void FinalizeModuleUnits();

// FileName's name part beside the module's own file when the host reports that it exists,
// else in the first absolute folder of "PATH" that holds it. FileName becomes the path found
// (empty when none); true when found.
bool FindFileBesideModuleOrOnPath(std::string& FileName);

// The default libraries found at start-up, in order.
const std::vector<std::string>& StartupLibraries();

}  // namespace trazelle

// ---- The exported entry ---------------------------------------------------------------------------

extern "C" {
// Makes the server module for the host's client and hands the host one reference to its
// IServerModule; the host releases it to end the module. Null when the module cannot be made
// (the user was told why).
using TServerFactoryFunction = trazelle::IServerModule* (*)(trazelle::IClient* Client);
__attribute__((visibility("default"))) trazelle::IServerModule* ServerFactory(trazelle::IClient* Client);
}
