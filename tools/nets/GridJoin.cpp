#include "tools/nets/GridJoin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace trazelle {

namespace {

// The Manhattan distance of a point to a box (nil inside it).
// The box is ordered (a box around points), so that at most one side along each axis lies
// beyond the point.
inline std::int64_t BoxDistance(std::int64_t X, std::int64_t Y, std::int64_t X1, std::int64_t Y1, std::int64_t X2,
                                std::int64_t Y2) {
    return std::max<std::int64_t>(X1 - X, 0) + std::max<std::int64_t>(X - X2, 0) + std::max<std::int64_t>(Y1 - Y, 0) +
           std::max<std::int64_t>(Y - Y2, 0);
}

}  // namespace

void TGridAxis::Set(Coord AOrigin, Coord Step) {
    Origin = AOrigin;
    Bucketed = false;
    Start.fill(std::numeric_limits<std::int64_t>::max());
    Start[0] = std::numeric_limits<std::int64_t>::min();
    if (Step <= 0) return;
    Inverse = 1.0 / Step;
    // The cell of a distance as the division rounds it, before the clamp.
    const auto Rounded = [Step](std::int64_t D) { return RoundToInt(static_cast<double>(D) / Step); };
    for (Integer K = 1; K < Cells; ++K) {
        // The least distance whose quotient rounds to K or more, near K - 1/2 steps.
        std::int64_t D = (2 * std::int64_t{K} - 1) * Step / 2;
        while (Rounded(D) >= K) --D;
        while (Rounded(D) < K) ++D;
        Start[static_cast<std::size_t>(K)] = D;
    }
    std::int64_t Narrowest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t K = 1; K + 1 < Cells; ++K) Narrowest = std::min(Narrowest, Start[K + 1] - Start[K]);
    if (Narrowest < 1) return;
    Shift = std::bit_width(static_cast<std::uint64_t>(Narrowest)) - 1;
    // Only the buckets that inner distances fall in are read.
    const std::int64_t Used = ((Start[Cells - 1] - Start[1] - 1) >> Shift) + 1;
    if (Used > static_cast<std::int64_t>(Buckets)) return;
    std::size_t K = 1;
    for (std::size_t B = 0; B < static_cast<std::size_t>(Used); ++B) {
        const std::int64_t D = Start[1] + (static_cast<std::int64_t>(B) << Shift);
        while (K + 2 < Cells && Start[K + 1] <= D) ++K;
        FirstCell[B] = static_cast<std::uint8_t>(K);
    }
    Bucketed = true;
}

// The tree is grown from the largest group (the first of the largest), in Prim's way: each
// point outside keeps the least of its pairs into the tree, and the least of those, the first
// in the list of points outside on ties, names the next group. Under the order of pairs no two
// are equal, so that the tree is unique (the least pair across any cut of the groups in two is
// in it) and no tie is left to the scans: each step takes the least pair across the cut between
// the tree so far and the rest.
//
// The least pair of one point P outside among its pairs into the tree is the least by distance
// and then by the tree point's place: of two pairs of P of one distance the one with the lower
// other place is the lesser (both other places below P's: they come first and compare; one
// below and one above: the one below comes first and is below P; both above: P comes first in
// both and the others compare). So a point keeps its distance and the tree point's place in
// one word, and the least word is its least pair in whatever order the tree's points are met.
//
// Pairs at MaxRoundedInt or farther (the distance held there) are not taken: where only those
// cross the cut, the step takes the pair "none" (MaxRoundedInt, place 0 with itself) and goes on
// from the group of the first point outside in point order, as the join always did; the join
// passes the pair over (one point's sub-graph with itself) and the cell's fronts join that
// group later. No two pairs being equal, the order of the list of points outside is free.
// Inside a net's box no cell is that wide; points beyond the box fall into the edge cells.
// Each point outside takes its pairs into the group just added; the least pair of all is kept
// by its distance and lower place in one word and its higher place beside. A point with no pair
// yet ranks by its own place after every pair, so that of those the first in point order names
// the next group, as in the list of points in point order the growth kept before.
template <class TNearer>
void TCellSpanningTree::TakeGroup(TStep& Step, TNearer&& Nearer) {
    TOutside* const Out = Outside.data();
    std::uint64_t Least = NoPair;
    std::uint32_t LeastJ = std::numeric_limits<std::uint32_t>::max();
    std::size_t Next = 0;
    // A point whose least pair is farther than the least so far, or which has none while a
    // pair is the least so far, is not the next: past the bound (no bound while no pair is).
    std::uint64_t Bound = NoPair;
    for (std::size_t O = 0, End = Outside.size(); O < End; ++O) {
        const std::uint64_t Nearest = Out[O].Nearest = Nearer(Out[O].X, Out[O].Y, Out[O].Nearest);
        if (Nearest > Bound) continue;
        const std::uint32_t Place = Out[O].Place, Other = static_cast<std::uint32_t>(Nearest);
        const bool Paired = Nearest != NoPair;
        const std::uint64_t High = Paired ? (Nearest & ~std::uint64_t{0xffffffff}) | std::min(Other, Place) : Unpaired;
        const std::uint32_t J = Paired ? std::max(Other, Place) : Place;
        if (High < Least || (High == Least && J < LeastJ)) {
            Least = High, LeastJ = J, Next = O;
            Bound = Least == Unpaired ? NoPair : Least | 0xffffffff;
        }
    }
    Step = {Least, LeastJ, Next};
}

