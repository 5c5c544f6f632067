#include "geometry/plane/PolyBool.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "geometry/plane/BaseGeometry.h"
#include "platform/core/HugePages.h"
#include "platform/core/Text.h"

namespace trazelle {

namespace polybool {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

struct TPt {
    i64 X = 0;
    i64 Y = 0;
    bool operator==(const TPt&) const = default;
};

bool PointLess(const TPt& A, const TPt& B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); }

// Into [0, 2 pi).
double NormRad(double A) {
    A = std::fmod(A, TwoPi);
    if (A < 0) A += TwoPi;
    if (A >= TwoPi) A = 0;
    return A;
}

double AngleAbout(double X, double Y, i64 CX, i64 CY) {
    return NormRad(std::atan2(Y - static_cast<double>(CY), X - static_cast<double>(CX)));
}

double AngleAbout(const TPt& P, i64 CX, i64 CY) {
    return NormRad(std::atan2(static_cast<double>(P.Y - CY), static_cast<double>(P.X - CX)));
}

i64 RoundReal(double V) { return static_cast<i64>(std::llround(V)); }

// Nearest integer to N / D for D > 0, halves away from minus infinity.
i64 RoundDiv(i128 N, i128 D) {
    // The quotient as estimated in floating point, then made exact by its remainder: far
    // faster than dividing integers, and the same. (Crossing points lie within their edges,
    // so the quotient is small and the estimate off by at most one.)
    if (N > -(i128{1} << 100) && N < (i128{1} << 100) && D < (i128{1} << 62)) {
        const i128 Num = 2 * N + D, Den = 2 * D;
        const auto ToReal = [](i128 V) {
            return V == static_cast<i64>(V) ? static_cast<double>(static_cast<i64>(V)) : static_cast<double>(V);
        };
        const double Est = std::floor(ToReal(Num) / ToReal(Den));
        if (Est > -0x1p40 && Est < 0x1p40) {
            i64 Q = static_cast<i64>(Est);
            i128 Rem = Num - static_cast<i128>(Q) * Den;
            while (Rem < 0) {
                --Q;
                Rem += Den;
            }
            while (Rem >= Den) {
                ++Q;
                Rem -= Den;
            }
            return Q;
        }
    }
    // Otherwise (divisors of 2^62 or more: edges spanning most of the coordinate range both
    // ways) in 128 bits.
    const i128 Num = 2 * N + D;
    const i128 Den = 2 * D;
    i128 Q = Num / Den;
    if ((Num % Den != 0) && (Num < 0)) --Q;
    return static_cast<i64>(Q);
}

// A box of edges; empty while X1 > X2.
struct TBox {
    i64 X1 = 1, Y1 = 1, X2 = 0, Y2 = 0;
    bool Empty() const { return X1 > X2; }
    void Add(const TBox& B) {
        if (B.Empty()) return;
        if (Empty()) {
            *this = B;
            return;
        }
        X1 = std::min(X1, B.X1);
        Y1 = std::min(Y1, B.Y1);
        X2 = std::max(X2, B.X2);
        Y2 = std::max(Y2, B.Y2);
    }
};

// The engine's working buffers. Those of 256 KB and more (inputs of some thousands of edges)
// are mapped apart in whole huge pages: the passes fetch their entries at random (pieces
// through the result edges, the start points' hash table, cuts moved to their edges), and on
// ordinary pages most such fetches would also miss the cache of address translations. The
// thread's engine keeps its buffers from one operation to the next, so mappings are made only
// while the buffers grow.
// The offset into its first huge page of the next buffer mapped on this thread: multiples of
// 1088 bytes (17 cache lines) below 64 KB, in turn.
inline std::size_t NextOffset() {
    static thread_local unsigned Count = 0;
    return std::size_t{Count++ % 60} * 1088;
}

template <typename T>
struct TBufferAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;
    static constexpr std::size_t MappedBytes = std::size_t{256} << 10;
    TBufferAllocator() = default;
    template <typename U>
    TBufferAllocator(const TBufferAllocator<U>&) noexcept {}
    T* allocate(std::size_t N) {
        if (N > (std::size_t(-1) >> 1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t Bytes = N * sizeof(T);
        if (Bytes < MappedBytes) return static_cast<T*>(::operator new(Bytes));
        // Each buffer starts at its own offset into its first page, so that the entries of
        // several buffers at the same index (walked together by the passes) do not all fall
        // in the same cache sets.
        const std::size_t Offset = NextOffset();
        return reinterpret_cast<T*>(static_cast<char*>(platform::MapHugePages(Bytes + Offset)) + Offset);
    }
    void deallocate(T* P, std::size_t N) noexcept {
        const std::size_t Bytes = N * sizeof(T);
        if (Bytes < MappedBytes) {
            ::operator delete(P, Bytes);
            return;
        }
        const std::size_t Offset = reinterpret_cast<std::uintptr_t>(P) & (platform::HugePageSize - 1);
        platform::UnmapHugePages(reinterpret_cast<char*>(P) - Offset, Bytes + Offset);
    }
    friend bool operator==(const TBufferAllocator&, const TBufferAllocator&) { return true; }
};
template <typename T>
using TBuffer = std::vector<T, TBufferAllocator<T>>;

// An edge of an input outline in the direction in which the outline runs. Arcs are cut at
// the top and bottom of their circle, so every arc edge is monotone in Y (which keeps the
// ray test simple) and spans at most half a turn. Kept to 64 bytes: every pass walks them,
// so the box is worked out from the ends when asked for.
struct TSeg {
    TPt P, Q;
    double A0 = 0;  // arcs: angle of P about the centre (radians)
    double Sweep = 0;  // arcs: positive sweep in the running direction
    std::int32_t CX = 0, CY = 0, R = 0;  // arcs (as stored in an outline record); R 0: a line
    Byte Owner = 0;
    bool Ccw : 1 = true;
    bool RightHalf : 1 = false;  // arcs: the edge lies right of the centre
    bool TouchStart : 1 = false;  // the other boundary passes through P
    bool TouchEnd : 1 = false;  // ... through Q
    // Arcs: the edge passes the rightmost (leftmost) point of its circle (set by BoxOf).
    bool WidenRight : 1 = false;
    bool WidenLeft : 1 = false;
    bool IsArc() const { return R > 0; }

    // The box of the edge; an arc's is widened by a unit all round, as rounded cut points may
    // stray a unit off the circle.
    [[gnu::always_inline]] TBox Box() const {
        TBox B{std::min(P.X, Q.X), std::min(P.Y, Q.Y), std::max(P.X, Q.X), std::max(P.Y, Q.Y)};
        if (IsArc()) [[unlikely]]
            WidenArcBox(B);
        return B;
    }
    void WidenArcBox(TBox& B) const {
        if (WidenRight) B.X2 = std::max(B.X2, i64{CX} + R);
        if (WidenLeft) B.X1 = std::min(B.X1, i64{CX} - R);
        --B.X1;
        --B.Y1;
        ++B.X2;
        ++B.Y2;
    }

    TSeg() = default;
    // A straight edge, built in place (most edges are).
    TSeg(const TPt& AP, const TPt& AQ, Byte AOwner) : P(AP), Q(AQ), Owner(AOwner) {}
};
static_assert(sizeof(TSeg) <= 64, "edge records are walked by every pass: keep them small");

struct TContourInfo {
    Integer FirstSeg = 0;
    Integer EndSeg = 0;
    Byte Owner = 0;
    bool LeftInside = false;  // the area lies left of the running direction
};

struct TCut {
    double Param;
    TPt P;
    Integer Seg;
    bool Proper;  // a straight edge of the other boundary crosses there, both inside their ends
};
static_assert(sizeof(TCut) <= 32, "cuts are the largest buffer on crossing-heavy inputs: keep them small");

// A piece of an input edge between two neighbouring cut points. Its flags are bits of one
// word, so that the cutting sets them together and the passes test several in one step.
struct TPiece {
    TPt P, Q;
    Integer Seg = 0;
    Integer Twin = -1;  // the same piece of the other boundary
    Integer Arc = -1;  // pieces of arcs: the place of its sweep in the engine's ArcSweeps
    std::uint16_t Flags = 0;

    enum : std::uint16_t {
        TwinSameDirBit = 1,
        RunStartBit = 2,  // starts where the other boundary passes
        StartOnOtherBit = 4,
        EndOnOtherBit = 8,  // ends where the other boundary passes
        // Only proper crossings (see TCut) pass through the start: the piece lies on the same
        // side of the other area as the piece before it, or (Flip, an odd number of them) on
        // the other side.
        ByCrossingBit = 16,
        FlipBit = 32,
        // Something other than a proper crossing passes through the start (end): only such
        // ends can bound a piece that both boundaries share.
        StartLooseBit = 64,
        EndLooseBit = 128,
        // Its edge's area and side, copied here for the passes that walk only the pieces.
        LeftInsideBit = 256,
        SecondBit = 512,  // of the second area
    };
    bool TwinSameDir() const { return Flags & TwinSameDirBit; }
    bool RunStart() const { return Flags & RunStartBit; }
    bool ByCrossing() const { return Flags & ByCrossingBit; }
    bool Flip() const { return Flags & FlipBit; }
    bool Second() const { return Flags & SecondBit; }
    bool LeftInside() const { return Flags & LeftInsideBit; }
    // 4 Second + 2 LeftInside.
    unsigned AreaAndSide() const {
        static_assert(LeftInsideBit == 256 && SecondBit == 512);
        return (Flags >> 7) & 6u;
    }
    // Both ends lie on the other boundary, where something other than a proper crossing passes.
    bool Shareable() const {
        constexpr std::uint16_t Ends = StartOnOtherBit | EndOnOtherBit | StartLooseBit | EndLooseBit;
        return (Flags & Ends) == Ends;
    }
    void Set(std::uint16_t Bit, bool On) { Flags = static_cast<std::uint16_t>(On ? Flags | Bit : Flags & ~Bit); }

    TPiece() = default;
    TPiece(const TPt& AP, const TPt& AQ, Integer ASeg, Integer AArc, std::uint16_t AFlags)
        : P(AP), Q(AQ), Seg(ASeg), Arc(AArc), Flags(AFlags) {}
};
static_assert(sizeof(TPiece) <= 48, "piece records are walked by every pass: keep them small");

// A piece of the result's boundary, the result lying on its left, with the keys of its ends
// (see TEngine::KeyOf), so that the tracing mostly needs no piece record.
struct TOutEdge {
    std::uint64_t StartKey = 0, EndKey = 0;
    Integer Piece = 0;
    bool Reversed = false;  // runs from the piece's end to its start
    bool Arc = false;  // a piece of an arc
};

// A result edge with its geometry, as a walk collects it.
struct TWalkEdge {
    TPt P, Q;
    i64 CX = 0, CY = 0, R = 0;
    bool Ccw = true;
    double Sweep = 0;
    bool IsArc() const { return R > 0; }
};

// Area between the chord P-Q and the origin plus the circular segment of an arc.
double EdgeArea(const TPt& P, const TPt& Q, i64 R, bool Ccw, double Sweep) {
    double A = 0.5 * (static_cast<double>(P.X) * static_cast<double>(Q.Y) -
                      static_cast<double>(Q.X) * static_cast<double>(P.Y));
    if (R > 0) {
        const double Rd = static_cast<double>(R);
        const double Seg = 0.5 * Rd * Rd * (Sweep - std::sin(Sweep));
        A += Ccw ? Seg : -Seg;
    }
    return A;
}

void BoxOf(TSeg& S) {
    if (S.IsArc()) {
        // Monotone in Y: only the leftmost and rightmost points of the circle can widen it.
        auto Contains = [&S](double Angle) {
            const double Off = S.Ccw ? NormRad(Angle - S.A0) : NormRad(S.A0 - Angle);
            return Off > 0 && Off < S.Sweep;
        };
        S.WidenRight = Contains(0);
        S.WidenLeft = Contains(Pi);
    }
}

class TLoader {
public:
    TLoader(TBuffer<TSeg>& ASegs, TBuffer<TContourInfo>& AContours) : Segs(ASegs), Contours(AContours) {}

    // Adds the area's outlines and answers the union of their edges' boxes (taken as the
    // edges are made, so that the grids need not walk the edges for it).
    TBox AddArea(const TComplexPoly& Area, Byte Owner) {
        TBox Box;
        for (const auto& C : Area.Contours) AddContour(*C, Owner, Box);
        return Box;
    }

private:
    // A straight edge from P to Q (apart) of the outline being added, taken into the
    // outline's box and twice its area so far.
    [[gnu::always_inline]] void TakeLine(const TPt& P, const TPt& Q, Byte Owner, TBox& Box, double& A2) {
        Segs.emplace_back(P, Q, Owner);
        Widen(Box, {std::min(P.X, Q.X), std::min(P.Y, Q.Y), std::max(P.X, Q.X), std::max(P.Y, Q.Y)});
        A2 += static_cast<double>(P.X) * static_cast<double>(Q.Y) - static_cast<double>(Q.X) * static_cast<double>(P.Y);
    }

    // Takes the box B of an edge into the box of an outline (see AddContour).
    static void Widen(TBox& Box, const TBox& B) {
        Box.X1 = std::min(Box.X1, B.X1);
        Box.Y1 = std::min(Box.Y1, B.Y1);
        Box.X2 = std::max(Box.X2, B.X2);
        Box.Y2 = std::max(Box.Y2, B.Y2);
    }

    void AddLine(const TPt& P, const TPt& Q) {
        if (!(P == Q)) TakeLine(P, Q, CurrentOwner, ContourBox, Area2);
    }

    void Push(TSeg& S) {
        S.Owner = CurrentOwner;
        BoxOf(S);
        Segs.push_back(S);
        Widen(ContourBox, S.Box());
        Area2 += 2 * EdgeArea(S.P, S.Q, S.R, S.Ccw, S.Sweep);
    }

    void AddArc(const TPt& P, const TPt& Q, i64 CX, i64 CY, i64 R, bool Ccw, double Sweep) {
        const double A0 = AngleAbout(P, CX, CY);
        // Cut at the top (pi / 2) and bottom (3 pi / 2) of the circle.
        double Offs[2];
        TPt Pts[2];
        Integer N = 0;
        for (const double Crit : {Pi / 2, 3 * Pi / 2}) {
            const double Off = Ccw ? NormRad(Crit - A0) : NormRad(A0 - Crit);
            if (Off > 1e-9 && Off < Sweep - 1e-9) {
                Offs[N] = Off;
                Pts[N] = Crit < Pi ? TPt{CX, CY + R} : TPt{CX, CY - R};
                ++N;
            }
        }
        if (N == 2 && Offs[1] < Offs[0]) {
            std::swap(Offs[0], Offs[1]);
            std::swap(Pts[0], Pts[1]);
        }
        TPt From = P;
        double FromOff = 0;
        for (Integer K = 0; K <= N; ++K) {
            const TPt To = K < N ? Pts[K] : Q;
            const double ToOff = K < N ? Offs[K] : Sweep;
            if (!(From == To)) {
                TSeg S;
                S.P = From;
                S.Q = To;
                S.CX = static_cast<std::int32_t>(CX);
                S.CY = static_cast<std::int32_t>(CY);
                S.R = static_cast<std::int32_t>(R);
                S.Ccw = Ccw;
                S.A0 = AngleAbout(From, CX, CY);
                S.Sweep = ToOff - FromOff;
                const double Mid = S.Ccw ? S.A0 + S.Sweep / 2 : S.A0 - S.Sweep / 2;
                S.RightHalf = std::cos(Mid) > 0;
                Push(S);
            }
            From = To;
            FromOff = ToOff;
        }
    }

    // An arc record from P to Q: its edges, or the chord where its angles are equal.
    void AddArcRecord(const TPolySegment& S, const TPt& P, const TPt& Q) {
        if (!std::isfinite(S.StartAngle) || !std::isfinite(S.EndAngle))
            throw EPolyBoolError("Arc angles of an outline are not finite");
        double Span = std::fmod(S.EndAngle - S.StartAngle, 360.0);
        if (Span <= 0) Span += 360;
        if (std::fabs(S.EndAngle - S.StartAngle) < 1e-9) {
            // Equal angles describe no arc: keep the outline closed by the chord.
            AddLine(P, Q);
            return;
        }
        const double SA = S.StartAngle * Pi / 180, EA = S.EndAngle * Pi / 180;
        const double Rd = S.R;
        const double SX = S.Cx + Rd * std::cos(SA), SY = S.Cy + Rd * std::sin(SA);
        const double EX = S.Cx + Rd * std::cos(EA), EY = S.Cy + Rd * std::sin(EA);
        auto Dist = [](const TPt& A, double X, double Y) {
            return std::hypot(static_cast<double>(A.X) - X, static_cast<double>(A.Y) - Y);
        };
        const bool Ccw = Dist(P, SX, SY) + Dist(Q, EX, EY) <= Dist(P, EX, EY) + Dist(Q, SX, SY);
        double Sweep;
        if (P == Q) {
            if (Span <= 180) return;  // no length
            Sweep = TwoPi;
        } else {
            const double AP = AngleAbout(P, S.Cx, S.Cy), AQ = AngleAbout(Q, S.Cx, S.Cy);
            Sweep = Ccw ? NormRad(AQ - AP) : NormRad(AP - AQ);
            if (Sweep <= 0) Sweep = TwoPi;
        }
        AddArc(P, Q, S.Cx, S.Cy, S.R, Ccw, Sweep);
    }

    void AddContour(const TPolygonContour& C, Byte Owner, TBox& AreaBox) {
        CurrentOwner = Owner;
        TContourInfo Info;
        Info.Owner = Owner;
        Info.FirstSeg = static_cast<Integer>(Segs.size());
        // The outline's box and twice its area so far, kept at hand for its straight edges
        // (most); arc records add theirs through ContourBox and Area2. (The box starts out
        // inverted as far as it goes, so that taking in an edge needs no test for emptiness.)
        TBox Box{std::numeric_limits<i64>::max(), std::numeric_limits<i64>::max(), std::numeric_limits<i64>::min(),
                 std::numeric_limits<i64>::min()};
        double A2 = 0;
        const auto& R = C.Segments;
        for (Integer K = 0; K < C.Count; ++K) {
            const TPolySegment& S = R[K];
            const TPt P{S.Vx, S.Vy};
            const TPt Q{R[K + 1].Vx, R[K + 1].Vy};
            if (S.Kind != PolySegmentArc || S.R <= 0) {
                if (!(P == Q)) TakeLine(P, Q, Owner, Box, A2);
                continue;
            }
            ContourBox = Box;
            Area2 = A2;
            AddArcRecord(S, P, Q);
            Box = ContourBox;
            A2 = Area2;
        }
        Info.EndSeg = static_cast<Integer>(Segs.size());
        if (Info.EndSeg == Info.FirstSeg) return;
        const double Area = A2;
        if (Area == 0) {
            // An outline without area bounds nothing.
            Segs.resize(Info.FirstSeg);
            return;
        }
        Info.LeftInside = Area > 0;  // turned into "left is inside" after the nesting test
        Contours.push_back(Info);
        AreaBox.Add(Box);
    }

    TBuffer<TSeg>& Segs;
    TBuffer<TContourInfo>& Contours;
    Byte CurrentOwner = 0;
    // Twice the signed area of the outline being added and its box so far, for the edges
    // of its arc records (see AddContour).
    double Area2 = 0;
    TBox ContourBox;
};

// The rows and columns of grid cells that an edge's box covers.
struct TCellRange {
    Integer R1, R2, C1, C2;
    bool Level;  // a level line
    bool Long;  // a level line across more than a few cells: listed once for its row
};

// The cell of a scaled coordinate F among cells 0 to Max: monotone in F, and 0 for NaN.
inline Integer ClampedCell(double F, double Max) {
    const double C = F > 0 ? F : 0;
    return static_cast<Integer>(C < Max ? C : Max);
}

// Whether the ray from (X, Y) towards +X crosses the edge: the edge spans Y half-open
// (lower end included) and meets the ray's line right of X. Every inside test goes through
// this one rule, so the grid below answers exactly what a walk over all edges would.
inline bool RayCrossesAt(const TSeg& S, double Y, double& XC) {
    const double YA = static_cast<double>(std::min(S.P.Y, S.Q.Y));
    const double YB = static_cast<double>(std::max(S.P.Y, S.Q.Y));
    if (!(YA <= Y && Y < YB)) return false;
    if (S.IsArc()) {
        const double DY = Y - static_cast<double>(S.CY);
        const double Rd = static_cast<double>(S.R);
        const double H = std::sqrt(std::max(0.0, Rd * Rd - DY * DY));
        XC = S.RightHalf ? static_cast<double>(S.CX) + H : static_cast<double>(S.CX) - H;
    } else {
        XC = static_cast<double>(S.P.X) +
             (Y - static_cast<double>(S.P.Y)) * static_cast<double>(S.Q.X - S.P.X) / static_cast<double>(S.Q.Y - S.P.Y);
    }
    return true;
}

// Even-odd inside tests against the edges of one area, kept in a grid of cells. A test counts
// the crossings of its ray with the edges listed in the cells of its row right of the point,
// each in the cell where the crossing lies. Where many tests are expected, the row is cut
// short: a cell border that no edge of the row reaches (a clean border) has the same parity of
// crossings to its right at every height of the row; those parities are found once by a sweep
// from the right along each row, and a test then counts the crossings only up to the first
// clean border right of the point and adds that border's parity. (Either way the answer is
// the same.)
class TRayIndex {
public:
    // Box is the union of the boxes of edges Begin to End - 1. Without Near the index serves
    // only the inside tests (ForEachNear is not called): the cells then list no level lines.
    // Tests is the number of inside tests expected, which decides whether the parities of the
    // clean borders are worth finding at once (else they are found once the tests have taken
    // a few times as many edges as the grid holds).
    void Build(const TBuffer<TSeg>& ASegs, Integer Begin, Integer End, const TBox& Box, bool Near, std::size_t Tests) {
        Segs = &ASegs;
        Items.clear();
        Start.clear();
        NEdges = End - Begin;
        HasParities = false;
        Walked = 0;
        if (Begin >= End) {
            GY = 0;
            return;
        }
        FirstEdge = Begin;
        const i64 X1 = Box.X1, X2 = Box.X2, Y1 = Box.Y1, Y2 = Box.Y2;
        BoundX1 = X1;
        BoundY1 = Y1;
        BoundX2 = X2;
        BoundY2 = Y2;
        X0 = static_cast<double>(X1 - 1);
        Y0 = static_cast<double>(Y1);
        const double W = static_cast<double>(X2 - X1) + 3, H = static_cast<double>(Y2 - Y1) + 1;
        const double Cells = std::max(1.0, static_cast<double>(End - Begin));
        GX = std::clamp<Integer>(static_cast<Integer>(std::sqrt(Cells * W / H)), 1, 1 << 12);
        GY = std::clamp<Integer>(static_cast<Integer>(Cells / GX), 1, 1 << 12);
        InvCW = GX / W;
        InvCH = GY / H;
        CH = H / GY;
        MaxCol = GX - 1;
        MaxRow = GY - 1;
        const std::size_t NCell = static_cast<std::size_t>(GX) * GY;
        // A test without the parities walks about half a row: they are found here, as the
        // cells are counted, where the tests are expected to walk more cells than the grid
        // has; else once the tests have taken a few times as many edges as there are.
        const bool Parities = Tests >= 2 * static_cast<std::size_t>(GY);
        WalkLimit = 3 * static_cast<std::size_t>(End - Begin);
        if (Parities) StartParities();
        // Counting the cells' edges.
        Start.assign(NCell + 1, 0);
        RowLongStart.assign(static_cast<std::size_t>(GY) + 1, 0);
        Ranges.resize(static_cast<std::size_t>(End - Begin));
        for (Integer K = Begin; K < End; ++K) {
            const TSeg& S = ASegs[K];
            const TBox B = S.Box();
            const Integer R1 = Row(static_cast<double>(B.Y1)), R2 = Row(static_cast<double>(B.Y2));
            const Integer C1 = Col(static_cast<double>(B.X1 - 1)), C2 = Col(static_cast<double>(B.X2 + 1));
            const bool Level = Flat(S), Long = Near && Level && C2 - C1 > LongCells;
            // Whether the cells list the edge (a long level line goes in its row's list).
            const bool Listed = !Long && (Near || !Level);
            Ranges[K - Begin] = {R1, R2, C1, C2, Level, Long};
            if (Long) ++RowLongStart[static_cast<std::size_t>(R1) + 1];
            if (!Listed && !Parities) continue;
            for (Integer R = R1; R <= R2; ++R) {
                const std::size_t Base = static_cast<std::size_t>(R) * GX;
                if (Listed) CountRow(Start.data() + Base + 1, C1, C2);
                if (Parities) MarkRow(S, Base, RowY[R], C1, C2);
            }
        }
        for (std::size_t J = 0; J < NCell; ++J) Start[J + 1] += Start[J];
        Items.resize(Start[NCell]);
        Fill.assign(Start.begin(), Start.end() - 1);
        for (Integer R = 0; R < GY; ++R) RowLongStart[R + 1] += RowLongStart[R];
        RowLong.resize(RowLongStart[GY]);
        // Each cell lists the edges that may cross a ray first, the level lines (which never
        // cross one, though they make the borders they span unclean) after them.
        for (const bool Level : {false, true}) {
            for (Integer K = Begin; K < End; ++K) {
                const TCellRange& G = Ranges[K - Begin];
                if (G.Level != Level) continue;
                if (G.Long) {
                    RowLong[RowLongStart[G.R1]++] = K;
                    continue;
                }
                for (Integer R = G.R1; R <= G.R2; ++R) {
                    Integer* const F = Fill.data() + static_cast<std::size_t>(R) * GX;
                    for (Integer C = G.C1; C <= G.C2; ++C) Items[F[C]++] = K;
                }
            }
            if (!Level) RayEnd.assign(Fill.begin(), Fill.end());
            if (!Near) break;  // level lines are listed only for the near-edge search
        }
        // The fill moved each row's start to the next row's: back by one row. Each row's long
        // lines go by height, so that a query takes only those at its heights.
        for (Integer R = GY; R > 0; --R) RowLongStart[R] = RowLongStart[R - 1];
        RowLongStart[0] = 0;
        RowLongY.resize(RowLong.size());
        for (Integer R = 0; R < GY; ++R) {
            const auto First = RowLong.begin() + RowLongStart[R], Last = RowLong.begin() + RowLongStart[R + 1];
            std::sort(First, Last, [&ASegs](Integer A, Integer B) {
                return ASegs[A].P.Y < ASegs[B].P.Y || (ASegs[A].P.Y == ASegs[B].P.Y && A < B);
            });
        }
        for (std::size_t L = 0; L < RowLong.size(); ++L) RowLongY[L] = ASegs[RowLong[L]].P.Y;
        if (Parities) FinishParities();
    }

    // Counts an edge in cells C1 to C2 (of a row's counts).
    static void CountRow(Integer* Count, Integer C1, Integer C2) {
        // Most edges lie in one or two cells of a row: no loop to set up for them.
        ++Count[C1];
        if (C2 == C1) return;
        ++Count[C2];
        if (C2 - C1 > 1) CountBetween(Count, C1, C2);
    }
    // (Apart, so that the loop's setup stays out of the common path.)
    [[gnu::noinline]] static void CountBetween(Integer* Count, Integer C1, Integer C2) {
        for (Integer C = C1 + 1; C < C2; ++C) ++Count[C];
    }

    // The parities of the clean borders, found after the cells (see Build).
    void FindParities() {
        StartParities();
        for (Integer K = 0; K < NEdges; ++K) {
            const TCellRange& G = Ranges[K];
            for (Integer R = G.R1; R <= G.R2; ++R)
                MarkRow((*Segs)[FirstEdge + K], static_cast<std::size_t>(R) * GX, RowY[R], G.C1, G.C2);
        }
        FinishParities();
    }

    void StartParities() {
        HasParities = true;
        const std::size_t NCell = static_cast<std::size_t>(GX) * GY;
        // Each row's parities are taken at one height inside the row.
        RowY.resize(GY);
        for (Integer R = 0; R < GY; ++R) {
            RowY[R] = Y0 + (R + 0.5) * CH;
            if (Row(RowY[R]) != R) RowY[R] = Y0 + R * CH;
        }
        Reached.assign(NCell, 0);
        Parity.assign(NCell, 0);
    }

    // Marks the borders between cells C1 to C2 of the row from cell Base as reached by edge S
    // (which lies in the cells on both sides), and flips the cell where S crosses the row's
    // height Y.
    [[gnu::always_inline]] void MarkRow(const TSeg& S, std::size_t Base, double Y, Integer C1, Integer C2) {
        // (Most edges lie in one or two cells of a row.)
        if (C2 - C1 == 1)
            Reached[Base + C1] = 1;
        else if (C2 != C1)
            std::memset(Reached.data() + Base + C1, 1, static_cast<std::size_t>(C2 - C1));
        double XC;
        if (RayCrossesAt(S, Y, XC)) Parity[Base + Col(XC)] ^= 1;
    }

    void FinishParities() {
        const std::size_t NCell = static_cast<std::size_t>(GX) * GY;
        // Per cell: the first clean border at or right of the cell, and the parity of the
        // crossings right of the border after the cell (used only where that border is clean).
        NextClean.resize(NCell);
        for (Integer R = 0; R < GY; ++R) {
            const std::size_t Base = static_cast<std::size_t>(R) * GX;
            Byte Odd = 0;
            Integer Clean = GX - 1;  // the border after the last cell is always clean
            for (Integer C = GX - 1; C >= 0; --C) {
                if (!Reached[Base + C]) Clean = C;
                NextClean[Base + C] = Clean;
                const Byte Flips = Parity[Base + C];
                Parity[Base + C] = Odd;
                Odd ^= Flips;
            }
        }
    }

    i64 BoundX1 = 0, BoundY1 = 0, BoundX2 = 0, BoundY2 = 0;  // the union of the edges' boxes

    bool Inside(double X, double Y) {
        if (GY == 0) return false;
        const double FR = (Y - Y0) * InvCH;
        if (!(FR >= 0 && FR < GY)) return false;
        const Integer R = static_cast<Integer>(FR);
        const std::size_t Base = static_cast<std::size_t>(R) * GX;
        const Integer C0 = Col(X);
        if (!HasParities) {
            Walked += static_cast<std::size_t>(Start[Base + GX] - Start[Base + C0]);
            if (Walked <= WalkLimit) return CrossingsOdd(X, Y, Base, C0, GX - 1);
            FindParities();
        }
        const Integer Last = NextClean[Base + C0];
        return Parity[Base + Last] != CrossingsOdd(X, Y, Base, C0, Last);
    }

    // Whether the ray from (X, Y) crosses an odd number of edges in cells C0 to Last of the
    // row from cell Base, each edge counted in the cell where it crosses.
    bool CrossingsOdd(double X, double Y, std::size_t Base, Integer C0, Integer Last) const {
        bool In = false;
        for (Integer C = C0; C <= Last; ++C) {
            for (Integer I = Start[Base + C]; I < RayEnd[Base + C]; ++I) {
                double XC;
                if (RayCrossesAt((*Segs)[Items[I]], Y, XC) && XC > X && Col(XC) == C) In = !In;
            }
        }
        return In;
    }

    // Calls Visit(K) for the edges K whose boxes may meet the box X1..X2 x Y1..Y2 (each edge
    // lies in every cell that its box, widened by a unit left and right, covers, a long level
    // line in its row's list); an edge spanning several of the cells comes once per cell, a
    // long level line once. Nothing when the boxes of all the edges miss the box.
    template <typename TVisit>
    void ForEachNear(i64 X1, i64 Y1, i64 X2, i64 Y2, TVisit&& Visit) const {
        if (GY == 0 || X2 < BoundX1 || X1 > BoundX2 || Y2 < BoundY1 || Y1 > BoundY2) return;
        const Integer R2 = Row(static_cast<double>(Y2)), C1 = Col(static_cast<double>(X1)),
                      C2 = Col(static_cast<double>(X2));
        for (Integer R = Row(static_cast<double>(Y1)); R <= R2; ++R) {
            const std::size_t Base = static_cast<std::size_t>(R) * GX;
            const Integer* I = Items.data() + Start[Base + C1];
            const Integer* E = Items.data() + Start[Base + C2 + 1];
            for (; I != E; ++I) Visit(*I);
            const i64* YF = RowLongY.data() + RowLongStart[R];
            const i64* YL = RowLongY.data() + RowLongStart[R + 1];
            if (YF == YL) continue;
            for (const i64* Y = std::lower_bound(YF, YL, Y1); Y != YL && *Y <= Y2; ++Y)
                Visit(RowLong[static_cast<std::size_t>(Y - RowLongY.data())]);
        }
    }

    // The same test with the edges Begin to End - 1 (one outline) left out.
    bool InsideExcept(double X, double Y, Integer Begin, Integer End) {
        bool In = Inside(X, Y);
        for (Integer K = Begin; K < End; ++K) {
            double XC;
            if (RayCrossesAt((*Segs)[K], Y, XC) && XC > X) In = !In;
        }
        return In;
    }

private:
    static bool Flat(const TSeg& S) { return !S.IsArc() && S.P.Y == S.Q.Y; }

    // Both are monotone in their argument, which the parities rely on.
    Integer Row(double Y) const { return ClampedCell((Y - Y0) * InvCH, MaxRow); }
    Integer Col(double X) const { return ClampedCell((X - X0) * InvCW, MaxCol); }

    const TBuffer<TSeg>* Segs = nullptr;
    Integer FirstEdge = 0, NEdges = 0;
    // Whether the parities are found; else the edges listed in the cells that the tests have
    // walked so far, and how many they may take before the parities are found.
    bool HasParities = false;
    std::size_t Walked = 0, WalkLimit = 0;
    double X0 = 0, Y0 = 0, InvCW = 1, InvCH = 1, CH = 1;
    double MaxCol = 0, MaxRow = 0;  // GX - 1 and GY - 1
    Integer GX = 0, GY = 0;
    TBuffer<Integer> Start;
    TBuffer<Integer> Items;
    // The long level lines by row (only the near-edge search needs them: they never cross a
    // ray); a query of any part of the row meets them all.
    static constexpr Integer LongCells = 4;
    TBuffer<Integer> RowLongStart, RowLong;
    TBuffer<i64> RowLongY;  // their heights
    TBuffer<Byte> Reached;
    TBuffer<Integer> NextClean;
    TBuffer<Byte> Parity;
    TBuffer<Integer> Fill;
    TBuffer<Integer> RayEnd;  // per cell: the end of its edges that are not level lines
    TBuffer<double> RowY;
    TBuffer<TCellRange> Ranges;  // per edge, while building

public:
    std::size_t Bytes() const {
        return (Start.capacity() + Items.capacity() + NextClean.capacity() + Fill.capacity() + RayEnd.capacity() +
                RowLongStart.capacity() + RowLong.capacity() + 2 * RowLongY.capacity()) *
                   sizeof(Integer) +
               Reached.capacity() + Parity.capacity() + RowY.capacity() * sizeof(double) +
               Ranges.capacity() * sizeof(TCellRange);
    }
};

class TEngine {
public:
    // Takes the two areas, forgetting any earlier operation but keeping its buffers.
    void Load(const TComplexPoly& First, const TComplexPoly& Second, TBoolOperation AOp) {
        Op = AOp;
        Truth = 0;
        for (const bool A : {false, true})
            for (const bool B : {false, true}) Truth |= Byte{Apply(Op, A, B)} << (2 * A + B);
        SideTable = 0;
        for (const bool Left : {false, true}) {
            for (const bool Other : {false, true}) {
                // (The sides of the first area left and right, then the second's.)
                const bool Cases[3][4] = {
                    {Left, Other, !Left, Other}, {Other, Left, Other, !Left}, {Left, Other, !Left, !Other}};
                for (unsigned C = 0; C < 3; ++C) {
                    const unsigned Sides = Apply(Cases[C][0], Cases[C][1]) | Apply(Cases[C][2], Cases[C][3]) << 1;
                    SideTable |= Sides << (2 * (4 * C + 2 * Left + Other));
                }
            }
        }
        Segs.clear();
        Contours.clear();
        NFirstCuts = NSecondCuts = 0;
        Pieces.clear();
        ArcSweeps.clear();
        Out.clear();
        // A line record makes at most one edge, an arc up to three (cut at the top and bottom
        // of its circle): room for one edge per record, arcs grow the buffer as needed.
        std::size_t Records = 0;
        for (const TComplexPoly* P : {&First, &Second})
            for (const auto& C : P->Contours) Records += static_cast<std::size_t>(C->Count);
        Segs.reserve(Records);
        TLoader Loader(Segs, Contours);
        Boxes[0] = Loader.AddArea(First, 0);
        NA = static_cast<Integer>(Segs.size());
        Boxes[1] = Loader.AddArea(Second, 1);
    }

    Integer Run(TPolygonContourList& Result, double MinArea) {
        // The second area's grid also finds the candidate pairs for the cutting.
        // Each outline's nesting is tested, and the first piece of each outline of the other
        // area (mostly): about as many inside tests on each grid as there are outlines.
        Rays[0].Build(Segs, 0, NA, Boxes[0], false, Contours.size());
        Rays[1].Build(Segs, NA, static_cast<Integer>(Segs.size()), Boxes[1], true, Contours.size());
        CutCounts.assign(Segs.size() + 1, 0);
        Intersect();
        Nesting();
        MakePieces();
        FindShared();
        CollectResultEdges();
        return Trace(Result, MinArea);
    }

private:
    // ---- Cutting ----

    double ParamOf(const TSeg& S, i64 X, i64 Y) const {
        if (!S.IsArc()) {
            const double DX = static_cast<double>(S.Q.X - S.P.X), DY = static_cast<double>(S.Q.Y - S.P.Y);
            const double T =
                (static_cast<double>(X - S.P.X) * DX + static_cast<double>(Y - S.P.Y) * DY) / (DX * DX + DY * DY);
            return std::clamp(T, 0.0, 1.0);
        }
        const double A = NormRad(std::atan2(static_cast<double>(Y - S.CY), static_cast<double>(X - S.CX)));
        double Off = S.Ccw ? NormRad(A - S.A0) : NormRad(S.A0 - A);
        if (Off > S.Sweep) Off = (Off - S.Sweep < TwoPi - Off) ? S.Sweep : 0;
        return Off;
    }

    // (The point as two coordinates: callers build it a coordinate at a time, and reading it
    // back whole from memory would wait for those writes. Inlined: it runs twice for every
    // crossing, and a call saved and restored a dozen registers each time.)
    [[gnu::always_inline]] void ApplyPoint(Integer I, i64 X, i64 Y, bool Proper = false) {
        TSeg& S = Segs[I];
        if (X == S.P.X && Y == S.P.Y) {
            S.TouchStart = true;
        } else if (X == S.Q.X && Y == S.Q.Y) {
            S.TouchEnd = true;
        } else {
            // Counted per edge as found, so that gathering each edge's cuts reads them once.
            ++CutCounts[static_cast<std::size_t>(I) + 1];
            if (I < NA) {
                // Every pair is tested with its first-area edge in order (Intersect), so these
                // come edge by edge and need no sorting by edge.
                SetCut(NextCut(Cuts, NFirstCuts), S, X, Y, I, Proper);
            } else {
                SetCut(NextCut(SecondCuts, NSecondCuts), S, X, Y, I, Proper);
            }
        }
    }

    // The next entry of a buffer of cuts of which N are taken. (The buffers grow without
    // shrinking: entries past N are left from earlier operations.)
    static TCut& NextCut(TBuffer<TCut>& Buffer, std::size_t& N) {
        if (N == Buffer.size()) [[unlikely]]
            GrowCuts(Buffer);
        return Buffer[N++];
    }
    [[gnu::noinline]] static void GrowCuts(TBuffer<TCut>& Buffer) {
        Buffer.resize(std::max<std::size_t>(256, 2 * Buffer.size()));
    }

    // Field by field, in place (a cut built aside and copied whole would be read back before
    // its parts are written).
    void SetCut(TCut& K, const TSeg& S, i64 X, i64 Y, Integer I, bool Proper) const {
        K.Param = ParamOf(S, X, Y);
        K.P.X = X;
        K.P.Y = Y;
        K.Seg = I;
        K.Proper = Proper;
    }

    void ApplyBoth(Integer A, Integer B, i64 X, i64 Y, bool Proper = false) {
        ApplyPoint(A, X, Y, Proper);
        ApplyPoint(B, X, Y, Proper);
    }

    void OnCollinear(Integer I, const TPt& P) {
        const TSeg& S = Segs[I];
        const i128 DX = S.Q.X - S.P.X, DY = S.Q.Y - S.P.Y;
        const i128 Dot = (P.X - S.P.X) * DX + (P.Y - S.P.Y) * DY;
        if (Dot >= 0 && Dot <= DX * DX + DY * DY) ApplyPoint(I, P.X, P.Y);
    }

    // One coordinate of the point at TN / Den along A (from AStart by DA), which crosses B
    // (from BStart by DB), rounded. Where either edge runs along the other axis the
    // coordinate is that edge's own, and no division is needed.
    static i64 CrossingCoord(i64 AStart, i64 DA, i64 BStart, i64 DB, i128 TN, i128 Den) {
        if (DA == 0) return AStart;
        if (DB == 0) return BStart;
        return AStart + RoundDiv(static_cast<i128>(DA) * TN, Den);
    }

    void LineLine(Integer IA, Integer IB) {
        const TSeg& A = Segs[IA];
        const TSeg& B = Segs[IB];
        const i64 DAX = A.Q.X - A.P.X, DAY = A.Q.Y - A.P.Y;
        const i64 DBX = B.Q.X - B.P.X, DBY = B.Q.Y - B.P.Y;
        const i64 WX = B.P.X - A.P.X, WY = B.P.Y - A.P.Y;
        // Steps below 2^31 both ways (nearly all) make cross products that fit in 64 bits.
        constexpr std::uint64_t Lim = std::uint64_t{1} << 31;
        if (((static_cast<std::uint64_t>(DAX) + Lim) | (static_cast<std::uint64_t>(DAY) + Lim) |
             (static_cast<std::uint64_t>(DBX) + Lim) | (static_cast<std::uint64_t>(DBY) + Lim) |
             (static_cast<std::uint64_t>(WX) + Lim) | (static_cast<std::uint64_t>(WY) + Lim)) < 2 * Lim)
            LineLineIn<i64>(IA, IB, DAX, DAY, DBX, DBY, WX, WY);
        else
            LineLineIn<i128>(IA, IB, DAX, DAY, DBX, DBY, WX, WY);
    }

    template <typename TWide>
    static TWide CrossIn(i64 AX, i64 AY, i64 BX, i64 BY) {
        return static_cast<TWide>(AX) * BY - static_cast<TWide>(AY) * BX;
    }

    template <typename TWide>
    void LineLineIn(Integer IA, Integer IB, i64 DAX, i64 DAY, i64 DBX, i64 DBY, i64 WX, i64 WY) {
        const TSeg& A = Segs[IA];
        const TSeg& B = Segs[IB];
        TWide Den = CrossIn<TWide>(DAX, DAY, DBX, DBY);
        if (Den == 0) {
            if (CrossIn<TWide>(WX, WY, DAX, DAY) != 0) return;  // parallel, apart
            // Overlapping on one line: each is cut where the other ends.
            const TPt AP = A.P, AQ = A.Q, BP = B.P, BQ = B.Q;
            OnCollinear(IA, BP);
            OnCollinear(IA, BQ);
            OnCollinear(IB, AP);
            OnCollinear(IB, AQ);
            return;
        }
        TWide TN = CrossIn<TWide>(WX, WY, DBX, DBY);
        TWide UN = CrossIn<TWide>(WX, WY, DAX, DAY);
        if (Den < 0) {
            Den = -Den;
            TN = -TN;
            UN = -UN;
        }
        if (TN < 0 || TN > Den || UN < 0 || UN > Den) return;
        i64 X, Y;
        bool Proper = false;
        if (TN == 0) {
            X = A.P.X, Y = A.P.Y;
        } else if (TN == Den) {
            X = A.Q.X, Y = A.Q.Y;
        } else if (UN == 0) {
            X = B.P.X, Y = B.P.Y;
        } else if (UN == Den) {
            X = B.Q.X, Y = B.Q.Y;
        } else {
            X = CrossingCoord(A.P.X, DAX, B.P.X, DBX, TN, Den);
            Y = CrossingCoord(A.P.Y, DAY, B.P.Y, DBY, TN, Den);
            Proper = true;
        }
        ApplyBoth(IA, IB, X, Y, Proper);
    }

    static bool OnArc(const TSeg& S, double X, double Y) {
        const double A = AngleAbout(X, Y, S.CX, S.CY);
        const double Off = S.Ccw ? NormRad(A - S.A0) : NormRad(S.A0 - A);
        const double Tol = 1.5 / static_cast<double>(S.R);
        return Off <= S.Sweep + Tol || Off >= TwoPi - Tol;
    }

    // The rounded point, moved onto an end of either edge when within one unit of it.
    static TPt Snap(double X, double Y, const TSeg& A, const TSeg& B, bool& Snapped) {
        const TPt P{RoundReal(X), RoundReal(Y)};
        Snapped = true;
        for (const TPt* E : {&A.P, &A.Q, &B.P, &B.Q}) {
            if (std::llabs(E->X - P.X) <= 1 && std::llabs(E->Y - P.Y) <= 1) return *E;
        }
        Snapped = false;
        return P;
    }

    void ApplyFound(Integer IA, Integer IB, const TRealPoint* Found, Integer N) {
        TPt Done[2];
        Integer NDone = 0;
        for (Integer K = 0; K < N; ++K) {
            bool Snapped;
            const TPt P = Snap(Found[K].X, Found[K].Y, Segs[IA], Segs[IB], Snapped);
            if (NDone == 1 && Done[0] == P) continue;
            Done[NDone++] = P;
            ApplyBoth(IA, IB, P.X, P.Y);
        }
    }

    void LineArc(Integer IL, Integer IC) {
        const TSeg& L = Segs[IL];
        const TSeg& C = Segs[IC];
        const double DX = static_cast<double>(L.Q.X - L.P.X), DY = static_cast<double>(L.Q.Y - L.P.Y);
        const double FX = static_cast<double>(L.P.X - C.CX), FY = static_cast<double>(L.P.Y - C.CY);
        const double Rd = static_cast<double>(C.R);
        const double A = DX * DX + DY * DY;
        const double Len = std::sqrt(A);
        // Distance of the centre from the line.
        const double Dist = std::fabs(DX * FY - DY * FX) / Len;
        if (Dist > Rd + 1) return;
        const double TM = -(FX * DX + FY * DY) / A;  // foot of the perpendicular
        const double H = std::sqrt(std::max(0.0, Rd * Rd - Dist * Dist)) / Len;
        double Ts[2];
        Integer NT = 0;
        if (H * Len < 0.5) {
            Ts[NT++] = TM;
        } else {
            Ts[NT++] = TM - H;
            Ts[NT++] = TM + H;
        }
        const double TolT = 1.0 / Len;
        TRealPoint Found[2];
        Integer N = 0;
        for (Integer K = 0; K < NT; ++K) {
            const double T = Ts[K];
            if (T < -TolT || T > 1 + TolT) continue;
            const double X = static_cast<double>(L.P.X) + T * DX, Y = static_cast<double>(L.P.Y) + T * DY;
            if (!OnArc(C, X, Y)) continue;
            bool Snapped;
            Snap(X, Y, L, C, Snapped);
            if (!Snapped && (T < 0 || T > 1)) continue;
            Found[N++] = {X, Y};
        }
        ApplyFound(IL, IC, Found, N);
    }

    void ArcArc(Integer IA, Integer IB) {
        const TSeg& A = Segs[IA];
        const TSeg& B = Segs[IB];
        if (A.CX == B.CX && A.CY == B.CY) {
            if (A.R != B.R) return;  // concentric
            // One circle: each is cut where the other ends.
            const TPt AP = A.P, AQ = A.Q, BP = B.P, BQ = B.Q;
            if (OnArc(A, static_cast<double>(BP.X), static_cast<double>(BP.Y))) ApplyPoint(IA, BP.X, BP.Y);
            if (OnArc(A, static_cast<double>(BQ.X), static_cast<double>(BQ.Y))) ApplyPoint(IA, BQ.X, BQ.Y);
            if (OnArc(B, static_cast<double>(AP.X), static_cast<double>(AP.Y))) ApplyPoint(IB, AP.X, AP.Y);
            if (OnArc(B, static_cast<double>(AQ.X), static_cast<double>(AQ.Y))) ApplyPoint(IB, AQ.X, AQ.Y);
            return;
        }
        const double DX = static_cast<double>(i64{B.CX} - A.CX), DY = static_cast<double>(i64{B.CY} - A.CY);
        const double D = std::hypot(DX, DY);
        const double R1 = static_cast<double>(A.R), R2 = static_cast<double>(B.R);
        if (D > R1 + R2 + 1 || D < std::fabs(R1 - R2) - 1) return;
        const double AL = (D * D + R1 * R1 - R2 * R2) / (2 * D);
        const double H = std::sqrt(std::max(0.0, R1 * R1 - AL * AL));
        const double UX = DX / D, UY = DY / D;
        const double MX = static_cast<double>(A.CX) + AL * UX, MY = static_cast<double>(A.CY) + AL * UY;
        TRealPoint Cand[2] = {{MX - H * UY, MY + H * UX}, {MX + H * UY, MY - H * UX}};
        const Integer NC = H < 0.5 ? 1 : 2;
        TRealPoint Found[2];
        Integer N = 0;
        for (Integer K = 0; K < NC; ++K) {
            if (OnArc(A, Cand[K].X, Cand[K].Y) && OnArc(B, Cand[K].X, Cand[K].Y)) Found[N++] = Cand[K];
        }
        ApplyFound(IA, IB, Found, N);
    }

    void IntersectPair(Integer IA, Integer IB) {
        const bool AArc = Segs[IA].IsArc(), BArc = Segs[IB].IsArc();
        if (!AArc && !BArc)
            LineLine(IA, IB);
        else if (!AArc)
            LineArc(IA, IB);
        else if (!BArc)
            LineArc(IB, IA);
        else
            ArcArc(IA, IB);
    }

    // Every edge of the first area against the edges of the second whose boxes meet its own,
    // found through the second area's ray grid, whose cells cover the edges' boxes. A pair
    // met in several cells is tested once: the stamp holds the last edge of the first area
    // that each edge of the second was met with.
    void Intersect() {
        const Integer N = static_cast<Integer>(Segs.size());
        const Integer NB = N - NA;
        if (NA == 0 || NB == 0) return;
        // The second area's boxes and stamps side by side, apart from the larger edge records:
        // most candidates end at the stamp or the box test.
        TBuffer<TNear>& Near = GridStamp;
        Near.resize(static_cast<std::size_t>(NB));
        for (Integer IB = NA; IB < N; ++IB) {
            const TSeg& B = Segs[IB];
            const TBox Box = B.Box();
            Near[static_cast<std::size_t>(IB - NA)] = {Box.X1, Box.Y1, Box.X2, Box.Y2, -1};
        }
        for (Integer IA = 0; IA < NA; ++IA) {
            const TBox AB = Segs[IA].Box();
            Rays[1].ForEachNear(AB.X1, AB.Y1, AB.X2, AB.Y2, [&](Integer IB) {
                TNear& B = Near[static_cast<std::size_t>(IB - NA)];
                if (B.Stamp == IA) return;
                B.Stamp = IA;
                if (B.BX2 < AB.X1 || B.BX1 > AB.X2 || B.BY2 < AB.Y1 || B.BY1 > AB.Y2) return;
                IntersectPair(IA, IB);
            });
        }
    }

    // ---- Pieces ----

    // Sorts the cuts from First to Last as a few stretches in order (a stretch in reverse
    // order is turned round first), merged one after the other; any other order is sorted
    // outright. Cuts that compare equal are alike in every use, so their order does not
    // matter.
    template <typename TIt, typename TLess>
    void MergeRuns(TIt First, TIt Last, TLess Less) {
        constexpr int MaxRuns = 6;
        TIt Ends[MaxRuns];
        int NRuns = 0;
        for (TIt I = First; I != Last;) {
            if (NRuns == MaxRuns) {
                std::sort(First, Last, Less);
                return;
            }
            TIt E = I + 1;
            if (E != Last && Less(*E, *I)) {
                while (E != Last && Less(*E, *(E - 1))) ++E;
                std::reverse(I, E);
            } else {
                while (E != Last && !Less(*E, *(E - 1))) ++E;
            }
            Ends[NRuns++] = E;
            I = E;
        }
        TBuffer<TCut>& Spare = CutSpare;
        for (int R = 1; R < NRuns; ++R) {
            const TIt Mid = Ends[R - 1], End = Ends[R];
            if (!Less(*Mid, *(Mid - 1))) continue;
            Spare.assign(First, Mid);
            auto A = Spare.begin();
            const auto AEnd = Spare.end();
            TIt B = Mid, Out = First;
            while (A != AEnd && B != End) *Out++ = Less(*B, *A) ? *B++ : *A++;
            std::copy(A, AEnd, Out);
        }
    }

    void MakePieces() {
        SharedKeys.clear();
        // The cutting walks the first area's edges in order, so their cuts come edge by edge;
        // the second area's go after them, to their edges by counting, so that each edge's
        // cuts lie together for the sort and the walk below. Ties are broken by the point, so
        // the pieces do not depend on the order in which the pairs were found.
        const std::size_t NSeg = Segs.size();
        TBuffer<Integer>& CutStart = CutCounts;  // counted as the cuts were found
        for (std::size_t J = 0; J < NSeg; ++J) CutStart[J + 1] += CutStart[J];
        const std::size_t NCuts = NFirstCuts + NSecondCuts;
        {
            TBuffer<Integer>& Fill = CutFill;
            Fill.assign(CutStart.begin(), CutStart.end() - 1);
            if (Cuts.size() < NCuts) Cuts.resize(NCuts);
            for (std::size_t K = 0; K < NSecondCuts; ++K) {
                const TCut& Cut = SecondCuts[K];
                Cuts[static_cast<std::size_t>(Fill[Cut.Seg]++)] = Cut;
            }
        }
        // Each edge's cuts are put in order along it just before its pieces are made, while
        // they are at hand.
        auto SortCuts = [this, &CutStart](std::size_t J) {
            if (CutStart[J + 1] - CutStart[J] < 2) return;
            auto CutLess = [](const TCut& A, const TCut& B) {
                if (A.Param != B.Param) return A.Param < B.Param;
                return PointLess(A.P, B.P);
            };
            const auto First = Cuts.begin() + CutStart[J], Last = Cuts.begin() + CutStart[J + 1];
            // The pairs are met along one of the two edges, so the cuts often come in order
            // or in reverse order.
            if (std::is_sorted(First, Last, CutLess)) return;
            if (std::adjacent_find(First, Last, [&](const TCut& A, const TCut& B) { return !CutLess(B, A); }) == Last) {
                std::reverse(First, Last);
                return;
            }
            // Longer runs are mostly a few stretches in order or in reverse order (one per
            // outline of the other area that the edge meets): those are merged.
            if (Last - First > 8) {
                MergeRuns(First, Last, CutLess);
                return;
            }
            // Short runs (most) are sorted by insertion.
            for (auto I = First + 1; I != Last; ++I) {
                if (!CutLess(*I, *(I - 1))) continue;
                const TCut Moving = *I;
                auto J = I;
                do {
                    *J = *(J - 1);
                    --J;
                } while (J != First && CutLess(Moving, *(J - 1)));
                *J = Moving;
            }
        };
        Pieces.reserve(Segs.size() + NCuts);
        for (const TContourInfo& Info : Contours) {
            // The flags that every piece of the outline has.
            const std::uint16_t Always =
                (Info.Owner != 0 ? TPiece::SecondBit : 0) | (Info.LeftInside ? TPiece::LeftInsideBit : 0);
            bool PrevTouchEnd = Segs[Info.EndSeg - 1].TouchEnd;  // of the edge before
            for (Integer I = Info.FirstSeg; I < Info.EndSeg; ++I) {
                const TSeg& S = Segs[I];
                const bool OnOther = S.TouchStart || PrevTouchEnd;
                PrevTouchEnd = S.TouchEnd;
                const bool EndOn = S.TouchEnd || Segs[I + 1 == Info.EndSeg ? Info.FirstSeg : I + 1].TouchStart;
                // The flags of the next piece's start (RunStart, StartOnOther, StartLoose, Flip).
                std::uint16_t Start = OnOther ? TPiece::RunStartBit | TPiece::StartOnOtherBit | TPiece::StartLooseBit
                                      : I == Info.FirstSeg ? TPiece::RunStartBit
                                                           : 0;
                const std::uint16_t EndFlags = EndOn ? TPiece::EndOnOtherBit | TPiece::EndLooseBit : 0;
                std::size_t C = static_cast<std::size_t>(CutStart[I]);
                const std::size_t CEnd = static_cast<std::size_t>(CutStart[I + 1]);
                if (C == CEnd) {
                    // An edge that nothing cuts (most): one piece, the whole edge.
                    Integer Arc = -1;
                    if (S.IsArc()) {
                        Arc = static_cast<Integer>(ArcSweeps.size());
                        ArcSweeps.push_back(std::max(0.0, S.Sweep));
                    }
                    const TPiece& P =
                        Pieces.emplace_back(S.P, S.Q, I, Arc, static_cast<std::uint16_t>(Always | Start | EndFlags));
                    if (P.Shareable()) SharedKeys.push_back({KeyOf(P), static_cast<Integer>(Pieces.size() - 1)});
                    continue;
                }
                TPt From = S.P;
                double FromParam = 0;
                const std::size_t SegFirstPiece = Pieces.size();
                bool Emitted = false;  // a piece of the edge is made
                SortCuts(static_cast<std::size_t>(I));
                auto Emit = [&](const TPt& To, double ToParam, std::uint16_t End) {
                    Integer Arc = -1;
                    if (S.IsArc()) {
                        Arc = static_cast<Integer>(ArcSweeps.size());
                        ArcSweeps.push_back(std::max(0.0, ToParam - FromParam));
                    }
                    const bool ByCrossing = Emitted && !(Start & TPiece::StartLooseBit);
                    Pieces.emplace_back(
                        From, To, I, Arc,
                        static_cast<std::uint16_t>(Always | Start | End | (ByCrossing ? TPiece::ByCrossingBit : 0)));
                    From = To;
                    FromParam = ToParam;
                    Emitted = true;
                };
                for (; C < CEnd; ++C) {
                    const TCut& K = Cuts[C];
                    if (K.P == From) {
                        // Another cut at the point just reached (or at the edge's start).
                        Start ^= K.Proper ? TPiece::FlipBit : 0;
                        Start |= K.Proper ? 0 : TPiece::StartLooseBit;
                        if (Emitted) Pieces.back().Set(TPiece::EndLooseBit, Start & TPiece::StartLooseBit);
                        continue;
                    }
                    Emit(K.P, K.Param, K.Proper ? TPiece::EndOnOtherBit : TPiece::EndOnOtherBit | TPiece::EndLooseBit);
                    // Later pieces start at a cut.
                    Start = TPiece::RunStartBit | TPiece::StartOnOtherBit |
                            (K.Proper ? TPiece::FlipBit : TPiece::StartLooseBit);
                }
                if (!(From == S.Q)) Emit(S.Q, S.IsArc() ? S.Sweep : 1.0, EndFlags);
                // The edge's pieces are final here: those that both boundaries may share are
                // noted while they are at hand.
                for (std::size_t K = SegFirstPiece, End = Pieces.size(); K < End; ++K) {
                    const TPiece& P = Pieces[K];
                    if (P.Shareable()) SharedKeys.push_back({KeyOf(P), static_cast<Integer>(K)});
                }
            }
        }
    }

    struct TKey {
        i64 CX, CY, R, X1, Y1, X2, Y2;
        auto operator<=>(const TKey&) const = default;
    };

    TKey KeyOf(const TPiece& P) const {
        const TSeg& S = Segs[P.Seg];
        if (!S.IsArc()) {
            const TPt& A = PointLess(P.P, P.Q) ? P.P : P.Q;
            const TPt& B = PointLess(P.P, P.Q) ? P.Q : P.P;
            return {0, 0, 0, A.X, A.Y, B.X, B.Y};
        }
        const TPt& A = S.Ccw ? P.P : P.Q;
        const TPt& B = S.Ccw ? P.Q : P.P;
        return {S.CX, S.CY, S.R, A.X, A.Y, B.X, B.Y};
    }

    // Pieces lying on both boundaries are paired; only pieces with both ends on the other
    // boundary, where something other than a proper crossing passes, can be (MakePieces
    // notes them).
    void FindShared() {
        TBuffer<std::pair<TKey, Integer>>& Keys = SharedKeys;
        std::sort(Keys.begin(), Keys.end());
        for (std::size_t G = 0; G < Keys.size();) {
            std::size_t E = G + 1;
            while (E < Keys.size() && Keys[E].first == Keys[G].first) ++E;
            if (E - G >= 2) {
                Integer First = -1, Second = -1;
                for (std::size_t K = G; K < E; ++K) {
                    const Integer I = Keys[K].second;
                    if (Segs[Pieces[I].Seg].Owner == 0) {
                        if (First < 0) First = I;
                    } else if (Second < 0) {
                        Second = I;
                    }
                }
                if (First >= 0 && Second >= 0) {
                    TPiece& A = Pieces[First];
                    TPiece& B = Pieces[Second];
                    A.Twin = Second;
                    B.Twin = First;
                    A.Set(TPiece::TwinSameDirBit, A.P == B.P);
                    B.Set(TPiece::TwinSameDirBit, A.P == B.P);
                }
            }
            G = E;
        }
    }

    // ---- Classification ----

    // Only a piece of an arc has a sweep (its Arc index), so a sweep above 0 means an arc.
    double SweepOf(const TPiece& P) const { return P.Arc < 0 ? 0.0 : ArcSweeps[static_cast<std::size_t>(P.Arc)]; }

    // A point inside the part of edge Seg from From to To (of the sweep Sweep on an arc).
    TRealPoint TestPoint(const TPt& From, const TPt& To, Integer Seg, double Sweep) const {
        const TSeg& S = Segs[Seg];
        if (Sweep > 0 && S.IsArc()) {
            const double A = AngleAbout(From, S.CX, S.CY) + (S.Ccw ? Sweep / 2 : -Sweep / 2);
            const double Rd = static_cast<double>(S.R);
            return {static_cast<double>(S.CX) + Rd * std::cos(A), static_cast<double>(S.CY) + Rd * std::sin(A)};
        }
        return {0.5 * static_cast<double>(From.X + To.X), 0.5 * static_cast<double>(From.Y + To.Y)};
    }
    TRealPoint TestPoint(const TPiece& P) const { return TestPoint(P.P, P.Q, P.Seg, SweepOf(P)); }

    // An outline bounds its area on its left when it runs counter-clockwise and lies inside
    // an even number of the area's other outlines (an outer boundary), or runs clockwise
    // inside an odd number (a hole).
    void Nesting() {
        for (Integer C = 0; C < static_cast<Integer>(Contours.size()); ++C) {
            TContourInfo& Info = Contours[C];
            const TSeg& S = Segs[Info.FirstSeg];
            const TRealPoint T = TestPoint(S.P, S.Q, Info.FirstSeg, S.Sweep);
            const bool Odd = Rays[Info.Owner].InsideExcept(T.X, T.Y, Info.FirstSeg, Info.EndSeg);
            Info.LeftInside = Info.LeftInside != Odd;
        }
    }

    static bool Apply(TBoolOperation Op, bool A, bool B) {
        switch (Op) {
            case boUnion: return A || B;
            case boIntersection: return A && B;
            case boDifference: return A && !B;
            case boXor: return A != B;
        }
        return false;
    }
    // The operation's answer for sides in (A, B), from its table (see Load).
    bool Apply(bool A, bool B) const { return (Truth >> (2 * A + B)) & 1; }

    // A value in [0, 4) that grows with the direction's angle from +X counter-clockwise;
    // exact for directions that are multiples of each other.
    static double PseudoAngle(i64 DX, i64 DY) {
        const double X = static_cast<double>(DX), Y = static_cast<double>(DY);
        const double R = Y / (std::fabs(X) + std::fabs(Y));
        if (X < 0) return 2 - R;
        if (Y < 0) return 4 + R;
        return R;
    }

    // The heading when leaving From towards To along the edge, as a pseudo-angle; an arc
    // leaves along its tangent.
    static double Heading(const TPt& From, const TPt& To, const TSeg& S, bool Ccw) {
        if (!S.IsArc()) return PseudoAngle(To.X - From.X, To.Y - From.Y);
        const i64 RX = From.X - S.CX, RY = From.Y - S.CY;
        return Ccw ? PseudoAngle(-RY, RX) : PseudoAngle(RY, -RX);
    }

    void CollectResultEdges() {
        {
            // The union of both areas' edge boxes (an empty area has none); cut points lie
            // within a unit of their edges' boxes, and the margin keeps them apart.
            const bool HasA = NA > 0, HasB = static_cast<Integer>(Segs.size()) > NA;
            const TRayIndex& F = HasA ? Rays[0] : Rays[1];
            const TRayIndex& G = HasB ? Rays[1] : Rays[0];
            constexpr i64 Margin = 64, Span = (i64{1} << 32) - 2 * Margin;
            KeyX0 = std::min(F.BoundX1, G.BoundX1) - Margin;
            KeyY0 = std::min(F.BoundY1, G.BoundY1) - Margin;
            ExactKeys = (HasA || HasB) && std::max(F.BoundX2, G.BoundX2) - KeyX0 < Span &&
                        std::max(F.BoundY2, G.BoundY2) - KeyY0 < Span;
        }
        // A piece's relation to the other area can change only where the other boundary
        // passes, so one test serves every piece up to the next such point. The first piece
        // of every outline is a run start, so no outline inherits the test of the one before.
        bool Current = false;
        bool Need = true;
        for (std::size_t K = 0, NPieces = Pieces.size(); K < NPieces; ++K) {
            const TPiece& P = Pieces[K];
            if (P.Twin >= 0) {
                Need = true;
            } else if (!Need && P.ByCrossing()) {
                // Crossing the other boundary properly changes sides; nothing else passes there.
                Current = Current != P.Flip();
            } else if (Need || P.RunStart()) {
                const TRealPoint T = TestPoint(P);
                Current = Rays[P.Second() ? 0 : 1].Inside(T.X, T.Y);
                Need = false;
            }
            const bool Inside = Current;  // in the other area (pieces that are not shared)
            unsigned Case;
            if (P.Twin >= 0) {
                if (P.Second()) continue;  // the pair is taken once, from the first area
                const bool TwinLeft = Pieces[P.Twin].LeftInside();
                Case = SharedCase + 2 * P.LeftInside() + (P.TwinSameDir() == TwinLeft);
            } else {
                static_assert(FirstCase == 0 && SecondCase == 4);
                Case = P.AreaAndSide() + Inside;
            }
            const unsigned Sides = (SideTable >> (2 * Case)) & 3;
            if (Sides == 0 || Sides == 3) continue;
            const bool RL = Sides & 1;
            const TPt& From = RL ? P.P : P.Q;
            const TPt& To = RL ? P.Q : P.P;
            Out.push_back({KeyOf(From), KeyOf(To), static_cast<Integer>(K), !RL, SweepOf(P) > 0});
        }
    }

    // ---- Tracing ----

    // A start point in the hash table: the last edge leaving it (-1: a free slot) and the
    // point's key (see KeyOf), so that a probe needs no edge record.
    struct __attribute__((packed)) TSlot {
        std::uint64_t KeyBits = 0;  // 12 bytes (the key unaligned): the table is fetched at random
        Integer Head = -1;
        std::uint64_t Key() const { return KeyBits; }
    };
    static_assert(sizeof(TSlot) == 12);

    const TPt& StartOf(Integer K) const {
        const TPiece& P = Pieces[Out[K].Piece];
        return Out[K].Reversed ? P.Q : P.P;
    }
    const TPt& EndOf(Integer K) const {
        const TPiece& P = Pieces[Out[K].Piece];
        return Out[K].Reversed ? P.P : P.Q;
    }

    // The heading of result edge K when leaving its start, or (Backwards) when leaving its
    // end back along the edge. Only edges at points that several edges leave need them.
    double HeadingOf(Integer K, bool Backwards) const {
        const TOutEdge& O = Out[K];
        if (ExactKeys && !O.Arc) {
            const TPt From = PointOfKey(Backwards ? O.EndKey : O.StartKey);
            const TPt To = PointOfKey(Backwards ? O.StartKey : O.EndKey);
            return PseudoAngle(To.X - From.X, To.Y - From.Y);
        }
        const TPiece& P = Pieces[O.Piece];
        const TSeg& S = Segs[P.Seg];
        const bool Arc = SweepOf(P) > 0 && S.IsArc();
        const bool Ccw = Arc && (O.Reversed ? !S.Ccw : S.Ccw);
        const TSeg& G = Arc ? S : LineSeg;
        return Backwards ? Heading(EndOf(K), StartOf(K), G, !Ccw) : Heading(StartOf(K), EndOf(K), G, Ccw);
    }

    // Whether result edge C starts where result edge I ends.
    bool StartsAtEnd(Integer C, Integer I) const {
        return Out[C].StartKey == Out[I].EndKey && (ExactKeys || StartOf(C) == EndOf(I));
    }

    TPt PointOfKey(std::uint64_t Key) const {
        return {KeyX0 + static_cast<i64>(Key >> 32), KeyY0 + static_cast<i64>(Key & 0xFFFFFFFFu)};
    }

    // Result edge K as the walk takes it, written into E (a fresh record) field by field:
    // an edge built aside and copied whole would be read back before its parts are written.
    void SetWalkEdge(Integer K, TWalkEdge& E) const {
        const TOutEdge& O = Out[K];
        if (ExactKeys && !O.Arc) {
            E.P.X = KeyX0 + static_cast<i64>(O.StartKey >> 32);
            E.P.Y = KeyY0 + static_cast<i64>(O.StartKey & 0xFFFFFFFFu);
            E.Q.X = KeyX0 + static_cast<i64>(O.EndKey >> 32);
            E.Q.Y = KeyY0 + static_cast<i64>(O.EndKey & 0xFFFFFFFFu);
            return;
        }
        const TPiece& P = Pieces[O.Piece];
        const TSeg& S = Segs[P.Seg];
        E.P = O.Reversed ? P.Q : P.P;
        E.Q = O.Reversed ? P.P : P.Q;
        const double Sweep = SweepOf(P);
        if (Sweep > 0 && S.IsArc()) {
            E.CX = S.CX;
            E.CY = S.CY;
            E.R = S.R;
            E.Ccw = O.Reversed ? !S.Ccw : S.Ccw;
            E.Sweep = Sweep;
        }
    }

    // The next edge leaving the end of edge I: the first one clockwise from the way back, so
    // that regions touching at a vertex stay separate outlines.
    Integer NextEdge(Integer I, Integer StartEdge) const {
        // The edges leaving the end of I, as GroupEdges found them: one edge, or a group.
        const Integer After = EndHead[I];
        if (After == -1) return -1;
        if (After >= 0) return After == StartEdge || !Used[After] ? After : -1;
        const Integer G = -2 - After;
        const std::pair<double, Integer>* Lo = Members.data() + GroupStart[G];
        const Integer N = GroupStart[G + 1] - GroupStart[G];
        // Largest heading below the way back, else the largest of all.
        const double Back = HeadingOf(I, true);
        Integer Pick = N - 1;
        if (N == 2) {
            // (Most groups: the two edges leaving a crossing.) The first only when it alone
            // lies below the way back.
            Pick = Lo[0].first < Back && !(Lo[1].first < Back) ? 0 : 1;
        } else {
            for (Integer K = N - 1; K >= 0; --K) {
                if (Lo[K].first < Back) {
                    Pick = K;
                    break;
                }
            }
        }
        const Integer Ideal = Lo[Pick].second;
        if (Ideal == StartEdge || !Used[Ideal]) return Ideal;
        for (Integer Step = 1; Step < N; ++Step) {
            const Integer K = Lo[(Pick - Step + N) % N].second;
            if (!Used[K] || K == StartEdge) return K;
        }
        return -1;
    }

    // The point itself, packed as its offsets from the corner of all the edges' boxes when
    // the boxes span less than 2^32 units both ways (always, but for arcs reaching beyond the
    // coordinate range); else a hash of it, which then needs the point compared too.
    std::uint64_t KeyOf(const TPt& P) const {
        if (ExactKeys)
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(P.X - KeyX0)) << 32 |
                   static_cast<std::uint32_t>(P.Y - KeyY0);
        std::uint64_t H = static_cast<std::uint64_t>(P.X) * 0x9E3779B97F4A7C15ull;
        H ^= static_cast<std::uint64_t>(P.Y) + 0x7F4A7C159E3779B9ull + (H << 6) + (H >> 2);
        return H;
    }

    static std::size_t SlotOf(std::uint64_t Key) {
        Key *= 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(Key ^ (Key >> 29));
    }

    // Whether slot S holds the start point of result edge K (of key Key).
    bool Holds(const TSlot& S, std::uint64_t Key, Integer K) const {
        return S.Key() == Key && (ExactKeys || StartOf(S.Head) == StartOf(K));
    }

    // The slot of the point where result edge K ends, null when no result edge starts there.
    // (First: the slot where its key's probe starts.)
    const TSlot* FindEnd(Integer K, std::size_t First) const {
        const std::uint64_t Key = Out[K].EndKey;
        for (std::size_t I = First;; I = (I + 1) & Mask) {
            const TSlot& S = Table[I];
            if (S.Head < 0) return nullptr;
            if (S.Key() == Key && (ExactKeys || StartOf(S.Head) == EndOf(K))) return &S;
        }
    }

    // The start points of all result edges in a hash table; the edges leaving a point that
    // more of them leave form a group, ordered by heading (then by index).
    void GroupEdges() {
        const Integer NOut = static_cast<Integer>(Out.size());
        std::size_t Size = 16;
        while (Size < Out.size() + Out.size() / 2) Size *= 2;
        Mask = Size - 1;
        // A free slot has the head -1: every byte 0xFF.
        Table.resize(Size);
        std::memset(static_cast<void*>(Table.data()), 0xFF, Size * sizeof(TSlot));
        NextSame.resize(Out.size());  // each edge's entry is set before it is read
        Group.resize(Out.size());  // likewise
        MultiSlots.clear();
        // The slots are spread over the whole table: each one is fetched a few edges ahead,
        // its place kept for when the edge comes.
        constexpr Integer Ahead = 8;
        std::size_t Ring[Ahead];
        for (Integer K = 0; K < std::min(Ahead, NOut); ++K) Ring[K] = SlotOf(Out[K].StartKey) & Mask;
        for (Integer K = 0; K < NOut; ++K) {
            std::size_t I = Ring[K % Ahead];
            if (K + Ahead < NOut) {
                const std::size_t Later = SlotOf(Out[K + Ahead].StartKey) & Mask;
                __builtin_prefetch(&Table[Later], 1);
                Ring[K % Ahead] = Later;
            }
            const std::uint64_t Key = Out[K].StartKey;
            while (Table[I].Head >= 0 && !Holds(Table[I], Key, K)) I = (I + 1) & Mask;
            TSlot& S = Table[I];
            // The groups are numbered in the order in which their points gain a second edge.
            if (S.Head < 0) {
                S.KeyBits = Key;
                Group[K] = -1;
            } else if (NextSame[S.Head] < 0) {
                Group[K] = Group[S.Head] = static_cast<Integer>(MultiSlots.size());
                MultiSlots.push_back(static_cast<Integer>(I));
            } else {
                Group[K] = Group[S.Head];
            }
            NextSame[K] = S.Head;
            S.Head = K;
        }
        // The edges leaving each result edge's end, looked up at once so that the table's
        // slots can be fetched ahead; not where the next result edge starts there (taken
        // without the table). Where several edges leave an edge's end, the walk wants their
        // group: noted in place of the edge (as -2 - group), so that each step of the walk
        // reads one entry.
        EndHead.resize(Out.size());
        const auto After = [this](Integer Head) { return Group[Head] >= 0 ? -2 - Group[Head] : Head; };
        for (Integer K = 0; K < std::min(Ahead, NOut); ++K) Ring[K] = SlotOf(Out[K].EndKey) & Mask;
        for (Integer K = 0; K < NOut; ++K) {
            const std::size_t First = Ring[K % Ahead];
            if (K + Ahead < NOut) Ring[K % Ahead] = SlotOf(Out[K + Ahead].EndKey) & Mask;
            if (K + 1 < NOut && StartsAtEnd(K + 1, K)) {
                EndHead[K] = After(K + 1);
                continue;
            }
            if (K + Ahead < NOut) __builtin_prefetch(&Table[Ring[K % Ahead]]);
            const TSlot* Slot = FindEnd(K, First);
            EndHead[K] = Slot == nullptr ? -1 : After(Slot->Head);
        }
        GroupStart.assign(1, 0);
        Members.clear();
        // The slots and then their first edges are fetched ahead, as in the table's filling.
        const std::size_t NMulti = MultiSlots.size();
        for (std::size_t M = 0; M < NMulti; ++M) {
            if (M + 2 * Ahead < NMulti) __builtin_prefetch(&Table[static_cast<std::size_t>(MultiSlots[M + 2 * Ahead])]);
            if (M + Ahead < NMulti) {
                const Integer H = Table[static_cast<std::size_t>(MultiSlots[M + Ahead])].Head;
                __builtin_prefetch(&NextSame[H]);
                __builtin_prefetch(&Out[H]);
            }
            const TSlot& S = Table[static_cast<std::size_t>(MultiSlots[M])];
            const std::size_t First = Members.size();
            for (Integer K = S.Head; K >= 0; K = NextSame[K]) Members.push_back({HeadingOf(K, false), K});
            // Most groups are the two edges leaving a crossing.
            if (Members.size() - First == 2) {
                if (Members[First + 1] < Members[First]) std::swap(Members[First], Members[First + 1]);
            } else {
                std::sort(Members.begin() + static_cast<std::ptrdiff_t>(First), Members.end());
            }
            GroupStart.push_back(static_cast<Integer>(Members.size()));
        }
        Used.assign(Out.size(), 0);
    }

    // Whether the straight edge from P to Q runs on from A (ending at P) in A's direction.
    static bool ContinuesStraight(const TWalkEdge& A, const TPt& P, const TPt& Q) {
        return !A.IsArc() && SameDirection(A.Q.X - A.P.X, A.Q.Y - A.P.Y, Q.X - P.X, Q.Y - P.Y);
    }

    static bool SameDirection(i64 AX, i64 AY, i64 BX, i64 BY) {
        // Steps below 2^30 both ways (nearly all) are compared in 64 bits.
        constexpr std::uint64_t Lim = std::uint64_t{1} << 30;
        if (((static_cast<std::uint64_t>(AX) + Lim) | (static_cast<std::uint64_t>(AY) + Lim) |
             (static_cast<std::uint64_t>(BX) + Lim) | (static_cast<std::uint64_t>(BY) + Lim)) < 2 * Lim)
            return AX * BY == AY * BX && AX * BX + AY * BY > 0;
        const i128 C = static_cast<i128>(AX) * BY - static_cast<i128>(AY) * BX;
        const i128 D = static_cast<i128>(AX) * BX + static_cast<i128>(AY) * BY;
        return C == 0 && D > 0;
    }

    static bool Mergeable(const TWalkEdge& A, const TWalkEdge& B) {
        if (A.IsArc() != B.IsArc()) return false;
        if (!A.IsArc()) return SameDirection(A.Q.X - A.P.X, A.Q.Y - A.P.Y, B.Q.X - B.P.X, B.Q.Y - B.P.Y);
        return A.CX == B.CX && A.CY == B.CY && A.R == B.R && A.Ccw == B.Ccw && A.Sweep + B.Sweep < TwoPi - 1e-6;
    }

    static void MergeInto(TWalkEdge& A, const TWalkEdge& B) {
        A.Q = B.Q;
        A.Sweep += B.Sweep;
    }

    Integer Trace(TPolygonContourList& Result, double MinArea) {
        GroupEdges();
        // The outlines are made into a buffer of the engine's own and appended to Result at
        // once, in their order.
        NewOutlines.clear();
        OrderKeys.clear();
        Integer Made = 0;
        Walk.clear();
        const Integer NOut = static_cast<Integer>(Out.size());
        for (Integer StartEdge = 0; StartEdge < NOut; ++StartEdge) {
            if (Used[StartEdge]) continue;
            Walk.clear();
            Integer I = StartEdge;
            bool Closed = false;
            while (true) {
                Used[I] = 1;
                if (const TOutEdge& O = Out[I]; ExactKeys && !O.Arc) {
                    // A straight edge from its keys: it extends the edge before when that runs
                    // on in the same direction, else it is added.
                    const TPt P = PointOfKey(O.StartKey), Q = PointOfKey(O.EndKey);
                    if (!Walk.empty() && ContinuesStraight(Walk.back(), P, Q)) {
                        Walk.back().Q = Q;
                    } else {
                        TWalkEdge& E = Walk.emplace_back();
                        E.P = P;
                        E.Q = Q;
                    }
                } else {
                    TWalkEdge& E = Walk.emplace_back();
                    SetWalkEdge(I, E);
                    if (const std::size_t NW = Walk.size(); NW > 1 && Mergeable(Walk[NW - 2], E)) {
                        MergeInto(Walk[NW - 2], E);
                        Walk.pop_back();
                    }
                }
                const Integer Next = NextEdge(I, StartEdge);
                if (Next < 0) break;
                if (Next == StartEdge) {
                    Closed = StartsAtEnd(StartEdge, I);
                    break;
                }
                if (Used[Next]) break;
                I = Next;
            }
            if (!Closed) continue;  // a broken chain bounds nothing
            while (Walk.size() > 2 && Mergeable(Walk.back(), Walk.front())) {
                TWalkEdge Last = Walk.back();
                Walk.pop_back();
                MergeInto(Last, Walk.front());
                Walk.front() = Last;
            }
            if (Walk.size() < 2) continue;
            // Each outline starts at its lowest vertex (least X, then least Y).
            std::size_t Low = 0;
            for (std::size_t K = 1; K < Walk.size(); ++K)
                if (PointLess(Walk[K].P, Walk[Low].P)) Low = K;
            // The edges from there on, read round the walk rather than moved.
            const std::size_t NW = Walk.size();
            const auto At = [&](std::size_t K) -> const TWalkEdge& {
                return Walk[K < NW - Low ? K + Low : K - (NW - Low)];
            };
            double Area = 0;
            for (std::size_t K = 0; K < NW; ++K) {
                const TWalkEdge& E = At(K);
                Area += EdgeArea(E.P, E.Q, E.R, E.Ccw, E.Sweep);
            }
            if (std::fabs(Area) <= MinArea || Area == 0) continue;
            auto C = std::make_unique<TPolygonContour>();
            C->Count = static_cast<Integer>(Walk.size());
            C->Segments.resize(Walk.size() + 1);
            for (std::size_t K = 0; K < Walk.size(); ++K) {
                const TWalkEdge& E = At(K);
                TPolySegment& R = C->Segments[K];
                R.Vx = static_cast<Coord>(E.P.X);
                R.Vy = static_cast<Coord>(E.P.Y);
                if (E.IsArc()) {
                    R.Kind = PolySegmentArc;
                    R.Cx = static_cast<Coord>(E.CX);
                    R.Cy = static_cast<Coord>(E.CY);
                    R.R = static_cast<Integer>(E.R);
                    double A1 = AngleAbout(E.P, E.CX, E.CY) * 180 / Pi;
                    double A2 = AngleAbout(E.Q, E.CX, E.CY) * 180 / Pi;
                    R.StartAngle = E.Ccw ? A1 : A2;
                    R.EndAngle = E.Ccw ? A2 : A1;
                }
            }
            C->Segments[Walk.size()].Vx = C->Segments[0].Vx;
            C->Segments[Walk.size()].Vy = C->Segments[0].Vy;
            OrderKeys.push_back({C->Segments[0].Vx, C->Segments[0].Vy, NewOutlines.size()});
            NewOutlines.push_back(std::move(C));
            ++Made;
        }
        // The outlines in the order of their lowest vertices (ties in the order made), sorted
        // by keys taken as they were made rather than through the outlines.
        TBuffer<TOrderKey>& Keys = OrderKeys;
        SortOrderKeys();
        // (Room grows at least twofold, so that a caller appending the results of many
        // operations to one list does not move it each time.)
        if (const std::size_t Need = Result.size() + Keys.size(); Need > Result.capacity())
            Result.reserve(std::max(Need, 2 * Result.capacity()));
        for (const TOrderKey& K : Keys) Result.push_back(std::move(NewOutlines[K.Index]));
        NewOutlines.clear();
        return Made;
    }

    struct TOrderKey {
        Coord X, Y;
        std::size_t Index;
        auto operator<=>(const TOrderKey&) const = default;
    };

    // Puts OrderKeys in order. They come in the order of Index, so a stable sort by the
    // point gives the same order as comparing all three: many are sorted by digits of 11 bits
    // of one number per point (its offsets from the least X and Y, X above Y), from the lowest,
    // passing over the digits that all keys share. The numbers are packed once, beside their
    // keys' places, and moved with them from pass to pass.
    void SortOrderKeys() {
        TBuffer<TOrderKey>& Keys = OrderKeys;
        if (Keys.size() < 256) {
            std::sort(Keys.begin(), Keys.end());
            return;
        }
        Coord MinX = Keys[0].X, MaxX = MinX, MinY = Keys[0].Y, MaxY = MinY;
        for (const TOrderKey& K : Keys) {
            MinX = std::min(MinX, K.X);
            MaxX = std::max(MaxX, K.X);
            MinY = std::min(MinY, K.Y);
            MaxY = std::max(MaxY, K.Y);
        }
        const int BitsY = std::bit_width(static_cast<std::uint64_t>(i64{MaxY} - MinY));
        const auto Packed = [MinX, MinY, BitsY](const TOrderKey& K) {
            return static_cast<std::uint64_t>(i64{K.X} - MinX) << BitsY | static_cast<std::uint64_t>(i64{K.Y} - MinY);
        };
        constexpr int DigitBits = 11, Digits = (64 + DigitBits - 1) / DigitBits, Buckets = 1 << DigitBits;
        const int Used = (std::bit_width(Packed({MaxX, MaxY, 0})) + DigitBits - 1) / DigitBits;
        const std::size_t N = Keys.size();
        TBuffer<TPackedKey>& From = PackedKeys;
        TBuffer<TPackedKey>& To = PackedSpare;
        From.resize(N);
        To.resize(N);
        std::uint32_t Counts[Digits][Buckets];
        std::memset(Counts, 0, sizeof(std::uint32_t) * Buckets * static_cast<std::size_t>(Used));
        for (std::size_t K = 0; K < N; ++K) {
            const std::uint64_t V = Packed(Keys[K]);
            From[K] = {V, K};
            for (int B = 0; B < Used; ++B) ++Counts[B][(V >> (DigitBits * B)) & (Buckets - 1)];
        }
        bool Moved = false;
        for (int B = 0; B < Used; ++B) {
            const int Shift = DigitBits * B;
            std::uint32_t* Count = Counts[B];
            if (Count[(From[0].Value >> Shift) & (Buckets - 1)] == N) continue;
            std::uint32_t Sum = 0;
            for (int D = 0; D < Buckets; ++D) {
                std::uint32_t& C = Count[D];
                const std::uint32_t Here = C;
                C = Sum;
                Sum += Here;
            }
            for (const TPackedKey& K : From) To[Count[(K.Value >> Shift) & (Buckets - 1)]++] = K;
            From.swap(To);
            Moved = true;
        }
        if (!Moved) return;
        TBuffer<TOrderKey>& Spare = OrderSpare;
        Spare.resize(N);
        for (std::size_t K = 0; K < N; ++K) Spare[K] = Keys[From[K].Place];
        Keys.swap(Spare);
    }

    struct TPackedKey {
        std::uint64_t Value;  // the point, packed
        std::size_t Place;  // in OrderKeys
    };

    TBoolOperation Op = boUnion;
    Byte Truth = 0;  // bit 2 A + B: the operation's answer for sides in A and B
    // Whether the result lies on a piece's left (bit 0) and on its right (bit 1), for each
    // case in 2 bits from bit 2 (Case + 2 LeftInside + Other). The case is a piece of the first
    // area (FirstCase) or of the second (SecondCase), Other whether it lies in the other area;
    // or a piece both share (SharedCase), Other whether the second area lies on its left.
    static constexpr unsigned FirstCase = 0, SecondCase = 4, SharedCase = 8;
    std::uint32_t SideTable = 0;
    TBuffer<TOrderKey> OrderKeys, OrderSpare;  // Trace
    TBuffer<TPackedKey> PackedKeys, PackedSpare;  // SortOrderKeys
    TPolygonContourList NewOutlines;  // Trace
    // Buffers kept from one operation to the next unless they grew large (see Trim).
    TBuffer<TSeg> Segs;
    TBuffer<TContourInfo> Contours;
    Integer NA = 0;
    TBuffer<TPiece> Pieces;
    TBuffer<double> ArcSweeps;  // of the pieces of arcs
    TRayIndex Rays[2];
    TBox Boxes[2];  // of each area's edges (Load)
    TBuffer<TOutEdge> Out;
    // Intersect: an edge of the second area's box, and the last edge of the first area it was
    // met with.
    struct TNear {
        i64 BX1, BY1, BX2, BY2;
        Integer Stamp;
    };
    TBuffer<TNear> GridStamp;
    TBuffer<std::pair<TKey, Integer>> SharedKeys;  // MakePieces, FindShared
    TBuffer<Integer> NextSame;  // GroupEdges
    TBuffer<TWalkEdge> Walk;  // Trace

    TBuffer<TSlot> Table;  // start points of the result edges, open addressing
    std::size_t Mask = 0;
    i64 KeyX0 = 0, KeyY0 = 0;  // KeyOf
    bool ExactKeys = false;
    TBuffer<Integer> MultiSlots;  // the slots of points that several edges leave
    TBuffer<Integer> Group;  // per result edge: its group, -1 when it alone leaves its start
    // Per result edge: the edge leaving its end, -2 - its group where several leave there,
    // -1 where none does.
    TBuffer<Integer> EndHead;
    TBuffer<Byte> Used;  // per result edge: taken by a walk
    TBuffer<Integer> CutCounts, CutFill;  // ApplyPoint and MakePieces
    // Of the first area's edges (the first NFirstCuts); MakePieces adds the second area's.
    // Entries past those are left from earlier operations, so that the buffer is not cleared
    // and filled again on each: that is safe, as every pass reads only the first NFirstCuts +
    // NSecondCuts entries, each written by this operation (the first area's by
    // ApplyPoint, the rest moved in by MakePieces, which makes room for them).
    TBuffer<TCut> Cuts;
    std::size_t NFirstCuts = 0;
    TBuffer<TCut> SecondCuts;  // of the second area's edges, as found (the first NSecondCuts)
    std::size_t NSecondCuts = 0;
    TBuffer<TCut> CutSpare;  // MergeRuns
    TBuffer<Integer> GroupStart;  // per group: its first place in Members
    TBuffer<std::pair<double, Integer>> Members;  // the edges of each group by heading, with it
    TSeg LineSeg;  // stands for every straight edge in Heading

    template <typename T>
    static std::size_t BytesOf(const TBuffer<T>& V) {
        return V.capacity() * sizeof(T);
    }

public:
    // Frees the buffers when together they hold more than Limit bytes, so that one large
    // operation does not pin its memory; smaller ones stay for the next operation.
    void Trim(std::size_t Limit) {
        const std::size_t Bytes =
            BytesOf(Segs) + BytesOf(Contours) + BytesOf(Cuts) + BytesOf(Pieces) + BytesOf(ArcSweeps) + BytesOf(Out) +
            BytesOf(GridStamp) + BytesOf(SharedKeys) + BytesOf(NextSame) + BytesOf(Walk) + BytesOf(Table) +
            BytesOf(Group) + BytesOf(GroupStart) + BytesOf(Members) + BytesOf(OrderSpare) + BytesOf(PackedKeys) +
            BytesOf(PackedSpare) + BytesOf(MultiSlots) + BytesOf(EndHead) + BytesOf(Used) + BytesOf(OrderKeys) +
            NewOutlines.capacity() * sizeof(NewOutlines[0]) + BytesOf(CutCounts) + BytesOf(CutFill) +
            BytesOf(SecondCuts) + BytesOf(CutSpare) + Rays[0].Bytes() + Rays[1].Bytes();
        if (Bytes <= Limit) return;
        *this = TEngine();
    }
};

}  // namespace
}  // namespace polybool

