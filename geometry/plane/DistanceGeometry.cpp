#include "geometry/plane/DistanceGeometry.h"

#include "geometry/plane/BaseGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trazelle {

namespace {

using I64 = std::int64_t;
using I128 = __int128;

constexpr double BoardLimit = 999990000.0;
constexpr Integer OnCurve = 10;  // a point this close lies on the curve or segment

I64 Abs64(I64 V) { return V < 0 ? -V : V; }
I64 Min64(I64 A, I64 B) { return A < B ? A : B; }
I64 Max64(I64 A, I64 B) { return A > B ? A : B; }
I64 Clamp64(I64 V, I64 Lo, I64 Hi) { return V < Lo ? Lo : (V > Hi ? Hi : V); }
// Truncating halving, as integer division does.
I64 Half(I64 V) { return V / 2; }

Coord ToCoord(I64 V) {
    if (V > MaxRoundedInt) return MaxRoundedInt;
    if (V < -MaxRoundedInt) return -MaxRoundedInt;
    return static_cast<Coord>(V);
}

Integer Dist64(I64 X1, I64 Y1, I64 X2, I64 Y2) {
    const I64 DX = Abs64(X1 - X2), DY = Abs64(Y1 - Y2);
    if (DX == 0 || DY == 0) return ToCoord(DX + DY);
    // RoundClamped of the root, a positive finite number here, of whose clamps only the board's
    // upper limit can apply. The root by the instruction itself: the library's sqrt tests for a
    // negative operand first.
    const double Sum = static_cast<double>(DX) * DX + static_cast<double>(DY) * DY;
#if defined(__SSE2__)
    const double Root = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(Sum)));
#else
    const double Root = std::sqrt(Sum);
#endif
    return RoundToInt(Root > BoardLimit ? BoardLimit : Root);
}

int Orientation(I64 AX, I64 AY, I64 BX, I64 BY, I64 CX, I64 CY) {
    const I128 V = static_cast<I128>(BX - AX) * (CY - AY) - static_cast<I128>(BY - AY) * (CX - AX);
    return V > 0 ? 1 : (V < 0 ? -1 : 0);
}

bool OnSegmentBox(I64 PX, I64 PY, I64 X1, I64 Y1, I64 X2, I64 Y2) {
    return Min64(X1, X2) <= PX && PX <= Max64(X1, X2) && Min64(Y1, Y2) <= PY && PY <= Max64(Y1, Y2);
}

// Exact test whether two integer segments share a point.
bool SegmentsMeet(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2) {
    const int O1 = Orientation(AX1, AY1, AX2, AY2, BX1, BY1);
    const int O2 = Orientation(AX1, AY1, AX2, AY2, BX2, BY2);
    const int O3 = Orientation(BX1, BY1, BX2, BY2, AX1, AY1);
    const int O4 = Orientation(BX1, BY1, BX2, BY2, AX2, AY2);
    if (O1 != O2 && O3 != O4 && O1 * O2 <= 0 && O3 * O4 <= 0) return true;
    if (O1 == 0 && OnSegmentBox(BX1, BY1, AX1, AY1, AX2, AY2)) return true;
    if (O2 == 0 && OnSegmentBox(BX2, BY2, AX1, AY1, AX2, AY2)) return true;
    if (O3 == 0 && OnSegmentBox(AX1, AY1, BX1, BY1, BX2, BY2)) return true;
    if (O4 == 0 && OnSegmentBox(AX2, AY2, BX1, BY1, BX2, BY2)) return true;
    return false;
}

std::array<TPoint, 2> ArcEnds(const TIntArc& A) { return {TPoint{A.StartX, A.StartY}, TPoint{A.EndX, A.EndY}}; }

// The point of the arc's circle in the direction Angle, rounded.
TPoint CirclePoint(const TIntArc& A, double Angle) {
    const TRealPoint P = PointOnCircleAtAngle(A.CX, A.CY, Angle, A.Radius);
    return {RoundClamped(P.X), RoundClamped(P.Y)};
}

// Lowers Best by a candidate; true when it reached 0 (the search may stop).
bool Lower(Integer& Best, Integer Candidate) {
    if (Candidate < Best) Best = Candidate;
    return Best <= 0;
}

}  // namespace

bool ClampCoordReal(double& Value) {
    if (std::isnan(Value)) {
        Value = 0;
        return true;
    }
    if (Value > BoardLimit) {
        Value = BoardLimit;
        return true;
    }
    if (Value < -BoardLimit) {
        Value = -BoardLimit;
        return true;
    }
    return false;
}

Integer RoundClamped(double Value) {
    ClampCoordReal(Value);
    return RoundToInt(Value);
}

Integer IntDistance(Coord X1, Coord Y1, Coord X2, Coord Y2) { return Dist64(X1, Y1, X2, Y2); }

bool IsAngleInIntArc(double Angle, const TIntArc& Arc) {
    if (Arc.StartAngle >= Arc.EndAngle)
        return (0 <= Angle && Angle <= Arc.EndAngle) || (Arc.StartAngle <= Angle && Angle <= 360);
    return Arc.StartAngle <= Angle && Angle <= Arc.EndAngle;
}

bool IsAngleInIntArc(Coord X, Coord Y, const TIntArc& Arc) {
    return IsAngleInIntArc(AngleOfPoint(X, Y, Arc.CX, Arc.CY), Arc);
}

Integer IntPointVerticalDistance(Coord PX, Coord PY, Coord X, Coord Y1, Coord Y2) {
    const Coord Lo = Y1 < Y2 ? Y1 : Y2, Hi = Y1 < Y2 ? Y2 : Y1;
    if (PY <= Lo) return Dist64(PX, PY, X, Lo);
    if (PY >= Hi) return Dist64(PX, PY, X, Hi);
    return ToCoord(Abs64(static_cast<I64>(PX) - X));
}

