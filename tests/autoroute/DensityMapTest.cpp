/*
 * Checks the grid of density cells laid over a board: how its cells are sized, how loads fill
 * them, and how densities become cost indexes, cell costs and hot spots. The fixture supplies two
 * mapped layers and a board of 20000000 by 20000000. Tests either write densities by hand after
 * Allocate and Normalise, then derive costs or hot spots from them, or place connections and let
 * the map compute its own loads. Cell sizes are known after Allocate, so coordinates are built
 * from them rather than written as constants.
 */
#include "autoroute/DensityMap.h"

#include "RouterProbeBoard.h"
#include "autoroute/CostTable.h"
#include "autoroute/RoutingLayers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class DensityMapTest : public RouterProbeBoard {
protected:
    DensityMapTest() {
        Layers.Stack = {1, 32};
        for (Integer L : Layers.Stack) Layers.Records[L].Mapped = true;
        Density.Inputs.Layers = &Layers;
        Density.Inputs.MapLayerCount = 2;
        Density.Inputs.X2 = 20000000;
        Density.Inputs.Y2 = 20000000;
    }
    // the lower-left corner of a cell
    Integer X(Integer C) const { return C * Density.CellWidth; }
    // X and Y read the cell size and count from coordinate 0, so they are usable once Allocate has
    // run.
    Integer Y(Integer R) const { return R * Density.CellHeight; }
    TDensityCell* At(Integer PX, Integer PY) const {
        return Density.CellRecord(PX / Density.CellWidth, PY / Density.CellHeight);
    }
    // The layer slot gets the same value as the cell's overall density, so that queries for layer
    // 1 and queries for the whole cell agree.
    void Set(Integer C, Integer R, double D) {
        Density.CellRecord(C, R)->Density = D;
        Density.CellRecord(C, R)->Slots[1] = D;
    }
    // Density keeps a pointer to Layers; declared first, Layers is destroyed last.
    TRoutingLayers Layers;
    TDensityMap Density;
};

TEST_F(DensityMapTest, TheGridIsSizedByTheDensityCellAndThePoolBlock) {
    Density.Allocate();
    EXPECT_EQ(Density.DensityGrid, 900000);
    EXPECT_EQ(Density.CellWidth, 900000);

    // a minimum grid raises the cell to its next multiple
    TDensityMap Coarse;
    // 900000 is no multiple of 250000, so the cell grows to 4 * 250000 = 1000000.
    Coarse.Inputs.MinimumGrid = 250000;
    Coarse.Inputs.X2 = Coarse.Inputs.Y2 = 1000000;
    Coarse.Allocate();
    EXPECT_EQ(Coarse.DensityGrid, 1000000);

    // a wide board doubles the cell width until at most 1000 columns remain
    TDensityMap Wide;
    // At 900000 the board would need about 1111 columns; one doubling to 1800000 brings that to
    // about 556.
    Wide.Inputs.X2 = 1000000000;
    Wide.Inputs.Y2 = 1000000;
    Wide.Allocate();
    EXPECT_EQ(Wide.CellWidth, 1800000);
    EXPECT_EQ(Wide.LastColumn, 556);

    // with 4 layers a record takes 712 bytes and a column at most 22 cells
    TDensityMap Tall;
    Tall.Inputs.MapLayerCount = 4;
    // At a height of 900000 the board would need some 111 rows, far over the 22 that fit, so the
    // cells have to grow taller.
    Tall.Inputs.X2 = 1000000;
    Tall.Inputs.Y2 = 100000000;
    Tall.Allocate();
    EXPECT_EQ(Tall.RecordSize, 712);
    EXPECT_LE(Tall.LastRow + 1, 22);
    EXPECT_LE((Tall.LastRow + 1) * Tall.RecordSize, DensityColumnBytes);
    EXPECT_GT(Tall.CellHeight, 900000);
}

TEST_F(DensityMapTest, DensitiesGiveIndexesAndCosts) {
    EXPECT_EQ(DensityIndexOf(0.2), 1);
    EXPECT_EQ(DensityIndexOf(1.5), 9);
    EXPECT_EQ(DensityIndexOf(0.1), 0);
    TCostTable Table;
    // Every column gets its own cost, so a cell cost reveals the index behind it: 101 means index
    // 1.
    for (Integer I = 0; I < 10; ++I) Table.Costs[0][I] = 100 + I;
    Density.Inputs.Table = &Table;
    Density.Allocate();
    Density.Normalise();  // an empty calculated map
    Set(3, 3, 0.2);
    Set(5, 5, 1.5);
    Density.AssignCellCosts();
    EXPECT_EQ(Density.GetCellCost(X(3) + 10, Y(3) + 10), 101);
    EXPECT_EQ(Density.GetCellCost(X(5), Y(5)), 109);
    EXPECT_EQ(Density.GetCellCost(-5000000, -5000000), 100);  // clamped onto the grid
    // a segment takes the densest of its ends and its middle cell
    EXPECT_EQ(Density.GetSegmentDensityIndex(0, 0, 1, Y(10), X(10)), 9);
    EXPECT_EQ(Density.GetSegmentDensityIndex(X(3), 0, 1, 0, X(3)), 0);
}

