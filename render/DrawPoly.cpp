#include "render/DrawPoly.h"

#include "model/board/Sheet.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "render/DrawCommon.h"
#include "services/rules/RoomOutlineServices.h"

#include <algorithm>
#include <span>

namespace trazelle {

namespace {

constexpr Integer BackwardDiagonalHatch = 3;

struct TBox {
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// Count is the number of edges, so the array behind Segs must hold one entry more; the span is
// built with that closing entry included.
TBox OutlineBox(const TPolySegment* Segs, Integer Count) {
    TBox B;
    PolySegmentsBoundingRect(std::span<const TPolySegment>(Segs, std::size_t(Count) + 1), Count, B.X1, B.Y1, B.X2,
                             B.Y2);
    return B;
}

bool HasArcEdge(const TPolySegment* Segs, Integer Count) {
    for (Integer I = 0; I < Count; ++I)
        if (Segs[I].Kind == PolySegmentArc) return true;
    return false;
}

// Handles at the four corners and the four edge midpoints of a box.
void BoxHandles(TPainter& P, const TBox& B) {
    const Coord MX = Midpoint(B.X1, B.X2), MY = Midpoint(B.Y1, B.Y2);
    const Coord Xs[8] = {B.X1, B.X2, B.X2, B.X1, MX, B.X2, MX, B.X1};
    const Coord Ys[8] = {B.Y1, B.Y1, B.Y2, B.Y2, B.Y1, MY, B.Y2, MY};
    for (Integer I = 0; I < 8; ++I) P.DrawHandle(Xs[I], Ys[I]);
}

// Tests one corner of the window. That is enough once OutlineMeetsWindow has answered false: with
// no outline edge crossing the window, its four corners lie on the same side of the outline.
bool WindowInsideOutline(const TPolySegment* Segs, Integer Count, const TPainter& P) {
    return PointInPolySegments(std::span<const TPolySegment>(Segs, std::size_t(Count) + 1), Count, P.BoardWindow.LeftX,
                               P.BoardWindow.BottomY);
}

void FillWindow(TPainter& P) {
    const TBoardWindow& W = P.BoardWindow;
    P.FillRect(W.LeftX, W.BottomY, W.RightX, W.TopY);
}

// The selection fill: the outline when it meets the window, the window when it lies inside.
// Answers whether the outline was filled.
bool FillSelection(const TPolySegment* Segs, Integer Count, TPainter& P) {
    TMaskScope Mask(P);
    if (OutlineMeetsWindow(Segs, Count, P)) {
        P.FillPolySegments(Segs, Count);
        return true;
    }
    if (WindowInsideOutline(Segs, Count, P)) FillWindow(P);
    return false;
}

// Half the sum of the angles points to the opposite side when the arc passes through 0 degrees,
// hence the added 180. From 350 to 10 the half sum is 180, and 180 more gives 360, the true
// middle.
TPoint ArcMiddle(const TPolySegment& S) {
    const double Mid =
        S.EndAngle >= S.StartAngle ? (S.StartAngle + S.EndAngle) / 2 : (S.StartAngle + S.EndAngle) / 2 + 180;
    return TPoint{RoundToInt(S.Cx + S.R * CosDeg(Mid)), RoundToInt(S.Cy + S.R * SinDeg(Mid))};
}

bool IsBoardOutline(const TPrimitive& P) { return P.GetObjectKind() == eBoardOutlineKind; }

bool RoomOf(const TPrimitive& Rule, TRoomOutline& Out) {
    return RoomOutlineServices().GetRoomOutline(Rule, Out) && Out.Count >= 1 && Out.Segments;
}

// Fills with the draw mode and transparency forced to an opaque copy, both put back however
// the drawing ends.
class TOpaqueScope {
public:
    // The draw mode is read in the initializer list, before the body changes it. UseTransparent is
    // a global option, so the change reaches beyond this painter while the object lives.
    explicit TOpaqueScope(TPainter& P) : Painter(P), Mode(P.GetDrawMode()) {
        if (GlobalSystemOptions) {
            Transparent = GlobalSystemOptions->UseTransparent;
            GlobalSystemOptions->UseTransparent = false;
        }
        P.ResetRasterOp();
        P.SetDrawMode(DrawModeNormal);
    }
    ~TOpaqueScope() {
        if (GlobalSystemOptions) GlobalSystemOptions->UseTransparent = Transparent;
        Painter.ResetRasterOp();
        Painter.SetDrawMode(Mode);
    }
    TOpaqueScope(const TOpaqueScope&) = delete;
    TOpaqueScope& operator=(const TOpaqueScope&) = delete;

private:
    TPainter& Painter;
    Byte Mode;
    bool Transparent = false;
};

}  // namespace

// Mixes the three colour bytes separately and leaves the top byte 0. C2 counts as light when the
// mean of its channels is above 128. With C1 black, C2 white and 60 percent, each channel becomes
// 255 + 60 * (0 - 255) / 100 = 102, giving 0x666666. Percent must stay within 0 to 100, or a
// channel can spill into its neighbours.
Cardinal BlendTowardLight(Cardinal C1, Cardinal C2, Integer Percent) {
    auto Ch = [](Cardinal C, int Shift) { return Integer((C >> Shift) & 0xFF); };
    const bool Light = (Ch(C2, 0) + Ch(C2, 8) + Ch(C2, 16)) / 3 > 128;
    const Cardinal From = Light ? C2 : C1, To = Light ? C1 : C2;
    auto Mix = [&](int Shift) { return Cardinal(Ch(From, Shift) + Percent * (Ch(To, Shift) - Ch(From, Shift)) / 100); };
    return Mix(0) | (Mix(8) << 8) | (Mix(16) << 16);
}

// False covers two cases, an outline apart from the window and a window lying wholly inside the
// outline; FillSelection tells them apart with WindowInsideOutline.
bool OutlineMeetsWindow(const TPolySegment* Segs, Integer Count, const TPainter& P) {
    const TBoardWindow& W = P.BoardWindow;
    const std::span<const TPolySegment> All(Segs, std::size_t(Count) + 1);
    const Coord X1 = W.LeftX, Y1 = W.BottomY, X2 = W.RightX, Y2 = W.TopY;
    if (SegmentCrossesOutline(All, Count, X1, Y1, X2, Y1) || SegmentCrossesOutline(All, Count, X2, Y1, X2, Y2) ||
        SegmentCrossesOutline(All, Count, X2, Y2, X1, Y2) || SegmentCrossesOutline(All, Count, X1, Y2, X1, Y1))
        return true;
    // No edge crosses the window, but the outline may still lie within it; two opposite corners of
    // its bounding box settle that.
    const TBox B = OutlineBox(Segs, Count);
    return PointInRectWithMargin(100, X1, Y1, X2, Y2, B.X1, B.Y1) &&
           PointInRectWithMargin(100, X1, Y1, X2, Y2, B.X2, B.Y2);
}

// ---- Polygon ----

void TDrawPoly::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& Poly = static_cast<TPoly&>(Prim);
    if (PainterOptions().PlaneDrawMode != 2 || Poly.PolygonType == ptPolygon || Poly.SegmentCount < 1) return;
    const TNet* Net = NetOfLink(Poly.Net);
    const Cardinal Base = Net ? Net->Color : LayerColor(Poly);
    P.SetColor(BlendTowardLight(Base, ColorOf(eBackGroundLayer), 60));
    TMaskScope Mask(P);
    P.FillPolySegments(Poly.Segments.data(), Poly.SegmentCount);
    // Retracing the edges over the fill in the background colour leaves a gap as wide as the track
    // along the plane's border. The fill would cover it if it came second.
    P.SetColor(ColorOf(eBackGroundLayer));
    for (Integer I = 0; I < Poly.SegmentCount; ++I) {
        const TPolySegment& S = Poly.Segments[I];
        if (S.Kind == PolySegmentArc)
            P.FillArc(S.Cx, S.Cy, S.StartAngle, S.EndAngle, S.R, Poly.TrackWidth);
        else
            P.DrawLine(S.Vx, S.Vy, Poly.Segments[I + 1].Vx, Poly.Segments[I + 1].Vy, Poly.TrackWidth);
    }
}

void TDrawPoly::DrawInverted(TPrimitive& Prim, TPainter& P) {
    auto& Poly = static_cast<TPoly&>(Prim);
    // This override bypasses DrawParts, so it begins the drawing and sets the mode itself. EndDraw
    // is called only if BeginDraw answered true.
    const bool Fetched = P.BeginDraw();
    P.SetDrawMode(DrawModeInvert);
    P.SetColor(IsBoardOutline(Poly) ? 0x00FFFFFFu : LayerColor(Poly));
    for (Integer I = 0; I < Poly.SegmentCount; ++I) {
        const TPolySegment& S = Poly.Segments[I];
        if (S.Kind == PolySegmentArc) {
            TArc Edge;
            Edge.Layer = Poly.Layer;
            Edge.XCenter = S.Cx, Edge.YCenter = S.Cy, Edge.Radius = S.R;
            Edge.StartAngle = S.StartAngle, Edge.EndAngle = S.EndAngle, Edge.Width = Poly.TrackWidth;
            P.InvertPrimitive(&Edge);
            // Mode and colour are set again so that the next straight edge does not depend on what
            // drawing the arc left in the painter.
            P.SetDrawMode(DrawModeInvert);
            P.SetColor(IsBoardOutline(Poly) ? 0x00FFFFFFu : LayerColor(Poly));
        } else {
            P.DrawLine(S.Vx, S.Vy, Poly.Segments[I + 1].Vx, Poly.Segments[I + 1].Vy, Poly.TrackWidth);
        }
    }
    if (Fetched) P.EndDraw();
}

void TDrawPoly::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& Poly = static_cast<TPoly&>(Prim);
    if (!Poly.Board || Poly.SegmentCount < 1) return;
    P.SetColor(FadedHighlightColor(50));
    FillSelection(Poly.Segments.data(), Poly.SegmentCount, P);
    if (HasArcEdge(Poly.Segments.data(), Poly.SegmentCount) || Poly.PolygonType == ptSplitPlane) return;
    P.SetColor(ColorOf(eHighlightLayer));
    BoxHandles(P, OutlineBox(Poly.Segments.data(), Poly.SegmentCount));
}