Integer IntPointSegmentDistance(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 == X2) return IntPointVerticalDistance(PX, PY, X1, Y1, Y2);
    if (Y1 == Y2) return IntPointVerticalDistance(PY, PX, Y1, X1, X2);
    if (X1 > X2) {
        SwapInts(X1, X2);
        SwapInts(Y1, Y2);
    }
    const I64 DX = static_cast<I64>(X2) - X1, DY = static_cast<I64>(Y2) - Y1;
    const I64 RX = static_cast<I64>(PX) - X1, RY = static_cast<I64>(PY) - Y1;
    I64 NX, NY;
    if (DY == DX || DY == -DX) {
        const I64 K = DY == DX ? Half(RX + RY) : Half(RX - RY);
        if (K <= 0)
            NX = X1, NY = Y1;
        else if (K < DX)
            NX = X1 + K, NY = DY == DX ? Y1 + K : Y1 - K;
        else
            NX = X2, NY = Y2;
    } else {
        const double L = static_cast<double>(DX) * DX + static_cast<double>(DY) * DY;
        const double T = (static_cast<double>(RX) * DX + static_cast<double>(RY) * DY) / L;
        if (T <= 0)
            NX = X1, NY = Y1;
        else if (T >= 1)
            NX = X2, NY = Y2;
        else
            NX = X1 + static_cast<I64>(RoundClamped(DX * T)), NY = Y1 + static_cast<I64>(RoundClamped(DY * T));
    }
    return Dist64(PX, PY, NX, NY);
}

Integer IntPointRectDistance(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 > X2) SwapInts(X1, X2);
    if (Y1 > Y2) SwapInts(Y1, Y2);
    if (X1 <= PX && PX <= X2 && Y1 <= PY && PY <= Y2) return 0;
    const Coord SideX = Abs64(static_cast<I64>(PX) - X1) <= Abs64(static_cast<I64>(PX) - X2) ? X1 : X2;
    const Coord SideY = Abs64(static_cast<I64>(PY) - Y1) <= Abs64(static_cast<I64>(PY) - Y2) ? Y1 : Y2;
    const Integer DV = IntPointVerticalDistance(PX, PY, SideX, Y1, Y2);
    const Integer DH = IntPointVerticalDistance(PY, PX, SideY, X1, X2);
    return DV < DH ? DV : DH;
}

namespace {

// The distance of a point to a quad from its distances D to the quad's edges: 0 when they add
// up (to within the tolerance) as for a point inside.
Integer PointQuadFromEdges(const Integer (&D)[4], const TIntQuad& Q) {
    const I64 L12 = IntDistance(Q[0].X, Q[0].Y, Q[1].X, Q[1].Y);
    const I64 L23 = IntDistance(Q[1].X, Q[1].Y, Q[2].X, Q[2].Y);
    if (Abs64(static_cast<I64>(D[0]) + D[2] - L23) < OnCurve && Abs64(static_cast<I64>(D[1]) + D[3] - L12) < OnCurve)
        return 0;
    Integer Best = D[0];
    for (int I = 1; I < 4; ++I) Best = D[I] < Best ? D[I] : Best;
    return Best;
}

}  // namespace

Integer IntPointQuadDistance(Coord PX, Coord PY, const TIntQuad& Q) {
    Integer D[4];
    for (int I = 0; I < 4; ++I) {
        const TPoint& A = Q[I];
        const TPoint& B = Q[(I + 1) % 4];
        D[I] = IntPointSegmentDistance(PX, PY, A.X, A.Y, B.X, B.Y);
    }
    return PointQuadFromEdges(D, Q);
}

Integer IntPointArcDistance(Coord PX, Coord PY, const TIntArc& Arc) {
    if ((Arc.StartX == Arc.EndX && Arc.StartY == Arc.EndY) || IsAngleInIntArc(PX, PY, Arc))
        return ToCoord(Abs64(static_cast<I64>(IntDistance(PX, PY, Arc.CX, Arc.CY)) - Arc.Radius));
    const Integer DS = IntDistance(PX, PY, Arc.StartX, Arc.StartY);
    const Integer DE = IntDistance(PX, PY, Arc.EndX, Arc.EndY);
    return DS < DE ? DS : DE;
}

Integer IntSegmentVerticalDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord VX, Coord VY1, Coord VY2) {
    const I64 VLo = Min64(VY1, VY2), VHi = Max64(VY1, VY2);
    if (X1 == X2) {
        const I64 SLo = Min64(Y1, Y2), SHi = Max64(Y1, Y2);
        if (SLo <= VHi && VLo <= SHi) return ToCoord(Abs64(static_cast<I64>(X1) - VX));
        if (VHi < SLo) return Dist64(X1, SLo, VX, VHi);
        return Dist64(X1, SHi, VX, VLo);
    }
    if (Y1 == Y2) {
        const I64 NX = Clamp64(VX, Min64(X1, X2), Max64(X1, X2));
        const I64 NY = Clamp64(Y1, VLo, VHi);
        return Dist64(NX, Y1, VX, NY);
    }
    return IntSegmentSegmentDistance(X1, Y1, X2, Y2, VX, VY1, VX, VY2);
}

Integer IntSegmentSegmentDistance(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2,
                                  Coord BY2) {
    if (AX1 == AX2 && AY1 == AY2) return IntPointSegmentDistance(AX1, AY1, BX1, BY1, BX2, BY2);
    if (BX1 == BX2 && BY1 == BY2) return IntPointSegmentDistance(BX1, BY1, AX1, AY1, AX2, AY2);
    // Axis-parallel segments take the exact integer paths.
    if (BX1 == BX2 && (AX1 == AX2 || AY1 == AY2)) return IntSegmentVerticalDistance(AX1, AY1, AX2, AY2, BX1, BY1, BY2);
    if (AX1 == AX2 && BY1 == BY2) return IntSegmentVerticalDistance(BX1, BY1, BX2, BY2, AX1, AY1, AY2);
    if (AY1 == AY2 && BY1 == BY2) return IntSegmentVerticalDistance(AY1, AX1, AY2, AX2, BY1, BX1, BX2);
    if (SegmentsMeet(AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2)) return 0;
    // Segments that do not meet are closest at an end of one of them.
    Integer Best = IntPointSegmentDistance(AX1, AY1, BX1, BY1, BX2, BY2);
    Lower(Best, IntPointSegmentDistance(AX2, AY2, BX1, BY1, BX2, BY2));
    Lower(Best, IntPointSegmentDistance(BX1, BY1, AX1, AY1, AX2, AY2));
    Lower(Best, IntPointSegmentDistance(BX2, BY2, AX1, AY1, AX2, AY2));
    return Best;
}

