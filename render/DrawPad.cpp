/*
 * Draws pads as filled shapes, outlines, selection, error, highlight and hot-spot marks, and
 * supplies the text and plane-marker helpers shared with vias. A drawing enters through DrawParts,
 * which clears the cached layer list; the solid and draft parts then get the list from LayersOf
 * and paint it from last to first, so the first layer ends on top. Every pad shape passes through
 * DrawShapeOf, which picks the painter call from shape, size and rotation. Plane marker, hole and
 * texts follow the copper because they must lie over it. The list is remembered by the pad's
 * address, so the board model reports destroyed pads through the service at the end.
 */
#include "render/DrawPad.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "render/DrawCommon.h"
#include "services/render/PadDrawServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

// Layer 0 passes both side tests because the drawing order uses it as the place of the current
// layer, which BuildPadLayerList must still see for pads of either side.
bool IsTopSide(TLayer L) { return L == 0 || L == eTopLayer || L == eTopPaste || L == eTopSolder; }
bool IsBottomSide(TLayer L) { return L == 0 || L == eBottomLayer || L == eBottomPaste || L == eBottomSolder; }
bool IsMidLayer(TLayer L) { return L >= eMidLayer1 && L <= eMidLayer30; }

bool PadDraftMode() { return PainterOptions().DrawMode[ePadObject] == 1; }

// Gives null for a pad or via outside any net, so callers test the result and need not look at
// GetInNet themselves.
TNet* LandNet(const TPrimitive& P) { return P.GetInNet() ? NetOfLink(P.Net) : nullptr; }

// A rotation of exactly 0, 90, 180 or 270 degrees: the quarter turns; -1 for any other.
Integer QuarterTurns(double Rotation) {
    // The comparisons are exact on purpose of the fast path: 360 counts as 0, but -90 or 450 gives
    // -1 and is drawn by the general rotated code instead.
    if (Rotation == 0 || Rotation == 360) return 0;
    if (Rotation == 90) return 1;
    if (Rotation == 180) return 2;
    if (Rotation == 270) return 3;
    return -1;
}

// The corners of a pad's rectangle of half sizes HX, HY turned by its rotation.
std::array<TPoint, 4> RotatedCorners(const TPad& Pad, Coord HX, Coord HY) {
    const double C = CosDeg(Pad.Rotation), S = SinDeg(Pad.Rotation);
    // The corners run round the rectangle in order, so the quad built from them does not cross
    // itself. With HX 20, HY 10 and a quarter turn, the first corner (-20, -10) lands at offset
    // (10, -20).
    const double DX[4] = {-double(HX), -double(HX), double(HX), double(HX)};
    const double DY[4] = {-double(HY), double(HY), double(HY), -double(HY)};
    std::array<TPoint, 4> Out{};
    for (Integer I = 0; I < 4; ++I)
        Out[I] = TPoint{RoundToInt(Pad.X + DX[I] * C - DY[I] * S), RoundToInt(Pad.Y + DX[I] * S + DY[I] * C)};
    return Out;
}

// The centres of the two end circles of a rotated oblong pad, and its smaller half size.
void OblongEnds(const TPad& Pad, Coord HX, Coord HY, TPoint& A, TPoint& B) {
    // With half sizes 50 and 20 the end centres lie 30 from the pad centre; the end circles of
    // radius 20 bring the reach back to 50.
    const double Reach = double(std::max(HX, HY) - std::min(HX, HY));
    // The ends lie along the longer side, so a pad taller than wide needs a further 90 degrees.
    const double Angle = Pad.Rotation + (HX >= HY ? 0.0 : 90.0);
    const double DX = Reach * CosDeg(Angle), DY = Reach * SinDeg(Angle);
    A = TPoint{RoundToInt(Pad.X - DX), RoundToInt(Pad.Y - DY)};
    B = TPoint{RoundToInt(Pad.X + DX), RoundToInt(Pad.Y + DY)};
}

