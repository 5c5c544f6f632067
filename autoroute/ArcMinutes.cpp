/*
 * Turns directions, arcs and circles into whole-number points, with angles held as arc minutes in
 * the router's 21600 to the turn. Sine and cosine come from one shared table of the first
 * quadrant, folded out to the full turn by mirroring and a sign mask. The arc approximation takes
 * its chord count from the radius and tolerance, steps through the angles, and puts the exact
 * start and end points in so that rounding never moves them. The bounding box uses the orientation
 * test to choose which way round the arc runs before it measures the sweep.
 */
#include "autoroute/ArcMinutes.h"

#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace trazelle::autoroute {

namespace {

constexpr double HalfRoot2 = 0.70710678;

// Sine and cosine of every whole degree, 0 to 90. The values never change, so the table is
// built once for the process.
struct TDegreeTable {
    std::array<double, 91> Sin{};
    std::array<double, 91> Cos{};
    TDegreeTable() {
        for (int D = 0; D <= 90; ++D) {
            const double R = D * std::numbers::pi / 180.0;
            Sin[D] = std::sin(R);
            Cos[D] = std::cos(R);
        }
    }
};

// Built on the first call; the language guarantees a single initialisation even when several
// threads arrive together.
const TDegreeTable& DegreeTable() {
    static const TDegreeTable Table;
    return Table;
}

// The remainder keeps the sign of its left operand, so a negative angle needs one turn added: -100
// becomes 21500.
Integer ReduceMinutes(std::int64_t A) {
    A %= MinutesPerTurn;
    if (A < 0) A += MinutesPerTurn;
    return static_cast<Integer>(A);
}

// Linear interpolation in the table at R arc minutes (0 to 5400) of the first quadrant.
double TableValue(const std::array<double, 91>& Values, Integer R) {
    // The cap at 89 keeps D + 1 inside the 91 entries. At R = 5400, D is 89 and F is 1, which
    // yields the entry for 90 degrees.
    const Integer D = std::min<Integer>(R / 60, 89);
    const double F = (R - D * 60) / 60.0;
    return Values[D] + (Values[D + 1] - Values[D]) * F;
}

// Indexed by angle / 2700, so entry 3 stands for 135 degrees: sine 0.70710678, cosine -0.70710678.
constexpr std::array<double, 8> ExactSin{0, HalfRoot2, 1, HalfRoot2, 0, -HalfRoot2, -1, -HalfRoot2};
constexpr std::array<double, 8> ExactCos{1, HalfRoot2, 0, -HalfRoot2, -1, -HalfRoot2, 0, HalfRoot2};

// A function of the table at any angle: exact at multiples of 45 degrees, else the rest within
// the quadrant (mirrored in quadrants 1 and 3) read from the first quadrant's table, negated in
// the quadrants whose bit is set.
double TableFunction(Integer A, const std::array<double, 8>& Exact, const std::array<double, 91>& Values,
                     unsigned NegativeQuadrants) {
    A = ReduceMinutes(A);
    if (A % 2700 == 0) return Exact[static_cast<std::size_t>(A / 2700)];
    const Integer Q = A / MinutesPerQuarter;
    Integer R = A % MinutesPerQuarter;
    // Odd quadrants run backwards through the table. For 6000 minutes (100 degrees), Q is 1 and R
    // goes from 600 to 4800, so the entry for 80 degrees is read; the cosine mask has bit 1 set
    // and negates it, the sine mask does not.
    if (Q == 1 || Q == 3) R = MinutesPerQuarter - R;
    const double V = TableValue(Values, R);
    return (NegativeQuadrants >> Q) & 1 ? -V : V;
}

// The caller must have sized Points first; the index is not checked here.
void SetPoint(TZeltaObstacle& Obstacle, Integer Index, Integer X, Integer Y, Integer Width) {
    Obstacle.Points[Index] = TObstaclePoint{X, Y, 0, Width};
}

}  // namespace

// Axes and diagonals are answered without floating point, so they hit the exact entries of the
// sine and cosine functions. The rest comes from atan2, whose negative half is moved up a turn:
// (1, -2) gives -3806 and so 17794.
SmallInt AngleMinutes(Integer DX, Integer DY) {
    if (DY == 0) return DX >= 0 ? 0 : 10800;
    if (DX == 0) return DY > 0 ? 5400 : 16200;
    if (DX == DY) return DX > 0 ? 2700 : 13500;
    // Widened before negating, because the lowest Integer has no positive counterpart.
    if (DY == -static_cast<std::int64_t>(DX)) return DX > 0 ? 18900 : 8100;
    Integer A = NearestEven(std::atan2(double(DY), double(DX)) / (2 * std::numbers::pi) * 360.0 * 60.0);
    if (A < 0) A += MinutesPerTurn;
    return static_cast<SmallInt>(A);
}

