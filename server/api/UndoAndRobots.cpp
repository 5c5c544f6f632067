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
#include "editing/ModalEventHandler.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/ScopeExit.h"
#include "server/Document.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerBase.h"
#include "server/api/PcbApi.h"
#include "server/api/PcbApiEntries.h"
#include "services/server/ProgressServices.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
                } catch (...) {}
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
        auto End = platform::ScopeExit([] { PercentEnd(); });
        Undo ? U->Undo() : U->Redo();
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
        auto Restore = platform::ScopeExit([&] { Outside = Saved; });
        DispatchPCBEvent(S, T, C, Data);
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

namespace {

using TStepCallback = void (*)(void* Context);
using TTestCallback = std::uint8_t (*)(void* Context);
using TOtherKeyCallback = std::uint8_t (*)(void* Context, std::uint16_t KeyCode);

// A modal process whose steps a client adds to: each step runs the base step, then the
// client's callback of that step (when there is one).
class TExternalEventHandler final : public TModalEventHandler {
public:
    TExternalEventHandler(TBoard* ABoard, IPCBGraphicalViewInterface* AView,
                          const PcbApiEventHandlerCallbacks& ACallbacks, const PcbApiEventHandlerTests& ATests,
                          void* AOtherKeyCode, void* AOtherKeyContext)
        : TModalEventHandler(ABoard, AView, 0, 0, 999990000, 999990000),
          Callbacks(ACallbacks),
          Tests(ATests),
          OtherKey{AOtherKeyCode, AOtherKeyContext} {}

#define TRAZELLE_STEP(Entry, Step)  \
    void Step() override {          \
        TModalEventHandler::Step(); \
        Call(Entry);                \
    }
    TRAZELLE_STEP(0, HandleKeyF1)
    TRAZELLE_STEP(1, HandleKeyAdd)
    TRAZELLE_STEP(2, HandleKeyX)
    TRAZELLE_STEP(3, HandleKeyY)
    TRAZELLE_STEP(4, HandleKeyL)
    TRAZELLE_STEP(5, HandleKeySubtract)
    TRAZELLE_STEP(6, HandleKeyMultiply)
    TRAZELLE_STEP(7, HandleKeyBackspace)
    TRAZELLE_STEP(8, HandleKeyTab)
    TRAZELLE_STEP(10, HandleKeySpace)
    TRAZELLE_STEP(11, HandleKeyEscape)
    TRAZELLE_STEP(12, HandleKeyEnter)
    TRAZELLE_STEP(13, HandleKeyInsert)
    TRAZELLE_STEP(14, HandleKeyDelete)
    TRAZELLE_STEP(15, HandleLeftClick)
    TRAZELLE_STEP(16, HandleRightClick)
    TRAZELLE_STEP(17, HandleMouseMove)
    TRAZELLE_STEP(18, HandleViewUpdate)
    TRAZELLE_STEP(19, HandleKeyArrowRight)
    TRAZELLE_STEP(20, HandleKeyArrowLeft)
    TRAZELLE_STEP(21, HandleKeyArrowUp)
    TRAZELLE_STEP(22, HandleKeyArrowDown)
    TRAZELLE_STEP(23, HandleKeyPageUp)
    TRAZELLE_STEP(24, HandleKeyPageDown)
    TRAZELLE_STEP(25, HandleKeyHome)
    TRAZELLE_STEP(26, HandleKeyEnd)
    TRAZELLE_STEP(27, HandleAutoPan)
    TRAZELLE_STEP(28, DrawFeedback)
    TRAZELLE_STEP(29, AfterDispatch)
    TRAZELLE_STEP(30, Commit)
    TRAZELLE_STEP(31, Cancel)
    TRAZELLE_STEP(32, BeforeShowFeedback)
    TRAZELLE_STEP(33, BeforeHideFeedback)
    TRAZELLE_STEP(34, AfterExecute)
    TRAZELLE_STEP(35, GetFeedbackRect)
    TRAZELLE_STEP(36, DrawFeedbackRect)
#undef TRAZELLE_STEP

