#include "model/robots/Events.h"

#include "model/base/ServerHelpers.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Primitives.h"
#include "model/robots/UndoRedo.h"
#include "platform/core/Messages.h"
#include "platform/core/ScopeExit.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace trazelle {

Integer EventsSuspended = 0;
Integer EscapePollCounter = 0;

namespace {

std::unique_ptr<TEventRouter> Router;
TSuppressedEvents Suppressed;

// Calls Deliver for each robot of Order, by index over the count read at the start (a robot
// may register or unregister others meanwhile: the list is read again at each index, and an
// index past the end of a list that shrank is skipped); the first exception is kept and
// thrown again at the end.
template <class F>
void DeliverToAll(const std::vector<TRobot*>& Order, F&& Deliver) {
    std::exception_ptr First;
    const std::size_t N = Order.size();
    for (std::size_t I = 0; I < N; ++I) {
        if (I >= Order.size()) continue;
        TRobot* Robot = Order[I];
        if (!Robot) continue;
        try {
            Deliver(*Robot);
        } catch (...) {
            if (!First) First = std::current_exception();
        }
    }
    if (First) std::rethrow_exception(First);
}

// The kinds of the batch of adds or removals being delivered (DispatchBatch): a robot's default
// batch handler passes by a batch whose every object is of a kind it ignores without a walk of
// it, as the walk would do nothing. Only a batch whose ids all have a bit in the set, and the
// very span delivered, is answered so.
struct TDeliveredBatch {
    const TPrimitiveMembership* Data = nullptr;
    std::size_t Size = 0;
    ObjectSet Kinds = 0;
};
TDeliveredBatch DeliveredBatch;

bool IgnoresEveryKindOf(std::span<const TPrimitiveMembership> Batch, ObjectSet Ignored) {
    return !Batch.empty() && Batch.data() == DeliveredBatch.Data && Batch.size() == DeliveredBatch.Size &&
           (DeliveredBatch.Kinds & ~Ignored) == 0;
}

void NoteBoard(TBoard* Board) {
    if (!Board || Board == Suppressed.LastNamed) return;
    if (std::find(Suppressed.Boards.begin(), Suppressed.Boards.end(), Board) == Suppressed.Boards.end())
        Suppressed.Boards.push_back(Board);
    Suppressed.LastNamed = Board;
}

std::uint64_t ChangeClock = 0;
std::uint64_t Suspensions = 0;

void NoteObjectChange(TPCBEventCode Code, void* Subject, void* Data) {
    const TPrimitive* P = nullptr;
    switch (Code) {
        case TPCBEventCode::PrimitiveAddedOrRemoved: P = static_cast<const TPrimitive*>(Data); break;
        case TPCBEventCode::PrimitiveAddedOrRemovedDetail:
            if (Data) P = static_cast<const TPrimitiveMembership*>(Data)->Primitive;
            break;
        case TPCBEventCode::BeginModify:
        case TPCBEventCode::EndModify:
        case TPCBEventCode::ModifyCancelled: P = static_cast<const TPrimitive*>(Subject); break;
        default: return;
    }
    if (P && (P->ObjectId == eViolationObject || P->ObjectId == eConnectionObject)) return;
    ++ChangeClock;
}

// Records an event dropped during a suspension.
void NoteDropped(TPCBEventCode Code, void* Subject) {
    if (Suppressed.Count < std::numeric_limits<Integer>::max()) ++Suppressed.Count;
    switch (Code) {
        case TPCBEventCode::PrimitiveAddedOrRemoved:
        case TPCBEventCode::PrimitiveAddedOrRemovedDetail:
            if (Suppressed.ChangeCount < std::numeric_limits<Integer>::max()) ++Suppressed.ChangeCount;
            NoteBoard(static_cast<TBoard*>(Subject));
            break;
        case TPCBEventCode::EndModify:
            if (Suppressed.ChangeCount < std::numeric_limits<Integer>::max()) ++Suppressed.ChangeCount;
            // A primitive not on a board (a free-standing copy, a nil subject) names none.
            if (Subject) NoteBoard(static_cast<TPrimitive*>(Subject)->Board);
            break;
        default: break;
    }
}

void ResumeEvents() {
    if (EventsSuspended == 0) return;
    if (--EventsSuspended > 0) return;
    if (Suppressed.ChangeCount == 0) {
        Suppressed = {};
        return;
    }
    // Taken out first: a robot that resynchronises may suspend and resume again.
    TSuppressedEvents Record = std::move(Suppressed);
    Suppressed = {};
    Record.NetRebuildsBefore = NetRebuildClock();
    if (Router) Router->Resynchronise(Record);
}

}  // namespace

