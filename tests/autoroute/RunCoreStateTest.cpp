// The probes, the tentative routes, the potential vias and the density map of a run, as the
// Guide run of the module builds its map: attached to the map in hand and working on it.
#include "GuideRunBoard.h"
#include "autoroute/RouterControl.h"
#include "autoroute/SpareVias.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

using RunCoreStateTest = GuideRunBoard;

TEST_F(RunCoreStateTest, TheBuiltMapHasADensityGridProbesAndPotentialViasWhereTheSearchLooks) {
    gen::AddCrossingPair(*Board);
    Guide([](TAutorouter& R) {
        ASSERT_NE(R.Map, nullptr);
        EXPECT_TRUE(R.MapFaults.empty()) << (R.MapFaults.empty() ? "" : R.MapFaults[0]);
        // the nearest search makes the potential vias where it looks, on the triangulated map
        TTrace* T = GetConnection(1);
        ASSERT_NE(T, nullptr);
        const TCorner& Start = *T->GetCorner(0);
        ASSERT_NE(R.PotentialVias, nullptr);
        const Byte Layer = R.Map->Layers.front();
        TZeltaMapPotentialVia* Near = R.PotentialVias->FindNearestPotentialVia(Start.X, Start.Y, 0, Layer);
        ASSERT_NE(Near, nullptr);
        EXPECT_TRUE(Near->Edges[0]->Vertices[0]->Layer == Layer || Near->Edges[1]->Vertices[0]->Layer == Layer);
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
        // the density grid is allocated with the map at 0.09 inch
        EXPECT_TRUE(R.Density.Allocated());
        EXPECT_EQ(R.Parameters.DensityGrid, 900000);
        R.Density.Calculate();
        R.Density.AssignCellCosts();
        R.Density.FindHotSpots(1);
        EXPECT_TRUE(R.Density.Calculated());
        // the probes look at this map: the pin under the first connection's start blocks a via
        EXPECT_EQ(R.Probes.Map, R.Map.get());
        TProbeHit Hit;
        EXPECT_TRUE(R.Probes.FindFirstSegmentConflict(Start.X, Start.Y, Start.X, Start.Y, R.Map->Layers.front(), 250000,
                                                      pkVia, pgExact, T, false, 0, &Hit));
        EXPECT_EQ(Hit.HitKind, hkPin);
        // the via straightening takes the run's grids, costs and stop bits
        EXPECT_EQ(R.ViaStraightener.MinimumGrid, R.Geometry.Grids.MinimumGrid);
        EXPECT_EQ(R.ViaStraightener.ViaGrid, R.Geometry.Grids.ViaGrid);
        EXPECT_EQ(R.ViaStraightener.Costs, &R.DirectionCosts);
        EXPECT_EQ(R.ViaStraightener.AbortFlags, &R.AbortFlags);
        // a tentative level of the run is closed without a trace
        {
            TAlternateLevel Level(R.Alternates);
            R.Alternates.PutTrace(1, 0, *T);
            EXPECT_TRUE(T->Flags & pfHiddenByAlternate);
        }
        EXPECT_EQ(R.Alternates.GetLevel(), 0);
        EXPECT_FALSE(T->Flags & pfHiddenByAlternate);
    });
}

TEST_F(RunCoreStateTest, SpareViasGoIntoTheRunsMapAndLeaveItSound) {
    // two nets at opposite corners of a board 3000 by 2000 mil, open space between them
    gen::AddTwoPinNets(*Board, 1);
    gen::AddTwoPinNets(*Board, 1, 2000 * Mil, 2000 * Mil);
    Guide([](TAutorouter& R) {
        ASSERT_NE(R.Map, nullptr);
        // the run's first map is only a lattice: spare vias need the triangulated one
        if (!R.Map->Triangulated) {
            EXPECT_EQ(PlaceSpareVias(R), 0);
            return;
        }
        R.Parameters.CurrentCosts.MapDistanceA = 2500000;
        R.Parameters.CurrentCosts.MapDistanceB = 1000000;
        const Integer Placed = PlaceSpareVias(R);
        EXPECT_GT(Placed, 0);
        EXPECT_FALSE(R.AbortFlags & afEngineFailure);
        const std::vector<std::string> Faults = CheckRoutingMap(*R.Map);
        EXPECT_TRUE(Faults.empty()) << (Faults.empty() ? "" : Faults[0]);
        // every spare via keeps clear of the board's copper on every layer it reaches
        for (auto* O = R.Map->EdgeList(); O; O = O->NextInList) {
            const auto* E = TZeltaMapEdge::OfListObject(O);
            if (E->Cold().Primitive != R.Map->SpareVia.get()) continue;
            const TZeltaMapVertex* V = E->Vertices[0];
            EXPECT_TRUE(
                R.Probes.IsSegmentClear(V->X, V->Y, V->X, V->Y, V->Layer, E->Cold().HalfWidth, pkVia, nullptr, false));
        }
        // the minimum length was raised to twice the keep-out at most
        EXPECT_GE(R.Parameters.CurrentCosts.MapDistanceA, 2 * R.Geometry.Grids.ViaKeepOut);
    });
}

TEST_F(RunCoreStateTest, ThePushEngineAndTheEscapeWalksWorkOnTheBuiltMap) {
    gen::AddSMDGridComponent(*Board, 3, 3);
    Guide([](TAutorouter& R) {
        ASSERT_NE(R.Map, nullptr);
        EXPECT_TRUE(R.Push.HasRecords());
        // a run without a routing grid pushes by its minimum grid: a step of one internal unit
        // would take a via nowhere in the 2000 probes of a swath, and off the grid
        ASSERT_EQ(R.Geometry.Grids.RoutingGrid, 0);
        EXPECT_EQ(R.Push.PushStep, R.Geometry.Grids.MinimumGrid);
        EXPECT_EQ(R.Escapes.Map, R.Map.get());
        // every pad's and every connection's walks leave no visited vertex behind
        R.Escapes.ScanComponentPads();
        for (Integer I = 1; I <= R.RouterRun.ConnectionCount; ++I)
            R.Escapes.MarkTraceEscapes(GetConnection(I), *GetConnection(I));
        for (TZeltaMapObject* O = R.Map->VertexList(); O; O = O->NextInList)
            EXPECT_FALSE(static_cast<TZeltaMapVertex*>(O)->Flags & vfEscape);
        EXPECT_FALSE(R.Escapes.ResetMapEdgeMarks(true));
        // a via's push at the first pad's test point ends within a level of its own and leaves
        // the run's level as it was
        TTrace* T = GetConnection(1);
        const TCorner& End = *T->LastCorner();
        {
            TAlternateLevel Level(R.Alternates);
            TProbeHit Hit;
            R.Push.PushSwath(End.X, End.Y, End.Y, &Hit, false, 0, 0, 1, T, 250000, R.Map->Layers.front(), pkVia);
            EXPECT_EQ(R.Push.Depth(), 0);
            EXPECT_EQ(R.Alternates.GetLevel(), 1);
        }
        EXPECT_TRUE(CheckRoutingMap(*R.Map).empty());
    });
}

}  // namespace
}  // namespace trazelle::test
