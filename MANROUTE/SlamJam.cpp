/*
 * Finds the first point at which a moving track or arc comes within clearance of its obstacles, or
 * at which its centre line crosses theirs, and pulls a point back to the snap grid. Each search
 * runs on a short-lived TSlamJam: obstacles become plain line and arc pieces, and Run crosses
 * these with the moving centre line. For a collision the pieces are outlines grown by the
 * clearance and the widths, so the moving primitive can be treated as a line without width; for an
 * intersection they are the bare centre lines. A track reports the crossing nearest the reference
 * point, an arc the free span at the end nearer to it. The results are valid once Run has returned
 * true.
 */
#include "MANROUTE/SlamJam.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/ObjectCheck.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

constexpr double Diagonal = 0.7071067811865;
// A computed crossing may lie this many units off either segment and still count, which lets ends
// that barely touch be found after rounding.
constexpr double PointTolerance = 100.0;

// Odd values round up, so 7 gives 4 and a grown outline does not fall short by half a unit.
Coord HalfUp(Coord Value) { return Value / 2 + Value % 2; }

Coord WidthOf(const TPrimitive& P) {
    if (P.ObjectId == eTrackObject) return static_cast<const TTrack&>(P).Width;
    if (P.ObjectId == eArcObject) return static_cast<const TArc&>(P).Width;
    // Other kinds have no line width, so they add nothing to the grown distance.
    return 0;
}

TRealArc RealArcOf(const TArc& A) {
    TRealArc R;
    R.CX = A.XCenter;
    R.CY = A.YCenter;
    R.R = A.Radius;
    R.StartAngle = A.StartAngle;
    R.EndAngle = A.EndAngle;
    ComputeArcEndPoints(R);
    return R;
}

// Angle in [0, 360).
double Wrap360(double A) {
    A = std::fmod(A, 360.0);
    if (A < 0) A += 360.0;
    return A;
}

bool InPolygonPlow(const TPrimitive& P) {
    // With the plow option on, tracks and arcs that belong to a polygon give no outline, so the
    // moving primitive passes through them.
    return GlobalSystemOptions && GlobalSystemOptions->PlowThroughPolygons && (P.Polygon || P.GetInPolygon());
}

double SignOfReal(double V) { return V > 0 ? 1.0 : (V < 0 ? -1.0 : 0.0); }

}  // namespace

Coord SlamJamClearance(const TPrimitive& A, const TPrimitive& B) {
    // The gap found for this very pair comes first; the default applies when the pair yields none.
    if (const std::optional<Coord> Gap = PairClearanceGap(A, B)) return *Gap;
    return DefaultSlamJamGap;
}

// Gives the shift of the two lines beside a track: one at (X - OffX, Y + OffY), the other at (X +
// OffX, Y - OffY). Callers must use these signs. Which line is left or right is not told.
void PerpendicularTrackOffset(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Distance, Coord& OffX, Coord& OffY) {
    const double O = Distance;
    // A track of zero length also ends here, so the division by its length below cannot meet zero.
    if (X1 == X2) {  // vertical: the lines at X -+ Distance
        OffX = Distance;
        OffY = 0;
        return;
    }
    if (Y1 == Y2) {  // horizontal: the lines at Y -+ Distance
        OffX = 0;
        OffY = -Distance;
        return;
    }
    double DX = double(X2) - X1, DY = double(Y2) - Y1;
    if (std::fabs(DX) == std::fabs(DY)) {
        if ((DX == DY && X2 < X1) || (DX == -DY && Y1 < Y2)) {
            std::swap(X1, X2);
            std::swap(Y1, Y2);
        }
        // An exact diagonal needs no root: a distance of 100 gives 71 on both axes. The sign of
        // OffX is turned for a falling track so that the shift stays square to it.
        OffX = OffY = RoundToInt(O * Diagonal);
        if (double(X2) - X1 == double(Y1) - Y2) OffX = -OffX;
        return;
    }
    const bool Rising = DY / DX > 0;
    // The ends are ordered so that X1 is the smaller, and the track gives the same offsets
    // whichever way it is drawn.
    if ((Rising && X1 > X2) || (!Rising && Y1 < Y2)) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    DX = double(X2) - X1;
    DY = double(Y2) - Y1;
    // From (0,0) to (300,400) at distance 50 the length is 500, so OffX is 400 * 50 / 500 = 40 and
    // OffY is 30. The shift (-40,30) is 50 long and square to the track.
    const double L = std::sqrt(DX * DX + DY * DY);
    OffX = RoundToInt(DY * O / L);
    OffY = RoundToInt(DX * O / L);
}

