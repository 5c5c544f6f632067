#include "model/base/SpatialStorage.h"

#include "model/base/PrimitivePool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#endif

namespace trazelle {

namespace {

CoarseBox Ordered(const CoarseBox& Q) {
    CoarseBox R = Q;
    if (R.X1 > R.X2) std::swap(R.X1, R.X2);
    if (R.Y1 > R.Y2) std::swap(R.Y1, R.Y2);
    return R;
}

// ---------------------------------------------------------------------------------------------
// K-d tree build. Splitting a node at depth D sorts by axis D mod 4 (X1, Y1, X2, Y2); ties are
// ordered as a stable sort of the parent's order would leave them, that is by the axes of
// depths D-1, D-2, D-3 and then by gather index. The smaller half goes left.

inline std::uint64_t Bias(SmallInt V) { return static_cast<std::uint16_t>(V) ^ 0x8000u; }

}  // namespace

constexpr Integer SmallSubtree = 16;
// Trees of at most this many records are built by SortedTreeOrder (up to RankedOrders node by
// node, more by selection on packed keys where they fit, else by counting sorts); larger ones
// by SplitTreeOrder (on packed keys, where need be of the coordinates' ranks, or split by their
// whole order until they fit).
constexpr Integer SortedBuildLimit = 32768;

// ---------------------------------------------------------------------------------------------
// The same tree by counting sorts. The gather order sorted stably by axis 0, then 1, ... then
// D (each pass by one coordinate keeps equal ones in the order before it) is the order by axis
// D, then D-1, ... then 0, then the gather index; an axis that comes again further down that
// list decides nothing, so it is the order of a split at depth D. So seven passes over one
// list, each a stable counting sort by one coordinate, give the orders of every depth: the
// first three the shorter orders of depths 0, 1 and 2, the next four one order per axis for all
// the depths below. A node's records, in its depth's order,
// are the ones of the depth's list that lie in it; the tree is made level by level: one stable
// pass of the level's list by node gives each node its records in order, and the second half
// of each node goes to its right child.

namespace {
inline SmallInt AxisOf(const CoarseBox& B, int A) {
    switch (A) {
        case 0: return B.X1;
        case 1: return B.Y1;
        case 2: return B.X2;
        default: return B.Y2;
    }
}

// A counting digit of a coordinate: its lowest bit, its width and where its table lies.
struct TDigit {
    unsigned Shift = 0, Bits = 0;
    std::size_t At = 0;
};

// A node of a level: its first leaf, which also names it, and its size.
struct TSpan {
    Cardinal First, Size;
};
}  // namespace

// The axis of each of the seven lists.
constexpr int ListAxes[7] = {0, 1, 2, 3, 0, 1, 2};
// Trees of at most this many records are ordered node by node (SmallTreeOrder) in place of the
// counting passes, whose tables would cost more than the records.
constexpr std::size_t RankedOrders = 64;

namespace {
// A node's records arrive in the order of its parent's split, which is the order of the axes
// above it (then the gather index): sorting them stably by the node's own axis gives the
// node's order. The records stay in their lanes (lane I holds gather index I) and each knows
// its node (first place and size) and its place in the order so far, all at once in vectors of
// SmallLanes lanes: a depth makes each record's key of its node's first place, its coordinate
// (biased to unsigned) and its place, from the high bits down, unique and in the order of the
// sort, and its new place is the count of smaller keys, one key after another against all
// lanes. The node's first half (places below its middle) makes its left child, the rest its
// right one. Nodes of one record keep their place, so that every depth sorts all records the
// same way, and no branch depends on a node's size. The last depth, whose nodes hold two
// records at most, is not ranked: its pairs are ordered one by one.
constexpr int SmallLanes = 8;
using TSmallKeys = std::int32_t __attribute__((vector_size(4 * SmallLanes)));
constexpr unsigned SmallPlaceBits = 6, SmallCoordShift = SmallPlaceBits, SmallFirstShift = 16 + SmallCoordShift;
static_assert(RankedOrders <= std::size_t(1) << SmallPlaceBits, "places and first places fit their fields");
static_assert(SmallFirstShift + SmallPlaceBits < 31, "keys stay positive");

// The coordinates of every record per axis, biased and shifted to their field, made once per
// tree, and zeros up to the end of the last vector.
struct TAxisKeys {
    alignas(32) std::int32_t Of[4][RankedOrders + SmallLanes];
};

inline void MakeAxisKeys(const CoarseBox* Boxes, unsigned N, TAxisKeys& K) {
    // Each box is read as one word and all four coordinates biased at once.
    static_assert(sizeof(CoarseBox) == 8, "a box is four 16-bit coordinates");
    for (unsigned I = 0; I < N; ++I) {
        std::uint64_t P;
        std::memcpy(&P, Boxes + I, sizeof P);
        P ^= 0x8000800080008000u;
        for (int A = 0; A < 4; ++A)
            K.Of[A][I] =
                static_cast<std::int32_t>(static_cast<std::uint32_t>((P >> (16 * A)) & 0xffff) << SmallCoordShift);
    }
    for (int A = 0; A < 4; ++A) {
        const TSmallKeys Zero{};
        std::memcpy(&K.Of[A][N], &Zero, sizeof Zero);
    }
}

// The depths a tree of N records is split at: every node of the last holds two records at most.
constexpr unsigned SmallDepths(unsigned N) { return N > 1 ? static_cast<unsigned>(std::bit_width(N - 1)) : 0; }

// For each tree size, the first places of the last depth's nodes of two records (the others
// hold one). Where the nodes lie depends on the size only, so the last depth needs no ranking:
// each of these pairs is ordered on its own.
constexpr std::array<std::uint64_t, RankedOrders + 1> MakeSmallPairStarts() {
    std::array<std::uint64_t, RankedOrders + 1> Starts{};
    for (unsigned N = 2; N <= RankedOrders; ++N) {
        const unsigned Above = SmallDepths(N) - 1;
        for (unsigned Node = 0; Node < (1u << Above); ++Node) {
            // The node's path from the root, one bit per depth, the first split highest.
            unsigned First = 0, Size = N;
            for (unsigned D = Above; D-- > 0;) {
                const unsigned Half = Size / 2;
                if ((Node >> D) & 1) {
                    First += Half;
                    Size -= Half;
                } else {
                    Size = Half;
                }
            }
            if (Size == 2) Starts[N] |= std::uint64_t(1) << First;
        }
    }
    return Starts;
}
constexpr std::array<std::uint64_t, RankedOrders + 1> SmallPairStarts = MakeSmallPairStarts();

// The tree order of N records (SmallLanes * (Groups - 1) < N <= SmallLanes * Groups) into
// Order. The lanes past N take part in every step but are counted against no key.
template <int Groups>
__attribute__((always_inline)) inline void SmallTreeOrderIn(const TAxisKeys& K, int N, Cardinal* Order) {
    constexpr TSmallKeys LaneIndex = {0, 1, 2, 3, 4, 5, 6, 7};
    static_assert(SmallLanes == 8, "a lane index per lane");
    TSmallKeys First[Groups], Size[Groups], Place[Groups];
    for (int G = 0; G < Groups; ++G) {
        First[G] = TSmallKeys{};
        Size[G] = TSmallKeys{} + N;
        Place[G] = LaneIndex + SmallLanes * G;
    }
    alignas(32) std::int32_t Key[SmallLanes * Groups];
    const unsigned Depths = SmallDepths(static_cast<unsigned>(N));
    // The last depth is left to the pairs below.
    for (unsigned Depth = 0; Depth + 1 < Depths; ++Depth) {
        const std::int32_t* const Axis = K.Of[Depth & 3];
        TSmallKeys Mine[Groups], Less[Groups];
        for (int G = 0; G < Groups; ++G) {
            TSmallKeys A;
            std::memcpy(&A, Axis + SmallLanes * G, sizeof A);
            const TSmallKeys M = First[G] << SmallFirstShift | A | Place[G];
            std::memcpy(Key + SmallLanes * G, &M, sizeof M);
            Mine[G] = M;
            Less[G] = TSmallKeys{};
        }
        for (int J = 0; J < N; ++J) {
            const TSmallKeys Other = TSmallKeys{} + Key[J];
            for (int G = 0; G < Groups; ++G) Less[G] -= Mine[G] > Other;
        }
        for (int G = 0; G < Groups; ++G) {
            Place[G] = Less[G];
            const TSmallKeys Half = Size[G] >> 1;
            const TSmallKeys Right = Place[G] >= First[G] + Half;
            First[G] += Half & Right;
            Size[G] = ((Size[G] - Half) & Right) | (Half & ~Right);
        }
    }
    alignas(32) std::int32_t Final[SmallLanes * Groups];
    for (int G = 0; G < Groups; ++G) std::memcpy(Final + SmallLanes * G, &Place[G], sizeof Place[G]);
    for (int I = 0; I < N; ++I) Order[Final[I]] = static_cast<Cardinal>(I);
    if (Depths == 0) return;
    // Each pair of the last depth is put in the order of that depth's axis; equal coordinates
    // keep the order they came in. The swap is made of masks, not a branch on the comparison.
    const std::int32_t* const Axis = K.Of[(Depths - 1) & 3];
    for (std::uint64_t Pairs = SmallPairStarts[static_cast<unsigned>(N)]; Pairs; Pairs &= Pairs - 1) {
        const int F = std::countr_zero(Pairs);
        const Cardinal A = Order[F], B = Order[F + 1];
        const Cardinal Flip = (A ^ B) & (0u - static_cast<Cardinal>(Axis[B] < Axis[A]));
        Order[F] = A ^ Flip;
        Order[F + 1] = B ^ Flip;
    }
}

// Puts the tree order of the N boxes (1 <= N <= RankedOrders) into Order, as SortedTreeOrder
// does. Made with and without the wider vector instructions, picked when loading.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void SmallTreeOrder(const CoarseBox* Boxes, Cardinal N, Cardinal* Order) {
    TAxisKeys Keys;
    MakeAxisKeys(Boxes, N, Keys);
    const int Count = static_cast<int>(N);
    switch ((Count + SmallLanes - 1) / SmallLanes) {
        case 1: return SmallTreeOrderIn<1>(Keys, Count, Order);
        case 2: return SmallTreeOrderIn<2>(Keys, Count, Order);
        case 3: return SmallTreeOrderIn<3>(Keys, Count, Order);
        case 4: return SmallTreeOrderIn<4>(Keys, Count, Order);
        case 5: return SmallTreeOrderIn<5>(Keys, Count, Order);
        case 6: return SmallTreeOrderIn<6>(Keys, Count, Order);
        case 7: return SmallTreeOrderIn<7>(Keys, Count, Order);
        default: return SmallTreeOrderIn<8>(Keys, Count, Order);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The same tree by selection on packed keys. Where the four coordinates, less the least of
// their axis, and the gather index fit 64 bits together, the whole order of a depth is one
// 64-bit key per record: the coordinates of the depth's axis and of the three depths above it
// from the high bits down, then the gather index in the low bits, which also names the record.
// Depths 0 to 2 have not reached every axis yet: their comparisons leave out the coordinates of
// the axes they do not reach (the fields just above the index), which the key keeps for the
// depths below. A node's half is selected in place on these keys; the key of the depth below
// is the same fields turned by one: the lowest coordinate, the axis of that depth, goes to the
// top, with no read beyond the key itself.

namespace {
// Batcher's odd-even merge network on Width keys: the pairs to exchange, in order.
template <int Width>
struct TSortNetwork {
    static constexpr int Size = [] {
        int Count = 0;
        for (int P = 1; P < Width; P <<= 1)
            for (int Step = P; Step >= 1; Step >>= 1)
                for (int J = Step % P; J + Step < Width; J += 2 * Step)
                    for (int I = 0; I < Step && I + J + Step < Width; ++I)
                        Count += (I + J) / (2 * P) == (I + J + Step) / (2 * P);
        return Count;
    }();
    static constexpr std::array<std::array<std::uint8_t, 2>, Size> Pairs = [] {
        std::array<std::array<std::uint8_t, 2>, Size> R{};
        int Count = 0;
        for (int P = 1; P < Width; P <<= 1)
            for (int Step = P; Step >= 1; Step >>= 1)
                for (int J = Step % P; J + Step < Width; J += 2 * Step)
                    for (int I = 0; I < Step && I + J + Step < Width; ++I)
                        if ((I + J) / (2 * P) == (I + J + Step) / (2 * P))
                            R[Count++] = {static_cast<std::uint8_t>(I + J), static_cast<std::uint8_t>(I + J + Step)};
        return R;
    }();
};

// Keys compared by the bits of a mask (the depths that do not reach every axis), or whole.
struct TMaskedLess {
    std::uint64_t Mask;
    bool operator()(std::uint64_t A, std::uint64_t B) const { return (A & Mask) < (B & Mask); }
};
struct TWholeLess {
    bool operator()(std::uint64_t A, std::uint64_t B) const { return A < B; }
};

// Sorts K[0..Width-1] by the network: each exchange the lesser and the greater by Less,
// chosen without a branch.
template <int Width, class TLess, std::size_t... E>
inline void SortNetworkSteps(std::uint64_t* K, TLess Less, std::index_sequence<E...>) {
    [[maybe_unused]] constexpr auto& Pairs = TSortNetwork<Width>::Pairs;
    [[maybe_unused]] auto Exchange = [K, Less](int X, int Y) {
        const std::uint64_t A = K[X], B = K[Y];
        const bool First = Less(A, B);
        K[X] = First ? A : B;
        K[Y] = First ? B : A;
    };
    (Exchange(Pairs[E][0], Pairs[E][1]), ...);
}
template <int Width, class TLess = TWholeLess>
inline void SortNetwork(std::uint64_t* K, TLess Less = {}) {
    SortNetworkSteps<Width>(K, Less, std::make_index_sequence<TSortNetwork<Width>::Size>());
}

// The key of a record at one depth from its key at the depth above: the coordinate fields
// (above Low) turned right by the width of the lowest, the index kept. Mask keeps the bits the
// depth compares.
struct TTurnKey {
    std::uint64_t Low;  // the index and the free bits above it
    unsigned Right, Left;  // the lowest field's width, and the other fields'
    std::uint64_t Mask;
    std::uint64_t operator()(std::uint64_t Above) const {
        const std::uint64_t F = Above & ~Low;
        return (((F >> Right) | (F << Left)) & ~Low) | (Above & Low);
    }
    // Makes a vector of keys in place.
    template <class TVector>
    void Make(TVector& Above) const {
        const TVector F = Above & ~Low;
        Above = (((F >> Right) | (F << Left)) & ~Low) | (Above & Low);
    }
};

// The keys a pass reads are those of its depth.
struct TSameKey {
    std::uint64_t Mask;
    std::uint64_t operator()(std::uint64_t Key) const { return Key; }
    template <class T>
    void Make(T&) const {}
};

// The passes below part four keys at a time where the compiler has GCC's vector extensions
// for this processor (and the processor the wider vector instructions).
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TRAZELLE_FOUR_KEYS 1
#else
#define TRAZELLE_FOUR_KEYS 0
#endif
#if TRAZELLE_FOUR_KEYS
using TFourKeys = std::uint64_t __attribute__((vector_size(32)));
using TEightLanes = std::int32_t __attribute__((vector_size(32)));
struct TFourWays {
    std::int32_t Lane[16][8];  // per way, the 32-bit lanes that put the keys of its set lanes first
    std::int32_t Unset[16][8];  // per way, those that put the keys of its clear lanes first
    std::int8_t Smaller[16];  // per way, its set lanes
};
constexpr TFourWays FourWays = [] {
    TFourWays W{};
    for (int M = 0; M < 16; ++M) {
        int J = 0;
        for (int Below = 1; Below >= 0; --Below)
            for (int I = 0; I < 4; ++I)
                if (((M >> I) & 1) == Below) {
                    W.Lane[M][2 * J] = 2 * I;
                    W.Lane[M][2 * J + 1] = 2 * I + 1;
                    ++J;
                }
        W.Smaller[M] = static_cast<std::int8_t>(((M >> 0) & 1) + ((M >> 1) & 1) + ((M >> 2) & 1) + ((M >> 3) & 1));
    }
    for (int M = 0; M < 16; ++M)
        for (int K = 0; K < 8; ++K) W.Unset[M][K] = W.Lane[15 & ~M][K];
    return W;
}();

// The way four keys fall: bit I set where lane I of the comparison holds, read by one mask
// instruction of the wider vector instructions (for the functions made for them only).
template <class TLanes>
__attribute__((target("avx2"), always_inline)) inline unsigned WayOf(const TLanes& Lanes) {
    __m256d All;
    std::memcpy(&All, &Lanes, sizeof All);
    return static_cast<unsigned>(_mm256_movemask_pd(All));
}
// Stores the four keys at To in the order of Lane (a way's row of FourWays.Lane or .Unset).
__attribute__((always_inline)) inline void PutFour(const TFourKeys& V, const std::int32_t (&Lane)[8],
                                                   std::uint64_t* To) {
    TEightLanes Lanes;
    std::memcpy(&Lanes, Lane, sizeof Lanes);
    const auto P = reinterpret_cast<TFourKeys>(__builtin_shuffle(reinterpret_cast<TEightLanes>(V), Lanes));
    std::memcpy(To, &P, sizeof P);
}
#endif

// Parts Src[Lo..Hi-1], made keys by Key, into Dst[Lo..Hi-1] (apart from Src): the keys whose
// compared bits lie below Bound forward from Lo, the others back from Hi - 1; answers where the smaller end. Each key
// is stored at both ends of the places still free: the end it belongs to takes it, the other
// is written over later (or is the same place), so that no store waits on the comparison.
// Where the processor has the wider vector instructions (WidePartKeys), four keys at a time
// are put in order, the smaller first, by a table of the sixteen ways they can fall, and
// stored whole at both ends; the lanes a store writes beyond its end's keys fall among the
// free places while eight of them at least are left. PartKeysBy takes the keys from I on, the
// ends at Front and Back.
template <class TKey>
__attribute__((always_inline)) inline std::ptrdiff_t PartKeysBy(const std::uint64_t* Src, std::ptrdiff_t I,
                                                                std::ptrdiff_t Hi, std::uint64_t Bound,
                                                                std::uint64_t* Dst, TKey Key, std::ptrdiff_t Front,
                                                                std::ptrdiff_t Back) {
    for (; I < Hi; ++I) {
        const std::uint64_t T = Key(Src[I]);
        const bool Smaller = (T & Key.Mask) < Bound;
        Dst[Front] = T;
        Dst[Back] = T;
        Front += Smaller;
        Back -= !Smaller;
    }
    return Front;
}

// Where a three-way pass ends: the keys below the lower pivot lie at the front of the
// destination (Below of them) and those above the upper one at its back (Above), the Between
// keys at the front of the source.
struct TThreeParts {
    std::ptrdiff_t Below, Between, Above;
};

// Parts A[0..Hi-1], made keys by Key, by their compared bits into the keys below Low (into
// Dst from its front), those above High (from Dst[Hi - 1] back) and those from Low to High
// (compacted forward in place from A[0]): the parts below and above are then in the places
// of Dst[0..Hi-1] they keep, and only the few keys between the pivots are read again. Each key
// is stored in place and at the free end of Dst it belongs to if it does not go in place, so
// that no store waits on the comparisons but for its place. With the wider vector
// instructions (WidePartThree) four keys at a time are put in order for each of the three parts
// and stored whole; the place in A the pass writes lies below the keys it reads, and Dst keeps
// eight free places at least between its ends. PartThreeBy takes the keys from I on, the parts
// so far being P, Dst's back at Top.
template <class TKey>
__attribute__((always_inline)) inline TThreeParts PartThreeBy(std::uint64_t* A, std::ptrdiff_t I, std::ptrdiff_t Hi,
                                                              std::uint64_t Low, std::uint64_t High, std::uint64_t* Dst,
                                                              std::uint64_t* Top, TKey Key, TThreeParts P) {
    std::ptrdiff_t L = P.Below, M = P.Between, G = P.Above;
    for (; I < Hi; ++I) {
        const std::uint64_t T = Key(A[I]), C = T & Key.Mask;
        const bool Below = C<Low, Above = C> High;
        A[M] = T;
        *(Above ? Top - G : Dst + L) = T;
        L += Below;
        G += Above;
        M += !(Below | Above);
    }
    return {L, M, G};
}

// The passes for each way of making keys, with and without the wider vector instructions
// (picked by the processor).
#if TRAZELLE_FOUR_KEYS
#define TRAZELLE_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#define TRAZELLE_WIDE __builtin_cpu_supports("avx2")
template <class TKey>
__attribute__((target("avx2"))) std::ptrdiff_t WidePartKeys(const std::uint64_t* Src, std::ptrdiff_t Lo,
                                                            std::ptrdiff_t Hi, std::uint64_t Bound, std::uint64_t* Dst,
                                                            TKey Key) {
    // The ends as places to store at (the back one four keys below its free place), and the
    // last key a round of four starts at: the loop keeps no counts.
    std::ptrdiff_t I = Lo;
    std::uint64_t *Front = Dst + Lo, *Back = Dst + Hi - 4;
    for (const std::ptrdiff_t Last = Hi - 8; I <= Last; I += 4) {
        TFourKeys V;
        std::memcpy(&V, Src + I, sizeof V);
        Key.Make(V);
        const unsigned M = WayOf((V & Key.Mask) < Bound);
        PutFour(V, FourWays.Lane[M], Front);
        PutFour(V, FourWays.Lane[M], Back);
        const std::ptrdiff_t S = FourWays.Smaller[M];
        Front += S;
        Back += S - 4;  // one step of the address, not a count turned into one
    }
    return PartKeysBy(Src, I, Hi, Bound, Dst, Key, Front - Dst, Back + 3 - Dst);
}
template <class TKey>
__attribute__((target("avx2"))) TThreeParts WidePartThree(std::uint64_t* A, std::ptrdiff_t Hi, std::uint64_t Low,
                                                          std::uint64_t High, std::uint64_t* Dst, TKey Key) {
    // The parts' ends as places to store at (the keys above four below their free place).
    std::ptrdiff_t I = 0;
    std::uint64_t* const Top = Dst + Hi - 1;
    std::uint64_t *L = Dst, *M = A, *G = Top - 3;
    for (const std::ptrdiff_t Last = Hi - 8; I <= Last; I += 4) {
        TFourKeys V;
        std::memcpy(&V, A + I, sizeof V);
        Key.Make(V);
        const TFourKeys C = V & Key.Mask;
        // The ways below and above are apart: the keys between are those of neither.
        const unsigned B = WayOf(C < Low), U = WayOf(C > High);
        const std::ptrdiff_t SB = FourWays.Smaller[B], SU = FourWays.Smaller[U];
        PutFour(V, FourWays.Unset[B | U], M);  // in place, below the keys still to read
        PutFour(V, FourWays.Lane[B], L);
        PutFour(V, FourWays.Unset[U], G);  // the keys above last
        L += SB;
        M += 4 - (SB + SU);
        G -= SU;
    }
    return PartThreeBy(A, I, Hi, Low, High, Dst, Top, Key, {L - Dst, M - A, Top - 3 - G});
}
#else
#define TRAZELLE_WIDE_CLONES
#define TRAZELLE_WIDE false
#endif
template <class TKey>
std::ptrdiff_t PartKeys(const std::uint64_t* Src, std::ptrdiff_t Lo, std::ptrdiff_t Hi, std::uint64_t Bound,
                        std::uint64_t* Dst, TKey Key) {
#if TRAZELLE_FOUR_KEYS
    if (TRAZELLE_WIDE) return WidePartKeys(Src, Lo, Hi, Bound, Dst, Key);
#endif
    return PartKeysBy(Src, Lo, Hi, Bound, Dst, Key, Lo, Hi - 1);
}
template <class TKey>
TThreeParts PartThree(std::uint64_t* A, std::ptrdiff_t Hi, std::uint64_t Low, std::uint64_t High, std::uint64_t* Dst,
                      TKey Key) {
#if TRAZELLE_FOUR_KEYS
    if (TRAZELLE_WIDE) return WidePartThree(A, Hi, Low, High, Dst, Key);
#endif
    return PartThreeBy(A, 0, Hi, Low, High, Dst, Dst + Hi - 1, Key, {0, 0, 0});
}
#undef TRAZELLE_WIDE
#undef TRAZELLE_FOUR_KEYS

// Copies Count keys, a few mostly, from From to To (ranges apart): for so few a call of the
// library's copy (what the compiler makes of a plain loop) costs more than the copy, so the
// loop stays a loop of moves.
inline void CopyFewKeys(const std::uint64_t* From, Integer Count, std::uint64_t* To) {
    for (Integer I = 0; I < Count; ++I) {
        std::uint64_t V = From[I];
#if defined(__GNUC__)
        __asm__("" : "+r"(V));  // not a pattern for the library's copy
#endif
        To[I] = V;
    }
}
inline void CopyKeys(const std::uint64_t* From, Integer Count, std::uint64_t* To) {
    if (Count > 64)
        std::copy(From, From + Count, To);
    else
        CopyFewKeys(From, Count, To);
}

// Trees on packed keys build their subtrees of up to this many records by fixed networks:
// a selection's rounds over so few keys would each take a branch the processor cannot
// foresee, more than the networks' extra exchanges cost.
constexpr Integer FewSubtree = 32;

// Calls Fn with N (1..Most, where Most is SmallSubtree or FewSubtree) as a constant, so that
// what it does with that many keys is laid out whole, without a loop.
template <int Most, class F>
inline void WithFewCount(Integer N, F&& Fn) {
    static_assert(Most == SmallSubtree || Most == FewSubtree, "a count of a selection's last range or a subtree");
    switch (N) {
        case 1: return Fn(std::integral_constant<int, 1>());
        case 2: return Fn(std::integral_constant<int, 2>());
        case 3: return Fn(std::integral_constant<int, 3>());
        case 4: return Fn(std::integral_constant<int, 4>());
        case 5: return Fn(std::integral_constant<int, 5>());
        case 6: return Fn(std::integral_constant<int, 6>());
        case 7: return Fn(std::integral_constant<int, 7>());
        case 8: return Fn(std::integral_constant<int, 8>());
        case 9: return Fn(std::integral_constant<int, 9>());
        case 10: return Fn(std::integral_constant<int, 10>());
        case 11: return Fn(std::integral_constant<int, 11>());
        case 12: return Fn(std::integral_constant<int, 12>());
        case 13: return Fn(std::integral_constant<int, 13>());
        case 14: return Fn(std::integral_constant<int, 14>());
        case 15: return Fn(std::integral_constant<int, 15>());
        default: break;
    }
    if constexpr (Most == SmallSubtree) {
        return Fn(std::integral_constant<int, 16>());
    } else {
        switch (N) {
            case 16: return Fn(std::integral_constant<int, 16>());
            case 17: return Fn(std::integral_constant<int, 17>());
            case 18: return Fn(std::integral_constant<int, 18>());
            case 19: return Fn(std::integral_constant<int, 19>());
            case 20: return Fn(std::integral_constant<int, 20>());
            case 21: return Fn(std::integral_constant<int, 21>());
            case 22: return Fn(std::integral_constant<int, 22>());
            case 23: return Fn(std::integral_constant<int, 23>());
            case 24: return Fn(std::integral_constant<int, 24>());
            case 25: return Fn(std::integral_constant<int, 25>());
            case 26: return Fn(std::integral_constant<int, 26>());
            case 27: return Fn(std::integral_constant<int, 27>());
            case 28: return Fn(std::integral_constant<int, 28>());
            case 29: return Fn(std::integral_constant<int, 29>());
            case 30: return Fn(std::integral_constant<int, 30>());
            case 31: return Fn(std::integral_constant<int, 31>());
            default: return Fn(std::integral_constant<int, 32>());
        }
    }
}
static_assert(SmallSubtree == 16 && FewSubtree == 32, "WithFewCount covers every count up to its most");

// Puts From[0..N-1], N at most SmallSubtree, into To[0..N-1] (the same places or apart) in
// rising order of their keys at one depth (made by Key from the key each holds, compared by
// the bits of Key.Mask), by the network of exactly N keys: a network pruned of
// the exchanges that reach past N, which would find the largest key there is in those places
// and leave it.
template <class TKey>
void SortFewKeys(const std::uint64_t* From, Integer N, TKey Key, std::uint64_t* To) {
    WithFewCount<SmallSubtree>(N, [&](auto Count) {
        constexpr int Width = decltype(Count)::value;
        std::uint64_t K[Width];
        for (int I = 0; I < Width; ++I) K[I] = Key(From[I]);
        SortNetwork<Width>(K, TMaskedLess{Key.Mask});
        std::memcpy(To, K, sizeof K);
    });
}

// Puts the N / 2 smallest of K[0..N-1] (by Less) before the others, by a fixed network: the two halves sorted, then each of the first H against the one of the second half
// H - 1 - I places in, the smaller going first. For sorted halves the smaller of each such
// pair are the H smallest of all: the first half's K smallest meet keys of the second beyond
// its H - K smallest.
template <int N, class TLess>
inline void SelectHalfKeys(std::uint64_t* K, TLess Less) {
    constexpr int H = N / 2;
    SortNetwork<H>(K, Less);
    SortNetwork<N - H>(K + H, Less);
    for (int I = 0; I < H; ++I) {
        const std::uint64_t A = K[I], B = K[2 * H - 1 - I];
        const bool First = Less(A, B);
        K[I] = First ? A : B;
        K[2 * H - 1 - I] = First ? B : A;
    }
}

// Puts the H smallest of In[0..N-1] by their keys at one depth (made by Key from the keys they
// hold, compared by the bits of Key.Mask) into Out[0..H-1] and the others into Out[H..N-1],
// every record with that key; In is written over. Only which records go left counts, not
// their order. A round over more than TwoPivotRange keys sorts a sample of the range and takes
// two pivots from it just below and just above the rank of H: one pass parts the range into
// the keys below the lower pivot and those above the upper one, stored at once where they stay
// in Out, and those between the pivots (compacted in place where the range was read); H
// mostly falls among those few, the range of the next round. A round over fewer, where the
// sample's sort would cost more than the pass it spares, takes one pivot at the rank of H from
// a small sample and parts the range in two into the other array (N places each), the smaller
// forward, the others back from the end: the range of the next round stays where the pass put
// it, and only the side that is done is copied to Out when the pass wrote In. Each pass writes
// on every step, so that no store waits on a branch; the first round makes the depth's keys as
// it reads.
constexpr Integer TwoPivotRange = 256;
// Rounds over more than this many keys take their pivots from a sample of WideSample keys
// (sorted by the library, where the 31 of a smaller round fill a network), WideSpread places
// either side of H's rank: some 1.6 standard deviations of the rank of H's key among them, so
// that H mostly falls between the pivots, among a seventh of the range, and the parts that are
// done are rarely read again.
constexpr Integer NarrowSpreadRange = 1024, WideSampleRange = 4096;
constexpr int WideSample = 127, WideSpread = 9;
template <class TKey>
void SelectSmallestKeys(std::uint64_t* In, Integer N, Integer H, TKey Key, std::uint64_t* Out) {
    Integer Lo = 0, Hi = N;
    // The range's keys, From[0..Hi-Lo-1]: in In (after a three-way round, compacted from the
    // front of the range read) or at their places in Out.
    std::uint64_t* From = In;
    bool InOut = false;  // From lies in Out
    bool Fresh = false;  // From holds the depth's keys
    const std::uint64_t Mask = Key.Mask;
    auto Made = [&](std::uint64_t T) { return (Fresh ? T : Key(T)) & Mask; };
    // Runs a round's pass, making the keys as it reads in the first.
    auto Pass = [&](auto& Part) {
        if (Fresh)
            Part(TSameKey{Mask});
        else
            Part(Key);
        Fresh = true;
    };
    while (Hi - Lo > SmallSubtree && Lo < H && H < Hi) {
        const Integer Size = Hi - Lo;
        auto SampleAt = [&](int J, int S) {
            return Made(From[static_cast<Integer>((static_cast<std::int64_t>(2 * J + 1) * Size) / (2 * S))]);
        };
        if (Size <= TwoPivotRange) {
            // The least, middle or largest of three keys, by three exchanges. The least goes
            // left with the keys below it, the others right with the keys above them: a
            // sample lies on either side of the pivot, so each side gains a key at least.
            constexpr int S = 3;
            std::uint64_t Sample[S];
            for (int J = 0; J < S; ++J) Sample[J] = SampleAt(J, S);
            const int Rank = std::clamp(static_cast<int>((static_cast<std::int64_t>(H - Lo) * S) / Size), 0, S - 1);
            SortNetwork<S>(Sample);
            // Keys are unique and the least of three is not the largest key there is.
            const std::uint64_t Bound = Sample[Rank] + (Rank == 0);
            std::uint64_t* const Dst = (InOut ? In : Out) + Lo;
            Integer L = 0;  // the keys below Bound
            auto Part = [&](auto Make) { L = static_cast<Integer>(PartKeys(From, 0, Size, Bound, Dst, Make)); };
            Pass(Part);
            if (H < Lo + L) {
                if (InOut) CopyKeys(Dst + L, Size - L, Out + Lo + L);
                Hi = Lo + L;
                From = Dst;
            } else {
                if (InOut) CopyKeys(Dst, L, Out + Lo);
                Lo += L;
                From = Dst + L;
            }
            InOut = !InOut;
            continue;
        }
        // The pass stores the parts that are done in Out: the range is read from In.
        if (InOut) {
            CopyKeys(From, Size, In + Lo);
            From = In + Lo;
            InOut = false;
        }
        std::uint64_t Low, High;
        if (Size <= WideSampleRange) {
            // The sample fills a sorting network but its last place, which holds the largest
            // key there is; the pivots lie two places of the sample either side of H's rank,
            // three over more than NarrowSpreadRange keys (where a pass over the part H misses
            // costs more than a wider part between the pivots).
            constexpr int Width = 32, S = Width - 1;
            const int Spread = Size > NarrowSpreadRange ? 3 : 2;
            std::uint64_t Sample[Width];
            for (int J = 0; J < S; ++J) Sample[J] = SampleAt(J, S);
            Sample[S] = ~std::uint64_t(0);
            SortNetwork<Width>(Sample);
            const int Rank = static_cast<int>((static_cast<std::int64_t>(H - Lo) * S) / Size);
            Low = Sample[std::max(Rank - Spread, 0)];
            High = Sample[std::min(Rank + Spread, S - 1)];
        } else {
            constexpr int S = WideSample;
            std::uint64_t Sample[S];
            for (int J = 0; J < S; ++J) Sample[J] = SampleAt(J, S);
            std::sort(Sample, Sample + S);
            const int Rank = static_cast<int>((static_cast<std::int64_t>(H - Lo) * S) / Size);
            Low = Sample[std::max(Rank - WideSpread, 0)];
            High = Sample[std::min(Rank + WideSpread, S - 1)];
        }
        Integer L = 0, M = 0;
        auto Part = [&](auto Make) {
            const TThreeParts P = PartThree(From, Size, Low, High, Out + Lo, Make);
            L = static_cast<Integer>(P.Below);
            M = static_cast<Integer>(P.Between);
        };
        Pass(Part);
        if (M == Size) {
            // Every key lay between the pivots: no progress this way. (Not met: the keys are
            // unique, and the sample holds keys beyond one pivot at least.)
            CopyKeys(From, Size, Out + Lo);
            std::nth_element(Out + Lo, Out + H, Out + Hi,
                             [Mask](std::uint64_t X, std::uint64_t Y) { return (X & Mask) < (Y & Mask); });
            return;
        }
        if (H <= Lo + L || H >= Lo + L + M) {
            // The keys between the pivots are done; the next range, if any, lies in Out.
            CopyKeys(From, M, Out + Lo + L);
            InOut = true;
            if (H <= Lo + L) {
                Hi = Lo + L;
            } else {
                Lo += L + M;
            }
            From = Out + Lo;
        } else {
            Lo += L;
            Hi = Lo + M;
        }
    }
    if (Lo < H && H < Hi) {
        if (Fresh)
            SortFewKeys(From, Hi - Lo, TSameKey{Mask}, Out + Lo);
        else
            SortFewKeys(From, Hi - Lo, Key, Out + Lo);
    } else if (!InOut) {
        if (Fresh)
            CopyKeys(From, Hi - Lo, Out + Lo);
        else
            for (Integer I = 0; I < Hi - Lo; ++I) Out[Lo + I] = Key(From[I]);
    }
}

struct TPackedBuilder {
    unsigned Width[4];  // of each coordinate's field: X1, Y1, X2, Y2
    unsigned Fields;  // their sum
    std::uint64_t Low;  // the index and the free bits above it
    std::uint64_t IdMask;
    std::uint64_t* Scratch;

    // The turns of the depths: 0 to 2, then from 3 on by the depth's axis (MakeTurns).
    TTurnKey Turns[7];

    // The key of Depth from the one of the depth above. Depths 0 to 2 leave out the fields
    // of the axes they do not reach, which lie just above Low; the depths from 3 on differ by
    // their axis only. Made once per build: every node of a depth turns its keys alike.
    void MakeTurns() {
        for (unsigned Depth = 0; Depth < 7; ++Depth) {
            const unsigned Right = Width[Depth & 3];
            unsigned Drop = 0;
            for (unsigned A = Depth + 1; A < 4; ++A) Drop += Width[A];
            const std::uint64_t Mask =
                Drop == 0 ? ~std::uint64_t(0) : ~(((std::uint64_t(1) << Drop) - 1) << (64 - Fields));
            Turns[Depth < 3 ? Depth : 3 + (Depth & 3)] = {Low, Right, Fields - Right, Mask};
        }
    }
    const TTurnKey& KeyAt(unsigned Depth) const { return Turns[Depth < 3 ? Depth : 3 + (Depth & 3)]; }
    // Puts the gather indexes of the records P[0..N-1] of a node at Depth into Order in tree
    // order; each holds its key of the depth above. Each depth's selection moves the records
    // from P to Spare (N places) and its halves are built from there, P being theirs to spare.
    void Build(std::uint64_t* P, std::uint64_t* Spare, Integer N, unsigned Depth, Cardinal* Order) const {
        if (N <= FewSubtree) return BuildFew(P, N, Depth, Order);
        const Integer H = N / 2;
        SelectSmallestKeys(P, N, H, KeyAt(Depth), Spare);
        Build(Spare, P, H, Depth + 1, Order);
        Build(Spare + H, P + H, N - H, Depth + 1, Order + H);
    }
    // Build for at most FewSubtree records. The subtree is made in a local copy of a size
    // the compiler knows: every level's keys are made and every node's half picked by fixed
    // steps, without loops.
    void BuildFew(const std::uint64_t* P, Integer N, unsigned Depth, Cardinal* Order) const {
        if (N <= 1) {
            if (N == 1) Order[0] = static_cast<Cardinal>(P[0] & IdMask);
            return;
        }
        WithFewCount<FewSubtree>(N, [&](auto Count) {
            constexpr int Width = decltype(Count)::value;
            std::uint64_t K[Width];
            std::memcpy(K, P, sizeof K);
            BuildLevels<Width>(K, Depth);
            for (int I = 0; I < Width; ++I) Order[I] = static_cast<Cardinal>(K[I] & IdMask);
        });
    }
    template <int N>
    void BuildLevels(std::uint64_t* K, unsigned Depth) const {
        if constexpr (N >= 2) {
            const TTurnKey Key = KeyAt(Depth);
            for (int I = 0; I < N; ++I) K[I] = Key(K[I]);
            if (Depth >= 3)
                SelectHalfKeys<N>(K, TWholeLess());
            else
                SelectHalfKeys<N>(K, TMaskedLess{Key.Mask});
            BuildLevels<N / 2>(K, Depth + 1);
            BuildLevels<N - N / 2>(K + N / 2, Depth + 1);
        }
    }
};

// Where each coordinate lies in the first keys, and the least coordinates as a packed box.
struct TKeyLayout {
    unsigned Shift[4];  // per coordinate
    std::uint64_t Least;
    std::uint64_t Keep = ~std::uint64_t(0);  // the coordinates the keys take, less the least
};

// The key of every box at the depth above the first (the one the first turns into its own),
// the gather index in the low bits. A box is read as one word: biased, all four coordinates less the
// least of their axis at once (each is at least that, so no field borrows from the next); then
// each is shifted to its place. The same steps for every box, without a table or a branch: the
// compiler makes a loop of vectors of them.
TRAZELLE_WIDE_CLONES void MakeFirstKeys(const CoarseBox* Boxes, std::size_t N, const TKeyLayout& Layout,
                                        std::uint64_t* __restrict K) {
    static_assert(sizeof(CoarseBox) == 8, "a box is four 16-bit coordinates");
    const TKeyLayout L = Layout;
    for (std::size_t I = 0; I < N; ++I) {
        std::uint64_t P;
        std::memcpy(&P, Boxes + I, sizeof P);
        const std::uint64_t C = ((P ^ 0x8000800080008000u) - L.Least) & L.Keep;
        const std::uint64_t C0 = C & 0xffff, C1 = C >> 16 & 0xffff, C2 = C >> 32 & 0xffff, C3 = C >> 48;
        K[I] = C0 << L.Shift[0] | C1 << L.Shift[1] | C2 << L.Shift[2] | C3 << L.Shift[3] | I;
    }
}

inline unsigned BitsFor(Cardinal V) { return V == 0 ? 0u : static_cast<unsigned>(std::bit_width(V)); }

// Trees of more records than RankedOrders are built on packed keys where they fit (the
// selections' passes read the keys in order, where the counting sorts' scattered reads miss
// the cache); trees of more than this many also on their coordinates' ranks where only those
// fit (for fewer, the rank tables, as wide as the coordinates' spans, would cost more than
// the counting sorts).
constexpr std::size_t RanksFrom = 4096;

// Replaces each coordinate of the N boxes by its rank among the distinct values of its axis
// (X1, Y1, X2 and Y2 apart), biased as a coordinate is, into Ranked; Width gets the bits of
// each axis's ranks. The ranks keep every comparison of one axis as it was, so the order of
// every depth too, in fewer bits where many boxes share their coordinates.
void RankCoordinates(const CoarseBox* Boxes, std::size_t N, const CoarseBox& Bound, CoarseBox* Ranked,
                     unsigned Width[4]) {
    const auto SpanX = static_cast<std::size_t>(Bound.X2 - Bound.X1) + 1;
    const auto SpanY = static_cast<std::size_t>(Bound.Y2 - Bound.Y1) + 1;
    const std::size_t At[4] = {0, SpanX, SpanX + SpanY, 2 * SpanX + SpanY};
    std::unique_ptr<std::uint16_t[]> Table(new std::uint16_t[2 * (SpanX + SpanY)]());
    std::uint16_t* const T[4] = {Table.get(), Table.get() + At[1], Table.get() + At[2], Table.get() + At[3]};
    const SmallInt X = Bound.X1, Y = Bound.Y1;
    for (std::size_t I = 0; I < N; ++I) {
        const CoarseBox& B = Boxes[I];
        T[0][B.X1 - X] = 1;
        T[1][B.Y1 - Y] = 1;
        T[2][B.X2 - X] = 1;
        T[3][B.Y2 - Y] = 1;
    }
    // Marks to ranks.
    for (int A = 0; A < 4; ++A) {
        const std::size_t Span = A % 2 ? SpanY : SpanX;
        Cardinal Rank = 0;
        for (std::size_t V = 0; V < Span; ++V) {
            const Cardinal Seen = T[A][V];
            T[A][V] = static_cast<std::uint16_t>(Rank);
            Rank += Seen;
        }
        Width[A] = BitsFor(Rank - 1);
    }
    auto Biased = [](std::uint16_t Rank) { return static_cast<SmallInt>(Rank ^ 0x8000u); };
    for (std::size_t I = 0; I < N; ++I) {
        const CoarseBox& B = Boxes[I];
        Ranked[I] = {Biased(T[0][B.X1 - X]), Biased(T[1][B.Y1 - Y]), Biased(T[2][B.X2 - X]), Biased(T[3][B.Y2 - Y])};
    }
}

// The turn of a box's biased coordinates that puts the axis of a depth D first (D mod 4 for
// the depths from 3 on) and the axes of D - 1, D - 2, D - 3 after it, a 64-bit key of a
// split's order but for the gather index; the depths 0 to 2 compare the fields of the axes
// they reach only, the high bits that DepthMask keeps.
constexpr unsigned DepthTurn(unsigned Depth) { return 16 * (((Depth & 3) + 1) & 3); }
constexpr std::uint64_t DepthMask(unsigned Depth) {
    return Depth >= 3 ? ~std::uint64_t(0) : ~std::uint64_t(0) << (48 - 16 * Depth);
}
inline std::uint64_t TurnedBox(const CoarseBox& Box, unsigned Turn) {
    std::uint64_t P;
    std::memcpy(&P, &Box, sizeof P);
    return std::rotr(P ^ 0x8000800080008000u, static_cast<int>(Turn));
}

// The builder of the packed keys of the N boxes (in gather order) of a node at Depth, each
// coordinate less Least's field of its axis in Width[A] bits for coordinate A, which with the
// gather index fit 64 bits; Keys (room for 2 N) gets their keys of the depth above in its
// first N places, the rest is the builder's scratch. A coordinate of no bits is left out: the
// keys take the coordinates Keep keeps of each box less Least (all four, or those of the
// widths given).
TPackedBuilder PackedKeysOf(const CoarseBox* Boxes, std::size_t N, const unsigned Width[4], std::uint64_t Least,
                            unsigned Depth, std::uint64_t* Keys, std::uint64_t Keep = ~std::uint64_t(0)) {
    const unsigned IdBits = BitsFor(static_cast<Cardinal>(N - 1));
    const unsigned Fields = Width[0] + Width[1] + Width[2] + Width[3];
    // The key of the depth above holds the axes of Depth - 1, Depth - 2, Depth - 3 and Depth
    // from the high bits down: Depth turns its own to the top. A field of no bits holds zeros
    // only, shifted anywhere.
    TPackedBuilder Builder{{Width[0], Width[1], Width[2], Width[3]},
                           Fields,
                           Fields == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (64 - Fields)) - 1,
                           (std::uint64_t(1) << IdBits) - 1,
                           Keys + N,
                           {}};
    TKeyLayout Layout;
    unsigned At = 64 - Fields;
    for (unsigned J = 0; J < 4; ++J) {
        const unsigned C = (Depth + J) & 3;
        Layout.Shift[C] = Width[C] == 0 ? 0 : At;
        At += Width[C];
    }
    Layout.Least = Least;
    Layout.Keep = Keep;
    MakeFirstKeys(Boxes, N, Layout, Keys);
    Builder.MakeTurns();
    return Builder;
}

// Puts the tree order of the N boxes (at least two, in gather order) of a node at Depth into
// Order on packed keys: each coordinate less Least's field of its axis (the four fields of a
// box, packed as a box is read), in Width[A] bits for coordinate A, which with the gather
// index fit 64 bits.
void PackedOrderOf(const CoarseBox* Boxes, Cardinal N, const unsigned Width[4], std::uint64_t Least, Cardinal* Order,
                   unsigned Depth) {
    const std::size_t Size = N;
    std::unique_ptr<std::uint64_t[]> Room(new std::uint64_t[2 * Size]);
    std::uint64_t* const Keys = Room.get();
    const TPackedBuilder Builder = PackedKeysOf(Boxes, Size, Width, Least, Depth, Keys);
    Builder.Build(Keys, Builder.Scratch, static_cast<Integer>(N), Depth, Order);
}

// Puts the tree order of the N boxes (at least two, in gather order) of a node at Depth into
// Order as SortedTreeOrder does, when their keys fit 64 bits: with the coordinates as they
// are, or where MayRank, as ranks; else answers false and leaves Order alone, and where it
// ranked them, hands the ranks (as RankCoordinates makes them) to Unfit if given. Bound is
// the boxes' union.
bool PackedTreeOrder(const CoarseBox* Boxes, Cardinal N, const CoarseBox& Bound, Cardinal* Order, unsigned Depth,
                     bool MayRank, std::unique_ptr<CoarseBox[]>* Unfit = nullptr) {
    const unsigned WX = BitsFor(static_cast<Cardinal>(Bound.X2 - Bound.X1));
    const unsigned WY = BitsFor(static_cast<Cardinal>(Bound.Y2 - Bound.Y1));
    const unsigned IdBits = BitsFor(N - 1);
    unsigned Width[4] = {WX, WY, WX, WY};
    // Each coordinate less the least of its axis, or its rank.
    std::uint64_t Least = Bias(Bound.X1) | Bias(Bound.Y1) << 16 | Bias(Bound.X1) << 32 | Bias(Bound.Y1) << 48;
    std::unique_ptr<CoarseBox[]> Ranked;
    if (2 * WX + 2 * WY + IdBits > 64) {
        if (!MayRank) return false;
        Ranked.reset(new CoarseBox[N]);
        RankCoordinates(Boxes, N, Bound, Ranked.get(), Width);
        if (Width[0] + Width[1] + Width[2] + Width[3] + IdBits > 64) {
            if (Unfit) *Unfit = std::move(Ranked);
            return false;
        }
        Boxes = Ranked.get();
        Least = 0;
    }
    PackedOrderOf(Boxes, N, Width, Least, Order, Depth);
    return true;
}

// The least and the greatest value of each of the four fields (X1, Y1, X2, Y2) of some boxes,
// unbiased.
struct TFieldBounds {
    std::uint16_t Least[4], Most[4];
};
TFieldBounds FieldBoundsOf(const CoarseBox* B, std::size_t N) {
    TFieldBounds R;
#if defined(__SSE2__)
    // Two boxes a register; the biased fields order as signed 16-bit lanes.
    __m128i Lo = _mm_set1_epi16(MaxCoarse), Hi = _mm_set1_epi16(MinCoarse);
    std::size_t I = 0;
    for (; I + 2 <= N; I += 2) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + I));
        Lo = _mm_min_epi16(Lo, V);
        Hi = _mm_max_epi16(Hi, V);
    }
    if (I < N) {
        const __m128i V = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(B + I));
        Lo = _mm_min_epi16(Lo, _mm_unpacklo_epi64(V, V));
        Hi = _mm_max_epi16(Hi, _mm_unpacklo_epi64(V, V));
    }
    Lo = _mm_min_epi16(Lo, _mm_srli_si128(Lo, 8));
    Hi = _mm_max_epi16(Hi, _mm_srli_si128(Hi, 8));
    const __m128i Flip = _mm_set1_epi16(static_cast<short>(0x8000));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(R.Least), _mm_xor_si128(Lo, Flip));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(R.Most), _mm_xor_si128(Hi, Flip));
