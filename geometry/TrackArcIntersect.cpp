#include "geometry/TrackArcIntersect.h"

#include "model/primitives/Breaker.h"
#include "model/primitives/Trackobj.h"
#include "services/geometry/PrimitiveCrossings.h"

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

}  // namespace

bool TrackTrackCrossing(const TTrack& T1, const TTrack& T2, TRealPoint& Point1, Integer& Count) {
    TRealPoint P;
    Count = IntersectSegments(SegmentOf(T1), SegmentOf(T2), true, P) ? 1 : 0;
    if (Count) Point1 = P;
    return Count > 0;
}

bool ArcTrackCrossings(const TArc& A, const TTrack& T, double& Angle1, double& Angle2, TRealPoint& Point1,
                       TRealPoint& Point2, Integer& Count) {
    Count = ArcSegmentIntersection(RealArcOf(A), SegmentOf(T), Point1, Point2, Angle1, Angle2);
    return Count > 0;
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
