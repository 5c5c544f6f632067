/*
 * Works out plane geometry for points, segments, circles and arcs: angles in degrees, distances,
 * crossings and bounding boxes in doubles, and turns and mirrors of integer points. An arc
 * crossing is found in two stages: the whole circle is crossed first, then each point is kept only
 * if AngleOfPoint gives a direction that IsAngleInArc finds in the span. Spans run
 * counter-clockwise from start to end and pass 0 when the start is the larger, so angles must be
 * normalised before a span test. Functions that answer with a count or a bool write just the
 * points they found and leave the other outputs as they were. The state kept between calls is two
 * small per-thread caches, one of sines and cosines and one of arc boxes.
 */
#include "geometry/plane/BaseGeometry.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace trazelle {

namespace {

// Used as a length in the distance tests, but LineCircleIntersection compares it with a squared
// length and CircleCircleIntersection with a fourth power of one, so a change acts there on quite
// another scale.
constexpr double Tol = GeometryTolerance;

// A 64-bit intermediate back into the 32-bit range, clamped like RoundToInt.
Integer ClampToInteger(std::int64_t V) {
    // The range is symmetric, so a clamped value can be negated without leaving it.
    if (V > MaxRoundedInt) return MaxRoundedInt;
    if (V < -MaxRoundedInt) return -MaxRoundedInt;
    return static_cast<Integer>(V);
}

// Widened before the sign changes, because the lowest 32-bit integer has no positive counterpart
// in 32 bits.
Integer Negate(Integer V) { return ClampToInteger(-static_cast<std::int64_t>(V)); }

// The perpendicular bisector of P1 P2 as a segment long enough to act as a line.
TRealSegment BisectorSegment(const TPoint& P1, const TPoint& P2) {
    // The sums and differences are taken in double, as those of two large coordinates could
    // overflow an Integer.
    const double MX = (static_cast<double>(P1.X) + P2.X) / 2;
    const double MY = (static_cast<double>(P1.Y) + P2.Y) / 2;
    const double DX = static_cast<double>(P2.X) - P1.X;
    const double DY = static_cast<double>(P2.Y) - P1.Y;
    // A level chord has an upright bisector, and the slope below would divide by zero. Two equal
    // points come here too and get the upright line through them.
    if (DY == 0) return {MX, MY, MX, MY + FarDistance};
    // The direction (1, -DX / DY) is square to the chord: for (0, 0) to (400, 200) it starts at
    // (200, 100) and falls 2 for each unit to the right. The segment runs from the midpoint to one
    // side only, so users must cross it as an unbounded line.
    return {MX, MY, MX + FarDistance, MY - DX * FarDistance / DY};
}

TPoint RoundPoint(const TRealPoint& P) { return {RoundToInt(P.X), RoundToInt(P.Y)}; }

}  // namespace

// ---------------------------------------------------------------- angles

void NormalizeAngleOutside(double& Angle) {
    // Infinity less 360 is still infinity, so the loops at the end would not finish.
    if (!std::isfinite(Angle)) {
        Angle = 0;
        return;
    }
    // Large angles lose their whole turns at once, so that the loops below have few steps left:
    // 1000 loses two turns and becomes 280. The result lies in 0 to 360 with both ends possible:
    // 720 ends as 360, 1080 as 0.
    if (Angle > 720) {
        const double Turns = Angle / 360;
        // Beyond the integer range the whole turns go in one exact step.
        if (Turns >= MaxRoundedInt)
            Angle = std::fmod(Angle, 360.0);
        else
            Angle -= TruncToInt(Turns) * 360.0;
    } else if (Angle < -720) {
        // The remainder keeps its sign, so -1000 becomes -280 and the last loop lifts it to 80.
        Angle = std::fmod(Angle, 360.0);
    }
    while (Angle > 360) Angle -= 360;
    while (Angle < 0) Angle += 360;
}

double NormalizedAngle(double Angle) {
    NormalizeAngle(Angle);
    return Angle;
}

Integer AngleQuadrant(double Angle) {
    NormalizeAngle(Angle);
    // The division would give a fifth quadrant for 360. Other axis directions belong to the
    // quadrant they open, so 90 is in quadrant 2.
    if (Angle == 360) return 4;
    return TruncToInt(Angle / 90) + 1;
}

void AddAngle(double& Angle, double Delta) {
    // A negative turn becomes the positive one that ends in the same direction: -90 is added as
    // 270.
    NormalizeAngle(Delta);
    Angle += Delta;
    NormalizeAngle(Angle);
}

