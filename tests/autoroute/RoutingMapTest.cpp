#include "autoroute/RoutingMap.h"

#include "OutsideEdge.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <new>
#include <random>
#include <set>
#include <type_traits>
#include <utility>

namespace trazelle::autoroute {
namespace {

// A map of one or two layers over the rectangle, cells sized for the pitch.
void Frame(TRoutingMap& Map, Integer MinX, Integer MinY, Integer MaxX, Integer MaxY, Integer Pitch,
           std::vector<Byte> Layers = {1}) {
    Map.MinX = MinX;
    Map.MinY = MinY;
    Map.MaxX = MaxX;
    Map.MaxY = MaxY;
    Map.RoutingPitch = Pitch;
    Map.Layers = std::move(Layers);
    Map.BuildCells();
}

std::string Faults(const TRoutingMap& Map) {
    std::string S;
    for (const std::string& F : CheckRoutingMap(Map)) S += F + "\n";
    return S;
}

TEST(RoutingMapCells, AxesStayAtOneHundredAndLookupsClamp) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 200400000, 100400000, 200000);
    EXPECT_EQ(Map.CellWidth, 2100000);
    EXPECT_EQ(Map.ColumnCount, 96);
    EXPECT_EQ(Map.CellHeight, 1500000);
    EXPECT_EQ(Map.RowCount, 67);
    Integer C, R;
    Map.CellIndexOf(-5, -5, C, R);
    EXPECT_EQ(C, 0);
    EXPECT_EQ(R, 0);
    Map.CellIndexOf(2000000000, 2000000000, C, R);
    EXPECT_EQ(C, 95);
    EXPECT_EQ(R, 66);
    EXPECT_NE(Map.CellAt(1, 1, 1), nullptr);
    EXPECT_EQ(Map.CellAt(1, 1, 2), nullptr);  // the layer is not in the map
}

TEST(RoutingMapRings, InsertionOrderAndRemoval) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10);
    TZeltaMapVertex* C = Map.AddVertex(500, 500, 1);
    TZeltaMapVertex* East = Map.AddVertex(600, 500, 1);
    TZeltaMapVertex* North = Map.AddVertex(500, 600, 1);
    TZeltaMapVertex* West = Map.AddVertex(400, 500, 1);
    TZeltaMapVertex* South = Map.AddVertex(500, 400, 1);
    TZeltaMapVertex* NorthEast = Map.AddVertex(600, 600, 1);
    TZeltaMapEdge* N = Map.AddFreeEdge(C, North, QuarterTurn);
    TZeltaMapEdge* W = Map.AddFreeEdge(West, C, 0);  // seen from C: half a turn
    TZeltaMapEdge* S = Map.AddFreeEdge(C, South, ThreeQuarterTurn);
    ASSERT_EQ(C->FirstEdge, N);
    // below every direction: between the last and the first, and it becomes the first
    TZeltaMapEdge* E = Map.AddFreeEdge(C, East, 0);
    EXPECT_EQ(C->FirstEdge, E);
    EXPECT_EQ(E->PrevEdgeAt(C), S);
    EXPECT_EQ(E->NextEdgeAt(C), N);
    // between two: after the first of them
    TZeltaMapEdge* NE = Map.AddFreeEdge(C, NorthEast, QuarterTurn / 2);
    EXPECT_EQ(E->NextEdgeAt(C), NE);
    EXPECT_EQ(NE->NextEdgeAt(C), N);
    EXPECT_EQ(C->GetEdgeCount(), 5);
    EXPECT_EQ(C->GetEdge(4), S);
    EXPECT_EQ(C->GetEdge(5), nullptr);
    EXPECT_EQ(C->NextRingEdge(S), nullptr);
    EXPECT_EQ(W->DirectionAt(C), HalfTurn);
    EXPECT_EQ(Map.FindRingEdge(C, West), W);
    EXPECT_EQ(Map.FindWedgeEdge(C, QuarterTurn + 5, nullptr), N);
    EXPECT_EQ(Map.FindWedgeEdge(C, 0, South), S);
    EXPECT_EQ(Faults(Map), "");

    // removing the first makes its next the first; the only edge leaves an empty ring
    Map.DetachEdge(E);
    Map.DeleteEdge(E);
    EXPECT_EQ(C->FirstEdge, NE);
    EXPECT_EQ(East->FirstEdge, nullptr);
    EXPECT_EQ(East->GetEdgeCount(), 0);
    EXPECT_EQ(Faults(Map), "");

    // a second edge in one direction is refused with the engine-failure bit
    TZeltaMapVertex* FarNorth = Map.AddVertex(500, 700, 1);
    EXPECT_EQ(Map.AddFreeEdge(C, FarNorth, QuarterTurn)->IsDetached(), true);
    EXPECT_TRUE(Map.Failed());
    EXPECT_EQ(C->GetEdgeCount(), 4);
}

