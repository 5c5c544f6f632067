/*
 * Turns the keys, clicks and pointer moves of interactive routing into one route cluster: its
 * pieces, its via and its state. The base handler maps input to Cluster->State, which the
 * IsFinished and IsCancelled queries report, and the look-ahead handler supplies the geometry.
 * While drawing, each dispatch takes the pointer as target, computes the corner, places the first
 * and the look-ahead segment, and only then pushes, avoids and checks violations on those
 * positions. Changes of layer, width or cluster go through RebuildCluster, which discards the
 * pieces and makes new ones. Violations collected in ToHighlight become visible marks in the next
 * BeforeShowFeedback.
 */
#include "MANROUTE/RouterEventHandler.h"

#include "MANROUTE/ManualRouter.h"
#include "MANROUTE/RoutingConstraints.h"
#include "MANROUTE/ShoveInterface.h"
#include "editing/InputSeam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/IniFile.h"
#include "platform/core/Messages.h"
#include "rules/ObjectCheck.h"
#include "services/server/StatusBarServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

// Upper corner of the handler's area on both axes. With 10000 units to the mil this is 99999 mil.
constexpr Coord BoardMax = 999990000;
// Pads and vias within this distance of the pointer keep a layer change on the pad.
constexpr Coord PadNearPointer = 50000;
// Windows virtual-key codes, not characters: the comma and period keys of the main keyboard and
// the divide key of the numeric pad.
constexpr Word KeyComma = 188, KeyPeriod = 190, KeyPadSlash = 111;

// Looked up anew on each call and null when no constraints are current, so callers test the
// result.
TRoutingConstraints* Constraints() { return CurrentRoutingConstraints; }

std::string SettingsFile() {
    std::string Path;
    GetServerIniPath(Path);
    return Path;
}

bool Contains(const std::vector<TPrimitive*>& List, const TPrimitive* P) {
    return std::find(List.begin(), List.end(), P) != List.end();
}

// Pieces with this flag set are left out when the feedback is drawn.
bool IsVisited(const TPrimitive& P) { return P.GetTempFlag2(); }

// An arc's ends are computed from centre, radius and angles and rounded to whole units: centre
// (0,0), radius 100, angles 0 and 90 give (100,0) and (0,100). Any other kind of piece yields four
// zeros, which a caller cannot tell from a real point at the origin, so it must check the kind
// itself.
void EndPoints(const TPrimitive& P, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    X1 = Y1 = X2 = Y2 = 0;
    if (P.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(P);
        X1 = T.X1, Y1 = T.Y1, X2 = T.X2, Y2 = T.Y2;
    } else if (P.ObjectId == eArcObject) {
        const auto& A = static_cast<const TArc&>(P);
        X1 = A.XCenter + RoundToInt(A.Radius * CosDeg(A.StartAngle));
        Y1 = A.YCenter + RoundToInt(A.Radius * SinDeg(A.StartAngle));
        X2 = A.XCenter + RoundToInt(A.Radius * CosDeg(A.EndAngle));
        Y2 = A.YCenter + RoundToInt(A.Radius * SinDeg(A.EndAngle));
    }
}

Coord WidthOf(const TPrimitive& P) {
    if (P.ObjectId == eTrackObject) return static_cast<const TTrack&>(P).Width;
    if (P.ObjectId == eArcObject) return static_cast<const TArc&>(P).Width;
    return 0;
}

Coord ClusterLength(const TRouteCluster& C) {
    Coord L = 0;
    for (const TPrimitive* P : C.Items) L += PrimitiveLength(*P);
    return L;
}

}  // namespace

// ---- the base handler -------------------------------------------------------------------------

TManualRouterEventHandler::TManualRouterEventHandler(TBoard* ABoard, TPushShoveEngine* APushShove,
                                                     IPCBGraphicalViewInterface* AView)
    : TModalEventHandler(ABoard, AView, 0, 0, BoardMax, BoardMax), PushShove(APushShove) {
    // The tolerance lives in the settings file between handlers: read here, with the default for a
    // missing entry, and written back by the destructor.
    LayerChangeTolerance =
        platform::GetPrivateProfileInt(LayerChangeSection, LayerChangeKey, DefaultLayerChangeTolerance, SettingsFile());
}

