// The structural robots: they keep the board's structure in line with the changes of its
// primitives.
//
//   - TBoardDataStructureRobot (3000) keeps the board's per-layer lists, its area index and its
//     changed mark: at every EndModify a primitive whose layer changed is relinked and one whose
//     layer or rectangle changed is keyed again, so area queries find it at its new place.
//   - TNetConnectivityRobot (1120) queues the nets that a change touched and rebuilds the
//     connection lines of the shown ones once per net at the end of every command.
//   - TComponentPatternRobot (2130) replaces a component's footprint when its pattern name was
//     changed (other than in letter case), at the end of the outermost command.
//   - TDimensionRobot (1115) lays out again, at the end of the outermost command, every dimension
//     whose referenced primitive changed, and deletes or freezes those whose references went.
//
// Each is one module-wide instance (CreateStructuralRobots / FreeStructuralRobots). The robots'
// own work sends nested events; the net robot ignores those through its Busy flag.
//
// After a suspension of events that dropped changes (OnEventsResynchronise) the robots bring
// the named boards back in line: the data structure robot relinks and re-keys every member,
// the net robot rebuilds the shown nets, the dimension robot refreshes every dimension.
#pragma once

#include "model/base/Contain.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"
#include "services/ServiceSlot.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

namespace trazelle {

class TBoard;
class TNet;
class TComp;
class TDimension;
class TPoly;

// ---------------------------------------------------------------------------------------------
// What the robots ask of units that are not part of the board structure. The dimension unit and
// the board outline install their answers; until then no dimension refers to any primitive and
// the board has no outline.

class TStructuralRobotServices {
public:
    virtual ~TStructuralRobotServices() = default;
    // The index (from 0) of the dimension's first reference at or after From that names P; -1
    // when none does.
    virtual Integer IndexOfReference(TPrimitive& /*Dimension*/, const TPrimitive* /*P*/, Integer /*From*/) {
        return -1;
    }
    // Makes the reference keep its point and drop its primitive.
    virtual void FreezeReference(TPrimitive& /*Dimension*/, Integer /*Index*/) {}
    // Erases the dimension, lays it out again, validates and redraws it.
    virtual void RefreshDimension(TPrimitive& /*Dimension*/) {}
    // The stored area of the board's outline; none when the board has no outline.
    virtual std::optional<double> GetBoardOutlineArea(TBoard& /*Board*/) { return std::nullopt; }
};

// The dimension unit answers (model/dimensions/DimensionRobotServices.cpp); nil restores it.
TRAZELLE_SERVICE_SLOT_DECLARE(TStructuralRobotServices, StructuralRobotServices)

// ---------------------------------------------------------------------------------------------

class TBoardDataStructureRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 3000;
    TBoardDataStructureRobot() : TRobot(RobotPriority, "Data Structure") {}

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;
    // Each add or removal marks the board modified: a batch marks it once.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;

    // The list and index update of a changed primitive that is on a board (not a net).
    static void UpdateBoardPlacement(TPrimitive& P);
    // The plane's net after a split-plane polygon changed.
    static void UpdatePlaneNet(TPoly& P);
    // Relinks and re-keys every member of the board (after changes that sent no events) at the
    // end of the suspension numbered Suspension. Each list keeps its order, except that the
    // objects linked at its head during that suspension (the latest first) go back in the order
    // they were linked: a board read from a file lists its objects in file order.
    static void RebuildBoardStructure(TBoard& Board, std::uint64_t Suspension);
};

class TNetConnectivityRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 1120;
    TNetConnectivityRobot();

    // Nothing for nil; otherwise marks the net's connectivity dirty and queues it once.
    void QueueNet(TNet* Net);
    void CollectNets(TPrimitive* P);

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    // As the base, each object's nets queued in turn; a run of objects of one net (a pour's
    // pieces) queues it once.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchConnectivity(const TPCBEvent& Event) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    Byte Busy = 0;
    // The queued nets in queue order (not owned, each once).
    TContainer NetQueue;

private:
    void CollectBatch(TBoard* Board, std::span<TPrimitiveMembership> Objects, ObjectSet Ignored);
    void RebuildQueued();
    void QueueNetsOfRule(TPrimitive& Rule, bool ShowNames);
    void QueueChildNets(TPrimitive& Group);
    std::unordered_set<const TNet*> Queued;  // the members of NetQueue, for the once-only test
};

class TComponentPatternRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 2130;
    TComponentPatternRobot();

    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;

    static void ReplaceFootprint(TComp& Comp);

    // Components whose pattern name changed, in order (not owned; repeats allowed).
    TContainer ComponentQueue;
};

// One queued dimension update.
class TChangeItem : public TContainedObject {
public:
    TChangeItem(TPrimitive* ADimension, Byte AKind, TPrimitive* AReference)
        : Dimension(ADimension), Kind(AKind), Reference(AReference) {}
    TPrimitive* Dimension = nullptr;
    Byte Kind = 0;  // 0 a reference was removed, 1 a reference changed
    TPrimitive* Reference = nullptr;
};

class TDimensionRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 1115;
    TDimensionRobot();
    ~TDimensionRobot() override;

    void CollectDimensions(TBoard* Board, TPrimitive* P, Byte Kind);
    void UpdateDimensions();

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    // As the base: a board without dimensions has nothing to collect.
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginOperation(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    // TChangeItem objects, owned by the robot.
    TContainer ChangeQueue;

private:
    void FreeItems();
    bool Updating = false;
};

// ---------------------------------------------------------------------------------------------
// The module-wide instances: made (and registered) after the event router, freed before it.

void CreateStructuralRobots();
void FreeStructuralRobots();
TBoardDataStructureRobot* BoardDataStructureRobot();
TNetConnectivityRobot* NetConnectivityRobot();
TComponentPatternRobot* ComponentPatternRobot();
TDimensionRobot* DimensionRobot();

}  // namespace trazelle