    bool IsFinished() override {
        const PcbApiCallback& T = Tests.Entries[1];
        if (!T.Code) return TModalEventHandler::IsFinished();
        return Guard([&] { return reinterpret_cast<TTestCallback>(T.Code)(T.Context) != 0; });
    }
    bool IsCancelled() override {
        if (TModalEventHandler::IsCancelled()) return true;
        const PcbApiCallback& T = Tests.Entries[0];
        return T.Code && Guard([&] { return reinterpret_cast<TTestCallback>(T.Code)(T.Context) != 0; });
    }
    bool HandleOtherKey() override {
        if (!OtherKey.Code) return TModalEventHandler::HandleOtherKey();
        return Guard(
            [&] { return reinterpret_cast<TOtherKeyCallback>(OtherKey.Code)(OtherKey.Context, KeyCode) != 0; });
    }

private:
    void Call(int Entry) {
        const PcbApiCallback& C = Callbacks.Entries[Entry];
        if (C.Code)
            Guard([&] {
                reinterpret_cast<TStepCallback>(C.Code)(C.Context);
                return true;
            });
    }
    // A callback that throws ends the run cancelled instead of unwinding through the pump.
    template <class F>
    bool Guard(F&& Body) {
        try {
            return Body();
        } catch (...) {
            CancelRequested = true;
            return false;
        }
    }
    PcbApiEventHandlerCallbacks Callbacks;
    PcbApiEventHandlerTests Tests;
    PcbApiCallback OtherKey;
};

// What the handle table holds for a client's event handler: the records, the board's handle
// and the view it was made for; the process itself is made for each run, so a run finds the
// board and the view as they are then.
class TApiEventHandler final : public TContainedObject {
public:
    PcbApiHandle BoardHandle = 0;
    IPCBGraphicalViewInterface* View = nullptr;
    PcbApiEventHandlerCallbacks Callbacks{};
    PcbApiEventHandlerTests Tests{};
    void* OtherKeyCode = nullptr;
    void* OtherKeyContext = nullptr;
    TExternalEventHandler* Running = nullptr;
    bool DestroyPending = false;
    bool PoorPerformance = false;
};

TApiEventHandler* EventHandlerOf(PcbApiHandle Handle) {
    return dynamic_cast<TApiEventHandler*>(Resolve(Handle, THandleKind::EventHandler));
}

}  // namespace

PCBAPI_EXPORT PcbApiHandle PcbApi_CreateEventHandler(PcbApiHandle Board, const PcbApiEventHandlerCallbacks* Callbacks,
                                                     const PcbApiEventHandlerTests* Tests, void* OtherKeyCode,
                                                     void* OtherKeyContext) {
    return Guarded<PcbApiHandle>(0, [&]() -> PcbApiHandle {
        if (!BoardOf(Board)) return 0;
        IPCBGraphicalViewInterface* View = CurrentBoardView();
        if (!View) return 0;
        auto Handler = std::make_unique<TApiEventHandler>();
        Handler->BoardHandle = Board;
        Handler->View = View;
        if (Callbacks) Handler->Callbacks = *Callbacks;
        if (Tests) Handler->Tests = *Tests;
        Handler->OtherKeyCode = OtherKeyCode;
        Handler->OtherKeyContext = OtherKeyContext;
        return Adopt(Handler.release(), THandleKind::EventHandler);
    });
}

PCBAPI_EXPORT std::uint8_t PcbApi_RunEventHandler(PcbApiHandle Handler) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        TApiEventHandler* H = EventHandlerOf(Handler);
        if (!H || H->Running) return 0;
        // The board may have gone and the view closed since the handler was made.
        TBoard* Board = BoardOf(H->BoardHandle);
        if (!Board || CurrentBoardView() != H->View) return 0;
        bool Committed = false;
        {
            TExternalEventHandler Process(Board, H->View, H->Callbacks, H->Tests, H->OtherKeyCode, H->OtherKeyContext);
            H->Running = &Process;
            Committed = Process.Execute();
            H->PoorPerformance = Process.FastMove;
            H->Running = nullptr;
        }
        // A callback that destroyed the handler during the run had it freed now.
        if (H->DestroyPending) FreeClientObject(Handler);
        return Committed ? 1 : 0;
    });
}

PCBAPI_EXPORT void PcbApi_DestroyEventHandler(PcbApiHandle Handler) {
    GuardedVoid([&] {
        TApiEventHandler* H = EventHandlerOf(Handler);
        if (!H) return;
        if (H->Running) {
            H->DestroyPending = true;
            return;
        }
        FreeClientObject(Handler);
    });
}

PCBAPI_EXPORT std::uint8_t PcbApi_EventHandlerPerformanceIsPoor(PcbApiHandle Handler) {
    return Guarded<std::uint8_t>(0, [&]() -> std::uint8_t {
        const TApiEventHandler* H = EventHandlerOf(Handler);
        if (!H) return 0;
        return (H->Running ? H->Running->FastMove : H->PoorPerformance) ? 1 : 0;
    });
}