TEST_F(DensityMapTest, HotSpotsAreFloodedAndCounted) {
    Density.Allocate();
    Density.Normalise();
    // hot spots of 5, 3 and 1 cells
    for (auto [C, R] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 1}, std::pair{1, 2}, std::pair{2, 2}})
        Set(C, R, 0.9);
    for (Integer R = 5; R <= 7; ++R) Set(10, R, 0.6);
    // The threshold of 50 percent includes a density of exactly 0.5, so this lone cell is a hot
    // spot.
    Set(15, 10, 0.5);
    Set(15, 8, 0.4);  // below the threshold
    Density.FindHotSpots(50);
    Integer Count, Largest, Percent, Median;
    Density.GetHotSpotStatistics(Count, Largest, Percent, Median);
    EXPECT_EQ(Count, 3);
    EXPECT_EQ(Largest, 5);
    EXPECT_EQ(Median, 3);
    const Integer Cells = (Density.LastColumn + 1) * (Density.LastRow + 1);
    // The share counts hot cells, 5 + 3 + 1 = 9, against the whole grid, in integer division.
    EXPECT_EQ(Percent, 9 * 100 / Cells);
    EXPECT_EQ(Density.GetHotSpotSize(X(3), Y(1) + 5), 5);
    EXPECT_EQ(Density.GetHotSpotSize(X(15), Y(8)), 0);
    // A point outside the grid gives 0 here, whereas GetCellCost clamps it to the nearest cell.
    EXPECT_EQ(Density.GetHotSpotSize(-1000000, 0), 0);

    // the length inside hot spots by mode
    // (a hot spot's box is the box of its cells' lower-left corners)
    const Integer Row = Y(1);
    for (Integer Mode : {0, 1, 2, 7}) EXPECT_EQ(Density.DensityGetHotSpot(0, Y(11), Mode, Y(11), 100), 0) << Mode;
    EXPECT_EQ(Density.DensityGetHotSpot(0, Row, 0, Row, X(7)), X(3) - X(1));
    // The same segment gives 0 in mode 1 because it runs on past the spot; ending inside at X(2)
    // it gives X(2) - X(1). Mode 2 gives 0 when just the start is in a spot.
    EXPECT_EQ(Density.DensityGetHotSpot(0, Row, 1, Row, X(7)), 0);
    EXPECT_EQ(Density.DensityGetHotSpot(0, Row, 1, Row, X(2)), X(2) - X(1));
    EXPECT_EQ(Density.DensityGetHotSpot(X(2), Row, 2, Row, X(7)), 0);
    // from one hot spot into another
    EXPECT_GT(Density.DensityGetHotSpot(X(2), Row, 2, Y(6), X(10)), 0);
}

TEST_F(DensityMapTest, UnroutedLoadsGoToTheLayerOfTheirDirection) {
    // one horizontal layer
    Layers.Stack = {1};
    Layers.Records[32].Mapped = false;
    Layers.Records[1].WorkingCode = rdHorizontal;
    Layers.Records[1].DirectionAngle = 0;
    Density.Inputs.MapLayerCount = 1;
    const Integer L = 5000000;
    const auto Load = [&](double Degrees, double& Layer, double& Free) {
        // Old connections go first, so that the new one is number 1, the number AddTraceLoads is
        // given. Allocate then has to deliver empty cells, or the sums would carry over from the
        // previous angle.
        ClearConnections();
        InitConnections();
        const double A = Degrees * std::numbers::pi / 180;
        Connection(nullptr, {{1000000, 1000000, 0, 100000},
                             {1000000 + Integer(L * std::cos(A)), 1000000 + Integer(L * std::sin(A))}});
        Density.Allocate();
        Density.AddTraceLoads(1);
        Layer = Free = 0;
        for (Integer C = 0; C <= Density.LastColumn; ++C)
            for (Integer R = 0; R <= Density.LastRow; ++R) {
                Layer += Density.CellRecord(C, R)->Slots[1];
                Free += Density.CellRecord(C, R)->Slots[0];
            }
    };
    double Layer, Free;
    Load(10, Layer, Free);
    EXPECT_GT(Layer, 0);
    EXPECT_EQ(Free, 0);
    // At 30 degrees the load is split between the horizontal layer and slot 0, the share of no
    // particular layer; at 10 it all goes to the layer, at 50 none does.
    Load(30, Layer, Free);
    EXPECT_GT(Layer, 0);
    EXPECT_GT(Free, 0);
    Load(50, Layer, Free);
    EXPECT_EQ(Layer, 0);
    EXPECT_GT(Free, 0);
}

TEST_F(DensityMapTest, ACalculatedBoardIsDensestUnderItsCopper) {
    Layers.Records[1].WorkingCode = rdHorizontal;
    Layers.Records[32].WorkingCode = rdVertical;
    Layers.Records[32].DirectionAngle = std::numbers::pi / 2;
    Connection(nullptr, {{2000000, 10000000, 1, 1500000}, {18000000, 10000000}});
    Density.Calculate();
    EXPECT_TRUE(Density.Calculated());
    EXPECT_GT(At(10000000, 10000000)->Density, 0);
    EXPECT_EQ(At(10000000, 2000000)->Density, 0);
    EXPECT_GT(Density.GetSegmentDensityIndex(5000000, 10000000, 1, 10000000, 15000000), 0);
}

}  // namespace
}  // namespace trazelle::test
