// Push-and-shove: in push mode the interactive router does not stop at tracks and arcs of other
// nets, it moves them aside. The engine takes the route (tracks, arcs and vias in route order),
// splits it at vias and layer changes into sub-routes, and for each sub-route that comes too
// close to obstacle copper pushes the first obstacle it meets: it collects the obstacle's
// connected trace (the chain), builds a path for it beside the route at the push distance and
// splices that path into the chain in place of the stretch in the way. A pushed path is queued
// as a route of its own, so a push can push further copper in turn, for at most 50 queue steps.
//
// The preview. Copper the push replaces is taken out of the board's lists and area indexes
// without any board event (the robots see nothing, so undo, connectivity and the checks stay as
// they were); the new copper exists only in the engine and is drawn inverted by the handler.
// Restore puts every replaced piece back: the board then holds exactly what it held before the
// first push. Commit puts them back and then, with the robots running, removes them and adds
// the new copper, so that undo, connectivity and the online check record the change (inside the
// process bracket of the routing command: one undo step). A push that leaves copper too close
// to the route (also after the 50 steps) fails and restores; it never reports success.
//
// The engine never changes a board object: the route is worked on as copies, and every new
// piece is its own.
//
//     TPushShove Engine(Board, View);
//     if (!Engine.Push(Pieces, StartX, StartY)) ...  // no preview; the board is as it was
//     Engine.InvertPreview();                         // the handler's feedback
//     Engine.Commit();                                // or Engine.Restore()
#pragma once

#include "MANROUTE/ShoveInterface.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "services/render/GraphicalViewInterface.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace trazelle {

class TArc;
class TBoard;
class TNet;
class TPrimitive;
class TTrack;

// Pieces (not owned) in route order, the point the walk along them begins at, and the walking
// direction of each arc.
class TPushShoveCluster {
public:
    std::vector<TPrimitive*> Pieces;
    Coord StartX = 0;
    Coord StartY = 0;

    struct TArcDirection {
        const TArc* Arc;
        bool Forward;  // walked from the start angle to the end angle
    };
    std::vector<TArcDirection> ArcDirections;

    // The first record of the arc; false without one.
    bool IsForward(const TArc& Arc, bool& Forward) const;
    void SetDirection(const TArc& Arc, bool Forward) { ArcDirections.push_back({&Arc, Forward}); }
    // The points at the arc's start and end angle, entry first by its walking direction.
    bool EntryExit(const TArc& Arc, Coord& EntryX, Coord& EntryY, Coord& ExitX, Coord& ExitY) const;
    // The first and the last point of a piece along the walk: a track's ends, an arc's entry and
    // exit, a via's location twice.
    bool FirstPoint(const TPrimitive& P, Coord& X, Coord& Y) const;
    bool LastPoint(const TPrimitive& P, Coord& X, Coord& Y) const;
    bool Contains(const TPrimitive* P) const;
    void Remove(const TPrimitive* P);
    // Each piece once, in order of first appearance; the arc records go.
    void Deduplicate();
    bool Empty() const { return Pieces.empty(); }
};

namespace pushshove {

// Break points of the push engine: every record is kept (equal distances in no defined order),
// sorted by the distance from the reference point, nearer first.
class TBreakPointSortedArray {
public:
    struct TRecord {
        double X, Y, Angle1, Angle2;
        TPrimitive* Obstacle;
        double Distance;
    };
    TBreakPointSortedArray(Coord ARefX, Coord ARefY) : RefX(ARefX), RefY(ARefY) {}
    void Add(double X, double Y, double Angle1, double Angle2, TPrimitive* Obstacle);
    bool Empty() const { return Records.empty(); }
    const TRecord& First() const { return Records.front(); }

private:
    Coord RefX, RefY;
    std::vector<TRecord> Records;
};

}  // namespace pushshove

// The layers a piece meets copper on: its own and the multi-layer; for a via every signal layer
// of its span.
LayerSet PushSearchLayers(const TPrimitive& P);

class TPushShove final : public TPushShoveEngine {
public:
    static constexpr Integer MaxQueueSteps = 50;
    static constexpr Coord DefaultObstacleWidth = 100000;  // 10 mil
    static constexpr Coord DefaultOffset = 200000;  // 20 mil

    TPushShove(TBoard& ABoard, IPCBGraphicalViewInterface* AView);
    ~TPushShove() override;
    TPushShove(const TPushShove&) = delete;
    TPushShove& operator=(const TPushShove&) = delete;

    // Recomputes the preview for the route (tracks, arcs and vias in route order, not owned,
    // none of them changed) starting at (StartX, StartY); true when the route could be cleared.
    // A push that fails restores the board.
    bool Push(const std::vector<TPrimitive*>& Route, Coord StartX, Coord StartY);
    bool Push(const TPushShoveRoute& Route) override { return Push(Route.Pieces, Route.StartX, Route.StartY); }
    // Drops the preview: the board holds what it held before the first push.
    void Restore() override;
    // Makes the preview permanent: the replaced copper is removed and the new copper added with
    // the robots running.
    void Commit() override;
    // Draws the new copper inverted in the views (drawing it twice erases it).
    void InvertPreview() override;
    // Forgets the new copper of the preview (it is no longer drawn or committed).
    void ForgetAddedPieces() override;
    bool IsRemovedPiece(const TPrimitive* Piece) const override;