TEST(RoutingMapRings, PointAndLayerEdgesStayOffPlane) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10, {1, 32});
    TZeltaMapVertex* V = Map.AddVertex(100, 100, 1);
    TZeltaMapVertex* Below = Map.AddVertex(100, 100, 32);
    TZeltaMapEdge* Point = Map.NewPrimitiveEdge(nullptr, 0, kbObstacle, 0, 50, V, V);
    Map.AttachEdge(V, V, Point);
    Map.RegisterEdgeInCells(Point, 1, 0);
    TZeltaMapEdge* Via = Map.NewFreeEdge(V, Below);
    Map.AttachEdge(V, Below, Via);
    EXPECT_EQ(V->GetEdgeCount(), 0);
    Integer Nodes = 0;
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) ++Nodes;
    EXPECT_EQ(Nodes, 2);  // the point edge once
    EXPECT_EQ(Map.FindOffPlaneEdge(Below, V), Via);
    EXPECT_TRUE(V->Flags & vfFixed);  // a fixed obstacle touches it
    EXPECT_EQ(Faults(Map), "");
    Map.DetachEdge(Point);
    Map.RegisterEdgeInCells(Point, 1, 1);
    Map.DeleteEdge(Point);
    EXPECT_FALSE(V->Flags & vfFixed);
    EXPECT_EQ(Map.CellAt(100, 100, 1)->Edges.size(), 0u);
    EXPECT_EQ(Faults(Map), "");
}

TEST(RoutingMapQueues, UniquePushRemovalAndReuse) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10, {1, 32});
    TZeltaMapEdge* A = Map.AddFreeEdge(Map.AddVertex(1, 1, 1), Map.AddVertex(2, 2, 1), QuarterTurn / 2);
    TZeltaMapEdge* B = Map.AddFreeEdge(Map.AddVertex(3, 3, 1), Map.AddVertex(4, 4, 32), 0);
    TEdgeQueue Q;
    EXPECT_TRUE(Map.PushEdgeUnique(Q, A));
    EXPECT_FALSE(Map.PushEdgeUnique(Q, A));
    EXPECT_TRUE(Map.PushEdgeUnique(Q, B));
    EXPECT_EQ(Map.PopEdge(Q), B);
    EXPECT_TRUE(Map.RemoveEdgeFromQueue(Q, A));
    EXPECT_TRUE(Q.Empty());
    EXPECT_EQ(Map.PopEdge(Q), nullptr);
    // a deleted edge leaves the queues and its potential vias go with it
    TZeltaMapPotentialVia* P = Map.AddPotentialVia(A, B);
    EXPECT_EQ(Faults(Map), "");
    Map.PushEdgeUnique(Map.FlipQueue, A);
    Map.DetachEdge(A);
    Map.DeleteEdge(A);
    EXPECT_TRUE(Map.FlipQueue.Empty());
    EXPECT_EQ(B->Cold().PotentialVias, nullptr);
    EXPECT_EQ(P->Edges[0], nullptr);
    EXPECT_EQ(Map.PotentialViaList(), nullptr);
}

