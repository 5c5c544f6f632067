#include "server/RT_ClientServerInterface.h"

#include "platform/core/DynLib.h"
#include "platform/core/Messages.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "server/Document.h"
#include "server/Progress.h"
#include "server/Rt_forms.h"
#include "server/ServerBase.h"
#include "server/VFSAPI.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trazelle {

TClientApiEntry ClientApiTable[ClientApiCount] = {
    {"ClientApi_GetCurrentUserID", nullptr},
    {"ClientApi_QueryEntity", nullptr},
    {"ClientApi_QueryDocumentEntity", nullptr},
    {"ClientApi_GetDocumentEntityAbsoluteAddress", nullptr},
    {"ClientApi_GetDocumentOwnerBinder", nullptr},
    {"ClientApi_GetEditorKindByAddress", nullptr},
    {"ClientApi_CreateIterator", nullptr},
    {"ClientApi_DestroyIterator", nullptr},
    {"ClientApi_GetFirstEntity", nullptr},
    {"ClientApi_GetNextEntity", nullptr},
    {"ClientApi_OpenDocumentEntity", nullptr},
    {"ClientApi_SetAsCurrentDocument", nullptr},
    {"ClientApi_RunDocumentPropertiesDialog", nullptr},
    {"ClientApi_RepopulateDocumentEntity", nullptr},
    {"ClientApi_FindChildDocumentInBinder", nullptr},
    {"ClientApi_FindDocumentByNameInSameFolder", nullptr},
    {"ClientApi_FindDocumentInstanceAlreadyOpen", nullptr},
    {"ClientApi_FindBinderFromAnyDataHandle", nullptr},
    {"ClientApi_FindEntityByStorageName", nullptr},
    {"ClientApi_FindEntityByDataHandle", nullptr},
    {"ClientApi_PerformBackupSaveForDocumentEntity", nullptr},
    {"ClientApi_SendCommandToModule", nullptr},
    {"ClientApi_PerformSaveForDocumentEntity", nullptr},
    {"ClientApi_PerformLoadForDocumentEntity", nullptr},
    {"ClientAPI_CreateDocumentLoader", nullptr},
    {"ClientApi_DestroyDocumentLoader", nullptr},
    {"ClientApi_DestroyDocumentLoaderEx", nullptr},
    {"ClientApi_LoadDocument", nullptr},
    {"ClientApi_ShowDocument", nullptr},
    {"ClientAPI_AddKeyStrokeDontLaunch", nullptr},
    {"ClientAPI_LaunchCurrentHotkey", nullptr},
    {"ClientAPI_AddKeyStrokeAndLaunch", nullptr},
    {"ClientAPI_CheckProcessParameters", nullptr},
    {"ClientAPI_GetClientInterface", nullptr},
    {"ClientAPI_GetPrefAnimatedPanels", nullptr},
    {"ClientAPI_GetPrefSaveToolsLayout", nullptr},
    {"ClientAPI_GetPrefAutoTransparency", nullptr},
    {"ClientAPI_GetPrefDynamicAutoTransparency", nullptr},
    {"ClientAPI_GetPrefSuppressStartupScreen", nullptr},
    {"ClientAPI_GetPrefSuppressProductStartup", nullptr},
    {"ClientAPI_GetPrefTransparencyHighest", nullptr},
    {"ClientAPI_GetPrefTransparencyLowest", nullptr},
    {"ClientAPI_GetPrefTransparencyForce", nullptr},
    {"ClientAPI_SetPrefAnimatedPanels", nullptr},
    {"ClientAPI_SetPrefSaveToolsLayout", nullptr},
    {"ClientAPI_SetPrefAutoTransparency", nullptr},
    {"ClientAPI_SetPrefDynamicAutoTransparency", nullptr},
    {"ClientAPI_SetPrefSuppressStartupScreen", nullptr},
    {"ClientAPI_SetPrefSuppressProductStartup", nullptr},
    {"ClientAPI_SetPrefTransparencyHighest", nullptr},
    {"ClientAPI_SetPrefTransparencyLowest", nullptr},
    {"ClientAPI_SetPrefTransparencyForce", nullptr},
    {"ClientAPI_GetPrefPopupDelay", nullptr},
    {"ClientAPI_SetPrefPopupDelay", nullptr},
    {"ClientAPI_GetPrefHideDelay", nullptr},
    {"ClientAPI_SetPrefHideDelay", nullptr},
    {"ClientAPI_GetPrefAnimationSpeed", nullptr},
    {"ClientAPI_SetPrefAnimationSpeed", nullptr},
    {"ClientAPI_ShowProductStartup", nullptr},
    {"ClientAPI_HideProductStartup", nullptr},
    {"ClientAPI_ConvertFileNameToWildCard", nullptr},
    {"ClientAPI_EraseFile", nullptr},
    {"ClientAPI_ExistSpecific", nullptr},
    {"ClientAPI_ExtractFileDirFromPath", nullptr},
    {"ClientAPI_ExtractFileExtFromPath", nullptr},
    {"ClientAPI_ExtractFileNameFromPath", nullptr},
    {"ClientAPI_ExtractWholeFileNameFromPath", nullptr},
    {"ClientAPI_FilePathInShort", nullptr},
    {"ClientAPI_GetPCharFromFile", nullptr},
    {"ClientAPI_ForceFileNameExtension", nullptr},
    {"ClientAPI_GetFileSize", nullptr},
    {"ClientAPI_IsFileReadOnly", nullptr},
    {"ClientAPI_MakeNewBackUp", nullptr},
    {"ClientAPI_RemoveModuleFromMemory", nullptr},
    {"ClientAPI_SameFileName", nullptr},
    {"ClientAPI_SetFileFromPChar", nullptr},
    {"ClientAPI_ConvertFileNameToExeFileName", nullptr},
};