#else
    for (int A = 0; A < 4; ++A) {
        R.Least[A] = 0xffff;
        R.Most[A] = 0;
    }
    for (std::size_t I = 0; I < N; ++I)
        for (int A = 0; A < 4; ++A) {
            const auto V = static_cast<std::uint16_t>(Bias(AxisOf(B[I], A)));
            R.Least[A] = std::min(R.Least[A], V);
            R.Most[A] = std::max(R.Most[A], V);
        }
#endif
    return R;
}

// The splits of a tree whose coordinates' ranks do not fit 64 bits with its gather indexes
// (SplitTreeOrder). A node's boxes (their ranks) lie in gather order, each beside its gather
// index in the whole tree; each split keeps that order in both halves (a stable partition),
// so that its own ties go by place: the smaller half is the N / 2 smallest by the depth's
// key (its axis, the axes above, as TurnedBox turns and DepthMask masks a box) and, of those
// equal to the least key of the greater half, the first ones. That key is found by counting
// the node's values of the depth's axis (where they span no more values than the node has
// boxes) and selecting among those of the counted value the rest falls in, else by selection
// among all. A node whose ranks, less the least of each field, fit 64 bits with its own
// indexes (a half's ranks span less on the axes split, and its indexes take fewer bits) is
// built on packed keys from the ranks as they are. The two halves are written to the other
// of two arrays, from which they are split in turn back into the first.
class TRankSplit {
public:
    TRankSplit(std::unique_ptr<CoarseBox[]> Ranked, std::size_t N, Cardinal* TreeOrder) : Size(N), Order(TreeOrder) {
        Boxes[0] = std::move(Ranked);
        Boxes[1].reset(new CoarseBox[N]);
        Ids[0].reset(new Cardinal[N]);
        Ids[1].reset(new Cardinal[N]);
    }
    void Build() {
        const TFieldBounds Bounds = FieldBoundsOf(Boxes[0].get(), Size);
        if (SplitTopOnPackedKeys(Bounds)) return;
        for (std::size_t I = 0; I < Size; ++I) Ids[0][I] = static_cast<Cardinal>(I);
        Split(0, 0, Size, 0, Bounds);
    }

private:
    // The depths that compare fewer than the four axes: their keys leave out Y2.
    static constexpr unsigned TopDepths = 3;
    bool SplitTopOnPackedKeys(const TFieldBounds& Bounds);
    void Split(int From, std::size_t First, std::size_t N, unsigned Depth, const TFieldBounds& Bounds);
    // The N / 2-th smallest (from 0) of the node's keys at Depth, and how many lie below it.
    std::pair<std::uint64_t, std::size_t> Middle(const CoarseBox* B, std::size_t N, unsigned Depth,
                                                 const TFieldBounds& Bounds);
    std::size_t Size;
    Cardinal* Order;
    std::unique_ptr<CoarseBox[]> Boxes[2];
    std::unique_ptr<Cardinal[]> Ids[2];
    std::vector<Cardinal> Counts;
    std::vector<std::uint64_t> Keys;
    std::vector<Cardinal> Local;
};

