// Spare vias on a small triangulated lattice (10,000,000 units square, pitch 2,500,000, layers 1
// and 32) with a through via of diameter 500,000 and a clearance of 10 mil.
#include "autoroute/SpareVias.h"

#include "RouterProbeBoard.h"
#include "autoroute/CostTable.h"
#include "autoroute/RoutingLayers.h"

#include <cmath>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class SpareViasTest : public RouterProbeBoard {
protected:
    SpareViasTest() {
        Widths.FindOrAdd(500000);
        Widths.FindOrAdd(700000);
        Widths.FindOrAdd(1000000);
        Widths.Sort();
        Map.Widths = &Widths;
        Map.MapPitch = 2500000;
        Map.DefaultClearance = Gap;
        Map.LatticeKeepOut = KeepOut;
        Map.PrimitiveClearance = [](const TZeltaPrimitive* P) { return GetRouterToBoardClearance(P, nullptr); };
        EXPECT_TRUE(Map.BuildLattice());
        Map.Triangulated = true;
        Costs.MapDistanceA = 2500000;
        Costs.MapDistanceB = 1000000;
        Costs.Costs[0][0] = 77;
        Settings.Probes = &Probes;
        Settings.Costs = &Costs;
        Settings.DefaultVia = ViaTemplate.get();
        Settings.ViaKeepOut = KeepOut;
        Settings.ViaGrid = 10000;
    }

    std::string Faults() const {
        std::string S;
        for (const std::string& F : CheckRoutingMap(Map)) S += F + "\n";
        return S;
    }
    TZeltaMapEdge* LatticeEdge(Integer X0, Integer Y0, Integer X1, Integer Y1) {
        TZeltaMapVertex* A = Map.FindObjectAt(X0, Y0, 1);
        TZeltaMapVertex* B = Map.FindObjectAt(X1, Y1, 1);
        return A && B ? Map.FindRingEdge(A, B) : nullptr;
    }
    // The spare vias of the map: the points of their pieces on layer 1.
    std::vector<std::pair<Integer, Integer>> SpareVias() const {
        std::vector<std::pair<Integer, Integer>> Points;
        for (auto* O = Map.EdgeList(); O; O = O->NextInList) {
            const auto* E = TZeltaMapEdge::OfListObject(O);
            if (E->Cold().Primitive == Map.SpareVia.get() && E->Vertices[0] == E->Vertices[1] &&
                E->Vertices[0]->Layer == 1)
                Points.emplace_back(E->Vertices[0]->X, E->Vertices[0]->Y);
        }
        return Points;
    }

    static constexpr Integer KeepOut = Gap + 250000;
    TWidthClasses Widths;
    TCostTable Costs;
    TSpareViaSettings Settings;
};

TEST_F(SpareViasTest, ALongFreeEdgeTakesAColumnAtItsMidpoint) {
    TSpareViaPlacer Placer(Map, Settings);
    Placer.Prepare();
    EXPECT_EQ(Map.SpareViaWidth, 2);  // the class of twice the keep-out, 700,000
    TZeltaMapEdge* E = LatticeEdge(2500000, 2500000, 5000000, 2500000);
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(Placer.CanPlaceSpareVia(E));
    EXPECT_EQ(Map.CandidateX, 3750000);
    EXPECT_EQ(Map.CandidateY, 2500000);
    Placer.InsertSpareVia();
    ASSERT_FALSE(Map.Failed());
    // a point piece on layer 1 and a layer-to-layer piece from layer 32 up to it, both lattice
    TZeltaMapVertex* Top = Map.FindObjectAt(3750000, 2500000, 1);
    TZeltaMapVertex* Bottom = Map.FindObjectAt(3750000, 2500000, 32);
    ASSERT_NE(Top, nullptr);
    ASSERT_NE(Bottom, nullptr);
    EXPECT_TRUE(Top->IsLattice());
    EXPECT_TRUE(Bottom->IsLattice());
    TZeltaMapEdge* Point = Map.FindOffPlaneEdge(Top, Top);
    TZeltaMapEdge* Column = Map.FindOffPlaneEdge(Bottom, Top);
    ASSERT_NE(Point, nullptr);
    ASSERT_NE(Column, nullptr);
    for (TZeltaMapEdge* Piece : {Point, Column}) {
        EXPECT_EQ(Piece->Cold().Primitive, Map.SpareVia.get());
        EXPECT_TRUE(Piece->Flags & efSpareVia);
        EXPECT_EQ(Piece->Cold().HalfWidth, 250000);
        EXPECT_EQ(Piece->StepCost, 77);
    }
    EXPECT_EQ(Map.SpareVia->Kind, rkSpareVia);
    EXPECT_EQ(Map.SpareVia->ViaTemplate, ViaTemplate.get());
    EXPECT_EQ(Faults(), "");
}