// ---- break points ------------------------------------------------------------------------------

namespace slamjam {

// Keeps the points sorted by distance from the reference point, nearest first. Of several points
// at exactly the same distance, the first one added stays.
void TBreakPointSortedArray::Add(double X, double Y) {
    const double D = std::hypot(X - RefX, Y - RefY);
    auto At = std::lower_bound(Points.begin(), Points.end(), D,
                               [](const TBreakPoint& P, double Value) { return P.Distance < Value; });
    if (At != Points.end() && At->Distance == D) return;
    Points.insert(At, TBreakPoint{X, Y, D});
}

}  // namespace slamjam

// ---- the search ----------------------------------------------------------------------------------

TSlamJam::TSlamJam(const TPrimitive& AMoving, std::span<TPrimitive* const> AObstacles, Coord ARefX, Coord ARefY,
                   bool AIntersectionMode)
    : Moving(AMoving),
      Obstacles(AObstacles),
      RefX(ARefX),
      RefY(ARefY),
      IntersectionMode(AIntersectionMode),
      MovingLayer(AMoving.Layer) {}

Coord TSlamJam::GrowDistance(const TPrimitive& Obstacle) const {
    // The clearance plus half the moving width is what lets the moving copper be handled as its
    // centre line. The obstacle's own half width is added by the callers.
    return SlamJamClearance(Obstacle, Moving) + HalfUp(WidthOf(Moving));
}

void TSlamJam::AddSegment(double X1, double Y1, double X2, double Y2) {
    if (X1 == X2 && Y1 == Y2) return;
    slamjam::TPiece P;
    P.Segment = {X1, Y1, X2, Y2};
    Pieces.push_back(P);
}

void TSlamJam::AddArcSpan(double CX, double CY, double R, double S, double E) {
    // A radius of zero or less has no outline. This happens on the inner side of an arc obstacle
    // whose radius is smaller than the grown distance.
    if (R <= 0) return;
    auto Add = [&](double A, double B) {
        if (std::fabs(A - B) < 0.001) return;
        slamjam::TPiece P;
        P.IsArc = true;
        P.Arc.CX = CX;
        P.Arc.CY = CY;
        P.Arc.R = R;
        P.Arc.StartAngle = A;
        P.Arc.EndAngle = B;
        ComputeArcEndPoints(P.Arc);
        Pieces.push_back(P);
    };
    // A span that passes 360 is stored as two pieces: 270 to 90 becomes 270 to 360 and 0 to 90.
    // Add drops slivers, such as the second part of a span that ends at 0.
    if (E > S)
        Add(S, E);
    else if (E < S) {
        Add(S, 360);
        Add(0, E);
    }
}

