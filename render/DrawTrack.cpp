/*
 * Draws tracks, arcs, fills and net connection lines through the painter, one override per part.
 * The first three share a pattern: the keepout form of the solid part lays a narrower core in the
 * layer colour over the keepout colour, and the error part either reverses the colours of body and
 * outline or draws the solid part and outlines it. Sizes on screen, taken from BoardToDevice,
 * decide where an outline or hatch gives way to something plainer. The painter holds one current
 * colour, so each step sets its colour before drawing, and later shapes go over earlier ones.
 * Connections stand apart: their parts all end in DrawLineOf, which makes its own visibility
 * checks.
 */
#include "render/DrawTrack.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "render/DrawCommon.h"
#include "render/Painter.h"
#include "setup/preferences/SystemOptions.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

// Handles need whole coordinates, so the exact point on the circle is rounded on each axis.
TPoint OnArc(const TArc& A, double Angle) {
    const TRealPoint P = PointOnCircleAtAngle(A.XCenter, A.YCenter, Angle, A.Radius);
    return TPoint{RoundToInt(P.X), RoundToInt(P.Y)};
}

struct TQuad {
    Coord X[4], Y[4];
};

TQuad Corners(const TFill& F, Coord Margin) {
    const auto C = F.GetCorners(Margin);  // each corner computed once, not once per coordinate
    return TQuad{{C[0].X, C[1].X, C[2].X, C[3].X}, {C[0].Y, C[1].Y, C[2].Y, C[3].Y}};
}

void FillQuadOf(TPainter& P, const TQuad& Q) {
    P.FillQuad(Q.X[0], Q.Y[0], Q.X[1], Q.Y[1], Q.X[2], Q.Y[2], Q.X[3], Q.Y[3]);
}
void DrawQuadOf(TPainter& P, const TQuad& Q) {
    P.DrawQuad(Q.X[0], Q.Y[0], Q.X[1], Q.Y[1], Q.X[2], Q.Y[2], Q.X[3], Q.Y[3]);
}

// Measured on the stored rectangle before rotation, so turning a fill does not change which size
// limits it meets.
Coord SmallerSide(const TFill& F) { return std::min(std::abs(F.X2 - F.X1), std::abs(F.Y2 - F.Y1)); }

// The rotation handle of a fill: a third of its width from the centre at its rotation.
TPoint RotationPoint(const TFill& F) {
    // Halves and sums are taken in double, so adding two large coordinates cannot overflow. A fill
    // from (0, 0) to (300, 100) at rotation 0 has its centre at (150, 50) and a radius of 100,
    // which puts the handle at (250, 50).
    const double CX = (double(F.X1) + F.X2) / 2, CY = (double(F.Y1) + F.Y2) / 2;
    const TRealPoint P = PointOnCircleAtAngle(CX, CY, F.Rotation, (double(F.X2) - F.X1) / 3);
    return TPoint{RoundToInt(P.X), RoundToInt(P.Y)};
}

}  // namespace

// ---- Track ----

void TDrawTrack::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TTrack&>(Prim);
    // The wide line must come first, as the core is drawn over its middle. A width of 30 gives a
    // core of 20, leaving a rim of 5 in the keepout colour on each side.
    if (T.GetKeepout()) {
        P.SetColor(ColorOf(eKeepOutLayer));
        P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
        P.SetColor(LayerColor(T));
        P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, RoundToInt(T.Width / 1.5));
        return;
    }
    P.SetColor(LayerColor(T));
    P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
}

void TDrawTrack::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TTrack&>(Prim);
    P.SetColor(LayerColor(T));
    // Only widths above the threshold get an outline; a track exactly at the threshold is still a
    // single thin line.
    if (T.Width > PainterOptions().DraftTrackThreshold)
        P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    else
        P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, 1);
}

void TDrawTrack::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TTrack&>(Prim);
    if (!T.Board) return;
    P.SetColor(ColorOf(eHighlightLayer));
    // The hatch needs more than 9 device units of width; narrower tracks show the selection as a
    // thin centre line.
    if (P.BoardToDevice(T.Width) > 9)
        P.DrawHatchedLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    else
        P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, 1);
    if (SmallSelection(T)) {
        P.DrawHandle(T.X1, T.Y1);
        P.DrawHandle(T.X2, T.Y2);
        // The middle handle is computed in double, so the sum of two far coordinates cannot
        // overflow.
        P.DrawHandle(RoundToInt((double(T.X1) + T.X2) / 2), RoundToInt((double(T.Y1) + T.Y2) / 2));
    }
}

