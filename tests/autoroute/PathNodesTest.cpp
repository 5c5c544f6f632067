/*
 * Checks the path node list on a small two-layer map: its conversion to a trace, compaction, loop
 * removal, link upkeep, saved states, edge blocking and the read-back of a search. The fixture
 * wires map, context and path together, and the tests either lay out nodes by hand or let the path
 * build them from stamped edges. They then compare the coordinates, the links and the count.
 * Several tests run as a sequence in which a step starts from the list, flags or stamps left by
 * the one before, so reordering their statements changes what they check.
 */
#include "autoroute/PathNodes.h"

#include "RouterBoard.h"
#include "RouterRunFixture.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

// With the defaults, {10, 0} is a node on layer 1 with no keep flags; a third value sets the
// layer, where 0 stands for an unrouted stretch.
struct P {
    Integer X, Y;
    Byte Layer = 1;
    Byte Keep = 0;
};

class PathNodesTest : public TWithRouterRun<RouterBoard> {
protected:
    PathNodesTest() {
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 20000000;
        Map.RoutingPitch = 200000;
        Map.Layers = {1, 32};
        Map.LayerCount = 2;
        Map.BuildCells();
        Context.Map = &Map;
        Path.Context = &Context;
    }
    // The body runs before the members are destroyed, so the nodes are cleared while the map and
    // the context still exist.
    ~PathNodesTest() override { Path.ClearPathNodes(); }

    // Resets no more than Head and Count: Score, StartObject, EndObject and the removed list carry
    // over from the earlier list. The last node's Next is not written here, so walks that end at
    // null rely on AllocPathNode handing it out as null. No points give a null head and a count of
    // 0.
    void Build(const std::vector<P>& Points) {
        Path.Head = nullptr;
        Path.Count = 0;
        TPathNode* Last = nullptr;
        for (const P& Q : Points) {
            TPathNode* N = Path.AllocPathNode();
            N->X = Q.X, N->Y = Q.Y, N->Layer = Q.Layer, N->KeepFlags = Q.Keep, N->Width = 100000;
            N->Previous = Last;
            if (Last)
                Last->Next = N;
            else
                Path.Head = N;
            Last = N;
            ++Path.Count;
        }
    }
    std::vector<std::tuple<Integer, Integer, int>> Points() const {
        std::vector<std::tuple<Integer, Integer, int>> V;
        for (const TPathNode* N = Path.Head; N; N = N->Next) V.emplace_back(N->X, N->Y, N->Layer);
        return V;
    }
    // the list is linked the same both ways and its count is right
    void ExpectSound() const {
        Integer Count = 0;
        const TPathNode* Prev = nullptr;
        for (const TPathNode* N = Path.Head; N; N = N->Next, ++Count) {
            EXPECT_EQ(N->Previous, Prev);
            Prev = N;
        }
        EXPECT_EQ(Count, Path.Count);
    }
    // Looks up both ends before adding them, so edges given the same point share one vertex and
    // become neighbours in its ring. The differences are taken in double, which keeps them from
    // overflowing Integer.
    TZeltaMapEdge* Free(Integer X0, Integer Y0, Integer X1, Integer Y1) {
        TZeltaMapVertex* A = Map.FindObjectAt(X0, Y0, 1);
        TZeltaMapVertex* B = Map.FindObjectAt(X1, Y1, 1);
        if (!A) A = Map.AddVertex(X0, Y0, 1);
        if (!B) B = Map.AddVertex(X1, Y1, 1);
        return Map.AddFreeEdge(A, B, AngleOfVector(double(X1) - X0, double(Y1) - Y0));
    }

    // Members are destroyed in reverse order: the path goes before the context it points to, and
    // the context before the map.
    TRoutingMap Map;
    TSearchContext Context;
    TPathNodeList Path;
};

