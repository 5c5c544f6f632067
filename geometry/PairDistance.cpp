#include "geometry/PairDistance.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/primitives/ExactCast.h"
#include "model/primitives/Padobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace trazelle {

namespace {

using I64 = std::int64_t;

bool IsKeepOutOrMulti(Integer L) { return L == eKeepOutLayer || L == eMultiLayer; }

// The kind behind an object id. The id is set by each constructor, but a primitive of another
// class may carry the id of a kind it is not (test doubles, damaged objects): those are
// refused rather than read as the kind.
template <class T>
[[gnu::always_inline]] inline const T* As(const TPrimitive* P, TObjectId Id) {
    if (!P || P->ObjectId != Id) return nullptr;
    return ExactlyOrCast<T>(P);
}
const TRectangularPrimitive* AsRect(const TPrimitive* P) {
    if (!P || (P->ObjectId != eFillObject && P->ObjectId != eTextObject)) return nullptr;
    const std::type_info& Type = typeid(*P);
    if (&Type == &typeid(TFill)) return static_cast<const TFill*>(P);
    if (&Type == &typeid(TText)) return static_cast<const TText*>(P);
    return dynamic_cast<const TRectangularPrimitive*>(P);
}

// The pair as (kind A, kind B) in either order; false when it is not such a pair.
template <class TA, class TB>
bool Order(const TPrimitive* P1, const TPrimitive* P2, TObjectId IdA, TObjectId IdB, const TA*& A, const TB*& B) {
    A = As<TA>(P1, IdA);
    B = As<TB>(P2, IdB);
    if (A && B) return true;
    A = As<TA>(P2, IdA);
    B = As<TB>(P1, IdB);
    return A && B;
}

template <class TA>
bool OrderWithRect(const TPrimitive* P1, const TPrimitive* P2, TObjectId IdA, const TA*& A,
                   const TRectangularPrimitive*& R) {
    A = As<TA>(P1, IdA);
    R = AsRect(P2);
    if (A && R) return true;
    A = As<TA>(P2, IdA);
    R = AsRect(P1);
    return A && R;
}

// The measured geometry less the half widths, never below 0.
Integer Clearance(Integer Geometry, Coord Width1, Coord Width2 = 0) {
    const I64 D = static_cast<I64>(Geometry) - Width1 / 2 - Width2 / 2;
    if (D <= 0) return 0;
    return D > NoDistance ? NoDistance : static_cast<Integer>(D);
}

TIntArc IntArcOf(const TArc& A) {
    TIntArc R;
    R.StartAngle = A.StartAngle;
    R.EndAngle = A.EndAngle;
    R.Radius = A.Radius;
    R.CX = A.XCenter;
    R.CY = A.YCenter;
    R.StartX = A.StartX;
    R.StartY = A.StartY;
    R.EndX = A.EndX;
    R.EndY = A.EndY;
    return R;
}

// A fill or text as an axis-aligned rectangle (rotations 0, 90, 180, 270) or as its four
// turned corners.
struct TFillShape {
    bool IsQuad = false;
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    TIntQuad Quad{};
};

// The turned corners of the fills measured last, by their fields: a pad's substitutes are
// measured against several others in turn, and every measurement asks for the corners again.
struct TQuadCacheEntry {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::uint64_t Rotation = 0;
    bool Valid = false;
    TIntQuad Quad{};
};
thread_local TQuadCacheEntry QuadCache[64];

// The turned corners as TRectangularPrimitive::GetCorners(0) works them out. The offsets of
// the corners from the centre depend only on the sizes and the rotation, which the parts of one
// pad share (an octagon's four squares, its two bars at one turn), so the last ones are kept
// and the trigonometry is done once for them.
struct TTurnOffsets {
    double W = -1, H = -1, Rotation = 0;
    TTurnedCornerOffsets Offsets;
};
thread_local TTurnOffsets LastTurn[2];

TIntQuad CornersOfTurned(const TRectangularPrimitive& F) {
    const double W = std::fabs(double(F.X2) - double(F.X1)), H = std::fabs(double(F.Y2) - double(F.Y1));
    if (H == 0 || F.Rotation == 0) return F.GetCorners(0);
    TTurnOffsets* T = nullptr;
    for (TTurnOffsets& E : LastTurn)
        if (E.W == W && E.H == H && E.Rotation == F.Rotation) T = &E;
    if (!T) {
        LastTurn[1] = LastTurn[0];
        T = &LastTurn[0];
        *T = {W, H, F.Rotation, TurnedCornerOffsets(W, H, F.Rotation)};
    }
    const double CX = static_cast<Coord>((static_cast<I64>(F.X1) + F.X2) / 2);
    const double CY = static_cast<Coord>((static_cast<I64>(F.Y1) + F.Y2) / 2);
    return {TurnedCorner(CX, CY, T->Offsets, 1), TurnedCorner(CX, CY, T->Offsets, 2),
            TurnedCorner(CX, CY, T->Offsets, 3), TurnedCorner(CX, CY, T->Offsets, 4)};
}

TIntQuad TurnedCorners(const TRectangularPrimitive& F) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &F.Rotation, sizeof Bits);
    const std::uint64_t Hash = (static_cast<std::uint64_t>(static_cast<Cardinal>(F.X1)) * 0x9E3779B97F4A7C15ull) ^
                               (static_cast<std::uint64_t>(static_cast<Cardinal>(F.Y1)) * 0xC2B2AE3D27D4EB4Full) ^
                               (static_cast<std::uint64_t>(static_cast<Cardinal>(F.X2)) * 0x165667B19E3779F9ull) ^
                               (static_cast<std::uint64_t>(static_cast<Cardinal>(F.Y2)) * 0x27D4EB2F165667C5ull) ^ Bits;
    TQuadCacheEntry& E = QuadCache[(Hash * 0x9E3779B97F4A7C15ull) >> 58];
    if (!E.Valid || E.X1 != F.X1 || E.Y1 != F.Y1 || E.X2 != F.X2 || E.Y2 != F.Y2 || E.Rotation != Bits) {
        E.X1 = F.X1, E.Y1 = F.Y1, E.X2 = F.X2, E.Y2 = F.Y2, E.Rotation = Bits;
        E.Valid = true;
        E.Quad = CornersOfTurned(F);
    }
    return E.Quad;
}

TFillShape FillShapeOf(const TRectangularPrimitive& F) {
    TFillShape S;
    const double R = F.Rotation;
    if (R == 0 || R == 180) {
        S.X1 = F.X1, S.Y1 = F.Y1, S.X2 = F.X2, S.Y2 = F.Y2;
    } else if (R == 90 || R == 270) {
        // The rectangle turned about its centre.
        const Coord CX = F.X2 / 2 + F.X1 / 2, CY = F.Y2 / 2 + F.Y1 / 2;
        const Coord HW = static_cast<Coord>(std::min<I64>(std::abs(static_cast<I64>(F.X2) - F.X1) / 2, MaxCoord));
        const Coord HH = static_cast<Coord>(std::min<I64>(std::abs(static_cast<I64>(F.Y2) - F.Y1) / 2, MaxCoord));
        S.X1 = CX - HH, S.Y1 = CY - HW, S.X2 = CX + HH, S.Y2 = CY + HW;
    } else {
        S.IsQuad = true;
        S.Quad = TurnedCorners(F);
    }
    return S;
}

// The shape as four corners (a rectangle's in cyclic order).
TIntQuad QuadOf(const TFillShape& S) {
    return S.IsQuad ? S.Quad : TIntQuad{TPoint{S.X1, S.Y1}, TPoint{S.X1, S.Y2}, TPoint{S.X2, S.Y2}, TPoint{S.X2, S.Y1}};
}

// The distance of two fill shapes; Apart, when given, holds bounds made for their quads.
Integer FillShapesDistance(const TFillShape& SA, const TFillShape& SB, const TQuadPairBounds* Apart = nullptr) {
    if (!SA.IsQuad && !SB.IsQuad)
        return Clearance(IntRectRectDistance(SA.X1, SA.Y1, SA.X2, SA.Y2, SB.X1, SB.Y1, SB.X2, SB.Y2), 0);
    if (Apart) return Clearance(IntQuadQuadDistance(QuadOf(SA), QuadOf(SB), Apart), 0);
    return Clearance(IntQuadQuadDistance(QuadOf(SA), QuadOf(SB)), 0);
}

// ---- the table ----

constexpr Integer TableSize = 17;
using TTable = std::array<std::array<TDistanceFunction, TableSize + 1>, TableSize + 1>;  // index 0 unused

constexpr TTable MakeDistanceFunctionTable() {
    TTable T{};
    const TObjectId Arc = eArcObject, Pad = ePadObject, Via = eViaObject, Track = eTrackObject, Fill = eFillObject;
    T[Arc][Arc] = ArcArcDistance;
    T[Arc][Via] = T[Via][Arc] = ArcViaDistance;
    T[Arc][Track] = T[Track][Arc] = ArcTrackDistance;
    T[Arc][Fill] = T[Fill][Arc] = ArcFillDistance;
    T[Via][Via] = ViaViaDistance;
    T[Via][Track] = T[Track][Via] = ViaTrackDistance;
    T[Via][Fill] = T[Fill][Via] = ViaFillDistance;
    T[Track][Track] = TrackTrackDistance;
    T[Track][Fill] = T[Fill][Track] = TrackFillDistance;
    T[Fill][Fill] = FillFillDistance;
    for (const TObjectId Other : {Arc, Via, Track, Fill}) T[Pad][Other] = T[Other][Pad] = PadDistance;
    T[Pad][Pad] = PadPadDistance;
    return T;
}

// Made once, never changed.
constexpr TTable DistanceFunctionTable = MakeDistanceFunctionTable();

// ---- pad substitutes ----

// A circle around a primitive's copper, for skipping pairs that cannot come closer than a
// distance already found.
struct TBoundingCircle {
    double X = 0, Y = 0, R = -1;  // R < 0: none known
};

TBoundingCircle CircleOf(const TTrack& T) {
    const double DX = double(T.X2) - T.X1, DY = double(T.Y2) - T.Y1;
    return {(double(T.X1) + T.X2) / 2, (double(T.Y1) + T.Y2) / 2,
            std::sqrt(DX * DX + DY * DY) / 2 + std::fabs(double(T.Width)) / 2};
}
TBoundingCircle CircleOf(const TVia& V) { return {double(V.X), double(V.Y), std::fabs(double(V.Diameter)) / 2}; }
TBoundingCircle CircleOf(const TRectangularPrimitive& F) {
    // The half diagonal about the centre covers every rotation.
    const double W = double(F.X2) - F.X1, H = double(F.Y2) - F.Y1;
    return {(double(F.X1) + F.X2) / 2, (double(F.Y1) + F.Y2) / 2, std::sqrt(W * W + H * H) / 2};
}
TBoundingCircle CircleOf(const TArc& A) {
    return {double(A.XCenter), double(A.YCenter), std::fabs(double(A.Radius)) + std::fabs(double(A.Width)) / 2};
}
TBoundingCircle CircleAround(const TPrimitive* P) {
    if (const TTrack* T = As<TTrack>(P, eTrackObject)) return CircleOf(*T);
    if (const TVia* V = As<TVia>(P, eViaObject)) return CircleOf(*V);
    if (const TArc* A = As<TArc>(P, eArcObject)) return CircleOf(*A);
    if (const TRectangularPrimitive* F = AsRect(P)) return CircleOf(*F);
    return {};
}

// The integer routines may answer a few units below the real distance (rounding, and points
// within 10 units counting as touching); a pair is skipped only when its lower bound exceeds
// the distance found by more than this.
constexpr double BoundSlack = 64;
// A gap between two substitutes' boxes from which on their outlines surely lie apart.
constexpr double BoxesShowApart = 128;

bool CannotComeCloser(const TBoundingCircle& A, const TBoundingCircle& B, Integer Found) {
    if (A.R < 0 || B.R < 0) return false;
    const double DX = A.X - B.X, DY = A.Y - B.Y;
    const double Gap = std::sqrt(DX * DX + DY * DY) - A.R - B.R;
    return Gap - BoundSlack >= Found;
}

// The ranges of a pad substitute's copper (widths included) along X and Y and along the
// diagonals U = X + Y and V = X - Y: an octagon around it, tight for the parts of a pad
// (rectangles, squares standing on a corner, discs, round-ended lines).
struct TCopperBox {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, U1 = 0, U2 = 0, V1 = 0, V2 = 0;
};

TCopperBox AroundSegment(double AX, double AY, double BX, double BY, double H) {
    const double D = H * std::numbers::sqrt2;
    return {std::min(AX, BX) - H,           std::min(AY, BY) - H,           std::max(AX, BX) + H,
            std::max(AY, BY) + H,           std::min(AX + AY, BX + BY) - D, std::max(AX + AY, BX + BY) + D,
            std::min(AX - AY, BX - BY) - D, std::max(AX - AY, BX - BY) + D};
}
TCopperBox BoxOf(const TTrack& T) { return AroundSegment(T.X1, T.Y1, T.X2, T.Y2, std::fabs(double(T.Width)) / 2); }
TCopperBox BoxOf(const TVia& V) { return AroundSegment(V.X, V.Y, V.X, V.Y, std::fabs(double(V.Diameter)) / 2); }
TCopperBox BoxOf(const TRectangularPrimitive& F) {
    const double R = F.Rotation;
    if (R == 0 || R == 180 || R == 90 || R == 270) {
        const TFillShape S = FillShapeOf(F);
        const double X1 = std::min<double>(S.X1, S.X2), X2 = std::max<double>(S.X1, S.X2);
        const double Y1 = std::min<double>(S.Y1, S.Y2), Y2 = std::max<double>(S.Y1, S.Y2);
        return {X1, Y1, X2, Y2, X1 + Y1, X2 + Y2, X1 - Y2, X2 - Y1};
    }
    // Turned about its centre: the half extents of the turned rectangle (the corners are
    // worked out only for the pairs that are measured; their rounding stays within the
    // slack). The diagonal extents are taken alike for either sense of turning.
    const double CX = (double(F.X1) + F.X2) / 2, CY = (double(F.Y1) + F.Y2) / 2;
    const double W = std::fabs(double(F.X2) - F.X1) / 2, H = std::fabs(double(F.Y2) - F.Y1) / 2;
    double C, S;
    SinCosDeg(R, C, S);
    const double HX = W * std::fabs(C) + H * std::fabs(S), HY = W * std::fabs(S) + H * std::fabs(C);
    const double HD =
        std::max(W * std::fabs(C + S) + H * std::fabs(C - S), W * std::fabs(C - S) + H * std::fabs(C + S));
    return {CX - HX, CY - HY, CX + HX, CY + HY, CX + CY - HD, CX + CY + HD, CX - CY - HD, CX - CY + HD};
}