TEST(RoutingMapPotentialVias, HeadsByEdgeNumberFollowTheLists) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10, {1, 32});
    TZeltaMapEdge* A = Map.AddFreeEdge(Map.AddVertex(1, 1, 1), Map.AddVertex(9, 9, 1), QuarterTurn / 2);
    TZeltaMapEdge* B =
        Map.AddFreeEdge(Map.AddVertex(1, 9, 32), Map.AddVertex(9, 1, 32), 3 * QuarterTurn + QuarterTurn / 2);
    TZeltaMapEdge* C = Map.AddFreeEdge(Map.AddVertex(5, 1, 32), Map.AddVertex(5, 9, 32), QuarterTurn);
    const auto Head = [&](const TZeltaMapEdge* E) {
        const TPotentialViaHead* H = Map.PotentialViaHeadOf(E->Number);
        // the pop's prefetch, made from the number before the edge is loaded, goes to the head
        if (H) EXPECT_EQ(Map.HeadToPrefetch(E->Number), static_cast<const void*>(H));
        return H ? std::pair(Map.HeadVia(*H), Map.HeadOther(*H)) : std::pair<TZeltaMapPotentialVia*, TZeltaMapEdge*>();
    };
    TZeltaMapPotentialVia* P = Map.AddPotentialVia(A, B);
    TZeltaMapPotentialVia* Q = Map.AddPotentialVia(C, A);
    // the head is the via added last, with its other edge from either side
    EXPECT_EQ(Head(A), std::pair(Q, C));
    EXPECT_EQ(Head(B), std::pair(P, A));
    EXPECT_EQ(Head(C), std::pair(Q, A));
    EXPECT_EQ(Faults(Map), "");
    Map.DeletePotentialVia(Q);
    EXPECT_EQ(Head(A), std::pair(P, B));
    EXPECT_EQ(Head(C).first, nullptr);
    EXPECT_EQ(Faults(Map), "");
    Map.DeletePotentialVia(P);
    EXPECT_EQ(Head(A).first, nullptr);
    EXPECT_EQ(Head(B).second, nullptr);
    EXPECT_EQ(Faults(Map), "");
    // an edge made outside a map has no number: only its list knows its vias
    EXPECT_EQ(Map.PotentialViaHeadOf(0), nullptr);
    // nor can a head count the lines to it from the map's base: a via to it drops every head,
    // and the lists alone hold the vias until the map is cleared
    test::TOutsideEdge Outside;
    TZeltaMapPotentialVia* R = Map.AddPotentialVia(A, &Outside.Edge());
    EXPECT_FALSE(Map.PotentialViaHeadsKept());
    EXPECT_EQ(Map.PotentialViaHeadOf(A->Number), nullptr);
    EXPECT_EQ(A->Cold().PotentialVias, R);
    Map.AddPotentialVia(B, C);
    EXPECT_EQ(Map.PotentialViaHeadOf(B->Number), nullptr);
    Map.DeletePotentialVia(R);
    Map.Clear();
    Frame(Map, 0, 0, 1000, 1000, 10, {1, 32});
    A = Map.AddFreeEdge(Map.AddVertex(1, 1, 1), Map.AddVertex(9, 9, 1), QuarterTurn / 2);
    B = Map.AddFreeEdge(Map.AddVertex(1, 9, 32), Map.AddVertex(9, 1, 32), 3 * QuarterTurn + QuarterTurn / 2);
    P = Map.AddPotentialVia(A, B);
    EXPECT_TRUE(Map.PotentialViaHeadsKept());
    EXPECT_EQ(Head(B), std::pair(P, A));
    EXPECT_EQ(Faults(Map), "");
}