// Two lines beside the track at distance O and a half circle about each end on its outer side.
void TSlamJam::AddTrackOutline(Coord X1, Coord Y1, Coord X2, Coord Y2, Coord O) {
    // Canonical order, as the board keeps a track: X1 <= X2, and Y1 <= Y2 when X1 = X2.
    if (X1 > X2 || (X1 == X2 && Y1 > Y2)) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    // A track without length is a round dot, so its outline is a full circle.
    if (X1 == X2 && Y1 == Y2) {
        AddArcSpan(X1, Y1, O, 0, 360);
        return;
    }
    Coord OffX, OffY;
    PerpendicularTrackOffset(X1, Y1, X2, Y2, O, OffX, OffY);
    AddSegment(double(X1) - OffX, double(Y1) + OffY, double(X2) - OffX, double(Y2) + OffY);
    AddSegment(double(X1) + OffX, double(Y1) - OffY, double(X2) + OffX, double(Y2) - OffY);
    // The caps: about the second end from the direction -90 to +90, about the first from +90
    // to +270 (vertical: 180 to 360 below, 0 to 180 above; horizontal: 90 to 270 left, 270 to
    // 90 right).
    double Dir;
    if (X1 == X2)
        Dir = 90;
    else if (Y1 == Y2)
        Dir = 0;
    else
        Dir = Wrap360(RadToDeg(std::atan2(double(Y2) - Y1, double(X2) - X1)));
    // For a track at 45 degrees the caps run from 315 to 135 about the second end and from 135 to
    // 315 about the first. An end angle of 0 is written as 360 to keep the span in one piece.
    AddArcSpan(X2, Y2, O, Wrap360(Dir - 90), Wrap360(Dir + 90) == 0 ? 360 : Wrap360(Dir + 90));
    AddArcSpan(X1, Y1, O, Wrap360(Dir + 90), Wrap360(Dir + 270) == 0 ? 360 : Wrap360(Dir + 270));
}

void TSlamJam::AddRectangle(const TPrimitive& Obstacle, Coord G) {
    const auto& R = static_cast<const TRectangularPrimitive&>(Obstacle);
    // The grown rectangle keeps sharp corners, unlike the round caps of tracks. The index modulo 4
    // below closes the outline.
    const std::array<TPoint, 4> C = R.GetCorners(G);
    for (int I = 0; I < 4; ++I) {
        const TPoint& A = C[I];
        const TPoint& B = C[(I + 1) % 4];
        AddSegment(A.X, A.Y, B.X, B.Y);
    }
}

