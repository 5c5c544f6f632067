/*
 * Works out angles, grid roundings, distances, line crossings and pad clearances in whole units.
 * The distance functions reduce their shapes to a point against a point, and for horizontal cases
 * they swap X and Y so that one vertical routine serves both axes. They end in
 * GridSnappedDistance, which pulls the two points onto the grid before measuring. The crossing
 * functions treat their inputs as endless lines and answer 0, 1 or 2, leaving the bounds to
 * CrossesBeyondSegment. Pad distances go to PrimitiveDistance with a thin probe shape, and those
 * reused probes, one set per thread, are the only state kept between calls.
 */
#include "autoroute/RouterGeometry.h"

#include "geometry/PairDistance.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace trazelle::autoroute {

namespace {

using I64 = std::int64_t;
constexpr double Limit = 2147483647.0;

// NaN becomes 0 here because std::clamp would pass it through, and converting it to an integer has
// no defined result.
double Clamp(double X) {
    if (X != X) return 0;
    return std::clamp(X, -Limit, Limit);
}

// Saturates instead of wrapping. The range is symmetric, so -2147483648 never comes out and a
// result can be negated without overflow.
Integer ToInt(I64 V) { return static_cast<Integer>(std::clamp<I64>(V, -2147483647, 2147483647)); }

}  // namespace

// The half is added on the side of the sign and the rest cut off: 2.5 becomes 3.0 and gives 3,
// -2.5 becomes -3.0 and gives -3.
Integer RoundHalfAwayFromZero(double X) {
    X = Clamp(X);
    return TruncToInt(X > 0 ? X + 0.5 : X - 0.5);
}

// The half follows the sign of the offset, not of the sum, so this differs from rounding the sum:
// 10 with -2.4 becomes 7.1 and gives 7, while 10 with 2.4 becomes 12.9 and gives 12.
Integer OffsetBiased(Integer Base, double Offset) {
    const double V = Clamp(Base + Offset + (Offset > 0 ? 0.5 : -0.5));
    return TruncToInt(V);
}

// ---- Angles ------------------------------------------------------------------------------------

bool BinaryAnglesEqual(BinaryAngle A, BinaryAngle B) {
    // The wrapped difference is small when B is just ahead of A and close to a full turn of
    // 0x40000000 when it is just behind, so both ends of the range are tested. Angles up to 7
    // units apart count as equal.
    const BinaryAngle D = WrapBinaryAngle(I64{B} - A);
    return D < 8 || D > 0x3FFFFFF8;
}

// Exactly half a turn is not beyond, and the order of the arguments matters because the difference
// is taken from B to A.
bool IsBeyondHalfTurn(BinaryAngle A, BinaryAngle B) { return WrapBinaryAngle(I64{A} - B) > HalfTurn; }

// A full turn is 1073741824 units, so a quarter turn is 268435456. The value is clamped before the
// wrap, so an input of more than two turns either way saturates and loses its direction.
BinaryAngle RadiansToBinaryAngle(double X) {
    return WrapBinaryAngle(TruncToInt(Clamp(X * 1073741824.0 / (2.0 * std::numbers::pi))));
}

double BinaryAngleToRadians(BinaryAngle A) { return A * 2.0 * std::numbers::pi / 1073741824.0; }

// A vertical vector is settled without atan2. The zero vector lands here too and gives a quarter
// turn, where atan2 would give 0.
double SafeArcTan2(double Y, double X) {
    if (X == 0) return Y >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(Y, X);
}

BinaryAngle AngleOfVector(double DX, double DY) { return RadiansToBinaryAngle(SafeArcTan2(DY, DX)); }

// Only the signs count, not the slope: (100, 1) is already north-east. The zero vector gives the
// empty set.
DirectionSet DirectionOfVector(Integer DX, Integer DY) {
    if (DX == 0) return DY > 0 ? dirNorth : DY < 0 ? dirSouth : 0;
    if (DX > 0) return DY > 0 ? dirNorthEast : DY < 0 ? dirSouthEast : dirEast;
    return DY > 0 ? dirNorthWest : DY < 0 ? dirSouthWest : dirWest;
}

// ---- Grids -------------------------------------------------------------------------------------

