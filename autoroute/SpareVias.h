// Spare vias: via sites the router places in advance in open space of a triangulated routing
// map, so that the search can change layers there. A spare via sits near the midpoint of a long
// free edge whose neighbourhood is wide enough on both sides; it is a column of map pieces of
// the map's one spare-via primitive (a point piece on the first layer the default via reaches,
// a layer-to-layer piece down to each further one), and its vertices are lattice vertices, so
// that the lattice pruning takes the whole column away again when an obstacle comes too near.
//
//     TSpareViaPlacer Placer(*Router.Map, Settings);
//     Placer.PlaceSpareVias();           // over the whole map
//     Placer.PlaceSpareViasInArea(X1, Y1, Layer, X2, Y2);
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <functional>

namespace trazelle {
class TVia;
}

namespace trazelle::autoroute {

class TAutorouter;
class TClearanceProbes;
class TCostTable;

struct TSpareViaSettings {
    // the obstacle probes over the map (their map must be this one)
    const TClearanceProbes* Probes = nullptr;
    // the cost table in force: its least spare-via edge length (MapDistanceA, raised to twice
    // the via keep-out), its least distance from a lattice vertex (MapDistanceB) and the cost of
    // a step over a spare via (entry 0 of row 0)
    TCostTable* Costs = nullptr;
    // the via of the outer layers with no net; nothing is placed without one
    const TVia* DefaultVia = nullptr;
    // the default clearance plus half the default via's diameter, and the grid of via centres
    Integer ViaKeepOut = 0;
    Integer ViaGrid = 1;
    // pumps the message queue; true when a stop was requested (optional)
    std::function<bool()> Poll;
};

class TSpareViaPlacer {
public:
    TSpareViaPlacer(TRoutingMap& AMap, const TSpareViaSettings& ASettings);

    // Over every cell of the top layer (nothing when it takes no part); the number placed.
    Integer PlaceSpareVias();
    // Over the top layer's cells from the cell of one corner to the cell of the other, polling
    // before every column; the number placed. A layer that takes no part is only reported.
    Integer PlaceSpareViasInArea(Integer X1, Integer Y1, Integer Layer, Integer X2, Integer Y2);

    // Whether the edge's neighbour at end S leaves room on the side facing the edge; never for an
    // edge with an end on the map's rim.
    bool IsSpareViaCandidateSide(const TZeltaMapEdge* Edge, Integer S) const;
    // Whether a spare via fits near the free edge's midpoint; sets the map's candidate point.
    bool CanPlaceSpareVia(TZeltaMapEdge* Edge);
    // Whether V or a lattice vertex round V (walking its ring both ways from the edge up to the
    // first obstacle edge) lies nearer to the candidate than the least lattice distance.
    bool HasLatticeVertexNear(const TZeltaMapVertex* V, const TZeltaMapEdge* Edge) const;
    // Maps the spare via at the candidate point on every layer the default via reaches.
    void InsertSpareVia();
    // Works off the map's spare-via queue; the number placed.
    Integer PlaceQueuedSpareVias();
    // The layer when it takes part in the run, else 0.
    Integer RoutingLayerOrZero(Integer Layer) const;

    // The set-up of both placements: the spare-via width from the keep-out, the least edge
    // length raised to twice the keep-out, the spare-via primitive on the default via.
    void Prepare();

private:
    void VisitCell(TMapCell& Cell);
    // Narrows the map's spare-via box by one obstacle edge hit by a probe of the radius; true
    // when the box became empty on the side it changed.
    bool NarrowBox(const TZeltaMapEdge& Hit, Integer Radius);
    bool ViaSpans(Integer Layer) const;
    Integer Radius() const;
    bool Stopped() const { return *Map.AbortFlags != 0; }

    TRoutingMap& Map;
    TSpareViaSettings Settings;
    Integer Placed = 0;
};

// The run's placements over its map, with the control object's probes, current costs, via
// keep-out and via grid; 0 without a triangulated map.
Integer PlaceSpareVias(TAutorouter& Router);
Integer PlaceSpareViasInArea(TAutorouter& Router, Integer X1, Integer Y1, Integer Layer, Integer X2, Integer Y2);

}  // namespace trazelle::autoroute
