#include "model/base/SpatialStorage.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace trazelle;

namespace {

class TRect : public TContainedObject {
public:
    Coord X1, Y1, X2, Y2;
    TRect(Coord AX1, Coord AY1, Coord AX2, Coord AY2) : X1(AX1), Y1(AY1), X2(AX2), Y2(AY2) {}
    void GetBoundingRect(Coord& A, Coord& B, Coord& C, Coord& D) const override {
        A = X1;
        B = Y1;
        C = X2;
        D = Y2;
    }
    void MoveTo(Coord X, Coord Y) {
        X2 += X - X1;
        Y2 += Y - Y1;
        X1 = X;
        Y1 = Y;
    }
};

std::vector<TContainedObject*> Walk(TContainerIterator& It) {
    std::vector<TContainedObject*> R;
    for (TContainedObject* O = It.First(); O; O = It.Next()) R.push_back(O);
    return R;
}

std::vector<TContainedObject*> Walk(TContainer& C) {
    TContainerIterator It(&C);
    return Walk(It);
}

std::vector<TContainedObject*> TreeOrder(TContainer& C) {
    std::vector<TContainedObject*> R;
    for (Integer I = 0; I < C.Count(); ++I) R.push_back(C.GetItem(I));
    return R;
}

// The k-d build as a sequence of stable sorts on linked lists: the list of a node is sorted
// with equal keys taking the later item first, the first half goes (reversed) to the left.
std::vector<TContainedObject*> ReferenceTreeOrder(std::vector<TContainedObject*> List, int Axis) {
    if (List.size() <= 1) return List;
    auto Key = [Axis](TContainedObject* O) {
        const CoarseBox B = O->GetCoarseBox();
        const SmallInt K[4] = {B.X1, B.Y1, B.X2, B.Y2};
        return K[Axis];
    };
    std::vector<TContainedObject*> S(List.rbegin(), List.rend());
    std::stable_sort(S.begin(), S.end(), [&](auto* A, auto* B) { return Key(A) < Key(B); });
    const std::size_t H = S.size() / 2;
    std::vector<TContainedObject*> A(S.rend() - H, S.rend()), B(S.rbegin(), S.rend() - H);
    auto L = ReferenceTreeOrder(A, (Axis + 1) % 4);
    auto R = ReferenceTreeOrder(B, (Axis + 1) % 4);
    L.insert(L.end(), R.begin(), R.end());
    return L;
}

std::vector<TContainedObject*> BuildReference(const std::vector<TContainedObject*>& InIndexOrder) {
    return ReferenceTreeOrder({InIndexOrder.rbegin(), InIndexOrder.rend()}, 0);
}

// The order a build would give the objects, gathered in this order, worked out without a tree.
std::vector<TContainedObject*> OrderWithoutTree(const std::vector<TContainedObject*>& InIndexOrder) {
    std::vector<CoarseBox> Boxes;
    for (const TContainedObject* O : InIndexOrder) Boxes.push_back(O->GetCoarseBox());
    std::vector<Cardinal> Order;
    TSTree::TreeOrder(Boxes.data(), static_cast<Integer>(Boxes.size()), Order);
    std::vector<TContainedObject*> R;
    for (const Cardinal K : Order) R.push_back(InIndexOrder[K]);
    return R;
}

// Files the rectangles in a k-d tree, in order, and compares its tree order with the reference
// and with the order worked out without the tree.
void ExpectReferenceOrder(std::vector<TRect>& Rects) {
    std::vector<TContainedObject*> Objects;
    TContainer C(skSTree);
    for (TRect& R : Rects) {
        Objects.push_back(&R);
        C.Add(&R);
    }
    const auto Built = TreeOrder(C);
    ASSERT_EQ(Built, BuildReference(Objects));
    ASSERT_EQ(OrderWithoutTree(Objects), Built);
}

unsigned TestSeed() {
    static const unsigned Seed = std::random_device{}();
    return Seed;
}

// Random rectangles over the board and a margin below 0; some tiny, some spanning far.
std::vector<std::unique_ptr<TRect>> RandomRects(std::mt19937& Rng, int N) {
    std::uniform_int_distribution<Coord> Pos(-60000000, 999990000);
    std::uniform_int_distribution<int> Kind(0, 9);
    std::vector<std::unique_ptr<TRect>> R;
    for (int I = 0; I < N; ++I) {
        const Coord X = Pos(Rng), Y = Pos(Rng);
        const int K = Kind(Rng);
        const Coord W =
            K < 6 ? static_cast<Coord>(Rng() % 400000) : (K < 9 ? static_cast<Coord>(Rng() % 40000000) : 300000000);
        R.push_back(std::make_unique<TRect>(X, Y, X + W, Y + static_cast<Coord>(Rng() % (W + 1))));
    }
    return R;
}

constexpr Byte AllKinds[] = {skLinkedList, skArray, skSTree, skQuadTree, skSorted, skFlatSpatial};

}  // namespace

TEST(STree, BuildsLazily) {
    TRect R[5] = {{0, 0, 10, 10},
                  {5000000, 0, 5000010, 10},
                  {0, 7000000, 10, 7000010},
                  {90000000, 0, 90000010, 10},
                  {100, 100, 200, 200}};
    TContainer C(skSTree);
    for (auto& X : R) C.Add(&X);
    EXPECT_TRUE(C.NeedsRebuild());
    EXPECT_EQ(C.Count(), 5);
    EXPECT_EQ(Walk(C).size(), 5u);
    EXPECT_FALSE(C.NeedsRebuild());
    EXPECT_EQ(C.Count(), 5);
    EXPECT_EQ(C.GetMemorySize(), 4 + 4 + 20 * 9 + 4 + 4);

    TContainer D(skSTree);
    for (auto& X : R) D.Add(&X);
    EXPECT_NE(D.GetItem(0), nullptr);  // indexed access builds
    EXPECT_FALSE(D.NeedsRebuild());
    EXPECT_EQ(D.GetItem(5), nullptr);
    const auto Order = TreeOrder(D);
    EXPECT_EQ(D.IndexOf(&R[4]), static_cast<Integer>(std::find(Order.begin(), Order.end(), &R[4]) - Order.begin()));
}

TEST(STree, TreeOrderFollowsTheStableSplit) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    // A narrow coordinate range makes many equal keys, which decide the order; a wide one
    // makes nearly all keys differ in their leading coordinate. On a board of 100,000,000
    // units a box and its gather index fit one 64-bit key; across the whole coarse range not,
    // but on a coarse grid of few lines the coordinates' ranks do. Boxes in one column beyond
    // the coarse range (which saturates X1 and X2 alike) make coordinate fields of no bits;
    // equal boxes make nothing but equal keys. The sizes reach search indexes of one to four
    // levels, with roots four halvings and one above the nodes below them.
    struct TSpread {
        Coord Reach, Size;  // 0: narrow
        bool Column = false;  // every box at the same X past the coarse range
        int Most = 33000;
        Coord Step = 1;  // of the coordinates
    };
    for (const TSpread Spread :
         {TSpread{0, 0}, TSpread{900000000, 4000000}, TSpread{100000000, 500000}, TSpread{100000000, 500000, true},
          TSpread{1, 1, false, 3000}, TSpread{900000000, 4000000, false, 33000, 8 * 32768}})
        for (int N : {1, 2, 3, 7, 16, 17, 31, 32, 33, 62, 64, 65, 200, 400, 1000, 2048, 3000, 5000, 20000, 33000}) {
            if (N > Spread.Most) continue;
            const bool Narrow = Spread.Reach == 0;
            SCOPED_TRACE(std::to_string(N) + " objects over " + std::to_string(Spread.Reach));
            std::vector<std::unique_ptr<TRect>> Rects;
            std::vector<TContainedObject*> Objects;
            for (int I = 0; I < N; ++I) {
                if (!Narrow) {
                    auto Pick = [&](Coord Most) {
                        return static_cast<Coord>(Rng() % (Most / Spread.Step)) * Spread.Step;
                    };
                    const Coord X = Spread.Column ? 1100000000 : Pick(Spread.Reach);
                    const Coord Y = Pick(Spread.Reach);
                    const Coord W = Spread.Column ? 0 : Pick(Spread.Size);
                    Rects.push_back(std::make_unique<TRect>(X, Y, X + W, Y + Pick(Spread.Size)));
                    Objects.push_back(Rects.back().get());
                    continue;
                }
                const Coord X = static_cast<Coord>(Rng() % 4) * 32768, Y = static_cast<Coord>(Rng() % 3) * 32768;
                Rects.push_back(std::make_unique<TRect>(X, Y, X + static_cast<Coord>(Rng() % 3) * 32768, Y + 5));
                Objects.push_back(Rects.back().get());
            }
            TContainer C(skSTree);
            for (int I = 0; I < N; ++I) {
                C.Add(Objects[I]);
                if (I == N / 2) C.Add(nullptr);  // nil entries are skipped by the build
            }
            const auto First = TreeOrder(C);
            ASSERT_EQ(First, BuildReference(Objects)) << N << (Narrow ? " narrow" : " wide");
            // The order alone, by both ways of the build (sizes on both sides of the limit).
            ASSERT_EQ(OrderWithoutTree(Objects), First) << N << (Narrow ? " narrow" : " wide");
            // An area walk answers the objects that meet the area in tree order.
            for (int Q = 0; Q < 8; ++Q) {
                const Coord Span = Narrow ? 131072 : 900000000, W = Narrow ? 40000 : 60000000;
                const Coord X = static_cast<Coord>(Rng() % Span), Y = static_cast<Coord>(Rng() % Span);
                TContainerIterator It(&C);
                It.SetArea(X, Y, X + W, Y + W);
                std::vector<TContainedObject*> Want;
                for (TContainedObject* O : First)
                    if (CoarseBoxesOverlap(O->GetCoarseBox(), It.GetArea())) Want.push_back(O);
                ASSERT_EQ(Walk(It), Want) << N << (Narrow ? " narrow" : " wide");
            }
            // A second build gathers the new objects first, then the tree in tree order.
            TRect Extra(32768, 0, 65536, 5);
            C.Add(&Extra);
            std::vector<TContainedObject*> Gathered{&Extra};
            Gathered.insert(Gathered.end(), First.begin(), First.end());
            ASSERT_EQ(TreeOrder(C), BuildReference(Gathered)) << N << (Narrow ? " narrow" : " wide");
            // A walk without an area answers the tree order, less the objects removed.
            const auto Second = TreeOrder(C);
            ASSERT_EQ(Walk(C), Second);
            C.Remove(Second[0]);
            ASSERT_EQ(Walk(C), std::vector<TContainedObject*>(Second.begin() + 1, Second.end()));
            C.Clear();
        }
}