Integer RoundToGrid(Integer V, Integer G) {
    // Adding half a grid away from zero before cutting the remainder makes ties go outward: with G
    // = 10, 15 gives 20 and -15 gives -20. G must not be 0 here or in the two functions below.
    const I64 S = V >= 0 ? I64{V} + G / 2 : I64{V} - G / 2;
    return ToInt(S - S % G);
}

// The remainder has the sign of V, so the two signs need different steps: with G = 10, 13 has
// remainder 3 and goes to 20, while -13 has remainder -3 and goes to -10.
Integer CeilToGrid(Integer V, Integer G) {
    const I64 R = V % G;
    if (R == 0) return V;
    return ToInt(V > 0 ? I64{V} - R + G : I64{V} - R);
}

// The mirror of CeilToGrid: with G = 10, 13 goes to 10 and -13 goes to -20.
Integer FloorToGrid(Integer V, Integer G) {
    const I64 R = V % G;
    if (R == 0) return V;
    return ToInt(V > 0 ? I64{V} - R : I64{V} - R - G);
}

// Moves V to the next grid point on the side of Limit but not past it: with G = 10, 13 toward 18
// would reach 20 and stops at 18. The parameter hides the file's constant of the same name.
Integer SnapToGridToward(Integer V, Integer G, Integer Limit) {
    if (V < Limit) return std::min(CeilToGrid(V, G), Limit);
    return std::max(FloorToGrid(V, G), Limit);
}

// ---- Lengths and distances ---------------------------------------------------------------------

double VectorLength(double A, double B) { return std::sqrt(A * A + B * B); }
Integer RoundedLength(double A, double B) { return NearestEven(VectorLength(A, B)); }

namespace {
// Pulls two values of one axis onto the grid toward each other.
void PullTogether(Integer& A, Integer& B, Integer G) {
    // A grid of 0 means no snapping, and this test also keeps the remainder from dividing by zero.
    // Equal values fall through both branches and stay where they are, even off the grid.
    if (G == 0) return;
    if (A < B) {
        A = CeilToGrid(A, G);
        B = FloorToGrid(B, G);
    } else if (A > B) {
        A = FloorToGrid(A, G);
        B = CeilToGrid(B, G);
    }
}
}  // namespace

// Each axis is pulled in on its own: with Grid = 10, X values 3 and 28 become 10 and 20, so a gap
// of 25 measures 10. Differences are taken in double because two far apart coordinates can
// overflow an Integer.
Integer GridSnappedDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Grid) {
    PullTogether(X1, X2, Grid);
    PullTogether(Y1, Y2, Grid);
    const double DX = double(X2) - X1, DY = double(Y2) - Y1;
    return NearestEven(std::sqrt(DX * DX + DY * DY));
}

// Callers with a horizontal span pass Y in place of X, so nothing here may depend on which axis is
// which.
Integer PointToVerticalSpanDistance(Integer PX, Integer PY, Integer SX, Integer YA, Integer YB, Integer Grid) {
    const Integer Lo = std::min(YA, YB), Hi = std::max(YA, YB);
    if (PY <= Lo) return GridSnappedDistance(PX, PY, SX, Lo, Grid);
    // Beside the span only the X gap counts. Passing 0 for both Y values makes that axis equal, so
    // the grid leaves it alone and it adds nothing.
    if (PY < Hi) return GridSnappedDistance(PX, 0, SX, 0, Grid);
    return GridSnappedDistance(PX, PY, SX, Hi, Grid);
}

