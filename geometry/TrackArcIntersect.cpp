#include "geometry/TrackArcIntersect.h"

#include "model/primitives/Breaker.h"
#include "model/primitives/Trackobj.h"
#include "services/geometry/PrimitiveCrossings.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

TRealSegment SegmentOf(const TTrack& T) { return {double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)}; }

// The arc as a real arc record. Directions about a centre are measured in [0, 360), so a
// point at an end angle of 360 reads as 0; an arc that does not start at 0 is therefore given
// with its end as 0, the same span in the convention where a start above the end passes 0.
TRealArc RealArcOf(const TArc& A) {
    TRealArc R;
    R.CX = A.XCenter;
    R.CY = A.YCenter;
    R.R = A.Radius;
    R.StartAngle = NormalizedAngle(A.StartAngle);
    R.EndAngle = NormalizedAngle(A.EndAngle);
    if (R.EndAngle == 360 && R.StartAngle > 0 && R.StartAngle < 360) R.EndAngle = 0;
    return R;
}

bool SameCircle(const TArc& A, const TArc& B) {
    return A.XCenter == B.XCenter && A.YCenter == B.YCenter &&
           std::fabs(double(A.Radius) - double(B.Radius)) < GeometryTolerance;
}

// Two arcs of one circle: the end points of each that lie in the span of the other, each
// point once, at most two.
Integer SharedCircleCrossings(const TRealArc& A, const TRealArc& B, TRealPoint& P1, TRealPoint& P2) {
    Integer Count = 0;
    auto Take = [&](const TRealArc& Of, const TRealArc& On) {
        const TRealPoint Ends[2] = {{Of.StartX, Of.StartY}, {Of.EndX, Of.EndY}};
        for (const TRealPoint& P : Ends) {
            if (Count == 2) return;
            if (!IsAngleInArc(On.StartAngle, On.EndAngle, AngleOfPoint(P.X, P.Y, On.CX, On.CY))) continue;
            if (Count == 1 && RealDistance(P, P1) < GeometryTolerance) continue;
            (Count == 0 ? P1 : P2) = P;
            ++Count;
        }
    };
    Take(B, A);
    Take(A, B);
    return Count;
}

// Whether the span from Start to End (in [0, 360], passing 0 when Start > End) holds, with
// IsAngleInArc's tolerance, every direction AngleOfPoint may give for a point off the centre
// by (DX, DY) with DX != 0: the closed quarter the offsets' signs name (AngleOfPoint answers
// within a rounding of it). False tells nothing: the angle is then to be measured.
bool SpanHoldsQuadrantOf(double Start, double End, double DX, double DY) {
    if (DX == 0) return false;
    const double Low = DY >= 0 ? (DX > 0 ? 0 : 90) : (DX < 0 ? 180 : 270);
    const double High = Low + 90;
    return Start <= End ? Start <= Low && High <= End : High <= End || Low >= Start;
}