void TSlamJam::AddObstacle(const TPrimitive& Obstacle) {
    switch (Obstacle.ObjectId) {
        case eTrackObject: {
            if (InPolygonPlow(Obstacle)) return;
            const auto& T = static_cast<const TTrack&>(Obstacle);
            // With a clearance of 8, a moving width of 6 and a track width of 10, the outline lies
            // 8 + 3 + 5 = 16 from the track's centre line.
            AddTrackOutline(T.X1, T.Y1, T.X2, T.Y2, GrowDistance(Obstacle) + T.Width / 2);
            return;
        }
        case eArcObject: {
            if (InPolygonPlow(Obstacle)) return;
            const auto& A = static_cast<const TArc&>(Obstacle);
            const Coord Grow = GrowDistance(Obstacle) + A.Width / 2;
            const double S = A.StartAngle, E = A.EndAngle;
            // The end may be smaller than the start when the arc passes 0: from 350 to 10 the span
            // is 20.
            const double Span = S < E ? E - S : E + 360 - S;
            AddArcSpan(A.XCenter, A.YCenter, double(A.Radius) + Grow, S, E);
            AddArcSpan(A.XCenter, A.YCenter, double(A.Radius) - Grow, S, E);
            // An open arc also needs a half circle round each end. The start cap lies behind the
            // start, from S + 180 to S, and the end cap ahead of the end, from E to E + 180.
            if (Span < 360 && !(S == 0 && E == 360)) {
                const TRealArc Real = RealArcOf(A);
                auto Over = [](double V) { return V > 360 ? V - 360 : V; };
                AddArcSpan(Real.StartX, Real.StartY, Grow, Over(S + 180), S);
                AddArcSpan(Real.EndX, Real.EndY, Grow, E, Over(E + 180));
            }
            return;
        }
        case eViaObject: {
            const auto& V = static_cast<const TVia&>(Obstacle);
            const TLayer Low = std::min(V.StartLayer, V.EndLayer), High = std::max(V.StartLayer, V.EndLayer);
            // The two layers of a via may be stored in either order. A via whose span leaves out
            // the moving layer is no obstacle.
            if (MovingLayer < Low || MovingLayer > High) return;
            AddArcSpan(V.X, V.Y, double(GrowDistance(Obstacle)) + HalfUp(V.Diameter), 0, 360);
            return;
        }
        case ePadObject: {
            const auto& P = static_cast<const TPad&>(Obstacle);
            const TShapeKind Shape = P.GetShapeOnLayer(MovingLayer);
            // Pads of other shapes give no outline.
            if (Shape != PadShape::Round && Shape != PadShape::Rectangular && Shape != PadShape::Octagonal) return;
            const Coord G = GrowDistance(Obstacle);
            // A pad counts as at least as large as its hole, so the hole keeps its clearance on
            // layers where the pad is smaller.
            const Coord XS = std::max(P.GetXSizeOnLayer(MovingLayer), P.HoleSize);
            const Coord YS = std::max(P.GetYSizeOnLayer(MovingLayer), P.HoleSize);
            const Coord HX = HalfUp(XS) + G, HY = HalfUp(YS) + G;
            const bool Even = HalfUp(XS) == HalfUp(YS);
            // The rotation is rounded to whole degrees and brought into 0 to 359, so -90 becomes
            // 270. Multiples of 90 take the upright outlines below, with the two half sizes
            // exchanged at 90 and 270.
            const Integer R = ((RoundToInt(P.Rotation) % 360) + 360) % 360;
            const double X = P.X, Y = P.Y;
            if (R % 90 == 0) {
                const Coord EX = (R == 0 || R == 180) ? HX : HY;
                const Coord EY = (R == 0 || R == 180) ? HY : HX;
                if (Shape == PadShape::Round && Even) {
                    AddArcSpan(X, Y, HX, 0, 360);
                } else if (Shape == PadShape::Round) {
                    // A long round pad is two straight sides and two half circles. With grown half
                    // sizes of 60 and 40, the circles have radius 40 and sit 20 either side of the
                    // centre, which reaches out to 60 again.
                    if (EX > EY) {
                        const double D = EX - EY;
                        AddSegment(X - D, Y - EY, X + D, Y - EY);
                        AddSegment(X - D, Y + EY, X + D, Y + EY);
                        AddArcSpan(X - D, Y, EY, 90, 270);
                        AddArcSpan(X + D, Y, EY, 270, 90);
                    } else {
                        const double D = EY - EX;
                        AddSegment(X - EX, Y - D, X - EX, Y + D);
                        AddSegment(X + EX, Y - D, X + EX, Y + D);
                        AddArcSpan(X, Y - D, EX, 180, 360);
                        AddArcSpan(X, Y + D, EX, 0, 180);
                    }
                } else if (Shape == PadShape::Rectangular) {
                    AddSegment(X - EX, Y - EY, X + EX, Y - EY);
                    AddSegment(X + EX, Y - EY, X + EX, Y + EY);
                    AddSegment(X + EX, Y + EY, X - EX, Y + EY);
                    AddSegment(X - EX, Y + EY, X - EX, Y - EY);
                } else {
                    // The corners are cut by half the smaller grown half size. For 60 by 40 the
                    // cut is 20, so the long sides run from -40 to 40.
                    const double C = std::min(EX, EY) / 2;
                    const TRealPoint Pt[8] = {{X - EX + C, Y - EY}, {X + EX - C, Y - EY}, {X + EX, Y - EY + C},
                                              {X + EX, Y + EY - C}, {X + EX - C, Y + EY}, {X - EX + C, Y + EY},
                                              {X - EX, Y + EY - C}, {X - EX, Y - EY + C}};
                    for (int I = 0; I < 8; ++I) AddSegment(Pt[I].X, Pt[I].Y, Pt[(I + 1) % 8].X, Pt[(I + 1) % 8].Y);
                }
                return;
            }
            // At an odd angle a circular pad is unchanged by the turn, so it needs no rotation.
            if (Shape == PadShape::Round && Even) {
                AddArcSpan(X, Y, HX, 0, 360);
                return;
            }
            if (Shape == PadShape::Rectangular) {
                // The rectangle is grown while upright and then turned about the pad's centre by
                // the exact rotation, not the rounded one.
                const std::array<TPoint, 4> C =
                    RotateRectCorners(P.X - (XS / 2 + G), P.Y - (YS / 2 + G), P.X + (XS / 2 + G), P.Y + (YS / 2 + G),
                                      P.X, P.Y, P.Rotation);
                for (int I = 0; I < 4; ++I) AddSegment(C[I].X, C[I].Y, C[(I + 1) % 4].X, C[(I + 1) % 4].Y);
                return;
            }
            // A rounded or octagonal pad at an odd angle: the outline of a track from the
            // centre of one rounded end to the other, as wide as the pad's smaller size.
            const Coord Smaller = std::min(XS, YS);
            // A pad of 100 by 40 gives a track 40 wide between points 30 either side of the
            // centre, 100 long with its round ends. The track follows the longer side, hence the
            // extra 90 degrees when that is Y.
            const double Half = (std::max(XS, YS) - Smaller) / 2.0;
            const double Turn = P.Rotation + (XS >= YS ? 0 : 90);
            double Cs, Sn;
            SinCosDeg(Turn, Cs, Sn);
            TTrack Stand;
            Stand.Board = P.Board;
            Stand.Net = P.Net;
            Stand.Layer = MovingLayer;
            Stand.Width = Smaller;
            Stand.X1 = RoundToInt(X - Half * Cs);
            Stand.Y1 = RoundToInt(Y - Half * Sn);
            Stand.X2 = RoundToInt(X + Half * Cs);
            Stand.Y2 = RoundToInt(Y + Half * Sn);
            AddTrackOutline(Stand.X1, Stand.Y1, Stand.X2, Stand.Y2, GrowDistance(Stand) + Smaller / 2);
            return;
        }
        case eFillObject:
        case eTextObject: AddRectangle(Obstacle, GrowDistance(Obstacle)); return;
        default: return;
    }
}

