#include "autoroute/RouterGeometry.h"

#include "RouterBoard.h"

#include <gtest/gtest.h>
#include <numbers>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(RouterAngles, Table) {
    EXPECT_EQ(WrapBinaryAngle(-1), 0x3FFFFFFF);
    EXPECT_EQ(OppositeAngle(0x30000000), 0x10000000);
    EXPECT_TRUE(BinaryAnglesEqual(0, 7));
    EXPECT_TRUE(BinaryAnglesEqual(0, 0x3FFFFFF9));
    EXPECT_FALSE(BinaryAnglesEqual(0, 8));
    EXPECT_FALSE(BinaryAnglesEqual(0, 0x3FFFFFF8));
    EXPECT_EQ(AngleOfVector(0, -5), 0x30000000);
    EXPECT_EQ(AngleOfVector(0, 0), 0x10000000);
    EXPECT_EQ(AngleOfVector(-1, 0), 0x20000000);
    EXPECT_EQ(RadiansToBinaryAngle(-std::numbers::pi / 2), 0x30000000);
    EXPECT_TRUE(IsBeyondHalfTurn(0, 0x10000000));  // 0 lies a quarter turn clockwise of 90 degrees
    EXPECT_FALSE(IsBeyondHalfTurn(0x10000000, 0));
    EXPECT_EQ(DirectionOfVector(3, -3), dirSouthEast);
    EXPECT_EQ(DirectionOfVector(-2, 0), dirWest);
    EXPECT_EQ(DirectionOfVector(0, 0), 0);
}

TEST(RouterGrids, RoundingTable) {
    struct Case {
        Integer V, G, Round, Ceil, Floor;
    };
    for (const Case& C : {Case{15, 10, 20, 20, 10}, Case{-15, 10, -20, -10, -20}, Case{14, 10, 10, 20, 10},
                          Case{-14, 10, -10, -10, -20}, Case{20, 10, 20, 20, 20}, Case{0, 10, 0, 0, 0}}) {
        EXPECT_EQ(RoundToGrid(C.V, C.G), C.Round) << C.V;
        EXPECT_EQ(CeilToGrid(C.V, C.G), C.Ceil) << C.V;
        EXPECT_EQ(FloorToGrid(C.V, C.G), C.Floor) << C.V;
    }
    // the sum is formed in 64 bits: no overflow near the limit
    EXPECT_EQ(RoundToGrid(2147483600, 100), 2147483600);
    EXPECT_EQ(SnapToGridToward(13, 10, 15), 15);
    EXPECT_EQ(SnapToGridToward(13, 10, 0), 10);
    EXPECT_TRUE(IsMultipleOf(-30, 10));
}

TEST(RouterConversions, EachRoundsItsOwnWay) {
    EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3);
    EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3);
    EXPECT_EQ(NearestEven(2.5), 2);
    EXPECT_EQ(NearestEven(3.5), 4);
    // a positive base and a negative offset can land one unit low
    EXPECT_EQ(OffsetBiased(10, -0.2), 9);
    EXPECT_EQ(OffsetBiased(10, 0.2), 10);
    EXPECT_EQ(RoundHalfAwayFromZero(1e12), 2147483647);
}

TEST(RouterDistances, Table) {
    EXPECT_EQ(GridSnappedDistance(1, 0, 2, 0, 10), 10);  // one cell: the values cross over
    EXPECT_EQ(GridSnappedDistance(1, 0, 29, 0, 10), 10);
    EXPECT_EQ(GridSnappedDistance(0, 0, 3, 4, 0), 5);
    // a point on the segment's line beyond its end is measured to that end
    EXPECT_EQ(GridPointToSegmentDistance(30, 0, 0, 0, 10, 0, 0), 20);
    EXPECT_EQ(GridPointToSegmentDistance(20, 20, 0, 0, 10, 10, 0), 14);
    EXPECT_EQ(GridPointToSegmentDistance(0, 10, 0, 0, 10, 10, 0), 7);  // to the foot (5, 5)
    EXPECT_EQ(GridPointToSegmentDistance(5, 5, 0, 0, 10, 3, 0), 3);
    EXPECT_EQ(PointToRectangleDistance(5, 5, 0, 0, 10, 10, 0), 0);
    EXPECT_EQ(PointToRectangleDistance(13, 14, 0, 0, 10, 10, 0), 5);
    EXPECT_EQ(PointToRectangleDistance(-3, 5, 10, 10, 0, 0, 0), 3);
    // crossing and touching segments
    EXPECT_EQ(GridSegmentToSegmentDistance(0, 0, 10, 10, 0, 10, 10, 0, 0), 0);
    EXPECT_EQ(GridSegmentToSegmentDistance(0, 0, 10, 10, 10, 10, 20, 3, 0), 0);
    EXPECT_EQ(GridSegmentToSegmentDistance(0, 0, 10, 0, 5, 3, 5, 9, 0), 3);
    EXPECT_EQ(GridSegmentToSegmentDistance(0, 0, 10, 5, 0, 10, 10, 15, 0), 9);  // parallel
    EXPECT_EQ(GridSegmentToSegmentDistance(0, 0, 4, 3, 10, 0, 13, 7, 0), 7);  // the foot rounds to (10, 0)
    EXPECT_EQ(SegmentToVerticalSegmentDistance(0, 0, 10, 10, 5, 0, 10, 0), 0);
    EXPECT_EQ(SegmentToVerticalSegmentDistance(0, 0, 10, 10, 20, 0, 10, 0), 10);
    EXPECT_EQ(SegmentToRectangleDistance(-5, 5, 15, 5, 0, 0, 10, 10, 0), 0);  // crosses a side
    EXPECT_EQ(SegmentToRectangleDistance(2, 2, 3, 3, 0, 0, 10, 10, 0), 0);  // inside
    EXPECT_EQ(SegmentToRectangleDistance(13, 0, 20, 7, 0, 0, 10, 10, 0), 3);
}

