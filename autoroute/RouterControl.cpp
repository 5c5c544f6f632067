#include "autoroute/RouterControl.h"

#include "autoroute/BoardImport.h"
#include "autoroute/MapBuild.h"
#include "autoroute/MapBuildSteps.h"
#include "autoroute/PassDispatcher.h"
#include "autoroute/PassParameters.h"
#include "autoroute/PickRule.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/Strategies.h"
#include "autoroute/Traces.h"
#include "model/base/MessageBoxes.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Clock.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "rules/RoomRules.h"
#include "rules/Rule.h"
#include "rules/RuleScopes.h"
#include "services/autoroute/RouterDialogServices.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/MessageListServices.h"
#include "services/server/StatusBarServices.h"
#include "tools/nets/NetAnalyzer.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace trazelle::autoroute {

TAutorouter* CurrentAutorouter = nullptr;

namespace {

constexpr Integer SnapGrid = 20;
constexpr std::uint64_t PollInterval = 500;

constexpr std::array<const char*, 13> ActionNames{"Setup",   "Pause",      "Restart",   "Stop", "Start",
                                                  "Guide",   "Connection", "Component", "Area", "Border",
                                                  "ToMouse", "Net",        "Room"};

bool IsRoutableLayer(Integer Layer) { return IsSignalLayer(Layer) || Layer == eKeepOutLayer || Layer == eMultiLayer; }

// The copper the router rebuilds: free tracks and vias on the routing, keep-out and multi-layer.
// The pieces of a poured polygon stay: the pour makes them again, and they keep its order.
bool IsRoutableCopper(const TPrimitive& P) {
    return (P.ObjectId == eTrackObject || P.ObjectId == eViaObject) && IsRoutableLayer(P.Layer) && !P.GetInPolygon() &&
           !IsFixedRouterObstacle(P);
}

using TSignature = std::vector<std::array<Integer, 5>>;

TSignature SignatureOf(const TTrace& T) {
    TSignature S;
    S.reserve(static_cast<std::size_t>(T.GetCornerCount()));
    for (Integer I = 0; I < T.GetCornerCount(); ++I) {
        const TCorner& C = *T.GetCorner(I);
        S.push_back({C.X, C.Y, C.Layer, C.Width, C.Via ? 1 : 0});
    }
    return S;
}

// The signature of the same route walked from its other end: the positions and vias reversed,
// each segment's layer and width moved to its new first corner.
TSignature Reversed(const TSignature& S) {
    TSignature R(S.size());
    const std::size_t N = S.size();
    for (std::size_t I = 0; I < N; ++I) {
        const auto& From = S[N - 1 - I];
        R[I] = {From[0], From[1], 0, 0, From[4]};
        if (I + 1 < N) {
            R[I][2] = S[N - 2 - I][2];
            R[I][3] = S[N - 2 - I][3];
        }
    }
    return R;
}

// Whether the trace is the imported route, in either direction.
bool SameRoute(const TTrace& T, const TSignature& Imported) {
    const TSignature S = SignatureOf(T);
    return S == Imported || Reversed(S) == Imported;
}

std::string DocumentName(const TBoard& Board) {
    std::string Name;
    Board.GetFileName(Name);
    const std::size_t Cut = Name.find_last_of("\\/:");
    return Cut == std::string::npos ? Name : Name.substr(Cut + 1);
}

// Whole units of the amount, written with the singular or plural word ("1 Hour ", "2 Hours ").
void AppendUnit(std::string& Text, std::int64_t Count, const char* One, const char* Many) {
    Text += std::to_string(Count);
    Text += Count == 1 ? One : Many;
}

void AnnounceAdded(TBoard& Board, TPrimitive* P) {
    TPrimitiveMembership M;
    M.Primitive = P;
    M.InNet = P->GetInNet();
    M.InComponent = P->GetInComponent();
    M.InPolygon = P->GetInPolygon();
    M.InDimension = P->GetInDimension();
    M.InCoordinate = P->GetInCoordinate();
    DispatchPCBEvent(&Board, nullptr, TPCBEventCode::PrimitiveAddedOrRemoved, P);
    DispatchPCBEvent(&Board, nullptr, TPCBEventCode::PrimitiveAddedOrRemovedDetail, &M);
}

}  // namespace

Byte AutoRouteActionCode(std::string_view Name) {
    const std::string Trimmed = platform::Trim(Name);
    for (std::size_t I = 0; I < ActionNames.size(); ++I)
        if (platform::SameText(Trimmed, ActionNames[I])) return static_cast<Byte>(I);
    return raStart;
}

TRAZELLE_HOOK_SLOT_DEFINE(TRouterHostHooks, RouterHostHooks)

double RouterNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() / 86400.0;
}

std::string FormatRouteDuration(double From, double To) {
    // whole milliseconds first, so that a time of exactly one hour is not read as a hair less
    const double Seconds = std::max(0.0, (To - From) * 86400.0);
    std::int64_t Rest = static_cast<std::int64_t>(std::floor(Seconds * 1000.0 + 0.5)) / 1000;
    std::string Text;
    const std::int64_t Hours = Rest / 3600;
    Rest %= 3600;
    if (Hours > 0) AppendUnit(Text, Hours, " Hour ", " Hours ");
    const std::int64_t Minutes = Rest / 60;
    Rest %= 60;
    if (Minutes > 0) AppendUnit(Text, Minutes, " Minute ", " Minutes ");
    AppendUnit(Text, Rest, " Second", " Seconds");
    return Text;
}

