/*
 * Turns board primitives into thin tracks and arcs that trace their copper grown by an expansion,
 * and answers whether a point or a cut piece lies inside such a contour. CreateOutlinerFor picks
 * an outliner by object kind; its Outline works out half sizes and passes them to the shape
 * helpers, which end in AddOutlineTrack and AddOutlineArc, where InitPiece stamps the piece. A
 * cluster owns the pieces of one contour and, at the first query that needs them, caches their box
 * and a chained polygon. Pieces therefore belong in the cluster before it is queried. Sums are
 * taken in 64 bits and clamped on the way back to Coord.
 */
#include "geometry/Outliners.h"

#include "geometry/TrackArcIntersect.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/primitives/Accessors.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace trazelle {

namespace {

// The next tag to hand out, shared by all outliners. It starts at 1 and wraps back to 1, so 0 is
// not given to an outliner.
Word OutlineTagCounter = 1;

// Half a size rounded up (for positive sizes): S div 2 + S mod 2.
Coord Ceil2(Coord S) { return S / 2 + S % 2; }

// Limits a 64-bit result to the symmetric range of MaxRoundedInt, so a shape grown past the edge
// of the coordinate space is flattened there instead of wrapping to the other side.
Coord Clamped(std::int64_t V) { return static_cast<Coord>(std::clamp<std::int64_t>(V, -MaxRoundedInt, MaxRoundedInt)); }

// Runs ahead of NormalizeAngle and of the comparisons below, where a NaN would make each test
// false and slip through.
void CheckFinite(double A, double B) {
    if (!std::isfinite(A) || !std::isfinite(B)) throw EOutlineError("Outline arc angles must be finite numbers");
}

// An arc's angles as a validated arc keeps them: start in [0, 360), end in (0, 360], equal
// angles the whole circle.
void ArcAngles(const TArc& A, double& Start, double& End) {
    // Works on copies; the arc itself keeps its angles.
    Start = A.StartAngle;
    End = A.EndAngle;
    CheckFinite(Start, End);
    NormalizeAngle(Start);
    NormalizeAngle(End);
    // Start is snapped to 0 and End to 360 before the equality test, so an arc stored as 360 to 0
    // comes out as 0 to 360 and not as an empty sweep.
    if (std::fabs(Start - 360) < 0.001) Start = 0;
    if (std::fabs(End) < 0.001) End = 360;
    // Other equal pairs also mean the full circle: 90 to 90 becomes 0 to 360.
    if (Start == End) {
        Start = 0;
        End = 360;
    }
}

// An angle plus 180, reduced by 360 when above 360.
double Opposite(double A) {
    // 90 gives 270, and 270 gives 450 and then 90. 180 gives 360, which stays 360 because the test
    // is strictly greater.
    A += 180;
    return A > 360 ? A - 360 : A;
}

bool SegmentEnds(TPrimitive* P, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    return GetSegmentEnds(P, X1, Y1, X2, Y2);
}

}  // namespace

// The tag after 65535 is 1 again, so two outliners share a tag once 65535 others have been made
// between them.
Word NextOutlineTag() {
    const Word Tag = OutlineTagCounter;
    OutlineTagCounter = Tag == 65535 ? Word(1) : Word(Tag + 1);
    return Tag;
}

// ---------------------------------------------------------------------------------------------
// Outliner base

TPrimitiveOutliner::TPrimitiveOutliner(TPrimitive* APrimitive) : Primitive(APrimitive), Tag(NextOutlineTag()) {}

// The base draws nothing; a kind of outliner without its own Outline leaves the container as it
// was.
void TPrimitiveOutliner::Outline(Coord /*Expansion*/, Integer /*Layer*/, TContainer& /*Pieces*/) {}

// Pieces of one outliner carry the same tag, which tells them from those of another. With no
// source primitive the layer, polygon and board keep the piece's defaults.
void TPrimitiveOutliner::InitPiece(TPrimitive& Piece) {
    Piece.Tag = Tag;
    if (Primitive) {
        Piece.Layer = Primitive->Layer;
        Piece.Polygon = Primitive->Polygon;
        Piece.SetBoard(Primitive->Board);
    }
    // The casts rest on ObjectId, so a piece must carry the id of its real class.
    if (Piece.ObjectId == eTrackObject)
        static_cast<TTrack&>(Piece).Width = OutlinePieceWidth;
    else if (Piece.ObjectId == eArcObject)
        static_cast<TArc&>(Piece).Width = OutlinePieceWidth;
}

