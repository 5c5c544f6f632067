// The state of a routing run that the router's units share: the board, the units and extents,
// the list of connections with their committed traces, the recycler, the block pool and the
// static primitives. The control object owns one and installs it while it lives; the units
// reach it through CurrentRouterRun.
#pragma once

#include "autoroute/RouterMemory.h"
#include "autoroute/RouterObjects.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace trazelle {
class TBoard;
class TPrimitive;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TTrace;
struct TScratchPrimitives;

// The option word's bits.
inline constexpr Word roKeepEmptyTraces = 0x10;  // a stored trace of fewer than two corners stays empty
inline constexpr Word roMetricDisplay = 0x40;

// The router's unit block (reset from its template at every import).
struct TRouterUnits {
    double InchesPerUnit = 0;
    Integer Resolution = 0;
    Word Options = 0;
    Integer MinX = 1073741823, MinY = 1073741823, MaxX = -1073741823, MaxY = -1073741823;
    bool DesignLoaded = false;
    bool ConnectionsChanged = false;
    double DisplayFactor = 0;
    Integer DisplayResolution = 0;
    Byte UnitKind = 1;  // 0 internal units, 1 mils, 2 inches, 3 cm, 4 mm, 5 microns, 6 factor 1
    Byte ResolutionDigits = 0;
    Byte UnitDigits = 0;
    Byte InchDigits = 0;
    // the factor of user units (unit kind 0) in the distance parser
    Integer UserUnitFactor = 1;
};

// The connections of a run: item 0 is an empty placeholder, item n the committed trace of
// connection n.
class TConnectionList {
public:
    TConnectionList();
    ~TConnectionList();
    std::vector<std::unique_ptr<TTrace>> Items;
};

struct TRouterRun {
    TRouterRun();
    ~TRouterRun();
    TRouterRun(const TRouterRun&) = delete;
    TRouterRun& operator=(const TRouterRun&) = delete;

    // first, so that it outlives everything that hands memory back to it
    TObjectCache Cache;
    TBlockPool Pool;
    TBoard* Board = nullptr;  // not owned
    TRouterUnits Units;
    // the radius a via adds to a trace's box
    Integer ViaRadius = 0;
    // set while traces are stored without their box and flags being brought up to date
    bool BoundsSwitch = false;
    // whether committed traces keep their shadows in the board
    bool ShadowsInBoard = true;
    SmallInt ConnectionCount = 0;
    std::unique_ptr<TConnectionList> Connections;
    TStaticPrimitiveList StaticPrimitives;
    // the gap of the board's last clearance rule between "All" and "All", 0 until it is read
    Integer DefaultClearance = 0;
    // set when the board has exactly one clearance rule: every pair then has the default gap
    bool SingleClearanceRule = false;
    // the pads, vias and tracks that stand for hypothetical copper in clearance tests
    std::unique_ptr<TScratchPrimitives> Scratch;
    // the traces of the tentative alternatives open (not owned); their shadows take part in the
    // rule checks in place of the committed traces they replace
    std::vector<TTrace*> OpenAlternatives;

    // ---- what the board import leaves ----
    // the via templates: board vias of the run's board, never in it; no two alike in start
    // layer, end layer, size and hole
    std::vector<std::unique_ptr<TVia>> ViaTemplates;
    // the size and hole of a via where no routing-via rule says otherwise
    Integer DefaultViaSize = 500000;
    Integer DefaultViaHole = 280000;
    // the box of the free keep-out tracks (empty: minimum above maximum)
    Integer KeepOutMinX = 2147483647, KeepOutMinY = 2147483647;
    Integer KeepOutMaxX = -2147483647 - 1, KeepOutMaxY = -2147483647 - 1;
    // the board boundary obstacle round the keep-out box
    std::unique_ptr<TZeltaObstacle> Boundary;
    // the connection whose trace each piece of free copper became
    std::unordered_map<const TPrimitive*, SmallInt> CopperConnection;
    // the grids the import starts from (the geometry set-up computes them again)
    Integer RoutingChannel = 0;
    Integer DistanceGrid = 0;
};

// The run in hand; nil outside a run. Installing a run installs its recycler too.
TRouterRun* CurrentRouterRun();
void SetCurrentRouterRun(TRouterRun* Run);

// Installs a run for the life of the scope and restores the previous one after it.
class TRouterRunScope {
public:
    explicit TRouterRunScope(TRouterRun& Run);
    ~TRouterRunScope();
    TRouterRunScope(const TRouterRunScope&) = delete;
    TRouterRunScope& operator=(const TRouterRunScope&) = delete;

private:
    TRouterRun* Previous;
};

}  // namespace trazelle::autoroute