TEST(RouterCrossings, Table) {
    Integer X, Y;
    // segments that do not reach each other still cross by their lines
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 0, 1, 1, 10, 0, 9, 1), 1);
    EXPECT_EQ(X, 5);
    EXPECT_EQ(Y, 5);
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 0, 10, 3, 0, 6, 10, 0), 1);
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 0, 10, 0, 5, -5, 5, 5), 1);
    EXPECT_EQ(X, 5);
    EXPECT_EQ(Y, 0);
    // two verticals on different x: none, at (0, 0)
    EXPECT_EQ(IntersectGridSegments(X, Y, 3, 0, 3, 9, 4, 0, 4, 9), 0);
    EXPECT_EQ(X, 0);
    EXPECT_EQ(Y, 0);
    // a vertical and a horizontal never share a line
    EXPECT_EQ(IntersectGridSegments(X, Y, 5, 0, 5, 9, 0, 5, 9, 5), 1);
    // both horizontal on one line: the first segment's end with the larger x
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 2, 8, 2, 3, 2, 20, 2), 2);
    EXPECT_EQ(X, 8);
    EXPECT_EQ(Y, 2);
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 0, 10, 0, 0, 1, 10, 1), 0);  // parallel
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 0, 4, 4, 10, 10, 12, 12), 2);  // one diagonal line
    // general lines meet at (3, 6); the y offset from the base 8 is negative, so the
    // offset-biased conversion lands one unit low
    EXPECT_EQ(IntersectGridSegments(X, Y, 0, 0, 4, 8, 6, 0, 2, 8), 1);
    EXPECT_EQ(X, 3);
    EXPECT_EQ(Y, 5);

    EXPECT_TRUE(PointOnLine(20, 20, 0, 0, 5, 5));
    EXPECT_FALSE(PointOnLine(20, 21, 0, 0, 5, 5));
    EXPECT_FALSE(PointOnLine(0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(PointInSegmentBox(12, -2, 0, 0, 10, 5));
    EXPECT_FALSE(PointInSegmentBox(13, 0, 0, 0, 10, 5));
    ProjectPointOntoLine(X, Y, 0, 10, 0, 0, 10, 10);
    EXPECT_EQ(X, 5);
    EXPECT_EQ(Y, 5);

    Integer X1 = -10, Y1 = 5, X2 = 20, Y2 = 5;
    EXPECT_TRUE(ClipSegmentToBox(X1, Y1, X2, Y2, 0, 0, 10, 10));
    EXPECT_EQ(X1, 0);
    EXPECT_EQ(X2, 10);
    X1 = -10, Y1 = 20, X2 = 20, Y2 = 20;
    EXPECT_FALSE(ClipSegmentToBox(X1, Y1, X2, Y2, 0, 0, 10, 10));
}

class RouterPadGeometryTest : public RouterBoard {};

TEST_F(RouterPadGeometryTest, PadFacts) {
    TPad* P = Pad(nullptr, 0, 0);
    EXPECT_EQ(PadToPointDistance(Board.get(), *P, eBottomLayer, 0, 0), NoDistance);
    EXPECT_TRUE(PadHasCopperOnLayer(*P, eTopLayer));
    EXPECT_TRUE(IsSurfacePad(*P));
    EXPECT_EQ(PadExitDirections(*P, eTopLayer), 0);
    P->SetStackXSize(eTopLayer, 100 * Mil);
    EXPECT_EQ(PadExitDirections(*P, eTopLayer), 68);
    P->Rotation = 90;
    EXPECT_EQ(PadExitDirections(*P, eTopLayer), 17);
    EXPECT_GT(PadToPointDistance(Board.get(), *P, eTopLayer, 0, 200 * Mil), 100 * Mil);
    TPad* Through = Pad(nullptr, 0, 0, "1", eMultiLayer);
    EXPECT_EQ(PadRouterLayer(*Through), 0);
}

}  // namespace
}  // namespace trazelle::test
