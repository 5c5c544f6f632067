// The two searches of the grid join of a large net's sub-graphs (NetConnections.cpp): the least
// spanning tree over the groups of one cell's points, and the least pair of two cells' points.
// Both answer by a total order of the pairs, so that the lines they make do not depend on the
// way the search goes: the tree is the same tree whatever the order in which it is grown.
#pragma once

#include "model/base/BaseType.h"
#include "tools/nets/NetAnalyzer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace trazelle {

// The cells of the grid join along one axis: a coordinate's cell is its distance from the
// origin in steps, rounded as RoundToInt rounds the quotient, clamped to the grid. The quotient
// rises with the coordinate, so each cell past the first starts at a coordinate, found once per
// net from that rounding itself; a coordinate's cell is then read from buckets of a power of two
// no wider than the narrowest cell (a bucket's first cell or the next, by one compare against
// the starts), or where they do not fit, a guess by multiplication, at most one off, put right
// against the starts: the cells of the division without a division per point.
class TGridAxis {
public:
    static constexpr Integer Cells = 21;
    // A step of nil or less puts every coordinate in the first cell.
    void Set(Coord AOrigin, Coord Step);
    Integer Of(Coord V) const {
        const std::int64_t D = std::int64_t{V} - Origin;
        if (D < Start[1]) return 0;
        if (D >= Start[Cells - 1]) return Cells - 1;
        // A bucket no wider than a cell holds at most one cell's start: its first cell or the next.
        if (Bucketed) {
            const Integer K = FirstCell[static_cast<std::uint64_t>(D - Start[1]) >> Shift];
            return K + (D >= Start[static_cast<std::size_t>(K) + 1]);
        }
        // Inside the grid the guess is the rounded quotient or one beside it.
        auto K = static_cast<Integer>(static_cast<double>(D) * Inverse + 0.5);
        K = K < 1 ? 1 : K > Cells - 2 ? Cells - 2 : K;
        K -= D < Start[static_cast<std::size_t>(K)];
        K += D >= Start[static_cast<std::size_t>(K) + 1];
        return K;
    }

private:
    std::int64_t Origin = 0;
    double Inverse = 0;
    // The least distance of each cell (of the first, and past the last, none).
    std::array<std::int64_t, Cells + 1> Start{};
    // The inner cells' span from the second cell's start in buckets of 2 to the Shift, no wider
    // than the narrowest cell, and the cell of each bucket's first distance (when they fit).
    static constexpr std::size_t Buckets = 128;
    bool Bucketed = false;
    int Shift = 0;
    std::array<std::uint8_t, Buckets> FirstCell{};
};

// A pair of a cell's points: their Manhattan distance and their places in the cell, the lower
// first.
struct TCellPair {
    Integer Distance = 0;
    std::uint32_t I = 0;
    std::uint32_t J = 0;
    bool operator==(const TCellPair&) const = default;
};

// Pairs by distance, then the lower place, then the higher: no two pairs are equal.
inline bool CellPairLess(const TCellPair& X, const TCellPair& Y) {
    return X.Distance != Y.Distance ? X.Distance < Y.Distance : X.I != Y.I ? X.I < Y.I : X.J < Y.J;
}

