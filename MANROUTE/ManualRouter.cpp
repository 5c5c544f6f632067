/*
 * Runs interactive routing as a series of clusters, each a group of primitives drawn by one corner
 * style handler. RouteFrom picks a handler, gives it a fresh cluster and lets it run; the handler
 * answers through the cluster's State, and ActOnClusterState commits, undoes, restarts or
 * finishes. The end point and layer of the old cluster become the start of the next, so undo and
 * restart work by rewriting them. A committed cluster's primitives belong to the board, while an
 * uncommitted cluster frees its own. A finished route with a net has its loops removed and the net
 * analysed again.
 */
#include "MANROUTE/ManualRouter.h"

#include "MANROUTE/CornerStyleHandlers.h"
#include "MANROUTE/LoopRemoval.h"
#include "MANROUTE/RoutingConstraints.h"
#include "MANROUTE/ShoveInterface.h"
#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "editing/EditingCommands.h"
#include "editing/InputSeam.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Exception.h"
#include "rules/RuleChoice.h"
#include "services/server/ViewManagerServices.h"
#include "services/server/ViewServices.h"
#include "tools/nets/NetToolUnit.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

constexpr const char* StartPrompt = "Choose Starting location";

TRoutingConstraints* Constraints() { return CurrentRoutingConstraints; }
// Without constraints the router behaves as in route mode, so nets are looked up.
bool RouteMode() { return !Constraints() || Constraints()->IsRouteMode(); }

LayerSet CopperAndOtherLayers() { return LayerSet::Range(eTopLayer, eConnectLayer); }

// A board-refused object (a track of no length, an arc shrunk to a point) is never added.
bool WorthAdding(const TPrimitive& P) {
    if (P.IsDegenerate()) return false;
    return P.ObjectId != eArcObject || static_cast<const TArc&>(P).Radius > 0;
}

// The begin and end calls and their events must stay paired around the change of net. An object
// already in the net causes no events.
void MoveIntoNet(TPrimitive& P, TNet* Net) {
    if (P.Net == Net) return;
    P.BeginModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
    P.Net = Net;
    P.EndModify();
    DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
}

// Takes a committed primitive off the board; the board keeps it (undo may bring it back).
void TakeOffBoard(TBoard& Board, TPrimitive* P) {
    // The test lets a null pointer or an object already taken off pass without effect, so undo
    // need not check first.
    if (!P || !P->GetInBoard()) return;
    ViewManagerServices().RepaintPrimitive(Board, *P);
    Board.RemovePrimitive(P);
    Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
}

}  // namespace

// ---- the cluster ------------------------------------------------------------------------------------

TRouteCluster::TRouteCluster(TManualRouter* ARouter, std::string_view AHandlerName, Coord X, Coord Y, TLayer ALayer)
    : Router(ARouter), Layer(ALayer), StartX(X), StartY(Y), EndX(X), EndY(Y), HandlerName(AHandlerName) {}

TRouteCluster::~TRouteCluster() { FreePrimitives(); }

// The via may be listed among the items or held apart. Which of the two is settled before anything
// is deleted, so it is freed exactly once. After a commit only the pointers are dropped, because
// the board owns the objects.
void TRouteCluster::FreePrimitives() {
    if (!Committed) {
        const bool ViaIsItem = std::find(Items.begin(), Items.end(), Via) != Items.end();
        for (TPrimitive* P : Items) delete P;
        if (!ViaIsItem) delete Via;
    }
    Items.clear();
    Via = nullptr;
}

TConnection* GetClusterConnection(const TRouteCluster& Cluster) {
    if (!Cluster.Router) throw platform::Exception("Manual Router not assigned to Route Cluster.");
    return Cluster.Router->GetTempConnection();
}