TEST(RoutingMapLattice, RowsOnThePitchAndEveryFaceATriangle) {
    TRoutingMap Map;
    Frame(Map, 0, 1234567, 30000000, 26000000, 200000, {1, 32});
    Map.MapPitch = 5000000;
    ASSERT_TRUE(Map.BuildLattice());
    std::vector<Integer> Rows;
    for (auto* O = Map.VertexList(); O; O = O->NextInList) {
        auto* V = static_cast<TZeltaMapVertex*>(O);
        if (V->X == 0 && V->Layer == 1) Rows.push_back(V->Y);
        EXPECT_TRUE(V->IsLattice());
    }
    std::sort(Rows.begin(), Rows.end());
    EXPECT_EQ(Rows, (std::vector<Integer>{1234567, 5000000, 10000000, 15000000, 20000000, 26000000}));
    // columns 0, 5e6 .. 25e6 and 30e6: 7 by 6 points per layer
    EXPECT_EQ(Map.VertexCount(), 2 * 7 * 6);
    Map.Triangulated = true;
    EXPECT_EQ(Faults(Map), "");
    // an inner point of each layer: six neighbours, one layer-to-layer edge
    TZeltaMapVertex* V = Map.FindObjectAt(10000000, 10000000, 1);
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->GetEdgeCount(), 6);
    ASSERT_NE(V->OffPlane, nullptr);
    EXPECT_FALSE(V->OffPlane->Edge->Flags & efBlocked);
    EXPECT_TRUE(Map.FindObjectAt(0, 10000000, 1)->OffPlane->Edge->Flags & efBlocked);
}

TEST(RoutingMapLattice, StopBetweenRowsEndsTheBuild) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 30000000, 30000000, 200000);
    Map.MapPitch = 5000000;
    Integer Polls = 0;
    Map.Poll = [&] { return ++Polls == 2; };
    EXPECT_FALSE(Map.BuildLattice());
    EXPECT_EQ(Polls, 2);
    Map.Clear();
    EXPECT_EQ(Map.VertexCount(), 0);
    EXPECT_EQ(Map.Heap(), nullptr);
}

TEST(RoutingMapChecks, FaultsAreFound) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10);
    TZeltaMapVertex* A = Map.AddVertex(100, 100, 1);
    TZeltaMapVertex* B = Map.AddVertex(200, 100, 1);
    TZeltaMapEdge* E = Map.AddFreeEdge(A, B, 0);
    ++A->EdgeCount;
    EXPECT_NE(Faults(Map).find("edge count differs"), std::string::npos);
    --A->EdgeCount;
    TZeltaMapEdge* Obstacle = Map.NewPrimitiveEdge(nullptr, 0, kbObstacle, 0, 300, B, Map.AddVertex(100, 300, 1));
    Map.AttachEdge(Obstacle->Vertices[0], B, Obstacle);
    EXPECT_NE(Faults(Map).find("obstacle edge missing from a cell"), std::string::npos);
    Map.RegisterEdgeInCells(Obstacle, 1, 0);
    EXPECT_EQ(Faults(Map), "");
    // the reach of an edge's end 0 and the mark of an edge with potential vias are kept with it
    const Word Reach = A->Reach;
    A->Reach = 0;
    EXPECT_NE(Faults(Map).find("beyond the reach of its end 0"), std::string::npos);
    A->Reach = Reach;
    TZeltaMapPotentialVia* Via = Map.AddPotentialVia(E, Obstacle);
    EXPECT_TRUE((E->Flags & efPotentialVias) && (Obstacle->Flags & efPotentialVias));
    EXPECT_EQ(Faults(Map), "");
    E->Flags &= ~efPotentialVias;
    EXPECT_NE(Faults(Map).find("potential-via mark differs"), std::string::npos);
    E->Flags |= efPotentialVias;
    Map.DeletePotentialVia(Via);
    EXPECT_FALSE((E->Flags & efPotentialVias) || (Obstacle->Flags & efPotentialVias));
    EXPECT_EQ(Faults(Map), "");
    Map.Triangulated = true;  // the open wedge at B is no triangle
    EXPECT_NE(Faults(Map).find("face of"), std::string::npos);
}

