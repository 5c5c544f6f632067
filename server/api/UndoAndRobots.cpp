// The exported entries through which a client takes part in the editor's change machinery: undo
// steps, board events, robots of its own, and interactive event handlers.
//
// Board events sent by a client are checked before they are delivered: each code carries the
// objects its robots expect (a primitive for begin-modify, end-modify and cancel; a board for
// the membership and view codes), so a robot never reads an object as a kind it is not. The
// begin-modify and end-modify codes also open and close the object's own modify bracket, as the
// module's editors do, so that the board's lists and the net memberships follow the change.
//
// A robot made here passes handles to its callback, never addresses.
#include <algorithm>
#include <string>
#include <vector>

#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "server/Document.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "services/server/ProgressServices.h"

using namespace trazelle;
using namespace trazelle::api;

namespace {

TUndoRedo* UndoOf(PcbApiHandle Board) {
    TBoard* B = BoardOf(Board);
    return B && B->GetDocument() ? B->GetDocument()->GetUndoRedo() : nullptr;
}

IProcessControl* ModuleProcessControl() {
    const ComPtr<IServerModule> Module = GetServerModuleInterface();
    return Module ? Module->GetProcessControl() : nullptr;
}

// The boards whose undo step the interface opened outside any process. The board's robots record
// and finish their work only inside a process, so such a step is bracketed as a process of the
// board's document is: from the step's start to its end (DocumentLife.cpp keeps the brackets).

platform::IUnknown* DocumentContext(PcbApiHandle Board) {
    IPCBDocumentInterface* Document = DocumentOf(BoardOf(Board));
    return Document ? static_cast<platform::IUnknown*>(Document) : nullptr;
}

// The objects of an event a client sends, by handle and by address, while it is delivered.
struct TOutsideEvent {
    const void* Subject;
    const void* Data;
    PcbApiHandle SubjectHandle;
    PcbApiHandle DataHandle;
};
const TOutsideEvent* Outside = nullptr;

// The handle an event's object stands for: the client's own handles for its own events, the
// objects of the codes whose payload the model defines, nothing for anything else.
PcbApiHandle HandleForEvent(const TPCBEvent& E, bool IsSubject) {
    const void* Object = IsSubject ? E.Subject : E.Data;
    if (!Object) return 0;
    if (Outside && Object == (IsSubject ? Outside->Subject : Outside->Data))
        return IsSubject ? Outside->SubjectHandle : Outside->DataHandle;
    switch (E.Code) {
        case TPCBEventCode::BeginModify:
        case TPCBEventCode::EndModify:
        case TPCBEventCode::ModifyCancelled: return IsSubject ? HandleOfPrimitive(E.SubjectPrimitive()) : 0;
        case TPCBEventCode::PrimitiveAddedOrRemoved:
            return HandleOfPrimitive(IsSubject ? E.SubjectBoard() : E.DataPrimitive());
        case TPCBEventCode::BeginOperation: return IsSubject ? 0 : HandleOfPrimitive(E.DataBoard());
        case TPCBEventCode::ViewChanged: return IsSubject ? HandleOfPrimitive(E.SubjectBoard()) : 1;
        case TPCBEventCode::PrimitiveAddedOrRemovedDetail:
            return IsSubject ? HandleOfPrimitive(E.SubjectBoard()) : HandleOfPrimitive(E.DataMembership()->Primitive);
        default: return 0;
    }
}

class TApiRobot final : public TExternalRobot {
public:
    TApiRobot(std::string_view AName, PcbApiRobotCallback ACallback, Integer APriority)
        : TExternalRobot(AName, nullptr, APriority), ClientCallback(ACallback) {}

    PcbApiRobotCallback ClientCallback;

protected:
    // Nothing of the robot is touched after the call: the callback may delete it. The open
    // documents are held across the call: the callback may close one under the code that sent
    // the event.
    void Notify(const TPCBEvent& Event) override {
        const PcbApiRobotCallback Call = ClientCallback;
        if (!Call) return;
        const PcbApiHandle Subject = HandleForEvent(Event, true);
        const PcbApiHandle Data = HandleForEvent(Event, false);
        const PcbApiHandle Target = Event.Target ? HandleOf(Event.Target, THandleKind::Robot) : 0;
        const TEntryScope Scope(false);
        HoldOpenDocuments();
        struct TAfter {
            ~TAfter() {
                try {
                    CheckHeldDocuments();
                } catch (...) {
                }
            }
        } After;
        Call(Subject, Target, Event.CodeValue(), Data);
    }
};

TRobot* RobotOf(PcbApiHandle Handle) { return static_cast<TRobot*>(Resolve(Handle, THandleKind::Robot)); }

}  // namespace