// Without a net the primitives keep the one they have.
void AssignNetToCluster(TRouteCluster& Cluster) {
    if (!Cluster.Net) return;
    for (TPrimitive* P : Cluster.Items) MoveIntoNet(*P, Cluster.Net);
    if (Cluster.Via && std::find(Cluster.Items.begin(), Cluster.Items.end(), Cluster.Via) == Cluster.Items.end())
        MoveIntoNet(*Cluster.Via, Cluster.Net);
}

// ---- the router -------------------------------------------------------------------------------------

TManualRouter::TManualRouter(TBoard* ABoard, IPCBGraphicalViewInterface* AView) : Board(ABoard), View(AView) {
    // Without a board there is no push engine, and the handlers get a null pointer for it.
    if (Board) PushShove = ShoveServices().CreatePushShove(*Board, AView);
    Handlers = CreateCornerStyleHandlers(Board, PushShove.get(), AView);
}

TManualRouter::~TManualRouter() {
    // After a commit Cluster and the last entry of Committed hold the same object. Cluster must
    // then let go without deleting, or clearing the list would free it a second time.
    if (!Cluster || !Cluster->Committed) delete Cluster.release();
    Cluster.release();
    Committed.clear();
    // The handlers hold plain pointers to the push engine and to the Committed list, so they go
    // while both members still exist.
    Handlers.clear();
}

void TManualRouter::Execute() {
    for (;;) {
        Coord X = 0, Y = 0;
        if (!ChooseLocation(Board, View.Get(), X, Y, StartPrompt)) return;
        RouteFrom(X, Y);
    }
}

// The outer loop runs once for each choice of handler, the inner loop once for each cluster that
// handler draws. RouteDone answers false while there is no cluster, so at least one handler always
// runs. The filter is cleared only if it was set here.
void TManualRouter::RouteFrom(Coord X, Coord Y) {
    StartAt(X, Y);
    const bool Masked = RouteMode() && Net && TGraphicallyEditBoard::FocusOnObject(Board, Net);
    while (!RouteDone()) {
        SelectHandler();
        do {
            NewCluster();
            // Comes after NewCluster, which has attached the new cluster to the handler.
            Handler->AfterDispatch();
            Handler->Execute();
            // A run given up without a decision (the window closing) finishes the route.
            if (Cluster->State == csDrawing) Cluster->State = csFinish;
            ActOnClusterState();
        } while (!HandlerRunDone());
    }
    if (Masked) TGraphicallyEditBoard::ClearBoardFilter(Board);
    ChooseConnectionBack();
}

// StartOnConnection only takes the line off the board; ownership passes here, at the end of the
// route. Until then NextConnection can still put the line back.
void TManualRouter::ChooseConnectionBack() {
    // The chosen ratsnest line stays off the board (the net's analysis made new ones); the
    // board keeps it for undo.
    if (ChosenConnection && ChosenRemoved && Board)
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(ChosenConnection));
    ChosenConnection = nullptr;
    ChosenRemoved = false;
}

void TManualRouter::StartAt(Coord X, Coord Y) {
    // The same object is also in Committed, which is cleared below and frees it there.
    if (Cluster && Cluster->Committed) Cluster.release();
    Cluster.reset();
    Committed.clear();
    // Set before FindStartNet, which reads the start and may move it onto the end of a connection
    // line.
    StartX = X, StartY = Y;
    StartLayer = View ? TLayer(View->GetCurrentLayer()) : eTopLayer;
    Net = nullptr;
    TempConnection.reset();
    Candidates.clear();
    if (RouteMode()) FindStartNet();
}

// Scales by the visible width: a window showing 1000000 units across 500 pixels has 2000 units to
// the pixel, so 2 pixels give 4000. Without a view the answer is 0.
Coord TManualRouter::PixelsToCoord(Integer Pixels) const {
    if (!View) return 0;
    const double Span = double(View->GetWindowRight()) - View->GetWindowLeft();
    const platform::RECT Client = ModalInput().ClientRect(View->GetViewHandle());
    const Integer Width = Client.Right - Client.Left;
    if (Width <= 0) return View->DeviceToBoard(Pixels);
    return RoundToInt(Span / Width * Pixels);
}