void TDrawPoly::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& Poly = static_cast<TPoly&>(Prim);
    const Integer N = Poly.SegmentCount;
    if (N < 1) return;
    P.SetColor(IsBoardOutline(Poly) ? 0x00FFFFFFu : LayerColor(Poly));
    for (Integer I = 0; I < N; ++I) {
        const TPolySegment& S = Poly.Segments[I];
        // The preceding edge, wrapping round at the start: with N = 4 and I = 0 the index is 3,
        // the last edge.
        const TPolySegment& Before = Poly.Segments[(I + N - 1) % N];
        if (S.Kind == PolySegmentLine && Before.Kind == PolySegmentLine) P.DrawHandle(S.Vx, S.Vy);
        if (S.Kind == PolySegmentArc) {
            const TPoint M = ArcMiddle(S);
            P.DrawSmallCross(M.X, M.Y);
        } else {
            P.DrawSmallCross(Midpoint(S.Vx, Poly.Segments[I + 1].Vx), Midpoint(S.Vy, Poly.Segments[I + 1].Vy));
        }
    }
}

// ---- Board outline ----

void TDrawBoardOutline::Draw(TPrimitive& Prim, TPainter& Painter) {
    if (RedrawStopped() || Prim.IsHidden() || !Prim.GetVisible()) return;
    if (Prim.Board) CheckRedrawInterrupt(Prim.Board);
    if (!OverlapsDrawArea(Prim, Painter)) return;
    DrawParts(Prim, Painter, DrawModeNormal, PartsForMode(Prim, Painter, DrawModeNormal));
}