namespace {

// Indexes of the entries the module calls.
enum : int {
    iGetClientInterface = 33,
    iShowProductStartup = 58,
    iHideProductStartup = 59,
    iExistSpecific = 62,
    iExtractFileDir = 63,
    iExtractFileName = 65,
    iExtractWholeFileName = 66,
    iFilePathInShort = 67,
    iForceFileNameExtension = 69,
    iIsFileReadOnly = 71,
    iConvertFileNameToExeFileName = 76,
};

template <class F>
F Entry(int Index) {
    return reinterpret_cast<F>(ClientApiTable[Index].Address);
}

// The host's client and the module's own server module (see the header for why the
// latter is not counted).
ComPtr<IClient> ClientHolder;
IServerModule* ServerModuleHolder = nullptr;

TServerModuleServices TheServerModuleServices;

// A text answer of the host: the buffer is ended at its last byte whatever the host wrote,
// and freed also when the host raises.
template <class Call>
void HostText(std::string& Result, Call&& Host) {
    Result.clear();
    std::vector<char> Buffer(ClientTextBufferSize, '\0');
    Host(Buffer.data());
    Buffer.back() = '\0';
    Result.assign(Buffer.data());
}

}  // namespace

// ---- Binding ---------------------------------------------------------------------------------------

void BindClientApi() {
    // The host's exports are looked up in the main program, by exact name.
    BindClientApi([](const char* Name) { return platform::GetMainProgramProcAddress(Name); });
}

void BindClientApi(const TClientApiResolver& Resolve) {
    for (TClientApiEntry& E : ClientApiTable) E.Address = Resolve ? Resolve(E.Name) : nullptr;
}

void* ClientApiAddress(std::string_view Name) {
    for (const TClientApiEntry& E : ClientApiTable)
        if (Name == E.Name) return E.Address;
    return nullptr;
}

void InitClientBinding() {
    BindClientApi();
    ComPtr<IClient> Client;
    ClientGetClientInterface(Client);
    SetClientInterface(Client.Get());
}

void InitClientBinding(const TClientApiResolver& Resolve) {
    BindClientApi(Resolve);
    ComPtr<IClient> Client;
    ClientGetClientInterface(Client);
    SetClientInterface(Client.Get());
}

void ResetClientBinding() {
    BindClientApi(TClientApiResolver{});
    ClientHolder = nullptr;
    ServerModuleHolder = nullptr;
}

// ---- Wrappers ----------------------------------------------------------------------------------------

void ClientGetClientInterface(ComPtr<IClient>& Client) {
    Client = nullptr;
    if (auto F = Entry<TClientAPI_GetClientInterface>(iGetClientInterface)) {
        IClient* Raw = nullptr;
        F(&Raw);
        Client.Attach(Raw);  // the host hands over one reference
    }
}

void ClientShowProductStartup(std::string_view FileName) {
    if (auto F = Entry<TClientAPI_ShowProductStartup>(iShowProductStartup)) F(std::string(FileName).c_str());
}