TEST_F(PathNodesTest, APathOf750SegmentsBecomesATraceAndOneOf751LeavesTheTraceAsItWas) {
    TTrace Trace;
    Trace.SetCornerCount(3);
    for (Integer I = 0; I < 3; ++I) Trace.GetCorner(I)->X = 7 * I;
    // 750 must come first: the refused 751 is checked against the 751 corners that the accepted
    // path left in the trace.
    for (const Integer Segments : {750, 751}) {
        std::vector<P> Points;
        // N segments need N + 1 nodes. Y alternates between 0 and 10000, so no three neighbours
        // lie in line; node 749 is odd and gets 10000.
        for (Integer I = 0; I <= Segments; ++I) Points.push_back({I * 10000, (I % 2) * 10000, 1});
        Points.back().Keep = pkKeep;
        Build(Points);
        const bool Taken = Path.PathToTrace(Trace);
        if (Segments == 750) {
            ASSERT_TRUE(Taken);
            ASSERT_EQ(Trace.GetCornerCount(), 751);
            EXPECT_EQ(Trace.GetCorner(750)->X, 7500000);
            EXPECT_EQ(Trace.GetCorner(749)->Y, 10000);
            EXPECT_EQ(Trace.GetCorner(750)->Flags, pkKeep);
            EXPECT_EQ(Trace.GetCorner(0)->Width, 100000);
            // the next refusal keeps these corners
            for (Integer I = 0; I < 3; ++I) Trace.GetCorner(I)->X = 7 * I;
        } else {
            EXPECT_FALSE(Taken);
            ASSERT_EQ(Trace.GetCornerCount(), 751);
            for (Integer I = 0; I < 3; ++I) EXPECT_EQ(Trace.GetCorner(I)->X, 7 * I);
        }
    }
}

TEST_F(PathNodesTest, CompactionMergesDuplicatesAndDropsStraightMiddles) {
    struct Case {
        const char* Name;
        std::vector<P> In;
        std::vector<std::tuple<Integer, Integer, int>> Out;
    };
    // The last case shows that layer 0 needs no straight line: at x 10 the line from 0,0 to 20,9
    // passes y 4.5, yet the node at 10,5 goes.
    const std::vector<Case> Cases = {
        {"two nodes at one point stay", {{5, 5}, {5, 5}}, {{5, 5, 1}, {5, 5, 1}}},
        {"a middle node on the line of one y goes", {{0, 0}, {10, 0}, {20, 0}}, {{0, 0, 1}, {20, 0, 1}}},
        {"and on the line of one x", {{0, 0}, {0, 10}, {0, 30}, {10, 30}}, {{0, 0, 1}, {0, 30, 1}, {10, 30, 1}}},
        {"a duplicate merges", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}},
        {"a corner stays", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}},
        {"unrouted stretches fold", {{0, 0, 0}, {10, 5, 0}, {20, 9, 0}}, {{0, 0, 0}, {20, 9, 0}}},
    };
    for (const Case& C : Cases) {
        Build(C.In);
        Path.CompactPath(Path.Head);
        EXPECT_EQ(Points(), C.Out) << C.Name;
        ExpectSound();
    }
    // a via between two nodes of one layer always goes, with the middle node
    Build({{0, 0}, {10, 0}, {20, 0}});
    // Just a non-null address to recognise; it points to no via and must not be dereferenced.
    TVia* Marker = reinterpret_cast<TVia*>(&Map);
    Path.Head->Next->Via = Marker;
    TPathNode* Tracked = Path.CompactPath(Path.Head->Next);
    EXPECT_EQ(Points(), (std::vector<std::tuple<Integer, Integer, int>>{{0, 0, 1}, {20, 0, 1}}));
    EXPECT_EQ(Tracked, Path.Head);  // the node that absorbed the tracked one
    for (const TPathNode* N = Path.Head; N; N = N->Next) EXPECT_EQ(N->Via, nullptr);
}

TEST_F(PathNodesTest, LoopsAreCutAtTheCrossingUnlessANodeIsKept) {
    // a path that crosses itself: 0,0 -> 20,0 -> 20,10 -> 10,10 -> 10,-10
    const std::vector<P> Loop = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -10}};
    Build(Loop);
    // The last segment, down x = 10, crosses the first, along y = 0, at 10,0. One node there
    // replaces the three of the loop, so five nodes become three.
    EXPECT_TRUE(Path.RemovePathLoops());
    EXPECT_EQ(Points(), (std::vector<std::tuple<Integer, Integer, int>>{{0, 0, 1}, {10, 0, 1}, {10, -10, 1}}));
    ExpectSound();
    // Nodes 1 and 3 are the first and the last inside the loop, so a kept node at either end of it
    // is enough to refuse the cut.
    for (const Integer Kept : {1, 3}) {
        std::vector<P> In = Loop;
        In[std::size_t(Kept)].Keep = pkKeep;
        Build(In);
        EXPECT_FALSE(Path.RemovePathLoops()) << Kept;
        EXPECT_EQ(Path.Count, 5);
    }
}

