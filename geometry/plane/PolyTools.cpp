/*
 * Measures, tests, builds and offsets closed outlines whose edges are straight lines or circular
 * arcs. Record K holds vertex K and the shape of the edge leaving it, so the edge ends at the
 * vertex of record K + 1, and an outline of N edges needs N + 1 records. Arc angles run
 * counter-clockwise from start to end whichever way the outline travels; the direction is found by
 * comparing the vertex with the arc's two ends. Tests and offsets turn records into real segments
 * and arcs, while areas and orientation go through a list of integer points. Nothing is kept
 * between calls, and unusable counts or angles raise EPolySegmentError.
 */
#include "geometry/plane/PolyTools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace trazelle {

namespace {

// The crossing ray starts left of every coordinate an outline can hold, so that points and
// outlines at negative coordinates (footprints about their origin) are tested like others.
constexpr double RayStartX = -2147483648.0;
// Points sized for in one step before any growth.
constexpr std::size_t InitialPointCapacity = 3000;

// Raised when a moved line has no meeting point with the whole circle of the moved arc beside it.
const char* const PushedTooHard = "Segments pushed too hard, line missed circle";

bool IsArc(const TPolySegment& S) { return S.Kind == PolySegmentArc; }

// N counts edges, and record N is read as the closing vertex, so N must stay below the number of
// records: a square needs five. A count of 0 passes with a single record, which is why callers may
// read Segs[0] afterwards.
void CheckCount(std::size_t Size, Integer N) {
    if (N < 0 || static_cast<std::size_t>(N) >= Size)
        throw EPolySegmentError("Outline count " + std::to_string(N) + " out of range");
}

void CheckFiniteAngle(double A) {
    if (!std::isfinite(A)) throw EPolySegmentError("Arc angle is not finite");
}

void CheckArcAngles(const TPolySegment& S) {
    CheckFiniteAngle(S.StartAngle);
    CheckFiniteAngle(S.EndAngle);
}

// The sum is formed in 64 bits, as a rounded offset plus a centre near the coordinate limit would
// overflow 32 bits. Results beyond the limit stick to plus or minus MaxRoundedInt.
Integer ClampAdd(Integer A, Integer B) {
    const std::int64_t V = static_cast<std::int64_t>(A) + B;
    if (V > MaxRoundedInt) return MaxRoundedInt;
    if (V < -MaxRoundedInt) return -MaxRoundedInt;
    return static_cast<Integer>(V);
}

// The integer point of an arc record at an angle, as every outline routine computes it.
TPoint ArcPointAt(const TPolySegment& S, double Angle) {
    return {ClampAdd(RoundToInt(CosDeg(Angle) * S.R), S.Cx), ClampAdd(RoundToInt(SinDeg(Angle) * S.R), S.Cy)};
}

double SquaredDistance(Integer X1, Integer Y1, Integer X2, Integer Y2) {
    const double DX = static_cast<double>(X2) - X1, DY = static_cast<double>(Y2) - Y1;
    return DX * DX + DY * DY;
}

// Whether the outline enters the arc at its start point (and so runs along it
// counter-clockwise). The vertex normally equals one end exactly; the nearer end decides
// when rounding moved it.
bool EnteredAtStart(const TPolySegment& S) {
    // On a tie, as with a whole circle whose two ends are the same point, the start wins and the
    // arc counts as running counter-clockwise.
    Integer SX, SY, EX, EY;
    PolyArcEndPoints(S, SX, SY, EX, EY);
    return SquaredDistance(S.Vx, S.Vy, SX, SY) <= SquaredDistance(S.Vx, S.Vy, EX, EY);
}

// Counter-clockwise sweep of an arc record in degrees, 0 to 360.
double ArcSweep(const TPolySegment& S) {
    // An arc from 350 to 10 degrees passes through zero: 10 is raised to 370 and the sweep is 20.
    // Equal angles give 0, not a full turn.
    const double A0 = NormalizedAngle(S.StartAngle);
    double A1 = NormalizedAngle(S.EndAngle);
    if (A1 < A0) A1 += 360;
    return A1 - A0;
}

// The difference of two 32-bit coordinates can need 33 bits, so it is taken in 64. The tolerance
// itself still counts as within.
bool Within(Integer A, Integer B, Integer Tolerance) {
    const std::int64_t D = static_cast<std::int64_t>(A) - B;
    return (D < 0 ? -D : D) <= Tolerance;
}

void Extend(TRealRect& Box, const TRealRect& R) {
    Box.X1 = MinReal(Box.X1, R.X1);
    Box.Y1 = MinReal(Box.Y1, R.Y1);
    Box.X2 = MaxReal(Box.X2, R.X2);
    Box.Y2 = MaxReal(Box.Y2, R.Y2);
}

// The real box of records 0 to N - 1: their vertices and the boxes of their arcs.
TRealRect OutlineBox(std::span<const TPolySegment> Segs, Integer N) {
    // Record 0 is read even when N is 0, so callers check the count first; the box is then that
    // single point. Arcs need their own boxes because they can bulge beyond their vertices.
    TRealRect Box{static_cast<double>(Segs[0].Vx), static_cast<double>(Segs[0].Vy), static_cast<double>(Segs[0].Vx),
                  static_cast<double>(Segs[0].Vy)};
    for (Integer K = 0; K < N; ++K) {
        const TPolySegment& S = Segs[K];
        const double X = S.Vx, Y = S.Vy;
        Extend(Box, {X, Y, X, Y});
        if (IsArc(S)) {
            TRealArc A = PolyArcToRealArc(S);
            Extend(Box, ArcBoundingRect(A));
        }
    }
    return Box;
}

// Keeps the records of edges with length and reports the old index of each kept record.
void RemoveDuplicates(std::span<TPolySegment> Segs, Integer& N, std::vector<Integer>* Kept) {
    // Compacts in place. The write index J never passes the read index I, so Segs[I + 1] still
    // holds its old contents when it is compared. The first record is saved beforehand, since the
    // fill below wipes it when no edge is kept.
    CheckCount(Segs.size(), N);
    TPolySegment First = Segs[0];
    Integer J = 0;
    for (Integer I = 0; I < N; ++I) {
        const TPolySegment Cur = Segs[I];
        // Rounding can bring both ends of a tiny arc onto one vertex. The sweep tells it from a
        // circle: an arc of 1 degree is dropped, one of 359 degrees is kept.
        const TPolySegment& Next = Segs[I + 1];
        // An arc back to its own vertex is a whole circle unless it has no sweep.
        const bool Keep = Cur.Vx != Next.Vx || Cur.Vy != Next.Vy || (IsArc(Cur) && ArcSweep(Cur) > 180);
        if (!Keep) continue;
        Segs[J++] = Cur;
        if (Kept) Kept->push_back(I);
    }
    // Clears everything after the kept edges up to the end of the span, not just to the old count,
    // so a caller must not store other data behind the outline.
    std::fill(Segs.begin() + J, Segs.end(), TPolySegment{});
    if (J == 0) {
        // Nothing with length: the outline shrinks to its first vertex.
        First.Kind = PolySegmentLine;
        Segs[0] = First;
    }
    // The new count is at most the old one, so the closing record fits. It copies record 0 but is
    // made a line, because no edge leaves it.
    N = J;
    Segs[N] = Segs[0];
    Segs[N].Kind = PolySegmentLine;
}

// The meeting point of the two unlimited lines through the segments. The rebuilt corner of
// two moved edges must not snap to a segment end within the geometry tolerance, which an
// offset of about that size would otherwise do. False for parallel lines.
bool MeetingPointOfLines(const TRealSegment& S1, const TRealSegment& S2, TRealPoint& P) {
    // The determinant is measured against the product of the two lengths, so the parallel test
    // depends on the angle and not on size; a segment without length also answers false. Example:
    // (0,0)-(10,0) and (4,5)-(4,-5) give Det = -100 and T = -40 / -100 = 0.4, hence the point
    // (4,0). T may lie outside 0 to 1.
    const double D1X = S1.X2 - S1.X1, D1Y = S1.Y2 - S1.Y1;
    const double D2X = S2.X2 - S2.X1, D2Y = S2.Y2 - S2.Y1;
    const double Det = D1X * D2Y - D1Y * D2X;
    const double Scale = std::hypot(D1X, D1Y) * std::hypot(D2X, D2Y);
    if (Scale == 0 || std::fabs(Det) <= 1e-12 * Scale) return false;
    const double T = ((S2.X1 - S1.X1) * D2Y - (S2.Y1 - S1.Y1) * D2X) / Det;
    P = {S1.X1 + T * D1X, S1.Y1 + T * D1Y};
    return true;
}

}  // namespace

