#include "autoroute/PathThreader.h"

#include "RouterPathBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(PathThreader, DirectionBitsPutTheLargerMoveFirst) {
    struct Case {
        Integer DX, DY;
        DirectionSet First, Second;
    };
    const Case Cases[] = {
        {10, 3, dirEast, dirNorth}, {-10, 3, dirWest, dirNorth}, {3, -10, dirSouth, dirEast},
        {5, 5, dirNorth, dirEast},  // a tie goes to y
        {0, -7, dirSouth, 0},       {7, 0, dirEast, 0},          {0, 0, 0, 0},
    };
    for (const Case& C : Cases) {
        const auto [First, Second] = DirectionBitsOf(C.DX, C.DY);
        EXPECT_EQ(First, C.First) << C.DX << "," << C.DY;
        EXPECT_EQ(Second, C.Second) << C.DX << "," << C.DY;
    }
    EXPECT_EQ(GridToward(25, 10, 100), 30);
    EXPECT_EQ(GridToward(25, 10, 0), 20);
    EXPECT_EQ(GridToward(-25, 10, 0), -20);
}

TEST(PathThreader, StepMeetsTheWindowAheadOnly) {
    const TThreadWindow Falling{0, 100, 100, 0};  // a 45-degree edge
    Integer X = 0, Y = 0;
    EXPECT_TRUE(StepMeetsWindow(Falling, 30, 10, dirNorth, X, Y));
    EXPECT_EQ(X, 30);
    EXPECT_EQ(Y, 70);
    EXPECT_FALSE(StepMeetsWindow(Falling, 30, 10, dirSouth, X, Y));  // behind the point
    EXPECT_TRUE(StepMeetsWindow(Falling, 10, 20, dirEast, X, Y));
    EXPECT_EQ(X, 80);
    EXPECT_EQ(Y, 20);
    EXPECT_FALSE(StepMeetsWindow(Falling, 150, 10, dirNorth, X, Y));  // beside the window's box
    // a step along the window's own line meets it everywhere, not once
    EXPECT_FALSE(StepMeetsWindow(TThreadWindow{50, 0, 50, 100}, 50, -20, dirNorth, X, Y));
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class PathThreaderTest : public RouterPathBoard {
protected:
    // Every segment of the path on a nonzero layer is axis-parallel and clear for the threader's
    // bare probe, and every inner corner lies on the minimum grid.
    void ExpectStaircase() const {
        for (const TPathNode* N = Path.Head; N && N->Next; N = N->Next) {
            const TPathNode* M = N->Next;
            SCOPED_TRACE(testing::Message() << N->X << "," << N->Y << " - " << M->X << "," << M->Y);
            if (N->Layer == 0 || N->Layer != M->Layer) continue;
            EXPECT_TRUE(N->X == M->X || N->Y == M->Y);
            EXPECT_TRUE(Probes.IsSegmentClear(N->X, N->Y, M->X, M->Y, N->Layer, MinGrid, pkBare, Own, false));
            if (N != Path.Head) {
                EXPECT_EQ(N->X % MinGrid, 0);
                EXPECT_EQ(N->Y % MinGrid, 0);
            }
        }
    }
    TPathThreader Threader{Probes};
    TPathAligner Aligner{Probes};
};

TEST_F(PathThreaderTest, ADiagonalBecomesAStaircaseAlongTheLongerAxisFirst) {
    using Points = std::vector<std::tuple<Integer, Integer, int>>;
    Build({{0, 0}, {1000000, 400000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {1000000, 0, 1}, {1000000, 400000, 1}}));
    Build({{0, 0}, {300000, 900000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {0, 900000, 1}, {300000, 900000, 1}}));
    // a minimum grid of 0 steps on whole units
    Build({{0, 0}, {1000000, 400000}});
    ASSERT_TRUE(Threader.Thread(Path, TPathGrids{}));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {1000000, 0, 1}, {1000000, 400000, 1}}));
    // nodes already in line get no corners
    Build({{0, 0}, {700000, 0}, {700000, 300000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {700000, 0, 1}, {700000, 300000, 1}}));
}