Integer IntSegmentRectDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord RX1, Coord RY1, Coord RX2, Coord RY2) {
    if (RX1 == RX2 || RY1 == RY2) return IntSegmentSegmentDistance(X1, Y1, X2, Y2, RX1, RY1, RX2, RY2);
    if (RX1 > RX2) SwapInts(RX1, RX2);
    if (RY1 > RY2) SwapInts(RY1, RY2);
    if ((RX1 < X1 && X1 <= RX2 && RY1 < Y1 && Y1 <= RY2) || (RX1 < X2 && X2 <= RX2 && RY1 < Y2 && Y2 <= RY2)) return 0;
    Integer Best = IntSegmentVerticalDistance(X1, Y1, X2, Y2, RX1, RY1, RY2);
    if (Lower(Best, IntSegmentVerticalDistance(Y1, X1, Y2, X2, RY1, RX1, RX2))) return 0;
    if (Lower(Best, IntSegmentVerticalDistance(Y1, X1, Y2, X2, RY2, RX1, RX2))) return 0;
    Lower(Best, IntSegmentVerticalDistance(X1, Y1, X2, Y2, RX2, RY1, RY2));
    return Best;
}

Integer IntRectRectDistance(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2) {
    const I64 ALoX = Min64(AX1, AX2), AHiX = Max64(AX1, AX2), ALoY = Min64(AY1, AY2), AHiY = Max64(AY1, AY2);
    const I64 BLoX = Min64(BX1, BX2), BHiX = Max64(BX1, BX2), BLoY = Min64(BY1, BY2), BHiY = Max64(BY1, BY2);
    const I64 GX = Max64(0, Max64(BLoX - AHiX, ALoX - BHiX));
    const I64 GY = Max64(0, Max64(BLoY - AHiY, ALoY - BHiY));
    return Dist64(0, 0, GX, GY);
}

namespace {

// Ranges for skipping candidates of a least-distance search, along X, Y and the diagonals
// U = X + Y, V = X - Y (tight for edges at any multiple of 45 degrees). A candidate whose
// ranges lie at least the best distance so far apart (and a margin for the rounding of the
// routines, which may answer a unit or two below the exact distance) cannot lower it; the
// least distance does not depend on the order in which candidates are tried, so the nearest
// bound goes first.
struct TRanges {
    I64 X1, Y1, X2, Y2, U1, U2, V1, V2;
};
TRanges RangesOf(const TPoint& A, const TPoint& B) {
    const I64 UA = static_cast<I64>(A.X) + A.Y, UB = static_cast<I64>(B.X) + B.Y;
    const I64 VA = static_cast<I64>(A.X) - A.Y, VB = static_cast<I64>(B.X) - B.Y;
    return {Min64(A.X, B.X), Min64(A.Y, B.Y), Max64(A.X, B.X), Max64(A.Y, B.Y),
            Min64(UA, UB),   Max64(UA, UB),   Min64(VA, VB),   Max64(VA, VB)};
}
TRanges RangesOf(const TIntQuad& Q) {
    TRanges R = RangesOf(Q[0], Q[1]);
    const TRanges S = RangesOf(Q[2], Q[3]);
    return {Min64(R.X1, S.X1), Min64(R.Y1, S.Y1), Max64(R.X2, S.X2), Max64(R.Y2, S.Y2),
            Min64(R.U1, S.U1), Max64(R.U2, S.U2), Min64(R.V1, S.V1), Max64(R.V2, S.V2)};
}
// The square of a lower bound of the distance between what the ranges hold.
double GapSquared(const TRanges& A, const TRanges& B) {
    auto Gap = [](I64 ALo, I64 AHi, I64 BLo, I64 BHi) {
        return static_cast<double>(Max64(0, Max64(BLo - AHi, ALo - BHi)));
    };
    const double GX = Gap(A.X1, A.X2, B.X1, B.X2), GY = Gap(A.Y1, A.Y2, B.Y1, B.Y2);
    const double GU = Gap(A.U1, A.U2, B.U1, B.U2), GV = Gap(A.V1, A.V2, B.V1, B.V2);
    const double Axes = GX * GX + GY * GY, Diagonals = (GU * GU + GV * GV) / 2;
    return Axes > Diagonals ? Axes : Diagonals;
}
constexpr double SkipMargin = 16;
bool CannotLower(double GapSq, Integer Found) {
    const double Reach = static_cast<double>(Found) + SkipMargin;
    return GapSq >= Reach * Reach;
}

}  // namespace

namespace {

// The corners of both quads from Q1's first corner: differences of integers are exact in
// doubles.
struct TQuadPairCorners {
    double X[2][4], Y[2][4];
    TQuadPairCorners(const TIntQuad& Q1, const TIntQuad& Q2) {
        for (int I = 0; I < 4; ++I) {
            X[0][I] = double(Q1[I].X) - Q1[0].X, Y[0][I] = double(Q1[I].Y) - Q1[0].Y;
            X[1][I] = double(Q2[I].X) - Q1[0].X, Y[1][I] = double(Q2[I].Y) - Q1[0].Y;
        }
    }
};

void FillCornerEdgeBounds(const TQuadPairCorners& C, TQuadPairBounds& B) {
    B.Apart = true;
    for (int K = 0; K < 2; ++K)
        for (int I = 0; I < 4; ++I)
            for (int J = 0; J < 4; ++J)
                B.CornerEdgeSq[K][I][J] = PointSegmentDistanceSq(C.X[K][I], C.Y[K][I], C.X[1 - K][J], C.Y[1 - K][J],
                                                                 C.X[1 - K][(J + 1) % 4], C.Y[1 - K][(J + 1) % 4]);
}

}  // namespace