TManualRouterEventHandler::~TManualRouterEventHandler() {
    // The error mark sits on the pieces themselves and would outlast the handler. The pieces in
    // Highlighted must therefore still exist at this point.
    for (TPrimitive* P : Highlighted) P->SetDRCError(false);
    platform::WritePrivateProfileString(LayerChangeSection, LayerChangeKey, std::to_string(LayerChangeTolerance),
                                        SettingsFile());
}

bool TManualRouterEventHandler::PushMode() const { return Constraints() && Constraints()->ObstacleMode() == omPush; }
bool TManualRouterEventHandler::AvoidMode() const { return Constraints() && Constraints()->ObstacleMode() == omAvoid; }

// True when the route is about to end in a plane: the cluster already has its via and the view
// shows an internal plane. It reads the view's current layer, so it must be asked before anything
// switches that layer.
bool TManualRouterEventHandler::ViaDownToPlane() const {
    return Cluster && Cluster->Via && View && IsInternalPlane(View->GetCurrentLayer());
}

// Both arguments are kept as plain pointers, so they must outlive their use here. The new cluster
// gets fresh pieces, and the preview copper belonging to the previous one is no longer drawn or
// committed.
void TManualRouterEventHandler::Attach(const std::vector<std::unique_ptr<TRouteCluster>>* ACommitted,
                                       TRouteCluster* ACluster) {
    Committed = ACommitted;
    Cluster = ACluster;
    RebuildCluster();
    if (PushShove) PushShove->ForgetAddedPieces();
}

// The base version only frees the pieces. The look-ahead handler calls it first and then builds
// the new ones.
void TManualRouterEventHandler::RebuildCluster() {
    if (Cluster) Cluster->FreePrimitives();
}

// ---- keys and clicks -----------------------------------------------------------------------------

void TManualRouterEventHandler::HandleKeyAdd() {
    if (Constraints()) Constraints()->NextLayer();
    RebuildCluster();
}

void TManualRouterEventHandler::HandleKeySubtract() {
    if (Constraints()) Constraints()->PreviousLayer();
    RebuildCluster();
}

void TManualRouterEventHandler::HandleKeyMultiply() {
    TModalEventHandler::HandleKeyMultiply();
    RebuildCluster();
}

void TManualRouterEventHandler::HandleKeyBackspace() {
    TModalEventHandler::HandleKeyBackspace();
    // Changes nothing on the route itself: IsCancelled reports this state, and whoever runs the
    // handler has to act on it.
    if (Cluster) Cluster->State = csUndoLast;
}

void TManualRouterEventHandler::HandleKeyTab() {
    if (Constraints()) Constraints()->EditConstraints();
    RebuildCluster();
}

void TManualRouterEventHandler::HandleKeySpace() {
    TModalEventHandler::HandleKeySpace();
    // Comes before the cluster test, so the preview is dropped even when no cluster is attached.
    if (PushShove) PushShove->Restore();
    if (!Cluster) return;
    // Ctrl is tested first and wins when Shift is held as well.
    if (IsCtrlDown())
        Cluster->State = csNextConnection;
    else if (IsShiftDown())
        Cluster->State = csNextStyle;
    else
        Cluster->State = csPartnerStyle;
}

void TManualRouterEventHandler::FinishState() {
    if (PushMode() && PushShove) {
        // The pushes of the committed clusters stay; those of the cluster in hand go.
        PushShove->Restore();
        // With false the route holds the committed clusters only, so the preview computed here has
        // no pushes for the uncommitted pieces. Commit must follow directly, since it makes
        // permanent whatever preview stands at that moment.
        PushObstacles(false);
        PushShove->Commit();
    }
    if (Cluster) Cluster->State = csFinish;
}

void TManualRouterEventHandler::HandleKeyEscape() {
    TModalEventHandler::HandleKeyEscape();
    FinishState();
}

void TManualRouterEventHandler::CommitState() {
    if (!Cluster) return;
    // A via into a plane completes the connection, so the commit also finishes. The view then
    // returns to the layer of the cluster's last piece, because the plane was current only to
    // choose the target.
    if (ViaDownToPlane()) {
        Cluster->State = csCommitAndFinish;
        if (const TPrimitive* Last = Cluster->Last(); Last && View) View->SetCurrentLayer(Last->Layer);
    } else {
        Cluster->State = csCommit;
    }
}