void MirrorAngle(double& Angle, Integer Mode) {
    NormalizeAngle(Angle);
    // Mode 0 reverses the X direction (30 becomes 150, 200 becomes 340), mode 1 the Y direction
    // (30 becomes 330). The case above 180 uses 540 to keep the result from going negative. Any
    // other mode only normalises.
    if (Mode == 0)
        Angle = Angle > 180 ? 540 - Angle : 180 - Angle;
    else if (Mode == 1)
        Angle = 360 - Angle;
    NormalizeAngle(Angle);
}

double DegToRad(double Degrees) { return static_cast<double>(Degrees * DegToRadFactor); }
double RadToDeg(double Radians) { return static_cast<double>(Radians * RadToDegFactor); }
double CosDeg(double Degrees) { return std::cos(DegToRad(Degrees)); }
double SinDeg(double Degrees) { return std::sin(DegToRad(Degrees)); }

namespace {

// The cosine and sine of the angles met last, by the bits of the angle. Arcs are turned into
// end points again and again with the same few end angles (every pair test converts both of
// its arcs anew), so most angles are found here; the values are those CosDeg and SinDeg give.
struct TSinCosEntry {
    std::uint64_t Bits = 0;
    // Zero bits are also the key of the angle 0, so this flag alone tells an unused slot from a
    // stored 0.
    bool Valid = false;
    double Cos = 0, Sin = 0;
};
// Must stay 2 to the power 9: the shift by 55 in SinCosDeg leaves nine bits as the slot number.
constexpr std::size_t SinCosSlots = 512;
// One table per thread, so lookups need no lock.
thread_local TSinCosEntry SinCosCache[SinCosSlots];

}  // namespace

void SinCosDeg(double Degrees, double& Cos, double& Sin) {
    std::uint64_t Bits;
    std::memcpy(&Bits, &Degrees, sizeof Bits);
    // The multiplication spreads the bits of the angle into the top ones, which choose the slot.
    // Two angles that fall in one slot replace each other, which costs a new calculation but never
    // a wrong value, as the full bits are compared.
    TSinCosEntry& E = SinCosCache[(Bits * 0x9E3779B97F4A7C15ull) >> 55];
    if (!E.Valid || E.Bits != Bits) {
        E.Bits = Bits;
        E.Valid = true;
        E.Cos = CosDeg(Degrees);
        E.Sin = SinDeg(Degrees);
    }
    Cos = E.Cos;
    Sin = E.Sin;
}

double AngleOfPoint(double PX, double PY, double CX, double CY) {
    const double DX = PX - CX;
    const double DY = PY - CY;
    // Avoids dividing by zero on the upright through the centre. The centre itself has no
    // direction and reads as 270.
    if (DX == 0) return DY > 0 ? 90 : 270;
    // T is the slope's angle from the X axis, 0 to 90, and the signs of DX and DY then place it:
    // (-100, 100) gives 45 and so 135, (100, -100) gives 315.
    const double T = std::fabs(RadToDeg(std::atan(DY / DX)));
    if (DX > 0) return DY >= 0 ? T : 360 - T;
    return DY >= 0 ? 180 - T : 180 + T;
}

// With the start above the end the span passes 0: 350 to 10 holds 355 and 5 but not 180. Equal
// ends mean one direction, not a whole circle, which is given as 0 to 360. Both ends are widened
// by 0.001 degrees.
bool IsAngleInArc(double StartAngle, double EndAngle, double Angle) {
    if (Angle == StartAngle || Angle == EndAngle) return true;
    if (StartAngle <= EndAngle) {
        // 0 and 360 are one direction: a span ending at 360 holds 0 (the direction
        // AngleOfPoint gives for its end point), one starting at 0 holds 360.
        auto In = [&](double A) { return StartAngle - 0.001 <= A && A <= EndAngle + 0.001; };
        return In(Angle) || In(Angle + 360) || In(Angle - 360);
    }
    // The span passes 0 and so holds both 0 and 360.
    return Angle <= EndAngle + 0.001 || Angle >= StartAngle - 0.001;
}

TRealPoint PointOnCircleAtAngle(double CX, double CY, double Angle, double R) {
    NormalizeAngle(Angle);
    if (Angle == 360) Angle = 0;
    // The axis directions are answered without sine and cosine, whose rounding (the cosine of 90
    // degrees does not come out as exactly 0) would move the point off the axis.
    if (Angle == 0) return {CX + R, CY};
    if (Angle == 90) return {CX, CY + R};
    if (Angle == 180) return {CX - R, CY};
    if (Angle == 270) return {CX, CY - R};
    double C, S;
    SinCosDeg(Angle, C, S);
    return {CX + R * C, CY + R * S};
}

