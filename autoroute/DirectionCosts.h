// Direction costs and map edge costs: each routing layer's preferred direction turned into the
// cost of a move on it (along the direction c1 per pitch, across it c2 per pitch, by density
// class), the 256 cost steps that compress potential-via costs into one byte, and the step cost,
// rip-up cost and squeeze marks of every edge of the routing map. Costs are capped at 8191,
// which means "not allowed".
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <array>
#include <functional>

namespace trazelle::autoroute {

class TCostTable;
class TClearanceProbes;
struct TRoutingLayers;

inline constexpr Integer MaxStepCost = 8191;
inline constexpr Integer DensityClassCount = 10;

// How a layer prices a move.
enum class TStepCostKind : Byte { None, Uniform, Directional };

struct TLayerCosts {
    double Sine = 0, Cosine = 0;
    std::array<double, DensityClassCount> A{}, B{}, C{}, D{};
    TStepCostKind Kind = TStepCostKind::None;
};

// The cost state of a run: per layer id its coefficients, the general length cost constant and
// the 256 cost steps.
struct TDirectionCosts {
    std::array<TLayerCosts, MapLayerIdCount> Layers{};
    Integer LengthCostConstant = 0;
    std::array<Word, 256> CostSteps{};
    // the cost table the coefficients came from (not owned)
    const TCostTable* Table = nullptr;
    Integer HotSpotSurcharge = 0;
    bool NoSqueeze = false;
    bool RefreshPotentialVias = false;
    // the density class of a move, and how many of an edge's ends lie in a hot spot or off the
    // grid; class 0 and none while the run has no density map
    std::function<Integer(Integer X0, Integer Y0, Integer X1, Integer Y1)> DensityIndex;
    std::function<Integer(const TZeltaMapEdge&)> EndsInHotSpots;
    // the flags of a connection's record in the map, 0 when it has none
    std::function<Word(SmallInt Connection)> ConnectionFlags;
    // the clearance probes the free widths measure with (not owned); without them an edge's
    // free width is its length and its wedge's other side
    const TClearanceProbes* Probes = nullptr;

    Integer DensityOf(Integer X0, Integer Y0, Integer X1, Integer Y1) const;
};

// The coefficients of every layer of the stack by its working direction code (P the routing
// pitch), the length-cost constant and the cost steps. False when a stop is pending.
bool SetupLayerDirectionCosts(const TRoutingLayers& Layers, const TCostTable& Table, Integer Pitch,
                              TDirectionCosts& Costs, const std::function<bool()>& StopPending = {});
void BuildCostSteps(const TCostTable& Table, std::array<Word, 256>& Steps);

// The cost of a move on a layer by the layer's function (not capped).
Integer DirectionalStepCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1,
                            Integer Layer);
Integer UniformStepCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer);
Integer GeneralLengthCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1);
Integer LayerStepCost(const TDirectionCosts& Costs, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer);

void UpdateEdgeCosts(const TDirectionCosts& Costs, TZeltaMapEdge& Edge);
void UpdateEdgeFreeWidth(TRoutingMap& Map, const TDirectionCosts& Costs, TZeltaMapEdge& Edge);
void ResetOffPlaneEdge(const TDirectionCosts& Costs, TZeltaMapEdge& Edge);
void RefreshCellEdges(TRoutingMap& Map, const TDirectionCosts& Costs, TMapCell& Cell);
// Every edge of every mapped layer recomputed.
bool ApplyLayerDirectionsToMap(TRoutingMap& Map, const TDirectionCosts& Costs);

Word VertexSideMask(const TZeltaMapVertex& V, Word EngineSideMask = 0x1F0);
bool VerticesAllowSqueeze(const TZeltaMapVertex& First, const TZeltaMapVertex& Second);
// 0 for an obstacle edge of an owner that is not a trace, else the length of what remains of the
// edge after both ends are set back by their clearance reach (the whole length without probes).
Integer ClearedEdgeLength(const TZeltaMapEdge& Edge, const TClearanceProbes* Probes = nullptr);
// The least free distance between the obstacle edge and the obstacle edges at the vertex.
Integer MinFreeDistanceAtObject(const TClearanceProbes& Probes, const TZeltaMapEdge& Edge, const TZeltaMapVertex& V);

}  // namespace trazelle::autoroute
