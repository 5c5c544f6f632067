// Board events and the robots that listen to them.
//
// Every change to a board is announced as a board event through DispatchPCBEvent, the one
// entry for senders. The module-wide event router hands the event to the registered robots in
// the order of their priority, highest first; among robots of equal priority the one
// registered last is told first. Delivery is synchronous on the user-interface thread and
// nests: a robot may send events while it handles one.
//
// Suspension
// ----------
// SuspendEvents (13) and ResumeEvents (14) are never delivered by DispatchPCBEvent: they open
// and close a suspension, during which every other event is dropped. Suspensions nest: each
// suspend needs its own resume, and a resume without a suspension does nothing. The router
// remembers whether a dropped event announced a change (codes 2, 3 and 16) and which boards
// those events named. When the outermost suspension ends after such a change, every enabled
// registered robot gets OnEventsResynchronise with that record, so that derived state (undo
// history, connectivity, pours ...) can be brought back in line with the board instead of
// silently missing what happened meanwhile. A board that is freed while named there must call
// ForgetSuppressedBoard.
//
// Failures
// --------
// An exception thrown by one robot's handler does not keep the event from the robots after it:
// the delivery goes on, and once every robot was told, the first exception is thrown again to
// the sender (later ones of the same delivery are dropped).
//
// Lifetime
// --------
// The router exists between CreateEventRouter and FreeEventRouter (module start and stop).
// Robots register themselves on construction and unregister on destruction; the router never
// owns or frees them.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"
#include "services/server/ProcessControl.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TPrimitive;
class TBoard;
class TRobot;

// ---------------------------------------------------------------------------------------------
// Event codes. 0, 5, 6 and 9 have no sender; codes outside this list travel unchanged (outside
// senders may use them) and reach only outside robots.

enum class TPCBEventCode : Word {
    Code0 = 0,
    BeginModify = 1,  // Subject: the primitive about to change
    PrimitiveAddedOrRemoved = 2,  // Subject: the board; Data: the primitive
    EndModify = 3,  // Subject: the primitive that changed
    ModifyCancelled = 4,  // Subject: the primitive
    Code5 = 5,
    Code6 = 6,
    BeginBatch = 7,
    EndBatchConnectivity = 8,
    Code9 = 9,
    EndBatchProcess = 10,
    EndOperation = 11,
    BeginOperation = 12,  // Data: the board of the current document
    SuspendEvents = 13,
    ResumeEvents = 14,
    ViewChanged = 15,  // Subject: the view's board; Data: 1 before, nil after
    PrimitiveAddedOrRemovedDetail = 16,  // Subject: the board; Data: a TPrimitiveMembership
};

// The data of PrimitiveAddedOrRemovedDetail: lives on the sender's stack during the delivery.
// Each byte is 1 when the primitive is a member of that owner while on the board.
struct TPrimitiveMembership {
    TPrimitive* Primitive = nullptr;
    Byte InNet = 0;
    Byte InComponent = 0;
    Byte InPolygon = 0;
    Byte InDimension = 0;
    Byte InCoordinate = 0;
};

// One delivery. Subject and Data are passed on as the sender gave them (nil included); each
// robot tests what it uses.
struct TPCBEvent {
    TPCBEventCode Code = TPCBEventCode::Code0;
    void* Subject = nullptr;
    TRobot* Target = nullptr;  // nil: every registered robot
    void* Data = nullptr;

    Word CodeValue() const { return static_cast<Word>(Code); }
    // The subject of codes 1, 3 and 4.
    TPrimitive* SubjectPrimitive() const { return static_cast<TPrimitive*>(Subject); }
    // The subject of codes 2, 15 and 16.
    TBoard* SubjectBoard() const { return static_cast<TBoard*>(Subject); }
    // The data of code 2.
    TPrimitive* DataPrimitive() const { return static_cast<TPrimitive*>(Data); }
    // The data of code 12.
    TBoard* DataBoard() const { return static_cast<TBoard*>(Data); }
    // The data of code 16.
    const TPrimitiveMembership* DataMembership() const { return static_cast<const TPrimitiveMembership*>(Data); }
};