// The least spanning tree over the groups of a cell's points under CellPairLess (pairs of points
// of two groups; the points of one group count as joined): the pairs a join of the least pair
// between two groups at each step makes, until one group is left. Grow answers them in that
// order (CellPairLess), one fewer than the groups. Pairs at MaxRoundedInt or farther are not
// taken (GridJoin.cpp tells what stands for them). The lists stay allocated from one cell to the
// next.
class TCellSpanningTree {
public:
    // Group[I] is the group of Points[I], below GroupCount; every group has a point.
    const std::vector<TCellPair>& Grow(std::span<const TLayerPoint> Points, std::span<const std::uint32_t> Group,
                                       std::uint32_t GroupCount);

private:
    std::vector<std::uint32_t> Start, ByGroup, Fill;  // the points grouped, each group's from Start[G]
    // A point outside the tree grown so far: its coordinates, the least of its pairs into the
    // tree (the distance above 32 bits, the tree point's place below), its place and group.
    struct TOutside {
        std::int64_t X, Y;
        std::uint64_t Nearest;
        std::uint32_t Place, Group;
    };
    std::vector<TOutside> Outside;
    std::vector<std::uint32_t> Position;  // of each point in Outside
    std::vector<std::int64_t> AddedX, AddedY;  // the group just added to the tree
    std::vector<TCellPair> Tree;
    // A large group just added, its points filed in buckets over a box around them (so that a
    // point outside measures the buckets near it, not the whole group): each axis's buckets from
    // the box's corner, a coordinate's bucket its distance times Scale shifted down by
    // ScaleBits, each bucket's least distance in Start; each bucket's points linked by place
    // from the last filed.
    struct TBucketAxis {
        static constexpr int ScaleBits = 24;
        std::int64_t Origin = 0, Last = 0;  // the box's low side and its width
        std::uint64_t Scale = 0;
        std::uint32_t Count = 1;
        std::vector<std::int64_t> Start;  // Count + 1, the last past the box
        void Set(std::int64_t Low, std::int64_t High, std::uint32_t Buckets);
        // The bucket of a coordinate in the box (no distance there reaches past the last).
        std::uint32_t In(std::int64_t V) const {
            return static_cast<std::uint32_t>((static_cast<std::uint64_t>(V - Origin) * Scale) >> ScaleBits);
        }
        // The bucket of any coordinate: of the box's nearest.
        std::uint32_t Of(std::int64_t V) const { return In(std::clamp<std::int64_t>(V, Origin, Origin + Last)); }
        // The distance along the axis from V to the bucket's span.
        std::int64_t Gap(std::int64_t V, std::uint32_t B) const {
            const std::int64_t D = V - Origin;
            return D < Start[B] ? Start[B] - D : D >= Start[B + 1] ? D - (Start[B + 1] - 1) : 0;
        }
    };
    static constexpr std::uint32_t NoPoint = ~std::uint32_t{0};
    TBucketAxis BucketColumns, BucketRows;
    std::vector<std::uint32_t> BucketHead, BucketNext;
    const TLayerPoint* Filed = nullptr;  // the cell's points
    // Empty buckets for Count points in the box.
    void SetBuckets(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, std::size_t Count);
    void File(std::uint32_t I) {
        const std::uint32_t B = BucketColumns.In(Filed[I].X) * BucketRows.Count + BucketRows.In(Filed[I].Y);
        BucketNext[I] = BucketHead[B];
        BucketHead[B] = I;
    }
    // The least of Nearest and the pairs of (X, Y) into the filed group, as one word.
    std::uint64_t NearestInBuckets(std::int64_t X, std::int64_t Y, std::uint64_t Nearest) const;
    // A group at least this large, added while at least this many points lie outside, is filed
    // in buckets (below that, measuring every pair costs less than filing).
    static constexpr std::size_t FiledGroup = 64, FiledOutside = 4;
    // A point's least pair while it has none, and a step's least pair when no point has one.
    static constexpr std::uint64_t NoPair = ~std::uint64_t{0};
    static constexpr std::uint64_t Held = static_cast<std::uint64_t>(MaxRoundedInt);
    static constexpr std::uint64_t Unpaired = Held << 32;
    // The pair of (X, Y) and the point K at (PX, PY) as one word, or none.
    static std::uint64_t Pair(std::int64_t X, std::int64_t Y, std::int64_t PX, std::int64_t PY, std::uint32_t K) {
        const auto D = static_cast<std::uint64_t>(std::abs(X - PX) + std::abs(Y - PY));
        return D < Held ? D << 32 | K : NoPair;
    }
    // A step's least pair: distance and lower place, the higher place, and the point outside.
    struct TStep {
        std::uint64_t Least = NoPair;
        std::uint32_t J = 0;
        std::size_t Next = 0;
    };
    // Each point outside takes its pairs into the group just added (Nearer(X, Y, Nearest) gives
    // the least of Nearest and those), and the step's least pair is chosen.
    template <class TNearer>
    void TakeGroup(TStep& Step, TNearer&& Nearer);

    // A cell of fewer points than a word has bits (a cell of loose pieces: some ten groups of
    // one or two points) is grown on sets of points as bit masks, with no lists to sort the
    // points into or take them off: each group's points, the points outside. Each point keeps
    // the least of its pairs into the tree as its rank, one word: the distance above 32 bits,
    // the lower and the higher place below (places of a cell this small fit 16 bits each), so
    // that the least word is the least pair under CellPairLess.
    static constexpr std::size_t SmallCell = 64;
    std::array<std::int64_t, SmallCell> SmallX, SmallY;
    std::array<std::uint64_t, SmallCell> SmallRank, SmallTree;
    std::array<std::uint64_t, SmallCell> GroupPoints;  // each group's points, bit I for point I
    std::array<std::uint8_t, SmallCell> GroupSizes;
    void GrowSmall(std::span<const TLayerPoint> Points, std::span<const std::uint32_t> Group, std::uint32_t GroupCount);
    // A step's least rank so far and its point.
    struct TSmallStep {
        std::uint64_t Least = NoPair;
        std::uint32_t At = 0;
    };
    // Each point of Range takes its pairs into the group just added (RankOf(X, Y, O) gives the
    // least of them as a rank) into its rank and the step's least.
    template <class TRanks>
    void TakeSmallRange(std::uint64_t Range, TSmallStep& Step, TRanks&& RankOf);
};

// The least pair of a point of First and a point of Second by distance, then place in First,
// then place in Second (the first a scan of First, each point against all of Second, meets),
// among the pairs nearer than NoConnectionDistance; Found false when there is none.
struct TLeastPair {
    bool Found = false;
    std::int64_t Distance = NoConnectionDistance;
    std::size_t I = 0;
    std::size_t J = 0;
};
class TLeastPairSearch {
public:
    // Left unset when made without braces (the grid join keeps one per cell, set only for the
    // occupied cells).
    struct TBox {
        std::int64_t X1, Y1, X2, Y2;
    };
    // The box around the points (nil for none).
    static TBox BoxOf(std::span<const TLayerPoint> Points);
    TLeastPair Find(std::span<const TLayerPoint> First, std::span<const TLayerPoint> Second) {
        return Find(First, BoxOf(First), Second, BoxOf(Second));
    }
    // The same with the boxes around both lists known.
    TLeastPair Find(std::span<const TLayerPoint> First, const TBox& FirstBox, std::span<const TLayerPoint> Second,
                    const TBox& SecondBox);

private:
    std::vector<std::uint32_t> NearFirst, NearSecond;  // the places left to measure
    std::vector<std::int64_t> FirstToBox;  // each point of First to the box around Second
};

}  // namespace trazelle