// The square of how far apart two substitutes at least are by their boxes: the larger of the
// gaps along the axes and along the diagonals (squares, so that no root is taken for the many
// pairs compared).
[[gnu::always_inline]] inline double BoxGapSquared(const TCopperBox& BA, const TCopperBox& BB) {
    const double GX = std::max(0.0, std::max(BB.X1 - BA.X2, BA.X1 - BB.X2));
    const double GY = std::max(0.0, std::max(BB.Y1 - BA.Y2, BA.Y1 - BB.Y2));
    const double GU = std::max(0.0, std::max(BB.U1 - BA.U2, BA.U1 - BB.U2));
    const double GV = std::max(0.0, std::max(BB.V1 - BA.V2, BA.V1 - BB.V2));
    return std::max(GX * GX + GY * GY, (GU * GU + GV * GV) / 2);
}

// The square of the exact distance between the octagons two boxes describe, for boxes whose
// every range is reached by a point of the octagon (as the boxes of corners are): at least
// BoxGapSquared, and far more where the nearest points are corners of the octagons (a
// rectangle beside a square standing on a corner). Their difference A - B is again such an
// octagon (its ranges the differences of theirs); its point nearest the origin is the nearest
// point of its axis box when that lies inside it, else the nearest of its diagonal box when
// that does, else one of the eight corners where an axis side meets a diagonal one.
double OctagonGapSquared(const TCopperBox& A, const TCopperBox& B) {
    const double X1 = A.X1 - B.X2, X2 = A.X2 - B.X1, Y1 = A.Y1 - B.Y2, Y2 = A.Y2 - B.Y1;
    const double U1 = A.U1 - B.U2, U2 = A.U2 - B.U1, V1 = A.V1 - B.V2, V2 = A.V2 - B.V1;
    const double PX = std::clamp(0.0, X1, X2), PY = std::clamp(0.0, Y1, Y2);
    if (U1 <= PX + PY && PX + PY <= U2 && V1 <= PX - PY && PX - PY <= V2) return PX * PX + PY * PY;
    const double PU = std::clamp(0.0, U1, U2), PV = std::clamp(0.0, V1, V2);
    const double QX = (PU + PV) / 2, QY = (PU - PV) / 2;
    if (X1 <= QX && QX <= X2 && Y1 <= QY && QY <= Y2) return (PU * PU + PV * PV) / 2;
    const double Corners[8][2] = {{X2, U2 - X2}, {U2 - Y2, Y2}, {V1 + Y2, Y2}, {X1, X1 - V1},
                                  {X1, U1 - X1}, {U1 - Y1, Y1}, {V2 + Y1, Y1}, {X2, X2 - V2}};
    double Least = HUGE_VAL;
    for (const auto& C : Corners) Least = std::min(Least, C[0] * C[0] + C[1] * C[1]);
    return Least;
}

// The copper box of a quad (a rectangle's corners included): the ranges of its corners, which
// hold the whole quad.
TCopperBox BoxOfQuad(const TIntQuad& Q) {
    // In integers (exact, and without the branches of comparing doubles), turned into doubles
    // once at the end.
    I64 X1 = Q[0].X, X2 = X1, Y1 = Q[0].Y, Y2 = Y1, U1 = X1 + Y1, U2 = U1, V1 = X1 - Y1, V2 = V1;
    for (int I = 1; I < 4; ++I) {
        const I64 X = Q[I].X, Y = Q[I].Y;
        X1 = std::min(X1, X), X2 = std::max(X2, X), Y1 = std::min(Y1, Y), Y2 = std::max(Y2, Y);
        U1 = std::min(U1, X + Y), U2 = std::max(U2, X + Y), V1 = std::min(V1, X - Y), V2 = std::max(V2, X - Y);
    }
    return {double(X1), double(Y1), double(X2), double(Y2), double(U1), double(U2), double(V1), double(V2)};
}

// BoxOfQuad of a rectangle's corners as QuadOf gives them, from two opposite corners.
TCopperBox BoxOfRectangle(const TIntQuad& Q) {
    const I64 X1 = std::min(Q[0].X, Q[2].X), X2 = std::max(Q[0].X, Q[2].X);
    const I64 Y1 = std::min(Q[0].Y, Q[2].Y), Y2 = std::max(Q[0].Y, Q[2].Y);
    return {double(X1),      double(Y1),      double(X2),      double(Y2),
            double(X1 + Y1), double(X2 + Y2), double(X1 - Y2), double(X2 - Y1)};
}

// The shapes of an octagonal pad's six fills, kept by the fields they are made from (position,
// rotation and sizes on the layer), so that a pad measured against many others has them worked
// out once. An entry holds only the corners (a rectangle's as QuadOf gives them), to keep the
// cache small; the fields are the key, so an entry can never be stale.
struct alignas(64) TOctagonParts {
    Coord X = 0, Y = 0, SX = 0, SY = 0;
    std::uint64_t Rotation = 0;
    bool Valid = false;
    std::uint8_t QuadMask = 0;  // bit I: part I is turned (a quad), else a rectangle
    // Bit I: an edge of part I is a point, or lies along an axis (as PrepareQuad finds them).
    std::uint8_t PointEdgeMask = 0, AxisEdgeMask = 0;
    // The ranges of all the corners (X1, Y1, X2, Y2, U1, U2, V1, V2 as in TCopperBox) from the
    // pad's centre (X, Y), when they fit 32 bits.
    bool HasBox = false;
    // Bit K of the 24 (4 per part): corner K lies on a corner of a later part that is a quad or
    // of which it is not, so wherever every pair with a quad takes the general path, that
    // corner meets every edge this one meets.
    std::uint8_t Repeated[3] = {};
    std::int32_t Box[8] = {};
    TIntQuad Quads[6]{};
};
static_assert(sizeof(TOctagonParts) == 256, "an entry fills four cache lines");
// Two ways per set: a board's pads rarely meet a full set then.
// Room for some 30,000 pads, taken on first use as zeroed memory (an entry of zeros is empty),
// which the system provides page by page as entries are written; nil when there is none.
constexpr int OctagonCacheBits = 14;
using TOctagonSet = TOctagonParts[2];
static_assert(std::is_trivially_copyable_v<TOctagonParts> && std::is_trivially_destructible_v<TOctagonParts>);
TOctagonSet* OctagonCache() {
    constexpr std::size_t Bytes = sizeof(TOctagonSet) << OctagonCacheBits;
    static const std::unique_ptr<void, void (*)(void*)> Block(std::calloc(1, Bytes + alignof(TOctagonSet)), std::free);
    static TOctagonSet* const Cache = [] {
        void* P = Block.get();
        std::size_t Space = Bytes + alignof(TOctagonSet);
        return static_cast<TOctagonSet*>(P ? std::align(alignof(TOctagonSet), Bytes, P, Space) : nullptr);
    }();
    return Cache;
}

// The set that holds the parts of a pad, chosen by the pad's address so that it is known before
// any field is read (the fields are the key: a pad at another address with the same fields
// finds its own entry, a new pad at a freed address does not take the old one's).
TOctagonSet* OctagonSetOf(const TPad& Pad) {
    TOctagonSet* Cache = OctagonCache();
    const std::uint64_t Hash = reinterpret_cast<std::uintptr_t>(&Pad) * 0x9E3779B97F4A7C15ull;
    return Cache ? &Cache[Hash >> (64 - OctagonCacheBits)] : nullptr;
}

// The ranges of the corners of all six parts, from the centre.
void SetOctagonBox(TOctagonParts& E) {
    I64 R[8] = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN};
    for (const TIntQuad& Q : E.Quads)
        for (const TPoint& P : Q) {
            const I64 X = static_cast<I64>(P.X) - E.X, Y = static_cast<I64>(P.Y) - E.Y;
            R[0] = std::min(R[0], X), R[1] = std::min(R[1], Y), R[2] = std::max(R[2], X), R[3] = std::max(R[3], Y);
            R[4] = std::min(R[4], X + Y), R[5] = std::max(R[5], X + Y);
            R[6] = std::min(R[6], X - Y), R[7] = std::max(R[7], X - Y);
        }
    E.HasBox = true;
    for (int K = 0; K < 8; ++K) {
        if (R[K] < INT32_MIN || R[K] > INT32_MAX) E.HasBox = false;
        E.Box[K] = E.HasBox ? static_cast<std::int32_t>(R[K]) : 0;
    }
}

// The corners that repeat a corner of a later part measured against at least the same parts.
void SetRepeatedCorners(TOctagonParts& E) {
    std::uint32_t Bits = 0;
    for (int I = 0; I < 6; ++I)
        for (int J = I + 1; J < 6; ++J) {
            if (!((E.QuadMask >> J) & 1) && ((E.QuadMask >> I) & 1)) continue;
            for (int K = 0; K < 4; ++K)
                for (const TPoint& Q : E.Quads[J])
                    if (Q.X == E.Quads[I][K].X && Q.Y == E.Quads[I][K].Y) Bits |= 1u << (4 * I + K);
        }
    for (int B = 0; B < 3; ++B) E.Repeated[B] = static_cast<std::uint8_t>(Bits >> (8 * B));
}

std::uint32_t RepeatedCornersOf(const TOctagonParts& E) {
    return E.Repeated[0] | std::uint32_t{E.Repeated[1]} << 8 | std::uint32_t{E.Repeated[2]} << 16;
}

const TOctagonParts* OctagonPartsOf(const TPad& Pad, Integer L, Coord SX, Coord SY) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &Pad.Rotation, sizeof Bits);
    TOctagonSet* Found = OctagonSetOf(Pad);
    if (!Found) return nullptr;
    TOctagonSet& Set = *Found;
    auto Holds = [&](const TOctagonParts& E) {
        return E.Valid && E.X == Pad.X && E.Y == Pad.Y && E.SX == SX && E.SY == SY && E.Rotation == Bits;
    };
    if (Holds(Set[0])) return &Set[0];
    if (Holds(Set[1])) return &Set[1];
    // A free way, else one chosen by a bit of the rotation and sizes.
    TOctagonParts& E = !Set[0].Valid ? Set[0] : !Set[1].Valid ? Set[1] : Set[(Bits ^ SX ^ SY) & 1];
    TOctagonFills Fills;
    if (!OctagonalPadAsFills(Pad, L, Fills)) return nullptr;
    E.X = Pad.X, E.Y = Pad.Y, E.SX = SX, E.SY = SY, E.Rotation = Bits;
    E.QuadMask = E.PointEdgeMask = E.AxisEdgeMask = 0;
    for (int I = 0; I < 6; ++I) {
        const TFillShape Shape = FillShapeOf(Fills[I]);
        E.Quads[I] = QuadOf(Shape);
        const std::uint8_t Bit = std::uint8_t(1u << I);
        if (Shape.IsQuad) E.QuadMask |= Bit;
        const TPreparedQuad Prepared = PrepareQuad(E.Quads[I]);
        if (Prepared.PointEdge) E.PointEdgeMask |= Bit;
        if (Prepared.AxisEdge) E.AxisEdgeMask |= Bit;
    }
    SetOctagonBox(E);
    SetRepeatedCorners(E);
    E.Valid = true;
    return &E;
}

// Two octagons whose boxes lie this far apart are measured from their parts' corners and edges
// (FarOctagonsDistance): every pair of their parts then lies well apart.
constexpr double FarOctagonsGap = 1024;

// How far an exact corner-to-edge distance may lie above the answer so far and still be worked
// out in integers (which answer at most a unit or two below it).
constexpr double CornerEdgeMargin = 16;

// The box of an octagon's corners, from its entry.
TCopperBox WholeBoxOf(const TOctagonParts& E) {
    const double CX = E.X, CY = E.Y;
    return {CX + E.Box[0],      CY + E.Box[1],      CX + E.Box[2],      CY + E.Box[3],
            CX + CY + E.Box[4], CX + CY + E.Box[5], CX - CY + E.Box[6], CX - CY + E.Box[7]};
}

// Where the foot of a point on the line of an edge lies, for the exact differences End - Start
// (DX, DY) and Point - Start (RX, RY): 0 when clearly before Start, 1 when clearly past End, by
// far more than the rounding of the products here or in IntPointSegmentDistance; -1 otherwise.
// IntPointSegmentDistance answers the integer distance to that end then, on each of its paths
// (along an axis, on a diagonal, in general).
int ClearlyBeyondEnd(double DX, double DY, double RX, double RY) {
    const double Dot = RX * DX + RY * DY, L = DX * DX + DY * DY;
    const double Tolerance = 1e-12 * (std::fabs(RX * DX) + std::fabs(RY * DY) + L);
    if (Dot < -Tolerance) return 0;
    if (Dot > L + Tolerance) return 1;
    return -1;
}