TEST_F(PathThreaderTest, AStaircaseStepsRoundAnObstacleOnTheGrid) {
    // a wall across the first leg: the leg stops before it and the staircase climbs over it
    Obstacle(Net("WALL"), {{600000, -300000}, {600000, 200000}}, 40000);
    Build({{0, 0}, {1000000, 400000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    ExpectStaircase();
    EXPECT_GT(Path.Count, 3);
    EXPECT_EQ(std::make_tuple(Path.Head->X, Path.Head->Y), std::make_tuple(0, 0));
    const TPathNode* Last = Path.LastNode();
    EXPECT_EQ(std::make_tuple(Last->X, Last->Y), std::make_tuple(1000000, 400000));
    EXPECT_LT(Node(1)->X, 600000);
}

TEST_F(PathThreaderTest, ALegKeepsThePadClearanceItsBareProbeMisses) {
    using Points = std::vector<std::tuple<Integer, Integer, int>>;
    // a pad of another net beside the longer leg, its centre far from the leg's line but its
    // copper within the clearance: the leg along x would stop short of it and find no way on,
    // so the staircase climbs first
    ForeignPad(600000, 150000, 200000, PadShape::Round);
    ASSERT_FALSE(Probes.IsSegmentClear(0, 0, 1000000, 0, 1, Width / 2, pkSegment, Own, false));
    Build({{0, 0}, {1000000, 400000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {0, 400000, 1}, {1000000, 400000, 1}}));
    // another connection's trace in the way counts only where the bare probe meets it: the
    // clearing pushes it
    TTrace* Other = Connection(Net("THIRD"), {{-300000, 430000, 1, Width}, {1300000, 430000}});
    MapTrace(*Other);
    Build({{0, 0}, {1000000, 400000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {0, 400000, 1}, {1000000, 400000, 1}}));
    // with a second pad beside the other staircase neither keeps clear: the node is threaded by
    // the look-ahead alone, the longer axis first, and the clearing walks round the pad
    ForeignPad(300000, 550000, 200000, PadShape::Round);
    Build({{0, 0}, {1000000, 400000}});
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {1000000, 0, 1}, {1000000, 400000, 1}}));
}

TEST_F(PathThreaderTest, ANodeOnAnEdgeGoesToTheWindowMiddleUnlessItKeepsItsPlace) {
    struct Case {
        Byte Keep;
        Integer ExpectedY;
    };
    for (const Case C : {Case{0, 300000}, Case{pkKeepPlace, 250000}}) {
        TZeltaMapEdge* E = FreeEdge(400000, 100000, 400000, 500000);
        Build({{0, 0}, {400000, 250000, 1, C.Keep}, {900000, 250000}});
        Node(1)->Edge = E;
        ASSERT_TRUE(Threader.Thread(Path, Grids())) << int(C.Keep);
        ExpectStaircase();
        bool Found = false;
        for (const TPathNode* N = Path.Head; N; N = N->Next) Found |= N->X == 400000 && N->Y == C.ExpectedY;
        EXPECT_TRUE(Found) << int(C.Keep);
    }
}

TEST_F(PathThreaderTest, ANodeThatCannotBeReachedIsMarkedAndItsEdgeBlocked) {
    // the node keeps its place inside a pad of another net: no leg ever reaches it
    ForeignPad(400000, 300000, 200000, PadShape::Rectangular);
    TZeltaMapEdge* E = FreeEdge(400000, 100000, 400000, 500000);
    Build({{0, 0}, {400000, 300000, 1, pkKeepPlace}, {900000, 300000}});
    Node(1)->Edge = E;
    EXPECT_FALSE(Threader.Thread(Path, Grids()));
    EXPECT_NE(Node(1)->Flags & pnThreadingFailed, 0);
    EXPECT_EQ(Node(0)->Flags & pnThreadingFailed, 0);
    EXPECT_NE(E->Flags & efBlocked, 0);
}

