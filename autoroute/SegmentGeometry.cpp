/*
 * Measures how far traces press into the clearance of others and how far a new segment can run
 * before an obstacle stops it. Intrusion is built up in layers: nearest points give distances,
 * distances give the intrusion of one piece, and the pieces are summed over a whole trace and then
 * over a pair of traces. The look-ahead half asks the clearance probes for a blocking piece and
 * turns that hit into a shortened end point. It keeps no state of its own; results depend on the
 * arguments, the probes and the stored routes.
 */
#include "autoroute/SegmentGeometry.h"

#include "autoroute/RouterClearance.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace trazelle::autoroute {

namespace {

using Wide = std::int64_t;

// The first operand is widened before subtracting, since coordinates near -2000000000 and
// 2000000000 differ by more than 32 bits can hold.
double PointDistance(const TGridPoint& A, const TGridPoint& B) {
    return VectorLength(static_cast<double>(Wide{A.X} - B.X), static_cast<double>(Wide{A.Y} - B.Y));
}

// Enough for ranking candidates, because squaring keeps the order of distances.
double SquaredDistance(const TGridPoint& A, const TGridPoint& B) {
    return SquaredLength(static_cast<double>(Wide{A.X} - B.X), static_cast<double>(Wide{A.Y} - B.Y));
}

// Rounds toward zero. The clamp comes first because converting a double outside the integer's
// range is undefined behaviour.
Integer Truncated(double X) { return static_cast<Integer>(std::clamp(X, -2147483647.0, 2147483647.0)); }

// The sign of the cross product (B - A) x (C - A), exact for any coordinates.
int Orientation(Wide AX, Wide AY, Wide BX, Wide BY, Wide CX, Wide CY) {
    // Differences of 32-bit coordinates need 33 bits, so the products can exceed 64 bits; the
    // 128-bit type keeps the sign right.
    const __int128 V = static_cast<__int128>(BX - AX) * (CY - AY) - static_cast<__int128>(BY - AY) * (CX - AX);
    return V > 0 ? 1 : V < 0 ? -1 : 0;
}

// Touching counts as crossing, so an end of T lying on S gives true. When both ends of T lie on
// the line of S the answer is false even if they overlap: such a pair has no single crossing
// point, and the caller finds its distance of zero from the segment ends instead.
bool SegmentsCross(const TSegment& S, const TSegment& T) {
    const int O1 = Orientation(S.X1, S.Y1, S.X2, S.Y2, T.X1, T.Y1);
    const int O2 = Orientation(S.X1, S.Y1, S.X2, S.Y2, T.X2, T.Y2);
    const int O3 = Orientation(T.X1, T.Y1, T.X2, T.Y2, S.X1, S.Y1);
    const int O4 = Orientation(T.X1, T.Y1, T.X2, T.Y2, S.X2, S.Y2);
    return O1 * O2 <= 0 && O3 * O4 <= 0 && !(O1 == 0 && O2 == 0);
}

// Side codes of a point against a box: 1 left, 2 right, 8 below, 4 above.
int SideCode(Wide X, Wide Y, Wide X0, Wide Y0, Wide X1, Wide Y1) {
    // Points on the border get code 0. Two points sharing a bit lie beyond the same side, so the
    // segment between them can't enter the box; codes 1 and 2 share none, and that segment may
    // pass through.
    int Code = 0;
    if (X < X0) Code |= 1;
    if (X > X1) Code |= 2;
    if (Y < Y0) Code |= 8;
    if (Y > Y1) Code |= 4;
    return Code;
}

}  // namespace

// The result holds the fixed coordinate in X and the clamped one in Y, which suits a vertical
// segment directly; a horizontal caller must swap them. The span ends may come in either order,
// but std::clamp needs them sorted.
TGridPoint ClampToSpan(Integer Value, Integer SpanA, Integer SpanB, Integer Fixed) {
    return {Fixed, std::clamp(Value, std::min(SpanA, SpanB), std::max(SpanA, SpanB))};
}