Integer GridPointToSegmentDistance(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2,
                                   Integer Grid) {
    if (X1 == X2) return PointToVerticalSpanDistance(PX, PY, X1, Y1, Y2, Grid);
    if (Y1 == Y2) return PointToVerticalSpanDistance(PY, PX, Y1, X1, X2, Grid);
    // With X1 below X2, DX is positive, so the 45 degree tests need only compare DY with DX and
    // -DX, and M can be checked against 0 and DX.
    if (X1 > X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const I64 DX = I64{X2} - X1;
    const I64 DY = I64{Y2} - Y1;
    Integer FX, FY;
    if (DY == DX || -DY == DX) {
        // On a 45 degree segment the foot of the perpendicular is found in whole numbers: M is its
        // X offset from the first end. For (0,0) to (10,10) and the point (8,2), M is (8 + 2) / 2
        // = 5 and the foot is (5,5).
        const I64 M = DY == DX ? ((I64{PX} - X1) + (I64{PY} - Y1)) / 2 : ((I64{PX} - X1) - (I64{PY} - Y1)) / 2;
        if (M <= 0) {
            FX = X1, FY = Y1;
        } else if (M >= DX) {
            FX = X2, FY = Y2;
        } else {
            FX = ToInt(X1 + M);
            FY = ToInt(DY == DX ? Y1 + M : Y1 - M);
        }
    } else {
        const double L = double(DX) * DX + double(DY) * DY;
        if (L < 1) {
            FX = X1, FY = Y1;
        } else {
            // U is the foot's place along the segment, 0 at the first end and 1 at the second.
            // Values outside that range take the nearer end, because this is a segment and not an
            // endless line.
            const double U = ((double(PX) - X1) * DX + (double(PY) - Y1) * DY) / L;
            if (U <= 0) {
                FX = X1, FY = Y1;
            } else if (U >= 1) {
                FX = X2, FY = Y2;
            } else {
                FX = ToInt(X1 + I64{NearestEven(DX * U)});
                FY = ToInt(Y1 + I64{NearestEven(DY * U)});
            }
        }
    }
    return GridSnappedDistance(PX, PY, FX, FY, Grid);
}

Integer PointToRectangleDistance(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Grid) {
    const Integer XMin = std::min(X1, X2), XMax = std::max(X1, X2);
    const Integer YMin = std::min(Y1, Y2), YMax = std::max(Y1, Y2);
    if (XMin <= PX && PX <= XMax && YMin <= PY && PY <= YMax) return 0;
    // Only one vertical and one horizontal side need measuring. When the point lies within the
    // rectangle's X range the vertical side chosen may be the farther one, but the horizontal side
    // then gives the smaller distance and wins the minimum.
    const Integer Vertical = PointToVerticalSpanDistance(PX, PY, PX < XMin ? XMin : XMax, YMin, YMax, Grid);
    const Integer Horizontal = PointToVerticalSpanDistance(PY, PX, PY < YMin ? YMin : YMax, XMin, XMax, Grid);
    return std::min(Vertical, Horizontal);
}

// YA and YB must differ when the other segment is oblique, since S divides by their difference;
// the callers here settle such flat cases first.
Integer SegmentToVerticalSegmentDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer XV, Integer YA,
                                         Integer YB, Integer Grid) {
    const Integer VLow = std::min(YA, YB), VHigh = std::max(YA, YB);
    if (X1 == X2) {
        const Integer SLow = std::min(Y1, Y2), SHigh = std::max(Y1, Y2);
        if (VHigh < SLow) return GridSnappedDistance(X1, SLow, XV, VHigh, Grid);
        if (VLow > SHigh) return GridSnappedDistance(X1, SHigh, XV, VLow, Grid);
        // The two spans overlap in Y, so the gap is purely in X.
        return GridSnappedDistance(X1, 0, XV, 0, Grid);
    }
    if (Y1 == Y2) {
        // Clamping each line's fixed coordinate into the other's range gives the closest point on
        // each. When they cross, both points coincide and the distance is 0.
        const Integer SX = std::clamp(XV, std::min(X1, X2), std::max(X1, X2));
        const Integer VY = std::clamp(Y1, VLow, VHigh);
        return GridSnappedDistance(SX, Y1, XV, VY, Grid);
    }
    // T is where the oblique line meets X = XV, 0 at its second end and 1 at its first. Outside
    // that range the nearer end becomes a candidate; inside it Candidate stays NoDistance, which
    // the test on S reads as a possible crossing.
    const double T = (double(XV) - X2) / (double(X1) - X2);
    Integer Candidate = NoDistance;
    if (T <= 0)
        Candidate = PointToVerticalSpanDistance(X2, Y2, XV, YA, YB, Grid);
    else if (T >= 1)
        Candidate = PointToVerticalSpanDistance(X1, Y1, XV, YA, YB, Grid);
    // S is the same meeting point measured along the vertical segment, 0 at YB and 1 at YA. For
    // (0,0) to (10,10) against X = 4 from YA = 0 to YB = 8, T is 0.6 and S is 0.5, so they cross
    // and the distance is 0.
    const double S = ((double(XV) - X2) * (double(Y1) - Y2) - (double(X1) - X2) * (double(YB) - Y2)) /
                     ((double(X1) - X2) * (double(YA) - YB));
    if (S > 0 && S < 1) return Candidate == NoDistance ? 0 : Candidate;
    const Integer EndY = S >= 1 ? YA : YB;
    return std::min(GridPointToSegmentDistance(XV, EndY, X1, Y1, X2, Y2, Grid), Candidate);
}