// ---------------------------------------------------------------- points and boxes

bool NearlyEqual(double A, double B) { return std::fabs(A - B) < Tol; }

double RealDistance(const TRealPoint& P1, const TRealPoint& P2) { return std::hypot(P2.X - P1.X, P2.Y - P1.Y); }

double RealDistance(double X1, double Y1, double X2, double Y2) { return std::hypot(X2 - X1, Y2 - Y1); }

Integer ManhattanDistance(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    // Widened because the difference of two 32-bit values may need 33 bits.
    const std::int64_t DX = static_cast<std::int64_t>(X2) - X1;
    const std::int64_t DY = static_cast<std::int64_t>(Y2) - Y1;
    return ClampToInteger((DX < 0 ? -DX : DX) + (DY < 0 ? -DY : DY));
}

double PointToSegmentDistance(double PX, double PY, double X1, double Y1, double X2, double Y2) {
    // Upright segments have no slope. One of no length also ends here, and the answer is then the
    // distance to its point.
    if (X1 == X2) {
        if (Y1 > Y2) SwapReals(Y1, Y2);
        if (PY >= Y1 && PY <= Y2) return std::fabs(PX - X1);
        return PY < Y1 ? RealDistance(PX, PY, X1, Y1) : RealDistance(PX, PY, X2, Y2);
    }
    if (Y1 == Y2) {
        if (X1 > X2) SwapReals(X1, X2);
        if (PX >= X1 && PX <= X2) return std::fabs(PY - Y1);
        return PX < X1 ? RealDistance(PX, PY, X1, Y1) : RealDistance(PX, PY, X2, Y2);
    }
    // Both ends change places together, so that the foot can be compared with X1 as the lower and
    // X2 as the upper limit.
    if (X1 > X2) {
        SwapReals(X1, X2);
        SwapReals(Y1, Y2);
    }
    const double M = (Y2 - Y1) / (X2 - X1);
    const double M2 = M * M;
    // FX is the X of the perpendicular's foot on the line. For (0, 0) to (400, 400) and the point
    // (0, 200), M is 1 and FX is 100, within the segment, so the distance is 200 / sqrt(2), about
    // 141. A foot beyond an end gives the distance to that end.
    const double FX = (PX + M * (PY - Y1) + M2 * X1) / (M2 + 1);
    if (FX < X1) return RealDistance(PX, PY, X1, Y1);
    if (FX > X2) return RealDistance(PX, PY, X2, Y2);
    return std::fabs(Y1 + M * (PX - X1) - PY) / std::sqrt(M2 + 1);
}

bool PointNearSegment(double PX, double PY, double X1, double Y1, double X2, double Y2, double Dist) {
    const double L = Dist + Tol;
    if (PX < MinReal(X1, X2) - L || PX > MaxReal(X1, X2) + L) return false;
    if (PY < MinReal(Y1, Y2) - L || PY > MaxReal(Y1, Y2) + L) return false;
    // For a segment along an axis the grown box is the whole answer, square corners included: with
    // L at 100, a point 90 past the end and 90 aside counts as near, though about 127 away.
    // Slanted segments are measured.
    if (X1 == X2 || Y1 == Y2) return true;
    return PointToSegmentDistance(PX, PY, X1, Y1, X2, Y2) <= L;
}

bool PointInCircle(const TRealCircle& Circle, const TRealPoint& P) {
    // A point this close to the centre is inside whatever the radius.
    if (std::fabs(P.X - Circle.X) <= Tol && std::fabs(P.Y - Circle.Y) <= Tol) return true;
    return RealDistance(P.X, P.Y, Circle.X, Circle.Y) <= Circle.R + Tol;
}

bool PointInRealRect(const TRealRect& R, const TRealPoint& P) {
    // Expects ordered corners; PointInRealBox puts its loose ones through OrderRealRect first.
    return R.X1 - Tol <= P.X && P.X <= R.X2 + Tol && R.Y1 - Tol <= P.Y && P.Y <= R.Y2 + Tol;
}

bool PointInRealBox(double PX, double PY, double X1, double Y1, double X2, double Y2) {
    return PointInRealRect(OrderRealRect({X1, Y1, X2, Y2}), {PX, PY});
}

bool PointInRectWithMargin(double Margin, double X1, double Y1, double X2, double Y2, double PX, double PY) {
    const TRealRect R = OrderRealRect({X1, Y1, X2, Y2});
    const double W = Margin + Tol;
    return R.X1 - W <= PX && PX <= R.X2 + W && R.Y1 - W <= PY && PY <= R.Y2 + W;
}

