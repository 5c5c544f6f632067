/*
 * Keeps a table of named commands, runs them or asks for their state, and brackets board edits
 * with events and host calls. A launch copies the caller's parameter buffer into a string, lets
 * the command change it and writes the reply back cut to the buffer's size. The process control
 * resolves a context to a board, then begins or ends a process on it; processes nest, and
 * FProcessDepth tells the outermost one, which alone notifies the host and updates the views. Each
 * begin needs a matching end.
 */
#include "server/ProcessControl.h"

#include "model/base/PcbParam.h"
#include "platform/core/MessageBox.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace trazelle {

// ---- TCommandLauncher --------------------------------------------------------------------------

void TCommandLauncher::RegisterCommand(std::string_view Name, TRunProcedure Run, TStateProcedure State,
                                       TAvailableProcedure Available) {
    // The first registration of a name stays; a later one with the same name is ignored, handlers
    // included.
    if (FCommands.find(Name) != FCommands.end()) return;
    FCommands.emplace(std::string(Name), TCommandHandler{std::move(Run), std::move(State), std::move(Available)});
}

const TRunProcedure* TCommandLauncher::FindCommand(std::string_view Name) const {
    const auto It = FCommands.find(Name);
    // Points into the table, so it is valid only while the entry exists. A command registered with
    // an empty run procedure counts as not found.
    return It != FCommands.end() && It->second.Run ? &It->second.Run : nullptr;
}

const TStateProcedure* TCommandLauncher::FindCommandState(std::string_view Name) const {
    const auto It = FCommands.find(Name);
    return It != FCommands.end() && It->second.State ? &It->second.State : nullptr;
}

std::string TCommandLauncher::GetProcessName(Integer Index) {
    if (Index < 0 || Index >= CommandCount()) return {};
    // An index is a position in the table's iteration order, so it may name another command after
    // a further registration.
    return std::next(FCommands.begin(), Index)->first;
}

Boolean TCommandLauncher::GetProcessAvailable(Integer Index) {
    if (Index < 0 || Index >= CommandCount()) return true;
    const TAvailableProcedure& Available = std::next(FCommands.begin(), Index)->second.Available;
    // A command without an availability procedure counts as available, as does an index out of
    // range.
    return !Available || Available();
}

Integer TCommandLauncher::LaunchCommand(std::string_view ProcessName, char* Parameters, Integer BufferSize,
                                        IUnknown* Context) {
    const TRunProcedure* Run = FindCommand(ProcessName);
    // The answer is 0 here and after a run alike, so callers cannot tell an unknown command by it.
    if (!Run) return 0;
    std::string Text;
    if (Parameters) {
        // A positive size limits the search for the terminator. With a size of 0 or less the text
        // must be null-terminated, and no reply is written back.
        const std::size_t Length =
            BufferSize > 0 ? strnlen(Parameters, static_cast<std::size_t>(BufferSize)) : std::strlen(Parameters);
        Text.assign(Parameters, Length);
    }
    // Taken before the run, so that only errors shown during this command mark it as failed.
    const std::size_t BoxesBefore = platform::MessageTranscriptCount();
    (*Run)(Context, Text);
    // A process that had to show an error has failed, whatever it answers.
    if (platform::LastErrorShownSince(BoxesBefore)) AddParameter(Text, "Result", "False");
    if (Parameters && BufferSize > 0) {
        // One byte is kept for the terminator: with a buffer of 8, a reply of 12 characters is cut
        // to 7 and the null goes to index 7.
        const std::size_t Copy = std::min(Text.size(), static_cast<std::size_t>(BufferSize) - 1);
        std::memcpy(Parameters, Text.data(), Copy);
        Parameters[Copy] = '\0';
    }
    return 0;
}