void TDrawTrack::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TTrack&>(Prim);
    const Cardinal Error = ColorOf(eDRCErrorLayer);
    // Below two device units there is no room to tell an outline from a body, so the whole track
    // takes the error colour whatever the highlight option says.
    if (P.BoardToDevice(T.Width) < 2) {
        P.SetColor(Error);
        P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    } else if (PainterOptions().HighlightFull) {
        P.SetColor(Error);
        P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
        P.SetColor(LayerColor(T));
        P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    } else {
        // DrawSolidPart leaves its own colour in the painter, so the error colour is set only
        // after it returns. A keepout track keeps its two-coloured look under the outline.
        DrawSolidPart(T, P);
        P.SetColor(Error);
        P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    }
}

void TDrawTrack::DrawHighlightPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TTrack&>(Prim);
    P.SetColor(LayerColor(T));
    P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    P.SetColor(ColorOf(eHighlightLayer));
    P.DrawLine(T.X1, T.Y1, T.X2, T.Y2, T.Width);
    // The outline is FourMil wider than the track in total, so its edges lie half of that outside
    // the copper on either side. Tracks under three device units go without it.
    if (P.BoardToDevice(T.Width) >= 3) {
        P.SetColor(ColorOf(eBackGroundLayer));
        P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, T.Width + FourMil);
        P.SetColor(LayerColor(T));
        P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, T.Width + FourMil);
    }
}

void TDrawTrack::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TTrack&>(Prim);
    P.SetColor(LayerColor(T));
    P.DrawHandle(T.X1, T.Y1);
    P.DrawHandle(T.X2, T.Y2);
    P.DrawHandle(RoundToInt((double(T.X1) + T.X2) / 2), RoundToInt((double(T.Y1) + T.Y2) / 2));
    // At width 1 the outline closes up into the centre line; the next call adds the one that
    // surrounds the track.
    P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, 1);
    P.DrawTrackOutline(T.X1, T.Y1, T.X2, T.Y2, T.Width + FourMil);
}

// ---- Arc ----

void TDrawArc::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& A = static_cast<TArc&>(Prim);
    // This comes before the plane test, so a keepout arc is drawn even where an arc of a solid
    // plane would be left out.
    if (A.GetKeepout()) {
        P.SetColor(ColorOf(eKeepOutLayer));
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
        P.SetColor(LayerColor(A));
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, RoundToInt(A.Width / 1.5));
        return;
    }
    Cardinal Color = LayerColor(A);
    if (A.Polygon && IsInternalPlane(A.Polygon->Layer)) {
        // On a plane shown solid, the polygon itself is drawn filled; outlined planes may take
        // the colour of the polygon's net.
        const Byte Mode = PainterOptions().PlaneDrawMode;
        // Nothing is drawn in this mode, yet DrawErrorPart still adds its outline after calling
        // this method, so an arc in error remains visible.
        if (Mode == 2) return;
        // A polygon without a net keeps the layer colour chosen above.
        if (Mode == 1 && NetOfLink(A.Polygon->Net)) Color = NetOfLink(A.Polygon->Net)->Color;
    }
    P.SetColor(Color);
    P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
}

void TDrawArc::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    auto& A = static_cast<TArc&>(Prim);
    P.SetColor(LayerColor(A));
    // Same rule as for tracks, with a filled arc of width 1 standing in for the thin line.
    if (A.Width > PainterOptions().DraftTrackThreshold)
        P.DrawArcOutline(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
    else
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, 1);
}

void TDrawArc::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& A = static_cast<TArc&>(Prim);
    if (!A.Board) return;
    P.SetColor(ColorOf(eHighlightLayer));
    if (P.BoardToDevice(A.Width) > 9)
        P.DrawHatchedArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
    else
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, 1);
    // The hatch or thin arc marks each selected arc; the centre cross, radii and handles are added
    // only for a small selection.
    if (!SmallSelection(A)) return;
    // An arc may pass through zero degrees, where the plain average would fall on the opposite
    // side. From 350 to 10 the average is 180, and MiddleAngle adds 180 to give 360, the true
    // middle; from 30 to 90 it is simply 60.
    const TPoint S = OnArc(A, A.StartAngle), E = OnArc(A, A.EndAngle),
                 M = OnArc(A, MiddleAngle(A.StartAngle, A.EndAngle));
    P.DrawSmallCross(A.XCenter, A.YCenter);
    P.DrawHandle(S.X, S.Y);
    P.DrawHandle(E.X, E.Y);
    P.DrawDottedLine(A.XCenter, A.YCenter, S.X, S.Y);
    P.DrawDottedLine(A.XCenter, A.YCenter, E.X, E.Y);
    P.DrawHandle(M.X, M.Y);
}

