// The autorouter's control object and its run: the AutoRoute process's actions, the one
// control object of a run in CurrentAutorouter, the board's preparation (grid snap, import, the
// routable copper lifted and the connections' shadows in its place) and its restore, the poll
// that keeps the user interface alive and lets Stop and Pause reach a running pass, and the
// reports to the host's message list ("Zelta Event" and "Routing Status") and status bar.
//
// The run builds the routing map of the board's pins and obstacles and runs the board's strategy
// through the pass dispatcher (autoroute/PassDispatcher.h); the single-object actions route their
// choice through RouteSelectedConnections. Setup and Start open the setup dialog
// (services/autoroute/RouterDialogServices.h) first.
#pragma once

#include "autoroute/ClearanceProbes.h"
#include "autoroute/ConnectionStart.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/DensityMap.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/PathClearing.h"
#include "autoroute/PathNodes.h"
#include "autoroute/PathThreader.h"
#include "autoroute/PatternRouting.h"
#include "autoroute/PinEscape.h"
#include "autoroute/PotentialVias.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouteLoop.h"
#include "autoroute/RouterParameters.h"
#include "autoroute/RouterRun.h"
#include "autoroute/RouterSettings.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/RoutingMap.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/TraceQuality.h"
#include "autoroute/ViaInsertion.h"
#include "model/base/BaseType.h"
#include "services/ServiceSlot.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {
class TBoard;
class TPrimitive;
class TRobot;
class TZeltaStrategy;
class IPCBGraphicalViewInterface;
}  // namespace trazelle

namespace trazelle::autoroute {

class TPickRule;

// The AutoRoute actions.
inline constexpr Byte raSetup = 0;
inline constexpr Byte raPause = 1;
inline constexpr Byte raRestart = 2;
inline constexpr Byte raStop = 3;
inline constexpr Byte raStart = 4;
inline constexpr Byte raGuide = 5;
inline constexpr Byte raConnection = 6;
inline constexpr Byte raComponent = 7;
inline constexpr Byte raArea = 8;
inline constexpr Byte raBorder = 9;
inline constexpr Byte raToMouse = 10;
inline constexpr Byte raNet = 11;
inline constexpr Byte raRoom = 12;

// The code of an action's name (trimmed, without regard to case); Start for an empty or unknown
// name.
Byte AutoRouteActionCode(std::string_view Name);

// The bits of AbortFlags.
inline constexpr Cardinal afStopRequested = 1;
inline constexpr Cardinal afEngineFailure = 4;

class TAutorouter {
public:
    TAutorouter(TBoard& ABoard, bool ARecordTestResults, Byte AAction);
    ~TAutorouter();
    TAutorouter(const TAutorouter&) = delete;
    TAutorouter& operator=(const TAutorouter&) = delete;

    void Run(IPCBGraphicalViewInterface* AView);

    // ---- the steps of a run, public for the passes and the tests ----
    void SnapCoordinatesToGrid();
    // Every robot but the event router's own handlers is turned off until AnnounceRoutedCopper.
    void DisableRobots();
    // The routing boundary after the import: the keep-out box joined to the connections' box.
    void TakeBoardExtents();
    void LiftRoutableCopper();
    void RestoreBoard();
    void AnnounceRoutedCopper();
    // Builds the routing map (reused while it stands); false on a stop or a failed build, which
    // leaves no map.
    bool CreateTopologyMap(bool Force);
    // After map work that set the engine-failure bit: at most 10 new builds; false when they
    // all failed or a failure came back without repair.
    bool RebuildTopologyMap();
    void FreeRoutingMap();
    // The router's geometry, set up once a run (false when it cannot be).
    bool SetupGeometry();
    // The settings file read, the routing channel written back to it when it changed, and the
    // full routing map built (rebuilt after a failure); false when there is no map.
    bool PrepareSettingsStep();
    void UpdatePreferredGrid();
    bool InitialiseRouterRun();
    bool PrepareRouting(bool Full);
    Integer RouteConnections(bool SelectedOnly);
    void RouteEnabledConnections(bool SelectedOnly);
    void AutoRouteAll();
    // Connection, Net, Component, Area and Room: the user chooses, the chosen connections
    // route, until the choice is cancelled. A room's connections are those with both ends on
    // its components, which stay selected; its outline is keep-out while they route.
    void AutoRouteChosen();
    void RunStrategy(const TZeltaStrategy& Strategy);
    void PostPassStarted(std::string_view Name);
    void PostPassCompleted(std::string_view Name);
    void PostRoutingStatus();
    std::string RoutingStatusText() const;
    std::string FinalReportText(Integer Contentions, Integer Failed) const;
    void CountRoutedConnections();