std::pair<std::uint64_t, std::size_t> TRankSplit::Middle(const CoarseBox* B, std::size_t N, unsigned Depth,
                                                         const TFieldBounds& Bounds) {
    const std::size_t H = N / 2;
    const unsigned Turn = DepthTurn(Depth);
    const std::uint64_t Mask = DepthMask(Depth);
    const unsigned Lo = Bounds.Least[Depth & 3];
    const std::size_t Span = static_cast<std::size_t>(Bounds.Most[Depth & 3]) - Lo + 1;
    std::size_t Below = 0;  // keys below those selected among
    std::size_t Among = N;
    std::uint64_t Value = 0;  // the depth's axis of the keys selected among, where counted
    const bool Counted = Span <= N;
    if (Counted) {
        Counts.assign(Span, 0);
        for (std::size_t I = 0; I < N; ++I) ++Counts[(TurnedBox(B[I], Turn) >> 48) - Lo];
        std::size_t V = 0;
        while (Below + Counts[V] <= H) Below += Counts[V++];
        Among = Counts[V];
        Value = V + Lo;
        // The first depth compares the axis alone: the key is the value.
        if (Depth == 0) return {Value << 48, Below};
    }
    // The keys selected among, one stored per box and kept where it counts (room for one more).
    Keys.resize(Among + 1);
    std::size_t K = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint64_t Key = TurnedBox(B[I], Turn) & Mask;
        Keys[K] = Key;
        K += !Counted || (Key >> 48) == Value;
    }
    const auto Rank = static_cast<std::ptrdiff_t>(H - Below);
    std::nth_element(Keys.begin(), Keys.begin() + Rank, Keys.begin() + static_cast<std::ptrdiff_t>(Among));
    const std::uint64_t Pivot = Keys[static_cast<std::size_t>(Rank)];
    // The keys before the pivot are no greater than it; some may equal it.
    for (std::ptrdiff_t J = 0; J < Rank; ++J) Below += Keys[static_cast<std::size_t>(J)] < Pivot;
    return {Pivot, Below};
}

// The depths 0 to 2 compare X1, Y1 and X2 alone (then the gather index): where those ranks fit
// 64 bits with the gather indexes, the tree's first three depths are selected on packed keys of
// them, as a packed build selects them; each of the eight nodes of depth 3 then takes its boxes
// in gather order (one pass by node, as a stable partition of each depth would leave them) and
// is split on, or built from, its ranks as any node is. False where they do not fit.
bool TRankSplit::SplitTopOnPackedKeys(const TFieldBounds& Bounds) {
    constexpr std::size_t Nodes = std::size_t(1) << TopDepths;
    if (Size < 2 * Nodes) return false;
    unsigned Width[4];
    std::uint64_t Least = 0;
    for (unsigned A = 0; A < 3; ++A) {
        Width[A] = BitsFor(static_cast<Cardinal>(Bounds.Most[A] - Bounds.Least[A]));
        Least |= std::uint64_t(Bounds.Least[A]) << (16 * A);
    }
    Width[3] = 0;
    if (Width[0] + Width[1] + Width[2] + BitsFor(static_cast<Cardinal>(Size - 1)) > 64) return false;
    const CoarseBox* const B = Boxes[0].get();
    std::unique_ptr<std::uint64_t[]> Room(new std::uint64_t[2 * Size]);
    std::uint64_t* const K = Room.get();
    const TPackedBuilder Builder = PackedKeysOf(B, Size, Width, Least, 0, K, 0x0000ffffffffffffu);
    // The nodes of each depth, first place and size, in tree order. Each depth's selections
    // move the keys from one half of the room to the other.
    std::size_t First[Nodes] = {0}, Count[Nodes] = {Size};
    std::uint64_t* const Halves[2] = {K, Builder.Scratch};
    for (unsigned Depth = 0, Made = 1; Depth < TopDepths; ++Depth, Made *= 2)
        for (std::size_t J = Made; J-- > 0;) {
            const std::size_t F = First[J], N = Count[J], H = N / 2;
            SelectSmallestKeys(Halves[Depth & 1] + F, static_cast<Integer>(N), static_cast<Integer>(H),
                               Builder.KeyAt(Depth), Halves[(Depth + 1) & 1] + F);
            First[2 * J] = F;
            Count[2 * J] = H;
            First[2 * J + 1] = F + H;
            Count[2 * J + 1] = N - H;
        }
    // Each box's node, then the boxes of each node in gather order beside their gather indexes.
    std::unique_ptr<std::uint8_t[]> NodeOf(new std::uint8_t[Size]);
    for (std::size_t J = 0; J < Nodes; ++J)
        for (std::size_t P = First[J]; P < First[J] + Count[J]; ++P)
            NodeOf[Halves[TopDepths & 1][P] & Builder.IdMask] = static_cast<std::uint8_t>(J);
    Room.reset();
    std::size_t Next[Nodes];
    std::copy(First, First + Nodes, Next);
    CoarseBox* const ToBox = Boxes[1].get();
    Cardinal* const ToId = Ids[1].get();
    for (std::size_t I = 0; I < Size; ++I) {
        const std::size_t At = Next[NodeOf[I]]++;
        ToBox[At] = B[I];
        ToId[At] = static_cast<Cardinal>(I);
    }
    NodeOf.reset();
    for (std::size_t J = 0; J < Nodes; ++J)
        Split(1, First[J], Count[J], TopDepths, FieldBoundsOf(ToBox + First[J], Count[J]));
    return true;
}

void TRankSplit::Split(int From, std::size_t First, std::size_t N, unsigned Depth, const TFieldBounds& Bounds) {
    const CoarseBox* const B = Boxes[From].get() + First;
    const Cardinal* const Id = Ids[From].get() + First;
    if (N <= 1) {
        if (N == 1) Order[First] = Id[0];
        return;
    }
    unsigned Width[4];
    std::uint64_t Least = 0;
    for (unsigned A = 0; A < 4; ++A) {
        Width[A] = BitsFor(static_cast<Cardinal>(Bounds.Most[A] - Bounds.Least[A]));
        Least |= std::uint64_t(Bounds.Least[A]) << (16 * A);
    }
    if (Width[0] + Width[1] + Width[2] + Width[3] + BitsFor(static_cast<Cardinal>(N - 1)) <= 64) {
        Local.resize(N);
        PackedOrderOf(B, static_cast<Cardinal>(N), Width, Least, Local.data(), Depth);
        for (std::size_t K = 0; K < N; ++K) Order[First + K] = Id[Local[K]];
        return;
    }
    const auto [Pivot, Below] = Middle(B, N, Depth, Bounds);
    const std::size_t H = N / 2, Equal = H - Below;  // of the keys equal to the pivot, those going left
    const unsigned Turn = DepthTurn(Depth);
    const std::uint64_t Mask = DepthMask(Depth);
    CoarseBox* const ToBox = Boxes[1 - From].get() + First;
    Cardinal* const ToId = Ids[1 - From].get() + First;
    std::size_t L = 0, R = H, Seen = 0;
    // Without a branch on the comparison, which would fail every other box.
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint64_t Key = TurnedBox(B[I], Turn) & Mask;
        const bool Same = Key == Pivot;
        const bool Left = Key < Pivot || (Same && Seen < Equal);
        Seen += Same;
        const std::size_t At = Left ? L : R;
        L += Left;
        R += !Left;
        ToBox[At] = B[I];
        ToId[At] = Id[I];
    }
    Split(1 - From, First, H, Depth + 1, FieldBoundsOf(ToBox, H));
    Split(1 - From, First + H, N - H, Depth + 1, FieldBoundsOf(ToBox + H, N - H));
}

// Puts the tree order of the N boxes (in gather order) into Order, as gather indexes; Bound
// is their union. Where their keys fit 64 bits, as they are or as ranks, the tree is built on
// packed keys; else it is split on its ranks until its nodes' do (TRankSplit).
void SplitTreeOrder(const CoarseBox* Boxes, Cardinal N, const CoarseBox& Bound, Cardinal* Order) {
    if (N <= 1) {
        if (N == 1) Order[0] = 0;
        return;
    }
    std::unique_ptr<CoarseBox[]> Ranked;
    if (PackedTreeOrder(Boxes, N, Bound, Order, 0, true, &Ranked)) return;
    TRankSplit(std::move(Ranked), N, Order).Build();
}

// Whether a split at one depth of the N boxes at B keeps the first N / 2 on the left: the
// greatest key of the first half (the depth's turn, masked) is no greater than the least of
// the second half. Ties go by gather index, which the first half has the smaller of. The keys
// are compared signed (the top bit turned), which the wider vector instructions compare four
// at a time.
TRAZELLE_WIDE_CLONES bool SplitKeepsHalves(const CoarseBox* B, std::size_t N, unsigned Depth) {
    const std::size_t H = N / 2;
    const unsigned Turn = DepthTurn(Depth);
    const std::uint64_t Mask = DepthMask(Depth), Top = std::uint64_t(1) << 63;
    auto Key = [Turn, Mask, Top](const CoarseBox& Box) {
        return static_cast<std::int64_t>((TurnedBox(Box, Turn) & Mask) ^ Top);
    };
    std::int64_t Most = std::numeric_limits<std::int64_t>::min();
    for (std::size_t I = 0; I < H; ++I) Most = std::max(Most, Key(B[I]));
    std::int64_t Least = std::numeric_limits<std::int64_t>::max();
    for (std::size_t I = H; I < N; ++I) Least = std::min(Least, Key(B[I]));
    return Most <= Least;
}

// Whether every split of the tree of the N boxes at B (at least two) keeps its first half on
// the left. Bottom up: each node's keys under the four turns (index: depth mod 4) are bounded
// by their least and greatest from its halves', so each box's keys are made once (a pass of
// each depth's keys would read every box at every depth); a mask keeps high bits only, so the
// masked keys' bounds are the bounds masked. The keys are held signed (the top bit turned),
// four turns in one vector, which the wider vector instructions order at once. The nodes are
// walked in post-order from a stack of the path down, without calls.
TRAZELLE_WIDE_CLONES bool TreeKeepsHalves(const CoarseBox* B, std::size_t N) {
    using TTurns = std::int64_t __attribute__((vector_size(32)));
    using TTurnsU = std::uint64_t __attribute__((vector_size(32)));
    constexpr std::uint64_t Top = std::uint64_t(1) << 63;
    const TTurnsU Right = {DepthTurn(0), DepthTurn(1), DepthTurn(2), DepthTurn(3)};
    const TTurnsU Left = (64 - Right) & 63;  // a turn of none: both shifts of none, or-ed
    // (Vectors are handed out through references: the steps lie in line.)
    auto Keys = [&](const CoarseBox& Box, TTurns& K) __attribute__((always_inline)) {
        std::uint64_t P;
        std::memcpy(&P, &Box, sizeof P);
        P ^= 0x8000800080008000u;
        const TTurnsU V = {P, P, P, P};
        K = reinterpret_cast<TTurns>(((V >> Right) | (V << Left)) ^ Top);
    };
    // Least and Most of X and Y.
    auto Bound = [](const TTurns& X, const TTurns& Y, TTurns& Least, TTurns& Most) __attribute__((always_inline)) {
        const TTurns A = X, B = Y;  // Least or Most may be X or Y
        const auto Less = A < B;
        Least = Less ? A : B;
        Most = Less ? B : A;
    };
    // Whether the split at Depth of halves so bounded keeps the first on the left.
    auto Keeps = [](const TTurns& FirstMost, const TTurns& SecondLeast, unsigned Depth) __attribute__((always_inline)) {
        const auto Mask = static_cast<std::int64_t>(DepthMask(Depth));
        return (FirstMost[Depth & 3] & Mask) <= (SecondLeast[Depth & 3] & Mask);
    };
    struct TFrame {
        const CoarseBox* B;
        std::size_t N;
        int Stage;  // 0: to go down the first half; 1: the second; 2: both done
        TTurns FirstLeast, FirstMost;
    };
    TFrame Path[64];  // the depth is the bits of N at most
    unsigned Depth = 0;
    Path[0].B = B;
    Path[0].N = N;
    Path[0].Stage = 0;
    TTurns DoneLeast, DoneMost;  // the bounds of the node just done
    for (;;) {
        TFrame& F = Path[Depth];
        if (F.N <= 3) {
            // One box; two, split at Depth; or three: one, and two split below.
            TTurns K0, K1, K2;
            Keys(F.B[0], K0);
            DoneLeast = DoneMost = K0;
            if (F.N >= 2) {
                Keys(F.B[1], K1);
                if (F.N == 2) {
                    if (!Keeps(K0, K1, Depth)) return false;
                    Bound(K0, K1, DoneLeast, DoneMost);
                } else {
                    Keys(F.B[2], K2);
                    TTurns PairLeast, PairMost, Unused;
                    Bound(K1, K2, PairLeast, PairMost);
                    if (!Keeps(K1, K2, Depth + 1) || !Keeps(K0, PairLeast, Depth)) return false;
                    Bound(K0, PairLeast, DoneLeast, Unused);
                    Bound(K0, PairMost, Unused, DoneMost);
                }
            }
        } else if (F.Stage < 2) {
            const std::size_t H = F.N / 2;
            TFrame& Below = Path[Depth + 1];
            if (F.Stage == 0) {
                Below.B = F.B;
                Below.N = H;
            } else {
                F.FirstLeast = DoneLeast;
                F.FirstMost = DoneMost;
                Below.B = F.B + H;
                Below.N = F.N - H;
            }
            ++F.Stage;
            Below.Stage = 0;
            ++Depth;
            continue;
        } else {
            if (!Keeps(F.FirstMost, DoneLeast, Depth)) return false;
            TTurns Unused;
            Bound(F.FirstLeast, DoneLeast, DoneLeast, Unused);
            Bound(F.FirstMost, DoneMost, Unused, DoneMost);
        }
        if (Depth == 0) return true;
        --Depth;
    }
}

// Whether the N boxes at B lie in their own tree order: a build would leave every one where
// it is, since at each node the first half is the node's smaller half. A list gathered in the
// order of a tree of the same boxes does (a build's order is a fixed point of itself: see
// TSTree::TakeWaitingAsTreeOrder); a list in another order mostly fails at the root, which is
// tested first on its own.
bool InOwnTreeOrder(const CoarseBox* B, std::size_t N) {
    if (N <= 1) return true;
    return SplitKeepsHalves(B, N, 0) && TreeKeepsHalves(B, N);
}
#undef TRAZELLE_WIDE_CLONES
}  // namespace

