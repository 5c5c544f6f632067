#include "autoroute/PathThreader.h"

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
        {0, -7, dirSouth, 0},       {7, 0, dirEast, 0},
        {0, 0, 0, 0},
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
