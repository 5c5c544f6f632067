// The nine corner styles the router cycles through (CornerStyles.h gives their names,
// partners and corner kinds): four track-track styles (the cluster is the first segment), four
// track-arc-track styles (the first segment and the arc that rounds the corner by the
// setback), and "Any angle" (one straight track from the start to the pointer, a via first
// at a layer change).
#pragma once

#include "MANROUTE/RouterEventHandler.h"

#include <memory>
#include <vector>

namespace trazelle {

class TArc;

// A look-ahead style whose cluster holds the first segment only.
template <class TCornerBase>
class TTrackTrack_MREventHandler : public TCornerBase {
public:
    TTrackTrack_MREventHandler(TBoard* Board, TPushShoveEngine* PushShove, IPCBGraphicalViewInterface* View,
                               const TCornerStyle& AStyle);
    std::string_view GetPartnerName() const override { return Style.Partner; }
    void CreateClusterPrimitives() override;
    void PlaceFirstSegment() override;

protected:
    const TCornerStyle& Style;
};

// A look-ahead style whose cluster holds the first segment and the corner arc.
template <class TCornerBase>
class TTrackArcTrack_MREventHandler : public TCornerBase {
public:
    TTrackArcTrack_MREventHandler(TBoard* Board, TPushShoveEngine* PushShove, IPCBGraphicalViewInterface* View,
                                  const TCornerStyle& AStyle);
    std::string_view GetPartnerName() const override { return Style.Partner; }
    bool IsArcStyle() const override { return true; }
    void CreateClusterPrimitives() override;
    void PlaceFirstSegment() override;
    void PlaceLookAheadSegment() override;

protected:
    const TCornerStyle& Style;
};

#define TRAZELLE_CORNER_STYLE_HANDLER(Class, Base, Corner, Index)                           \
    class Class final : public Base<Corner> {                                               \
    public:                                                                                 \
        Class(TBoard* Board, TPushShoveEngine* PushShove, IPCBGraphicalViewInterface* View) \
            : Base<Corner>(Board, PushShove, View, CornerStyles[Index]) {}                  \
    };
TRAZELLE_CORNER_STYLE_HANDLER(TTrackTrackMiterEnd_MREventHandler, TTrackTrack_MREventHandler,
                              TMiterEnd_ManualRouterEventHandler, 0)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackTrackMiterStart_MREventHandler, TTrackTrack_MREventHandler,
                              TMiterStart_ManualRouterEventHandler, 1)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackArcTrackMiterEnd_MREventHandler, TTrackArcTrack_MREventHandler,
                              TMiterEnd_ManualRouterEventHandler, 2)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackArcTrackMiterStart_MREventHandler, TTrackArcTrack_MREventHandler,
                              TMiterStart_ManualRouterEventHandler, 3)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackTrackRightAngleEnd_MREventHandler, TTrackTrack_MREventHandler,
                              TRightAngleEnd_ManualRouterEventHandler, 4)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackTrackRightAngleStart_MREventHandler, TTrackTrack_MREventHandler,
                              TRightAngleStart_ManualRouterEventHandler, 5)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackArcTrackRightAngleEnd_MREventHandler, TTrackArcTrack_MREventHandler,
                              TRightAngleEnd_ManualRouterEventHandler, 6)
TRAZELLE_CORNER_STYLE_HANDLER(TTrackArcTrackRightAngleStart_MREventHandler, TTrackArcTrack_MREventHandler,
                              TRightAngleStart_ManualRouterEventHandler, 7)
#undef TRAZELLE_CORNER_STYLE_HANDLER

// One straight track to the pointer. It never pushes and has no partner.
class TAnyAngle_ManualRouterEventHandler final : public TManualRouterEventHandler {
public:
    TAnyAngle_ManualRouterEventHandler(TBoard* Board, TPushShoveEngine* PushShove, IPCBGraphicalViewInterface* View);
    void RebuildCluster() override;
    void AfterDispatch() override;
    void AvoidObstacles() override;
};

// The nine handlers in cycling order.
std::vector<std::unique_ptr<TManualRouterEventHandler>> CreateCornerStyleHandlers(TBoard* Board,
                                                                                  TPushShoveEngine* PushShove,
                                                                                  IPCBGraphicalViewInterface* View);

}  // namespace trazelle
