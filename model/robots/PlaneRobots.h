// The robots that keep copper depending on other copper current.
//
//   - TPolygonRobot (2110) repours the pour polygons that were changed and the ones other
//     primitives now come within clearance of, asking first when the preferences say so.
//   - TSplitPlaneRobot (5000) hands the changes on internal plane layers to the board's plane
//     manager, which rebuilds the split planes once the command ended.
//   - TPadCacheRobot (2100) refreshes the plane-connection caches of pads and vias whose plane,
//     net or governing rules changed, and those of a changed net (or of every pad, for a changed
//     net class) on a board with rules the caches hold: a net-scoped rule may then govern them
//     or no longer. The caches are marked stale at once, so the next read fetches again.
//
// All three only collect during a command and work at its end (EndBatchProcess). The split-plane
// robot and the pad-cache robot share their name and are told apart by priority.
//
// Lifetime of queued objects: a primitive removed from its board stays allocated while the
// command runs (the board or the undo history keeps it), but the polygon robot still drops a
// removed primitive from its queues as soon as the removal is announced, so that its end-of-
// command work only ever sees primitives that are on a board.
//
// Each is one module-wide instance (CreatePlaneRobots / FreePlaneRobots), made after the event
// router and freed before it.
#pragma once

#include "model/base/Contain.h"
#include "model/primitives/Primitives.h"
#include "model/robots/Events.h"

#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace trazelle {

class TBoard;
class TNet;
class TPoly;

// True for an arc, track, fill, rule, board or board outline lying on an internal plane layer.
bool IsPlaneRelevant(const TPrimitive& P);

// ---------------------------------------------------------------------------------------------

class TPolygonRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 2110;
    TPolygonRobot();

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    // As the base (its handler of code 16 does nothing): a track or arc leaving is looked up
    // only while a check is queued.
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    // Queues every polygon of the board near P (or near P's children, for a group) that one of
    // its pour primitives now violates a clearance rule with.
    void CheckPolygonsTouching(TPrimitive* P);
    // Hides Q, lets the views paint, rebuilds Q when it needs a repour and shows it again.
    static void RepourPolygon(TPoly& Q);

    // The question asked before repouring Split split planes and Pour polygons; empty when both
    // counts are 0.
    static std::string RepourQuestion(Integer Split, Integer Pour);

    // 1 while the robot repours at the end of a command: nothing new is queued meanwhile.
    Byte Busy = 0;

    // Polygons to repour (not owned; a polygon may appear more than once).
    TContainer RepourQueue;
    // Polygons added without any pour yet (not owned).
    TContainer NewPourQueue;
    // Primitives to test against nearby polygons (not owned; each once).
    TContainer CheckList;

private:
    void QueueRepour(TPoly& Q);
    void QueueNewPour(TPoly& Q);
    void QueueCheck(TPrimitive& P);
    void Forget(TPrimitive* P);
    void ClearQueues();
    void ProcessQueues();

    // The members of the three lists, for the once-only tests and for dropping removed objects
    // without a walk (RepourQueue: the count of entries).
    std::unordered_map<const TPrimitive*, Integer> RepourCount;
    std::unordered_set<const TPrimitive*> NewPourMembers;
    std::unordered_set<const TPrimitive*> CheckMembers;
};

// ---------------------------------------------------------------------------------------------

class TSplitPlaneRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 5000;
    TSplitPlaneRobot();

    bool IsBusy() const;

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    // As the base, without the objects its handler leaves alone (no plane's, such as a pour's
    // pieces on a signal layer).
    void OnPrimitivesAdded(TBoard* Board, std::span<TPrimitiveMembership> Added) override;
    void OnPrimitivesRemoved(TBoard* Board, std::span<TPrimitiveMembership> Removed) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    Byte Busy = 0;
    // The boards whose plane managers take part (each once), and the changes (not owned).
    TContainer Boards;
    TContainer ModifiedList;
    TContainer AddedList;
    TContainer RemovedList;

private:
    void AddBoard(TBoard* Board);
    void ClearLists();
    void UpdatePlanes();
};

// ---------------------------------------------------------------------------------------------

class TPadCacheRobot : public TRobot {
public:
    static constexpr Integer RobotPriority = 2100;
    TPadCacheRobot();

    // Resets the plane-connection cache of a pad or via and queues it; nothing for other objects.
    void QueuePad(TPrimitive* X);
    // QueuePad for every pad and via member of the net; nothing for nil.
    void QueuePadsOfNet(TNet* Net);
    // For a split-plane polygon on a board: the pads and vias of the net of every other split-
    // plane polygon on Layer.
    void QueueOtherSplitPlaneNets(TPrimitive* P, TLayer Layer);
    // For a split-plane polygon on a board and on an internal plane Layer: the pads and vias of
    // the board's net that plane is named after.
    void QueuePlaneNet(TPrimitive* P, TLayer Layer);
    // The same for P's present layer.
    void QueueOtherSplitPlaneNets(TPrimitive* P);
    void QueuePlaneNet(TPrimitive* P);

    void OnPrimitiveAddedOrRemoved(const TPCBEvent& Event) override;
    void OnEndModify(const TPCBEvent& Event) override;
    void OnBeginBatch(const TPCBEvent& Event) override;
    void OnEndBatchProcess(const TPCBEvent& Event) override;
    void OnEventsResynchronise(const TSuppressedEvents& Suppressed) override;

    // Pads and vias to refresh in the order queued (not owned; an object may appear more than
    // once). A plain list: a whole board queues every pad and via at once.
    std::vector<TPrimitive*> PadQueue;

private:
    void QueueAllPadsOf(TBoard* Board);
    void QueueSplitPlane(TPoly& P, bool WithStateCopy);
    void RefreshQueued();
};

// ---------------------------------------------------------------------------------------------
// The module-wide instances.

void CreatePlaneRobots();
void FreePlaneRobots();
TPolygonRobot* PolygonRobot();
TSplitPlaneRobot* SplitPlaneRobot();
TPadCacheRobot* PadCacheRobot();

}  // namespace trazelle