// ---- Messages ------------------------------------------------------------------------------------

void PostRouterMessage(std::string_view Class, std::string_view Text, bool Replace) {
    TMessageListServices& Host = MessageListServices();
    if (!Host.WorkspaceExists()) return;
    THostMessage M;
    M.Class = Class;
    M.Text = Text;
    M.Source = "Zelta";
    M.Document = CurrentAutorouter ? CurrentAutorouter->BoardFileName : std::string();
    M.ImageIndex = 75;
    M.Replace = Replace;
    Host.AddMessage(M);
}

void PostStatusMessage(std::string_view Text) { PostRouterMessage(RoutingStatusClass, Text, true); }

// ---- The control object --------------------------------------------------------------------------

TAutorouter::TAutorouter(TBoard& ABoard, bool ARecordTestResults, Byte AAction)
    : Board(&ABoard), Action(AAction), RecordTestResults(ARecordTestResults) {
    BoardFileName = DocumentName(ABoard);
    ResetRouterSettingsState();
    RouterRun.Board = &ABoard;
    Scope = std::make_unique<TRouterRunScope>(RouterRun);
    Path.ResetPathGlobals();
    // a moved via is kept only when the route's quality is not worse
    ViaStraightener.UseQuality(Quality);
    Walk.Pusher = &Push;
    Walk.AbortFlags = &AbortFlags;
    Vias.Pusher = &Push;
    Vias.Walk = &Walk;
    Vias.AbortFlags = &AbortFlags;
    Vias.Poll = [] { return PollRouterMessages(); };
    PassParameters = {};
    CurrentPassName.clear();
    PickRule = std::make_unique<TPickRule>(*this);
}

TPathGrids TAutorouter::PathGrids() const {
    return {Geometry.Grids.MinimumGrid, Geometry.Grids.RoutingChannel, Geometry.Grids.RoutingGrid};
}

TAutorouter::~TAutorouter() {
    // whatever a failed run left: the board gets its copper back and the robots their events
    try {
        if (CopperLifted) RestoreBoard();
        if (!Disabled.empty()) AnnounceRoutedCopper();
    } catch (...) {}
    FreeScratchPrimitives();
    ReleaseStaticPrimitives(RouterRun);
    ClearConnections();
    Scope.reset();
    ResetRouterSettingsState();
}

void TAutorouter::SnapCoordinatesToGrid() {
    const auto Snap = [](Coord& V) { V = RoundToGrid(V, SnapGrid); };
    const auto OnGrid = [](std::initializer_list<Coord> Values) {
        for (Coord V : Values)
            if (V % SnapGrid != 0) return false;
        return true;
    };
    std::vector<TPrimitive*> Off;
    Board->ForEachPad([&](TPrimitive* P) {
        if (!OnGrid({P->GetX(), P->GetY()})) Off.push_back(P);
    });
    // the pieces of a poured polygon are the pour's, made again with it
    Board->ForEachTrack([&](TPrimitive* P) {
        const auto* T = static_cast<const TTrack*>(P);
        if (P->ObjectId == eTrackObject && !P->GetInPolygon() && !OnGrid({T->X1, T->Y1, T->X2, T->Y2}))
            Off.push_back(P);
    });
    Board->ForEachVia([&](TPrimitive* P) {
        if (!OnGrid({P->GetX(), P->GetY()})) Off.push_back(P);
    });
    Board->ForEachFill([&](TPrimitive* P) {
        const auto* F = static_cast<const TFill*>(P);
        if (!OnGrid({F->X1, F->Y1, F->X2, F->Y2})) Off.push_back(P);
    });
    // each through the modify bracket, so that the indexes and the undo follow
    for (TPrimitive* P : Off) {
        P->BeginModify();
        switch (P->ObjectId) {
            case ePadObject: Snap(static_cast<TPad*>(P)->X), Snap(static_cast<TPad*>(P)->Y); break;
            case eViaObject: Snap(static_cast<TVia*>(P)->X), Snap(static_cast<TVia*>(P)->Y); break;
            case eTrackObject: {
                auto* T = static_cast<TTrack*>(P);
                Snap(T->X1), Snap(T->Y1), Snap(T->X2), Snap(T->Y2);
                break;
            }
            case eFillObject: {
                auto* F = static_cast<TFill*>(P);
                Snap(F->X1), Snap(F->Y1), Snap(F->X2), Snap(F->Y2);
                break;
            }
            default: break;
        }
        P->EndModify();
    }
}

void TAutorouter::DisableRobots() {
    // The robots are told nothing from here until the run ends: the board they know is the one
    // the restore gives back, with the routed copper announced.
    if (TEventRouter* Router = EventRouter())
        for (Integer I = 0; I < Router->GetRobotsCount(); ++I)
            if (TRobot* R = Router->GetRobotAt(I); R && R->Enabled && R->Name != "EventRouter.EventHandlers") {
                R->Enabled = 0;
                Disabled.push_back(R);
            }
}

