#include "autoroute/PotentialVias.h"

#include "autoroute/RoutingMap.h"

#include <gtest/gtest.h>
#include <numeric>

namespace trazelle::autoroute {
namespace {

class PotentialViasTest : public ::testing::Test {
protected:
    PotentialViasTest() {
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 20000000;
        Map.RoutingPitch = 200000;
        Map.MapPitch = 5000000;
        Map.Layers = {1, 32};
        Map.LayerCount = 2;
        Map.BuildCells();
    }
    TZeltaMapEdge* Free(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) {
        TZeltaMapVertex* A = Map.FindObjectAt(X0, Y0, Layer);
        TZeltaMapVertex* B = Map.FindObjectAt(X1, Y1, Layer);
        if (!A) A = Map.AddVertex(X0, Y0, Layer);
        if (!B) B = Map.AddVertex(X1, Y1, Layer);
        return Map.AddFreeEdge(A, B, AngleOfVector(double(X1) - X0, double(Y1) - Y0));
    }
    TRoutingMap Map;
    TPotentialVias Vias{Map};
};

TEST_F(PotentialViasTest, CrossingsAwayFromTheEndsAndOverlapsOfFreeEdges) {
    TZeltaMapEdge* A = Free(0, 0, 10000000, 0, 1);
    struct Case {
        Integer X;
        bool Crosses;
    };
    // 0.0005 of the length from an end is too near it
    for (const Case& C : {Case{5000, false}, Case{5000000, true}, Case{9995000, false}, Case{15000, true}}) {
        TZeltaMapEdge* B = Free(C.X, -1000000, C.X, 1000000, 32);
        const auto P = CrossingPoint(*A, *B);
        EXPECT_EQ(P.has_value(), C.Crosses) << C.X;
        if (P) EXPECT_EQ(*P, (TMapPoint{C.X, 0}));
    }
    // two collinear free edges meet at the middle of their overlap; an obstacle never does
    TZeltaMapEdge* Along = Free(4000000, 0, 14000000, 0, 32);
    ASSERT_TRUE(CrossingPoint(*A, *Along).has_value());
    EXPECT_EQ(*CrossingPoint(*A, *Along), (TMapPoint{7000000, 0}));
    Along->Flags |= efObstacle;
    EXPECT_FALSE(CrossingPoint(*A, *Along).has_value());
    EXPECT_FALSE(CrossingPoint(*A, *Free(11000000, 0, 12000000, 0, 32)).has_value());
}

TEST_F(PotentialViasTest, CostsCompressToTheNearestStep) {
    std::array<Word, 256> Steps{};
    for (Integer I = 0; I < 255; ++I) Steps[I] = static_cast<Word>(10 * I);
    Steps[255] = 8191;
    struct Case {
        Integer Cost;
        Byte Index;
    };
    for (const Case& C : {Case{8191, 255}, Case{99999, 255}, Case{8190, 255}, Case{0, 0}, Case{5, 0}, Case{15, 1},
                          Case{16, 2}, Case{2540, 254}, Case{2544, 254}})
        EXPECT_EQ(CompressViaCost(Steps, C.Cost), C.Index) << C.Cost;
}

TEST_F(PotentialViasTest, TheLatticeGetsViasWhereItsLayersMeetAndTheNearestIsFound) {
    ASSERT_TRUE(Map.BuildLattice());
    Vias.UpdateAllPotentialVias();
    Integer Count = 0;
    for (TZeltaMapObject* O = Map.PotentialViaList(); O; O = O->NextInList) ++Count;
    EXPECT_GT(Count, 0);
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
    // every marked edge was done: a second pass adds nothing
    Vias.UpdateAllPotentialVias();
    Integer Again = 0;
    for (TZeltaMapObject* O = Map.PotentialViaList(); O; O = O->NextInList) ++Again;
    EXPECT_EQ(Again, Count);

    // the nearest: at the middle of the lattice edge next to the point
    TZeltaMapPotentialVia* Near = Vias.FindNearestPotentialVia(2600000, 100000, 0, 1);
    ASSERT_NE(Near, nullptr);
    const auto P = CrossingPoint(*Near->Edges[0], *Near->Edges[1]);
    ASSERT_TRUE(P.has_value());
    EXPECT_LE(std::abs(P->X - 2600000) + std::abs(P->Y - 100000), 2000000);

    // dropping an edge's vias takes them out of both lists
    TZeltaMapEdge* E = Near->Edges[0];
    Vias.DropPotentialVias(*E);
    EXPECT_EQ(E->Cold().PotentialVias, nullptr);
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
}

TEST_F(PotentialViasTest, ALongEdgeFromAVertexFarOffTheBoxIsStillCrossed) {
    // the cells near the edge are looked through for edges of the other layer: a vertex there
    // well beyond the margin (1.5 pitches) is passed over unless an edge of its own reaches back
    Map.MapPitch = 200000;
    TZeltaMapEdge* E = Free(5100000, 4000000, 5100000, 6000000, 1);
    TZeltaMapEdge* Short = Free(4300000, 4500000, 4400000, 4500000, 32);
    TZeltaMapEdge* Long = Free(4300000, 5000000, 6000000, 5000000, 32);
    Vias.UpdateEdgePotentialVias(*E);
    const auto Joins = [&](const TZeltaMapEdge* Other) {
        for (const TZeltaMapPotentialVia* V = E->Cold().PotentialVias; V; V = V->NextOf[V->Edges[0] == E ? 0 : 1])
            if (V->Edges[0] == Other || V->Edges[1] == Other) return true;
        return false;
    };
    EXPECT_TRUE(Joins(Long));
    EXPECT_FALSE(Joins(Short));
    EXPECT_TRUE(CheckRoutingMap(Map).empty());
}

TEST_F(PotentialViasTest, AMapOfOneLayerHasNoNearestVia) {
    TRoutingMap One;
    One.MinX = One.MinY = 0;
    One.MaxX = One.MaxY = 20000000;
    One.RoutingPitch = 200000;
    One.MapPitch = 5000000;
    One.Layers = {1};
    One.BuildCells();
    ASSERT_TRUE(One.BuildLattice());
    TPotentialVias V{One};
    EXPECT_EQ(V.FindNearestPotentialVia(10000000, 10000000, 0, 1), nullptr);
}

TEST_F(PotentialViasTest, AnObstacleEdgeLeavesNoRoomForAVia) {
    TZeltaMapEdge* A = Free(0, 0, 10000000, 0, 1);
    TZeltaMapEdge* B = Free(5000000, -5000000, 5000000, 5000000, 32);
    TZeltaMapPotentialVia* V = Vias.AddPotentialVia(*A, *B, {5000000, 0});
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->FitClass, 0);  // two free edges in open space
    EXPECT_EQ(Vias.AddPotentialVia(*A, *B, {5000000, 0}), nullptr);
    B->Flags |= efObstacle;
    EXPECT_EQ(Vias.TestPotentialViaRoom(*V, {5000000, 0}), 3);
}

TEST_F(PotentialViasTest, ADiscAboveLowersTheTopOfTheFreeBox) {
    TZeltaMapVertex* V = Map.AddVertex(1000000, 2000000, 1);
    TZeltaMapVertex* W = Map.AddVertex(1000000, 2000000, 32);
    TZeltaMapEdge* Pin = Map.NewPrimitiveEdge(nullptr, 0, kbObstacle, 0, 300000, W, V);
    Map.AttachOffPlaneEdge(Pin);
    Vias.LargestClearance = 100000;
    // the disc (radius 400000 + need 0) reaches past both sides of the box in x
    Vias.BoxLeft = 900000, Vias.BoxRight = 1100000, Vias.BoxBottom = 0, Vias.BoxTop = 3000000;
    Vias.TestRadius(*V, {1000000, 1000000}, 0);
    EXPECT_EQ(Vias.BoxTop, 1600000);
    // a top already below the disc stays
    Vias.BoxTop = 1500000;
    Vias.TestRadius(*V, {1000000, 1000000}, 0);
    EXPECT_EQ(Vias.BoxTop, 1500000);
}

}  // namespace
}  // namespace trazelle::autoroute
