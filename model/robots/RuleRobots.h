// The robots that keep what refers to objects by name or by result current.
//
//   - TRuleUpdatingRobot (2120) rewrites the texts that name a net, component or pad (the name
//     strings of from-tos and the member names of object classes) when that object's name
//     changes other than in letter case. The rewrites are queued during the command and made at
//     its end, in place and without events (they are not part of the undo step).
//   - TDRCRobot (1105) queues what the command touched and, at the end of the outermost
//     command, runs the per-object rule check on it and on the nets it touched, when online
//     checking is on. A removed object leaves the queue at once, whatever its kind and whether
//     online checking is on, so the queue never holds an object that undo may free.
//   - TMonitorRobot (1101) tells the board's views what was added, removed or changed, and at
//     the end of the command calls the outside handlers that watch the lists of nets and
//     components.
//   - TExpressionResultCacheRobot (2125) drops the cached query results of what changed.
//
// Each is one module-wide instance (CreateRuleRobots / FreeRuleRobots).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/PointerMap.h"
#include "model/robots/Events.h"
#include "services/rules/OnlineCheckServices.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TViewManagerServices;

class TBoard;
class TObjectClass;
class TPrimitive;

// ---------------------------------------------------------------------------------------------
// Name texts.

// The parts of a from-to name "net (from : to)" as the from-to writes its identifier. False,
// with all three parts empty, when the text lacks "(", ":" or ")" or they are out of order.
bool SplitFromToName(std::string_view Text, std::string& Net, std::string& From, std::string& To);
// A full pad name split at its first "-"; without one both halves are the whole text and the
// answer is false.
bool SplitPadName(std::string_view Text, std::string& Designator, std::string& Pad);
// ASCII letter case ignored.
bool SameNameIgnoringCase(std::string_view A, std::string_view B);

// One queued rewrite of a name text.
// The target is a long text (a from-to's name) or, when MemberClass is set, the member name
// of a class at MemberIndex (class members are plain strings).
class TChange : public TContainedObject {
public:
    TChange(TVariableLengthString* ATarget, std::string_view ANewText) : Target(ATarget), NewText(ANewText) {}
    virtual void ApplyChange() {}

    // The target's text; false (and nothing read or written) when there is no target or the
    // member it names is gone.
    bool ReadTarget(std::string& Text) const;
    void WriteTarget(std::string_view Text);

    TVariableLengthString* Target = nullptr;  // not owned
    std::string NewText;
    TObjectClass* MemberClass = nullptr;  // not owned
    std::size_t MemberIndex = 0;
};

class TVariableStrChange : public TChange {
public:
    using TChange::TChange;
    void ApplyChange() override;
};

// Part: 0 net, 1 from designator, 2 from pad, 3 to designator, 4 to pad.
class TFromToChange : public TChange {
public:
    TFromToChange(TVariableLengthString* ATarget, std::string_view ANewText, Byte APart)
        : TChange(ATarget, ANewText), Part(APart) {}
    void ApplyChange() override;
    virtual void GetTargetText(std::string& /*Text*/) {}
    virtual void SetTargetText(std::string_view /*Text*/) {}

    Byte Part = 0;
};

class TFromToChangeForVariableLengthStr : public TFromToChange {
public:
    using TFromToChange::TFromToChange;
    void GetTargetText(std::string& Text) override;
    void SetTargetText(std::string_view Text) override;
};

// Part: 0 designator, 1 pad name.
class TPadChange : public TChange {
public:
    TPadChange(TVariableLengthString* ATarget, std::string_view ANewText, Byte APart)
        : TChange(ATarget, ANewText), Part(APart) {}
    void ApplyChange() override;
    virtual void GetTargetText(std::string& /*Text*/) {}
    virtual void SetTargetText(std::string_view /*Text*/) {}

    Byte Part = 0;
};

class TPadChangeForVariableLengthStr : public TPadChange {
public:
    using TPadChange::TPadChange;
    void GetTargetText(std::string& Text) override;
    void SetTargetText(std::string_view Text) override;
};

// The kinds of name change UpdateFromTos and UpdateClasses follow.
inline constexpr Integer NameChangePad = 2;
inline constexpr Integer NameChangeNet = 8;
inline constexpr Integer NameChangeComponent = 9;
inline constexpr Integer NameChangeClass = 13;

class TRuleUpdatingRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 2120;
    TRuleUpdatingRobot();
    ~TRuleUpdatingRobot() override;

    void OnBeginModify(const TPCBEvent& Event) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;

    void AddTextChange(TVariableLengthString* Target, std::string_view NewText);
    void AddFromToChange(TVariableLengthString* Target, std::string_view NewText, Byte Part);
    void AddPadChange(TVariableLengthString* Target, std::string_view NewText, Byte Part);
    // The same on the member name Index of a class.
    void AddMemberTextChange(TObjectClass& Class, std::size_t Index, std::string_view NewText);
    void AddMemberFromToChange(TObjectClass& Class, std::size_t Index, std::string_view NewText, Byte Part);
    void UpdateFromTos(TBoard& Board, Integer Kind, std::string_view New, std::string_view Old);
    void UpdateClasses(TBoard& Board, Integer Kind, std::string_view New, std::string_view Old);
    void FreeChanges();

    std::string OldPadName;
    std::string OldClassName;
    // TChange objects in queue order, owned.
    TContainer Changes;
};

class TDRCRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 1105;
    TDRCRobot();

    // Connections, nets, polygons, classes, rules, from-tos, violations and embedded objects.
    static bool IsExcludedKind(TObjectId Id);

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    // As the base (its handler of code 16 does nothing), the preference read once per batch.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;

    void Queue(TPrimitive* P);
    // Takes every occurrence of P out of the queue; P is not read.
    void Unqueue(const TPrimitive* P);
    void ClearQueue();
    void QueueAll(TBoard& Board);
    void RunOnlineCheck();
    // The queued objects in queue order (removed ones left out).
    std::vector<TPrimitive*> QueuedObjects() const;

private:
    // The handler of code 2 for P, Online the preference's answer.
    void AddedOrRemoved(TBoard& Board, TPrimitive& P, bool Online);
    // A batch's objects but those of the kinds in Ignored, in turn.
    void AddedOrRemoved(TBoard* Board, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored);
    void CheckObject(TPrimitive* P, TViolationReport& Report, const TRuleKindSet& Kinds);
    void CheckOne(TPrimitive* X, TViolationReport& Report, const TRuleKindSet& Kinds);
    bool Escaped();

    // Files the slots queued since the last call in LastSlot and PreviousSlot.
    void IndexQueue();

    static constexpr std::size_t NoIndex = static_cast<std::size_t>(-1);
    // The queue (duplicates allowed; a removed object's slots are set to nil), and for each
    // queued object its last slot, the slots of one object chained backwards through
    // PreviousSlot, so a removal takes out every occurrence without a walk. The slots are
    // filed only when a removal asks: a load queues every object it adds, and the queue is
    // usually cleared by the next command's start before anything is removed, so the load
    // pays for no lookup at all. PreviousSlot's length is the count of slots filed.
    std::vector<TPrimitive*> CheckQueue;
    std::vector<std::size_t> PreviousSlot;
    TPointerMap<std::size_t> LastSlot;
    bool Aborted = false;
};

// The handler an outside module registers for the list of nets or of components.
using TListUpdateHandler = void (*)(void* UserData);

void SetNetsUpdateHandler(TListUpdateHandler Handler, void* UserData);
void ClearNetsUpdateHandler();
void SetComponentsUpdateHandler(TListUpdateHandler Handler, void* UserData);
void ClearComponentsUpdateHandler();

class TMonitorRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 1101;
    TMonitorRobot() : TRobot(RobotPriority, "Monitor") { IgnoredAdds = ObjectBit(eConnectionObject); }

    // Arcs, pads, vias, tracks, texts, fills, nets, components, polygons, dimensions,
    // coordinates, classes, rules, from-tos and violations.
    static bool IsWatchedKind(TObjectId Id);

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    // As the base (its handler of code 16 does nothing), without the event switch per object.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginOperation(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;

    Byte NetsChanged = 0;
    Byte ComponentsChanged = 0;

private:
    void AddedOrRemoved(TBoard& Board, TPrimitive& P, TViewManagerServices& Views);
    // A batch's objects but those of the kinds in Ignored, in turn, the views' services asked
    // for once.
    void AddedOrRemoved(TBoard* Board, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored);
};

class TExpressionResultCacheRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 2125;
    TExpressionResultCacheRobot() : TRobot(RobotPriority, "Expresssion Result Cache") {}

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    void OnEndModify(const TPCBEvent& Event) override;
    // What each add or removal forgets; the board's own results, and each group the objects
    // belong to, once for the batch.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    // Changes made while events were suspended reached no forget: every result goes.
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    // The groups whose results a batch forgot so far (a few of them; past that every group is
    // forgotten again, which is harmless).
    struct TForgottenGroups {
        static constexpr std::size_t Room = 8;
        TPrimitive* Groups[Room] = {};
        std::size_t Count = 0;
        // False when G was forgotten before in the batch; otherwise notes it (while room lasts).
        bool First(TPrimitive* G);
    };
    // Once, when given, passes over the groups forgotten before in a batch: no query runs
    // between two objects' forgets, so a group forgotten again would drop nothing more.
    static void ForgetResults(TPrimitive* S, TForgottenGroups* Once = nullptr);

private:
    void ForgetBatch(TBoard* Board, std::span<TPrimitiveMembership> Objects);
};

// ---------------------------------------------------------------------------------------------
// The module-wide instances: made (and registered) after the event router, freed before it.

void CreateRuleRobots();
void FreeRuleRobots();
TRuleUpdatingRobot* RuleUpdatingRobot();
TDRCRobot* DRCRobot();
TMonitorRobot* MonitorRobot();
TExpressionResultCacheRobot* ExpressionResultCacheRobot();

}  // namespace trazelle