// Trees of up to 64 objects (the size of a quad-tree node's tree) are ordered by their own
// path: every size from 2 on, over boxes whose keys tie in every way and whose coordinates
// reach both ends of the coarse range.
TEST(STree, SmallTreesFollowTheStableSplit) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    constexpr Coord Unit = 32768;  // one coarse unit
    struct TPattern {
        const char* Name;
        std::function<TRect(int)> Make;
    };
    auto Pick = [&Rng](Coord N) { return static_cast<Coord>(Rng() % static_cast<unsigned>(N)); };
    const TPattern Patterns[] = {
        {"equal", [](int) { return TRect(5 * Unit, 7 * Unit, 9 * Unit, 8 * Unit); }},
        // Two values per coordinate: most keys tie on several axes at once.
        {"duplicates",
         [&](int) {
             const Coord X = Pick(2) * Unit, Y = Pick(2) * Unit;
             return TRect(X, Y, X + Pick(2) * Unit, Y + Pick(2) * Unit);
         }},
        // Ties on the leading axis only; the later axes and the gather index decide.
        {"one column", [&](int I) { return TRect(3 * Unit, Pick(4) * Unit, 4 * Unit, (I % 3 + 4) * Unit); }},
        {"negative",
         [&](int) {
             const Coord X = -Pick(400000000), Y = -Pick(400000000);
             return TRect(X, Y, X + Pick(3000000), Y + Pick(3000000));
         }},
        // Beyond the coarse range on both sides: the coordinates saturate at its ends.
        {"extreme",
         [&](int I) {
             constexpr Coord Far = 2000000000;
             const Coord Ends[] = {-Far, -Far / 2, Far / 2, Far};
             const Coord X = Ends[Pick(4)], Y = I % 2 ? Ends[Pick(4)] : Pick(Unit * 40);
             return TRect(std::min(X, X + Pick(Unit)), Y, std::max(X, X + Pick(Unit)), Y + Unit);
         }},
        {"wide",
         [&](int) {
             const Coord X = Pick(2000000000) - 1000000000, Y = Pick(2000000000) - 1000000000;
             return TRect(X, Y, X + Pick(900000000), Y + Pick(900000000));
         }},
    };
    for (const TPattern& P : Patterns)
        for (int N = 2; N <= 64; ++N) {
            std::vector<TRect> Rects;
            Rects.reserve(static_cast<std::size_t>(N));
            for (int I = 0; I < N; ++I) Rects.push_back(P.Make(I));
            ASSERT_NO_FATAL_FAILURE(ExpectReferenceOrder(Rects)) << P.Name << ", " << N << " objects";
        }
}

// Trees of 65 to 32768 objects whose boxes fit the packed keys: every size up to a few
// hundred, so that the selections' ranges and the subtrees of up to 16 take every length
// (the passes part four keys at a time and finish one by one), over boxes whose keys tie in
// every way, then sizes up to the largest built so, about the range over which a selection's
// rounds take their pivots from a larger sample (4096 keys).
TEST(STree, PackedTreesFollowTheStableSplit) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    constexpr Coord Unit = 32768;  // one coarse unit
    auto Pick = [&Rng](Coord N) { return static_cast<Coord>(Rng() % static_cast<unsigned>(N)); };
    struct TPattern {
        const char* Name;
        std::function<TRect()> Make;
    };
    const TPattern Patterns[] = {
        {"board",
         [&] {
             const Coord X = Pick(100000000), Y = Pick(100000000);
             return TRect(X, Y, X + Pick(500000), Y + Pick(500000));
         }},
        {"equal", [] { return TRect(5 * Unit, 7 * Unit, 9 * Unit, 8 * Unit); }},
        {"duplicates",
         [&] {
             const Coord X = Pick(2) * Unit, Y = Pick(2) * Unit;
             return TRect(X, Y, X + Pick(2) * Unit, Y + Pick(2) * Unit);
         }},
        {"one column", [&] { return TRect(3 * Unit, Pick(300) * Unit, 4 * Unit, 310 * Unit); }},
        // Coordinates on both sides of 0: the keys are made from biased coordinates.
        {"across zero",
         [&] {
             const Coord X = Pick(100000000) - 50000000, Y = Pick(100000000) - 50000000;
             return TRect(X, Y, X + Pick(500000), Y + Pick(500000));
         }},
    };
    std::vector<int> Sizes;
    for (int N = 65; N <= 320; ++N) Sizes.push_back(N);
    for (int N : {511, 512, 513, 777, 1000, 1024, 1500, 2047, 2048, 4096, 4097, 4500, 8193, 20000, 32768})
        Sizes.push_back(N);
    for (const TPattern& P : Patterns)
        for (int N : Sizes) {
            if (std::string(P.Name) != "board" && N > 320 && N != 1000 && N != 2048 && N != 4097 && N != 32768)
                continue;
            std::vector<TRect> Rects;
            Rects.reserve(static_cast<std::size_t>(N));
            for (int I = 0; I < N; ++I) Rects.push_back(P.Make());
            ASSERT_NO_FATAL_FAILURE(ExpectReferenceOrder(Rects)) << P.Name << ", " << N << " objects";
        }
}