Integer GridSegmentToSegmentDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                                     Integer Y4, Integer Grid) {
    if (X1 == X2 && Y1 == Y2) return GridPointToSegmentDistance(X1, Y1, X3, Y3, X4, Y4, Grid);
    if (X1 == X2) return SegmentToVerticalSegmentDistance(X3, Y3, X4, Y4, X1, Y1, Y2, Grid);
    if (X3 == X4 && Y3 == Y4) return GridPointToSegmentDistance(X3, Y3, X1, Y1, X2, Y2, Grid);
    if (X3 == X4) return SegmentToVerticalSegmentDistance(X1, Y1, X2, Y2, X3, Y3, Y4, Grid);
    // Swapping X and Y turns the horizontal segment into a vertical one, so this recursion goes
    // one level deep and ends in the branches above.
    if (Y1 == Y2 || Y3 == Y4) return GridSegmentToSegmentDistance(Y1, X1, Y2, X2, Y3, X3, Y4, X4, Grid);

    const double D = (double(Y1) - Y2) * (double(X3) - X4) - (double(X1) - X2) * (double(Y3) - Y4);
    // D is the cross product of the two directions, whole for whole coordinates, so below 1 means
    // parallel. The closest pair then includes an end of one segment, and the four end distances
    // cover it.
    if (std::fabs(D) < 1) {
        return std::min({GridPointToSegmentDistance(X1, Y1, X3, Y3, X4, Y4, Grid),
                         GridPointToSegmentDistance(X2, Y2, X3, Y3, X4, Y4, Grid),
                         GridPointToSegmentDistance(X3, Y3, X1, Y1, X2, Y2, Grid),
                         GridPointToSegmentDistance(X4, Y4, X1, Y1, X2, Y2, Grid)});
    }
    // O runs along the first segment from its second end, V along the second from point 4. For
    // (0,0) to (10,10) and (0,10) to (10,0), D is 200 and both are 0.5, a crossing.
    const double O = ((double(X3) - X4) * (double(Y4) - Y2) - (double(Y3) - Y4) * (double(X4) - X2)) / D;
    const double V = ((double(X1) - X2) * (double(Y4) - Y2) - (double(Y1) - Y2) * (double(X4) - X2)) / D;
    Integer Candidate = NoDistance;
    if (O <= 0)
        Candidate = GridPointToSegmentDistance(X2, Y2, X3, Y3, X4, Y4, Grid);
    else if (O >= 1)
        Candidate = GridPointToSegmentDistance(X1, Y1, X3, Y3, X4, Y4, Grid);
    if (V > 0 && V < 1) return Candidate == NoDistance ? 0 : Candidate;
    const Integer EX = V <= 0 ? X4 : X3, EY = V <= 0 ? Y4 : Y3;
    return std::min(GridPointToSegmentDistance(EX, EY, X1, Y1, X2, Y2, Grid), Candidate);
}

Integer SegmentToRectangleDistance(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                                   Integer Y4, Integer Grid) {
    if (X3 == X4 || Y3 == Y4) return GridSegmentToSegmentDistance(X1, Y1, X2, Y2, X3, Y3, X4, Y4, Grid);
    const Integer XMin = std::min(X3, X4), XMax = std::max(X3, X4);
    const Integer YMin = std::min(Y3, Y4), YMax = std::max(Y3, Y4);
    // The left and lower edges are left out; an end lying on one of them is caught by the distance
    // to that side. This test is needed for a segment wholly inside, which touches no side and
    // would otherwise get a distance above 0.
    const auto Inside = [&](Integer X, Integer Y) { return XMin < X && X <= XMax && YMin < Y && Y <= YMax; };
    if (Inside(X1, Y1) || Inside(X2, Y2)) return 0;
    Integer Best = SegmentToVerticalSegmentDistance(X1, Y1, X2, Y2, XMin, YMin, YMax, Grid);
    if (Best == 0) return 0;
    Best = std::min(Best, SegmentToVerticalSegmentDistance(Y1, X1, Y2, X2, YMin, XMin, XMax, Grid));
    if (Best == 0) return 0;
    Best = std::min(Best, SegmentToVerticalSegmentDistance(Y1, X1, Y2, X2, YMax, XMin, XMax, Grid));
    if (Best == 0) return 0;
    return std::min(Best, SegmentToVerticalSegmentDistance(X1, Y1, X2, Y2, XMax, YMin, YMax, Grid));
}