double SinMinutes(Integer A) { return TableFunction(A, ExactSin, DegreeTable().Sin, 0b1100); }

double CosMinutes(Integer A) { return TableFunction(A, ExactCos, DegreeTable().Cos, 0b0110); }

// A chord spanning 90/N degrees strays from its arc by Radius x (1 - cos(45/N degrees)), so the
// first N whose cosine reaches the limit is enough. With radius 1000 and tolerance 10 the limit is
// 0.99: N = 5 gives 0.9877, N = 6 about 0.9914, so the answer is 6.
Integer SegmentsPerQuarter(Integer Radius, Integer Tolerance) {
    if (Tolerance >= Radius || Radius <= 0) return 1;
    const double Limit = 1.0 - double(Tolerance) / double(Radius);
    for (Integer N = 1; N <= 90; ++N)
        if (CosMinutes(2700 / N) >= Limit) return N;
    return 91;
}

void ApproximateCircle(Integer N, Integer Radius, Integer CentreX, Integer CentreY, Integer StartX, Integer StartY,
                       Integer Width, TZeltaObstacle& Obstacle) {
    N = std::clamp<Integer>(N, 1, 91);
    Obstacle.Points.assign(4 * N + 1, TObstaclePoint{});
    Obstacle.PointCount = static_cast<SmallInt>(4 * N + 1);
    const Integer G = AngleMinutes(StartX - CentreX, StartY - CentreY);
    const Integer Step = MinutesPerQuarter / N;
    // Computes one quarter and turns each offset by 90 degrees three times, (DX, DY) to (-DY, DX)
    // and so on. An index shared by two quarters keeps the value from K = N, which is written
    // last.
    for (Integer K = 0; K <= N; ++K) {
        const Integer DX = NearestEven(CosMinutes(G + K * Step) * Radius);
        const Integer DY = NearestEven(SinMinutes(G + K * Step) * Radius);
        SetPoint(Obstacle, K, CentreX + DX, CentreY + DY, Width);
        SetPoint(Obstacle, K + N, CentreX - DY, CentreY + DX, Width);
        SetPoint(Obstacle, K + 2 * N, CentreX - DX, CentreY - DY, Width);
        SetPoint(Obstacle, K + 3 * N, CentreX + DY, CentreY - DX, Width);
    }
    // Replaces the rounded last point, so the polyline closes on the caller's start point.
    SetPoint(Obstacle, 4 * N, StartX, StartY, Width);
}

void ApproximateArc(Integer Tolerance, const TRouterArc& Arc, TZeltaObstacle& Obstacle) {
    const Integer Radius = RoundedLength(double(Arc.StartX) - Arc.CentreX, double(Arc.StartY) - Arc.CentreY);
    const Integer N = SegmentsPerQuarter(Radius, Tolerance);
    // Must come before the sweep is measured: equal ends would give a sweep of 0, not a full turn.
    if (Arc.StartX == Arc.EndX && Arc.StartY == Arc.EndY) {
        ApproximateCircle(N, Radius, Arc.CentreX, Arc.CentreY, Arc.StartX, Arc.StartY, Arc.Width, Obstacle);
        return;
    }
    const Integer G = AngleMinutes(Arc.StartX - Arc.CentreX, Arc.StartY - Arc.CentreY);
    const Integer H = AngleMinutes(Arc.EndX - Arc.CentreX, Arc.EndY - Arc.CentreY);
    // The sign of M carries the direction, positive being counter-clockwise. From 20000 to 1000
    // counter-clockwise, -19000 becomes 2600.
    Integer M = H - G;
    if (Arc.Direction == 2 && M < 0) M += MinutesPerTurn;
    if (Arc.Direction == 1 && M > 0) M -= MinutesPerTurn;
    const Integer Sweep = std::abs(M);
    Integer Chords;
    // Exact quarter and half turns are taken apart because the general formula rounds up past them
    // and would double a quarter's chords.
    if (Sweep == MinutesPerQuarter)
        Chords = N;
    else if (Sweep == 2 * MinutesPerQuarter)
        Chords = 2 * N;
    else
        Chords = N * (Sweep / MinutesPerQuarter + 1);
    // Division drops the remainder, which falls to the last chord: M = 8000 over 12 chords steps
    // by 666 and leaves 8 minutes extra before the exact end point.
    const Integer Step = M / Chords;
    Obstacle.Points.assign(Chords + 1, TObstaclePoint{});
    Obstacle.PointCount = static_cast<SmallInt>(Chords + 1);
    SetPoint(Obstacle, 0, Arc.StartX, Arc.StartY, Arc.Width);
    for (Integer K = 1; K < Chords; ++K) {
        const Integer A = G + K * Step;
        SetPoint(Obstacle, K, Arc.CentreX + NearestEven(CosMinutes(A) * Radius),
                 Arc.CentreY + NearestEven(SinMinutes(A) * Radius), Arc.Width);
    }
    SetPoint(Obstacle, Chords, Arc.EndX, Arc.EndY, Arc.Width);
}