// The general routine (the circle's crossings with the segment's line, kept on the segment and
// in the arc's span) for a track along an axis, step by step with the same doubles: the line's
// unit direction is exactly (+-1, 0) or (0, +-1), so its products and sums reduce to the terms
// below; only the distance tests that cannot fail or pass (told by the squares, far from the
// tolerance) skip their square root. The angles of the points are measured when Angles asks or
// the arc is no whole circle. False, and nothing written, for a track of no length, an arc of
// no radius or one whose angles are no numbers in range: the general routine answers those.
bool AxisTrackMeetsArc(const TArc& A, const TTrack& T, TRealPoint& Point1, TRealPoint& Point2, double& Angle1,
                       double& Angle2, Integer& Count, bool Angles) {
    const bool Level = T.Y1 == T.Y2;
    if (!(Level || T.X1 == T.X2) || (T.X1 == T.X2 && T.Y1 == T.Y2) || !(A.Radius > 0)) return false;
    const double CX = A.XCenter, CY = A.YCenter, R = A.Radius;
    // A1 and A2: the ends' coordinates along the line; Across: the line's own coordinate across
    // it; CA and CB: the centre's. The general routine's unit direction is (S, 0) or (0, S).
    const double X1 = T.X1, Y1 = T.Y1, X2 = T.X2, Y2 = T.Y2;
    const double A1 = Level ? X1 : Y1, A2 = Level ? X2 : Y2, Across = Level ? Y1 : X1;
    const double CA = Level ? CX : CY, CB = Level ? CY : CX;
    const double H = CB - Across;
    // A line 100 or more beyond the circle: no crossing (the square of H exceeds R's by far more
    // than their rounding) and no end within 100 of the circle.
    if (std::fabs(H) >= R + GeometryTolerance) {
        Count = 0;
        return true;
    }
    const TRealArc Arc = RealArcOf(A);
    if (!(Arc.StartAngle >= 0 && Arc.StartAngle <= 360 && Arc.EndAngle >= 0 && Arc.EndAngle <= 360)) return false;
    // |R - |C E|| < 100 for an end E: certainly not when |C E| >= R + 100, which its larger
    // coordinate difference already shows.
    const auto OnCircle = [&](double EX, double EY) {
        const double DX = EX - CX, DY = EY - CY;
        if (std::max(std::fabs(DX), std::fabs(DY)) >= R + GeometryTolerance) return false;
        return std::fabs(R - std::hypot(DX, DY)) < GeometryTolerance;
    };
    TRealPoint Found[2];
    Integer N = 0;
    if (OnCircle(X1, Y1)) Found[N++] = {X1, Y1};
    if (OnCircle(X2, Y2)) Found[N++] = {X2, Y2};
    if (N < 2) {
        const double S = A1 > A2 ? 1.0 : -1.0;
        const double Q = R * R - H * H;
        if (Q >= 0) {
            const double V = S * (CA - A1);
            const auto Point = [&](double Along) {
                return Level ? TRealPoint{Along, Across} : TRealPoint{Across, Along};
            };
            if (std::fabs(Q) < GeometryTolerance) {
                Found[0] = Point(A1 + V * S);
                N = 1;
            } else {
                const double Root = std::sqrt(Q);
                Found[0] = Point(A1 + (V - Root) * S);
                Found[1] = Point(A1 + (V + Root) * S);
                N = 2;
            }
        }
    }
    const bool Whole = Arc.StartAngle == 0 && Arc.EndAngle == 360;
    const TRealRect Box = OrderRealRect({X1, Y1, X2, Y2});
    const double Reach = R + GeometryTolerance, Sure = R + GeometryTolerance / 2;
    Count = 0;
    for (Integer I = 0; I < N; ++I) {
        const TRealPoint& P = Found[I];
        if (!PointInRealRect(Box, P)) continue;
        const double DX = CX - P.X, DY = CY - P.Y;
        if (!(DX * DX + DY * DY <= Sure * Sure) && !(std::hypot(DX, DY) <= Reach)) continue;
        double Angle = 0;
        if (Angles) {
            Angle = AngleOfPoint(P.X, P.Y, CX, CY);
            if (!IsAngleInArc(Arc.StartAngle, Arc.EndAngle, Angle)) continue;
        } else if (!Whole && !SpanHoldsQuadrantOf(Arc.StartAngle, Arc.EndAngle, P.X - CX, P.Y - CY) &&
                   !IsAngleInArc(Arc.StartAngle, Arc.EndAngle, AngleOfPoint(P.X, P.Y, CX, CY))) {
            continue;
        }
        (Count == 0 ? Point1 : Point2) = P;
        (Count == 0 ? Angle1 : Angle2) = Angle;
        ++Count;
    }
    return true;
}

}  // namespace

bool TrackTrackCrossing(const TTrack& T1, const TTrack& T2, TRealPoint& Point1, Integer& Count) {
    TRealPoint P;
    Count = IntersectSegments(SegmentOf(T1), SegmentOf(T2), true, P) ? 1 : 0;
    if (Count) Point1 = P;
    return Count > 0;
}

bool ArcTrackCrossings(const TArc& A, const TTrack& T, double& Angle1, double& Angle2, TRealPoint& Point1,
                       TRealPoint& Point2, Integer& Count) {
    if (AxisTrackMeetsArc(A, T, Point1, Point2, Angle1, Angle2, Count, true)) return Count > 0;
    Count = ArcSegmentIntersection(RealArcOf(A), SegmentOf(T), Point1, Point2, Angle1, Angle2);
    return Count > 0;
}