    const std::vector<TPrimitive*>& GetAddedPieces() const { return AddedPieces.Pieces; }
    const std::vector<TPrimitive*>& GetRemovedPieces() const { return RemovedPieces.Pieces; }

private:
    friend class TPushShoveTestAccess;

    // ---- the engine (PushShove.cpp) ----
    void ResetPreview();
    void SplitRoute(const std::vector<TPrimitive*>& Route, Coord StartX, Coord StartY);
    void OrderCluster(TPushShoveCluster& Cluster);
    void FindObstacles(const TPushShoveCluster& Route, std::vector<TPrimitive*>& Found);
    bool FindFirstCollision();
    void CollectObstacleChain(TPrimitive& R);
    void Splice(TPushShoveCluster& List, TPushShoveCluster& Path, bool DryRun, Coord P1X, Coord P1Y, Coord P2X,
                Coord P2Y);
    void ReplaceChain(const TPushShoveCluster& NewChain);
    void SplitPieceAt(TPrimitive& Piece, Coord X, Coord Y, TPrimitive*& Half1, TPrimitive*& Half2);
    bool PointOnPiece(const TPrimitive& Piece, Coord X, Coord Y) const;
    bool CentreLinesTouch(const TPrimitive& A, const TPrimitive& B) const;
    bool OverlapsWithGap(const TPrimitive& A, const TPrimitive& B, Coord Gap) const;
    // Takes a board piece out of the lists and indexes without events / puts it back.
    void HideFromBoard(TPrimitive& P);
    void PutBackOnBoard(TPrimitive& P);
    // A piece of the route walk in the queue stands for this board piece (or is itself one).
    bool IsRoutePiece(const TPrimitive* P) const;
    void AddToRemoved(TPrimitive* P);
    // A new piece the engine owns until Commit hands it to the board.
    template <class T>
    T* Make();
    TPrimitive* Keep(std::unique_ptr<TPrimitive> P);
    Coord MaxClearance() const;
    bool QueuedRoutesClear();

    // ---- shove paths (ShovePaths.cpp) ----
    void BuildOffsetPaths();
    void AssignSides();
    bool JoinOffsetPath(TPushShoveCluster& Side);
    void AddViaDetours(TPushShoveCluster& Side);
    void TrySides();
    bool TrimStart(TPushShoveCluster& Side);
    bool ConnectSide(TPushShoveCluster& Side);
    bool TrimEnd(TPushShoveCluster& Side);
    bool TryExtend(TPushShoveCluster& Side, Integer Delta);
    bool ExtendToChain(TPrimitive& Piece);
    void TryExtendSingle(TPushShoveCluster& Side, Integer Delta);
    bool PathBlocked(TPushShoveCluster& Side);
    bool HitsHardObstacle(const TPushShoveCluster& Cluster);
    bool PointOnChain(Coord X, Coord Y) const;
    bool CommitSides();
    TTrack* MakeProbe(Coord X, Coord Y, Integer Direction);
    std::vector<TPrimitive*> ChainPiecesTouching(const TPrimitive& P, const TPushShoveCluster* Except) const;

    TBoard& Board;
    platform::ComPtr<IPCBGraphicalViewInterface> View;

    std::vector<std::unique_ptr<TPushShoveCluster>> RouteQueue;
    TPushShoveCluster* CurrentRoute = nullptr;
    std::vector<TPrimitive*> RouteCopy;
    // The board pieces the route's copies stand for.
    std::unordered_set<const TPrimitive*> RouteOriginals;
    std::vector<TPrimitive*> ObstaclesToPush;
    TPushShoveCluster ObstacleChain;
    TNet* ObstacleNet = nullptr;
    Coord ObstacleWidth = DefaultObstacleWidth;
    Coord Offset = DefaultOffset;
    Coord CollisionX = 0;
    Coord CollisionY = 0;
    TLayer RouteLayer = eTopLayer;
    Integer Direction = 0;
    TPushShoveCluster AddedPieces;
    TPushShoveCluster RemovedPieces;
    std::unordered_set<const TPrimitive*> Removed;  // the same, for look-ups
    bool PreviewHidden = false;  // the removed pieces are out of the board's lists
    std::unique_ptr<TPushShoveCluster> Side1, Side2;
    TPushShoveCluster* CurrentSide = nullptr;
    TPushShoveCluster ChainCandidate1, ChainCandidate2;
    bool Side1Built = false, Side2Built = false;
    bool Side1Done = false, Side2Done = false;
    bool Side1Failed = false, Side2Failed = false;
    // Every piece the engine made since the preview was last reset (copies of the route, pushed
    // copper, halves, probes); the added pieces leave it at Commit.
    std::vector<std::unique_ptr<TPrimitive>> Made;
};

// Installs the engine and the collision search as the router's shove services (module
// start-up) / puts the default back.
void InstallPushShoveUnit();
void ResetPushShoveUnit();

}  // namespace trazelle
