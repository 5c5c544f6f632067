// Small steps of the pour's cut, in line: the cut runs them for every crossing and every piece
// of its hatch lines (hundreds of thousands of times a pour), where a call costs as much as the
// work. Each answers exactly what the general routine it stands for answers, to the bit:
//
//     PourRound(V)                       RoundClamped(V)
//     PourMidpoint(A, B)                 RoundClamped((double(A) + double(B)) / 2)
//     AxisSegmentsIntersect(Q..., T...)  IntSegmentsIntersect(Q..., T...) for Q along an axis
//     CutLength(A, B)                    RealDistance(A, B)
#pragma once

#include "geometry/plane/BaseGeometry.h"
#include "model/base/BaseType.h"

#include <cmath>
#include <cstdint>

namespace trazelle {

// The limit RoundClamped clamps a real to before it rounds.
inline constexpr double PourRoundLimit = 999990000.0;

// RoundClamped: NaN counts as 0, a real beyond +-PourRoundLimit is clamped to it, then rounded
// half to even (RoundToInt's way, whose own clamps a real within the limit never meets).
inline Coord PourRound(double V) {
    if (V >= -PourRoundLimit && V <= PourRoundLimit) {
        constexpr double Shift = 6755399441055744.0;  // 1.5 * 2^52
        return static_cast<Coord>((V + Shift) - Shift);
    }
    if (V != V) return 0;
    return V > 0 ? Coord(PourRoundLimit) : -Coord(PourRoundLimit);
}

// RoundClamped((double(A) + double(B)) / 2), a midpoint, in integers: the half of the sum is a
// whole or a half, rounded half to even, and clamped after (rounding keeps the limit's whole).
inline Coord PourMidpoint(Coord A, Coord B) {
    const std::int64_t Sum = std::int64_t(A) + B;
    const std::int64_t Low = Sum >> 1;  // the floor of the half
    const std::int64_t Even = Low + (Sum & Low & 1);
    const auto Limit = static_cast<std::int64_t>(PourRoundLimit);
    return static_cast<Coord>(Even > Limit ? Limit : Even < -Limit ? -Limit : Even);
}

namespace pour_detail {

// The crossing coordinate as the segment routine rounds it: false beyond the board's range.
inline bool CrossingCoord(long double V, Coord& Out) {
    if (!(std::fabs(V) <= PourRoundLimit)) return false;
    Out = RoundToInt(static_cast<double>(V));
    return true;
}

// The coordinate B at A = At on the line through (A1, B1) and (A2, B2), A2 != A1, as the
// segment routine finds it: exact for lines level in B and at 45 degrees.
inline bool BAtA(std::int64_t A1, std::int64_t B1, std::int64_t A2, std::int64_t B2, std::int64_t At, Coord& B) {
    const std::int64_t DA = A2 - A1, DB = B2 - B1;
    if (DB == 0) return CrossingCoord(B1, B);
    if (DB == DA) return CrossingCoord(B1 + (At - A1), B);
    if (DB == -DA) return CrossingCoord(B1 - (At - A1), B);
    return CrossingCoord(B1 + static_cast<long double>(DB) * (At - A1) / DA, B);
}

inline bool InSpan(std::int64_t V, std::int64_t E1, std::int64_t E2) {
    return (E1 < E2 ? E1 : E2) <= V && V <= (E1 < E2 ? E2 : E1);
}

}  // namespace pour_detail

// Whether the segments Q and T meet in one point, into (X, Y), as IntSegmentsIntersect answers,
// for Q level (QY1 == QY2) or upright (QX1 == QX2): a point Q, a point T, and parallel or
// collinear segments meet in none.
inline bool AxisSegmentsIntersect(Coord QX1, Coord QY1, Coord QX2, Coord QY2, Coord TX1, Coord TY1, Coord TX2,
                                  Coord TY2, Coord& X, Coord& Y) {
    using namespace pour_detail;
    if ((QX1 == QX2 && QY1 == QY2) || (TX1 == TX2 && TY1 == TY2)) return false;
    Coord CX, CY;
    if (QX1 == QX2) {
        // Upright: the other track's line at X = QX1 (none when it is upright too).
        if (TX1 == TX2) return false;
        if (!BAtA(TX1, TY1, TX2, TY2, QX1, CY)) return false;
        CX = QX1;
    } else if (TX1 == TX2) {
        // Level against upright: the level line's own Y, within the board's range.
        if (!CrossingCoord(QY1, CY)) return false;
        CX = TX1;
    } else {
        // Level: the other track's line at Y = QY1 (none when it is level too).
        if (TY1 == TY2) return false;
        if (!BAtA(TY1, TX1, TY2, TX2, QY1, CX)) return false;
        CY = QY1;
    }
    if (!InSpan(CX, QX1, QX2) || !InSpan(CY, QY1, QY2) || !InSpan(CX, TX1, TX2) || !InSpan(CY, TY1, TY2)) return false;
    X = CX, Y = CY;
    return true;
}

// RealDistance: the length of a level or upright step is its one difference (hypot(D, 0) is
// |D| exactly).
inline double CutLength(const TRealPoint& A, const TRealPoint& B) {
    const double DX = B.X - A.X, DY = B.Y - A.Y;
    if (DY == 0) return std::fabs(DX);
    if (DX == 0) return std::fabs(DY);
    return std::hypot(DX, DY);
}

}  // namespace trazelle