    TBoard* Board;  // not owned
    Byte Action;
    bool RecordTestResults;
    std::unique_ptr<TZeltaTestInfo> TestInfo;
    // where a recording run writes its record (the settings folder's data file when empty)
    std::string TestResultsFile;
    // the values of the router settings file
    TRouterSettings Settings;
    double StartTime = 0;  // days
    Integer GivenUpCount = 0;
    Cardinal AbortFlags = 0;
    Integer AttemptLimit = 50;
    Cardinal RunPhase = 0;
    std::string EnginePassName;
    bool Running = false;
    bool Paused = false;
    bool DiagonalMoves = true;
    Byte RescanRequests = 0;
    Integer RoutedCount = 0, TotalConnections = 0;
    Integer PassCounter = 0;
    double PassTime = 0, TotalRunTime = 0, ConnectionTime = 0;
    double TimeLimit = 0;
    Integer ContentionCount = 0;
    Integer ViaCount = 0;
    IPCBGraphicalViewInterface* View = nullptr;
    bool FanoutDone = false;
    // the progress of the pass in hand, in percent
    Integer PassProgress = 0;
    // the stage of the fan-out pass in hand (1 to 4, 0 outside it)
    Integer FanoutStage = 0;
    // the window the fan-out search of one pin stays in; left as the last search set it
    Integer FanoutMinX = 0, FanoutMinY = 0, FanoutMaxX = 0, FanoutMaxY = 0;
    double PassStartTime = 0;
    std::string PassName;
    std::string BoardFileName;
    bool LayerCostsApplied = false;
    // The last map build settled the layers' working directions (some layer is routed).
    bool LayerDirectionsAssigned = false;
    bool MapBuilt = false;
    // the run's routing map, nil while none is built
    std::unique_ptr<TRoutingMap> Map;
    // the layers' direction costs that priced the map's edges
    TDirectionCosts DirectionCosts;
    // flipped before every rebuild: every second attempt maps the connections in reverse
    bool MapAlternation = false;
    Integer MapAttempt = 0;
    // the last build unrouted a piece of a trace that could not be mapped
    bool MapRepaired = false;
    Integer MapRebuilds = 0;
    // the debug switch: every build is checked for sound structure, the faults kept here
    bool CheckMapStructure = false;
    std::vector<std::string> MapFaults;
    // builds that are to fail as if the map work had broken (tests of the rebuild)
    Integer InjectedMapFailures = 0;
    // the map build's progress in percent (0 at its start, 100 when the map is ready)
    Integer MapProgress = 0;
    void SetMapProgress(Integer Percent);
    // the connections of the last choice of a single-object action
    Integer ChosenCount = 0;
    std::uint64_t LastPollTick = 0;