TEST(RoutingMapObjects, EdgesAreNumberedOnceAndKnowTheLayerOfTheirStart) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10, {1, 2});
    TZeltaMapVertex* A = Map.AddVertex(100, 100, 2);
    TZeltaMapVertex* B = Map.AddVertex(200, 100, 2);
    TZeltaMapVertex* C = Map.AddVertex(200, 200, 2);
    TZeltaMapEdge* AB = Map.AddFreeEdge(A, B, 0);
    TZeltaMapEdge* BC = Map.AddFreeEdge(B, C, QuarterTurn);
    TZeltaMapEdge* Column = Map.NewPrimitiveEdge(nullptr, 0, kbObstacle, 0, 10, Map.AddVertex(200, 200, 1), C);
    EXPECT_EQ(std::vector<Cardinal>({AB->Number, BC->Number, Column->Number}), std::vector<Cardinal>({1, 2, 3}));
    EXPECT_EQ(AB->Layer, 2);
    EXPECT_EQ(Column->Layer, 2);
    Map.DeleteEdge(Column);
    // a deleted edge's number is not given again: a search's notes by number stay apart
    Map.DetachEdge(BC);
    Map.DeleteEdge(BC);
    TZeltaMapEdge* CB = Map.AddFreeEdge(C, B, ThreeQuarterTurn);
    EXPECT_EQ(CB->Number, 4u);
    EXPECT_EQ(Map.LastEdgeNumber(), 4u);
    EXPECT_EQ(CB->Layer, 2);
    EXPECT_EQ(Faults(Map), "");
    AB->Layer = 1;
    EXPECT_NE(Faults(Map).find("ring edge with a wrong layer"), std::string::npos);
    Map.Clear();
    EXPECT_EQ(Map.LastEdgeNumber(), 0u);
}

// A bare edge would have no cold part where Cold() looks for it: only the map and a holder
// make one.
static_assert(!std::is_default_constructible_v<TZeltaMapEdge> && !std::is_copy_constructible_v<TZeltaMapEdge>);