bool PointOnArc(const TRealArc& Arc, double PX, double PY, double HalfWidth) {
    // The arc is a band of HalfWidth to either side of the radius, and the angle test cuts its
    // ends along the radius, without round caps.
    if (std::fabs(RealDistance(PX, PY, Arc.CX, Arc.CY) - Arc.R) > std::fabs(HalfWidth) + Tol) return false;
    return IsAngleInArc(NormalizedAngle(Arc.StartAngle), NormalizedAngle(Arc.EndAngle),
                        AngleOfPoint(PX, PY, Arc.CX, Arc.CY));
}

TRealRect OrderRealRect(const TRealRect& R) {
    return {MinReal(R.X1, R.X2), MinReal(R.Y1, R.Y2), MaxReal(R.X1, R.X2), MaxReal(R.Y1, R.Y2)};
}

bool RealRectsOverlap(const TRealRect& R1, const TRealRect& R2) {
    // The rectangles must share at least Tol on both axes: one ending at 1000 overlaps one
    // starting at 900, but not one starting at 950. Callers that want touching boxes to pass must
    // grow them first.
    return !(R2.X1 + Tol > R1.X2 || R1.X1 + Tol > R2.X2 || R2.Y1 + Tol > R1.Y2 || R1.Y1 + Tol > R2.Y2);
}

bool RealBoxesOverlap(double AX1, double AY1, double AX2, double AY2, double BX1, double BY1, double BX2, double BY2) {
    // The opposite leaning to RealRectsOverlap: boxes up to Tol apart still count as overlapping.
    return !(BX1 - Tol > AX2 || AX1 - Tol > BX2 || BY1 - Tol > AY2 || AY1 - Tol > BY2);
}

// ---------------------------------------------------------------- segments

void SegmentDirection(const TRealSegment& Seg, TRealPoint& Origin, TRealPoint& Direction) {
    Origin = {Seg.X1, Seg.Y1};
    const double Len = RealDistance(Seg.X1, Seg.Y1, Seg.X2, Seg.Y2);
    // The unit direction points from the second end back to the first. This sets the order of
    // LineCircleIntersection's two points, which AxisTrackMeetsArc reproduces, so a change of sign
    // must be made in both. A segment of no length would divide by zero and has to be turned away
    // before.
    Direction = {(Seg.X1 - Seg.X2) / Len, (Seg.Y1 - Seg.Y2) / Len};
}

bool IntersectSegments(const TRealSegment& S1, const TRealSegment& S2, bool OnBoth, TRealPoint& P) {
    // An end lying on (or within the tolerance of) the other segment is the meeting point.
    if (PointToSegmentDistance(S2.X1, S2.Y1, S1.X1, S1.Y1, S1.X2, S1.Y2) <= Tol) {
        P = {S2.X1, S2.Y1};
        return true;
    }
    if (PointToSegmentDistance(S2.X2, S2.Y2, S1.X1, S1.Y1, S1.X2, S1.Y2) <= Tol) {
        P = {S2.X2, S2.Y2};
        return true;
    }
    if (PointToSegmentDistance(S1.X1, S1.Y1, S2.X1, S2.Y1, S2.X2, S2.Y2) <= Tol) {
        P = {S1.X1, S1.Y1};
        return true;
    }
    if (PointToSegmentDistance(S1.X2, S1.Y2, S2.X1, S2.Y1, S2.X2, S2.Y2) <= Tol) {
        P = {S1.X2, S1.Y2};
        return true;
    }
    const double D1X = S1.X2 - S1.X1, D1Y = S1.Y2 - S1.Y1;
    const double D2X = S2.X2 - S2.X1, D2Y = S2.Y2 - S2.Y1;
    const double Det = D2X * D1Y - D2Y * D1X;
    // Parallel lines have no single crossing. Segments that lie over one another were already
    // answered above, since an end of one then lies on the other.
    if (Det == 0) return false;
    // T is the position along S1, 0 at its first end and 1 at its second. For (0, 0) to (1000, 0)
    // and (400, -500) to (400, 500), Det is -1000000, T is 0.4 and Q is (400, 0).
    const double T = (D2X * (S2.Y1 - S1.Y1) - D2Y * (S2.X1 - S1.X1)) / Det;
    const TRealPoint Q{S1.X1 + T * D1X, S1.Y1 + T * D1Y};
    if (OnBoth && (PointToSegmentDistance(Q.X, Q.Y, S1.X1, S1.Y1, S1.X2, S1.Y2) > Tol ||
                   PointToSegmentDistance(Q.X, Q.Y, S2.X1, S2.Y1, S2.X2, S2.Y2) > Tol))
        return false;
    P = Q;
    return true;
}