// Vertical, horizontal and 45-degree segments are handled in integers; other slopes go through a
// floating-point projection. A segment that is a single point takes the first branch and yields
// that point.
TGridPoint NearestPointOnSegment(Integer PX, Integer PY, const TSegment& S) {
    if (S.X1 == S.X2) return ClampToSpan(PY, S.Y1, S.Y2, S.X1);
    if (S.Y1 == S.Y2) {
        const TGridPoint Q = ClampToSpan(PX, S.X1, S.X2, S.Y1);
        return {Q.Y, Q.X};
    }
    Wide AX = S.X1, AY = S.Y1, BX = S.X2, BY = S.Y2;
    // Running left to right makes DX positive, which the comparison of F with DX below relies on.
    if (AX > BX) std::swap(AX, BX), std::swap(AY, BY);
    const Wide DX = BX - AX, DY = BY - AY;
    const TGridPoint A{static_cast<Integer>(AX), static_cast<Integer>(AY)};
    const TGridPoint B{static_cast<Integer>(BX), static_cast<Integer>(BY)};
    if (DY == DX || DY == -DX) {
        const Wide Sign = DY == DX ? 1 : -1;
        // F is the projection measured in steps along X. For A (0,0), B (10,10) and P (7,2) it is
        // 9 / 2 = 4, giving (4,4); on the falling diagonal Sign turns the Y offset round so the
        // same sum works.
        const Wide F = ((PX - AX) + Sign * (PY - AY)) / 2;
        if (F <= 0) return A;
        if (F < DX) return {static_cast<Integer>(AX + F), static_cast<Integer>(AY + Sign * F)};
        return B;
    }
    const double L2 = SquaredLength(static_cast<double>(DX), static_cast<double>(DY));
    if (L2 < 1.0) return A;
    const double T = (static_cast<double>(PX - AX) * DX + static_cast<double>(PY - AY) * DY) / L2;
    if (T <= 0) return A;
    if (T >= 1) return B;
    // The offset is cut toward A, so the point can lie slightly off the true line.
    return {static_cast<Integer>(AX + Truncated(DX * T)), static_cast<Integer>(AY + Truncated(DY * T))};
}

// OnFirst always belongs to First and OnSecond to Second, also when one of them is a point.
TClosestPair SegmentPairClosestPoints(const TSegment& First, const TSegment& Second) {
    TSegment S2 = Second;
    // Putting the left end first makes the choice between equally near ends independent of the
    // direction in which Second was given, unless it is vertical.
    if (S2.X1 > S2.X2) std::swap(S2.X1, S2.X2), std::swap(S2.Y1, S2.Y2);
    if (S2.IsPoint()) return {NearestPointOnSegment(S2.X1, S2.Y1, First), {S2.X1, S2.Y1}};
    if (First.IsPoint()) return {{First.X1, First.Y1}, NearestPointOnSegment(First.X1, First.Y1, S2)};
    if (SegmentsCross(First, S2)) {
        const Wide DX1 = Wide{First.X2} - First.X1, DY1 = Wide{First.Y2} - First.Y1;
        const Wide DX2 = Wide{S2.X2} - S2.X1, DY2 = Wide{S2.Y2} - S2.Y1;
        // Solves for the fraction T along First. For First (0,0)-(10,10) and S2 (0,10)-(10,0), Det
        // is -200 and T is -100 / -200 = 0.5, so both points are (5,5).
        const double Det = static_cast<double>(DX1) * DY2 - static_cast<double>(DY1) * DX2;
        if (std::abs(Det) >= 1.0) {
            const double T = (static_cast<double>(Wide{S2.X1} - First.X1) * DY2 -
                              static_cast<double>(Wide{S2.Y1} - First.Y1) * DX2) /
                             Det;
            const TGridPoint P{static_cast<Integer>(First.X1 + Truncated(DX1 * T)),
                               static_cast<Integer>(First.Y1 + Truncated(DY1 * T))};
            return {P, P};
        }
    }
    // Segments that do not cross are nearest at an end of one of them; the second segment's
    // ends are tried first and of equal distances the first found wins.
    const TClosestPair Candidates[4] = {
        {NearestPointOnSegment(S2.X1, S2.Y1, First), {S2.X1, S2.Y1}},
        {NearestPointOnSegment(S2.X2, S2.Y2, First), {S2.X2, S2.Y2}},
        {{First.X1, First.Y1}, NearestPointOnSegment(First.X1, First.Y1, S2)},
        {{First.X2, First.Y2}, NearestPointOnSegment(First.X2, First.Y2, S2)},
    };
    const TClosestPair* Best = &Candidates[0];
    double BestD = SquaredDistance(Best->OnFirst, Best->OnSecond);
    for (const TClosestPair& C : Candidates) {
        const double D = SquaredDistance(C.OnFirst, C.OnSecond);
        // The strict comparison is what keeps the earliest candidate on a tie.
        if (D < BestD) Best = &C, BestD = D;
    }
    return *Best;
}

