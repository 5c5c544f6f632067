// The grid join's searches against the ways they went before (kept here as the reference): the
// cell's spanning tree grown by rescanning every point outside for each group added, and the
// closest pair of two cells measured pair by pair. Random small cells on coarse integer grids
// make many equal distances and coinciding points, so that the answers rest on the order of
// pairs by distance, then place.
#include "tools/nets/GridJoin.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace trazelle {
namespace {

// The cell's tree as the grid join grew it before: from the largest group, each point outside
// rescanning the group just added, the least pair naming the next group.
std::vector<TCellPair> ReferenceTree(const std::vector<TLayerPoint>& Points, const std::vector<std::uint32_t>& Group,
                                     std::uint32_t GroupCount) {
    std::vector<TCellPair> Tree;
    if (GroupCount < 2) return Tree;
    std::vector<std::vector<std::size_t>> Groups(GroupCount);
    for (std::size_t I = 0; I < Points.size(); ++I) Groups[Group[I]].push_back(I);
    std::size_t Largest = 0;
    for (std::size_t G = 1; G < GroupCount; ++G)
        if (Groups[G].size() > Groups[Largest].size()) Largest = G;
    struct TOutside {
        std::uint32_t Index, Group;
        TCellPair Nearest;
    };
    constexpr Integer None = std::numeric_limits<Integer>::max();
    std::vector<TOutside> Outside;
    for (std::size_t I = 0; I < Points.size(); ++I)
        if (Group[I] != Largest) Outside.push_back({static_cast<std::uint32_t>(I), Group[I], {None, 0, 0}});
    for (std::size_t Added = Largest; !Outside.empty();) {
        std::size_t Kept = 0, Next = 0;
        TCellPair NextNearest{None, 0, 0};
        for (std::size_t O = 0; O < Outside.size(); ++O) {
            if (Outside[O].Group == Added) continue;
            TOutside& K = Outside[Kept] = Outside[O];
            const TLayerPoint& A = Points[K.Index];
            std::int64_t Least = std::numeric_limits<std::int64_t>::max();
            std::size_t At = 0;
            for (std::size_t T = 0; T < Groups[Added].size(); ++T) {
                const TLayerPoint& B = Points[Groups[Added][T]];
                const std::int64_t D = std::min<std::int64_t>(
                    std::abs(std::int64_t{B.X} - A.X) + std::abs(std::int64_t{B.Y} - A.Y), MaxRoundedInt);
                if (D < Least) Least = D, At = T;
            }
            if (Least <= K.Nearest.Distance) {
                const auto J = static_cast<std::uint32_t>(Groups[Added][At]);
                const TCellPair P{static_cast<Integer>(Least), std::min(K.Index, J), std::max(K.Index, J)};
                if (CellPairLess(P, K.Nearest)) K.Nearest = P;
            }
            if (Kept == 0 || CellPairLess(K.Nearest, NextNearest)) Next = Kept, NextNearest = K.Nearest;
            ++Kept;
        }
        Outside.resize(Kept);
        if (Outside.empty()) break;
        Tree.push_back(Outside[Next].Nearest);
        Added = Outside[Next].Group;
    }
    std::sort(Tree.begin(), Tree.end(), CellPairLess);
    return Tree;
}

// The closest pair as the meeting of two cells measured it before: every pair in list order,
// points of First passed over by their distance to the box around Second.
TLeastPair ReferencePair(const std::vector<TLayerPoint>& First, const std::vector<TLayerPoint>& Second) {
    TLeastPair Best;
    if (Second.empty()) return Best;
    std::int64_t X1 = Second[0].X, Y1 = Second[0].Y, X2 = X1, Y2 = Y1;
    for (const TLayerPoint& P : Second) {
        X1 = std::min<std::int64_t>(X1, P.X), X2 = std::max<std::int64_t>(X2, P.X);
        Y1 = std::min<std::int64_t>(Y1, P.Y), Y2 = std::max<std::int64_t>(Y2, P.Y);
    }
    std::int64_t Least = NoConnectionDistance;
    for (std::size_t I = 0; I < First.size(); ++I) {
        const std::int64_t AX = First[I].X, AY = First[I].Y;
        if (std::max<std::int64_t>({X1 - AX, AX - X2, 0}) + std::max<std::int64_t>({Y1 - AY, AY - Y2, 0}) >= Least)
            continue;
        for (std::size_t J = 0; J < Second.size(); ++J) {
            const std::int64_t D = std::abs(std::int64_t{Second[J].X} - AX) + std::abs(std::int64_t{Second[J].Y} - AY);
            if (D < Least) Least = D, Best.I = I, Best.J = J;
        }
    }
    if (Least < NoConnectionDistance) Best.Found = true, Best.Distance = Least;
    return Best;
}

// Points on a grid of Side by Side places Step apart around an origin (Step 0: all coincide).
std::vector<TLayerPoint> GridPoints(std::mt19937& Random, std::size_t Count, int Side, Coord Step, Coord X0, Coord Y0) {
    std::uniform_int_distribution<int> Place(0, Side - 1);
    std::vector<TLayerPoint> Points;
    for (std::size_t I = 0; I < Count; ++I)
        Points.push_back({X0 + Place(Random) * Step, Y0 + Place(Random) * Step, static_cast<TLayer>(1 + I % 2)});
    return Points;
}

struct TGridShape {
    int Side;
    Coord Step;
    const char* What;
};
// Coarse grids (many equal distances and coinciding points), a single place, and grids wide
// enough that distances pass the clamp at MaxRoundedInt or the no-connection distance.
const TGridShape Shapes[] = {
    {1, 0, "one place"},      {2, 1, "two by two"}, {3, 1, "three by three"},  {5, 2, "five by five"},
    {8, 3, "eight by eight"}, {40, 7, "sparse"},    {3, 900000000, "clamped"}, {4, 600000000, "far apart"},
};

TEST(GridJoinTest, CellTreeIsTheTreeOfTheOldGrowthOnTiesAndCoincidingPoints) {
    std::mt19937 Random(20261230);
    TCellSpanningTree Tree;
    for (const TGridShape& Shape : Shapes)
        for (int Round = 0; Round < 400; ++Round) {
            const std::size_t Count = 1 + Random() % 40;
            const Coord Origin = Shape.Step > 1000 ? -1000000000 : -5;
            const std::vector<TLayerPoint> Points = GridPoints(Random, Count, Shape.Side, Shape.Step, Origin, Origin);
            // Groups: as many as the points at most, some cells with one group of all; numbered
            // in the order first met, as the grid join numbers them.
            const std::uint32_t Wanted = 1 + static_cast<std::uint32_t>(Random() % Count);
            std::vector<std::uint32_t> Group(Count), Number(Wanted, std::numeric_limits<std::uint32_t>::max());
            std::uint32_t GroupCount = 0;
            for (std::size_t I = 0; I < Count; ++I) {
                const std::uint32_t G = Round % 5 == 0 ? static_cast<std::uint32_t>(I % Wanted) : Random() % Wanted;
                if (Number[G] == std::numeric_limits<std::uint32_t>::max()) Number[G] = GroupCount++;
                Group[I] = Number[G];
            }
            const std::vector<TCellPair> Want = ReferenceTree(Points, Group, GroupCount);
            ASSERT_EQ(Tree.Grow(Points, Group, GroupCount), Want) << Shape.What << ", round " << Round;
            ASSERT_EQ(Want.size(), GroupCount - 1);
        }
}

TEST(GridJoinTest, CellTreeOfLargerCellsOfTwoPointGroups) {
    // The cells of a board of loose tracks: some hundred points in groups of two, on a grid.
    std::mt19937 Random(7);
    TCellSpanningTree Tree;
    for (int Round = 0; Round < 30; ++Round) {
        const std::size_t Count = 100 + Random() % 400;
        const std::vector<TLayerPoint> Points = GridPoints(Random, Count, 12, 5, 0, 0);
        std::vector<std::uint32_t> Group(Count);
        for (std::size_t I = 0; I < Count; ++I) Group[I] = static_cast<std::uint32_t>(I / 2);
        const auto GroupCount = static_cast<std::uint32_t>((Count + 1) / 2);
        ASSERT_EQ(Tree.Grow(Points, Group, GroupCount), ReferenceTree(Points, Group, GroupCount)) << Round;
    }
}

// Cells whose groups are all smaller than a filed group (grown group by group) and cells whose
// largest group is just filed, of groups of one to 64 points met in any order, on every shape
// of grid above: coarse (ties, coinciding points), one place, and pairs past the clamp.
TEST(GridJoinTest, CellTreeOfGroupsOfManySizesAboutTheFiledSize) {
    std::mt19937 Random(20261231);
    TCellSpanningTree Tree;
    struct TSizes {
        std::uint32_t Least, Most;
        bool OneOfMost;  // one group of Most points, the rest of one to three
    };
    const TSizes Cases[] = {{1, 3, false},  {2, 2, false},  {5, 20, false}, {40, 63, false},
                            {63, 63, true}, {64, 64, true}, {1, 1, false}};
    for (const TGridShape& Shape : Shapes)
        for (const TSizes& Sizes : Cases)
            for (int Round = 0; Round < 12; ++Round) {
                const Coord Origin = Shape.Step > 1000 ? -1000000000 : -5;
                const std::uint32_t Groups = 2 + static_cast<std::uint32_t>(Random() % 12);
                std::vector<std::uint32_t> Of;
                for (std::uint32_t G = 0; G < Groups; ++G) {
                    const std::uint32_t Size =
                        Sizes.OneOfMost
                            ? (G == Groups / 2 ? Sizes.Most : 1 + static_cast<std::uint32_t>(Random() % 3))
                            : Sizes.Least + static_cast<std::uint32_t>(Random() % (Sizes.Most - Sizes.Least + 1));
                    Of.insert(Of.end(), Size, G);
                }
                if (Round % 2 == 0) std::shuffle(Of.begin(), Of.end(), Random);
                const std::vector<TLayerPoint> Points =
                    GridPoints(Random, Of.size(), Shape.Side, Shape.Step, Origin, Origin);
                std::vector<std::uint32_t> Group(Of.size()), Number(Groups, std::numeric_limits<std::uint32_t>::max());
                std::uint32_t GroupCount = 0;
                for (std::size_t I = 0; I < Of.size(); ++I) {
                    if (Number[Of[I]] == std::numeric_limits<std::uint32_t>::max()) Number[Of[I]] = GroupCount++;
                    Group[I] = Number[Of[I]];
                }
                const std::vector<TCellPair> Want = ReferenceTree(Points, Group, GroupCount);
                ASSERT_EQ(Tree.Grow(Points, Group, GroupCount), Want)
                    << Shape.What << ", groups of " << Sizes.Least << " to " << Sizes.Most << ", round " << Round;
                ASSERT_EQ(Want.size(), GroupCount - 1);
            }
}

// The largest small cells, of 40 to 63 points in as many groups as points or about half as
// many (the pairs of each two groups of a small cell are kept for every two of up to 63
// groups), met in order and shuffled, on every shape of grid above.
TEST(GridJoinTest, CellTreeOfSmallCellsOfManyGroups) {
    std::mt19937 Random(631);
    TCellSpanningTree Tree;
    for (const TGridShape& Shape : Shapes)
        for (int Round = 0; Round < 24; ++Round) {
            const std::size_t Count = Round % 4 == 0 ? 63 : 40 + Random() % 24;
            const Coord Origin = Shape.Step > 1000 ? -1000000000 : -5;
            const std::vector<TLayerPoint> Points = GridPoints(Random, Count, Shape.Side, Shape.Step, Origin, Origin);
            std::vector<std::uint32_t> Of(Count);
            for (std::size_t I = 0; I < Count; ++I) Of[I] = static_cast<std::uint32_t>(Round % 2 == 0 ? I : I / 2);
            if (Round % 3 == 0) std::shuffle(Of.begin(), Of.end(), Random);
            std::vector<std::uint32_t> Group(Count), Number(Count, std::numeric_limits<std::uint32_t>::max());
            std::uint32_t GroupCount = 0;
            for (std::size_t I = 0; I < Count; ++I) {
                if (Number[Of[I]] == std::numeric_limits<std::uint32_t>::max()) Number[Of[I]] = GroupCount++;
                Group[I] = Number[Of[I]];
            }
            ASSERT_EQ(Tree.Grow(Points, Group, GroupCount), ReferenceTree(Points, Group, GroupCount))
                << Shape.What << ", " << Count << " points in " << GroupCount << " groups, round " << Round;
        }
}

// The cells of a poured net: one group of hundreds or thousands of points (filed in buckets when
// added) with groups of one to a few points around and inside it, some far off the group's box
// or along a line, on coarse grids (ties and coinciding points), on a line, and so far apart that
// pairs pass the clamp; and cells where a second large group is added later with points still
// outside.
TEST(GridJoinTest, CellTreeOfLargeGroupsWithPointsAround) {
    std::mt19937 Random(2027);
    TCellSpanningTree Tree;
    struct TLarge {
        int Side;
        Coord Step;
        bool Line;
        const char* What;
    };
    const TLarge Cases[] = {{6, 1, false, "coarse"},          {30, 3, false, "fine"},
                            {200, 1, true, "along a line"},   {1, 0, false, "all in one place"},
                            {4, 700000000, false, "clamped"}, {50, 40000, false, "wide"}};
    for (const TLarge& Case : Cases)
        for (int Round = 0; Round < 60; ++Round) {
            const std::size_t Large = 64 + Random() % (Round % 3 == 0 ? 2000 : 300);
            const Coord Origin = Case.Step > 1000000 ? -1000000000 : -40;
            std::vector<TLayerPoint> Points = GridPoints(Random, Large, Case.Side, Case.Step, Origin, Origin);
            if (Case.Line)
                for (TLayerPoint& P : Points) P.Y = Origin;
            std::vector<std::uint32_t> Group(Large, 0);
            // A second large group in some cells, met after some of the small ones.
            const std::uint32_t Small = 4 + Random() % 40;
            const bool Second = Round % 4 == 1;
            const Coord Margin = 3 * std::max<Coord>(Case.Step, 1);
            std::uniform_int_distribution<Coord> Around =
                Case.Step > 1000000
                    ? std::uniform_int_distribution<Coord>(-1000000000, 1100000000)
                    : std::uniform_int_distribution<Coord>(Origin - Margin, Origin + Case.Side * Case.Step + Margin);
            std::uint32_t GroupCount = 1;
            for (std::uint32_t G = 0; G < Small; ++G, ++GroupCount) {
                if (Second && G == Small / 2) {
                    for (std::size_t I = 0; I < 100; ++I) {
                        Points.push_back({Around(Random), Around(Random), 1});
                        Group.push_back(GroupCount);
                    }
                    ++GroupCount;
                }
                const std::size_t Count = 1 + Random() % 3;
                for (std::size_t I = 0; I < Count; ++I) {
                    // Some on the large group's own places, some anywhere around its box.
                    const bool OnGrid = Random() % 2 == 0;
                    Points.push_back(OnGrid ? Points[Random() % Large]
                                            : TLayerPoint{Around(Random), Around(Random), 2});
                    Group.push_back(GroupCount);
                }
            }
            // The points met in any order: the large group's need not come first.
            std::vector<std::size_t> Order(Points.size());
            for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = I;
            if (Round % 2 == 0) std::shuffle(Order.begin(), Order.end(), Random);
            std::vector<TLayerPoint> Met;
            std::vector<std::uint32_t> MetGroup, Number(GroupCount, std::numeric_limits<std::uint32_t>::max());
            std::uint32_t Numbered = 0;
            for (const std::size_t I : Order) {
                if (Number[Group[I]] == std::numeric_limits<std::uint32_t>::max()) Number[Group[I]] = Numbered++;
                Met.push_back(Points[I]);
                MetGroup.push_back(Number[Group[I]]);
            }
            ASSERT_EQ(Tree.Grow(Met, MetGroup, Numbered), ReferenceTree(Met, MetGroup, Numbered))
                << Case.What << ", round " << Round;
        }
}

TEST(GridJoinTest, LeastPairIsTheFirstLeastPairOfTheScanOfAllPairs) {
    std::mt19937 Random(1230);
    TLeastPairSearch Search;
    for (const TGridShape& Shape : Shapes)
        for (int Round = 0; Round < 400; ++Round) {
            const std::size_t CountA = Random() % 30, CountB = Random() % 30;
            // Apart, overlapping, or one inside the other (within the coordinates' range).
            const Coord Shift = Shape.Step > 1000 ? static_cast<Coord>(Random() % 2) * Shape.Step
                                                  : static_cast<Coord>(Random() % 3) * Shape.Step * Shape.Side / 2;
            const Coord Origin = Shape.Step > 1000 ? -1000000000 : 0;
            const std::vector<TLayerPoint> A = GridPoints(Random, CountA, Shape.Side, Shape.Step, Origin, Origin);
            const std::vector<TLayerPoint> B =
                GridPoints(Random, CountB, Shape.Side, Shape.Step, Origin + Shift, Origin + Shift / 2);
            const TLeastPair Want = ReferencePair(A, B), Got = Search.Find(A, B);
            ASSERT_EQ(Got.Found, Want.Found) << Shape.What << ", round " << Round;
            if (!Want.Found) continue;
            ASSERT_EQ(Got.Distance, Want.Distance) << Shape.What << ", round " << Round;
            ASSERT_EQ(Got.I, Want.I) << Shape.What << ", round " << Round;
            ASSERT_EQ(Got.J, Want.J) << Shape.What << ", round " << Round;
        }
}

TEST(GridJoinTest, LeastPairIsNoneAtTheNoConnectionDistanceAndBeyond) {
    // Two lists whose nearest points lie Gap apart along a row, the rest farther.
    TLeastPairSearch Search;
    const Coord X0 = -1000000000;
    for (const std::int64_t Gap : {std::int64_t{NoConnectionDistance} - 1, std::int64_t{NoConnectionDistance},
                                   std::int64_t{NoConnectionDistance} + 1, std::int64_t{2000000000}}) {
        const auto X1 = static_cast<Coord>(X0 + Gap);
        const std::vector<TLayerPoint> A{{X0, 5, 1}, {X0 - 10, 0, 1}, {X0, 0, 1}};
        const std::vector<TLayerPoint> B{{X1 + 3, 0, 1}, {X1, 0, 1}, {X1, 5, 1}};
        const TLeastPair Want = ReferencePair(A, B), Got = Search.Find(A, B);
        EXPECT_EQ(Want.Found, Gap < NoConnectionDistance) << Gap;
        EXPECT_EQ(Got.Found, Want.Found) << Gap;
        if (Want.Found) {
            EXPECT_EQ(std::tuple(Got.Distance, Got.I, Got.J), std::tuple(Gap, std::size_t{0}, std::size_t{2})) << Gap;
        }
    }
}

// A coordinate's cell as the grid join took it before: its distance from the origin divided by
// the step, rounded (ties to even) and clamped to the grid.
Integer ReferenceCell(Coord V, Coord Origin, Coord Step) {
    if (Step <= 0) return 0;
    return std::clamp<Integer>(RoundToInt((V - static_cast<double>(Origin)) / Step), 0, TGridAxis::Cells - 1);
}

// Every cell's start and its neighbours (ties of half a step with even and odd steps), coordinates
// far off either side, steps of one, nil and less, and random steps and coordinates.
TEST(GridJoinTest, AxisCellsAreTheRoundedQuotientsClamped) {
    const std::vector<std::pair<Coord, Coord>> Axes{{0, 1},
                                                    {0, 2},
                                                    {-7, 3},
                                                    {5, 10},
                                                    {0, 0},
                                                    {3, -4},
                                                    {-999990000, 99999000},
                                                    {12345, 7},
                                                    {1000, 1000001},
                                                    {-50, 2147483647 / 21}};
    std::mt19937 Random(11);
    for (const auto& [Origin, Step] : Axes) {
        TGridAxis Axis;
        Axis.Set(Origin, Step);
        std::vector<std::int64_t> Coords{std::numeric_limits<Coord>::min(), std::numeric_limits<Coord>::max(), MinCoord,
                                         MaxCoord, Origin};
        for (std::int64_t K = -1; K <= TGridAxis::Cells + 1; ++K)
            for (std::int64_t Off = -3; Off <= 3; ++Off)
                Coords.push_back(Origin + (2 * K - 1) * std::int64_t{Step} / 2 + Off);
        const std::int64_t Span = std::max<std::int64_t>(Step, 1);
        std::uniform_int_distribution<std::int64_t> Near(-Span, 22 * Span);
        for (int I = 0; I < 2000; ++I) Coords.push_back(Origin + Near(Random));
        for (const std::int64_t C : Coords) {
            if (C < std::numeric_limits<Coord>::min() || C > std::numeric_limits<Coord>::max()) continue;
            const auto V = static_cast<Coord>(C);
            ASSERT_EQ(Axis.Of(V), ReferenceCell(V, Origin, Step)) << V << " origin " << Origin << " step " << Step;
        }
    }
}

}  // namespace
}  // namespace trazelle