void TAutorouter::LiftRoutableCopper() {
    if (Disabled.empty()) DisableRobots();
    Lifted.clear();
    const auto Collect = [&](TPrimitive* P) {
        if (!IsRoutableCopper(*P)) return;
        const auto It = RouterRun.CopperConnection.find(P);
        Lifted.push_back({P, It == RouterRun.CopperConnection.end() ? SmallInt{0} : It->second});
    };
    Board->ForEachTrack(Collect);
    Board->ForEachVia(Collect);
    // the order of every list the lift touches, for the restore
    ListOrders.clear();
    std::array<bool, TBoard::LayerCount> TrackLayers{};
    bool AnyVia = false;
    for (const TLifted& L : Lifted) {
        if (L.Object->ObjectId == eViaObject)
            AnyVia = true;
        else if (L.Object->Layer < TBoard::LayerCount)
            TrackLayers[L.Object->Layer] = true;
    }
    const auto KeepOrder = [&](TPrimitive* Head) {
        std::vector<TPrimitive*> Order;
        for (TPrimitive* P = Head; P; P = P->Next) Order.push_back(P);
        ListOrders.push_back(std::move(Order));
    };
    for (Integer L = 1; L < TBoard::LayerCount; ++L)
        if (TrackLayers[static_cast<std::size_t>(L)]) KeepOrder(Board->Tracks[static_cast<std::size_t>(L)]);
    if (AnyVia) KeepOrder(Board->Vias);
    for (const TLifted& L : Lifted) Board->RemovePrimitive(L.Object);
    CopperLifted = true;
    Unchanged.assign(static_cast<std::size_t>(RouterRun.ConnectionCount) + 1, true);
    for (Integer I = 1; I <= RouterRun.ConnectionCount; ++I)
        if (TTrace* T = GetConnection(I)) T->AddShadowsToBoard();
}

void TAutorouter::RestoreBoard() {
    // A connection that no pass changed gets its own copper back; the shadows of a changed one
    // stay as the routed copper, and the copper it replaces goes when the robots are told.
    Routed.clear();
    Replaced.clear();
    for (Integer I = 1; I <= RouterRun.ConnectionCount; ++I) {
        TTrace* T = GetConnection(I);
        if (!T) continue;
        const bool Same =
            static_cast<std::size_t>(I) < Imported.size() && SameRoute(*T, Imported[static_cast<std::size_t>(I)]);
        Unchanged[static_cast<std::size_t>(I)] = Same;
        if (Same) {
            T->RemoveShadowsFromBoard();
        } else {
            std::vector<TTrack*> Tracks;
            std::vector<TVia*> Vias;
            T->CollectShadowTracks(Tracks);
            T->CollectShadowVias(Vias);
            for (TPrimitive* P : Tracks)
                if (P->GetInBoard()) Routed.push_back(P);
            for (TPrimitive* P : Vias)
                if (P->GetInBoard()) Routed.push_back(P);
        }
        // the connection lines stand in the board again once the nets are analysed
        for (Integer K = 0; K < T->GetCornerCount(); ++K)
            if (TCorner* C = T->GetCorner(K); C->ConnectionInBoard) {
                Board->RemovePrimitive(static_cast<TPrimitive*>(C->ShadowConnection));
                C->ConnectionInBoard = false;
            }
    }
    for (const TLifted& L : Lifted) {
        Board->AddPrimitive(L.Object);
        if (L.Connection > 0 && !Unchanged[static_cast<std::size_t>(L.Connection)]) Replaced.push_back(L.Object);
    }
    // the lists in their old order (each object relinked at the head, the last first), so that
    // a run that routed nothing leaves the board as it found it
    for (const std::vector<TPrimitive*>& Order : ListOrders)
        for (auto It = Order.rbegin(); It != Order.rend(); ++It)
            if ((*It)->GetInBoard()) Board->RelinkPrimitive(*It);
    ListOrders.clear();
    Lifted.clear();
    CopperLifted = false;
}

void TAutorouter::AnnounceRoutedCopper() {
    for (TRobot* R : Disabled) R->Enabled = 1;
    Disabled.clear();
    for (TPrimitive* P : Routed) AnnounceAdded(*Board, P);
    for (TPrimitive* P : Replaced) {
        Board->RemovePrimitive(P);
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
    }
    Routed.clear();
    Replaced.clear();
}

TRAZELLE_HOOK_SLOT_DEFINE(TMapBuildHooks, MapBuildHooks)

void TAutorouter::SetMapProgress(Integer Percent) {
    MapProgress = Percent;
    if (MapBuildHooks().Progress) MapBuildHooks().Progress(*this, Percent);
}

void TAutorouter::FreeRoutingMap() {
    // the path's nodes point into the map
    Path.ClearPathNodes();
    Path.Context = nullptr;
    FreeDensityMap(*this);
    ResetConflictState(*this);
    // the push records live in the map's heap
    Push.FreePushRecords();
    Map.reset();
    MapBuilt = false;
}

