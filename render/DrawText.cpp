/*
 * Draws a board text part by part, choosing between stroke letters and a plain rectangle. The
 * choice rests on IsSmallSquareText, which TDrawText::UseTextRectangle narrows further by the
 * painter's draw mode. DrawParts wraps the base drawer, which picks the parts; while inverting, it
 * changes the text's own stroke width for the length of that call. The parts share the small
 * helpers at the top, so full strokes, thin strokes and corner outlines look the same wherever
 * they appear.
 */
#include "render/DrawText.h"

#include "model/groups/Compobj.h"
#include "model/primitives/Rectobj.h"
#include "render/DrawCommon.h"

#include <cmath>
#include <string>

namespace trazelle {

namespace {

std::string DisplayText(const TText& T) {
    std::string S;
    T.GetDisplayText(S);
    return S;
}

void Strokes(const TText& T, TPainter& P) {
    P.DrawStrokeString(nullptr, DisplayText(T), T.X, T.Y, T.Height, T.Width, T.Rotation, T.MirrorFlag, nullptr, T.Font);
}

void ThinStrokes(const TText& T, TPainter& P) {
    P.DrawStrokeStringThin(DisplayText(T), T.X, T.Y, T.Height, T.Rotation, T.MirrorFlag, T.Font);
}

void CornerOutline(const TText& T, TPainter& P, Coord Margin) {
    const auto C = T.GetCorners(Margin);
    P.DrawQuad(C[0].X, C[0].Y, C[1].X, C[1].Y, C[2].X, C[2].Y, C[3].X, C[3].Y);
}

// The far end of the baseline: the rectangle's width from the location along the text.
TPoint BaselineEnd(const TText& T) {
    // A mirrored text runs the other way from its location: at rotation 0 the angle becomes 180,
    // so a text at X 1000 with a rectangle 400 wide ends at X 600, not 1400.
    const double Angle = T.Rotation + (T.MirrorFlag ? 180.0 : 0.0);
    const double Length = std::abs(double(T.X2) - T.X1);
    return TPoint{RoundToInt(T.X + Length * CosDeg(Angle)), RoundToInt(T.Y + Length * SinDeg(Angle))};
}

}  // namespace

bool IsSmallSquareText(const TText& T, const TPainter& P) {
    // The rotation is rounded before the test, so 89.6 degrees counts as 90 and is square, while
    // 45 is not.
    return P.BoardToDevice(T.Height) < PainterOptions().TextToRectSize && RoundToInt(T.Rotation) % 90 == 0;
}

void DrawChildTextSelection(const TText& T, TPainter& P) {
    if (IsSmallSquareText(T, P)) {
        CornerOutline(T, P, P.DeviceToBoard(1));
        return;
    }
    const auto C = T.GetCorners(0);
    P.FillHatchedQuad(C[0].X, C[0].Y, C[1].X, C[1].Y, C[2].X, C[2].Y, C[3].X, C[3].Y);
}

bool TDrawText::UseTextRectangle(const TText& T, const TPainter& P) {
    // While inverting, the strokes are kept at every size.
    return P.GetDrawMode() != DrawModeInvert && IsSmallSquareText(T, P);
}

void TDrawText::DrawParts(TPrimitive& Prim, TPainter& Painter, Byte Mode, TDrawParts Parts) {
    auto& T = static_cast<TText&>(Prim);
    if (Mode != DrawModeInvert) {
        TDrawPrimitive::DrawParts(Prim, Painter, Mode, Parts);
        return;
    }
    // Dragged texts are drawn with one-pixel strokes; the stroke width is put back afterwards.
    const Coord Saved = T.Width;
    T.Width = Painter.DeviceToBoard(1);
    // The destructor puts the width back on every way out, also when the base call throws. Without
    // it a drag would leave the thin width in the text itself.
    struct TRestore {
        TText& Text;
        Coord Width;
        ~TRestore() { Text.Width = Width; }
    } Restore{T, Saved};
    TDrawPrimitive::DrawParts(Prim, Painter, Mode, Parts);
}

void TDrawText::DrawSolidPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TText&>(Prim);
    P.SetColor(LayerColor(T));
    // The rectangle needs no board, but the strokes do: a larger text without a board draws
    // nothing here.
    if (UseTextRectangle(T, P))
        P.DrawRect(T.X1, T.Y1, T.X2, T.Y2);
    else if (T.Board)
        Strokes(T, P);
}

void TDrawText::DrawDraftPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TText&>(Prim);
    if (!T.Board) return;
    P.SetColor(LayerColor(T));
    if (UseTextRectangle(T, P))
        P.DrawRect(T.X1, T.Y1, T.X2, T.Y2);
    else
        ThinStrokes(T, P);
}

void TDrawText::DrawSelectedPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TText&>(Prim);
    if (!T.Board) return;
    P.SetColor(ColorOf(eHighlightLayer));
    if (UseTextRectangle(T, P)) {
        CornerOutline(T, P, P.DeviceToBoard(1));
    } else {
        P.SetColor(FadedHighlightColor(60));
        // The mask ends with this block, so the handle further down is drawn after it is released.
        TMaskScope Mask(P);
        const auto C = T.GetCorners(0);
        P.FillQuad(C[0].X, C[0].Y, C[1].X, C[1].Y, C[2].X, C[2].Y, C[3].X, C[3].Y);
    }
    if (SmallSelection(T)) {
        const TPoint E = BaselineEnd(T);
        P.DrawHandle(E.X, E.Y);
    }
}

void TDrawText::DrawErrorPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TText&>(Prim);
    if (!T.Board) return;
    const Cardinal Error = ColorOf(eDRCErrorLayer);
    if (UseTextRectangle(T, P)) {
        P.SetColor(Error);
        CornerOutline(T, P, 0);
    } else if (PainterOptions().HighlightFull) {
        // Full highlighting puts the error colour in the wide strokes with a thin layer-coloured
        // line over them; the other branch swaps the two colours.
        P.SetColor(Error);
        Strokes(T, P);
        P.SetColor(LayerColor(T));
        ThinStrokes(T, P);
    } else {
        // The solid part sets the layer colour itself, so the error colour has to be set after it.
        DrawSolidPart(T, P);
        P.SetColor(Error);
        ThinStrokes(T, P);
    }
}

void TDrawText::DrawHighlightPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TText&>(Prim);
    P.SetColor(ColorOf(eHighlightLayer));
    CornerOutline(T, P, TwoMil);
}

void TDrawText::DrawHotSpotPart(TPrimitive& Prim, TPainter& P) {
    auto& T = static_cast<TText&>(Prim);
    P.SetColor(LayerColor(T));
    const TPoint E = BaselineEnd(T);
    P.DrawTarget(E.X, E.Y);
    P.DrawSmallCross(T.X, T.Y);
}

bool TDrawText::IsLayerShown(const TPrimitive& Prim, const TPainter& Painter) const {
    // A hidden layer settles the matter. The component is asked only about its designator and
    // comment; its other texts, like free texts, follow the layer alone.
    if (!TDrawPrimitive::IsLayerShown(Prim, Painter)) return false;
    const auto& T = static_cast<const TText&>(Prim);
    if (!T.Component) return true;
    if (T.IsDesignator()) return TextComponentServices().IsDesignatorShown(T.Component);
    if (T.IsComment()) return TextComponentServices().IsCommentShown(T.Component);
    return true;
}

}  // namespace trazelle