// Gathers the objects within 2 pixels of a point, each listed once, in layer order. Connection
// lines are measured by their distance to the point, other objects against a fill of no size
// placed there. Without a view the tolerance is 0, and as the distance must be smaller than that,
// no connection line is found.
std::vector<TPrimitive*> TManualRouter::ObjectsAtPoint(Coord X, Coord Y, ObjectSet Kinds,
                                                       const LayerSet& Layers) const {
    std::vector<TPrimitive*> Found;
    if (!Board) return Found;
    const Coord Tolerance = PixelsToCoord(2);
    TFill Probe;
    Probe.X1 = Probe.X2 = X;
    Probe.Y1 = Probe.Y2 = Y;
    Probe.Layer = eMultiLayer;
    Probe.SetBoard(Board);
    auto Add = [&Found](TPrimitive* P) {
        if (std::find(Found.begin(), Found.end(), P) == Found.end()) Found.push_back(P);
    };
    const bool WantConnections = Kinds & ObjectBit(eConnectionObject);
    for (Integer L = eTopLayer; L <= eConnectLayer; ++L) {
        const bool Listed = Layers.Contains(L);
        // Connection lines are wanted whatever layer they lie on, so layers not listed are walked
        // too; the test further down leaves out their other objects.
        if (!Listed && !WantConnections) continue;
        Board->ForEachInArea(L, X - Tolerance, Y - Tolerance, X + Tolerance, Y + Tolerance, [&](TPrimitive* P) {
            if (P->ObjectId == eConnectionObject) {
                if (!WantConnections) return;
                const auto& C = static_cast<const TConnection&>(*P);
                if (PointToSegmentDistance(X, Y, C.X1, C.Y1, C.X2, C.Y2) < Tolerance) Add(P);
                return;
            }
            if (!Listed || !(Kinds & ObjectBit(P->ObjectId))) return;
            if (OverlapWithClearance(Probe, *P, Tolerance)) Add(P);
        });
    }
    return Found;
}

// The first match decides. Objects without a net are passed over, so bare copper on top of a pad
// does not hide the pad's net.
TNet* TManualRouter::NetAtPoint(Coord X, Coord Y) const {
    const Integer Current = View ? View->GetCurrentLayer() : 0;
    for (TPrimitive* P : ObjectsAtPoint(X, Y, AllObjects, CopperAndOtherLayers()))
        // A multi-layer object (a through-hole pad, a via) lies on every signal layer.
        if ((P->Layer == Current || P->Layer == eMultiLayer) && P->GetInNet() && P->Net) return P->Net;
    return nullptr;
}

// Comparing neighbours is enough: if each equals the one before, all are equal. An object outside
// any net counts as a net of its own kind, so a netted pad together with a loose track answers
// true.
bool TManualRouter::SeveralNetsAtStart() const {
    const std::vector<TPrimitive*> Objects = ObjectsAtPoint(StartX, StartY, AllObjects, CopperAndOtherLayers());
    for (std::size_t I = 1; I < Objects.size(); ++I) {
        TNet* A = Objects[I - 1]->GetInNet() ? Objects[I - 1]->Net : nullptr;
        TNet* B = Objects[I]->GetInNet() ? Objects[I]->Net : nullptr;
        if (A != B) return true;
    }
    return false;
}