void TSlamJam::BuildPieces() {
    Pieces.clear();
    for (const TPrimitive* O : Obstacles) {
        // The moving primitive may be in the obstacle list itself and must not collide with its
        // own copper.
        if (!O || O == &Moving) continue;
        if (!IntersectionMode) {
            AddObstacle(*O);
            continue;
        }
        // The obstacle's own centre line.
        if (O->ObjectId == eTrackObject) {
            const auto& T = static_cast<const TTrack&>(*O);
            slamjam::TPiece P;
            P.Segment = {double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)};
            Pieces.push_back(P);
        } else if (O->ObjectId == eArcObject) {
            slamjam::TPiece P;
            P.IsArc = true;
            P.Arc = RealArcOf(static_cast<const TArc&>(*O));
            Pieces.push_back(P);
        }
    }
}

bool TSlamJam::Run() {
    // The results are cleared first, so after a failed search they read zero and not an old point.
    ResultX = ResultY = 0;
    ResultAngle1 = ResultAngle2 = 0;
    BuildPieces();
    if (Moving.ObjectId == eTrackObject) {
        const auto& T = static_cast<const TTrack&>(Moving);
        const TRealSegment Seg{double(T.X1), double(T.Y1), double(T.X2), double(T.Y2)};
        slamjam::TBreakPointSortedArray Points(RefX, RefY);
        for (const slamjam::TPiece& P : Pieces) {
            if (P.IsArc) {
                TRealPoint A, B;
                const Integer N = ArcSegmentIntersection(P.Arc, Seg, A, B);
                if (N > 0) Points.Add(A.X, A.Y);
                if (N > 1) Points.Add(B.X, B.Y);
                continue;
            }
            const TRealSegment& S = P.Segment;
            const bool Same = (S.X1 == Seg.X1 && S.Y1 == Seg.Y1 && S.X2 == Seg.X2 && S.Y2 == Seg.Y2) ||
                              (S.X1 == Seg.X2 && S.Y1 == Seg.Y2 && S.X2 == Seg.X1 && S.Y2 == Seg.Y1);
            if (Same) continue;
            const double DX1 = Seg.X2 - Seg.X1, DY1 = Seg.Y2 - Seg.Y1;
            const double DX2 = S.X2 - S.X1, DY2 = S.Y2 - S.Y1;
            const double Cross = DX1 * DY2 - DY1 * DX2;
            // Parallel lines have no single crossing, so a track that runs along an outline
            // reports nothing for that piece.
            if (Cross == 0) continue;
            // U is the position along the moving track. From (0,0) to (100,0) against (40,-10) to
            // (40,10), Cross is 2000 and U is 800 / 2000 = 0.4, so the lines cross at X = 40.
            const double U = ((S.X1 - Seg.X1) * DY2 - (S.Y1 - Seg.Y1) * DX2) / Cross;
            const double X = Seg.X1 + U * DX1, Y = Seg.Y1 + U * DY1;
            // The lines were crossed as endless ones, so the point must also lie on both segments,
            // within the tolerance.
            if (PointToSegmentDistance(X, Y, Seg.X1, Seg.Y1, Seg.X2, Seg.Y2) > PointTolerance) continue;
            if (PointToSegmentDistance(X, Y, S.X1, S.Y1, S.X2, S.Y2) > PointTolerance) continue;
            Points.Add(X, Y);
        }
        if (Points.Empty()) return false;
        ResultX = RoundToInt(Points.First().X);
        ResultY = RoundToInt(Points.First().Y);
        return true;
    }
    if (Moving.ObjectId != eArcObject) return false;

    // The moving arc is read into a copy: a start above the end runs past 360 degrees there.
    const auto& MA = static_cast<const TArc&>(Moving);
    TRealArc Arc = RealArcOf(MA);
    const double Start = MA.StartAngle;
    const TRealRect ArcBox = ArcBoundingRect(Arc);
    std::vector<double> Angles;
    auto Take = [&](const TRealPoint& P) {
        // Crossings beyond the limit on the number of angles are not taken.
        if (Angles.size() < MaxCrossingAngles) Angles.push_back(AngleOfPoint(P.X, P.Y, Arc.CX, Arc.CY));
    };
    for (const slamjam::TPiece& P : Pieces) {
        TRealPoint A, B;
        Integer N;
        if (P.IsArc) {
            TRealArc Other = P.Arc;
            const TRealRect OtherBox = ArcBoundingRect(Other);
            N = ArcArcIntersection(Arc, Other, ArcBox, OtherBox, A, B);
        } else {
            N = ArcSegmentIntersection(Arc, P.Segment, A, B);
        }
        if (N > 0) Take(A);
        if (N > 1) Take(B);
    }
    if (Angles.empty()) return false;
    // Ordered along the arc from its start (a crossing just past 0 on an arc from 350 degrees
    // comes after one at 355), reported within 0 to 360.
    auto Along = [Start](double A) { return Wrap360(A - Start); };
    std::sort(Angles.begin(), Angles.end(), [&](double L, double R) { return Along(L) < Along(R); });
    const double SX = Arc.StartX, SY = Arc.StartY, EX = Arc.EndX, EY = Arc.EndY;
    double Cut;
    // The reference point tells which end of the arc is kept. For an arc from 0 to 90 crossed at
    // 30 and 60, a reference at the start gives 0 to 30, one at the end gives 60 to 90. Equal
    // distances take the second case.
    if (std::hypot(EX - RefX, EY - RefY) > std::hypot(SX - RefX, SY - RefY)) {
        ResultAngle1 = MA.StartAngle;
        ResultAngle2 = Cut = Angles.front();
    } else {
        ResultAngle1 = Cut = Angles.back();
        ResultAngle2 = MA.EndAngle;
    }
    // The point is worked out from the angle on the moving arc itself, so it lies on its centre
    // line up to rounding.
    const TRealPoint At = PointOnCircleAtAngle(Arc.CX, Arc.CY, Cut, Arc.R);
    ResultX = RoundToInt(At.X);
    ResultY = RoundToInt(At.Y);
    return true;
}

