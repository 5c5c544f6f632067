// A fake workspace manager: projects with their documents and a message list.
#include "FakeSiblings.h"

#include <stdexcept>

using namespace trazelle;

namespace {

// Serves a workspace out of plain lists that a test fills in State. GetWorkspace hands out a new
// workspace object, whose lookups make project and document objects on demand. These hold an index
// into State.Projects instead of a copy of the project, so they show later changes to it and need
// that index to stay valid. Messages go the other way: they are joined into text and kept in State
// for the test to read.
fakes::THolvaneState State;

class TDocument;

class TProject : public platform::TImplements<platform::TInterfacedObject, IWorkspaceProject> {
public:
    explicit TProject(std::size_t Index) : Index(Index) {}
    std::string Name() override { return State.Projects[Index].Name; }
    Integer DocumentCount() override { return static_cast<Integer>(State.Projects[Index].Documents.size()); }
    ComPtr<IWorkspaceDocument> DocumentAt(Integer I) override;
    std::size_t Index;
};

class TDocument : public platform::TImplements<platform::TInterfacedObject, IWorkspaceDocument> {
public:
    TDocument(std::size_t Project, std::string Path) : ProjectIndex(Project), Path(std::move(Path)) {}
    std::string FullPath() override { return Path; }
    // Makes a new object at each call, so two answers for the same project differ as pointers and
    // have to be compared by name.
    ComPtr<IWorkspaceProject> Project() override { return platform::MakeInterfaced<TProject>(ProjectIndex); }
    std::size_t ProjectIndex;
    std::string Path;
};

ComPtr<IWorkspaceDocument> TProject::DocumentAt(Integer I) {
    // The at() call throws for an index past the end, and for a negative one too, since the cast
    // turns it into a huge number.
    return platform::MakeInterfaced<TDocument>(Index, State.Projects[Index].Documents.at(static_cast<std::size_t>(I)));
}

class TWorkspace : public platform::TImplements<platform::TInterfacedObject, IWorkspace, IWorkspaceMessages> {
public:
    // Paths must match exactly, including case. If two projects list the same path, the earlier
    // project wins.
    ComPtr<IWorkspaceDocument> DocumentByPath(std::string_view Path) override {
        for (std::size_t P = 0; P < State.Projects.size(); ++P)
            for (const std::string& D : State.Projects[P].Documents)
                if (D == Path) return platform::MakeInterfaced<TDocument>(P, D);
        return nullptr;
    }
    // The path is compared with the project's Name, so a test must store there the very text the
    // module will ask for.
    ComPtr<IWorkspaceProject> ProjectByPath(std::string_view Path) override {
        for (std::size_t P = 0; P < State.Projects.size(); ++P)
            if (State.Projects[P].Name == Path) return platform::MakeInterfaced<TProject>(P);
        return nullptr;
    }
    void ClearMessages() override { State.Messages.clear(); }
    void ClearCrossProbeTargets() override {}
    void BeginUpdate() override {}
    void EndUpdate() override {}
    // The unnamed text and the final number are dropped. Class "E", text "Bad", document "a",
    // process "P" and parameters "X=1" give "E|Bad|a|P|X=1".
    void AddMessage(std::string_view Class, std::string_view Text, std::string_view, std::string_view Document,
                    std::string_view Process, std::string_view Parameters, Integer) override {
        State.Messages.push_back(std::string(Class) + "|" + std::string(Text) + "|" + std::string(Document) + "|" +
                                 std::string(Process) + "|" + std::string(Parameters));
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) fakes::THolvaneState* FakeHolvane_State() { return &State; }

extern "C" __attribute__((visibility("default"))) platform::HRESULT GetWorkspace(IWorkspace** Out) {
    // Counted before the raise, so failed calls are included.
    ++State.GetWorkspaceCalls;
    if (State.Raise) throw std::runtime_error("workspace failed");
    // W gives up its reference on return; the AddRef gives the caller one of its own, without
    // which the object would be gone before use.
    const ComPtr<TWorkspace> W = platform::MakeInterfaced<TWorkspace>();
    *Out = W.Get();
    (*Out)->AddRef();
    return platform::S_OK;
}
