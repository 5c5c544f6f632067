/*
 * Decides whether a primitive is drawn and which of its parts, then calls the virtual part methods
 * that the drawer of each kind overrides. Draw, DrawDirect and DrawSelection go through
 * PassesChecks first, while DrawInverted, DrawErased and DrawShown skip it; except for
 * DrawSelection, all of them end in DrawParts, which sets the mode and fixes the order of the
 * parts. The stop flag, the poll counter, the watched view and the drawer table are shared by all
 * drawers and have no locking. Once the stop flag is set, PassesChecks refuses every primitive
 * until SetRedrawStopped clears it.
 */
#include "render/DrawPrimitive.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Primitives.h"
#include "platform/core/Messages.h"
#include "render/Painter.h"
#include "setup/preferences/BoardOptions.h"
#include "setup/preferences/SystemOptions.h"

#include <array>
#include <memory>

namespace trazelle {

namespace {

bool StopFlag = false;
Integer InterruptCounter = 0;
platform::HWND InterruptWindow = nullptr;
// Not owned. CheckRedrawInterrupt reads its Drawing member, so the view must replace or clear this
// pointer before the painter is destroyed.
const TPainter* InterruptPainter = nullptr;

std::array<TDrawPrimitive*, DrawerTableSize> Table{};

// The display mode that governs a primitive: that of its polygon, coordinate or dimension
// when one owns it, else its own.
Byte DisplayModeOf(const TPrimitive& Prim) {
    const auto& Modes = PainterOptions().DrawMode;
    TObjectId Id = Prim.ObjectId;
    if (Prim.Polygon)
        Id = ePolyObject;
    else if (Prim.Coordinate)
        Id = eCoordinateObject;
    else if (Prim.Dimension)
        Id = eDimensionObject;
    // An id beyond the table gets mode 0, which PartsOfShown takes as solid.
    return Id < Modes.size() ? Modes[Id] : 0;
}

}  // namespace

bool OverlapsDrawArea(const TPrimitive& Prim, const TPainter& Painter) {
    Coord X1, Y1, X2, Y2;
    Prim.GetPaintRectangle(X1, Y1, X2, Y2);
    const TBoardWindow& A = Painter.DrawArea;
    return RealBoxesOverlap(X1, Y1, X2, Y2, A.LeftX, A.BottomY, A.RightX, A.TopY);
}

bool RedrawStopped() { return StopFlag; }
void SetRedrawStopped(bool Value) { StopFlag = Value; }

TDrawParts TDrawPrimitive::PartsForMode(const TPrimitive& Prim, const TPainter& Painter, Byte Mode) {
    return Prim.IsHidden() ? 0 : PartsOfShown(Prim, Painter, Mode);
}

TDrawParts TDrawPrimitive::PartsOfShown(const TPrimitive& Prim, const TPainter& Painter, Byte Mode) {
    TDrawParts Parts = 0;
    if (Prim.IsDegenerate()) return Parts;
    if (Mode != DrawModeInvert && Prim.GetSelected()) Parts |= dpSelected;
    if (Prim.GetDRCError() && Painter.LayerShown[eDRCErrorLayer]) Parts |= dpDRCError;
    Parts |= DisplayModeOf(Prim) == 0 ? dpSolid : dpDraft;
    // Outside the invert mode the error mark replaces the body instead of lying over it. A
    // selected solid object with an error has 4 + 8 + 1 = 13, which becomes 12: selection and
    // error mark, no body.
    if (Mode != DrawModeInvert && (Parts & dpDRCError)) Parts &= TDrawParts(~(dpSolid | dpDraft));
    return Parts;
}

bool TDrawPrimitive::PassesChecks(TPrimitive& Prim, TPainter& Painter) {
    if (StopFlag || Prim.IsHidden() || !Prim.GetVisible()) return false;
    // Runs before the layer and area tests, so culled primitives count toward the next poll too. A
    // stop found here takes effect from the next primitive, as the flag was already tested above.
    if (Prim.Board) CheckRedrawInterrupt(Prim.Board);
    if (Prim.Layer != 0) {
        // The drawer registered for the object's kind answers for its layer, even if another
        // drawer is running; this one answers when the table entry is empty.
        TDrawPrimitive* Drawer = DrawerOf(Prim.GetObjectKind());
        if (!(Drawer ? Drawer : this)->IsLayerShown(Prim, Painter)) return false;
    }
    return OverlapsDrawArea(Prim, Painter);
}

void TDrawPrimitive::Draw(TPrimitive& Prim, TPainter& Painter) {
    if (!PassesChecks(Prim, Painter)) return;
    const bool Enabled = Prim.GetEnabled();
    if (!Enabled) Painter.SetMasked(true);
    // Clears the mask on every way out, so that a disabled object does not leave the following
    // ones masked.
    struct TUnmask {
        TPainter& P;
        ~TUnmask() { P.SetMasked(false); }
    } Unmask{Painter};
    // The checks above found the primitive shown.
    if (Enabled || !Painter.MaskHide)
        DrawParts(Prim, Painter, DrawModeNormal, PartsOfShown(Prim, Painter, DrawModeNormal));
}

void TDrawPrimitive::DrawDirect(TPrimitive& Prim, TPainter& Painter) {
    if (!PassesChecks(Prim, Painter)) return;
    DrawParts(Prim, Painter, DrawModeDirect, PartsOfShown(Prim, Painter, DrawModeNormal));
}

// Does not ask whether the primitive is selected, and draws in whatever mode the painter already
// has.
void TDrawPrimitive::DrawSelection(TPrimitive& Prim, TPainter& Painter) {
    if (!PassesChecks(Prim, Painter)) return;
    DrawSelectedPart(Prim, Painter);
}

// In this mode PartsOfShown keeps the body beside an error mark, so removing the marks still
// leaves something to draw: 1 + 8 becomes 1.
void TDrawPrimitive::DrawInverted(TPrimitive& Prim, TPainter& Painter) {
    DrawParts(Prim, Painter, DrawModeInvert,
              PartsForMode(Prim, Painter, DrawModeInvert) & TDrawParts(~(dpSelected | dpDRCError)));
}

void TDrawPrimitive::DrawErased(TPrimitive& Prim, TPainter& Painter) {
    DrawParts(Prim, Painter, DrawModeErase, PartsForMode(Prim, Painter, DrawModeErase));
}

void TDrawPrimitive::DrawShown(TPrimitive& Prim, TPainter& Painter) {
    DrawParts(Prim, Painter, DrawModeNormal, PartsForMode(Prim, Painter, DrawModeNormal));
}

void TDrawPrimitive::DrawParts(TPrimitive& Prim, TPainter& Painter, Byte Mode, TDrawParts Parts) {
    const bool Fetched = Painter.BeginDraw();
    Painter.SetDrawMode(Mode);
    if (Mode == DrawModeInvert && Prim.ObjectId >= eArcObject && Prim.ObjectId <= eFillObject && GlobalSystemOptions &&
        Prim.Layer >= 1 && Prim.Layer <= LastLayer) {
        // The first pass in the background colour cancels the background, so the second
        // leaves the object in its layer colour; the same call again erases it.
        Cardinal& LayerColor = GlobalSystemOptions->LayerColors[Prim.Layer];
        // LayerColor refers to the entry in the global options, so the part methods pick up the
        // swapped colour when they look up the layer. It must be back before the second pass.
        const Cardinal Saved = LayerColor;
        auto Bodies = [&] {
            if (Parts & dpSolid) DrawSolidPart(Prim, Painter);
            if (Parts & dpDraft) DrawDraftPart(Prim, Painter);
            if (Parts & dpHotSpots) DrawHotSpotPart(Prim, Painter);
        };
        LayerColor = PainterOptions().BoardAreaColor;
        Bodies();
        LayerColor = Saved;
        Bodies();
        if (Parts & dpHighlight) DrawHighlightPart(Prim, Painter);
    } else {
        if (Parts & dpSolid) DrawSolidPart(Prim, Painter);
        if (Parts & dpDraft) DrawDraftPart(Prim, Painter);
        if (Parts & dpDRCError) {
            const Byte Saved = Painter.GetDrawMode();
            // Only the error part is drawn in the copy mode; the previous mode returns before the
            // selection and highlight parts.
            if (Saved == DrawModeNormal) Painter.SetDrawMode(DrawModeCopy);
            DrawErrorPart(Prim, Painter);
            Painter.SetDrawMode(Saved);
        }
        if (Parts & dpSelected) DrawSelectedPart(Prim, Painter);
        if (Parts & dpHighlight) DrawHighlightPart(Prim, Painter);
        if (Parts & dpHotSpots) DrawHotSpotPart(Prim, Painter);
    }
    if (Fetched) Painter.EndDraw();
}

bool TDrawPrimitive::IsOnCurrentLayer(const TPrimitive& Prim, const TPainter& Painter) const {
    if (Prim.Layer == Painter.CurrentLayer) return true;
    return PainterOptions().UseCurrentForMultiLayer && Prim.Layer == eMultiLayer && IsSignalLayer(Painter.CurrentLayer);
}

bool TDrawPrimitive::IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const {
    return IsLayerDrawn(Prim.Board, Prim.Layer, Painter) && !Prim.IsHidden();
}

bool IsLayerDrawn(const TBoard* Board, TLayer Layer, const TPainter& Painter) {
    if (Layer == 0) return true;
    if (Layer > LastLayer) return false;
    const auto& O = PainterOptions();
    const TLayer Current = Painter.CurrentLayer;
    if (!O.SingleLayerMode) {
        if (Painter.LayerShown[Layer]) return true;
        // A multilayer object whose own layer is off still shows if a paste, solder or internal
        // plane layer is on.
        if (Layer != eMultiLayer) return false;
        for (Integer L = 1; L <= LastLayer; ++L)
            if (Painter.LayerShown[L] && ((L >= eTopPaste && L <= eBottomSolder) || IsInternalPlane(L))) return true;
        return false;
    }
    bool Qualifies = Layer == Current || Layer == eConnectLayer;
    if (Layer >= eMechanical1 && Layer <= eMechanical16 && Board) {
        const TOutputOptions* Output = GetOutputOptions(*Board);
        // The flags are indexed from 1: eMechanical1 reads entry 1.
        Qualifies = Qualifies || (Output && Output->IncludeMechWithAllPlots[Layer - eMechanical1 + 1]);
    }
    if (Layer == eMultiLayer)
        Qualifies = Qualifies || Current == eTopSolder || Current == eBottomSolder || IsSignalLayer(Current) ||
                    IsInternalPlane(Current);
    if (Layer == eTopLayer) Qualifies = Qualifies || Current == eTopPaste;
    if (Layer == eBottomLayer) Qualifies = Qualifies || Current == eBottomPaste;
    // Qualifying is not enough: the layer, even the current one, must also be switched on.
    return Qualifies && Painter.LayerShown[Layer];
}

bool IsSolidPlaneView(const TPainter& Painter) {
    const auto& O = PainterOptions();
    return IsInternalPlane(Painter.CurrentLayer) && O.PlaneDrawMode == 2 && O.SingleLayerMode;
}

// ---- Interruption ----

void SetRedrawInterruptView(platform::HWND Window, const TPainter* Painter) {
    InterruptWindow = Window;
    InterruptPainter = Painter;
}

void ResetRedrawInterruptCounter() { InterruptCounter = 1000; }

void CheckRedrawInterrupt(const TBoard* Board) {
    if (!IsRedrawInterruptible()) return;
    if (!InterruptWindow || StopFlag || !InterruptPainter || !InterruptPainter->Drawing) return;
    // Counting from 0, fifty calls pass without a poll and the 51st reaches 51.
    if (++InterruptCounter > 50) {
        InterruptCounter = 0;
        if (PollRedrawInterrupt(Board)) StopFlag = true;
    }
}

bool PollRedrawInterrupt(const TBoard*) {
    using namespace platform;
    if (!IsRedrawInterruptible() || !InterruptWindow) return false;
    HWND Window = InterruptWindow;
    for (Integer I = 0; I < 4 && Window; ++I, Window = GetParent(Window)) {
        MSG Msg{};
        if (PeekMessage(&Msg, Window, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE) && (Msg.wParam & MK_CONTROL))
            return true;
        if (PeekMessage(&Msg, Window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE)) {
            const auto Key = Integer(Msg.wParam);
            if (Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME) return true;
        }
    }
    return false;
}

// ---- The table ----

TDrawPrimitive* DrawerOf(TObjectKind Kind) {
    // Masking drops the bits above the low seven, so kind 0x85 uses entry 5.
    const Integer Index = Kind & 0x7F;
    return Index < DrawerTableSize ? Table[Index] : nullptr;
}

// A nullptr answer means either that the entry was empty or that the index is outside the table
// and nothing was installed.
TDrawPrimitive* InstallDrawer(TObjectKind Kind, TDrawPrimitive* Drawer) {
    const Integer Index = Kind & 0x7F;
    if (Index >= DrawerTableSize) return nullptr;
    TDrawPrimitive* Previous = Table[Index];
    Table[Index] = Drawer;
    return Previous;
}

}  // namespace trazelle