bool QuadsApart(const TIntQuad& Q1, const TIntQuad& Q2, TQuadPairBounds& B) {
    const TQuadPairCorners C(Q1, Q2);
    const auto& X = C.X;
    const auto& Y = C.Y;
    double Extent = 1;
    for (int I = 0; I < 4; ++I)
        for (int K = 0; K < 2; ++K) Extent = std::max({Extent, std::fabs(X[K][I]), std::fabs(Y[K][I])});
    // A separating axis among the edge normals: every corner of one quad lies, by more than the
    // rounding of the products, below every corner of the other along it. The quads' hulls are
    // then apart, so no edge of one meets an edge of the other and no corner lies inside.
    B.Apart = false;
    for (int K = 0; K < 2 && !B.Apart; ++K) {
        for (int I = 0; I < 4 && !B.Apart; ++I) {
            const int N = (I + 1) % 4;
            const double NX = Y[K][I] - Y[K][N], NY = X[K][N] - X[K][I];
            double Lo[2] = {HUGE_VAL, HUGE_VAL}, Hi[2] = {-HUGE_VAL, -HUGE_VAL};
            for (int Q = 0; Q < 2; ++Q)
                for (int J = 0; J < 4; ++J) {
                    const double P = NX * X[Q][J] + NY * Y[Q][J];
                    Lo[Q] = std::min(Lo[Q], P), Hi[Q] = std::max(Hi[Q], P);
                }
            const double Eps = 1e-13 * (std::fabs(NX) + std::fabs(NY)) * Extent + 1;
            B.Apart = Lo[1] - Hi[0] > Eps || Lo[0] - Hi[1] > Eps;
        }
    }
    if (!B.Apart) return false;
    FillCornerEdgeBounds(C, B);
    return true;
}

double QuadPairBoundsGap(const TQuadPairBounds& B) {
    if (!B.Apart) return 0;
    double Least = HUGE_VAL;
    for (const auto& Pass : B.CornerEdgeSq)
        for (const auto& Corner : Pass)
            for (const double D : Corner) Least = std::min(Least, D);
    return std::sqrt(Least);
}

namespace {

// For quads apart: the square of the distance between edge I of quad Pass and edge J of the
// other (segments that do not meet are closest at an end of one of them), and of corner I of
// quad Pass to the other quad.
double EdgeEdgeSq(const TQuadPairBounds& B, int Pass, int I, int J) {
    const int O = 1 - Pass;
    return std::min({B.CornerEdgeSq[Pass][I][J], B.CornerEdgeSq[Pass][(I + 1) % 4][J], B.CornerEdgeSq[O][J][I],
                     B.CornerEdgeSq[O][(J + 1) % 4][I]});
}
double CornerQuadSq(const TQuadPairBounds& B, int Pass, int I) {
    const auto& D = B.CornerEdgeSq[Pass][I];
    return std::min({D[0], D[1], D[2], D[3]});
}

// The integer distances of each corner of two quads apart to each edge of the other, each
// worked out once when first asked: the candidates of a search over the two share them.
struct TCornerEdgeMemo {
    const TIntQuad* Q[2];
    Integer D[2][4][4];
    TCornerEdgeMemo(const TIntQuad& Q1, const TIntQuad& Q2) : Q{&Q1, &Q2} {
        for (auto& Pass : D)
            for (auto& Corner : Pass)
                for (Integer& V : Corner) V = -1;
    }
    // Corner I of quad K to edge J of the other, as IntPointSegmentDistance answers it.
    Integer Get(int K, int I, int J) {
        Integer& V = D[K][I][J];
        if (V < 0) {
            const TPoint& P = (*Q[K])[I];
            const TIntQuad& O = *Q[1 - K];
            V = IntPointSegmentDistance(P.X, P.Y, O[J].X, O[J].Y, O[(J + 1) % 4].X, O[(J + 1) % 4].Y);
        }
        return V;
    }
};

// Whether IntSegmentSegmentDistance takes its general path for these segments (neither a point,
// not both along the axes), where segments that do not meet answer the least of the four
// distances of an end to the other segment.
bool GeneralSegmentPair(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2) {
    if ((A1.X == A2.X && A1.Y == A2.Y) || (B1.X == B2.X && B1.Y == B2.Y)) return false;
    if (B1.X == B2.X && (A1.X == A2.X || A1.Y == A2.Y)) return false;
    if (A1.X == A2.X && B1.Y == B2.Y) return false;
    return !(A1.Y == A2.Y && B1.Y == B2.Y);
}

// The lesser of Found and the distance of the segment P N to the quad (0 once they touch).
// The answers never exceed NoDistance, the start of every search. Apart, when given, holds the
// exact distances for P N being edge Edge of quad Pass and Q the other quad.
Integer SegmentQuadDistance(const TPoint& P, const TPoint& N, const TIntQuad& Q, const TRanges& QRanges, Integer Found,
                            const TQuadPairBounds* Apart = nullptr, TCornerEdgeMemo* Memo = nullptr, int Pass = 0,
                            int Edge = 0) {
    // The four edges (0..3) and the start point inside the quad (4), nearest bound first; for
    // quads apart the exact distances are the bounds (no range bound comes closer).
    struct TCandidate {
        double GapSq;
        int Index;
    } C[5];
    if (Apart) {
        for (int I = 0; I < 4; ++I) C[I] = {EdgeEdgeSq(*Apart, Pass, Edge, I), I};
        C[4] = {CornerQuadSq(*Apart, Pass, Edge), 4};
    } else {
        const TRanges S = RangesOf(P, N);
        if (CannotLower(GapSquared(S, QRanges), Found)) return Found;
        for (int I = 0; I < 4; ++I) C[I] = {GapSquared(S, RangesOf(Q[I], Q[(I + 1) % 4])), I};
        C[4] = {GapSquared(RangesOf(P, P), QRanges), 4};
    }
    std::sort(C, C + 5, [](const TCandidate& A, const TCandidate& B) { return A.GapSq < B.GapSq; });
    Integer Best = Found;
    for (const TCandidate& K : C) {
        if (CannotLower(K.GapSq, Best)) break;
        if (K.Index == 4) {
            if (Memo) {
                const Integer D[4] = {Memo->Get(Pass, Edge, 0), Memo->Get(Pass, Edge, 1), Memo->Get(Pass, Edge, 2),
                                      Memo->Get(Pass, Edge, 3)};
                Lower(Best, PointQuadFromEdges(D, Q));
            } else {
                Lower(Best, IntPointQuadDistance(P.X, P.Y, Q));
            }
            continue;
        }
        const TPoint& A = Q[K.Index];
        const TPoint& B = Q[(K.Index + 1) % 4];
        if (Memo && GeneralSegmentPair(P, N, A, B)) {
            // The segments of quads apart never meet.
            const int O = 1 - Pass, J = K.Index;
            const Integer D = std::min({Memo->Get(Pass, Edge, J), Memo->Get(Pass, (Edge + 1) % 4, J),
                                        Memo->Get(O, J, Edge), Memo->Get(O, (J + 1) % 4, Edge)});
            if (Lower(Best, D)) return 0;
            continue;
        }
        if (Lower(Best, IntSegmentSegmentDistance(P.X, P.Y, N.X, N.Y, A.X, A.Y, B.X, B.Y))) return 0;
    }
    return Best;
}

}  // namespace

