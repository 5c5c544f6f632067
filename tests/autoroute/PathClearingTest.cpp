#include "autoroute/PathClearing.h"

#include "RouterPathBoard.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/Traces.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(PathClearing, SideAndBoxDetour) {
    // wholly on one side: passed on the walk line's side, whatever the remembered far point
    EXPECT_EQ(ChooseWalkSide(100, 150, 300, 0, wsNone), wsSmaller);
    EXPECT_EQ(ChooseWalkSide(100, 150, 300, 500, wsLarger), wsSmaller);
    EXPECT_EQ(ChooseWalkSide(100, -50, 40, 500, wsNone), wsLarger);
    EXPECT_EQ(ChooseWalkSide(100, 50, 150, 500, wsNone), wsLarger);  // toward the remembered far point
    EXPECT_EQ(ChooseWalkSide(100, 50, 150, 20, wsLarger), wsSmaller);
    EXPECT_EQ(ChooseWalkSide(100, 50, 150, 100, wsSmaller), wsSmaller);
    EXPECT_EQ(ChooseWalkSide(100, 50, 150, 100, wsNone), wsNone);

    const TWalkBox Box = SnapBoxOutward({105, 195, 311, 402}, 20);
    EXPECT_EQ(Box.XMin, 100);
    EXPECT_EQ(Box.YMin, 180);
    EXPECT_EQ(Box.XMax, 320);
    EXPECT_EQ(Box.YMax, 420);
    const TBoxDetour Up = BoxDetour(Box, wsLarger, true), Down = BoxDetour(Box, wsSmaller, false);
    EXPECT_EQ(Up.Entry, 180);
    EXPECT_EQ(Up.Line, 320);
    EXPECT_EQ(Up.Exit, 420);
    EXPECT_EQ(Down.Entry, 420);
    EXPECT_EQ(Down.Line, 100);
    EXPECT_EQ(Down.Exit, 180);
    EXPECT_EQ(DiagonalDetourOffset(100), 141);
}

// The octagon keeps the radius from the centre on every side and walk direction, stays on the
// grid and comes back to the walk line beyond the circle.
TEST(PathClearing, CircleDetourKeepsTheRadius) {
    const Integer G = 20, CX = 1013, CY = 2007, E = 333;
    for (Integer Side : {wsLarger, wsSmaller})
        for (bool Increasing : {true, false})
            for (Integer WalkX : {1000, 1100, 1240, 900, 780}) {
                const Integer From = Increasing ? 1000 : 3000;
                const TCircleDetour D = CircleDetour(WalkX, From, CX, CY, E, Side, Increasing, G);
                SCOPED_TRACE(testing::Message() << "side " << Side << " up " << Increasing << " x " << WalkX);
                ASSERT_GE(D.Count, 2);
                TGridPoint Last{WalkX, D.Entry};
                EXPECT_GE(GridPointToSegmentDistance(CX, CY, WalkX, From, Last.X, Last.Y, 0), E - 1);
                for (Integer I = 0; I < D.Count; ++I) {
                    const TGridPoint P = D.Points[I];
                    EXPECT_GE(GridPointToSegmentDistance(CX, CY, Last.X, Last.Y, P.X, P.Y, 0), E);
                    if (I + 1 < D.Count) {
                        EXPECT_EQ(P.X % G, 0);
                        EXPECT_EQ(P.Y % G, 0);
                    }
                    Last = P;
                }
                // back on the walk line, on the circle's far side and outside it
                EXPECT_EQ(Last.X, WalkX);
                EXPECT_TRUE(Increasing ? Last.Y > CY : Last.Y < CY);
                EXPECT_GE(GridPointToSegmentDistance(CX, CY, Last.X, Last.Y, Last.X, Last.Y, 0), E);
            }
    // a walk line beyond the octagon on the chosen side has no detour there
    EXPECT_EQ(CircleDetour(1400, 1000, CX, CY, E, wsLarger, true, G).Count, 0);
}

}  // namespace
}  // namespace trazelle::test

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