void TManualRouterEventHandler::HandleKeyEnter() {
    TModalEventHandler::HandleKeyEnter();
    CommitState();
    // Nothing is lost by dropping the preview: PushObstacles passes the whole route, committed
    // clusters included, every time it runs.
    if (PushShove) PushShove->Restore();
}

void TManualRouterEventHandler::HandleLeftClick() {
    // Must precede CommitState, which may switch the view away from the plane and so change the
    // layer read here.
    if (Cluster && View) Cluster->Layer = TLayer(View->GetCurrentLayer());
    CommitState();
    TModalEventHandler::HandleLeftClick();
}

void TManualRouterEventHandler::HandleRightClick() {
    TModalEventHandler::HandleRightClick();
    FinishState();
}

bool TManualRouterEventHandler::HandleOtherKey() {
    // Shift+R drops the push preview; the next dispatch in push mode computes it again.
    if (KeyCode == 'R' && IsShiftDown() && PushMode() && PushShove) PushShove->Restore();
    TModalEventHandler::HandleOtherKey();
    if (TRoutingConstraints* C = Constraints()) {
        if (KeyCode == KeyComma) C->SetSetback(C->GetSetback() - SetbackStep);
        if (KeyCode == KeyPeriod) C->SetSetback(C->GetSetback() + SetbackStep);
    }
    if (KeyCode == KeyPadSlash) CycleToPlaneLayer();
    // The host sees every other key too.
    return false;
}

void TManualRouterEventHandler::HandleAutoPan() {
    TModalEventHandler::HandleAutoPan();
    // Suspends pushing and the repainting of violation marks while the view scrolls. The flag
    // holds until the next IsCancelled call.
    AutoPanning = true;
}

bool TManualRouterEventHandler::IsFinished() {
    return TModalEventHandler::IsFinished() || (Cluster && Cluster->State == csCommit);
}

bool TManualRouterEventHandler::IsCancelled() {
    // This query has a side effect: it ends the auto-pan pause, so skipping the call would keep
    // pushing switched off.
    AutoPanning = false;
    // A range test that relies on the order of the enumerators: every state from csUndoLast to
    // csNextConnection ends the handler as cancelled. A new state placed between them is treated
    // the same way.
    return TModalEventHandler::IsCancelled() ||
           (Cluster && Cluster->State >= csUndoLast && Cluster->State <= csNextConnection);
}

// ---- status and violations ------------------------------------------------------------------------

void TManualRouterEventHandler::AfterDispatch() {
    TModalEventHandler::AfterDispatch();
    if (Cluster && Cluster->Router && View)
        if (TConnection* C = Cluster->Router->GetTempConnection()) {
            // Only the first end of the remaining ratsnest line follows the pointer; the second
            // stays where the router put it.
            C->X1 = View->GetLocationX();
            C->Y1 = View->GetLocationY();
        }
    ShowRouteInfo();
}

void TManualRouterEventHandler::ShowRouteInfo() {
    TRoutingConstraints* C = Constraints();
    Coord Width = 0;
    if (Cluster && !Cluster->Items.empty()) {
        // The width is applied before it is read, so the pane shows what the constraints give now.
        // This writes to the first piece of the cluster.
        if (C) C->ApplyWidth(*Cluster->Items.front());
        Width = WidthOf(*Cluster->Items.front());
    }
    if (C) C->ShowStatus();
    const bool Imperial = !Board || Board->IsImperialUnits();
    auto Text = [Imperial](double V) {
        std::string S;
        RealToUnitString(Imperial, S, V);
        return S;
    };
    // The pane shows the length in hand and, in brackets, the committed length without it: 300 in
    // hand after clusters of 500 and 200 reads as 300 (700), in the board's units.
    Coord Done = 0;
    if (Committed)
        for (const auto& K : *Committed) Done += ClusterLength(*K);
    const std::string NetName = Cluster && Cluster->Net ? GetNetNameOrEmpty(Cluster->Net) : "No net assigned";
    SetStatusPaneText(3, NetName + ",Track Length: " + Text(Cluster ? ClusterLength(*Cluster) : 0) + " (" + Text(Done) +
                             ")" + ",Track Width:" + Text(Width));
}