TEST(RoutingMapObjects, EdgesLieSideBySideWithTheirColdPartsABlockAfter) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 100000, 1000, 10);
    // more than two blocks of edges, each with its own cold fields
    constexpr Integer Count = 2 * Integer(EdgesPerBlock) + 7;
    std::vector<TZeltaMapEdge*> Made;
    for (Integer I = 0; I < Count; ++I)
        Made.push_back(Map.NewPrimitiveEdge(nullptr, I, kbObstacle, 0, 10 * I, Map.AddVertex(100 * I, 500, 1),
                                            Map.AddVertex(100 * I + 50, 500, 1)));
    std::set<std::uintptr_t> Lines;
    Integer Adjacent = 0;
    for (Integer I = 0; I < Count; ++I) {
        const auto Hot = reinterpret_cast<std::uintptr_t>(Made[I]);
        const auto Cold = reinterpret_cast<std::uintptr_t>(&Made[I]->Cold());
        EXPECT_EQ(Hot % MapLineSize, 0u) << I;
        EXPECT_EQ(Cold, Hot + EdgeColdOffset) << I;
        EXPECT_TRUE(Lines.insert(Hot).second && Lines.insert(Cold).second) << "edge " << I << " shares a line";
        if (I > 0) Adjacent += Made[I] == Made[I - 1] + 1;
    }
    // the edges of a block follow each other, their cold parts after the block's last edge
    EXPECT_EQ(Adjacent, Count - 3);
    for (Integer I = 0; I < Count; ++I) {
        EXPECT_EQ(Made[I]->Cold().Index, I);
        EXPECT_EQ(Made[I]->Cold().HalfWidth, 10 * I);
        EXPECT_EQ(Made[I]->Cold().ExtraCost, 8191);
    }
    // the list walks from the newest edge back, through the cold parts, and skips a deleted edge
    Map.DeleteEdge(Made[EdgesPerBlock]);
    std::vector<TZeltaMapEdge*> Walked;
    for (TZeltaMapEdge* E = Map.FirstListedEdge(); E; E = E->NextInList()) Walked.push_back(E);
    std::vector<TZeltaMapEdge*> Expected(Made.rbegin(), Made.rend());
    std::erase(Expected, Made[EdgesPerBlock]);
    EXPECT_EQ(Walked, Expected);
    EXPECT_EQ(TZeltaMapEdge::OfListObject(Map.EdgeList()), Walked.front());
    EXPECT_EQ(TZeltaMapEdge::OfListObject(static_cast<TZeltaMapObject*>(nullptr)), nullptr);

    // a holder's edge finds its own cold part; a copy takes both parts and leaves the original
    TZeltaMapEdgeHolder Copy(*Made[5]);
    EXPECT_EQ(reinterpret_cast<const std::byte*>(&Copy->Cold()),
              reinterpret_cast<const std::byte*>(&Copy.Edge) + EdgeColdOffset);
    EXPECT_LT(reinterpret_cast<const std::byte*>(&Copy->Cold()) - reinterpret_cast<const std::byte*>(&Copy),
              std::ptrdiff_t(sizeof(Copy)));
    EXPECT_EQ(Copy->Number, Made[5]->Number);
    EXPECT_EQ(Copy->Vertices[0], Made[5]->Vertices[0]);
    EXPECT_EQ(Copy->Cold().HalfWidth, 50);
    Copy->Cold().HalfWidth = 1;
    Copy->Number = 0;
    TZeltaMapEdgeHolder Again = Copy;
    EXPECT_EQ(Again->Cold().HalfWidth, 1);
    EXPECT_EQ(Again->Number, 0u);
    Again = TZeltaMapEdgeHolder(*Made[6]);
    EXPECT_EQ(Again->Cold().Index, 6);
    EXPECT_EQ(Made[5]->Cold().HalfWidth, 50);
    EXPECT_EQ(Made[5]->Number, 6u);
}

TEST(RoutingMapStress, RandomEdgesKeepTheRingsSound) {
    // random free edges between random points of a small grid, added and removed
    TRoutingMap Map;
    Frame(Map, 0, 0, 1000, 1000, 10);
    std::vector<TZeltaMapVertex*> Points;
    for (Integer X = 0; X < 10; ++X)
        for (Integer Y = 0; Y < 10; ++Y) Points.push_back(Map.AddVertex(X * 100, Y * 100, 1));
    std::mt19937 Random(54);
    std::vector<TZeltaMapEdge*> Live;
    for (Integer I = 0; I < 10000; ++I) {
        if (!Live.empty() && Random() % 3 == 0) {
            const std::size_t K = Random() % Live.size();
            TZeltaMapEdge* E = Live[K];
            Map.DetachEdge(E);
            Map.RegisterEdgeInCells(E, 1, 1);
            Map.DeleteEdge(E);
            Live[K] = Live.back();
            Live.pop_back();
            continue;
        }
        TZeltaMapVertex* A = Points[Random() % Points.size()];
        TZeltaMapVertex* B = Points[Random() % Points.size()];
        if (A == B || Map.FindRingEdge(A, B)) continue;
        const BinaryAngle D = AngleOfVector(double(B->X) - A->X, double(B->Y) - A->Y);
        bool Taken = false;
        for (TZeltaMapEdge* R = A->FirstEdge; R; R = A->NextRingEdge(R)) Taken = Taken || R->DirectionAt(A) == D;
        for (TZeltaMapEdge* R = B->FirstEdge; R; R = B->NextRingEdge(R))
            Taken = Taken || R->DirectionAt(B) == OppositeAngle(D);
        if (Taken) continue;
        TZeltaMapEdge* E = Map.NewPrimitiveEdge(nullptr, 0, 0, 0, 5, B, A);
        Map.AttachEdge(A, B, E);
        Map.RegisterEdgeInCells(E, 1, 0);
        Live.push_back(E);
    }
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Faults(Map), "");
    EXPECT_EQ(Map.EdgeCount(), Integer(Live.size()));
}

}  // namespace
}  // namespace trazelle::autoroute

