// The module's binding to the host: the table of functions that the host program exports by
// name, the wrappers through which the module calls them, the holders of the host's client
// interface and of the module's own server-module interface, the client helpers built on
// them, the notification objects the module hands out, and TServerModuleServices, the
// implementation of the model's host services over this binding.
//
// A host function the host does not export leaves its entry empty; its wrapper then does
// nothing and answers false or an empty text. Texts the host answers land in a buffer of
// ClientTextBufferSize bytes that the wrapper provides; the wrapper ends the text at the last
// byte of the buffer whatever the host wrote.
#pragma once

#include "server/HostInterfaces.h"
#include "services/server/ModuleServices.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace trazelle {

inline constexpr int ClientApiCount = 77;
inline constexpr std::size_t ClientTextBufferSize = 4096;

// The signatures of the host functions the module calls. Booleans are integers (-1 true, 0
// false); a text answer is written into Buffer, which holds ClientTextBufferSize bytes.
extern "C" {
using TClientAPI_GetClientInterface = void (*)(IClient** Client);
using TClientAPI_ShowProductStartup = void (*)(const char* FileName);
using TClientAPI_HideProductStartup = void (*)();
using TClientAPI_ExistSpecific = Integer (*)(const char* FileName);
using TClientAPI_ExtractPart = void (*)(const char* Path, char* Buffer);  // the four extract functions
using TClientAPI_FilePathInShort = void (*)(const char* Path, char* Buffer);
using TClientAPI_ForceFileNameExtension = void (*)(const char* FileName, const char* Extension, char* Buffer);
using TClientAPI_IsFileReadOnly = Integer (*)(const char* FileName);
using TClientAPI_ConvertFileNameToExeFileName = void (*)(const char* FileName, char* Buffer);
}

// One host function: its export name and its address (null when not exported).
struct TClientApiEntry {
    const char* Name;
    void* Address;
};

// The 77 entries in binding order.
extern TClientApiEntry ClientApiTable[ClientApiCount];

// Finds an exported function by exact name; null when there is none.
using TClientApiResolver = std::function<void*(const char* Name)>;

// Binds every entry from the host program's own exports. Binding again finds the same
// addresses.
void BindClientApi();
// Binds every entry through Resolve (a host that is not the main program, a test).
void BindClientApi(const TClientApiResolver& Resolve);
// The address bound for Name (exact name), null when none.
void* ClientApiAddress(std::string_view Name);

// The start-up of the binding: binds the table and takes the client interface that the host
// answers through "ClientAPI_GetClientInterface" into the client holder.
void InitClientBinding();
void InitClientBinding(const TClientApiResolver& Resolve);
// Empties the table and both holders (module unload, tests).
void ResetClientBinding();

// ---- Wrappers ------------------------------------------------------------------------------

void ClientGetClientInterface(ComPtr<IClient>& Client);
void ClientShowProductStartup(std::string_view FileName);
void ClientHideProductStartup();
bool ClientExistSpecific(std::string_view FileName);
void ClientExtractFileDir(std::string_view Path, std::string& Result);
void ClientExtractFileName(std::string_view Path, std::string& Result);
void ClientExtractWholeFileName(std::string_view Path, std::string& Result);
void ClientFilePathInShort(std::string_view Path, std::string& Result);
bool ClientIsFileReadOnly(std::string_view FileName);
void ClientConvertFileNameToExeFileName(std::string_view FileName, std::string& Result);
// ClientForceFileNameExtension is the free function of server/ModuleServices.h; with the
// server's services installed it reaches the host through HostForceFileNameExtension.
void HostForceFileNameExtension(std::string_view FileName, std::string_view Extension, std::string& Result);

// ---- Holders and client helpers --------------------------------------------------------------

void GetClientInterface(ComPtr<IClient>& Client);
ComPtr<IClient> GetClientInterface();
void SetClientInterface(IClient* Client);
// The module's own server module. The holder does not keep the module alive (the module
// sets it when it is made and clears it when it goes, and a counted self-reference would
// keep it forever); the getter hands out a counted reference.
void GetServerModuleInterface(ComPtr<IServerModule>& Module);
ComPtr<IServerModule> GetServerModuleInterface();
void SetServerModuleInterface(IServerModule* Module);

void GetCurrentView(ComPtr<IServerDocumentView>& View);
void GetServerModuleByName(std::string_view Name, ComPtr<IServerModule>& Module);
// Runs "Server:Process" through the client's process launcher with a writable parameter
// buffer of BufferSize bytes (or none and 0) and the context; false without a client or
// launcher.
bool RunHostProcess(std::string_view ProcessName, char* Parameters, Integer BufferSize, IUnknown* Context);
void GetDocumentByFileName(std::string_view FileName, ComPtr<IServerDocument>& Document);
// Shows a text file (a report) in the host's text editor with the cursor at the top. Kind:
// the document kind to open it as; empty: the kind the host gives the file's name.
void OpenInTextEditor(std::string_view FileName, std::string_view Kind = {});

// ---- Notification objects --------------------------------------------------------------------

class TNotificationWithCode : public platform::TImplements<platform::TInterfacedObject, INotification> {
public:
    explicit TNotificationWithCode(Integer ACode) : FCode(ACode) {}
    Integer GetCode() const { return FCode; }

protected:
    Integer FCode;
};

class TDocumentNotification : public platform::TImplements<TNotificationWithCode, IDocumentNotification> {
public:
    TDocumentNotification(Integer ACode, std::string_view AText, IServerDocument* ADocument);
    ~TDocumentNotification() override;
    Integer Code() override { return FCode; }
    ComPtr<IServerDocument> Document() override;
    std::string Text() override { return FText; }

private:
    std::string FText;
    ComPtr<IServerDocument> FDocument;
};

class TViewNotification : public platform::TImplements<TNotificationWithCode, IViewNotification> {
public:
    using TImplements::TImplements;
    Integer Code() override { return FCode; }
};

// ---- The model's host services over this binding ---------------------------------------------

class TServerModuleServices : public TModuleServices {
public:
    platform::HWND GetHostMainWindow() override;
    std::string GetServerModuleFileName() override;
    std::string ClientForceFileNameExtension(std::string_view FileName, std::string_view Extension) override;
    bool RunHostProcess(std::string_view ProcessName, std::string_view Parameters, std::string& Reply) override;
    bool ShowHostPopupMenu(std::string_view MenuName, int X, int Y) override;
    Integer PassKeyToHost(Integer KeyCode) override;
    // Into the prompt pane (pane 2) of the host's status bar.
    // The host's open document of that file when it is one of this module's board documents.
    IPCBDocumentInterface* GetPCBDocumentByFileName(std::string_view FileName) override;
    // The module's open or save dialog (server/VFSAPI.h) started at FileName, titled Caption.
    bool ExecuteFileDialog(int Mode, std::string& FileName, std::string_view Caption) override;
    // The one-line text prompt (server/Rt_forms.h).
    bool EditStringDialog(std::string& Text, std::string_view Caption) override;
};

// Installs the one TServerModuleServices into the model's seam / takes it out again.
void InstallServerModuleServices();
void ResetServerModuleServices();

}  // namespace trazelle