bool TAutorouter::CreateTopologyMap(bool Force) {
    SetStatusPaneText(2, "Creating topology map");
    if (PollRouterMessages() || (AbortFlags & afStopRequested)) return false;
    // a board without connections has nothing to map
    if (RouterRun.ConnectionCount == 0) return false;
    if (Geometry.Layers.MappedCount == 0 && !SetupGeometry()) return false;
    // a triangulated map serves both requests, a lattice-only one only the first
    if (MapBuilt && Map && (!Force || Map->Triangulated)) return true;
    RouterCheckpoint(9501599);
    if (MapBuildHooks().BeforeBuild) MapBuildHooks().BeforeBuild(*this);
    FreeRoutingMap();
    Map = std::make_unique<TRoutingMap>();
    Map->DatabaseGrid = Parameters.DatabaseGrid > 0 ? Parameters.DatabaseGrid : 20;
    ContentionCount = 0;
    ViaCount = 0;
    TMapBuildInputs Inputs;
    Inputs.Run = &RouterRun;
    Inputs.Geometry = &Geometry;
    Inputs.AbortFlags = &AbortFlags;
    Inputs.Poll = [] { return PollRouterMessages(); };
    Inputs.X1 = RouterRun.Units.MinX;
    Inputs.Y1 = RouterRun.Units.MinY;
    Inputs.X2 = RouterRun.Units.MaxX;
    Inputs.Y2 = RouterRun.Units.MaxY;
    Inputs.ReversedOrder = MapAlternation;
    Inputs.Retrying = MapAttempt > 1;
    Inputs.Router = this;
    Inputs.Progress = [this](Integer Percent) { SetMapProgress(Percent); };
    MapRepaired = false;
    bool Built = BuildRoutingMap(*Map, Inputs, Force);
    RouterCheckpoint(9501598);
    if (Built) {
        // the objects go in within a level of the tentative routes that is kept whatever the
        // outcome: what mapping them changed in the connections stands
        TAlternateLevel Level(Alternates);
        Built = MapAllObjects(*Map, Inputs);
        Level.Keep();
    }
    MapRepaired = Map->Repaired;
    ViaCount = Map->RoutedVias;
    if (Built && InjectedMapFailures > 0) {
        --InjectedMapFailures;
        AbortFlags |= afEngineFailure;
        Built = false;
    }
    if (Built) {
        // every edge priced by its layer's direction costs
        DirectionCosts = TDirectionCosts{};
        AttachRouterCoreCosts(*this);
        // Every layer's working direction: a board whose routing-layer rule leaves no layer to
        // route gets a map but no run (PrepareRouting refuses it); that is no build failure.
        const bool Wide = RouterRun.Units.MaxX - RouterRun.Units.MinX >= RouterRun.Units.MaxY - RouterRun.Units.MinY;
        LayerDirectionsAssigned = AssignLayerDirections(Geometry.Layers, Wide, [] { return PollRouterMessages(); });
        DirectionCosts.RefreshPotentialVias = Geometry.Layers.RefreshPotentialVias;
        Built = SetupLayerDirectionCosts(Geometry.Layers, Parameters.CurrentCosts, Geometry.Grids.RoutingPitch,
                                         DirectionCosts, [] { return PollRouterMessages(); }) &&
                ApplyLayerDirectionsToMap(*Map, DirectionCosts);
        if (Built) FindPotentialVias(*this, *Map);
    }
    if (Built && CheckMapStructure) {
        MapFaults = CheckRoutingMap(*Map);
        if (!MapFaults.empty()) {
            RouterWarning(9501590);
            AbortFlags |= afEngineFailure;
            Built = false;
        }
    }
    if (!Built || AbortFlags) {
        FreeRoutingMap();
        return false;
    }
    RouterCheckpoint(9501597);
    ViaStraightener.MinimumGrid = Geometry.Grids.MinimumGrid;
    ViaStraightener.ViaGrid = Geometry.Grids.ViaGrid;
    ViaStraightener.Costs = &DirectionCosts;
    ViaStraightener.AbortFlags = &AbortFlags;
    SetMapProgress(100);
    MapBuilt = true;
    if (MapBuildHooks().AfterBuild) MapBuildHooks().AfterBuild(*this);
    return true;
}

bool TAutorouter::RebuildTopologyMap() {
    ++MapRebuilds;
    SetStatusPaneText(2, "Rebuilding topology map");
    bool Result = false;
    for (MapAttempt = 1; MapAttempt <= 10; ++MapAttempt) {
        if (MapBuilt && Map && !(AbortFlags & afEngineFailure)) {
            Result = true;
            break;
        }
        AbortFlags &= ~afEngineFailure;
        if (AbortFlags & afStopRequested) {
            FreeRoutingMap();
            Result = true;
            break;
        }
        MapAlternation = !MapAlternation;
        FreeRoutingMap();
        if (CreateTopologyMap(true)) {
            // the new map's edges carry no escape marks yet: every pad's way out is found again
            Escapes.ScanComponentPads();
            Result = true;
            break;
        }
        // a failure that comes back on a retry that repaired nothing will not go away
        if ((AbortFlags & afEngineFailure) && MapAttempt > 1 && !MapRepaired) break;
    }
    MapAttempt = 0;
    return Result;
}

bool TAutorouter::SetupGeometry() {
    TGridInputs Inputs;
    if (TVia* Template = FindViaTemplate(eTopLayer, eBottomLayer, nullptr)) Inputs.ViaTemplateSize = Template->Diameter;
    if (!SetupRouterGeometry(RouterRun, Parameters, Gate, Inputs, Geometry)) return false;
    Quality.MinimumGrid = Geometry.Grids.MinimumGrid;
    Quality.ViaGrid = Geometry.Grids.ViaGrid;
    Quality.PreferredViaGrid = Geometry.Grids.PreferredViaGrid;
    Quality.Costs = &DirectionCosts;
    return true;
}

