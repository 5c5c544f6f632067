// A stand-in for the board editor module, loaded by the host under the module's file name:
// it binds the host's exports by name when it is loaded, answers ServerFactory with a small
// server whose processes exercise what the host offers (replies, status panes and progress,
// message boxes, modal forms, the host's file functions, failures), and prints what the host
// asks of it as lines starting with "fake: ".
#include "platform/core/DynLib.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "server/HostInterfaces.h"
#include "server/ProcessControl.h"
#include "server/ServerBase.h"
#include "server/VFSAPI.h"

#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

// The module's one reference to the host's client, shared by the start-up object, the server's
// GetClient and the Status process. It is declared before StartUp so that it is already
// constructed when StartUp's constructor fills it.
ComPtr<IClient> Client;

// std::endl flushes after each line, so what was printed before a process throws is not left in a
// buffer.
void Say(const std::string& Text) { std::cout << "fake: " << Text << std::endl; }

// The result is null when the program exports no such name, so callers test it before calling. The
// cast checks nothing: the type given must match the exported function's real signature.
template <class F>
F HostFunction(const char* Name) {
    return reinterpret_cast<F>(platform::GetMainProgramProcAddress(Name));
}

// The module's start-up: bind the client as the real module does.
struct TStartUp {
    TStartUp() {
        if (auto Get = HostFunction<void (*)(IClient**)>("ClientAPI_GetClientInterface")) {
            IClient* Raw = nullptr;
            Get(&Raw);
            // The getter hands out a reference that is already counted, so it is taken over here
            // rather than counted a second time.
            Client.Attach(Raw);
        }
        Say(std::string("loaded, client ") + (Client ? "bound" : "missing"));
    }
    // StartUp is destroyed before Client, being declared after it, so the pointer is still valid
    // when the reference is given up here.
    ~TStartUp() { Client = nullptr; }
} StartUp;

// The parameter text is both input and output: a process overwrites it with its reply, and
// LaunchCommand copies that back into the caller's buffer.
void SetReply(std::string& Parameters, const std::string& Reply) { Parameters = Reply; }

// Lives as a plain member of TFakeServer and is handed out as a raw pointer, so its lifetime is
// the server's.
class TFakeLauncher
    : public platform::TImplements<platform::TInterfacedObjectNoRef, ICommandLauncher, IProcessCatalogue> {
public:
    using TRun = void (*)(std::string& Parameters);
    // Filled by ServerFactory. The map sorts by name, so index 0 is "Ask" and index 1 is "Echo",
    // whatever the order in the initialiser.
    std::map<std::string, TRun> Processes;

    // Runs the process whose name matches without regard to case and answers -1, or 0 when the
    // name is unknown. An exception thrown by the process passes straight to the caller and leaves
    // the buffer as it was.
    Integer LaunchCommand(std::string_view Name, char* Parameters, Integer BufferSize, IUnknown* Context) override {
        for (auto& [Known, Run] : Processes) {
            if (!platform::SameText(Known, Name)) continue;
            // strnlen stops at BufferSize, so a buffer without a terminating zero is not read past
            // its end. A null buffer gives an empty text.
            std::string Text = Parameters ? std::string(Parameters, strnlen(Parameters, std::size_t(BufferSize))) : "";
            Say("LaunchCommand " + Known + " [" + Text + "]" + (Context ? " in a view" : ""));
            Run(Text);
            if (Parameters && BufferSize > 0) {
                // One byte is kept for the terminator: with a BufferSize of 8, a reply of 20
                // characters is cut to 7 and the zero goes into Parameters[7].
                const std::size_t N = std::min(Text.size(), std::size_t(BufferSize) - 1);
                std::memcpy(Parameters, Text.data(), N);
                Parameters[N] = '\0';
            }
            return -1;
        }
        return 0;
    }
    // The name is not looked up: the answer is the same for a known and an unknown process.
    void GetCommandState(std::string_view, std::string&, IUnknown*, Integer& Enabled, Integer& Second, Integer& Third,
                         std::string& Caption, Byte& Fifth) override {
        Enabled = -1, Second = 0, Third = -1, Caption.clear(), Fifth = 0;
    }
    Integer GetProcessCount() override { return static_cast<Integer>(Processes.size()); }
    // Index must be from 0 to GetProcessCount() - 1, since the iterator is advanced by it and then
    // read.
    std::string GetProcessName(Integer Index) override {
        auto It = Processes.begin();
        std::advance(It, Index);
        return It->first;
    }
};