bool SegmentIntersection(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4,
                         bool OnBoth, TRealPoint& P) {
    return IntersectSegments({X1, Y1, X2, Y2}, {X3, Y3, X4, Y4}, OnBoth, P);
}

bool PerpendicularOffset(double X1, double Y1, double X2, double Y2, double Dist, bool LeftSide, double& DX,
                         double& DY) {
    if (X1 == X2 && Y1 == Y2) return false;
    const double SX = X2 - X1, SY = Y2 - Y1;
    const double Len = RealDistance(X1, Y1, X2, Y2);
    // This is the offset to the right of the travel from the first end to the second, with Y
    // upwards: (0, 0) to (1000, 0) and Dist 50 give (0, -50). LeftSide turns it round.
    DX = Dist * SY / Len;
    DY = -Dist * SX / Len;
    if (LeftSide) {
        DX = -DX;
        DY = -DY;
    }
    return true;
}

void OffsetSegment(double& X1, double& Y1, double& X2, double& Y2, double Dist, bool LeftSide) {
    double DX = 0, DY = 0;
    // The shift is worked out once before any coordinate changes, so both ends move alike. A
    // segment of no length stays where it is.
    if (!PerpendicularOffset(X1, Y1, X2, Y2, Dist, LeftSide, DX, DY)) return;
    X1 += DX;
    Y1 += DY;
    X2 += DX;
    Y2 += DY;
}

// ---------------------------------------------------------------- circles and arcs

Integer LineCircleIntersection(const TRealCircle& C, const TRealSegment& S, bool OnSegment, TRealPoint& P1,
                               TRealPoint& P2) {
    // One point gives no direction, so there is no crossing even if it lies on the circle.
    if (S.X1 == S.X2 && S.Y1 == S.Y2) return 0;
    TRealPoint Found[2];
    Integer Count = 0;
    if (std::fabs(C.R - RealDistance(C.X, C.Y, S.X1, S.Y1)) < Tol) Found[Count++] = {S.X1, S.Y1};
    if (std::fabs(C.R - RealDistance(C.X, C.Y, S.X2, S.Y2)) < Tol) Found[Count++] = {S.X2, S.Y2};
    // When one end lies on the circle, the calculated points replace it; it stays as the answer
    // only if the line itself misses the circle (T below 0).
    if (Count < 2) {
        TRealPoint O, U;
        SegmentDirection(S, O, U);
        // H is the centre's signed distance from the line and T the square of half the chord: R
        // 500 and H 300 give T 160000 and Root 400. V is the place along the line nearest the
        // centre, from which Root is stepped both ways.
        const double H = U.X * (C.Y - O.Y) - U.Y * (C.X - O.X);
        const double T = C.R * C.R - H * H;
        if (T >= 0) {
            const double V = U.X * (C.X - O.X) + U.Y * (C.Y - O.Y);
            // T is a squared length, so a tolerance of 100 merges the two points when they lie
            // less than 10 from the chord's middle.
            if (std::fabs(T) < Tol) {
                Found[0] = {O.X + V * U.X, O.Y + V * U.Y};
                Count = 1;
            } else {
                const double Root = std::sqrt(T);
                Found[0] = {O.X + (V - Root) * U.X, O.Y + (V - Root) * U.Y};
                Found[1] = {O.X + (V + Root) * U.X, O.Y + (V + Root) * U.Y};
                Count = 2;
            }
        }
    }
    if (OnSegment) {
        const TRealRect Box = OrderRealRect({S.X1, S.Y1, S.X2, S.Y2});
        Integer Kept = 0;
        // Kept never passes I, so the points can be moved up within the same array.
        for (Integer I = 0; I < Count; ++I) {
            if (PointInRealRect(Box, Found[I]) && RealDistance(Found[I].X, Found[I].Y, C.X, C.Y) <= C.R + Tol)
                Found[Kept++] = Found[I];
        }
        Count = Kept;
    }
    if (Count > 0) P1 = Found[0];
    if (Count > 1) P2 = Found[1];
    return Count;
}