void TAutorouter::UpdatePreferredGrid() {
    const Integer Before = Settings.PreferredGrid;
    Settings.PreferredGrid = 0;
    // the grid set-up settles the routing channel (also when a later step of it fails); a board
    // without connections has none
    if (Geometry.Layers.MappedCount == 0 && RouterRun.ConnectionCount > 0) SetupGeometry();
    Settings.PreferredGrid = Geometry.Grids.RoutingChannel;
    // a settings file that cannot be written costs the run nothing
    if (Settings.PreferredGrid != Before) WriteRouterSettings(Settings);
}

bool TAutorouter::PrepareSettingsStep() {
    // a board without connections has said so already and has nothing to map
    if (RouterRun.ConnectionCount > 0) PrepareRouterRun(RouterRun, Parameters, Gate);
    NormaliseRouterUnits(RouterRun.Units);
    ReadRouterSettings(Settings);
    UpdatePreferredGrid();
    if (AbortFlags & afStopRequested) return false;
    if (CreateTopologyMap(true)) return true;
    return (AbortFlags & afEngineFailure) && RebuildTopologyMap() && MapBuilt;
}

bool TAutorouter::PrepareRouting(bool Full) {
    if (!PrepareRouterRun(RouterRun, Parameters, Gate)) return false;
    Gate.StartTick = platform::GetTickCount64();
    TotalRunTime = PassTime = ConnectionTime = 0;
    PassCounter = 0;
    if (!MapBuilt || Full) {
        if (PollRouterMessages()) return false;
        if (!SetupGeometry()) return false;
        if (!CreateTopologyMap(Full)) return false;
        if (PollRouterMessages()) return false;
    }
    // a full preparation needs a layer to route in a direction
    if (Full && !LayerDirectionsAssigned) return false;
    LayerCostsApplied = true;
    return true;
}

bool TAutorouter::InitialiseRouterRun() {
    if (!RouterRun.Units.DesignLoaded || Running) return false;
    SetStatusPaneText(2, "Initializing Zelta...");
    SetStatusPaneText(3, "");
    const bool Ready = PrepareRouting(true);
    SetStatusPaneText(2, "");
    SetStatusPaneText(3, "");
    if (Ready) return true;
    if (RecordTestResults && TestInfo)
        TestInfo->InitialiseFailed = true;
    else
        ShowError("Unable to initialize");
    return false;
}

void TAutorouter::RunStrategy(const TZeltaStrategy& Strategy) {
    SetPassParameterDefaults();
    ResetFanoutParameters();
    for (const std::string& Pass : Strategy.Passes) DispatchPass(*this, Pass);
}

Integer TAutorouter::RouteConnections(bool SelectedOnly) {
    if (!PrepareRouterRun(RouterRun, Parameters, Gate)) return 4;
    AbortFlags = 0;
    TotalRunTime = PassTime = 0;
    TimeLimit = 525600;
    RunPhase = 10002;
    Integer Result = 3;
    if (!PollRouterMessages()) {
        bool Ready = CreateTopologyMap(true);
        bool Rebuilt = false;
        if (!Ready && (AbortFlags & afEngineFailure) && !(AbortFlags & afStopRequested)) {
            Rebuilt = true;
            Ready = RebuildTopologyMap() && MapBuilt;
        }
        if (!Ready) {
            Result = AbortFlags & afStopRequested ? 3 : 4;
            if (Result == 4)
                ShowInformation(Rebuilt ? "Unable to prepare board for routing"
                                        : "Problem preparing board for routing");
        } else if (!(AbortFlags & afStopRequested)) {
            if (SelectedOnly)
                RouteSelectedConnections(*this);
            else if (TZeltaStrategy* Strategy = Board->GetAutorouterStrategy())
                RunStrategy(*Strategy);
        }
    }
    RunPhase = 0;
    PollRouterMessages();
    NormaliseRouterUnits(RouterRun.Units);
    TotalRunTime = 0;
    return Result;
}

void TAutorouter::RouteEnabledConnections(bool SelectedOnly) {
    Running = true;
    RouteConnections(SelectedOnly);
    SetAllRouterNetsEnabled(true);
    Running = false;
    Paused = false;
}

void TAutorouter::AutoRouteAll() {
    if (!CheckRouterReady() || CheckRouterBusy() || !InitialiseRouterRun()) return;
    SetAllRouterNetsEnabled(true);
    RouteEnabledConnections(false);
}