// PreProcess and PostProcess must be called in pairs for the depth to return to its start: a
// process run inside another brings it to 2 and back to 0.
class TFakeControl : public platform::TImplements<platform::TInterfacedObjectNoRef, IProcessControl> {
public:
    Integer Depth = 0;
    Integer GetProcessDepth() override { return Depth; }
    void PostProcess(IUnknown*, std::string_view) override { --Depth; }
    void PreProcess(IUnknown*, std::string_view) override { ++Depth; }
    void SetProcessDepth(Integer D) override { Depth = D; }
};

// Keeps only its kind and file name. It has no views or content, and the calls that would change
// those do nothing.
class TFakeDocument : public platform::TImplements<platform::TInterfacedObject, IServerDocument> {
public:
    TFakeDocument(IServerModule* M, std::string_view K, std::string_view F) : Module(M), Kind(K), File(F) {}
    void AddView(IServerDocumentView*) override {}
    void SetModified(Integer) override {}
    void SetHostValue1(Integer) override {}
    void SetHostValue2(Integer) override {}
    void Idle() override {}
    Boolean LoadFromFile() override {
        Say("LoadFromFile " + File);
        // A path with "BROKEN" in capitals anywhere in it, folders included, fails to load, which
        // lets a test reach the host's handling of a failed open.
        return File.find("BROKEN") == std::string::npos;
    }
    Boolean SaveToFile(std::string_view) override { return false; }
    Integer GetFlags() override { return -1; }
    Integer GetViewCount() override { return 0; }
    std::string GetFileName() override { return File; }
    void SetFileName(std::string_view N) override { File = N; }
    std::string GetKind() override { return Kind; }
    Integer GetModified() override { return 0; }
    Integer GetHostValue1() override { return 0; }
    Integer GetHostValue2() override { return 0; }
    ComPtr<IServerModule> GetServerModule() override { return ComPtr<IServerModule>(Module); }
    ComPtr<IServerDocumentView> GetView(Integer) override { return nullptr; }
    ComPtr<IServerDocumentView> GetViewByName(std::string_view) override { return nullptr; }
    void NotifyViews(INotification*) override {}

private:
    // A counted pointer would form a cycle with the server's Documents, and neither object would
    // be freed by its count.
    IServerModule* Module;  // not counted: the module holds the document
    std::string Kind, File;
};

class TFakeServer : public platform::TImplements<platform::TInterfacedObject, IServerModule> {
public:
    TFakeLauncher Launcher;
    TFakeControl Control;
    std::vector<ComPtr<IServerDocument>> Documents;

    // The line shows in the output that the last reference to the server was given up.
    ~TFakeServer() override { Say("server freed"); }
    void ProcessIdle() override {}
    void ReceiveNotification(INotification*) override {}
    ComPtr<IServerDocument> CreateServerDocument(std::string_view Kind, std::string_view FileName) override {
        Say("CreateServerDocument " + std::string(Kind) + " " + std::string(FileName));
        // The request is printed before this check, so a refused kind still leaves its line in the
        // output.
        if (!platform::SameText(Kind, "PCB") && !platform::SameText(Kind, "PCBLIB")) return nullptr;
        Documents.emplace_back(new TFakeDocument(this, Kind, FileName));
        return Documents.back();
    }
    void DestroyServerDocument(IServerDocument* D) override {
        // The name is read before the erase, which may drop the last reference and free the
        // document.
        Say("DestroyServerDocument " + D->GetFileName());
        std::erase_if(Documents, [D](const ComPtr<IServerDocument>& X) { return X.Get() == D; });
    }
    ComPtr<IClient> GetClient() override { return Client; }
    ICommandLauncher* GetCommandLauncher() override { return &Launcher; }
    Integer GetDocumentCount() override { return static_cast<Integer>(Documents.size()); }
    // An index out of range throws std::out_of_range; a negative one becomes a huge unsigned value
    // and is caught the same way.
    ComPtr<IServerDocument> GetDocument(Integer I) override { return Documents.at(std::size_t(I)); }
    platform::HMODULE GetModuleHandle() override { return nullptr; }
    std::string GetServerName() override { return "PCB"; }
    IProcessControl* GetProcessControl() override { return &Control; }
    Integer GetServerViewCount() override { return 0; }
    ComPtr<IUnknown> GetServerView(Integer) override { return nullptr; }
    Integer GetServerFlag() override { return -1; }
};

// The reply is built in full before the parameters are overwritten: "A=1" becomes
// "Result=True|Echo=A=1".
void RunEcho(std::string& P) { SetReply(P, "Result=True|Echo=" + P); }

