/*
 * Checks that obstacle edges can be put into a triangulated routing map and taken out again
 * without harming it. Lattice builds a map of free edges, Insert adds an edge between two points,
 * and Faults runs the full map check, with an empty text meaning a sound map. The tests cover
 * edges that share a place, cross or nearly touch, the limits at which an insertion is refused,
 * and the merging of pieces when a vertex goes. A long random run of additions and removals closes
 * the file.
 */
#include "autoroute/EdgeInsertion.h"

#include "autoroute/MapTraces.h"
#include "autoroute/RouterObjects.h"

#include <gtest/gtest.h>
#include <random>

namespace trazelle::autoroute {
namespace {

std::string Faults(const TRoutingMap& Map) {
    // The faults are joined into one text, so that a comparison with "" prints all of them when it
    // fails.
    std::string S;
    for (const std::string& F : CheckRoutingMap(Map)) S += F + "\n";
    return S;
}

// A triangulated map of the free lattice over the rectangle at the pitch, on the given layers.
void Lattice(TRoutingMap& Map, Integer Width, Integer Height, Integer Pitch, std::vector<Byte> Layers = {1}) {
    Map.MinX = Map.MinY = 0;
    Map.MaxX = Width;
    Map.MaxY = Height;
    Map.RoutingPitch = Pitch / 5;
    Map.MapPitch = Pitch;
    Map.Layers = std::move(Layers);
    // The cells are built from the bounds and pitches above, and the lattice needs the cells. A
    // failed ASSERT leaves just this helper, not the calling test.
    Map.BuildCells();
    ASSERT_TRUE(Map.BuildLattice());
    Map.Triangulated = true;
}

TZeltaMapVertex* At(TRoutingMap& Map, Integer X, Integer Y, Integer Layer = 1) {
    // An existing vertex is reused, so edges inserted with a common end meet in one vertex instead
    // of two at the same place.
    TZeltaMapVertex* V = Map.FindObjectAt(X, Y, Layer);
    return V ? V : Map.AddVertex(X, Y, Layer);
}

// Inserts an obstacle edge of the primitive between two points of layer 1.
TZeltaMapEdge* Insert(TRoutingMap& Map, TZeltaPrimitive* P, Integer X0, Integer Y0, Integer X1, Integer Y1,
                      Integer HalfWidth = 1000) {
    TZeltaMapVertex* A = At(Map, X0, Y0);
    TZeltaMapVertex* B = At(Map, X1, Y1);
    TZeltaMapEdge* E = Map.NewPrimitiveEdge(P, 0, kbObstacle, 0, HalfWidth, B, A);
    // A null result is no failure in itself: an edge that gets split at a crossing no longer
    // exists as one piece. Map.Failed() tells whether the insertion went wrong.
    return InsertConstraintEdge(Map, E, FindInsertionHint(Map, E));
}

Integer ObstacleRingEdges(const TZeltaMapVertex* V) {
    Integer N = 0;
    // An edge belongs to the rings of both its vertices, so the step to the next edge needs to
    // know which vertex is being circled. Edges kept beside the ring are not counted.
    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) N += E->IsObstacle();
    return N;
}

TEST(EdgeInsertion, TakesOverAFreeEdgeOrSharesAnObstacleEdge) {
    TRoutingMap Map;
    Lattice(Map, 10000000, 10000000, 1000000, {1, 32});
    TZeltaObstacle Track, Other;
    // along a lattice row: the free edge there gives way, no walk; the ends stop being lattice
    // points and lose their columns
    TZeltaMapEdge* E = Insert(Map, &Track, 3000000, 3000000, 4000000, 3000000);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(Map.FindRingEdge(E->Vertices[0], E->Vertices[1]), E);
    EXPECT_FALSE(E->Vertices[0]->IsLattice());
    EXPECT_EQ(Map.FindObjectAt(3000000, 3000000, 32), nullptr);
    EXPECT_EQ(Map.FindObjectAt(4000000, 3000000, 32), nullptr);
    // the same place for another primitive: both stay, shared, the new one beside the ring
    TZeltaMapEdge* Twin = Insert(Map, &Other, 3000000, 3000000, 4000000, 3000000);
    ASSERT_NE(Twin, nullptr);
    EXPECT_TRUE(E->KindBits & kbShared);
    EXPECT_TRUE(Twin->KindBits & kbShared);
    EXPECT_TRUE(E->Vertices[0]->HasOffPlaneEdge(Twin));
    // The ring has room for one edge between two vertices, and the first one keeps that place.
    EXPECT_EQ(Map.FindRingEdge(E->Vertices[0], E->Vertices[1]), E);
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(Map), "");
}