// The lesser of Result and the distance of two octagons from the cache whose boxes lie at least
// FarOctagonsGap apart, as the measurement of their parts pair by pair answers it. Two
// rectangles answer their integer gap. Other pairs of parts lie so far apart that
// IntQuadQuadDistanceBelow answers the least of the integer distances from the corners of each
// to the edges of the other, when their edges take the general path (no edge a point, not
// both with an edge along an axis); the rest are measured as they are. So the answer is the
// least over the corners of either pad of their integer distances to the edges of the other's
// parts (of the pairs taken so), of which only those whose exact distance comes within a
// margin of the least found are worked out. The bounds are distances along the line between
// the centres: no point lies nearer to another than their positions along it.
Integer FarOctagonsDistance(const TOctagonParts& A, const TOctagonParts& B, Integer Result) {
    const TOctagonParts* const Pads[2] = {&A, &B};
    // The corners from A's centre (exact), and their positions along the line to B's centre.
    const double OX = A.X, OY = A.Y;
    const double DX = double(B.X) - OX, DY = double(B.Y) - OY;
    const double Length = std::sqrt(DX * DX + DY * DY);
    const double NX = DX / Length, NY = DY / Length;
    double X[2][24], Y[2][24], Along[2][24];
    for (int S = 0; S < 2; ++S) {
        Coord Raw[48];
        static_assert(sizeof Raw == sizeof A.Quads);
        std::memcpy(Raw, Pads[S]->Quads, sizeof Raw);
        for (int K = 0; K < 24; ++K) X[S][K] = double(Raw[2 * K]) - OX;
        for (int K = 0; K < 24; ++K) Y[S][K] = double(Raw[2 * K + 1]) - OY;
        for (int K = 0; K < 24; ++K) Along[S][K] = X[S][K] * NX + Y[S][K] * NY;
    }
    // How far along the line each part of A reaches towards B, and each part of B towards A.
    double Reach[2][6];
    for (int I = 0; I < 6; ++I) {
        const double* PA = &Along[0][4 * I];
        const double* PB = &Along[1][4 * I];
        Reach[0][I] = std::max(std::max(PA[0], PA[1]), std::max(PA[2], PA[3]));
        Reach[1][I] = std::min(std::min(PB[0], PB[1]), std::min(PB[2], PB[3]));
    }
    // Whether a gap (along the line, or exact) leaves no chance to come below the answer so far.
    auto Beyond = [&Result](double Gap, double Margin) { return Gap >= static_cast<double>(Result) + Margin; };
    auto BeyondSquared = [&Result](double GapSq) {
        const double Limit = static_cast<double>(Result) + CornerEdgeMargin;
        return GapSq >= Limit * Limit;
    };
    // The pairs of parts by how they are measured: bit J of Corners[0][I] (and bit I of
    // Corners[1][J]) for parts I of A and J of B measured by corners and edges; Rectangles[I]
    // and Others[I] for two rectangles and the pairs measured as they are.
    const unsigned QA = A.QuadMask, QB = B.QuadMask, PA = A.PointEdgeMask, PB = B.PointEdgeMask;
    const unsigned AA = A.AxisEdgeMask, AB = B.AxisEdgeMask;
    unsigned Corners[2][6], Rectangles[6], Others[6];
    // Commonly no edge is a point and only rectangles have edges along the axes (which two
    // rectangles measure as such): every pair with a quad then takes the general path.
    const bool AllGeneral = (PA | PB) == 0 && (AA & QA) == 0 && (AB & QB) == 0;
    for (int I = 0; AllGeneral && I < 6; ++I) {
        Corners[0][I] = (QA >> I) & 1 ? 63u : QB;
        Corners[1][I] = (QB >> I) & 1 ? 63u : QA;
        Others[I] = 0;
        Rectangles[I] = (QA >> I) & 1 ? 0u : ~QB & 63u;
    }
    for (int I = 0; !AllGeneral && I < 6; ++I) {
        const unsigned InvolvedA = (QA >> I) & 1 ? 63u : QB, InvolvedB = (QB >> I) & 1 ? 63u : QA;
        const unsigned GeneralA = (PA >> I) & 1 ? 0u : ~PB & ((AA >> I) & 1 ? ~AB : 63u);
        const unsigned GeneralB = (PB >> I) & 1 ? 0u : ~PA & ((AB >> I) & 1 ? ~AA : 63u);
        Corners[0][I] = InvolvedA & GeneralA & 63u;
        Corners[1][I] = InvolvedB & GeneralB & 63u;
        Others[I] = InvolvedA & ~GeneralA & 63u;
        Rectangles[I] = (QA >> I) & 1 ? 0u : ~QB & 63u;
    }
    // Corner K of pad S against the edges of the other pad's parts in Mask.
    auto Corner = [&](int S, int K) {
        const unsigned Mask = Corners[S][K >> 2];
        const int O = 1 - S;
        const double PX = X[S][K], PY = Y[S][K], PK = Along[S][K];
        const TPoint& P = Pads[S]->Quads[K >> 2][K & 3];
        // The end of an edge measured last, when the corner lay clearly beyond it (the next
        // edge of a part starts there, and the parts of a pad share corners).
        TPoint LastEnd{};
        bool HasLastEnd = false;
        for (unsigned Left = Mask; Left; Left &= Left - 1) {
            const int J = __builtin_ctz(Left);
            if (Beyond(S == 0 ? Reach[1][J] - PK : PK - Reach[0][J], CornerEdgeMargin)) continue;
            const TIntQuad& Q = Pads[O]->Quads[J];
            const double* QX = &X[O][4 * J];
            const double* QY = &Y[O][4 * J];
            const double* QK = &Along[O][4 * J];
            for (int E = 0; E < 4; ++E) {
                const int N = (E + 1) & 3;
                // An edge lies no nearer than its nearer end along the line.
                const double EdgeGap = S == 0 ? std::min(QK[E], QK[N]) - PK : PK - std::max(QK[E], QK[N]);
                if (Beyond(EdgeGap, CornerEdgeMargin) ||
                    BeyondSquared(PointSegmentDistanceSq(PX, PY, QX[E], QY[E], QX[N], QY[N])))
                    continue;
                const int End = ClearlyBeyondEnd(QX[N] - QX[E], QY[N] - QY[E], PX - QX[E], PY - QY[E]);
                if (End < 0) {
                    Result = std::min(Result, IntPointSegmentDistance(P.X, P.Y, Q[E].X, Q[E].Y, Q[N].X, Q[N].Y));
                    continue;
                }
                const TPoint& At = Q[End == 0 ? E : N];
                if (HasLastEnd && At.X == LastEnd.X && At.Y == LastEnd.Y) continue;
                LastEnd = At, HasLastEnd = true;
                Result = std::min(Result, IntDistance(P.X, P.Y, At.X, At.Y));
            }
        }
    };
    // The corners reaching farthest towards the other pad first: their answers leave few others
    // in.
    // A corner that repeats another one measured against at least its parts adds nothing (the
    // last part's corners repeat none).
    const std::uint32_t SkipA = AllGeneral ? RepeatedCornersOf(A) : 0, SkipB = AllGeneral ? RepeatedCornersOf(B) : 0;
    // Of the corners reaching farthest the last is taken: a repeated corner has its twin, of
    // the same position, in a later part, so the last repeats none.
    double ReachA = Along[0][0], ReachB = Along[1][0];
    int FirstA = 0, FirstB = 0;
    for (int K = 1; K < 24; ++K) {
        if (Along[0][K] >= ReachA) ReachA = Along[0][K], FirstA = K;
        if (Along[1][K] <= ReachB) ReachB = Along[1][K], FirstB = K;
    }
    Corner(0, FirstA);
    Corner(1, FirstB);
    for (int I = 0; I < 6; ++I)
        for (unsigned Left = Rectangles[I]; Left; Left &= Left - 1) {
            const int J = __builtin_ctz(Left);
            if (Beyond(Reach[1][J] - Reach[0][I], BoundSlack)) continue;
            const TIntQuad &RA = A.Quads[I], &RB = B.Quads[J];
            Result = std::min(Result, Clearance(IntRectRectDistance(RA[0].X, RA[0].Y, RA[2].X, RA[2].Y, RB[0].X,
                                                                    RB[0].Y, RB[2].X, RB[2].Y),
                                                0));
        }
    // A corner is left in when it lies along the line within the answer (and the margin) of the
    // other pad's nearest corner. Those left in by the answer so far are marked at once (the
    // answer only falls, so the marks hold all that are left in later), then tried again as it
    // falls.
    double From = ReachB - (static_cast<double>(Result) + CornerEdgeMargin);
    double To = ReachA + (static_cast<double>(Result) + CornerEdgeMargin);
    std::uint32_t NearA = 0, NearB = 0;
    for (int K = 0; K < 24; ++K) {
        if (Along[0][K] > From) NearA |= 1u << K;
        if (Along[1][K] < To) NearB |= 1u << K;
    }
    for (std::uint32_t Left = NearA & ~SkipA & ~(1u << FirstA); Left; Left &= Left - 1) {
        const int K = __builtin_ctz(Left);
        if (Along[0][K] <= From) continue;
        Corner(0, K);
        From = ReachB - (static_cast<double>(Result) + CornerEdgeMargin);
    }
    To = ReachA + (static_cast<double>(Result) + CornerEdgeMargin);
    for (std::uint32_t Left = NearB & ~SkipB & ~(1u << FirstB); Left; Left &= Left - 1) {
        const int K = __builtin_ctz(Left);
        if (Along[1][K] >= To) continue;
        Corner(1, K);
        To = ReachA + (static_cast<double>(Result) + CornerEdgeMargin);
    }
    for (int I = 0; I < 6; ++I)
        for (int J = 0; Others[I] && J < 6; ++J) {
            if (!((Others[I] >> J) & 1) || Beyond(Reach[1][J] - Reach[0][I], BoundSlack)) continue;
            Result = IntQuadQuadDistanceBelow(PrepareQuad(A.Quads[I]), PrepareQuad(B.Quads[J]), Result, true);
        }
    return Result;
}

// Asks for the cache lines of the pad's fields that a measurement reads.
void PrefetchPad(const TPad& P) {
    for (const void* Field :
         {static_cast<const void*>(&P.Rotation), static_cast<const void*>(&P.StackXSize[eTopLayer]),
          static_cast<const void*>(&P.StackXSize[eBottomLayer]), static_cast<const void*>(&P.StackYSize[eTopLayer]),
          static_cast<const void*>(&P.StackYSize[eBottomLayer]), static_cast<const void*>(&P.X),
          static_cast<const void*>(&P.StackShape[eTopLayer]), static_cast<const void*>(&P.StackShape[eBottomLayer]),
          static_cast<const void*>(&P.StackValid)})
        __builtin_prefetch(Field);
}

// Asks for the cache lines of the set that would hold an octagonal pad's parts.
void PrefetchOctagonParts(const TPad& P) {
    if (P.StackShape[eTopLayer] != PadShape::Octagonal) return;
    const TOctagonSet* Set = OctagonSetOf(P);
    if (!Set) return;
    for (std::size_t Offset = 0; Offset < sizeof(TOctagonParts); Offset += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(&(*Set)[0]) + Offset);
    __builtin_prefetch(&(*Set)[1]);
}

// What stands for a pad on one layer; Key tells two layers with the same substitutes apart.
struct TPadSubstitutes {
    TTrack Track;
    TVia Via;
    TFill Fill;
    TOctagonFills Octagon;
    const TPrimitive* Items[6] = {};
    TBoundingCircle Circles[6];
    TCopperBox Boxes[6];
    // The shapes of the substitutes that are fills (an octagon's parts), made when first
    // measured and then kept for the other pairs on the layer.
    TFillShape Shapes[6];
    TIntQuad Quads[6];
    bool IsFill[6] = {}, ShapeMade[6] = {};
    // The quads made ready for measuring, when first measured.
    TPreparedQuad Prepared[6];
    bool PreparedMade[6] = {};
    const TPreparedQuad& PreparedOf(Integer I) {
        if (PreparedMade[I]) return Prepared[I];
        PreparedMade[I] = true;
        if (!FromCache) return Prepared[I] = PrepareQuad(Quads[I]);
        // The parts of the cache have their box made from the same corners: its ranges are
        // those PrepareQuad finds, and the kinds of their edges are kept with them.
        TPreparedQuad& P = Prepared[I];
        const TCopperBox& B = Boxes[I];
        P.Quad = &Quads[I];
        for (int K = 0; K < 4; ++K) P.X[K] = Quads[I][K].X, P.Y[K] = Quads[I][K].Y;
        P.Lo[0] = B.X1, P.Lo[1] = B.Y1, P.Lo[2] = B.U1, P.Lo[3] = B.V1;
        P.Hi[0] = B.X2, P.Hi[1] = B.Y2, P.Hi[2] = B.U2, P.Hi[3] = B.V2;
        P.PointEdge = (PointEdgeMask >> I) & 1, P.AxisEdge = (AxisEdgeMask >> I) & 1;
        return P;
    }
    std::uint8_t PointEdgeMask = 0, AxisEdgeMask = 0;  // of the parts from the cache
    // An octagon taken from the cache of its parts has its shapes, quads and boxes made; its
    // fills and their circles are made only when a pair needs them (against a pad of another
    // shape).
    const TPad* PendingPad = nullptr;
    bool FromCache = false;  // the parts came from the cache (their quads and boxes made)
    Integer PendingLayer = 0;
    TBoard* PendingBoard = nullptr;

    const TFillShape& ShapeOf(Integer I) {
        if (!ShapeMade[I]) {
            Shapes[I] = FillShapeOf(*static_cast<const TFill*>(Items[I]));
            Quads[I] = QuadOf(Shapes[I]);
            ShapeMade[I] = true;
        }
        return Shapes[I];
    }
    bool CirclesMade() const { return PendingPad == nullptr; }
    void MakePending() {
        if (!PendingPad) return;
        OctagonalPadAsFills(*PendingPad, PendingLayer, Octagon);
        for (Integer I = 0; I < 6; ++I) {
            Octagon[I].Board = PendingBoard;
            Circles[I] = CircleOf(Octagon[I]);
        }
        PendingPad = nullptr;
    }
    Integer Count = 0;
    struct TKey {
        TShapeKind Shape = 0;
        Coord SX = 0, SY = 0;
        bool operator==(const TKey&) const = default;
    } Key;

    void SetBoards(TBoard* Board) {
        Track.Board = Via.Board = Fill.Board = Board;
        for (TFill& F : Octagon) F.Board = Board;
    }
    void Release() {
        // The scratch objects keep no board between calls.
        SetBoards(nullptr);
        Count = 0;
        PendingPad = nullptr;
    }
};

// The module's scratch substitutes: one set for the pad of PadDistance and for the first pad of
// PadPadDistance, one for the second pad.
TPadSubstitutes& ScratchSubstitutes(Integer Index) {
    static TPadSubstitutes Scratch[2];
    return Scratch[Index];
}

// Keeps the scratch objects from holding a board once a measurement is done.
struct TScratchRelease {
    TPadSubstitutes& S;
    ~TScratchRelease() { S.Release(); }
};

// PadAsPrimitive with the pad's shape and sizes on L already known.
const TPrimitive* PadAsPrimitiveOfKey(TTrack& Track, TVia& Via, TFill& Fill, Integer L, const TPad& Pad,
                                      TShapeKind Shape, Coord SX, Coord SY);