// ---- Undo --------------------------------------------------------------------------------------------

PCBAPI_EXPORT void PcbApi_NewUndo(PcbApiHandle Board) {
    GuardedVoid([&] {
        if (!UndoOf(Board)) return;
        IProcessControl* Control = ModuleProcessControl();
        platform::IUnknown* Context = DocumentContext(Board);
        if (Control && Context && Control->GetProcessDepth() == 0 && OpenUndoBracket(Board, Context))
            Control->PreProcess(Context, "");
        // The process's start told the robots, whose callbacks may have closed the document.
        if (TUndoRedo* U = UndoOf(Board)) U->NewUndo();
    });
}

PCBAPI_EXPORT void PcbApi_EndUndo(PcbApiHandle Board) {
    GuardedVoid([&] {
        TUndoRedo* U = UndoOf(Board);
        if (!U) return;
        U->EndUndo();
        const ComPtr<platform::IUnknown> Context = CloseUndoBracket(Board);
        if (!Context) return;
        if (IProcessControl* Control = ModuleProcessControl()) Control->PostProcess(Context.Get(), "");
    });
}

namespace {
// One step of the history, with its caption in the progress pane.
void StepHistory(PcbApiHandle Board, bool Undo) {
    GuardedVoid([&] {
        TUndoRedo* U = UndoOf(Board);
        if (!U) return;
        PercentBegin(Undo ? "Performing Undo..." : "Performing Redo...");
        try {
            Undo ? U->Undo() : U->Redo();
        } catch (...) {
            PercentEnd();
            throw;
        }
        PercentEnd();
    });
}
}  // namespace

PCBAPI_EXPORT void PcbApi_DoUndo(PcbApiHandle Board) { StepHistory(Board, true); }

PCBAPI_EXPORT void PcbApi_DoRedo(PcbApiHandle Board) { StepHistory(Board, false); }

PCBAPI_EXPORT void PcbApi_ClearUndoRedo(PcbApiHandle Board) {
    GuardedVoid([&] {
        if (TUndoRedo* U = UndoOf(Board)) U->Clear();
    });
}

// ---- Board events ------------------------------------------------------------------------------------

// Sender and Primitive are object handles (0 for none), Target a robot handle or 0 for every
// robot. An event whose objects are not of the kinds its code carries is not delivered.
PCBAPI_EXPORT void PcbApi_EventRouter_SendMessage(PcbApiHandle Sender, PcbApiHandle Target, std::uint32_t Code,
                                                  PcbApiHandle Primitive) {
    GuardedVoid([&] {
        const auto C = static_cast<TPCBEventCode>(static_cast<Word>(Code));
        TPrimitive* S = PrimitiveOf(Sender);
        TPrimitive* D = PrimitiveOf(Primitive);
        TRobot* T = RobotOf(Target);
        if ((Sender && !S) || (Primitive && !D) || (Target && !T)) return;
        const auto IsBoard = [](const TPrimitive* P) { return P && P->ObjectId == eBoardObject; };
        TPrimitiveMembership Membership;
        void* Data = D;
        switch (C) {
            case TPCBEventCode::BeginModify:
            case TPCBEventCode::EndModify:
            case TPCBEventCode::ModifyCancelled:
                if (!S) return;
                break;
            case TPCBEventCode::PrimitiveAddedOrRemoved:
                if (!IsBoard(S) || !D) return;
                break;
            case TPCBEventCode::BeginOperation:
                if (D && !IsBoard(D)) return;
                break;
            case TPCBEventCode::ViewChanged:
                if (S && !IsBoard(S)) return;
                Data = D ? reinterpret_cast<void*>(std::intptr_t{1}) : nullptr;
                break;
            case TPCBEventCode::PrimitiveAddedOrRemovedDetail:
                if (!IsBoard(S) || !D) return;
                Membership = {D,
                              D->GetInNet(),
                              D->GetInComponent(),
                              D->GetInPolygon(),
                              D->GetInDimension(),
                              D->GetInCoordinate()};
                Data = &Membership;
                break;
            default: break;
        }
        // The object's own bracket, as the module's editors open and close it.
        if (C == TPCBEventCode::BeginModify && !AreEventsSuspended()) S->BeginModify();
        if (C == TPCBEventCode::EndModify && !AreEventsSuspended()) S->EndModify();
        const TOutsideEvent Event{S, Data, Sender, Primitive};
        const TOutsideEvent* Saved = Outside;
        Outside = &Event;
        try {
            DispatchPCBEvent(S, T, C, Data);
        } catch (...) {
            Outside = Saved;
            throw;
        }
        Outside = Saved;
    });
}