void ClientHideProductStartup() {
    if (auto F = Entry<TClientAPI_HideProductStartup>(iHideProductStartup)) F();
}

bool ClientExistSpecific(std::string_view FileName) {
    auto F = Entry<TClientAPI_ExistSpecific>(iExistSpecific);
    return F && F(std::string(FileName).c_str()) != 0;
}

namespace {
void ExtractPart(int Index, std::string_view Path, std::string& Result) {
    Result.clear();
    auto F = Entry<TClientAPI_ExtractPart>(Index);
    if (!F) return;
    const std::string In(Path);
    HostText(Result, [&](char* Buffer) { F(In.c_str(), Buffer); });
}
}  // namespace

void ClientExtractFileDir(std::string_view Path, std::string& Result) { ExtractPart(iExtractFileDir, Path, Result); }
void ClientExtractFileName(std::string_view Path, std::string& Result) { ExtractPart(iExtractFileName, Path, Result); }
void ClientExtractWholeFileName(std::string_view Path, std::string& Result) {
    ExtractPart(iExtractWholeFileName, Path, Result);
}
void ClientFilePathInShort(std::string_view Path, std::string& Result) { ExtractPart(iFilePathInShort, Path, Result); }
void ClientConvertFileNameToExeFileName(std::string_view FileName, std::string& Result) {
    ExtractPart(iConvertFileNameToExeFileName, FileName, Result);
}

bool ClientIsFileReadOnly(std::string_view FileName) {
    auto F = Entry<TClientAPI_IsFileReadOnly>(iIsFileReadOnly);
    return F && F(std::string(FileName).c_str()) != 0;
}

void HostForceFileNameExtension(std::string_view FileName, std::string_view Extension, std::string& Result) {
    Result.clear();
    auto F = Entry<TClientAPI_ForceFileNameExtension>(iForceFileNameExtension);
    if (!F) return;
    const std::string Name(FileName), Ext(Extension);
    HostText(Result, [&](char* Buffer) { F(Name.c_str(), Ext.c_str(), Buffer); });
}

// ---- Holders and client helpers ------------------------------------------------------------------

void GetClientInterface(ComPtr<IClient>& Client) { Client = ClientHolder; }
ComPtr<IClient> GetClientInterface() { return ClientHolder; }
void SetClientInterface(IClient* Client) { ClientHolder = ComPtr<IClient>(Client); }

void GetServerModuleInterface(ComPtr<IServerModule>& Module) { Module = ComPtr<IServerModule>(ServerModuleHolder); }
ComPtr<IServerModule> GetServerModuleInterface() { return ComPtr<IServerModule>(ServerModuleHolder); }
void SetServerModuleInterface(IServerModule* Module) { ServerModuleHolder = Module; }

void GetCurrentView(ComPtr<IServerDocumentView>& View) {
    View = ClientHolder ? ClientHolder->GetCurrentView() : nullptr;
}

void GetServerModuleByName(std::string_view Name, ComPtr<IServerModule>& Module) {
    Module = ClientHolder ? ClientHolder->GetServerModuleByName(Name) : nullptr;
}

bool RunHostProcess(std::string_view ProcessName, char* Parameters, Integer BufferSize, IUnknown* Context) {
    if (!ClientHolder) return false;
    const ComPtr<IProcessLauncher> Launcher = ClientHolder.As<IProcessLauncher>();
    if (!Launcher) return false;
    return Launcher->LaunchProcess(ProcessName, Parameters, BufferSize, Context);
}

void GetDocumentByFileName(std::string_view FileName, ComPtr<IServerDocument>& Document) {
    Document = ClientHolder ? ClientHolder->GetDocumentByPath(FileName) : nullptr;
}

void OpenInTextEditor(std::string_view FileName, std::string_view Kind) {
    if (!platform::FileExists(FileName) || !ClientHolder) return;
    const ComPtr<IClient> Client = ClientHolder;
    if (const ComPtr<IServerDocument> Open = Client->GetDocumentByPath(FileName)) {
        const ComPtr<IServerModule> Module = Open->GetServerModule();
        Open->LoadFromFile();
        Client->ShowDocument(Open.Get());
        if (Module && platform::SameText(Module->GetServerName(), "TextEdit")) {
            const ComPtr<IServerDocumentView> View = Open->GetViewCount() > 0 ? Open->GetView(0) : nullptr;
            if (ICommandLauncher* Launcher = Module->GetCommandLauncher())
                Launcher->LaunchCommand("TextEdit:MoveCursorToTopOfDocument", nullptr, 0, View.Get());
            return;
        }
    }
    const std::string DocumentKind = Kind.empty() ? Client->GetDocumentKindFromFile(FileName) : std::string(Kind);
    if (const ComPtr<IServerDocument> Document = Client->OpenDocument(DocumentKind, FileName))
        Client->ShowDocument(Document.Get());
}

