/*
 * Works out where a route bends and shapes the bend. ComputeCorner turns a corner kind, a start
 * and a target into the corner point, and FitCornerArc replaces the sharp corner between two
 * tracks by an arc. The arc fitting leans on the helpers: TrackDirection puts each track into a
 * compass class, MoveTrackEnd cuts it back along that class, and DirectionRay gives the
 * perpendiculars whose crossing becomes the arc's centre. Nothing is kept between calls.
 */
#include "MANROUTE/CornerStyles.h"

#include "geometry/plane/DistanceGeometry.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

// From, moved Distance the way Sign points.
Coord Along(Coord From, Coord Distance, Coord Sign) { return From + Distance * Sign; }

constexpr double Diagonal = 0.7071067811865;

}  // namespace

// The pointer goes into the constexpr table, so it stays valid for the whole run and is not to be
// freed.
const TCornerStyle* FindCornerStyle(std::string_view Name) {
    for (const TCornerStyle& S : CornerStyles)
        if (S.Name == Name) return &S;
    return nullptr;
}

void ComputeCorner(TCornerKind Kind, Coord StartX, Coord StartY, Coord TargetX, Coord TargetY, Coord& CornerX,
                   Coord& CornerY) {
    const Coord DX = TargetX - StartX, DY = TargetY - StartY;
    const Coord AX = std::abs(DX), AY = std::abs(DY);
    // This stays the answer for Free, and for MiterStart when both distances are equal: the
    // diagonal then reaches the target by itself and the second leg has no length.
    CornerX = TargetX, CornerY = TargetY;
    switch (Kind) {
        case TCornerKind::MiterStart:
            // The diagonal uses up the shorter distance: from (0, 0) to (100, 30) the corner is
            // (30, 30), and the remaining 70 run straight along X.
            if (AY < AX)
                CornerX = Along(StartX, AY, SignOf(DX)), CornerY = TargetY;
            else if (AX < AY)
                CornerX = TargetX, CornerY = Along(StartY, AX, SignOf(DY));
            break;
        case TCornerKind::MiterEnd:
            // Here the straight leg comes first: from (0, 0) to (100, 30) the corner is (70, 0).
            // With equal distances the corner falls on the start, so the first leg has no length.
            if (AY < AX)
                CornerX = Along(TargetX, -AY, SignOf(DX)), CornerY = StartY;
            else if (AX < AY)
                CornerX = StartX, CornerY = Along(TargetY, -AX, SignOf(DY));
            else
                CornerX = StartX, CornerY = StartY;
            break;
        case TCornerKind::RightAngleStart: CornerX = StartX, CornerY = TargetY; break;
        case TCornerKind::RightAngleEnd: CornerX = TargetX, CornerY = StartY; break;
        case TCornerKind::Free: break;
    }
}

Integer WrapDegrees(Integer Angle) {
    // The remainder keeps the sign of the dividend: -90 stays -90 and needs 360 added to become
    // 270.
    Angle %= 360;
    return Angle < 0 ? Angle + 360 : Angle;
}

double WrapDegreesReal(double Angle) {
    if (!std::isfinite(Angle)) return 0;
    Angle = std::fmod(Angle, 360.0);
    if (Angle < 0) Angle += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which is outside the range.
    return Angle >= 360.0 ? 0.0 : Angle;
}

Integer SignOf(Integer Value) { return (Value > 0) - (Value < 0); }

Integer PointDirection(Coord X1, Coord Y1, Coord X2, Coord Y2) {
    // Widened before subtracting, so points far apart cannot overflow the integer type.
    const double DX = double(X2) - X1, DY = double(Y2) - Y1;
    if (DX == 0) return DY > 0 ? 90 : 270;
    if (DY == 0) return DX > 0 ? 0 : 180;
    if (DX > 0) return DY > 0 ? 45 : 315;
    return DY > 0 ? 135 : 225;
}

Integer TrackDirection(const TPrimitive& Primitive) {
    if (Primitive.ObjectId != eTrackObject) return -1;
    const auto& T = static_cast<const TTrack&>(Primitive);
    return PointDirection(T.X1, T.Y1, T.X2, T.Y2);
}