// Fills S with what stands for the pad on L, the objects given Board. A layer on which the pad
// has no copper adds nothing: its stack still answers a shape there (round, size 0), which
// would otherwise be measured as a point at the pad's centre. With Lazy, an octagon's parts
// come from their cache and its fills are left to MakePending; Key, when given, is the pad's key on L.
void SubstitutesOnLayer(const TPad& Pad, Integer L, TBoard* Board, TPadSubstitutes& S, bool Lazy = false,
                        const TPadSubstitutes::TKey* Key = nullptr) {
    S.Count = 0;
    S.PendingPad = nullptr;
    S.FromCache = false;
    S.Key = Key ? *Key : TPadSubstitutes::TKey{Pad.GetShapeOnLayer(L), Pad.GetXSizeOnLayer(L), Pad.GetYSizeOnLayer(L)};
    if (S.Key.SX <= 0 || S.Key.SY <= 0) return;
    if (Lazy && S.Key.Shape == PadShape::Octagonal) {
        if (const TOctagonParts* Parts = OctagonPartsOf(Pad, L, S.Key.SX, S.Key.SY)) {
            // The fills themselves (Items, given only their layer) are set up by MakePending when
            // a pair needs them; the
            // shapes of the turned parts are measured through their prepared quads, so only the
            // rectangles' corners go into them.
            for (Integer I = 0; I < 6; ++I) {
                S.Octagon[I].Layer = static_cast<TLayer>(L);
                S.Items[I] = &S.Octagon[I];
                S.IsFill[I] = S.ShapeMade[I] = true;
                S.PreparedMade[I] = false;
                const TIntQuad& Q = Parts->Quads[I];
                TFillShape& Shape = S.Shapes[I];
                Shape.IsQuad = (Parts->QuadMask >> I) & 1;
                Shape.X1 = Q[0].X, Shape.Y1 = Q[0].Y, Shape.X2 = Q[2].X, Shape.Y2 = Q[2].Y;
                S.Quads[I] = Q;
                S.Boxes[I] = Shape.IsQuad ? BoxOfQuad(Q) : BoxOfRectangle(Q);
            }
            S.Count = 6;
            S.PendingPad = &Pad, S.PendingLayer = L, S.PendingBoard = Board;
            S.FromCache = true;
            S.PointEdgeMask = Parts->PointEdgeMask, S.AxisEdgeMask = Parts->AxisEdgeMask;
            return;
        }
    }
    // The key holds the pad's shape and sizes on L: they are not asked of the pad again.
    if (S.Key.Shape == PadShape::Octagonal && OctagonalPadAsFills(Pad, L, S.Octagon)) {
        for (TFill& F : S.Octagon) {
            F.Board = Board;
            S.Items[S.Count++] = &F;
        }
    } else if (const TPrimitive* P =
                   PadAsPrimitiveOfKey(S.Track, S.Via, S.Fill, L, Pad, S.Key.Shape, S.Key.SX, S.Key.SY)) {
        const_cast<TPrimitive*>(P)->Board = Board;
        S.Items[S.Count++] = P;
    }
    for (Integer I = 0; I < S.Count; ++I) {
        S.IsFill[I] = S.Items[I] != &S.Track && S.Items[I] != &S.Via;
        S.ShapeMade[I] = S.PreparedMade[I] = false;
        if (S.Items[I] == &S.Track) {
            S.Circles[I] = CircleOf(S.Track), S.Boxes[I] = BoxOf(S.Track);
        } else if (S.Items[I] == &S.Via) {
            S.Circles[I] = CircleOf(S.Via), S.Boxes[I] = BoxOf(S.Via);
        } else {
            const auto& F = *static_cast<const TFill*>(S.Items[I]);
            S.Circles[I] = CircleOf(F), S.Boxes[I] = BoxOf(F);
        }
    }
}

// The copper box around all of a pad's substitutes.
TCopperBox BoxAround(const TPadSubstitutes& S) {
    TCopperBox B = S.Boxes[0];
    for (Integer I = 1; I < S.Count; ++I) {
        const TCopperBox& O = S.Boxes[I];
        B.X1 = std::min(B.X1, O.X1), B.Y1 = std::min(B.Y1, O.Y1), B.X2 = std::max(B.X2, O.X2);
        B.Y2 = std::max(B.Y2, O.Y2), B.U1 = std::min(B.U1, O.U1), B.U2 = std::max(B.U2, O.U2);
        B.V1 = std::min(B.V1, O.V1), B.V2 = std::max(B.V2, O.V2);
    }
    return B;
}

// What SubstitutesOnLayer puts in the key, without making the substitutes.
TPadSubstitutes::TKey SubstituteKey(const TPad& Pad, Integer L) {
    // What GetShapeOnLayer, GetXSizeOnLayer and GetYSizeOnLayer answer, the stack brought up
    // to date once for the three.
    Pad.UpdateStack();
    return {Pad.GetShapeOnLayerRaw(L), Pad.GetXSizeOnLayerRaw(L), Pad.GetYSizeOnLayerRaw(L)};
}

// How the primitive measured against a pad relates by layer to the pad's substitutes on one
// layer: two layers with equal substitutes and equal relations give the same distance.
struct TLayerRelation {
    bool Share = false, Touch = false;
    bool operator==(const TLayerRelation&) const = default;
};
TLayerRelation RelationTo(const TPrimitive* P, const TPadSubstitutes& S) {
    if (S.Count == 0) return {};
    return {PrimitivesShareLayer(P, S.Items[0]), LayersCanTouch(P, S.Items[0])};
}

// The layers from La to Lb along the stack of Board, calling Proc(L) for each signal layer on
// the way until Proc answers false; at most one walk of the whole stack.
template <class F>
void WalkLayers(const TBoard& Board, Integer La, Integer Lb, F&& Proc) {
    if (!Board.LayerStack) return;
    const TLayerObject* L = Board.GetLayer(La);
    for (Integer Steps = 0; L && Steps < TLayerStack::LayerObjectCount; ++Steps) {
        if (IsSignalLayer(L->LayerId) && !Proc(static_cast<Integer>(L->LayerId))) return;
        if (L->LayerId == Lb) return;
        L = Board.LayerStack->NextLayer(L);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layer rules.

bool LayersCanTouch(const TPrimitive* P1, const TPrimitive* P2) {
    if (!P1 || !P2) return false;
    const Integer L1 = P1->Layer, L2 = P2->Layer;
    if (L1 == L2) return true;
    const bool S1 = IsKeepOutOrMulti(L1), S2 = IsKeepOutOrMulti(L2);
    if (S1 && S2) return true;
    return (S1 && IsSignalLayer(L2)) || (S2 && IsSignalLayer(L1));
}

bool PrimitivesShareLayer(const TPrimitive* P1, const TPrimitive* P2) {
    if (!P1 || !P2) return false;
    const TVia* V1 = As<TVia>(P1, eViaObject);
    const TVia* V2 = As<TVia>(P2, eViaObject);
    if (V1 && V2) {
        auto ConnectedToEndOf = [](const TVia& V, const TVia& Other) {
            const TLayerObject* Upper = Other.GetUpperLayerObject();
            const TLayerObject* Lower = Other.GetLowerLayerObject();
            return (Upper && V.IsConnectedToLayer(Upper->LayerId)) || (Lower && V.IsConnectedToLayer(Lower->LayerId));
        };
        return ConnectedToEndOf(*V1, *V2) || ConnectedToEndOf(*V2, *V1);
    }
    if (V1) return V1->IsConnectedToLayer(P2->Layer);
    if (V2) return V2->IsConnectedToLayer(P1->Layer);
    if (IsKeepOutOrMulti(P1->Layer) || IsKeepOutOrMulti(P2->Layer)) return true;
    return P1->Layer == P2->Layer;
}

// ---------------------------------------------------------------------------------------------
// Dispatch.

TDistanceFunction GetDistanceFunction(TObjectId Id1, TObjectId Id2) {
    if (Id1 == eTextObject) Id1 = eFillObject;
    if (Id2 == eTextObject) Id2 = eFillObject;
    if (Id1 < 1 || Id1 > TableSize || Id2 < 1 || Id2 > TableSize) return nullptr;
    return DistanceFunctionTable[Id1][Id2];
}

Integer PrimitiveDistance(const TPrimitive* P1, const TPrimitive* P2) {
    if (!P1 || !P2 || !PrimitivesShareLayer(P1, P2)) return NoDistance;
    const TDistanceFunction F = GetDistanceFunction(P1->ObjectId, P2->ObjectId);
    return F ? F(P1, P2) : NoDistance;
}

// ---------------------------------------------------------------------------------------------
// The simple pairs.

Integer TrackTrackDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TTrack* A = As<TTrack>(P1, eTrackObject);
    const TTrack* B = As<TTrack>(P2, eTrackObject);
    if (!A || !B || !LayersCanTouch(A, B)) return NoDistance;
    return Clearance(IntSegmentSegmentDistance(A->X1, A->Y1, A->X2, A->Y2, B->X1, B->Y1, B->X2, B->Y2), A->Width,
                     B->Width);
}

Integer ViaTrackDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TVia* V;
    const TTrack* T;
    if (!Order(P1, P2, eViaObject, eTrackObject, V, T) || !V->IsConnectedToLayer(T->Layer)) return NoDistance;
    return Clearance(IntPointSegmentDistance(V->X, V->Y, T->X1, T->Y1, T->X2, T->Y2), T->Width, V->Diameter);
}

Integer ArcTrackDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TArc* A;
    const TTrack* T;
    if (!Order(P1, P2, eArcObject, eTrackObject, A, T) || !LayersCanTouch(A, T)) return NoDistance;
    return Clearance(IntSegmentArcDistance(T->X1, T->Y1, T->X2, T->Y2, IntArcOf(*A)), T->Width, A->Width);
}

namespace {

// The cores of the routines against a fill, on the fill's shape (a track's and a via's by their
// fields).
Integer SegmentShapeDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width, const TFillShape& S) {
    const Integer D = S.IsQuad ? IntSegmentQuadDistance(X1, Y1, X2, Y2, S.Quad)
                               : IntSegmentRectDistance(X1, Y1, X2, Y2, S.X1, S.Y1, S.X2, S.Y2);
    return Clearance(D, Width);
}
Integer PointShapeDistance(Coord X, Coord Y, Coord Diameter, const TFillShape& S) {
    const Integer D =
        S.IsQuad ? IntPointQuadDistance(X, Y, S.Quad) : IntPointRectDistance(X, Y, S.X1, S.Y1, S.X2, S.Y2);
    return Clearance(D, Diameter);
}
Integer TrackShapeDistance(const TTrack& T, const TFillShape& S) {
    return SegmentShapeDistance(T.X1, T.Y1, T.X2, T.Y2, T.Width, S);
}
Integer ViaShapeDistance(const TVia& V, const TFillShape& S) { return PointShapeDistance(V.X, V.Y, V.Diameter, S); }
Integer ArcShapeDistance(const TArc& A, const TFillShape& S) {
    const TIntArc Arc = IntArcOf(A);
    const Integer D = S.IsQuad ? IntArcQuadDistance(S.Quad, Arc) : IntArcRectDistance(S.X1, S.Y1, S.X2, S.Y2, Arc);
    return Clearance(D, A.Width);
}

}  // namespace

Integer TrackFillDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TTrack* T;
    const TRectangularPrimitive* F;
    if (!OrderWithRect(P1, P2, eTrackObject, T, F) || !LayersCanTouch(T, F)) return NoDistance;
    return TrackShapeDistance(*T, FillShapeOf(*F));
}

Integer ViaViaDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TVia* A = As<TVia>(P1, eViaObject);
    const TVia* B = As<TVia>(P2, eViaObject);
    if (!A || !B) return NoDistance;
    return Clearance(IntDistance(A->X, A->Y, B->X, B->Y), A->Diameter, B->Diameter);
}

Integer ArcViaDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TArc* A;
    const TVia* V;
    if (!Order(P1, P2, eArcObject, eViaObject, A, V)) return NoDistance;
    return Clearance(IntPointArcDistance(V->X, V->Y, IntArcOf(*A)), A->Width, V->Diameter);
}

Integer ViaFillDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TVia* V;
    const TRectangularPrimitive* F;
    if (!OrderWithRect(P1, P2, eViaObject, V, F)) return NoDistance;
    return ViaShapeDistance(*V, FillShapeOf(*F));
}

Integer ArcArcDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TArc* A = As<TArc>(P1, eArcObject);
    const TArc* B = As<TArc>(P2, eArcObject);
    if (!A || !B || !LayersCanTouch(A, B)) return NoDistance;
    return Clearance(IntArcArcDistance(IntArcOf(*A), IntArcOf(*B)), A->Width, B->Width);
}

Integer ArcFillDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TArc* A;
    const TRectangularPrimitive* F;
    if (!OrderWithRect(P1, P2, eArcObject, A, F) || !LayersCanTouch(A, F)) return NoDistance;
    return ArcShapeDistance(*A, FillShapeOf(*F));
}

Integer FillFillDistance(const TPrimitive* P1, const TPrimitive* P2) {
    const TRectangularPrimitive* A = AsRect(P1);
    const TRectangularPrimitive* B = AsRect(P2);
    if (!A || !B || !LayersCanTouch(A, B)) return NoDistance;
    return FillShapesDistance(FillShapeOf(*A), FillShapeOf(*B));
}

// ---------------------------------------------------------------------------------------------
// Pads.

const TPrimitive* PadAsPrimitive(TTrack& Track, TVia& Via, TFill& Fill, Integer L, const TPad& Pad) {
    return PadAsPrimitiveOfKey(Track, Via, Fill, L, Pad, Pad.GetShapeOnLayer(L), Pad.GetXSizeOnLayer(L),
                               Pad.GetYSizeOnLayer(L));
}

namespace {

const TPrimitive* PadAsPrimitiveOfKey(TTrack& Track, TVia& Via, TFill& Fill, Integer L, const TPad& Pad,
                                      TShapeKind Shape, Coord SX, Coord SY) {
    if (Shape == PadShape::Octagonal || Shape == PadShape::Terminator) Shape = PadShape::Round;
    double R = NormalizedAngle(Pad.Rotation);
    if (R == 360 || R == 180) {
        R = 0;
    } else if (R == 90 || R == 270) {
        std::swap(SX, SY);
        R = 0;
    }
    const TLayer Layer = static_cast<TLayer>(L);
    if (Shape == PadShape::Round && SX == SY) {
        Via.X = Pad.X;
        Via.Y = Pad.Y;
        Via.Diameter = SX;
        Via.StartLayer = Via.EndLayer = Layer;
        Via.Board = Pad.Board;
        return &Via;
    }
    if (Shape == PadShape::Round) {
        Track.Layer = Layer;
        Track.Board = Pad.Board;
        if (R != 0) {
            // The two round-end centres of the oblong along its turned long axis.
            const Coord HX = SX / 2, HY = SY / 2;
            const double C = CosDeg(R), S = SinDeg(R);
            double DX, DY;
            if (HX > HY) {
                DX = C * (HX - HY), DY = S * (HX - HY);
            } else {
                DX = CosDeg(90 - R) * (HY - HX), DY = -SinDeg(90 - R) * (HY - HX);
            }
            Track.X1 = RoundToInt(Pad.X - DX), Track.Y1 = RoundToInt(Pad.Y - DY);
            Track.X2 = RoundToInt(Pad.X + DX), Track.Y2 = RoundToInt(Pad.Y + DY);
            Track.Width = std::min(SX, SY);
        } else if (SY < SX) {
            Track.X1 = Pad.X - (SX - SY) / 2, Track.Y1 = Pad.Y;
            Track.X2 = Pad.X + (SX - SY) / 2, Track.Y2 = Pad.Y;
            Track.Width = SY;
        } else {
            Track.X1 = Pad.X, Track.Y1 = Pad.Y - (SY - SX) / 2;
            Track.X2 = Pad.X, Track.Y2 = Pad.Y + (SY - SX) / 2;
            Track.Width = SX;
        }
        return &Track;
    }
    if (Shape == PadShape::Rectangular) {
        Fill.Layer = Layer;
        Fill.Board = Pad.Board;
        Fill.X1 = Pad.X - SX / 2, Fill.Y1 = Pad.Y - SY / 2;
        Fill.X2 = Pad.X + SX / 2, Fill.Y2 = Pad.Y + SY / 2;
        Fill.Rotation = R;
        return &Fill;
    }
    return nullptr;
}

}  // namespace

