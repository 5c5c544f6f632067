#include "autoroute/PathClearing.h"

#include "autoroute/RouterGeometry.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

using namespace trazelle::autoroute;

TEST(PathClearing, SideAndBoxDetour) {
    EXPECT_EQ(ChooseWalkSide(100, 150, 300, 0, wsNone), wsLarger);  // wholly on the larger side
    EXPECT_EQ(ChooseWalkSide(100, -50, 40, 500, wsNone), wsSmaller);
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