// ---- entries -------------------------------------------------------------------------------------

namespace {

bool RunSearch(const TPrimitive* Primitive, std::span<TPrimitive* const> Obstacles, Coord RefX, Coord RefY,
               bool Intersection, Coord& X, Coord& Y, double& Angle1, double& Angle2) {
    // Without a primitive the outputs are left untouched. In the other cases they are written even
    // when nothing is found, so callers must go by the return value.
    if (!Primitive) return false;
    TSlamJam Search(*Primitive, Obstacles, RefX, RefY, Intersection);
    const bool Found = Search.Run();
    X = Search.ResultX;
    Y = Search.ResultY;
    Angle1 = Search.ResultAngle1;
    Angle2 = Search.ResultAngle2;
    return Found;
}

}  // namespace

bool FindTheFirstPointOfCollision(const TPrimitive* Primitive, std::span<TPrimitive* const> Obstacles, Coord RefX,
                                  Coord RefY, Coord& X, Coord& Y, double& Angle1, double& Angle2) {
    return RunSearch(Primitive, Obstacles, RefX, RefY, false, X, Y, Angle1, Angle2);
}

bool FindTheFirstPointOfIntersection(const TPrimitive* Primitive, std::span<TPrimitive* const> Obstacles, Coord RefX,
                                     Coord RefY, Coord& X, Coord& Y, double& Angle1, double& Angle2) {
    return RunSearch(Primitive, Obstacles, RefX, RefY, true, X, Y, Angle1, Angle2);
}