void TCellSpanningTree::TBucketAxis::Set(std::int64_t Low, std::int64_t High, std::uint32_t Buckets) {
    Origin = Low, Last = High - Low, Count = Buckets;
    // Buckets per unit in fixed point: a distance in the box (below 2^32) times it stays below
    // 2^(ScaleBits + 8).
    Scale = (std::uint64_t{Buckets} << ScaleBits) / static_cast<std::uint64_t>(Last + 1);
    Start.resize(std::size_t{Buckets} + 1);
    Start[0] = 0;
    // The least distance whose product reaches the bucket, no more than one past the box (a
    // bucket that no distance in the box reaches is empty).
    for (std::uint32_t B = 1; B <= Buckets; ++B) {
        const std::uint64_t Need = std::uint64_t{B} << ScaleBits;
        Start[B] = B == Buckets || Scale == 0
                       ? Last + 1
                       : std::min<std::int64_t>(static_cast<std::int64_t>((Need + Scale - 1) / Scale), Last + 1);
    }
}

// Buckets of about four points, about square, over the box.
void TCellSpanningTree::SetBuckets(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2,
                                   std::size_t Count) {
    constexpr double MaxSide = 256;
    const double Wanted = std::max(1.0, static_cast<double>(Count) / 4);
    const double Width = static_cast<double>(X2 - X1 + 1), Height = static_cast<double>(Y2 - Y1 + 1);
    const double Across = std::clamp(std::round(std::sqrt(Wanted * Width / Height)), 1.0, MaxSide);
    const double Up = std::clamp(std::round(Wanted / Across), 1.0, MaxSide);
    BucketColumns.Set(X1, X2, static_cast<std::uint32_t>(Across));
    BucketRows.Set(Y1, Y2, static_cast<std::uint32_t>(Up));
    BucketHead.assign(std::size_t{BucketColumns.Count} * BucketRows.Count, NoPoint);
}