// Appends without looking for duplicates, since two pieces often violate against the same copper.
// BeforeShowFeedback marks each piece once.
void TManualRouterEventHandler::CollectViolations(TPrimitive* P) {
    if (!P) return;
    std::vector<TPrimitive*> Found;
    GetViolationList(Found, P);
    ToHighlight.insert(ToHighlight.end(), Found.begin(), Found.end());
}

void TManualRouterEventHandler::CheckViolations() {
    if (!Cluster) return;
    // The via may also be among the items, so it is skipped here and checked once below, where a
    // null via is ignored.
    for (TPrimitive* P : Cluster->Items)
        if (P != Cluster->Via) CollectViolations(P);
    CollectViolations(Cluster->Via);
}

// Works in two steps: the violation list of the piece supplies the obstacles, then the shove
// service looks for the collision met first from (RefX, RefY). Callers use X and Y only when the
// result is true. The two angles it also returns are not needed here.
bool TManualRouterEventHandler::FirstCollision(const TPrimitive& P, Coord RefX, Coord RefY, Coord& X, Coord& Y) {
    // The search reads a copy, so nothing of the route changes under it.
    std::unique_ptr<TPrimitive> Copy = P.Replicate(true);
    Copy->SetBoard(Board);
    std::vector<TPrimitive*> Obstacles;
    GetViolationList(Obstacles, Copy.get());
    double A1 = 0, A2 = 0;
    return ShoveServices().FindTheFirstPointOfCollision(*Copy, Obstacles, RefX, RefY, X, Y, A1, A2);
}

// ---- feedback -------------------------------------------------------------------------------------

void TManualRouterEventHandler::BeforeShowFeedback() {
    TModalEventHandler::BeforeShowFeedback();
    if (AutoPanning) return;
    // The old marks go before the new ones are set. With A and B highlighted and B and C found, A
    // is unmarked and repainted here, then B and C are marked below and become the new list.
    for (TPrimitive* P : Highlighted) {
        if ((PushShove && PushShove->IsRemovedPiece(P)) || Contains(ToHighlight, P)) continue;
        P->SetDRCError(false);
        P->DisplayInViews(1, 9);
        P->DisplayInViews(2, 1);
    }
    Highlighted.clear();
    for (TPrimitive* P : ToHighlight) {
        if (Contains(Highlighted, P)) continue;
        P->SetDRCError(true);
        P->DisplayInViews(2, 8);
        Highlighted.push_back(P);
    }
    // Emptied so that the next check starts from nothing; otherwise a cleared violation would stay
    // marked.
    ToHighlight.clear();
}

void TManualRouterEventHandler::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Cluster) return;
    bool AnyDrawn = false;
    // The via is left to its own call below, so it is drawn once even if it is among the items.
    for (TPrimitive* P : Cluster->Items) {
        if (P == Cluster->Via || IsVisited(*P)) continue;
        P->EraseFromViews();
        AnyDrawn = true;
    }
    // The rest of the ratsnest line once per show, also where a corner arc makes two pieces.
    if (AnyDrawn && !ViaDownToPlane() && Cluster->Router)
        if (TConnection* C = Cluster->Router->GetTempConnection()) C->EraseFromViews();
    if (Cluster->Via) Cluster->Via->EraseFromViews();
    // The preview is drawn by inversion and a second call would erase it, so it is called once per
    // pass.
    if (PushMode() && PushShove) PushShove->InvertPreview();
}

// Gives the end closer to the cluster's start, the first end on a tie. With the start at (0,0), a
// track from (300,0) to (100,0) gives (100,0). A piece that is neither track nor arc gives (0,0).
void TManualRouterEventHandler::NearEnd(const TPrimitive& P, Coord& X, Coord& Y) const {
    Coord X1, Y1, X2, Y2;
    EndPoints(P, X1, Y1, X2, Y2);
    if (P.ObjectId != eTrackObject && P.ObjectId != eArcObject) {
        X = Y = 0;
        return;
    }
    const Coord SX = Cluster ? Cluster->StartX : 0, SY = Cluster ? Cluster->StartY : 0;
    const double D1 = std::hypot(double(X1) - SX, double(Y1) - SY), D2 = std::hypot(double(X2) - SX, double(Y2) - SY);
    const bool First = D1 <= D2;
    X = First ? X1 : X2;
    Y = First ? Y1 : Y2;
}