// Tries three sources in turn: a connection line ending at the start, then what the view picks
// there, then the net of the copper at the point. If none gives a net, the route begins without
// one and AssignNetAtEnd may supply it later.
void TManualRouter::FindStartNet() {
    Net = nullptr;
    TempConnection.reset();
    const Coord Tolerance = PixelsToCoord(2);
    Candidates.clear();
    for (TPrimitive* P : ObjectsAtPoint(StartX, StartY, ObjectBit(eConnectionObject), CopperAndOtherLayers())) {
        auto* C = static_cast<TConnection*>(P);
        if (RealDistance(StartX, StartY, C->X1, C->Y1) < Tolerance ||
            RealDistance(StartX, StartY, C->X2, C->Y2) < Tolerance)
            Candidates.push_back(C);
    }
    TPrimitive* Object = Candidates.empty() ? nullptr : Candidates.front();
    if (!Object && View) {
        // Only where several nets meet may the pick return any kind of object; with a single net
        // NetAtPoint finds it without a choice.
        const ObjectSet Kinds = SeveralNetsAtStart() ? AllObjects : ObjectBit(eConnectionObject);
        Object = ViewServices().PickPrimitiveAt(*View, StartX, StartY, 2, CopperAndOtherLayers(), Kinds);
    }
    if (!Object)
        Net = NetAtPoint(StartX, StartY);
    else if (Object->ObjectId == eConnectionObject)
        StartOnConnection(static_cast<TConnection*>(Object));
    else if (Object->GetInNet())
        Net = Object->Net;
}

// Copies the line into TempConnection, turned so that its first end is where the route begins,
// then moves the start exactly onto that end. For a line from (0, 0) to (500, 0) and a start at
// (498, 0) the distances are 498 and 2, so the copy runs from (500, 0) to (0, 0).
void TManualRouter::StartOnConnection(TConnection* Connection) {
    ChosenConnection = Connection;
    TempConnection = std::make_unique<TConnection>();
    TConnection& T = *TempConnection;
    T.Net = Connection->Net;
    const bool First = RealDistance(StartX, StartY, Connection->X1, Connection->Y1) <
                       RealDistance(StartX, StartY, Connection->X2, Connection->Y2);
    if (First) {
        T.X1 = Connection->X1, T.Y1 = Connection->Y1, T.Layer1 = Connection->Layer1;
        T.X2 = Connection->X2, T.Y2 = Connection->Y2, T.Layer2 = Connection->Layer2;
    } else {
        T.X1 = Connection->X2, T.Y1 = Connection->Y2, T.Layer1 = Connection->Layer2;
        T.X2 = Connection->X1, T.Y2 = Connection->Y1, T.Layer2 = Connection->Layer1;
    }
    // Must come before the search below, which looks for a through-hole pad at the exact end of
    // the line.
    StartX = T.X1, StartY = T.Y1;
    T.SetBoard(Board);
    Net = T.Net;
    // On a through-hole pad the route starts on the current layer; else on the line's layer.
    LayerSet Multi;
    Multi.Include(eMultiLayer);
    bool OnMulti = false;
    for (TPrimitive* P : ObjectsAtPoint(StartX, StartY, AllObjects, Multi))
        if (P->Layer == eMultiLayer && P->GetInNet() && P->Net == Net) OnMulti = true;
    if (!OnMulti && View && IsSignalLayer(T.Layer1)) {
        View->SetCurrentLayer(T.Layer1);
        StartLayer = T.Layer1;
    }
    if (Board && Connection->GetInBoard()) {
        Connection->HideInViews();
        Board->RemovePrimitive(Connection);
        // Records that the line is off the board and not yet handed over; NextConnection and
        // ChooseConnectionBack both act on it.
        ChosenRemoved = true;
    }
}