// The layer whose shape is drawn for Layer: the current signal layer for a MultiLayer pad
// when the multi-layer follows the current layer.
TLayer ShapeLayer(const TPad& /*Pad*/, const TPainter& Painter, TLayer Layer) {
    if (Layer == eMultiLayer && PainterOptions().UseCurrentForMultiLayer && IsSignalLayer(Painter.CurrentLayer))
        return Painter.CurrentLayer;
    return Layer;
}

// The outer size is the full width with the margin included. Draft or solid arcs follow the pad
// display mode and not the Solid argument of DrawShapeOf.
void DrawThermal(const TPad& Pad, TPainter& P, Coord HalfX) {
    P.DrawThermalArcs(Pad.X, Pad.Y, PadDraftMode(), 2 * HalfX, Pad.GetReliefAirGap(), Pad.GetReliefConductorWidth(),
                      Pad.GetReliefEntries());
}

// Draws the shape of a pad on a layer, filled or as an outline.
void DrawShapeOf(const TPad& Pad, TPainter& P, Coord Margin, TLayer Layer, bool Solid) {
    // From here on the sizes and shape are those of L, which can differ from the Layer the caller
    // asked for.
    const TLayer L = ShapeLayer(Pad, P, Layer);
    // The margin is added to the half size, so it widens the pad on both sides: a width of 60 with
    // margin 2 gives HX 32, a drawn width of 64.
    const Coord HX = Pad.GetXSizeOnLayer(L) / 2 + Margin, HY = Pad.GetYSizeOnLayer(L) / 2 + Margin;
    if (HX <= 0 || HY <= 0) return;
    const TShapeKind Shape = Pad.GetShapeOnLayer(L);
    // On an internal plane this shape stands for a thermal relief; on other layers it falls
    // through to the code below.
    if (Shape == PadShape::Circle && IsInternalPlane(L)) {
        // A thermal relief is shown only on the plane being worked on.
        if (L != P.CurrentLayer) return;
        // This replaces the colour set by the caller, so the relief of a multi-layer pad is drawn
        // in the board area colour in the solid plane view.
        if (Solid && IsSolidPlaneView(P) && Pad.Layer == eMultiLayer) P.SetColor(PainterOptions().BoardAreaColor);
        DrawThermal(Pad, P, HX);
        return;
    }
    if (Shape == PadShape::Octagonal) {
        if (Solid)
            P.FillOctagon(Pad.X, Pad.Y, HX, HY, Pad.Rotation);
        else
            P.DrawOctagon(Pad.X, Pad.Y, HX, HY, Pad.Rotation);
        return;
    }
    const bool Round = Shape == PadShape::Round;
    // Equal half sizes make a true circle, for which rotation does not matter, so this comes
    // before the rotation is looked at.
    if (Round && HX == HY) {
        if (Solid)
            P.FillCircle(Pad.X, Pad.Y, HX);
        else
            P.DrawCircle(Pad.X, Pad.Y, HX);
        return;
    }
    const Integer Turns = QuarterTurns(Pad.Rotation);
    if (Turns >= 0) {
        // An odd number of quarter turns swaps the half sizes: 50 by 20 at 90 degrees is drawn as
        // an upright 20 by 50.
        const Coord AX = Turns % 2 ? HY : HX, AY = Turns % 2 ? HX : HY;
        if (Round) {
            if (Solid)
                P.FillRoundRect(Pad.X, Pad.Y, AX, AY);
            else
                P.DrawRoundRect(Pad.X, Pad.Y, AX, AY);
        } else if (Solid) {
            P.FillRect(Pad.X - AX, Pad.Y - AY, Pad.X + AX, Pad.Y + AY);
        } else {
            P.DrawRect(Pad.X - AX, Pad.Y - AY, Pad.X + AX, Pad.Y + AY);
        }
        return;
    }
    if (Round) {
        TPoint A, B;
        // A rotated oblong is a thick track between its two end centres, as wide as the smaller
        // side of the pad.
        OblongEnds(Pad, HX, HY, A, B);
        if (Solid)
            P.DrawLine(A.X, A.Y, B.X, B.Y, 2 * std::min(HX, HY));
        else
            P.DrawTrackOutline(A.X, A.Y, B.X, B.Y, 2 * std::min(HX, HY));
        return;
    }
    const auto C = RotatedCorners(Pad, HX, HY);
    if (Solid)
        P.FillQuad(C[0].X, C[0].Y, C[1].X, C[1].Y, C[2].X, C[2].Y, C[3].X, C[3].Y);
    else
        P.DrawQuad(C[0].X, C[0].Y, C[1].X, C[1].Y, C[2].X, C[2].Y, C[3].X, C[3].Y);
}

