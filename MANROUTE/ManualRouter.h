// The interactive router of the ManualRoute command. The user picks a start; the router finds
// the net there (a ratsnest line ending at the start, else the object under it) and runs one
// corner-style handler after another in the board view's modal loop, each drawing one route
// cluster (a stretch of tracks, a corner arc, a via at a layer change), until the route is
// finished with Esc or a right click; then the next start, until the start pick is given up.
//
// Committed clusters go on the board at once (inside the process's undo bracket); Backspace
// takes the last one off again. When a routed net is finished, the copper the new route made
// redundant is removed and the net's connectivity analysed again.
//
//     TCurrentRoutingConstraints Scope(Board, Parameters, View);
//     TManualRouter Router(Board, View);
//     Router.Execute();
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Interfaces.h"
#include "services/render/GraphicalViewInterface.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TConnection;
class TManualRouter;
class TManualRouterEventHandler;
class TNet;
class TPrimitive;
class TPushShoveEngine;
class TVia;

// What a handler's run decided; the router acts on it afterwards.
enum TRouteClusterState : Byte {
    csDrawing = 0,  // no decision yet
    csCommit = 1,  // commit and go on (left click, Enter)
    csUndoLast = 2,  // take the last committed cluster back (Backspace)
    csRestart = 3,  // draw again from the same start
    csFinish = 4,  // finish the route (Esc, right click)
    csPartnerStyle = 5,  // again with the partner style (Space)
    csNextStyle = 6,  // again with the next style (Shift+Space)
    csCommitAndFinish = 7,  // commit and finish (a via down to a plane of the net)
    csNextConnection = 8,  // start on the next ratsnest line at the start (Ctrl+Space)
};

// One stretch of a route: its tracks and arcs in order (the any-angle style puts its via
// among them too) and the via of a layer change. Until it is committed it owns them; once
// committed they belong to the board.
class TRouteCluster {
public:
    TRouteCluster(TManualRouter* ARouter, std::string_view AHandlerName, Coord X, Coord Y, TLayer ALayer);
    ~TRouteCluster();
    TRouteCluster(const TRouteCluster&) = delete;
    TRouteCluster& operator=(const TRouteCluster&) = delete;

    // Frees the primitives and the via (once, also where the via is one of the items) unless
    // the cluster was committed, and empties it.
    void FreePrimitives();
    TPrimitive* Last() const { return Items.empty() ? nullptr : Items.back(); }

    std::vector<TPrimitive*> Items;
    TManualRouter* Router;
    TNet* Net = nullptr;
    Byte State = csDrawing;
    TLayer Layer;
    Coord StartX, StartY;
    Coord EndX, EndY;  // where the next cluster starts
    TVia* Via = nullptr;
    std::string HandlerName;
    bool Committed = false;  // its primitives belong to the board
};

class TManualRouter {
public:
    // Makes the push-and-shove engine (when there is one) and the nine corner-style handlers.
    TManualRouter(TBoard* ABoard, IPCBGraphicalViewInterface* AView);
    virtual ~TManualRouter();
    TManualRouter(const TManualRouter&) = delete;
    TManualRouter& operator=(const TManualRouter&) = delete;

    // The route loop: start picks until one is given up.
    virtual void Execute();

    // ---- the steps of a route (also the path picker's) ----
    void StartAt(Coord X, Coord Y);
    void SelectHandler();
    void NewCluster();
    void ActOnClusterState();
    bool HandlerRunDone() const;
    // True when the route is finished; then the loops are removed and the net analysed.
    bool RouteDone();
    // One route from a start point already chosen: mask, handler runs, unmask.
    void RouteFrom(Coord X, Coord Y);

    void CommitCluster();
    void RestartCluster();
    void UndoLastCluster();
    void AssignNetAtEnd();
    void NextConnection();
    void RemoveRouteLoops();
    void StartOnConnection(TConnection* Connection);
    void FindStartNet();

    // The distinct objects at a point within two pixels (connections by their distance to
    // the point).
    std::vector<TPrimitive*> ObjectsAtPoint(Coord X, Coord Y, ObjectSet Kinds, const LayerSet& Layers) const;
    // The net of the first object at the point that lies on the current layer and in a net.
    TNet* NetAtPoint(Coord X, Coord Y) const;
    bool SeveralNetsAtStart() const;
    // The board distance of Pixels screen pixels in the view.
    Coord PixelsToCoord(Integer Pixels) const;

    TBoard* GetBoard() const { return Board; }
    IPCBGraphicalViewInterface* GetView() const { return View.Get(); }
    TConnection* GetTempConnection() const { return TempConnection.get(); }
    TRouteCluster* GetCluster() const { return Cluster.get(); }
    TManualRouterEventHandler* GetHandler() const { return Handler; }
    const std::vector<std::unique_ptr<TRouteCluster>>& GetCommitted() const { return Committed; }
    const std::vector<std::unique_ptr<TManualRouterEventHandler>>& GetHandlers() const { return Handlers; }
    TNet* GetNet() const { return Net; }
    TPushShoveEngine* GetPushShove() const { return PushShove.get(); }
    Coord GetStartX() const { return StartX; }
    Coord GetStartY() const { return StartY; }

protected:
    TManualRouterEventHandler* FindHandler(std::string_view Name) const;
    void ChooseConnectionBack();

    TBoard* Board;
    platform::ComPtr<IPCBGraphicalViewInterface> View;
    std::unique_ptr<TPushShoveEngine> PushShove;
    std::vector<std::unique_ptr<TManualRouterEventHandler>> Handlers;
    std::vector<std::unique_ptr<TRouteCluster>> Committed;
    TNet* Net = nullptr;
    std::unique_ptr<TConnection> TempConnection;
    TConnection* ChosenConnection = nullptr;
    bool ChosenRemoved = false;  // the chosen ratsnest line is off the board while routed
    Coord StartX = 0, StartY = 0;
    TLayer StartLayer = eTopLayer;
    std::unique_ptr<TRouteCluster> Cluster;
    TManualRouterEventHandler* Handler = nullptr;
    std::vector<TConnection*> Candidates;
};

// The router's temporary ratsnest line of the cluster's route; nil when it has none. A
// cluster without a router is a programming error.
TConnection* GetClusterConnection(const TRouteCluster& Cluster);
// Puts the cluster's primitives and via into the cluster's net (nothing without one).
void AssignNetToCluster(TRouteCluster& Cluster);

// The ManualRoute command on a board view: the constraints from the parameters, one router
// run, the settings saved at the end. False without a view.
bool RunManualRoute(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Parameters);

// PlaceSplitPlane: the split plane is drawn as a route on the current plane layer. Without a
// plane in the stack, or with another current layer, an error says so and nothing is placed.
bool RunPlaceSplitPlane(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Parameters);

// Registers ManualRoute and PlaceSplitPlane with the editing commands (module start-up, before they are
// installed).
void InstallManualRouteUnit();

}  // namespace trazelle