Integer IntSegmentQuadDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, const TIntQuad& Q) {
    return SegmentQuadDistance({X1, Y1}, {X2, Y2}, Q, RangesOf(Q), NoDistance);
}

Integer IntQuadQuadDistance(const TIntQuad& Q1, const TIntQuad& Q2) {
    TQuadPairBounds Bounds;
    return IntQuadQuadDistance(Q1, Q2, QuadsApart(Q1, Q2, Bounds) ? &Bounds : nullptr);
}

namespace {

// Whether a quad has an edge along an axis, and whether one of its edges is a point.
bool HasAxisEdge(const TIntQuad& Q) {
    for (int I = 0; I < 4; ++I)
        if (Q[I].X == Q[(I + 1) % 4].X || Q[I].Y == Q[(I + 1) % 4].Y) return true;
    return false;
}
bool HasPointEdge(const TIntQuad& Q) {
    for (int I = 0; I < 4; ++I)
        if (Q[I].X == Q[(I + 1) % 4].X && Q[I].Y == Q[(I + 1) % 4].Y) return true;
    return false;
}

// Below this gap the search below may answer 0 for a corner that counts as inside (the
// tolerance of PointQuadFromEdges), so nearer quads take the search.
constexpr double CornerEdgeOnlyGap = 64;

// Whether every edge pair of the two quads takes the general path of the search below (no
// edge a point, not both quads with an edge along an axis).
bool OnlyGeneralEdgePairs(const TIntQuad& Q1, const TIntQuad& Q2) {
    return !HasPointEdge(Q1) && !HasPointEdge(Q2) && !(HasAxisEdge(Q1) && HasAxisEdge(Q2));
}

// Corner-to-edge distances of two quads apart: item K is corner (K >> 2) & 3 of quad K >> 4 to
// edge K & 3 of the other. For quads well apart whose edge pairs all take the general path,
// the search below visits every such distance as IntPointSegmentDistance answers it (each
// edge pair answers the least of its four, each corner the least of its four edges) and
// nothing else, so its answer is the least of them. Knowing the exact distances of the items
// (or a bound below them), only those that could come within the margin of the least found
// need to be worked out in integers.
struct TCornerEdges {
    const TIntQuad* Q[2];
    Integer Value(int K) const {
        const TPoint& P = (*Q[K >> 4])[(K >> 2) & 3];
        const TIntQuad& O = *Q[1 - (K >> 4)];
        const int J = K & 3;
        return IntPointSegmentDistance(P.X, P.Y, O[J].X, O[J].Y, O[(J + 1) % 4].X, O[(J + 1) % 4].Y);
    }
};

// The least of the items held by bounds of quads apart (-1 where that is not the answer, or
// an item lies nearer than CornerEdgeOnlyGap).
Integer CornerEdgeMinimum(const TIntQuad& Q1, const TIntQuad& Q2, const TQuadPairBounds& B) {
    if (!OnlyGeneralEdgePairs(Q1, Q2)) return -1;
    const TCornerEdges Items{{&Q1, &Q2}};
    auto Sq = [&B](int K) { return B.CornerEdgeSq[K >> 4][(K >> 2) & 3][K & 3]; };
    int First = 0;
    for (int K = 1; K < 32; ++K) First = Sq(K) < Sq(First) ? K : First;
    if (Sq(First) < CornerEdgeOnlyGap * CornerEdgeOnlyGap) return -1;
    Integer Best = std::min(NoDistance, Items.Value(First));
    for (int K = 0; K < 32; ++K)
        if (K != First && !CannotLower(Sq(K), Best)) Best = std::min(Best, Items.Value(K));
    return Best;
}

}  // namespace

Integer IntQuadQuadDistance(const TIntQuad& Q1, const TIntQuad& Q2, const TQuadPairBounds* Apart) {
    if (Apart && !Apart->Apart) Apart = nullptr;
    if (Apart) {
        const Integer D = CornerEdgeMinimum(Q1, Q2, *Apart);
        if (D >= 0) return D;
    }
    const TRanges R[2] = {RangesOf(Q1), RangesOf(Q2)};
    // The edges of each quad against the other, nearest bound first. For quads apart the exact
    // distances of their edges bound the candidates far tighter than the ranges do (which
    // leave most edges in when the quads face each other at a slant).
    struct TCandidate {
        double GapSq;
        int Pass, Edge;
    } C[8];
    for (int Pass = 0; Pass < 2; ++Pass) {
        const TIntQuad& A = Pass == 0 ? Q1 : Q2;
        for (int I = 0; I < 4; ++I) {
            const double GapSq = Apart ? std::min({EdgeEdgeSq(*Apart, Pass, I, 0), EdgeEdgeSq(*Apart, Pass, I, 1),
                                                   EdgeEdgeSq(*Apart, Pass, I, 2), EdgeEdgeSq(*Apart, Pass, I, 3),
                                                   CornerQuadSq(*Apart, Pass, I)})
                                       : GapSquared(RangesOf(A[I], A[(I + 1) % 4]), R[1 - Pass]);
            C[Pass * 4 + I] = {GapSq, Pass, I};
        }
    }
    std::sort(C, C + 8, [](const TCandidate& A, const TCandidate& B) { return A.GapSq < B.GapSq; });
    TCornerEdgeMemo Memo(Q1, Q2);
    Integer Best = NoDistance;
    for (const TCandidate& K : C) {
        if (CannotLower(K.GapSq, Best)) break;
        const TIntQuad& A = K.Pass == 0 ? Q1 : Q2;
        const TIntQuad& B = K.Pass == 0 ? Q2 : Q1;
        if (Lower(Best, SegmentQuadDistance(A[K.Edge], A[(K.Edge + 1) % 4], B, R[1 - K.Pass], Best, Apart,
                                            Apart ? &Memo : nullptr, K.Pass, K.Edge)))
            return 0;
    }
    return Best;
}

