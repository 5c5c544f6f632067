// How process commands reach the module: the command launcher maps a process name to the
// procedure that runs it and to an optional procedure that tells whether it may run now; the
// process control is called by the host before and after every process. The board editor's
// process control brackets every process on a board or library document with board events
// (so robots can defer their work to the end of a process), refreshes the views after the
// outermost process and tells the host when an outermost process begins and ends.
#pragma once

#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "server/HostInterfaces.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// A run procedure: the context (as a rule the view in which the user gave the command) and
// the parameter text ("Name=Value|..."), into which it may write a reply.
using TRunProcedure = std::function<void(IUnknown* Context, std::string& Parameters)>;
// A state procedure: the context, the parameter text (into which it may write a reply, as a
// run procedure does), then enabled (-1 yes, 0 no), two further integers, the caption and a
// fifth one-byte output.
using TStateProcedure = std::function<void(IUnknown* Context, std::string& Parameters, Integer& Enabled,
                                           Integer& Second, Integer& Third, std::string& Caption, Byte& Fifth)>;

// The size of the parameter buffer a process or state reply must fit into, its final NUL
// included: a reply is cut to ProcessReplyBufferSize - 1 bytes.
inline constexpr std::size_t ProcessReplyBufferSize = 4096;

struct ICommandLauncher : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{B3F5F50A-C728-462B-8C35-0AF07AEFE6D5}");
    // Runs the named process with the parameter buffer (BufferSize bytes; null and 0 for
    // none); 0 when the name is not registered.
    virtual Integer LaunchCommand(std::string_view ProcessName, char* Parameters, Integer BufferSize,
                                  IUnknown* Context) = 0;
    // Parameters is writable: a state procedure may reply there (cut to fit the host's buffer
    // of ProcessReplyBufferSize bytes).
    virtual void GetCommandState(std::string_view ProcessName, std::string& Parameters, IUnknown* Context,
                                 Integer& Enabled, Integer& Second, Integer& Third, std::string& Caption,
                                 Byte& Fifth) = 0;
};

struct IProcessControl : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{BAF46BDA-19A1-4848-BFAC-2BEC078C8911}");
    virtual Integer GetProcessDepth() = 0;
    virtual void PostProcess(IUnknown* Context, std::string_view Parameters) = 0;
    virtual void PreProcess(IUnknown* Context, std::string_view Parameters) = 0;
    virtual void SetProcessDepth(Integer Depth) = 0;
};

// Whether a process can do its work in this version (see IProcessCatalogue).
using TAvailableProcedure = std::function<bool()>;

// One registered process.
struct TCommandHandler {
    TRunProcedure Run;
    TStateProcedure State;  // empty when the process has none
    TAvailableProcedure Available;  // empty: always available
};

// Process names without regard to case, in the ordering of CompareText.
struct TProcessNameLess {
    bool operator()(std::string_view A, std::string_view B) const { return platform::CompareText(A, B) < 0; }
    using is_transparent = void;
};