// Coinciding ends answer null and add nothing, which lets the shape helpers pass sides that shrink
// to a point without testing them first.
TTrack* TPrimitiveOutliner::AddOutlineTrack(TContainer& Pieces, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    if (X1 == X2 && Y1 == Y2) return nullptr;
    auto T = std::make_unique<TTrack>();
    T->X1 = X1;
    T->Y1 = Y1;
    T->X2 = X2;
    T->Y2 = Y2;
    InitPiece(*T);
    // The container gets the piece before the unique_ptr lets go, so an exception from Add still
    // frees it. Afterwards the piece belongs with the container's contents, and the answered
    // pointer is for access, not for deletion.
    Pieces.Add(T.get());
    return T.release();
}

TArc* TPrimitiveOutliner::AddOutlineArc(TContainer& Pieces, Coord XCenter, Coord YCenter, Coord Radius,
                                        double StartAngle, double EndAngle) {
    CheckFinite(StartAngle, EndAngle);
    // A radius of 0 arises from a track without width or expansion: its caps vanish here and its
    // two sides remain as coinciding tracks.
    if (std::fabs(EndAngle - StartAngle) < 0.001 || Radius <= 0) return nullptr;
    auto A = std::make_unique<TArc>();
    A->XCenter = XCenter;
    A->YCenter = YCenter;
    A->Radius = Radius;
    A->StartAngle = StartAngle;
    A->EndAngle = EndAngle;
    InitPiece(*A);
    // Validation comes after all fields are set, since it works on the finished arc.
    A->Validate();
    Pieces.Add(A.get());
    return A.release();
}

