// Potential vias: the places where the search may change layer, points where an edge of one
// layer crosses an edge of another layer in plan. This unit finds such crossings for the edges
// marked as changed, creates the potential vias with four compressed costs (one for each pair
// of edge ends the search may come from and go to) and a fit class that tells whether a via has
// room there, drops them when an edge goes, and finds the potential via nearest to a point.
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace trazelle::autoroute {

class TCostTable;
class TDensityMap;
class TZeltaPrimitive;
struct TRoutingLayers;

struct TMapPoint {
    Integer X = 0, Y = 0;
    bool operator==(const TMapPoint&) const = default;
};

// The byte of a via cost: 255 above 8190, 0 for 0, else the index of the nearest cost step (the
// step above only when strictly nearer).
Byte CompressViaCost(const std::array<Word, 256>& Steps, Integer Cost);

// The crossing of two edges in plan, or none (see the unit's notes on parallel edges).
std::optional<TMapPoint> CrossingPoint(const TZeltaMapEdge& A, const TZeltaMapEdge& B);

class TPotentialVias {
public:
    explicit TPotentialVias(TRoutingMap& AMap) : Map(AMap) {}
    const TRoutingMap& GetMap() const { return Map; }

    // ---- what the costs and the fit test read (each optional) ----
    const std::array<Word, 256>* CostSteps = nullptr;
    const TCostTable* Table = nullptr;
    const TRoutingLayers* Layers = nullptr;
    const TDensityMap* Density = nullptr;
    Integer Pitch = 1;
    Integer ViaKeepOut = 0;
    Integer LargestClearance = 0;
    bool NoViaSqueeze = false;
    // the only layer probed when set (a search confined to one layer pair)
    Integer SearchLayer = 0;
    std::function<Integer(const TZeltaPrimitive*)> Clearance;

    void UpdateAllPotentialVias();
    void UpdatePotentialViasInArea(Integer X1, Integer Y1, Integer Layer, Integer X2, Integer Y2);
    void UpdateEdgePotentialVias(TZeltaMapEdge& Edge);
    void UpdateCellEdgesPotentialVias(Integer Column, Integer Row, Integer Layer);
    TZeltaMapPotentialVia* FindNearestPotentialVia(Integer X, Integer Y, Integer LayerFilter, Integer Layer);
    TZeltaMapPotentialVia* FindPotentialVia(TZeltaMapEdge& A, TZeltaMapEdge& B);
    TZeltaMapPotentialVia* AddPotentialVia(TZeltaMapEdge& E0, TZeltaMapEdge& E1, TMapPoint Point);
    void DropPotentialVias(TZeltaMapEdge& Edge);
    void CostPotentialVia(TZeltaMapPotentialVia& Via, TMapPoint Point);
    Byte TestPotentialViaRoom(const TZeltaMapPotentialVia& Via, TMapPoint Point);

    // the free box of the last fit test
    Integer BoxLeft = 0, BoxBottom = 0, BoxRight = 0, BoxTop = 0;
    void ResetBox() { BoxLeft = BoxBottom = BoxRight = BoxTop = 0; }
    // The box's sides moved in by the obstacle ring edges of the vertex, and by its clearance disc.
    void TestSegments(const TZeltaMapVertex& V, TMapPoint Centre, Integer Need);
    void TestRadius(const TZeltaMapVertex& V, TMapPoint Centre, Integer Need);

    bool IsPotentialViaRedundant(TZeltaMapEdge& E, TZeltaMapEdge& H) const;
    bool IsCoveredByPotentialVia(TZeltaMapEdge& A, TZeltaMapEdge& B) const;
    bool IsCoveredOnBothEnds(TZeltaMapEdge& A, TZeltaMapEdge& B) const;

private:
    void ProbeCallback(TZeltaMapEdge& E, TZeltaMapEdge& H, Integer Layer);
    void AroundObstacleEdge(TZeltaMapEdge& E, TZeltaMapEdge& H);
    void AroundFreeEdge(TZeltaMapEdge& H, TZeltaMapEdge& E, TMapPoint P);
    void AtVertex(TZeltaMapVertex& V, TZeltaMapEdge& E);
    void Consider(TZeltaMapPotentialVia& Via);
    void ForEachEdgeNear(Integer Layer, Integer X1, Integer Y1, Integer X2, Integer Y2,
                         const std::function<void(TZeltaMapEdge&)>& Visit) const;
    // the walks round the shared vertex from a partner edge, through previous and then next
    // ring edges, each to an obstacle edge or back to the start; which of B's ends were met
    Integer CoverWalk(TZeltaMapEdge& Partner, TZeltaMapEdge& B) const;
    Integer CellCost(TMapPoint P) const;
    Integer ClearanceOf(const TZeltaPrimitive* P) const;

    TRoutingMap& Map;
    // the nearest search: active from its first use for the life of the map
    bool Searching = false;
    std::uint64_t SearchHeap = 0;  // the map's heap generation of the search
    Integer SearchX = 0, SearchY = 0, SearchFilter = 0;
    double BestDistance = 0;
    TZeltaMapPotentialVia* Best = nullptr;
};

}  // namespace trazelle::autoroute
