// The documents a client's callback may close while the interface works on them.
//
// A robot callback runs in the middle of the module's work: an entry's undo step, a process of
// the board's document, the router's walk over its robots. Closing the document there would free
// the board and its undo stack under the code that called the robot. So every open document is
// held across a client's callback. A document that the callback closed is found at once when the
// callback returns: the handles of its board's objects are refused from then on, also inside the
// rest of the call, and no new ones are issued. It is let go when the outermost entry ends outside
// any process (when nothing of the module works on it any more), or at the module's end.
#include "model/board/Boardobj.h"
#include "server/Document.h"
#include "server/ProcessControl.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"
#include "server/api/PcbApi.h"

#include <algorithm>
#include <vector>

namespace trazelle::api {

namespace {

struct THeldDocument {
    ComPtr<IServerDocument> Document;
    TBoard* Board = nullptr;
    bool Closed = false;
};

struct TBracket {
    PcbApiHandle Board = 0;
    ComPtr<IServerDocument> Document;
};

int Depth = 0;  // entries and callbacks under way
std::vector<THeldDocument> Held;
std::vector<TBracket> Brackets;

TBoard* BoardOfDocument(IServerDocument* Document) {
    auto* Pcb = dynamic_cast<IPCBDocumentInterface*>(Document);
    return Pcb ? Pcb->GetBoard() : nullptr;
}

bool IsOpen(const ComPtr<IServerModule>& Module, const IServerDocument* Document) {
    if (!Module) return false;
    for (Integer I = 0; I < Module->GetDocumentCount(); ++I)
        if (Module->GetDocument(I).Get() == Document) return true;
    return false;
}

IProcessControl* ProcessControl(const ComPtr<IServerModule>& Module) {
    return Module ? Module->GetProcessControl() : nullptr;
}

// A board whose document went is refused until no closed document held here has it.
void SettleBoard(const TBoard* Board) {
    if (std::none_of(Held.begin(), Held.end(), [&](const THeldDocument& H) { return H.Closed && H.Board == Board; }))
        AcceptBoardHandlesAgain(Board);
}

// The brackets of documents that were closed meanwhile are closed as processes too, so that the
// process depth they raised comes down again; then the bracket lets its document go.
void CloseBracketsOfClosedDocuments(const ComPtr<IServerModule>& Module) {
    for (std::size_t I = 0; I < Brackets.size();) {
        if (IsOpen(Module, Brackets[I].Document.Get())) {
            ++I;
            continue;
        }
        TBracket Gone = std::move(Brackets[I]);
        Brackets.erase(Brackets.begin() + static_cast<std::ptrdiff_t>(I));
        const TBoard* Board = BoardOfDocument(Gone.Document.Get());
        RefuseBoardHandles(Board);
        if (IProcessControl* Control = ProcessControl(Module))
            Control->PostProcess(static_cast<platform::IUnknown*>(Gone.Document.Get()), "");
        Gone.Document = nullptr;
        SettleBoard(Board);
    }
}

// The outermost entry ends: the brackets of closed documents end, and outside any process the
// held documents are let go (a closed one frees its board here).
void LetGo() {
    if (Held.empty() && Brackets.empty()) return;
    ++Depth;  // what the documents' ends call back into the interface lets nothing go
    try {
        const ComPtr<IServerModule> Module = GetServerModuleInterface();
        CheckHeldDocuments();
        CloseBracketsOfClosedDocuments(Module);
        const IProcessControl* Control = ProcessControl(Module);
        if (!Control || const_cast<IProcessControl*>(Control)->GetProcessDepth() == 0) {
            std::vector<THeldDocument> Going;
            Going.swap(Held);
            for (THeldDocument& H : Going) H.Document = nullptr;
            for (const THeldDocument& H : Going)
                if (H.Closed) SettleBoard(H.Board);
        }
    } catch (...) {}
    --Depth;
}

}  // namespace

TEntryScope::TEntryScope(bool ALetsGo) noexcept : LetsGo(ALetsGo) {
    try {
        // A bracket's document closed since the last call: its board is refused by this one.
        if (Depth == 0 && !Brackets.empty()) CloseBracketsOfClosedDocuments(GetServerModuleInterface());
    } catch (...) {}
    ++Depth;
}

TEntryScope::~TEntryScope() {
    if (--Depth == 0 && LetsGo) LetGo();
}

void HoldOpenDocuments() {
    const ComPtr<IServerModule> Module = GetServerModuleInterface();
    if (!Module) return;
    for (Integer I = 0; I < Module->GetDocumentCount(); ++I) {
        ComPtr<IServerDocument> Document = Module->GetDocument(I);
        if (!Document) continue;
        if (std::any_of(Held.begin(), Held.end(), [&](const THeldDocument& H) { return H.Document == Document; }))
            continue;
        TBoard* Board = BoardOfDocument(Document.Get());
        Held.push_back({std::move(Document), Board, false});
    }
}

void CheckHeldDocuments() {
    if (Held.empty()) return;
    const ComPtr<IServerModule> Module = GetServerModuleInterface();
    for (THeldDocument& H : Held)
        if (!H.Closed && !IsOpen(Module, H.Document.Get())) {
            H.Closed = true;
            RefuseBoardHandles(H.Board);
        }
}

bool OpenUndoBracket(PcbApiHandle Board, platform::IUnknown* Document) {
    if (std::any_of(Brackets.begin(), Brackets.end(), [&](const TBracket& B) { return B.Board == Board; }))
        return false;
    Brackets.push_back({Board, ComPtr<platform::IUnknown>(Document).As<IServerDocument>()});
    return true;
}

ComPtr<platform::IUnknown> CloseUndoBracket(PcbApiHandle Board) {
    const auto It = std::find_if(Brackets.begin(), Brackets.end(), [&](const TBracket& B) { return B.Board == Board; });
    if (It == Brackets.end()) return nullptr;
    ComPtr<platform::IUnknown> Document(static_cast<platform::IUnknown*>(It->Document.Get()));
    Brackets.erase(It);
    return Document;
}

void ReleaseHeldDocuments() {
    std::vector<THeldDocument> Going;
    Going.swap(Held);
    std::vector<TBracket> Ending;
    Ending.swap(Brackets);
    for (THeldDocument& H : Going) H.Document = nullptr;
    Ending.clear();
    for (const THeldDocument& H : Going)
        if (H.Closed) AcceptBoardHandlesAgain(H.Board);
}

}  // namespace trazelle::api