// Counterpart of NearEnd: the same track gives (300,0). Applied to the last piece, it sets the
// cluster's end point, where a later layer change puts the via.
void TManualRouterEventHandler::FarEnd(const TPrimitive& P, Coord& X, Coord& Y) const {
    Coord X1, Y1, X2, Y2;
    EndPoints(P, X1, Y1, X2, Y2);
    if (P.ObjectId != eTrackObject && P.ObjectId != eArcObject) {
        X = Y = 0;
        return;
    }
    const Coord SX = Cluster ? Cluster->StartX : 0, SY = Cluster ? Cluster->StartY : 0;
    const double D1 = std::hypot(double(X1) - SX, double(Y1) - SY), D2 = std::hypot(double(X2) - SX, double(Y2) - SY);
    // On a tie both ends are the first.
    const bool First = D1 >= D2;
    X = First ? X1 : X2;
    Y = First ? Y1 : Y2;
}

// Steps through the layers the route can sensibly continue on: the current one, that of the last
// piece, and the planes whose net name equals the cluster's. They are listed in stack order and
// wrap around. With tracks on the top layer and one matching plane, the key toggles between the
// two.
void TManualRouterEventHandler::CycleToPlaneLayer() {
    if (!Board || !Board->LayerStack || !View || !Cluster) return;
    const std::string NetName = Cluster->Net ? GetNetNameOrEmpty(Cluster->Net) : std::string();
    const Integer Current = View->GetCurrentLayer();
    const Integer LastLayer = Cluster->Last() ? Cluster->Last()->Layer : 0;
    std::vector<Integer> Layers;
    const TLayerStack& Stack = *Board->LayerStack;
    for (const TLayerObject* L = Stack.FirstLayer(); L; L = Stack.NextLayer(L)) {
        const Integer Id = L->LayerId;
        bool Take = Id == Current || Id == LastLayer;
        if (!Take && IsInternalPlane(Id))
            if (const TInternalPlane* Plane = Stack.GetPlane(Id)) {
                std::string Name;
                Plane->GetNetName(Name);
                Take = Name == NetName;
            }
        if (Take && std::find(Layers.begin(), Layers.end(), Id) == Layers.end()) Layers.push_back(Id);
    }
    const auto I = std::find(Layers.begin(), Layers.end(), Current);
    // The current layer is not part of the stack, so there is no position to step from.
    if (I == Layers.end()) return;
    const Integer Chosen = std::next(I) == Layers.end() ? Layers.front() : *std::next(I);
    if (Chosen == Current) return;
    View->SetLayerShown(Chosen, true);
    View->SetCurrentLayer(Chosen);
    // The pieces were built for the old layer. Rebuilding runs ChangeLayer, which adds the via
    // where one is needed.
    RebuildCluster();
}

// ---- the look-ahead handler ---------------------------------------------------------------------

TLookAhead_ManualRouterEventHandler::~TLookAhead_ManualRouterEventHandler() = default;

// Needs a cluster. The track runs from the cluster's start to its end and gets no width here;
// RebuildCluster applies that once the layer is settled.
std::unique_ptr<TTrack> TLookAhead_ManualRouterEventHandler::NewClusterTrack(TLayer Layer) const {
    auto T = std::make_unique<TTrack>();
    T->X1 = Cluster->StartX, T->Y1 = Cluster->StartY;
    T->X2 = Cluster->EndX, T->Y2 = Cluster->EndY;
    T->Layer = Layer;
    T->Net = Cluster->Net;
    T->SetBoard(Board);
    return T;
}

// Uses the view's current layer, not the cluster's: after a layer change the look-ahead segment
// already lies beyond the via.
void TLookAhead_ManualRouterEventHandler::CreateLookAheadSegment() {
    LookAheadSegment = NewClusterTrack(TLayer(View ? View->GetCurrentLayer() : Cluster->Layer));
}