// ---- Robots ------------------------------------------------------------------------------------

TRobot::TRobot(Integer APriority, std::string_view AName)
    : Name(AName.substr(0, std::min(AName.size(), MaxNameLength))), Priority(APriority) {
    RegisterRobot(this);
}

TRobot::~TRobot() { UnregisterRobot(this); }

bool TRobot::CheckEscape() {
    // Wrapping at a multiple of 5 keeps the rhythm.
    if (EscapePollCounter >= 2000000000) EscapePollCounter -= 2000000000;
    ++EscapePollCounter;
    if (EscapePollCounter % 5 != 0) return false;
    // One keyboard message is taken; an Esc key-down goes back to its window, so that the
    // command the user is in sees it too. Any other key taken here is dropped.
    bool Escape = false;
    platform::MSG Msg;
    if (platform::PeekMessage(&Msg, nullptr, platform::WM_KEYFIRST, platform::WM_KEYLAST, platform::PM_REMOVE) &&
        (Msg.message == platform::WM_KEYDOWN || Msg.message == platform::WM_SYSKEYDOWN) &&
        Msg.wParam == static_cast<platform::WPARAM>(platform::VK_ESCAPE)) {
        platform::PostMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
        Escape = true;
    }
    // One pending mouse move goes on to its window, so that the cursor keeps tracking.
    if (platform::PeekMessage(&Msg, nullptr, platform::WM_MOUSEMOVE, platform::WM_MOUSEMOVE, platform::PM_REMOVE) &&
        Msg.hwnd)
        platform::SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
    return Escape;
}

void TRobot::HandleEvent(const TPCBEvent& Event) {
    if (!Enabled) {
        if (Event.Code == TPCBEventCode::ResumeEvents) Enable(Event);
        return;
    }
    switch (Event.Code) {
        case TPCBEventCode::Code0: OnCode0(Event); break;
        case TPCBEventCode::BeginModify: OnBeginModify(Event); break;
        case TPCBEventCode::PrimitiveAddedOrRemoved: OnPrimitiveAddedOrRemoved(Event); break;
        case TPCBEventCode::EndModify: OnEndModify(Event); break;
        case TPCBEventCode::ModifyCancelled: OnModifyCancelled(Event); break;
        case TPCBEventCode::Code5: OnCode5(Event); break;
        case TPCBEventCode::Code6: OnCode6(Event); break;
        case TPCBEventCode::BeginBatch: OnBeginBatch(Event); break;
        case TPCBEventCode::EndBatchConnectivity: OnEndBatchConnectivity(Event); break;
        case TPCBEventCode::Code9: OnCode9(Event); break;
        case TPCBEventCode::EndBatchProcess: OnEndBatchProcess(Event); break;
        case TPCBEventCode::EndOperation: OnEndOperation(Event); break;
        case TPCBEventCode::BeginOperation: OnBeginOperation(Event); break;
        case TPCBEventCode::SuspendEvents: Disable(Event); break;
        case TPCBEventCode::ResumeEvents: Enable(Event); break;
        case TPCBEventCode::ViewChanged: break;
        case TPCBEventCode::PrimitiveAddedOrRemovedDetail: OnPrimitiveAddedOrRemovedDetail(Event); break;
        default: break;
    }
}

bool TRobot::IgnoresWholeBatch(std::span<const TPrimitiveMembership> Batch, ObjectSet Ignored) {
    return IgnoresEveryKindOf(Batch, Ignored);
}

void TRobot::OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    if (IgnoresEveryKindOf(Added, IgnoredAdds)) return;
    for (TPrimitiveMembership& M : Added) {
        if (InObjectSet(IgnoredAdds, M.Primitive->ObjectId)) continue;
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemoved, Board, nullptr, M.Primitive});
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemovedDetail, Board, nullptr, &M});
    }
}

void TRobot::OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    if (IgnoresEveryKindOf(Removed, IgnoredRemoves)) return;
    for (TPrimitiveMembership& M : Removed) {
        if (InObjectSet(IgnoredRemoves, M.Primitive->ObjectId)) continue;
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemoved, Board, nullptr, M.Primitive});
        HandleEvent(TPCBEvent{TPCBEventCode::PrimitiveAddedOrRemovedDetail, Board, nullptr, &M});
    }
}

