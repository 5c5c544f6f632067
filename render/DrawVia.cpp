/*
 * Draws vias by walking a short list of layers and adding the hole, plane marker and texts on top.
 * BuildViaLayerList reduces the layer drawing order to at most one copper, one plane and one mask
 * entry; DrawEntries walks that list backwards and hands copper to the lambda of the solid or
 * draft part. A solid plane view changes several steps: copper is left out of the solid part, and
 * gaps and holes use the board area colour. The drawing mode set for vias in the options, not the
 * part being drawn, decides whether masks and clearances are outlined or filled.
 */
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Viaobj.h"
#include "render/DrawCommon.h"
#include "render/DrawPad.h"

#include <algorithm>

namespace trazelle {

namespace {

bool ViaDraftMode() { return PainterOptions().DrawMode[eViaObject] == 1; }
Coord Radius(const TVia& V) { return V.Diameter / 2; }
// The link is followed only when the via counts as being in a net; otherwise the result is null,
// and callers test for that.
TNet* ViaNet(const TVia& V) { return V.GetInNet() ? NetOfLink(V.Net) : nullptr; }

// Matches the callback DrawLandPlaneMarker takes. The cast relies on being handed only vias, as
// DrawPlaneConnectMarker does.
Byte ViaPlaneStyle(const TPrimitive& Land, TLayer Plane) {
    return static_cast<const TVia&>(Land).GetPlaneConnectStyleOnLayer(Plane);
}

bool IsCopperEntry(TLayer L) { return IsSignalLayer(L) || L == eMultiLayer; }

void DrawTopMask(const TVia& V, TPainter& P) {
    const TLayerObject* Upper = V.GetUpperLayerObject();
    // A mask opening needs an untented via whose upper end is the top layer itself, so a via that
    // starts deeper gets none. The layer object may be null and is tested before use.
    if (!V.GetTentingTop() && Upper && Upper->LayerId == eTopLayer) TDrawVia::DrawViaMask(V, P, eTopSolder);
}

void DrawBottomMask(const TVia& V, TPainter& P) {
    const TLayerObject* Lower = V.GetLowerLayerObject();
    if (!V.GetTentingBottom() && Lower && Lower->LayerId == eBottomLayer) TDrawVia::DrawViaMask(V, P, eBottomSolder);
}

// The masks and planes of the kept layers, from the last to the first; Copper draws a copper
// entry.
template <class F>
void DrawEntries(const TVia& V, TPainter& P, F&& Copper) {
    const TDrawLayerList Layers = TDrawVia::BuildViaLayerList(V, P);
    // Going backwards paints the first entry of the drawing order last, so it ends up on top.
    for (Integer I = Layers.Count - 1; I >= 0; --I) {
        const TLayer L = Layers.Items[I];
        if (L == eTopSolder)
            DrawTopMask(V, P);
        else if (L == eBottomSolder)
            DrawBottomMask(V, P);
        else if (IsInternalPlane(L))
            TDrawVia::DrawViaOnPlane(V, P, L);
        else
            Copper(L);
    }
}

}  // namespace

// Each kind is kept once, at its first shown entry. For a via joining the top and bottom layers,
// with bottom current and the order 0, top, bottom, the 0 becomes bottom and is kept; top is
// dropped because copper is already there, and bottom is skipped as a repeat of the current layer.
TDrawLayerList TDrawVia::BuildViaLayerList(const TVia& V, const TPainter& P) {
    TDrawLayerList Kept;
    bool Copper = false, Plane = false, Mask = false;
    const TLayer Current = P.CurrentLayer;
    for (TLayer Entry : PainterOptions().LayerDrawingOrder) {
        // Entry 0 stands for the current layer, so that layer's own entry is passed over; its
        // place in the order is where the 0 is.
        if (Entry == eBackGroundLayer || (Entry != 0 && Entry == Current)) continue;
        const TLayer L = Entry == 0 ? Current : Entry;
        // The range test must come before the lookup, since the layer number indexes LayerShown.
        if (L < 1 || L > LastLayer || !P.LayerShown[L]) continue;
        if (!Copper && (L == eMultiLayer || L == V.StartLayer || L == V.EndLayer)) {
            Copper = true;
            Kept.Add(L);
        } else if (!Plane && L == Current && IsInternalPlane(L)) {
            Plane = true;
            Kept.Add(L);
        } else if (!Mask && (L == eTopSolder || L == eBottomSolder)) {
            Mask = true;
            Kept.Add(L);
        }
    }
    return Kept;
}

void TDrawVia::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& V = static_cast<TVia&>(Prim);
    const bool SolidPlane = IsSolidPlaneView(P);
    DrawEntries(V, P, [&](TLayer L) {
        // Only the copper is left out on a solid plane; the masks and the plane connection are
        // drawn by DrawEntries as usual.
        if (SolidPlane || !IsCopperEntry(L)) return;
        P.SetColor(ColorOf(L));
        P.FillCircle(V.X, V.Y, Radius(V));
    });
    DrawPlaneConnectMarker(V, P);
    // The hole comes after the copper, which would cover it, and the texts after the hole.
    DrawViaHole(V, P);
    DrawViaTexts(V, P);
}