// ---- the grid snap -------------------------------------------------------------------------------

void GridSlamJamPoint(const TBoard& Board, Coord StartX, Coord StartY, Coord& X, Coord& Y) {
    GridSlamJamPoint(Board.SnapGridSizeX, Board.SnapGridSizeY, StartX, StartY, X, Y);
}

void GridSlamJamPoint(double GridX, double GridY, Coord StartX, Coord StartY, Coord& X, Coord& Y) {
    // Without a grid there is nothing to snap to.
    if (!(GridX > 0) || !(GridY > 0)) return;
    // The grid line at or behind the point in the direction of travel.
    auto FirstGrid = [](Coord V, double Dir, double Grid) -> double {
        // At zero the sign term would leave half a grid step, so zero is handled apart.
        if (V == 0) return 0;
        // With a grid of 5 and V = 23, travel upwards gives 20 and travel downwards gives 25. For
        // V = -23 the results are -25 and -20.
        return double(RoundToInt((std::trunc(V / Grid) + (SignOfReal(V) - Dir) / 2) * Grid));
    };
    // A grid line within 5 units of the value (either side).
    auto OnGrid = [](double V, double Grid, double& Line) {
        Line = std::round(V / Grid) * Grid;
        return Line - 5 < V && V < Line + 5;
    };
    if (X != StartX) {
        // Steps back from the end point over the X grid lines until the line's Y also falls on a
        // grid line. From (0,0) to (330,165) on a grid of 100, X = 300 gives Y = 150 and fails; X
        // = 200 gives 100, so the point becomes (200,100).
        const double Slope = (double(Y) - StartY) / (double(X) - StartX);
        const double Intercept = StartY - StartX * Slope;
        const double DirX = SignOfReal(double(X) - StartX);
        const double First = FirstGrid(X, DirX, GridX);
        for (int I = 0; I < 100; ++I) {
            const double PX = First - DirX * GridX * I;
            // The search stops at the start point, so the snapped point cannot end up at or behind
            // it.
            if ((PX - StartX) * DirX <= 0) break;
            const double PY = Slope * PX + Intercept;
            double Line;
            if (OnGrid(PY, GridY, Line)) {
                X = RoundToInt(PX);
                Y = RoundToInt(Line);
                return;
            }
        }
    } else if (Y != StartY) {
        const double DirY = SignOfReal(double(Y) - StartY);
        const double First = FirstGrid(Y, DirY, GridY);
        double Line;
        // A vertical line has one X throughout, so it must already be on the grid; X itself is not
        // changed.
        if (OnGrid(X, GridX, Line) && (First - StartY) * DirY > 0) {
            Y = RoundToInt(First);
            return;
        }
    }
    // No grid point was found between the ends, so the result falls back to the start, a move of
    // zero length.
    X = StartX;
    Y = StartY;
}

}  // namespace trazelle