// Trees of more than 32768 objects whose coordinates' ranks do not fit 64 bits with their
// gather indexes are split on their ranks until their nodes' fit; where the ranks of X1, Y1 and
// X2 fit with the indexes, the first three depths (which compare those alone) are selected on
// packed keys of them. The patterns: every coordinate of its own (ranks of 15 and 16 bits,
// whose spans stay wider than the deeper nodes hold); coordinates of which half lie on a few
// lines, so that large runs of equal keys straddle the splits at every depth (the axis alone
// at the root, the axes above it below); coordinates across the whole coarse range (at 70001
// objects too many bits for the first three depths' keys); and a pour's level and upright
// lines on a grid of some 6000 lines each way, a tenth of them given twice (ties of whole
// boxes). Below the first three depths the nodes of the first three patterns are split on
// their ranks again, those of the grid built at once. A list gathered in its own tree order (a
// tree filled from another tree's walk) builds that order again; with two neighbours of one
// leaf pair swapped, the reference order.
TEST(STree, LargeTreesSplitOnRanksFollowTheStableSplit) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    constexpr Coord Unit = 32768;  // one coarse unit
    auto Pick = [&Rng](Coord N) { return static_cast<Coord>(Rng() % static_cast<unsigned>(N)); };
    auto Coordinate = [&](bool OnLines) { return (OnLines && Rng() % 2 ? Pick(4) * 9000 : Pick(60000)) * Unit; };
    auto Spread = [&](bool OnLines) {
        const Coord X = Coordinate(OnLines), Y = Coordinate(OnLines);
        return TRect(X, Y, X + (OnLines && Rng() % 2 ? 0 : Pick(300) * Unit),
                     Y + (OnLines && Rng() % 2 ? Unit : Pick(300) * Unit));
    };
    // A level line of a row or an upright one of a column.
    auto GridLine = [&] {
        const Coord X = Pick(6000) * 3 * Unit, Y = Pick(6000) * 3 * Unit;
        return Rng() % 2 ? TRect(X, Y, X + Pick(200) * 3 * Unit, Y + Unit)
                         : TRect(X, Y, X + Unit, Y + Pick(200) * 3 * Unit);
    };
    struct TPattern {
        const char* Name;
        std::function<TRect()> Make;
        bool Twice;  // a tenth of the boxes given again
    };
    const TPattern Patterns[] = {
        {"spread", [&] { return Spread(false); }, false},
        {"half on a few lines", [&] { return Spread(true); }, false},
        // Across the whole coarse range: at 70001 objects X1, Y1 and X2 take 16 bits of ranks
        // each, too many for the first three depths' keys.
        {"wide",
         [&] {
             const Coord X = (Pick(65000) - 32500) * Unit, Y = (Pick(65000) - 32500) * Unit;
             return TRect(X, Y, X + Pick(300) * Unit, Y + Pick(300) * Unit);
         },
         false},
        {"grid lines", GridLine, true},
    };
    for (const TPattern& P : Patterns)
        for (const int N : {40000, 70001}) {
            SCOPED_TRACE(std::to_string(N) + " objects, " + P.Name);
            std::vector<TRect> Rects;
            Rects.reserve(static_cast<std::size_t>(N));
            for (int I = 0; I < N; ++I)
                Rects.push_back(P.Twice && I > 0 && Rng() % 10 == 0 ? Rects[static_cast<std::size_t>(Pick(I))]
                                                                    : P.Make());
            std::vector<TContainedObject*> Objects;
            for (TRect& R : Rects) Objects.push_back(&R);
            const auto Reference = BuildReference(Objects);
            ASSERT_EQ(OrderWithoutTree(Objects), Reference);
            TContainer C(skSTree);
            for (TContainedObject* O : Reference) C.Add(O);
            ASSERT_EQ(TreeOrder(C), Reference);
            ASSERT_EQ(OrderWithoutTree(Reference), Reference);
            std::vector<TContainedObject*> Swapped = Reference;
            const auto At = static_cast<std::size_t>(Pick(N - 1));
            std::swap(Swapped[At], Swapped[At + 1]);
            ASSERT_EQ(OrderWithoutTree(Swapped), BuildReference(Swapped));
        }
}

// A list in its own tree order builds that order again at every size and tie pattern (the
// check that spares the build reads every node's halves), and a list out of it by one swap
// anywhere, or in the order of the root's axis alone, builds the reference order.
TEST(STree, ListsInTreeOrderKeepIt) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    constexpr Coord Unit = 32768;
    auto Pick = [&Rng](Coord N) { return static_cast<Coord>(Rng() % static_cast<unsigned>(N)); };
    for (const Coord Values : {2, 40, 30000})
        for (const int N : {2, 3, 4, 5, 17, 64, 65, 300, 4097, 33000}) {
            SCOPED_TRACE(std::to_string(N) + " objects of " + std::to_string(Values) + " values a coordinate");
            std::vector<TRect> Rects;
            Rects.reserve(static_cast<std::size_t>(N));
            for (int I = 0; I < N; ++I) {
                const Coord X = Pick(Values) * Unit, Y = Pick(Values) * Unit;
                const Coord Reach = std::min<Coord>(Values, 1000);
                Rects.emplace_back(X, Y, X + Pick(Reach) * Unit, Y + Pick(Reach) * Unit);
            }
            std::vector<TContainedObject*> Objects;
            for (TRect& R : Rects) Objects.push_back(&R);
            const auto Reference = BuildReference(Objects);
            ASSERT_EQ(OrderWithoutTree(Reference), Reference);
            for (int K = 0; K < 3; ++K) {
                std::vector<TContainedObject*> Swapped = Reference;
                const auto At = static_cast<std::size_t>(Pick(N - 1));
                std::swap(Swapped[At],
                          Swapped[At + 1 + static_cast<std::size_t>(Pick(std::min(N - 1 - static_cast<int>(At), 3)))]);
                ASSERT_EQ(OrderWithoutTree(Swapped), BuildReference(Swapped)) << At;
            }
            std::vector<TContainedObject*> ByX = Objects;
            std::stable_sort(ByX.begin(), ByX.end(),
                             [](auto* A, auto* B) { return A->GetCoarseBox().X1 < B->GetCoarseBox().X1; });
            ASSERT_EQ(OrderWithoutTree(ByX), BuildReference(ByX));
        }
}

TEST(STree, RemoveFindsMovedObjectsAndEmptiesTheTree) {
    TRect Only(0, 0, 10, 10);
    TContainer C(skSTree);
    C.Add(&Only);
    C.Rebuild();
    C.Remove(&Only);
    EXPECT_EQ(C.Count(), 0);
    EXPECT_TRUE(Walk(C).empty());
    EXPECT_EQ(C.GetMemorySize(), 4 + 4 + 4 + 4);

    std::vector<std::unique_ptr<TRect>> Rects;
    for (int I = 0; I < 50; ++I) {
        Rects.push_back(std::make_unique<TRect>(I * 1000000, I * 500000, I * 1000000 + 10, I * 500000 + 10));
        C.Add(Rects.back().get());
    }
    C.Rebuild();
    TRect* Moved = Rects[10].get();
    Moved->MoveTo(900000000, 900000000);  // far from where the tree filed it
    C.Remove(Moved);
    C.Remove(Moved);  // a second time: nothing
    EXPECT_EQ(C.Count(), 49);
    const auto After = Walk(C);
    EXPECT_EQ(std::count(After.begin(), After.end(), Moved), 0);
    EXPECT_EQ(After.size(), 49u);
    // Objects still waiting in the overflow leave from there.
    TRect Late(0, 0, 1, 1);
    C.Add(&Late);
    C.Remove(&Late);
    EXPECT_FALSE(C.NeedsRebuild());
    EXPECT_EQ(C.Count(), 49);
    C.Clear();
}

// Indexed access after removals answers the tree order without the removed objects, while
// removals and reads alternate: the first and last leaves, whole runs of leaves, a last
// partial run, and a build after new objects that starts the count afresh.
TEST(STree, IndexedAccessSkipsRemovedLeavesInTreeOrder) {
    std::mt19937 Rng(11);
    auto Rects = RandomRects(Rng, 1000);
    TContainer C(skSTree);
    for (auto& R : Rects) C.Add(R.get());
    std::vector<TContainedObject*> Expected = TreeOrder(C);
    const auto ExpectSame = [&] {
        ASSERT_EQ(C.Count(), static_cast<Integer>(Expected.size()));
        for (Integer I = 0; I < C.Count(); ++I) ASSERT_EQ(C.GetItem(I), Expected[static_cast<std::size_t>(I)]) << I;
        EXPECT_EQ(C.GetItem(C.Count()), nullptr);
        EXPECT_EQ(C.GetItem(-1), nullptr);
    };
    const auto Take = [&](std::size_t At) {
        C.Remove(Expected[At]);
        Expected.erase(Expected.begin() + static_cast<std::ptrdiff_t>(At));
    };
    Take(0);
    Take(Expected.size() - 1);
    ExpectSame();
    for (int I = 0; I < 64; ++I) Take(100);  // a whole run and parts of two
    ExpectSame();
    // Reads between single removals, at random places.
    for (int I = 0; I < 200; ++I) {
        Take(Rng() % Expected.size());
        const auto At = static_cast<Integer>(Rng() % Expected.size());
        ASSERT_EQ(C.GetItem(At), Expected[static_cast<std::size_t>(At)]);
        ASSERT_EQ(C.IndexOf(Expected[static_cast<std::size_t>(At)]), At);
    }
    ExpectSame();
    TRect Late(0, 0, 10, 10);
    C.Add(&Late);
    Expected = TreeOrder(C);
    ASSERT_EQ(Expected.size(), 1000u - 266u + 1u);
    Take(7);
    ExpectSame();
    while (Expected.size() > 1) Take(Expected.size() / 2);
    ExpectSame();
    C.Clear();
}