void TLookAhead_ManualRouterEventHandler::PlaceLookAheadSegment() {
    if (!LookAheadSegment) return;
    LookAheadSegment->X1 = CornerX, LookAheadSegment->Y1 = CornerY;
    LookAheadSegment->X2 = TargetX, LookAheadSegment->Y2 = TargetY;
}

// The order matters. ChangeLayer does nothing on an empty cluster, so the pieces come first; it
// may also replace the cluster's net, so the look-ahead segment, which copies that net, comes
// after it. Widths are applied last, when each piece has its final layer.
void TLookAhead_ManualRouterEventHandler::RebuildCluster() {
    if (!Cluster) return;
    TManualRouterEventHandler::RebuildCluster();
    LookAheadSegment.reset();
    CreateClusterPrimitives();
    ChangeLayer();
    CreateLookAheadSegment();
    if (TRoutingConstraints* C = Constraints()) {
        for (TPrimitive* P : Cluster->Items) C->ApplyWidth(*P);
        C->ApplyWidth(*LookAheadSegment);
    }
    // A neutral value until the next dispatch computes the real corner.
    CornerX = Cluster->StartX, CornerY = Cluster->StartY;
}

// A square around the start, limits included. With a tolerance of 50000, an offset of
// (50000,50000) passes and (50001,0) does not. The view must exist; ChangeLayer tests it before
// calling.
bool TLookAhead_ManualRouterEventHandler::WithinLayerChangeTolerance() const {
    const Coord X = View->GetLocationX(), Y = View->GetLocationY();
    return std::abs(X - Cluster->StartX) <= LayerChangeTolerance &&
           std::abs(Y - Cluster->StartY) <= LayerChangeTolerance;
}

// True also without a board, which leads ChangeLayer to place a via.
bool TLookAhead_ManualRouterEventHandler::NoPadOrViaNearPointer() const {
    if (!Board) return true;
    const Coord X = View->GetLocationX(), Y = View->GetLocationY();
    bool Found = false;
    auto Look = [&](TPrimitive* P) {
        // A pad on a single signal layer does not reach the new layer, so it cannot replace a via.
        // The first hit ends the work of the later calls.
        if (Found || (P->ObjectId != ePadObject && P->ObjectId != eViaObject) || IsSignalLayer(P->Layer)) return;
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        const Coord PX = P->GetX(), PY = P->GetY();
        // The location counts, not the outline: a large pad centred 60000 away is ignored even if
        // its copper lies under the pointer.
        if (std::abs(PX - X) <= PadNearPointer && std::abs(PY - Y) <= PadNearPointer) Found = true;
    };
    for (Integer L : {Integer(Cluster->Layer), Integer(eMultiLayer)})
        Board->ForEachInArea(L, X - PadNearPointer, Y - PadNearPointer, X + PadNearPointer, Y + PadNearPointer, Look);
    return !Found;
}

// Once a cluster is committed the net is fixed. Before that, the first track or arc with a net on
// the current layer that ends exactly at the start point decides, and the result is null if there
// is none.
TNet* TLookAhead_ManualRouterEventHandler::NetAtClusterStart() const {
    if (Committed && !Committed->empty()) return Cluster->Net;
    if (!Board || !View) return Cluster->Net;
    const Integer Layer = View->GetCurrentLayer();
    const Coord X = Cluster->StartX, Y = Cluster->StartY;
    TNet* Net = nullptr;
    Board->ForEachInArea(Layer, X, Y, X, Y, [&](TPrimitive* P) {
        if (Net || (P->ObjectId != eTrackObject && P->ObjectId != eArcObject) || !P->GetInNet()) return;
        Coord X1, Y1, X2, Y2;
        EndPoints(*P, X1, Y1, X2, Y2);
        if ((X1 == X && Y1 == Y) || (X2 == X && Y2 == Y)) Net = P->Net;
    });
    return Net;
}