// Puts the tree order of the N boxes (given in gather order) into Order, as gather indexes.
// The boxes are ordered (X1 <= X2, Y1 <= Y2), as coarse boxes are, and Bound is their union.
void SortedTreeOrder(const CoarseBox* Boxes, Cardinal N, const CoarseBox& Bound, Cardinal* Order) {
    if (N <= RankedOrders) return SmallTreeOrder(Boxes, N, Order);
    const std::size_t Size = N;
    // Each coordinate less the least of its axis, sorted in one digit when its range is
    // narrow, else in two; the widest digit keeps its table a few times the records.
    const SmallInt Lo[4] = {Bound.X1, Bound.Y1, Bound.X1, Bound.Y1};
    const SmallInt Hi[4] = {Bound.X2, Bound.Y2, Bound.X2, Bound.Y2};
    unsigned Widest = 4;
    while (Widest < 12 && (std::size_t(1) << Widest) < 2 * Size) ++Widest;
    TDigit Digit[4][2];
    int Digits[4];
    std::size_t Tables = 0, LargestTable = 1;
    if (PackedTreeOrder(Boxes, N, Bound, Order, 0, Size > RanksFrom)) return;
    for (int A = 0; A < 4; ++A) {
        const auto Range = static_cast<Cardinal>(Hi[A] - Lo[A]);
        unsigned Bits = 0;
        while (Bits < 16 && (Range >> Bits) != 0) ++Bits;
        const unsigned Low = Bits <= Widest ? Bits : Bits / 2;
        Digit[A][0] = {0, Low, Tables};
        Tables += std::size_t(1) << Low;
        Digit[A][1] = {Low, Bits - Low, Tables};
        Digits[A] = Bits > Low ? 2 : 1;
        if (Bits > Low) Tables += std::size_t(1) << (Bits - Low);
        LargestTable = std::max(LargestTable, std::size_t(1) << std::max(Low, Bits - Low));
    }

    // The tables and a copy of the largest, seven lists, a spare list, per record its node and
    // per node position a fill count; the coordinates; two node lists. The trees here have more
    // than RankedOrders records; the tables and lists of the smaller of them fit the stack.
    const std::size_t Words = Tables + LargestTable + 11 * Size;
    Cardinal StackWords[1024 + 11 * RankedOrders];
    std::unique_ptr<Cardinal[]> HeapWords;
    Cardinal* Table = StackWords;
    if (Words > std::size(StackWords)) {
        HeapWords.reset(new Cardinal[Words]);
        Table = HeapWords.get();
    }
    const std::unique_ptr<std::uint16_t[]> HeapFields(new std::uint16_t[4 * Size]);
    const std::unique_ptr<TSpan[]> HeapSpans(new TSpan[2 * Size]);
    std::uint16_t* const Fields = HeapFields.get();
    TSpan* Nodes = HeapSpans.get();
    std::fill(Table, Table + Tables, Cardinal(0));
    Cardinal* const Pos = Table + Tables;
    const std::uint16_t* Field[4];
    Cardinal* List[7];
    List[0] = Pos + LargestTable;
    for (int I = 1; I < 7; ++I) List[I] = List[I - 1] + Size;
    Cardinal* Spare = List[6] + Size;
    Cardinal* const NodeOf = Spare + Size;
    Cardinal* const Fill = NodeOf + Size;
    TSpan* Next = Nodes + Size;

    auto CountingOrders = [&] {
        for (std::size_t I = 0; I < Size; ++I)
            for (int A = 0; A < 4; ++A) {
                const auto V = static_cast<std::uint16_t>(AxisOf(Boxes[I], A) - Lo[A]);
                Fields[A * Size + I] = V;
                ++Table[Digit[A][0].At + (V & ((1u << Digit[A][0].Bits) - 1))];
                if (Digits[A] > 1) ++Table[Digit[A][1].At + (V >> Digit[A][1].Shift)];
            }
        // Counts to first positions.
        for (int A = 0; A < 4; ++A)
            for (int J = 0; J < Digits[A]; ++J) {
                const TDigit& D = Digit[A][J];
                Cardinal Sum = 0;
                for (std::size_t V = 0; V < (std::size_t(1) << D.Bits); ++V) {
                    const Cardinal C = Table[D.At + V];
                    Table[D.At + V] = Sum;
                    Sum += C;
                }
            }
        // One stable pass from Src (nil: the gather order) to Dst by a digit.
        auto Pass = [&](const Cardinal* Src, Cardinal* Dst, int A, const TDigit& D) {
            std::copy(Table + D.At, Table + D.At + (std::size_t(1) << D.Bits), Pos);
            const std::uint16_t* F = Field[A];
            const unsigned Shift = D.Shift, Mask = (1u << D.Bits) - 1;
            if (!Src) {
                for (std::size_t I = 0; I < Size; ++I) Dst[Pos[(F[I] >> Shift) & Mask]++] = static_cast<Cardinal>(I);
                return;
            }
            for (std::size_t I = 0; I < Size; ++I) {
                const Cardinal Id = Src[I];
                Dst[Pos[(F[Id] >> Shift) & Mask]++] = Id;
            }
        };
        const Cardinal* Src = nullptr;
        for (int K = 0; K < 7; ++K) {
            const int A = ListAxes[K];
            if (Digits[A] > 1) {
                Pass(Src, Spare, A, Digit[A][0]);
                Pass(Spare, List[K], A, Digit[A][1]);
            } else {
                Pass(Src, List[K], A, Digit[A][0]);
            }
            Src = List[K];
        }
    };
    for (int A = 0; A < 4; ++A) Field[A] = Fields + A * Size;
    CountingOrders();

    // Level by level.
    std::size_t Count = 1;
    Nodes[0] = {0, N};
    std::fill(NodeOf, NodeOf + Size, Cardinal(0));
    for (unsigned Depth = 0;; ++Depth) {
        // Depths 0..2 have their own orders; below, the order of the depth's axis.
        const unsigned Which = Depth < 3 ? Depth : 3 + ((Depth + 1) & 3);
        Cardinal* L = List[Which];
        if (Depth > 0) {
            for (std::size_t K = 0; K < Count; ++K) Fill[Nodes[K].First] = Nodes[K].First;
            for (std::size_t I = 0; I < Size; ++I) {
                const Cardinal Id = L[I];
                Spare[Fill[NodeOf[Id]]++] = Id;
            }
            std::swap(List[Which], Spare);
            L = List[Which];
        }
        std::size_t Made = 0;
        bool Deeper = false;
        for (std::size_t K = 0; K < Count; ++K) {
            const TSpan S = Nodes[K];
            if (S.Size <= 1) {
                Next[Made++] = S;
                continue;
            }
            const Cardinal H = S.Size / 2, Right = S.First + H;
            for (Cardinal I = Right; I < S.First + S.Size; ++I) NodeOf[L[I]] = Right;
            Next[Made++] = {S.First, H};
            Next[Made++] = {Right, S.Size - H};
            Deeper |= S.Size > 2;
        }
        if (!Deeper) {
            std::copy(L, L + Size, Order);
            return;
        }
        std::swap(Nodes, Next);
        Count = Made;
    }
}

// ---------------------------------------------------------------------------------------------
// Storage blocks

void* TakeStorageBlock(std::size_t Bytes) {
#ifdef TRAZELLE_POOL_ASAN
    // From the sanitizer's heap, which checks every access to it.
    return ::operator new(Bytes);
#else
    return Bytes < LargeStorageBlock ? ::operator new(Bytes) : MapHugePages(Bytes);
#endif
}

void GiveStorageBlock(void* Block, std::size_t Bytes) noexcept {
#ifdef TRAZELLE_POOL_ASAN
    ::operator delete(Block);
    (void)Bytes;
#else
    if (Bytes < LargeStorageBlock)
        ::operator delete(Block);
    else
        UnmapHugePages(Block, Bytes);
#endif
}

// ---------------------------------------------------------------------------------------------
// K-d tree

namespace {
// The union of boxes taken one by one; empty, the box no other box lies outside of with the
// corners swapped. With SSE2 one register holds the least corners and one the greatest: two
// instructions per box.
class TBoxUnion {
public:
#if defined(__SSE2__)
    TBoxUnion() : Lo(_mm_set1_epi16(MaxCoarse)), Hi(_mm_set1_epi16(MinCoarse)) {}
    void Add(const CoarseBox& B) {
        // In both halves, as AddAll fills them.
        const __m128i V = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&B)),
                                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&B)));
        Lo = _mm_min_epi16(Lo, V);
        Hi = _mm_max_epi16(Hi, V);
    }
    // N boxes side by side, two at a time.
    void AddAll(const CoarseBox* B, std::size_t N) {
        std::size_t I = 0;
        for (; I + 2 <= N; I += 2) {
            const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + I));
            Lo = _mm_min_epi16(Lo, V);
            Hi = _mm_max_epi16(Hi, V);
        }
        if (I < N) Add(B[I]);
    }
    // X1, Y1 of the least corners beside X2, Y2 of the greatest, of both halves.
    CoarseBox Get() const {
        const __m128i L = _mm_min_epi16(Lo, _mm_srli_si128(Lo, 8)), H = _mm_max_epi16(Hi, _mm_srli_si128(Hi, 8));
        CoarseBox R;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&R), _mm_unpacklo_epi32(L, _mm_srli_si128(H, 4)));
        return R;
    }

private:
    __m128i Lo, Hi;
#else
    void Add(const CoarseBox& B) { CoarseBoxUnion(U, B, U); }
    void AddAll(const CoarseBox* B, std::size_t N) {
        for (std::size_t I = 0; I < N; ++I) Add(B[I]);
    }
    CoarseBox Get() const { return U; }

private:
    CoarseBox U{MaxCoarse, MaxCoarse, MinCoarse, MinCoarse};
#endif
};
}  // namespace

TSTree::TSTree() = default;

TSTree::~TSTree() { Overflow.Clear(Occupied); }

__attribute__((noinline)) void TSTree::TWaitList::GrowAndAdd(TContainedObject* Item, void* Rows, bool Lend) {
    if (Room == 0 && Lend) {
        Slots = static_cast<TSlot*>(Rows);
        Room = SpareSlots;
        Slots[Used++] = Item;
        return;
    }
    if (Room >= MaxListSize) TFastList::Error("List capacity out of bounds (%d)", Room + 1);
    const Integer Wanted = Room < 32 ? 32 : std::min(2 * Room, MaxListSize);
    const std::size_t Bytes = sizeof(TContainedObject*) * static_cast<std::size_t>(Wanted);
    const bool InRows = Slots && Slots == Rows;
    void* P = InRows ? std::malloc(Bytes) : std::realloc(Slots, Bytes);
    if (!P) throw std::bad_alloc();
    if (InRows) std::memcpy(P, Slots, sizeof(TContainedObject*) * static_cast<std::size_t>(Used));
    Slots = static_cast<TSlot*>(P);
    Room = Wanted;
    Slots[Used++] = Item;
}

void TSTree::TWaitList::DeleteAndPack(Integer At) {
    Integer W = 0;
    for (Integer R = 0; R < Used; ++R)
        if (R != At && Slots[R]) Slots[W++] = Slots[R];
    Used = W;
    Holes = Hint = 0;
}

bool TSTree::TWaitList::Take(const TContainedObject* Item) {
    if (Used == 0 || !Item) return false;
    // Outwards from the hint, both ways at once: objects that leave in nearly the order they
    // came lie a few slots from the one taken last, on either side.
    Integer At = -1;
    const Integer From = Hint < Used ? Hint : Used - 1;
    for (Integer Up = From, Down = From - 1; At < 0 && (Up < Used || Down >= 0); ++Up, --Down) {
        if (Up < Used && Slots[Up] == Item)
            At = Up;
        else if (Down >= 0 && Slots[Down] == Item)
            At = Down;
    }
    if (At < 0) return false;
    Slots[At] = nullptr;
    ++Holes;
    Hint = At + 1;
    if (2 * Holes > Used) DeleteAndPack(-1);
    return true;
}

void TSTree::TWaitList::Arrange(const Cardinal* Order) {
    const std::vector<TContainedObject*> Old(Slots, Slots + Used);
    for (Integer K = 0; K < Used; ++K) Slots[K] = Old[Order[K]];
    Holes = Hint = 0;
}

void TSTree::TWaitList::Clear(const void* Rows) {
    if (Slots != Rows) std::free(Slots);
    Slots = nullptr;
    Used = Room = 0;
    Holes = Hint = 0;
}

void TSTree::Add(TContainedObject* Item) {
    TakePendingOrder();
    Overflow.Add(Item, Occupied, false);
    OverflowChanged();
}

void TSTree::AddMany(std::span<TContainedObject* const> Items) {
    TakePendingOrder();
    for (TContainedObject* Item : Items) Overflow.Add(Item, Occupied, false);
    OverflowChanged();
}

void AddEach(TContainer& C, std::span<TContainedObject* const> Items) {
    if (Items.empty()) return;
    if (!C.GetStorage()) C.CreateStorage();
    TAbstractStorage* const Storage = C.GetStorage();
    if (!Storage) return;
    if (C.GetStorageKind() == skSTree) return static_cast<TSTree*>(Storage)->AddMany(Items);
    if (C.GetStorageKind() == skQuadTree) return static_cast<TQuadTree*>(Storage)->AddMany(Items);
    for (TContainedObject* Item : Items) Storage->Add(Item);
}

void TSTree::AddInRows(TContainedObject* Item) {
    static_assert(sizeof(Occupied) == sizeof(TContainedObject*) * TWaitList::SpareSlots,
                  "the rows hold the spare slots");
    TakePendingOrder();
    Overflow.Add(Item, Occupied, Live == 0);
    OverflowChanged();
}

Integer TSTree::Count() const {
    if (CountCache < 0) CountCache = Live + Waiting;
    return CountCache;
}

void TSTree::FreeTree() {
    decltype(Nodes)().swap(Nodes);
    decltype(Leaves)().swap(Leaves);
    decltype(Ranks)().swap(Ranks);
    Live = 0;
}

void TSTree::Clear() {
    PendingBoxes.reset();
    FreeTree();
    Overflow.Clear(Occupied);
    OverflowChanged();
}

TContainedObject* TSTree::GetItem(Integer Index) const {
    if (Index < 0 || Index >= Live) return nullptr;
    if (Live == static_cast<Integer>(Leaves.size())) return Leaves[Index].Object;
    if (Ranks.empty()) MakeRanks();
    // Down the Fenwick tree to the run holding the Index-th live leaf, then along the run.
    const auto Runs = static_cast<Integer>(Ranks.size()) - 1;
    Integer Run = 0, Left = Index;
    for (auto Step = static_cast<Integer>(std::bit_floor(static_cast<Cardinal>(Runs))); Step > 0; Step >>= 1)
        if (Run + Step <= Runs && Ranks[static_cast<std::size_t>(Run + Step)] <= Left) {
            Run += Step;
            Left -= Ranks[static_cast<std::size_t>(Run)];
        }
    const Integer End = std::min(static_cast<Integer>(Leaves.size()), (Run + 1) * RankRun);
    for (Integer I = Run * RankRun; I < End; ++I)
        if (TContainedObject* O = Leaves[static_cast<std::size_t>(I)].Object; O && Left-- == 0) return O;
    return nullptr;
}

void TSTree::MakeRanks() const {
    const auto N = static_cast<Integer>(Leaves.size());
    const Integer Runs = (N + RankRun - 1) / RankRun;
    Ranks.assign(static_cast<std::size_t>(Runs) + 1, 0);
    for (Integer I = 0; I < N; ++I)
        if (Leaves[static_cast<std::size_t>(I)].Object) ++Ranks[static_cast<std::size_t>(I / RankRun + 1)];
    for (Integer R = 1; R <= Runs; ++R)
        if (const Integer Up = R + (R & -R); Up <= Runs)
            Ranks[static_cast<std::size_t>(Up)] += Ranks[static_cast<std::size_t>(R)];
}

void TSTree::DropRank(Integer Leaf) {
    if (Ranks.empty()) return;
    const auto Runs = static_cast<Integer>(Ranks.size()) - 1;
    for (Integer R = Leaf / RankRun + 1; R <= Runs; R += R & -R) --Ranks[static_cast<std::size_t>(R)];
}

Integer TSTree::IndexOf(const TContainedObject* Item) const {
    if (!Item) return -1;
    Integer I = 0;
    for (const TLeaf& L : Leaves) {
        if (!L.Object) continue;
        if (L.Object == Item) return I;
        ++I;
    }
    return -1;
}

namespace {
// The N elements Make(0) .. Make(N - 1) as a sequence that vector::assign takes: it puts each
// into room of their exact number, with no test of the room per element (as push_back makes).
template <class T, class FMake>
class TMadeSequence {
public:
    using iterator_category = std::random_access_iterator_tag;  // what assign and copy use of it
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;
    TMadeSequence(const FMake& M, std::size_t I) : Make(&M), At(I) {}
    T operator*() const { return (*Make)(At); }
    TMadeSequence& operator++() {
        ++At;
        return *this;
    }
    TMadeSequence& operator--() {
        --At;
        return *this;
    }
    TMadeSequence& operator+=(difference_type D) {
        At += static_cast<std::size_t>(D);
        return *this;
    }
    difference_type operator-(const TMadeSequence& O) const { return static_cast<difference_type>(At - O.At); }
    bool operator==(const TMadeSequence& O) const { return At == O.At; }
    bool operator!=(const TMadeSequence& O) const { return At != O.At; }

private:
    const FMake* Make;
    std::size_t At;
};

template <class TVector, class FMake>
void AssignMade(TVector& V, std::size_t N, const FMake& Make) {
    using TSequence = TMadeSequence<typename TVector::value_type, FMake>;
    V.assign(TSequence(Make, 0), TSequence(Make, N));
}
}  // namespace

void TSTree::Rebuild() {
    TWaitList& Over = Overflow;
    // Every object of the present tree joins the waiting ones, then all are gathered in
    // index order.
    for (const TLeaf& L : Leaves)
        if (L.Object) Over.Add(L.Object, Occupied, false);  // the rows are in use
    FreeTree();

    // The build's scratch: on the stack for the small trees of quad-tree nodes, else one
    // block for the boxes and one for the records or the sorting lists. The waiting list
    // itself lists the objects until the leaves are written.
    const auto Capacity = static_cast<std::size_t>(Over.Count());
    constexpr std::size_t OnStack = RankedOrders;
    // Raw room, not a box array: boxes start as zeros, and every one here is written first.
    alignas(CoarseBox) unsigned char StackBoxes[sizeof(CoarseBox) * OnStack];
    std::unique_ptr<unsigned char[]> HeapRoom;
    auto* Boxes = reinterpret_cast<CoarseBox*>(StackBoxes);
    if (Capacity > OnStack) {
        HeapRoom.reset(new unsigned char[sizeof(CoarseBox) * Capacity]);
        Boxes = reinterpret_cast<CoarseBox*>(HeapRoom.get());
    }
    // Each object is read once for its box, into the box of its slot; the ones a few places
    // ahead are fetched meanwhile (the last few have none ahead).
    constexpr Integer Ahead = 8;
    Integer N = Over.Count();
    const TWaitList::TSlot* Objects = Over.Data();
    bool Nil = false;
    auto Gather = [&Nil, Objects, Boxes](Integer I) {
        if (TContainedObject* O = Objects[I])
            Boxes[I] = O->GetCoarseBox();
        else
            Nil = true;
    };
    Integer I = 0;
    for (; I + Ahead < N; ++I) {
        __builtin_prefetch(Objects[I + Ahead]);  // a nil one: a hint that fetches nothing
        Gather(I);
    }
    for (; I < N; ++I) Gather(I);
    if (PendingBoxes) {
        // The list stands for its tree order (it has no nil slots then). Built as it is, it
        // makes the tree of that order while the boxes are the ones the order was taken with;
        // else it is put in that order first, and built with the boxes it has now.
        if (std::memcmp(Boxes, PendingBoxes.get(), sizeof(CoarseBox) * static_cast<std::size_t>(N)) != 0)
            PutWaitingInTreeOrder(Boxes);
        else
            PendingBoxes.reset();
    }
    if (Nil) {
        // The objects' boxes where the waiting list packs them.
        Integer Kept = 0;
        for (Integer J = 0; J < N; ++J)
            if (Objects[J]) Boxes[Kept++] = Boxes[J];
        Over.DeleteAndPack(-1);
        N = Kept;
    }
    // Once the leaves are written: the list may lie in the rows the build writes last.
    auto Gathered = [this, &Over] {
        Over.Clear(Occupied);
        OverflowChanged();
    };
    if (N == 0) return Gathered();
    TBoxUnion Union;  // of the leaves
    // Apart from the gather: its calls would take the union's registers each time.
    Union.AddAll(Boxes, static_cast<std::size_t>(N));
    const CoarseBox All = Union.Get();

    // Every leaf is written once, in tree order, into room of their number.
    const auto Count = static_cast<std::size_t>(N);
    const bool InOrder = InOwnTreeOrder(Boxes, Count);
    if (InOrder) {
        // Built, the list would stay as it is.
        AssignMade(Leaves, Count, [Boxes, Objects](std::size_t K) { return TLeaf{Boxes[K], Objects[K]}; });
    } else if (N <= SortedBuildLimit) {
        Cardinal StackOrder[OnStack];
        std::unique_ptr<Cardinal[]> HeapOrder;
        Cardinal* Order = StackOrder;
        if (Capacity > OnStack) {
            HeapOrder.reset(new Cardinal[Capacity]);
            Order = HeapOrder.get();
        }
        SortedTreeOrder(Boxes, static_cast<Cardinal>(N), All, Order);
        AssignMade(Leaves, Count, [Order, Boxes, Objects](std::size_t K) {
            const Cardinal J = Order[K];
            return TLeaf{Boxes[J], Objects[J]};
        });
    } else {
        const std::unique_ptr<Cardinal[]> Order(new Cardinal[Count]);
        SplitTreeOrder(Boxes, static_cast<Cardinal>(N), All, Order.get());
        AssignMade(Leaves, Count, [&Order, Boxes, Objects](std::size_t K) {
            const Cardinal J = Order[K];
            return TLeaf{Boxes[J], Objects[J]};
        });
    }
    Gathered();
    Live = N;
    if (N > ScanLimit) {
        // Up to Fanout * ScanLimit leaves, the root's subtrees are all scanned: one node (a
        // quad tree has a tree of a few dozen per node).
        Nodes.reserve(N <= Fanout * ScanLimit ? 1 : static_cast<std::size_t>(N / (2 * ScanSize) + 1));
        BuildIndex(0, N);
    }
    BuildOccupancy(Boxes, N, All);
}

void TSTree::TreeOrder(const CoarseBox* Boxes, Integer N, std::vector<Cardinal>& Order) {
    Order.resize(static_cast<std::size_t>(std::max<Integer>(N, 0)));
    if (N <= 0) return;
    if (InOwnTreeOrder(Boxes, static_cast<std::size_t>(N))) {
        for (Integer K = 0; K < N; ++K) Order[static_cast<std::size_t>(K)] = static_cast<Cardinal>(K);
        return;
    }
    TBoxUnion Union;
    Union.AddAll(Boxes, static_cast<std::size_t>(N));
    if (N <= SortedBuildLimit) return SortedTreeOrder(Boxes, static_cast<Cardinal>(N), Union.Get(), Order.data());
    SplitTreeOrder(Boxes, static_cast<Cardinal>(N), Union.Get(), Order.data());
}