TPreparedQuad PrepareQuad(const TIntQuad& Q) {
    TPreparedQuad P;
    P.Quad = &Q;
    for (int I = 0; I < 4; ++I) P.X[I] = Q[I].X, P.Y[I] = Q[I].Y;
    for (int R = 0; R < 4; ++R) P.Lo[R] = HUGE_VAL, P.Hi[R] = -HUGE_VAL;
    for (int I = 0; I < 4; ++I) {
        const double V[4] = {P.X[I], P.Y[I], P.X[I] + P.Y[I], P.X[I] - P.Y[I]};
        for (int R = 0; R < 4; ++R) P.Lo[R] = std::min(P.Lo[R], V[R]), P.Hi[R] = std::max(P.Hi[R], V[R]);
    }
    P.PointEdge = HasPointEdge(Q);
    P.AxisEdge = HasAxisEdge(Q);
    return P;
}

Integer IntQuadQuadDistanceBelow(const TIntQuad& Q1, const TIntQuad& Q2, Integer Found, bool KnownApart) {
    return IntQuadQuadDistanceBelow(PrepareQuad(Q1), PrepareQuad(Q2), Found, KnownApart);
}

Integer IntQuadQuadDistanceBelow(const TPreparedQuad& A, const TPreparedQuad& B, Integer Found, bool KnownApart) {
    const TIntQuad& Q1 = *A.Quad;
    const TIntQuad& Q2 = *B.Quad;
    // Every edge pair takes the general path of the search (see OnlyGeneralEdgePairs).
    const bool General = !A.PointEdge && !B.PointEdge && !(A.AxisEdge && B.AxisEdge);
    if (KnownApart && Found >= 2 * CornerEdgeOnlyGap && General) {
        // The corners in doubles (differences of integers, and so every distance below, are
        // exact whatever the origin) and the other quad's ranges along the axes and the
        // diagonals from each corner, which bound that corner's items.
        const TPreparedQuad* P[2] = {&A, &B};
        // The corner nearest the other quad's box first, then the others that its answer
        // leaves a chance (their box distance bounds their edge distances). Once the least
        // comes near the gap of the check, the search below answers instead.
        double GapSq[8];
        for (int K = 0; K < 8; ++K) {
            const TPreparedQuad &Own = *P[K >> 2], &Other = *P[1 - (K >> 2)];
            const double PX = Own.X[K & 3], PY = Own.Y[K & 3];
            const double GX = std::max(0.0, std::max(Other.Lo[0] - PX, PX - Other.Hi[0]));
            const double GY = std::max(0.0, std::max(Other.Lo[1] - PY, PY - Other.Hi[1]));
            const double PU = PX + PY, PV = PX - PY;
            const double GU = std::max(0.0, std::max(Other.Lo[2] - PU, PU - Other.Hi[2]));
            const double GV = std::max(0.0, std::max(Other.Lo[3] - PV, PV - Other.Hi[3]));
            GapSq[K] = std::max(GX * GX + GY * GY, (GU * GU + GV * GV) / 2);
        }
        // The first of the least (the least kept in a register, not read back from the array).
        int First = 0;
        double Least = GapSq[0];
        for (int K = 1; K < 8; ++K)
            if (GapSq[K] < Least) Least = GapSq[K], First = K;
        const TCornerEdges Items{{&Q1, &Q2}};
        Integer D = Found;
        for (int Step = 0; Step < 8 && D >= 0; ++Step) {
            const int K = Step == 0 ? First : Step == First ? 0 : Step;
            if (CannotLower(GapSq[K], D)) continue;
            const TPreparedQuad &Own = *P[K >> 2], &Other = *P[1 - (K >> 2)];
            const int I = K & 3;
            double Sq[4];
            int Near = 0;
            for (int J = 0; J < 4; ++J) {
                Sq[J] = PointSegmentDistanceSq(Own.X[I], Own.Y[I], Other.X[J], Other.Y[J], Other.X[(J + 1) % 4],
                                               Other.Y[(J + 1) % 4]);
                Near = Sq[J] < Sq[Near] ? J : Near;
            }
            if (Sq[Near] < CornerEdgeOnlyGap * CornerEdgeOnlyGap) D = -1;
            // The corner's nearest edge first.
            for (int Turn = 0; Turn < 4 && D >= 0; ++Turn) {
                const int J = Turn == 0 ? Near : Turn == Near ? 0 : Turn;
                if (!CannotLower(Sq[J], D)) D = std::min(D, Items.Value(K * 4 + J));
                if (D < 2 * CornerEdgeOnlyGap) D = -1;
            }
        }
        if (D >= 0) return D;
    }
    TQuadPairBounds Bounds;
    const bool Apart = QuadsApart(Q1, Q2, Bounds);
    if (Apart && QuadPairBoundsGap(Bounds) - 2 * SkipMargin >= Found) return Found;
    return std::min(Found, IntQuadQuadDistance(Q1, Q2, Apart ? &Bounds : nullptr));
}