// A point's shortfall counts double: with Allowed 10 and a distance of 7 the result is 6, where
// two segments at that distance would give 3 or, if collinear, another measure. At or beyond
// Allowed it is 0.
double PointSegmentIntrusion(Integer PX, Integer PY, Integer Allowed, const TSegment& S) {
    const TGridPoint Q = NearestPointOnSegment(PX, PY, S);
    const double R = 2.0 * (Allowed - PointDistance({PX, PY}, Q));
    return R > 0 ? R : 0;
}

// Allowed is the required distance between centre lines, so the caller must already have added
// both half widths to the clearance.
double SegmentSegmentIntrusion(const TSegment& First, Integer Allowed, const TSegment& Second) {
    if (First.IsPoint()) return PointSegmentIntrusion(First.X1, First.Y1, Allowed, Second);
    if (Second.IsPoint()) return PointSegmentIntrusion(Second.X1, Second.Y1, Allowed, First);
    double R;
    const bool Horizontal = First.Y1 == First.Y2 && Second.Y1 == Second.Y2;
    const bool Vertical = First.X1 == First.X2 && Second.X1 == Second.X2;
    if (Horizontal || Vertical) {
        // along: the coordinate of the spans; across: the fixed one
        const Wide A1 = Horizontal ? First.X1 : First.Y1, A2 = Horizontal ? First.X2 : First.Y2;
        const Wide B1 = Horizontal ? Second.X1 : Second.Y1, B2 = Horizontal ? Second.X2 : Second.Y2;
        const Wide Across = Horizontal ? Wide{First.Y1} - Second.Y1 : Wide{First.X1} - Second.X1;
        // T and U bound the shared span. With First (0,0)-(100,0), Second (40,6)-(200,6) and
        // Allowed 10, they are 40 and 100, and the intrusion is 10 - 6 = 4. Were Second on y = 0,
        // the overlap length would be added: 10 + 60 = 70. If U is below T the spans are apart and
        // the gap between their nearest ends counts.
        const Wide T = std::max(std::min(A1, A2), std::min(B1, B2));
        const Wide U = std::min(std::max(A1, A2), std::max(B1, B2));
        if (U < T)
            R = Allowed - VectorLength(static_cast<double>(U - T), static_cast<double>(Across));
        else if (Across == 0)
            R = static_cast<double>(Allowed + U - T);
        else
            R = static_cast<double>(Allowed - std::abs(Across));
    } else {
        const TClosestPair P = SegmentPairClosestPoints(First, Second);
        R = Allowed - PointDistance(P.OnFirst, P.OnSecond);
    }
    return R > 0 ? R : 0;
}

// Sums the intrusion of one moving piece S against the vias and segments that Trace has on Layer.
// S may be a zero-length segment, which is how a via is passed in. A piece near several parts of
// the trace collects a share from each, so the sum may exceed the intrusion of any single part.
double TraceSegmentIntrusion(const TZeltaPrimitive* Moving, const TTrace& Trace, const TZeltaPrimitive* TraceObject,
                             Integer /*Kind*/, Integer HalfWidth, Integer Layer, const TSegment& S) {
    const Wide A = HalfWidth;
    const Wide X0 = Wide{std::min(S.X1, S.X2)} - A, X1 = Wide{std::max(S.X1, S.X2)} + A;
    const Wide Y0 = Wide{std::min(S.Y1, S.Y2)} - A, Y1 = Wide{std::max(S.Y1, S.Y2)} + A;
    const Integer Clearance = GetRouterPrimitivesClearance(Moving, TraceObject);
    const Integer N = Trace.GetCornerCount();
    double Sum = 0;
    for (Integer I = 0; I < N; ++I) {
        const TCorner& C = *Trace.GetCorner(I);
        if (!C.Via || !ViaOnLayer(C.Via, Layer)) continue;
        // Half the via's diameter and the clearance widen the box, which already includes the
        // moving half width, so a centre outside it can't intrude.
        const Wide Grow = Wide{Clearance} + C.Via->Diameter / 2;
        if (SideCode(C.X, C.Y, X0 - Grow, Y0 - Grow, X1 + Grow, Y1 + Grow) != 0) continue;
        Sum += PointSegmentIntrusion(C.X, C.Y, static_cast<Integer>(A + Grow), S);
    }
    for (Integer J = 0; J + 1 < N; ++J) {
        const TCorner& C = *Trace.GetCorner(J);
        const TCorner& D = *Trace.GetCorner(J + 1);
        if (J + 1 != N - 1 && (D.Flags & cfArcCentre)) {
            RouterWarning(9568124);
            continue;
        }
        if (C.Layer != Layer) continue;
        const Wide W = Wide{Clearance} + C.Width / 2;
        const int Start = SideCode(C.X, C.Y, X0 - W, Y0 - W, X1 + W, Y1 + W);
        const int End = SideCode(D.X, D.Y, X0 - W, Y0 - W, X1 + W, Y1 + W);
        // Only a shared side rejects the segment; ends beyond different sides still need the exact
        // measure.
        if (Start & End) continue;
        Sum += SegmentSegmentIntrusion({C.X, C.Y, D.X, D.Y}, static_cast<Integer>(A + W), S);
    }
    return Sum;
}