namespace {

TZeltaStaticPrimitive* EndOf(const TTrace& T, Integer End) {
    return dynamic_cast<TZeltaStaticPrimitive*>(End == 0 ? T.StartPin : T.EndPin);
}

bool EndWithin(const TTrace& T, Integer End, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    const TZeltaStaticPrimitive* P = EndOf(T, End);
    return P && P->GetX() >= X1 && P->GetX() <= X2 && P->GetY() >= Y1 && P->GetY() <= Y2;
}

// The pick mode of an object to change, as the view's own picks use.
constexpr Integer PickToChange = 2;

// The layers a connection is chosen on: those the view shows and the connection layer, where
// the connection lines lie and which a plain pick in the view does not look at.
LayerSet ConnectionPickLayers(IPCBGraphicalViewInterface* View) {
    if (!View) return LayerSet::All();
    LayerSet Layers;
    for (Integer L = 1; L <= eMultiLayer; ++L)
        if (View->GetLayerShown(L)) Layers.Include(L);
    Layers.Include(eConnectLayer);
    return Layers;
}

// The room the user points at, asked again while the object there is no room; nil when the
// user cancels.
TConfinementConstraint* ChooseRoomToRoute(TChooseLocationServices& Choose, IPCBGraphicalViewInterface* View) {
    for (;;) {
        Coord X, Y;
        if (!Choose.ChooseLocation(View, "Choose the room to route.", X, Y)) return nullptr;
        TPrimitive* Picked = Choose.ObjectAtPoint(View, X, Y, LayerSet::All(), ObjectBit(eRuleObject));
        if (auto* Room = dynamic_cast<TConfinementConstraint*>(AsRule(Picked))) return Room;
    }
}

// Exactly the unlocked components of the room's scope are selected.
void SelectRoomComponents(TBoard& Board, TConfinementConstraint& Room) {
    Board.ForEachObject([](TPrimitive* C) { C->SetSelected(false); }, ObjectBit(eComponentObject),
                        LayerSet::Range(1, 75), 0);
    std::vector<TPrimitive*> Members;
    CollectComponentsInRoomScope(Board, Room, Members);
    for (TPrimitive* C : Members) C->SetSelected(true);
}

}  // namespace

void TAutorouter::AutoRouteChosen() {
    if (!CheckRouterReady() || CheckRouterBusy() || !InitialiseRouterRun()) return;
    TChooseLocationServices& Choose = ChooseLocationServices();
    const bool ByArea = Action == raArea;
    const char* Pane2 = Action == raConnection  ? "Click on connection to autoroute"
                        : Action == raNet       ? "Click on net to autoroute"
                        : Action == raComponent ? "Click on component to autoroute"
                        : Action == raRoom      ? "Click on Room to Autoroute"
                                                : "Select area to autoroute";
    const char* Prompt = Action == raConnection ? "Choose the connection to route."
                         : Action == raNet      ? "Choose the net to route."
                                                : "Choose the component to route.";
    SetStatusPaneText(2, Pane2);
    SetStatusPaneText(3, ByArea ? "AutoRouteArea" : "AutoRouteOne");
    for (;;) {
        // the connections the choice names; every other one stays out of the routing
        std::function<bool(const TTrace&)> Takes;
        // a room's outline stands in the board as keep-out while its connections route
        std::optional<TRoomKeepoutOutline> Outline;
        if (Action == raRoom) {
            TConfinementConstraint* Room = ChooseRoomToRoute(Choose, View);
            if (!Room) break;
            Outline.emplace(*Board, *Room);
            SelectRoomComponents(*Board, *Room);
            Takes = [](const TTrace& T) {
                const TComp* A = T.GetEndComponent(0);
                const TComp* B = T.GetEndComponent(1);
                return A && B && A->GetSelected() && B->GetSelected();
            };
        } else if (ByArea) {
            Coord X1, Y1, X2, Y2;
            if (!Choose.ChooseRectangleByCorners(View, "Choose the first corner of the area to route",
                                                 "Choose the second corner of the area to route", X1, Y1, X2, Y2))
                break;
            X1 -= 101, Y1 -= 101, X2 += 101, Y2 += 101;
            Takes = [=](const TTrace& T) { return EndWithin(T, 0, X1, Y1, X2, Y2) && EndWithin(T, 1, X1, Y1, X2, Y2); };
        } else {
            Coord X, Y;
            if (!Choose.ChooseLocation(View, Prompt, X, Y)) break;
            const ObjectSet Objects = Action == raComponent ? ObjectBit(eComponentObject) : AllObjects;
            TPrimitive* Picked =
                Action == raConnection && Board
                    ? Choose.PickObjectAtPoint(*Board, View, PickToChange, ConnectionPickLayers(View), Objects, X, Y)
                    : Choose.ObjectAtPoint(View, X, Y, LayerSet::All(), Objects);
            if (Action == raConnection) {
                const TZeltaPrimitive* Tag = Picked ? static_cast<TZeltaPrimitive*>(Picked->RouterLink) : nullptr;
                Takes = [=](const TTrace& T) {
                    return Picked && Picked->ObjectId == eConnectionObject &&
                           Tag == static_cast<const TZeltaPrimitive*>(&T);
                };
            } else if (Action == raNet) {
                TNet* Net =
                    Picked ? (Picked->ObjectId == eNetObject ? static_cast<TNet*>(Picked) : Picked->Net) : nullptr;
                Takes = [=](const TTrace& T) { return Net && T.Net == Net; };
            } else {
                const void* Part = Picked && Picked->ObjectId == eComponentObject ? Picked : nullptr;
                Takes = [=](const TTrace& T) {
                    return Part && (static_cast<const void*>(T.GetEndComponent(0)) == Part ||
                                    static_cast<const void*>(T.GetEndComponent(1)) == Part);
                };
            }
        }
        SetAllRouterNetsEnabled(false);
        ChosenCount = 0;
        for (Integer I = 1; I <= RouterRun.ConnectionCount; ++I)
            if (TTrace* T = GetConnection(I); T && Takes(*T)) {
                T->TraceFlags &= ~tfExcluded;
                ++ChosenCount;
            }
        RouteEnabledConnections(true);
        if (ByArea) SetStatusPaneText(2, "Select another area");
    }
    SetAllRouterNetsEnabled(true);
    SetStatusPaneText(2, "");
    SetStatusPaneText(3, "");
}