Integer IntSegmentArcDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, const TIntArc& Arc) {
    if (X1 == X2 && Y1 == Y2) return IntPointArcDistance(X1, Y1, Arc);
    Integer Best = NoDistance;
    const double DX = static_cast<double>(X2) - X1, DY = static_cast<double>(Y2) - Y1;
    const double Len = std::sqrt(DX * DX + DY * DY);
    const double UX = DX / Len, UY = DY / Len;
    const double OX = static_cast<double>(Arc.CX) - X1, OY = static_cast<double>(Arc.CY) - Y1;
    // 1. Crossings of the segment's line with the arc's circle.
    const double H = UX * OY - UY * OX;  // signed distance of the centre from the line
    const double R = Arc.Radius;
    const double C = R * R - H * H;
    if (C >= 0) {
        const double V = UX * OX + UY * OY;  // projection of the centre
        const double Root = C >= 100 ? std::sqrt(C) : 0;
        for (const double T : {V - Root, V + Root}) {
            const Coord PX = RoundClamped(X1 + T * UX), PY = RoundClamped(Y1 + T * UY);
            if (IntPointArcDistance(PX, PY, Arc) < OnCurve && IntPointSegmentDistance(PX, PY, X1, Y1, X2, Y2) < OnCurve)
                return 0;
            if (Root == 0) break;
        }
    }
    // 2. The circle points in the two directions square to the segment, and the foot of the
    // perpendicular from the centre.
    const double Normal = AngleOfPoint(-UY, UX, 0, 0);
    for (const double A : {Normal, Normal >= 180 ? Normal - 180 : Normal + 180}) {
        if (!IsAngleInIntArc(A, Arc)) continue;
        const TPoint P = CirclePoint(Arc, A);
        if (Lower(Best, IntPointSegmentDistance(P.X, P.Y, X1, Y1, X2, Y2))) return 0;
    }
    const TPoint F = IntPerpendicularFoot(Arc.CX, Arc.CY, X1, Y1, X2, Y2);
    if (IntPointSegmentDistance(F.X, F.Y, X1, Y1, X2, Y2) < OnCurve && Lower(Best, IntPointArcDistance(F.X, F.Y, Arc)))
        return 0;
    // 3. The ends.
    if (Lower(Best, IntPointArcDistance(X1, Y1, Arc))) return 0;
    if (Lower(Best, IntPointArcDistance(X2, Y2, Arc))) return 0;
    for (const TPoint& E : ArcEnds(Arc))
        if (Lower(Best, IntPointSegmentDistance(E.X, E.Y, X1, Y1, X2, Y2))) return 0;
    return Best;
}

Integer IntArcRectDistance(Coord X1, Coord Y1, Coord X2, Coord Y2, const TIntArc& Arc) {
    if (X1 > X2) SwapInts(X1, X2);
    if (Y1 > Y2) SwapInts(Y1, Y2);
    for (const TPoint& E : ArcEnds(Arc))
        if (X1 <= E.X && E.X <= X2 && Y1 <= E.Y && E.Y <= Y2) return 0;
    const TPoint C[4] = {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}};
    Integer Best = NoDistance;
    for (int I = 0; I < 4; ++I) {
        const TPoint& A = C[I];
        const TPoint& B = C[(I + 1) % 4];
        if (Lower(Best, IntSegmentArcDistance(A.X, A.Y, B.X, B.Y, Arc))) return 0;
    }
    return Best;
}

Integer IntArcQuadDistance(const TIntQuad& Q, const TIntArc& Arc) {
    for (const TPoint& E : ArcEnds(Arc))
        if (IntPointQuadDistance(E.X, E.Y, Q) <= 0) return 0;
    Integer Best = NoDistance;
    for (int I = 0; I < 4; ++I) {
        const TPoint& A = Q[I];
        const TPoint& B = Q[(I + 1) % 4];
        if (Lower(Best, IntSegmentArcDistance(A.X, A.Y, B.X, B.Y, Arc))) return 0;
    }
    return Best;
}

Integer IntArcArcDistance(const TIntArc& A1, const TIntArc& A2) {
    Integer Best = NoDistance;
    const double DX = static_cast<double>(A2.CX) - A1.CX, DY = static_cast<double>(A2.CY) - A1.CY;
    const double D = std::sqrt(DX * DX + DY * DY);
    const double R1 = A1.Radius, R2 = A2.Radius;
    // 1. Crossings of the two circles.
    if (D >= 100 && D <= R1 + R2 && D >= std::fabs(R1 - R2)) {
        TRealPoint P[2];
        const Integer N = CircleCircleIntersection({double(A1.CX), double(A1.CY), R1},
                                                   {double(A2.CX), double(A2.CY), R2}, P[0], P[1]);
        for (Integer I = 0; I < N; ++I) {
            const Coord X = RoundClamped(P[I].X), Y = RoundClamped(P[I].Y);
            if (IntPointArcDistance(X, Y, A1) < OnCurve && IntPointArcDistance(X, Y, A2) < OnCurve) return 0;
        }
    }
    // 2. Along the line of the centres, both ways.
    if (D > 0) {
        const double Toward = AngleOfPoint(A2.CX, A2.CY, A1.CX, A1.CY);
        const double Away = Toward >= 180 ? Toward - 180 : Toward + 180;
        for (const double A : {Toward, Away}) {
            if (IsAngleInIntArc(A, A1)) {
                const TPoint P = CirclePoint(A1, A);
                if (Lower(Best, IntPointArcDistance(P.X, P.Y, A2))) return 0;
            }
            if (IsAngleInIntArc(A, A2)) {
                const TPoint P = CirclePoint(A2, A);
                if (Lower(Best, IntPointArcDistance(P.X, P.Y, A1))) return 0;
            }
        }
    }
    // 3. The ends.
    for (const TPoint& E : ArcEnds(A1))
        if (Lower(Best, IntPointArcDistance(E.X, E.Y, A2))) return 0;
    for (const TPoint& E : ArcEnds(A2))
        if (Lower(Best, IntPointArcDistance(E.X, E.Y, A1))) return 0;
    return Best;
}

TPoint IntPerpendicularFoot(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 == X2 && Y1 == Y2) return {X1, Y1};
    if (X1 == X2) return {X1, PY};
    if (Y1 == Y2) return {PX, Y1};
    const I64 DX = static_cast<I64>(X2) - X1, DY = static_cast<I64>(Y2) - Y1;
    const I64 RX = static_cast<I64>(PX) - X1, RY = static_cast<I64>(PY) - Y1;
    if (DY == DX) {
        const I64 K = Half(RX + RY);
        return {ToCoord(X1 + K), ToCoord(Y1 + K)};
    }
    if (DY == -DX) {
        const I64 K = Half(RX - RY);
        return {ToCoord(X1 + K), ToCoord(Y1 - K)};
    }
    const double L = static_cast<double>(DX) * DX + static_cast<double>(DY) * DY;
    if (L < 1) return {X1, Y1};
    const double T = (static_cast<double>(RX) * DX + static_cast<double>(RY) * DY) / L;
    return {RoundClamped(X1 + DX * T), RoundClamped(Y1 + DY * T)};
}

