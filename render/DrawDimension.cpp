/*
 * Draws the selection marks and hot spots of dimensions and coordinates. Selecting a dimension
 * marks its children one after another in the highlight colour and, while the selection is small,
 * goes on to DrawGeometry; its hot spots come from DrawGeometry alone, in the layer colour.
 * DrawGeometry picks the points by dimension kind, draws the kind's extra lines as it goes and
 * gathers handle points, which it draws at the end. Neither it nor the arc and track marks set a
 * colour, so the caller has to set one first.
 */
#include "render/DrawDimension.h"

#include "model/dimensions/DimAngular.h"
#include "model/dimensions/DimLeader.h"
#include "model/dimensions/DimLinear.h"
#include "model/dimensions/DimRadial.h"
#include "model/dimensions/Dimension.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "render/DrawCommon.h"
#include "render/DrawText.h"

#include <cmath>
#include <vector>

namespace trazelle {

namespace {

// The result is in degrees, from -180 to 180: from (0, 0) to (0, 500) it is 90. Equal points have
// no direction and count as 0. Widening to double before the subtraction keeps far-apart
// coordinates from overflowing.
double AngleOf(const TPoint& From, const TPoint& To) {
    if (From.X == To.X && From.Y == To.Y) return 0;
    return std::atan2(double(To.Y) - From.Y, double(To.X) - From.X) * 180.0 / 3.14159265358979323846;
}

TPoint At(const TPoint& P, double Angle, double Distance) {
    return TPoint{RoundToInt(P.X + Distance * CosDeg(Angle)), RoundToInt(P.Y + Distance * SinDeg(Angle))};
}

// Two one-unit strokes across the dimension line at a point, from half the text height to twice it.
void GapMarkers(TPainter& P, const TPoint& Point, double Angle, Coord TextHeight) {
    // The strokes leave at right angles to Angle, one on either side. With a text height of 100
    // they span 50 to 200 units from the point, which keeps the point itself free for its handle.
    for (double Side : {Angle + 90, Angle - 90}) {
        const TPoint A = At(Point, Side, TextHeight / 2.0), B = At(Point, Side, 2.0 * TextHeight);
        P.DrawTrackOutline(A.X, A.Y, B.X, B.Y, 1);
    }
}

// The coordinates start at 0, so a reference the call leaves unset comes out as (0, 0).
TPoint RefPoint(TDimension& D, Integer Index) {
    Coord X = 0, Y = 0;
    D.GetReferencePoint(Index, X, Y);
    return TPoint{X, Y};
}

bool Same(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The handle points of a dimension's geometry, and whatever lines its kind adds; Selection
// adds the dotted guide lines of the angular and datum kinds.
void DrawGeometry(TDimension& D, TPainter& P, bool Selection) {
    std::vector<TPoint> Handles;
    // If this is null or not of the class a case expects, the dynamic_cast there gives null and
    // the case ends without handles or lines. The baseline and default cases do not use it.
    TPositioner* Pos = D.GetPositioner();
    switch (D.DimensionKind) {
        case dkLinear:
        case dkLinearDiameter: {
            auto* L = dynamic_cast<TLinearPositioner*>(Pos);
            if (!L) break;
            const TPoint R0{L->Ref0.PointX, L->Ref0.PointY}, R1{L->Ref1.PointX, L->Ref1.PointY};
            // When both references of a diameter fall on one point, one handle and one pair of
            // markers stand for the two, and D1 gets no handle.
            if (D.DimensionKind == dkLinearDiameter && Same(R0, R1)) {
                Handles = {R0, L->D0};
                if (!Selection) GapMarkers(P, R0, L->Angle, D.TextHeight);
            } else {
                Handles = {R0, R1, L->D0, L->D1};
                if (!Selection) {
                    GapMarkers(P, R0, L->Angle, D.TextHeight);
                    GapMarkers(P, R1, L->Angle, D.TextHeight);
                }
            }
            break;
        }
        case dkBaseline:
            for (Integer I = 0; I < D.References_Count; ++I) {
                const TPoint R = RefPoint(D, I);
                Handles.push_back(R);
                // Reference 0 gets a handle but no markers, because the direction of the others is
                // measured from it.
                if (!Selection && I > 0) GapMarkers(P, R, AngleOf(RefPoint(D, 0), R) + 90, D.TextHeight);
            }
            break;
        case dkDatum: {
            auto* Datum = dynamic_cast<TDatumPositioner*>(Pos);
            if (!Datum) break;
            // The shorter list sets the count, so a start without a foot, or a foot without a
            // start, is left out. Three pairs give six handles and, in a selection, three lines
            // from start to foot plus two that join neighbouring feet.
            const std::size_t N = std::min(Datum->Feet.size(), Datum->Starts.size());
            for (std::size_t I = 0; I < N; ++I) {
                Handles.push_back(Datum->Starts[I]);
                Handles.push_back(Datum->Feet[I]);
                if (Selection) {
                    P.DrawDottedLine(Datum->Starts[I].X, Datum->Starts[I].Y, Datum->Feet[I].X, Datum->Feet[I].Y);
                    if (I > 0)
                        P.DrawDottedLine(Datum->Feet[I].X, Datum->Feet[I].Y, Datum->Feet[I - 1].X,
                                         Datum->Feet[I - 1].Y);
                }
            }
            break;
        }
        case dkAngular: {
            auto* A = dynamic_cast<TAngularPositioner*>(Pos);
            if (!A) break;
            const TAngularLines& Lines = A->Lines;
            Handles = {Lines.R[0], Lines.R[1], A->ArcStart};
            if (!Selection) P.DrawLine(Lines.C.X, Lines.C.Y, A->ArcStart.X, A->ArcStart.Y, 1);
            if (Selection) P.DrawDottedLine(A->ArcStart.X, A->ArcStart.Y, Lines.R[1].X, Lines.R[1].Y);
            // If the second pair of references repeats the first, there is no separate second
            // side: three handles are enough and the outline is nearly a full circle. Otherwise
            // the second side adds three more handles, its own line and an arc limited by the two
            // angles.
            const bool Coincide = Same(Lines.R[0], Lines.R[2]) && Same(Lines.R[1], Lines.R[3]);
            if (!Coincide) {
                Handles.insert(Handles.end(), {Lines.R[2], Lines.R[3], A->ArcEnd});
                if (!Selection) {
                    P.DrawLine(Lines.C.X, Lines.C.Y, A->ArcEnd.X, A->ArcEnd.Y, 1);
                    P.DrawArcOutline(Lines.C.X, Lines.C.Y, Lines.A2, Lines.A1, A->R, 1);
                } else {
                    P.DrawDottedLine(A->ArcEnd.X, A->ArcEnd.Y, Lines.R[3].X, Lines.R[3].Y);
                }
            } else if (!Selection) {
                P.DrawArcOutline(Lines.C.X, Lines.C.Y, 1, 0, A->R, 1);  // all but one degree
            }
            break;
        }
        case dkCenter: {
            auto* C = dynamic_cast<TCenterPositioner*>(Pos);
            if (!C) break;
            Handles = {C->C, C->Ends[0], C->Ends[1], C->Ends[2], C->Ends[3]};
            if (!Selection) {
                // The circle passes through the first end, which alone sets the radius: a centre
                // at (0, 0) and an end at (300, 400) give 500.
                const Coord R = RoundToInt(std::hypot(double(C->Ends[0].X) - C->C.X, double(C->Ends[0].Y) - C->C.Y));
                P.DrawArcOutline(C->C.X, C->C.Y, 0, 360, R, 1);
            }
            break;
        }
        case dkLeader: {
            auto* L = dynamic_cast<TLeaderPositioner*>(Pos);
            // A leader has handles only, at the points of Q; no line is added in either mode.
            if (L) Handles = L->Q;
            break;
        }
        case dkRadial:
        case dkRadialDiameter: {
            auto* R = dynamic_cast<TRadialPositioner*>(Pos);
            if (!R) break;
            // A gets a handle only when Inside is false, so there are two or three handles.
            if (!R->Inside) Handles.push_back(R->A);
            Handles.push_back(R->K);
            Handles.push_back(R->T);
            break;
        }
        default: {  // the original dimension: its own start and end
            const TPoint S{D.X, D.Y}, E{D.SecondX, D.SecondY};
            Handles = {S, E};
            if (!Selection) {
                // If start and end coincide, AngleOf gives 0 and the strokes stand vertical.
                GapMarkers(P, S, AngleOf(S, E), D.TextHeight);
                GapMarkers(P, E, AngleOf(S, E), D.TextHeight);
            }
            break;
        }
    }
    // Handles come last so that they lie over the lines drawn above.
    for (const TPoint& H : Handles) P.DrawHandle(H.X, H.Y);
}

}  // namespace

// Uses the colour already set for arcs and tracks, and ignores kinds other than arc, track and
// text. The width is measured on the device, so the same track can change from a plain line to a
// hatched body as the view zooms in.
void DrawChildSelection(TPrimitive& Child, TPainter& P) {
    switch (Child.ObjectId) {
        case eArcObject: {
            auto& A = static_cast<TArc&>(Child);
            if (P.BoardToDevice(A.Width) > 9)
                P.DrawHatchedArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
            else
                P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, 1);
            break;
        }
        case eTrackObject: {
            auto& T = static_cast<TTrack&>(Child);
            if (P.BoardToDevice(T.Width) > 9)
                P.DrawHatchedLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
            else
                P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, 1);
            break;
        }
        case eTextObject: DrawChildTextSelection(static_cast<TText&>(Child), P); break;
        default: break;
    }
}