// The sign of the cross product (P2 - P1) x (P3 - P1). For (0,0), (10,0), (5,3) it is 10 x 3 - 0 x
// 5 = 30, hence +1.
Integer Orientation(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
    const std::int64_t AX = std::int64_t{X2} - X1, AY = std::int64_t{Y3} - Y1;
    const std::int64_t BX = std::int64_t{Y2} - Y1, BY = std::int64_t{X3} - X1;
    // Exact in 128 bits: 33-bit differences make products beyond 64 bits and beyond a double's
    // mantissa, where a rounded difference could flip the sign of nearly collinear points.
    const __int128 V = static_cast<__int128>(AX) * AY - static_cast<__int128>(BX) * BY;
    return V > 0 ? 1 : (V < 0 ? -1 : 0);
}

void ArcBoundingBox(const TTrace::TArcPoints& Points, Integer Resolution, Integer& MinX, Integer& MinY, Integer& MaxX,
                    Integer& MaxY) {
    Integer SX = Points.StartX, SY = Points.StartY, EX = Points.EndX, EY = Points.EndY;
    const Integer CX = Points.CentreX, CY = Points.CentreY;
    // Swapping a clockwise pair makes the counter-clockwise sweep from S to E the shorter one;
    // collinear points keep their order.
    if (Orientation(CX, CY, SX, SY, EX, EY) < 0) {
        std::swap(SX, EX);
        std::swap(SY, EY);
    }
    const Integer G = AngleMinutes(SX - CX, SY - CY);
    Integer E = AngleMinutes(EX - CX, EY - CY) - G;
    if (E < 0) E += MinutesPerTurn;
    MinX = std::min(SX, EX);
    MaxX = std::max(SX, EX);
    MinY = std::min(SY, EY);
    MaxY = std::max(SY, EY);
    if (E == MinutesPerQuarter) {
        // an axis-parallel chord at distance d from the centre: the arc bulges tan(22.5) x d beyond it
        constexpr double Tan22 = 0.41421356;
        // The distance d is R x cos(45), so the arc's middle lies d x (root 2 - 1) past the chord.
        // A chord 100 to the right of the centre moves MaxX out by 41.
        if (SX == EX) {
            const Integer Bulge = NearestEven(Tan22 * std::abs(double(SX) - CX));
            if (SX > CX)
                MaxX = SX + Bulge;
            else if (SX < CX)
                MinX = SX - Bulge;
        } else if (SY == EY) {
            const Integer Bulge = NearestEven(Tan22 * std::abs(double(SY) - CY));
            if (SY > CY)
                MaxY = SY + Bulge;
            else if (SY < CY)
                MinY = SY - Bulge;
        }
        return;
    }
    const double R = VectorLength(double(SX) - CX, double(SY) - CY);
    const std::int64_t C = static_cast<std::int64_t>(2 * R / std::max<Integer>(Resolution, 1));
    RouterWarning(5263994);
    for (std::int64_t I = 1; I <= C; ++I) {
        const Integer A = G + static_cast<Integer>(I * E / (C + 1));
        const Integer X = CX + NearestEven(CosMinutes(A) * R);
        const Integer Y = CY + NearestEven(SinMinutes(A) * R);
        MinX = std::min(MinX, X);
        MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y);
        MaxY = std::max(MaxY, Y);
    }
}

}  // namespace trazelle::autoroute