void TDrawBoardOutline::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& Outline = static_cast<TPoly&>(Prim);
    if (Outline.SegmentCount < 1) return;
    // DrawParts has already set a mode. The scope replaces it for this fill and puts it back on
    // return, before a selection part is drawn.
    TOpaqueScope Opaque(P);
    P.SetColor(PainterOptions().BoardAreaColor);
    P.FillPolySegments(Outline.Segments.data(), Outline.SegmentCount);
}

// ---- Rooms ----

bool TDrawConfinementConstraint::IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const {
    // The layer tested comes from the room's description, not from Prim.Layer. A rule without a
    // usable outline counts as not shown.
    TRoomOutline Room;
    if (!RoomOf(Prim, Room)) return false;
    return IsLayerDrawn(Prim.Board, Room.Layer, Painter) && !Prim.IsHidden();
}

void TDrawConfinementConstraint::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    // Puts the counter past its limit, so the next check that gets as far as counting polls at
    // once instead of after 51 primitives.
    ResetRedrawInterruptCounter();
    TRoomOutline Room;
    if (!RoomOf(Prim, Room)) return;
    const Cardinal Area = PainterOptions().BoardAreaColor;
    P.SetColor(BlendTowardLight(ColorOf(Room.Layer), Area, 70));
    const TPolySegment* Segs = Room.Segments;
    const Byte Mode = P.GetDrawMode();
    if (Mode == DrawModeInvert || Mode == DrawModeDirect) {
        const TBox B = OutlineBox(Segs, Room.Count);
        P.DrawRect(B.X1, B.Y1, B.X2, B.Y2);
        return;
    }
    {
        TMaskScope Mask(P);
        P.FillPolySegments(Segs, Room.Count);
    }
    P.SetColor(BlendTowardLight(ColorOf(eKeepOutLayer), Area, 40));
    P.DrawPolySegments(Segs, Room.Count);
    if (!InBoardPass) DrawRoomLabel(Prim, P);
}