// Cuts an arc that runs through 0 degrees, so the pieces passed on have their start below their
// end: 270 to 90 becomes 270 to 360 and 0 to 90. Equal angles add nothing. Callers that want a
// whole circle pass 0 and 360 and rely on NormalizeAngle leaving 360 apart from 0.
void TPrimitiveOutliner::AddOutlineArcSplit(TContainer& Pieces, Coord XCenter, Coord YCenter, Coord Radius,
                                            double StartAngle, double EndAngle) {
    CheckFinite(StartAngle, EndAngle);
    NormalizeAngle(StartAngle);
    NormalizeAngle(EndAngle);
    if (EndAngle > StartAngle) {
        AddOutlineArc(Pieces, XCenter, YCenter, Radius, StartAngle, EndAngle);
    } else if (EndAngle < StartAngle) {
        AddOutlineArc(Pieces, XCenter, YCenter, Radius, StartAngle, 360);
        // With an end of 0, as in 180 to 0, this second half has no sweep and AddOutlineArc drops
        // it.
        AddOutlineArc(Pieces, XCenter, YCenter, Radius, 0, EndAngle);
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes

void TPrimitiveOutliner::OutlineSegment(TContainer& Pieces, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord A) {
    // The order a validated track keeps: X1 <= X2, and Y1 <= Y2 when X1 = X2.
    if (X1 > X2 || (X1 == X2 && Y1 > Y2)) {
        // Both coordinates are swapped together. From here on the first end is the left one, or
        // the lower one of a vertical segment, and the fixed cap angles below depend on that.
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const std::int64_t DX = std::int64_t(X2) - X1;
    const std::int64_t DY = std::int64_t(Y2) - Y1;
    const bool Vertical = DX == 0, Horizontal = DY == 0;
    const bool Rising = DY == DX, Falling = DY == -DX;
    const auto P = [](std::int64_t V) { return Clamped(V); };

    // The octagon form covers directions that are multiples of 45 degrees; a segment at another
    // angle gets round caps even in Octagon style.
    if (Style == TOutlineStyle::Octagon && (Vertical || Horizontal || Rising || Falling)) {
        OutlineOctagonHull(Pieces, X1, Y1, X2, Y2, A);
        return;
    }
    if (Vertical) {
        // A segment of zero length also comes here, since its DX is 0: both sides collapse and are
        // dropped, and the two half circles below form a full circle.
        AddOutlineTrack(Pieces, P(std::int64_t(X1) - A), Y1, P(std::int64_t(X1) - A), Y2);
        AddOutlineTrack(Pieces, P(std::int64_t(X2) + A), Y1, P(std::int64_t(X2) + A), Y2);
        AddOutlineArcSplit(Pieces, X1, Y1, A, 180, 360);
        AddOutlineArcSplit(Pieces, X2, Y2, A, 0, 180);
    } else if (Horizontal) {
        AddOutlineTrack(Pieces, X1, P(std::int64_t(Y1) - A), X2, P(std::int64_t(Y1) - A));
        AddOutlineTrack(Pieces, X1, P(std::int64_t(Y1) + A), X2, P(std::int64_t(Y1) + A));
        AddOutlineArcSplit(Pieces, X1, Y1, A, 90, 270);
        // The right-hand cap passes through 0 degrees and so ends up as two arcs.
        AddOutlineArcSplit(Pieces, X2, Y2, A, 270, 90);
    } else if (Rising || Falling) {
        // The shift of a 45 degree side along each axis. A half width of 100 gives 70.71, rounded
        // to 71, so a rising segment's first side moves by (-71, +71) and the other by (+71, -71).
        const std::int64_t T = RoundToInt(A / std::sqrt(2.0));
        const std::int64_t S = Rising ? T : -T;  // the first side lies above (+45) or below (-45)
        AddOutlineTrack(Pieces, P(X1 - T), P(Y1 + S), P(X2 - T), P(Y2 + S));
        AddOutlineTrack(Pieces, P(X1 + T), P(Y1 - S), P(X2 + T), P(Y2 - S));
        if (Rising) {
            AddOutlineArcSplit(Pieces, X1, Y1, A, 135, 315);
            AddOutlineArcSplit(Pieces, X2, Y2, A, 315, 135);
        } else {
            // On a falling segment the first end is the upper left one, so its cap is centred on
            // 135 degrees, away from the second end.
            AddOutlineArcSplit(Pieces, X1, Y1, A, 45, 225);
            AddOutlineArcSplit(Pieces, X2, Y2, A, 225, 45);
        }
    } else {
        // The offset to the left of the direction from the first end to the second.
        const double Length = std::sqrt(double(DX) * double(DX) + double(DY) * double(DY));
        // Length is not 0 here, as a segment without extent counts as vertical. Unless
        // ExactOffsets is set, the ratio is rounded to single precision first, which can change
        // the last digits of the offsets.
        const double Scale = ExactOffsets ? A / Length : double(static_cast<float>(A / Length));
        // The direction turned by 90 degrees and scaled to A. With DX 300, DY 400 and A 50, Length
        // is 500 and Scale 0.1, so the left side is shifted by (-40, +30) and the right side by
        // (+40, -30).
        const std::int64_t OX = RoundClamped(-double(DY) * Scale);
        const std::int64_t OY = RoundClamped(double(DX) * Scale);
        const Coord L1X = P(X1 + OX), L1Y = P(Y1 + OY), R1X = P(X1 - OX), R1Y = P(Y1 - OY);
        const Coord L2X = P(X2 + OX), L2Y = P(Y2 + OY), R2X = P(X2 - OX), R2Y = P(Y2 - OY);
        AddOutlineTrack(Pieces, L1X, L1Y, L2X, L2Y);
        AddOutlineTrack(Pieces, R1X, R1Y, R2X, R2Y);
        // Each cap runs from one side's end to the other's, away from the other end.
        AddOutlineArcSplit(Pieces, X1, Y1, A, AngleOfPoint(L1X, L1Y, X1, Y1), AngleOfPoint(R1X, R1Y, X1, Y1));
        // The cap angles are measured from the rounded side ends, not from the segment's
        // direction, so that the arcs meet the tracks closely enough to be chained later.
        AddOutlineArcSplit(Pieces, X2, Y2, A, AngleOfPoint(R2X, R2Y, X2, Y2), AngleOfPoint(L2X, L2Y, X2, Y2));
    }
}

// Collects the corners of both octagons, takes their hull and draws it as a closed ring of tracks.
// With A = 0 each octagon shrinks to its centre: two distinct ends give one track there and one
// back, coinciding ends give nothing.
void TPrimitiveOutliner::OutlineOctagonHull(TContainer& Pieces, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord A) {
    // The convex hull of the two octagons with corners (+-A, +-C) and (+-C, +-A) about the
    // ends; for the directions drawn this way it has eight sides.
    const std::int64_t C = A / 2;
    struct TP {
        std::int64_t X, Y;
    };
    std::vector<TP> Points;
    Points.reserve(16);
    for (const auto& [CX, CY] : {std::pair<std::int64_t, std::int64_t>{X1, Y1}, {X2, Y2}})
        for (const auto& [OX, OY] : {std::pair<std::int64_t, std::int64_t>{A, C},
                                     {C, A},
                                     {-C, A},
                                     {-A, C},
                                     {-A, -C},
                                     {-C, -A},
                                     {C, -A},
                                     {A, -C}})
            Points.push_back({CX + OX, CY + OY});
    // The chain needs the points by X and then Y, and std::unique removes neighbours only, so the
    // sort has to come before it. Corners of the two octagons do coincide, for instance when the
    // ends of a horizontal segment lie 2 * A apart.
    std::sort(Points.begin(), Points.end(),
              [](const TP& P, const TP& Q) { return P.X < Q.X || (P.X == Q.X && P.Y < Q.Y); });
    Points.erase(
        std::unique(Points.begin(), Points.end(), [](const TP& P, const TP& Q) { return P.X == Q.X && P.Y == Q.Y; }),
        Points.end());
    if (Points.size() < 2) return;
    // Monotone chain, counter-clockwise, collinear points dropped.
    const auto Cross = [](const TP& O, const TP& P, const TP& Q) {
        // Positive when Q lies to the left of the line from O to P. The loops below drop the
        // middle point on 0 or less, that is on a right turn or a straight run.
        return (P.X - O.X) * (Q.Y - O.Y) - (P.Y - O.Y) * (Q.X - O.X);
    };
    std::vector<TP> Hull(2 * Points.size());
    std::size_t K = 0;
    // First the lower chain, from the leftmost point to the rightmost.
    for (const TP& P : Points) {
        while (K >= 2 && Cross(Hull[K - 2], Hull[K - 1], P) <= 0) --K;
        Hull[K++] = P;
    }
    // Then the upper chain back to the left, starting at the last point but one. Lower keeps the
    // popping from eating into the finished lower chain.
    for (std::size_t I = Points.size() - 1, Lower = K + 1; I-- > 0;) {
        while (K >= Lower && Cross(Hull[K - 2], Hull[K - 1], Points[I]) <= 0) --K;
        Hull[K++] = Points[I];
    }
    // The upper chain ends on the starting point again; that repeat is cut off, and the modulo
    // below closes the ring.
    Hull.resize(K - 1);
    for (std::size_t I = 0; I < Hull.size(); ++I) {
        const TP& P = Hull[I];
        const TP& Q = Hull[(I + 1) % Hull.size()];
        AddOutlineTrack(Pieces, Clamped(P.X), Clamped(P.Y), Clamped(Q.X), Clamped(Q.Y));
    }
}

// HX and HY are half sizes with the expansion already included. The sides run counter-clockwise
// from the lower left corner.
void TPrimitiveOutliner::OutlineBox(TContainer& Pieces, Coord X, Coord Y, Coord HX, Coord HY) {
    const Coord L = Clamped(std::int64_t(X) - HX), R = Clamped(std::int64_t(X) + HX);
    const Coord B = Clamped(std::int64_t(Y) - HY), T = Clamped(std::int64_t(Y) + HY);
    AddOutlineTrack(Pieces, L, B, R, B);
    AddOutlineTrack(Pieces, R, B, R, T);
    AddOutlineTrack(Pieces, R, T, L, T);
    AddOutlineTrack(Pieces, L, T, L, B);
}

// Each corner is cut by half the smaller half size. With HX 40 and HY 20, K is 10: the bottom side
// runs from X - 30 to X + 30 and the slanted one goes on to (X + 40, Y - 10).
void TPrimitiveOutliner::OutlineOctagon(TContainer& Pieces, Coord X, Coord Y, Coord HX, Coord HY) {
    const std::int64_t K = std::min(HX, HY) / 2;
    const std::int64_t L = std::int64_t(X) - HX, R = std::int64_t(X) + HX;
    const std::int64_t B = std::int64_t(Y) - HY, T = std::int64_t(Y) + HY;
    const std::int64_t Corners[8][2] = {{L + K, B}, {R - K, B}, {R, B + K}, {R, T - K},
                                        {R - K, T}, {L + K, T}, {L, T - K}, {L, B + K}};
    for (int I = 0; I < 8; ++I) {
        const auto& P = Corners[I];
        const auto& Q = Corners[(I + 1) % 8];
        AddOutlineTrack(Pieces, Clamped(P[0]), Clamped(P[1]), Clamped(Q[0]), Clamped(Q[1]));
    }
}

// A rectangle with half circles on its short sides. With HX 50 and HY 20 the caps have radius 20
// and their centres lie 30 to either side of X; equal half sizes leave no straight part and give a
// circle.
void TPrimitiveOutliner::OutlineStadium(TContainer& Pieces, Coord X, Coord Y, Coord HX, Coord HY) {
    if (HX == HY) {
        AddOutlineArcSplit(Pieces, X, Y, HX, 0, 360);
    } else if (HY < HX) {
        const std::int64_t D = std::int64_t(HX) - HY;
        const Coord L = Clamped(X - D), R = Clamped(X + D);
        const Coord B = Clamped(std::int64_t(Y) - HY), T = Clamped(std::int64_t(Y) + HY);
        AddOutlineTrack(Pieces, L, B, R, B);
        AddOutlineTrack(Pieces, L, T, R, T);
        AddOutlineArcSplit(Pieces, L, Y, HY, 90, 270);
        AddOutlineArcSplit(Pieces, R, Y, HY, 270, 90);
    } else {
        const std::int64_t D = std::int64_t(HY) - HX;
        const Coord B = Clamped(Y - D), T = Clamped(Y + D);
        const Coord L = Clamped(std::int64_t(X) - HX), R = Clamped(std::int64_t(X) + HX);
        AddOutlineTrack(Pieces, L, B, L, T);
        AddOutlineTrack(Pieces, R, B, R, T);
        AddOutlineArcSplit(Pieces, X, B, HX, 180, 360);
        AddOutlineArcSplit(Pieces, X, T, HX, 0, 180);
    }
}

// Chooses the drawing by shape and rotation: upright pads go to the box, octagon and stadium
// helpers, turned ones to a circle, a thick segment or four joined corners.
void TPrimitiveOutliner::OutlinePad(TContainer& Pieces, const TPad& Pad, Coord E, Integer Layer) {
    const Coord SX = GetPadXSizeAtLeastHole(&Pad, Layer);
    const Coord SY = GetPadYSizeAtLeastHole(&Pad, Layer);
    TShapeKind Shape = GetPadShapeOnLayer(&Pad, Layer);
    // Changed in the local copy only, so the pad keeps its own shape while the octagon branch
    // takes it from here.
    if (Style == TOutlineStyle::Octagon && Shape == PadShape::Round) Shape = PadShape::Octagonal;
    // A pad of another shape adds no pieces and reports no error.
    if (Shape != PadShape::Round && Shape != PadShape::Rectangular && Shape != PadShape::Octagonal) return;
    // Whole degrees in [0, 360); the pad itself is left as it is.
    Integer Rotation = RoundClamped(Pad.Rotation) % 360;
    // The % operator keeps the sign, so -90 would stay -90; adding 360 gives the 270 that the
    // tests below expect.
    if (Rotation < 0) Rotation += 360;
    // Half sizes are rounded up before the expansion is added: a size of 101 counts as 51, so the
    // outline does not fall inside the copper.
    Coord HX = Clamped(std::int64_t(Ceil2(SX)) + E);
    Coord HY = Clamped(std::int64_t(Ceil2(SY)) + E);
    // Compares the rounded halves, so sizes 99 and 100, both 50 after rounding, count as a circle.
    const bool Oblong = Ceil2(SX) != Ceil2(SY);

    // Since the angle was rounded to whole degrees, a pad at 89.6 is treated as one at 90.
    if (Rotation % 90 == 0) {
        if (Rotation == 90 || Rotation == 270) std::swap(HX, HY);  // the long axis turns
        switch (Shape) {
            case PadShape::Round: OutlineStadium(Pieces, Pad.X, Pad.Y, HX, Oblong ? HY : HX); break;
            case PadShape::Rectangular: OutlineBox(Pieces, Pad.X, Pad.Y, HX, HY); break;
            default: OutlineOctagon(Pieces, Pad.X, Pad.Y, HX, HY); break;
        }
        return;
    }
    if (Shape == PadShape::Round) {
        if (!Oblong) {
            AddOutlineArcSplit(Pieces, Pad.X, Pad.Y, HX, 0, 360);
            return;
        }
        const TOutlineStyle Kept = Style;
        Style = TOutlineStyle::Round;
        // A turned oblong pad is drawn like a track between its two end points, with half the
        // smaller size plus E as half width.
        OutlineSegment(Pieces, GetPadEnd1X(&Pad, Layer), GetPadEnd1Y(&Pad, Layer), GetPadEnd2X(&Pad, Layer),
                       GetPadEnd2Y(&Pad, Layer), Clamped(std::int64_t(E) + GetPadMinSize(&Pad, Layer) / 2));
        Style = Kept;
        return;
    }
    // Rectangular and octagonal: the pad's rectangle grown by E and turned.
    const Coord CX[4] = {GetPadCorner1X(&Pad, Layer, E), GetPadCorner2X(&Pad, Layer, E), GetPadCorner3X(&Pad, Layer, E),
                         GetPadCorner4X(&Pad, Layer, E)};
    const Coord CY[4] = {GetPadCorner1Y(&Pad, Layer, E), GetPadCorner2Y(&Pad, Layer, E), GetPadCorner3Y(&Pad, Layer, E),
                         GetPadCorner4Y(&Pad, Layer, E)};
    // Joins the corners in the order 1, 2, 3, 4 and back to 1.
    for (int I = 0; I < 4; ++I) AddOutlineTrack(Pieces, CX[I], CY[I], CX[(I + 1) % 4], CY[(I + 1) % 4]);
}

// ---------------------------------------------------------------------------------------------
// The outliners

void TTrackOutliner::Outline(Coord Expansion, Integer /*Layer*/, TContainer& Pieces) {
    auto* T = static_cast<TTrack*>(Primitive);
    // Called on the source track itself, not on a copy, so outlining may change the order of its
    // ends.
    T->Validate();
    // Half the width is rounded down: width 25 and expansion 10 give 22.
    OutlineSegment(Pieces, T->X1, T->Y1, T->X2, T->Y2, Clamped(std::int64_t(Expansion) + T->Width / 2));
}

// Draws the band as an outer arc, an inner arc and two round caps. Radius 100, width 20 and
// expansion 5 give A = 15: arcs at 115 and 85, and caps of radius 15 about the ends of the centre
// line.
void TArcOutliner::Outline(Coord Expansion, Integer /*Layer*/, TContainer& Pieces) {
    const auto* Arc = static_cast<const TArc*>(Primitive);
    double Start, End;
    ArcAngles(*Arc, Start, End);  // refuses angles that are not finite before any piece is made
    const std::int64_t A = std::int64_t(Expansion) + Arc->Width / 2;
    const Coord CX = Arc->XCenter, CY = Arc->YCenter;
    AddOutlineArcSplit(Pieces, CX, CY, Clamped(Arc->Radius + A), Start, End);
    // Without room for an inner arc (half width and expansion reach the radius) the caps and
    // the outer arc enclose the whole band.
    if (Arc->Radius - A > 0) AddOutlineArcSplit(Pieces, CX, CY, Clamped(Arc->Radius - A), Start, End);
    // A whole circle, which ArcAngles answers as 0 to 360, has no ends and gets no caps.
    if (std::fabs(End - Start) < 360) {
        const TRealPoint S = PointOnCircleAtAngle(CX, CY, Start, Arc->Radius);
        const TRealPoint F = PointOnCircleAtAngle(CX, CY, End, Arc->Radius);
        // Each cap bulges away from the sweep. For an arc from 0 to 90 the start cap runs from 180
        // to 360, below the start point, and the end cap from 90 to 270, left of the end point.
        AddOutlineArcSplit(Pieces, RoundClamped(S.X), RoundClamped(S.Y), Clamped(A), Opposite(Start), Start);
        AddOutlineArcSplit(Pieces, RoundClamped(F.X), RoundClamped(F.Y), Clamped(A), End, Opposite(End));
    }
}

void TPadOutliner::Outline(Coord Expansion, Integer Layer, TContainer& Pieces) {
    OutlinePad(Pieces, *static_cast<const TPad*>(Primitive), Expansion, Layer);
}

void TViaOutliner::Outline(Coord Expansion, Integer Layer, TContainer& Pieces) {
    const auto* Via = static_cast<const TVia*>(Primitive);
    // A via that does not connect to the layer has no copper to trace there, so nothing is added.
    if (!Via->IsConnectedToLayer(Layer)) return;
    if (Style == TOutlineStyle::Round) {
        AddOutlineArcSplit(Pieces, Via->X, Via->Y, Clamped(std::int64_t(Expansion) + Ceil2(Via->Diameter)), 0, 360);
        return;
    }
    // Octagon style: as a round pad of the via's size, which the pad rule draws as an octagon.
    TPad Pad;
    Pad.X = Via->X;
    Pad.Y = Via->Y;
    Pad.Layer = Via->Layer;
    Pad.Board = Via->Board;
    for (Integer L : {Integer(eTopLayer), Integer(eMidLayer1), Integer(eBottomLayer)}) {
        Pad.SetStackXSize(L, Via->Diameter);
        Pad.SetStackYSize(L, Via->Diameter);
        Pad.SetStackShape(L, PadShape::Round);
    }
    Pad.HoleSize = Via->Diameter;
    OutlinePad(Pieces, Pad, Expansion, Layer);
}

// GetCorners is given the expansion, so its four points are joined as they come, in index order
// and back to the first.
void TRectangularPrimitiveOutliner::Outline(Coord Expansion, Integer /*Layer*/, TContainer& Pieces) {
    const auto* R = static_cast<const TRectangularPrimitive*>(Primitive);
    const std::array<TPoint, 4> C = R->GetCorners(Expansion);
    for (int I = 0; I < 4; ++I) AddOutlineTrack(Pieces, C[I].X, C[I].Y, C[(I + 1) % 4].X, C[(I + 1) % 4].Y);
}

// Null for a null primitive and for kinds without an outliner; callers have to test the result
// before using it.
std::unique_ptr<TPrimitiveOutliner> CreateOutlinerFor(TPrimitive* Primitive) {
    if (!Primitive) return nullptr;
    switch (Primitive->ObjectId) {
        case eArcObject: return std::make_unique<TArcOutliner>(Primitive);
        case ePadObject: return std::make_unique<TPadOutliner>(Primitive);
        case eViaObject: return std::make_unique<TViaOutliner>(Primitive);
        case eTrackObject: return std::make_unique<TTrackOutliner>(Primitive);
        case eTextObject: return std::make_unique<TTextOutliner>(Primitive);
        case eFillObject: return std::make_unique<TFillOutliner>(Primitive);
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Outline cluster

TOutlineCluster::TOutlineCluster(TPrimitive* ASource) : Source(ASource) {}

// The cluster owns its pieces, so pointers to them end with it.
TOutlineCluster::~TOutlineCluster() { FreeContainerObjects(&Pieces); }

void TOutlineCluster::GetBoundingRect(Coord& AX1, Coord& AY1, Coord& AX2, Coord& AY2) const {
    Prepare();
    AX1 = X1;
    AY1 = Y1;
    AX2 = X2;
    AY2 = Y2;
}

// Computes the box and the chained outline once and keeps them while Prepared is set; a piece
// added after that would not show in either.
void TOutlineCluster::Prepare() const {
    if (Prepared) return;
    const TContainer& P = Pieces;
    const Integer N = P.Count();
    // An inverted box, so that the first piece replaces all four values. A cluster without pieces
    // keeps it inverted.
    X1 = Y1 = 999990000;
    X2 = Y2 = -999990000;
    for (Integer I = 0; I < N; ++I) {
        Coord A1, B1, A2, B2;
        P.GetItem(I)->GetBoundingRect(A1, B1, A2, B2);
        X1 = std::min(X1, A1);
        Y1 = std::min(Y1, B1);
        X2 = std::max(X2, A2);
        Y2 = std::max(Y2, B2);
    }
    Outline = TPolyOutline{};
    ChainPieces();
    // Set last: if chaining throws, the next query starts over with a fresh outline.
    Prepared = true;
}

// Links the pieces end to end into one polygon, starting from the first piece. It follows a single
// loop, so pieces of a second one, such as the inner circle of a ring, are left out.
void TOutlineCluster::ChainPieces() const {
    const TContainer& P = Pieces;
    struct TWork {
        TPrimitive* Piece;
        Coord X1, Y1, X2, Y2;
    };
    std::vector<TWork> Work;
    Work.reserve(static_cast<std::size_t>(P.Count()));
    for (Integer I = 0; I < P.Count(); ++I) {
        TWork W{static_cast<TPrimitive*>(P.GetItem(I)), 0, 0, 0, 0};
        // Only tracks and arcs have ends to chain.
        if (SegmentEnds(W.Piece, W.X1, W.Y1, W.X2, W.Y2)) Work.push_back(W);
    }
    if (Work.empty()) return;

    const auto Append = [&](const TWork& W) {
        if (W.Piece->ObjectId == eArcObject) {
            const auto* A = static_cast<const TArc*>(W.Piece);
            AppendArcToOutline(Outline, A->XCenter, A->YCenter, W.X1, W.Y1, W.X2, W.Y2, A->Radius,
                               OutlineChainTolerance);
        } else {
            AppendLineToOutline(Outline, W.X1, W.Y1, W.X2, W.Y2, OutlineChainTolerance);
        }
    };
    // Record 0 holds the starting point, and Count is the index of the last vertex, not the number
    // of records.
    Outline.Segments[0].Vx = Work.front().X1;
    Outline.Segments[0].Vy = Work.front().Y1;
    Outline.Count = 0;
    Append(Work.front());
    Work.erase(Work.begin());
    // Each step takes the first piece with an end near the last vertex; the walk ends at a
    // gap, and after at most as many steps as there are pieces.
    while (!Work.empty()) {
        // Looked up anew at each step, because appending moves the last vertex on.
        const TPolySegment& Last = Outline.Segments[static_cast<std::size_t>(Outline.Count)];
        const auto Near = [&](Coord X, Coord Y) {
            // Both axes must be within the tolerance. Exact equality would break the chain where
            // the rounded end of a side and the end of its cap differ by a unit.
            return std::llabs(std::int64_t(X) - Last.Vx) < OutlineChainTolerance &&
                   std::llabs(std::int64_t(Y) - Last.Vy) < OutlineChainTolerance;
        };
        auto It = std::find_if(Work.begin(), Work.end(),
                               [&](const TWork& W) { return Near(W.X1, W.Y1) || Near(W.X2, W.Y2); });
        if (It == Work.end()) break;
        Append(*It);
        // A used piece leaves the list, so it cannot be walked back over.
        Work.erase(It);
    }
}

// An exact match after rounding to whole units. The loop includes record Count, the last vertex of
// the chain.
bool TOutlineCluster::IsOutlineVertex(double X, double Y) const {
    Prepare();
    const Coord RX = RoundToInt(X), RY = RoundToInt(Y);
    for (Integer I = 0; I <= Outline.Count; ++I) {
        const TPolySegment& S = Outline.Segments[static_cast<std::size_t>(I)];
        if (S.Vx == RX && S.Vy == RY) return true;
    }
    return false;
}

// Tests the pieces themselves with zero tolerance, not the chained outline, so it covers all loops
// and needs no Prepare.
bool TOutlineCluster::PointOnOutline(double X, double Y) const {
    const TContainer& P = Pieces;
    const Integer N = P.Count();
    for (Integer I = 0; I < N; ++I) {
        const auto* Piece = static_cast<const TPrimitive*>(P.GetItem(I));
        if (Piece->ObjectId == eArcObject) {
            const auto* A = static_cast<const TArc*>(Piece);
            TRealArc R{double(A->XCenter), double(A->YCenter), double(A->Radius), A->StartAngle, A->EndAngle};
            ComputeArcEndPoints(R);
            if (PointOnArc(R, X, Y, 0)) return true;
        } else if (Piece->ObjectId == eTrackObject) {
            const auto* T = static_cast<const TTrack*>(Piece);
            if (PointNearSegment(X, Y, T->X1, T->Y1, T->X2, T->Y2, 0)) return true;
        }
    }
    return false;
}

// Both ends and the middle must lie on the contour. The middle is needed because a chord across an
// arc has both ends on it while its body runs through the inside.
bool TOutlineCluster::PieceOnOutline(TPrimitive* Piece) const {
    Coord AX1, AY1, AX2, AY2, MX, MY;
    if (!SegmentEnds(Piece, AX1, AY1, AX2, AY2)) return false;
    GetPrimitiveMidPoint(Piece, MX, MY);
    return PointOnOutline(AX1, AY1) && PointOnOutline(AX2, AY2) && PointOnOutline(MX, MY);
}

// Answers true only if all pieces are arcs that add up to whole circles, and sets Inside in that
// case alone. Arcs are grouped by centre and radius, so halves of 0 to 180 and 180 to 360 sum to
// 360.
bool TOutlineCluster::CirclesContain(double X, double Y, bool& Inside) const {
    const TContainer& P = Pieces;
    const Integer N = P.Count();
    struct TCircle {
        Coord CX, CY, R;
        double Sweep;
    };
    std::vector<TCircle> Circles;
    for (Integer I = 0; I < N; ++I) {
        const auto* Piece = static_cast<const TPrimitive*>(P.GetItem(I));
        if (Piece->ObjectId != eArcObject) return false;
        const auto* A = static_cast<const TArc*>(Piece);
        const double Sweep =
            A->StartAngle > A->EndAngle ? A->EndAngle + 360 - A->StartAngle : A->EndAngle - A->StartAngle;
        auto It = std::find_if(Circles.begin(), Circles.end(), [&](const TCircle& C) {
            return C.CX == A->XCenter && C.CY == A->YCenter && C.R == A->Radius;
        });
        if (It == Circles.end())
            Circles.push_back({A->XCenter, A->YCenter, A->Radius, Sweep});
        else
            It->Sweep += Sweep;
    }
    if (Circles.empty()) return false;
    bool Odd = false;
    for (const TCircle& C : Circles) {
        // The small allowance below 360 absorbs rounding in the summed angles.
        if (C.Sweep < 359.99) return false;
        // Counts by parity. For circles of radius 115 and 85, a point at distance 100 is in one of
        // them and so inside the band, while one at 50 is in both and so in the hole.
        if (RealDistance(X, Y, C.CX, C.CY) < C.R) Odd = !Odd;
    }
    Inside = Odd;
    return true;
}

// The cheap box test comes first. Vertices of the chained outline count as not inside.
bool TOutlineCluster::ContainsPoint(double X, double Y) const {
    Prepare();
    if (!PointInRectWithMargin(0, X1, Y1, X2, Y2, X, Y)) return false;
    if (IsOutlineVertex(X, Y)) return false;
    // Whole circles (round pads, vias, the band of a circular arc) chain into one or two arc
    // records per loop, too few for the polygon test and never more than one loop.
    if (bool Inside; CirclesContain(X, Y, Inside)) return Inside;
    if (Outline.Count <= 2) return false;
    return PointInPolySegments(Outline.Segments, Outline.Count, RoundToInt(X), RoundToInt(Y));
}

// Concerns clusters of one piece, such as a round pad drawn as a single full circle. True when
// Piece crosses it twice, or once at a point that rounds to an end of Piece.
bool TOutlineCluster::CrossesSinglePiece(TPrimitive* Piece) const {
    const TContainer& P = Pieces;
    if (P.Count() != 1 || !Piece) return false;
    double A1 = 0, A2 = 0;
    TRealPoint Q1, Q2;
    Integer Count = 0;
    if (!PrimitiveCrossings(static_cast<TPrimitive*>(P.GetItem(0)), Piece, A1, A2, Q1, Q2, Count)) return false;
    if (Count >= 2) return true;
    if (Count != 1) return false;
    Coord AX1, AY1, AX2, AY2;
    if (!SegmentEnds(Piece, AX1, AY1, AX2, AY2)) return false;
    const Coord QX = RoundToInt(Q1.X), QY = RoundToInt(Q1.Y);
    return (QX == AX1 && QY == AY1) || (QX == AX2 && QY == AY2);
}

// Judges a piece by its middle point, which is sound for a piece already cut where it crosses the
// contour. Pieces lying on the contour are ruled out first, since rounding could put their middle
// on either side.
bool TOutlineCluster::ContainsPiece(TPrimitive* Piece) const {
    if (Pieces.Count() == 0 || !Piece) return false;
    if (PieceOnOutline(Piece) || CrossesSinglePiece(Piece)) return false;
    Coord MX, MY;
    GetPrimitiveMidPoint(Piece, MX, MY);
    return ContainsPoint(MX, MY);
}

}  // namespace trazelle