void TLookAhead_ManualRouterEventHandler::ChangeLayer() {
    TRoutingConstraints* C = Constraints();
    if (!C || !C->IsRouteMode() || !View || Cluster->Layer == 0 || Cluster->Items.empty()) return;
    const Integer Current = View->GetCurrentLayer();
    // Only a change from a signal layer to another signal layer or to an internal plane is
    // handled; other layers leave the cluster as it is.
    if (Current == Cluster->Layer || !IsSignalLayer(Cluster->Layer) ||
        !(IsSignalLayer(Current) || IsInternalPlane(Current)))
        return;
    // The via is left out only if all three hold: the pointer is near the start, a pad or via is
    // close by, and the cluster has a single piece. With two pieces the route already has a corner
    // on the old layer, so a via is placed even on the pad.
    if (!WithinLayerChangeTolerance() || NoPadOrViaNearPointer() || Cluster->Items.size() > 1) {
        auto Via = std::make_unique<TVia>();
        Via->X = Cluster->EndX, Via->Y = Cluster->EndY;
        Via->Net = Cluster->Net;
        Via->SetBoard(Board);
        C->ApplyVia(*Via, Cluster->Layer);
        // The cluster takes over the via here.
        Cluster->Via = Via.release();
        return;
    }
    // Still on the pad: the route goes on from it on the new layer without a via.
    TNet* Net = NetAtClusterStart();
    // The via branch leaves the cluster's layer alone, as its pieces stay on the old side. Here
    // the cluster itself moves to the new layer.
    Cluster->Layer = TLayer(Current);
    Cluster->Net = Net;
    for (TPrimitive* P : {Cluster->Items.front(), Cluster->Last()}) {
        P->Layer = TLayer(Current);
        P->Net = Net;
    }
}

void TLookAhead_ManualRouterEventHandler::AfterDispatch() {
    // Once a key or click has set another state, the geometry is frozen, so what gets committed is
    // what was last shown.
    if (!Cluster || Cluster->State != csDrawing) return;
    TManualRouterEventHandler::AfterDispatch();
    if (!View) return;
    TargetX = View->GetLocationX();
    TargetY = View->GetLocationY();
    ComputeCorner();
    PlaceFirstSegment();
    PlaceLookAheadSegment();
    // Taken after the segments are placed, since the end point follows the corner just computed.
    if (const TPrimitive* Last = Cluster->Last()) FarEnd(*Last, Cluster->EndX, Cluster->EndY);
    PushObstacles(true);
    // Holding Alt suspends avoiding, so the route can be drawn across an obstacle on purpose.
    if (AvoidMode() && !ModalInput().KeyDown(platform::VK_MENU)) AvoidObstacles();
    if (Constraints() && Constraints()->ShowViolations()) CheckViolations();
    // The base call showed the lengths from before this move; pushing and avoiding come after it,
    // so the pane is written again.
    ShowRouteInfo();
}

void TLookAhead_ManualRouterEventHandler::DrawFeedback() {
    TManualRouterEventHandler::DrawFeedback();
    if (!LookAheadSegment || IsVisited(*LookAheadSegment)) return;
    if (ViaDownToPlane()) {
        // The plane has no tracks: a hairline on it shows where the route goes.
        TTrack Line;
        Line.X1 = LookAheadSegment->X1, Line.Y1 = LookAheadSegment->Y1;
        Line.X2 = LookAheadSegment->X2, Line.Y2 = LookAheadSegment->Y2;
        // 1 mil at 10000 units to the mil.
        Line.Width = 10000;
        Line.Layer = TLayer(View->GetCurrentLayer());
        Line.SetBoard(Board);
        Line.EraseFromViews();
    } else {
        LookAheadSegment->DisplayInViews(3, 2);
    }
}

void TLookAhead_ManualRouterEventHandler::CheckViolations() {
    TManualRouterEventHandler::CheckViolations();
    CollectViolations(LookAheadSegment.get());
}

void TLookAhead_ManualRouterEventHandler::AvoidObstacles() {
    if (IsArcStyle())
        StopAllAtFirstCollision();
    else
        StopAtFirstCollision();
}