// Each via of Trace is measured once per mapped layer it occupies, so a conflict on two layers
// counts twice. Without Layers the vias add nothing and only the segments are measured.
double TraceToTraceIntrusion(const TRoutingLayers* Layers, const TZeltaPrimitive* Object, const TTrace& Trace,
                             const TZeltaPrimitive* Other, const TTrace& OtherTrace) {
    const Integer N = Trace.GetCornerCount();
    double Sum = 0;
    for (Integer I = 0; I < N; ++I) {
        const TCorner& C = *Trace.GetCorner(I);
        if (!C.Via || !Layers) continue;
        for (Integer L : Layers->Stack)
            if (L > 0 && L < LayerRecordCount && Layers->Records[L].Mapped && ViaOnLayer(C.Via, L))
                Sum += TraceSegmentIntrusion(Object, OtherTrace, Other, pkVia, C.Via->Diameter / 2, L,
                                             {C.X, C.Y, C.X, C.Y});
    }
    for (Integer J = 0; J + 1 < N;) {
        const TCorner& C = *Trace.GetCorner(J);
        const TCorner& D = *Trace.GetCorner(J + 1);
        if (D.Flags & cfArcCentre) {
            // an arc's chords are judged by the probes, not here
            RouterWarning(9568654);
            // Steps past the arc centre and any centres directly after it, so measuring resumes at
            // the next ordinary corner: for corners P, centre, Q it goes on from Q.
            ++J;
            while (J + 1 < N && (Trace.GetCorner(J)->Flags & cfArcCentre)) ++J;
            continue;
        }
        if (C.Layer != 0)
            Sum +=
                TraceSegmentIntrusion(Object, OtherTrace, Other, pkSegment, C.Width / 2, C.Layer, {C.X, C.Y, D.X, D.Y});
        ++J;
    }
    return Sum;
}

// Only a trace can be measured; a null Other or another kind of object returns
// NoConflictIntrusion.
double ConflictIntrusion(const TAlternateDatabase* Store, const TRoutingLayers* Layers, const TZeltaPrimitive* Object,
                         const TTrace& Trace, const TZeltaPrimitive* Other) {
    if (!Other || Other->Kind != rkTrace) return NoConflictIntrusion;
    // A route held in the store for this connection takes the place of Other's own corners, while
    // Other still serves for the clearance lookup. The cast in the fallback relies on the kind
    // check above.
    const TTrace* Current = Store ? Store->GetPrimitive(Other->ConnectionIndex) : nullptr;
    if (!Current) Current = static_cast<const TTrace*>(Other);
    return TraceToTraceIntrusion(Layers, Object, Trace, Other, *Current);
}

// The fraction isn't limited to 0..1: on (0,0)-(10,0) a point at x = 15 gives 1.5, and one before
// the start gives a negative value.
double ParamOnSegment(Integer PX, Integer PY, const TSegment& AB) {
    if (AB.IsPoint()) {
        RouterWarning(9641674);
        return 0;
    }
    if (AB.X1 == AB.X2) return static_cast<double>(Wide{PY} - AB.Y1) / static_cast<double>(Wide{AB.Y2} - AB.Y1);
    if (AB.Y1 == AB.Y2) return static_cast<double>(Wide{PX} - AB.X1) / static_cast<double>(Wide{AB.X2} - AB.X1);
    const double DX = static_cast<double>(Wide{AB.X2} - AB.X1), DY = static_cast<double>(Wide{AB.Y2} - AB.Y1);
    const double L2 = SquaredLength(DX, DY);
    ReportFailedAssume(9641686, L2 > 0.5);
    return ((static_cast<double>(Wide{PX} - AB.X1)) * DX + (static_cast<double>(Wide{PY} - AB.Y1)) * DY) / L2;
}