// The layers the error and highlight marks are drawn on.
TDrawLayerList MarkLayers(const TPad& Pad) {
    // A complex stack can have its own shape at the top, in the middle and at the bottom, so it is
    // marked on one layer of each; other pads are marked once, on their own layer.
    TDrawLayerList Out;
    if (Pad.IsComplexStack()) {
        Out.Add(eTopLayer);
        Out.Add(eMidLayer1);
        Out.Add(eBottomLayer);
    } else {
        Out.Add(Pad.Layer);
    }
    return Out;
}

// Matches the callback type that DrawLandPlaneMarker takes. The cast requires the land to be a
// pad, so this must not be passed along with a via.
Byte PadPlaneStyle(const TPrimitive& Land, TLayer Plane) {
    return static_cast<const TPad&>(Land).GetPlaneConnectStyleOnLayer(Plane);
}

}  // namespace

// ---- Shared with the via drawer ----

std::string TestPointLine(bool Top, bool Bottom) {
    // Neither side gives an empty string, which the caller uses to leave the line out. Both sides
    // give "Top & Bottom Test-Point", the bottom alone "Bottom Test-Point".
    if (!Top && !Bottom) return {};
    std::string Line = Top ? "Top" : "";
    if (Top && Bottom) Line += " & ";
    if (Bottom) Line += "Bottom";
    return Line + " Test-Point";
}

void DrawLandTexts(TPainter& Painter, Coord X, Coord Y, const std::vector<std::string>& Lines, bool Draft) {
    if (Lines.empty()) return;
    const Cardinal Area = PainterOptions().BoardAreaColor;
    if (Draft) {
        Painter.DrawTextBlock(X, Y, 14, Lines, ComplementColor(Area), Area);
        return;
    }
    const Cardinal Text = IsSolidPlaneView(Painter) ? ComplementColor(Area) : 0;
    Painter.DrawTextBlock(X, Y, 14, Lines, Text, Text);
}

// Draws at most one marker, for the first shown plane in stack order that the land connects to.
// The callback supplies the connection style, so pads and vias can share the walk.
void DrawLandPlaneMarker(const TPrimitive& Land, TPainter& P, Coord X, Coord Y, Coord HoleSize, TPlaneStyleOf StyleOn) {
    if (!Land.Board || P.GetDrawMode() != DrawModeNormal || !LandNet(Land) || Land.Layer != eMultiLayer) return;
    const TLayerStack* Stack = Land.Board->LayerStack.get();
    if (!Stack) return;
    Integer Steps = 0;
    // The step count ends the walk after LastLayer + 1 layers even if the stack's chain were to
    // loop.
    for (const TLayerObject* L = Stack->FirstLayer(); L && Steps <= LastLayer; L = Stack->NextLayer(L), ++Steps) {
        const TLayer Plane = L->LayerId;
        if (!IsInternalPlane(Plane) || !P.LayerShown[Plane]) continue;
        const Byte Style = StyleOn(Land, Plane);
        if (Style == NoConnect) continue;
        // With an air gap of 10, a hole of 30 and an expansion of 20 the size is (10 + 30) / 2 +
        // 20 = 40.
        const Coord S = (Land.GetReliefAirGap() + HoleSize) / 2 + Land.GetReliefExpansion();
        P.SetColor(ColorOf(Plane));
        if (Style == Relief) {
            // The mark tells the connection apart: a plus for a relief with a hole, a circle for a
            // relief without one, and an X for the remaining connected style.
            if (HoleSize > 0)
                P.DrawPlusCrossMin(X, Y, S, S);
            else
                P.DrawCircleMin(X, Y, S, S);
        } else {
            P.DrawXCrossMin(X, Y, S, S);
        }
        return;
    }
}

