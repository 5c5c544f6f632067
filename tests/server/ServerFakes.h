// Fakes of the host for the server tests: a host function table whose functions record their
// calls, a client that records what the module asks of it, and small concrete server objects.
#pragma once

#include "server/HostInterfaces.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fakes {

using namespace trazelle;

// What the fake host functions saw and answer.
struct THostLog {
    std::vector<std::string> Calls;  // "Function(arg,arg)"
    std::vector<std::string> Existing;  // names ClientAPI_ExistSpecific reports as existing
    std::string TextAnswer = "answer";  // what the text functions write
    bool Overfill = false;  // the text functions fill the whole buffer without a NUL
    IClient* Client = nullptr;  // what ClientAPI_GetClientInterface hands over
};
// One instance is shared by all files that include this header, and nothing here clears it: calls
// and answers set by one test stay until a test assigns a fresh log.
inline THostLog Host;

// The buffer must hold ClientTextBufferSize characters. With Overfill they are all written and no
// NUL follows, so a caller that relied on the terminator would read past the end; otherwise
// TextAnswer has to fit with its NUL.
inline void WriteAnswer(char* Buffer) {
    if (Host.Overfill) {
        std::memset(Buffer, 'x', ClientTextBufferSize);
        return;
    }
    std::strcpy(Buffer, Host.TextAnswer.c_str());
}

// Splits a Windows path the way the host does.
inline std::string DirOf(const std::string& P) {
    // The backslash stays with the directory: "C:\DIR\A.PCB" has its last one at index 6, so seven
    // characters, "C:\DIR\", are kept. A bare name has no directory and gives an empty string.
    const auto Cut = P.find_last_of('\\');
    return Cut == std::string::npos ? std::string() : P.substr(0, Cut + 1);
}
inline std::string NameOf(const std::string& P) {
    const auto Cut = P.find_last_of('\\');
    return Cut == std::string::npos ? P : P.substr(Cut + 1);
}

extern "C" {
inline void FakeGetClientInterface(IClient** Client) {
    Host.Calls.push_back("GetClientInterface");
    *Client = Host.Client;
    // The caller gets a counted reference and has to release it. A null client is handed over as
    // null.
    if (*Client) (*Client)->AddRef();
}
inline void FakeShowProductStartup(const char* Name) {
    Host.Calls.push_back(std::string("ShowProductStartup(") + Name + ")");
}
inline void FakeHideProductStartup() { Host.Calls.push_back("HideProductStartup"); }
// Names match exactly, including case, and yes is -1, as it is in FakeIsFileReadOnly.
inline Integer FakeExistSpecific(const char* Name) {
    Host.Calls.push_back(std::string("ExistSpecific(") + Name + ")");
    for (const std::string& E : Host.Existing)
        if (E == Name) return -1;
    return 0;
}
// The log uses a short name, without the ClientAPI_ prefix and the FromPath ending of the export,
// so an expected call reads "ExtractFileDir(C:\A.PCB)".
inline void FakeExtractFileDir(const char* Path, char* Buffer) {
    Host.Calls.push_back(std::string("ExtractFileDir(") + Path + ")");
    std::strcpy(Buffer, DirOf(Path).c_str());
}
inline void FakeExtractFileName(const char* Path, char* Buffer) {
    Host.Calls.push_back(std::string("ExtractFileName(") + Path + ")");
    std::strcpy(Buffer, NameOf(Path).c_str());
}
// Answers the same as FakeExtractFileName; only the log entry tells which of the two was called.
inline void FakeExtractWholeFileName(const char* Path, char* Buffer) {
    Host.Calls.push_back(std::string("ExtractWholeFileName(") + Path + ")");
    std::strcpy(Buffer, NameOf(Path).c_str());
}
inline void FakeFilePathInShort(const char* Path, char* Buffer) {
    Host.Calls.push_back(std::string("FilePathInShort(") + Path + ")");
    WriteAnswer(Buffer);
}
inline void FakeForceFileNameExtension(const char* Name, const char* Ext, char* Buffer) {
    Host.Calls.push_back(std::string("ForceFileNameExtension(") + Name + "," + Ext + ")");
    WriteAnswer(Buffer);
}
inline Integer FakeIsFileReadOnly(const char* Name) {
    Host.Calls.push_back(std::string("IsFileReadOnly(") + Name + ")");
    return -1;
}
inline void FakeConvertFileNameToExeFileName(const char* Name, char* Buffer) {
    Host.Calls.push_back(std::string("ConvertFileNameToExeFileName(") + Name + ")");
    std::strcpy(Buffer, (std::string("C:\\HOST\\") + Name).c_str());
}
}