Integer ArcTrackCrossingPoints(const TArc& A, const TTrack& T, TRealPoint& Point1, TRealPoint& Point2) {
    double Angle1 = 0, Angle2 = 0;
    Integer Count = 0;
    if (AxisTrackMeetsArc(A, T, Point1, Point2, Angle1, Angle2, Count, false)) return Count;
    return ArcSegmentIntersection(RealArcOf(A), SegmentOf(T), Point1, Point2, Angle1, Angle2);
}

bool ArcArcCrossings(const TArc& A1, const TArc& A2, double& Angle1, double& Angle2, TRealPoint& Point1,
                     TRealPoint& Point2, Integer& Count) {
    TRealArc R1 = RealArcOf(A1);
    TRealArc R2 = RealArcOf(A2);
    ComputeArcEndPoints(R1);
    ComputeArcEndPoints(R2);
    if (SameCircle(A1, A2)) {
        Count = SharedCircleCrossings(R1, R2, Point1, Point2);
    } else {
        TRealRect B1 = ArcBoundingRect(R1);
        TRealRect B2 = ArcBoundingRect(R2);
        // Arcs that meet where their boxes only touch (an end at the extreme of both) still
        // meet: the boxes take the tolerance on every side before the overlap test.
        for (TRealRect* B : {&B1, &B2}) {
            B->X1 -= GeometryTolerance;
            B->Y1 -= GeometryTolerance;
            B->X2 += GeometryTolerance;
            B->Y2 += GeometryTolerance;
        }
        Count = ArcArcIntersection(R1, R2, B1, B2, Point1, Point2);
    }
    if (Count > 0) Angle1 = AngleOfPoint(Point1.X, Point1.Y, A1.XCenter, A1.YCenter);
    if (Count > 1) Angle2 = AngleOfPoint(Point2.X, Point2.Y, A1.XCenter, A1.YCenter);
    return Count > 0;
}

bool PrimitiveCrossings(const TPrimitive* P1, const TPrimitive* P2, double& Angle1, double& Angle2, TRealPoint& Point1,
                        TRealPoint& Point2, Integer& Count) {
    if (!P1 || !P2) return false;
    const auto* T1 = P1->ObjectId == eTrackObject ? dynamic_cast<const TTrack*>(P1) : nullptr;
    const auto* T2 = P2->ObjectId == eTrackObject ? dynamic_cast<const TTrack*>(P2) : nullptr;
    const auto* A1 = P1->ObjectId == eArcObject ? dynamic_cast<const TArc*>(P1) : nullptr;
    const auto* A2 = P2->ObjectId == eArcObject ? dynamic_cast<const TArc*>(P2) : nullptr;
    if (T1 && T2) return TrackTrackCrossing(*T1, *T2, Point1, Count);
    if (A1 && T2) return ArcTrackCrossings(*A1, *T2, Angle1, Angle2, Point1, Point2, Count);
    if (T1 && A2) return ArcTrackCrossings(*A2, *T1, Angle1, Angle2, Point1, Point2, Count);
    if (A1 && A2) return ArcArcCrossings(*A1, *A2, Angle1, Angle2, Point1, Point2, Count);
    return false;
}

void InstallTrackArcCrossings() {
    class TTrackArcCrossings final : public TPrimitiveCrossings {
    public:
        bool TrackTrack(const TTrack& T1, const TTrack& T2, TRealPoint& Point1, Integer& Count) override {
            return TrackTrackCrossing(T1, T2, Point1, Count);
        }
        bool ArcTrack(const TArc& A, const TTrack& T, double& Angle1, double& Angle2, TRealPoint& Point1,
                      TRealPoint& Point2, Integer& Count) override {
            return ArcTrackCrossings(A, T, Angle1, Angle2, Point1, Point2, Count);
        }
        bool ArcArc(const TArc& A1, const TArc& A2, double& Angle1, double& Angle2, TRealPoint& Point1,
                    TRealPoint& Point2, Integer& Count) override {
            return ArcArcCrossings(A1, A2, Angle1, Angle2, Point1, Point2, Count);
        }
    };
    static TTrackArcCrossings Crossings;
    InstallPrimitiveCrossings(&Crossings);
}

}  // namespace trazelle