// ---- Robots ------------------------------------------------------------------------------------------

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateRobot(const PcbApiShortString* Name, PcbApiRobotCallback Callback,
                                              std::int32_t Priority) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        if (!Callback) return 0;
        return Adopt(new TApiRobot(FromShortString(Name), Callback, Priority), THandleKind::Robot);
    });
}

// Frees a robot made through PcbApi_CreateRobot; the module's own robots are not the client's.
PCBAPI_EXPORT void PcbApi_DeleteRobot(PcbApiHandle Robot) {
    GuardedVoid([&] {
        if (RobotOf(Robot)) FreeClientObject(Robot);
    });
}

PCBAPI_EXPORT void PcbApi_AddRobotToRobotsList(PcbApiHandle Robot) {
    GuardedVoid([&] {
        if (TRobot* R = RobotOf(Robot); R && EventRouter()) EventRouter()->Register(R);
    });
}

PCBAPI_EXPORT void PcbApi_RemoveRobotFromRobotsList(PcbApiHandle Robot) {
    GuardedVoid([&] {
        if (TRobot* R = RobotOf(Robot); R && EventRouter()) EventRouter()->Unregister(R);
    });
}

PCBAPI_EXPORT std::int32_t PcbApi_GetRobotsCount() {
    return Guarded<std::int32_t>(0, [] { return EventRouter() ? EventRouter()->GetRobotsCount() : 0; });
}

// 0 for an index outside the list.
PCBAPI_EXPORT PcbApiHandle PcbApi_GetRobotAt(std::int32_t Index) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        if (!EventRouter() || Index < 0 || Index >= EventRouter()->GetRobotsCount()) return 0;
        return HandleOf(EventRouter()->GetRobotAt(Index), THandleKind::Robot);
    });
}

PCBAPI_EXPORT PcbApiHandle PcbApi_GetRobotObjectHandleByName(const PcbApiShortString* Name) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        if (!Name || !EventRouter()) return 0;
        return HandleOf(EventRouter()->FindRobotByName(FromShortString(Name)), THandleKind::Robot);
    });
}

PCBAPI_EXPORT void PcbApi_GetRobotNameAndCallback(PcbApiHandle Robot, PcbApiShortString* Name,
                                                  PcbApiRobotCallback* Callback) {
    GuardedVoid([&] {
        if (!AllGiven(Name, Callback)) return;
        ToShortString(Name, "");
        *Callback = nullptr;
        TRobot* R = RobotOf(Robot);
        if (!R) return;
        ToShortString(Name, R->Name);
        if (auto* Own = dynamic_cast<TApiRobot*>(R)) *Callback = Own->ClientCallback;
    });
}

// ---- Event handlers ----------------------------------------------------------------------------------

// This version has no interactive process base for outside clients: no handler is made, and the
// entries answer as for a nil handler.
PCBAPI_EXPORT PcbApiHandle PcbApi_CreateEventHandler(PcbApiHandle /*Board*/,
                                                     const PcbApiEventHandlerCallbacks* /*Callbacks*/,
                                                     const PcbApiEventHandlerTests* /*Tests*/, void* /*OtherKeyCode*/,
                                                     void* /*OtherKeyContext*/) {
    return 0;
}

PCBAPI_EXPORT std::uint8_t PcbApi_RunEventHandler(PcbApiHandle /*Handler*/) { return 0; }

PCBAPI_EXPORT void PcbApi_DestroyEventHandler(PcbApiHandle /*Handler*/) {}

PCBAPI_EXPORT std::uint8_t PcbApi_EventHandlerPerformanceIsPoor(PcbApiHandle /*Handler*/) { return 0; }