class PathClearingTest : public RouterPathBoard {
protected:
    PathClearingTest() {
        UseTwoSignalLayers(Layers);
        WirePushEngine(Push, Layers, MinGrid, MinGrid, Abort);
        Walk.AbortFlags = &Abort;
        Walk.Pusher = &Push;
        Ready();
    }
    ~PathClearingTest() override { Push.FreePushRecords(); }
    void Ready() {
        AllocRecords();
        Push.CreatePushRecords(Map);
    }
    // Every segment of the path is clear at the path's width, and the tentative trace in the store
    // runs through the path's points.
    void ExpectClearedPath() const {
        for (const TPathNode* N = Path.Head; N && N->Next; N = N->Next) {
            const TPathNode* M = N->Next;
            SCOPED_TRACE(testing::Message() << N->X << "," << N->Y << " - " << M->X << "," << M->Y);
            EXPECT_TRUE(Probes.IsSegmentClear(N->X, N->Y, M->X, M->Y, 1, Width / 2, pkSegment, Own, false));
        }
        TTrace* T = Alternates.GetPrimitive(Own->ConnectionIndex);
        ASSERT_NE(T, nullptr);
        ASSERT_EQ(T->GetCornerCount(), Path.CountNodes());
        Integer I = 0;
        for (const TPathNode* N = Path.Head; N; N = N->Next, ++I)
            EXPECT_EQ(std::make_tuple(T->GetCorner(I)->X, T->GetCorner(I)->Y), std::make_tuple(N->X, N->Y));
    }
    TRoutingLayers Layers;
    TPushLean Push;
    TPathWalk Walk{Probes, Alternates};
};

TEST_F(PathClearingTest, AClearMoveARefusedOneAndAStoppedOne) {
    TAlternateLevel Level(Alternates);
    Build({{0, 1000000}, {0, 3000000}});
    const TWalkResult Clear = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 0, 1000000, false, 3000000);
    EXPECT_EQ(Clear.Status, wkReached);
    EXPECT_EQ(Clear.Node, Path.LastNode());
    EXPECT_EQ(Path.CountNodes(), 2);
    ExpectClearedPath();
    // a node already at its target coordinate
    const TWalkResult AtTarget = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 0, 1000000, false, 1000000);
    EXPECT_EQ(AtTarget.Status, wkFailed);
    // a stop request ends the walk before it moves anything
    Build({{0, 1000000}, {0, 3000000}});
    Abort = MapStopRequested;
    const TWalkResult Stopped = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 0, 1000000, false, 3000000);
    EXPECT_EQ(Stopped.Status, wkFailed);
    EXPECT_EQ(Stopped.Node, Path.Head);
    EXPECT_EQ(Path.CountNodes(), 2);
    Abort = 0;
}

// A segment blocked by one pad of another net is walked round it, vertically and horizontally,
// for a square and for a round pad; the path that comes out passes the probes.
TEST_F(PathClearingTest, AWalkPassesOnePad) {
    struct Case {
        bool Axis;
        TShapeKind Shape;
    };
    const Case Cases[] = {{false, PadShape::Rectangular}, {true, PadShape::Rectangular}, {false, PadShape::Round}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "axis " << C.Axis << " shape " << int(C.Shape));
        Push.FreePushRecords();
        Map.Clear();
        Map.BuildCells();
        Alternates.Clear();
        Alternates.SetLevel(0);
        Ready();
        TAlternateLevel Level(Alternates);
        if (C.Axis) {
            ForeignPad(2000000, 1000000, 300000, C.Shape);
            Build({{1000000, 1000000}, {3000000, 1000000}, {3000000, 2000000}});
        } else {
            ForeignPad(1000000, 2000000, 300000, C.Shape);
            Build({{1000000, 1000000}, {1000000, 3000000}, {2000000, 3000000}});
        }
        const TWalkResult R =
            C.Axis ? Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, true, 3000000)
                   : Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 3000000);
        EXPECT_NE(R.Status, wkFailed);
        EXPECT_GT(Path.CountNodes(), 3);
        ExpectClearedPath();
        // the path still ends where it did
        const TPathNode* Last = Path.LastNode();
        EXPECT_EQ(std::make_tuple(Last->X, Last->Y),
                  C.Axis ? std::make_tuple(3000000, 2000000) : std::make_tuple(2000000, 3000000));
    }
}

// A pad that reaches the walk line's clearance from one side is passed on the walk line's side:
// the path stays at or left of the walk line, though it turns toward the pad afterwards.
TEST_F(PathClearingTest, APadBesideTheWalkLineIsPassedOnItsNearSide) {
    TAlternateLevel Level(Alternates);
    ForeignPad(1200000, 2000000, 300000, PadShape::Rectangular);
    Build({{1000000, 1000000}, {1000000, 3000000}, {2000000, 3000000}});
    const TWalkResult R = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 3000000);
    ASSERT_NE(R.Status, wkFailed);
    ExpectClearedPath();
    for (const TPathNode* N = Path.Head; N != Path.LastNode(); N = N->Next)
        if (N->Y < 3000000) EXPECT_LE(N->X, 1000000) << N->Y;
}