TExternalRobot::TExternalRobot(std::string_view AName, TRobotCallback ACallback, Integer APriority)
    : TRobot(APriority, AName), Callback(ACallback) {
    IsInternal = 0;
}

void TExternalRobot::HandleEvent(const TPCBEvent& Event) {
    if (!Enabled) {
        if (Event.Code == TPCBEventCode::ResumeEvents) Enable(Event);
        return;
    }
    Notify(Event);
}

void TExternalRobot::Notify(const TPCBEvent& Event) {
    if (Callback) Callback(Event.Subject, Event.Target, Event.CodeValue(), Event.Data);
}

// ---- Router ------------------------------------------------------------------------------------

TSortedEventHandlers::TSortedEventHandlers() : TContainer(skSorted) { SetDuplicates(true); }

Integer TSortedEventHandlers::Compare(const TContainedObject* Item, const void* Key) {
    const auto* A = static_cast<const TRobot*>(Item);
    const auto* B = static_cast<const TRobot*>(static_cast<const TContainedObject*>(Key));
    if (!A || !B) return 0;
    if (B->Priority < A->Priority) return -1;
    if (B->Priority > A->Priority) return 1;
    return 0;
}

TEventRouter::~TEventRouter() { Handlers.Clear(); }

void TEventRouter::TakeDeliveryOrder() {
    Order.clear();
    const Integer N = Handlers.Count();
    for (Integer I = 0; I < N; ++I) Order.push_back(static_cast<TRobot*>(Handlers.GetItem(I)));
}

// Asked when a batch is told, not kept at registration: an outside robot is marked as such
// only after its registration (by its own constructor).
bool TEventRouter::HasOutsideRobots() const {
    return std::any_of(Order.begin(), Order.end(), [](const TRobot* R) { return R && !R->IsInternal; });
}

void TEventRouter::Dispatch(const TPCBEvent& Event) {
    if (Event.Target) {
        Event.Target->HandleEvent(Event);
        return;
    }
    DeliverToAll(Order, [&Event](TRobot& Robot) { Robot.HandleEvent(Event); });
}

void TEventRouter::DispatchAdditions(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    DeliverToAll(Order, [Board, Added](TRobot& Robot) { Robot.OnPrimitivesAdded(Board, Added); });
}

void TEventRouter::DispatchRemovals(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    DeliverToAll(Order, [Board, Removed](TRobot& Robot) { Robot.OnPrimitivesRemoved(Board, Removed); });
}

bool TEventRouter::IsRegistered(TRobot* Robot) { return Robot && Handlers.IndexOf(Robot) >= 0; }

void TEventRouter::Register(TRobot* Robot) {
    if (!Robot || IsRegistered(Robot)) return;
    Handlers.Add(Robot);
    TakeDeliveryOrder();
}

void TEventRouter::Unregister(TRobot* Robot) {
    if (!Robot) return;
    Handlers.Remove(Robot);
    TakeDeliveryOrder();
}

Integer TEventRouter::GetRobotsCount() { return Handlers.Count(); }

TRobot* TEventRouter::GetRobotAt(Integer Index) { return static_cast<TRobot*>(Handlers.GetItem(Index)); }

TRobot* TEventRouter::FindRobotByName(std::string_view Name) {
    for (Integer I = Handlers.Count() - 1; I >= 0; --I) {
        auto* Robot = static_cast<TRobot*>(Handlers.GetItem(I));
        if (Robot && Robot->Name == Name) return Robot;
    }
    return nullptr;
}

void TEventRouter::Resynchronise(const TSuppressedEvents& Record) {
    DeliverToAll(Order, [&Record](TRobot& Robot) {
        if (Robot.Enabled) Robot.OnEventsResynchronise(Record);
    });
}

// ---- Module-wide entries -----------------------------------------------------------------------

TEventRouter* EventRouter() { return Router.get(); }

void CreateEventRouter() {
    if (!Router) Router = std::make_unique<TEventRouter>();
    EventsSuspended = 0;
    EscapePollCounter = 0;
    Suppressed = {};
}

void FreeEventRouter() {
    Router.reset();
    EventsSuspended = 0;
    Suppressed = {};
}

void RegisterRobot(TRobot* Robot) {
    if (Router) Router->Register(Robot);
}

void UnregisterRobot(TRobot* Robot) {
    if (Router) Router->Unregister(Robot);
}