TEST_F(PathNodesTest, ListOperationsKeepTheLinksAndTheCount) {
    Build({{0, 0}, {10, 0}, {20, 0}});
    TPathNode* First = Path.Head;
    // The last argument picks the side: true inserts before the given node, false after it. The x
    // values then run -5, 0, 5, 10, 20.
    TPathNode* Copy = Path.InsertPathNode(First, -5, 0, true);
    EXPECT_EQ(Path.Head, Copy);
    EXPECT_EQ(Copy->Next, First);
    Path.InsertPathNode(First, 5, 0, false);
    ExpectSound();
    EXPECT_EQ(Path.Count, 5);
    // a node with a trouble mark goes to the removed list; the head's removal moves the head
    First->Flags |= pnClearingFailed;
    Path.RemovePathNode(First);
    EXPECT_EQ(Path.RemovedNodes(), First);
    Path.RemovePathNode(Path.Head);
    EXPECT_EQ(Path.Head->X, 5);
    ExpectSound();

    Path.StartObject = reinterpret_cast<TZeltaPrimitive*>(&Map);
    Path.ReversePath(nullptr);
    EXPECT_EQ(Points(), (std::vector<std::tuple<Integer, Integer, int>>{{20, 0, 1}, {10, 0, 1}, {5, 0, 1}}));
    EXPECT_EQ(Path.EndObject, reinterpret_cast<TZeltaPrimitive*>(&Map));
    EXPECT_EQ(Path.StartObject, nullptr);
    ExpectSound();

    // a saved copy comes back in place of what was changed since
    TPathNode* Saved = Path.SavePathCopy(Path.Head->Next);
    EXPECT_EQ(Saved->X, 10);
    Path.Head->X = 99;
    // False asks for the restore here, so the 99 written after the copy was taken gives way to 20.
    Path.RestoreOrDropPathCopy(false);
    EXPECT_EQ(Path.Head->X, 20);
    EXPECT_EQ(Path.Count, 3);
    ExpectSound();
}

TEST_F(PathNodesTest, TheBestSavedStateHasTheLeastScoreAndTheLastPushedAmongEqualOnes) {
    EXPECT_FALSE(Path.PopBestPathState());
    for (const auto& [Score, X] : {std::pair{5.0, 1}, std::pair{2.0, 2}, std::pair{2.0, 3}, std::pair{9.0, 4}}) {
        Build({{X, 0}, {X, 10}});
        Path.Score = Score;
        // Pushing records the score set just before and takes the nodes out of the path, leaving
        // it empty for the next Build.
        Path.PushPathState();
        EXPECT_EQ(Path.Head, nullptr);
    }
    std::vector<Integer> Order;
    while (Path.PopBestPathState()) {
        Order.push_back(Path.Head->X);
        EXPECT_EQ(Path.Count, 2);
    }
    // The two states with score 2 come out first, x 3 before x 2 because it was pushed later; then
    // follow scores 5 and 9.
    EXPECT_EQ(Order, (std::vector<Integer>{3, 2, 1, 4}));
}