// A small pad at the corner of the box round a round pad: the walk passes the round pad on the
// octagon instead, whose cut corners keep clear of both.
TEST_F(PathClearingTest, ARoundPadIsPassedOnTheOctagonWhenItsBoxIsBlocked) {
    TAlternateLevel Level(Alternates);
    ForeignPad(1000000, 2000000, 300000, PadShape::Round);
    ForeignPad(1300000, 1700000, 20000, PadShape::Round);
    Build({{1000000, 1000000}, {1000000, 3000000}, {2000000, 3000000}});
    const TWalkResult R = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 3000000);
    EXPECT_NE(R.Status, wkFailed);
    ExpectClearedPath();
    bool Diagonal = false;
    for (const TPathNode* N = Path.Head; N && N->Next; N = N->Next)
        Diagonal |= N->X != N->Next->X && N->Y != N->Next->Y;
    EXPECT_TRUE(Diagonal);
}

// A 45-degree obstacle across the walk line is passed along a parallel at its clearance.
TEST_F(PathClearingTest, ADiagonalObstacleIsPassedAlongItsSide) {
    TAlternateLevel Level(Alternates);
    Obstacle(Net("WALL"), {{800000, 1800000}, {1200000, 2200000}}, 40000);
    Build({{1000000, 1000000}, {1000000, 3000000}, {2000000, 3000000}});
    const TWalkResult R = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 3000000);
    EXPECT_NE(R.Status, wkFailed);
    ExpectClearedPath();
}

// The path's next segment cuts through the detour: the walk joins it there, the node after the
// walk's node is the path's next but one, and the legs beyond the meeting point are dropped.
TEST_F(PathClearingTest, ADetourThatMeetsTheNextSegmentEndsThere) {
    TAlternateLevel Level(Alternates);
    ForeignPad(1000000, 2000000, 300000, PadShape::Rectangular);
    Build({{1000000, 1000000}, {1000000, 3000000}, {1500000, 1500000}});
    const TWalkResult R = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 3000000);
    ASSERT_EQ(R.Status, wkReached);
    ASSERT_NE(R.Node->Next, nullptr);
    EXPECT_EQ(std::make_tuple(R.Node->Next->X, R.Node->Next->Y), std::make_tuple(1500000, 1500000));
    EXPECT_TRUE(PointOnLine(R.Node->X, R.Node->Y, 1000000, 3000000, 1500000, 1500000));
    for (const TPathNode* N = Path.Head; N != R.Node; N = N->Next) {
        EXPECT_LT(N->Y, 2000000) << "no leg beyond the meeting point";
        EXPECT_TRUE(Probes.IsSegmentClear(N->X, N->Y, N->Next->X, N->Next->Y, 1, Width / 2, pkSegment, Own, false));
    }
}

// With copper in the way on both sides, the trace of another connection is pushed aside and the
// walk passes the pad on the other side; the other route moves only in the tentative level.
TEST_F(PathClearingTest, AWalkPushesATraceOutOfItsWay) {
    TTrace* Wall = Connection(
        Net("WALL"),
        {{2500000, 500000, 1, Width}, {1060000, 500000, 1, Width}, {1060000, 3500000, 1, Width}, {2500000, 3500000}});
    MapTrace(*Wall);
    ForeignPad(900000, 2600000, 100000, PadShape::Rectangular);
    Push.FreePushRecords();
    Ready();
    {
        TAlternateLevel Level(Alternates);
        Build({{1000000, 1000000}, {1000000, 3000000}, {0, 3000000}});
        const TWalkResult R = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 3000000);
        EXPECT_NE(R.Status, wkFailed);
        ExpectClearedPath();
        const TTrace* Moved = Alternates.GetPrimitive(Wall->ConnectionIndex);
        EXPECT_FALSE(Moved->SameAs(*Wall));
    }
    EXPECT_EQ(Wall->GetCornerCount(), 4);
    EXPECT_EQ(Alternates.GetPrimitive(Wall->ConnectionIndex), Wall);
}

// However long the path, the tentative trace keeps within its corner list: at most 996 corners
// before the path's last node.
TEST_F(PathClearingTest, TheTentativeTraceOfALongPathStopsAtItsBound) {
    TAlternateLevel Level(Alternates);
    std::vector<TPathPoint> Points;
    for (Integer I = 0; I < 1200; ++I) Points.push_back({1000000 + (I / 2) * 4000, 1000000 + ((I + 1) / 2) * 4000});
    Build(Points);
    const TWalkResult R = Walk.WalkNodeToCoordinate(Path, Grids(), Path.Head, 1000000, 1000000, false, 1004000);
    EXPECT_EQ(R.Status, wkReached);
    const TTrace* T = Alternates.GetPrimitive(Own->ConnectionIndex);
    ASSERT_EQ(T->GetCornerCount(), TPathWalk::TentativeCornerLimit + 1);
    const TPathNode* Last = Path.LastNode();
    EXPECT_EQ(std::make_tuple(T->LastCorner()->X, T->LastCorner()->Y), std::make_tuple(Last->X, Last->Y));
}

}  // namespace
}  // namespace trazelle::test