// ---- Pad ----

bool TDrawPad::IsOnCurrentLayer(const TPrimitive& Prim, const TPainter& Painter) const {
    // Beyond the base test, a pad counts as being on the current layer whenever that layer is in
    // the range from eTopPaste to eInternalPlane16, whatever the pad's own layer is.
    return TDrawPrimitive::IsOnCurrentLayer(Prim, Painter) ||
           (Painter.CurrentLayer >= eTopPaste && Painter.CurrentLayer <= eInternalPlane16);
}

// Works in two passes: it collects the candidate layers in drawing order, then drops those that
// would look the same on screen. The result depends on the current layer, the shown layers, the
// options and the scale, so it does not outlast a change of any of them.
TDrawLayerList TDrawPad::BuildPadLayerList(const TPad& Pad, const TPainter& Painter) {
    TDrawLayerList Kept;
    // A pad on any other single layer has nothing to choose from, and neither the order nor the
    // visibility is consulted; the drawing loops test visibility themselves.
    if (Pad.Layer != eTopLayer && Pad.Layer != eBottomLayer && Pad.Layer != eMultiLayer) {
        Kept.Add(Pad.Layer);
        return Kept;
    }
    const TLayer Current = Painter.CurrentLayer;
    bool MidMet = false;
    for (TLayer Entry : PainterOptions().LayerDrawingOrder) {
        if (IsInternalPlane(Entry) && Entry != Current) continue;
        if (Pad.Layer == eTopLayer && !IsTopSide(Entry)) continue;
        if (Pad.Layer == eBottomLayer && !IsBottomSide(Entry)) continue;
        // The 0 entry is where the current layer takes its place in the order. Its own entry is
        // skipped further down, so it is not listed twice.
        if (Entry == 0) {
            if (Current >= 1 && Current <= LastLayer) Kept.Add(Current);
            continue;
        }
        if (Entry == eBackGroundLayer || Entry == eGridColor1 || Entry == Current || Entry > LastLayer) continue;
        if (IsMidLayer(Entry)) {
            // One shown mid layer stands for all the others. A current mid layer is added through
            // the 0 entry and does not use up this place.
            if (!MidMet && Painter.LayerShown[Entry]) {
                MidMet = true;
                Kept.Add(Entry);
            }
            continue;
        }
        if (Painter.LayerShown[Entry]) Kept.Add(Entry);
    }
    // Of the layers on which the pad looks the same to within 4 pixels, the first stays.
    struct TLook {
        Coord X, Y;
        TShapeKind Shape;
    };
    std::array<TLook, LastLayer + 1> Looks{};
    for (Integer I = 0; I < Kept.Count; ++I) {
        const TLayer L = Kept.Items[I];
        Coord SX = Pad.GetXSizeOnLayer(L), SY = Pad.GetYSizeOnLayer(L);
        if (IsInternalPlane(L)) {
            // An unconnected pad shows as its clearance in the plane, so the air gap is added on
            // both sides: 60 with a gap of 10 becomes 80.
            if (Pad.GetPlaneConnectStyleOnLayer(L) == NoConnect) {
                SX += 2 * Pad.GetReliefAirGap();
                SY += 2 * Pad.GetReliefAirGap();
            }
            if (L != Pad.Layer && Pad.HoleSize == 0) SX = SY = 0;
        }
        Looks[I] = TLook{SX, SY, Pad.GetShapeOnLayer(L)};
    }
    TDrawLayerList Out;
    std::array<bool, LastLayer + 1> Dropped{};
    for (Integer I = 0; I < Kept.Count; ++I) {
        if (Dropped[I]) continue;
        Out.Add(Kept.Items[I]);
        // Later layers are compared with the kept one, not with each other. For equal shapes and
        // heights and widths of 50, 53 and 56 pixels, 53 is dropped against 50, but 56 differs by
        // 6 and stays.
        for (Integer J = I + 1; J < Kept.Count; ++J)
            if (!Dropped[J] && Looks[J].Shape == Looks[I].Shape &&
                std::abs(Painter.BoardToDevice(Looks[J].X) - Painter.BoardToDevice(Looks[I].X)) < 4 &&
                std::abs(Painter.BoardToDevice(Looks[J].Y) - Painter.BoardToDevice(Looks[I].Y)) < 4)
                Dropped[J] = true;
    }
    return Out;
}