void TManualRouter::NextConnection() {
    // Done first, so with fewer than two candidates the command still acts as a plain restart.
    RestartCluster();
    if (Candidates.size() < 2 || !ChosenConnection || !Board) return;
    // The previous line goes back before another is taken off, so one chosen line at most is
    // missing from the board.
    if (ChosenRemoved) {
        Board->AddPrimitive(ChosenConnection);
        ChosenRemoved = false;
        ViewManagerServices().RepaintPrimitive(*Board, *ChosenConnection);
    }
    ViewManagerServices().UpdateNow(*Board);
    auto I = std::find(Candidates.begin(), Candidates.end(), ChosenConnection);
    // Wraps round at the end: with 3 candidates, index 2 is followed by 3 % 3 = 0. A line that was
    // picked through the view and is not in the list leads to the first candidate.
    const std::size_t Next = I == Candidates.end() ? 0 : std::size_t(I - Candidates.begin() + 1) % Candidates.size();
    StartOnConnection(Candidates[Next]);
    // The cluster starts again at the newly chosen end.
    Cluster->EndX = StartX, Cluster->EndY = StartY;
    Cluster->Layer = StartLayer;
}

TManualRouterEventHandler* TManualRouter::FindHandler(std::string_view Name) const {
    // A style without a partner has an empty partner name, so looking up its partner gives null
    // and SelectHandler stays with the current handler.
    if (Name.empty()) return nullptr;
    for (const auto& H : Handlers)
        if (H->GetName() == Name) return H.get();
    return nullptr;
}

// Chooses by how the last cluster ended. StartAt drops the cluster, so a new route takes the
// branch that reads the handler name saved in the constraints, even though Handler still points to
// the last one used.
void TManualRouter::SelectHandler() {
    TManualRouterEventHandler* Chosen = nullptr;
    if (Cluster && Handler) {
        const std::size_t Count = Handlers.size();
        switch (Cluster->State) {
            case csNextStyle: {
                std::size_t I = 0;
                while (I < Count && Handlers[I].get() != Handler) ++I;
                std::size_t N = (I + 1) % Count;
                if (Handlers[N]->GetName() == Handler->GetPartnerName()) N = (N + 1) % Count;
                Chosen = Handlers[N].get();
                break;
            }
            // UndoLastCluster has put the name of the undone cluster here, so that section is
            // drawn again in its own style.
            case csUndoLast: Chosen = FindHandler(Cluster->HandlerName); break;
            // Committing also changes to the partner, so End and Start styles alternate along the
            // route.
            case csCommit:
            case csPartnerStyle:
                Chosen = FindHandler(Handler->GetPartnerName());
                if (!Chosen) Chosen = Handler;
                break;
            default: break;
        }
        if (!Chosen) Chosen = Handlers.front().get();
    } else {
        Chosen = Handlers.front().get();
        if (TManualRouterEventHandler* Saved = Constraints() ? FindHandler(Constraints()->GetHandlerName()) : nullptr) {
            Chosen = Saved;
            // A route never begins with a Start style.
            if (!Saved->IsEndStyle())
                if (TManualRouterEventHandler* Partner = FindHandler(Saved->GetPartnerName())) Chosen = Partner;
        }
    }
    Handler = Chosen;
    if (Constraints()) Constraints()->SetHandlerName(Handler->GetName());
}

// The end and layer are read before the old cluster is freed. Constraints and handler both hold a
// plain pointer to the cluster, so each must be given the new one before the handler runs.
void TManualRouter::NewCluster() {
    Coord X = StartX, Y = StartY;
    TLayer Layer = View ? TLayer(View->GetCurrentLayer()) : StartLayer;
    if (Cluster) {
        X = Cluster->EndX, Y = Cluster->EndY;
        Layer = Cluster->Layer;
        // A committed cluster belongs to the committed list.
        if (Cluster->Committed) Cluster.release();
        Cluster.reset();
    }
    Cluster = std::make_unique<TRouteCluster>(this, Handler->GetName(), X, Y, Layer);
    Cluster->Net = Net;
    if (Constraints()) Constraints()->SetCluster(Cluster.get());
    Handler->Attach(&Committed, Cluster.get());
}