TEST(EdgeInsertion, CrossingsSplitBothEdgesOnTheHalfGrid) {
    TRoutingMap Map;
    Lattice(Map, 10000000, 10000000, 1000000);
    TZeltaObstacle H, V, Near;
    ASSERT_NE(Insert(Map, &H, 1100000, 1200003, 1500000, 1200003), nullptr);
    // crossing at (1300007, 1200003): both split at (1300010, 1200000)
    EXPECT_EQ(Insert(Map, &V, 1300007, 1100000, 1300007, 1400000), nullptr);
    TZeltaMapVertex* X = Map.FindObjectAt(1300010, 1200000, 1);
    ASSERT_NE(X, nullptr);
    // Two halves of each of the two edges meet at the crossing.
    EXPECT_EQ(ObstacleRingEdges(X), 4);
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(Map), "");
    // an end 5 units off an obstacle edge's line (grid 20) splits that edge at the end
    TZeltaObstacle Base;
    ASSERT_NE(Insert(Map, &Base, 5100000, 5000000, 5900000, 5000000), nullptr);
    ASSERT_NE(Insert(Map, &Near, 5400000, 5000005, 5400000, 5600000), nullptr);
    TZeltaMapVertex* End = Map.FindObjectAt(5400000, 5000005, 1);
    ASSERT_NE(End, nullptr);
    // The two halves of Base and Near itself meet here. Near stays whole, so its insertion returns
    // the edge.
    EXPECT_EQ(ObstacleRingEdges(End), 3);
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(Map), "");
}

TEST(EdgeInsertion, ACrossingNearlyOnTheLineOfALongEdgeKeepsTheRingsApart) {
    // the crossing, moved to the half grid, lies 0.01 units off the line of the crossed edge:
    // its direction from the edge's end differs by less than the angles' unit
    TRoutingMap Map;
    Lattice(Map, 100000000, 100000000, 5000000);
    TZeltaObstacle Long, Across;
    ASSERT_NE(Insert(Map, &Long, 29342866, 82285701, 26257152, 82714272), nullptr);
    // Across is split at the crossing, so null is the expected answer and the vertex below is the
    // proof.
    EXPECT_EQ(Insert(Map, &Across, 27944200, 82000000, 27944200, 83000000), nullptr);
    EXPECT_NE(Map.FindObjectAt(27944200, 82479960, 1), nullptr);
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(Map), "");
}

TEST(EdgeInsertion, BoundedNestingAndHole) {
    {
        TRoutingMap Map;
        Lattice(Map, 10000000, 10000000, 1000000);
        TZeltaObstacle P;
        // The limit is set directly, which spares the test from building 201 nested insertions.
        Map.InsertionDepth = MaxInsertionDepth;  // 201 insertions open: the next one is refused
        EXPECT_EQ(Insert(Map, &P, 1500000, 1500000, 2500000, 2500000), nullptr);
        EXPECT_TRUE(Map.Failed());
    }
    {
        // a way across some 1200 free edges refuses instead of growing its hole past 1000
        TRoutingMap Map;
        // The map is 600 squares long, and the way at y = 15000 runs between two lattice rows. It
        // meets about one upright and one diagonal edge per square, which makes the 1200.
        Lattice(Map, 6000000, 30000, 10000);
        TZeltaObstacle P;
        EXPECT_EQ(Insert(Map, &P, 5000, 15000, 5995000, 15000, 0), nullptr);
        EXPECT_TRUE(Map.Failed());
    }
}