bool OctagonalPadAsFills(const TPad& Pad, Integer L, TOctagonFills& Fills) {
    if (Pad.GetShapeOnLayer(L) != PadShape::Octagonal) return false;
    const Coord SX = Pad.GetXSizeOnLayer(L), SY = Pad.GetYSizeOnLayer(L);
    const Coord HX = SX / 2, HY = SY / 2;
    const Coord H = SX < SY ? HX : HY;
    const Coord M = H / 2;
    const double R = NormalizedAngle(Pad.Rotation);
    const double V = H * std::sqrt(2.0) / 4;
    const Coord X = Pad.X, Y = Pad.Y;
    auto Set = [&](TFill& F, Coord X1, Coord Y1, Coord X2, Coord Y2, double Rotation) {
        F.Layer = static_cast<TLayer>(L);
        F.Board = Pad.Board;
        F.X1 = X1, F.Y1 = Y1, F.X2 = X2, F.Y2 = Y2;
        F.Rotation = Rotation;
    };
    // The cross of two rectangles, each cut short by the chamfer at its ends.
    Set(Fills[0], X - HX, Y - HY + M, X + HX, Y + HY - M, R);
    Set(Fills[1], X - HX + M, Y - HY, X + HX - M, Y + HY, R);
    // A square standing on a corner over each chamfer, its half diagonal the chamfer's size.
    const TPoint Chamfers[4] = {
        {X + HX - M, Y + HY - M}, {X + HX - M, Y - HY + M}, {X - HX + M, Y + HY - M}, {X - HX + M, Y - HY + M}};
    const double Turned = NormalizedAngle(R + 45);
    for (int I = 0; I < 4; ++I) {
        Integer PX = Chamfers[I].X, PY = Chamfers[I].Y;
        RotatePointAbout(PX, PY, X, Y, R);
        Set(Fills[2 + I], RoundToInt(PX - V), RoundToInt(PY - V), RoundToInt(PX + V), RoundToInt(PY + V), Turned);
    }
    return true;
}

namespace {

// What PrimitiveDistance(P, &F) answers when F has the shape S (P first, as the table takes
// the pair), without working out F's shape.
Integer DistanceToFillShape(const TPrimitive* P, const TRectangularPrimitive& F, const TFillShape& S) {
    if (!P || !PrimitivesShareLayer(P, &F)) return NoDistance;
    if (const TTrack* T = As<TTrack>(P, eTrackObject))
        return LayersCanTouch(T, &F) ? TrackShapeDistance(*T, S) : NoDistance;
    if (const TVia* V = As<TVia>(P, eViaObject)) return ViaShapeDistance(*V, S);
    if (const TArc* A = As<TArc>(P, eArcObject)) return LayersCanTouch(A, &F) ? ArcShapeDistance(*A, S) : NoDistance;
    if (const TRectangularPrimitive* R = AsRect(P))
        return LayersCanTouch(R, &F) ? FillShapesDistance(FillShapeOf(*R), S) : NoDistance;
    return NoDistance;
}

// A copper box around a primitive measured against a pad (an arc's is the box of its circle);
// false for other kinds.
bool CopperBoxOf(const TPrimitive* P, TCopperBox& Box) {
    if (const TTrack* T = As<TTrack>(P, eTrackObject)) return Box = BoxOf(*T), true;
    if (const TVia* V = As<TVia>(P, eViaObject)) return Box = BoxOf(*V), true;
    if (const TRectangularPrimitive* F = AsRect(P)) return Box = BoxOf(*F), true;
    if (const TArc* A = As<TArc>(P, eArcObject)) {
        const TBoundingCircle C = CircleOf(*A);
        return Box = AroundSegment(C.X, C.Y, C.X, C.Y, C.R), true;
    }
    return false;
}

// The direction from the point of a track or via nearest to a point (a pad's centre) towards
// it, for bounding the parts of the pad: no point of a part lies nearer to the primitive than
// the part's corners do along that direction, less the primitive's reach along it (its ends'
// and half its width). Other kinds have none (Valid false).
struct TLineTowards {
    bool Valid = false;
    double NX = 0, NY = 0, UX = 0, UY = 0;
    // How far the primitive's ends reach along the direction from the nearest point (up to
    // rounding, none), and half its width as Clearance takes it (whatever its sign).
    double Ends = 0, Half = 0;
    // How far a point lies ahead of the primitive's ends along the direction.
    double Ahead(Coord X, Coord Y) const { return (double(X) - NX) * UX + (double(Y) - NY) * UY - Ends; }
    // A lower bound on the clearance between the primitive and the quad.
    double GapTo(const TIntQuad& Q) const {
        double Least = HUGE_VAL;
        for (const TPoint& C : Q) Least = std::min(Least, Ahead(C.X, C.Y));
        return Least - Half;
    }
};
TLineTowards LineTowardsOf(double AX, double AY, double BX, double BY, double Width, double CX, double CY);
TLineTowards LineTowards(const TTrack& T, double CX, double CY) {
    return LineTowardsOf(T.X1, T.Y1, T.X2, T.Y2, T.Width, CX, CY);
}
TLineTowards LineTowards(const TPrimitive* P, double CX, double CY) {
    if (const TTrack* T = As<TTrack>(P, eTrackObject)) return LineTowards(*T, CX, CY);
    if (const TVia* V = As<TVia>(P, eViaObject)) return LineTowardsOf(V->X, V->Y, V->X, V->Y, V->Diameter, CX, CY);
    return {};
}
TLineTowards LineTowardsOf(double AX, double AY, double BX, double BY, double Width, double CX, double CY) {
    const double DX = BX - AX, DY = BY - AY, L = DX * DX + DY * DY;
    const double T = L > 0 ? std::clamp(((CX - AX) * DX + (CY - AY) * DY) / L, 0.0, 1.0) : 0.0;
    TLineTowards W;
    W.NX = AX + T * DX, W.NY = AY + T * DY;
    const double UX = CX - W.NX, UY = CY - W.NY, Length = std::sqrt(UX * UX + UY * UY);
    // A primitive over the centre leaves no useful direction.
    if (!(Length >= 1)) return {};
    W.UX = UX / Length, W.UY = UY / Length;
    W.Ends = std::max((AX - W.NX) * W.UX + (AY - W.NY) * W.UY, (BX - W.NX) * W.UX + (BY - W.NY) * W.UY);
    W.Half = static_cast<double>(static_cast<std::int64_t>(Width) / 2);
    W.Valid = true;
    return W;
}

// A part whose corners lie this far ahead of a track's ends (along TLineTowards) lies apart
// from it: neither end inside, no edge crossing.
constexpr double PartApartAlong = 64;

// The distance of a track to a part of a pad (before the track's width) as TrackShapeDistance
// measures it on the part's shape, exact when below Limit, else at least Limit. For a part
// lying apart from the track along Towards, IntSegmentRectDistance and IntSegmentQuadDistance
// answer the least over the part's edges of the track's distance to the edge (for a quad, the
// distances of the track's start to its edges, which it also takes, come no nearer than
// those); only the edges that may come below Limit along the direction are measured. Parts
// nearer the track, rectangles of no width and quads with an edge of no length are measured
// whole. Once an edge's distance comes to StopAt or below, the edges left are not measured (the
// answer is then some distance no greater than StopAt).
Integer TrackPartDistance(const TTrack& T, const TLineTowards& Towards, const TFillShape& S, bool PointEdge,
                          double Limit, double StopAt) {
    const Coord X1 = T.X1, Y1 = T.Y1, X2 = T.X2, Y2 = T.Y2;
    auto Whole = [&] {
        return S.IsQuad ? IntSegmentQuadDistance(X1, Y1, X2, Y2, S.Quad)
                        : IntSegmentRectDistance(X1, Y1, X2, Y2, S.X1, S.Y1, S.X2, S.Y2);
    };
    Integer D = NoDistance;
    bool Measured = false;
    auto Edge = [&](double Gap, auto&& Measure) {
        if (Measured && D <= StopAt) return;
        if (Gap >= std::min(Limit, static_cast<double>(D)) + BoundSlack) return;
        D = std::min(D, Measure());
        Measured = true;
    };
    if (S.IsQuad) {
        const TIntQuad& Q = S.Quad;
        // IntSegmentQuadDistance passes over a quad lying beyond NoDistance as a whole: a quad
        // whose corner lies within half of it of the track's nearest point lies well inside.
        const double CX = double(Q[0].X) - Towards.NX, CY = double(Q[0].Y) - Towards.NY;
        const double Within = static_cast<double>(NoDistance) / 2;
        if (PointEdge || CX * CX + CY * CY >= Within * Within) return Whole();
        double A[4];
        for (int K = 0; K < 4; ++K) A[K] = Towards.Ahead(Q[K].X, Q[K].Y);
        if (std::min(std::min(A[0], A[1]), std::min(A[2], A[3])) < PartApartAlong) return Whole();
        for (int I = 0; I < 4; ++I) {
            const int J = (I + 1) & 3;
            Edge(std::min(A[I], A[J]),
                 [&] { return IntSegmentSegmentDistance(X1, Y1, X2, Y2, Q[I].X, Q[I].Y, Q[J].X, Q[J].Y); });
        }
    } else {
        Coord RX1 = S.X1, RY1 = S.Y1, RX2 = S.X2, RY2 = S.Y2;
        if (RX1 == RX2 || RY1 == RY2) return Whole();
        if (RX1 > RX2) std::swap(RX1, RX2);
        if (RY1 > RY2) std::swap(RY1, RY2);
        const double A11 = Towards.Ahead(RX1, RY1), A12 = Towards.Ahead(RX1, RY2);
        const double A21 = Towards.Ahead(RX2, RY1), A22 = Towards.Ahead(RX2, RY2);
        if (std::min(std::min(A11, A12), std::min(A21, A22)) < PartApartAlong) return Whole();
        // The sides as IntSegmentRectDistance takes them: the two upright ones, and the two
        // level ones with X and Y exchanged.
        Edge(std::min(A11, A12), [&] { return IntSegmentVerticalDistance(X1, Y1, X2, Y2, RX1, RY1, RY2); });
        Edge(std::min(A11, A21), [&] { return IntSegmentVerticalDistance(Y1, X1, Y2, X2, RY1, RX1, RX2); });
        Edge(std::min(A12, A22), [&] { return IntSegmentVerticalDistance(Y1, X1, Y2, X2, RY2, RX1, RX2); });
        Edge(std::min(A21, A22), [&] { return IntSegmentVerticalDistance(X1, Y1, X2, Y2, RX2, RY1, RY2); });
    }
    return Measured ? D : Whole();
}

// What stands for a pad on one layer in PadDistance, by the fields it is made from (the pad's
// position, rotation, and shape and sizes on the layer): no copper, a via, a track or a fill (its
// shape made), or an octagon's parts in their cache (looked up there again at every use, since
// their entry may have been given to another pad in between). The primitives near a pad are
// measured against it one after another (the pieces a pour cuts around it, a check's candidates
// of it), so they are made once for them. The fields are the key: a pad edited in place, or a new
// one at a freed address, makes its own. A record keeps no object and no board; the layer tests
// are made on gate objects set up for the layer.
struct TSubstituteRecord {
    enum TKind : std::uint8_t { NoCopper, Via, Track, Fill, Parts };
    const TPad* Pad = nullptr;  // nil: a free slot
    Integer Layer = -1;
    Coord X = 0, Y = 0;
    std::uint64_t Rotation = 0;
    TPadSubstitutes::TKey Key;
    bool Valid = false;  // made from the fields above
    TKind Kind = NoCopper;
    // Parts: whether PartBoxes hold the boxes of the parts' corners (when they fit 32 bits from
    // the pad's centre).
    bool HasPartBoxes = false;
    Coord G[5] = {};  // a via's X, Y and diameter; a track's X1, Y1, X2, Y2 and width
    TFillShape Shape;  // a fill's
    TBoundingCircle Circle;
    TCopperBox Box;
    // Parts: the cache entry they were found in last, and the ranges of each part's corners
    // (X1, Y1, X2, Y2, U1, U2, V1, V2 as in TCopperBox) from the pad's centre.
    const TOctagonParts* Entry = nullptr;
    std::int32_t PartBoxes[6][8] = {};
};
static_assert(std::is_trivially_copyable_v<TSubstituteRecord>);

// The box of part I's corners (a rectangle's from two opposite ones).
TCopperBox PartBoxOf(const TOctagonParts& E, Integer I) {
    const TIntQuad& Q = E.Quads[I];
    return (E.QuadMask >> I) & 1 ? BoxOfQuad(Q) : BoxOfRectangle(Q);
}

// The octagon's parts from their cache: the entry found last while it still holds the pad's
// parts, else the one OctagonPartsOf finds or makes.
const TOctagonParts* PartsOfRecord(TSubstituteRecord& R, const TPad& Pad, Integer L) {
    const TOctagonParts* E = R.Entry;
    if (E && E->Valid && E->X == R.X && E->Y == R.Y && E->SX == R.Key.SX && E->SY == R.Key.SY &&
        E->Rotation == R.Rotation)
        return E;
    return R.Entry = OctagonPartsOf(Pad, L, R.Key.SX, R.Key.SY);
}

// Makes R what stands for the pad on L, as SubstitutesOnLayer sets it up; false (R left
// invalid) for an octagon whose parts have no cache entry, which is not kept.
bool MakeRecord(TSubstituteRecord& R, const TPad& Pad, Integer L, const TPadSubstitutes::TKey& Key) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &Pad.Rotation, sizeof Bits);
    R.Valid = false;
    R.X = Pad.X, R.Y = Pad.Y, R.Rotation = Bits, R.Key = Key;
    R.Kind = TSubstituteRecord::NoCopper;
    R.Entry = nullptr;
    if (Key.SX > 0 && Key.SY > 0) {
        if (Key.Shape == PadShape::Octagonal) {
            const TOctagonParts* E = PartsOfRecord(R, Pad, L);
            if (!E) return false;
            R.Kind = TSubstituteRecord::Parts;
            R.HasPartBoxes = E->HasBox;
            const double CX = R.X, CY = R.Y;
            const double Origin[8] = {CX, CY, CX, CY, CX + CY, CX + CY, CX - CY, CX - CY};
            for (Integer I = 0; I < 6 && R.HasPartBoxes; ++I) {
                const TCopperBox B = PartBoxOf(*E, I);
                const double Ranges[8] = {B.X1, B.Y1, B.X2, B.Y2, B.U1, B.U2, B.V1, B.V2};
                for (int K = 0; K < 8; ++K) R.PartBoxes[I][K] = static_cast<std::int32_t>(Ranges[K] - Origin[K]);
            }
        } else {
            static TTrack Track;
            static TVia Via;
            static TFill Fill;
            const TPrimitive* P = PadAsPrimitiveOfKey(Track, Via, Fill, L, Pad, Key.Shape, Key.SX, Key.SY);
            Track.Board = Via.Board = Fill.Board = nullptr;
            if (P == &Via) {
                R.Kind = TSubstituteRecord::Via;
                R.G[0] = Via.X, R.G[1] = Via.Y, R.G[2] = Via.Diameter;
                R.Circle = CircleOf(Via), R.Box = BoxOf(Via);
            } else if (P == &Track) {
                R.Kind = TSubstituteRecord::Track;
                R.G[0] = Track.X1, R.G[1] = Track.Y1, R.G[2] = Track.X2, R.G[3] = Track.Y2, R.G[4] = Track.Width;
                R.Circle = CircleOf(Track), R.Box = BoxOf(Track);
            } else if (P == &Fill) {
                R.Kind = TSubstituteRecord::Fill;
                R.Shape = FillShapeOf(Fill);
                R.Circle = CircleOf(Fill), R.Box = BoxOf(Fill);
            }
        }
    }
    R.Valid = true;
    return true;
}