void TDrawDimension::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& D = static_cast<TDimension&>(Prim);
    if (!D.Board) return;
    // Set before the children because their arc and track marks, and the geometry after them, use
    // the current colour.
    P.SetColor(ColorOf(eHighlightLayer));
    D.ForEachChild([&](TPrimitive* Child) {
        if (Child) DrawChildSelection(*Child, P);
    });
    // Passing true leaves out the gap markers and solid lines, which belong to the hot spots, and
    // brings in the dotted guides.
    if (SmallSelection(D)) DrawGeometry(D, P, true);
}

void TDrawDimension::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& D = static_cast<TDimension&>(Prim);
    // Unlike the selection, hot spots do not depend on how many objects are selected.
    P.SetColor(LayerColor(D));
    DrawGeometry(D, P, false);
}

void TDrawCoordinate::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& C = static_cast<TCoordinate&>(Prim);
    P.SetColor(LayerColor(C));
    const Coord S = C.Size;
    P.DrawHandle(C.X, C.Y);
    // The two strokes run to the left and downwards, clear of the handle: with a size of 100 they
    // start 200 units from the point and stop 50 short of it.
    P.DrawLine(C.X - 2 * S, C.Y, C.X - S / 2, C.Y, 1);
    P.DrawLine(C.X, C.Y - 2 * S, C.X, C.Y - S / 2, 1);
}

void TDrawCoordinate::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& C = static_cast<TCoordinate&>(Prim);
    if (!C.Board) return;
    P.SetColor(ColorOf(eHighlightLayer));
    // The casts give the three pointers one common type, which the braced list needs. A part that
    // is absent is null and is skipped.
    for (TPrimitive* Child : {static_cast<TPrimitive*>(C.GetText()), static_cast<TPrimitive*>(C.GetTrack1()),
                              static_cast<TPrimitive*>(C.GetTrack2())})
        if (Child) DrawChildSelection(*Child, P);
}

}  // namespace trazelle