TEST_F(PathThreaderTest, AVertexOnAnotherLayerAtTheNodeGetsAVia) {
    TZeltaMapVertex* V = Map.AddVertex(300000, 300000, 32);
    Build({{0, 300000}, {300000, 300000}, {300000, 300000, 32}, {300000, 700000, 32}});
    Node(2)->Vertex = V;
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    const TPathNode* At = nullptr;
    for (const TPathNode* N = Path.Head; N; N = N->Next)
        if (N->X == 300000 && N->Y == 300000 && N->Via) At = N;
    ASSERT_NE(At, nullptr);
    EXPECT_EQ(At->Via, Run.ViaTemplates.front().get());
    EXPECT_EQ(Path.Head->Layer, 1);
    EXPECT_EQ(Path.LastNode()->Layer, 32);
}

TEST_F(PathThreaderTest, AJogIsPulledToTheLastClearChannelBeforeAnObstacle) {
    // a U opening to the right; a wall inside it stops the pull
    Obstacle(Net("WALL"), {{650000, 200000}, {650000, 300000}}, 40000);
    Build({{1000000, 0}, {210000, 0}, {210000, 500000}, {1000000, 500000}});
    ASSERT_TRUE(Aligner.Align(Path, Grids()));
    const TPathNode* N1 = Node(1);
    const TPathNode* N2 = Node(2);
    ASSERT_NE(N2, nullptr);
    EXPECT_EQ(N1->X, N2->X);
    Integer LastClear = 0;
    for (Integer X = 300000; X < 650000; X += Channel)
        if (Probes.IsSegmentClear(X, 0, X, 500000, 1, Width / 2, pkSegment, Own, false)) LastClear = X;
    EXPECT_EQ(N1->X, LastClear);
    EXPECT_GT(N1->X, 210000);
}

TEST_F(PathThreaderTest, AlignerDropsTheMiddleOfThreeNodesInLine) {
    using Points = std::vector<std::tuple<Integer, Integer, int>>;
    Build({{0, 0}, {0, 300000}, {0, 600000}, {500000, 600000}});
    ASSERT_TRUE(Aligner.Align(Path, Grids()));
    EXPECT_EQ(this->Points(), (Points{{0, 0, 1}, {0, 600000, 1}, {500000, 600000, 1}}));
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST_F(PathThreaderTest, ASqueezedGapKeepsTheClearanceToThePadAndLeavesTheTraceToBePushed) {
    // a pad of another net above another connection's trace, closer than a track between them
    // with its clearance needs: the node crosses the gap just clear of the pad (the clearing
    // pushes the trace), not in the middle of the gap, inside the pad's clearance
    ForeignPad(400000, 500000, 250000, PadShape::Round);
    TTrace* Other = Connection(Net("THIRD"), {{0, 220000, 1, Width}, {400000, 220000, 1, Width}, {900000, 220000}});
    MapTrace(*Other);
    TZeltaMapVertex* PadEnd = Map.FindObjectAt(400000, 500000, 1);
    TZeltaMapVertex* TraceEnd = Map.FindObjectAt(400000, 220000, 1);
    ASSERT_TRUE(PadEnd && TraceEnd);
    TZeltaMapEdge* Gap = Map.AddFreeEdge(PadEnd, TraceEnd, AngleOfVector(0, -1));
    Build({{0, 250000}, {400000, 300000}, {900000, 250000}});
    Node(1)->Edge = Gap;
    ASSERT_TRUE(Threader.Thread(Path, Grids()));
    const Integer PadReach = Width / 2 + 125000 + RouterProbeBoard::Gap;
    bool Crossed = false;
    for (const TPathNode* N = Path.Head; N; N = N->Next)
        if (N->X == 400000) {
            Crossed = true;
            EXPECT_LE(N->Y, 500000 - PadReach);
            EXPECT_GT(N->Y, 220000);
        }
    EXPECT_TRUE(Crossed);
}

}  // namespace
}  // namespace trazelle::test