// The box of part I of the octagon R stands for, from its kept ranges when it has them.
TCopperBox PartBoxOf(const TSubstituteRecord& R, const TOctagonParts& E, Integer I) {
    if (!R.HasPartBoxes) return PartBoxOf(E, I);
    const double CX = R.X, CY = R.Y;
    const std::int32_t* B = R.PartBoxes[I];
    return {CX + B[0], CY + B[1], CX + B[2], CY + B[3], CX + CY + B[4], CX + CY + B[5], CX - CY + B[6], CX - CY + B[7]};
}

// The bounds of a primitive measured against an octagon's cached parts (its TLineTowards and
// copper box), made when first asked for.
struct TPartBounds {
    TLineTowards Line;
    TCopperBox Box;
    bool HasBox = false, Made = false, LineMade = false;
};

// The lesser of Result and the distance of P to the octagonal pad's parts in S, taken from the
// cache on one layer (each measured as a fill of its shape). Kept apart from PadDistance, which
// other pads pass through. KnownTrack is P when the caller knows it to be a track (nil when it
// does not tell). Once the answer comes to Enough or below, the parts left are not measured: the
// answer is then some distance no greater than Enough (for a caller that asks only whether the
// distance comes to Enough; at 0, the default, the answer is always exact).
[[gnu::noinline]] Integer CachedPartsDistance(const TPrimitive* P, const TPad& Pad, const TSubstituteRecord& R,
                                              const TOctagonParts& Parts, const TFill& Gate, TPartBounds& Lazy,
                                              Integer Result, TLayerRelation Relation,
                                              const TTrack* KnownTrack = nullptr, Integer Enough = 0) {
    // The parts share the layer, and so the layer rule, of Gate (a fill on their layer).
    // Each part's corners bound it along the line from the primitive towards the pad: the
    // nearest part by that bound goes first, and its answer leaves few others in.
    if (!Lazy.Made) {
        if (KnownTrack)
            Lazy.Box = BoxOf(*KnownTrack), Lazy.HasBox = true;
        else
            Lazy.HasBox = CopperBoxOf(P, Lazy.Box);
        Lazy.Made = true;
    }
    const TCopperBox* Box = Lazy.HasBox ? &Lazy.Box : nullptr;
    // Below an answer (or a limit) a primitive beyond the box of all the parts' corners needs
    // no part measured, nor the line towards the pad.
    if (Result < NoDistance && Box && Parts.HasBox) {
        const double Reach = static_cast<double>(Result) + BoundSlack;
        if (BoxGapSquared(*Box, WholeBoxOf(Parts)) >= Reach * Reach) return Result;
    }
    if (!Lazy.LineMade) {
        Lazy.Line = KnownTrack ? LineTowards(*KnownTrack, Pad.X, Pad.Y) : LineTowards(P, Pad.X, Pad.Y);
        Lazy.LineMade = true;
    }
    const TLineTowards& Towards = Lazy.Line;
    double Ahead[6];
    Integer First = 0;
    if (Towards.Valid)
        for (Integer I = 0; I < 6; ++I) {
            Ahead[I] = Towards.GapTo(Parts.Quads[I]);
            if (Ahead[I] < Ahead[First]) First = I;
        }
    // A track meets all the parts or none by layer: as it relates to the first (the relation
    // the caller found for it).
    const TTrack* Track = !Towards.Valid ? nullptr : KnownTrack ? KnownTrack : As<TTrack>(P, eTrackObject);
    const Integer Floor = std::max<Integer>(Enough, 0);
    const bool TrackMeets = Track && Relation.Share && Relation.Touch;
    auto Measure = [&](Integer I) {
        const double Reach = static_cast<double>(Result) + BoundSlack;
        if (Towards.Valid && Ahead[I] >= Reach) return;
        const TIntQuad& Q = Parts.Quads[I];
        TFillShape Shape;
        Shape.IsQuad = (Parts.QuadMask >> I) & 1;
        if (Box && BoxGapSquared(*Box, PartBoxOf(R, Parts, I)) >= Reach * Reach) return;
        Shape.X1 = Q[0].X, Shape.Y1 = Q[0].Y, Shape.X2 = Q[2].X, Shape.Y2 = Q[2].Y;
        if (Shape.IsQuad) Shape.Quad = Q;
        if (!Track) {
            Result = std::min(Result, DistanceToFillShape(P, Gate, Shape));
        } else if (TrackMeets) {
            const double Limit = static_cast<double>(Result) + Towards.Half;
            // A distance at most StopAt leaves a clearance at most Floor (Clearance takes half
            // the width off), which ends the search.
            const double StopAt = static_cast<double>(Floor + static_cast<std::int64_t>(Track->Width) / 2);
            const Integer D = TrackPartDistance(*Track, Towards, Shape, (Parts.PointEdgeMask >> I) & 1, Limit, StopAt);
            Result = std::min(Result, Clearance(D, Track->Width));
        }
    };
    Measure(First);
    for (Integer I = 0; I < 6 && Result > Floor; ++I)
        if (I != First) Measure(I);
    return Result;
}

// Where the records live. While a TPadSubstitutesKept lives, every pad and layer measured has a
// record of its own in a table (open addressing by pad and layer over a dense list of records),
// dropped when the last one ends; otherwise a memo of 64 records chosen by pad and layer.
//
// While the pads stand fixed (TPadsStandFixed), what a track on a signal layer meets of a pad
// there is kept as well, in a table chosen by pad, layer and board (a later pair in the same
// place takes it over): what PadDistance finds walking to that layer, so that it need not walk,
// ask the pad's stack and fields and find the record again.
struct TTrackOnPad {
    enum TState : std::uint8_t {
        Unknown,  // a free place, or a pair PadDistance measures the general way
        Nothing,  // the track's layer holds nothing of the pad the track can meet: the limit
        Record,  // the pad's record on the layer (Place), related to the track by Relation
    };
    const TPad* Pad = nullptr;
    const TBoard* Board = nullptr;
    Integer Layer = -1;
    TState State = Unknown;
    bool Share = false, Touch = false;
    std::uint32_t Place = 0;
};
// The table has four places per pad measured, at least 1 << 12 and at most 1 << 20.
constexpr int FewestTrackOnPadBits = 12, MostTrackOnPadBits = 20;

struct TSubstituteHome {
    Integer Scopes = 0;
    std::vector<TSubstituteRecord> Records;
    std::vector<std::uint32_t> Index;  // 1 + the record's place, 0 for a free slot
    int IndexBits = 0;
    TSubstituteRecord Memo[64];
    Integer FixedScopes = 0;
    std::vector<TTrackOnPad> TrackOnPad;  // 1 << TrackOnPadBits places while pads stand fixed
    int TrackOnPadBits = 0;
    // The number of the pads' standing while they stand fixed (0 otherwise), and how many were
    // numbered: a place kept outside the table is of this standing or of none.
    std::uint64_t FixedStanding = 0, StandingsNumbered = 0;
};
constexpr int SubstituteMemoBits = 6;
constexpr int FirstIndexBits = 10;

TSubstituteHome& SubstituteHome() {
    static TSubstituteHome Home;
    return Home;
}

std::uint64_t RecordHash(const TPad* Pad, Integer L) {
    return (reinterpret_cast<std::uintptr_t>(Pad) + static_cast<std::uint64_t>(L)) * 0x9E3779B97F4A7C15ull;
}

// The index slot for (Pad, L): the one holding its record, else the free one where it goes.
// (The pad is not read: a record may outlive its pad.)
std::uint32_t& IndexSlotOf(TSubstituteHome& H, const TPad* Pad, Integer L) {
    const std::size_t Mask = H.Index.size() - 1;
    for (std::size_t I = RecordHash(Pad, L) >> (64 - H.IndexBits);; I = (I + 1) & Mask) {
        std::uint32_t& Slot = H.Index[I];
        if (Slot == 0) return Slot;
        const TSubstituteRecord& R = H.Records[Slot - 1];
        if (R.Pad == Pad && R.Layer == L) return Slot;
    }
}

// The record of the pad on L, made or to be made (its Pad and Layer set).
TSubstituteRecord& RecordSlotOf(const TPad& Pad, Integer L) {
    TSubstituteHome& H = SubstituteHome();
    if (H.Scopes == 0) {
        TSubstituteRecord& R = H.Memo[RecordHash(&Pad, L) >> (64 - SubstituteMemoBits)];
        if (R.Pad != &Pad || R.Layer != L) R.Pad = &Pad, R.Layer = L, R.Valid = false;
        return R;
    }
    if (H.Index.empty()) H.IndexBits = FirstIndexBits, H.Index.assign(std::size_t{1} << H.IndexBits, 0);
    std::uint32_t* Slot = &IndexSlotOf(H, &Pad, L);
    if (*Slot != 0) return H.Records[*Slot - 1];
    // At most half the slots taken.
    if (2 * (H.Records.size() + 1) > H.Index.size()) {
        ++H.IndexBits;
        H.Index.assign(std::size_t{1} << H.IndexBits, 0);
        for (std::size_t K = 0; K < H.Records.size(); ++K)
            IndexSlotOf(H, H.Records[K].Pad, H.Records[K].Layer) = static_cast<std::uint32_t>(K + 1);
        Slot = &IndexSlotOf(H, &Pad, L);
    }
    TSubstituteRecord& R = H.Records.emplace_back();
    R.Pad = &Pad, R.Layer = L;
    *Slot = static_cast<std::uint32_t>(H.Records.size());
    return R;
}

// The pad's record on L, made again when the pad's fields differ from those it was made from;
// nil when it is not kept (see MakeRecord).
TSubstituteRecord* RecordOnLayer(const TPad& Pad, Integer L, const TPadSubstitutes::TKey& Key) {
    TSubstituteRecord& R = RecordSlotOf(Pad, L);
    std::uint64_t Bits;
    std::memcpy(&Bits, &Pad.Rotation, sizeof Bits);
    if (R.Valid && R.X == Pad.X && R.Y == Pad.Y && R.Rotation == Bits && R.Key == Key) return &R;
    return MakeRecord(R, Pad, L, Key) ? &R : nullptr;
}

// Fills that stand for a substitute on a layer in the layer tests: a track's, a fill's and an
// octagon part's answer alike (only the layer of either is read), a via's from L to L in the
// measured primitive's board. They keep no board between calls.
TFill& GateFill(Integer L) {
    static TFill Gate;
    Gate.Layer = static_cast<TLayer>(L);
    return Gate;
}

// How P relates by layer to the substitutes of R on L (RelationTo of the substitutes R stands
// for).
TLayerRelation RelationToRecord(const TPrimitive* P, const TSubstituteRecord& R, Integer L, TBoard* Board) {
    if (R.Kind == TSubstituteRecord::NoCopper) return {};
    if (R.Kind != TSubstituteRecord::Via) {
        const TFill& Gate = GateFill(L);
        return {PrimitivesShareLayer(P, &Gate), LayersCanTouch(P, &Gate)};
    }
    static TVia Gate;
    Gate.StartLayer = Gate.EndLayer = static_cast<TLayer>(L);
    Gate.Board = Board;
    const TLayerRelation Relation{PrimitivesShareLayer(P, &Gate), LayersCanTouch(P, &Gate)};
    Gate.Board = nullptr;
    return Relation;
}

}  // namespace

namespace {
void EndKeptScope(TSubstituteHome& H) {
    if (--H.Scopes > 0) return;
    H.Records = {};
    H.Index = {};
    H.IndexBits = 0;
}
}  // namespace

TPadSubstitutesKept::TPadSubstitutesKept() { ++SubstituteHome().Scopes; }

TPadSubstitutesKept::~TPadSubstitutesKept() { EndKeptScope(SubstituteHome()); }

TPadsStandFixed::TPadsStandFixed(std::size_t Pads) {
    TSubstituteHome& H = SubstituteHome();
    // The kept records stand for the pads while the table refers to them.
    ++H.Scopes;
    if (H.FixedScopes++ > 0) return;
    H.FixedStanding = ++H.StandingsNumbered;
    int Bits = FewestTrackOnPadBits;
    while (Bits < MostTrackOnPadBits && (std::size_t{1} << Bits) < 4 * Pads) ++Bits;
    H.TrackOnPadBits = Bits;
    H.TrackOnPad.assign(std::size_t{1} << Bits, TTrackOnPad{});
}

TPadsStandFixed::~TPadsStandFixed() {
    TSubstituteHome& H = SubstituteHome();
    if (--H.FixedScopes == 0) H.TrackOnPad = {}, H.FixedStanding = 0;
    EndKeptScope(H);
}