void TManualRouter::ActOnClusterState() {
    switch (Cluster->State) {
        case csCommit:
        case csCommitAndFinish: CommitCluster(); break;
        case csUndoLast: UndoLastCluster(); break;
        case csRestart:
        case csPartnerStyle:
        case csNextStyle: RestartCluster(); break;
        case csFinish: AssignNetAtEnd(); break;
        case csNextConnection: NextConnection(); break;
        default: break;
    }
}

// Hands the drawn primitives to the board. Whether the board took one is read from its own state
// after the call; one that is not on the board is deleted and left out of the items. The via
// follows the other primitives.
void TManualRouter::CommitCluster() {
    TRouteCluster& C = *Cluster;
    std::vector<TPrimitive*> Kept;
    auto Commit = [&](TPrimitive* P) {
        if (P->GetTempFlag2()) return;
        if (Board && WorthAdding(*P)) Board->AddPrimitive(P);
        if (P->GetInBoard()) {
            ViewManagerServices().RepaintPrimitive(*Board, *P);
            Kept.push_back(P);
        } else {
            delete P;
        }
    };
    const bool ViaIsItem = std::find(C.Items.begin(), C.Items.end(), C.Via) != C.Items.end();
    TVia* Via = C.Via;
    for (TPrimitive* P : C.Items) {
        if (P == Via) continue;
        Commit(P);
    }
    C.Items.clear();
    C.Via = nullptr;
    if (Via) {
        Commit(Via);
        if (Via->GetInBoard()) {
            C.Via = Via;
            if (ViaIsItem) Kept.insert(Kept.begin(), Via);
        }
    }
    C.Items = std::move(Kept);
    if (C.Via && !ViaIsItem) C.Items.erase(std::remove(C.Items.begin(), C.Items.end(), C.Via), C.Items.end());
    // From here on the cluster's destructor leaves the primitives alone, since the board owns
    // them.
    C.Committed = true;
    if (Board) ViewManagerServices().UpdateNow(*Board);
    // Cluster keeps its pointer too, so the state and end point can still be read. Each place that
    // drops Cluster must therefore release a committed one instead of deleting it.
    Committed.push_back(std::unique_ptr<TRouteCluster>(Cluster.get()));
}

// Throws away the section being drawn by setting the end back to where the last committed cluster
// stopped, or to the start of the route. NewCluster then begins there.
void TManualRouter::RestartCluster() {
    if (!Committed.empty()) {
        Cluster->EndX = Committed.back()->EndX, Cluster->EndY = Committed.back()->EndY;
        Cluster->Layer = Committed.back()->Layer;
    } else {
        Cluster->EndX = StartX, Cluster->EndY = StartY;
        Cluster->Layer = StartLayer;
    }
}

// Takes back the last committed cluster and makes its start the point to draw from. The current
// cluster is still uncommitted here, so it is a different object from the one being undone.
void TManualRouter::UndoLastCluster() {
    TRouteCluster& C = *Cluster;
    if (Committed.empty()) {
        C.EndX = StartX, C.EndY = StartY;
        C.Layer = StartLayer;
        if (View) View->SetCurrentLayer(StartLayer);
        return;
    }
    TRouteCluster& L = *Committed.back();
    if (const TPrimitive* Last = L.Last()) C.Layer = Last->Layer;
    C.HandlerName = L.HandlerName;
    if (View) {
        View->SetCurrentLayer(L.Layer);
        // Uses the end of the current cluster, so it has to come before that end is overwritten
        // below.
        View->JumpCursorTo(C.EndX, C.EndY);
    }
    C.EndX = L.StartX, C.EndY = L.StartY;
    if (Board) {
        for (TPrimitive* P : L.Items)
            if (P != L.Via) TakeOffBoard(*Board, P);
        TakeOffBoard(*Board, L.Via);
    }
    L.Items.clear();
    L.Via = nullptr;
    // Frees the cluster that L refers to, so L must not be used after this. Its primitives stay
    // with the board.
    Committed.pop_back();
}