bool TSTree::WaitingInTreeOrder(std::vector<TContainedObject*>& Result, TOrderScratch& Scratch) const {
    const Integer Used = Overflow.Count();
    if (!Leaves.empty() || Used > SortedBuildLimit) return false;
    TakePendingOrder();
    // The objects and their boxes in waiting order, nil slots left out, as a build gathers them.
    std::vector<CoarseBox>& Boxes = Scratch.Boxes;
    std::vector<TContainedObject*>& Objects = Scratch.Objects;
    Boxes.clear();
    Objects.clear();
    constexpr Integer Ahead = 8;
    const TWaitList::TSlot* Slots = Overflow.Data();
    for (Integer I = 0; I < Used; ++I) {
        if (I + Ahead < Used) __builtin_prefetch(Slots[I + Ahead]);
        if (TContainedObject* O = Slots[I]) {
            Objects.push_back(O);
            Boxes.push_back(O->GetCoarseBox());
        }
    }
    if (Objects.empty()) return true;
    const auto N = static_cast<Cardinal>(Objects.size());
    TBoxUnion Union;
    Union.AddAll(Boxes.data(), N);
    Scratch.Order.resize(N);
    SortedTreeOrder(Boxes.data(), N, Union.Get(), Scratch.Order.data());
    for (const Cardinal J : Scratch.Order) Result.push_back(Objects[J]);
    return true;
}

bool TSTree::CanWaitAsTreeOrder() const { return Leaves.empty() && Overflow.Count() <= SortedBuildLimit; }

bool TSTree::TakeWaitingAsTreeOrder(std::unique_ptr<CoarseBox[]> Boxes, Integer Count) {
    if (!Leaves.empty() || Overflow.Count() > SortedBuildLimit || Count != Overflow.Held()) return false;
    if (Overflow.Held() != Overflow.Count()) Overflow.DeleteAndPack(-1);  // the order of the others kept
    if (Count == 0) return true;
    if (PendingBoxes) {
        // A list that stands for its tree order already, taken with the same boxes, stands for
        // that order again (the fixed point); else it takes that order first.
        if (std::memcmp(Boxes.get(), PendingBoxes.get(), sizeof(CoarseBox) * static_cast<std::size_t>(Count)) == 0)
            return true;
        PutWaitingInTreeOrder(Boxes.get());
    }
    PendingBoxes = std::move(Boxes);
    return true;
}

void TSTree::PutWaitingInTreeOrder(CoarseBox* Also) {
    const std::unique_ptr<CoarseBox[]> Boxes = std::move(PendingBoxes);
    const Integer N = Overflow.Count();
    std::vector<Cardinal> Order;
    TreeOrder(Boxes.get(), N, Order);
    Overflow.Arrange(Order.data());
    if (Also) {
        const std::vector<CoarseBox> Old(Also, Also + N);
        for (Integer K = 0; K < N; ++K) Also[K] = Old[Order[static_cast<std::size_t>(K)]];
    }
}

namespace {
// The part (0..63) of coordinate V in a bound starting at Lo: monotone, so a box reaching V
// and a query reaching V meet in V's part.
inline int PartOf(Integer V, Integer Lo, std::uint32_t Scale) {
    return static_cast<int>((static_cast<std::uint64_t>(V - Lo) * Scale) >> 16);
}
// 64 << 16 and a width of at most 65536 fit 32 bits, whose division is the quicker.
inline std::uint32_t PartScale(Integer Lo, Integer Hi) {
    return (std::uint32_t(64) << 16) / static_cast<std::uint32_t>(Hi - Lo + 1);
}
// Bits C1..C2.
inline std::uint64_t PartBits(int C1, int C2) { return (~std::uint64_t(0) >> (63 - C2)) & (~std::uint64_t(0) << C1); }
// PartBits(C1, C2) is From[C1] & Through[C2]: two loads, where the shifts by counts held in
// registers take several steps each.
struct TPartMasks {
    std::uint64_t From[64], Through[64];
};
constexpr TPartMasks PartMasks = [] {
    TPartMasks M{};
    for (int C = 0; C < 64; ++C) {
        M.From[C] = ~std::uint64_t(0) << C;
        M.Through[C] = ~std::uint64_t(0) >> (63 - C);
    }
    return M;
}();
}  // namespace

void TSTree::BuildOccupancy(const CoarseBox* Boxes, Integer N, const CoarseBox& LeafBound) {
#if defined(__SSE2__)
    // Cleared by 16-byte stores: the library's fill of a few hundred bytes (a string store)
    // costs more to start than these take, and a quad tree clears the rows of every node.
    __m128i Zero = _mm_setzero_si128();
    __asm__("" : "+x"(Zero));  // not a pattern for the library's fill
    for (int R = 0; R < OccupancySide; R += 2) _mm_storeu_si128(reinterpret_cast<__m128i*>(Occupied + R), Zero);
#else
    std::fill(std::begin(Occupied), std::end(Occupied), std::uint64_t(0));
#endif
    if (N == 0) return;
    Bound = LeafBound;
    ScaleX = PartScale(Bound.X1, Bound.X2);
    ScaleY = PartScale(Bound.Y1, Bound.Y2);
    const auto Count = static_cast<std::size_t>(N);
    std::size_t I = 0;
    // A box reaches one or two rows mostly: both are marked without a test (the same row
    // twice for one), the rows between by a loop that mostly does not run.
    auto MarkParts = [](std::uint64_t* Rows, int C1, int R1, int C2, int R2) {
        const std::uint64_t Columns = PartMasks.From[C1] & PartMasks.Through[C2];
        Rows[R1] |= Columns;
        Rows[R2] |= Columns;
        for (int R = R1 + 1; R < R2; ++R) Rows[R] |= Columns;
    };
#if defined(__SSE2__)
    // The parts of two boxes' eight coordinates at once, in 16-bit lanes: a coordinate less the
    // least of its axis, D, is at most the bound's width W, and the scale is 2^22 / (W + 1)
    // rounded down, so D times the scale's 16-bit high half stays below 64 and the part is that
    // plus the high half of D times the scale's low half, as PartOf works it out.
    auto Lanes = [](std::uint32_t X, std::uint32_t Y) {
        const auto SX = static_cast<short>(X), SY = static_cast<short>(Y);
        return _mm_set_epi16(SY, SX, SY, SX, SY, SX, SY, SX);
    };
    const __m128i Least = _mm_set_epi16(Bound.Y1, Bound.X1, Bound.Y1, Bound.X1, Bound.Y1, Bound.X1, Bound.Y1, Bound.X1);
    const __m128i High = Lanes(ScaleX >> 16, ScaleY >> 16), Low = Lanes(ScaleX & 0xffff, ScaleY & 0xffff);
    auto Parts = [&](__m128i B) {
        const __m128i D = _mm_sub_epi16(B, Least);
        return _mm_add_epi16(_mm_mullo_epi16(D, High), _mm_mulhi_epu16(D, Low));
    };
    auto MarkTwo = [&](std::uint64_t* First, std::uint64_t* Second, const CoarseBox* B) {
        const __m128i P = Parts(_mm_loadu_si128(reinterpret_cast<const __m128i*>(B)));
        MarkParts(First, _mm_extract_epi16(P, 0), _mm_extract_epi16(P, 1), _mm_extract_epi16(P, 2),
                  _mm_extract_epi16(P, 3));
        MarkParts(Second, _mm_extract_epi16(P, 4), _mm_extract_epi16(P, 5), _mm_extract_epi16(P, 6),
                  _mm_extract_epi16(P, 7));
    };
    auto Mark = [&](std::uint64_t* Rows, const CoarseBox* B) {
        const __m128i P = Parts(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(B)));
        MarkParts(Rows, _mm_extract_epi16(P, 0), _mm_extract_epi16(P, 1), _mm_extract_epi16(P, 2),
                  _mm_extract_epi16(P, 3));
    };
#else
    auto Mark = [&](std::uint64_t* Rows, const CoarseBox* B) {
        MarkParts(Rows, PartOf(B->X1, Bound.X1, ScaleX), PartOf(B->Y1, Bound.Y1, ScaleY),
                  PartOf(B->X2, Bound.X1, ScaleX), PartOf(B->Y2, Bound.Y1, ScaleY));
    };
    auto MarkTwo = [&](std::uint64_t* First, std::uint64_t* Second, const CoarseBox* B) {
        Mark(First, B);
        Mark(Second, B + 1);
    };
#endif
    // The boxes in the order gathered, side by side.
    if (Count >= 256) {
        // Boxes gathered one after another may lie together (a board's objects are often
        // loaded by area) and mark the same rows: four sets of rows, merged at the end, spare
        // each mark the wait for the one before.
        std::uint64_t More[3][OccupancySide] = {};
        for (; I + 4 <= Count; I += 4) {
            MarkTwo(Occupied, More[0], Boxes + I);
            MarkTwo(More[1], More[2], Boxes + I + 2);
        }
        for (int R = 0; R < OccupancySide; ++R) Occupied[R] |= More[0][R] | More[1][R] | More[2][R];
    }
    for (; I + 2 <= Count; I += 2) MarkTwo(Occupied, Occupied, Boxes + I);
    if (I < Count) Mark(Occupied, Boxes + I);
}

bool TSTree::MayHold(const CoarseBox& Query) const {
    // With corners out of order an axis asks for boxes spanning the gap, which meet the
    // ordered interval as well.
    const CoarseBox Q = Ordered(Query);
    // One test of the four sides, not a chain of branches: most node trees a quad walk
    // reaches lie beside the area, and which side rules them out varies.
    if (!((Bound.X1 <= Q.X2) & (Q.X1 <= Bound.X2) & (Bound.Y1 <= Q.Y2) & (Q.Y1 <= Bound.Y2))) return false;
    const Integer X1 = std::max<Integer>(Q.X1, Bound.X1), X2 = std::min<Integer>(Q.X2, Bound.X2);
    const Integer Y1 = std::max<Integer>(Q.Y1, Bound.Y1), Y2 = std::min<Integer>(Q.Y2, Bound.Y2);
    const std::uint64_t Columns = PartBits(PartOf(X1, Bound.X1, ScaleX), PartOf(X2, Bound.X1, ScaleX));
    for (int R = PartOf(Y1, Bound.Y1, ScaleY), R2 = PartOf(Y2, Bound.Y1, ScaleY); R <= R2; ++R)
        if (Occupied[R] & Columns) return true;
    return false;
}

CoarseBox TSTree::BuildIndex(Integer F, Integer N) {
    // The halvings from the whole tree down to subtrees of at most ScanLimit leaves. Four
    // per node from the root down leave one to four for the lowest nodes; with one left, each
    // would split only four ways (ranges of ScanSize or fewer), and there would be as many of
    // them as a tree of 16 times the leaves makes (1.1 MB of index for 100,000 leaves). Then
    // the root takes that halving alone, and the lowest nodes split some hundreds of leaves
    // into 16 ranges of ScanSize to ScanLimit. With three left over the root takes those
    // three, so that every node below it takes four: left to the lowest nodes, they would split
    // only 8 ways, and a query of a deep tree would visit about twice as many of them. With
    // two left over the root still takes four: taking two made the queries of 1,000-leaf trees
    // about 10 % slower.
    int Halvings = 0;
    for (Integer Most = N; Most > ScanLimit; Most -= Most / 2) ++Halvings;
    return BuildNode(F, N, Halvings > 4 && Halvings % 4 == 1 ? 1 : Halvings > 4 && Halvings % 4 == 3 ? 3 : 4);
}

CoarseBox TSTree::BuildNode(Integer F, Integer N, int Halvings) {
    // The subtrees Halvings halvings below (F, N); those of ScanSize leaves or fewer stop
    // early. Each level is made from the one before in the other pair of lists.
    Integer Firsts[2][Fanout], Sizes[2][Fanout];
    Integer *PF = Firsts[0], *PN = Sizes[0];
    int Count = 1;
    PF[0] = F;
    PN[0] = N;
    for (int Level = 0; Level < Halvings; ++Level) {
        Integer* QF = Firsts[(Level + 1) & 1];
        Integer* QN = Sizes[(Level + 1) & 1];
        int K = 0;
        for (int I = 0; I < Count; ++I) {
            if (PN[I] <= ScanSize) {
                QF[K] = PF[I];
                QN[K++] = PN[I];
                continue;
            }
            const Integer H = PN[I] / 2;
            QF[K] = PF[I];
            QN[K++] = H;
            QF[K] = PF[I] + H;
            QN[K++] = PN[I] - H;
        }
        PF = QF;
        PN = QN;
        Count = K;
    }
    const std::size_t Me = Nodes.size();
    Nodes.emplace_back();
    TBoxUnion All;
    for (int I = 0; I < Count; ++I) {
        CoarseBox B;
        Integer Child = -1;
        if (PN[I] > ScanLimit) {
            Child = static_cast<Integer>(Nodes.size());
            B = BuildNode(PF[I], PN[I], 4);
        } else {
            TBoxUnion Range;
            for (Integer J = PF[I]; J < PF[I] + PN[I]; ++J) Range.Add(Leaves[J].Box);
            B = Range.Get();
        }
        TNode& Node = Nodes[Me];  // BuildNode may have moved the nodes
        Node.X1[I] = B.X1;
        Node.Y1[I] = B.Y1;
        Node.X2[I] = B.X2;
        Node.Y2[I] = B.Y2;
        Node.First[I] = PF[I];
        Node.First[I + 1] = PF[I] + PN[I];
        Node.Child[I] = Child;
        All.Add(B);
    }
    TNode& Node = Nodes[Me];
    Node.Count = Count;
    // Unused slots never match.
    for (int I = Count; I < Fanout; ++I) {
        Node.X1[I] = Node.Y1[I] = Node.X2[I] = Node.Y2[I] = 0;
        Node.First[I + 1] = Node.First[I];
        Node.Child[I] = -1;
    }
    return All.Get();
}

namespace {
// Bit I set when subtree I's box overlaps Q (edges touching count); in Inside, bit I set when
// the box lies within Q.
template <class TNode>
inline unsigned OverlapMask(const TNode& Node, const CoarseBox& Q, unsigned& Inside) {
    static_assert(sizeof(Node.X1) == 32, "16 lanes of 16 bits");
#if defined(__SSE2__)
    auto Load = [](const SmallInt* P, int Half) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 8 * Half));
    };
    const __m128i QX1 = _mm_set1_epi16(Q.X1), QY1 = _mm_set1_epi16(Q.Y1);
    const __m128i QX2 = _mm_set1_epi16(Q.X2), QY2 = _mm_set1_epi16(Q.Y2);
    __m128i Miss[2], Out[2];
    for (int H = 0; H < 2; ++H) {
        const __m128i X1 = Load(Node.X1, H), Y1 = Load(Node.Y1, H), X2 = Load(Node.X2, H), Y2 = Load(Node.Y2, H);
        Miss[H] = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(X1, QX2), _mm_cmpgt_epi16(QX1, X2)),
                               _mm_or_si128(_mm_cmpgt_epi16(Y1, QY2), _mm_cmpgt_epi16(QY1, Y2)));
        Out[H] = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi16(QX1, X1), _mm_cmpgt_epi16(X2, QX2)),
                              _mm_or_si128(_mm_cmpgt_epi16(QY1, Y1), _mm_cmpgt_epi16(Y2, QY2)));
    }
    Inside = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(Out[0], Out[1]))) & 0xFFFFu;
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(Miss[0], Miss[1]))) & 0xFFFFu;
#else
    unsigned Hits = 0;
    Inside = 0;
    for (int I = 0; I < 16; ++I) {
        Hits |= static_cast<unsigned>((Node.X1[I] <= Q.X2) & (Q.X1 <= Node.X2[I]) & (Node.Y1[I] <= Q.Y2) &
                                      (Q.Y1 <= Node.Y2[I]))
                << I;
        Inside |= static_cast<unsigned>((Node.X1[I] >= Q.X1) & (Node.X2[I] <= Q.X2) & (Node.Y1[I] >= Q.Y1) &
                                        (Node.Y2[I] <= Q.Y2))
                  << I;
    }
    return Hits;
#endif
}

// The overlap test without branches, for scans where hits are rare.
inline bool Overlaps(const CoarseBox& A, const CoarseBox& B) {
    return (A.X1 <= B.X2) & (B.X1 <= A.X2) & (A.Y1 <= B.Y2) & (B.Y1 <= A.Y2);
}

// The overlap test against one query box Q (edges touching count), made for long scans: a
// box misses when X1 > Q.X2, Y1 > Q.Y2, Q.X1 > X2 or Q.Y1 > Y2, four lanes of two compares.
class TBoxTest {
public:
    explicit TBoxTest(const CoarseBox& Q)
#if defined(__SSE2__)
        : Hi(_mm_setr_epi16(Q.X2, Q.Y2, MaxCoarse, MaxCoarse, 0, 0, 0, 0)),
          Lo(_mm_setr_epi16(MinCoarse, MinCoarse, Q.X1, Q.Y1, 0, 0, 0, 0))
#else
        : Q(Q)
#endif
    {
        static_assert(sizeof(CoarseBox) == 8, "four 16-bit coordinates X1, Y1, X2, Y2");
    }
    bool operator()(const CoarseBox& B) const {
#if defined(__SSE2__)
        const __m128i V = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&B));
        return _mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi16(V, Hi), _mm_cmpgt_epi16(Lo, V))) == 0;
#else
        return Overlaps(B, Q);
#endif
    }

private:
#if defined(__SSE2__)
    __m128i Hi, Lo;
#else
    CoarseBox Q;
#endif
};
}  // namespace

// Calls V(First, Size, Inside) for the leaf ranges of every subtree whose box overlaps Q, in
// tree order; Inside tells that the subtree's box lies within Q. Stops when V answers true
// and then answers true.
template <class Visit>
bool TSTree::Descend(const CoarseBox& Q, Visit&& V) const {
    const Integer N = static_cast<Integer>(Leaves.size());
    if (N <= ScanLimit) return N > 0 && V(0, N, false);
    // Pending subtrees, the next one on top; each node adds at most Fanout - 1 beyond the
    // one it replaces, over at most 8 levels of 16-way nodes.
    struct TTask {
        Integer Node, First, Size;
        bool Inside;
    } Stack[Fanout * 9];
    int Top = 0;
    Stack[Top++] = {0, 0, N, false};
    while (Top > 0) {
        const TTask T = Stack[--Top];
        if (T.Node < 0 || T.Inside) {
            if (V(T.First, T.Size, T.Inside)) return true;
            continue;
        }
        const TNode& Node = Nodes[T.Node];
        unsigned Inside;
        unsigned Hits = OverlapMask(Node, Q, Inside) & ((1u << Node.Count) - 1);
        // Later subtrees go first onto the stack, so the earliest is taken next. What they
        // will read is fetched meanwhile.
        while (Hits) {
            const int I = 31 - __builtin_clz(Hits);
            Hits &= ~(1u << I);
            const Integer Child = Node.Child[I], First = Node.First[I];
            if (Child >= 0) {
                // Every line of the node: its boxes, then the ranges and children read for
                // the subtrees it meets.
                const char* P = reinterpret_cast<const char*>(&Nodes[Child]);
                for (std::size_t B = 0; B < sizeof(TNode); B += 64) __builtin_prefetch(P + B);
                __builtin_prefetch(P + sizeof(TNode) - 1);
            } else {
                // Every line of the scanned range.
                const Integer Last = Node.First[I + 1] - 1;
                for (Integer P = First; P < Last; P += 4) __builtin_prefetch(&Leaves[P]);
                __builtin_prefetch(&Leaves[Last]);
            }
            Stack[Top++] = {Child, First, Node.First[I + 1] - First, ((Inside >> I) & 1) != 0};
        }
    }
    return false;
}

// Calls Scan(Leaves, First, Size, Inside, Meets) for the leaf ranges Descend finds, Meets
// the overlap test against Q, then Fn(Object) for Overflow's objects whose box overlaps Q in
// index order; stops when either answers true and then answers true.
template <class TScan, class TFn>
bool TSTree::EachInArea(const CoarseBox& Q, TScan&& Scan, TFn&& Fn) const {
    if (Live > 0 && MayHold(Q)) {
        const TLeaf* L = Leaves.data();
        const TBoxTest Meets(Q);
        // The scan's own copies of the leaves and the test: a callback that writes memory
        // cannot make the loop read them again.
        const bool Stopped =
            Descend(Q, [L, Meets, &Scan](Integer F, Integer N, bool Inside) { return Scan(L, F, N, Inside, Meets); });
        if (Stopped) return true;
    }
    if (Waiting == 0) return false;
    TakePendingOrder();
    const TWaitList& Over = Overflow;
    for (Integer I = 0; I < Over.Count(); ++I) {
        TContainedObject* O = Over.Data()[I];
        if (O && CoarseBoxesOverlap(O->GetCoarseBox(), Q) && Fn(O)) return true;
    }
    return false;
}

// Calls Fn(Object) for every object whose box overlaps Q: the tree's in tree order, then
// Overflow's in index order; stops when Fn answers true and then answers true.
template <class TFn>
bool TSTree::EachInArea(const CoarseBox& Q, TFn&& Fn) const {
    return EachInArea(
        Q,
        [&Fn](const TLeaf* L, Integer F, Integer N, bool Inside, const TBoxTest& Meets) {
            if (Inside) {
                for (Integer I = F, End = F + N; I < End; ++I)
                    if (L[I].Object && Fn(L[I].Object)) return true;
            } else {
                for (Integer I = F, End = F + N; I < End; ++I)
                    if (Meets(L[I].Box) && L[I].Object && Fn(L[I].Object)) return true;
            }
            return false;
        },
        Fn);
}

void TSTree::Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const {
    // The answers gather in a block on the stack and join Result when it fills and at the
    // end: growing Result for each scanned range (its few places set, then written, then the
    // room left over given back) would cost more than the range's scan.
    constexpr std::size_t Room = 256;
    TContainedObject* Kept[Room + ScanLimit];
    std::size_t K = 0;
    auto Flush = [&Result, &Kept, &K] {
        Result.insert(Result.end(), Kept, Kept + K);
        K = 0;
    };
    EachInArea(
        Q,
        [&Kept, &K, &Flush](const TLeaf* L, Integer F, Integer N, bool Inside, const TBoxTest& Meets) {
            // Up to ScanLimit leaves at a time, each time with room for all of them.
            for (Integer From = F, End = F + N; From < End; From += ScanLimit) {
                if (K > Room) Flush();
                const Integer To = std::min(End, From + ScanLimit);
                if (Inside) {
                    for (Integer I = From; I < To; ++I) {
                        TContainedObject* O = L[I].Object;
                        Kept[K] = O;
                        K += static_cast<std::size_t>(O != nullptr);
                    }
                    continue;
                }
                // A range that is not inside Q is a scanned subtree of a few leaves, and about
                // one in three meets Q: each leaf's object is written and kept by the test's
                // answer, not by a branch on it.
                for (Integer I = From; I < To; ++I) {
                    TContainedObject* O = L[I].Object;
                    Kept[K] = O;
                    K += static_cast<std::size_t>(Meets(L[I].Box) & (O != nullptr));
                }
            }
            return false;
        },
        [&Kept, &K, &Flush](TContainedObject* O) {
            if (K == Room + ScanLimit) Flush();
            Kept[K++] = O;
            return false;
        });
    if (K > 0) Flush();
}

bool TSTree::VisitWith(const CoarseBox& Q, TVisitFn Fn, void* Context) const {
    return EachInArea(Q, [Fn, Context](TContainedObject* O) { return Fn(Context, O); });
}