const TDrawLayerList& TDrawPad::LayersOf(const TPad& Pad, const TPainter& Painter) {
    // The address is the sole key, so a change of scale or layers goes unnoticed here; DrawParts
    // has to clear LastPad for each drawing.
    if (LastPad != &Pad) {
        LastLayers = BuildPadLayerList(Pad, Painter);
        LastPad = &Pad;
    }
    return LastLayers;
}

// Clearing before the parts forces a new list for the present view, and clearing afterwards leaves
// no pad address behind between drawings.
void TDrawPad::DrawParts(TPrimitive& Prim, TPainter& Painter, Byte Mode, TDrawParts Parts) {
    // The layer list holds for one drawing of the pad: its solid, draft and error parts share it.
    LastPad = nullptr;
    TDrawPrimitive::DrawParts(Prim, Painter, Mode, Parts);
    LastPad = nullptr;
}

void TDrawPad::DrawPadShape(const TPad& Pad, TPainter& P, Coord Margin, TLayer Layer) {
    // A tented pad has no opening in the solder mask on that side, so nothing is filled there.
    if ((Layer == eTopSolder && Pad.GetTentingTop()) || (Layer == eBottomSolder && Pad.GetTentingBottom())) return;
    // A pad on a single other layer does not reach the plane.
    if (IsInternalPlane(Layer) && Pad.Layer != Layer && Pad.Layer != eMultiLayer) return;
    DrawShapeOf(Pad, P, Margin, Layer, true);
}

// Goes straight to DrawShapeOf, without the tenting and plane tests of DrawPadShape.
void TDrawPad::DrawPadShapeOutline(const TPad& Pad, TPainter& P, Coord Margin, TLayer Layer) {
    DrawShapeOf(Pad, P, Margin, Layer, false);
}

void TDrawPad::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& Pad = static_cast<TPad&>(Prim);
    const TDrawLayerList& Layers = LayersOf(Pad, P);
    const bool SolidPlane = IsSolidPlaneView(P);
    const Cardinal Background = ColorOf(eBackGroundLayer);
    // Runs backwards so that the first layer of the list is painted last and covers the others.
    for (Integer I = Layers.Count - 1; I >= 0; --I) {
        const TLayer L = Layers.Items[I];
        if (!P.LayerShown[L] || L == eBackGroundLayer) continue;
        if (L == eDrillDrawing && Pad.HoleSize > 0 && !P.LayerShown[ePadHoleLayer]) continue;
        if (!SolidPlane) {
            P.SetColor(ColorOf(L));
            DrawPadShape(Pad, P, 0, L);
            continue;
        }
        // The solid plane view shows what is missing from the copper, so it is painted in the
        // background colour, and just multi-layer pads leave such gaps.
        if (Pad.Layer != eMultiLayer) continue;
        // The style is taken on the current plane, not on L: an unconnected pad cuts out the
        // shapes of all its listed shown layers, a relief just the shape on the plane itself.
        switch (Pad.GetPlaneConnectStyleOnLayer(P.CurrentLayer)) {
            case NoConnect:  // the clearance cut out of the solid plane
                P.SetColor(Background);
                DrawPadShape(Pad, P, 0, L);
                break;
            case Relief:  // the gaps of the relief
                if (L == P.CurrentLayer) {
                    P.SetColor(Background);
                    DrawPadShape(Pad, P, 0, L);
                }
                break;
            default: break;
        }
    }
    DrawPlaneConnectMarker(Pad, P);
    DrawPadHole(Pad, P, true);
    DrawPadTypeLetter(Pad, P);
    DrawPadTexts(Pad, P);
}