TEST_F(PathNodesTest, TroubleMarksBlockTheirEdgesUntilTheConnectionIsDone) {
    TZeltaMapEdge* A = Free(0, 0, 1000000, 0);
    TZeltaMapEdge* B = Free(1000000, 0, 1000000, 1000000);
    TZeltaMapEdge* C = Free(1000000, 1000000, 0, 0);
    Build({{0, 0}, {500000, 0}, {1000000, 500000}});
    TZeltaMapPotentialVia Via;
    Path.Head->Edge = A;
    Path.Head->Flags = pnReadBackFailed;
    Path.Head->Next->Edge = B;
    Path.Head->Next->Flags = pnViaFailed;
    Path.Head->Next->PotentialVia = &Via;
    Path.BlockPathEdges();
    EXPECT_TRUE(A->Flags & efBlocked);
    EXPECT_FALSE(B->Flags & efBlocked);  // the failed via is marked instead
    EXPECT_TRUE(Via.Flags & pvUsed);
    // an edge already blocked blocks its ring neighbours
    Path.Head->Next->Flags = 0;
    // The head still carries its mark and A is blocked from the first call. B meets A at 1000000,0
    // and C meets it at 0,0. With the second node's mark cleared, B's block can come only from A.
    Path.BlockPathEdges();
    EXPECT_TRUE(B->Flags & efBlocked);
    EXPECT_TRUE(C->Flags & efBlocked);
    Path.UnblockEdges();
    for (TZeltaMapEdge* E : {A, B, C}) EXPECT_FALSE(E->Flags & efBlocked);
    EXPECT_TRUE(Map.BlockedEdges.Empty());
    // nothing is blocked while the run is stopping
    Cardinal Flags = MapEngineFailure;
    Context.AbortFlags = &Flags;
    // The head's mark is still set and A is free again, so without the abort flag this call would
    // block A as the first one did.
    Path.BlockPathEdges();
    EXPECT_FALSE(A->Flags & efBlocked);
}

TEST_F(PathNodesTest, TheReadBackFollowsTheStampsFromTheGoalToAStartEdge) {
    // a triangle round the vertex at the origin
    TZeltaMapEdge* AB = Free(0, 0, 1000000, 0);
    TZeltaMapEdge* BC = Free(1000000, 0, 0, 1000000);
    TZeltaMapEdge* CA = Free(0, 1000000, 0, 0);
    // The stamps name a neighbour by edge end and ring direction, so the cases below hold only if
    // CA follows AB round the origin, which is AB's end 0.
    ASSERT_EQ(AB->Next[0], CA);
    Path.PathWidth = 80000;

    // a goal that is itself a start edge: the head, the edge's middle and the end node
    AB->SearchStamp = ssStart;
    ASSERT_TRUE(Path.BuildPathFromGoal(AB));
    EXPECT_EQ(Points(),
              (std::vector<std::tuple<Integer, Integer, int>>{{500000, 0, 1}, {500000, 0, 1}, {500000, 0, 1}}));
    EXPECT_EQ(Path.Head->Flags, pnFirstOfReadBack);
    EXPECT_EQ(Path.LastNode()->Width, 80000);
    ExpectSound();

    // reached as the previous edge of another round its end 0: the predecessor is its next edge there
    AB->SearchStamp = ssPrevAtEnd0;
    CA->SearchStamp = ssStart;
    // The walk starts a new list, stands twice on AB's middle and steps to CA, whose middle is
    // 0,500000. AB's stamp is used up by this and has to be set again for the next case.
    ASSERT_TRUE(Path.BuildPathFromGoal(AB));
    EXPECT_EQ(Points(),
              (std::vector<std::tuple<Integer, Integer, int>>{{500000, 0, 1}, {500000, 0, 1}, {0, 500000, 1}}));
    EXPECT_EQ(AB->SearchStamp, 0);  // the walk clears what it leaves
    EXPECT_EQ(Path.LastNode()->Edge, CA);

    // an edge without a stamp on the way fails there with the read-back mark
    AB->SearchStamp = ssNextAtEnd1;  // its previous edge at end 1 is BC, never reached
    BC->SearchStamp = 0;
    // A failed walk keeps its partial path, whose last node names the edge where it stopped;
    // BlockPathEdges reads the mark from there.
    EXPECT_FALSE(Path.BuildPathFromGoal(AB));
    EXPECT_TRUE(Path.LastNode()->Flags & pnReadBackFailed);
    EXPECT_EQ(Path.LastNode()->Edge, BC);
    // which the block of the next search takes
    Path.BlockPathEdges();
    EXPECT_TRUE(BC->Flags & efBlocked);
    Path.UnblockEdges();
}

}  // namespace
}  // namespace trazelle::test
