/*
 * Checks that segments, vias and whole traces go into the routing map and come out again without
 * leaving edges or counts behind. A test first calls Lattice to get an empty triangulated map,
 * then maps with MapAdd, and mostly repeats the same call with MapRemove. Edges are matched to
 * their owner by the address in their cold data, while the map's own counters track routed vias
 * and completed connections. Each lattice test ends by asking for a map that has not failed and
 * has no faults.
 */
#include "autoroute/MapTraces.h"

#include "RouterBoard.h"
#include "autoroute/Traces.h"
#include "gen/routerboards/UnroutedBoards.h"
#include "model/primitives/Viaobj.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class MapTracesTest : public RouterBoard {
protected:
    MapTracesTest() {
        Run.Board = Board.get();
        // The members are already built when this body runs, so the router run scope is in place
        // before the connections are set up.
        InitConnections();
        gen::AddTwoPlanes(*Board);
        Through->StartLayer = eTopLayer, Through->EndLayer = eBottomLayer;
        Through->Diameter = 500000;
        Through->Board = Board.get();
    }
    ~MapTracesTest() override { ClearConnections(); }

    // A triangulated map of the free lattice on the layers.
    void Lattice(std::vector<Byte> Layers) {
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 20000000;
        Map.RoutingPitch = 200000;
        Map.MapPitch = 1000000;
        Map.Layers = std::move(Layers);
        Map.BuildCells();
        // A failed ASSERT leaves only this helper, not the test that called it, so the map would
        // then stay unmarked as triangulated.
        ASSERT_TRUE(Map.BuildLattice());
        Map.Triangulated = true;
    }
    Integer EdgesOf(const TZeltaPrimitive* P) const {
        Integer N = 0;
        for (auto* O = Map.EdgeList(); O; O = O->NextInList) N += TZeltaMapEdge::OfListObject(O)->Cold().Primitive == P;
        return N;
    }
    // Joins the faults into one string, so that a failed comparison prints every one of them.
    std::string Faults() const {
        std::string S;
        for (const std::string& F : CheckRoutingMap(Map)) S += F + "\n";
        return S;
    }
    static void Fill(TTrace& T, const std::vector<std::array<Integer, 3>>& Corners, Integer Width = 100000) {
        T.SetCornerCount(static_cast<Integer>(Corners.size()));
        for (std::size_t I = 0; I < Corners.size(); ++I) {
            TCorner& K = *T.GetCorner(static_cast<Integer>(I));
            K.SetX(Corners[I][0]);
            K.SetY(Corners[I][1]);
            K.SetLayer(static_cast<Byte>(Corners[I][2]));
            K.SetWidth(Width);
        }
    }

    TRouterRun Run;
    // Declared after Run, so it is built on a live run and destroyed before it.
    TRouterRunScope Scope{Run};
    std::unique_ptr<TVia> Through = std::make_unique<TVia>();
    TRoutingMap Map;
};

TEST_F(MapTracesTest, EndsSnapToTheGridAndLongSegmentsBecomePieces) {
    TMapSegmentSpec S;
    S.X1 = 15, S.Y1 = 40, S.X2 = 100, S.Y2 = 80, S.HalfWidth = 50;
    SnapSegmentToGrid(S, 20);
    EXPECT_EQ(S.X1, 20);  // halves away from zero
    EXPECT_EQ(S.X2, 100);
    // X1 moved by 5, from 15 to 20, and the half width grows by the same 5, so the snapped segment
    // still covers the old one.
    EXPECT_EQ(S.HalfWidth, 55);

    Lattice({eTopLayer});
    // With a grid of 1 the integer ends stay where they are, so the one extra unit in the second
    // case is not rounded away.
    Map.DatabaseGrid = 1;
    const Integer P = 400000;
    Map.PieceLength = P;
    struct TCase {
        Integer Length, Pieces;
    };
    Integer Y = 2500000;
    // The piece count is the length over the piece length, rounded up: 800000 gives 2, 800001
    // gives 3 and 400000 gives 1.
    for (const TCase C : {TCase{2 * P, 2}, TCase{2 * P + 1, 3}, TCase{P, 1}}) {
        TZeltaObstacle Track;
        TMapSegmentSpec T;
        T.Primitive = &Track;
        T.KindBits = kbObstacle;
        T.HalfWidth = 1000;
        T.Layer1 = T.Layer2 = eTopLayer;
        T.X1 = 2100000, T.Y1 = Y, T.X2 = 2100000 + C.Length, T.Y2 = Y;
        TZeltaMapEdge* E = MapSegment(Map, T, MapAdd);
        // An edge is returned only when the segment stayed whole; null here means several pieces,
        // not a failure.
        EXPECT_EQ(E != nullptr, C.Pieces == 1);
        EXPECT_EQ(EdgesOf(&Track), C.Pieces) << C.Length;
        // Track lives for one turn of the loop and the edges hold its address, so its pieces must
        // be gone before the next turn.
        MapSegment(Map, T, MapRemove);
        EXPECT_EQ(EdgesOf(&Track), 0) << C.Length;
        Y += 3000000;
    }
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(), "");
}

