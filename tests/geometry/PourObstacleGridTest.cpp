#include "geometry/PourObstacleGrid.h"

#include "model/base/SpatialStorage.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace trazelle {
namespace {

// Pads, vias and tracks (short ones, board-long ones, ones off to either side, a huge one and
// coinciding ones) in a spatial tree: the grid meets every object the tree's area search meets,
// each once, for areas inside, across and beside the objects, and stops when asked; near a
// rectangle too, it meets those of them whose bounding rectangles meet the rectangle.
TEST(PourObstacleGridTest, MeetsWhatTheTreeMeetsEachOnce) {
    std::vector<std::unique_ptr<TPrimitive>> Owned;
    TContainer Tree(skSTree);
    const auto Add = [&](std::unique_ptr<TPrimitive> P) {
        Tree.Add(P.get());
        Owned.push_back(std::move(P));
    };
    std::mt19937 Random(7);
    const auto Uniform = [&Random](Coord Low, Coord High) {
        return std::uniform_int_distribution<Coord>(Low, High)(Random);
    };
    for (int I = 0; I < 400; ++I) {
        auto Pad = std::make_unique<TPad>();
        Pad->X = Uniform(-2000000, 60000000), Pad->Y = Uniform(0, 40000000);
        Pad->Layer = eTopLayer;
        Pad->SetTopXSize(Uniform(100000, 900000));
        Pad->SetTopYSize(Uniform(100000, 900000));
        Add(std::move(Pad));
    }
    for (int I = 0; I < 200; ++I) {
        auto V = std::make_unique<TVia>();
        V->X = Uniform(0, 60000000), V->Y = Uniform(-3000000, 40000000);
        V->Diameter = Uniform(200000, 600000);
        V->Layer = eMultiLayer;
        Add(std::move(V));
    }
    const auto AddTrack = [&](Coord X1, Coord Y1, Coord X2, Coord Y2, Coord W) {
        auto T = std::make_unique<TTrack>();
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = W;
        T->Layer = eTopLayer;
        Add(std::move(T));
    };
    for (int I = 0; I < 300; ++I) {
        const Coord X = Uniform(0, 60000000), Y = Uniform(0, 40000000);
        AddTrack(X, Y, X + Uniform(-3000000, 3000000), Y + Uniform(-3000000, 3000000), 100000);
    }
    for (Coord Y : {0, 20000000, 40000000}) AddTrack(-1000000, Y, 61000000, Y, 100000);
    AddTrack(30000000, -5000000, 30000000, 45000000, 20000000);
    for (int I = 0; I < 3; ++I) AddTrack(10000000, 10000000, 10000000, 10300000, 100000);
    Tree.Rebuild();

    TPourObstacleGrid Grid;
    Grid.Build(Tree);
    ASSERT_TRUE(Grid.IsReady());
    std::vector<CoarseBox> Areas = {CoarseArea(-9000000, -9000000, 90000000, 90000000),
                                    CoarseArea(10000000, 10000000, 10000000, 10000000),
                                    CoarseArea(-90000000, 0, -80000000, 100), CoarseArea(0, 80000000, 10, 90000000),
                                    CoarseArea(59990000, 39990000, 70000000, 50000000)};
    for (int I = 0; I < 2000; ++I) {
        const Coord X = Uniform(-5000000, 65000000), Y = Uniform(-5000000, 45000000);
        const Coord W = I % 10 == 0 ? Uniform(0, 30000000) : Uniform(0, 2000000);
        const Coord H = I % 10 == 1 ? Uniform(0, 30000000) : Uniform(0, 2000000);
        Areas.push_back(CoarseArea(X, Y, X + W, Y + H));
    }
    const auto* Storage = static_cast<const TSTree*>(Tree.GetStorage());
    for (const CoarseBox& Area : Areas) {
        std::multiset<const TContainedObject*> Expected, Got;
        Storage->QueryUntil(Area, [&](TContainedObject* O) {
            Expected.insert(O);
            return false;
        });
        Grid.FindInArea(Area, [&](const TPrimitive* P) {
            Got.insert(P);
            return false;
        });
        EXPECT_EQ(Got, Expected) << Area.X1 << " " << Area.Y1 << " " << Area.X2 << " " << Area.Y2;
        // Near a rectangle a little inside the area's (which may come out empty): those of them
        // whose bounding rectangles meet it.
        const auto Board = [](SmallInt C) { return std::int64_t(C) * 32768; };
        const TPourObstacleGrid::TRect Near{Board(Area.X1) + Uniform(0, 900000), Board(Area.Y1) + Uniform(0, 900000),
                                            Board(Area.X2) - Uniform(0, 900000), Board(Area.Y2) - Uniform(0, 900000)};
        std::multiset<const TContainedObject*> ExpectedNear, GotNear;
        for (const TContainedObject* O : Expected) {
            Coord X1, Y1, X2, Y2;
            static_cast<const TPrimitive*>(O)->GetBoundingRect(X1, Y1, X2, Y2);
            if (Near.Meets(X1, Y1, X2, Y2)) ExpectedNear.insert(O);
        }
        Grid.FindNear(Area, Near, [&](const TPrimitive* P) {
            GotNear.insert(P);
            return false;
        });
        EXPECT_EQ(GotNear, ExpectedNear);
        // A search that is told to stop stops at the first object and answers so.
        int Met = 0;
        const bool Stopped = Grid.FindInArea(Area, [&Met](const TPrimitive*) { return ++Met > 0; });
        EXPECT_EQ(Stopped, !Expected.empty());
        EXPECT_EQ(Met, Expected.empty() ? 0 : 1);
    }

    // An empty container makes an empty grid; a cleared one is not ready.
    TContainer Empty(skSTree);
    Grid.Build(Empty);
    EXPECT_TRUE(Grid.IsReady());
    EXPECT_FALSE(Grid.FindInArea(Areas[0], [](const TPrimitive*) { return true; }));
    Grid.Clear();
    EXPECT_FALSE(Grid.IsReady());
}

// The search's area against CoarseArea, for sides about the board's range, the coarse unit's
// steps, small values either side of 0 and the integer range's ends.
TEST(PourObstacleGridTest, AreaIsCoarseArea) {
    std::mt19937 Random(11);
    const std::vector<Coord> Edges = {INT32_MIN, INT32_MIN + 1, MinCoord - 1,  MinCoord, MinCoord + 1,
                                      -32769,    -32768,        -32767,        -1,       0,
                                      1,         32767,         32768,         32769,    MaxCoord - 1,
                                      MaxCoord,  MaxCoord + 1,  INT32_MAX - 1, INT32_MAX};
    const auto AnyCoord = [&]() -> Coord {
        switch (Random() % 4) {
            case 0: return Edges[Random() % Edges.size()];
            case 1: return static_cast<Coord>(Random());
            case 2: return std::uniform_int_distribution<Coord>(-70000, 70000)(Random);
            default: return std::uniform_int_distribution<Coord>(MinCoord - 5, MaxCoord + 5)(Random);
        }
    };
    for (int I = 0; I < 200000; ++I) {
        const Coord X1 = AnyCoord(), Y1 = AnyCoord(), X2 = AnyCoord(), Y2 = AnyCoord();
        const CoarseBox Want = CoarseArea(X1, Y1, X2, Y2), Got = TPourObstacleGrid::AreaOf(X1, Y1, X2, Y2);
        ASSERT_TRUE(Want.X1 == Got.X1 && Want.Y1 == Got.Y1 && Want.X2 == Got.X2 && Want.Y2 == Got.Y2)
            << X1 << " " << Y1 << " " << X2 << " " << Y2;
    }
}

}  // namespace
}  // namespace trazelle