void TAutorouter::PostPassStarted(std::string_view Name) {
    PassStartTime = RouterNow();
    PassName = Name;
    PostRouterMessage(ZeltaEventClass, "Starting " + PassName, false);
}

void TAutorouter::PostPassCompleted(std::string_view Name) {
    PostRouterMessage(ZeltaEventClass,
                      "Completed " + std::string(Name) + " in " + FormatRouteDuration(PassStartTime, RouterNow()),
                      false);
}

void TAutorouter::CountRoutedConnections() {
    // A plane net's connections are never routed as traces: the plane joins them once the pins
    // are fanned out to it. The map's completed count leaves them out, and so do these two
    // figures, or a board with a plane could never report all of its connections routed.
    TotalConnections = 0;
    RoutedCount = 0;
    const TNet* LastNet = nullptr;
    bool LastIsPlane = false;
    for (Integer I = 1; I <= RouterRun.ConnectionCount; ++I) {
        const TTrace* T = GetConnection(I);
        if (T && T->Net) {
            if (T->Net != LastNet) LastIsPlane = GetPlaneNetKind(T->Net) == 4;
            LastNet = T->Net;
            if (LastIsPlane) continue;
        }
        ++TotalConnections;
        if (T && T->IsFullyRouted()) ++RoutedCount;
    }
}

std::string TAutorouter::RoutingStatusText() const {
    // nothing to route counts as all routed
    const double Percent = TotalConnections > 0 ? RoutedCount * 100.0 / TotalConnections : 100.0;
    char Share[32];
    std::snprintf(Share, sizeof Share, "%.2f", Percent);
    std::string Text = std::to_string(RoutedCount) + " of " + std::to_string(TotalConnections) +
                       " connections routed (" + Share + "%) in " + FormatRouteDuration(StartTime, RouterNow());
    if (ContentionCount > 0) Text += " " + std::to_string(ContentionCount) + " contention(s)";
    return Text;
}

void TAutorouter::PostRoutingStatus() { PostStatusMessage(RoutingStatusText()); }

std::string TAutorouter::FinalReportText(Integer Contentions, Integer Failed) const {
    return "Routing finished  with " + std::to_string(Contentions) + " contentions(s). Failed to complete " +
           std::to_string(Failed) + " connection(s) in " + FormatRouteDuration(StartTime, RouterNow());
}

void TAutorouter::TakeBoardExtents() {
    // the routing boundary holds the keep-out box as well as the connections' box: a route may
    // leave the connections' box to get round the pads at its rim, as far as the board's outline
    if (RouterRun.KeepOutMinX > RouterRun.KeepOutMaxX || RouterRun.KeepOutMinY > RouterRun.KeepOutMaxY) return;
    ExtendBoardExtents(RouterRun.KeepOutMinX, RouterRun.KeepOutMinY);
    ExtendBoardExtents(RouterRun.KeepOutMaxX, RouterRun.KeepOutMaxY);
}

void TAutorouter::Run(IPCBGraphicalViewInterface* AView) {
    View = AView;
    StartTime = RouterNow();
    TestInfo = std::make_unique<TZeltaTestInfo>(Board, RecordTestResults, TestResultsFile);
    std::string Failure;
    try {
        AbortFlags = 0;
        FreeRoutingMap();
#if defined(TRAZELLE_TEST_HOOKS)
        CheckMapStructure = true;
#endif
        if (Parameters.GeneralDebug != 0) CheckMapStructure = true;
        SnapCoordinatesToGrid();
        // the import's removal of the connection lines is the run's own business too
        DisableRobots();
        TAdvancedRouteImporter(BoardFileName).Run(RouterRun, Geometry.Layers, Parameters);
        TakeBoardExtents();
        Imported.assign(static_cast<std::size_t>(RouterRun.ConnectionCount) + 1, TSignature{});
        for (Integer I = 1; I <= RouterRun.ConnectionCount; ++I)
            if (const TTrace* T = GetConnection(I)) Imported[static_cast<std::size_t>(I)] = SignatureOf(*T);
        CountRoutedConnections();
        LiftRoutableCopper();
        RuleScopes().CompileBoard(*Board);
        CreateScratchPrimitives();
        if (!CreateTopologyMap(false) && (AbortFlags & afEngineFailure)) RebuildTopologyMap();
        // every action prepares the run in full: the triangulated map
        PrepareSettingsStep();
        switch (Action) {
            case raStart: AutoRouteAll(); break;
            case raConnection:
            case raComponent:
            case raArea:
            case raNet:
            case raRoom: AutoRouteChosen(); break;
            default: break;
        }
        CountRoutedConnections();
    } catch (const std::exception& E) {
        TestInfo->Crashed = true;
        Failure = E.what();
    } catch (...) {
        TestInfo->Crashed = true;
        Failure = "unknown failure";
    }
    const Integer Contentions = ContentionCount;
    const Integer Failed = TotalConnections - RoutedCount;
    // the restore runs whatever happened above, and so does telling the robots
    try {
        FreeRoutingMap();
        FreeScratchPrimitives();
        if (CopperLifted) RestoreBoard();
        ReleaseStaticPrimitives(RouterRun);
        ClearConnections();
    } catch (const std::exception& E) {
        TestInfo->Crashed = true;
        if (Failure.empty()) Failure = E.what();
    }
    try {
        AnnounceRoutedCopper();
        CleanAllNets(*Board);
    } catch (const std::exception& E) {
        TestInfo->Crashed = true;
        if (Failure.empty()) Failure = E.what();
    }
    TestInfo->MapCrashCount = MapRebuilds;
    TestInfo.reset();
    PostRoutingStatus();
    if (!Failure.empty())
        PostRouterMessage(ZeltaEventClass, "Routing failed: " + Failure, false);
    else
        PostRouterMessage(ZeltaEventClass, FinalReportText(Contentions, Failed), false);
}