Integer CircleCircleIntersection(const TRealCircle& C1, const TRealCircle& C2, TRealPoint& P1, TRealPoint& P2) {
    const double DX = C1.X - C2.X, DY = C1.Y - C2.Y;
    const double D2 = DX * DX + DY * DY;
    // Circles about one centre have no single points to give, even when they are the same circle;
    // ArcArcCrossings handles that case before it comes here.
    if (D2 == 0) return 0;
    const double R1S = C1.R * C1.R, R2S = C2.R * C2.R;
    const double Diff = R2S - R1S;
    const double Disc = 2 * D2 * (R1S + R2S) - D2 * D2 - Diff * Diff;
    // K is the share of the way from C1 to C2 at which the common chord crosses the line of
    // centres. Radii of 500 about (0, 0) and (600, 0) give K 0.5 and Q (300, 0); S is then 2/3,
    // and the points are (300, -400) and (300, 400).
    const double K = 0.5 - Diff / (2 * D2);
    const TRealPoint Q{C1.X > C2.X ? C1.X - K * std::fabs(DX) : C1.X + K * std::fabs(DX),
                       C1.Y > C2.Y ? C1.Y - K * std::fabs(DY) : C1.Y + K * std::fabs(DY)};
    // Below zero the circles lie apart or one inside the other. Within Tol of zero they count as
    // touching, with Q as the one point.
    if (Disc + Tol < 0) return 0;
    if (Disc > Tol) {
        const double S = std::sqrt(Disc) / (2 * D2);
        P1 = {Q.X - DY * S, Q.Y + DX * S};
        P2 = {Q.X + DY * S, Q.Y - DX * S};
        return 2;
    }
    P1 = Q;
    return 1;
}

void ComputeArcEndPoints(TRealArc& Arc) {
    NormalizeAngle(Arc.StartAngle);
    NormalizeAngle(Arc.EndAngle);
    double C, S;
    SinCosDeg(Arc.StartAngle, C, S);
    Arc.StartX = Arc.CX + Arc.R * C;
    Arc.StartY = Arc.CY + Arc.R * S;
    SinCosDeg(Arc.EndAngle, C, S);
    Arc.EndX = Arc.CX + Arc.R * C;
    Arc.EndY = Arc.CY + Arc.R * S;
}

namespace {

// The boxes of the arcs met last, by the bits of centre, radius and angles: a pair test turns
// both of its arcs into end points and boxes anew, and the same arcs meet many others.
struct TArcBoxEntry {
    double In[5] = {};
    bool Valid = false;
    // The arc as the calculation leaves it, with normalised angles and end points, because callers
    // get these back as well as the box.
    TRealArc Out;
    TRealRect Box{};
};
// Must stay 2 to the power 8, to match the shift by 56 in ArcBoundingRect.
constexpr std::size_t ArcBoxSlots = 256;
thread_local TArcBoxEntry ArcBoxCache[ArcBoxSlots];

}  // namespace

TRealRect ArcBoundingRect(TRealArc& Arc) {
    const double In[5] = {Arc.CX, Arc.CY, Arc.R, Arc.StartAngle, Arc.EndAngle};
    std::uint64_t H = 0;
    for (const double V : In) {
        std::uint64_t Bits;
        std::memcpy(&Bits, &V, sizeof Bits);
        H = (H ^ Bits) * 0x9E3779B97F4A7C15ull;
    }
    TArcBoxEntry& E = ArcBoxCache[H >> 56];
    if (!E.Valid || std::memcmp(E.In, In, sizeof In) != 0) {
        std::memcpy(E.In, In, sizeof In);
        E.Valid = true;
        E.Out = Arc;
        E.Box = ArcBoundingRectUncached(E.Out);
    }
    // A hit overwrites the caller's whole arc, so whatever else the record holds must follow from
    // the five numbers of the key.
    Arc = E.Out;
    return E.Box;
}