void TDrawPad::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    auto& Pad = static_cast<TPad&>(Prim);
    const TDrawLayerList& Layers = LayersOf(Pad, P);
    // The same back-to-front order as in the solid part, with outlines instead of filled shapes.
    for (Integer I = Layers.Count - 1; I >= 0; --I) {
        const TLayer L = Layers.Items[I];
        if (L == eBackGroundLayer || !P.LayerShown[L]) continue;
        P.SetColor(ColorOf(L));
        DrawPadShapeOutline(Pad, P, 0, L);
    }
    DrawPlaneConnectMarker(Pad, P);
    DrawPadHole(Pad, P, false);
    DrawPadTexts(Pad, P);
}

void TDrawPad::DrawPlaneConnectMarker(const TPad& Pad, TPainter& P) {
    DrawLandPlaneMarker(Pad, P, Pad.X, Pad.Y, Pad.HoleSize, PadPlaneStyle);
}

void TDrawPad::DrawPadHole(const TPad& Pad, TPainter& P, bool Solid) {
    const Coord R = Pad.HoleSize / 2;
    // A hole whose radius is one pixel or less is left out, which also covers pads without a hole.
    if (!P.LayerShown[ePadHoleLayer] || P.BoardToDevice(R) <= 1 || P.GetDrawMode() != DrawModeNormal) return;
    P.SetColor(ColorOf(ePadHoleLayer));
    if (IsSolidPlaneView(P)) {
        // In the solid plane view a connected pad gets its hole punched out in the background
        // colour. An unconnected one already lies in a cleared area, so its hole is an outline, in
        // the net's colour if the option asks for it.
        if (Pad.GetPlaneConnectStyleOnLayer(P.CurrentLayer) != NoConnect) {
            P.SetColor(ColorOf(eBackGroundLayer));
            P.FillCircle(Pad.X, Pad.Y, R);
        } else {
            if (const TNet* Net = LandNet(Pad); Net && PainterOptions().UseNetColorForHighlight) P.SetColor(Net->Color);
            P.DrawCircle(Pad.X, Pad.Y, R);
        }
        return;
    }
    if (Solid)
        P.FillCircle(Pad.X, Pad.Y, R);
    else
        P.DrawCircle(Pad.X, Pad.Y, R);
}

void TDrawPad::DrawPadTexts(const TPad& Pad, TPainter& P) {
    const auto& O = PainterOptions();
    // Written as a negated comparison, so a scale that is not a number is refused too.
    if (!(P.GetScale() > 5e-6) || !(O.ShowPadNumbers || O.ShowPadNets || O.ShowTestPoints)) return;
    if (P.GetDrawMode() >= DrawModeInvert) return;
    // Texts need a pad more than 20 pixels wide and more than 10 high, measured on its largest
    // sizes over the layers and without regard to rotation.
    if (P.BoardToDevice(Pad.GetMaxXSize()) <= 20 || P.BoardToDevice(Pad.GetMaxYSize()) <= 10) return;
    std::vector<std::string> Lines;
    if (O.ShowPadNumbers && !Pad.Name.View().empty()) Lines.push_back(Pad.GetName());
    if (const TNet* Net = LandNet(Pad); O.ShowPadNets && Net && !Net->GetNameView().empty())
        Lines.push_back(Net->GetName());
    if (O.ShowTestPoints) {
        std::string Line = TestPointLine(Pad.GetTestPointTop(), Pad.GetTestPointBottom());
        if (!Line.empty()) Lines.push_back(std::move(Line));
    }
    DrawLandTexts(P, Pad.X, Pad.Y, Lines, PadDraftMode());
}