// A query answers the tree's objects in tree order, then those added since the build in the
// order added, however many: areas meeting a few, a few hundred or all of them, in whole
// subtrees and in part, with removed leaves and nil waiting entries among them.
TEST(STree, QueriesAnswerTheTreeThenTheWaitingObjectsInOrder) {
    std::mt19937 Rng(5);
    std::vector<std::unique_ptr<TRect>> Rects;
    auto Make = [&] {
        const Coord X = static_cast<Coord>(Rng() % 40000000), Y = static_cast<Coord>(Rng() % 40000000);
        Rects.push_back(std::make_unique<TRect>(X, Y, X + static_cast<Coord>(Rng() % 500000), Y + 5));
        return Rects.back().get();
    };
    TContainer C(skSTree);
    for (int I = 0; I < 3000; ++I) C.Add(Make());
    C.Rebuild();
    for (int I = 0; I < 3000; I += 7) C.Remove(C.GetItem(I));
    const auto Tree = TreeOrder(C);
    std::vector<TContainedObject*> Waiting;
    for (int I = 0; I < 400; ++I) {
        Waiting.push_back(I % 50 == 0 ? nullptr : Make());
        C.Add(Waiting.back());
    }
    ASSERT_TRUE(C.NeedsRebuild());
    const auto* Kd = static_cast<const TSTree*>(C.GetStorage());
    for (const CoarseBox Q : {CoarseBox{0, 0, 40, 40}, CoarseBox{300, 300, 700, 500}, CoarseBox{0, 0, 1300, 1300},
                              CoarseBox{MinCoarse, MinCoarse, MaxCoarse, MaxCoarse}, CoarseBox{900, 0, 100, 1300}}) {
        std::vector<TContainedObject*> Want;
        for (const std::vector<TContainedObject*>* List : {&Tree, &std::as_const(Waiting)})
            for (TContainedObject* O : *List)
                if (O && CoarseBoxesOverlap(O->GetCoarseBox(), Q)) Want.push_back(O);
        std::vector<TContainedObject*> Got{nullptr};  // answers follow what Result holds
        Kd->Query(Q, Got);
        Want.insert(Want.begin(), nullptr);
        ASSERT_EQ(Got, Want) << Q.X1 << " " << Q.Y1 << " " << Q.X2 << " " << Q.Y2;
    }
    C.Clear();
}

// Objects leave the waiting list in any order (in the order they came, as a polygon's old
// pieces leave, backwards, scattered, twice): the count, the answers and their order are
// those of the list without them, and an object not listed is left alone.
TEST(STree, RemovalsFromTheWaitingListKeepTheOthersInOrder) {
    std::mt19937 Rng(11);
    std::vector<std::unique_ptr<TRect>> Rects;
    for (int I = 0; I < 300; ++I) {
        const Coord X = static_cast<Coord>(Rng() % 40000000), Y = static_cast<Coord>(Rng() % 40000000);
        Rects.push_back(std::make_unique<TRect>(X, Y, X + 300000, Y + 300000));
    }
    std::vector<int> Forward(Rects.size()), Shuffled;
    for (std::size_t I = 0; I < Forward.size(); ++I) Forward[I] = static_cast<int>(I);
    Shuffled = Forward;
    std::shuffle(Shuffled.begin(), Shuffled.end(), Rng);
    const std::vector<int> Backward(Forward.rbegin(), Forward.rend());
    std::vector<int> EveryThird, Twice;
    for (int I = 0; I < 300; I += 3) EveryThird.push_back(I);
    for (int I = 0; I < 40; ++I) Twice.push_back(I), Twice.push_back(I);
    const std::vector<int>* Orders[] = {&Forward, &Backward, &Shuffled, &EveryThird, &Twice};
    for (const std::vector<int>* Order : Orders) {
        TContainer C(skSTree);
        for (auto& R : Rects) C.Add(R.get());
        TRect Stranger(0, 0, 10, 10);
        C.Remove(&Stranger);
        std::vector<bool> Gone(Rects.size(), false);
        for (std::size_t K = 0; K < Order->size(); ++K) {
            const int I = (*Order)[K];
            C.Remove(Rects[static_cast<std::size_t>(I)].get());
            Gone[static_cast<std::size_t>(I)] = true;
            if (K % 37 != 0 && K + 1 != Order->size()) continue;
            std::vector<TContainedObject*> Want;
            for (std::size_t J = 0; J < Rects.size(); ++J)
                if (!Gone[J]) Want.push_back(Rects[J].get());
            ASSERT_EQ(C.Count(), static_cast<Integer>(Want.size()));
            ASSERT_TRUE(C.NeedsRebuild() || Want.empty());
            std::vector<TContainedObject*> Got;
            static_cast<const TSTree*>(C.GetStorage())
                ->Query(CoarseBox{MinCoarse, MinCoarse, MaxCoarse, MaxCoarse}, Got);
            ASSERT_EQ(Got, Want) << "after " << K + 1 << " removals";
        }
        C.Rebuild();
        EXPECT_EQ(Walk(C).size(), static_cast<std::size_t>(std::count(Gone.begin(), Gone.end(), false)));
        C.Clear();
    }
}

// A quad-tree node's objects wait in a list that starts in the rows its tree without leaves
// leaves unused, and moves to a block of its own when it outgrows them or the tree has leaves:
// every stage must keep both the waiting objects and the built tree's rows.
TEST(QuadTree, NodeTreesKeepTheirAnswersAtEveryStageOfTheWaitingList) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed + 7);
    // Within one node of the deepest level, off its borders.
    std::uniform_int_distribution<Coord> Pos(1000000, 15000000), Size(0, 400000);
    auto RectsIn = [&](int N) {
        std::vector<std::unique_ptr<TRect>> R;
        for (int I = 0; I < N; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            R.push_back(std::make_unique<TRect>(X, Y, X + Size(Rng), Y + Size(Rng)));
        }
        return R;
    };
    // Objects filed before the node's first build, then added to its built tree.
    const std::pair<int, int> Cases[] = {{1, 0}, {63, 1}, {64, 0}, {64, 1}, {65, 3}, {40, 30}, {130, 70}};
    for (const auto& [Before, After] : Cases) {
        SCOPED_TRACE("before " + std::to_string(Before) + " after " + std::to_string(After));
        auto Rects = RectsIn(Before + After);
        TContainer C(skQuadTree);
        std::vector<TRect*> Held;
        // The node's own query, waiting objects included, against a filter of Held.
        auto ExpectQueries = [&] {
            TQuadTreeNode* Node = Held.front()->SpatialNode;
            for (TRect* R : Held) ASSERT_EQ(R->SpatialNode, Node);
            for (int Q = 0; Q < 40; ++Q) {
                const Coord X = Pos(Rng), Y = Pos(Rng);
                const CoarseBox Area = CoarseArea(X, Y, X + 2000000, Y + 2000000);
                std::multiset<TContainedObject*> Want;
                for (TRect* R : Held)
                    if (CoarseBoxesOverlap(R->GetCoarseBox(), Area)) Want.insert(R);
                std::vector<TContainedObject*> Got;
                Node->Tree.Query(Area, Got);
                ASSERT_EQ(std::multiset<TContainedObject*>(Got.begin(), Got.end()), Want) << "query " << Q;
            }
        };
        auto Rebuild = [&] { Held.front()->SpatialNode->Objects.Rebuild(); };
        for (int I = 0; I < Before; ++I) {
            C.Add(Rects[I].get());
            Held.push_back(Rects[I].get());
        }
        ExpectQueries();  // all waiting
        Rebuild();
        for (int I = Before; I < Before + After; ++I) {
            C.Add(Rects[I].get());
            Held.push_back(Rects[I].get());
        }
        ExpectQueries();  // the tree and objects waiting beside it
        EXPECT_EQ(Held.front()->SpatialNode->Objects.Count(), Before + After);
        Rebuild();
        ExpectQueries();
        // Emptied by removals, then filled again.
        for (TRect* R : Held) C.Remove(R);
        Held.resize(static_cast<std::size_t>(Before));
        for (TRect* R : Held) C.Add(R);
        ExpectQueries();
        Rebuild();
        ExpectQueries();
        EXPECT_EQ(Walk(C).size(), Held.size());
        C.Clear();
    }
}

TEST(QuadTree, ObjectsSitAtTheDeepestNodeThatHoldsThem) {
    TContainer C(skQuadTree);
    auto* Q = static_cast<TQuadTree*>(C.GetStorage());
    // Crossing the root's midline (coarse 16383) keeps an object at the root.
    TRect Crossing(16383 * 32768 - 100, 100, 16383 * 32768 + 40000, 200);
    C.Add(&Crossing);
    EXPECT_EQ(Crossing.SpatialNode, Q->GetRoot());

    // 1 x 1 mil near (1000 mil, 1000 mil) goes down until its node is narrower than 610.
    TRect Small(10000000, 10000000, 10010000, 10010000);
    C.Add(&Small);
    TQuadTreeNode* Node = Small.SpatialNode;
    ASSERT_NE(Node, nullptr);
    EXPECT_LT(Node->Box.X2 - Node->Box.X1, 610);
    ASSERT_NE(Node->Parent, nullptr);
    EXPECT_GE(Node->Parent->Box.X2 - Node->Parent->Box.X1, 610);
    EXPECT_TRUE(CoarseBoxInside(Small.GetCoarseBox(), Node->Box));
    int Depth = 0;
    for (TQuadTreeNode* N = Node; N->Parent; N = N->Parent) {
        EXPECT_EQ(N->Parent->Children[N->Quadrant].get(), N);
        ++Depth;
    }
    EXPECT_EQ(Depth, 6);

    // Adding again moves, never duplicates.
    C.Add(&Small);
    Small.MoveTo(800000000, 800000000);
    C.Add(&Small);
    EXPECT_NE(Small.SpatialNode, Node);
    EXPECT_TRUE(CoarseBoxInside(Small.GetCoarseBox(), Small.SpatialNode->Box));
    const auto All = Walk(C);
    EXPECT_EQ(All.size(), 2u);
    EXPECT_EQ(C.Count(), 0);

    C.Remove(&Small);
    EXPECT_EQ(Small.SpatialNode, nullptr);
    C.Clear();
    EXPECT_EQ(Crossing.SpatialNode, nullptr);
}