namespace {

// Rounds a crossing coordinate; false when it lies beyond the board range.
bool CrossingCoord(long double V, Coord& Out) {
    if (!(std::fabs(V) <= BoardLimit)) return false;
    Out = RoundToInt(static_cast<double>(V));
    return true;
}

// The line through A at X = VX (A not vertical): exact for horizontal and 45-degree lines.
bool YAtX(I64 AX1, I64 AY1, I64 AX2, I64 AY2, I64 VX, Coord& Y) {
    const I64 DX = AX2 - AX1, DY = AY2 - AY1;
    if (DY == 0) return CrossingCoord(AY1, Y);
    if (DY == DX) return CrossingCoord(AY1 + (VX - AX1), Y);
    if (DY == -DX) return CrossingCoord(AY1 - (VX - AX1), Y);
    return CrossingCoord(AY1 + static_cast<long double>(DY) * (VX - AX1) / DX, Y);
}

}  // namespace

Integer IntLineIntersection(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2,
                            Coord& X, Coord& Y) {
    if (AX1 < AX2) {
        SwapInts(AX1, AX2);
        SwapInts(AY1, AY2);
    }
    if (AX1 == AX2 && AY1 == AY2) {
        const TPoint F = IntPerpendicularFoot(AX1, AY1, BX1, BY1, BX2, BY2);
        X = F.X, Y = F.Y;
        return 0;
    }
    if (BX1 == BX2 && BY1 == BY2) {
        const TPoint F = IntPerpendicularFoot(BX1, BY1, AX1, AY1, AX2, AY2);
        X = F.X, Y = F.Y;
        return 0;
    }
    const I64 DX1 = static_cast<I64>(AX2) - AX1, DY1 = static_cast<I64>(AY2) - AY1;
    const I64 DX2 = static_cast<I64>(BX2) - BX1, DY2 = static_cast<I64>(BY2) - BY1;
    // Vertical lines.
    if (DX1 == 0 || DX2 == 0) {
        if (DX1 == 0 && DX2 == 0) {
            if (AX1 != BX1) return 0;
            X = AX1, Y = AY1;
            return 2;
        }
        const bool AVert = DX1 == 0;
        const Coord VX = AVert ? AX1 : BX1;
        Coord CY;
        const bool Ok = AVert ? YAtX(BX1, BY1, BX2, BY2, VX, CY) : YAtX(AX1, AY1, AX2, AY2, VX, CY);
        if (!Ok) return 0;
        X = VX, Y = CY;
        return 1;
    }
    // Horizontal lines, the axes exchanged.
    if (DY1 == 0 || DY2 == 0) {
        if (DY1 == 0 && DY2 == 0) {
            if (AY1 != BY1) return 0;
            X = AX1, Y = AY1;
            return 2;
        }
        const bool AHorz = DY1 == 0;
        const Coord HY = AHorz ? AY1 : BY1;
        Coord CX;
        const bool Ok = AHorz ? YAtX(BY1, BX1, BY2, BX2, HY, CX) : YAtX(AY1, AX1, AY2, AX2, HY, CX);
        if (!Ok) return 0;
        X = CX, Y = HY;
        return 1;
    }
    const bool A45 = DY1 == DX1 || DY1 == -DX1, B45 = DY2 == DX2 || DY2 == -DX2;
    if (A45 && B45) {
        const bool ARise = DY1 == DX1, BRise = DY2 == DX2;
        if (ARise == BRise) {
            // Parallel: the same line when the offsets along the normal agree.
            const I64 OA = ARise ? static_cast<I64>(AY1) - AX1 : static_cast<I64>(AY1) + AX1;
            const I64 OB = ARise ? static_cast<I64>(BY1) - BX1 : static_cast<I64>(BY1) + BX1;
            if (OA != OB) return 0;
            X = BX1, Y = BY1;
            return 2;
        }
        // y = x + Rise, y = -x + Fall.
        const I64 Rise = ARise ? static_cast<I64>(AY1) - AX1 : static_cast<I64>(BY1) - BX1;
        const I64 Fall = ARise ? static_cast<I64>(BY1) + BX1 : static_cast<I64>(AY1) + AX1;
        const I64 CX = Half(Fall - Rise);
        const I64 CY = CX + Rise;
        if (Abs64(CX) > BoardLimit || Abs64(CY) > BoardLimit) return 0;
        X = static_cast<Coord>(CX), Y = static_cast<Coord>(CY);
        return 1;
    }
    const long double Det = static_cast<long double>(DX2) * DY1 - static_cast<long double>(DY2) * DX1;
    const long double OffX = static_cast<long double>(BX1) - AX1, OffY = static_cast<long double>(BY1) - AY1;
    if (std::fabs(Det) < 1) {
        const long double Cross = DX2 * OffY - DY2 * OffX;
        if (std::fabs(Cross) >= 1) return 0;
        X = BX1, Y = BY1;
        return 2;
    }
    // A + T (DX1, DY1) = B + S (DX2, DY2).
    const long double T = (DY2 * OffX - DX2 * OffY) / -Det;
    Coord CX, CY;
    if (!CrossingCoord(AX1 + T * DX1, CX) || !CrossingCoord(AY1 + T * DY1, CY)) return 0;
    X = CX, Y = CY;
    return 1;
}

bool PointInIntSegmentBox(Coord PX, Coord PY, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    return OnSegmentBox(PX, PY, X1, Y1, X2, Y2);
}

bool IntSegmentsIntersect(Coord AX1, Coord AY1, Coord AX2, Coord AY2, Coord BX1, Coord BY1, Coord BX2, Coord BY2,
                          Coord& X, Coord& Y) {
    Coord CX = 0, CY = 0;
    if (IntLineIntersection(AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2, CX, CY) != 1) return false;
    if (!PointInIntSegmentBox(CX, CY, AX1, AY1, AX2, AY2) || !PointInIntSegmentBox(CX, CY, BX1, BY1, BX2, BY2))
        return false;
    X = CX, Y = CY;
    return true;
}

}  // namespace trazelle