TEST_F(MapTracesTest, AViaSpansEveryMappedLayerAndIsCountedOnce) {
    Lattice({eTopLayer, eInternalPlane1, eInternalPlane1 + 1, eBottomLayer});
    TTrace A, B;
    const Integer X = 5000020, Y = 5000040;
    MapVia(Map, &A, 1, *Through, 0, MapAdd, X, Y);
    // a point piece on the top layer and three layer-to-layer pieces
    Integer Point = 0, Between = 0;
    for (auto* O = Map.EdgeList(); O; O = O->NextInList) {
        const auto* E = TZeltaMapEdge::OfListObject(O);
        if (E->Cold().Primitive != &A) continue;
        // The point piece starts and ends at the same vertex; the layer-to-layer pieces join
        // vertices on different layers, three for four mapped layers.
        if (E->Vertices[0] == E->Vertices[1]) ++Point;
        if (E->Vertices[0]->Layer != E->Vertices[1]->Layer) ++Between;
    }
    EXPECT_EQ(Point, 1);
    EXPECT_EQ(Between, 3);
    EXPECT_EQ(Map.RoutedVias, 1);
    EXPECT_TRUE(HasRoutedViaAt(Map, X, Y, eBottomLayer));
    // a second trace's via at the point is no new via
    MapVia(Map, &B, 4, *Through, 0, MapAdd, X, Y);
    // The count follows the place, not the traces: it stays 1 while either trace has its via there
    // and drops to 0 when the second one leaves.
    EXPECT_EQ(Map.RoutedVias, 1);
    MapVia(Map, &A, 1, *Through, 0, MapRemove, X, Y);
    EXPECT_EQ(Map.RoutedVias, 1);
    EXPECT_EQ(EdgesOf(&A), 0);
    MapVia(Map, &B, 4, *Through, 0, MapRemove, X, Y);
    EXPECT_EQ(Map.RoutedVias, 0);
    EXPECT_FALSE(HasRoutedViaAt(Map, X, Y, eTopLayer));
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(), "");
}

TEST_F(MapTracesTest, TracesGoOutAndInAndGapsAreNotCompleted) {
    Lattice({eTopLayer, eBottomLayer});
    Map.PieceLength = 1200000;
    TTrace Routed;
    // The last corner has layer 0 but no segment leaves it, so the trace still counts as
    // completed.
    Fill(Routed, {{3000000, 3000000, eTopLayer},
                  {6000000, 3000000, eTopLayer},
                  {6000000, 7000000, eTopLayer},
                  {8000000, 9000000, 0}});
    MapTraceRange(Map, 0, Routed, 0, MapAdd, 3);
    EXPECT_EQ(Map.CompletedConnections, 1);
    const Integer Edges = EdgesOf(&Routed);
    EXPECT_GT(Edges, 2);
    MapTraceRange(Map, 0, Routed, 0, MapRemove, 3);
    EXPECT_EQ(Map.CompletedConnections, 0);
    EXPECT_EQ(EdgesOf(&Routed), 0);
    MapTraceRange(Map, 0, Routed, 0, MapAdd, 3);
    EXPECT_EQ(Map.CompletedConnections, 1);
    // Adding the trace again must give the same number of edges, which shows that the removal left
    // nothing that changes how it is cut.
    EXPECT_EQ(EdgesOf(&Routed), Edges);

    // corner 3 unrouted: mapped up to the gap and beyond it, not completed
    TTrace Gap;
    // A corner's layer belongs to the segment that leaves it, so the layer 0 at x 9000000 opens
    // the gap up to 11000000, where the bottom layer takes over.
    Fill(Gap, {{3000000, 12500000, eTopLayer},
               {5000000, 12500000, eTopLayer},
               {7000000, 12500000, eTopLayer},
               {9000000, 12500000, 0},
               {11000000, 12500000, eBottomLayer},
               {13000000, 12500000, eBottomLayer}});
    MapTrace(Map, 0, Gap, nullptr);
    // The 1 is still the first trace's; the one with the gap adds nothing.
    EXPECT_EQ(Map.CompletedConnections, 1);
    EXPECT_NE(Map.FindObjectAt(7000000, 12500000, eTopLayer), nullptr);
    EXPECT_NE(Map.FindObjectAt(13000000, 12500000, eBottomLayer), nullptr);
    EXPECT_EQ(Map.FindObjectAt(11000000, 12500000, eTopLayer), nullptr);
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(), "");
}

}  // namespace
}  // namespace trazelle::test