// Returns the fraction of AB that can be walked before coming too close to the hit. For AB
// (0,0)-(100,0) and a hit on x = 60 from y = -20 to 20, with clearance 8 and half widths 5 and 7,
// T is 0.6, R is 20 and the result is 0.6 - 20 / 100 = 0.4.
double calcWalkAway(const TSegment& AB, const TProbeHit& Hit, const TZeltaPrimitive* Moving, Integer HalfWidth) {
    double R = static_cast<double>(GetRouterPrimitivesClearance(Hit.Primitive, Moving)) + HalfWidth + Hit.HalfWidth;
    const TSegment H{Hit.X1, Hit.Y1, Hit.X2, Hit.Y2};
    const TGridPoint Q = NearestPointOnSegment(AB.X1, AB.Y1, H);
    const double T = ParamOnSegment(Q.X, Q.Y, AB);
    const double Len = VectorLength(static_cast<double>(Wide{AB.X2} - AB.X1), static_cast<double>(Wide{AB.Y2} - AB.Y1));
    const auto AxisParallel = [](const TSegment& S) { return S.X1 == S.X2 || S.Y1 == S.Y2; };
    // a diagonal walk past an axis-parallel obstacle (or the reverse) meets it a root of two sooner
    if (AxisParallel(H) != AxisParallel(AB)) R *= std::sqrt(2.0);
    // A zero-length AB has nothing to walk, and this return keeps the division below from dividing
    // by zero.
    if (Len <= 0) return 0;
    const double Walk = T - R / Len;
    return Walk < 0 ? 0 : Walk;  // "calcWalkAway:  Truncated to 0.0"
}

// Found with HadHit unset means B was reached freely; Found with HadHit means a shortened end
// passed the probe. Without Found, Reached stays at A and Hit holds the last obstacle. Steps are
// equal on both axes, so the shortened end stays on AB only if AB is horizontal, vertical or at 45
// degrees.
TLookAhead NrLook(const TClearanceProbes& Probes, Integer Grid, Integer AX, Integer AY, Integer BX, Integer BY,
                  TZeltaPrimitive* Moving, Integer Kind, Integer HalfWidth, Integer Layer) {
    TLookAhead R;
    R.Reached = {AX, AY};
    TProbeHit Hit;
    if (!Probes.FindFirstSegmentConflict(AX, AY, BX, BY, Layer, HalfWidth, Kind, pgExact, Moving, false, 0, &Hit)) {
        R.Reached = {BX, BY};  // "NrLook: Entire segment is clear"
        R.Found = true;
        return R;
    }
    R.HadHit = true;
    R.Hit = Hit;
    if (Grid <= 0) return R;
    const auto Sign = [](Wide V) { return V > 0 ? 1 : V < 0 ? -1 : 0; };
    const Wide SX = Sign(Wide{BX} - AX) * Wide{Grid}, SY = Sign(Wide{BY} - AY) * Wide{Grid};
    const auto Length = [&](Wide X, Wide Y) {
        return VectorLength(static_cast<double>(X - AX), static_cast<double>(Y - AY));
    };
    // V counts grid steps from A: a length of 100, a grid of 10 and a walkable fraction of 0.4
    // give 4. It is only an estimate, so the loop probes each shortened segment before accepting
    // it.
    Wide V = std::llround(Length(BX, BY) / Grid * calcWalkAway({AX, AY, BX, BY}, Hit, Moving, HalfWidth));
    while (V > 0) {
        // a step never carries the point past B on either axis
        const Wide X = SX > 0 ? std::min<Wide>(AX + V * SX, BX) : std::max<Wide>(AX + V * SX, BX);
        const Wide Y = SY > 0 ? std::min<Wide>(AY + V * SY, BY) : std::max<Wide>(AY + V * SY, BY);
        const TSegment AXSeg{AX, AY, static_cast<Integer>(X), static_cast<Integer>(Y)};
        if (!Probes.FindFirstSegmentConflict(AX, AY, AXSeg.X2, AXSeg.Y2, Layer, HalfWidth, Kind, pgExact, Moving, false,
                                             0, &Hit)) {
            R.Reached = {AXSeg.X2, AXSeg.Y2};
            R.Found = true;
            return R;
        }
        R.Hit = Hit;
        Wide Next = std::llround(calcWalkAway(AXSeg, Hit, Moving, HalfWidth) * Length(X, Y) / Grid);
        // V must fall on every pass, otherwise the same segment could be probed forever.
        if (Next >= V) Next = V - 1;  // "NrLook:  No progress, back-off one more"
        V = Next;
    }
    return R;
}