// ---------------------------------------------------------------------------------------------

namespace polybool {
namespace {

// Outline blocks are cut one after the other from chunks of 16 KB, so that the outlines of an
// operation lie together in memory as they are made, as fresh memory would; a chunk is handed
// back (or kept for the thread's next chunks) once every block cut from it is freed. Blocks
// above 2 KB (outlines of 50 vertices and more) come from the heap.
constexpr std::size_t ChunkBytes = std::size_t{1} << 14, MaxChunkBlock = 2048, BlockAlign = 16;
constexpr std::size_t KeptChunks = 256;  // per thread (4 MB), for its next chunks

#if defined(__SANITIZE_ADDRESS__)
// Unused and freed parts of a chunk are poisoned, with a gap after each block, so that
// overruns and use after free are still caught.
constexpr std::size_t BlockGap = 16;
void Poison(void* P, std::size_t N) { __asan_poison_memory_region(P, N); }
void Unpoison(void* P, std::size_t N) { __asan_unpoison_memory_region(P, N); }
#else
constexpr std::size_t BlockGap = 0;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

// At the start of each chunk. Live starts at Unretired and falls by one for each block freed,
// from any thread; when the chunk stops being its thread's current one, it falls by
// Unretired less the blocks cut. So it reaches 0 just when the chunk is retired and all its
// blocks are freed, whichever happens last, and whoever brings it there hands it back.
struct alignas(BlockAlign) TChunk {
    std::atomic<std::int64_t> Live;
};
constexpr std::int64_t Unretired = std::int64_t{1} << 40;
constexpr std::size_t FirstBlock = (sizeof(TChunk) + BlockAlign - 1) / BlockAlign * BlockAlign;

TChunk* ChunkOf(void* Block) {
    return reinterpret_cast<TChunk*>(reinterpret_cast<std::uintptr_t>(Block) & ~(std::uintptr_t{ChunkBytes} - 1));
}

void DropChunk(TChunk* C) {
    C->~TChunk();
    Unpoison(C, ChunkBytes);
    ::operator delete (static_cast<void*>(C), std::align_val_t{ChunkBytes});
}

// Plain data, so that it stays readable after the thread's objects are destroyed.
struct TChunkCursor {
    TChunk* Current;
    std::size_t Used;  // bytes of Current cut so far
    std::int64_t Blocks;  // blocks cut from Current
    TChunk* Kept[KeptChunks];
    std::size_t NKept;
    bool Watched;  // the thread's TCursorEnd is in place
    bool Closed;  // the thread is ending: each block gets a chunk of its own
};
thread_local TChunkCursor Cursor{};

// Retires the current chunk (it is dropped once its last block is freed, or now).
void Retire(TChunkCursor& T) {
    if (T.Current == nullptr) return;
    TChunk* C = T.Current;
    T.Current = nullptr;
    if (C->Live.fetch_sub(Unretired - T.Blocks, std::memory_order_acq_rel) == Unretired - T.Blocks) DropChunk(C);
}

struct TCursorEnd {
    ~TCursorEnd() {
        Retire(Cursor);
        for (std::size_t K = 0; K < Cursor.NKept; ++K) DropChunk(Cursor.Kept[K]);
        Cursor.NKept = 0;
        Cursor.Closed = true;
    }
};

// Puts the thread's TCursorEnd in place before the thread first holds a chunk.
void Watch(TChunkCursor& T) {
    if (T.Watched) return;
    static thread_local TCursorEnd End;
    (void)End;
    T.Watched = true;
}

TChunk* NewChunk(TChunkCursor& T) {
    Watch(T);
    void* P = T.NKept > 0 ? T.Kept[--T.NKept] : ::operator new (ChunkBytes, std::align_val_t{ChunkBytes});
    TChunk* C = new (P) TChunk{Unretired};
    Poison(static_cast<char*>(P) + FirstBlock, ChunkBytes - FirstBlock);
    return C;
}

}  // namespace

void* TakeOutlineBlock(std::size_t Bytes) {
    if (Bytes > MaxChunkBlock) return ::operator new(Bytes);
    const std::size_t Size = (std::max<std::size_t>(Bytes, 1) + BlockGap + BlockAlign - 1) / BlockAlign * BlockAlign;
    TChunkCursor& T = Cursor;
    if (T.Closed) {
        // A block made after the thread's objects are gone: a chunk of its own, retired at once.
        TChunk* C = NewChunk(T);
        C->Live.store(1, std::memory_order_relaxed);
        void* B = reinterpret_cast<char*>(C) + FirstBlock;
        Unpoison(B, Bytes);
        return B;
    }
    if (T.Current == nullptr || T.Used + Size > ChunkBytes) {
        Retire(T);
        T.Current = NewChunk(T);
        T.Used = FirstBlock;
        T.Blocks = 0;
    }
    void* B = reinterpret_cast<char*>(T.Current) + T.Used;
    T.Used += Size;
    ++T.Blocks;
    Unpoison(B, Bytes);
    return B;
}

void GiveOutlineBlock(void* Block, std::size_t Bytes) noexcept {
    if (Block == nullptr) return;
    if (Bytes > MaxChunkBlock) {
        ::operator delete(Block, Bytes);
        return;
    }
    Poison(Block, std::max<std::size_t>(Bytes, 1));
    TChunk* C = ChunkOf(Block);
    if (C->Live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The chunk's last block: kept for the thread's next chunks while there is room.
    TChunkCursor& T = Cursor;
    if (!T.Closed && T.NKept < KeptChunks) {
        Watch(T);
        C->~TChunk();
        T.Kept[T.NKept++] = C;
        return;
    }
    DropChunk(C);
}

}  // namespace polybool

void TComplexPoly::AddContour(std::span<const TPolySegment> Segs, Integer Count) {
    if (Count < 0 || static_cast<std::size_t>(Count) >= Segs.size())
        throw EPolySegmentError("Outline count outside its records");
    if (Count < 1) return;
    auto C = std::make_unique<TPolygonContour>();
    C->Count = Count;
    C->Segments.assign(Segs.begin(), Segs.begin() + Count + 1);
    Contours.push_back(std::move(C));
}

Integer PolygonBoolean(const TComplexPoly& First, const TComplexPoly& Second, TBoolOperation Operation,
                       TPolygonContourList& Result, double MinArea) {
    if (Operation < boUnion || Operation > boXor)
        throw EPolyBoolError("Unknown Boolean operation " + std::to_string(static_cast<int>(Operation)));
    // One engine per thread, so that repeated operations reuse its buffers.
    static thread_local polybool::TEngine Engine;
    struct TTrimmer {
        ~TTrimmer() { Engine.Trim(std::size_t{128} << 20); }
    } Trimmer;
    Engine.Load(First, Second, Operation);
    return Engine.Run(Result, MinArea);
}

double ContourArea(std::span<const TPolySegment> Segs, Integer Count) {
    if (Count < 0 || static_cast<std::size_t>(Count) >= Segs.size())
        throw EPolySegmentError("Outline count outside its records");
    double A = 0;
    for (Integer K = 0; K < Count; ++K) {
        const TPolySegment& S = Segs[K];
        const TPolySegment& N = Segs[K + 1];
        A += 0.5 * (static_cast<double>(S.Vx) * N.Vy - static_cast<double>(N.Vx) * S.Vy);
        if (S.Kind != PolySegmentArc || S.R <= 0 || std::fabs(S.EndAngle - S.StartAngle) < 1e-9) continue;
        double Span = std::fmod(S.EndAngle - S.StartAngle, 360.0);
        if (Span <= 0) Span += 360;
        if (S.Vx == N.Vx && S.Vy == N.Vy && Span <= 180) continue;
        double Phi = Span * polybool::Pi / 180;
        const double SA = S.StartAngle * polybool::Pi / 180;
        const double SX = S.Cx + S.R * std::cos(SA), SY = S.Cy + S.R * std::sin(SA);
        const double EA = S.EndAngle * polybool::Pi / 180;
        const double EX = S.Cx + S.R * std::cos(EA), EY = S.Cy + S.R * std::sin(EA);
        const bool Ccw = std::hypot(S.Vx - SX, S.Vy - SY) + std::hypot(N.Vx - EX, N.Vy - EY) <=
                         std::hypot(S.Vx - EX, S.Vy - EY) + std::hypot(N.Vx - SX, N.Vy - SY);
        if (S.Vx != N.Vx || S.Vy != N.Vy) {
            // The sweep between the vertices themselves, as the Boolean operations see it.
            const double AP = std::atan2(double(S.Vy) - S.Cy, double(S.Vx) - S.Cx);
            const double AQ = std::atan2(double(N.Vy) - S.Cy, double(N.Vx) - S.Cx);
            Phi = std::fmod(Ccw ? AQ - AP : AP - AQ, 2 * polybool::Pi);
            if (Phi <= 0) Phi += 2 * polybool::Pi;
        }
        const double Seg = 0.5 * static_cast<double>(S.R) * S.R * (Phi - std::sin(Phi));
        A += Ccw ? Seg : -Seg;
    }
    return A;
}

double ContourListArea(const TPolygonContourList& List) {
    double A = 0;
    for (const auto& C : List) A += ContourArea(C->Segments, C->Count);
    return A;
}

TBoolOperation BoolOperationFromName(std::string_view Name) {
    const std::string N = platform::Trim(Name);
    if (platform::SameText(N, "Intersection")) return boIntersection;
    if (platform::SameText(N, "Difference")) return boDifference;
    if (platform::SameText(N, "Xor")) return boXor;
    return boUnion;
}

}  // namespace trazelle