TRealRect ArcBoundingRectUncached(TRealArc& Arc) {
    ComputeArcEndPoints(Arc);
    // Equal angles are a single point here, not a whole circle.
    if (Arc.StartAngle == Arc.EndAngle) return {Arc.EndX, Arc.EndY, Arc.EndX, Arc.EndY};
    TRealRect Box = OrderRealRect({Arc.StartX, Arc.StartY, Arc.EndX, Arc.EndY});
    const Integer Q1 = AngleQuadrant(Arc.StartAngle);
    const Integer Q2 = AngleQuadrant(Arc.EndAngle);
    // Within one quadrant X and Y each run one way, so the ends alone bound a short arc. With the
    // start above the end, as from 80 to 10, the arc goes almost all the way round and passes the
    // four axis directions.
    if (Q1 == Q2) {
        if (Arc.StartAngle <= Arc.EndAngle) return Box;
        // In the upper half X falls as the angle grows, in the lower half it rises, so the
        // comparison of the ends changes sides.
        const bool FullTurn = Q1 <= 2 ? Arc.StartX <= Arc.EndX : Arc.EndX <= Arc.StartX;
        if (FullTurn) return {Arc.CX - Arc.R, Arc.CY - Arc.R, Arc.CX + Arc.R, Arc.CY + Arc.R};
        return Box;
    }
    // Walk the quadrants counter-clockwise; entering one passes the axis direction before it.
    for (Integer Q = Q1 % 4 + 1;; Q = Q % 4 + 1) {
        // An arc from 45 to 200 starts in quadrant 1, enters 2 (top at CY + R) and 3 (left at CX -
        // R) and stops; its right and lower sides come from its ends. For 0 to 360 the ends supply
        // the right side.
        switch (Q) {
            case 1: Box.X2 = Arc.CX + Arc.R; break;
            case 2: Box.Y2 = Arc.CY + Arc.R; break;
            case 3: Box.X1 = Arc.CX - Arc.R; break;
            default: Box.Y1 = Arc.CY - Arc.R; break;
        }
        if (Q == Q2) break;
    }
    return Box;
}

Integer ArcArcIntersection(const TRealArc& A, const TRealArc& B, const TRealRect& BoxA, const TRealRect& BoxB,
                           TRealPoint& P1, TRealPoint& P2) {
    // The caller chooses the margin of the boxes; ArcArcCrossings grows them by the tolerance so
    // that arcs which just touch get past this test.
    if (!RealRectsOverlap(BoxA, BoxB)) return 0;
    TRealPoint Found[2];
    const Integer N = CircleCircleIntersection({A.CX, A.CY, A.R}, {B.CX, B.CY, B.R}, Found[0], Found[1]);
    const double AS = NormalizedAngle(A.StartAngle), AE = NormalizedAngle(A.EndAngle);
    const double BS = NormalizedAngle(B.StartAngle), BE = NormalizedAngle(B.EndAngle);
    Integer Count = 0;
    for (Integer I = 0; I < N; ++I) {
        const TRealPoint& P = Found[I];
        if (!PointInRealRect(BoxA, P) || !PointInRealRect(BoxB, P)) continue;
        if (!IsAngleInArc(AS, AE, AngleOfPoint(P.X, P.Y, A.CX, A.CY))) continue;
        if (!IsAngleInArc(BS, BE, AngleOfPoint(P.X, P.Y, B.CX, B.CY))) continue;
        (Count == 0 ? P1 : P2) = P;
        ++Count;
    }
    return Count;
}

Integer ArcSegmentIntersection(TRealArc Arc, const TRealSegment& Seg, TRealPoint& P1, TRealPoint& P2, double& Angle1,
                               double& Angle2) {
    // The span is tested by the normalised angles alone: the end points are not needed.
    NormalizeAngle(Arc.StartAngle);
    NormalizeAngle(Arc.EndAngle);
    TRealPoint Found[2];
    // The points come back already limited to the segment, so only the arc's span remains to be
    // tested.
    const Integer N = LineCircleIntersection({Arc.CX, Arc.CY, Arc.R}, Seg, true, Found[0], Found[1]);
    Integer Count = 0;
    for (Integer I = 0; I < N; ++I) {
        const TRealPoint& P = Found[I];
        const double Angle = AngleOfPoint(P.X, P.Y, Arc.CX, Arc.CY);
        // A rejected first point leaves its place to the second, so P1 and Angle1 are filled
        // whenever Count is above 0.
        if (!IsAngleInArc(Arc.StartAngle, Arc.EndAngle, Angle)) continue;
        (Count == 0 ? P1 : P2) = P;
        (Count == 0 ? Angle1 : Angle2) = Angle;
        ++Count;
    }
    return Count;
}

Integer ArcSegmentIntersection(TRealArc Arc, const TRealSegment& Seg, TRealPoint& P1, TRealPoint& P2) {
    double Angle1 = 0, Angle2 = 0;
    return ArcSegmentIntersection(Arc, Seg, P1, P2, Angle1, Angle2);
}

Integer ArcLength(Integer R, double StartAngle, double EndAngle) {
    // A span from 350 to 10 sweeps 10 + 10 = 20 degrees, which for R 1000 is a length of 349.
    // Equal angles give 0.
    const double Sweep = StartAngle > EndAngle ? EndAngle + (360 - StartAngle) : EndAngle - StartAngle;
    return RoundToInt(R * 2 * std::numbers::pi * Sweep / 360);
}