void MoveTrackEnd(TTrack& Track, Coord Distance, bool SecondEnd) {
    const Integer Direction = TrackDirection(Track);
    Coord StepX = 0, StepY = 0;
    // A Distance of 1000 on a 45 track moves both coordinates by 707. A negative Distance moves
    // backwards, which is how FitCornerArc shortens the first track at its second end.
    const Coord E = RoundToInt(Distance * Diagonal);
    switch (Direction) {
        case 0: StepX = Distance; break;
        case 90: StepY = Distance; break;
        case 180: StepX = -Distance; break;
        case 270: StepY = -Distance; break;
        case 45: StepX = E, StepY = E; break;
        case 135: StepX = -E, StepY = E; break;
        case 225: StepX = -E, StepY = -E; break;
        case 315: StepX = E, StepY = -E; break;
        default: return;
    }
    Coord& X = SecondEnd ? Track.X2 : Track.X1;
    Coord& Y = SecondEnd ? Track.Y2 : Track.Y1;
    X += StepX;
    Y += StepY;
}

Coord PrimitiveLength(const TPrimitive& Primitive) {
    if (Primitive.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(Primitive);
        return RoundToInt(std::hypot(double(T.X2) - T.X1, double(T.Y2) - T.Y1));
    }
    if (Primitive.ObjectId == eArcObject) {
        const auto& A = static_cast<const TArc&>(Primitive);
        return ArcLength(A.Radius, A.StartAngle, A.EndAngle);
    }
    return 0;
}

TRealSegment DirectionRay(Coord X, Coord Y, Integer Direction) {
    const double L = MilsToCoord(1000);
    double DX = 0, DY = 0;
    switch (Direction) {
        case 0: DX = L; break;
        case 45: DX = L, DY = L; break;
        case 90: DY = L; break;
        case 135: DX = -L, DY = L; break;
        case 180: DX = -L; break;
        case 225: DX = -L, DY = -L; break;
        case 270: DY = -L; break;
        case 315: DX = L, DY = -L; break;
        default: return {double(X), double(Y), 0, 0};
    }
    return {double(X), double(Y), X + DX, Y + DY};
}

bool FitCornerArc(TArc& Arc, TTrack& FirstTrack, TTrack& NextTrack, Coord Setback) {
    // Both directions are taken before the ends move, because a track cut back to no length would
    // read as 270. Adding 90 points to the left of travel; in a right turn the centre lies behind
    // both rays.
    const Integer P1 = WrapDegrees(TrackDirection(FirstTrack) + 90);
    const Integer P2 = WrapDegrees(TrackDirection(NextTrack) + 90);
    const Coord L1 = IntDistance(FirstTrack.X1, FirstTrack.Y1, FirstTrack.X2, FirstTrack.Y2);
    const Coord L2 = IntDistance(NextTrack.X1, NextTrack.Y1, NextTrack.X2, NextTrack.Y2);
    if (!(Setback < L1 && Setback < L2)) Setback = std::min(L1, L2);
    MoveTrackEnd(FirstTrack, -Setback, true);
    MoveTrackEnd(NextTrack, Setback, false);

    TRealPoint C;
    if (!IntersectSegments(DirectionRay(FirstTrack.X2, FirstTrack.Y2, P1), DirectionRay(NextTrack.X1, NextTrack.Y1, P2),
                           false, C)) {
        Arc.XCenter = FirstTrack.X2, Arc.YCenter = FirstTrack.Y2;
        // CommitCluster does not add an arc of radius 0 to the board.
        Arc.Radius = 0;
        Arc.StartAngle = Arc.EndAngle = 0;
        return false;
    }
    const Coord CX = RoundToInt(C.X), CY = RoundToInt(C.Y);
    Integer A = PointDirection(CX, CY, FirstTrack.X2, FirstTrack.Y2);
    Integer B = PointDirection(CX, CY, NextTrack.X1, NextTrack.Y1);
    // The sweep must run counter-clockwise over 45 or 90 degrees. A track going right and then up,
    // cut back by 200 at (1000, 0), has its centre at (800, 200): A is 270, B is 0, and 270 + 90
    // wraps to 0, so the order stands. Going right and then down gives A 90 and B 0, which fit
    // neither sum and are swapped.
    if (WrapDegrees(A + 45) != B && WrapDegrees(A + 90) != B) std::swap(A, B);
    Arc.XCenter = CX, Arc.YCenter = CY;
    Arc.Radius = IntDistance(CX, CY, FirstTrack.X2, FirstTrack.Y2);
    Arc.StartAngle = A;
    Arc.EndAngle = B;
    return true;
}

}  // namespace trazelle