// What a suspension dropped: handed to the robots when the outermost suspension ends after
// dropped events that announced a change.
struct TSuppressedEvents {
    Integer Count = 0;  // events dropped, changes or not
    Integer ChangeCount = 0;  // of them codes 2, 3 and 16
    std::vector<TBoard*> Boards;  // the boards those changes named, each once, in first-seen order
    // The board of Boards named last: a read names its board at every object, which then needs
    // no search of the list.
    TBoard* LastNamed = nullptr;
    // The net rebuild clock when the events resumed: a net analysed since then (by a robot
    // resynchronising before) already holds every dropped change.
    std::uint64_t NetRebuildsBefore = 0;
    // The number of the suspension that dropped them (SuspensionNumber while it lasted).
    std::uint64_t Suspension = 0;
};

// ---------------------------------------------------------------------------------------------
// Robots.

class TRobot : public TContainedObject {
public:
    static constexpr std::size_t MaxNameLength = 255;

    // Sets the fields (the name cut to 255 characters) and registers the robot.
    TRobot(Integer APriority, std::string_view AName);
    // Unregisters the robot.
    ~TRobot() override;
    TRobot(const TRobot&) = delete;
    TRobot& operator=(const TRobot&) = delete;

    // ---- virtual operations, in slot order ----------------------------------------------------
    // The Esc poll: on every fifth call (counted module-wide in EscapePollCounter) takes one
    // keyboard message from the thread's queue and one pending mouse move, which goes on to its
    // window. True when the key was an Esc key-down: it is posted back to its window, so the
    // command the user is in still gets it; another key taken so is dropped. The other four
    // calls answer false at once. The abort flag is not touched: the caller stops its own work.
    virtual bool CheckEscape();
    // Disabled: only code 14 acts (Enable). Enabled: codes 0 to 14 call their handler, 15
    // nothing, 16 OnPrimitiveAddedOrRemovedDetail; higher codes are ignored.
    virtual void HandleEvent(const TPCBEvent& Event);
    virtual void OnCode0(const TPCBEvent& /*Event*/) {}
    virtual void OnBeginModify(const TPCBEvent& /*Event*/) {}
    virtual void OnPrimitiveAddedOrRemoved(const TPCBEvent& /*Event*/) {}
    virtual void OnEndModify(const TPCBEvent& /*Event*/) {}
    virtual void OnModifyCancelled(const TPCBEvent& /*Event*/) {}
    virtual void OnCode5(const TPCBEvent& /*Event*/) {}
    virtual void OnCode6(const TPCBEvent& /*Event*/) {}
    virtual void OnBeginBatch(const TPCBEvent& /*Event*/) {}
    virtual void OnEndBatchConnectivity(const TPCBEvent& /*Event*/) {}
    virtual void OnCode9(const TPCBEvent& /*Event*/) {}
    virtual void OnEndBatchProcess(const TPCBEvent& /*Event*/) {}
    virtual void OnEndOperation(const TPCBEvent& /*Event*/) {}
    virtual void OnBeginOperation(const TPCBEvent& /*Event*/) {}
    virtual void Disable(const TPCBEvent& /*Event*/) { Enabled = 0; }  // code 13
    virtual void Enable(const TPCBEvent& /*Event*/) { Enabled = 1; }  // code 14
    virtual void OnPrimitiveAddedOrRemovedDetail(const TPCBEvent& /*Event*/) {}
    // After a suspension that dropped changes (see the header comment). The base does nothing:
    // a robot that keeps derived state of the named boards rebuilds or discards it here.
    virtual void OnEventsResynchronise(const TSuppressedEvents& /*Suppressed*/) {}
    // Codes 2 and 16 of every object of Added, which joined Board in one batch: the base hands
    // both codes of each object in turn to HandleEvent, passing over the objects of kinds in
    // IgnoredAdds.
    virtual void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added);
    // Codes 2 and 16 of every object of Removed, which left Board in one batch (each object
    // already off it, its memberships as they were on it): the base hands both codes of each
    // object in turn to HandleEvent, passing over the objects of kinds in IgnoredRemoves.
    virtual void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed);
    // Whether Batch is the batch being told and every object of it of a kind in Ignored, so
    // that a handler that passes over those kinds has nothing to walk (false when unsure).
    static bool IgnoresWholeBatch(std::span<const TPrimitiveMembership> Batch, ObjectSet Ignored);

    std::string Name;
    Byte IsInternal = 1;  // 0 for robots made through the exported interface
    Byte Enabled = 1;
    // The kinds for whose add to a board (codes 2 and 16 of an object now on it) the robot's
    // handlers do nothing, so that a batch add need not tell it of each: set by a robot that
    // knows its handlers, empty by default.
    ObjectSet IgnoredAdds = EmptyObjectSet;
    // The same for the removal of an object from a board (codes 2 and 16 of an object now off it).
    ObjectSet IgnoredRemoves = EmptyObjectSet;
    // Fixed for the robot's life: the router's list is kept sorted by it.
    const Integer Priority;
};