// A box on a midline lies in two quadrants: the first of the order low-low, high-low,
// high-high, low-high takes it. A coarse box of no extent comes from corners given in reverse
// order (the upper corner rounds up onto the lower).
TEST(QuadTree, BoxesOnAMidlineTakeTheFirstQuadrantThatHoldsThem) {
    constexpr Coord Unit = 32768, Mid = 16383;  // the root's midline on both axes, in coarse units
    struct TCase {
        Coord X1, Y1, X2, Y2;  // coarse corners
        int Quadrant;  // of the root; -1: the root keeps it
    } Cases[] = {
        {Mid, 100, Mid, 100, 0},  // on the X midline, low Y
        {Mid, 20000, Mid, 20000, 2},  // on the X midline, high Y
        {100, Mid, 100, Mid, 0},  // on the Y midline, low X
        {20000, Mid, 20000, Mid, 1},  // on the Y midline, high X
        {Mid, Mid, Mid, Mid, 0},  // on both
        {20000, 20000, 20010, 20010, 2}, {Mid - 2, 100, Mid + 2, 100, -1},  // across the X midline
    };
    // Each coarse corner from a coordinate that rounds to it.
    auto Lower = [](Coord C) { return C * Unit; };
    auto Upper = [](Coord C) { return (C - 1) * Unit; };
    for (const TCase& K : Cases) {
        TContainer C(skQuadTree);
        auto* Q = static_cast<TQuadTree*>(C.GetStorage());
        TRect R(Lower(K.X1), Lower(K.Y1), Upper(K.X2), Upper(K.Y2));
        C.Add(&R);
        TQuadTreeNode* Node = R.SpatialNode;
        ASSERT_NE(Node, nullptr);
        if (K.Quadrant < 0) {
            EXPECT_EQ(Node, Q->GetRoot()) << K.X1 << "," << K.Y1;
        } else {
            ASSERT_NE(Node, Q->GetRoot()) << K.X1 << "," << K.Y1;
            while (Node->Parent != Q->GetRoot()) Node = Node->Parent;
            EXPECT_EQ(Node->Quadrant, K.Quadrant) << K.X1 << "," << K.Y1;
        }
        C.Clear();
    }
}

// The node an object is filed at is the one a descent through the quadrant boxes finds: from
// the root, the first quadrant that holds the box, while nodes are at least 610 wide. Boxes
// with ends on, beside and across the midlines of nodes at every depth, points among them.
TEST(QuadTree, FilingFollowsTheQuadrantBoxes) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    TContainer C(skQuadTree);
    auto* Q = static_cast<TQuadTree*>(C.GetStorage());
    std::vector<std::unique_ptr<TRect>> Rects;
    for (int I = 0; I < 20000; ++I) {
        // A node on a random path, and ends near its midlines or edges.
        TQuadTreeNode Node(nullptr, 0, TQuadTree::RootBox);
        for (int D = static_cast<int>(Rng() % 7); D > 0; --D) Node.Box = Node.QuadrantBox(static_cast<Byte>(Rng() % 4));
        auto End = [&](SmallInt Lo, SmallInt Hi) -> Coord {
            const Coord Mid = Hi / 2 + Lo / 2;
            const Coord Near[] = {Mid - 1, Mid, Mid + 1, Lo, Hi, Lo + static_cast<Coord>(Rng() % (Hi - Lo + 1))};
            return std::clamp<Coord>(Near[Rng() % 6] + static_cast<Coord>(Rng() % 3) - 1, MinCoarse, MaxCoarse);
        };
        Coord X1 = End(Node.Box.X1, Node.Box.X2), X2 = Rng() % 3 ? End(Node.Box.X1, Node.Box.X2) : X1;
        Coord Y1 = End(Node.Box.Y1, Node.Box.Y2), Y2 = Rng() % 3 ? End(Node.Box.Y1, Node.Box.Y2) : Y1;
        if (Rng() % 50 == 0) X1 = -5;  // reaching below the root
        // Coordinates that round to these coarse corners; a lower corner above the upper one
        // stays so.
        Rects.push_back(std::make_unique<TRect>(X1 * 32768, Y1 * 32768, (X2 - 1) * 32768, (Y2 - 1) * 32768));
        TRect& R = *Rects.back();
        // Ends at and past the top of the coarse range saturate there.
        if (Rng() % 50 == 0) {
            const Coord Top[] = {2147483647, 1073741824 + static_cast<Coord>(Rng() % 1000000),
                                 32767 * 32768 + static_cast<Coord>(Rng() % 32768)};
            (Rng() % 2 ? R.X1 : R.Y2) = Top[Rng() % 3];
        }
        C.Add(Rects.back().get());
        Coord A, B, E, F;
        R.GetBoundingRect(A, B, E, F);
        const CoarseBox Box{std::min(CoordToCoarse(A, false), CoordToCoarse(E, true)),
                            std::min(CoordToCoarse(B, false), CoordToCoarse(F, true)),
                            std::max(CoordToCoarse(A, false), CoordToCoarse(E, true)),
                            std::max(CoordToCoarse(B, false), CoordToCoarse(F, true))};
        TQuadTreeNode Want(nullptr, 0, TQuadTree::RootBox);
        int Depth = 0;
        for (bool Down = true; Down && Want.Box.X2 - Want.Box.X1 >= TQuadTree::MinSplitSize &&
                               Want.Box.Y2 - Want.Box.Y1 >= TQuadTree::MinSplitSize;) {
            Down = false;
            for (Byte K = 0; K < 4 && !Down; ++K)
                if (CoarseBoxInside(Box, Want.QuadrantBox(K))) {
                    Want.Box = Want.QuadrantBox(K);
                    Down = true;
                    ++Depth;
                }
        }
        ASSERT_NE(R.SpatialNode, nullptr);
        ASSERT_EQ(R.SpatialNode->Box, Want.Box) << Box.X1 << "," << Box.Y1 << " " << Box.X2 << "," << Box.Y2;
        int Got = 0;
        for (TQuadTreeNode* N = R.SpatialNode; N != Q->GetRoot(); N = N->Parent) ++Got;
        ASSERT_EQ(Got, Depth);
    }
    C.Clear();
}

TEST(QuadTree, QueryTouchesOnlyNodesOfTheArea) {
    TContainer C(skQuadTree);
    auto* Q = static_cast<TQuadTree*>(C.GetStorage());
    TRect AtOrigin(0, 0, 10, 10), FarAway(900000000, 900000000, 900000010, 900000010),
        Mid(500000000, 10, 500000010, 20);
    for (TRect* R : {&AtOrigin, &FarAway, &Mid}) C.Add(R);
    std::vector<TContainer*> Hits;
    Q->Query(CoarseBox{0, 0, 0, 0}, Hits);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0], &AtOrigin.SpatialNode->Objects);
    EXPECT_TRUE(PointInCoarseBox(0, 0, AtOrigin.SpatialNode->Box));
    EXPECT_EQ(AtOrigin.SpatialNode->Box.X1, 0);

    // Deferred removal through a walk of the quad tree.
    {
        TContainerIterator It(&C);
        for (TContainedObject* O = It.First(); O; O = It.Next()) It.RemoveLater(O);
        EXPECT_EQ(Walk(C).size(), 3u);
    }
    EXPECT_TRUE(Walk(C).empty());
    EXPECT_EQ(FarAway.SpatialNode, nullptr);
}