// The fake host's exports, by name.
inline void* FakeHostExport(const char* Name) {
    // Built on the first call and kept. The entries have lost their types, so a caller must cast
    // each back to the exact signature of the function; an unknown name gives null, as a missing
    // export would.
    static const std::map<std::string, void*> Exports = {
        {"ClientAPI_GetClientInterface", reinterpret_cast<void*>(&FakeGetClientInterface)},
        {"ClientAPI_ShowProductStartup", reinterpret_cast<void*>(&FakeShowProductStartup)},
        {"ClientAPI_HideProductStartup", reinterpret_cast<void*>(&FakeHideProductStartup)},
        {"ClientAPI_ExistSpecific", reinterpret_cast<void*>(&FakeExistSpecific)},
        {"ClientAPI_ExtractFileDirFromPath", reinterpret_cast<void*>(&FakeExtractFileDir)},
        {"ClientAPI_ExtractFileNameFromPath", reinterpret_cast<void*>(&FakeExtractFileName)},
        {"ClientAPI_ExtractWholeFileNameFromPath", reinterpret_cast<void*>(&FakeExtractWholeFileName)},
        {"ClientAPI_FilePathInShort", reinterpret_cast<void*>(&FakeFilePathInShort)},
        {"ClientAPI_ForceFileNameExtension", reinterpret_cast<void*>(&FakeForceFileNameExtension)},
        {"ClientAPI_IsFileReadOnly", reinterpret_cast<void*>(&FakeIsFileReadOnly)},
        {"ClientAPI_ConvertFileNameToExeFileName", reinterpret_cast<void*>(&FakeConvertFileNameToExeFileName)},
    };
    const auto It = Exports.find(Name);
    return It == Exports.end() ? nullptr : It->second;
}

// A client that records every call into Log.
class TFakeClient : public platform::TImplements<platform::TInterfacedObject, IClient, IProcessLauncher> {
public:
    std::vector<std::string> Log;
    // Filled by the test; OpenDocument doesn't add to it. The stored references keep the documents
    // alive until the entry or the client goes.
    std::map<std::string, ComPtr<IServerDocument>> OpenDocuments;  // by path
    ComPtr<IServerDocument> Opened;  // what OpenDocument answers
    ComPtr<IServerDocumentView> CurrentView;
    // Counted references, so that a notification can be examined after the call that sent it has
    // ended.
    std::vector<ComPtr<INotification>> Broadcast;
    platform::HWND OwnerWindow = nullptr;
    platform::HWND ApplicationWindow = nullptr;
    std::string LaunchReply;  // written into the parameter buffer by LaunchProcess
    // A bare pointer without a reference: good for comparing, but not for use once the caller has
    // let go of the context.
    IUnknown* LastContext = nullptr;

    void BroadcastNotification(INotification* N) override {
        Log.push_back("BroadcastNotification");
        Broadcast.emplace_back(N);
    }
    platform::HWND GetApplicationHandle() override { return ApplicationWindow; }
    Integer GetServerModuleCount() override { return 0; }
    ComPtr<IServerDocumentView> GetCurrentView() override { return CurrentView; }
    ComPtr<IServerDocument> GetDocumentByPath(std::string_view FileName) override {
        Log.push_back("GetDocumentByPath(" + std::string(FileName) + ")");
        const auto It = OpenDocuments.find(std::string(FileName));
        return It == OpenDocuments.end() ? nullptr : It->second;
    }
    platform::HWND GetOwnerWindow() override { return OwnerWindow; }
    ComPtr<IGUIManager> GetGUIManager() override { return nullptr; }
    ComPtr<IServerModule> GetServerModuleAt(Integer) override { return nullptr; }
    ComPtr<IServerModule> GetServerModuleByName(std::string_view Name) override {
        Log.push_back("GetServerModuleByName(" + std::string(Name) + ")");
        return nullptr;
    }
    ComPtr<IServerDocument> OpenDocument(std::string_view Kind, std::string_view FileName) override {
        Log.push_back("OpenDocument(" + std::string(Kind) + "," + std::string(FileName) + ")");
        // The answer doesn't depend on the kind or name asked for, and is null until a test sets
        // Opened.
        return Opened;
    }
    void StartServer(std::string_view) override {}
    std::string GetDocumentKindFromFile(std::string_view) override { return "TEXT"; }
    void ShowDocument(IServerDocument* D) override { Log.push_back("ShowDocument(" + D->GetFileName() + ")"); }
    void BeginOuterProcess() override { Log.push_back("BeginOuterProcess"); }
    void EndOuterProcess() override { Log.push_back("EndOuterProcess"); }
    Integer GetSilentSave() override { return 0; }
    std::string GetHelpSource(std::string_view) override { return {}; }

