// The corner-style handlers of the manual router: each draws one route cluster in the board
// view's modal loop. Pointer moves become the cluster's geometry, shown in exclusive-or with
// the rest of the ratsnest line, the push preview and the objects the route violates; keys
// and clicks set the cluster's state and end the run, and the router acts on the state.
//
// TManualRouterEventHandler is the common base (keys, status panes, highlighting, the layer
// change to a plane); TLookAhead_ManualRouterEventHandler draws a first segment to a corner
// and a look-ahead segment on to the pointer, and its four corner classes say where the
// corner lies. The concrete styles are in CornerStyleHandlers.h.
#pragma once

#include "MANROUTE/CornerStyles.h"
#include "editing/ModalEventHandler.h"
#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TManualRouter;
class TNet;
class TPrimitive;
class TPushShoveEngine;
class TRouteCluster;
class TTrack;
class TVia;

inline constexpr const char* LayerChangeSection = "ManualRoute";
inline constexpr const char* LayerChangeKey = "Layer Change Tolerance";
inline constexpr Coord DefaultLayerChangeTolerance = 100000;  // 10 mil
// The setback step of the comma and period keys (1 mil).
inline constexpr Coord SetbackStep = 10000;

class TManualRouterEventHandler : public TModalEventHandler {
public:
    // Reads the layer change tolerance of the module's settings file.
    TManualRouterEventHandler(TBoard* ABoard, TPushShoveEngine* APushShove, IPCBGraphicalViewInterface* AView);
    // Writes the tolerance back.
    ~TManualRouterEventHandler() override;

    // ---- the modal handler's operations ----
    void HandleKeyAdd() override;
    void HandleKeySubtract() override;
    void HandleKeyMultiply() override;
    void HandleKeyBackspace() override;
    void HandleKeyTab() override;
    void HandleKeySpace() override;
    void HandleKeyEscape() override;
    void HandleKeyEnter() override;
    void HandleLeftClick() override;
    void HandleRightClick() override;
    bool HandleOtherKey() override;
    void DrawFeedback() override;
    bool IsFinished() override;
    bool IsCancelled() override;
    void HandleAutoPan() override;
    void AfterDispatch() override;
    void BeforeShowFeedback() override;

    // ---- the router handler's own, in slot order ----
    virtual void RebuildCluster();
    virtual void AvoidObstacles() = 0;
    virtual void CheckViolations();
    virtual void PushObstacles(bool /*WithCluster*/) {}
    virtual std::string_view GetPartnerName() const { return {}; }
    virtual bool IsEndStyle() const { return true; }
    virtual bool IsArcStyle() const { return false; }

    // Binds the router's committed clusters and the new cluster, rebuilds it and forgets the
    // push preview's pieces.
    void Attach(const std::vector<std::unique_ptr<TRouteCluster>>* ACommitted, TRouteCluster* ACluster);
    // The status refresh: the width, pane 2 (style and mode) and pane 3 (net, lengths, width).
    void ShowRouteInfo();
    // The end of a track or arc nearer to (farther from) the cluster start; (0, 0) for others.
    void NearEnd(const TPrimitive& P, Coord& X, Coord& Y) const;
    void FarEnd(const TPrimitive& P, Coord& X, Coord& Y) const;
    // The numeric-keypad slash: steps between the route's layer, the current layer and the
    // internal planes of the net.
    void CycleToPlaneLayer();

    const std::string& GetName() const { return Name; }
    TRouteCluster* GetCluster() const { return Cluster; }
    Coord GetLayerChangeTolerance() const { return LayerChangeTolerance; }
    const std::vector<TPrimitive*>& GetHighlighted() const { return Highlighted; }

protected:
    bool PushMode() const;
    bool AvoidMode() const;
    // The current layer is an internal plane and the cluster has a via.
    bool ViaDownToPlane() const;
    // State 7 (with the current layer back on the last primitive's) or 1.
    void CommitState();
    void FinishState();
    // Appends the objects the primitive violates with to ToHighlight.
    void CollectViolations(TPrimitive* P);
    // The obstacles of a copy of P, and the first collision point from (RefX, RefY).
    bool FirstCollision(const TPrimitive& P, Coord RefX, Coord RefY, Coord& X, Coord& Y);

    std::string Name;
    TRouteCluster* Cluster = nullptr;
    const std::vector<std::unique_ptr<TRouteCluster>>* Committed = nullptr;
    TPushShoveEngine* PushShove;
    bool AutoPanning = false;
    std::vector<TPrimitive*> Highlighted;
    std::vector<TPrimitive*> ToHighlight;
    Coord LayerChangeTolerance = DefaultLayerChangeTolerance;
};

class TLookAhead_ManualRouterEventHandler : public TManualRouterEventHandler {
public:
    using TManualRouterEventHandler::TManualRouterEventHandler;
    ~TLookAhead_ManualRouterEventHandler() override;

    void DrawFeedback() override;
    void AfterDispatch() override;
    void RebuildCluster() override;
    void AvoidObstacles() override;
    void CheckViolations() override;
    void PushObstacles(bool WithCluster) override;

    virtual void CreateClusterPrimitives() = 0;
    virtual void CreateLookAheadSegment();
    virtual void ComputeCorner() = 0;
    virtual void PlaceFirstSegment() = 0;
    virtual void PlaceLookAheadSegment();

    void StopAtFirstCollision();
    void StopAllAtFirstCollision();

    TTrack* GetLookAheadSegment() const { return LookAheadSegment.get(); }
    Coord CornerX = 0, CornerY = 0;
    Coord TargetX = 0, TargetY = 0;

protected:
    // A new track of the cluster's net from its start to its end on the layer, on the board
    // but not in it.
    std::unique_ptr<TTrack> NewClusterTrack(TLayer Layer) const;
    // The layer change of a rebuild: a via, or the route going on from the pad on the new layer.
    void ChangeLayer();
    bool WithinLayerChangeTolerance() const;
    bool NoPadOrViaNearPointer() const;
    TNet* NetAtClusterStart() const;

    std::unique_ptr<TTrack> LookAheadSegment;
};

// The four corner classes: where the corner between the start and the target lies.
template <TCornerKind Kind>
class TCorner_ManualRouterEventHandler : public TLookAhead_ManualRouterEventHandler {
public:
    using TLookAhead_ManualRouterEventHandler::TLookAhead_ManualRouterEventHandler;
    bool IsEndStyle() const override { return Kind != TCornerKind::MiterStart && Kind != TCornerKind::RightAngleStart; }
    void ComputeCorner() override;
};

using TMiterStart_ManualRouterEventHandler = TCorner_ManualRouterEventHandler<TCornerKind::MiterStart>;
using TMiterEnd_ManualRouterEventHandler = TCorner_ManualRouterEventHandler<TCornerKind::MiterEnd>;
using TRightAngleStart_ManualRouterEventHandler = TCorner_ManualRouterEventHandler<TCornerKind::RightAngleStart>;
using TRightAngleEnd_ManualRouterEventHandler = TCorner_ManualRouterEventHandler<TCornerKind::RightAngleEnd>;

}  // namespace trazelle