bool TDrawPad::ShowPadType(const TPad& Pad) {
    switch (PainterOptions().PadTypesDisplayMode) {
        case 1: return false;
        case 2: return true;
        // Modes other than 1 and 2 show the type just for enabled pads while the board is in its
        // from-to view.
        default: return Pad.Board && Pad.Board->FromToViewMode && Pad.GetEnabled();
    }
}

void TDrawPad::DrawPadTypeLetter(const TPad& Pad, TPainter& P) {
    if (!ShowPadType(Pad)) return;
    // Pads that are neither terminator nor source have no letter and end at the null test.
    const char* Letter = Pad.DaisyChain == DaisyChainTerminator ? "T"
                         : Pad.DaisyChain == DaisyChainSource   ? "S"
                                                                : nullptr;
    if (!Letter) return;
    // The letter grows with the pad but is never lower than 24: sides of 30 and 20 pixels give 50,
    // sides of 8 and 6 give 24. The sum is made in double so that two large sizes cannot overflow.
    const Integer Height = std::max(P.BoardToDevice(double(Pad.GetMaxXSize()) + Pad.GetMaxYSize()), 24);
    // The painter's setting is shared with later drawing, so it is saved here and put back after
    // the letter.
    const bool Transparent = P.TransparentText;
    P.SetTransparentText(true);
    P.DrawTextBlock(Pad.X, Pad.Y, Height, {Letter}, ComplementColor(PainterOptions().BoardAreaColor), 0);
    P.SetTransparentText(Transparent);
}

void TDrawPad::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& Pad = static_cast<TPad&>(Prim);
    if (!Pad.Board) return;
    TPrimShapeList Shapes;
    Pad.GetOutlineShapes(Shapes);
    P.SetColor(ColorOf(eHighlightLayer));
    const Coord Pixel = P.DeviceToBoard(1);
    for (std::size_t I = 0; I < Shapes.size(); ++I) {
        const TPrimShape& S = Shapes[I];
        // The shape list can hold equal entries; comparing with the earlier ones draws each
        // distinct outline once. The match is exact, on kind, all corners and radius.
        bool Duplicate = false;
        for (std::size_t J = 0; J < I && !Duplicate; ++J) {
            const TPrimShape& T = Shapes[J];
            Duplicate = T.Kind == S.Kind && T.X1 == S.X1 && T.Y1 == S.Y1 && T.X2 == S.X2 && T.Y2 == S.Y2 &&
                        T.X3 == S.X3 && T.Y3 == S.Y3 && T.X4 == S.X4 && T.Y4 == S.Y4 && T.Radius == S.Radius;
        }
        if (Duplicate) continue;
        switch (S.Kind) {
            case ShapeKind::Round:
                // Two pixels more in width put the outline one pixel outside the copper on each
                // side: radius 30 with a pixel of 2 board units gives 64.
                P.DrawTrackOutline(RoundToInt(S.X1), RoundToInt(S.Y1), RoundToInt(S.X2), RoundToInt(S.Y2),
                                   RoundToInt(2 * S.Radius) + 2 * Pixel);
                break;
            case ShapeKind::Circle:
                // A circle is drawn as a track of zero length, both ends at its centre.
                P.DrawTrackOutline(RoundToInt(S.X1), RoundToInt(S.Y1), RoundToInt(S.X1), RoundToInt(S.Y1),
                                   RoundToInt(2 * S.Radius) + 2 * Pixel);
                break;
            case ShapeKind::RoundRect:
            case ShapeKind::Rectangular:
                P.DrawRect(RoundToInt(S.X1) - Pixel, RoundToInt(S.Y1) - Pixel, RoundToInt(S.X2) + Pixel,
                           RoundToInt(S.Y2) + Pixel);
                break;
            case ShapeKind::RotatedRect:
                P.DrawQuad(RoundToInt(S.X1), RoundToInt(S.Y1), RoundToInt(S.X2), RoundToInt(S.Y2), RoundToInt(S.X3),
                           RoundToInt(S.Y3), RoundToInt(S.X4), RoundToInt(S.Y4));
                break;
            default: break;
        }
    }
    DrawPadTexts(Pad, P);
}