namespace {

// Keeps the scratch substitutes from holding a board once a measurement is done.
struct TMemoRelease {
    TPadSubstitutes* S = nullptr;
    ~TMemoRelease() {
        if (S) S->Release();
    }
};

// A primitive measured against a pad, by its kind (at most one set); none for kinds without a
// routine against the substitutes.
struct TMeasuredKind {
    const TTrack* Track = nullptr;
    const TVia* Via = nullptr;
    const TArc* Arc = nullptr;
    const TRectangularPrimitive* Rect = nullptr;
    bool Known() const { return Track || Via || Arc || Rect; }
};
TMeasuredKind MeasuredKindOf(const TPrimitive* P) {
    TMeasuredKind K;
    if (!P) return K;
    switch (P->ObjectId) {
        case eTrackObject: K.Track = As<TTrack>(P, eTrackObject); break;
        case eViaObject: K.Via = As<TVia>(P, eViaObject); break;
        case eArcObject: K.Arc = As<TArc>(P, eArcObject); break;
        default: K.Rect = AsRect(P); break;
    }
    return K;
}

// What PrimitiveDistance(P, Item) answers for the substitute Item (a track, via or fill of S,
// all of one kind on one layer) when P, of kind K, relates to S's substitutes by Relation: the
// routine of the table for the pair, in the same order, without its dispatch and layer tests
// (Relation holds them for every substitute of S).
Integer SubstituteDistance(const TMeasuredKind& K, TPadSubstitutes& S, Integer I, TLayerRelation Relation) {
    if (!Relation.Share) return NoDistance;
    const TPrimitive* Item = S.Items[I];
    if (Item == &S.Via) {
        const TVia& V = S.Via;
        if (K.Track) {
            const TTrack& T = *K.Track;
            return Clearance(IntPointSegmentDistance(V.X, V.Y, T.X1, T.Y1, T.X2, T.Y2), T.Width, V.Diameter);
        }
        if (K.Arc) return Clearance(IntPointArcDistance(V.X, V.Y, IntArcOf(*K.Arc)), K.Arc->Width, V.Diameter);
        if (K.Via) return Clearance(IntDistance(K.Via->X, K.Via->Y, V.X, V.Y), K.Via->Diameter, V.Diameter);
        return ViaShapeDistance(V, FillShapeOf(*K.Rect));
    }
    if (Item == &S.Track) {
        const TTrack& T = S.Track;
        if (K.Via)
            return Clearance(IntPointSegmentDistance(K.Via->X, K.Via->Y, T.X1, T.Y1, T.X2, T.Y2), T.Width,
                             K.Via->Diameter);
        if (!Relation.Touch) return NoDistance;
        if (K.Track) {
            const TTrack& A = *K.Track;
            return Clearance(IntSegmentSegmentDistance(A.X1, A.Y1, A.X2, A.Y2, T.X1, T.Y1, T.X2, T.Y2), A.Width,
                             T.Width);
        }
        if (K.Arc)
            return Clearance(IntSegmentArcDistance(T.X1, T.Y1, T.X2, T.Y2, IntArcOf(*K.Arc)), T.Width, K.Arc->Width);
        return TrackShapeDistance(T, FillShapeOf(*K.Rect));
    }
    // A fill: its shape is made once for all the primitives measured against it.
    const TFillShape& F = S.ShapeOf(I);
    if (K.Via) return ViaShapeDistance(*K.Via, F);
    if (!Relation.Touch) return NoDistance;
    if (K.Track) return TrackShapeDistance(*K.Track, F);
    if (K.Arc) return ArcShapeDistance(*K.Arc, F);
    return FillShapesDistance(FillShapeOf(*K.Rect), F);
}

// RecordDistance of a track (the pour's pieces, measured against the pads they were cut at).
Integer TrackRecordDistance(const TTrack& T, const TSubstituteRecord& R, TLayerRelation Relation) {
    if (!Relation.Share) return NoDistance;
    const Coord* G = R.G;
    if (R.Kind == TSubstituteRecord::Via)
        return Clearance(IntPointSegmentDistance(G[0], G[1], T.X1, T.Y1, T.X2, T.Y2), T.Width, G[2]);
    if (!Relation.Touch) return NoDistance;
    if (R.Kind == TSubstituteRecord::Track)
        return Clearance(IntSegmentSegmentDistance(T.X1, T.Y1, T.X2, T.Y2, G[0], G[1], G[2], G[3]), T.Width, G[4]);
    return TrackShapeDistance(T, R.Shape);
}

// SubstituteDistance for the substitute a record of a via, a track or a fill stands for.
Integer RecordDistance(const TMeasuredKind& K, const TSubstituteRecord& R, TLayerRelation Relation) {
    if (K.Track) return TrackRecordDistance(*K.Track, R, Relation);
    if (!Relation.Share) return NoDistance;
    const Coord* G = R.G;
    if (R.Kind == TSubstituteRecord::Via) {
        if (K.Arc) return Clearance(IntPointArcDistance(G[0], G[1], IntArcOf(*K.Arc)), K.Arc->Width, G[2]);
        if (K.Via) return Clearance(IntDistance(K.Via->X, K.Via->Y, G[0], G[1]), K.Via->Diameter, G[2]);
        return PointShapeDistance(G[0], G[1], G[2], FillShapeOf(*K.Rect));
    }
    if (R.Kind == TSubstituteRecord::Track) {
        if (K.Via)
            return Clearance(IntPointSegmentDistance(K.Via->X, K.Via->Y, G[0], G[1], G[2], G[3]), G[4],
                             K.Via->Diameter);
        if (!Relation.Touch) return NoDistance;
        if (K.Arc)
            return Clearance(IntSegmentArcDistance(G[0], G[1], G[2], G[3], IntArcOf(*K.Arc)), G[4], K.Arc->Width);
        return SegmentShapeDistance(G[0], G[1], G[2], G[3], G[4], FillShapeOf(*K.Rect));
    }
    const TFillShape& F = R.Shape;
    if (K.Via) return ViaShapeDistance(*K.Via, F);
    if (!Relation.Touch) return NoDistance;
    if (K.Arc) return ArcShapeDistance(*K.Arc, F);
    return FillShapesDistance(FillShapeOf(*K.Rect), F);
}

}  // namespace

namespace {

Integer PadPadDistanceBelow(const TPrimitive* P1, const TPrimitive* P2, Integer Limit);

// What the track T on its signal layer in Board meets of the pad there, found as PadDistance's
// walk of the layers finds it: Unknown where that walk does more than read one record (a
// complex stack, the pad on another signal layer, a stack whose object for the layer is
// another's, a pad without a record), Nothing where it measures nothing.
TTrackOnPad FindTrackOnPad(TSubstituteHome& H, const TTrack& T, const TPad& Pad, TBoard& Board) {
    TTrackOnPad E;
    E.Pad = &Pad, E.Board = &Board, E.Layer = T.Layer;
    const Integer PL = T.Layer, QL = Pad.Layer;
    if (Pad.IsComplexStack() || !(IsKeepOutOrMulti(QL) || QL == PL)) return E;
    // The walk from the layer to itself: none without a stack or the layer in it.
    E.State = TTrackOnPad::Nothing;
    if (!Board.LayerStack) return E;
    const TLayerObject* Object = Board.GetLayer(PL);
    if (!Object) return E;
    E.State = TTrackOnPad::Unknown;
    if (Object->LayerId != PL) return E;
    TSubstituteRecord* R = RecordOnLayer(Pad, PL, SubstituteKey(Pad, PL));
    if (!R || (R->Kind == TSubstituteRecord::Parts && !PartsOfRecord(*R, Pad, PL))) return E;
    E.State = TTrackOnPad::Nothing;
    if (R->Kind == TSubstituteRecord::NoCopper) return E;
    // A track on the layer relates to a substitute that is no via as two primitives on one
    // signal layer do (see PadDistanceBelow).
    const TLayerRelation Relation =
        R->Kind == TSubstituteRecord::Via ? RelationToRecord(&T, *R, PL, &Board) : TLayerRelation{true, true};
    if (!Relation.Share) return E;
    E.State = TTrackOnPad::Record;
    E.Share = Relation.Share, E.Touch = Relation.Touch;
    E.Place = static_cast<std::uint32_t>(R - H.Records.data());
    return E;
}

// The place kept for the track's pair with the pad while the pads stand fixed, found first.
TTrackOnPad& TrackOnPadOf(TSubstituteHome& H, const TTrack& T, const TPad& Pad, TBoard& Board) {
    const std::uint64_t Hash = (reinterpret_cast<std::uintptr_t>(&Pad) * 0x9E3779B97F4A7C15ull) ^
                               (reinterpret_cast<std::uintptr_t>(&Board) * 0xC2B2AE3D27D4EB4Full) ^
                               (static_cast<std::uint64_t>(T.Layer) * 0x165667B19E3779F9ull);
    TTrackOnPad& E = H.TrackOnPad[(Hash * 0x9E3779B97F4A7C15ull) >> (64 - H.TrackOnPadBits)];
    if (E.Pad != &Pad || E.Board != &Board || E.Layer != T.Layer) E = FindTrackOnPad(H, T, Pad, Board);
    return E;
}

// The pair's place as TrackOnPadOf finds it, read from the copy Kept when that is of this
// standing and key (a place once found stays what it is while the pads stand fixed), else found
// and copied there.
TTrackOnPad KeptTrackOnPad(TSubstituteHome& H, const TTrack& T, const TPad& Pad, TBoard& Board, TKeptPadPlace& Kept) {
    if (Kept.Standing == H.FixedStanding && Kept.Pad == &Pad && Kept.Board == &Board && Kept.Layer == T.Layer)
        return TTrackOnPad{&Pad,       &Board,     T.Layer,   static_cast<TTrackOnPad::TState>(Kept.State),
                           Kept.Share, Kept.Touch, Kept.Place};
    const TTrackOnPad& E = TrackOnPadOf(H, T, Pad, Board);
    Kept = TKeptPadPlace{H.FixedStanding, &Pad, &Board, E.Layer, E.Place, E.State, E.Share, E.Touch};
    return E;
}

// What PadDistanceBelow(T, Pad, Limit) answers for a track on a signal layer of a board while
// the pads stand fixed (Limit above 0), read from the pair's place E: false (D untouched) where
// the place sends the pair the general way. An answer at or below Enough may stand for any other
// such (see CachedPartsDistance); at 0 every answer is exact.
[[gnu::always_inline]] inline bool FixedPadDistanceAt(TSubstituteHome& H, const TTrackOnPad& E, const TTrack& T,
                                                      const TPad& Pad, Integer Limit, Integer& D, Integer Enough) {
    if (E.State == TTrackOnPad::Nothing) return D = Limit, true;
    if (E.State != TTrackOnPad::Record) return false;
    TSubstituteRecord& R = H.Records[E.Place];
    const TLayerRelation Relation{E.Share, E.Touch};
    switch (R.Kind) {
        case TSubstituteRecord::Via:
        case TSubstituteRecord::Track:
            // The box bound passes over only pairs whose distance comes to no less than the
            // limit; a point's or a segment's distance to the track costs less than the bound.
            return D = std::min(Limit, TrackRecordDistance(T, R, Relation)), true;
        case TSubstituteRecord::Fill: {
            // The bound of the walk's first substitute (MayLower), then the fill.
            bool May;
            if (Limit < NoDistance) {
                const double Reach = static_cast<double>(Limit) + BoundSlack;
                May = BoxGapSquared(BoxOf(T), R.Box) < Reach * Reach;
            } else {
                May = !CannotComeCloser(CircleAround(&T), R.Circle, Limit);
            }
            return D = May ? std::min(Limit, TrackRecordDistance(T, R, Relation)) : Limit, true;
        }
        case TSubstituteRecord::Parts:
            if (const TOctagonParts* Parts = PartsOfRecord(R, Pad, T.Layer)) {
                TPartBounds Bounds;
                D = CachedPartsDistance(&T, Pad, R, *Parts, GateFill(T.Layer), Bounds, Limit, Relation, &T, Enough);
                return true;
            }
            return false;
        default: return false;
    }
}

// The same, the pair's place found in the table.
bool FixedPadDistance(TSubstituteHome& H, const TTrack& T, const TPad& Pad, Integer Limit, Integer& D,
                      Integer Enough = 0) {
    return FixedPadDistanceAt(H, TrackOnPadOf(H, T, Pad, *T.Board), T, Pad, Limit, D, Enough);
}

// PadDistance, or the lesser of it and Limit (at most NoDistance): the pairs that cannot come
// below Limit are left out as those that cannot come below an answer found.
Integer PadDistanceBelow(const TPrimitive* P1, const TPrimitive* P2, Integer Limit) {
    const TPrimitive* P = P1;
    const TPrimitive* Q = P2;
    if (!As<TPad>(Q, ePadObject)) SwapPrimitives(P, Q);
    const TPad* Pad = As<TPad>(Q, ePadObject);
    if (!Pad || !P) return NoDistance;
    if (As<TPad>(P, ePadObject)) return PadPadDistanceBelow(P, Q, Limit);
    if (!P->Board) return NoDistance;

    // While the pads stand fixed, a track on a signal layer reads what it meets of the pad from
    // the pair's place (made by the walk below the first time): the answer the walk gives.
    TSubstituteHome& H = SubstituteHome();
    if (H.FixedScopes > 0 && Limit > 0 && P->ObjectId == eTrackObject && IsSignalLayer(P->Layer)) {
        if (const TTrack* T = As<TTrack>(P, eTrackObject)) {
            Integer D;
            if (FixedPadDistance(H, *T, *Pad, Limit, D)) return D;
        }
    }

    // The layers on which the two can meet.
    Integer La, Lb;
    const Integer PL = P->Layer, QL = Pad->Layer;
    const TVia* Via = As<TVia>(P, eViaObject);
    if (Pad->IsComplexStack()) {
        La = eTopLayer, Lb = eBottomLayer;
    } else if (IsKeepOutOrMulti(PL) && IsKeepOutOrMulti(QL)) {
        La = eTopLayer, Lb = eBottomLayer;
        if (Via) {
            const TLayerObject* Upper = Via->GetUpperLayerObject();
            const TLayerObject* Lower = Via->GetLowerLayerObject();
            if (!Upper || !Lower) return NoDistance;
            La = Upper->LayerId, Lb = Lower->LayerId;
        }
    } else if (IsKeepOutOrMulti(QL) && IsSignalLayer(PL)) {
        La = Lb = PL;
    } else if (IsKeepOutOrMulti(PL) && IsSignalLayer(QL)) {
        La = Lb = QL;
    } else if (PL == QL) {
        La = Lb = PL;
    } else {
        return NoDistance;
    }

    const TMeasuredKind Kind = MeasuredKindOf(P);
    TMemoRelease Release;
    // The circle around P, made when a substitute is first bounded by it (an octagon's parts
    // from their cache are bounded otherwise).
    TBoundingCircle PC;
    bool HasCircle = false;
    // P's copper box, made when a bound below NoDistance is first tried on a substitute.
    TCopperBox PBox;
    int HasBox = -1;
    Integer Result = Limit;
    bool Measured = false;
    TPadSubstitutes::TKey LastKey;
    TLayerRelation LastRelation;
    // Made when an octagon's parts are first measured.
    TPartBounds Bounds;
    // Anything but a via on one signal layer shares no other layer with the pad's substitutes
    // (all on their own layer, a round one as a via from that layer to itself).
    const bool OnOneLayer = !Via && IsSignalLayer(PL);
    WalkLayers(*P->Board, La, Lb, [&](Integer L) {
        if (OnOneLayer && L != PL) return true;
        const TPadSubstitutes::TKey Key = SubstituteKey(*Pad, L);
        // The kinds the substitutes' routines measure take the pad's record on L (an octagon its
        // parts from their cache, measured on their shapes); the rest, and an octagon whose
        // parts have no cache entry, the scratch substitutes made afresh.
        TSubstituteRecord* R = Kind.Known() ? RecordOnLayer(*Pad, L, Key) : nullptr;
        const TOctagonParts* Parts = nullptr;
        if (R && R->Kind == TSubstituteRecord::Parts && !(Parts = PartsOfRecord(*R, *Pad, L))) R = nullptr;
        TPadSubstitutes* S = nullptr;
        TLayerRelation Relation;
        if (R) {
            if (R->Kind == TSubstituteRecord::NoCopper) return true;
            // On one signal layer (L is P's own), P shares the layer of a substitute on L that is
            // no via and can touch it: what PrimitivesShareLayer and LayersCanTouch answer for
            // two primitives on the same signal layer, neither of them a via.
            if (OnOneLayer && R->Kind != TSubstituteRecord::Via)
                Relation = {true, true};
            else
                Relation = RelationToRecord(P, *R, L, P->Board);
        } else {
            S = &ScratchSubstitutes(0);
            Release.S = S;
            SubstitutesOnLayer(*Pad, L, P->Board, *S, false, &Key);
            if (S->Count == 0) return true;
            Relation = RelationTo(P, *S);
        }
        // A layer that repeats the last measured one (a simple stack) adds nothing new, and
        // neither does one the primitive does not share: every substitute there (all of one
        // kind on the layer) answers no distance.
        if (!Relation.Share) return true;
        if (Measured && Key == LastKey && Relation == LastRelation) return true;
        Measured = true, LastKey = Key, LastRelation = Relation;
        if (Parts) {
            Result = CachedPartsDistance(P, *Pad, *R, *Parts, GateFill(L), Bounds, Result, Relation);
            return Result > 0;
        }
        // Whether a substitute of this circle and box can come below the answer so far.
        const auto MayLower = [&](const TBoundingCircle& Circle, const TCopperBox& Box) {
            // The boxes bound long tracks far more tightly than their circles (and take no root),
            // so below an answer or a limit they go first, and alone: a pair they leave in is
            // measured (the bounds only pass over pairs that cannot lower the answer, so which of
            // them are tried changes no answer).
            if (Result < NoDistance) {
                if (HasBox < 0) HasBox = CopperBoxOf(P, PBox) ? 1 : 0;
                const double Reach = static_cast<double>(Result) + BoundSlack;
                if (HasBox) return BoxGapSquared(PBox, Box) < Reach * Reach;
            }
            if (!HasCircle) PC = CircleAround(P), HasCircle = true;
            return !CannotComeCloser(PC, Circle, Result);
        };
        if (R) {
            if (Result > 0 && MayLower(R->Circle, R->Box))
                Result = std::min(Result, RecordDistance(Kind, *R, Relation));
            return Result > 0;
        }
        for (Integer I = 0; I < S->Count && Result > 0; ++I) {
            if (!MayLower(S->Circles[I], S->Boxes[I])) continue;
            const Integer D =
                Kind.Known() ? SubstituteDistance(Kind, *S, I, Relation) : PrimitiveDistance(P, S->Items[I]);
            Result = std::min(Result, D);
        }
        return Result > 0;
    });
    return Result;
}

Integer PadPadDistanceBelow(const TPrimitive* P1, const TPrimitive* P2, Integer Limit) {
    const TPad* A = As<TPad>(P1, ePadObject);
    const TPad* B = As<TPad>(P2, ePadObject);
    if (!A || !B) return NoDistance;
    // The layer stack is the first pad's board's; either order measures alike.
    TBoard* Board = A->Board ? A->Board : B->Board;
    if (!Board) return NoDistance;
    // The fields read below lie on several cache lines of each pad, and the parts of octagons
    // in their cache: asked for together, they arrive together.
    PrefetchPad(*A), PrefetchPad(*B);
    PrefetchOctagonParts(*A), PrefetchOctagonParts(*B);

    Integer La, Lb;
    const Integer L1 = A->Layer, L2 = B->Layer;
    // Two pads on keep-out or multi-layer walk the whole stack whatever their stacks (which
    // are not read then: their bottom entries lie on cache lines of their own).
    if ((IsKeepOutOrMulti(L1) && IsKeepOutOrMulti(L2)) || A->IsComplexStack() || B->IsComplexStack()) {
        La = eTopLayer, Lb = eBottomLayer;
    } else if (L1 == L2) {
        La = Lb = L1;
    } else if (IsSignalLayer(L1) && IsKeepOutOrMulti(L2)) {
        La = Lb = L1;
    } else if (IsSignalLayer(L2) && IsKeepOutOrMulti(L1)) {
        La = Lb = L2;
    } else {
        return NoDistance;
    }

    // The scratch substitutes are taken when a layer needs them (two octagons far apart do not).
    bool ScratchTaken = false;
    struct TReleaseTaken {
        const bool& Taken;
        ~TReleaseTaken() {
            if (Taken) ScratchSubstitutes(0).Release(), ScratchSubstitutes(1).Release();
        }
    } const Release{ScratchTaken};
    Integer Result = Limit;
    bool Measured = false;
    TPadSubstitutes::TKey LastA, LastB;
    // A simple stack has one shape and size on every signal layer it is on (none elsewhere),
    // so once two such pads are measured on a layer, the others would all be passed over.
    const bool OneLayerTells = A->PadMode == PadStackSimple && B->PadMode == PadStackSimple;
    WalkLayers(*Board, La, Lb, [&](Integer L) {
        // Both substitutes lie on L itself, so a layer that repeats the last measured shapes
        // gives the same distance; it is passed over before its substitutes are made.
        const TPadSubstitutes::TKey KA = SubstituteKey(*A, L), KB = SubstituteKey(*B, L);
        if (KA.SX <= 0 || KA.SY <= 0 || KB.SX <= 0 || KB.SY <= 0) return true;
        if (Measured && KA == LastA && KB == LastB) return true;
        // Two octagons take their parts from the cache; against another shape an octagon's fills
        // are measured as they are.
        const bool Octagons = KA.Shape == PadShape::Octagonal && KB.Shape == PadShape::Octagonal;
        if (Octagons) {
            // Two octagons far apart are measured on their parts in the cache (two entries in one
            // place would share it: those take the road below).
            const TOctagonParts* PA = OctagonPartsOf(*A, L, KA.SX, KA.SY);
            const TOctagonParts* PB = PA ? OctagonPartsOf(*B, L, KB.SX, KB.SY) : nullptr;
            if (PB && PA != PB && PA->HasBox && PB->HasBox &&
                BoxGapSquared(WholeBoxOf(*PA), WholeBoxOf(*PB)) >= FarOctagonsGap * FarOctagonsGap) {
                Measured = true, LastA = KA, LastB = KB;
                Result = FarOctagonsDistance(*PA, *PB, Result);
                return Result > 0 && !OneLayerTells;
            }
        }
        ScratchTaken = true;
        TPadSubstitutes& SA = ScratchSubstitutes(0);
        TPadSubstitutes& SB = ScratchSubstitutes(1);
        SubstitutesOnLayer(*A, L, Board, SA, Octagons, &KA);
        if (SA.Count == 0) return true;
        SubstitutesOnLayer(*B, L, Board, SB, Octagons, &KB);
        if (SB.Count == 0) return true;
        Measured = true, LastA = SA.Key, LastB = SB.Key;
        // The answer is the least over the substitute pairs (0 once any touches), so the pairs
        // go nearest bound first, and those that cannot come closer than the answer so far
        // are left out.
        auto CannotLower = [&Result](double GapSq) {
            const double Reach = static_cast<double>(Result) + BoundSlack;
            return GapSq >= Reach * Reach;
        };
        // Two fills (both on L, so they share it) are measured from their shapes made above;
        // the exact distance of their quads, when they lie apart, skips the pairs the boxes
        // could not tell from the nearest (pads facing at a slant).
        auto Measure = [&](Integer I, Integer J, double BoxGapSq) {
            if (!SA.IsFill[I] || !SB.IsFill[J]) {
                SA.MakePending(), SB.MakePending();
                if (CannotComeCloser(SA.Circles[I], SB.Circles[J], Result)) return;
                Result = std::min(Result, PrimitiveDistance(SA.Items[I], SB.Items[J]));
                return;
            }
            // Parts from the cache have no circles; their boxes bound them more tightly.
            if (SA.CirclesMade() && SB.CirclesMade() && CannotComeCloser(SA.Circles[I], SB.Circles[J], Result)) return;
            const TFillShape &FA = SA.ShapeOf(I), &FB = SB.ShapeOf(J);
            if (!FA.IsQuad && !FB.IsQuad) {
                Result = std::min(Result, FillShapesDistance(FA, FB));
                return;
            }
            // Boxes this far apart show the quads apart (their corners are rounded by less than
            // a unit), so the separating axis need not be looked for.
            Result = IntQuadQuadDistanceBelow(SA.PreparedOf(I), SB.PreparedOf(J), Result,
                                              BoxGapSq >= BoxesShowApart * BoxesShowApart);
        };
        // Each substitute is first bounded against the other pad's whole box (which holds every
        // substitute of it): a part of one pad that cannot come closer to the other pad than the
        // answer so far needs no pair bounds. The pair of the substitutes nearest the other pad
        // goes first; its answer leaves few others in.
        const TCopperBox AllA = BoxAround(SA), AllB = BoxAround(SB);
        double ToB[6], ToA[6];
        Integer NearA = 0, NearB = 0;
        for (Integer I = 0; I < SA.Count; ++I) {
            ToB[I] = BoxGapSquared(SA.Boxes[I], AllB);
            if (ToB[I] < ToB[NearA]) NearA = I;
        }
        for (Integer J = 0; J < SB.Count; ++J) {
            ToA[J] = BoxGapSquared(AllA, SB.Boxes[J]);
            if (ToA[J] < ToA[NearB]) NearB = J;
        }
        Measure(NearA, NearB, BoxGapSquared(SA.Boxes[NearA], SB.Boxes[NearB]));
        for (Integer I = 0; I < SA.Count && Result > 0; ++I) {
            if (CannotLower(ToB[I])) continue;
            for (Integer J = 0; J < SB.Count && Result > 0; ++J) {
                if ((I == NearA && J == NearB) || CannotLower(ToA[J])) continue;
                const double GapSq = BoxGapSquared(SA.Boxes[I], SB.Boxes[J]);
                if (CannotLower(GapSq)) continue;
                // The boxes of parts from the cache are those of their corners, and the
                // octagons they describe hold the parts.
                if (SA.FromCache && SB.FromCache && CannotLower(OctagonGapSquared(SA.Boxes[I], SB.Boxes[J]))) continue;
                Measure(I, J, GapSq);
            }
        }
        return Result > 0 && !(Measured && OneLayerTells);
    });
    return Result;
}

}  // namespace

