// The density map: how crowded each part of the board is. A grid of cells over the routing
// boundary holds, per cell and per layer, the area that routed copper, unrouted connections and
// pads need (with their clearance) divided by the cell's area. The densities give each cell a
// cost from row 0 of the cost table, give segments a density index (0 to 9) for the edge and
// via costs, and group crowded cells into hot spots for the passes and the connection filters.
//
// Each axis has at most about 1000 cells, and a whole column of cell records fits in one pool
// block, so the smoothing and the hot-spot flood work in pool blocks.
#pragma once

#include "autoroute/RoutingMap.h"
#include "model/base/BaseType.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace trazelle {
class TPad;
}

namespace trazelle::autoroute {

class TCostTable;
struct TRoutingLayers;

inline constexpr Integer DensityLayerSlots = MapLayerIdCount;
// The pool block a column of records must fit in.
inline constexpr Integer DensityColumnBytes = 16071;

struct THotSpot {
    Integer MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // the box of its cells' lower-left corners
    Integer Size = 0;  // in cells
};

struct TDensityCell {
    THotSpot* HotSpot = nullptr;
    Integer Cost = 0;
    double Density = 0;  // the highest layer density
    // slot 0: the load of unrouted connections no single layer takes; slot L: layer L's load
    std::array<double, DensityLayerSlots> Slots{};
};

// What the density map reads of the run.
struct TDensityInputs {
    // the routing boundary
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double InchesPerUnit = 1e-7;
    Integer MinimumGrid = 1;
    // the layers (stack, mapped flags, direction codes and angles); nil: no layer takes part
    const TRoutingLayers* Layers = nullptr;
    Integer MapLayerCount = 0;
    const TCostTable* Table = nullptr;
    Cardinal* AbortFlags = nullptr;
    // true when a stop was requested
    std::function<bool()> Poll;
    std::function<void(const char* Text)> Status;
    // the pads whose copper loads the layers
    std::function<void(const std::function<void(const TPad&)>&)> ForEachPad;
};

class TDensityMap {
public:
    TDensityInputs Inputs;
    // the run's density grid: 0 or below is set to 0.09 inch on the first allocation
    Integer DensityGrid = 0;

    // Sizes and allocates the grid over the routing boundary; true.
    bool Allocate();
    void Free();
    bool Allocated() const { return !Columns.empty(); }
    bool Calculated() const { return CellArea > 0; }
    // Computes every density; true (also when stopped).
    bool Calculate();
    void AssignCellCosts();
    Integer GetCellCost(Integer X, Integer Y) const;
    Integer GetSegmentDensityIndex(Integer X1, Integer Y1, Integer Layer, Integer Y2, Integer X2) const;
    void FindHotSpots(Integer ThresholdPercent);
    Integer DensityGetHotSpot(Integer X1, Integer Y1, Integer Mode, Integer Y2, Integer X2) const;
    Integer GetHotSpotSize(Integer X, Integer Y) const;
    Integer CountEndsInHotSpots(const TZeltaMapEdge& Edge) const;
    void GetHotSpotStatistics(Integer& Count, Integer& Largest, Integer& Percent, Integer& Median);
    TDensityCell* CellRecord(Integer Column, Integer Row) const;

    // the steps of Calculate
    void DistributeLoad(Integer X1, Integer Y1, Integer X2, Integer Y2, double Amount, Integer Slot);
    void AddTraceLoads(Integer Pass);
    void ShareAmongLikeLayers();
    void AddPadLoads();
    void Smooth();
    void Normalise();

    Integer LastColumn = 0, LastRow = 0;
    Integer CellWidth = 0, CellHeight = 0;
    Integer RecordSize = 0;
    double CellArea = 0;
    const std::vector<THotSpot*>& HotSpots() const { return Spots; }
    // A hot spot made by hand (tests and tools): the cells of the box join it.
    THotSpot* AddHotSpot(Integer FirstColumn, Integer FirstRow, Integer LastColumnIndex, Integer LastRowIndex);

private:
    bool Stopped() const;
    THotSpot* NewHotSpot();
    void GrowHotSpot(Integer Column, Integer Row, THotSpot& Spot, double Factor);
    bool ColumnRow(Integer X, Integer Y, Integer& Column, Integer& Row) const;
    void ClampedCell(Integer X, Integer Y, Integer& Column, Integer& Row) const;

    std::vector<std::unique_ptr<TDensityCell[]>> Columns;
    std::vector<THotSpot*> Spots;
    std::vector<std::unique_ptr<THotSpot>> SpotStore;
    std::vector<THotSpot*> FreeSpots;
};

// The density index (0 to 9) of a density.
Integer DensityIndexOf(double Density);

}  // namespace trazelle::autoroute