// Serves a route that started on no net: it takes the net found where the last committed cluster
// ends and moves all committed primitives into it. A route that already has a net keeps it,
// whatever lies at its end.
void TManualRouter::AssignNetAtEnd() {
    if (!RouteMode() || Net || Committed.empty()) return;
    Net = NetAtPoint(Committed.back()->EndX, Committed.back()->EndY);
    if (!Net) return;
    for (const auto& K : Committed) {
        K->Net = Net;
        AssignNetToCluster(*K);
    }
}

bool TManualRouter::HandlerRunDone() const {
    switch (Cluster->State) {
        case csUndoLast:
        case csFinish:
        case csPartnerStyle:
        case csNextStyle:
        case csCommitAndFinish: return true;
        // With a partner, each commit goes back to SelectHandler to change over. A style without
        // one stays in the inner loop and draws the next cluster itself.
        case csCommit: return !Handler->GetPartnerName().empty();
        default: return false;
    }
}

// More than a question: when the route is over, this also cleans up the net, so it is to be asked
// once after each handler run. Loops go first, so that the analysis sees the copper that remains.
bool TManualRouter::RouteDone() {
    if (!Cluster) return false;
    if (Cluster->State != csFinish && Cluster->State != csCommitAndFinish) return false;
    if (TNet* RouteNet = Cluster->Net) {
        RemoveRouteLoops();
        NetToolUnit().AnalyzeNet(*RouteNet);
    }
    return true;
}

// Collects the route in the order it was committed, because TLoopRemover takes the first and last
// primitives as those at the route's ends. A via held apart from the items is added after them.
void TManualRouter::RemoveRouteLoops() {
    if (!Constraints() || !Constraints()->LoopRemovalEnabled() || Committed.empty()) return;
    std::vector<TPrimitive*> Route;
    for (const auto& K : Committed) {
        for (TPrimitive* P : K->Items)
            if (P->GetInBoard()) Route.push_back(P);
        if (K->Via && K->Via->GetInBoard() && std::find(Route.begin(), Route.end(), K->Via) == Route.end())
            Route.push_back(K->Via);
    }
    const TRouteCluster& First = *Committed.front();
    const TRouteCluster& Last = *Committed.back();
    RemoveLoop(First.StartX, First.StartY, Last.EndX, Last.EndY, Last.Net, Board, Route);
}

// ---- the command --------------------------------------------------------------------------------

bool RunManualRoute(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Parameters) {
    if (!View) return false;
    // Declared before the router and so destroyed after it: the constraints last as long as the
    // handlers that work with them.
    TCurrentRoutingConstraints Scope(&Board, Parameters, View);
    TManualRouter Router(&Board, View);
    CurrentRoutingConstraints->ShowStatus();
    Router.Execute();
    return true;
}

// Each failed check shows a message or just stops, yet still answers true, so the command counts
// as handled.
bool RunPlaceSplitPlane(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Parameters) {
    // Any plane layer of the stack (LastPlaneInStack walks the planes that are in it).
    if (!Board.LayerStack || !Board.LayerStack->LastPlaneInStack()) {
        ShowError("There are no internal planes defined in the layer stack");
        return true;
    }
    if (!View) return true;
    if (!IsInternalPlane(View->GetCurrentLayer())) {
        ShowError("Current layer is not an internal plane");
        return true;
    }
    return RunManualRoute(Board, View, Parameters);
}

// Both commands answer false when there is no board to work on.
void InstallManualRouteUnit() {
    RegisterEditingCommand("ManualRoute", {}, [](const TServiceCommand& Command, std::string&) {
        return Command.Board && RunManualRoute(*Command.Board, Command.View, Command.Parameters);
    });
    RegisterEditingCommand("PlaceSplitPlane", {}, [](const TServiceCommand& Command, std::string&) {
        return Command.Board && RunPlaceSplitPlane(*Command.Board, Command.View, Command.Parameters);
    });
}

}  // namespace trazelle