void TDrawArc::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    auto& A = static_cast<TArc&>(Prim);
    const Cardinal Error = ColorOf(eDRCErrorLayer);
    // As with tracks, a very thin arc is drawn wholly in the error colour, since its outline could
    // not be seen apart from it.
    if (P.BoardToDevice(A.Width) < 2) {
        P.SetColor(Error);
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
    } else if (PainterOptions().HighlightFull) {
        P.SetColor(Error);
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
        P.SetColor(LayerColor(A));
        P.DrawArcOutline(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
    } else {
        // Draws in layer, keepout or net colour and changes the painter's colour, hence the error
        // colour is set afterwards.
        DrawSolidPart(A, P);
        P.SetColor(Error);
        P.DrawArcOutline(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width);
    }
}

void TDrawArc::DrawHighlightPart(TPrimitive& Prim, TPainter& P) {
    auto& A = static_cast<TArc&>(Prim);
    P.SetColor(ColorOf(eHighlightLayer));
    // A thin arc is drawn as a solid band widened by FourMil so that it stands out; a wider one
    // gets only an outline of that width, which leaves its copper visible.
    if (P.BoardToDevice(A.Width) < 2)
        P.FillArc(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width + FourMil);
    else
        P.DrawArcOutline(A.XCenter, A.YCenter, A.StartAngle, A.EndAngle, A.Radius, A.Width + FourMil);
}

void TDrawArc::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& A = static_cast<TArc&>(Prim);
    P.SetColor(LayerColor(A));
    P.DrawArcOutline(A.XCenter, A.YCenter, A.EndAngle, A.StartAngle, A.Radius, 1);
    P.DrawSmallCross(A.XCenter, A.YCenter);
    const TPoint S = OnArc(A, A.StartAngle), E = OnArc(A, A.EndAngle),
                 M = OnArc(A, MiddleAngle(A.StartAngle, A.EndAngle));
    P.DrawHandle(S.X, S.Y);
    P.DrawHandle(E.X, E.Y);
    P.DrawLine(A.XCenter, A.YCenter, S.X, S.Y, 1);
    P.DrawLine(A.XCenter, A.YCenter, E.X, E.Y, 1);
    P.DrawHandle(M.X, M.Y);
}

// ---- Fill ----

void TDrawFill::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& F = static_cast<TFill&>(Prim);
    if (F.GetKeepout()) {
        P.SetColor(ColorOf(eKeepOutLayer));
        FillQuadOf(P, Corners(F, 0));
        // The core: shrunk on every side by a tenth of the smaller side.
        P.SetColor(LayerColor(F));
        // The margin is negative to shrink the shape. A fill of 100 by 40 has a smaller side of
        // 40, so the margin is -4 and the core measures 92 by 32.
        FillQuadOf(P, Corners(F, -RoundToInt(0.1 * SmallerSide(F))));
        return;
    }
    P.SetColor(LayerColor(F));
    FillQuadOf(P, Corners(F, 0));
}

void TDrawFill::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    auto& F = static_cast<TFill&>(Prim);
    P.SetColor(LayerColor(F));
    // Unlike tracks and arcs, a fill has no draft threshold and is outlined at every size.
    DrawQuadOf(P, Corners(F, 0));
}

void TDrawFill::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& F = static_cast<TFill&>(Prim);
    if (!F.Board) return;
    P.SetColor(ColorOf(eHighlightLayer));
    const TQuad Q = Corners(F, 0);
    // The smaller side decides, so a long but narrow fill gets the outline even when its length is
    // large on screen.
    if (P.BoardToDevice(SmallerSide(F)) >= 20) {
        P.FillHatchedQuad(Q.X[0], Q.Y[0], Q.X[1], Q.Y[1], Q.X[2], Q.Y[2], Q.X[3], Q.Y[3]);
    } else {
        DrawQuadOf(P, Q);
    }
    if (!SmallSelection(F)) return;
    // Each turn marks one corner and the middle of the side that starts there. The remainder
    // closes the loop: after corner 3 comes corner 0, so the last side gets its handle too.
    for (Integer I = 0; I < 4; ++I) {
        P.DrawHandle(Q.X[I], Q.Y[I]);
        P.DrawHandle(RoundToInt((double(Q.X[I]) + Q.X[(I + 1) % 4]) / 2),
                     RoundToInt((double(Q.Y[I]) + Q.Y[(I + 1) % 4]) / 2));
    }
    const TPoint R = RotationPoint(F);
    const Coord CX = RoundToInt((double(F.X1) + F.X2) / 2), CY = RoundToInt((double(F.Y1) + F.Y2) / 2);
    P.DrawHandle(R.X, R.Y);
    P.DrawLine(CX, CY, R.X, R.Y, 1);
    P.DrawSmallCross(CX, CY);
}

