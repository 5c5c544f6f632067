/*
 * Checks the prices the router puts on map edges: the cost per layer and direction, the table of
 * cost steps, the extra cost of ripping up what is in the way, and whether a path may squeeze
 * between two vertices. One fixture prepares layers and a cost table and derives the costs; a
 * second builds on it with an empty map to which the tests attach edges by hand. Costs are capped
 * at 8191, which also marks edges that may not be crossed.
 */
#include "autoroute/DirectionCosts.h"

#include "autoroute/CostTable.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"

#include <gtest/gtest.h>

namespace trazelle::autoroute {
namespace {

constexpr Integer Pitch = 1000;

// Layer 1 horizontal (code 5, angle 0), layer 2 of code 10; c1 = 5 and c2 = 15 in every class.
struct TCostFixture {
    TCostFixture() {
        Layers.Stack = {1, 2};
        Layers.Records[1].WorkingCode = 5;
        Layers.Records[2].WorkingCode = 10;
        for (Integer I = 0; I < 10; ++I) {
            Table.Costs[0][I] = 200;
            Table.Costs[1][I] = 5;
            Table.Costs[2][I] = 15;
        }
        Table.RipUpBaseCost = 9999;
        // This has to come last, since it derives Costs from the layers and the table filled
        // above.
        EXPECT_TRUE(SetupLayerDirectionCosts(Layers, Table, Pitch, Costs));
    }
    TRoutingLayers Layers;
    TCostTable Table;
    TDirectionCosts Costs;
};

TEST(DirectionCosts, AlongAcrossAndUniformLayers) {
    TCostFixture F;
    // Ten pitches along the layer cost 10 * 5 = 50, the same distance across it 10 * 15 = 150.
    EXPECT_EQ(LayerStepCost(F.Costs, 0, 0, 10 * Pitch, 0, 1), 50);
    EXPECT_EQ(LayerStepCost(F.Costs, 0, 0, 0, 10 * Pitch, 1), 150);
    // a code-10 layer costs its length times c1 / P in any direction
    EXPECT_EQ(LayerStepCost(F.Costs, 0, 0, 6 * Pitch, 8 * Pitch, 2), 50);
    EXPECT_EQ(LayerStepCost(F.Costs, 0, 0, 0, 10 * Pitch, 2), 50);
    EXPECT_EQ(F.Costs.LengthCostConstant, 10);
}

TEST(DirectionCosts, CostStepsStartAtTheBaseAndEndAtTheCap) {
    TCostFixture F;
    // In integers this is 325 / 100 = 3, so the step after the base of 200 is 203.
    const Integer E = (0 + 50 * 5 + 5 * 15) / 100;
    EXPECT_EQ(F.Costs.CostSteps[0], 0);
    EXPECT_EQ(F.Costs.CostSteps[1], 200);
    EXPECT_EQ(F.Costs.CostSteps[2], 200 + E);
    EXPECT_EQ(F.Costs.CostSteps[255], 8191);
    TCostTable Empty;
    for (Integer I = 0; I < 10; ++I) Empty.Costs[0][I] = 9000;  // all ignored
    std::array<Word, 256> Steps{};
    BuildCostSteps(Empty, Steps);
    EXPECT_EQ(Steps[255], 8191);
    // The first step is the base cost as given, even though 9000 exceeds the value that closes the
    // table.
    EXPECT_EQ(Steps[1], 9000);
}

struct TEdgeFixture : TCostFixture {
    TEdgeFixture() {
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 100 * Pitch;
        Map.RoutingPitch = Pitch;
        Map.Layers = {1};
        // The cells need the bounds and the pitch set above, and have to exist before vertices are
        // added.
        Map.BuildCells();
        Trace.Kind = rkTrace;
        Trace.ConnectionIndex = 1;
    }
    TZeltaMapEdge* Edge(Integer X0, Integer Y0, Integer X1, Integer Y1, TZeltaPrimitive* Owner, Word Kind = 0) {
        TZeltaMapEdge* E =
            Map.NewPrimitiveEdge(Owner, 0, Kind, 0, 10, Map.AddVertex(X1, Y1, 1), Map.AddVertex(X0, Y0, 1));
        // Attaching links the edge to both its vertices; the squeeze tests depend on it, as they
        // judge a vertex by the edges that meet there.
        Map.AttachEdge(E->Vertices[0], E->Vertices[1], E);
        return E;
    }
    TRoutingMap Map;
    TZeltaPrimitive Trace, Obstacle;
};

TEST(DirectionCosts, StepCostIsCappedAndRipUpFollowsTheOwner) {
    TEdgeFixture F;
    // 600 pitches across: 9000, capped
    TZeltaMapEdge* Long = F.Edge(0, 0, 0, 600 * Pitch, &F.Trace);
    UpdateEdgeCosts(F.Costs, *Long);
    EXPECT_EQ(Long->StepCost, 8191);
    // the default rip-up base cost: no obstacle edge may be crossed
    TZeltaMapEdge* Board = F.Edge(0, 0, 10 * Pitch, 0, &F.Obstacle, kbObstacle);
    TZeltaMapEdge* Routed = F.Edge(0, 5, 10 * Pitch, 5, &F.Trace);
    UpdateEdgeCosts(F.Costs, *Board);
    UpdateEdgeCosts(F.Costs, *Routed);
    EXPECT_EQ(Board->Cold().ExtraCost, 8191);
    EXPECT_EQ(Routed->Cold().ExtraCost, 8191);
    EXPECT_EQ(Routed->StepCost, 50);

    // The change takes effect without another setup, so Costs follows the table itself and the
    // table has to outlive it.
    F.Table.RipUpBaseCost = 1000;
    Word Flags = 0;
    // Flags is captured by reference, so the value set in each round of the loop reaches the next
    // cost update.
    F.Costs.ConnectionFlags = [&](SmallInt) { return Flags; };
    struct TCase {
        Word Flags;
        Integer Across;  // pitches across the horizontal layer
        Integer Expected;
    };
    Integer X = 100;
    // With flags 0, an edge along the layer costs the full base of 1000. One running 2 pitches
    // along and 6 across costs half, 500.
    for (const TCase C : {TCase{0, 6, 500}, TCase{0, 0, 1000}, TCase{0x200, 6, 8191}, TCase{0x40, 0, 1200},
                          TCase{0x80, 0, 2400}, TCase{0x100, 6, 1700}}) {
        Flags = C.Flags;
        X += 10;
        TZeltaMapEdge* E = F.Edge(X, 100, X + 2 * Pitch, 100 + C.Across * Pitch, &F.Trace);
        UpdateEdgeCosts(F.Costs, *E);
        EXPECT_EQ(E->Cold().ExtraCost, C.Expected) << "flags " << C.Flags << " across " << C.Across;
    }
    // The obstacle keeps its 8191 although the base cost is now 1000, and applying the directions
    // to the map clears the change mark.
    Board->Flags |= efChanged;
    ASSERT_TRUE(ApplyLayerDirectionsToMap(F.Map, F.Costs));
    EXPECT_EQ(Board->Cold().ExtraCost, 8191);
    EXPECT_FALSE(Board->Flags & efChanged);
}

TEST(DirectionCosts, SqueezeFollowsTheSideMasks) {
    TEdgeFixture F;
    TZeltaMapEdge* Fixed = F.Edge(0, 0, 0, 1000, &F.Obstacle, kbObstacle);
    TZeltaMapVertex* Lower = Fixed->Vertices[0];
    TZeltaMapVertex* Upper = Fixed->Vertices[1];
    EXPECT_EQ(VertexSideMask(*Lower), 16);
    EXPECT_FALSE(VerticesAllowSqueeze(*Lower, *Upper));
    TZeltaMapVertex* Free = F.Map.AddVertex(500, 500, 1);
    // The free vertex has no edges, so nothing blocks the way to it, while the two ends of one
    // obstacle edge close the gap between them.
    EXPECT_TRUE(VerticesAllowSqueeze(*Lower, *Free));
    // pushes toward +y blocked above, toward -y below: no squeeze between them vertically
    TZeltaMapEdge* Up = F.Edge(2000, 1000, 2500, 1000, &F.Trace, 0x20);
    TZeltaMapEdge* Down = F.Edge(2000, 0, 2500, 0, &F.Trace, 0x40);
    EXPECT_FALSE(VerticesAllowSqueeze(*Up->Vertices[0], *Down->Vertices[0]));
    // The answer must not depend on the order of the two vertices, hence the same pair reversed.
    EXPECT_FALSE(VerticesAllowSqueeze(*Down->Vertices[0], *Up->Vertices[0]));
    // side by side along x the vertical marks do not matter
    EXPECT_TRUE(VerticesAllowSqueeze(*Up->Vertices[0], *Up->Vertices[1]));
}

}  // namespace
}  // namespace trazelle::autoroute