// ---- Notification objects ----------------------------------------------------------------------------

TDocumentNotification::TDocumentNotification(Integer ACode, std::string_view AText, IServerDocument* ADocument)
    : TImplements(ACode), FText(AText), FDocument(ADocument) {}

TDocumentNotification::~TDocumentNotification() = default;

ComPtr<IServerDocument> TDocumentNotification::Document() { return FDocument; }

// ---- TServerModuleServices -------------------------------------------------------------------------------

platform::HWND TServerModuleServices::GetHostMainWindow() {
    return ClientHolder ? ClientHolder->GetOwnerWindow() : nullptr;
}

std::string TServerModuleServices::GetServerModuleFileName() {
    const std::string Posix = platform::ModuleFileName(reinterpret_cast<const void*>(&InstallServerModuleServices));
    return Posix.empty() ? std::string() : platform::FromPosixPath(Posix);
}

std::string TServerModuleServices::ClientForceFileNameExtension(std::string_view FileName, std::string_view Extension) {
    std::string Result;
    HostForceFileNameExtension(FileName, Extension, Result);
    return Result;
}

bool TServerModuleServices::RunHostProcess(std::string_view ProcessName, std::string_view Parameters,
                                           std::string& Reply) {
    Reply.clear();
    if (!ClientHolder) return false;
    std::vector<char> Buffer(std::max(Parameters.size() + 1, ClientTextBufferSize), '\0');
    std::memcpy(Buffer.data(), Parameters.data(), Parameters.size());
    ComPtr<IServerDocumentView> View;
    GetCurrentView(View);
    const bool Ran =
        trazelle::RunHostProcess(ProcessName, Buffer.data(), static_cast<Integer>(Buffer.size()), View.Get());
    Buffer.back() = '\0';
    Reply.assign(Buffer.data());
    return Ran;
}

bool TServerModuleServices::ShowHostPopupMenu(std::string_view MenuName, int X, int Y) {
    const ComPtr<IGUIManager> Manager = ClientHolder ? ClientHolder->GetGUIManager() : nullptr;
    return Manager && Manager->ShowPopupMenu(MenuName, X, Y);
}

Integer TServerModuleServices::PassKeyToHost(Integer KeyCode) {
    const ComPtr<IGUIManager> Manager = ClientHolder ? ClientHolder->GetGUIManager() : nullptr;
    if (!Manager) return 0;
    auto Down = [](int Key) { return (platform::GetKeyState(Key) & 0x8000) != 0; };
    const Integer Taken = Manager->ProcessKeyStroke(KeyCode, Down(platform::VK_MENU), Down(platform::VK_SHIFT),
                                                    Down(platform::VK_CONTROL));
    if (Taken) Manager->UpdateInterfaceState();
    return Taken;
}

IPCBDocumentInterface* TServerModuleServices::GetPCBDocumentByFileName(std::string_view FileName) {
    ComPtr<IServerDocument> Document;
    GetDocumentByFileName(FileName, Document);
    // The host's document list keeps the document alive; the caller does not hold it.
    return Document ? Document.As<IPCBDocumentInterface>().Get() : nullptr;
}

bool TServerModuleServices::ExecuteFileDialog(int Mode, std::string& FileName, std::string_view Caption) {
    filedialogs::TFileRecord Record(Caption, static_cast<Byte>(Mode), FileName.empty() ? "*.*" : FileName, {});
    if (!Record.Execute()) return false;
    FileName = Record.Path;  // the first file chosen
    return true;
}

bool TServerModuleServices::EditStringDialog(std::string& Text, std::string_view Caption) {
    return TStringEditDialog::EditStringDialog(Text, Caption);
}

void InstallServerModuleServices() { InstallModuleServices(&TheServerModuleServices); }

void ResetServerModuleServices() {
    if (&ModuleServices() == &TheServerModuleServices) ResetModuleServices();
}

}  // namespace trazelle
