// The host's workspace manager ("Holvane.dll"): the workspace the modules ask for through
// GetWorkspace, with no projects of its own, and its message list, which keeps the messages
// the modules add (a status line that replaces its class's last one takes its place) and tells
// the host of each through the sink the host sets.
#include "server/SiblingModules.h"

#include <mutex>
#include <string>
#include <vector>

using namespace trazelle;

namespace {

struct TListedMessage {
    std::string Class;
    std::string Text;
    std::string Document;
};

using TSink = void (*)(void* Host, const char* Class, const char* Text);

struct TMessageList {
    std::mutex Lock;
    std::vector<TListedMessage> Messages;
    void* Host = nullptr;
    TSink Sink = nullptr;
};

TMessageList& List() {
    static TMessageList L;
    return L;
}

class TWorkspace : public platform::TImplements<platform::TInterfacedObject, IWorkspace, IWorkspaceMessages> {
public:
    ComPtr<IWorkspaceDocument> DocumentByPath(std::string_view) override { return nullptr; }
    ComPtr<IWorkspaceProject> ProjectByPath(std::string_view) override { return nullptr; }
    void ClearMessages() override {
        std::lock_guard<std::mutex> G(List().Lock);
        List().Messages.clear();
    }
    void ClearCrossProbeTargets() override {}
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void AddMessage(std::string_view Class, std::string_view Text, std::string_view, std::string_view Document,
                    std::string_view, std::string_view, Integer) override {
        Keep(Class, Text, Document, false);
    }
    void ReplaceMessage(std::string_view Class, std::string_view Text, std::string_view, std::string_view Document,
                        std::string_view, std::string_view, Integer) override {
        Keep(Class, Text, Document, true);
    }

private:
    static void Keep(std::string_view Class, std::string_view Text, std::string_view Document, bool Replace) {
        TMessageList& L = List();
        void* Host = nullptr;
        TSink Sink = nullptr;
        {
            std::lock_guard<std::mutex> G(L.Lock);
            TListedMessage M{std::string(Class), std::string(Text), std::string(Document)};
            if (Replace && !L.Messages.empty() && L.Messages.back().Class == M.Class)
                L.Messages.back() = std::move(M);
            else
                L.Messages.push_back(std::move(M));
            Host = L.Host;
            Sink = L.Sink;
        }
        if (Sink) Sink(Host, std::string(Class).c_str(), std::string(Text).c_str());
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::HRESULT GetWorkspace(IWorkspace** Out) {
    if (!Out) return platform::E_POINTER;
    const ComPtr<TWorkspace> W = platform::MakeInterfaced<TWorkspace>();
    *Out = W.Get();
    (*Out)->AddRef();
    return platform::S_OK;
}

// The host's sink for the messages (nil: none).
extern "C" __attribute__((visibility("default"))) void HostWorkspace_SetMessageSink(void* Host, TSink Sink) {
    std::lock_guard<std::mutex> G(List().Lock);
    List().Host = Host;
    List().Sink = Sink;
}