// The buckets are measured ring by ring around the point's bucket (the nearest one of the box
// when it lies outside), until every point of the rings left lies farther than the least pair
// so far: each point of a ring past the first lies in one of the ring's outer columns or rows,
// and so beyond the nearest of those. A pair at the least distance with a lower place may lie
// at just that distance, so a bucket is passed over only when it lies farther. Pairs at
// MaxRoundedInt or farther are never taken, so no bucket that far is measured. The least word
// is the same whichever pairs are measured in whatever order, as long as the least is among
// them.
std::uint64_t TCellSpanningTree::NearestInBuckets(std::int64_t X, std::int64_t Y, std::uint64_t Nearest) const {
    const TBucketAxis &Cs = BucketColumns, &Rs = BucketRows;
    const auto QC = static_cast<std::int64_t>(Cs.Of(X)), QR = static_cast<std::int64_t>(Rs.Of(Y));
    const std::int64_t Columns = Cs.Count, Rows = Rs.Count;
    const std::int64_t DX = X - Cs.Origin, DY = Y - Rs.Origin;
    const auto Limit = [&Nearest] {
        return std::min<std::int64_t>(static_cast<std::int64_t>(Nearest >> 32), static_cast<std::int64_t>(Held) - 1);
    };
    const auto Measure = [&](std::int64_t C, std::int64_t R) {
        const auto UC = static_cast<std::uint32_t>(C), UR = static_cast<std::uint32_t>(R);
        if (Cs.Gap(X, UC) + Rs.Gap(Y, UR) > Limit()) return;
        for (std::uint32_t I = BucketHead[static_cast<std::size_t>(C * Rows + R)]; I != NoPoint; I = BucketNext[I]) {
            const auto D = static_cast<std::uint64_t>(std::abs(X - Filed[I].X) + std::abs(Y - Filed[I].Y));
            Nearest = std::min(Nearest, D < Held ? D << 32 | I : NoPair);
        }
    };
    Measure(QC, QR);
    constexpr std::int64_t Far = std::numeric_limits<std::int64_t>::max();
    for (std::int64_t Ring = 1;; ++Ring) {
        const std::int64_t C0 = QC - Ring, C1 = QC + Ring, R0 = QR - Ring, R1 = QR + Ring;
        // The least distance to the columns and rows of this ring and beyond it.
        std::int64_t Gap = Far;
        if (C0 >= 0)
            Gap = std::min(Gap, std::max<std::int64_t>(DX - (Cs.Start[static_cast<std::size_t>(C0) + 1] - 1), 0));
        if (C1 < Columns) Gap = std::min(Gap, std::max<std::int64_t>(Cs.Start[static_cast<std::size_t>(C1)] - DX, 0));
        if (R0 >= 0)
            Gap = std::min(Gap, std::max<std::int64_t>(DY - (Rs.Start[static_cast<std::size_t>(R0) + 1] - 1), 0));
        if (R1 < Rows) Gap = std::min(Gap, std::max<std::int64_t>(Rs.Start[static_cast<std::size_t>(R1)] - DY, 0));
        if (Gap == Far || Gap > Limit()) break;
        const std::int64_t CLow = std::max<std::int64_t>(C0, 0), CHigh = std::min(C1, Columns - 1);
        if (R0 >= 0)
            for (std::int64_t C = CLow; C <= CHigh; ++C) Measure(C, R0);
        if (R1 < Rows)
            for (std::int64_t C = CLow; C <= CHigh; ++C) Measure(C, R1);
        const std::int64_t RLow = std::max<std::int64_t>(R0 + 1, 0), RHigh = std::min(R1 - 1, Rows - 1);
        if (C0 >= 0)
            for (std::int64_t R = RLow; R <= RHigh; ++R) Measure(C0, R);
        if (C1 < Columns)
            for (std::int64_t R = RLow; R <= RHigh; ++R) Measure(C1, R);
    }
    return Nearest;
}