void RunStatus(std::string&) {
    const ComPtr<IGUIManager> G = Client ? Client->GetGUIManager() : nullptr;
    // Reached both when no client was bound and when the client has no manager to give.
    if (!G) throw platform::Exception("no user-interface manager");
    G->StatusBar_SetState(2, "Choose room to Un-Route");
    G->StatusBar_SetState(-3, "");
    // Code -5 opens a progress run with its title, -7 advances it by one step and -6 ends it, so
    // the hundred steps below take the bar to 100%.
    G->StatusBar_SetState(-5, "Routing");
    for (int i = 0; i < 100; ++i) G->StatusBar_SetState(-7, "");
    G->StatusBar_SetState(-6, "");
    G->StatusBar_SetState(-4, "");
    // Pane 2 was set before the progress run; reading it now shows that the run left its text
    // alone.
    Say("pane 2 reads back '" + G->StatusBar_GetState(2) + "'");
}

void RunAsk(std::string& P) {
    const int R = platform::MessageBox(nullptr, "Delete the selection?", "Confirm",
                                       platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Only an explicit Yes counts; whatever else the box returns is reported as No.
    SetReply(P, R == platform::IDYES ? "Answer=Yes" : "Answer=No");
}

void RunForm(std::string& P) {
    using namespace platform;
    TComponentPtr<TForm> Form(TComponent::Create<TForm>(nullptr));
    // Scripted answers find the form by this name: a section [FakeOptions] with @press=Cancel
    // presses the button named Cancel below.
    Form->SetName("FakeOptions");
    Form->SetCaption("Fake Options");
    for (auto [Name, Result] : {std::pair{"OK", mrOk}, std::pair{"Cancel", mrCancel}}) {
        // The form is passed twice for two purposes: as owner it frees the button with itself, as
        // parent it displays it.
        auto* B = new TButton(Form.get());
        B->SetName(Name);
        B->SetCaption(Name);
        B->ModalResult = Result;
        B->Default = Result == mrOk;
        B->SetParent(Form.get());
    }
    SetReply(P, Form->ShowModal() == mrOk ? "Result=OK" : "Result=Cancel");
}

void RunFail(std::string&) { throw platform::Exception("the board is locked"); }

// "File=NAME": writes a small file through the host's file functions and reads it back.
void RunWriteFile(std::string& P) {
    // Takes what follows the first '='. Without one, find gives npos, adding 1 wraps to 0, and the
    // whole text is the name.
    const std::string Name = P.substr(P.find('=') + 1);
    const auto Assign = HostFunction<TVFSAPI_VFSAssignFile>("VFSAPI_VFSAssignFile");
    const auto Rewrite = HostFunction<TVFSAPI_VFS_Rewrite>("VFSAPI_VFS_Rewrite");
    const auto Reset = HostFunction<TVFSAPI_VFS_Reset>("VFSAPI_VFS_Reset");
    const auto Write = HostFunction<TVFSAPI_VFSBlockWrite>("VFSAPI_VFSBlockWrite");
    const auto Read = HostFunction<TVFSAPI_VFSBlockRead>("VFSAPI_VFSBlockRead");
    const auto Close = HostFunction<TVFSAPI_VFSCloseFile>("VFSAPI_VFSCloseFile");
    const auto IOResult = HostFunction<TVFSAPI_VFS_IOResult>("VFSAPI_VFS_IOResult");
    // Checked together before the first call, so a host lacking one of them fails the process
    // before a file is touched.
    if (!Assign || !Rewrite || !Reset || !Write || !Read || !Close || !IOResult)
        throw platform::Exception("the host has no file functions");
    TVFSFileRecord F;
    Assign(&F, Name.c_str());
    Rewrite(&F, "PCB");
    Integer Done = 0;
    Write(&F, "hello", 5, &Done);
    Close(&F);
    // Asked after Close because the host puts the written file in place only then, and a failure
    // there must show in the reply.
    const Integer WriteError = IOResult();
    char Back[8] = {};
    Reset(&F);
    Integer Got = 0;
    // Seven bytes are asked for and five exist. Passing a count makes the short read acceptable,
    // and the reply uses that count as its length.
    Read(&F, Back, 7, &Got);
    Close(&F);
    SetReply(P, "Written=" + std::to_string(Done) + "|Error=" + std::to_string(WriteError) +
                    "|Read=" + std::string(Back, std::size_t(Got)));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) IServerModule* ServerFactory(IClient* AClient) {
    // Compares the client passed in with the one bound at load time, so the output tells whether
    // the host gives out the same object both ways.
    Say(std::string("ServerFactory, client ") + (AClient == Client.Get() ? "as bound" : "differs"));
    auto* Server = new TFakeServer();
    Server->Launcher.Processes = {{"Echo", &RunEcho}, {"Status", &RunStatus}, {"Ask", &RunAsk},
                                  {"Form", &RunForm}, {"Fail", &RunFail},     {"WriteFile", &RunWriteFile}};
    Server->AddRef();  // the host takes over this reference
    return Server;
}
