/*
 * Judges two tracks at a time by geometry alone, once for parallel runs and once for narrow
 * angles. Each CheckViolation turns away null or identical objects, hands the pair and the rule's
 * limits to a free function, and wraps a positive answer in a violation that names both tracks.
 * The parallel test works on rotated copies of the track ends, while the angle test compares
 * directions measured from the crossing point. Nothing is kept between calls.
 */
#include "rules/SegmentRules.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/RuleChoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace trazelle {

namespace {

bool IsPlainSignalTrack(const TPrimitive& P) {
    if (P.ObjectId != eTrackObject || !IsSignalLayer(P.Layer)) return false;
    if (P.Polygon || P.GetInPolygon()) return false;
    return !P.IsDegenerate();
}

// A copy of a track's ends, so that rotating and reordering them leaves the track itself alone.
struct TEnds {
    Integer X1, Y1, X2, Y2;
};

// First end left of the second; a vertical pair with the lower end first.
void OrderEnds(TEnds& E) {
    if (E.X1 > E.X2) {
        std::swap(E.X1, E.X2);
        std::swap(E.Y1, E.Y2);
    } else if (E.X1 == E.X2 && E.Y1 > E.Y2) {
        std::swap(E.Y1, E.Y2);
    }
}

double PointToEnds(double X, double Y, const TEnds& E) { return PointToSegmentDistance(X, Y, E.X1, E.Y1, E.X2, E.Y2); }

}  // namespace

bool ParallelSegmentsViolate(const TPrimitive& A, const TPrimitive& B, Coord Gap, Coord Limit) {
    if (!IsPlainSignalTrack(A) || !IsPlainSignalTrack(B)) return false;
    const auto& TA = static_cast<const TTrack&>(A);
    const auto& TB = static_cast<const TTrack&>(B);
    // Summed in 64 bits before halving so that two very wide tracks cannot overflow; widths 10 and
    // 11 give 10.
    const Integer HalfWidths = static_cast<Integer>((std::int64_t(TA.Width) + TB.Width) / 2);
    // Turn both so that A lies along the X axis from its first end.
    const double Theta = AngleOfPoint(TA.X2, TA.Y2, TA.X1, TA.Y1);
    TEnds EA{TA.X1, TA.Y1, TA.X2, TA.Y2};
    TEnds EB{TB.X1, TB.Y1, TB.X2, TB.Y2};
    // A's first end is the pivot, so EA.X1 and EA.Y1 need no call of their own.
    RotatePointAbout(EA.X2, EA.Y2, TA.X1, TA.Y1, -Theta);
    RotatePointAbout(EB.X1, EB.Y1, TA.X1, TA.Y1, -Theta);
    RotatePointAbout(EB.X2, EB.Y2, TA.X1, TA.Y1, -Theta);
    // The gap and run steps compare start with start and end with end, which needs X1 <= X2 in
    // both copies.
    OrderEnds(EA);
    OrderEnds(EB);
    // The edge gaps where the later start and the earlier end lie.
    const double G1 = (EA.X1 > EB.X1 ? PointToEnds(EA.X1, EA.Y1, EB) : PointToEnds(EB.X1, EB.Y1, EA)) - HalfWidths;
    // With A from 0 to 1000, B from 200 to 800 at a height of 30 and half widths of 10, the ends
    // measured are 200 and 800, and both gaps are 20.
    const double G2 = (EA.X2 < EB.X2 ? PointToEnds(EA.X2, EA.Y2, EB) : PointToEnds(EB.X2, EB.Y2, EA)) - HalfWidths;
    if (std::fabs(G1 - G2) > 100) return false;
    if (G1 > Gap) return false;
    if (Limit < 1) return true;
    // A from 0 to 1000 and B from 200 to 800 run 600 together, which passes a Limit of 600. The
    // run is negative when the tracks do not overlap along the axis.
    const std::int64_t Run = std::int64_t(std::min(EA.X2, EB.X2)) - std::max(EA.X1, EB.X1);
    return Run > Limit;
}

std::unique_ptr<TViolation> TParallelSegmentConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    if (!A || !B || A == B) return nullptr;
    return ParallelSegmentsViolate(*A, *B, Gap, Limit) ? std::make_unique<TViolation>(this, A, B) : nullptr;
}

double AcuteAngleBetween(const TPrimitive& A, const TPrimitive& B, double Minimum) {
    if (A.ObjectId != eTrackObject || B.ObjectId != eTrackObject || !PrimitivesTouch(A, B)) return -1;
    const auto& TA = static_cast<const TTrack&>(A);
    const auto& TB = static_cast<const TTrack&>(B);
    TRealPoint P;
    // Parallel tracks side by side, neither ending on the other: no crossing point to measure
    // arms from, and no angle between them.
    if (!IntersectSegments({double(TA.X1), double(TA.Y1), double(TA.X2), double(TA.Y2)},
                           {double(TB.X1), double(TB.Y1), double(TB.X2), double(TB.Y2)}, false, P))
        return -1;
    const std::array<std::pair<double, double>, 4> Ends = {
        {{TA.X1, TA.Y1}, {TA.X2, TA.Y2}, {TB.X1, TB.Y1}, {TB.X2, TB.Y2}}};
    std::array<double, 4> Arms{};
    for (std::size_t I = 0; I < Ends.size(); ++I) {
        const auto [X, Y] = Ends[I];
        // An arm whose end is the crossing point has no direction.
        Arms[I] = X == P.X && Y == P.Y ? -1.0 : AngleOfPoint(X, Y, P.X, P.Y);
    }
    // Sorting puts the -1 marks first and the largest direction last, so neighbours in the array
    // are neighbours around the crossing point.
    std::sort(Arms.begin(), Arms.end());
    const auto Narrow = [Minimum](double Gap) { return Gap > 0.001 && Gap < Minimum; };
    for (std::size_t I = 0; I + 1 < Arms.size(); ++I)
        if (Arms[I] != -1.0 && Narrow(Arms[I + 1] - Arms[I])) return Arms[I + 1] - Arms[I];
    const auto Directed = std::count_if(Arms.begin(), Arms.end(), [](double V) { return V != -1.0; });
    if (Directed >= 2) {
        const double Smallest = *std::find_if(Arms.begin(), Arms.end(), [](double V) { return V != -1.0; });
        // The two arms on either side of 0 degrees are not seen as neighbours above: 10 and 350
        // differ by 340 there, but 360 - 350 + 10 = 20 lies between them.
        const double AcrossZero = 360.0 - Arms[3] + Smallest;
        if (Narrow(AcrossZero)) return AcrossZero;
    }
    return -1;
}

std::unique_ptr<TViolation> TAcuteAngle::CheckViolation(TPrimitive* A, TPrimitive* B) {
    if (!A || !B || A == B) return nullptr;
    const double Angle = AcuteAngleBetween(*A, *B, Minimum);
    if (Angle < 0) return nullptr;
    auto V = std::make_unique<TViolation>(this, A, B);
    char Text[64];
    std::snprintf(Text, sizeof Text, "(Angle =%3.3f)", Angle);
    V->SetDetailText(Text);
    return V;
}

}  // namespace trazelle