Integer PadDistance(const TPrimitive* P1, const TPrimitive* P2) { return PadDistanceBelow(P1, P2, NoDistance); }

Integer PadPadDistance(const TPrimitive* P1, const TPrimitive* P2) { return PadPadDistanceBelow(P1, P2, NoDistance); }

namespace {
// A track on a signal layer and a pad while the pads stand fixed (the pour's pairs): the pair's
// place answers what PadDistanceBelow would (Limit above 0 and at most NoDistance), which also
// holds the layer test (a pad the track's layer meets lies on that layer or on the keep-out or
// multi-layer, so the two share a layer). False for other pairs and where the place sends the
// pair the general way. With Kept, the pair's place is read from there (see KeptTrackOnPad).
[[gnu::always_inline]] inline bool FixedPairDistance(const TPrimitive& P1, const TPrimitive& P2, Integer Limit,
                                                     Integer& D, Integer Enough, TKeptPadPlace* Kept = nullptr) {
    TSubstituteHome& H = SubstituteHome();
    if (H.FixedScopes <= 0) return false;
    const bool PadFirst = P1.ObjectId == ePadObject;
    const TPrimitive& P = PadFirst ? P2 : P1;
    const TPrimitive& Q = PadFirst ? P1 : P2;
    if (Q.ObjectId != ePadObject || P.ObjectId != eTrackObject || !IsSignalLayer(P.Layer) || !P.Board) return false;
    const TTrack* T = As<TTrack>(&P, eTrackObject);
    const TPad* Pad = As<TPad>(&Q, ePadObject);
    if (!T || !Pad) return false;
    if (!Kept) return FixedPadDistance(H, *T, *Pad, Limit, D, Enough);
    return FixedPadDistanceAt(H, KeptTrackOnPad(H, *T, *Pad, *T->Board, *Kept), *T, *Pad, Limit, D, Enough);
}
}  // namespace

namespace {
// PrimitiveDistanceBelow for two primitives whose pair the fixed pad place does not answer,
// Limit from 1 to NoDistance: the pair's routine by its kinds.
Integer DispatchedDistanceBelow(const TPrimitive* P1, const TPrimitive* P2, Integer Limit) {
    const TDistanceFunction F = GetDistanceFunction(P1->ObjectId, P2->ObjectId);
    // These routines make a layer test of their own that passes only pairs sharing a layer
    // (LayersCanTouch, or the via's test of the other's layer, which is the shared-layer test of
    // a via and a primitive that is none), answering NoDistance for the others: for them that
    // test decides alike.
    const bool OwnLayerTest =
        F == TrackTrackDistance || F == ArcTrackDistance || F == ArcArcDistance || F == ViaTrackDistance;
    if (!OwnLayerTest && !PrimitivesShareLayer(P1, P2)) return Limit;
    if (!F) return Limit;
    if (F == PadDistance) return std::min(PadDistanceBelow(P1, P2, Limit), Limit);
    if (F == PadPadDistance) return std::min(PadPadDistanceBelow(P1, P2, Limit), Limit);
    return std::min(F(P1, P2), Limit);
}
}  // namespace

Integer PrimitiveDistanceBelow(const TPrimitive* P1, const TPrimitive* P2, Integer Limit) {
    // Every distance is at least 0.
    if (Limit <= 0) return Limit;
    Limit = std::min(Limit, NoDistance);
    if (!P1 || !P2) return Limit;
    if (Integer D; FixedPairDistance(*P1, *P2, Limit, D, 0)) return D;
    return DispatchedDistanceBelow(P1, P2, Limit);
}

namespace {
[[gnu::always_inline]] inline bool WithinGap(const TPrimitive& A, const TPrimitive& B, Coord Gap, TKeptPadPlace* Kept) {
    const_cast<TPrimitive&>(A).Validate();
    const_cast<TPrimitive&>(B).Validate();
    const Integer Limit = std::min<Integer>(ClearanceTestLimit(Gap), NoDistance);
    // No distance is below 0, so the two are within the gap exactly when their distance comes to
    // Enough or below: a measurement may stop as soon as it knows that.
    const Integer Enough = std::max<Coord>(ReducedClearanceGap(Gap), 0);
    if (Integer D; FixedPairDistance(A, B, Limit, D, Enough, Kept)) return WithinClearanceGap(D, Gap);
    // A pair the fixed place sends on goes on whatever Enough is (the place it found stays), so
    // PrimitiveDistanceBelow's own fixed-pair and argument tests would answer as these did.
    return WithinClearanceGap(Limit <= 0 ? Limit : DispatchedDistanceBelow(&A, &B, Limit), Gap);
}

}  // namespace

bool PrimitivesWithinGap(const TPrimitive& A, const TPrimitive& B, Coord Gap) { return WithinGap(A, B, Gap, nullptr); }

bool PrimitivesWithinGap(const TPrimitive& A, const TPrimitive& B, Coord Gap, TKeptPadPlace& Kept) {
    return WithinGap(A, B, Gap, &Kept);
}

}  // namespace trazelle