// A robot made by an outside module: every event reaches its callback while it is enabled
// (codes 13 to 16 included, when they are handed to it); while disabled it only wakes up on
// code 14.
using TRobotCallback = void (*)(void* Subject, TRobot* Target, Integer Code, void* Data);

class TExternalRobot : public TRobot {
public:
    TExternalRobot(std::string_view AName, TRobotCallback ACallback, Integer APriority);

    void HandleEvent(const TPCBEvent& Event) override;

    TRobotCallback Callback;

protected:
    // Passes the event to the callback; the exported interface may translate it first.
    virtual void Notify(const TPCBEvent& Event);
};

// ---------------------------------------------------------------------------------------------
// The router.

// The registered robots, higher priority first; equal priorities keep the later one first.
class TSortedEventHandlers : public TContainer {
public:
    TSortedEventHandlers();
    // -1 when Key's priority is lower than Item's, 1 when higher, 0 when equal or either is nil.
    Integer Compare(const TContainedObject* Item, const void* Key) override;
};

class TEventRouter {
public:
    TEventRouter() = default;
    // Empties the list without freeing the robots.
    ~TEventRouter();
    TEventRouter(const TEventRouter&) = delete;
    TEventRouter& operator=(const TEventRouter&) = delete;

    // With a target: only that robot (registered or not). Otherwise every robot by index over
    // the count read at the start; an index past the end of a list that shrank meanwhile is
    // skipped. The first exception of a robot is thrown again after the others were told.
    void Dispatch(const TPCBEvent& Event);

    // A robot already in the list is not added twice.
    void Register(TRobot* Robot);
    void Unregister(TRobot* Robot);
    bool IsRegistered(TRobot* Robot);

    // The registry as the exported interface shows it: count, robot at an index in delivery
    // order (nil out of range), and the last robot in delivery order with exactly that name.
    Integer GetRobotsCount();
    TRobot* GetRobotAt(Integer Index);
    TRobot* FindRobotByName(std::string_view Name);

    // Tells every enabled registered robot about a suspension that dropped changes.
    void Resynchronise(const TSuppressedEvents& Suppressed);

    // Codes 2 and 16 of each added object of Added, told robot by robot (OnPrimitivesAdded):
    // each robot takes the whole batch in the order a one-by-one add sends its codes, and its
    // code and state stay in the caches meanwhile. A robot's exception ends its batch; the
    // first is thrown again after every robot was told.
    void DispatchAdditions(TBoard* Board, std::span<TPrimitiveMembership> Added);
    // The same for objects that left a board (OnPrimitivesRemoved).
    void DispatchRemovals(TBoard* Board, std::span<TPrimitiveMembership> Removed);
    // Whether a robot made through the exported interface is registered: its callback may read
    // the board and other robots' state, so it must hear of each change as it happens.
    bool HasOutsideRobots() const;

private:
    void TakeDeliveryOrder();