Integer TSTree::RemoveGuided(const CoarseBox& B, TContainedObject* Item) {
    // Descends only into subtrees whose box overlaps B, in tree order, so the first such
    // leaf in tree order goes.
    Integer Taken = -1;
    Descend(B, [&](Integer F, Integer N, bool) {
        for (Integer I = F, End = F + N; I < End; ++I)
            if (Leaves[I].Object == Item) {
                Leaves[I].Object = nullptr;
                Taken = I;
                return true;
            }
        return false;
    });
    return Taken;
}

Integer TSTree::RemoveFromTree(TContainedObject* Item) {
    for (std::size_t I = 0; I < Leaves.size(); ++I)
        if (Leaves[I].Object == Item) {
            Leaves[I].Object = nullptr;
            return static_cast<Integer>(I);
        }
    return -1;
}

void TSTree::Remove(TContainedObject* Item) {
    if (!Item) return;
    CountCache = -1;
    TakePendingOrder();
    if (Waiting > 0 && Overflow.Take(Item)) {
        OverflowChanged();
        return;
    }
    if (Live == 0) return;
    // A box-guided pass first; an object that moved since the build is found by the full pass.
    Integer Leaf = RemoveGuided(Item->GetCoarseBox(), Item);
    if (Leaf < 0) Leaf = RemoveFromTree(Item);
    if (Leaf < 0) return;
    DropRank(Leaf);
    if (--Live == 0) FreeTree();
}

bool TSTree::TWaitList::TakeMarked(TMarkTest Marked) {
    Integer Taken = 0;
    for (Integer I = 0; I < Used; ++I)
        if (TContainedObject* O = Slots[I]; O && Marked(*O)) {
            Slots[I] = nullptr;
            ++Taken;
        }
    if (Taken == 0) return false;
    Holes += Taken;
    Hint = 0;
    if (2 * Holes > Used) DeleteAndPack(-1);
    return true;
}

void TSTree::RemoveMarked(TMarkTest Marked) {
    CountCache = -1;
    // As Remove: a list standing for its tree order takes that order before it loses objects.
    TakePendingOrder();
    if (Waiting > 0 && Overflow.TakeMarked(Marked)) OverflowChanged();
    if (Live == 0) return;
    Integer Taken = 0;
    for (TLeaf& L : Leaves)
        if (L.Object && Marked(*L.Object)) {
            L.Object = nullptr;
            ++Taken;
        }
    if (Taken == 0) return;
    // Made again from the leaves at the next indexed access.
    Ranks.clear();
    Live -= Taken;
    if (Live == 0) FreeTree();
}

Integer TSTree::GetMemorySize() const {
    // As a tree of single leaves: 2 * leaves - 1 records of 20 bytes.
    const Integer Records = Live > 0 ? 2 * Live - 1 : 0;
    // The waiting list counts as a pointer-array container: 4 + 4 per slot + 4.
    return 4 + 20 * Records + 8 + 4 * Overflow.Held();
}

// ---------------------------------------------------------------------------------------------
// Quad tree

TQuadTreeNode::TQuadTreeNode(TQuadTreeNode* AParent, Byte AQuadrant, const CoarseBox& ABox)
    : Parent(AParent), Box(ABox), Quadrant(AQuadrant) {}

namespace {
constexpr std::size_t NodeLine = 64;

// The word before a node names the heap block to free with it, or is nil for a node of a
// store.
inline void* LineAfter(void* Block) {
    const auto At = (reinterpret_cast<std::uintptr_t>(Block) + NodeLine) & ~(std::uintptr_t(NodeLine) - 1);
    return reinterpret_cast<void*>(At);
}
inline void SetNodeBlock(void* Node, void* Block) {
    std::memcpy(static_cast<char*>(Node) - sizeof(void*), &Block, sizeof Block);
}
}  // namespace

// A plain block a line larger; the node starts at the first line boundary past its first word.
void* TQuadTreeNode::operator new(std::size_t Bytes) {
    void* Block = std::malloc(Bytes + NodeLine);
    if (!Block) throw std::bad_alloc();
    void* Node = LineAfter(Block);
    SetNodeBlock(Node, Block);
    return Node;
}

void* TQuadTreeNode::operator new(std::size_t Bytes, TQuadNodeStore& Store) {
    void* Node = Store.Take(StoreStride(Bytes));
    SetNodeBlock(Node, nullptr);
    return Node;
}

void TQuadTreeNode::operator delete(void* Node) noexcept {
    if (!Node) return;
    void* Block;
    std::memcpy(&Block, static_cast<char*>(Node) - sizeof(void*), sizeof Block);
    std::free(Block);  // nil for a node of a store, whose block the store frees
}

void TQuadTreeNode::operator delete(void*, TQuadNodeStore&) noexcept {}

void* TQuadNodeStore::Take(std::size_t Stride) {
    if (Left == 0) {
        void* Block = std::malloc(NodesPerBlock * Stride + NodeLine);
        if (!Block) throw std::bad_alloc();
        Blocks.push_back(Block);
        Next = static_cast<char*>(LineAfter(Block));
        Left = NodesPerBlock;
    }
    void* Node = Next;
    Next += Stride;
    --Left;
    return Node;
}

void TQuadNodeStore::Release() noexcept {
    for (void* Block : Blocks) std::free(Block);
    Blocks.clear();
    Next = nullptr;
    Left = 0;
}

TQuadTreeNode::~TQuadTreeNode() = default;

CoarseBox TQuadTreeNode::QuadrantBox(Byte Q) const {
    const SmallInt MX = static_cast<SmallInt>(Box.X2 / 2 + Box.X1 / 2);
    const SmallInt MY = static_cast<SmallInt>(Box.Y2 / 2 + Box.Y1 / 2);
    switch (Q & 3) {
        case 0: return {Box.X1, Box.Y1, MX, MY};
        case 1: return {MX, Box.Y1, Box.X2, MY};
        case 2: return {MX, MY, Box.X2, Box.Y2};
        default: return {Box.X1, MY, MX, Box.Y2};
    }
}

TQuadTree::TQuadTree() : Root(std::make_unique<TQuadTreeNode>(nullptr, 0, RootBox)) {}

TQuadTree::~TQuadTree() { Clear(); }

namespace {
// The most quadrants a path down can take.
constexpr Integer SplitDepth(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    const Integer W = X2 > X1 ? X2 - X1 : X1 - X2, H = Y2 > Y1 ? Y2 - Y1 : Y1 - Y2;
    if (W < TQuadTree::MinSplitSize || H < TQuadTree::MinSplitSize) return 0;
    const Integer MX = X2 / 2 + X1 / 2, MY = Y2 / 2 + Y1 / 2;
    return 1 + std::max({SplitDepth(X1, Y1, MX, MY), SplitDepth(MX, Y1, X2, MY), SplitDepth(MX, MY, X2, Y2),
                         SplitDepth(X1, MY, MX, Y2)});
}
constexpr Integer PathDepth =
    SplitDepth(TQuadTree::RootBox.X1, TQuadTree::RootBox.Y1, TQuadTree::RootBox.X2, TQuadTree::RootBox.Y2);
static_assert(PathDepth <= 16, "a path fits a small buffer");
static_assert(TQuadTree::DeepNodeCount == std::size_t(1) << (2 * PathDepth), "a deepest node per path");

// Every node above PathDepth splits: the quadrants' widths follow from the root's alone.
constexpr Integer LeastSplitDepth(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    const Integer W = X2 > X1 ? X2 - X1 : X1 - X2, H = Y2 > Y1 ? Y2 - Y1 : Y1 - Y2;
    if (W < TQuadTree::MinSplitSize || H < TQuadTree::MinSplitSize) return 0;
    const Integer MX = X2 / 2 + X1 / 2, MY = Y2 / 2 + Y1 / 2;
    return 1 + std::min({LeastSplitDepth(X1, Y1, MX, MY), LeastSplitDepth(MX, Y1, X2, MY),
                         LeastSplitDepth(MX, MY, X2, Y2), LeastSplitDepth(X1, MY, MX, Y2)});
}
static_assert(LeastSplitDepth(TQuadTree::RootBox.X1, TQuadTree::RootBox.Y1, TQuadTree::RootBox.X2,
                              TQuadTree::RootBox.Y2) == PathDepth,
              "the root's square splits alike on every path");
static_assert(TQuadTree::RootBox.X1 == 0 && TQuadTree::RootBox.X2 == MaxCoarse &&
                  TQuadTree::RootBox.Y1 == TQuadTree::RootBox.X1 && TQuadTree::RootBox.Y2 == TQuadTree::RootBox.X2,
              "one table serves both axes");

// The halves a coordinate 0..MaxCoarse takes on the way down an axis, bit D set for the high
// half of depth D: in Greater as the greater coordinate of a box (low while at most the
// midpoint), in Lesser as the lesser one (high while at least the midpoint).
struct TPathTable {
    std::uint8_t Greater[MaxCoarse + 1];
    std::uint8_t Lesser[MaxCoarse + 1];
};

TPathTable MakePathTable() {
    TPathTable T{};
    for (Integer V = 0; V <= MaxCoarse; ++V) {
        Integer GA = 0, GB = MaxCoarse, LA = 0, LB = MaxCoarse;
        unsigned G = 0, L = 0;
        for (Integer D = 0; D < PathDepth; ++D) {
            const Integer GM = GB / 2 + GA / 2, LM = LB / 2 + LA / 2;
            if (V > GM) {
                G |= 1u << D;
                GA = GM;
            } else {
                GB = GM;
            }
            if (V >= LM) {
                L |= 1u << D;
                LA = LM;
            } else {
                LB = LM;
            }
        }
        T.Greater[V] = static_cast<std::uint8_t>(G);
        T.Lesser[V] = static_cast<std::uint8_t>(L);
    }
    return T;
}

// Made when the library loads: as a constant expression its million steps pass the constant
// evaluation limit of some compilers (clang's default), which then refuse the build.
const TPathTable PathTable = MakePathTable();

// The path from the root down to the deepest node that holds a box wholly, as the halves taken
// on each axis (bit D for depth D, as the table); answers the depth. The path follows from the
// corners alone (a node's box follows from its parent's), so that no node is read on the way:
// each axis goes its own way, and the node lies as deep as the shorter one. A node of the
// deepest level is named by the halves of both axes: the block of its ancestor at BlockDepth
// by those of the depths above, its place in the block by the others.
constexpr unsigned BlockDepth = PathDepth / 2;
static_assert(TQuadTree::DeepBlocks == std::size_t(1) << (2 * BlockDepth) &&
                  TQuadTree::DeepBlockSize == std::size_t(1) << (2 * (PathDepth - BlockDepth)),
              "a block per node at the block depth, a place per path below it");
struct TPath {
    unsigned XBits, YBits;
    static constexpr unsigned Above = (1u << BlockDepth) - 1;
    unsigned DeepBlock() const { return (XBits & Above) | (YBits & Above) << BlockDepth; }
    unsigned DeepInBlock() const { return XBits >> BlockDepth | (YBits >> BlockDepth) << (PathDepth - BlockDepth); }
    // Quadrants 0..3 as QuadrantBox lays them out: low-low, high-low, high-high, low-high.
    Byte Quadrant(int D) const { return static_cast<Byte>((3 * ((YBits >> D) & 1)) ^ ((XBits >> D) & 1)); }
};

// The path of the box of extents XLo..XHi and YLo..YHi (0 <= Lo <= Hi <= MaxCoarse; a box
// reaching below 0 lies in the root alone). Each axis's extent goes its way, the halves as the
// table gives them. A half holds the extent when it holds both ends; the low one is taken
// first. Ends that stay together take the same halves, so the extent goes down until its
// greater end goes high where its lesser one goes low; an extent of one coordinate always goes
// on (a midpoint lies in both halves).
inline int PathOf(unsigned XLo, unsigned XHi, unsigned YLo, unsigned YHi, TPath& P) {
    P.XBits = PathTable.Greater[XHi];
    P.YBits = PathTable.Greater[YHi];
    const unsigned XLesser = PathTable.Lesser[XLo];
    const unsigned XApart = XLo == XHi ? 0 : P.XBits ^ XLesser;
    const unsigned YApart = YLo == YHi ? 0 : P.YBits ^ PathTable.Lesser[YLo];
    // A box of no width on a midline lies in both X halves (at one depth only: below it, it
    // lies on an edge); the low one comes first in the low Y half, the high one in the high.
    if (XLo == XHi) {
        const unsigned Both = P.XBits ^ XLesser;
        if (P.YBits & Both & (0u - Both)) P.XBits = XLesser;
    }
    // The shorter way: the first depth where either axis parts.
    return __builtin_ctz(XApart | YApart | (1u << PathDepth));
}

// Coordinates from 0 up to this (most boards' all) round to coarse ends below MaxCoarse.
constexpr unsigned UnclampedEnds = unsigned(MaxCoarse) << 15;

// The coarse ends of one axis of an object's rectangle from V1 and V2, both at least 0: V1
// rounded down and V2 rounded up as CoordToCoarse rounds them, then ordered. Only the clamp at
// MaxCoarse can apply, and none when Clamp is false (both below UnclampedEnds).
template <bool Clamp>
inline void FilingEnds(Coord V1, Coord V2, unsigned& Lo, unsigned& Hi) {
    unsigned A = static_cast<unsigned>(V1) >> 15, B = (static_cast<unsigned>(V2) >> 15) + 1;
    if (Clamp) {
        A = std::min(A, unsigned(MaxCoarse));
        B = std::min(B, unsigned(MaxCoarse));
    }
    Lo = std::min(A, B);
    Hi = std::max(A, B);
}

}  // namespace

// The bytes of an object the in-place refile reads from it (its links, kind and layer, and
// the rectangle of a track or arc that follows its common part).
constexpr std::size_t RefileFetchBytes = 192;

// Out of line: it runs once per node made and for the objects above the deepest level, and the
// common filing stays short without it.
__attribute__((noinline)) TQuadTreeNode* TQuadTree::FileDown(unsigned XBits, unsigned YBits, int Depth) {
    const TPath Path{XBits, YBits};
    TQuadTreeNode* Node = Root.get();
    for (int D = 0; D < Depth; ++D) {
        const Byte Q = Path.Quadrant(D);
        auto& Child = Node->Children[Q];
        if (!Child) {
            Child.reset(new (Nodes) TQuadTreeNode(Node, Q, Node->QuadrantBox(Q)));
            FlatStale = true;
        }
        Node = Child.get();
    }
    if (Depth == PathDepth) {
        auto& Made = DeepNodes[Path.DeepBlock()];
        if (!Made) Made = std::make_unique<TQuadTreeNode*[]>(DeepBlockSize);
        Made[Path.DeepInBlock()] = Node;
    }
    return Node;
}

__attribute__((always_inline)) inline TQuadTreeNode* TQuadTree::FilingNode(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    // The object's coarse box: its rectangle's corners rounded outward (CoordToCoarse), each
    // axis then ordered.
    const auto Any = static_cast<unsigned>(X1 | Y1 | X2 | Y2);  // at least each, unless one is below 0
    // A coarse end below 0 (as a coordinate below 0 makes) lies outside every quadrant.
    if (static_cast<Coord>(Any) < 0) return Root.get();
    unsigned XLo, XHi, YLo, YHi;
    if (Any < UnclampedEnds) {
        FilingEnds<false>(X1, X2, XLo, XHi);
        FilingEnds<false>(Y1, Y2, YLo, YHi);
    } else {
        FilingEnds<true>(X1, X2, XLo, XHi);
        FilingEnds<true>(Y1, Y2, YLo, YHi);
    }
    TPath Path;
    const int Depth = PathOf(XLo, XHi, YLo, YHi, Path);
    // A node of the deepest level is looked up at once; else the walk down only follows child
    // links.
    TQuadTreeNode** const Block = Depth == PathDepth ? DeepNodes[Path.DeepBlock()].get() : nullptr;
    TQuadTreeNode* Node = Block ? Block[Path.DeepInBlock()] : nullptr;
    return Node ? Node : FileDown(Path.XBits, Path.YBits, Depth);
}

__attribute__((always_inline)) inline TQuadTreeNode* TQuadTree::FilingNode(const TContainedObject& Item) {
    Coord X1, Y1, X2, Y2;
    Item.GetBoundingRect(X1, Y1, X2, Y2);
    return FilingNode(X1, Y1, X2, Y2);
}

// In line in both adds, the filing with it: a call per object is what a run's add saves.
__attribute__((always_inline)) inline void TQuadTree::File(TContainedObject* Item) {
    if (TQuadTreeNode* Old = Item->SpatialNode) {
        Old->Objects.Remove(Item);
        Item->SpatialNode = nullptr;
    }
    TQuadTreeNode* Node = FilingNode(*Item);
    Node->Tree.AddInRows(Item);
    Item->SpatialNode = Node;
}

void TQuadTree::Add(TContainedObject* Item) {
    if (Item) File(Item);
}

void TQuadTree::AddMany(std::span<TContainedObject* const> Items) {
    for (TContainedObject* Item : Items)
        if (Item) File(Item);
}

bool TQuadTree::RefileInPlace(const std::vector<TQuadTree*>& Trees,
                              const std::function<bool(const TContainedObject&, std::size_t)>& Keep) {
    std::vector<std::vector<TQuadTreeNode*>> Orders(Trees.size());  // pre-order, as a walk meets them
    for (std::size_t T = 0; T < Trees.size(); ++T) {
        std::vector<TQuadTreeNode*>& Order = Orders[T];
        Order.reserve(Trees[T]->Nodes.Taken() + 1);
        const auto Gather = [&Order](TQuadTreeNode& Node, const auto& Self) -> void {
            Order.push_back(&Node);
            for (const auto& Child : Node.Children)
                if (Child) Self(*Child, Self);
        };
        Gather(*Trees[T]->Root, Gather);
    }
    // A walk builds each node's tree and meets its objects in tree order; each of them would
    // go back into its own node, so that the node's waiting list becomes that order. A node
    // whose objects all wait is left to stand for that order (TSTree::TakeWaitingAsTreeOrder),
    // with no sort and no build, its objects checked in their waiting order (which after a
    // load is memory order); a node with a tree is built and its objects taken back in tree
    // order. Every node is checked before any is changed.
    std::vector<TContainedObject*> Objects;  // the built nodes' objects in tree order, node after node
    std::vector<std::size_t> Ends;  // where each node's objects end, nodes in walk order
    // The waiting nodes' boxes in waiting order, nil for a built node, nodes in walk order.
    std::vector<std::unique_ptr<CoarseBox[]>> Boxes;
    std::size_t NodeCount = 0;
    for (const std::vector<TQuadTreeNode*>& Order : Orders) NodeCount += Order.size();
    Ends.reserve(NodeCount);
    Boxes.reserve(NodeCount);
    for (std::size_t T = 0; T < Trees.size(); ++T)
        for (std::size_t K = 0; K < Orders[T].size(); ++K) {
            TQuadTreeNode* Node = Orders[T][K];
            TQuadTree& Tree = *Trees[T];
            bool Fits = true;
            if (Node->Tree.CanWaitAsTreeOrder()) {
                const Integer Held = Node->Tree.Count();
                std::unique_ptr<CoarseBox[]> Own(Held > 0 ? new CoarseBox[static_cast<std::size_t>(Held)] : nullptr);
                Integer At = 0;
                Node->Tree.ForEachHeld([&](TContainedObject* O) {
                    if (!Fits) return;
                    Coord X1, Y1, X2, Y2;
                    if (O->SpatialNode == Node && Keep(*O, T)) {
                        O->GetBoundingRect(X1, Y1, X2, Y2);
                        if (Tree.FilingNode(X1, Y1, X2, Y2) == Node) {
                            Own[static_cast<std::size_t>(At++)] = CoarseBoxOfRectangle(X1, Y1, X2, Y2);
                            return;
                        }
                    }
                    Fits = false;
                });
                Boxes.push_back(std::move(Own));
            } else {
                const std::size_t First = Objects.size();
                if (Node->Tree.NeedsRebuild()) Node->Tree.Rebuild();
                Node->Tree.ForEachObject([&Objects](TContainedObject* O) { Objects.push_back(O); });
                // The objects come in tree order, all over memory: the one a few places ahead
                // is fetched while this one is checked (its node link, its kind and its
                // rectangle, which lie in its first lines).
                constexpr std::size_t Ahead = 6;
                for (std::size_t I = First; Fits && I < Objects.size(); ++I) {
                    if (I + Ahead < Objects.size()) {
                        const char* Ahead0 = reinterpret_cast<const char*>(Objects[I + Ahead]);
                        for (std::size_t Line = 0; Line < RefileFetchBytes; Line += 64)
                            __builtin_prefetch(Ahead0 + Line);
                    }
                    const TContainedObject& O = *Objects[I];
                    Fits = O.SpatialNode == Node && Keep(O, T) && Tree.FilingNode(O) == Node;
                }
                Boxes.emplace_back();
            }
            if (!Fits) {
                // Left as the walk up to here would leave them: the trees met so far built.
                for (std::size_t U = 0; U <= T; ++U)
                    for (std::size_t J = 0; J < (U == T ? K + 1 : Orders[U].size()); ++J)
                        if (Orders[U][J]->Tree.NeedsRebuild()) Orders[U][J]->Tree.Rebuild();
                return false;
            }
            Ends.push_back(Objects.size());
        }
    std::size_t Begin = 0, Next = 0;
    for (const std::vector<TQuadTreeNode*>& Order : Orders)
        for (TQuadTreeNode* Node : Order) {
            std::unique_ptr<CoarseBox[]>& Own = Boxes[Next];
            const std::size_t End = Ends[Next++];
            if (Own) {
                Node->Tree.TakeWaitingAsTreeOrder(std::move(Own), Node->Tree.Count());
                continue;
            }
            if (End == Begin) continue;
            Node->Objects.Clear();
            for (std::size_t I = Begin; I < End; ++I) Node->Tree.AddInRows(Objects[I]);
            Begin = End;
        }
    return true;
}

void TQuadTree::Remove(TContainedObject* Item) {
    if (!Item || !Item->SpatialNode) return;
    // Only a node of this tree: the link of an object held by another tree stays.
    TQuadTreeNode* Top = Item->SpatialNode;
    while (Top->Parent) Top = Top->Parent;
    if (Top != Root.get()) return;
    Item->SpatialNode->Objects.Remove(Item);
    Item->SpatialNode = nullptr;
}

namespace {
// The node link of an object leaving in a RemoveMany while its node's tree is searched: no
// node lies there.
const char LeavingMark = 0;
TQuadTreeNode* const Leaving = const_cast<TQuadTreeNode*>(reinterpret_cast<const TQuadTreeNode*>(&LeavingMark));
}  // namespace