void NoteDroppedMembershipEvents(TBoard* Board, const TPrimitive* Object) {
    // The object's event counts as a change unless it is a violation or a connection line; its
    // detail names no primitive (no memberships are taken while suspended), and counts.
    if (!Object || (Object->ObjectId != eViolationObject && Object->ObjectId != eConnectionObject)) ++ChangeClock;
    ++ChangeClock;
    for (int I = 0; I < 2; ++I) {
        if (Suppressed.Count < std::numeric_limits<Integer>::max()) ++Suppressed.Count;
        if (Suppressed.ChangeCount < std::numeric_limits<Integer>::max()) ++Suppressed.ChangeCount;
    }
    NoteBoard(Board);
}

void DispatchPCBEvent(void* Subject, TRobot* Target, TPCBEventCode Code, void* Data) {
    NoteObjectChange(Code, Subject, Data);
    if (Code == TPCBEventCode::SuspendEvents) {
        if (EventsSuspended == 0) Suppressed.Suspension = ++Suspensions;
        if (EventsSuspended < std::numeric_limits<Integer>::max()) ++EventsSuspended;
        return;
    }
    if (Code == TPCBEventCode::ResumeEvents) {
        ResumeEvents();
        return;
    }
    if (EventsSuspended > 0) {
        NoteDropped(Code, Subject);
        return;
    }
    // One small event per delivery, on the stack: it lives exactly as long as the delivery.
    const TPCBEvent Event{Code, Subject, Target, Data};
    if (Router)
        Router->Dispatch(Event);
    else if (Target)
        Target->HandleEvent(Event);
}

bool AdditionsGoAsOneBatch() { return EventsSuspended == 0 && Router && !Router->HasOutsideRobots(); }

namespace {
// Codes 2 and 16 of every object of a batch of adds or removals: object by object when the batch
// cannot go as one, else noted for each and handed to the router's batch delivery.
void DispatchBatch(TBoard* Board, std::span<TPrimitiveMembership> Objects,
                   void (TEventRouter::*Deliver)(TBoard*, std::span<TPrimitiveMembership>)) {
    if (!AdditionsGoAsOneBatch()) {
        for (TPrimitiveMembership& M : Objects) {
            DispatchPCBEvent(Board, nullptr, TPCBEventCode::PrimitiveAddedOrRemoved, M.Primitive);
            DispatchPCBEvent(Board, nullptr, TPCBEventCode::PrimitiveAddedOrRemovedDetail, &M);
        }
        return;
    }
    // Nil in the set: a batch with an object of no bit is walked by every robot.
    ObjectSet Kinds = 0;
    bool AllHaveBits = true;
    for (TPrimitiveMembership& M : Objects) {
        NoteObjectChange(TPCBEventCode::PrimitiveAddedOrRemoved, Board, M.Primitive);
        NoteObjectChange(TPCBEventCode::PrimitiveAddedOrRemovedDetail, Board, &M);
        const ObjectSet Bit = M.Primitive ? ObjectBit(M.Primitive->ObjectId) : 0;
        AllHaveBits = AllHaveBits && Bit != 0;
        Kinds |= Bit;
    }
    // A batch told inside a robot's handler of another has its own kinds until it ends.
    const TDeliveredBatch Outer = DeliveredBatch;
    const auto Restore = platform::ScopeExit([Outer] { DeliveredBatch = Outer; });
    DeliveredBatch = AllHaveBits ? TDeliveredBatch{Objects.data(), Objects.size(), Kinds} : TDeliveredBatch{};
    ((*Router).*Deliver)(Board, Objects);
}
}  // namespace

void DispatchPCBAdditions(TBoard* Board, std::span<TPrimitiveMembership> Added) {
    DispatchBatch(Board, Added, &TEventRouter::DispatchAdditions);
}

void DispatchPCBRemovals(TBoard* Board, std::span<TPrimitiveMembership> Removed) {
    DispatchBatch(Board, Removed, &TEventRouter::DispatchRemovals);
}

std::uint64_t SuspensionNumber() { return Suspensions; }

const TSuppressedEvents& SuppressedEvents() { return Suppressed; }

std::uint64_t ObjectChangeClock() { return ChangeClock; }

void ResetModuleWideState() {
    AbortFlag = false;
    FileMode = fmOpenReadWrite;
    InOutRes = 0;
    EventsSuspended = 0;
    Suppressed = TSuppressedEvents{};
    EscapePollCounter = 0;
    UndoRedoInProgress = 0;
    ValidationSuspended = false;
}

void ForgetSuppressedBoard(TBoard* Board) {
    std::erase(Suppressed.Boards, Board);
    if (Suppressed.LastNamed == Board) Suppressed.LastNamed = nullptr;
}

}  // namespace trazelle