void TDrawFill::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    auto& F = static_cast<TFill&>(Prim);
    const Cardinal Error = ColorOf(eDRCErrorLayer);
    // Taken once without a margin, so the body and the outline over it share exactly the same
    // corners.
    const TQuad Q = Corners(F, 0);
    if (P.BoardToDevice(SmallerSide(F)) < 2) {
        P.SetColor(Error);
        FillQuadOf(P, Q);
    } else if (PainterOptions().HighlightFull) {
        P.SetColor(Error);
        FillQuadOf(P, Q);
        P.SetColor(LayerColor(F));
        DrawQuadOf(P, Q);
    } else {
        // Called for the body, including a keepout core; it changes the colour, so the outline's
        // colour follows.
        DrawSolidPart(F, P);
        P.SetColor(Error);
        DrawQuadOf(P, Q);
    }
}

void TDrawFill::DrawHighlightPart(TPrimitive& Prim, TPainter& P) {
    auto& F = static_cast<TFill&>(Prim);
    P.SetColor(ColorOf(eHighlightLayer));
    // A tiny fill is filled at its true size. A larger one is outlined TwoMil outside its edges,
    // clear of the copper.
    if (P.BoardToDevice(SmallerSide(F)) < 2)
        FillQuadOf(P, Corners(F, 0));
    else
        DrawQuadOf(P, Corners(F, TwoMil));
}

void TDrawFill::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& F = static_cast<TFill&>(Prim);
    P.SetColor(LayerColor(F));
    const TQuad Q = Corners(F, 0);
    for (Integer I = 0; I < 4; ++I) {
        P.DrawHandle(RoundToInt((double(Q.X[I]) + Q.X[(I + 1) % 4]) / 2),
                     RoundToInt((double(Q.Y[I]) + Q.Y[(I + 1) % 4]) / 2));
        P.DrawHandle(Q.X[I], Q.Y[I]);
    }
    const TPoint R = RotationPoint(F);
    const Coord CX = RoundToInt((double(F.X1) + F.X2) / 2), CY = RoundToInt((double(F.Y1) + F.Y2) / 2);
    // The rotation point is a target here, not the plain handle used for a selection, with a line
    // tying it to the centre.
    P.DrawTarget(R.X, R.Y);
    P.DrawLine(CX, CY, R.X, R.Y, 1);
    P.DrawSmallCross(CX, CY);
    DrawQuadOf(P, Corners(F, TwoMil));
}

// ---- Connection ----

namespace {
// The net of a connection, or nil; a line is drawn unless the navigator browses from-tos, the
// connection layer is not drawn, or its net hides its connections.
TNet* ConnectionNet(const TPrimitive& C) { return NetOfLink(C.Net); }
}  // namespace

bool TDrawConnection::IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const {
    const TNet* Net = ConnectionNet(Prim);
    // Without a net there is no net setting to ask, so the line passes here; DrawLineOf still
    // tests the connection layer before drawing it.
    if (!Net) return true;
    if (!Net->ConnectionsVisible) return false;
    return IsLayerDrawn(Prim.Board, eConnectLayer, Painter);
}

void TDrawConnection::DrawLineOf(TPrimitive& Prim, TPainter& P) {
    auto& C = static_cast<TConnection&>(Prim);
    // The board is checked first because a connection may have none; such a line skips only the
    // from-to test.
    if (C.Board && C.Board->FromToViewMode) return;
    if (!IsLayerDrawn(C.Board, eConnectLayer, P)) return;
    const TNet* Net = ConnectionNet(C);
    // The net's setting is tested here as well as in IsLayerShown, so a hidden net stays hidden
    // however the part is reached.
    if (Net && !Net->ConnectionsVisible) return;
    P.SetColor(Net ? Net->Color : LayerColor(C));
    if (C.NodeHasNonPad == 1)
        P.DrawDottedLine(C.X1, C.Y1, C.X2, C.Y2);
    else
        P.DrawLine(C.X1, C.Y1, C.X2, C.Y2, 1);
}

}  // namespace trazelle