void TQuadTree::RemoveMany(std::span<TContainedObject* const> Items) {
    // Each object of this tree is marked by its node link, and each node its objects lie in
    // gives up the marked ones in one pass: an object is held by the node its link names alone,
    // so no other object is marked, and one named twice is marked once.
    std::vector<TContainedObject*> Marked;
    std::vector<TQuadTreeNode*> Nodes;
    Marked.reserve(Items.size());
    const TQuadTreeNode* LastNode = nullptr;
    bool LastOurs = false;
    for (TContainedObject* Item : Items) {
        if (!Item || !Item->SpatialNode || Item->SpatialNode == Leaving) continue;
        TQuadTreeNode* Node = Item->SpatialNode;
        if (Node != LastNode) {
            const TQuadTreeNode* Top = Node;
            while (Top->Parent) Top = Top->Parent;
            LastNode = Node;
            LastOurs = Top == Root.get();
            if (LastOurs) Nodes.push_back(Node);
        }
        if (!LastOurs) continue;
        Marked.push_back(Item);
        Item->SpatialNode = Leaving;
    }
    std::sort(Nodes.begin(), Nodes.end());
    Nodes.erase(std::unique(Nodes.begin(), Nodes.end()), Nodes.end());
    for (TQuadTreeNode* Node : Nodes)
        Node->Tree.RemoveMarked([](const TContainedObject& O) { return O.SpatialNode == Leaving; });
    for (TContainedObject* Item : Marked) Item->SpatialNode = nullptr;
}

namespace {
void ClearNode(TQuadTreeNode& Node) {
    Node.Tree.ForEachHeld([&Node](TContainedObject* O) {
        if (O->SpatialNode == &Node) O->SpatialNode = nullptr;
    });
    Node.Objects.Clear();
    for (auto& Child : Node.Children) {
        if (!Child) continue;
        ClearNode(*Child);
        Child.reset();
    }
}

Integer NodeMemory(const TQuadTreeNode& Node) {
    Integer Size = Node.Objects.GetMemorySize() + 4;
    for (const auto& Child : Node.Children)
        if (Child) Size += NodeMemory(*Child);
    return Size;
}

}  // namespace

void TQuadTree::Clear() {
    ClearNode(*Root);
    Nodes.Release();
    for (auto& Block : DeepNodes) Block.reset();
    FlatStale = true;
}

void TQuadTree::Abandon() {
    Root->Objects.Clear();
    for (auto& Child : Root->Children) Child.reset();
    Nodes.Release();
    for (auto& Block : DeepNodes) Block.reset();
    FlatStale = true;
}

void TQuadTree::Flatten(TQuadTreeNode& Node) const {
    const std::size_t Me = Flat.size();
    Node.FlatIndex = static_cast<Integer>(Me);
    Flat.push_back({Node.Box, 0, &Node.Tree, &Node.Objects});
    for (const auto& Child : Node.Children)
        if (Child) Flatten(*Child);
    Flat[Me].After = static_cast<Integer>(Flat.size());
}

Integer TQuadTree::GetMemorySize() const { return 4 + NodeMemory(*Root); }

void TQuadTree::Query(const CoarseBox& Q, std::vector<TContainer*>& Result) const {
    Collect(Q, Result, [](TSTree*, TContainer* C) { return C; });
}

void TQuadTree::Query(const CoarseBox& Q, std::vector<TSTree*>& Result) const {
    Collect(Q, Result, [](TSTree* T, TContainer*) { return T; });
}

template <class T, class FPick>
void TQuadTree::Collect(const CoarseBox& Q, std::vector<T>& Result, FPick Pick) const {
    if (FlatStale) {
        Flat.clear();
        Flat.reserve(Nodes.Taken() + 1);  // every node below the root and the root
        Flatten(*Root);
        FlatStale = false;
    }
    const CoarseBox O = Ordered(Q);
    const TFlatNode* F = Flat.data();
    // The part of the list to walk: all of it, or the subtree below the path's node.
    Integer From = 0, To = static_cast<Integer>(Flat.size());
    if (O.X1 >= 0 && O.Y1 >= 0) {
        TPath Path;
        const int Depth = PathOf(static_cast<unsigned>(O.X1), static_cast<unsigned>(O.X2), static_cast<unsigned>(O.Y1),
                                 static_cast<unsigned>(O.Y2), Path);
        // A node's borders are midlines of its ancestors (or the root's edges, which no
        // node shares): an end on none of them above Depth takes the same halves as a
        // lesser and as a greater coordinate there.
        const unsigned Above = (1u << Depth) - 1;
        const unsigned OnBorder =
            (PathTable.Greater[O.X1] ^ PathTable.Lesser[O.X1]) | (PathTable.Greater[O.X2] ^ PathTable.Lesser[O.X2]) |
            (PathTable.Greater[O.Y1] ^ PathTable.Lesser[O.Y1]) | (PathTable.Greater[O.Y2] ^ PathTable.Lesser[O.Y2]);
        if ((OnBorder & Above) == 0) {
            // O lies within the path's node at Depth off its borders, so no node beside the
            // path meets it; the ones on the path all do (each holds O), in pre-order. They
            // are reached by the path's quadrants, no box tested on the way.
            From = To = 0;
            TQuadTreeNode* Node = Root.get();
            for (int D = 0;; ++D) {
                if (Node->Tree.Count() > 0) {
                    __builtin_prefetch(reinterpret_cast<const char*>(&Node->Tree) + 64);
                    Result.push_back(Pick(&Node->Tree, &Node->Objects));
                }
                if (D == Depth) {
                    From = Node->FlatIndex + 1;
                    To = F[Node->FlatIndex].After;
                    break;
                }
                Node = Node->Children[Path.Quadrant(D)].get();
                if (!Node) break;  // nor a node below
            }
        }
    }
    // Without a path, the root always; below it a node only when it touches Q, else its
    // whole subtree is skipped (a child lies within its parent).
    for (Integer I = From; I < To;) {
        if (I > 0 && !CoarseBoxesOverlap(F[I].Box, O)) {
            I = F[I].After;
            continue;
        }
        if (F[I].Tree->Count() > 0) {
            // The walk enters it next: fetch what its query reads first.
            __builtin_prefetch(reinterpret_cast<const char*>(F[I].Tree) + 64);
            Result.push_back(Pick(F[I].Tree, F[I].Objects));
        }
        ++I;
    }
}

// ---------------------------------------------------------------------------------------------
// Grid

int TFlatSpatial::TCellPool::SizeOf(std::size_t Bytes) {
    int S = 0;
    for (std::size_t B = MinBlock; B < Bytes; B *= 2) ++S;
    return S;
}

void* TFlatSpatial::TCellPool::Take(std::size_t Bytes) {
    if (Bytes > MaxPooled) return ::operator new(Bytes);
    const int S = SizeOf(Bytes);
    if (void* Block = Spare[S]) {
        Spare[S] = *static_cast<void**>(Block);
        return Block;
    }
    const std::size_t Size = MinBlock << S;
    if (Left < Size) {
        // What is left of the chunk stays unused: chunk sizes are many times the largest block.
        Chunks.emplace_back(new char[ChunkSize]);
        Next = Chunks.back().get();
        Left = ChunkSize;
    }
    void* Block = Next;
    Next += Size;
    Left -= Size;
    return Block;
}

void TFlatSpatial::TCellPool::Give(void* Block, std::size_t Bytes) {
    if (!Block) return;
    if (Bytes > MaxPooled) return ::operator delete(Block);
    const int S = SizeOf(Bytes);
    *static_cast<void**>(Block) = Spare[S];
    Spare[S] = Block;
}

void TFlatSpatial::TCellPool::Release() {
    Chunks.clear();
    std::fill(std::begin(Spare), std::end(Spare), nullptr);
    Next = nullptr;
    Left = 0;
}

TFlatSpatial::~TFlatSpatial() = default;

inline TFlatSpatial::TRange TFlatSpatial::CellRange(const CoarseBox& Box) const {
    if (Rows == 0 || Columns == 0) return {0, 0, -1, -1};
    const CoarseBox B = Ordered(Box);
    auto Clamp = [](Integer V, Integer Hi) { return V > Hi ? Hi : (V < 0 ? 0 : V); };
    return {Clamp((B.X1 - MinX) / CellSize, Columns - 1), Clamp((B.Y1 - MinY) / CellSize, Rows - 1),
            Clamp((B.X2 - MinX) / CellSize, Columns - 1), Clamp((B.Y2 - MinY) / CellSize, Rows - 1)};
}

void TFlatSpatial::Grow(const CoarseBox& B) {
    // The query index follows the table's layout; the next query makes it again.
    DropIndex();
    Integer ColShift = 0, RowShift = 0;
    if (Columns == 0 || Rows == 0) {
        MinX = std::min<Integer>(MinX, B.X1);
        MinY = std::min<Integer>(MinY, B.Y1);
    } else {
        // Downward growth moves the origin by whole cells, so the listed objects keep their
        // cells and only the table is laid out again.
        if (B.X1 < MinX) {
            ColShift = (MinX - B.X1 + CellSize - 1) / CellSize;
            MinX -= ColShift * CellSize;
        }
        if (B.Y1 < MinY) {
            RowShift = (MinY - B.Y1 + CellSize - 1) / CellSize;
            MinY -= RowShift * CellSize;
        }
    }
    MaxX = std::max<Integer>(MaxX, B.X2);
    MaxY = std::max<Integer>(MaxY, B.Y2);
    const Integer NewColumns = (MaxX - MinX) / CellSize + 1;
    const Integer NewRows = (MaxY - MinY) / CellSize + 1;
    if (NewColumns == Columns && NewRows == Rows) return;
    std::vector<TCell> NewCells(static_cast<std::size_t>(NewColumns) * NewRows, NewCell());
    for (Integer R = 0; R < Rows; ++R)
        for (Integer C = 0; C < Columns; ++C)
            NewCells[static_cast<std::size_t>(R + RowShift) * NewColumns + (C + ColShift)] =
                std::move(Cells[static_cast<std::size_t>(R) * Columns + C]);
    Cells = std::move(NewCells);
    Columns = NewColumns;
    Rows = NewRows;
}

void TFlatSpatial::Add(TContainedObject* Item) {
    if (!Item) return;
    const CoarseBox B = Item->GetCoarseBox();
    if (Columns == 0 || Rows == 0 || B.X1 < MinX || B.Y1 < MinY || B.X2 > MaxX || B.Y2 > MaxY) Grow(B);
    const TRange R = CellRange(B);
    const TEntry E{Item, B, NextStamp++};
    // Once many entries wait outside the index, the next query makes it again (for the
    // density of then).
    if (Split > 0 && (RecentEntries > IndexedEntries / 4 + 256 || NextStamp - IndexStamp >= (std::uint64_t(1) << 32)))
        DropIndex();
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            const Integer Cell = Y * Columns + X;
            auto& List = Cells[static_cast<std::size_t>(Cell)];
            // A cell's first entry makes room for a few: one allocation in place of three.
            if (List.capacity() == 0) List.reserve(4);
            List.push_back(E);
            ++Entries;
            if (Split > 0) {
                if (!CellScan) Recent[static_cast<std::size_t>(Cell)].push_back(E);
                ++RecentEntries;
            }
        }
}

void TFlatSpatial::Remove(TContainedObject* Item) {
    if (!Item) return;
    const TRange R = CellRange(Item->GetCoarseBox());
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            const Integer Cell = Y * Columns + X;
            auto& List = Cells[static_cast<std::size_t>(Cell)];
            auto It = std::find_if(List.begin(), List.end(), [Item](const TEntry& E) { return E.Object == Item; });
            if (It == List.end()) continue;
            if (Split > 0 && !CellScan) UnindexEntry(Cell, *It);
            List.erase(It);
            --Entries;
        }
    if (Split > 0 && 2 * DeadEntries > static_cast<Integer>(RecordStamps.size()) + 256) DropIndex();
}

void TFlatSpatial::Clear() {
    for (auto& Cell : Cells) Cell.clear();
    Entries = 0;
    DropIndex();
}

TContainedObject* TFlatSpatial::GetItem(Integer Index) const {
    if (Index < 0 || Index >= Entries) return nullptr;
    for (const auto& Cell : Cells) {
        if (Index < static_cast<Integer>(Cell.size())) return Cell[Index].Object;
        Index -= static_cast<Integer>(Cell.size());
    }
    return nullptr;
}

Integer TFlatSpatial::IndexOf(const TContainedObject* Item) const {
    if (!Item) return -1;
    Integer I = 0;
    for (const auto& Cell : Cells)
        for (const TEntry& E : Cell) {
            if (E.Object == Item) return I;
            ++I;
        }
    return -1;
}

void TFlatSpatial::FreeAll() {
    // Each object once: in the first cell of the range it was listed with.
    std::vector<TContainedObject*> Objects;
    for (Integer Y = 0; Y < Rows; ++Y)
        for (Integer X = 0; X < Columns; ++X)
            for (const TEntry& E : Cells[static_cast<std::size_t>(Y) * Columns + X]) {
                const TRange R = CellRange(E.Box);
                if (R.C1 == X && R.R1 == Y) Objects.push_back(E.Object);
            }
    std::vector<TCell>().swap(Cells);
    Pool.Release();
    Rows = Columns = 0;
    MinX = MinY = MaxCoord;
    MaxX = MaxY = 0;
    Entries = 0;
    DropIndex();
    for (TContainedObject* O : Objects) delete O;
}

// ---------------------------------------------------------------------------------------------
// Grid query index. Part coordinates run over the whole grid: cell C covers parts
// C * Split .. C * Split + Split - 1, so the part of a coordinate lies in the coordinate's cell.

inline Integer TFlatSpatial::FineX(Integer X) const {
    const Integer D = X - MinX;
    if (D <= 0) return 0;
    return std::min<Integer>(static_cast<Integer>(static_cast<std::int64_t>(D) * Split / CellSize),
                             Columns * Split - 1);
}

inline Integer TFlatSpatial::FineY(Integer Y) const {
    const Integer D = Y - MinY;
    if (D <= 0) return 0;
    return std::min<Integer>(static_cast<Integer>(static_cast<std::int64_t>(D) * Split / CellSize), Rows * Split - 1);
}

inline Integer TFlatSpatial::CellX(Integer X) const {
    return std::clamp<Integer>((X - MinX) / CellSize, 0, Columns - 1);
}

inline Integer TFlatSpatial::CellY(Integer Y) const { return std::clamp<Integer>((Y - MinY) / CellSize, 0, Rows - 1); }

void TFlatSpatial::DropIndex() const {
    Split = 0;
    CellScan = false;
    IndexedEntries = RecentEntries = DeadEntries = 0;
    SmallLimit = ReachX = ReachY = 0;
    std::vector<std::uint64_t>().swap(RecordStamps);
    std::vector<Integer>().swap(BlockOf);
    decltype(PartStart)().swap(PartStart);
    decltype(PartSlots)().swap(PartSlots);
    decltype(PartRecords)().swap(PartRecords);
    decltype(LargeStart)().swap(LargeStart);
    decltype(LargeBoxes)().swap(LargeBoxes);
    decltype(LargeItems)().swap(LargeItems);
    decltype(CellRanks)().swap(CellRanks);
    decltype(CrossStart)().swap(CrossStart);
    decltype(CrossItems)().swap(CrossItems);
    std::vector<std::vector<TEntry>>().swap(Recent);
}

void TFlatSpatial::UnindexEntry(Integer Cell, const TEntry& E) const {
    if (E.Stamp >= IndexStamp) {
        auto& List = Recent[static_cast<std::size_t>(Cell)];
        auto It = std::find_if(List.begin(), List.end(),
                               [&E](const TEntry& P) { return P.Stamp == E.Stamp && P.Object == E.Object; });
        if (It != List.end()) {
            List.erase(It);
            --RecentEntries;
        }
        return;
    }
    // One number for all the cells of the entry: the first of them unlists it.
    const auto It = std::lower_bound(RecordStamps.begin(), RecordStamps.end(), E.Stamp);
    if (It == RecordStamps.end() || *It != E.Stamp) return;
    const auto Record = static_cast<Cardinal>(It - RecordStamps.begin());
    // True when the entry's listing in From..To is cleared now.
    auto Unlist = [&](TStorageArray<TItem>& Items, Integer From, Integer To) {
        for (Integer I = From; I < To; ++I) {
            TItem& Item = Items[static_cast<std::size_t>(I)];
            if (Item.Record != Record) continue;
            if (Item.Object != E.Object) return false;
            Item.Object = nullptr;
            return true;
        }
        return false;
    };
    if (IsSmall(E.Box)) {
        const auto Part = static_cast<std::size_t>(PartOf(E.Box));
        for (Integer I = PartStart[Part]; I < PartStart[Part + 1]; ++I) {
            if (PartRecords[static_cast<std::size_t>(I)] != Record) continue;
            TPartSlot& Slot = PartSlots[static_cast<std::size_t>(I)];
            if (Slot.Object != E.Object) return;
            // A corner at 255 meets no query (they reach 254 at most).
            Slot.X1 = Slot.Y1 = 255;
            Slot.Object = nullptr;
            ++DeadEntries;
            return;
        }
        return;
    }
    // A large entry is listed in every cell it covers; each cell unlists its own copy, and
    // the entry counts once, in the first cell of its range.
    const auto C = static_cast<std::size_t>(Cell);
    const TRange R = CellRange(E.Box);
    if (Unlist(LargeItems, LargeStart[C], LargeStart[C + 1]) && Cell == R.R1 * Columns + R.C1) ++DeadEntries;
}

inline Integer TFlatSpatial::PartOf(const CoarseBox& B) const {
    const Integer K = Split, CX = CellX(B.X1), CY = CellY(B.Y1);
    return BlockOf[static_cast<std::size_t>(CY * Columns + CX)] * K * K + (FineY(B.Y1) - CY * K) * K +
           (FineX(B.X1) - CX * K);
}

void TFlatSpatial::MakeIndex() const {
    DropIndex();
    // The density over the occupied cells and the mean object size, each entry once (in the
    // first cell of its range).
    Integer Occupied = 0;
    std::size_t N = 0;
    // Twice the sum of each entry's mean side plus one, in whole units: the mean below comes
    // out as a sum of the halves would give it.
    std::int64_t SumSize2 = 0;
    // A listed entry's range starts at or before the cell, so the cell is its first when its
    // lower-left corner is not below or left of the cell's.
    for (Integer Y = 0; Y < Rows; ++Y)
        for (Integer X = 0; X < Columns; ++X) {
            const auto& List = Cells[static_cast<std::size_t>(Y) * Columns + X];
            if (List.empty()) continue;
            ++Occupied;
            const Integer OX = MinX + X * CellSize, OY = MinY + Y * CellSize;
            for (const TEntry& E : List) {
                if (E.Box.X1 < OX || E.Box.Y1 < OY) continue;
                ++N;
                SumSize2 += (E.Box.X2 - E.Box.X1) + (E.Box.Y2 - E.Box.Y1) + 2;
            }
        }
    Integer K = 1;
    if (N > 0) {
        // Parts of about TargetPerPart objects, but not much smaller than the objects
        // themselves.
        constexpr double TargetPerPart = 4;
        const double Area = static_cast<double>(Occupied) * CellSize * CellSize;
        const double BySize = (static_cast<double>(SumSize2) / 2) / static_cast<double>(N);
        const double ByDensity = std::sqrt(TargetPerPart * Area / static_cast<double>(N));
        const double Side = std::max({BySize, ByDensity, 1.0});
        K = std::clamp(static_cast<Integer>(CellSize / Side), Integer(1), CellSize);
        // Never many more parts than entries.
        while (K > 1 && static_cast<double>(Occupied) * K * K > 2.0 * Entries + 64) --K;
    }
    if (K == 1) {
        // Parts as large as the cells: the cells' own lists are the index, read in place.
        Split = 1;
        CellScan = true;
        IndexedEntries = Entries;
        IndexStamp = NextStamp;
        return;
    }
    // The entries in stamp order: by place when the stamps are dense, else by sorting.
    std::vector<TEntry> All;
    All.reserve(N);
    for (Integer Y = 0; Y < Rows; ++Y)
        for (Integer X = 0; X < Columns; ++X) {
            const Integer OX = MinX + X * CellSize, OY = MinY + Y * CellSize;
            for (const TEntry& E : Cells[static_cast<std::size_t>(Y) * Columns + X])
                if (E.Box.X1 >= OX && E.Box.Y1 >= OY) All.push_back(E);
        }
    if (N > 1) {
        std::uint64_t Lo = All[0].Stamp, Hi = All[0].Stamp;
        for (const TEntry& E : All) {
            Lo = std::min(Lo, E.Stamp);
            Hi = std::max(Hi, E.Stamp);
        }
        if (Hi - Lo < 4 * static_cast<std::uint64_t>(N)) {
            std::vector<Integer> Slot(static_cast<std::size_t>(Hi - Lo + 1), -1);
            for (std::size_t I = 0; I < N; ++I)
                Slot[static_cast<std::size_t>(All[I].Stamp - Lo)] = static_cast<Integer>(I);
            std::vector<TEntry> Sorted;
            Sorted.reserve(N);
            for (Integer I : Slot)
                if (I >= 0) Sorted.push_back(All[static_cast<std::size_t>(I)]);
            All.swap(Sorted);
        } else {
            std::sort(All.begin(), All.end(), [](const TEntry& A, const TEntry& B) { return A.Stamp < B.Stamp; });
        }
    }
    Split = K;
    IndexedEntries = Entries;
    IndexStamp = NextStamp;
    // Entries up to two parts wide are indexed at their lower-left corner only.
    SmallLimit = std::clamp<Integer>(2 * CellSize / K, 1, MaxSmallExtent);
    const Integer NCells = Rows * Columns;
    Recent.resize(static_cast<std::size_t>(NCells));
    RecordStamps.resize(N);
    BlockOf.assign(static_cast<std::size_t>(NCells), -1);
    LargeStart.assign(static_cast<std::size_t>(NCells) + 1, 0);
    CrossStart.assign(static_cast<std::size_t>(NCells) + 1, 0);
    // The cells beyond its own that a small entry reaches (at most one more each way).
    auto EachCrossed = [this](const CoarseBox& B, auto&& Fn) {
        const Integer CX = CellX(B.X1), CY = CellY(B.Y1), CX2 = CellX(B.X2), CY2 = CellY(B.Y2);
        for (Integer Y = CY; Y <= CY2; ++Y)
            for (Integer X = CX; X <= CX2; ++X)
                if (X != CX || Y != CY) Fn(static_cast<std::size_t>(Y * Columns + X));
    };
    Integer Blocks = 0;
    std::size_t Small = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const TEntry& E = All[I];
        RecordStamps[I] = E.Stamp;
        if (IsSmall(E.Box)) {
            ReachX = std::max<Integer>(ReachX, E.Box.X2 - E.Box.X1);
            ReachY = std::max<Integer>(ReachY, E.Box.Y2 - E.Box.Y1);
            Integer& B = BlockOf[static_cast<std::size_t>(CellY(E.Box.Y1) * Columns + CellX(E.Box.X1))];
            if (B < 0) B = Blocks++;
            ++Small;
            EachCrossed(E.Box, [&](std::size_t Cell) { ++CrossStart[Cell + 1]; });
        } else {
            const TRange R = CellRange(E.Box);
            for (Integer Y = R.R1; Y <= R.R2; ++Y)
                for (Integer X = R.C1; X <= R.C2; ++X) ++LargeStart[static_cast<std::size_t>(Y * Columns + X) + 1];
        }
    }
    for (std::size_t I = 1; I < LargeStart.size(); ++I) LargeStart[I] += LargeStart[I - 1];
    LargeBoxes.resize(static_cast<std::size_t>(LargeStart.back()));
    LargeItems.resize(static_cast<std::size_t>(LargeStart.back()));
    for (std::size_t I = 1; I < CrossStart.size(); ++I) CrossStart[I] += CrossStart[I - 1];
    CrossItems.resize(static_cast<std::size_t>(CrossStart.back()));
    // Counts, then places, both in record order: each part lists its entries by rising record.
    PartStart.assign(static_cast<std::size_t>(Blocks) * K * K + 1, 0);
    std::vector<Integer> PartOfEntry(N, -1);  // -1: a large entry
    for (std::size_t I = 0; I < N; ++I)
        if (IsSmall(All[I].Box)) {
            PartOfEntry[I] = PartOf(All[I].Box);
            ++PartStart[static_cast<std::size_t>(PartOfEntry[I]) + 1];
        }
    for (std::size_t I = 1; I < PartStart.size(); ++I) PartStart[I] += PartStart[I - 1];
    // SlotPad slots beyond the last, meeting no query: a scan reads the slots in steps of
    // SlotPad + 1 and may read past a run's end.
    if (Small > 0) PartSlots.resize(Small + SlotPad, TPartSlot{255, 255, 0, 0, 0, nullptr});
    PartRecords.resize(Small);
    std::vector<Integer> Fill(PartStart.begin(), PartStart.end() - 1);
    std::vector<Integer> LargeFill(LargeStart.begin(), LargeStart.end() - 1);
    std::vector<Integer> CrossFill(CrossStart.begin(), CrossStart.end() - 1);
    // In record order, so each cell numbers its entries as its list has them.
    CellRanks.assign(static_cast<std::size_t>(NCells), 0);
    for (std::size_t I = 0; I < N; ++I) {
        const CoarseBox& B = All[I].Box;
        const auto Record = static_cast<Cardinal>(I);
        if (PartOfEntry[I] >= 0) {
            const auto At = static_cast<std::size_t>(Fill[static_cast<std::size_t>(PartOfEntry[I])]++);
            const Integer CX = CellX(B.X1), CY = CellY(B.Y1);
            const Integer OX = MinX + CX * CellSize, OY = MinY + CY * CellSize;
            PartSlots[At] = {static_cast<std::uint8_t>(B.X1 - OX),
                             static_cast<std::uint8_t>(B.Y1 - OY),
                             static_cast<std::uint8_t>(B.X2 - OX),
                             static_cast<std::uint8_t>(B.Y2 - OY),
                             CellRanks[static_cast<std::size_t>(CY * Columns + CX)]++,
                             All[I].Object};
            PartRecords[At] = Record;
            EachCrossed(B, [&](std::size_t Cell) {
                CrossItems[static_cast<std::size_t>(CrossFill[Cell]++)] = {Record, CellRanks[Cell]++};
            });
            continue;
        }
        const TRange R = CellRange(B);
        for (Integer Y = R.R1; Y <= R.R2; ++Y)
            for (Integer X = R.C1; X <= R.C2; ++X) {
                const auto Cell = static_cast<std::size_t>(Y * Columns + X);
                const auto At = static_cast<std::size_t>(LargeFill[Cell]++);
                LargeBoxes[At] = B;
                LargeItems[At] = {All[I].Object, Record, CellRanks[Cell]++};
            }
    }
}