// A query answers the nodes that hold objects in pre-order: the root, and below it each node
// whose box meets the area (within a parent that does), as a walk of the whole tree finds
// them. Areas off the node borders are found down their path, the others by the walk; the
// table has both, and ends on midlines, on shared borders and on the root's edges.
TEST(QuadTree, QueriesAnswerTheNodesAWalkOfTheWholeTreeFinds) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed + 11);
    // Objects over a corner of the board (nodes elsewhere are missing) and in a strip
    // across the root's vertical midline, some across midlines, some reaching below 0 (the
    // root keeps those).
    std::vector<std::unique_ptr<TRect>> Rects;
    TContainer C(skQuadTree);
    auto* Q = static_cast<TQuadTree*>(C.GetStorage());
    std::uniform_int_distribution<Coord> Pos(-2000000, 140000000), Strip(532000000, 541000000), Size(0, 30000000);
    for (int I = 0; I < 800; ++I) {
        const Coord X = I % 4 == 3 ? Strip(Rng) : Pos(Rng), Y = Pos(Rng);
        Rects.push_back(std::make_unique<TRect>(X, Y, X + Size(Rng) / (I % 7 + 1), Y + Size(Rng) / (I % 5 + 1)));
        C.Add(Rects.back().get());
    }
    const auto Reference = [Q](const CoarseBox& Box) {
        const CoarseBox O{std::min(Box.X1, Box.X2), std::min(Box.Y1, Box.Y2), std::max(Box.X1, Box.X2),
                          std::max(Box.Y1, Box.Y2)};
        std::vector<TContainer*> R;
        const auto Visit = [&](const auto& Self, TQuadTreeNode& Node) -> void {
            if (Node.Parent && !CoarseBoxesOverlap(Node.Box, O)) return;
            if (Node.Objects.Count() > 0) R.push_back(&Node.Objects);
            for (auto& Child : Node.Children)
                if (Child) Self(Self, *Child);
        };
        Visit(Visit, *Q->GetRoot());
        return R;
    };
    // Borders of the first levels, from the root's box down.
    std::vector<SmallInt> Lines{0, 1, 32767};
    for (TQuadTreeNode* N = Q->GetRoot(); N; N = N->Children[0].get()) {
        const CoarseBox B = N->QuadrantBox(2);
        for (int D : {-1, 0, 1}) {
            Lines.push_back(static_cast<SmallInt>(B.X1 + D));
            Lines.push_back(static_cast<SmallInt>(B.X2 - D));
        }
    }
    std::vector<CoarseBox> Boxes{
        WholeCoarseRange, {-5, -5, -1, -1}, {-5, 10, 3, 40}, {0, 0, 0, 0}, {32767, 32767, 32767, 32767}};
    for (SmallInt A : Lines)
        for (SmallInt B : Lines) {
            Boxes.push_back({A, B, A, B});
            Boxes.push_back(
                {A, B, static_cast<SmallInt>(std::min(A + 7, 32767)), static_cast<SmallInt>(std::min(B + 30, 32767))});
            Boxes.push_back(
                {static_cast<SmallInt>(std::max(A - 30, 0)), B, A, static_cast<SmallInt>(std::min(B + 2, 32767))});
        }
    std::uniform_int_distribution<int> Cell(-100, 4400), Span(0, 300);
    for (int I = 0; I < 3000; ++I) {
        const int X = Cell(Rng) + (I % 3 == 0 ? 12100 : 0), Y = Cell(Rng);
        Boxes.push_back({static_cast<SmallInt>(X), static_cast<SmallInt>(Y),
                         static_cast<SmallInt>(X + Span(Rng) / (I % 4 + 1)),
                         static_cast<SmallInt>(Y + Span(Rng) / (I % 3 + 1))});
        if (I % 9 == 0) std::swap(Boxes.back().X1, Boxes.back().X2);
    }
    for (const CoarseBox& B : Boxes) {
        std::vector<TContainer*> Got{nullptr};  // answers are appended
        Q->Query(B, Got);
        Got.erase(Got.begin());
        ASSERT_EQ(Got, Reference(B)) << B.X1 << "," << B.Y1 << " " << B.X2 << "," << B.Y2;
    }
    C.Clear();
}

// Nodes made or freed after a query are seen by the next one.
TEST(QuadTree, QueriesFollowNodesMadeAndFreedSinceTheLastQuery) {
    TContainer C(skQuadTree);
    TRect A(0, 0, 10, 10), B(600000000, 600000000, 600000010, 600000010);
    C.Add(&A);
    EXPECT_EQ(Walk(C), std::vector<TContainedObject*>{&A});
    C.Add(&B);  // a new branch of nodes
    EXPECT_EQ(Walk(C), (std::vector<TContainedObject*>{&A, &B}));
    TContainerIterator It(&C);
    It.SetArea(600000000, 600000000, 600000000, 600000000);
    EXPECT_EQ(Walk(It), std::vector<TContainedObject*>{&B});
    C.Clear();  // frees every node below the root
    EXPECT_TRUE(Walk(C).empty());
    C.Add(&B);
    EXPECT_EQ(Walk(It), std::vector<TContainedObject*>{&B});
    C.Clear();
}

// A walk without area takes each node's objects as its query of the whole range would answer
// them: nodes in pre-order, each in tree order, then the objects waiting since its build;
// removed objects are left out. Objects reach below coarse 0, so the root holds some.
TEST(QuadTree, WalksWithoutAreaAnswerAsTheNodesQueriesOfTheWholeRange) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed + 7);
    std::uniform_int_distribution<Coord> Pos(-40000000, 300000000), Size(0, 20000000);
    std::vector<std::unique_ptr<TRect>> Rects;
    for (int N : {1, 5, 40, 700}) {
        TContainer C(skQuadTree);
        auto* Q = static_cast<TQuadTree*>(C.GetStorage());
        const auto Whole = [&] {
            std::vector<TContainer*> Nodes;
            Q->Query(WholeCoarseRange, Nodes);
            std::vector<TContainedObject*> R;
            for (TContainer* Node : Nodes) {
                if (Node->NeedsRebuild()) Node->Rebuild();  // a build of a built tree reorders it
                static_cast<TSTree*>(Node->GetStorage())->Query(WholeCoarseRange, R);
            }
            return R;
        };
        Rects.clear();
        for (int I = 0; I < N; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            Rects.push_back(std::make_unique<TRect>(X, Y, X + Size(Rng), Y + Size(Rng)));
            C.Add(Rects.back().get());
        }
        const auto First = Walk(C);
        ASSERT_EQ(First.size(), static_cast<std::size_t>(N)) << N;
        ASSERT_EQ(First, Whole()) << N;
        // Removed leaves of built trees, objects filed after the build and one moved since.
        for (int I = 0; I < N; I += 3) C.Remove(Rects[static_cast<std::size_t>(I)].get());
        for (int I = 0; I < N / 4 + 1; ++I) {
            const Coord X = Pos(Rng), Y = Pos(Rng);
            Rects.push_back(std::make_unique<TRect>(X, Y, X + Size(Rng), Y + Size(Rng)));
            C.Add(Rects.back().get());
        }
        Rects.back()->MoveTo(500000000, 500000000);  // not filed again: its node keeps it
        const auto Later = Walk(C);
        ASSERT_EQ(Later, Whole()) << N;
        ASSERT_EQ(std::set<TContainedObject*>(Later.begin(), Later.end()).size(), Later.size()) << N;
        C.Clear();
    }
}

TEST(QuadTree, RemoveLeavesAnotherTreesObjectAlone) {
    TContainer A(skQuadTree), B(skQuadTree);
    TRect R(0, 0, 10, 10);
    A.Add(&R);
    B.Remove(&R);
    EXPECT_EQ(Walk(A).size(), 1u);
    A.Clear();
}

// A tree whose objects are all freed next lets go of its nodes without touching the objects
// (they may be freed in any order after it); it is empty and takes new objects afterwards.
TEST(QuadTree, AbandonFreesTheNodesAndLeavesTheObjectsUntouched) {
    TContainer C(skQuadTree);
    auto* Q = static_cast<TQuadTree*>(C.GetStorage());
    std::vector<std::unique_ptr<TRect>> Objects;
    for (Coord I = 0; I < 50; ++I) Objects.push_back(std::make_unique<TRect>(I * 9000000, 0, I * 9000000 + 10, 10));
    for (auto& R : Objects) C.Add(R.get());
    std::vector<TQuadTreeNode*> Nodes;
    for (auto& R : Objects) Nodes.push_back(R->SpatialNode);
    Q->Abandon();
    for (std::size_t I = 0; I < Objects.size(); ++I) EXPECT_EQ(Objects[I]->SpatialNode, Nodes[I]);
    Objects.clear();
    EXPECT_TRUE(Walk(C).empty());
    EXPECT_EQ(Q->GetRoot()->Children, (std::array<std::unique_ptr<TQuadTreeNode>, 4>{}));
    TRect Again(0, 0, 10, 10);
    C.Add(&Again);
    TContainerIterator It(&C);
    It.SetArea(0, 0, 10, 10);
    EXPECT_EQ(Walk(It), std::vector<TContainedObject*>{&Again});
    C.Clear();
}