void TDrawVia::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    auto& V = static_cast<TVia&>(Prim);
    DrawEntries(V, P, [&](TLayer L) {
        if (!IsCopperEntry(L)) return;
        P.SetColor(ColorOf(eMultiLayer));
        P.DrawCircle(V.X, V.Y, Radius(V));
        // The hole is outlined here because the draft part does not call DrawViaHole.
        P.DrawCircle(V.X, V.Y, V.HoleSize / 2);
    });
    DrawPlaneConnectMarker(V, P);
    DrawViaTexts(V, P);
}

void TDrawVia::DrawViaMask(const TVia& V, TPainter& P, TLayer MaskLayer) {
    P.SetColor(ColorOf(MaskLayer));
    const Coord R = V.GetSizeOnLayer(MaskLayer) / 2;
    if (ViaDraftMode())
        P.DrawCircle(V.X, V.Y, R);
    else
        P.FillCircle(V.X, V.Y, R);
}

void TDrawVia::DrawViaOnPlane(const TVia& V, TPainter& P, TLayer Plane) {
    if (!IsInternalPlane(Plane) || !V.Board || P.GetDrawMode() != DrawModeNormal || !P.LayerShown[Plane]) return;
    if (!V.IsConnectedToLayer(Plane)) return;
    const bool SolidPlane = IsSolidPlaneView(P);
    const Cardinal Area = PainterOptions().BoardAreaColor;
    const Byte Style = V.GetPlaneConnectStyleOnLayer(Plane);
    if (Style != NoConnect) {
        P.SetColor(ColorOf(Plane));
        // Half the air gap and half the hole, plus the expansion: a gap of 10, a hole of 30 and an
        // expansion of 10 give 20 + 10 = 30.
        const Coord S = (V.GetReliefAirGap() + V.HoleSize) / 2 + V.GetReliefExpansion();
        if (Style == Direct) {
            P.DrawXCrossMin(V.X, V.Y, S, S);
        } else if (V.HoleSize <= 0) {
            P.DrawCircleMin(V.X, V.Y, S, S);
        } else {
            P.DrawPlusCrossMin(V.X, V.Y, S, S);
            // Changed after the cross is drawn, so the cross keeps the plane colour and only the
            // arcs take the board area colour, showing as gaps in the plane.
            if (SolidPlane) P.SetColor(Area);
            P.DrawThermalArcs(V.X, V.Y, ViaDraftMode(), 2 * V.GetReliefExpansion() + V.HoleSize, V.GetReliefAirGap(),
                              V.GetReliefConductorWidth(), V.GetReliefEntries());
        }
        return;
    }
    // An unconnected via without a hole needs no clearance, so nothing is drawn.
    if (V.HoleSize <= 0) return;
    P.SetColor(SolidPlane ? Area : ColorOf(Plane));
    // A clearance of 20 around a hole of 30 gives a radius of 35.
    const Coord R = V.GetPowerPlaneClearance() + V.HoleSize / 2;
    if (ViaDraftMode())
        P.DrawCircle(V.X, V.Y, R);
    else
        P.FillCircle(V.X, V.Y, R);
}

void TDrawVia::DrawPlaneConnectMarker(const TVia& V, TPainter& P) {
    DrawLandPlaneMarker(V, P, V.X, V.Y, V.HoleSize, ViaPlaneStyle);
}