Integer CircleCentresThroughPoints(const TPoint& P1, const TPoint& P2, Integer R, TPoint& Centre1, TPoint& Centre2) {
    TRealPoint Q1, Q2;
    // A centre is at distance R from P1 and on the bisector, so the circle of radius R about P1 is
    // crossed with the bisector as an unbounded line. For (0, 0), (600, 0) and R 500 the centres
    // are (300, 400) and (300, -400). Points too far apart for R give 0.
    const Integer N =
        LineCircleIntersection({static_cast<double>(P1.X), static_cast<double>(P1.Y), static_cast<double>(R)},
                               BisectorSegment(P1, P2), false, Q1, Q2);
    if (N > 0) Centre1 = RoundPoint(Q1);
    if (N > 1) Centre2 = RoundPoint(Q2);
    return N;
}

void ArcCentresFromChord(const TPoint& P1, const TPoint& P2, Integer& R, double Angle1, double Angle2, TPoint& Centre1,
                         TPoint& Centre2) {
    // Each centre is where the line from P1 at the given angle crosses the bisector. The incoming
    // R only sets the length of that line's segment: for (0, 0), (600, 0) and 45 degrees the
    // centre is (300, 300).
    const TRealSegment Bisector = BisectorSegment(P1, P2);
    const double X = P1.X, Y = P1.Y;
    TRealPoint Q;
    if (IntersectSegments(Bisector, {X, Y, X + R * CosDeg(Angle1), Y + R * SinDeg(Angle1)}, false, Q))
        Centre1 = RoundPoint(Q);
    if (IntersectSegments(Bisector, {X, Y, X + R * CosDeg(Angle2), Y + R * SinDeg(Angle2)}, false, Q))
        Centre2 = RoundPoint(Q);
    // R becomes the distance to the rounded Centre1. If no crossing was found, that is the value
    // the caller passed in.
    R = RoundToInt(RealDistance(X, Y, Centre1.X, Centre1.Y));
}

// ---------------------------------------------------------------- integer transforms

void RotatePoint(Integer& X, Integer& Y, bool MirrorX, double Angle) {
    // The mirror comes before the turn; in the other order the result would differ.
    if (MirrorX) X = Negate(X);
    // A rotation that is not finite counts as none.
    if (Angle == 0 || !std::isfinite(Angle)) return;
    const Integer OX = X, OY = Y;
    // Quarter turns only swap and negate, so they add no rounding: (300, 100) by 90 becomes (-100,
    // 300). The angle is compared as given, so -90 or 450 take the general way.
    if (Angle == 90) {
        X = Negate(OY);
        Y = OX;
    } else if (Angle == 180) {
        X = Negate(OX);
        Y = Negate(OY);
    } else if (Angle == 270) {
        X = OY;
        Y = Negate(OX);
    } else {
        const double C = CosDeg(Angle), S = SinDeg(Angle);
        X = RoundToInt(OX * C - OY * S);
        Y = RoundToInt(OX * S + OY * C);
    }
}

void RotatePointAbout(Integer& X, Integer& Y, Integer CX, Integer CY, double Angle) {
    // Normalised first so that a turn of -90 reaches RotatePoint as 270 and gets its exact branch.
    NormalizeAngle(Angle);
    Integer DX = ClampToInteger(static_cast<std::int64_t>(X) - CX);
    Integer DY = ClampToInteger(static_cast<std::int64_t>(Y) - CY);
    RotatePoint(DX, DY, false, Angle);
    X = ClampToInteger(static_cast<std::int64_t>(DX) + CX);
    Y = ClampToInteger(static_cast<std::int64_t>(DY) + CY);
}

void MirrorCoordinate(Integer& X, Integer& Y, Integer Axis, Integer Mode) {
    // An axis at 500 takes 200 to 800. Twice the axis may not fit 32 bits, hence the wide sum.
    // Other modes change nothing.
    if (Mode == 0)
        X = ClampToInteger(2 * static_cast<std::int64_t>(Axis) - X);
    else if (Mode == 1)
        Y = ClampToInteger(2 * static_cast<std::int64_t>(Axis) - Y);
}

std::array<TPoint, 4> RotateRectCorners(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer CX, Integer CY,
                                        double Angle) {
    // The corners go round the rectangle, so neighbours in the array share a side after the turn
    // too. Each is rounded on its own.
    std::array<TPoint, 4> Corners{TPoint{X1, Y1}, TPoint{X1, Y2}, TPoint{X2, Y2}, TPoint{X2, Y1}};
    for (TPoint& P : Corners) RotatePointAbout(P.X, P.Y, CX, CY, Angle);
    return Corners;
}

}  // namespace trazelle
