// The exported collision search: objects named by handles only, a stale handle refusing the
// call, the caller's objects left as they were, and the grid snap on the board's grid.
#include "ModuleBoardFixture.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Trackobj.h"
#include "server/api/PcbApiEntries.h"

#include <gtest/gtest.h>

using namespace trazelle;

namespace {

constexpr Coord Mil = 10000;

class SlamJamEntries : public ModuleBoardFixture {
protected:
    TTrack* Track(Coord X1, Coord Y1, Coord X2, Coord Y2) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
        T->Layer = eTopLayer;
        BoardObject->AddPrimitive(T);
        return T;
    }
};

TEST_F(SlamJamEntries, SearchObjectsNamedByHandles) {
    TTrack* Moving = Track(0, 0, 1000 * Mil, 0);
    TTrack* Across = Track(500 * Mil, -100 * Mil, 500 * Mil, 100 * Mil);
    const PcbApiHandle M = api::HandleOfPrimitive(Moving);
    const PcbApiHandle Obstacles[] = {api::HandleOfPrimitive(Across)};
    std::int32_t X = 7, Y = 7;
    double A1 = 7, A2 = 7;
    ASSERT_EQ(FindTheFirstPointOfCollision(M, Obstacles, 1, 0, 0, &X, &Y, &A1, &A2), 1);
    EXPECT_EQ(X, 480 * Mil);  // 10 mil without a rule, half of each width
    EXPECT_EQ(Y, 0);
    EXPECT_EQ(A1, 0);
    ASSERT_EQ(FindTheFirstPointOfIntersection(M, Obstacles, 1, 0, 0, &X, &Y, &A1, &A2), 1);
    EXPECT_EQ(X, 500 * Mil);

    // A handle that names nothing live refuses the call and writes nothing.
    X = Y = 7;
    const PcbApiHandle Stale[] = {Obstacles[0] + (std::uint64_t{1} << 32)};
    EXPECT_EQ(FindTheFirstPointOfCollision(M, Stale, 1, 0, 0, &X, &Y, &A1, &A2), 0);
    EXPECT_EQ(FindTheFirstPointOfCollision(0, Obstacles, 1, 0, 0, &X, &Y, &A1, &A2), 0);
    EXPECT_EQ(FindTheFirstPointOfCollision(M, nullptr, 1, 0, 0, &X, &Y, &A1, &A2), 0);
    EXPECT_EQ(FindTheFirstPointOfCollision(M, Obstacles, 1, 0, 0, nullptr, &Y, &A1, &A2), 0);
    EXPECT_EQ(X, 7);
    EXPECT_EQ(Y, 7);
    // The board is no track to move.
    EXPECT_EQ(FindTheFirstPointOfCollision(Board, Obstacles, 1, 0, 0, &X, &Y, &A1, &A2), 0);
    // No obstacle: nothing found, the outputs 0.
    EXPECT_EQ(FindTheFirstPointOfCollision(M, nullptr, 0, 0, 0, &X, &Y, &A1, &A2), 0);
    EXPECT_EQ(X, 0);
}

TEST_F(SlamJamEntries, GridSnapOnTheBoardsGrid) {
    BoardObject->SnapGridSizeX = BoardObject->SnapGridSizeY = 10 * Mil;
    std::int32_t X = 35 * Mil, Y = 0;
    GridSlamJamPoint(Board, 0, 0, &X, &Y);
    EXPECT_EQ(X, 30 * Mil);
    EXPECT_EQ(Y, 0);
    X = 35 * Mil;
    GridSlamJamPoint(api::HandleOfPrimitive(Track(0, 0, Mil, 0)), 0, 0, &X, &Y);  // not a board
    EXPECT_EQ(X, 35 * Mil);
    GridSlamJamPoint(Board, 0, 0, nullptr, &Y);
}

}  // namespace