// ---------------------------------------------------------------- helpers

TRealSegment PolyEdgeToRealSegment(const TPolySegment& Seg, const TPolySegment& NextSeg) {
    return {static_cast<double>(Seg.Vx), static_cast<double>(Seg.Vy), static_cast<double>(NextSeg.Vx),
            static_cast<double>(NextSeg.Vy)};
}

// The end points come from centre, radius and angles, so they can differ by a rounding step from
// the integer vertices of the outline.
TRealArc PolyArcToRealArc(const TPolySegment& Seg) {
    TRealArc A;
    A.CX = Seg.Cx;
    A.CY = Seg.Cy;
    A.R = Seg.R;
    A.StartAngle = Seg.StartAngle;
    A.EndAngle = Seg.EndAngle;
    ComputeArcEndPoints(A);
    return A;
}

// Folds 360 onto 0 so that the exact angle comparisons in ArcArcNearestIntersection treat both as
// one direction.
void NormalizeAngle360(double& A) {
    CheckFiniteAngle(A);
    NormalizeAngle(A);
    if (A == 360) A = 0;
}

// An empty list also answers true, so PushPolySegments called without distances just removes the
// edges without length.
bool IsAllZero(std::span<const Coord> Distances) {
    return std::all_of(Distances.begin(), Distances.end(), [](Coord D) { return D == 0; });
}