    // the state the router's units share, installed while the object lives
    TRouterRun RouterRun;
    TRouterParameters Parameters;
    TRunGate Gate;
    TRouterGeometry Geometry;
    // the tentative routes and the density map of the run; the conflict records, the potential
    // vias and the probes follow the map in hand (AttachRouterCoreState)
    TAlternateDatabase Alternates;
    TDensityMap Density;
    std::unique_ptr<TConnectionConflicts> Conflicts;
    std::unique_ptr<TPotentialVias> PotentialVias;
    TClearanceProbes Probes;
    // the path of the connection in hand, between the search and its trace
    TPathNodeList Path;
    // What a search for the connection reads of the run: the map in hand, the failure word and
    // the poll, the connection's committed trace and net, the current cost table at the
    // iteration, the layers (every mapped layer is cleared, routes only on routable ones).
    TSearchContext SearchContextFor(SmallInt Connection, Integer Iteration = 1);
    // One search of the connection over the map in hand, read back into Path (whose context
    // becomes Context): true when a path was found. The search's marks stay until the next.
    bool SearchConnection(TSearchContext& Context);
    // the quality measures of the clean-ups, on the run's grids and direction costs
    TTraceQuality Quality;
    // the corner checks of routes over the probes, and the via straightening of finished routes
    // (its grids set with every map)
    TCornerCheck CornerCheck{Probes};
    TViaStraightener ViaStraightener{Probes, CornerCheck, Alternates};
    // pushes other connections' traces aside, its records in the map's heap (AttachPushEngine)
    TPushLean Push;
    // the threader and aligner of Path, and the walk that clears its segments (pushing through
    // Push, stopped by AbortFlags)
    TPathThreader Threader{Probes};
    TPathAligner Aligner{Probes};
    TPathWalk Walk{Probes, Alternates};
    // places the path's vias and clears its segments (pushing through Push, walking with Walk)
    TViaInsertion Vias{Probes, Alternates};
    // the grids of the threader, the aligner and the walk
    TPathGrids PathGrids() const;
    // the escape walks that mark a hemmed-in pin's only way out on the map (AttachPinEscapes)
    TPinEscapes Escapes;
    // the start of a connection's attempt and the pad exits of finished routes (AttachConnectionStart)
    TConnectionStart Start;
    // the route queue of a sub-pass and the attempts that route it
    TRouteLoop Loop{*this};
    // the pattern walks of the connection in hand (the walk marker lasts from call to call)
    TPatternState Pattern;
    // the pick of the Main pass's steps (its class flags last the run)
    std::unique_ptr<TPickRule> PickRule;

private:
    struct TLifted {
        TPrimitive* Object;
        SmallInt Connection;
    };
    std::unique_ptr<TRouterRunScope> Scope;
    // the copper taken out of the board while the shadows stand in for it
    std::vector<TLifted> Lifted;
    // the order of the board's lists the lift took copper from
    std::vector<std::vector<TPrimitive*>> ListOrders;
    // the robots this run turned off
    std::vector<TRobot*> Disabled;
    // the corners of each connection as the import made them
    std::vector<std::vector<std::array<Integer, 5>>> Imported;
    // the connections whose committed trace is the import's (nothing routed them)
    std::vector<bool> Unchanged;
    // the routed copper the robots are to learn of, and the copper it replaces
    std::vector<TPrimitive*> Routed;
    std::vector<TPrimitive*> Replaced;
    bool CopperLifted = false;
};

// The object of the run in progress; nil otherwise.
extern TAutorouter* CurrentAutorouter;

// ---- The front end ------------------------------------------------------------------------------

// One run for the actions Setup and Start to Room; refused while a run is in progress.
// A recording run writes its record to ResultsFile (the settings folder's data file when empty).
void RunAutoRoute(TBoard& Board, Byte Action, bool RecordTestResults, IPCBGraphicalViewInterface* View,
                  std::string_view ResultsFile = {});
void AutoRouteStop();
void AutoRoutePause();
void AutoRouteRestart();
void RequestRouterStop();
// Reposts the status and pumps the message queue at most every 500 ms (and while paused, until
// Restart or Stop); true when the run is to stop.
bool PollRouterMessages();

// Watchers of the map build (tests and drawing tools): called before every build and after
// every build that succeeded.
struct TMapBuildHooks {
    std::function<void(TAutorouter&)> BeforeBuild;
    std::function<void(TAutorouter&)> AfterBuild;
    // every change of the build's progress
    std::function<void(TAutorouter&, Integer Percent)> Progress;
};
TRAZELLE_HOOK_SLOT_DECLARE(TMapBuildHooks, MapBuildHooks)
// "No Design file loaded." unless a design is loaded.
bool CheckRouterReady();
// "Router is busy.  Stop or Pause first" while a run routes.
bool CheckRouterBusy();
// Whether the AutoRoute action may be given now (every action but Pause, Restart and Stop
// while no run is in progress; Pause and Stop while one routes; Restart while paused).
bool AutoRouteActionAvailable(Byte Action);

// "1 Hour 2 Minutes 3 Seconds" for the time between two date-times in days.
std::string FormatRouteDuration(double From, double To);
// The date-time now, in days.
double RouterNow();

// ---- Messages to the host ------------------------------------------------------------------------

inline constexpr const char* ZeltaEventClass = "Zelta Event";
inline constexpr const char* RoutingStatusClass = "Routing Status";
// A message of the run in progress (or with no document when there is none).
void PostRouterMessage(std::string_view Class, std::string_view Text, bool Replace);
// A status line ("Routing Status", replacing the last).
void PostStatusMessage(std::string_view Text);

// ---- Hooks of the host (tests put their own in) -------------------------------------------------

struct TRouterHostHooks {
    // lets the application handle the messages waiting now
    std::function<void()> ProcessMessages;
    // waits for the next message and handles it (while paused)
    std::function<void()> WaitMessage;
    // asks the host to end after a recording run
    std::function<void(Integer ExitCode)> EndHost;
    // the host's start-up picture, shown on the module's first AutoRoute and closed again
    std::function<void(std::string_view FileName)> ShowStartupPicture;
    std::function<void()> HideStartupPicture;
};

// Shows the router's start-up picture ("Zelta.BMP") on the first call of the module's life;
// the poll and the end of the run close it once 2000 ms have passed (on this thread).
void ShowRouterSplash();
void CloseRouterSplash(bool Now);
// Forgets that the picture was shown (a new start of the module).
void ResetRouterSplash();
TRAZELLE_HOOK_SLOT_DECLARE(TRouterHostHooks, RouterHostHooks)

}  // namespace trazelle::autoroute