const std::vector<TCellPair>& TCellSpanningTree::Grow(std::span<const TLayerPoint> Points,
                                                      std::span<const std::uint32_t> Group, std::uint32_t GroupCount) {
    Tree.clear();
    if (GroupCount < 2) return Tree;
    const std::size_t N = Points.size();
    if (N < SmallCell) {
        GrowSmall(Points, Group, GroupCount);
        return Tree;
    }
    Start.assign(std::size_t{GroupCount} + 1, 0);
    std::int64_t X1 = Points[0].X, Y1 = Points[0].Y, X2 = X1, Y2 = Y1;
    for (std::size_t I = 0; I < N; ++I) {
        ++Start[Group[I] + 1];
        X1 = std::min<std::int64_t>(X1, Points[I].X), X2 = std::max<std::int64_t>(X2, Points[I].X);
        Y1 = std::min<std::int64_t>(Y1, Points[I].Y), Y2 = std::max<std::int64_t>(Y2, Points[I].Y);
    }
    std::uint32_t Largest = 0;
    for (std::uint32_t G = 1; G < GroupCount; ++G)
        if (Start[G + 1] > Start[Largest + 1]) Largest = G;
    const std::size_t LargestCount = Start[Largest + 1];
    for (std::uint32_t G = 0; G < GroupCount; ++G) Start[G + 1] += Start[G];
    // A large group measured by a few points outside is filed in buckets (the cells of a poured
    // net: one group of thousands of points, a dozen pads and vias beside it); the largest over
    // the box of all points, as the points are grouped.
    const auto Files = [](std::size_t Count, std::size_t Left) { return Count >= FiledGroup && Left >= FiledOutside; };
    const bool FileLargest = Files(LargestCount, N - LargestCount);
    Filed = Points.data();
    // The bucket links are sized when a group is first filed (most cells file none).
    if (FileLargest) BucketNext.resize(N), SetBuckets(X1, Y1, X2, Y2, LargestCount);
    ByGroup.resize(N);
    // Counted from each group's start: the points of a group keep their order.
    Fill.assign(Start.begin(), Start.end() - 1);
    Outside.resize(N - LargestCount);
    Position.resize(N);
    for (std::size_t I = 0, K = 0; I < N; ++I) {
        const std::uint32_t G = Group[I];
        ByGroup[Fill[G]++] = static_cast<std::uint32_t>(I);
        if (G != Largest) {
            Outside[K] = {Points[I].X, Points[I].Y, NoPair, static_cast<std::uint32_t>(I), G};
            Position[I] = static_cast<std::uint32_t>(K++);
        } else if (FileLargest) {
            File(static_cast<std::uint32_t>(I));
        }
    }
    for (std::uint32_t Added = Largest;;) {
        const std::uint32_t* const Joined = ByGroup.data() + Start[Added];
        const std::size_t Count = Start[Added + 1] - Start[Added];
        // The group's points leave the list, the last point taking each one's place.
        if (Added != Largest)
            for (std::size_t T = 0; T < Count; ++T) {
                const std::uint32_t At = Position[Joined[T]];
                Outside[At] = Outside.back();
                Position[Outside[At].Place] = At;
                Outside.pop_back();
            }
        if (Outside.empty()) break;
        TStep Step;
        if (Added == Largest ? FileLargest : Files(Count, Outside.size())) {
            if (Added != Largest) {
                std::int64_t GX1 = Points[Joined[0]].X, GY1 = Points[Joined[0]].Y, GX2 = GX1, GY2 = GY1;
                for (std::size_t T = 1; T < Count; ++T) {
                    const TLayerPoint& P = Points[Joined[T]];
                    GX1 = std::min<std::int64_t>(GX1, P.X), GX2 = std::max<std::int64_t>(GX2, P.X);
                    GY1 = std::min<std::int64_t>(GY1, P.Y), GY2 = std::max<std::int64_t>(GY2, P.Y);
                }
                BucketNext.resize(N);
                SetBuckets(GX1, GY1, GX2, GY2, Count);
                for (std::size_t T = 0; T < Count; ++T) File(Joined[T]);
            }
            TakeGroup(Step, [this](std::int64_t X, std::int64_t Y, std::uint64_t Nearest) {
                return NearestInBuckets(X, Y, Nearest);
            });
        } else if (Count <= 2) {
            // A group of one or two points (a pad, a track's ends: most groups of a cell of
            // loose pieces), its coordinates and places held in registers; the second pair is
            // taken after the first, as the loop over the group takes them.
            const std::int64_t AX = Points[Joined[0]].X, AY = Points[Joined[0]].Y;
            const std::uint32_t AK = Joined[0];
            if (Count == 1) {
                TakeGroup(Step, [=](std::int64_t X, std::int64_t Y, std::uint64_t Nearest) {
                    return std::min(Nearest, Pair(X, Y, AX, AY, AK));
                });
            } else {
                const std::int64_t BX = Points[Joined[1]].X, BY = Points[Joined[1]].Y;
                const std::uint32_t BK = Joined[1];
                TakeGroup(Step, [=](std::int64_t X, std::int64_t Y, std::uint64_t Nearest) {
                    return std::min(std::min(Nearest, Pair(X, Y, AX, AY, AK)), Pair(X, Y, BX, BY, BK));
                });
            }
        } else {
            AddedX.resize(Count), AddedY.resize(Count);
            for (std::size_t T = 0; T < Count; ++T) AddedX[T] = Points[Joined[T]].X, AddedY[T] = Points[Joined[T]].Y;
            const std::int64_t *const BX = AddedX.data(), *const BY = AddedY.data();
            // The pairs of a point into the group one by one.
            TakeGroup(Step, [BX, BY, Joined, Count](std::int64_t X, std::int64_t Y, std::uint64_t Nearest) {
                for (std::size_t T = 0; T < Count; ++T) {
                    const auto D = static_cast<std::uint64_t>(std::abs(X - BX[T]) + std::abs(Y - BY[T]));
                    Nearest = std::min(Nearest, D < Held ? D << 32 | Joined[T] : NoPair);
                }
                return Nearest;
            });
        }
        if (Step.Least == Unpaired)
            Tree.push_back({MaxRoundedInt, 0, 0});
        else
            Tree.push_back({static_cast<Integer>(Step.Least >> 32), static_cast<std::uint32_t>(Step.Least), Step.J});
        Added = Outside[Step.Next].Group;
    }
    std::sort(Tree.begin(), Tree.end(), CellPairLess);
    return Tree;
}