Cardinal TFlatSpatial::CrossRank(Integer Cell, Cardinal Record) const {
    const TCross* From = CrossItems.data() + CrossStart[static_cast<std::size_t>(Cell)];
    const TCross* To = CrossItems.data() + CrossStart[static_cast<std::size_t>(Cell) + 1];
    return std::lower_bound(From, To, Record, [](const TCross& C, Cardinal R) { return C.Record < R; })->Rank;
}

namespace {
// Whether a box packed as bytes X1, Y1, X2, Y2 (from the low byte up) lies bytewise within
// Lo and Hi.
inline bool WithinBytes(std::uint32_t Box, std::uint32_t Lo, std::uint32_t Hi) {
#if defined(__SSE2__)
    const __m128i V = _mm_cvtsi32_si128(static_cast<int>(Box));
    const __m128i Out = _mm_or_si128(_mm_subs_epu8(_mm_cvtsi32_si128(static_cast<int>(Lo)), V),
                                     _mm_subs_epu8(V, _mm_cvtsi32_si128(static_cast<int>(Hi))));
    return _mm_cvtsi128_si32(Out) == 0;
#else
    for (unsigned S = 0; S < 32; S += 8) {
        const std::uint32_t B = (Box >> S) & 0xFF;
        if (B < ((Lo >> S) & 0xFF) || B > ((Hi >> S) & 0xFF)) return false;
    }
    return true;
#endif
}

// Writes each hit to Out at its place in key order: the count of the keys marked before its
// own. Bits has one bit per key, all clear, and is left clear; Before takes a count per word.
// Made for processors with and without a popcount instruction, picked when loading.
template <class THit>
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
void PlaceByMarks(const THit* Hits, std::size_t N, std::uint64_t* Bits, Cardinal* Before, std::size_t Words,
                  TContainedObject** Out) {
    for (std::size_t I = 0; I < N; ++I) Bits[Hits[I].Key >> 6] |= std::uint64_t(1) << (Hits[I].Key & 63);
    Cardinal Count = 0;
    for (std::size_t W = 0; W < Words; ++W) {
        Before[W] = Count;
        Count += static_cast<Cardinal>(std::popcount(Bits[W]));
    }
    for (std::size_t I = 0; I < N; ++I) {
        const std::uint64_t Key = Hits[I].Key;
        const std::uint64_t Lower = Bits[Key >> 6] & ((std::uint64_t(1) << (Key & 63)) - 1);
        Out[Before[Key >> 6] + static_cast<Cardinal>(std::popcount(Lower))] = Hits[I].Object;
    }
    std::fill(Bits, Bits + Words, 0);
}

// Writes each of up to MaxRankedHits hits to Out at its place in key order, its count of
// smaller keys: every pair is compared, without a branch on the comparison (an insertion
// pass over hits in no order mispredicts about once per hit). Keys are unique and below
// 2^31 - 1, so they compare as 32-bit signed integers; each key is compared with eight hits'
// keys at a time, the row padded to a multiple of eight with a key above all of them.
constexpr std::size_t MaxRankedHits = 48;
template <class THit>
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void PlaceByRanks(const THit* Hits, std::size_t N, TContainedObject** Out) {
    alignas(32) std::int32_t Keys[MaxRankedHits + 8];
    for (std::size_t I = 0; I < N; ++I) Keys[I] = static_cast<std::int32_t>(Hits[I].Key);
    for (std::size_t I = 0; I < 8; ++I) Keys[N + I] = INT32_MAX;
    for (std::size_t From = 0; From < N; From += 8) {
        // Eight hits' counts at once, held in one register (two without the wider ones).
        alignas(32) std::int32_t Smaller[8] = {};
#if defined(__GNUC__)
        typedef std::int32_t TLanes __attribute__((vector_size(32)));
        TLanes Block, Count = {};
        std::memcpy(&Block, Keys + From, sizeof Block);
        for (std::size_t J = 0; J < N; ++J) Count -= Keys[J] < Block;  // a true lane is -1
        std::memcpy(Smaller, &Count, sizeof Count);
#else
        for (std::size_t J = 0; J < N; ++J)
            for (std::size_t I = 0; I < 8; ++I) Smaller[I] += Keys[J] < Keys[From + I];
#endif
        for (std::size_t I = 0; I < 8 && From + I < N; ++I) Out[Smaller[I]] = Hits[From + I].Object;
    }
}

template <class THit>
void InsertionSort(THit* A, std::size_t Count) {
    for (std::size_t I = 1; I < Count; ++I) {
        const THit H = A[I];
        std::size_t J = I;
        for (; J > 0 && A[J - 1].Key > H.Key; --J) A[J] = A[J - 1];
        A[J] = H;
    }
}
}  // namespace

bool TFlatSpatial::Query(const CoarseBox& Q, std::vector<TContainedObject*>& Result) const {
    const TRange R = CellRange(Q);
    if (R.C1 > R.C2 || R.R1 > R.R2) return false;
    if (Split == 0) MakeIndex();
    const TBoxTest Meets(Q);
    if (CellScan || (R.C1 == 0 && R.R1 == 0 && R.C2 == Columns - 1 && R.R2 == Rows - 1)) {
        // The cells' own lists, row by row and in the order added, are the answer order: each
        // object is reported in the first cell of its range that the area reaches.
        // The range's first column and row report what reaches them from further left or down.
        for (Integer Y = R.R1; Y <= R.R2; ++Y)
            for (Integer X = R.C1; X <= R.C2; ++X) {
                const Integer OX = X == R.C1 ? MinCoarse : MinX + X * CellSize;
                const Integer OY = Y == R.R1 ? MinCoarse : MinY + Y * CellSize;
                for (const TEntry& E : Cells[static_cast<std::size_t>(Y) * Columns + X])
                    if (Meets(E.Box) && E.Box.X1 >= OX && E.Box.Y1 >= OY) Result.push_back(E.Object);
            }
        return false;
    }
    const CoarseBox O = Ordered(Q);
    const Integer K = Split;
    const Integer Width = R.C2 - R.C1 + 1;
    // The first key of each cell of the range, row by row: a cell's entries take as many keys
    // as it listed when the index was made, then one per entry added since.
    RangeKeys.resize(static_cast<std::size_t>(Width * (R.R2 - R.R1 + 1)) + 1);
    {
        std::uint64_t Next = 0;
        std::size_t I = 0;
        for (Integer Y = R.R1; Y <= R.R2; ++Y)
            for (Integer X = R.C1; X <= R.C2; ++X) {
                const auto Cell = static_cast<std::size_t>(Y * Columns + X);
                RangeKeys[I++] = Next;
                Next += CellRanks[Cell] + Recent[Cell].size();
            }
        RangeKeys[I] = Next;
    }
    // A hit's report cell is the first cell of its range that the query reaches.
    auto CellKey = [&](Integer X, Integer Y) {
        return RangeKeys[static_cast<std::size_t>((std::max(Y, R.R1) - R.R1) * Width + (std::max(X, R.C1) - R.C1))];
    };
    Hits.clear();
    Runs.clear();
    // The callers read every object they are given: the objects a run kept are asked for as
    // soon as it is scanned, so that their wait overlaps the rest of the scan and the ordering
    // (not slot by slot: a choice without a branch would cost every slot, kept or not). They read
    // the object's header and the first fields of its class, its first 64 bytes: objects are
    // aligned to 16 bytes only, so these lie on two cache lines unless the object starts a line.
    // Then the second ask names a line of the storage itself instead, one the query has just
    // read: a second ask for a line still on its way is not free while the query's many asks
    // wait for the processor's fetch slots. The choice goes by mask, not by a branch (objects
    // start lines at random).
    auto AskFor = [Hot = reinterpret_cast<std::uintptr_t>(this)](const void* Object) {
        __builtin_prefetch(Object);
        const auto At = reinterpret_cast<std::uintptr_t>(Object);
        const std::uintptr_t Apart = std::uintptr_t(0) - std::uintptr_t((At & 63) != 0);
        __builtin_prefetch(reinterpret_cast<const void*>(((At + 63) & Apart) | (Hot & ~Apart)));
    };
    if (!PartSlots.empty()) {
        // Small entries overlapping Q have their lower-left corner at most the reach below
        // and left of Q.
        const Integer FX1 = FineX(O.X1 - ReachX), FX2 = FineX(O.X2);
        const Integer FY1 = FineY(O.Y1 - ReachY), FY2 = FineY(O.Y2);
        const TPartSlot* Slots = PartSlots.data();
        for (Integer Y = FY1 / K; Y <= FY2 / K; ++Y)
            for (Integer X = FX1 / K; X <= FX2 / K; ++X) {
                const Integer Block = BlockOf[static_cast<std::size_t>(Y * Columns + X)];
                if (Block < 0) continue;
                // Q from the cell's corner, its own corners as given; a box's bytes run from 0
                // to 254, so a Q beyond them meets none, and one reaching further is cut there.
                const Integer OX = MinX + X * CellSize, OY = MinY + Y * CellSize;
                const Integer QX1 = Q.X1 - OX, QY1 = Q.Y1 - OY, QX2 = Q.X2 - OX, QY2 = Q.Y2 - OY;
                if (QX2 < 0 || QY2 < 0 || QX1 > 254 || QY1 > 254) continue;
                const auto Lo =
                    static_cast<std::uint32_t>(std::max<Integer>(QX1, 0) << 16 | std::max<Integer>(QY1, 0) << 24);
                const auto Hi =
                    static_cast<std::uint32_t>(std::min<Integer>(QX2, 254) | std::min<Integer>(QY2, 254) << 8) |
                    0xFFFF0000u;
                const Integer CX = X * K, CY = Y * K;
                const Integer PX1 = std::max(FX1, CX) - CX, PX2 = std::min(FX2, CX + K - 1) - CX;
                const Integer PY1 = std::max(FY1, CY) - CY, PY2 = std::min(FY2, CY + K - 1) - CY;
                const std::uint64_t Key = CellKey(X, Y);
                // Entries of a cell left of or below the range are reported in a cell they
                // reach into.
                const Integer Cross = X < R.C1 || Y < R.R1 ? std::max(Y, R.R1) * Columns + std::max(X, R.C1) : -1;
                const Integer* Start = &PartStart[static_cast<std::size_t>(Block) * K * K];
                // The parts of one row of the block lie side by side: one run each, fetched
                // ahead of the scan, every cache line it touches (a run need not start a line,
                // so steps of a line from its first slot could miss its last line).
                for (Integer PY = PY1; PY <= PY2; ++PY) {
                    const Integer From = Start[PY * K + PX1], To = Start[PY * K + PX2 + 1];
                    if (From == To) continue;
                    const auto Last = reinterpret_cast<std::uintptr_t>(Slots + To - 1);
                    for (auto L = reinterpret_cast<std::uintptr_t>(Slots + From) & ~std::uintptr_t(63); L <= Last;
                         L += 64)
                        __builtin_prefetch(reinterpret_cast<const void*>(L));
                    Runs.push_back({From, To, Key, Cross, Lo, Hi});
                }
            }
        // Every entry of a run is written and kept when it meets Q: no branch on the test,
        // which a scan of mixed hits and misses would mispredict half the time.
        std::size_t Room = 0;
        for (const TRun& Run : Runs) Room += static_cast<std::size_t>(Run.To - Run.From);
        // Room for the writes of a last step past the end of the last run.
        Hits.resize(Room + SlotPad);
        THit* Out = Hits.data();
        for (const TRun& Run : Runs) {
            THit* const RunHits = Out;
            if (Run.Cross < 0) {
#if defined(__SSE2__)
                // Four slots at a time: their boxes tested together, then each written and kept
                // by its bit. The slots of a last step past the run's end are not kept.
                const __m128i Lo = _mm_set1_epi32(static_cast<int>(Run.Lo));
                const __m128i Hi = _mm_set1_epi32(static_cast<int>(Run.Hi));
                for (Integer I = Run.From; I < Run.To; I += SlotPad + 1) {
                    const auto* P = reinterpret_cast<const __m128i*>(Slots + I);
                    const __m128i Boxes =
                        _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_loadu_si128(P), _mm_loadu_si128(P + 1)),
                                           _mm_unpacklo_epi32(_mm_loadu_si128(P + 2), _mm_loadu_si128(P + 3)));
                    const __m128i Out4 = _mm_or_si128(_mm_subs_epu8(Lo, Boxes), _mm_subs_epu8(Boxes, Hi));
                    auto Meet = static_cast<unsigned>(
                        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(Out4, _mm_setzero_si128()))));
                    if (Run.To - I <= SlotPad) Meet &= (1u << (Run.To - I)) - 1;
                    for (Integer J = 0; J <= SlotPad; ++J) {
                        const TPartSlot& S = Slots[I + J];
                        *Out = {Run.Key + S.Rank, S.Object};
                        Out += (Meet >> J) & 1;
                    }
                }
#else
                for (Integer I = Run.From; I < Run.To; ++I) {
                    const TPartSlot& S = Slots[I];
                    const std::uint32_t Box = static_cast<std::uint32_t>(S.X1) | static_cast<std::uint32_t>(S.Y1) << 8 |
                                              static_cast<std::uint32_t>(S.X2) << 16 |
                                              static_cast<std::uint32_t>(S.Y2) << 24;
                    *Out = {Run.Key + S.Rank, S.Object};
                    Out += WithinBytes(Box, Run.Lo, Run.Hi);
                }
#endif
                for (const THit* H = RunHits; H < Out; ++H) AskFor(H->Object);
                continue;
            }
            for (Integer I = Run.From; I < Run.To; ++I) {
                const TPartSlot& S = Slots[I];
                const std::uint32_t Box = static_cast<std::uint32_t>(S.X1) | static_cast<std::uint32_t>(S.Y1) << 8 |
                                          static_cast<std::uint32_t>(S.X2) << 16 |
                                          static_cast<std::uint32_t>(S.Y2) << 24;
                if (WithinBytes(Box, Run.Lo, Run.Hi)) {
                    AskFor(S.Object);
                    *Out++ = {Run.Key + CrossRank(Run.Cross, PartRecords[static_cast<std::size_t>(I)]), S.Object};
                }
            }
        }
        Hits.resize(static_cast<std::size_t>(Out - Hits.data()));
    }
    const std::size_t Scanned = Hits.size();
    const bool AnyLarge = !LargeItems.empty();
    for (Integer Y = R.R1; Y <= R.R2; ++Y)
        for (Integer X = R.C1; X <= R.C2; ++X) {
            const Integer Cell = Y * Columns + X;
            const std::uint64_t Key = CellKey(X, Y);
            auto Here = [&](const CoarseBox& B) {
                return std::max(CellX(B.X1), R.C1) == X && std::max(CellY(B.Y1), R.R1) == Y;
            };
            if (AnyLarge)
                for (Integer I = LargeStart[static_cast<std::size_t>(Cell)],
                             End = LargeStart[static_cast<std::size_t>(Cell) + 1];
                     I < End; ++I) {
                    const CoarseBox& B = LargeBoxes[static_cast<std::size_t>(I)];
                    if (!Meets(B) || !Here(B)) continue;
                    const TItem& It = LargeItems[static_cast<std::size_t>(I)];
                    if (It.Object) Hits.push_back({Key + It.Rank, It.Object});
                }
            // Entries added since the index came later than all in it.
            const auto& Late = Recent[static_cast<std::size_t>(Cell)];
            const std::uint64_t LateKey = Key + CellRanks[static_cast<std::size_t>(Cell)];
            for (std::size_t I = 0; I < Late.size(); ++I)
                if (Meets(Late[I].Box) && Here(Late[I].Box)) Hits.push_back({LateKey + I, Late[I].Object});
        }
    // The large and the recent hits, found above without a scan.
    for (std::size_t I = Scanned; I < Hits.size(); ++I) AskFor(Hits[I].Object);
    // The keys are unique, so any sort gives the one order.
    const std::size_t N = Hits.size();
    const bool Asked = N <= MaxAskedHits;
    const std::uint64_t Keys = RangeKeys.back();
    if (N <= MaxRankedHits) {
        const std::size_t Base = Result.size();
        Result.resize(Base + N);
        if (Keys < INT32_MAX) {
            PlaceByRanks(Hits.data(), N, Result.data() + Base);
            return Asked;
        }
        InsertionSort(Hits.data(), N);
        for (std::size_t I = 0; I < N; ++I) Result[Base + I] = Hits[I].Object;
        return Asked;
    }
    if (Keys > 128 * N) {
        const THit* Sorted = SortManyHits();
        for (std::size_t I = 0; I < N; ++I) Result.push_back(Sorted[I].Object);
        return Asked;
    }
    // Few keys for the hits: mark each hit's key; a hit's place is then the count of marks
    // before it.
    const std::size_t Words = static_cast<std::size_t>((Keys + 63) / 64);
    if (KeyBits.size() < Words) KeyBits.resize(Words, 0);
    KeyCounts.resize(Words);
    const std::size_t Base = Result.size();
    Result.resize(Base + N);
    PlaceByMarks(Hits.data(), N, KeyBits.data(), KeyCounts.data(), Words, Result.data() + Base);
    return Asked;
}

const TFlatSpatial::THit* TFlatSpatial::SortManyHits() const {
    const std::size_t N = Hits.size();
    if (N <= MaxSpreadHits) {
        // Spread by the high bits of their keys into about one bucket per hit: an insertion
        // pass then moves each hit within its bucket only. Keys crowding a few buckets
        // (entry numbers close together) go to the radix sort below instead.
        std::uint64_t Lo = ~std::uint64_t(0), Hi = 0;
        for (const THit& H : Hits) {
            Lo = std::min(Lo, H.Key);
            Hi = std::max(Hi, H.Key);
        }
        const unsigned Bits = static_cast<unsigned>(std::bit_width(N - 1));
        const unsigned Wide = static_cast<unsigned>(std::bit_width(Hi - Lo));
        const unsigned Shift = Wide > Bits ? Wide - Bits : 0;
        const std::size_t Buckets = std::size_t(1) << Bits;
        BucketStart.assign(Buckets + 1, 0);
        Cardinal* Start = BucketStart.data();
        for (const THit& H : Hits) ++Start[((H.Key - Lo) >> Shift) + 1];
        Cardinal Most = 0;
        for (std::size_t I = 1; I <= Buckets; ++I) {
            Most = std::max(Most, Start[I]);
            Start[I] += Start[I - 1];
        }
        if (Most <= MaxBucketHits) {
            HitsSpare.resize(N);
            THit* To = HitsSpare.data();
            for (const THit& H : Hits) To[Start[(H.Key - Lo) >> Shift]++] = H;
            InsertionSort(To, N);
            return To;
        }
    }
    // A radix sort on the bytes in which the keys differ, least first (no branch on a
    // comparison).
    std::uint64_t Or = 0, And = ~std::uint64_t(0);
    for (const THit& H : Hits) {
        Or |= H.Key;
        And &= H.Key;
    }
    const std::uint64_t Varying = Or ^ And;
    HitsSpare.resize(N);
    THit* From = Hits.data();
    THit* To = HitsSpare.data();
    for (unsigned Shift = 0; Shift < 64; Shift += 8) {
        if (((Varying >> Shift) & 0xFF) == 0) continue;
        std::uint32_t Start[257] = {};
        for (std::size_t I = 0; I < N; ++I) ++Start[((From[I].Key >> Shift) & 0xFF) + 1];
        for (int D = 1; D <= 256; ++D) Start[D] += Start[D - 1];
        for (std::size_t I = 0; I < N; ++I) To[Start[(From[I].Key >> Shift) & 0xFF]++] = From[I];
        std::swap(From, To);
    }
    return From;
}

}  // namespace trazelle