// Handles horizontal and vertical AB only, with one directional search instead of repeated probes.
// C widens the search sideways: its X is used for a vertical AB, its Y for a horizontal one.
// Unlike NrLook, the shortened end isn't probed again.
TLookAhead NrLookSeg(const TClearanceProbes& Probes, Integer Grid, Integer AX, Integer AY, Integer BX, Integer BY,
                     Integer CX, Integer CY, TZeltaPrimitive* Moving, Integer Kind, Integer HalfWidth, Integer Layer) {
    TLookAhead R;
    R.Reached = {AX, AY};
    if (AX == BX && AY == BY) {
        RouterWarning(9641986);
        return R;
    }
    TZeltaMapEdge* Edge = nullptr;
    if (AX == BX) {
        Edge = AY < BY ? Probes.FindObstacleAbove(AX, AY, CX, BY, Layer, HalfWidth, Kind, Moving)
                       : Probes.FindObstacleBelow(AX, AY, CX, BY, Layer, HalfWidth, Kind, Moving);
    } else if (AY == BY) {
        Edge = AX < BX ? Probes.FindObstacleRight(AX, AY, BX, CY, Layer, HalfWidth, Kind, Moving)
                       : Probes.FindObstacleLeft(AX, AY, BX, CY, Layer, HalfWidth, Kind, Moving);
    } else {
        RouterWarning(9641268);
        return R;
    }
    // An edge that is detached or has no primitive isn't an obstacle, so AB then counts as clear.
    if (!Edge || !Edge->Cold().Primitive || Edge->IsDetached()) {
        R.Reached = {BX, BY};  // "NrLookSeg: Entire segment is clear"
        R.Found = true;
        return R;
    }
    TProbeHit& Hit = R.Hit;
    Hit.Primitive = Edge->Cold().Primitive;
    Hit.Piece = Edge->Cold().Index;
    Hit.HalfWidth = Edge->Cold().HalfWidth;
    Hit.Edge = Edge;
    Hit.X1 = Edge->Vertices[0]->X, Hit.Y1 = Edge->Vertices[0]->Y;
    Hit.X2 = Edge->Vertices[1]->X, Hit.Y2 = Edge->Vertices[1]->Y;
    Hit.Layer = static_cast<Byte>(Layer);
    switch (Edge->Cold().Primitive->Kind) {
        // A trace edge is a via when it starts and ends at the same vertex or joins two layers;
        // otherwise it is a segment.
        case rkTrace:
            Hit.HitKind = Edge->Vertices[0] == Edge->Vertices[1] || Edge->Vertices[0]->Layer != Edge->Vertices[1]->Layer
                              ? hkVia
                              : hkSegment;
            break;
        case rkPin: Hit.HitKind = hkPin; break;
        case rkSpareVia: Hit.HitKind = hkVia; break;
        default: Hit.HitKind = hkSegment; break;
    }
    R.HadHit = true;
    const double T = calcWalkAway({AX, AY, BX, BY}, Hit, Moving, HalfWidth);
    if (T <= 0) return R;
    const Wide QX = std::llround(AX + T * (Wide{BX} - AX)), QY = std::llround(AY + T * (Wide{BY} - AY));
    // A move of at most one grid step on both axes counts as no progress: with a grid of 10, an
    // end 9 units from A is refused. The hit stays in the result although Found is unset.
    if (std::llabs(QX - AX) <= Grid && std::llabs(QY - AY) <= Grid) return R;
    // A grid of zero or less leaves the rounded point unsnapped.
    const TGridPoint Q{Grid > 0 ? SnapToGridToward(static_cast<Integer>(QX), Grid, AX) : static_cast<Integer>(QX),
                       Grid > 0 ? SnapToGridToward(static_cast<Integer>(QY), Grid, AY) : static_cast<Integer>(QY)};
    if (Q == R.Reached) return R;  // "NrLookSeg: No progress"
    R.Reached = Q;
    R.Found = true;
    return R;
}

}  // namespace trazelle::autoroute