// A node's container fronts the k-d tree beside it and never frees it; a storage it switches
// to or makes anew is its own, and the tree it leaves is emptied.
TEST(QuadTree, NodeContainersFrontTheTreeBesideThem) {
    TRect A(0, 0, 10, 10), B(5000000, 0, 5000010, 10);
    for (int Leave = 0; Leave < 3; ++Leave) {
        TSTree Tree;
        {
            TContainer C(skSTree, Tree);
            EXPECT_EQ(C.GetStorage(), &Tree);
            C.Add(&A);
            C.Add(&B);
            EXPECT_EQ(Walk(C).size(), 2u);
            EXPECT_EQ(Tree.Count(), 2);
            if (Leave == 0) {
                C.SetStorageKind(skArray);
                const auto Moved = Walk(C);
                EXPECT_EQ(std::set<TContainedObject*>(Moved.begin(), Moved.end()),
                          (std::set<TContainedObject*>{&A, &B}));
            } else if (Leave == 1) {
                C.FreeStorage();
                EXPECT_EQ(C.Count(), 0);
                C.Add(&A);  // into a storage of its own
                EXPECT_NE(C.GetStorage(), &Tree);
                EXPECT_EQ(C.Count(), 1);
            }
            if (Leave < 2) {
                EXPECT_EQ(Tree.Count(), 0);
            }
        }
        // The container's end left the tree alive (it is freed at the end of this scope).
        EXPECT_EQ(Tree.Count(), 0);
        Tree.Add(&A);
        EXPECT_EQ(Tree.Count(), 1);
    }
}

TEST(FlatSpatial, CountsPerCellAndFreesEachObjectOnce) {
    TContainer C(skFlatSpatial);
    auto* G = static_cast<TFlatSpatial*>(C.GetStorage());
    auto* Wide = new TRect(0, 0, 5000000, 10);  // coarse 0..153: two cells
    C.Add(Wide);
    EXPECT_EQ(G->GetColumns(), 2);
    EXPECT_EQ(G->GetRows(), 1);
    EXPECT_EQ(C.Count(), 2);
    EXPECT_EQ(C.GetItem(1), Wide);
    EXPECT_EQ(Walk(C).size(), 1u);
    C.Add(new TRect(-20000000, -20000000, -19000000, -19000000));  // grows the grid downward
    EXPECT_EQ(Walk(C).size(), 2u);
    C.Remove(Wide);
    delete Wide;
    EXPECT_EQ(Walk(C).size(), 1u);
    C.Add(new TRect(0, 0, 999990000, 999990000));
    C.FreeAll();
    EXPECT_EQ(C.Count(), 0);
    EXPECT_EQ(G->GetRows(), 0);
    EXPECT_EQ(G->GetColumns(), 0);
    EXPECT_TRUE(Walk(C).empty());
}

TEST(SpatialStorage, AreaWalksMatchABruteForceFilter) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed);
    auto Rects = RandomRects(Rng, 1500);
    std::uniform_int_distribution<Coord> Pos(-100000000, 1100000000);

    for (Byte Kind : AllKinds) {
        SCOPED_TRACE("kind " + std::to_string(Kind));
        TContainer C(Kind);
        C.SetDuplicates(true);
        std::vector<TRect*> Held;
        for (auto& R : Rects) {
            C.Add(R.get());
            Held.push_back(R.get());
        }
        for (int Round = 0; Round < 2; ++Round) {
            for (int Q = 0; Q < 60; ++Q) {
                // Mostly small areas, some large, some with X1 > X2 or Y1 > Y2.
                const Coord X = Pos(Rng), Y = Pos(Rng);
                const Coord W = Q % 3 ? static_cast<Coord>(Rng() % 30000000) : static_cast<Coord>(Rng() % 600000000);
                const Coord H = static_cast<Coord>(Rng() % 30000000);
                TContainerIterator It(&C);
                if (Q % 7 == 0)
                    It.SetArea(X + W, Y, X, Y + H);
                else if (Q % 11 == 0)
                    It.SetArea(X, Y + H, X + W, Y);
                else
                    It.SetArea(X, Y, X + W, Y + H);
                std::multiset<TContainedObject*> Want;
                for (TRect* R : Held)
                    if (CoarseBoxesOverlap(R->GetCoarseBox(), It.GetArea())) Want.insert(R);
                const auto Got = Walk(It);
                ASSERT_EQ(std::multiset<TContainedObject*>(Got.begin(), Got.end()), Want) << "query " << Q;
            }
            // Second round after removing every third object.
            std::vector<TRect*> Kept;
            for (std::size_t I = 0; I < Held.size(); ++I)
                if (I % 3 == 1)
                    C.Remove(Held[I]);
                else
                    Kept.push_back(Held[I]);
            Held.swap(Kept);
        }
        // Without a filter every object comes back once, those below coarse 0 as well.
        const auto All = Walk(C);
        ASSERT_EQ(std::set<TContainedObject*>(All.begin(), All.end()).size(), Held.size());
        ASSERT_EQ(All.size(), Held.size());
        C.Clear();
    }
}

TEST(SpatialStorage, RawQueriesOverTheWholeSignedRange) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed + 1);
    std::vector<std::unique_ptr<TRect>> Rects;
    std::uniform_int_distribution<Coord> Pos(-1000000000, 1000000000);
    for (int I = 0; I < 800; ++I) {
        const Coord X = Pos(Rng), Y = Pos(Rng), W = static_cast<Coord>(Rng() % 60000000);
        Rects.push_back(std::make_unique<TRect>(X, Y, X + W, Y + W / 2));
    }
    TContainer Kd(skSTree), Quad(skQuadTree), Grid(skFlatSpatial);
    for (auto& R : Rects)
        for (TContainer* C : {&Kd, &Quad, &Grid}) C->Add(R.get());
    Kd.Rebuild();
    std::uniform_int_distribution<int> Cell(-32768, 32767);
    for (int Q = 0; Q < 200; ++Q) {
        const int A = Cell(Rng), B = Cell(Rng), W = static_cast<int>(Rng() % 3000), H = static_cast<int>(Rng() % 3000);
        CoarseBox Box{static_cast<SmallInt>(A), static_cast<SmallInt>(B), static_cast<SmallInt>(std::min(A + W, 32767)),
                      static_cast<SmallInt>(std::min(B + H, 32767))};
        if (Q % 5 == 0) std::swap(Box.X1, Box.X2);
        std::multiset<TContainedObject*> Want;
        for (auto& R : Rects)
            if (CoarseBoxesOverlap(R->GetCoarseBox(), Box)) Want.insert(R.get());

        std::vector<TContainedObject*> KdHits, GridHits, QuadHits;
        static_cast<TSTree*>(Kd.GetStorage())->Query(Box, KdHits);
        static_cast<TFlatSpatial*>(Grid.GetStorage())->Query(Box, GridHits);
        std::vector<TContainer*> Nodes;
        static_cast<TQuadTree*>(Quad.GetStorage())->Query(Box, Nodes);
        for (TContainer* N : Nodes) {
            N->Rebuild();
            static_cast<TSTree*>(N->GetStorage())->Query(Box, QuadHits);
        }
        for (auto* L : {&KdHits, &GridHits, &QuadHits})
            ASSERT_EQ(std::multiset<TContainedObject*>(L->begin(), L->end()), Want) << "query " << Q;
    }
    Quad.Clear();
}

// An object as the grid listed it, in the order of adding.
struct TListed {
    TRect* R;
    CoarseBox B;
};

// What a scan of the grid's cells answers for Q: cells row by row, each cell's objects in the
// order they were added, each object in the first cell of its range that Q reaches.
std::vector<TContainedObject*> CellScanOrder(const TFlatSpatial& G, const std::vector<TListed>& Added,
                                             const CoarseBox& Q) {
    const Integer Size = TFlatSpatial::CellSize;
    auto Cell = [](Integer V, Integer Min, Integer N) { return std::clamp<Integer>((V - Min) / Size, 0, N - 1); };
    const Integer QX1 = std::min(Q.X1, Q.X2), QX2 = std::max(Q.X1, Q.X2);
    const Integer QY1 = std::min(Q.Y1, Q.Y2), QY2 = std::max(Q.Y1, Q.Y2);
    const Integer MinX = G.GetMinX(), MinY = G.GetMinY(), Cols = G.GetColumns(), Rows = G.GetRows();
    const Integer C1 = Cell(QX1, MinX, Cols), C2 = Cell(QX2, MinX, Cols);
    const Integer R1 = Cell(QY1, MinY, Rows), R2 = Cell(QY2, MinY, Rows);
    std::vector<TContainedObject*> Want;
    for (Integer Y = R1; Y <= R2; ++Y)
        for (Integer X = C1; X <= C2; ++X)
            for (const TListed& A : Added) {
                const Integer AX1 = Cell(A.B.X1, MinX, Cols), AY1 = Cell(A.B.Y1, MinY, Rows);
                if (X < AX1 || X > Cell(A.B.X2, MinX, Cols) || Y < AY1 || Y > Cell(A.B.Y2, MinY, Rows)) continue;
                if (!CoarseBoxesOverlap(A.B, Q)) continue;
                if (std::max(AX1, C1) == X && std::max(AY1, R1) == Y) Want.push_back(A.R);
            }
    return Want;
}