void TDrawConfinementConstraint::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    TRoomOutline Room;
    if (!RoomOf(Prim, Room)) return;
    P.SetColor(ColorOf(Room.Layer));
    const TBox B = OutlineBox(Room.Segments, Room.Count);
    constexpr Coord OneMil = 10000;
    P.DrawLine(B.X1, B.Y1, B.X2, B.Y1, OneMil);
    P.DrawLine(B.X2, B.Y1, B.X2, B.Y2, OneMil);
    P.DrawLine(B.X2, B.Y2, B.X1, B.Y2, OneMil);
    P.DrawLine(B.X1, B.Y2, B.X1, B.Y1, OneMil);
    P.DrawLine(B.X1, B.Y1, B.X2, B.Y2, OneMil);
    P.DrawLine(B.X1, B.Y2, B.X2, B.Y1, OneMil);
    // The comparison relies on the order of the mode constants: modes from DrawModeInvert upward
    // get no label.
    if (P.GetDrawMode() < DrawModeInvert && !InBoardPass) DrawRoomLabel(Prim, P);
}

void TDrawConfinementConstraint::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    TRoomOutline Room;
    if (!Prim.Board || !RoomOf(Prim, Room)) return;
    const TPolySegment* Segs = Room.Segments;
    P.SetColor(FadedHighlightColor(65));
    // The border is drawn again over the fill only when the outline itself was filled; otherwise
    // none of its edges crosses the window.
    if (FillSelection(Segs, Room.Count, P)) {
        P.SetColor(BlendTowardLight(ColorOf(eKeepOutLayer), PainterOptions().BoardAreaColor, 40));
        P.DrawPolySegments(Segs, Room.Count);
    }
    if (SmallSelection(Prim) && !HasArcEdge(Segs, Room.Count)) {
        P.SetColor(ColorOf(eHighlightLayer));
        BoxHandles(P, OutlineBox(Segs, Room.Count));
    }
    if (!InBoardPass) DrawRoomLabel(Prim, P);
}

