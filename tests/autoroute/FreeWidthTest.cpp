#include "RouterProbeBoard.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/RoutingLayers.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// A wedge V-W-T of free edges on layer 1; a pin-like point obstacle at V and an obstacle
// segment leaving W into the wedge.
class FreeWidthTest : public RouterProbeBoard {
protected:
    FreeWidthTest() {
        Widths.Reset();
        for (Integer W : {100000, 200000, 300000, 400000, 500000, 700000, 1000000}) Widths.FindOrAdd(W);
        Widths.Sort();
        Map.Widths = &Widths;
        V = Map.AddVertex(1000000, 1000000, 1);
        W = Map.AddVertex(2000000, 1000000, 1);
        T = Map.AddVertex(1000000, 2000000, 1);
        E = Map.AddFreeEdge(V, W, 0);
        E2 = Map.AddFreeEdge(V, T, QuarterTurn);
        Map.AddFreeEdge(W, T, AngleOfVector(-1000000, 1000000));
        TZeltaObstacle* AtV = Obstacle(Net("PIN"), {{1000000, 1000000}, {1000000, 1000000}}, 200000);
        (void)AtV;
        // an obstacle segment from W up and to the left, inside the wedge
        Into = Obstacle(Net("ROUTE"), {{2000000, 1000000}, {1700000, 1200000}}, 0);
        TZeltaMapVertex* End = Map.FindObjectAt(1700000, 1200000, 1);
        TZeltaMapEdge* Seg = Map.FindOffPlaneEdge(W, End);
        EXPECT_NE(Seg, nullptr);
        if (!Seg) return;
        // into the ring of W, as a triangulated map has it
        Map.RegisterEdgeInCells(Seg, 1, 1);
        TEdgeNode* Before = nullptr;
        for (TEdgeNode* N = W->OffPlane; N; Before = N, N = N->Next)
            if (N->Edge == Seg) {
                (Before ? Before->Next : W->OffPlane) = N->Next;
                break;
            }
        for (TEdgeNode** N = &End->OffPlane; *N; N = &(*N)->Next)
            if ((*N)->Edge == Seg) {
                *N = (*N)->Next;
                break;
            }
        W->InsertRingEdge(Seg);
        End->InsertRingEdge(Seg);
    }
    TWidthClasses Widths;
    TZeltaMapVertex *V = nullptr, *W = nullptr, *T = nullptr;
    TZeltaMapEdge *E = nullptr, *E2 = nullptr;
    TZeltaObstacle* Into = nullptr;
};

TEST_F(FreeWidthTest, ObstaclesBesideTheWedgeNarrowItsFreeWidth) {
    TDirectionCosts Costs;
    UpdateEdgeFreeWidth(Map, Costs, *E);
    const Integer Open = E->FreeWidth[0];
    EXPECT_EQ(Open, Widths.Index(1000000));
    Costs.Probes = &Probes;
    UpdateEdgeFreeWidth(Map, Costs, *E);
    EXPECT_LT(E->FreeWidth[0], Open);
    EXPECT_TRUE(E->Flags & efSqueeze0);
    // the segment's far end comes within 728011 of V, whose point obstacle has half width 100000
    EXPECT_EQ(MinFreeDistanceAtObject(Probes, *Map.FindRingEdge(W, Map.FindObjectAt(1700000, 1200000, 1)), *V),
              728011 - 100000 - 2 * Gap);
    // the cleared length of E: both ends set back by the obstacles' reach
    EXPECT_LT(ClearedEdgeLength(*E, &Probes), 1000000);
    EXPECT_EQ(ClearedEdgeLength(*E), 1000000);
}

}  // namespace
}  // namespace trazelle::test
