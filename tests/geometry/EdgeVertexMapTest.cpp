#include "geometry/EdgeVertexMap.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace trazelle {
namespace {

std::unique_ptr<TTrack> Track(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto T = std::make_unique<TTrack>();
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    return T;
}

std::unique_ptr<TArc> Arc(Coord CX, Coord CY, Coord R, double Start, double End) {
    auto A = std::make_unique<TArc>();
    A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = Start, A->EndAngle = End;
    A->Validate();
    return A;
}

// Keeps the primitives the edges point to alive for the test.
struct EdgeVertexMapTest : ::testing::Test {
    TEdgeVertexMap Map;
    std::vector<std::unique_ptr<TPrimitive>> Prims;
    void SetUp() override { MaxEdgeTraversals = 2; }
    void TearDown() override { MaxEdgeTraversals = 2; }

    TEdge* AddTrack(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        Prims.push_back(Track(X1, Y1, X2, Y2));
        return Map.AddEdge(X1, Y1, X2, Y2, Prims.back().get());
    }
    // From the arc's start point to its end point.
    TEdge* AddArc(Coord CX, Coord CY, Coord R, double Start, double End) {
        auto A = Arc(CX, CY, R, Start, End);
        TArc* P = A.get();
        Prims.push_back(std::move(A));
        return Map.AddEdge(P->StartX, P->StartY, P->EndX, P->EndY, P);
    }
    // The faces found by walking every edge from each side as the map cycler does: each face
    // as its number of edges and its signed area.
    std::vector<std::pair<std::size_t, double>> Faces() {
        std::vector<std::pair<std::size_t, double>> Result;
        std::vector<TEdge*> Edges;
        for (Integer I = 0; I < Map.VertexCount(); ++I)
            for (Integer J = 0; J < Map.GetVertex(I)->EdgeCount(); ++J) Edges.push_back(Map.GetVertex(I)->GetEdge(J));
        std::sort(Edges.begin(), Edges.end());
        Edges.erase(std::unique(Edges.begin(), Edges.end()), Edges.end());
        const std::size_t Limit = Edges.size();
        for (TEdge* Start : Edges)
            for (TVertex* From : {Start->Vertex1, Start->Vertex2}) {
                if (!Start->MayStartAt(From) || Start->WasTraversedFrom(From)) continue;
                std::vector<TVertex*> Cycle;
                TEdge* R = Start;
                TVertex* S = From;
                do {
                    Cycle.push_back(S);
                    R->MarkTraversed(S);
                    S = R->OtherVertex(S);
                    R = R->NextEdgeAround(S);
                } while (R != Start && Cycle.size() <= Limit);
                double Area = 0;
                for (std::size_t K = 0; K < Cycle.size(); ++K) {
                    const TVertex* A = Cycle[K];
                    const TVertex* B = Cycle[(K + 1) % Cycle.size()];
                    Area += (double(A->X) * B->Y - double(B->X) * A->Y) / 2;
                }
                Result.emplace_back(Cycle.size(), Area);
            }
        std::sort(Result.begin(), Result.end());
        return Result;
    }
};

TEST_F(EdgeVertexMapTest, PiecesWithoutLengthAndMergingEnds) {
    EXPECT_EQ(AddTrack(500, 500, 500, 500), nullptr);
    EXPECT_EQ(Map.VertexCount(), 0);
    EXPECT_EQ(Map.EdgeCount(), 0);

    // 1 unit long: both ends merge, the edge is a loop at one vertex.
    TEdge* E = AddTrack(0, 0, 1, 0);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(Map.VertexCount(), 1);
    EXPECT_EQ(E->Vertex1, E->Vertex2);
    EXPECT_EQ(E->Vertex1->EdgeCount(), 2);
    Map.DeleteEdge(E);
    EXPECT_EQ(Map.GetVertex(0)->EdgeCount(), 0);
    EXPECT_EQ(Map.EdgeCount(), 0);

    struct Case {
        Coord DX, DY;
        bool Shared;
    };
    for (const Case C : {Case{19, 19, true}, Case{-19, 19, true}, Case{20, 0, false}, Case{0, 20, false},
                         Case{-20, 19, false}, Case{19, -20, false}}) {
        TEdgeVertexMap M;
        auto T = Track(0, 0, 1000, 0);
        M.AddEdge(100000, 0, 0, 0, T.get());
        M.AddEdge(100000 + C.DX, C.DY, 0, 50000, T.get());
        EXPECT_EQ(M.VertexCount(), C.Shared ? 3 : 4) << C.DX << "," << C.DY;
        EXPECT_EQ(M.FindVertex(100000 + C.DX, C.DY) == M.FindVertex(100000, 0), C.Shared);
    }
}

TEST_F(EdgeVertexMapTest, FindVertexTakesTheFirstInXOrderAmongMany) {
    // A grid of vertices 30 units apart: each query near a grid point finds that point, and a
    // point between two columns finds the one with the smaller X.
    for (Coord X = 0; X < 3000; X += 30) AddTrack(X, 0, X, 1000000);
    EXPECT_EQ(Map.VertexCount(), 200);
    for (Coord X = 0; X < 3000; X += 30) {
        TVertex* V = Map.FindVertex(X + 15, 10);
        ASSERT_NE(V, nullptr);
        EXPECT_EQ(V->X, X);
        EXPECT_EQ(V->Y, 0);
    }
    EXPECT_EQ(Map.FindVertex(-20, 0), nullptr);
    EXPECT_EQ(Map.FindVertex(3000 - 30 + 20, 0), nullptr);
    EXPECT_EQ(Map.FindVertex(0, 500000), nullptr);
}

TEST_F(EdgeVertexMapTest, DuplicatePieces) {
    EXPECT_NE(AddTrack(0, 0, 10000, 0), nullptr);
    EXPECT_EQ(AddTrack(10000, 5, 0, 5), nullptr);  // another track between the same vertices
    Map.AcceptDuplicates = true;
    EXPECT_NE(AddTrack(0, 0, 10000, 0), nullptr);
    EXPECT_EQ(Map.EdgeCount(), 2);

    TEdgeVertexMap Arcs;
    auto A1 = Arc(0, 0, 10000, 0, 90);  // quarter circle from (10000, 0) to (0, 10000)
    auto A2 = Arc(0, 0, 10000, 0, 90);  // the same geometry
    auto Straight = Track(10000, 0, 0, 10000);
    auto Big = Arc(10000, 10000, 10000, 180, 270);  // the other bulge: same ends, same length
    // Through the same ends with a larger radius: the centre moves along the bisector.
    auto Wide = Arc(-20000, -20000, 36056, 33.6901, 56.3099);
    ASSERT_NE(Arcs.AddEdge(A1->StartX, A1->StartY, A1->EndX, A1->EndY, A1.get()), nullptr);
    EXPECT_EQ(Arcs.AddEdge(A2->StartX, A2->StartY, A2->EndX, A2->EndY, A2.get()), nullptr);
    EXPECT_EQ(Arcs.AddEdge(Big->StartX, Big->StartY, Big->EndX, Big->EndY, Big.get()), nullptr) << "equal length";
    EXPECT_NE(Arcs.AddEdge(10000, 0, 0, 10000, Straight.get()), nullptr) << "the chord is shorter by far";
    ASSERT_EQ(Arcs.FindVertex(Wide->StartX, Wide->StartY), Arcs.FindVertex(10000, 0));
    EXPECT_NE(Arcs.AddEdge(Wide->StartX, Wide->StartY, Wide->EndX, Wide->EndY, Wide.get()), nullptr);
    EXPECT_EQ(Arcs.EdgeCount(), 3);
}

TEST_F(EdgeVertexMapTest, ArrivalOrderAtAVertex) {
    // At the origin: tracks to the east, north and south-west, and two arcs ending there.
    TEdge* East = AddTrack(0, 0, 10000, 0);  // arrives heading west: 180
    TEdge* North = AddTrack(0, 10000, 0, 0);  // Vertex2 at the origin, arrives heading south: 270
    TEdge* SouthWest = AddTrack(0, 0, -10000, -10000);  // arrives heading north-east: 45
    // Centre (0, 10000): starts at the origin (270 degrees) and runs to (10000, 10000). Walked
    // back to its start it arrives heading west, tangent to the track to the east.
    TEdge* Up = AddArc(0, 10000, 10000, 270, 360);
    // Centre (-10000, 0): counter-clockwise from (-10000, 10000) round through 180 and 270
    // degrees to the origin, where it arrives heading north.
    TEdge* Round = AddArc(-10000, 0, 10000, 90, 360);
    TVertex* O = Map.FindVertex(0, 0);
    ASSERT_NE(O, nullptr);
    ASSERT_EQ(O->EdgeCount(), 5);
    EXPECT_DOUBLE_EQ(East->AngleAt(O), 180);
    EXPECT_DOUBLE_EQ(North->AngleAt(O), 270);
    EXPECT_DOUBLE_EQ(SouthWest->AngleAt(O), 45);
    EXPECT_DOUBLE_EQ(Up->AngleAt(O), 180);
    EXPECT_DOUBLE_EQ(Round->AngleAt(O), 90);
    // At their far ends the headings are reversed for the tracks and tangent for the arcs.
    EXPECT_DOUBLE_EQ(East->AngleAt(East->Vertex2), 360);
    EXPECT_DOUBLE_EQ(Up->AngleAt(Up->Vertex2), 90);  // counter-clockwise at the circle's east point

    O->SortEdges();
    const std::vector<TEdge*> Want = {SouthWest, Round, East, Up, North};
    for (Integer I = 0; I < 5; ++I) EXPECT_EQ(O->GetEdge(I), Want[static_cast<std::size_t>(I)]) << I;

    // The neighbour before each one; the first wraps round to the last.
    EXPECT_EQ(SouthWest->NextEdgeAround(O), North);
    EXPECT_EQ(Round->NextEdgeAround(O), SouthWest);
    EXPECT_EQ(North->NextEdgeAround(O), Up);
    TEdge* Elsewhere = AddTrack(50000, 50000, 60000, 50000);
    EXPECT_EQ(Elsewhere->NextEdgeAround(O), O->GetEdge(O->EdgeCount() - 1));
    EXPECT_EQ(Elsewhere->NextEdgeAround(Elsewhere->Vertex1), Elsewhere);  // a vertex of one edge
    // Adding an edge invalidates the order; the next walk step restores it.
    TEdge* West = AddTrack(0, 0, -10000, 0);  // arrives heading east: 0
    EXPECT_FALSE(O->EdgesSorted);
    EXPECT_EQ(SouthWest->NextEdgeAround(O), West);
    EXPECT_EQ(West->NextEdgeAround(O), North);
}

TEST_F(EdgeVertexMapTest, ParallelEdgesSortAtTheirSecondVertex) {
    // A track and an arc both from A to B: at B they must be ordered by their headings at B,
    // not at A.
    TEdge* Chord = AddTrack(0, 0, 20000, 0);  // arrives at B heading east
    TEdge* Lower = AddArc(10000, 0, 10000, 180, 360);  // A to B underneath: arrives at B heading north
    TEdge* Out = AddTrack(20000, 0, 20000, -30000);  // arrives at B heading north as well
    TVertex* B = Map.FindVertex(20000, 0);
    ASSERT_NE(B, nullptr);
    EXPECT_DOUBLE_EQ(Lower->AngleAt(B), 90);
    EXPECT_DOUBLE_EQ(Chord->AngleAt(B), 360);
    EXPECT_DOUBLE_EQ(Out->AngleAt(B), 90);
    B->SortEdges();
    // Lower and Out tie (both come up from below); Chord, heading east, sorts first.
    EXPECT_EQ(B->GetEdge(0), Chord);
    EXPECT_EQ(B->GetEdge(1), Lower);
    EXPECT_EQ(B->GetEdge(2), Out);
}

TEST_F(EdgeVertexMapTest, FacesOfSquares) {
    // One closed square: its inside and its outside.
    AddTrack(0, 0, 10000, 0);
    AddTrack(10000, 0, 10000, 10000);
    AddTrack(10000, 10000, 0, 10000);
    AddTrack(0, 10000, 0, 0);
    {
        const auto F = Faces();
        ASSERT_EQ(F.size(), 2u);
        EXPECT_EQ(F[0].first, 4u);
        EXPECT_EQ(F[1].first, 4u);
        EXPECT_DOUBLE_EQ(std::fabs(F[0].second), 1e8);
        EXPECT_DOUBLE_EQ(F[0].second, -F[1].second);
    }
    // A second square sharing the right side: two insides and one outside of six edges.
    TEdgeVertexMap& M = Map;
    for (TEdge* E :
         {AddTrack(10000, 0, 20000, 0), AddTrack(20000, 0, 20000, 10000), AddTrack(20000, 10000, 10000, 10000)})
        ASSERT_NE(E, nullptr);
    for (Integer I = 0; I < M.VertexCount(); ++I)
        for (Integer J = 0; J < M.GetVertex(I)->EdgeCount(); ++J) {
            M.GetVertex(I)->GetEdge(J)->TraversalCount = 0;
            M.GetVertex(I)->GetEdge(J)->Flags = 0;
        }
    const auto F = Faces();
    ASSERT_EQ(F.size(), 3u);
    std::multiset<std::pair<std::size_t, double>> Abs;
    for (auto [N, A] : F) Abs.insert({N, std::fabs(A)});
    EXPECT_EQ(Abs, (std::multiset<std::pair<std::size_t, double>>{{4, 1e8}, {4, 1e8}, {6, 2e8}}));
    double Sum = 0;
    for (auto [N, A] : F) Sum += A;
    EXPECT_DOUBLE_EQ(Sum, 0);  // the outside runs the other way round
}

TEST_F(EdgeVertexMapTest, FaceBoundedByATrackAndAnArc) {
    // A half disc: the chord and the lower half circle.
    AddTrack(0, 0, 20000, 0);
    AddArc(10000, 0, 10000, 180, 360);
    const auto F = Faces();
    ASSERT_EQ(F.size(), 2u);
    EXPECT_EQ(F[0].first, 2u);
    EXPECT_EQ(F[1].first, 2u);
}

TEST_F(EdgeVertexMapTest, RemovingEdgesAndDanglingChains) {
    // A closed triangle with a tail of three edges and a loose edge elsewhere.
    AddTrack(0, 0, 10000, 0);
    AddTrack(10000, 0, 5000, 8000);
    AddTrack(5000, 8000, 0, 0);
    AddTrack(10000, 0, 20000, 0);
    AddTrack(20000, 0, 30000, 0);
    AddTrack(30000, 0, 40000, 5000);
    AddTrack(90000, 90000, 95000, 90000);
    EXPECT_EQ(Map.VertexCount(), 8);
    Map.RemoveDanglingVertices();
    EXPECT_EQ(Map.VertexCount(), 3);
    EXPECT_EQ(Map.EdgeCount(), 3);
    for (Integer I = 0; I < Map.VertexCount(); ++I) EXPECT_EQ(Map.GetVertex(I)->EdgeCount(), 2);
    EXPECT_EQ(Map.FindVertex(20000, 0), nullptr);
    // The survivors stay in X order, so searching still works.
    EXPECT_NE(Map.FindVertex(5000, 8000), nullptr);
    EXPECT_NE(Map.FindVertex(10000, 0), nullptr);

    // Removing one edge opens the loop, and then everything dangles.
    TVertex* A = Map.FindVertex(0, 0);
    TEdge* E = A->GetEdge(0);
    Map.RemoveEdge(E);
    EXPECT_EQ(A->EdgeCount(), 1);
    EXPECT_EQ(Map.EdgeCount(), 2);
    delete E;  // removed edges belong to the caller
    Map.RemoveDanglingVertices();
    EXPECT_EQ(Map.VertexCount(), 0);
    EXPECT_EQ(Map.EdgeCount(), 0);
}

TEST_F(EdgeVertexMapTest, LongChainIsEatenBackInOneCall) {
    for (Coord X = 0; X < 2000 * 100; X += 100) AddTrack(X, 0, X + 100, 0);
    EXPECT_EQ(Map.EdgeCount(), 2000);
    Map.RemoveDanglingVertices();
    EXPECT_EQ(Map.VertexCount(), 0);
    EXPECT_EQ(Map.EdgeCount(), 0);
}

TEST_F(EdgeVertexMapTest, RemoveDuplicateEdgesKeepsTheLongest) {
    Map.AcceptDuplicates = true;
    TEdge* Short = AddTrack(0, 0, 10000, 0);
    TEdge* Bulge = AddArc(5000, 0, 5000, 180, 360);  // the same ends, longer
    TEdge* Reverse = AddTrack(10000, 0, 0, 0);  // the other orientation, as short as Short
    TEdge* Other = AddTrack(10000, 0, 10000, 10000);
    EXPECT_EQ(Short->GetLength(), 10000);
    EXPECT_EQ(Bulge->GetLength(), ArcLength(5000, 180, 360));
    Map.RemoveDuplicateEdges();
    EXPECT_EQ(Map.EdgeCount(), 2);
    TVertex* A = Map.FindVertex(0, 0);
    ASSERT_EQ(A->EdgeCount(), 1);
    EXPECT_EQ(A->GetEdge(0), Bulge);
    EXPECT_EQ(Map.FindVertex(10000, 10000)->GetEdge(0), Other);
    (void)Reverse;

    // Equal lengths: the later one goes.
    TEdgeVertexMap M;
    M.AcceptDuplicates = true;
    auto T = Track(0, 0, 1, 1);
    TEdge* First = M.AddEdge(0, 0, 10000, 0, T.get());
    M.AddEdge(0, 0, 10000, 0, T.get());
    M.RemoveDuplicateEdges();
    ASSERT_EQ(M.EdgeCount(), 1);
    EXPECT_EQ(M.FindVertex(0, 0)->GetEdge(0), First);
}

TEST_F(EdgeVertexMapTest, WalkBookkeeping) {
    TEdge* E = AddTrack(0, 0, 10000, 0);
    TVertex* V1 = E->Vertex1;
    TVertex* V2 = E->Vertex2;
    EXPECT_TRUE(E->MayStartAt(V1));
    EXPECT_TRUE(E->MayStartAt(V2));
    E->MarkTraversed(V1);
    EXPECT_EQ(E->TraversalCount, 1u);
    EXPECT_TRUE(E->WasTraversedFrom(V1));
    EXPECT_FALSE(E->WasTraversedFrom(V2));

    MaxEdgeTraversals = 2;
    EXPECT_FALSE(E->MayStartAt(V1));
    EXPECT_TRUE(E->MayStartAt(V2));
    MaxEdgeTraversals = 1;
    EXPECT_FALSE(E->MayStartAt(V1));
    EXPECT_FALSE(E->MayStartAt(V2));
    MaxEdgeTraversals = 2;
    E->MarkTraversed(V2);
    EXPECT_EQ(E->Flags, efWalkedFromVertex1 | efWalkedFromVertex2);
    EXPECT_FALSE(E->MayStartAt(V2));
}

TEST_F(EdgeVertexMapTest, BoundaryFlagsAndNextIsOpen) {
    auto Outline = Track(10000, 0, 10000, 10000);
    Outline->SetPolygonOutline(true);
    AddTrack(0, 0, 10000, 0);
    TEdge* Side = Map.AddEdge(10000, 0, 10000, 10000, Outline.get());
    ASSERT_NE(Side, nullptr);
    EXPECT_EQ(Side->Flags, efBoundary);
    TEdge* Bottom = Map.FindVertex(0, 0)->GetEdge(0);
    EXPECT_FALSE(Bottom->NextIsOpen(Bottom->Vertex1));  // the only way on is the boundary
    EXPECT_TRUE(Side->NextIsOpen(Side->Vertex2));  // back at (10000, 0) comes the plain edge

    TEdgeVertexMap M;
    M.NoBoundary = true;
    EXPECT_EQ(M.AddEdge(10000, 0, 10000, 10000, Outline.get())->Flags, 0u);
}

TEST_F(EdgeVertexMapTest, InternalErrors) {
    TEdge* E = AddTrack(0, 0, 10000, 0);
    TEdge* F = AddTrack(50000, 0, 60000, 0);
    EXPECT_EQ(E->OtherVertex(E->Vertex1), E->Vertex2);
    EXPECT_THROW(E->OtherVertex(F->Vertex1), EEdgeVertexMapAssertion);
    EXPECT_THROW(E->OtherVertex(nullptr), EEdgeVertexMapAssertion);
    EXPECT_EQ(E->CommonVertex(F), nullptr);
    EXPECT_EQ(E->GetWidth(), 100000);
    try {
        TEdge Loose;
        Loose.GetWidth();
        FAIL();
    } catch (const EEdgeVertexMapAssertion& X) {
        EXPECT_EQ(X.Assertion, "Unexpected Primitive in PrimWidth");
    }
    TEdge Loose;
    EXPECT_EQ(Loose.GetLength(), 0);
    EXPECT_FALSE(Loose.IsArc());
    EXPECT_FALSE(Loose.IsTrack());
}

// Subclasses chosen through the class references are what the map makes.
struct TCountedEdge : TEdge {
    static inline int Made = 0;
    TCountedEdge() { ++Made; }
    ~TCountedEdge() override { --Made; }
};

TEST_F(EdgeVertexMapTest, MakesAndFreesItsOwnClasses) {
    {
        TEdgeVertexMap M([]() -> std::unique_ptr<TEdge> { return std::make_unique<TCountedEdge>(); });
        auto T = Track(0, 0, 1, 1);
        for (Coord X = 0; X < 5000; X += 1000) M.AddEdge(X, 0, X + 1000, 0, T.get());
        EXPECT_EQ(TCountedEdge::Made, 5);
        M.DeleteEdge(M.GetVertex(0)->GetEdge(0));
        EXPECT_EQ(TCountedEdge::Made, 4);
    }
    EXPECT_EQ(TCountedEdge::Made, 0);
}

}  // namespace
}  // namespace trazelle