void TDrawVia::DrawViaHole(const TVia& V, TPainter& P) {
    const Coord R = V.HoleSize / 2;
    if (P.BoardToDevice(R) < 2) return;
    if (IsSolidPlaneView(P)) {
        P.SetColor(ColorOf(eViaHoleLayer));
        // On a solid plane an unconnected via shows its hole as a ring, in the net's colour if
        // that option is on and it has a net; a connected one shows it filled with the board area
        // colour.
        if (V.GetPlaneConnectStyleOnLayer(P.CurrentLayer) == NoConnect) {
            if (const TNet* Net = ViaNet(V); Net && PainterOptions().UseNetColorForHighlight) P.SetColor(Net->Color);
            P.DrawCircle(V.X, V.Y, R);
        } else {
            P.SetColor(PainterOptions().BoardAreaColor);
            P.FillCircle(V.X, V.Y, R);
        }
        return;
    }
    // Handled before the hole layer is tested, so these split holes appear even when that layer is
    // hidden.
    if (!V.IsThroughVia()) {
        // A blind or buried via: its hole split into the colours of the two layers it joins.
        const Byte Mode = P.GetDrawMode();
        if (Mode == DrawModeNormal) P.SetDrawMode(DrawModeCopy);
        P.SetColor(ColorOf(V.StartLayer));
        P.FillHalfCircle(V.X, V.Y, R, true);
        P.SetColor(ColorOf(V.EndLayer));
        P.FillHalfCircle(V.X, V.Y, R, false);
        // The mode must be put back, or whatever is drawn next would inherit the copy mode.
        P.SetDrawMode(Mode);
        return;
    }
    if (!P.LayerShown[eViaHoleLayer]) return;
    P.SetColor(ColorOf(eViaHoleLayer));
    P.FillCircle(V.X, V.Y, R);
}

void TDrawVia::DrawViaTexts(const TVia& V, TPainter& P) {
    const auto& O = PainterOptions();
    if (!(P.GetScale() > 5e-6) || !(O.ShowViaNets || O.ShowTestPoints)) return;
    // Texts are skipped while inverting and on vias of 10 device units or less across.
    if (P.GetDrawMode() >= DrawModeInvert || P.BoardToDevice(V.Diameter) <= 10) return;
    std::vector<std::string> Lines;
    if (const TNet* Net = ViaNet(V); O.ShowViaNets && Net && !Net->GetNameView().empty())
        Lines.push_back(Net->GetName());
    if (O.ShowTestPoints) {
        std::string Line = TestPointLine(V.GetTestPointTop(), V.GetTestPointBottom());
        if (!Line.empty()) Lines.push_back(std::move(Line));
    }
    DrawLandTexts(P, V.X, V.Y, Lines, ViaDraftMode());
}

void TDrawVia::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& V = static_cast<TVia&>(Prim);
    if (!V.Board) return;
    P.SetColor(ColorOf(eHighlightLayer));
    // One device pixel outside the copper at any zoom, so the ring is not lost against the via's
    // edge.
    P.DrawCircle(V.X, V.Y, Radius(V) + P.DeviceToBoard(1));
    DrawViaTexts(V, P);
}

void TDrawVia::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    auto& V = static_cast<TVia&>(Prim);
    DrawSolidPart(V, P);
    if (PainterOptions().HighlightFull) {
        P.SetColor(ColorOf(eDRCErrorLayer));
        P.FillCircle(V.X, V.Y, Radius(V));
        P.SetColor(LayerColor(V));
        P.DrawCircle(V.X, V.Y, Radius(V));
        // The error disc has just covered the hole and texts that the solid part drew, so both are
        // drawn again.
        DrawViaHole(V, P);
        DrawViaTexts(V, P);
        return;
    }
    P.SetColor(ColorOf(eDRCErrorLayer));
    P.DrawCircle(V.X, V.Y, Radius(V));
}

void TDrawVia::DrawHighlightPart(TPrimitive& Prim, TPainter& P) {
    auto& V = static_cast<TVia&>(Prim);
    P.SetColor(ColorOf(eHighlightLayer));
    P.DrawCircle(V.X, V.Y, Radius(V) + TwoMil);
}

void TDrawVia::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& V = static_cast<TVia&>(Prim);
    P.SetColor(LayerColor(V));
    P.DrawCircle(V.X, V.Y, Radius(V) + TwoMil);
    // The ticks start FourMil outside the copper; for a radius of R they reach out to twice R plus
    // FourMil.
    DrawAxisTicks(P, V.X, V.Y, Radius(V) + FourMil, 2 * Radius(V) + FourMil);
    P.DrawSmallCross(V.X, V.Y);
}

bool TDrawVia::IsOnCurrentLayer(const TPrimitive& Prim, const TPainter& P) const {
    const auto& V = static_cast<const TVia&>(Prim);
    if (!V.Board) return false;
    const TLayer C = P.CurrentLayer;
    if (C == V.StartLayer || C == V.EndLayer || C == eMultiLayer) return true;
    if (PainterOptions().UseCurrentForMultiLayer && IsSignalLayer(C)) return true;
    // Any internal plane counts here, connected or not; DrawViaOnPlane tests the connection when
    // it draws.
    return (C == eTopSolder && V.EndLayer == eTopLayer) || (C == eBottomSolder && V.StartLayer == eBottomLayer) ||
           IsInternalPlane(C);
}

}  // namespace trazelle