void TDrawPad::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    auto& Pad = static_cast<TPad&>(Prim);
    // The normal drawing comes first and the error marks go over it; inside DrawParts it reuses
    // the layer list already built.
    DrawSolidPart(Pad, P);
    const TDrawLayerList Layers = MarkLayers(Pad);
    const Cardinal Error = ColorOf(eDRCErrorLayer);
    if (PainterOptions().HighlightFull) {
        P.SetColor(Error);
        // Filling in the error colour covers the hole and the texts, which is why both are drawn
        // again below, after an outline in the layer colour.
        for (Integer I = 0; I < Layers.Count; ++I) DrawPadShape(Pad, P, 0, Layers.Items[I]);
        P.SetColor(LayerColor(Pad));
        for (Integer I = 0; I < Layers.Count; ++I) DrawPadShapeOutline(Pad, P, 0, Layers.Items[I]);
        DrawPadHole(Pad, P, true);
        DrawPadTexts(Pad, P);
        return;
    }
    P.SetColor(Error);
    for (Integer I = 0; I < Layers.Count; ++I) DrawPadShapeOutline(Pad, P, 0, Layers.Items[I]);
}

void TDrawPad::DrawHighlightPart(TPrimitive& Prim, TPainter& P) {
    auto& Pad = static_cast<TPad&>(Prim);
    P.SetColor(ColorOf(eHighlightLayer));
    const TDrawLayerList Layers = MarkLayers(Pad);
    // The margin of TwoMil moves the outline off the copper edge, so it stays visible beside the
    // pad's own shape.
    for (Integer I = 0; I < Layers.Count; ++I) DrawPadShapeOutline(Pad, P, TwoMil, Layers.Items[I]);
}

void TDrawPad::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& Pad = static_cast<TPad&>(Prim);
    P.SetColor(LayerColor(Pad));
    // Asking for eMultiLayer lets ShapeLayer substitute the current signal layer when the option
    // is set.
    DrawPadShapeOutline(Pad, P, TwoMil, eMultiLayer);
    // Half of the larger side sets the ticks: a 60 by 40 pad gives H 30, so the distances passed
    // are 30 and 60, each plus FourMil.
    const Coord H = std::max(Pad.GetMaxXSize(), Pad.GetMaxYSize()) / 2;
    DrawAxisTicks(P, Pad.X, Pad.Y, H + FourMil, 2 * H + FourMil, Pad.Rotation);
    P.DrawSmallCross(Pad.X, Pad.Y);
}

// ---- The seam the board model calls ----

namespace {
class TRenderPadDrawServices final : public TPadDrawServices {
public:
    void PadDestroyed(const TPad* Pad) override {
        // A new pad could be created at the address of a destroyed one and be taken for the cached
        // pad, so the drawer is told to forget it. With the table already freed the cast gives
        // null and nothing happens.
        if (auto* D = dynamic_cast<TDrawPad*>(DrawerOf(TObjectKind(ePadObject)))) D->ForgetPad(Pad);
    }
};
// A single object for the life of the program, so the pointer handed over on installation stays
// valid until it is reset.
TRenderPadDrawServices RenderPadDrawServices;
}  // namespace

void InstallRenderPadDrawServices() { InstallPadDrawServices(&RenderPadDrawServices); }
void ResetRenderPadDrawServices() { ResetPadDrawServices(); }

}  // namespace trazelle
