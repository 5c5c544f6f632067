/*
 * Creates and moves the primitives of the route being drawn, with one handler per corner style.
 * Eight styles come from two templates over a corner base class: CreateClusterPrimitives makes the
 * items, and the Place methods then move them, finding them by their place in the cluster. The
 * any-angle handler instead builds its items in RebuildCluster and drags the track to the pointer
 * in AfterDispatch. They share the cluster, whose end point and via have to follow the geometry,
 * and the current routing constraints, which may be null.
 */
#include "MANROUTE/CornerStyleHandlers.h"

#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/RoutingConstraints.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

namespace trazelle {

namespace {

// The static_cast relies on ObjectId naming the real class. Null and any other kind of object give
// null, so callers can pass a lookup result straight in and test once.
TTrack* AsTrack(TPrimitive* P) { return P && P->ObjectId == eTrackObject ? static_cast<TTrack*>(P) : nullptr; }
TArc* AsArc(TPrimitive* P) { return P && P->ObjectId == eArcObject ? static_cast<TArc*>(P) : nullptr; }

}  // namespace

// ---- track-track ------------------------------------------------------------------------------------

template <class TCornerBase>
TTrackTrack_MREventHandler<TCornerBase>::TTrackTrack_MREventHandler(TBoard* Board, TPushShoveEngine* PushShove,
                                                                    IPCBGraphicalViewInterface* View,
                                                                    const TCornerStyle& AStyle)
    : TCornerBase(Board, PushShove, View), Style(AStyle) {
    // Style is kept as a reference, so the style passed in must outlive the handler; the concrete
    // classes pass elements of CornerStyles. The "this->" is needed because the base class depends
    // on a template parameter.
    this->Name = std::string(Style.Name);
}

template <class TCornerBase>
void TTrackTrack_MREventHandler<TCornerBase>::CreateClusterPrimitives() {
    this->Cluster->Items.push_back(this->NewClusterTrack(this->Cluster->Layer).release());
}

// The cluster runs from its start to the corner and ends there, so the via, if there is one, sits
// on the corner too.
template <class TCornerBase>
void TTrackTrack_MREventHandler<TCornerBase>::PlaceFirstSegment() {
    TRouteCluster& C = *this->Cluster;
    if (TTrack* T = AsTrack(C.Last())) {
        T->X1 = C.StartX, T->Y1 = C.StartY;
        T->X2 = this->CornerX, T->Y2 = this->CornerY;
    }
    if (C.Via) C.Via->X = this->CornerX, C.Via->Y = this->CornerY;
}

// ---- track-arc-track --------------------------------------------------------------------------------

template <class TCornerBase>
TTrackArcTrack_MREventHandler<TCornerBase>::TTrackArcTrack_MREventHandler(TBoard* Board, TPushShoveEngine* PushShove,
                                                                          IPCBGraphicalViewInterface* View,
                                                                          const TCornerStyle& AStyle)
    : TCornerBase(Board, PushShove, View), Style(AStyle) {
    this->Name = std::string(Style.Name);
}

template <class TCornerBase>
void TTrackArcTrack_MREventHandler<TCornerBase>::CreateClusterPrimitives() {
    TRouteCluster& C = *this->Cluster;
    C.Items.push_back(this->NewClusterTrack(C.Layer).release());
    // The arc starts as a point, with radius 0 and both ends at the route's start, and gets its
    // real shape in PlaceLookAheadSegment. It goes in after the track: the Place methods expect
    // the track at the front and the arc at the end.
    auto Arc = std::make_unique<TArc>();
    Arc->Net = C.Net;
    Arc->Layer = C.Layer;
    Arc->XCenter = C.StartX, Arc->YCenter = C.StartY;
    Arc->Radius = 0;
    Arc->StartAngle = Arc->EndAngle = 0;
    Arc->StartX = Arc->EndX = C.StartX;
    Arc->StartY = Arc->EndY = C.StartY;
    Arc->SetBoard(this->Board);
    C.Items.push_back(Arc.release());
}

// Takes the front item, because the last one is the arc. The via isn't moved here, as its place
// depends on where the arc ends.
template <class TCornerBase>
void TTrackArcTrack_MREventHandler<TCornerBase>::PlaceFirstSegment() {
    TRouteCluster& C = *this->Cluster;
    if (TTrack* T = AsTrack(C.Items.empty() ? nullptr : C.Items.front())) {
        T->X1 = C.StartX, T->Y1 = C.StartY;
        T->X2 = this->CornerX, T->Y2 = this->CornerY;
    }
}

template <class TCornerBase>
void TTrackArcTrack_MREventHandler<TCornerBase>::PlaceLookAheadSegment() {
    // The base class must place the look-ahead track first, since the arc is fitted between that
    // track and the first segment.
    TCornerBase::PlaceLookAheadSegment();
    TRouteCluster& C = *this->Cluster;
    TTrack* First = AsTrack(C.Items.empty() ? nullptr : C.Items.front());
    TArc* Arc = AsArc(C.Last());
    TTrack* Next = this->LookAheadSegment.get();
    if (!First || !Arc || !Next) return;
    const Coord Setback = CurrentRoutingConstraints ? CurrentRoutingConstraints->GetSetback() : DefaultRouteSetback;
    // The end points are derived from centre, radius and angles, so they must be renewed after
    // each fit. With centre (1000, 2000), radius 500 and angles 0 and 90, the arc starts at (1500,
    // 2000) and ends at (1000, 2500). If no arc fits, they keep their old values.
    if (FitCornerArc(*Arc, *First, *Next, Setback)) {
        Arc->StartX = Arc->XCenter + RoundToInt(Arc->Radius * CosDeg(Arc->StartAngle));
        Arc->StartY = Arc->YCenter + RoundToInt(Arc->Radius * SinDeg(Arc->StartAngle));
        Arc->EndX = Arc->XCenter + RoundToInt(Arc->Radius * CosDeg(Arc->EndAngle));
        Arc->EndY = Arc->YCenter + RoundToInt(Arc->Radius * SinDeg(Arc->EndAngle));
    }
    // Read after the fit, so the cluster and its via end where the look-ahead track now begins,
    // whether or not an arc was fitted.
    C.EndX = Next->X1, C.EndY = Next->Y1;
    if (C.Via) C.Via->X = Next->X1, C.Via->Y = Next->Y1;
}

// The template bodies are in this .cpp, so the combinations that the header's classes derive from
// must be instantiated here. A new combination without its line fails to link.
template class TTrackTrack_MREventHandler<TMiterEnd_ManualRouterEventHandler>;
template class TTrackTrack_MREventHandler<TMiterStart_ManualRouterEventHandler>;
template class TTrackTrack_MREventHandler<TRightAngleEnd_ManualRouterEventHandler>;
template class TTrackTrack_MREventHandler<TRightAngleStart_ManualRouterEventHandler>;
template class TTrackArcTrack_MREventHandler<TMiterEnd_ManualRouterEventHandler>;
template class TTrackArcTrack_MREventHandler<TMiterStart_ManualRouterEventHandler>;
template class TTrackArcTrack_MREventHandler<TRightAngleEnd_ManualRouterEventHandler>;
template class TTrackArcTrack_MREventHandler<TRightAngleStart_ManualRouterEventHandler>;

// ---- any angle ----------------------------------------------------------------------------------------

TAnyAngle_ManualRouterEventHandler::TAnyAngle_ManualRouterEventHandler(TBoard* Board, TPushShoveEngine* PushShove,
                                                                       IPCBGraphicalViewInterface* View)
    : TManualRouterEventHandler(Board, PushShove, View) {
    Name = std::string(CornerStyles[8].Name);
}

void TAnyAngle_ManualRouterEventHandler::RebuildCluster() {
    if (!Cluster) return;
    TManualRouterEventHandler::RebuildCluster();
    TRoutingConstraints* C = CurrentRoutingConstraints;
    // Without a view the current layer counts as unchanged, so no via is made. One is made only in
    // route mode, between two different signal layers.
    const Integer Current = View ? View->GetCurrentLayer() : Cluster->Layer;
    if (C && C->IsRouteMode() && Cluster->Layer != 0 && Current != Cluster->Layer && IsSignalLayer(Cluster->Layer) &&
        IsSignalLayer(Current)) {
        auto Via = std::make_unique<TVia>();
        Via->X = Cluster->EndX, Via->Y = Cluster->EndY;
        Via->Net = Cluster->Net;
        Via->SetBoard(Board);
        C->ApplyVia(*Via, Cluster->Layer);
        // The cluster's Via points to the same object that Items holds. It has to be set before
        // release(), which empties the unique_ptr.
        Cluster->Via = Via.get();
        Cluster->Items.push_back(Via.release());
    }
    // The track goes in after the via, so that it is the last item; AfterDispatch moves the last
    // item to the pointer.
    auto T = std::make_unique<TTrack>();
    T->X1 = Cluster->StartX, T->Y1 = Cluster->StartY;
    T->X2 = Cluster->EndX, T->Y2 = Cluster->EndY;
    T->Layer = Cluster->Layer;
    T->Net = Cluster->Net;
    T->SetBoard(Board);
    if (C) C->ApplyWidth(*T);
    Cluster->Items.push_back(T.release());
}

// The order matters: the track is stretched to the pointer, then cut back at an obstacle, and only
// then checked for violations and used for the cluster's end. The cluster takes the current layer
// near the end, so a later switch shows up in RebuildCluster as a difference.
void TAnyAngle_ManualRouterEventHandler::AfterDispatch() {
    TManualRouterEventHandler::AfterDispatch();
    if (!Cluster || !View) return;
    if (TTrack* T = AsTrack(Cluster->Last())) {
        T->X1 = Cluster->StartX, T->Y1 = Cluster->StartY;
        T->X2 = View->GetLocationX(), T->Y2 = View->GetLocationY();
        T->Layer = TLayer(View->GetCurrentLayer());
    }
    if (AvoidMode()) AvoidObstacles();
    if (CurrentRoutingConstraints && CurrentRoutingConstraints->ShowViolations()) CheckViolations();
    if (const TPrimitive* Last = Cluster->Last()) FarEnd(*Last, Cluster->EndX, Cluster->EndY);
    Cluster->Layer = TLayer(View->GetCurrentLayer());
    ShowRouteInfo();
}

void TAnyAngle_ManualRouterEventHandler::AvoidObstacles() {
    // The track is what runs into obstacles; a via of a layer change finds no collision point.
    TTrack* T = nullptr;
    // When no item is a track, the last assignment leaves T null, as does an empty cluster.
    for (TPrimitive* P : Cluster->Items)
        if ((T = AsTrack(P))) break;
    if (!T) return;
    Coord X = 0, Y = 0;
    // The track keeps its start and is cut at the collision point: from (0, 0) towards (100, 0)
    // with a collision at (60, 0), it ends at (60, 0).
    if (FirstCollision(*T, T->X1, T->Y1, X, Y)) T->X2 = X, T->Y2 = Y;
}

// The order here matches the CornerStyles indices 0 to 8 that the handlers use for their names, so
// a list position and a style index mean the same style. Insert or move a style in both places.
std::vector<std::unique_ptr<TManualRouterEventHandler>> CreateCornerStyleHandlers(TBoard* Board,
                                                                                  TPushShoveEngine* PushShove,
                                                                                  IPCBGraphicalViewInterface* View) {
    std::vector<std::unique_ptr<TManualRouterEventHandler>> List;
    List.push_back(std::make_unique<TTrackTrackMiterEnd_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackTrackMiterStart_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackArcTrackMiterEnd_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackArcTrackMiterStart_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackTrackRightAngleEnd_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackTrackRightAngleStart_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackArcTrackRightAngleEnd_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TTrackArcTrackRightAngleStart_MREventHandler>(Board, PushShove, View));
    List.push_back(std::make_unique<TAnyAngle_ManualRouterEventHandler>(Board, PushShove, View));
    return List;
}

}  // namespace trazelle