void TCommandLauncher::GetCommandState(std::string_view ProcessName, std::string& Parameters, IUnknown* Context,
                                       Integer& Enabled, Integer& Second, Integer& Third, std::string& Caption,
                                       Byte& Fifth) {
    // Defaults are set first; an unknown command or one without a state procedure leaves them as
    // the answer.
    Enabled = -1;
    Second = 0;
    Third = -1;
    Caption.clear();
    Fifth = 0;
    const TStateProcedure* State = FindCommandState(ProcessName);
    if (!State) return;
    (*State)(Context, Parameters, Enabled, Second, Third, Caption, Fifth);
    // Leaves room for a terminator in a reply buffer of that size.
    if (Parameters.size() >= ProcessReplyBufferSize) Parameters.resize(ProcessReplyBufferSize - 1);
}

void TCommandLauncher::GetCommandState(std::string_view ProcessName, std::string_view Parameters, IUnknown* Context,
                                       Integer& Enabled, Integer& Second, Integer& Third, std::string& Caption,
                                       Byte& Fifth) {
    // Works on a copy, so changes the state procedure makes to the parameters are dropped.
    std::string Text(Parameters);
    GetCommandState(ProcessName, Text, Context, Enabled, Second, Third, Caption, Fifth);
}

// ---- TPCBProcessControl --------------------------------------------------------------------------

bool TPCBProcessControl::FindBoard(IUnknown* Context, TBoard*& Board) const {
    Board = nullptr;
    if (!Context || !FHooks.FindPCBDocument) return false;
    // The context is tried as it is first; only then is it taken for a view and its owner document
    // tried.
    if (FHooks.FindPCBDocument(Context, Board)) return true;
    const ComPtr<IServerDocumentView> View = ComPtr<IUnknown>(Context).As<IServerDocumentView>();
    if (!View) return false;
    const ComPtr<IServerDocument> Owner = View->GetOwnerDocument();
    if (!Owner) return false;
    return FHooks.FindPCBDocument(Owner.Get(), Board);
}

void TPCBProcessControl::PreProcess(IUnknown* Context, std::string_view /*Parameters*/) {
    TBoard* Board = nullptr;
    // A context without a board starts nothing. PostProcess makes the same test, so the context
    // must resolve alike both times for the depth to balance.
    if (FindBoard(Context, Board)) BeginBoardProcess(Board);
}

bool TPCBProcessControl::BeginBoardProcess(TBoard* Board) {
    // Raises the depth, so the test below sees 1 for the outermost process. Two nested begins send
    // BeginOperation once and BeginBatch twice.
    TServerProcessControl::PreProcess(nullptr, {});
    SetUpperCaseKeysMode(false);
    if (FProcessDepth == 1) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board);
        if (const ComPtr<IClient> Client = GetClientInterface()) Client->BeginOuterProcess();
    }
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginBatch, nullptr);
    return true;
}

void TPCBProcessControl::PostProcess(IUnknown* Context, std::string_view /*Parameters*/) {
    TBoard* Board = nullptr;
    if (FindBoard(Context, Board)) EndBoardProcess(Board);
}

bool TPCBProcessControl::EndBoardProcess(TBoard* Board) {
    // Whatever the events raise, the undo-redo flag is cleared and the depth lowered.
    struct TFinish {
        TPCBProcessControl& Self;
        ~TFinish() {
            if (Self.FHooks.ClearUndoRedoFlag) {
                // A destructor that lets an exception out ends the program, and the depth below
                // would not be lowered.
                try {
                    Self.FHooks.ClearUndoRedoFlag();
                } catch (...) {}
            }
            Self.TServerProcessControl::PostProcess(nullptr, {});
        }
    } Finish{*this};
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchConnectivity, nullptr);
    // The depth is still the one set by the matching begin, because Finish lowers it only on
    // leaving the function.
    if (FProcessDepth == 1) {
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndBatchProcess, nullptr);
        // The views are updated before the host hears that the outer process has ended;
        // EndOperation closes the sequence.
        if (FHooks.UpdateViews) FHooks.UpdateViews(Board);
        if (const ComPtr<IClient> Client = GetClientInterface()) Client->EndOuterProcess();
        DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    }
    return true;
}

}  // namespace trazelle