// ---- The front end -------------------------------------------------------------------------------

bool CheckRouterReady() {
    if (CurrentAutorouter && CurrentAutorouter->RouterRun.Units.DesignLoaded) return true;
    ShowError("No Design file loaded.");
    return false;
}

bool CheckRouterBusy() {
    if (!CurrentAutorouter || !CurrentAutorouter->Running) return false;
    ShowError("Router is busy.  Stop or Pause first");
    return true;
}

bool AutoRouteActionAvailable(Byte Action) {
    switch (Action) {
        case raPause:
        case raStop: return CurrentAutorouter && CurrentAutorouter->Running;
        case raRestart: return CurrentAutorouter && CurrentAutorouter->Paused;
        default: return !CurrentAutorouter;
    }
}

void RunAutoRoute(TBoard& Board, Byte Action, bool RecordTestResults, IPCBGraphicalViewInterface* View,
                  std::string_view ResultsFile) {
    // one run at a time: a command that reaches the module through the poll of a run (from the
    // view, a menu or a script) is refused, whatever the run is doing
    if (CurrentAutorouter) {
        ShowError("Router is busy.  Stop or Pause first");
        return;
    }
    ShowRouterSplash();
    RuleScopes().CompileBoard(Board);
    if (Action == raSetup) {
        RouterDialogServices().ShowSetupDialog(Board, "OK");
        return;
    }
    // Cancel ends here: nothing is made and nothing posted
    if (Action == raStart && !RecordTestResults && !RouterDialogServices().ShowSetupDialog(Board, "Route All")) return;
    TMessageListServices& Host = MessageListServices();
    if (Host.WorkspaceExists()) {
        Host.ClearMessages();
        Host.ClearCrossProbeTargets();
        PostRouterMessage(ZeltaEventClass, "Routing Started ", false);
    }
    try {
        CurrentAutorouter = new TAutorouter(Board, RecordTestResults, Action);
        CurrentAutorouter->TestResultsFile = ResultsFile;
        CurrentAutorouter->Run(View ? View : Board.GetGraphicalView());
    } catch (...) {}
    try {
        delete CurrentAutorouter;
    } catch (...) {}
    CurrentAutorouter = nullptr;
    CloseRouterSplash(true);
    if (RecordTestResults && RouterHostHooks().EndHost) RouterHostHooks().EndHost(0);
}

void RequestRouterStop() {
    if (CurrentAutorouter) CurrentAutorouter->AbortFlags |= afStopRequested;
}

void AutoRouteStop() {
    if (!CurrentAutorouter) return;
    if (!CheckRouterReady()) return;
    RequestRouterStop();
    CurrentAutorouter->Paused = false;
    CurrentAutorouter->Running = false;
}

void AutoRoutePause() {
    if (CurrentAutorouter) CurrentAutorouter->Paused = !CurrentAutorouter->Paused;
}

void AutoRouteRestart() {
    if (!CurrentAutorouter) return;
    if (CurrentAutorouter->Paused) {
        CurrentAutorouter->Paused = false;
        return;
    }
    // a run in progress cannot start another; the front end refuses it
    if (CheckRouterReady()) ShowError("Router is already running");
}

namespace {
bool SplashShownOnce = false;
bool SplashOpen = false;
std::uint64_t SplashTick = 0;
}  // namespace

void ShowRouterSplash() {
    if (SplashShownOnce) return;
    SplashShownOnce = true;
    if (!RouterHostHooks().ShowStartupPicture) return;
    RouterHostHooks().ShowStartupPicture("Zelta.BMP");
    SplashOpen = true;
    SplashTick = platform::GetTickCount64();
}

void CloseRouterSplash(bool Now) {
    if (!SplashOpen || (!Now && platform::GetTickCount64() - SplashTick < 2000)) return;
    SplashOpen = false;
    if (RouterHostHooks().HideStartupPicture) RouterHostHooks().HideStartupPicture();
}

void ResetRouterSplash() { SplashShownOnce = SplashOpen = false; }

bool PollRouterMessages() {
    CloseRouterSplash(false);
    TAutorouter* A = CurrentAutorouter;
    if (!A) return false;
    const std::uint64_t Now = platform::GetTickCount64();
    if (static_cast<std::int64_t>(Now - A->LastPollTick) > static_cast<std::int64_t>(PollInterval)) {
        A->PostRoutingStatus();
        if (RouterHostHooks().ProcessMessages) RouterHostHooks().ProcessMessages();
        A->LastPollTick = Now;
    }
    // a pause holds the run here until Restart or Stop arrives through the messages
    while (CurrentAutorouter == A && A->Paused && A->AbortFlags == 0) {
        if (!RouterHostHooks().WaitMessage) break;
        RouterHostHooks().WaitMessage();
    }
    return A->AbortFlags != 0;
}

}  // namespace trazelle::autoroute