// P is input as well as output: it brings the reference point, and of two hits the nearer one
// replaces it. The arc itself is tried first and its full circle second, because a moved line may
// meet the circle just past the arc's end. With no hit P keeps its value.
Integer LineArcNearestIntersection(const TRealSegment& Seg, const TRealArc& Arc, TRealPoint& P) {
    TRealPoint P1, P2;
    Integer Count = ArcSegmentIntersection(Arc, Seg, P1, P2);
    if (Count == 0) Count = LineCircleIntersection({Arc.CX, Arc.CY, Arc.R}, Seg, false, P1, P2);
    if (Count == 1)
        P = P1;
    else if (Count == 2)
        P = RealDistance(P2, P) <= RealDistance(P1, P) ? P2 : P1;
    return Count;
}

// Meets the full circles and ignores the angle ranges, since the ends of both arcs are still to be
// moved to the point found. P brings the reference point for choosing between two hits and stays
// unchanged when the answer is false.
bool ArcArcNearestIntersection(const TRealArc& A1, const TRealArc& A2, TRealPoint& P) {
    TRealPoint P1, P2;
    const Integer Count = CircleCircleIntersection({A1.CX, A1.CY, A1.R}, {A2.CX, A2.CY, A2.R}, P1, P2);
    if (Count == 1) {
        P = P1;
        return true;
    }
    if (Count == 2) {
        P = RealDistance(P2, P) <= RealDistance(P1, P) ? P2 : P1;
        return true;
    }
    // Without a single or double meeting point, an end direction common to both arcs is looked
    // for; the angles must match exactly.
    if (A1.R != A2.R) return false;
    double S1 = A1.StartAngle, E1 = A1.EndAngle, S2 = A2.StartAngle, E2 = A2.EndAngle;
    NormalizeAngle360(S1);
    NormalizeAngle360(E1);
    NormalizeAngle360(S2);
    NormalizeAngle360(E2);
    if (S1 == S2 || S1 == E2) {
        P = PointOnCircleAtAngle(A1.CX, A1.CY, S1, A1.R);
        return true;
    }
    if (E1 == S2 || E1 == E2) {
        P = PointOnCircleAtAngle(A1.CX, A1.CY, E1, A1.R);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- conversion and measures

void PolyArcEndPoints(const TPolySegment& Seg, Integer& StartX, Integer& StartY, Integer& EndX, Integer& EndY) {
    const TPoint S = ArcPointAt(Seg, Seg.StartAngle);
    const TPoint E = ArcPointAt(Seg, Seg.EndAngle);
    StartX = S.X;
    StartY = S.Y;
    EndX = E.X;
    EndY = E.Y;
}

void NormalizePolyArcAngles(TPolySegment& Seg) {
    if (!IsArc(Seg)) return;
    CheckArcAngles(Seg);
    NormalizeAngle(Seg.StartAngle);
    NormalizeAngle(Seg.EndAngle);
}

// A step of 0 yields an empty list and the sign of the step is ignored. Neighbouring points may
// repeat, because an arc adds its far end and a line record after it adds that same vertex again.
void PolySegmentsToPoints(std::span<const TPolySegment> Segs, Integer N, TPointArray& Points, double StepAngle) {
    Points.clear();
    if (StepAngle == 0) return;
    if (!std::isfinite(StepAngle)) throw EPolySegmentError("Step angle is not finite");
    CheckCount(Segs.size(), N);
    const double Step = std::fabs(StepAngle);
    Points.reserve(InitialPointCapacity);
    for (Integer K = 0; K <= N; ++K) {
        const TPolySegment& S = Segs[K];
        // The closing record is always the vertex that closes the outline.
        if (K == N || !IsArc(S)) {
            Points.push_back({S.Vx, S.Vy});
            continue;
        }
        CheckArcAngles(S);
        const double A0 = NormalizedAngle(S.StartAngle);
        double A1 = NormalizedAngle(S.EndAngle);
        if (A1 < A0) A1 += 360;
        const double Sweep = A1 - A0;
        // Checked before the arc's points are added, and in floating point, so a tiny step raises
        // an error instead of overflowing a counter or filling memory.
        if (static_cast<double>(Points.size()) + std::floor(Sweep / Step) + 1 > MaxOutlinePoints)
            throw EPolySegmentError("Too many outline points for step angle " + std::to_string(Step));
        // The angles are walked upwards from A0 or downwards from A1, so the points follow the
        // outline's own direction; otherwise area and orientation would come out wrong. A sweep of
        // 90 with a step of 40 gives points at 0, 40 and 90 degrees from the entry: at 80 no more
        // than one step remains.
        const bool Forward = EnteredAtStart(S);
        const double From = Forward ? A0 : A1;
        const double Dir = Forward ? 1.0 : -1.0;
        // Whole steps while more than one step remains, then the exact far end.
        for (Integer I = 0; Sweep - I * Step > Step; ++I) Points.push_back(ArcPointAt(S, From + Dir * I * Step));
        Points.push_back(ArcPointAt(S, Forward ? A1 : A0));
    }
}

// Half the sum of the cross products of neighbouring points, positive for counter-clockwise order.
// The list may be closed or open, as the last term is added only if the ends differ: (0,0),
// (10,0), (10,10), (0,10) sums to 200 and gives 100. Fewer than four points give 0.
double PolygonArea(std::span<const TPoint> Points) {
    const std::size_t Count = Points.size();
    if (Count < 4) return 0;
    // 80-bit products keep the 64-bit coordinate products exact.
    long double Sum = 0;
    for (std::size_t I = 0; I + 1 < Count; ++I)
        Sum += static_cast<long double>(Points[I].X) * Points[I + 1].Y -
               static_cast<long double>(Points[I + 1].X) * Points[I].Y;
    const TPoint& First = Points[0];
    const TPoint& Last = Points[Count - 1];
    if (!(Last == First))
        Sum += static_cast<long double>(Last.X) * First.Y - static_cast<long double>(Last.Y) * First.X;
    return static_cast<double>(Sum / 2);
}

Integer PolygonOrientation(std::span<const TPoint> Points) {
    const double A = PolygonArea(Points);
    return A > 0 ? 1 : A < 0 ? -1 : 0;
}

// Arcs are measured as chords, so the result depends on the step, and a step of 0 gives 0.
// Outlines of fewer than two edges, a lone circle among them, answer 0 before the count is
// checked.
double PolySegmentsArea(std::span<const TPolySegment> Segs, Integer N, double StepAngle) {
    if (N < 2) return 0;
    TPointArray Points;
    PolySegmentsToPoints(Segs, N, Points, StepAngle);
    return PolygonArea(Points);
}

bool PolySegmentsHaveArc(std::span<const TPolySegment> Segs, Integer N, Integer& Index) {
    CheckCount(Segs.size(), N);
    for (Integer K = 0; K < N; ++K) {
        if (IsArc(Segs[K])) {
            Index = K;
            return true;
        }
    }
    Index = -1;
    return false;
}

bool PolySegmentsHaveArc(std::span<const TPolySegment> Segs, Integer N) {
    Integer Index;
    return PolySegmentsHaveArc(Segs, N, Index);
}

// The four outputs are set even when the answer is false, which means that the rounded box has no
// width or no height.
bool PolySegmentsBoundingRect(std::span<const TPolySegment> Segs, Integer N, Integer& X1, Integer& Y1, Integer& X2,
                              Integer& Y2) {
    CheckCount(Segs.size(), N);
    const TRealRect Box = OutlineBox(Segs, N);
    X1 = RoundToInt(Box.X1);
    Y1 = RoundToInt(Box.Y1);
    X2 = RoundToInt(Box.X2);
    Y2 = RoundToInt(Box.Y2);
    return X2 > X1 && Y2 > Y1;
}

// ---------------------------------------------------------------- inside and crossing

bool PointInPolySegments(std::span<const TPolySegment> Segs, Integer N, Integer X, Integer Y) {
    // Counts how often a horizontal ray from far left to the point crosses the outline; an odd
    // count means inside. Line edges ending on the ray are left out of the edge test and settled
    // at their vertices, so that a corner is not counted twice.
    CheckCount(Segs.size(), N);
    const TRealSegment Ray{RayStartX, static_cast<double>(Y), static_cast<double>(X), static_cast<double>(Y)};
    Integer Crossings = 0;
    for (Integer K = 1; K <= N; ++K) {
        const TPolySegment& Prev = Segs[K - 1];
        const TPolySegment& Cur = Segs[K];
        if (IsArc(Prev)) {
            // An arc whose top or bottom lies on the ray only touches it there.
            TRealArc A = PolyArcToRealArc(Prev);
            const TRealRect Box = ArcBoundingRect(A);
            if (RoundToInt(Box.Y1) != Y && RoundToInt(Box.Y2) != Y) {
                TRealPoint P1, P2;
                Crossings += ArcSegmentIntersection(A, Ray, P1, P2);
            }
        } else {
            // Widened to 64 bits because the differences below can exceed the 32-bit range.
            const std::int64_t X1 = Prev.Vx, Y1 = Prev.Vy, X2 = Cur.Vx, Y2 = Cur.Vy;
            // Ends on the ray are counted with the vertices below.
            const bool Skip =
                Y1 == Y2 || Y1 == Y || Y2 == Y || (X1 > X && X2 > X) || Y < std::min(Y1, Y2) || Y > std::max(Y1, Y2);
            if (!Skip) {
                // An edge wholly to the left needs no division. Otherwise the crossing is
                // computed: for the edge (0,0)-(10,10) and the point (8,5), XC is 5, which is left
                // of 8 and counts. On a sloping edge a crossing exactly at the point does not
                // count.
                if ((X1 < X && X2 < X) || (X1 == X && X2 == X)) {
                    ++Crossings;
                } else {
                    const double XC = static_cast<double>(X1) + static_cast<double>(Y - Y1) *
                                                                    static_cast<double>(X2 - X1) /
                                                                    static_cast<double>(Y2 - Y1);
                    if (XC < X) ++Crossings;
                }
            }
        }
        // A vertex on the ray counts once when the outline passes through the ray there.
        if (Cur.Vy == Y && Cur.Vx <= X) {
            // After the last vertex (the first again) comes vertex 1.
            const TPolySegment& Next = K == N ? Segs[1] : Segs[K + 1];
            // When the next vertex is on the ray too, the decision is left to the last vertex of
            // the horizontal run.
            if (Next.Vy == Y) continue;
            // Walks back to the nearest earlier vertex off the ray and compares its side with that
            // of the next vertex. For a ray at height 5, heights 0, 5, 5, 10 count once, while 0,
            // 5, 5, 0 add nothing. The step limit ends the walk when all vertices lie on the ray.
            Integer J = K - 1;
            for (Integer Steps = 0; Steps < N && Segs[J].Vy == Y; ++Steps) J = J == 0 ? N - 1 : J - 1;
            if (Segs[J].Vy != Y && ((Segs[J].Vy < Y) != (Next.Vy < Y))) ++Crossings;
        }
    }
    return Crossings % 2 == 1;
}

// Answers 2 when the segment meets the boundary, 1 when it lies inside and 0 when outside. Once no
// edge is met the segment cannot change sides, so testing its start point settles it. CheckBox
// adds an early exit for boxes that do not overlap.
Integer SegmentAgainstPolygon(const TRealSegment& Seg, std::span<const TPolySegment> Segs, Integer N, bool CheckBox) {
    CheckCount(Segs.size(), N);
    if (CheckBox && !RealRectsOverlap(OrderRealRect({Seg.X1, Seg.Y1, Seg.X2, Seg.Y2}), OutlineBox(Segs, N))) return 0;
    for (Integer K = 0; K < N; ++K) {
        TRealPoint P1, P2;
        if (IsArc(Segs[K])) {
            if (ArcSegmentIntersection(PolyArcToRealArc(Segs[K]), Seg, P1, P2) > 0) return 2;
        } else if (IntersectSegments(PolyEdgeToRealSegment(Segs[K], Segs[K + 1]), Seg, true, P1)) {
            return 2;
        }
    }
    return PointInPolySegments(Segs, N, RoundToInt(Seg.X1), RoundToInt(Seg.Y1)) ? 1 : 0;
}

// Gives the same three answers as SegmentAgainstPolygon. The arc is copied because computing its
// box fills in the end points, and the inside test at the end relies on the start point.
Integer ArcAgainstPolygon(const TRealArc& Arc, std::span<const TPolySegment> Segs, Integer N, bool CheckBox) {
    CheckCount(Segs.size(), N);
    TRealArc A = Arc;
    const TRealRect Box = ArcBoundingRect(A);  // also fills the end points
    if (CheckBox && !RealRectsOverlap(Box, OutlineBox(Segs, N))) return 0;
    for (Integer K = 0; K < N; ++K) {
        TRealPoint P1, P2;
        if (IsArc(Segs[K])) {
            TRealArc E = PolyArcToRealArc(Segs[K]);
            const TRealRect EBox = ArcBoundingRect(E);
            if (ArcArcIntersection(A, E, Box, EBox, P1, P2) > 0) return 2;
        } else if (ArcSegmentIntersection(A, PolyEdgeToRealSegment(Segs[K], Segs[K + 1]), P1, P2) > 0) {
            return 2;
        }
    }
    return PointInPolySegments(Segs, N, RoundToInt(A.StartX), RoundToInt(A.StartY)) ? 1 : 0;
}

// Goes from cheap to costly: common vertices, then vertices of one outline inside the other, then
// edges against the whole other outline. The edge pass finds outlines that cross although no
// vertex lies inside. An outline without edges touches nothing.
bool PolygonsTouch(std::span<const TPolySegment> SegsA, Integer NA, std::span<const TPolySegment> SegsB, Integer NB) {
    CheckCount(SegsA.size(), NA);
    CheckCount(SegsB.size(), NB);
    // Shared vertices through B's sorted vertices rather than every pair.
    std::vector<TPoint> VerticesB;
    VerticesB.reserve(static_cast<std::size_t>(NB));
    for (Integer K = 0; K < NB; ++K) VerticesB.push_back({SegsB[K].Vx, SegsB[K].Vy});
    // Sorting and searching must use this same order, or the binary search would miss shared
    // vertices.
    const auto Less = [](const TPoint& P, const TPoint& Q) { return P.X != Q.X ? P.X < Q.X : P.Y < Q.Y; };
    std::sort(VerticesB.begin(), VerticesB.end(), Less);
    for (Integer K = 0; K < NA; ++K)
        if (std::binary_search(VerticesB.begin(), VerticesB.end(), TPoint{SegsA[K].Vx, SegsA[K].Vy}, Less)) return true;
    for (Integer K = 0; K < NA; ++K)
        if (PointInPolySegments(SegsB, NB, SegsA[K].Vx, SegsA[K].Vy)) return true;
    for (Integer K = 0; K + 1 < NB; ++K)
        if (PointInPolySegments(SegsA, NA, SegsB[K].Vx, SegsB[K].Vy)) return true;
    for (Integer K = 0; K < NA; ++K) {
        const Integer R = IsArc(SegsA[K])
                              ? ArcAgainstPolygon(PolyArcToRealArc(SegsA[K]), SegsB, NB, false)
                              : SegmentAgainstPolygon(PolyEdgeToRealSegment(SegsA[K], SegsA[K + 1]), SegsB, NB, false);
        if (R != 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------- building outlines

namespace {

// Runs before the count serves as an index. A full outline passes, so the append routines test for
// room themselves.
void CheckOutline(const TPolyOutline& Outline) {
    if (Outline.Count < 0 || Outline.Count > MaxOutlineVertices)
        throw EPolySegmentError("Outline count " + std::to_string(Outline.Count) + " out of range");
}

// The tolerance applies to X and Y separately, so the accepted region is a square around the
// vertex.
bool Near(const TPolySegment& L, Coord X, Coord Y, Integer Tolerance) {
    return Within(X, L.Vx, Tolerance) && Within(Y, L.Vy, Tolerance);
}

}  // namespace

// Count is the index of the last vertex, and record 0 is the start point. A vertex continuing a
// horizontal or vertical run moves the last one instead of adding another: after (0,0), (0,5),
// appending (0,9) leaves (0,0), (0,9). When the outline is full, a vertex needing a new record is
// dropped silently.
void AppendOutlineVertex(TPolyOutline& Outline, Coord X, Coord Y) {
    CheckOutline(Outline);
    const Integer C = Outline.Count;
    auto& S = Outline.Segments;
    // A run is extended only between two line vertices: moving the end of an arc edge
    // would tear the arc from its vertex.
    if (C > 0 && !IsArc(S[C]) && !IsArc(S[C - 1])) {
        if (X == S[C].Vx && X == S[C - 1].Vx) {
            S[C].Vy = Y;
            return;
        }
        if (Y == S[C].Vy && Y == S[C - 1].Vy) {
            S[C].Vx = X;
            return;
        }
    }
    if (C >= MaxOutlineVertices) return;
    TPolySegment& New = S[C + 1];
    New = TPolySegment{};
    New.Vx = X;
    New.Vy = Y;
    Outline.Count = C + 1;
}

// The line may come in either direction: the end that meets the last vertex is skipped and the
// other appended. Contact within 1 is tried before the wider tolerance, so a short line is not
// joined by its wrong end. With the last vertex at (0,0), tolerance 10 and the line (5,0)-(0,0),
// both ends are within 10, but the second touches and (5,0) is appended.
void AppendLineToOutline(TPolyOutline& Outline, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Tolerance) {
    CheckOutline(Outline);
    TPolySegment& L = Outline.Segments[Outline.Count];
    L.Kind = PolySegmentLine;
    if (Near(L, X1, Y1, 1))
        AppendOutlineVertex(Outline, X2, Y2);
    else if (Near(L, X2, Y2, 1))
        AppendOutlineVertex(Outline, X1, Y1);
    else if (!Near(L, X1, Y1, Tolerance))
        AppendOutlineVertex(Outline, X1, Y1);
    else
        AppendOutlineVertex(Outline, X2, Y2);
}

void AppendArcToOutline(TPolyOutline& Outline, Coord CX, Coord CY, Coord E1X, Coord E1Y, Coord E2X, Coord E2Y,
                        Integer R, Coord Tolerance) {
    CheckOutline(Outline);
    // A full outline cannot take the arc's far end; the arc is left out whole.
    if (Outline.Count >= MaxOutlineVertices) return;
    TPolySegment& L = Outline.Segments[Outline.Count];
    // Close contact at either end takes precedence over the wider tolerance, which on a small arc
    // could accept both ends.
    const bool E1Touches = Near(L, E1X, E1Y, 1);
    const bool E2Touches = Near(L, E2X, E2Y, 1);
    double Start, End;
    Coord AX, AY;
    if (E2Touches || (!E1Touches && Near(L, E2X, E2Y, Tolerance))) {
        // The outline reached the arc's end: it runs along it clockwise to E1.
        Start = AngleOfPoint(E1X, E1Y, CX, CY);
        End = AngleOfPoint(L.Vx, L.Vy, CX, CY);
        AX = E1X;
        AY = E1Y;
    } else if (E1Touches || Near(L, E1X, E1Y, Tolerance)) {
        // The joined end takes its angle from the outline's vertex rather than from the given
        // point, so the arc record agrees with the vertex it leaves.
        Start = AngleOfPoint(L.Vx, L.Vy, CX, CY);
        End = AngleOfPoint(E2X, E2Y, CX, CY);
        AX = E2X;
        AY = E2Y;
    } else {
        return;  // the arc does not continue the outline
    }
    // The record is changed only from here on, so an arc that is refused leaves the outline as it
    // was. It must become an arc before the far end is appended: AppendOutlineVertex then cannot
    // merge that vertex into a straight run and adds a new record.
    L.Kind = PolySegmentArc;
    L.Cx = CX;
    L.Cy = CY;
    L.R = R;
    L.StartAngle = Start;
    L.EndAngle = End;
    AppendOutlineVertex(Outline, AX, AY);
}

// ---------------------------------------------------------------- cleaning and offsetting

void RemoveDuplicateVertices(std::span<TPolySegment> Segs, Integer& N) { RemoveDuplicates(Segs, N, nullptr); }

// Moves each edge sideways by its own distance, then rebuilds every corner where the moved
// neighbours meet. Counts, distances and arc angles are checked before any record changes. If a
// corner cannot be rebuilt later, the exception leaves the outline unpushed but already rid of its
// edges without length.
void PushPolySegments(std::span<TPolySegment> Segs, Integer& N, std::span<const Coord> Distances, bool LeftSide) {
    CheckCount(Segs.size(), N);
    const bool AllZero = IsAllZero(Distances);
    if (!AllZero && Distances.size() < static_cast<std::size_t>(N))
        throw EPolySegmentError("Too few push distances for the outline's edges");
    for (Integer K = 0; K < N; ++K)
        if (IsArc(Segs[K])) CheckArcAngles(Segs[K]);

    // Distances belong to the edges as passed in, so the old indices are needed after the removal.
    // If edge 1 of four is dropped, Kept is 0, 2, 3 and the new edge 1 uses Distances[2].
    std::vector<Integer> Kept;
    Kept.reserve(static_cast<std::size_t>(N));
    RemoveDuplicates(Segs, N, &Kept);
    if (AllZero || N == 0) return;

    // Arc tells which of Line and Circle is filled in. AtStart is recorded from the unmoved
    // vertex, because the direction of travel must not be judged again after the radius has
    // changed.
    struct TMovedEdge {
        bool Arc = false;
        bool AtStart = false;  // arc entered at its start point
        TRealSegment Line;
        TRealArc Circle;
    };
    std::vector<TMovedEdge> Edges(static_cast<std::size_t>(N));
    for (Integer K = 0; K < N; ++K) {
        const TPolySegment& S = Segs[K];
        const double D = Distances[static_cast<std::size_t>(Kept[static_cast<std::size_t>(K)])];
        TMovedEdge& E = Edges[static_cast<std::size_t>(K)];
        if (IsArc(S)) {
            E.Arc = true;
            E.AtStart = EnteredAtStart(S);
            // Running counter-clockwise the centre lies to the left: a left move shrinks.
            const bool Shrinks = E.AtStart == LeftSide;
            E.Circle = PolyArcToRealArc(S);
            // For a radius of 100 and a distance of 10, a left move gives 90 when running
            // counter-clockwise and 110 when running clockwise. The end points were computed for
            // the old radius and so have to be computed again.
            E.Circle.R = S.R + (Shrinks ? -D : D);
            ComputeArcEndPoints(E.Circle);
        } else {
            E.Line = PolyEdgeToRealSegment(S, Segs[K + 1]);
            OffsetSegment(E.Line.X1, E.Line.Y1, E.Line.X2, E.Line.Y2, D, LeftSide);
        }
    }

    // Corners are collected in a copy, because the old vertices in Segs still serve as reference
    // points and must survive an exception. The radii are rounded here, while the corner search
    // uses the unrounded ones.
    std::vector<TPolySegment> Copy(Segs.begin(), Segs.begin() + N);
    for (Integer K = 0; K < N; ++K)
        if (Edges[static_cast<std::size_t>(K)].Arc)
            Copy[static_cast<std::size_t>(K)].R = RoundToInt(Edges[static_cast<std::size_t>(K)].Circle.R);

    if (N == 1) {
        // A single arc closing on itself (a circle): only its radius and vertex move.
        TPolySegment& S = Copy[0];
        const TPoint V = ArcPointAt(S, Edges[0].AtStart ? S.StartAngle : S.EndAngle);
        S.Vx = V.X;
        S.Vy = V.Y;
    } else {
        for (Integer J = 0; J < N; ++J) {
            // Vertex B lies between edge J and the edge after it; the last edge wraps round to
            // vertex 0, so each vertex is rebuilt once.
            const Integer B = (J + 1) % N;
            const TMovedEdge& EA = Edges[static_cast<std::size_t>(J)];
            const TMovedEdge& EB = Edges[static_cast<std::size_t>(B)];
            // Starts as the old vertex, so that of two possible meeting points the one nearest to
            // the old corner is taken. For two lines it is simply replaced: edges moved to y = -2
            // and x = 12 meet at (12,-2).
            TRealPoint P{static_cast<double>(Segs[B].Vx), static_cast<double>(Segs[B].Vy)};
            if (!EA.Arc && !EB.Arc) {
                TRealPoint Q;
                // Parallel neighbours have no meeting point: the next edge's moved start.
                if (MeetingPointOfLines(EA.Line, EB.Line, Q))
                    P = Q;
                else
                    P = {EB.Line.X1, EB.Line.Y1};
            } else if (!EA.Arc) {
                if (LineArcNearestIntersection(EA.Line, EB.Circle, P) == 0) throw EPolySegmentError(PushedTooHard);
            } else if (!EB.Arc) {
                if (LineArcNearestIntersection(EB.Line, EA.Circle, P) == 0) throw EPolySegmentError(PushedTooHard);
            } else {
                // The answer is not used: if the two circles yield no point, P is still the old
                // vertex and the corner stays there.
                ArcArcNearestIntersection(EA.Circle, EB.Circle, P);
            }
            TPolySegment& VB = Copy[static_cast<std::size_t>(B)];
            VB.Vx = RoundToInt(P.X);
            VB.Vy = RoundToInt(P.Y);
            if (EB.Arc) {
                // The angle is taken from the rounded vertex, so that arc and vertex agree. The
                // vertex is where edge EB is entered, which is its start angle when it runs
                // counter-clockwise and its end angle otherwise. For the arc arriving here, EA,
                // the opposite end is set.
                const double A = AngleOfPoint(VB.Vx, VB.Vy, VB.Cx, VB.Cy);
                (EB.AtStart ? VB.StartAngle : VB.EndAngle) = A;
            }
            if (EA.Arc) {
                TPolySegment& VA = Copy[static_cast<std::size_t>(J)];
                const double A = AngleOfPoint(VB.Vx, VB.Vy, VA.Cx, VA.Cy);
                (EA.AtStart ? VA.EndAngle : VA.StartAngle) = A;
            }
        }
    }
    // Written back once all corners are known; the closing record then has to follow the moved
    // first vertex.
    std::copy(Copy.begin(), Copy.end(), Segs.begin());
    Segs[N] = Segs[0];
    Segs[N].Kind = PolySegmentLine;
}

// A positive distance moves the edges outwards and a negative one inwards, whichever way the
// outline runs. The interior is on the left of a counter-clockwise outline, so growing it means
// moving right, and the reverse holds for a clockwise one. A single circle and a distance of 0 are
// left unchanged.
void OffsetPolySegments(std::span<TPolySegment> Segs, Integer& N, Coord Distance) {
    CheckCount(Segs.size(), N);
    if (Distance == 0 || N <= 1) return;
    TPointArray Points;
    // The points, at most about 4 degrees apart in intent, serve to find the orientation; the push
    // itself works on the true arcs.
    PolySegmentsToPoints(Segs, N, Points, 4);
    const Integer Orientation = PolygonOrientation(Points);
    const bool LeftSide = Orientation == 1 ? Distance < 0 : Orientation == -1 ? Distance >= 0 : false;
    // The smallest 32-bit value has no positive counterpart, so it is replaced before the sign is
    // turned.
    const Coord D = Distance == INT32_MIN ? MaxRoundedInt : (Distance < 0 ? -Distance : Distance);
    const TCoordArray Distances(static_cast<std::size_t>(N), D);
    PushPolySegments(Segs, N, Distances, LeftSide);
}

}  // namespace trazelle
