/*
 * Builds plain shape records for lines, rectangles, circles, arcs, rounded and rotated rectangles,
 * and answers whether two of them touch. The makers store a bounding box with the measures, and
 * ShapesIntersect compares the boxes first, orders the pair by kind and hands it to one pair test.
 * Several pair tests take quick exits that hold only once the boxes overlap, so that order matters
 * to direct callers too. Composite shapes are split into rectangles and discs, which go back
 * through the simpler tests. No state is kept between calls.
 */
#include "geometry/plane/PrimShape.h"

#include <cmath>
#include <utility>

namespace trazelle {

namespace {

// Added to reaches and ranges so that contact lost to floating-point rounding still counts as
// touching. Where two half-widths are summed it may go in twice, once for each shape.
constexpr double Tol = GeometryTolerance;

// Layer numbers used by the layer rule, equal to the model's TLayer values (the model's layer
// type sits above the plane geometry).
constexpr Byte FirstSignalLayer = 1;  // TopLayer
constexpr Byte LastSignalLayer = 32;  // BottomLayer
constexpr Byte KeepOutLayer = 56;
constexpr Byte MultiLayer = 74;

// Both bounds count as inside. Lo must not exceed Hi or nothing matches, which is why callers with
// unordered ends pass them through MinReal and MaxReal.
bool InRange(double V, double Lo, double Hi) { return Lo <= V && V <= Hi; }

// Holds only while the signal layers form one unbroken run of numbers.
bool IsSignalLayer(Byte L) { return L >= FirstSignalLayer && L <= LastSignalLayer; }
bool IsKeepOutOrMulti(Byte L) { return L == KeepOutLayer || L == MultiLayer; }

// Position of a kind in the order in which pairs are put; -1 for kinds that make no shape.
int KindRank(Byte Kind) {
    // ShapesIntersect puts the lower rank first, so its switch covers each mixed pair in one order
    // only. A new kind needs a rank here and a case for its pairing with each other kind.
    switch (Kind) {
        case ShapeKind::Circle: return 0;
        case ShapeKind::Round: return 1;
        case ShapeKind::Rectangular: return 2;
        case ShapeKind::Arc: return 3;
        case ShapeKind::RoundRect: return 4;
        case ShapeKind::RotatedRect: return 5;
        default: return -1;
    }
}

// The gate in front of the pair tests. It reads only the stored box, so a shape changed after it
// was made needs its box changed along with it, as InflateShape does.
bool BoxesOverlap(const TPrimShape& A, const TPrimShape& B) {
    return RealBoxesOverlap(A.BoxX1, A.BoxY1, A.BoxX2, A.BoxY2, B.BoxX1, B.BoxY1, B.BoxX2, B.BoxY2);
}

// Walks round the rectangle, so neighbours in the array share a side. For a rounded rectangle
// these are the centres of the corner discs, since X1 to Y2 leave out the corner radius.
std::array<TRealPoint, 4> RectCorners(const TPrimShape& R) {
    return {TRealPoint{R.X1, R.Y1}, TRealPoint{R.X1, R.Y2}, TRealPoint{R.X2, R.Y2}, TRealPoint{R.X2, R.Y1}};
}

// Left, top, right and bottom side of an axis-aligned rectangle.
std::array<TRealSegment, 4> RectEdges(const TPrimShape& R) {
    return {TRealSegment{R.X1, R.Y1, R.X1, R.Y2}, TRealSegment{R.X1, R.Y2, R.X2, R.Y2},
            TRealSegment{R.X2, R.Y2, R.X2, R.Y1}, TRealSegment{R.X2, R.Y1, R.X1, R.Y1}};
}

// The corners keep the order in which they were stored. QuadEdges joins each one to the next, so
// corners given crosswise would turn two of the sides into diagonals.
std::array<TRealPoint, 4> QuadCorners(const TPrimShape& Q) {
    return {TRealPoint{Q.X1, Q.Y1}, TRealPoint{Q.X2, Q.Y2}, TRealPoint{Q.X3, Q.Y3}, TRealPoint{Q.X4, Q.Y4}};
}

// P1P2, P2P3, P3P4, P4P1.
std::array<TRealSegment, 4> QuadEdges(const TPrimShape& Q) {
    return {TRealSegment{Q.X1, Q.Y1, Q.X2, Q.Y2}, TRealSegment{Q.X2, Q.Y2, Q.X3, Q.Y3},
            TRealSegment{Q.X3, Q.Y3, Q.X4, Q.Y4}, TRealSegment{Q.X4, Q.Y4, Q.X1, Q.Y1}};
}

// Distance to the segment itself and not to its endless line: beyond an end, the end point counts.
double SegDistance(double PX, double PY, const TRealSegment& S) {
    return PointToSegmentDistance(PX, PY, S.X1, S.Y1, S.X2, S.Y2);
}

// The pieces of a rounded rectangle: its rectangle widened by the corner radius along X and
// along Y, and the discs at the four corners.
TPrimShape WidenedAlongX(const TPrimShape& RR) {
    // A core of 0..100 by 0..50 with radius 10 gives -10..110 by 0..50 here and 0..100 by -10..60
    // along Y. Together they cover all but the four rounded corners, which the discs fill.
    return MakeRectShape(RR.Layer, RR.X1 - RR.Radius, RR.Y1, RR.X2 + RR.Radius, RR.Y2);
}
TPrimShape WidenedAlongY(const TPrimShape& RR) {
    return MakeRectShape(RR.Layer, RR.X1, RR.Y1 - RR.Radius, RR.X2, RR.Y2 + RR.Radius);
}
// The discs are centred on the corners of the unwidened rectangle, so each reaches exactly as far
// out as the two widened rectangles do.
std::array<TPrimShape, 4> CornerDiscs(const TPrimShape& RR) {
    std::array<TPrimShape, 4> Discs;
    const auto Corners = RectCorners(RR);
    for (int I = 0; I < 4; ++I) Discs[I] = MakeCircleShape(RR.Layer, Corners[I].X, Corners[I].Y, RR.Radius);
    return Discs;
}

// A disc as the arc of radius R/2 and half-width R/2 all round its centre.
TPrimShape DiscAsArc(const TPrimShape& C) {
    // With radius 50 the centreline runs at 25 and the half-width is 25, so the band reaches from
    // 0 to 50 and covers the whole disc. This lets ArcsTouch serve for circles against arcs.
    return MakeArcShape(C.Layer, C.X1, C.Y1, C.Radius / 2, 0, 360, C.Radius / 2);
}

// An arc shape ends in half discs of its half-width. PointInArcBand and SegmentCrossesArcBand stop
// at the end angles, so contact with the round ends has to be tested here.
bool ArcEndCapsMeetSegment(const TRealArc& Arc, double HalfWidth, const TRealSegment& Seg) {
    return SegmentMeetsCircle({Arc.StartX, Arc.StartY, HalfWidth}, Seg) ||
           SegmentMeetsCircle({Arc.EndX, Arc.EndY, HalfWidth}, Seg);
}

// The sub-tests on the pieces of a composite shape start with the piece's own box test.
bool PieceTouches(const TPrimShape& Piece, const TPrimShape& Other,
                  bool (*Test)(const TPrimShape&, const TPrimShape&)) {
    // The box of the whole shape is larger than that of a piece, so its overlap says nothing about
    // this piece. Without the check here, a test such as CircleTouchesRect would accept a far
    // piece merely because the centre lies in its X or Y span.
    return BoxesOverlap(Piece, Other) && Test(Piece, Other);
}

}  // namespace

// ---------------------------------------------------------------- makers

TPrimShape MakeLineShape(Byte Layer, double X1, double Y1, double X2, double Y2, double HalfWidth) {
    // The end points are kept in the order given and only the box is sorted. Tests that need X1 <=
    // X2 have to order the ends themselves.
    TPrimShape S;
    S.Kind = ShapeKind::Round;
    S.Layer = Layer;
    S.Radius = HalfWidth;
    S.X1 = X1, S.Y1 = Y1, S.X2 = X2, S.Y2 = Y2;
    S.BoxX1 = MinReal(X1, X2) - HalfWidth;
    S.BoxY1 = MinReal(Y1, Y2) - HalfWidth;
    S.BoxX2 = MaxReal(X1, X2) + HalfWidth;
    S.BoxY2 = MaxReal(Y1, Y2) + HalfWidth;
    return S;
}

TPrimShape MakeRectShape(Byte Layer, double X1, double Y1, double X2, double Y2) {
    TPrimShape S;
    S.Kind = ShapeKind::Rectangular;
    S.Layer = Layer;
    // Sorting here lets the tests use X1..X2 and Y1..Y2 directly as ranges, and lets callers pass
    // any two opposite corners.
    S.X1 = MinReal(X1, X2), S.Y1 = MinReal(Y1, Y2), S.X2 = MaxReal(X1, X2), S.Y2 = MaxReal(Y1, Y2);
    S.BoxX1 = S.X1, S.BoxY1 = S.Y1, S.BoxX2 = S.X2, S.BoxY2 = S.Y2;
    return S;
}

TPrimShape MakeCircleShape(Byte Layer, double CX, double CY, double Radius) {
    TPrimShape S;
    S.Kind = ShapeKind::Circle;
    S.Layer = Layer;
    S.Radius = Radius;
    S.X1 = CX, S.Y1 = CY;
    S.BoxX1 = CX - Radius, S.BoxY1 = CY - Radius, S.BoxX2 = CX + Radius, S.BoxY2 = CY + Radius;
    return S;
}

TPrimShape MakeArcShape(Byte Layer, double CX, double CY, double Radius, double StartAngle, double EndAngle,
                        double HalfWidth) {
    TPrimShape S;
    S.Kind = ShapeKind::Arc;
    S.Layer = Layer;
    S.Radius = Radius;
    S.ArcHalfWidth = HalfWidth;
    // For an arc, X2 and Y2 hold the start and end angle and not a point. Code that shifts or
    // grows coordinates must therefore branch on Kind first.
    S.X1 = CX, S.Y1 = CY, S.X2 = StartAngle, S.Y2 = EndAngle;
    // The box is that of the full circle whatever the angles: radius 100 with half-width 10
    // reaches 110 each way even for a short arc. ArcsTouch works out a tighter box before its
    // exact tests.
    const double Reach = Radius + HalfWidth;
    S.BoxX1 = CX - Reach, S.BoxY1 = CY - Reach, S.BoxX2 = CX + Reach, S.BoxY2 = CY + Reach;
    return S;
}

TPrimShape MakeRoundRectShape(Byte Layer, double X1, double Y1, double X2, double Y2, double CornerRadius) {
    TPrimShape S = MakeRectShape(Layer, X1, Y1, X2, Y2);
    S.Kind = ShapeKind::RoundRect;
    S.Radius = CornerRadius;
    // Only the box takes in the corner radius. X1 to Y2 stay the inner rectangle, from which the
    // widened rectangles and corner discs are derived.
    S.BoxX1 -= CornerRadius, S.BoxY1 -= CornerRadius;
    S.BoxX2 += CornerRadius, S.BoxY2 += CornerRadius;
    return S;
}

TPrimShape MakeRotatedRectShape(Byte Layer, const std::array<TRealPoint, 4>& C) {
    TPrimShape S;
    S.Kind = ShapeKind::RotatedRect;
    S.Layer = Layer;
    S.X1 = C[0].X, S.Y1 = C[0].Y, S.X2 = C[1].X, S.Y2 = C[1].Y;
    S.X3 = C[2].X, S.Y3 = C[2].Y, S.X4 = C[3].X, S.Y4 = C[3].Y;
    // Starting from the first corner, not from zero, keeps the origin out of the box when the
    // rectangle lies far from it.
    S.BoxX1 = S.BoxX2 = C[0].X;
    S.BoxY1 = S.BoxY2 = C[0].Y;
    for (const TRealPoint& P : C) {
        S.BoxX1 = MinReal(S.BoxX1, P.X), S.BoxY1 = MinReal(S.BoxY1, P.Y);
        S.BoxX2 = MaxReal(S.BoxX2, P.X), S.BoxY2 = MaxReal(S.BoxY2, P.Y);
    }
    return S;
}

// ---------------------------------------------------------------- shared helpers

bool SegmentsCross(const TRealSegment& S1, const TRealSegment& S2) {
    // Cheap rejection on each axis before the intersection is computed. The comparisons are
    // strict, so segments whose ranges share just one value go on to the exact test.
    if (MaxReal(S1.X1, S1.X2) < MinReal(S2.X1, S2.X2) || MaxReal(S2.X1, S2.X2) < MinReal(S1.X1, S1.X2)) return false;
    if (MaxReal(S1.Y1, S1.Y2) < MinReal(S2.Y1, S2.Y2) || MaxReal(S2.Y1, S2.Y2) < MinReal(S1.Y1, S1.Y2)) return false;
    TRealPoint P;
    return IntersectSegments(S1, S2, true, P);
}

bool SegmentMeetsCircle(const TRealCircle& Circle, const TRealSegment& Seg) {
    TRealPoint P1, P2;
    // One common point is enough, so a segment that only grazes the circle counts. The points
    // themselves are dropped.
    return LineCircleIntersection(Circle, Seg, true, P1, P2) > 0;
}

bool PointInArcBand(double PX, double PY, double CX, double CY, double R, double HalfWidth, double StartAngle,
                    double EndAngle) {
    // With R 100 and half-width 10, distances from 90 to 110 pass, widened by Tol. The angle is
    // checked after that, so the round ends beyond the two angles are not part of this band.
    if (std::fabs(RealDistance(PX, PY, CX, CY) - R) > HalfWidth + Tol) return false;
    return IsAngleInArc(NormalizedAngle(StartAngle), NormalizedAngle(EndAngle), AngleOfPoint(PX, PY, CX, CY));
}

bool SegmentCrossesArcBand(const TRealArc& Arc, double HalfWidth, const TRealSegment& Seg) {
    TRealPoint P1, P2;
    // The band is bounded by two arcs with the same centre and angles, R - HalfWidth and R +
    // HalfWidth. Crossing either one is contact. A segment lying wholly between them crosses
    // neither, so callers need a further test for that case.
    TRealArc Edge = Arc;
    Edge.R = Arc.R - HalfWidth;
    if (ArcSegmentIntersection(Edge, Seg, P1, P2) > 0) return true;
    Edge.R = Arc.R + HalfWidth;
    return ArcSegmentIntersection(Edge, Seg, P1, P2) > 0;
}

void ArcShapeToArc(const TPrimShape& Shape, TRealArc& Arc, TRealRect& Box) {
    // Unpacks the record, whose X2 and Y2 carry the angles. Callers read the end points StartX to
    // EndY afterwards, and ArcBoundingRect is the only step here that is handed Arc, so it must
    // run before they are used.
    Arc = TRealArc{};
    Arc.CX = Shape.X1;
    Arc.CY = Shape.Y1;
    Arc.R = Shape.Radius;
    Arc.StartAngle = Shape.X2;
    Arc.EndAngle = Shape.Y2;
    Box = ArcBoundingRect(Arc);
    const double W = Shape.ArcHalfWidth;
    // The bounding rectangle is that of the centreline. Widening it by the half-width makes it
    // hold the outer edge and the round ends as well.
    Box = {Box.X1 - W, Box.Y1 - W, Box.X2 + W, Box.Y2 + W};
}

bool PointNearArcCentreline(const TRealArc& Arc, double PX, double PY, double Dist) {
    const double Angle = AngleOfPoint(PX, PY, Arc.CX, Arc.CY);
    if (!IsAngleInArc(NormalizedAngle(Arc.StartAngle), NormalizedAngle(Arc.EndAngle), Angle)) return false;
    // The nearest point of the centreline lies at the same angle as the point itself, so the
    // distance is measured there. Points outside the angle range were refused above, and contact
    // past the ends is left to the caller's other tests.
    const TRealPoint OnCircle = PointOnCircleAtAngle(Arc.CX, Arc.CY, Angle, Arc.R);
    return RealDistance(PX, PY, OnCircle.X, OnCircle.Y) <= Dist + Tol;
}

bool PointInRotatedRect(const TPrimShape& Q, double QX, double QY, double Slack) {
    // A point inside is no further from a side than the length of the sides that lead to it. For
    // corners (0,0), (10,0), (10,4), (0,4), the point (12,2) lies 12 from the side P4P1, more than
    // the 10 of P1P2, and is outside. The corners must form a rectangle for this to hold, and
    // Slack lengthens both limits.
    const auto E = QuadEdges(Q);
    const double Side12 = RealDistance(Q.X1, Q.Y1, Q.X2, Q.Y2) + Slack;
    const double Side23 = RealDistance(Q.X2, Q.Y2, Q.X3, Q.Y3) + Slack;
    return SegDistance(QX, QY, E[1]) <= Side12 && SegDistance(QX, QY, E[3]) <= Side12 &&
           SegDistance(QX, QY, E[0]) <= Side23 && SegDistance(QX, QY, E[2]) <= Side23;
}

// ---------------------------------------------------------------- pair tests

bool CirclesTouch(const TPrimShape& A, const TPrimShape& B) {
    // Aligned centres: the box test has decided already.
    if (A.X1 == B.X1 || A.Y1 == B.Y1) return true;
    // Centres (0,0) and (30,40) lie 50 apart, so radii 20 and 25 are compared as 50 against 45
    // plus Tol, although their boxes overlap.
    return RealDistance(A.X1, A.Y1, B.X1, B.Y1) < A.Radius + B.Radius + Tol;
}

bool LinesTouch(const TPrimShape& LA, const TPrimShape& LB) {
    TRealSegment A{LA.X1, LA.Y1, LA.X2, LA.Y2}, B{LB.X1, LB.Y1, LB.X2, LB.Y2};
    // The ends are put in order of X on local copies. The crossing test for slanted lines further
    // down reads A.X1..A.X2 and B.X1..B.X2 as ranges and would fail for a line stored right to
    // left.
    if (A.X1 > A.X2) std::swap(A.X1, A.X2), std::swap(A.Y1, A.Y2);
    if (B.X1 > B.X2) std::swap(B.X1, B.X2), std::swap(B.Y1, B.Y2);
    if ((A.X1 == B.X1 && A.Y1 == B.Y1) || (A.X1 == B.X2 && A.Y1 == B.Y2) || (A.X2 == B.X1 && A.Y2 == B.Y1) ||
        (A.X2 == B.X2 && A.Y2 == B.Y2))
        return true;
    const bool AVert = A.X1 == A.X2, BVert = B.X1 == B.X2;
    const bool AHorz = A.Y1 == A.Y2, BHorz = B.Y1 == B.Y2;
    // Parallel axis lines: on one line the box test has bounded the rest; side by side they
    // touch when their spans overlap.
    auto SpansOverlap = [](double A1, double A2, double B1, double B2) {
        const double ALo = MinReal(A1, A2), AHi = MaxReal(A1, A2);
        const double BLo = MinReal(B1, B2), BHi = MaxReal(B1, B2);
        return InRange(A1, BLo, BHi) || InRange(A2, BLo, BHi) || InRange(B1, ALo, AHi) || InRange(B2, ALo, AHi);
    };
    if (AVert && BVert) {
        if (A.X1 == B.X1) return true;
        if (SpansOverlap(A.Y1, A.Y2, B.Y1, B.Y2)) return true;
    } else if (AHorz && BHorz) {
        if (A.Y1 == B.Y1) return true;
        if (SpansOverlap(A.X1, A.X2, B.X1, B.X2)) return true;
    }
    const double D = (LA.Radius + Tol) + (LB.Radius + Tol);
    const TRealPoint AEnds[2] = {{A.X1, A.Y1}, {A.X2, A.Y2}};
    const TRealPoint BEnds[2] = {{B.X1, B.Y1}, {B.X2, B.Y2}};
    for (const TRealPoint& PA : AEnds)
        for (const TRealPoint& PB : BEnds)
            if (RealDistance(PA, PB) <= D) return true;
    // Two segments that don't cross are closest at an end of one of them. These end tests
    // therefore settle every case except a true crossing in the middle of both.
    for (const TRealPoint& PA : AEnds)
        if (SegDistance(PA.X, PA.Y, B) <= D) return true;
    for (const TRealPoint& PB : BEnds)
        if (SegDistance(PB.X, PB.Y, A) <= D) return true;
    // Otherwise the centre lines must cross.
    if (!AVert && !BVert) {
        // Equates the two line equations. For (0,0)-(10,10) and (0,10)-(10,0) the slopes are 1 and
        // -1 and X is (10 - 0) / 2 = 5, inside both ranges. Neither line is vertical here, so the
        // slopes exist, and equal slopes leave before the division by MA - MB.
        const double MA = (A.Y2 - A.Y1) / (A.X2 - A.X1);
        const double MB = (B.Y2 - B.Y1) / (B.X2 - B.X1);
        if (MA == MB) return false;
        const double X = (B.Y1 - A.Y1 - B.X1 * MB + A.X1 * MA) / (MA - MB);
        return A.X1 <= X + Tol && X - Tol <= A.X2 && B.X1 <= X + Tol && X - Tol <= B.X2;
    }
    // This exit also guards the division below: past it exactly one line is vertical, so O has two
    // different X values.
    if (AVert && BVert) return false;
    const TRealSegment& V = AVert ? A : B;
    const TRealSegment& O = AVert ? B : A;
    // The height of the other line at the X of the vertical one, to be compared with the Y ranges
    // of both.
    const double Y = O.Y1 + (O.Y2 - O.Y1) / (O.X2 - O.X1) * (V.X1 - O.X1);
    return InRange(Y, MinReal(V.Y1, V.Y2) - Tol, MaxReal(V.Y1, V.Y2) + Tol) &&
           InRange(Y, MinReal(O.Y1, O.Y2) - Tol, MaxReal(O.Y1, O.Y2) + Tol);
}

bool ArcsTouch(const TPrimShape& SA, const TPrimShape& SB) {
    TRealArc A, B;
    TRealRect BoxA, BoxB;
    ArcShapeToArc(SA, A, BoxA);
    ArcShapeToArc(SB, B, BoxB);
    // The same box tolerance as every other shape test: arcs whose boxes overlap by less
    // than 100, or lie up to 100 apart, go on to the exact tests.
    if (!RealBoxesOverlap(BoxA.X1, BoxA.Y1, BoxA.X2, BoxA.Y2, BoxB.X1, BoxB.Y1, BoxB.X2, BoxB.Y2)) return false;
    const TRealPoint AEnds[2] = {{A.StartX, A.StartY}, {A.EndX, A.EndY}};
    const TRealPoint BEnds[2] = {{B.StartX, B.StartY}, {B.EndX, B.EndY}};
    for (const TRealPoint& PA : AEnds)
        for (const TRealPoint& PB : BEnds)
            if (PA.X == PB.X && PA.Y == PB.Y) return true;
    const double WA = SA.ArcHalfWidth, WB = SB.ArcHalfWidth;
    const double D = WA + WB + Tol;
    for (const TRealPoint& PA : AEnds)
        for (const TRealPoint& PB : BEnds)
            if (RealDistance(PA, PB) <= D) return true;
    TRealArc EA = A, EB = B;
    TRealPoint P1, P2;
    // Contact of two bands shows as a crossing of an inner or outer edge of one with an inner or
    // outer edge of the other, hence four combinations. The boxes passed on are the widened ones,
    // which hold both edges of their arc.
    for (const double RA : {A.R - WA, A.R + WA}) {
        EA.R = RA;
        for (const double RB : {B.R - WB, B.R + WB}) {
            EB.R = RB;
            if (ArcArcIntersection(EA, EB, BoxA, BoxB, P1, P2) > 0) return true;
        }
    }
    // Catches an arc that lies along or inside the other's band without its edges crossing. D
    // joins both half-widths, so the end's round cap is measured against the full band.
    for (const TRealPoint& PB : BEnds)
        if (PointNearArcCentreline(A, PB.X, PB.Y, D)) return true;
    for (const TRealPoint& PA : AEnds)
        if (PointNearArcCentreline(B, PA.X, PA.Y, D)) return true;
    return false;
}

bool CircleTouchesLine(const TPrimShape& C, const TPrimShape& L) {
    const double CX = C.X1, CY = C.Y1;
    if ((CX == L.X1 && CY == L.Y1) || (CX == L.X2 && CY == L.Y2)) return true;
    // Two round shapes touch when the centre comes within the sum of both radii of the line's
    // centreline.
    const double Reach = (C.Radius + Tol) + (L.Radius + Tol);
    if (L.X1 == L.X2 && std::fabs(L.X1 - CX) <= Reach &&
        InRange(CY, MinReal(L.Y1, L.Y2) - Tol, MaxReal(L.Y1, L.Y2) + Tol))
        return true;
    if (L.Y1 == L.Y2 && std::fabs(L.Y1 - CY) <= Reach &&
        InRange(CX, MinReal(L.X1, L.X2) - Tol, MaxReal(L.X1, L.X2) + Tol))
        return true;
    return PointToSegmentDistance(CX, CY, L.X1, L.Y1, L.X2, L.Y2) <= Reach;
}

bool CircleTouchesRect(const TPrimShape& C, const TPrimShape& R) {
    // With the centre in the X or Y span of the rectangle, the nearest point lies straight across
    // on a side, and there the box overlap is already the answer. Otherwise the nearest point is a
    // corner.
    if (InRange(C.X1, R.X1, R.X2) || InRange(C.Y1, R.Y1, R.Y2)) return true;
    for (const TRealPoint& P : RectCorners(R))
        if (RealDistance(P.X, P.Y, C.X1, C.Y1) < C.Radius + Tol) return true;
    return false;
}

// ArcsTouch is given the disc as a full-turn arc, so any change to the arc test also changes
// circles against arcs and the line caps in LineTouchesArc.
bool CircleTouchesArc(const TPrimShape& C, const TPrimShape& A) { return ArcsTouch(DiscAsArc(C), A); }

bool CircleTouchesRoundedRect(const TPrimShape& C, const TPrimShape& RR) {
    // Beside the straight part of a side the box test has decided.
    if (InRange(C.X1, RR.X1, RR.X2) || InRange(C.Y1, RR.Y1, RR.Y2)) return true;
    // Only the corner regions are left, where the outline is a disc round the inner corner. The
    // test becomes circle against circle with both radii.
    for (const TRealPoint& P : RectCorners(RR))
        if (RealDistance(P.X, P.Y, C.X1, C.Y1) < RR.Radius + C.Radius + Tol) return true;
    return false;
}

bool CircleTouchesRotatedRect(const TPrimShape& C, const TPrimShape& Q) {
    // A disc that stays clear of all four sides is either wholly inside or wholly outside, so its
    // centre alone decides afterwards.
    for (const TRealSegment& E : QuadEdges(Q))
        if (SegDistance(C.X1, C.Y1, E) <= C.Radius + Tol) return true;
    return PointInRotatedRect(Q, C.X1, C.Y1);
}

bool LineTouchesRect(const TPrimShape& L, const TPrimShape& R) {
    const TRealPoint Ends[2] = {{L.X1, L.Y1}, {L.X2, L.Y2}};
    // For an axis-parallel line the box test has settled one axis, so a position within the
    // rectangle's range on the other axis is enough. A line running past both ends of the
    // rectangle beside a side isn't caught here and falls to the corner distances below.
    if (L.Y1 == L.Y2) {
        for (const TRealPoint& P : Ends)
            if (InRange(P.X, R.X1 - Tol, R.X2 + Tol)) return true;
        if (InRange(L.Y1, R.Y1 - Tol, R.Y2 + Tol)) return true;
    } else if (L.X1 == L.X2) {
        for (const TRealPoint& P : Ends)
            if (InRange(P.Y, R.Y1 - Tol, R.Y2 + Tol)) return true;
        if (InRange(L.X1, R.X1, R.X2)) return true;
    }
    for (const TRealPoint& P : Ends)
        if (InRange(P.X, R.X1 - Tol, R.X2 + Tol) && InRange(P.Y, R.Y1 - Tol, R.Y2 + Tol)) return true;
    const double Reach = L.Radius + Tol;
    const auto Corners = RectCorners(R);
    for (const TRealPoint& C : Corners)
        for (const TRealPoint& P : Ends)
            if (RealDistance(C, P) < Reach) return true;
    const TRealSegment Centre{L.X1, L.Y1, L.X2, L.Y2};
    for (const TRealPoint& C : Corners)
        if (SegDistance(C.X, C.Y, Centre) <= Reach) return true;
    const auto Edges = RectEdges(R);
    for (const TRealSegment& E : Edges)
        for (const TRealPoint& P : Ends)
            if (SegDistance(P.X, P.Y, E) <= Reach) return true;
    TRealPoint X;
    // A long line can pass straight through with both ends and all corners out of reach. Only the
    // crossing of its centre line with a side shows that.
    for (const TRealSegment& E : Edges)
        if (IntersectSegments(Centre, E, true, X)) return true;
    return false;
}

bool LineTouchesArc(const TPrimShape& L, const TPrimShape& A) {
    const double WL = L.Radius;
    // The line is taken apart into its two round ends, tested as discs, and the straight body
    // between them.
    if (CircleTouchesArc(MakeCircleShape(L.Layer, L.X1, L.Y1, WL), A) ||
        CircleTouchesArc(MakeCircleShape(L.Layer, L.X2, L.Y2, WL), A))
        return true;
    // The body of an axis-parallel line is an upright rectangle, so the rectangle test finishes
    // the job. MakeRectShape sorts the corners, so the direction of the line doesn't matter.
    if (L.X1 == L.X2) return RectTouchesArc(MakeRectShape(L.Layer, L.X1 - WL, L.Y1, L.X1 + WL, L.Y2), A);
    if (L.Y1 == L.Y2) return RectTouchesArc(MakeRectShape(L.Layer, L.X1, L.Y1 - WL, L.X2, L.Y1 + WL), A);
    TRealArc Arc;
    TRealRect Box;
    ArcShapeToArc(A, Arc, Box);
    // A slanted body is tested by its two long sides, the centre line moved by the half-width to
    // the left and to the right.
    for (const bool Left : {true, false}) {
        TRealSegment Side{L.X1, L.Y1, L.X2, L.Y2};
        OffsetSegment(Side.X1, Side.Y1, Side.X2, Side.Y2, WL, Left);
        if (SegmentCrossesArcBand(Arc, A.ArcHalfWidth, Side)) return true;
    }
    // An arc that starts or ends within the body may cross neither long side. Its end points are
    // therefore measured against the centre line with both half-widths.
    const double Dist = WL + A.ArcHalfWidth;
    return PointNearSegment(Arc.StartX, Arc.StartY, L.X1, L.Y1, L.X2, L.Y2, Dist) ||
           PointNearSegment(Arc.EndX, Arc.EndY, L.X1, L.Y1, L.X2, L.Y2, Dist);
}

bool LineTouchesRoundedRect(const TPrimShape& L, const TPrimShape& RR) {
    // LineTouchesRect takes the line first while PieceTouches passes the piece first, so the
    // lambda turns the arguments round.
    if (PieceTouches(WidenedAlongX(RR), L,
                     [](const TPrimShape& R, const TPrimShape& Line) { return LineTouchesRect(Line, R); }) ||
        PieceTouches(WidenedAlongY(RR), L,
                     [](const TPrimShape& R, const TPrimShape& Line) { return LineTouchesRect(Line, R); }))
        return true;
    for (const TPrimShape& Disc : CornerDiscs(RR))
        if (PieceTouches(Disc, L, CircleTouchesLine)) return true;
    return false;
}

bool LineTouchesRotatedRect(const TPrimShape& L, const TPrimShape& Q) {
    const TRealSegment Centre{L.X1, L.Y1, L.X2, L.Y2};
    const auto Edges = QuadEdges(Q);
    for (const TRealSegment& E : Edges)
        if (SegmentsCross(Centre, E)) return true;
    const double Reach = L.Radius + Tol;
    for (const TRealPoint& C : QuadCorners(Q)) {
        if (SegDistance(C.X, C.Y, Centre) > Reach) continue;
        // A corner in reach but beyond both spans of the line is near one of its ends. Such a
        // corner is left to the end distances below.
        if (InRange(C.X, MinReal(L.X1, L.X2), MaxReal(L.X1, L.X2)) ||
            InRange(C.Y, MinReal(L.Y1, L.Y2), MaxReal(L.Y1, L.Y2)))
            return true;
    }
    for (const TRealSegment& E : Edges)
        if (SegDistance(L.X1, L.Y1, E) <= Reach || SegDistance(L.X2, L.Y2, E) <= Reach) return true;
    // With no side crossed or in reach the line is wholly inside or wholly outside, so one end
    // decides.
    return PointInRotatedRect(Q, L.X1, L.Y1);
}

bool RectTouchesArc(const TPrimShape& R, const TPrimShape& A) {
    TRealArc Arc;
    TRealRect Box;
    ArcShapeToArc(A, Arc, Box);
    const TRealRect Rect{R.X1, R.Y1, R.X2, R.Y2};
    // The arc lying within the rectangle: its whole box, or at least its start point, inside.
    if (R.X1 - Tol <= A.BoxX1 && A.BoxX2 <= R.X2 + Tol && R.Y1 - Tol <= A.BoxY1 && A.BoxY2 <= R.Y2 + Tol) return true;
    // One point of the arc is enough, since an arc that starts outside and enters must cross a
    // side, which the edge tests below find.
    if (PointInRealRect(Rect, {Arc.StartX, Arc.StartY})) return true;
    const double W = A.ArcHalfWidth;
    // Also finds a small rectangle lying wholly within the band, whose sides cross neither the
    // inner nor the outer edge.
    for (const TRealPoint& C : RectCorners(R))
        if (PointInArcBand(C.X, C.Y, Arc.CX, Arc.CY, Arc.R, W, Arc.StartAngle, Arc.EndAngle)) return true;
    const auto Edges = RectEdges(R);
    for (const TRealSegment& E : Edges)
        if (SegmentCrossesArcBand(Arc, W, E)) return true;
    for (const TRealSegment& E : Edges)
        if (ArcEndCapsMeetSegment(Arc, W, E)) return true;
    return RealDistance(R.X1, R.Y1, Arc.EndX, Arc.EndY) <= W + Tol ||
           RealDistance(R.X1, R.Y1, Arc.StartX, Arc.StartY) <= W + Tol;
}

bool RectTouchesRoundedRect(const TPrimShape& R, const TPrimShape& RR) {
    // The widened pieces and R are both upright rectangles, so their box test is the complete
    // answer and no pair test follows.
    for (const TPrimShape& Wide : {WidenedAlongX(RR), WidenedAlongY(RR)})
        if (BoxesOverlap(Wide, R)) return true;
    for (const TPrimShape& Disc : CornerDiscs(RR))
        if (PieceTouches(Disc, R, CircleTouchesRect)) return true;
    return false;
}

bool RectTouchesRotatedRect(const TPrimShape& R, const TPrimShape& Q) {
    const auto QE = QuadEdges(Q);
    // If no sides cross, one shape holds the other or they are apart. A single corner of each,
    // tried in the other, tells which.
    for (const TRealSegment& E : RectEdges(R))
        for (const TRealSegment& F : QE)
            if (SegmentsCross(E, F)) return true;
    // One lying wholly inside the other.
    return PointInRotatedRect(Q, R.X1, R.Y1) || PointInRealRect({R.X1, R.Y1, R.X2, R.Y2}, {Q.X1, Q.Y1});
}

bool ArcTouchesRoundedRect(const TPrimShape& A, const TPrimShape& RR) {
    // The rectangles come first and the discs after them. A hit on one piece is a hit on the
    // whole, and the last return needs all six to miss.
    for (const TPrimShape& Wide : {WidenedAlongX(RR), WidenedAlongY(RR)})
        if (PieceTouches(Wide, A, RectTouchesArc)) return true;
    for (const TPrimShape& Disc : CornerDiscs(RR))
        if (PieceTouches(Disc, A, CircleTouchesArc)) return true;
    return false;
}

bool ArcTouchesRotatedRect(const TPrimShape& A, const TPrimShape& Q) {
    TRealArc Arc;
    TRealRect Box;
    ArcShapeToArc(A, Arc, Box);
    const double W = A.ArcHalfWidth;
    const auto Edges = QuadEdges(Q);
    // E is a copy, so ordering its ends by X leaves Edges with its sides joined end to start for
    // the loop further down.
    for (TRealSegment E : Edges) {
        if (E.X1 > E.X2) std::swap(E.X1, E.X2), std::swap(E.Y1, E.Y2);
        if (SegmentCrossesArcBand(Arc, W, E)) return true;
    }
    if (PointInRotatedRect(Q, Arc.StartX, Arc.StartY, Tol) || PointInRotatedRect(Q, Arc.EndX, Arc.EndY, Tol))
        return true;
    // The round ends, and a rectangle lying within the band.
    for (const TRealSegment& E : Edges)
        if (ArcEndCapsMeetSegment(Arc, W, E)) return true;
    for (const TRealPoint& C : QuadCorners(Q))
        if (PointInArcBand(C.X, C.Y, Arc.CX, Arc.CY, Arc.R, W, Arc.StartAngle, Arc.EndAngle)) return true;
    return false;
}

bool RoundedRectsTouch(const TPrimShape& A, const TPrimShape& B) {
    // Only B is split here. Each piece then meets A whole, and the tests called split A in their
    // turn or treat its corners as discs, so all pairs of pieces are covered.
    for (const TPrimShape& Wide : {WidenedAlongX(B), WidenedAlongY(B)})
        if (PieceTouches(Wide, A, RectTouchesRoundedRect)) return true;
    for (const TPrimShape& Disc : CornerDiscs(B))
        if (PieceTouches(Disc, A, CircleTouchesRoundedRect)) return true;
    return false;
}

bool RotatedRectsTouch(const TPrimShape& A, const TPrimShape& B) {
    const auto BE = QuadEdges(B);
    // Up to sixteen pairs of sides. SegmentsCross drops most distant pairs by their ranges before
    // it computes an intersection.
    for (const TRealSegment& E : QuadEdges(A))
        for (const TRealSegment& F : BE)
            if (SegmentsCross(E, F)) return true;
    return PointInRotatedRect(B, A.X1, A.Y1) || PointInRotatedRect(A, B.X1, B.Y1);
}

namespace {

// A rounded rectangle against a rotated one, its corner radius included: the two widened
// rectangles and the four corner discs.
bool RoundedRectTouchesRotatedRect(const TPrimShape& RR, const TPrimShape& Q) {
    // Without a radius the inner rectangle is the whole shape, and the widened copies and discs
    // would add nothing.
    if (RR.Radius <= 0) return RectTouchesRotatedRect(RR, Q);
    for (const TPrimShape& Wide : {WidenedAlongX(RR), WidenedAlongY(RR)})
        if (PieceTouches(Wide, Q, RectTouchesRotatedRect)) return true;
    for (const TPrimShape& Disc : CornerDiscs(RR))
        if (PieceTouches(Disc, Q, CircleTouchesRotatedRect)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- dispatch

bool ShapesIntersect(const TPrimShape& SA, const TPrimShape& SB) {
    // Must stay first, as the pair tests rely on it. For two upright rectangles it is the whole
    // answer, given by the next kind check.
    if (!BoxesOverlap(SA, SB)) return false;
    const Byte KA = SA.Kind, KB = SB.Kind;
    if (KA == ShapeKind::Rectangular && KB == ShapeKind::Rectangular) return true;
    if (KA == KB) {
        if (KA == ShapeKind::Circle) return CirclesTouch(SA, SB);
        if (KA == ShapeKind::Round) return LinesTouch(SA, SB);
        if (KA == ShapeKind::Arc) return ArcsTouch(SA, SB);
    }
    const int RA = KindRank(KA), RB = KindRank(KB);
    // Two kinds without a rank never touch, while one such kind against a known shape is judged by
    // the boxes alone.
    if (RA < 0 && RB < 0) return false;
    if (RA < 0 || RB < 0) return true;  // the boxes overlap
    // After this, A has the lower or equal rank. The switch lists only that order, and the
    // argument order of the pair tests follows it.
    const bool Swap = RB < RA;
    const TPrimShape& A = Swap ? SB : SA;
    const TPrimShape& B = Swap ? SA : SB;
    using namespace ShapeKind;
    switch (A.Kind) {
        case Circle:
            switch (B.Kind) {
                case Round: return CircleTouchesLine(A, B);
                case Rectangular: return CircleTouchesRect(A, B);
                case Arc: return CircleTouchesArc(A, B);
                case RoundRect: return CircleTouchesRoundedRect(A, B);
                case RotatedRect: return CircleTouchesRotatedRect(A, B);
            }
            break;
        case Round:
            switch (B.Kind) {
                case Rectangular: return LineTouchesRect(A, B);
                case Arc: return LineTouchesArc(A, B);
                case RoundRect: return LineTouchesRoundedRect(A, B);
                case RotatedRect: return LineTouchesRotatedRect(A, B);
            }
            break;
        case Rectangular:
            switch (B.Kind) {
                case Arc: return RectTouchesArc(A, B);
                case RoundRect: return RectTouchesRoundedRect(A, B);
                case RotatedRect: return RectTouchesRotatedRect(A, B);
            }
            break;
        case Arc:
            switch (B.Kind) {
                case RoundRect: return ArcTouchesRoundedRect(A, B);
                case RotatedRect: return ArcTouchesRotatedRect(A, B);
            }
            break;
        case RoundRect:
            switch (B.Kind) {
                case RoundRect: return RoundedRectsTouch(A, B);
                case RotatedRect: return RoundedRectTouchesRotatedRect(A, B);
            }
            break;
        case RotatedRect:
            if (B.Kind == RotatedRect) return RotatedRectsTouch(A, B);
            break;
    }
    // Reached only by a ranked pair with no case above, for which overlapping boxes count as
    // touching.
    return true;
}

bool ShapesTouchOnLayers(const TPrimShape& A, const TPrimShape& B) {
    if (A.Layer != B.Layer) {
        const bool AWide = IsKeepOutOrMulti(A.Layer), BWide = IsKeepOutOrMulti(B.Layer);
        // Different layers meet only if one is keep-out or multi-layer and the other is the same
        // sort or a signal layer. Layers 74 and 1 meet, as do 56 and 74, while 1 and 32, or 74 and
        // 40, do not. Equal layers skip this rule, whatever their number.
        const bool Facing = (AWide && (BWide || IsSignalLayer(B.Layer))) || (BWide && IsSignalLayer(A.Layer));
        if (!Facing) return false;
    }
    return ShapesIntersect(A, B);
}

bool ShapeHitsPoint(const TPrimShape& Shape, double X, double Y) {
    // The point becomes a square of side 2 so that the ordinary pair tests can serve. For a
    // Rectangular shape the answer is therefore that of the box test.
    return ShapesIntersect(Shape, MakeRectShape(Shape.Layer, X - 1, Y - 1, X + 1, Y + 1));
}

void InflateShape(TPrimShape& S, double Margin) {
    if (Margin == 0) return;
    // The box grows for every kind, because ShapesIntersect rejects on it first: measures enlarged
    // without it would go unnoticed. A negative margin shrinks by the same steps.
    S.BoxX1 -= Margin, S.BoxY1 -= Margin, S.BoxX2 += Margin, S.BoxY2 += Margin;
    switch (S.Kind) {
        case ShapeKind::Round:
        case ShapeKind::Circle:
        // The rounded rectangle's inner rectangle stays as it is. Its widened pieces and discs are
        // derived from Radius, so the larger radius moves all sides and corners outwards.
        case ShapeKind::RoundRect: S.Radius += Margin; break;
        // The centreline radius is left alone, so the band grows by the margin on its inner and
        // its outer edge.
        case ShapeKind::Arc: S.ArcHalfWidth += Margin; break;
        case ShapeKind::Rectangular:
            // The tests read the rectangle itself, not only the box.
            S.X1 -= Margin, S.Y1 -= Margin, S.X2 += Margin, S.Y2 += Margin;
            break;
        case ShapeKind::RotatedRect: {
            // Each side moves outwards by the margin: the corners move along both side
            // directions, P1 -U -V, P2 +U -V, P3 +U +V, P4 -U +V, with U along P1P2 and V
            // along P2P3 (a side of zero length takes the normal of the other one).
            double UX = S.X2 - S.X1, UY = S.Y2 - S.Y1;
            double VX = S.X3 - S.X2, VY = S.Y3 - S.Y2;
            double LU = std::hypot(UX, UY), LV = std::hypot(VX, VY);
            // Replaces missing directions before the divisions by LU and LV. If all corners
            // coincide, the axes are used: a point at (3,3) with margin 5 becomes the square from
            // (-2,-2) to (8,8).
            if (LU == 0 && LV == 0)
                UX = 1, UY = 0, VX = 0, VY = 1, LU = LV = 1;
            else if (LU == 0)
                UX = VY, UY = -VX, LU = LV;
            else if (LV == 0)
                VX = -UY, VY = UX, LV = LU;
            // U and V now have the length of the margin. With margin 5, corners (0,0), (10,0),
            // (10,4), (0,4) become (-5,-5), (15,-5), (15,9), (-5,9).
            UX *= Margin / LU, UY *= Margin / LU;
            VX *= Margin / LV, VY *= Margin / LV;
            S.X1 += -UX - VX, S.Y1 += -UY - VY;
            S.X2 += UX - VX, S.Y2 += UY - VY;
            S.X3 += UX + VX, S.Y3 += UY + VY;
            S.X4 += -UX + VX, S.Y4 += -UY + VY;
            break;
        }
        default: break;
    }
}

std::array<TPoint, 4> RotatedRectCorners(double X1, double Y1, double X2, double Y2, double Angle, double Margin) {
    // Margin is added on both sides of each axis before halving, and the absolute difference lets
    // the two corners come in any order.
    const double HW = (std::fabs(X2 - X1) + 2 * Margin) / 2;
    const double HH = (std::fabs(Y2 - Y1) + 2 * Margin) / 2;
    const double CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
    if (!std::isfinite(Angle)) Angle = 0;  // an angle that is not finite counts as none
    const double C = CosDeg(Angle), S = SinDeg(Angle);
    // The corners run round the rectangle, so joining neighbours gives its sides.
    const double Local[4][2] = {{-HW, -HH}, {-HW, HH}, {HW, HH}, {HW, -HH}};
    std::array<TPoint, 4> Corners;
    for (int I = 0; I < 4; ++I) {
        const double LX = Local[I][0], LY = Local[I][1];
        // Turns the corner about the centre, and only the final sum is rounded. For 0,0 to 10,4
        // with margin 1 and 90 degrees, the half sizes are 6 and 3 and the centre is (5,2), so the
        // first corner (-6,-3) lands on (8,-4).
        Corners[I] = {RoundToInt(CX + LX * C - LY * S), RoundToInt(CY + LX * S + LY * C)};
    }
    return Corners;
}

void ArcBoundingRectValues(double CX, double CY, double R, double StartAngle, double EndAngle, double& X1, double& Y1,
                           double& X2, double& Y2) {
    // The box is that of the bare centreline. A caller with a band has to add the half-width, as
    // ArcShapeToArc does.
    TRealArc Arc;
    Arc.CX = CX, Arc.CY = CY, Arc.R = R, Arc.StartAngle = StartAngle, Arc.EndAngle = EndAngle;
    const TRealRect Box = ArcBoundingRect(Arc);
    X1 = Box.X1, Y1 = Box.Y1, X2 = Box.X2, Y2 = Box.Y2;
}

void SwapShapes(TPrimShape& A, TPrimShape& B) { std::swap(A, B); }

void InitGeometry() {}

}  // namespace trazelle