    Boolean LaunchProcess(std::string_view Name, char* Parameters, Integer Size, IUnknown* Context) override {
        // Logged before the reply goes into the same buffer, so the entry shows the parameters as
        // sent. Size is the size of the whole buffer, not the length of the text.
        Log.push_back("LaunchProcess(" + std::string(Name) + "," + (Parameters ? Parameters : "<none>") + "," +
                      std::to_string(Size) + ")");
        LastContext = Context;
        if (Parameters && Size > 0) {
            // At most Size - 1 characters are copied and the last place is set to NUL: with Size
            // 4, a reply "ABCDE" arrives as "ABC". The copy alone would leave a cut reply
            // unterminated.
            std::strncpy(Parameters, LaunchReply.c_str(), static_cast<size_t>(Size) - 1);
            Parameters[Size - 1] = '\0';
        }
        return true;
    }
};

// The status bar of a host, state by state.
class TStatusBarClient : public TFakeClient {
public:
    class TGUI : public platform::TImplements<platform::TInterfacedObject, IGUIManager> {
    public:
        Integer ProcessKeyStroke(Integer, Boolean, Boolean, Boolean) override { return 0; }
        void UpdateInterfaceState() override {}
        void StatusBar_SetState(Integer State, std::string_view Text) override {
            // State 2 with the text "Ready" is kept as "2:Ready". This log is the GUI's own, apart
            // from the client's.
            Log.push_back(std::to_string(State) + ":" + std::string(Text));
        }
        std::string StatusBar_GetState(Integer) override { return {}; }
        Boolean ShowHelpTopic(std::string_view File, std::string_view Topic) override {
            Log.push_back("Help:" + std::string(File) + " " + std::string(Topic));
            return true;
        }
        std::vector<std::string> Log;
    };
    // Each call gives out the same GUI object, so its log gathers everything, whereas the base
    // client answers null here.
    ComPtr<IGUIManager> GetGUIManager() override { return ComPtr<IGUIManager>(GUI.Get()); }
    ComPtr<TGUI> GUI{new TGUI()};
};

// A view without a form.
class TFakeView : public TServerDocumentView {
public:
    TFakeView(std::string_view Name, IServerDocument* Owner, bool* Freed = nullptr)
        : TServerDocumentView(0, Name, Owner, nullptr), FreedFlag(Freed) {}
    ~TFakeView() override {
        if (FreedFlag) *FreedFlag = true;
    }
    void ReceiveNotification(INotification*) override { ++Received; }
    int Received = 0;
    // Public so that a test can set it on a view that a document made by itself. The bool must
    // outlive the view, whose destructor writes to it.
    bool* FreedFlag;
};

// A document with the named views; it records LoadFromFile.
class TFakeDocument : public TServerDocument {
public:
    TFakeDocument(IServerModule* Module, std::string_view Kind, std::string_view FileName,
                  std::vector<std::string> AViewNames = {}, bool* Freed = nullptr)
        : TServerDocument(Module, Kind, FileName), ViewNames(std::move(AViewNames)), FreedFlag(Freed) {}
    ~TFakeDocument() override {
        if (FreedFlag) *FreedFlag = true;
    }
    Boolean LoadFromFile() override {
        ++Loads;
        return true;
    }
    int Loads = 0;

protected:
    // Needs the object fully built: from a base constructor, a virtual call wouldn't reach this
    // override and ViewNames wouldn't exist yet.
    void CreateViews() override {
        for (const std::string& N : ViewNames) {
            // The local reference ends with each turn of the loop; from then on the view lives by
            // the document's list.
            const ComPtr<TFakeView> View = platform::MakeInterfaced<TFakeView>(N, this);
            AddView(View.Get());
        }
    }

private:
    std::vector<std::string> ViewNames;
    bool* FreedFlag;
};

// A module whose documents are TFakeDocuments with one "Editor" view.
class TFakeModule : public TServerModule {
public:
    TFakeModule(IClient* Client, std::string_view Name, bool* Freed = nullptr)
        : TServerModule(Client, Name), FreedFlag(Freed) {}
    ~TFakeModule() override {
        if (FreedFlag) *FreedFlag = true;
    }
    int Registered = 0;

protected:
    ComPtr<IServerDocument> CreateDocument(std::string_view Kind, std::string_view FileName) override {
        // Stands for a kind the module can't open, to try the path where no document is made.
        if (Kind == "NONE") return nullptr;
        return CreateServerObject<TFakeDocument>(this, Kind, FileName, std::vector<std::string>{"Editor"});
    }
    void RegisterProcesses() override {
        // Counts the calls, so a test can tell that registration ran exactly once.
        ++Registered;
        CommandLauncher()->RegisterCommand("Proc", [](IUnknown*, std::string&) {});
    }

private:
    bool* FreedFlag;
};

}  // namespace fakes
