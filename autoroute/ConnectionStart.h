// The start of a routing attempt and the clean-ups of finished routes at their pins.
//
// Before the route loop searches a new route for a connection, the connection is prepared: the
// levels of the tentative routes the attempt runs in are opened, the connection becomes the one
// in hand (its width, width class, layers and conflict costs), its recorded conflicts are set
// aside and the parts of its present route that break the rules are ripped back, so that the
// search starts from what is still good. After the rip-back the level below the newest holds the
// route with only its violating parts removed, and the newest level the route reduced to its kept
// corners; the search works at the newest level.
//
// The clean-ups: a route leaves its pad straight along the pad's long axis to a clear point on
// the routing channel (PadAdjustExit), and a segment moves to the layer of its neighbour when that
// saves a via and costs no more (SwapLayersToSaveVias).
//
//     Router.Start.BeginConnection(Connection, Trace);   // levels open, search seeds ready
//     ...search at the newest level...
//     Router.Alternates.CloseLevelsDownTo(Before);        // a failed attempt keeps nothing
#pragma once

#include "autoroute/RouterGeometry.h"
#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <array>
#include <functional>
#include <memory>

namespace trazelle {
class TBoard;
class TNet;
class TPad;
}  // namespace trazelle

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;
class TZeltaPrimitive;
class TAlternateDatabase;
class TConnectionConflicts;
class TClearanceProbes;
class TCornerCheck;
class TPotentialVias;
class TCostTable;
class TDensityMap;
class TWidthClasses;
struct TDirectionCosts;
struct TRoutingLayers;
struct TRouterGrids;
struct TSearchContext;

// The abort bits that mean the map work broke (bits 1, 2 and 7 of the failure word).
inline constexpr Cardinal afEngineFailureBits = 0x86;
// A pad exit point lies farther than this from the pad's copper.
inline constexpr Integer PadExitClearance = 199999;
// The reference corner of an exit direction lies within this many resolution steps of the start.
inline constexpr Integer ExitReferenceSteps = 150;
// Layers whose direction lies within this of the best match stay open (5 degrees).
inline constexpr double DirectionLayerTolerance = 0.08726646259971647885;

// The connection in hand.
struct TCurrentConnection {
    SmallInt Index = 0;
    TTrace* Committed = nullptr;  // not owned
    TNet* Net = nullptr;  // not owned
    Integer Width = 0;
    Integer WidthClass = 0;
    // the counters of the attempt's searches, cleared at its start
    Integer Searches = 0;
    Integer Failures = 0;
};

class TConnectionStart {
public:
    // ---- what the steps work with (the control object points them at its own) ----
    TAutorouter* Router = nullptr;  // its conflict lists follow a map update (optional)
    TRoutingMap* Map = nullptr;
    TAlternateDatabase* Alternates = nullptr;
    TConnectionConflicts* Conflicts = nullptr;
    const TClearanceProbes* Probes = nullptr;
    // the corner checks over the probes (the run's; one of its own over Probes when unset)
    TCornerCheck* Check = nullptr;
    TPotentialVias* PotentialVias = nullptr;
    const TRoutingLayers* Layers = nullptr;
    const TRouterGrids* Grids = nullptr;
    const TWidthClasses* Widths = nullptr;
    // the cost table in force, the layers' step costs and the density map (optional)
    const TCostTable* Costs = nullptr;
    const TDirectionCosts* StepCosts = nullptr;
    const TDensityMap* Density = nullptr;
    TBoard* Board = nullptr;
    bool Allow45 = true;
    Integer DatabaseGrid = 20;
    // the run's pass number (odd passes route each connection reversed)
    const Integer* PassCounter = nullptr;
    // the run's failure word, the rebuild of a broken map and the message pump (true: stop)
    Cardinal* AbortFlags = nullptr;
    std::function<bool()> RebuildMap;
    std::function<bool()> Poll;

    TConnectionStart();
    ~TConnectionStart();
    TConnectionStart(const TConnectionStart&) = delete;
    TConnectionStart& operator=(const TConnectionStart&) = delete;

    TCurrentConnection Current;
    // per layer id: the connection in hand may not use the layer
    std::array<bool, MapLayerIdCount> LayerClosed{};

    // Prepares an attempt for the connection: two levels of the tentative routes stay open on
    // success (the rip-back's and the reduced route's above it). False when the map broke and
    // could not be rebuilt (every level opened here is then closed without keeping), or for a
    // connection the run does not hold.
    bool BeginConnection(SmallInt Connection, TTrace& Trace);
    // Rips back the route's violating parts (stored as tentative, the map brought up to date),
    // then opens a level with the route reduced to its kept corners; that entry's index.
    Integer ripBack(SmallInt Connection, TTrace& Trace);
    void SetConnectionWidth();
    void SetConnectionLayers(const TNet* Net);
    void ChooseDirectionLayers(const TTrace& Trace);
    // Updates the potential vias around the trace's routed ends and the ends of the ripped range.
    void RefreshAroundRippedPieces(const TTrace& Trace, Integer First, Integer Last);
    // Marks the closed layers closed in a search's layer flags.
    void ApplyClosedLayers(TSearchContext& Context) const;

    // Straightens the route's exits from its end pads; true when one changed.
    bool PadAdjustExit(TZeltaPrimitive* Connection, TTrace& Trace);
    bool FindPadExitPoint(TZeltaPrimitive* Connection, const TTrace& Trace, Integer& X, Integer& Y);
    bool RebuildPadExit(TZeltaPrimitive* Connection, TTrace& Trace, Integer X, Integer Y);
    // One direction bit toward the trace's reference corner, or 0.
    DirectionSet ChooseExitDirection(const TTrace& Trace, DirectionSet Allowed, DirectionSet Excluded) const;

    // Moves segment I to the next segment's layer when that saves a via and costs no more.
    bool SwapSegmentLayer(TZeltaPrimitive* Connection, TTrace& Trace, Integer I);
    bool SwapLayersToSaveVias(TZeltaPrimitive* Connection, bool FirstToo, TTrace& Trace);
    // The width to use at a pad: the width unchanged.
    static Integer PadNeckWidth(Integer Width, const TPad*) { return Width; }

    // Takes the connection's newest tentative route into the map in place of the version below
    // it (the committed trace at the first level), under the committed trace's identity, so the
    // map never refers to a tentative copy. False when the map broke.
    bool NotifyMap(SmallInt Connection);

private:
    TCornerCheck& Checker();
    bool EngineBroken() const;
    bool Stopped() const;
    TPad* StartPad(const TTrace& Trace) const;
    bool PointClear(TZeltaPrimitive* Connection, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer,
                    Integer HalfWidth) const;

    std::unique_ptr<TCornerCheck> OwnCheck;
    const TClearanceProbes* OwnCheckProbes = nullptr;
};

// Points the control object's connection start at its map, tentative routes and settings.
void AttachConnectionStart(TAutorouter& Router);

}  // namespace trazelle::autoroute