// A point's rank is its least pair into the tree: the distance, then its place and the tree
// point's, the lower first (a pair's rank is its distance and its two places, as one word). The
// points outside are taken in ranges of place between the added points, so that in each range
// the order of a pair's two places is known. A point with no pair ranks after every pair by its
// own place ("none" with itself), so that with no pair left to take, the first point outside in
// point order names the next group, as in the growth by lists; no pair at all (all ones) ranks
// after that and is never kept.
template <class TRanks>
void TCellSpanningTree::TakeSmallRange(std::uint64_t Range, TSmallStep& Step, TRanks&& RankOf) {
    for (std::uint64_t Left = Range; Left != 0; Left &= Left - 1) {
        const auto O = static_cast<std::uint32_t>(std::countr_zero(Left));
        const std::uint64_t Kept = SmallRank[O] = std::min(SmallRank[O], RankOf(SmallX[O], SmallY[O], O));
        if (Kept < Step.Least) Step.Least = Kept, Step.At = O;
    }
}

void TCellSpanningTree::GrowSmall(std::span<const TLayerPoint> Points, std::span<const std::uint32_t> Group,
                                  std::uint32_t GroupCount) {
    const auto N = static_cast<std::uint32_t>(Points.size());
    // Every group has a point: there are fewer groups than SmallCell.
    std::fill_n(GroupPoints.begin(), GroupCount, 0);
    std::fill_n(GroupSizes.begin(), GroupCount, 0);
    std::int64_t X1 = Points[0].X, Y1 = Points[0].Y, X2 = X1, Y2 = Y1;
    for (std::uint32_t I = 0; I < N; ++I) {
        const std::int64_t X = SmallX[I] = Points[I].X, Y = SmallY[I] = Points[I].Y;
        X1 = std::min(X1, X), X2 = std::max(X2, X), Y1 = std::min(Y1, Y), Y2 = std::max(Y2, Y);
        SmallRank[I] = Unpaired | std::uint64_t{I} << 16 | I;
        GroupPoints[Group[I]] |= std::uint64_t{1} << I;
        ++GroupSizes[Group[I]];
    }
    // From the largest group, the first of the largest.
    std::uint32_t Largest = 0;
    for (std::uint32_t G = 1; G < GroupCount; ++G)
        if (GroupSizes[G] > GroupSizes[Largest]) Largest = G;
    std::uint64_t Added = GroupPoints[Largest];
    std::uint64_t Outside = ((std::uint64_t{1} << N) - 1) & ~Added;
    std::size_t Steps = 0;
    // In a cell narrower than the held distance (a cell of loose pieces) every pair is nearer
    // than that: a pair is its distance and place as they are.
    const auto GrowFrom = [&]<bool Narrow>() {
        // The pair of (X, Y) and (PX, PY) of the places K as a rank, or none.
        const auto PairOf = [](std::int64_t X, std::int64_t Y, std::int64_t PX, std::int64_t PY, std::uint32_t K) {
            if constexpr (Narrow)
                return static_cast<std::uint64_t>(std::abs(X - PX) + std::abs(Y - PY)) << 32 | K;
            else
                return Pair(X, Y, PX, PY, K);
        };
        while (Outside != 0) {
            TSmallStep Step;
            const auto A = static_cast<std::uint32_t>(std::countr_zero(Added));
            const std::int64_t AX = SmallX[A], AY = SmallY[A];
            const std::uint64_t BelowA = Outside & ((std::uint64_t{1} << A) - 1), AboveA = Outside & ~BelowA;
            // A group of one or two points (a pad, a track's ends) is measured without a loop
            // over its mask.
            if (const std::uint64_t Rest = Added & (Added - 1); Rest == 0) {
                TakeSmallRange(BelowA, Step, [=](std::int64_t X, std::int64_t Y, std::uint32_t O) {
                    return PairOf(X, Y, AX, AY, O << 16 | A);
                });
                TakeSmallRange(AboveA, Step, [=](std::int64_t X, std::int64_t Y, std::uint32_t O) {
                    return PairOf(X, Y, AX, AY, A << 16 | O);
                });
            } else if ((Rest & (Rest - 1)) == 0) {
                const auto B = static_cast<std::uint32_t>(std::countr_zero(Rest));
                const std::int64_t BX = SmallX[B], BY = SmallY[B];
                const std::uint64_t BelowB = Outside & ((std::uint64_t{1} << B) - 1);
                TakeSmallRange(BelowA, Step, [=](std::int64_t X, std::int64_t Y, std::uint32_t O) {
                    return std::min(PairOf(X, Y, AX, AY, O << 16 | A), PairOf(X, Y, BX, BY, O << 16 | B));
                });
                TakeSmallRange(AboveA & BelowB, Step, [=](std::int64_t X, std::int64_t Y, std::uint32_t O) {
                    return std::min(PairOf(X, Y, AX, AY, A << 16 | O), PairOf(X, Y, BX, BY, O << 16 | B));
                });
                TakeSmallRange(Outside & ~BelowB, Step, [=](std::int64_t X, std::int64_t Y, std::uint32_t O) {
                    return std::min(PairOf(X, Y, AX, AY, A << 16 | O), PairOf(X, Y, BX, BY, B << 16 | O));
                });
            } else {
                TakeSmallRange(Outside, Step, [&](std::int64_t X, std::int64_t Y, std::uint32_t O) {
                    std::uint64_t Nearest = NoPair;
                    for (std::uint64_t Left = Added; Left != 0; Left &= Left - 1) {
                        const auto T = static_cast<std::uint32_t>(std::countr_zero(Left));
                        Nearest =
                            std::min(Nearest, PairOf(X, Y, SmallX[T], SmallY[T], O < T ? O << 16 | T : T << 16 | O));
                    }
                    return Nearest;
                });
            }
            const std::uint64_t Least = Step.Least;
            const std::uint32_t At = Step.At;
            // A point with no pair stands for the pair "none", ranked as the list's tree ranks it.
            SmallTree[Steps++] = Least >= Unpaired ? Unpaired : Least;
            Added = GroupPoints[Group[At]];
            Outside &= ~Added;
        }
    };
    if (static_cast<std::uint64_t>(X2 - X1 + Y2 - Y1) < Held)
        GrowFrom.operator()<true>();
    else
        GrowFrom.operator()<false>();
    // The ranks' order is CellPairLess.
    std::sort(SmallTree.begin(), SmallTree.begin() + static_cast<std::ptrdiff_t>(Steps));
    Tree.resize(Steps);
    for (std::size_t S = 0; S < Steps; ++S) {
        const std::uint64_t R = SmallTree[S];
        Tree[S] = R == Unpaired ? TCellPair{MaxRoundedInt, 0, 0}
                                : TCellPair{static_cast<Integer>(R >> 32), static_cast<std::uint32_t>(R >> 16 & 0xffff),
                                            static_cast<std::uint32_t>(R & 0xffff)};
    }
}

