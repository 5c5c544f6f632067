// The steps of the routing map's build and upkeep that other units of the router carry out: the
// density grid, the potential vias and the conflict bookkeeping of the connections. The map
// build (MapBuild), the edge insertion and the mapping of traces call them here; each unit
// defines its own. MapBuildSteps.cpp holds the plain forms that stand until a unit provides its
// step (a definition there goes when the unit defines it).
#pragma once

#include "model/base/BaseType.h"

#include <functional>

namespace trazelle::autoroute {

class TAutorouter;
class TRoutingMap;
class TTrace;
struct TZeltaMapEdge;
struct TZeltaMapVertex;

// ---- Density map ---------------------------------------------------------------------------------
// Sizes and allocates the density grid over the routing boundary, with every routing map, after
// the map's rectangle is known; false fails the build.
bool AllocateDensityMap(TAutorouter& Router);
// Frees the density grid with the routing map; the densities are then not calculated.
void FreeDensityMap(TAutorouter& Router);

// ---- Potential vias ------------------------------------------------------------------------------
// After the edges are priced at the end of a build: the potential vias of every marked edge of
// every mapped layer (when the run's potential-via refresh switch asks for them).
void FindPotentialVias(TAutorouter& Router, TRoutingMap& Map);

// ---- Conflicts and tentative routes --------------------------------------------------------------
// Forgets the conflicts of the connections (a new map is being built or the map goes).
void ResetConflictState(TAutorouter& Router);
// A new obstacle edge has joined the map at one of its ends: its conflicts with the other
// obstacle edges there.
void CheckEdgeConflicts(TRoutingMap& Map, TZeltaMapEdge* Edge, TZeltaMapVertex* End);
// After the map has taken the changed connections: their conflict lists.
void UpdateConflictLists(TAutorouter& Router);
// Changes the committed trace of a connection (a piece that could not be mapped is unrouted
// while the map is rebuilt); the change is kept.
void RepairConnectionTrace(TAutorouter& Router, Integer Connection, const std::function<void(TTrace&)>& Edit);

}  // namespace trazelle::autoroute