TEST(MapVertexRemoval, PiecesOfOnePrimitiveMergeWhenTheVertexGoes) {
    struct TCase {
        Integer PieceLength;
        bool Merges;
    };
    // The merged piece would be 3100000 - 2100000 = 1000000 long, so a PieceLength of 2000000
    // permits it and 500000 forbids it.
    for (const TCase C : {TCase{2000000, true}, TCase{500000, false}}) {
        TRoutingMap Map;
        Lattice(Map, 10000000, 10000000, 1000000);
        Map.PieceLength = C.PieceLength;
        TZeltaObstacle Track;
        ASSERT_NE(Insert(Map, &Track, 2100000, 2500000, 2600000, 2500000), nullptr);
        ASSERT_NE(Insert(Map, &Track, 2600000, 2500000, 3100000, 2500000), nullptr);
        TZeltaMapVertex* Joint = Map.FindObjectAt(2600000, 2500000, 1);
        EXPECT_EQ(Map.TryRemoveVertex(Joint), C.Merges);
        EXPECT_EQ(Map.FindObjectAt(2600000, 2500000, 1) == nullptr, C.Merges);
        TZeltaMapVertex* A = Map.FindObjectAt(2100000, 2500000, 1);
        TZeltaMapVertex* B = Map.FindObjectAt(3100000, 2500000, 1);
        const TZeltaMapEdge* Merged = Map.FindRingEdge(A, B);
        // A free edge may also join the two ends, so finding an edge is not enough; it has to be
        // an obstacle.
        EXPECT_EQ(Merged != nullptr && Merged->IsObstacle(), C.Merges);
        // Flips still queued are worked off before the map is checked.
        Map.ProcessFlipQueues();
        EXPECT_FALSE(Map.Failed());
        EXPECT_EQ(Faults(Map), "");
    }
    // three obstacle edges at a vertex keep it
    TRoutingMap Map;
    Lattice(Map, 10000000, 10000000, 1000000);
    // The limit is well above the length of these edges, so the refusal comes from their number,
    // not from their length.
    Map.PieceLength = 5000000;
    TZeltaObstacle Star;
    for (const auto& [X, Y] : {std::pair{4500000, 4400000}, {5500000, 4600000}, {5000000, 5500000}})
        ASSERT_NE(Insert(Map, &Star, 5000000, 4500000, X, Y), nullptr);
    EXPECT_FALSE(Map.TryRemoveVertex(Map.FindObjectAt(5000000, 4500000, 1)));
    EXPECT_NE(Map.FindObjectAt(5000000, 4500000, 1), nullptr);
    EXPECT_EQ(Faults(Map), "");
}

TEST(MapStress, RandomSegmentsInAndOutKeepTheMapSound) {
    TRoutingMap Map;
    Lattice(Map, 20000000, 20000000, 1000000, {1, 32});
    Map.PieceLength = 1200000;
    Map.LatticeKeepOut = 100000;
    std::vector<TZeltaObstacle> Owners(16);
    // The fixed seed repeats the same operations from run to run, so a reported step can be
    // reached again.
    std::mt19937 Random(54);
    // Values are multiples of 20 up to 999 * 20000 + 49 * 20 = 19980980, which keeps starting
    // points inside the map.
    const auto Coordinate = [&] { return Integer(Random() % 1000) * 20000 + 20 * Integer(Random() % 50); };
    std::vector<std::pair<TMapSegmentSpec, Integer>> Live;
    for (Integer I = 0; I < 10000; ++I) {
        // Two steps in five remove a segment and three add one, so about 2000 are live at the end.
        if (!Live.empty() && Random() % 5 < 2) {
            const std::size_t K = Random() % Live.size();
            // A segment is removed with the very specification it was added with, which is why
            // Live stores it. The last entry then fills the gap, as order does not matter.
            MapSegment(Map, Live[K].first, MapRemove);
            Live[K] = Live.back();
            Live.pop_back();
        } else {
            TMapSegmentSpec S;
            S.Primitive = &Owners[Random() % Owners.size()];
            S.Index = I;  // a primitive piece is one segment
            S.KindBits = kbObstacle;
            S.HalfWidth = Integer(1 + Random() % 5) * 2000;
            S.Layer1 = S.Layer2 = Random() % 4 == 0 ? 32 : 1;
            S.X1 = Coordinate(), S.Y1 = Coordinate();
            // One segment in eight has length 0 and is a mere point.
            const Integer Length = Random() % 8 == 0 ? 0 : Integer(Random() % 3000000);
            // Most segments run in multiples of 45 degrees; a quarter are turned by a further 0.3
            // radians, so they meet lattice lines at odd angles.
            const double Angle = (Random() % 8) * 3.14159265358979 / 4 + (Random() % 4 == 0 ? 0.3 : 0);
            S.X2 = std::clamp(S.X1 + Integer(Length * std::cos(Angle)), 0, 20000000);
            S.Y2 = std::clamp(S.Y1 + Integer(Length * std::sin(Angle)), 0, 20000000);
            MapSegment(Map, S, MapAdd);
            Live.emplace_back(S, I);
        }
        ASSERT_FALSE(Map.Failed()) << "step " << I;
        // The failure flag is read at every step, the full check runs at every 250th.
        if (I % 250 == 249) ASSERT_EQ(Faults(Map), "") << "step " << I;
    }
    for (auto& [S, Step] : Live) MapSegment(Map, S, MapRemove);
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(Map), "");
    Integer Left = 0;
    // Free edges rightly remain, so the count takes in obstacle edges alone.
    for (auto* O = Map.EdgeList(); O; O = O->NextInList) Left += TZeltaMapEdge::OfListObject(O)->IsObstacle();
    EXPECT_EQ(Left, 0) << "obstacle edges stayed behind";
}

}  // namespace
}  // namespace trazelle::autoroute