// The grid answers as a scan of its 150-unit cells would: cells row by row, each cell's
// objects in the order they were added, each object once (in the first cell of its range the
// query reaches). Dense enough that the grid indexes finer parts, with removals, additions
// after the index was made and an object added twice.
TEST(FlatSpatial, DenseQueriesKeepTheCellScanOrder) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed + 2);
    std::uniform_int_distribution<Coord> Pos(0, 2000 * 32768);
    std::vector<std::unique_ptr<TRect>> Rects;
    auto NewRect = [&] {
        const Coord X = Pos(Rng), Y = Pos(Rng);
        const Coord W = Rng() % 10 == 0 ? static_cast<Coord>(Rng() % 9000000) : static_cast<Coord>(Rng() % 400000);
        Rects.push_back(std::make_unique<TRect>(X, Y, X + W, Y + static_cast<Coord>(Rng() % (W + 1))));
        return Rects.back().get();
    };
    TContainer C(skFlatSpatial);
    auto* G = static_cast<TFlatSpatial*>(C.GetStorage());
    std::vector<TListed> Added;  // in the order of adding
    auto Add = [&](TRect* R) {
        C.Add(R);
        Added.push_back({R, R->GetCoarseBox()});
    };
    auto Remove = [&](TRect* R) {
        C.Remove(R);
        Added.erase(std::remove_if(Added.begin(), Added.end(), [R](const TListed& A) { return A.R == R; }),
                    Added.end());
    };
    for (int I = 0; I < 30000; ++I) Add(NewRect());
    // A pad array added row by row: the objects an area meets were added close together, and
    // a large area meets thousands of them.
    for (int Row = 0; Row < 70; ++Row)
        for (int Col = 0; Col < 70; ++Col) {
            const Coord X = (303 + 3 * Col) * 32768, Y = (297 + 3 * Row) * 32768;
            Rects.push_back(std::make_unique<TRect>(X, Y, X + 40000, Y + 40000));
            Add(Rects.back().get());
        }
    Add(Rects[7].get());  // twice: listed twice in its cells

    auto Expected = [&](const CoarseBox& Q) { return CellScanOrder(*G, Added, Q); };
    std::uniform_int_distribution<int> Corner(-50, 2050);
    auto Check = [&](int Round) {
        for (int Q = 0; Q < 40; ++Q) {
            const int X = Corner(Rng), Y = Corner(Rng);
            const int W = Q % 8 == 0 ? static_cast<int>(Rng() % 400) : static_cast<int>(Rng() % 40);
            CoarseBox Box{static_cast<SmallInt>(X), static_cast<SmallInt>(Y), static_cast<SmallInt>(X + W),
                          static_cast<SmallInt>(Y + static_cast<int>(Rng() % 40))};
            if (Q % 9 == 0) std::swap(Box.X1, Box.X2);
            std::vector<TContainedObject*> Got;
            G->Query(Box, Got);
            ASSERT_EQ(Got, Expected(Box)) << "round " << Round << " query " << Q;
        }
        // Walks of one iterator, by turns over areas with a few answers (which the query asks
        // for itself, so the walk asks for none) and with many, hand out what the query answers.
        // Each turn starts with a few pads of the pad array, then the whole array.
        TContainerIterator It(&C);
        for (int Q = 0; Q < 16; ++Q) {
            Coord X = Corner(Rng), Y = Corner(Rng), W = Q % 2 == 0 ? 40 : 300;
            if (Q % 4 < 2) {
                X = 310;
                Y = 310;
                W = Q % 2 == 0 ? 5 : 200;
            }
            It.SetArea(X * 32768, Y * 32768, (X + W) * 32768, (Y + W) * 32768);
            std::vector<TContainedObject*> Want;
            G->Query(It.GetArea(), Want);
            ASSERT_EQ(Walk(It), Want) << "round " << Round << " walk " << Q;
            if (Q == 0) {
                EXPECT_LE(Want.size(), TFlatSpatial::MaxAskedHits) << "round " << Round;
            }
            if (Q == 1) {
                EXPECT_GT(Want.size(), TFlatSpatial::MaxAskedHits) << "round " << Round;
            }
        }
        // Areas over every cell: beyond the grid, with corners swapped, and from the last unit
        // of the first cells to the first unit of the last ones, where many objects fall out;
        // then areas over parts of the pad array.
        const Integer Size = TFlatSpatial::CellSize;
        const auto X1 = static_cast<SmallInt>(G->GetMinX() + Size - 1),
                   Y1 = static_cast<SmallInt>(G->GetMinY() + Size - 1);
        const auto X2 = static_cast<SmallInt>(G->GetMinX() + (G->GetColumns() - 1) * Size);
        const auto Y2 = static_cast<SmallInt>(G->GetMinY() + (G->GetRows() - 1) * Size);
        for (const CoarseBox& Box :
             {CoarseBox{-100, -100, 2100, 2100}, CoarseBox{2100, -100, -100, 2100}, CoarseBox{X1, Y1, X2, Y2},
              CoarseBox{300, 300, 320, 330}, CoarseBox{290, 440, 360, 470}, CoarseBox{301, 290, 460, 520},
              CoarseBox{300, 300, 520, 520}}) {
            std::vector<TContainedObject*> Got;
            G->Query(Box, Got);
            ASSERT_EQ(Got, Expected(Box)) << "round " << Round << " area " << Box.X1 << "," << Box.Y1;
        }
    };
    Check(0);
    EXPECT_GT(G->GetSplit(), 1);
    for (std::size_t I = 0; I < 30000; I += 5) Remove(Rects[I].get());
    for (int I = 0; I < 200; ++I) Add(NewRect());  // after the index was made
    Check(1);
    EXPECT_GT(G->GetSplit(), 1);
    for (int I = 0; I < 30000; ++I) Add(NewRect());  // many more: the index is made again
    Check(2);
    C.Clear();
    EXPECT_EQ(G->GetSplit(), 0);
    EXPECT_TRUE(Walk(C).empty());
}

// A sparse grid keeps whole cells as its parts and reads their lists in place: the same order,
// through walks and raw queries, with objects across cell borders, removals, additions after
// the first query and an object added twice, until it grows dense enough for finer parts.
TEST(FlatSpatial, SparseQueriesKeepTheCellScanOrder) {
    const unsigned Seed = TestSeed();
    SCOPED_TRACE("seed " + std::to_string(Seed));
    std::mt19937 Rng(Seed + 3);
    std::uniform_int_distribution<Coord> Pos(0, 1500 * 32768);
    std::vector<std::unique_ptr<TRect>> Rects;
    auto NewRect = [&] {
        const Coord X = Pos(Rng), Y = Pos(Rng);
        const Coord W = Rng() % 4 == 0 ? static_cast<Coord>(Rng() % 12000000) : static_cast<Coord>(Rng() % 500000);
        Rects.push_back(std::make_unique<TRect>(X, Y, X + W, Y + static_cast<Coord>(Rng() % (W + 1))));
        return Rects.back().get();
    };
    TContainer C(skFlatSpatial);
    auto* G = static_cast<TFlatSpatial*>(C.GetStorage());
    std::vector<TListed> Added;
    auto Add = [&](TRect* R) {
        C.Add(R);
        Added.push_back({R, R->GetCoarseBox()});
    };
    std::uniform_int_distribution<int> Corner(-50, 1550);
    auto Check = [&](int Round) {
        for (int Q = 0; Q < 60; ++Q) {
            const int X = Corner(Rng), Y = Corner(Rng), W = static_cast<int>(Rng() % (Q % 6 == 0 ? 600 : 60));
            CoarseBox Box{static_cast<SmallInt>(X), static_cast<SmallInt>(Y), static_cast<SmallInt>(X + W),
                          static_cast<SmallInt>(Y + static_cast<int>(Rng() % 60))};
            if (Q % 7 == 0) std::swap(Box.X1, Box.X2);
            std::vector<TContainedObject*> Got;
            G->Query(Box, Got);
            ASSERT_EQ(Got, CellScanOrder(*G, Added, Box)) << "round " << Round << " query " << Q;
        }
        TContainerIterator It(&C);
        It.SetArea(300 * 32768, 290 * 32768, 760 * 32768, 455 * 32768);
        ASSERT_EQ(Walk(It), CellScanOrder(*G, Added, It.GetArea())) << "round " << Round;
    };
    for (int I = 0; I < 300; ++I) Add(NewRect());
    Add(Rects[3].get());  // twice: listed twice in its cells
    Check(0);
    EXPECT_EQ(G->GetSplit(), 1);
    for (std::size_t I = 0; I < 300; I += 4) {
        C.Remove(Rects[I].get());
        Added.erase(std::remove_if(Added.begin(), Added.end(), [&](const TListed& A) { return A.R == Rects[I].get(); }),
                    Added.end());
    }
    for (int I = 0; I < 100; ++I) Add(NewRect());  // after the first query
    Check(1);
    EXPECT_EQ(G->GetSplit(), 1);
    for (int I = 0; I < 20000; ++I) Add(NewRect());
    Check(2);
    EXPECT_GT(G->GetSplit(), 1);
}