    TSortedEventHandlers Handlers;
    // The robots of Handlers in delivery order, taken again whenever the list changes: an
    // event is told to every robot without asking the sorted list per robot.
    std::vector<TRobot*> Order;
};

// ---------------------------------------------------------------------------------------------
// Module-wide state and entries.

// The router, nil before CreateEventRouter and after FreeEventRouter.
TEventRouter* EventRouter();
// Makes the router (when there is none) and clears the suspension state and the Esc poll count.
void CreateEventRouter();
// Frees the router; registered robots stay alive, unregistered.
void FreeEventRouter();

// Both do nothing when there is no router.
void RegisterRobot(TRobot* Robot);
void UnregisterRobot(TRobot* Robot);

// The depth of open suspensions: 0 when events flow.
extern Integer EventsSuspended;
// Esc polls so far, shared by every robot.
extern Integer EscapePollCounter;

inline bool AreEventsSuspended() { return EventsSuspended > 0; }

// The one way to send a board event (see the header comment for codes 13 and 14).
void DispatchPCBEvent(void* Subject, TRobot* Target, TPCBEventCode Code, void* Data);
inline void DispatchPCBEvent(void* Subject, TRobot* Target, Integer Code, void* Data) {
    DispatchPCBEvent(Subject, Target, static_cast<TPCBEventCode>(static_cast<Word>(Code)), Data);
}

// While events are suspended: records the two events of Object's join to Board or its leave
// (codes 2 and 16, the second without memberships) as DispatchPCBEvent records each dropped one.
void NoteDroppedMembershipEvents(TBoard* Board, const TPrimitive* Object);

// Whether added or removed objects can be told as one batch: events flow, a router is made and no robot
// of the exported interface is registered.
bool AdditionsGoAsOneBatch();
// Tells the robots that every object of Added joined Board (each already on it, its
// memberships as they are now): what DispatchPCBEvent of codes 2 and 16 per object tells them,
// robot by robot through the router's DispatchAdditions. Only for adds whose handlers read
// nothing the rest of the batch changes: while events are suspended, without a router or with
// an outside robot registered it sends both codes object by object.
void DispatchPCBAdditions(TBoard* Board, std::span<TPrimitiveMembership> Added);
// The same for objects that left Board (each already off it, its memberships as they were on
// it), told robot by robot through the router's DispatchRemovals: only for removals whose
// handlers read nothing the rest of the batch changes.
void DispatchPCBRemovals(TBoard* Board, std::span<TPrimitiveMembership> Removed);

// The number of the outermost suspension in force, counted from 1 over the module's life; the
// last one's number after it ended, 0 before the first.
std::uint64_t SuspensionNumber();

// What the current suspension dropped so far (empty outside a suspension).
const TSuppressedEvents& SuppressedEvents();
// Counts the changes of board objects told by events (added, removed, about to change,
// changed, a change cancelled), suspended ones too. Violations, which only report, and
// connection lines, which the net analysis makes from the rest, leave it as it is: a result
// derived from the board's objects stays current while the count stays.
std::uint64_t ObjectChangeClock();
// Removes a board that is being freed from the record of the current suspension.
void ForgetSuppressedBoard(TBoard* Board);

// Puts the module-wide state of the model back as the module starts with it: the abort flag,
// the file mode and I/O result, suspended events and their record, the Esc poll count, the
// undo-in-progress mark and suspended validation. The module's start and the tests' fixtures
// use it, so that no run inherits what an earlier one left.
void ResetModuleWideState();

}  // namespace trazelle