// ---- Lines, crossings and boxes ----------------------------------------------------------------

bool PointInSegmentBox(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    // A box test with 2 units of slack, not a test for being on the segment; it suits points
    // already known to be on the line, whose coordinates were rounded.
    return I64{std::min(X1, X2)} - 2 <= PX && PX <= I64{std::max(X1, X2)} + 2 && I64{std::min(Y1, Y2)} - 2 <= PY &&
           PY <= I64{std::max(Y1, Y2)} + 2;
}

bool PointOnLine(Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2, Integer Y2) {
    const I64 DX = I64{X2} - X1, DY = I64{Y2} - Y1;
    if (DX == 0 && DY == 0) return false;
    if (DY == 0) return PY == Y1;
    if (DX == 0) return PX == X1;
    if (DY == DX) return I64{Y1} - PY == I64{X1} - PX;
    if (DY == -DX) return I64{X1} - PX == I64{PY} - Y1;
    // The cross product of whole numbers is whole, so a value between -1 and 1 means exactly on
    // the endless line, as far as double can hold the products.
    const double Cross = double(DY) * (double(X1) - PX) - double(DX) * (double(Y1) - PY);
    return Cross > -1 && Cross < 1;
}

// The foot is not held between the ends, unlike in GridPointToSegmentDistance: (20,0) onto the
// line from (0,0) to (5,5) gives (10,10).
void ProjectPointOntoLine(Integer& OX, Integer& OY, Integer PX, Integer PY, Integer X1, Integer Y1, Integer X2,
                          Integer Y2) {
    if (X1 == X2) {
        OX = X1, OY = PY;
        return;
    }
    if (Y1 == Y2) {
        OX = PX, OY = Y1;
        return;
    }
    if (X1 > X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const I64 DX = I64{X2} - X1, DY = I64{Y2} - Y1;
    if (DY == DX) {
        const I64 M = ((I64{PX} - X1) + (I64{PY} - Y1)) / 2;
        OX = ToInt(X1 + M), OY = ToInt(Y1 + M);
        return;
    }
    if (DY == -DX) {
        const I64 M = ((I64{Y1} - PY) - (I64{X1} - PX)) / 2;
        OX = ToInt(X1 + M), OY = ToInt(Y1 - M);
        return;
    }
    const double L = double(DX) * DX + double(DY) * DY;
    if (L < 1) {
        OX = X1, OY = Y1;
        return;
    }
    const double T = ((double(PX) - X1) * DX + (double(PY) - Y1) * DY) / L;
    OX = ToInt(X1 + I64{RoundHalfAwayFromZero(DX * T)});
    OY = ToInt(Y1 + I64{RoundHalfAwayFromZero(DY * T)});
}

// Returns 1 for a crossing, 2 when both lines are the same, with (XV, YV) as the point, and 0 when
// they are parallel and apart. The crossing may lie outside the segment given.
Integer IntersectWithVerticalLine(Integer& OX, Integer& OY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer XV,
                                  Integer YV, Integer /*Unused*/) {
    if (X1 == X2) {
        if (X1 == XV) {
            OX = XV, OY = YV;
            return 2;
        }
        OX = 0, OY = 0;
        return 0;
    }
    const I64 DX = I64{X2} - X1, DY = I64{Y2} - Y1;
    OX = XV;
    if (DY == 0)
        OY = Y1;
    else if (DY == DX)
        OY = ToInt(I64{XV} + Y2 - X2);
    else if (DY == -DX)
        OY = ToInt(I64{Y2} + X2 - XV);
    else
        OY = OffsetBiased(Y2, (double(Y1) - Y2) * (double(XV) - X2) / (double(X1) - X2));
    return 1;
}

// The first line must run at 45 degrees; only its sense is tested, so any other slope would be
// taken for falling. When the result is 0 the outputs still hold point 3, so callers must go by
// the return value.
Integer IntersectDiagonalLines(Integer& OX, Integer& OY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                               Integer Y3, Integer X4, Integer Y4) {
    const I64 L = (I64{Y4} - Y2) + (I64{X4} - X2);
    const bool FirstRising = I64{Y1} - Y2 == I64{X1} - X2;
    const I64 SX = I64{X3} - X4, SY = I64{Y3} - Y4;
    const bool SecondRising = SY == SX && SX != 0;
    const bool SecondFalling = SY == -SX && SX != 0;
    if (FirstRising && SecondRising) {
        OX = X3, OY = Y3;
        return I64{X4} - X2 == I64{Y4} - Y2 ? 2 : 0;
    }
    if (!FirstRising && SecondFalling) {
        OX = X3, OY = Y3;
        return I64{X4} - X2 == -(I64{Y4} - Y2) ? 2 : 0;
    }
    if (!FirstRising && SecondRising) {
        // Stepping back L / 2 from point 4 along the rising line reaches the falling one: (0,10)
        // to (10,0) and (0,0) to (10,10) give L = 10 and the point (5,5).
        OX = ToInt(X4 - L / 2), OY = ToInt(Y4 - L / 2);
        return 1;
    }
    if (FirstRising && SecondFalling) {
        OX = ToInt(X2 + L / 2), OY = ToInt(Y2 + L / 2);
        return 1;
    }
    const double R =
        FirstRising ? double((I64{Y4} - Y2) - (I64{X4} - X2)) / double(SX - SY) : double(-L) / double(SY + SX);
    OX = OffsetBiased(X4, double(SX) * R);
    OY = OffsetBiased(Y4, double(SY) * R);
    return 1;
}

Integer IntersectGridSegments(Integer& OX, Integer& OY, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                              Integer Y3, Integer X4, Integer Y4) {
    OX = 0, OY = 0;
    // Ordering the ends keeps the rounding of a non-vertical first line the same whichever way
    // round it is given.
    if (X1 < X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    if (X1 == X2) {
        if (Y1 == Y2) {
            ProjectPointOntoLine(OX, OY, X1, Y1, X3, Y3, X4, Y4);
            return 0;
        }
        return IntersectWithVerticalLine(OX, OY, X3, Y3, X4, Y4, X1, Y1);
    }
    if (X3 == X4) {
        if (Y3 == Y4) {
            ProjectPointOntoLine(OX, OY, X3, Y3, X1, Y1, X2, Y2);
            return 0;
        }
        return IntersectWithVerticalLine(OX, OY, X1, Y1, X2, Y2, X3, Y3);
    }
    // Both the inputs and the outputs change axes here, so OY is passed where the helper writes X.
    if (Y1 == Y2) return IntersectWithVerticalLine(OY, OX, Y3, X3, Y4, X4, Y1, X1);
    if (Y3 == Y4) return IntersectWithVerticalLine(OY, OX, Y1, X1, Y2, X2, Y3, X3);
    const auto Diagonal = [](Integer AX, Integer AY, Integer BX, Integer BY) {
        return std::llabs(I64{AX} - BX) == std::llabs(I64{AY} - BY);
    };
    if (Diagonal(X1, Y1, X2, Y2)) return IntersectDiagonalLines(OX, OY, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    if (Diagonal(X3, Y3, X4, Y4)) return IntersectDiagonalLines(OX, OY, X3, Y3, X4, Y4, X1, Y1, X2, Y2);

    const double D = (double(Y1) - Y2) * (double(X3) - X4) - (double(X1) - X2) * (double(Y3) - Y4);
    if (D > -1 && D < 1) {
        // The lines are parallel, so C checks whether the step from point 2 to point 4 runs along
        // them too; if it does, they are one line.
        const double C = (double(X3) - X4) * (double(Y4) - Y2) - (double(Y3) - Y4) * (double(X4) - X2);
        OX = X3, OY = Y3;
        if (C > -1 && C < 1) return 2;
        OX = 0, OY = 0;
        return 0;
    }
    const double W = ((double(X1) - X2) * (double(Y4) - Y2) - (double(Y1) - Y2) * (double(X4) - X2)) / D;
    OX = OffsetBiased(X4, (double(X3) - X4) * W);
    OY = OffsetBiased(Y4, (double(Y3) - Y4) * W);
    return 1;
}

// Asks whether the line from (P1, P2) through (P7, P8) meets the segment from (P3, P4) to (P5, P6)
// outside the stretch between its own two points. From (0,0) through (10,0), a segment at X = 20
// from Y = -5 to 5 gives true; through (30,0) it gives false.
bool CrossesBeyondSegment(Integer P1, Integer P2, Integer P3, Integer P4, Integer P5, Integer P6, Integer P7,
                          Integer P8) {
    if ((P1 == P3 && P2 == P4) || (P1 == P5 && P2 == P6) || (P1 == P7 && P2 == P8)) return true;
    Integer X, Y;
    if (IntersectGridSegments(X, Y, P1, P2, P7, P8, P3, P4, P5, P6) != 1) return false;
    if (X == P1 && Y == P2) return PointInSegmentBox(X, Y, P3, P4, P5, P6);
    if (PointInSegmentBox(X, Y, P1, P2, P7, P8)) return false;
    return PointInSegmentBox(X, Y, P3, P4, P5, P6);
}

bool ClipSegmentToBox(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, Integer XMin, Integer YMin, Integer XMax,
                      Integer YMax) {
    const auto Code = [&](Integer X, Integer Y) {
        int C = 0;
        if (X < XMin) C |= 1;
        if (X > XMax) C |= 2;
        if (Y > YMax) C |= 4;
        if (Y < YMin) C |= 8;
        return C;
    };
    int C1 = Code(X1, Y1), C2 = Code(X2, Y2);
    for (;;) {
        if ((C1 | C2) == 0) return true;
        // Both ends lie beyond the same side, so nothing is inside. Ends moved by an earlier pass
        // stay moved when false is returned.
        if (C1 & C2) return false;
        // One end moves to one side of the box per pass. The other end is not beyond that side, so
        // the divisor is not 0. For (0,0) to (20,10) in a box from 0 to 10, the second end becomes
        // (10,5).
        const int C = C1 ? C1 : C2;
        I64 X = 0, Y = 0;
        const I64 DX = I64{X2} - X1, DY = I64{Y2} - Y1;
        if (C & 4) {
            X = X1 + DX * (I64{YMax} - Y1) / DY, Y = YMax;
        } else if (C & 8) {
            X = X1 + DX * (I64{YMin} - Y1) / DY, Y = YMin;
        } else if (C & 2) {
            Y = Y1 + DY * (I64{XMax} - X1) / DX, X = XMax;
        } else {
            Y = Y1 + DY * (I64{XMin} - X1) / DX, X = XMin;
        }
        if (C == C1) {
            X1 = ToInt(X), Y1 = ToInt(Y);
            C1 = Code(X1, Y1);
        } else {
            X2 = ToInt(X), Y2 = ToInt(Y);
            C2 = Code(X2, Y2);
        }
    }
}

// ---- Pads --------------------------------------------------------------------------------------

TPadRouteData GetPadRouteData(const TPad& Pad, Integer Layer) {
    TPadRouteData D;
    D.X = Pad.X, D.Y = Pad.Y, D.Rotation = Pad.Rotation;
    D.XSize = Pad.GetXSizeOnLayer(Layer);
    D.YSize = Pad.GetYSizeOnLayer(Layer);
    D.Shape = Pad.GetShapeOnLayer(Layer);
    return D;
}

Integer PadRouterLayer(const TPad& Pad) { return Pad.Layer == eMultiLayer ? 0 : Pad.Layer; }

bool IsOnOuterLayer(const TPrimitive& Object) { return Object.Layer == eTopLayer || Object.Layer == eBottomLayer; }

bool IsSurfacePad(const TPad& Pad) { return IsOnOuterLayer(Pad) && (Pad.HoleSize == 0 || Pad.PadMode == 0); }

bool PadHasCopperOnLayer(const TPad& Pad, Integer Layer) {
    return Pad.GetXSizeOnLayer(Layer) != 0 && Pad.GetYSizeOnLayer(Layer) != 0 && Pad.GetShapeOnLayer(Layer) != 0;
}

DirectionSet PadExitDirections(const TPad& Pad, Integer Layer) {
    // the pad's rectangle on the layer, turned with the pad
    const double A = Pad.Rotation * std::numbers::pi / 180.0;
    const double XS = Pad.GetXSizeOnLayer(Layer), YS = Pad.GetYSizeOnLayer(Layer);
    const double C = std::fabs(std::cos(A)), S = std::fabs(std::sin(A));
    // The box around the turned pad decides: 100 by 50 at 90 degrees gives W = 50 and H = 100, so
    // north and south. Equal sides, as at 45 degrees, give the empty set.
    const Integer W = NearestEven(XS * C + YS * S), H = NearestEven(XS * S + YS * C);
    if (W == H) return 0;
    return W > H ? dirEast | dirWest : dirNorth | dirSouth;
}

Integer RouterPrimitiveDistance(const TPrimitive& A, const TPrimitive& B) { return PrimitiveDistance(&A, &B); }

Integer PrimitiveToPointDistance(TBoard* Board, const TPrimitive& Object, Integer X, Integer Y) {
    // PrimitiveDistance takes two primitives, so the point is stood in for by a via of diameter 1
    // without a hole.
    auto Probe = std::make_unique<TVia>();
    Probe->Board = Board;
    Probe->X = X, Probe->Y = Y, Probe->Diameter = 1, Probe->HoleSize = 0;
    return PrimitiveDistance(&Object, Probe.get());
}

Integer PadToPointDistance(TBoard* Board, const TPad& Pad, Integer Layer, Integer X, Integer Y) {
    if (!PadHasCopperOnLayer(Pad, Layer)) return NoDistance;
    return PrimitiveToPointDistance(Board, Pad, X, Y);
}

namespace {

// The probe shapes the pad distances measure against, made once per thread and refilled for
// each measurement: a clearance probe asks for several of them, and making and freeing a board
// primitive each time cost more than the measurement. Nothing keeps geometry by a primitive's
// address but the pads' outline cache, which is for pads and checks their fields, and the
// probes are never on a board, selected or in the query cache.
template <class TShape>
class TReusedProbe {
public:
    // The probe on the layer of the board for one measurement; the board is dropped after it.
    template <class TSetUp>
    Integer Measure(TBoard* Board, Integer Layer, TSetUp&& SetUp, const TPad& Pad, bool ToCentre) {
        Shape.Board = Board;
        Shape.Layer = static_cast<TLayer>(Layer);
        SetUp(Shape);
        const Integer D =
            ToCentre ? PrimitiveToPointDistance(Board, Shape, Pad.X, Pad.Y) : PrimitiveDistance(&Pad, &Shape);
        Shape.Board = nullptr;
        return D;
    }

private:
    // Its fields last from one measurement to the next, so SetUp must write every coordinate and
    // size it relies on.
    TShape Shape;
};

}  // namespace

// With ToCentre the distance runs to the pad's X and Y instead of its copper, yet a pad without
// copper on the layer still gives NoDistance.
Integer PadToTrackDistance(TBoard* Board, const TPad& Pad, Integer Layer, Integer X1, Integer Y1, Integer X2,
                           Integer Y2, bool ToCentre) {
    if (!PadHasCopperOnLayer(Pad, Layer)) return NoDistance;
    thread_local TReusedProbe<TTrack> Probe;
    return Probe.Measure(
        Board, Layer, [&](TTrack& T) { T.X1 = X1, T.Y1 = Y1, T.X2 = X2, T.Y2 = Y2, T.Width = 1; }, Pad, ToCentre);
}

Integer PadToRectangleDistance(TBoard* Board, const TPad& Pad, Integer Layer, Integer X1, Integer Y1, Integer X2,
                               Integer Y2, bool ToCentre) {
    if (!PadHasCopperOnLayer(Pad, Layer)) return NoDistance;
    thread_local TReusedProbe<TFill> Probe;
    return Probe.Measure(
        Board, Layer,
        [&](TFill& F) {
            // The corners may come in any order and are sorted so that the fill gets its lower
            // corner first.
            F.X1 = std::min(X1, X2), F.Y1 = std::min(Y1, Y2), F.X2 = std::max(X1, X2), F.Y2 = std::max(Y1, Y2);
        },
        Pad, ToCentre);
}

}  // namespace trazelle::autoroute