// Not reference-counted: the server module owns it.
// Also answers the host's catalogue of process names, so that the host can tell an unknown
// name from a process that ran and can list the processes in its menus.
class TCommandLauncher
    : public platform::TImplements<platform::TInterfacedObjectNoRef, ICommandLauncher, IProcessCatalogue> {
public:
    // A name already registered (in any case) is ignored: the first registration stays.
    void RegisterCommand(std::string_view Name, TRunProcedure Run, TStateProcedure State = {},
                         TAvailableProcedure Available = {});
    // The run / state procedure of the name, or null when there is none.
    const TRunProcedure* FindCommand(std::string_view Name) const;
    const TStateProcedure* FindCommandState(std::string_view Name) const;
    Integer CommandCount() const { return static_cast<Integer>(FCommands.size()); }

    // The registered names in sorted order; an index out of range answers the empty text.
    Integer GetProcessCount() override { return CommandCount(); }
    std::string GetProcessName(Integer Index) override;
    // Asks the process's availability procedure (true when it has none or the index is out
    // of range: the launcher then knows nothing against it).
    Boolean GetProcessAvailable(Integer Index) override;

    // The reply the run procedure leaves in the parameter text is copied back into the
    // caller's buffer as far as BufferSize allows (always NUL-terminated); a buffer given
    // with size 0 is read but not written. A run procedure during which an error box was
    // shown has failed: its reply gets "Result=False".
    Integer LaunchCommand(std::string_view ProcessName, char* Parameters, Integer BufferSize,
                          IUnknown* Context) override;
    // Presets enabled -1, 0, -1, an empty caption and 0, then asks the state procedure; its
    // reply stays in Parameters, cut to ProcessReplyBufferSize - 1 bytes.
    void GetCommandState(std::string_view ProcessName, std::string& Parameters, IUnknown* Context, Integer& Enabled,
                         Integer& Second, Integer& Third, std::string& Caption, Byte& Fifth) override;
    // The same for a caller that wants no reply.
    void GetCommandState(std::string_view ProcessName, std::string_view Parameters, IUnknown* Context, Integer& Enabled,
                         Integer& Second, Integer& Third, std::string& Caption, Byte& Fifth);

private:
    std::map<std::string, TCommandHandler, TProcessNameLess> FCommands;
};

// The process depth: 0 outside any process, 1 inside the outermost one. Not reference-counted:
// the server module owns it. It is also the model's source of the process depth (install it
// with InstallProcessControl).
class TServerProcessControl : public platform::TImplements<platform::TInterfacedObjectNoRef, IProcessControl>,
                              public TProcessControl {
public:
    Integer GetProcessDepth() override { return FProcessDepth; }
    void PostProcess(IUnknown* /*Context*/, std::string_view /*Parameters*/) override { --FProcessDepth; }
    void PreProcess(IUnknown* /*Context*/, std::string_view /*Parameters*/) override { ++FProcessDepth; }
    void SetProcessDepth(Integer Depth) override { FProcessDepth = Depth; }

protected:
    Integer FProcessDepth = 0;
};

// The identifier of the board and library documents' interface.
inline constexpr GUID IID_IPCBDocumentInterface = MakeGuid("{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980}");

// What the board process control needs of the documents and views, filled by the module's
// start-up from the units that own them.
struct TPCBProcessHooks {
    // True when Candidate answers IID_IPCBDocumentInterface; Board is then its board.
    std::function<bool(IUnknown* Candidate, TBoard*& Board)> FindPCBDocument;
    // The board's view manager updates its views.
    std::function<void(TBoard* Board)> UpdateViews;
    // Clears the flag that marks an undo or redo in progress.
    std::function<void()> ClearUndoRedoFlag;
};

class TPCBProcessControl : public TServerProcessControl {
public:
    explicit TPCBProcessControl(TPCBProcessHooks AHooks) : FHooks(std::move(AHooks)) {}

    // With a board document as context (directly, or as the owner of a document view):
    // depth + 1, the codec's upper-case-keys mode off, for the outermost process the event
    // BeginOperation with the board and the host's begin bracket, then BeginBatch. Any other
    // context: nothing, not even the depth.
    void PreProcess(IUnknown* Context, std::string_view Parameters) override;
    // With a board document: EndBatchConnectivity; for the outermost process EndBatchProcess,
    // the views' update, the host's end bracket and EndOperation; then, also when any of
    // those raised, the undo-redo flag is cleared and the depth lowered.
    void PostProcess(IUnknown* Context, std::string_view Parameters) override;
    // The same brackets for a process that the module runs on the board's document itself.
    bool BeginBoardProcess(TBoard* Board) override;
    bool EndBoardProcess(TBoard* Board) override;

private:
    bool FindBoard(IUnknown* Context, TBoard*& Board) const;
    TPCBProcessHooks FHooks;
};

}  // namespace trazelle