TEST_F(SpareViasTest, ShortOrNarrowEdgesAndCrowdedPointsTakeNone) {
    TSpareViaPlacer Placer(Map, Settings);
    Placer.Prepare();
    TZeltaMapEdge* Row = LatticeEdge(2500000, 2500000, 5000000, 2500000);
    TZeltaMapEdge* Diagonal = LatticeEdge(5000000, 5000000, 2500000, 2500000);
    ASSERT_NE(Row, nullptr);
    ASSERT_NE(Diagonal, nullptr);
    // shorter than the least spare-via edge length
    Costs.MapDistanceA = 3000000;
    EXPECT_FALSE(Placer.CanPlaceSpareVia(Row));
    EXPECT_TRUE(Placer.CanPlaceSpareVia(Diagonal));
    Costs.MapDistanceA = 2500000;
    // the midpoint lies no farther than the least lattice distance from the lattice ends
    Costs.MapDistanceB = 1250001;
    EXPECT_FALSE(Placer.CanPlaceSpareVia(Row));
    Costs.MapDistanceB = 1000000;
    // a neighbour too narrow on the side facing the edge
    EXPECT_TRUE(Placer.IsSpareViaCandidateSide(Row, 0));
    TZeltaMapEdge* Next = Row->GetNextEdge(0);
    Next->FreeWidth[Next->Vertices[0] == Row->Vertices[0] ? 0 : 1] = 1;
    EXPECT_FALSE(Placer.IsSpareViaCandidateSide(Row, 0));
    // an edge on the map's rim
    TZeltaMapEdge* Rim = LatticeEdge(0, 0, 2500000, 0);
    ASSERT_NE(Rim, nullptr);
    EXPECT_FALSE(Placer.IsSpareViaCandidateSide(Rim, 0));
    EXPECT_FALSE(Placer.IsSpareViaCandidateSide(Rim, 1));
    // every free width below the spare-via width: nothing is queued, nothing placed
    for (auto* O = Map.EdgeList(); O; O = O->NextInList) {
        auto* E = TZeltaMapEdge::OfListObject(O);
        E->FreeWidth[0] = E->FreeWidth[1] = 1;
    }
    EXPECT_EQ(Placer.PlaceSpareVias(), 0);
    EXPECT_TRUE(SpareVias().empty());
}

TEST_F(SpareViasTest, SpareViasKeepClearOfObstaclesAndEachOther) {
    // a track across the middle of the board on layer 1
    Obstacle(nullptr, {{1000000, 6200000}, {9000000, 6200000}}, 200000);
    ASSERT_FALSE(Map.Failed());
    TSpareViaPlacer Placer(Map, Settings);
    const Integer Placed = Placer.PlaceSpareVias();
    ASSERT_FALSE(Map.Failed());
    const auto Points = SpareVias();
    EXPECT_GT(Placed, 0);
    EXPECT_EQ(static_cast<Integer>(Points.size()), Placed);
    for (auto [X, Y] : Points) {
        // on the via grid, clear of the track by the clearance beside both half widths
        EXPECT_EQ(X % 10000, 0);
        EXPECT_EQ(Y % 10000, 0);
        const bool Beside = X < 1000000 || X > 9000000;
        EXPECT_TRUE(Beside || std::abs(Y - 6200000) >= 100000 + 250000 + Gap) << X << "," << Y;
        for (auto [X2, Y2] : Points)
            if (X2 != X || Y2 != Y) EXPECT_GE(std::hypot(double(X2) - X, double(Y2) - Y), 500000.0);
    }
    EXPECT_EQ(Faults(), "");
}

TEST_F(SpareViasTest, AnAreaPlacementTouchesOnlyItsCells) {
    TSpareViaPlacer Placer(Map, Settings);
    // the cells round the lattice point (5e6, 5e6) and below it; a layer outside the map is
    // only reported
    const Integer Placed = Placer.PlaceSpareViasInArea(5500000, 5500000, 2, 2000000, 2000000);
    ASSERT_FALSE(Map.Failed());
    EXPECT_GT(Placed, 0);
    Integer C0, R0, C1, R1;
    Map.CellIndexOf(2000000, 2000000, C0, R0);
    Map.CellIndexOf(5500000, 5500000, C1, R1);
    const Integer Left = C0 * Map.CellWidth, Bottom = R0 * Map.CellHeight;
    const Integer Right = (C1 + 1) * Map.CellWidth, Top = (R1 + 1) * Map.CellHeight;
    // a spare via lies on an edge that starts in the area, at most half the longest edge away
    const Integer Reach = 1800000;
    for (auto [X, Y] : SpareVias()) {
        EXPECT_GE(X, Left - Reach);
        EXPECT_GE(Y, Bottom - Reach);
        EXPECT_LE(X, Right + Reach);
        EXPECT_LE(Y, Top + Reach);
    }
    EXPECT_EQ(Faults(), "");
    // the whole map takes more
    EXPECT_GT(Placer.PlaceSpareVias(), 0);
    EXPECT_EQ(Faults(), "");
}

TEST_F(SpareViasTest, AnObstacleMappedOverASpareViaTakesItsColumn) {
    TSpareViaPlacer Placer(Map, Settings);
    Placer.Prepare();
    TZeltaMapEdge* E = LatticeEdge(2500000, 2500000, 5000000, 2500000);
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(Placer.CanPlaceSpareVia(E));
    Placer.InsertSpareVia();
    ASSERT_EQ(SpareVias().size(), 1u);
    EXPECT_EQ(Faults(), "");
    // a track within the via's reach of the spare via, on layer 1 only
    Obstacle(nullptr, {{3000000, 2700000}, {4500000, 2700000}}, 100000);
    ASSERT_FALSE(Map.Failed());
    EXPECT_TRUE(SpareVias().empty());
    EXPECT_EQ(Map.FindObjectAt(3750000, 2500000, 1), nullptr);
    EXPECT_EQ(Map.FindObjectAt(3750000, 2500000, 32), nullptr);
    for (auto* O = Map.EdgeList(); O; O = O->NextInList)
        EXPECT_NE(TZeltaMapEdge::OfListObject(O)->Cold().Primitive, Map.SpareVia.get());
    EXPECT_EQ(Faults(), "");
}

}  // namespace
}  // namespace trazelle::test