// Cuts the two straight segments one after the other. The look-ahead segment is tested last
// because its start moves when the first segment is shortened.
void TLookAhead_ManualRouterEventHandler::StopAtFirstCollision() {
    if (!Cluster || Cluster->Items.empty()) return;
    Coord X = 0, Y = 0;
    if (FirstCollision(*Cluster->Items.front(), Cluster->StartX, Cluster->StartY, X, Y)) {
        // The target moves by the same amount as the corner, so the look-ahead segment keeps its
        // direction and length. With corner (100,0), target (150,50) and a hit at (60,0), the
        // target becomes (110,50). This must be done before the corner is overwritten.
        TargetX += X - CornerX;
        TargetY += Y - CornerY;
        CornerX = X, CornerY = Y;
        Cluster->EndX = X, Cluster->EndY = Y;
        PlaceFirstSegment();
        PlaceLookAheadSegment();
    }
    if (LookAheadSegment && FirstCollision(*LookAheadSegment, CornerX, CornerY, X, Y)) {
        TargetX = X, TargetY = Y;
        PlaceLookAheadSegment();
    }
}

// With an arc in the corner a single piece cannot be shortened without breaking the joins. Instead
// the first collision along the route becomes the target and the whole shape is computed again.
// Only that one hit is handled per call.
void TLookAhead_ManualRouterEventHandler::StopAllAtFirstCollision() {
    if (!Cluster) return;
    std::vector<TPrimitive*> Pieces = Cluster->Items;
    if (LookAheadSegment) Pieces.push_back(LookAheadSegment.get());
    Coord X = 0, Y = 0;
    for (TPrimitive* P : Pieces) {
        if (P == Cluster->Via) continue;
        Coord RX, RY;
        // Measures from the end nearer the cluster's start, so the hit found is the one the route
        // reaches first, whichever way the piece was stored.
        NearEnd(*P, RX, RY);
        if (!FirstCollision(*P, RX, RY, X, Y)) continue;
        TargetX = X, TargetY = Y;
        ComputeCorner();
        PlaceFirstSegment();
        PlaceLookAheadSegment();
        if (const TPrimitive* Last = Cluster->Last()) FarEnd(*Last, Cluster->EndX, Cluster->EndY);
        return;
    }
}

// Builds the route in the order the engine walks it: committed clusters, then the cluster in hand,
// its via and the look-ahead segment. The result of Push is not needed, as a failed push has
// already restored the board.
void TLookAhead_ManualRouterEventHandler::PushObstacles(bool WithCluster) {
    if (AutoPanning || !PushMode() || !PushShove || !Cluster) return;
    TPushShoveRoute Route;
    auto Add = [&Route](TPrimitive* P) {
        // Skips null, such as a cluster without a via, and keeps each piece once, since a via may
        // be both among the items and in Via.
        if (P && !Contains(Route.Pieces, P)) Route.Pieces.push_back(P);
    };
    if (Committed)
        for (const auto& K : *Committed) {
            for (TPrimitive* P : K->Items) Add(P);
            Add(K->Via);
        }
    if (WithCluster) {
        for (TPrimitive* P : Cluster->Items) Add(P);
        Add(Cluster->Via);
        Add(LookAheadSegment.get());
    }
    // The walk begins where the first committed cluster starts; the current cluster's start
    // applies only while nothing is committed.
    const TRouteCluster* First = Committed && !Committed->empty() ? Committed->front().get() : Cluster;
    Route.StartX = First->StartX, Route.StartY = First->StartY;
    PushShove->Push(Route);
}

template <TCornerKind Kind>
void TCorner_ManualRouterEventHandler<Kind>::ComputeCorner() {
    if (!Cluster) return;
    // The qualifier selects the free function; the bare name would find this member instead.
    trazelle::ComputeCorner(Kind, Cluster->StartX, Cluster->StartY, TargetX, TargetY, CornerX, CornerY);
}

// The template's body is in this source file, so other sources link only against the kinds
// instantiated here. A new corner kind needs its own line.
template class TCorner_ManualRouterEventHandler<TCornerKind::MiterStart>;
template class TCorner_ManualRouterEventHandler<TCornerKind::MiterEnd>;
template class TCorner_ManualRouterEventHandler<TCornerKind::RightAngleStart>;
template class TCorner_ManualRouterEventHandler<TCornerKind::RightAngleEnd>;

}  // namespace trazelle