namespace trazelle::autoroute {
namespace {

TEST(RoutingMapFlips, TheBetterDiagonalWinsAndTheRimStays) {
    struct TCase {
        Integer Half;  // half the width of the kite across the diagonal m-v
        bool OnRim;
        bool Flips;
    };
    for (const TCase C : {TCase{3, false, true}, TCase{30, false, false}, TCase{3, true, false}}) {
        TRoutingMap Map;
        Frame(Map, 0, 0, 1000, 1000, 10);
        const Integer Cx = 500, Cy = C.OnRim ? 0 : 500;
        TZeltaMapVertex* M = Map.AddVertex(Cx, Cy + 10, 1);
        TZeltaMapVertex* V = Map.AddVertex(Cx, C.OnRim ? 1000 : Cy - 10, 1);
        if (C.OnRim) M = Map.AddVertex(Cx, 0, 1);
        TZeltaMapVertex* A = Map.AddVertex(Cx - C.Half, Cy, 1);
        TZeltaMapVertex* W = Map.AddVertex(Cx + C.Half, Cy, 1);
        const auto Join = [&](TZeltaMapVertex* P, TZeltaMapVertex* Q) {
            return Map.AddFreeEdge(P, Q, AngleOfVector(double(Q->X) - P->X, double(Q->Y) - P->Y));
        };
        TZeltaMapEdge* E = Join(A, V);
        Join(A, M);
        Join(M, V);
        Join(M, W);
        Join(V, W);
        EXPECT_EQ(Map.FlipIfBetter(A, E), C.Flips) << C.Half;
        EXPECT_EQ(Map.FindRingEdge(A, W) != nullptr, C.Flips);
        EXPECT_EQ(Map.FindRingEdge(M, V) == nullptr, C.Flips);
        EXPECT_FALSE(Map.Failed());
        EXPECT_EQ(Faults(Map), "");
    }
}

TEST(RoutingMapFlips, DissolvedLatticeVerticesLeaveTriangles) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 10000000, 10000000, 200000);
    Map.MapPitch = 1000000;
    ASSERT_TRUE(Map.BuildLattice());
    Map.Triangulated = true;
    std::mt19937 Random(7);
    for (Integer I = 0; I < 20; ++I) {
        const Integer X = 1000000 * Integer(2 + Random() % 7), Y = 1000000 * Integer(2 + Random() % 7);
        if (TZeltaMapVertex* V = Map.FindObjectAt(X, Y, 1)) {
            Map.RemoveVertex(V);
            ASSERT_FALSE(Map.Failed()) << "dissolve " << X << " " << Y;
            ASSERT_EQ(Faults(Map), "") << "dissolve " << X << " " << Y;
            Map.ProcessFlipQueues();
            ASSERT_FALSE(Map.Failed());
            EXPECT_EQ(Map.FindObjectAt(X, Y, 1), nullptr);
        }
    }
    EXPECT_EQ(Faults(Map), "");
}