TLeastPairSearch::TBox TLeastPairSearch::BoxOf(std::span<const TLayerPoint> Points) {
    TBox B{};
    if (Points.empty()) return B;
    B.X1 = B.X2 = Points[0].X, B.Y1 = B.Y2 = Points[0].Y;
    for (const TLayerPoint& P : Points) {
        B.X1 = std::min<std::int64_t>(B.X1, P.X), B.X2 = std::max<std::int64_t>(B.X2, P.X);
        B.Y1 = std::min<std::int64_t>(B.Y1, P.Y), B.Y2 = std::max<std::int64_t>(B.Y2, P.Y);
    }
    return B;
}

// The pairs below the least are those whose both points lie no farther from the other list's
// box than the distance of one pair already known: a pair's distance is no less than either
// point's distance to the box around the other's list. The scan measures those points only, in
// the order of the lists, and keeps the first least as the scan of all pairs would.
TLeastPair TLeastPairSearch::Find(std::span<const TLayerPoint> First, const TBox& FirstBox,
                                  std::span<const TLayerPoint> Second, const TBox& SecondBox) {
    TLeastPair Best;
    if (First.empty() || Second.empty()) return Best;
    const auto [FX1, FY1, FX2, FY2] = FirstBox;
    const auto [SX1, SY1, SX2, SY2] = SecondBox;
    // A first bound: the nearest point of Second to the point of First nearest to its box. The
    // distances of First's points to that box are kept for the choice of those to measure.
    std::size_t Closest = 0;
    std::int64_t ClosestBox = std::numeric_limits<std::int64_t>::max();
    FirstToBox.resize(First.size());
    for (std::size_t I = 0; I < First.size(); ++I) {
        const std::int64_t B = FirstToBox[I] = BoxDistance(First[I].X, First[I].Y, SX1, SY1, SX2, SY2);
        if (B < ClosestBox) ClosestBox = B, Closest = I;
    }
    std::int64_t Bound = NoConnectionDistance - 1;
    for (const TLayerPoint& P : Second)
        Bound = std::min(
            Bound, std::abs(std::int64_t{P.X} - First[Closest].X) + std::abs(std::int64_t{P.Y} - First[Closest].Y));
    NearFirst.clear(), NearSecond.clear();
    for (std::size_t I = 0; I < First.size(); ++I)
        if (FirstToBox[I] <= Bound) NearFirst.push_back(static_cast<std::uint32_t>(I));
    for (std::size_t J = 0; J < Second.size(); ++J)
        if (BoxDistance(Second[J].X, Second[J].Y, FX1, FY1, FX2, FY2) <= Bound)
            NearSecond.push_back(static_cast<std::uint32_t>(J));
    std::int64_t Least = NoConnectionDistance;
    for (const std::uint32_t I : NearFirst) {
        const std::int64_t AX = First[I].X, AY = First[I].Y;
        for (const std::uint32_t J : NearSecond) {
            const std::int64_t D = std::abs(std::int64_t{Second[J].X} - AX) + std::abs(std::int64_t{Second[J].Y} - AY);
            if (D < Least) Least = D, Best.I = I, Best.J = J;
        }
    }
    if (Least < NoConnectionDistance) Best.Found = true, Best.Distance = Least;
    return Best;
}

}  // namespace trazelle