void TDrawConfinementConstraint::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    TRoomOutline Room;
    if (!RoomOf(Prim, Room)) return;
    const TPolySegment* Segs = Room.Segments;
    const Cardinal Error = ColorOf(eDRCErrorLayer);
    P.SetColor(Error);
    const Byte Mode = P.GetDrawMode();
    if (Mode == DrawModeInvert || Mode == DrawModeDirect) {
        P.DrawPolySegments(Segs, Room.Count);
        return;
    }
    if (PainterOptions().HighlightFull) {
        P.DrawPolySegments(Segs, Room.Count);
        P.FillHatchedPolySegments(Segs, Room.Count, BackwardDiagonalHatch);
        if (!InBoardPass) DrawRoomLabel(Prim, P);
        return;
    }
    P.SetColor(ColorOf(Room.Layer));
    P.FillHatchedPolySegments(Segs, Room.Count, BackwardDiagonalHatch);
    if (!InBoardPass) DrawRoomLabel(Prim, P);
    // The border comes last, over hatch and label. It needs the error colour again because the
    // hatch was drawn in the layer colour.
    P.SetColor(Error);
    P.DrawPolySegments(Segs, Room.Count);
}

void TDrawConfinementConstraint::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    TRoomOutline Room;
    if (!RoomOf(Prim, Room)) return;
    P.SetColor(ColorOf(Room.Layer));
    const TBox B = OutlineBox(Room.Segments, Room.Count);
    BoxHandles(P, B);
    // The second rectangle, two mil outside the box, is left out at scales of 1e-4 and below.
    if (P.GetScale() > 1e-4) P.DrawRect(B.X1 - TwoMil, B.Y1 - TwoMil, B.X2 + TwoMil, B.Y2 + TwoMil);
}

void TDrawConfinementConstraint::DrawInverted(TPrimitive& Prim, TPainter& P) {
    TRoomOutline Room;
    if (!RoomOf(Prim, Room)) return;
    const bool Fetched = P.BeginDraw();
    P.SetDrawMode(DrawModeInvert);
    P.SetColor(ColorOf(Room.Layer));
    P.DrawPolySegments(Room.Segments, Room.Count);
    if (Fetched) P.EndDraw();
}

void TDrawConfinementConstraint::DrawRoomLabel(TPrimitive& Prim, TPainter& P) {
    TRoomOutline Room;
    // This method can be called without the base checks, so it tests the room's layer and hidden
    // state itself.
    if (!RoomOf(Prim, Room) || !IsLayerShown(Prim, P)) return;
    const std::span<const TPolySegment> Segs(Room.Segments, std::size_t(Room.Count) + 1);
    const TBox B = OutlineBox(Room.Segments, Room.Count);
    const Coord CX = Midpoint(B.X1, B.X2), CY = Midpoint(B.Y1, B.Y2);
    // The order is the preference. Take an L-shaped room in a box from 0 to 100, made of the
    // strips x up to 40 and y up to 40: the centre (50, 50) is outside, so the next point, (25,
    // 25), is taken.
    const TPoint Candidates[5] = {{CX, CY},
                                  {Midpoint(CX, B.X1), Midpoint(CY, B.Y1)},
                                  {Midpoint(CX, B.X2), Midpoint(CY, B.Y1)},
                                  {Midpoint(CX, B.X2), Midpoint(CY, B.Y2)},
                                  {Midpoint(CX, B.X1), Midpoint(CY, B.Y2)}};
    constexpr Coord ThirtyMil = 300000;
    // Stays in use when none of the five points is inside, as in a C-shaped room with arms thinner
    // than a quarter of the box.
    TPoint At{Room.RefX + ThirtyMil, Room.RefY + ThirtyMil};
    for (const TPoint& C : Candidates)
        if (PointInPolySegments(Segs, Room.Count, C.X, C.Y)) {
            At = C;
            break;
        }
    P.DrawTextBlock(At.X, At.Y, 14, {Room.Name}, 0x00FFFFFFu, ColorOf(Room.Layer));
}

}  // namespace trazelle