TEST(RoutingMapFlips, LatticeColumnGoesNearAnObstacle) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 10000000, 10000000, 200000, {1, 32});
    Map.MapPitch = 1000000;
    ASSERT_TRUE(Map.BuildLattice());
    Map.Triangulated = true;
    Map.LatticeKeepOut = 300000;
    // a point obstacle inside the triangle next to the lattice point (3e6, 3e6)
    TZeltaMapVertex* L1 = Map.FindObjectAt(3000000, 3000000, 1);
    TZeltaMapVertex* L32 = Map.FindObjectAt(3000000, 3000000, 32);
    TZeltaMapVertex* P = Map.AddVertex(3100000, 2900000, 1);
    TZeltaMapEdge* Pad = Map.NewPrimitiveEdge(nullptr, 0, kbObstacle, 0, 50000, P, P);
    Map.AttachEdge(P, P, Pad);
    Map.RegisterEdgeInCells(Pad, 1, 0);
    // the edge from the obstacle to the lattice point is queued for a flip test; the lattice
    // test behind it finds the point too near
    Map.NoFlip = true;
    TZeltaMapEdge* Near = Map.AddFreeEdge(L1, P, AngleOfVector(100000, -100000));
    ASSERT_NE(Near, nullptr);
    Map.ProcessFlipQueues();
    EXPECT_FALSE(Map.Failed());
    EXPECT_EQ(Map.FindObjectAt(3000000, 3000000, 1), nullptr);
    EXPECT_EQ(Map.FindObjectAt(3000000, 3000000, 32), nullptr);
    (void)L32;
}

// A via on a lattice point must keep the obstacle's own clearance: the point is too close when
// its distance to the outline plus the default clearance falls short of the primitive's
// clearance plus the via keep-out.
TEST(RoutingMapFlips, LatticePointTooCloseKeepsThePrimitivesClearance) {
    TRoutingMap Map;
    Frame(Map, 0, 0, 10000000, 10000000, 200000);
    Map.LatticeKeepOut = 100000;
    Map.DefaultClearance = 30000;
    TZeltaMapVertex* A = Map.AddVertex(2000000, 5000000, 1);
    TZeltaMapVertex* B = Map.AddVertex(4000000, 5000000, 1);
    TZeltaMapEdge* E = Map.NewPrimitiveEdge(nullptr, 0, kbObstacle, 0, 20000, B, A);
    struct Case {
        Integer Clearance;  // the primitive's
        Integer X, Y;
        bool Lattice;
        bool TooClose;
    };
    // the outline lies 20000 beyond the centre line; too close below clearance + 100000 - 30000
    const Case Cases[] = {
        {30000, 3000000, 5120000, true, false},  // outline 100000: exactly the keep-out
        {30000, 3000000, 5119980, true, true},
        {50000, 3000000, 5139980, true, true},  // the wider clearance reaches farther
        {50000, 3000000, 5140000, true, false},
        {10000, 3000000, 5100000, true, false},  // a narrower one lets the point come nearer
        {30000, 4100000, 5000000, true, true},  // beyond the end: distance to the end
        {30000, 3000000, 5000000, false, false},  // no lattice point
        {30000, 3000000, 0, true, false},  // on the map's rim
    };
    static Integer Clearance;
    Map.PrimitiveClearance = [](const TZeltaPrimitive*) { return Clearance; };
    for (const Case& C : Cases) {
        Clearance = C.Clearance;
        TZeltaMapVertex* V = Map.AddVertex(C.X, C.Y, 1);
        if (C.Lattice) V->Flags |= vfLattice;
        EXPECT_EQ(Map.IsLatticeVertexTooClose(V, E), C.TooClose) << C.Clearance << " " << C.X << "," << C.Y;
        Map.RemoveVertex(V);
    }
    // without a clearance function every primitive has the default clearance
    Map.PrimitiveClearance = nullptr;
    TZeltaMapVertex* V = Map.AddVertex(3000000, 5119980, 1);
    V->Flags |= vfLattice;
    EXPECT_TRUE(Map.IsLatticeVertexTooClose(V, E));
    EXPECT_FALSE(Map.IsLatticeVertexTooClose(A, E));  // an end of the edge
}

}  // namespace
}  // namespace trazelle::autoroute
