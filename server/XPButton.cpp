/*
 * Keeps the button's look in a mouse state, a latched flag and the control's enabled state, and
 * derives everything on screen from them in Paint. The mouse handlers only update that state and
 * call Invalidate; Paint then picks frame and face colours and asks ChosenGlyph for the picture.
 * The colour fields and the panel's Transparent flag are plain public members without setters, so
 * code that changes them on a visible control has to invalidate it itself. The two panels follow
 * the same pattern of storing a value, invalidating and painting later.
 */
#include "server/XPButton.h"

#include "server/ServerUtils.h"

#include <cmath>

namespace trazelle {

using namespace platform;

TXPGlyph::~TXPGlyph() {
    if (!Empty()) DeleteObject(FBitmap);
}

// The old copy is deleted and the fields are reset before Source is looked at, so a null or
// unreadable Source leaves the glyph empty. For the same reason Source must not be this glyph's
// own Handle().
void TXPGlyph::Assign(HBITMAP Source) {
    if (!Empty()) DeleteObject(FBitmap);
    FBitmap = HBITMAP{};
    FWidth = FHeight = 0;
    if (IsNull(Source)) return;
    BITMAP Info{};
    if (!GetObject(Source, sizeof Info, &Info)) return;
    FWidth = Info.bmWidth;
    FHeight = Info.bmHeight;
    FBitmap = CreateFilledBitmap(FWidth, FHeight, RGB(0, 0, 0));
    HDC D = CreateCompatibleDC(HDC{}), S = CreateCompatibleDC(HDC{});
    HBITMAP OldD = SelectObject(D, FBitmap), OldS = SelectObject(S, Source);
    BitBlt(D, 0, 0, FWidth, FHeight, S, 0, 0, SRCCOPY);
    // Both bitmaps are deselected before their contexts go, because GDI does not delete a bitmap
    // that is still selected; FBitmap could otherwise not be freed by a later Assign or the
    // destructor.
    SelectObject(S, OldS);
    SelectObject(D, OldD);
    DeleteDC(S);
    DeleteDC(D);
}

TXPButton::TXPButton(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

// Latches or releases from code whatever CanBeDown says, since that flag is read only in MouseUp.
// No click is raised.
void TXPButton::SetDown(bool Value) {
    FDown = Value;
    Invalidate();
}

// The order matters: HotColor is computed from the face colour that SetColor has just stored, and
// HotFrameColor from the FrameColor set above it. The derived colours are stored as fixed RGB
// values, so the method has to be called again after the system's button colour changes.
void TXPButton::ApplyFaceColorScheme() {
    const COLORREF Face = ColorToRGB(clBtnFace);
    Font().SetColor(cl3DDkShadow);
    FrameColor = TColor(DarkenColor(Face, 30));
    SetColor(TColor(LightenColor(Face, 10)));
    HotColor = TColor(LightenColor(ColorToRGB(Color()), 10));
    HotFrameColor = TColor(DarkenColor(ColorToRGB(FrameColor), 15));
    DownColor = PressedColor = TColor(Face);
    Invalidate();
}

void TXPButton::DoMouseHover(Integer State) {
    if (OnMouseHover) OnMouseHover(this, State);
}

void TXPButton::MouseEnter() {
    TCustomControl::MouseEnter();
    FPointerInside = true;
    // With the left button still held from an earlier press on this control, coming back shows the
    // pressed look again instead of the hot one.
    FState = FHeld ? TXPButtonState::bsPressed : TXPButtonState::bsHot;
    Invalidate();
    DoMouseHover(0);
}

void TXPButton::MouseLeave() {
    TCustomControl::MouseLeave();
    FPointerInside = false;
    // Dragging out with the button held drops the pressed look, but FHeld stays set so that
    // MouseEnter can bring it back.
    if ((FState == TXPButtonState::bsHot && !FHeld) || (FState == TXPButtonState::bsPressed && FHeld))
        FState = TXPButtonState::bsNormal;
    Invalidate();
    DoMouseHover(1);
}

void TXPButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == TMouseButton::mbLeft) {
        FState = TXPButtonState::bsPressed;
        FHeld = true;
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TXPButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == TMouseButton::mbLeft) {
        // The latch flips before the base class raises the click, so a click handler that reads
        // Down() sees the new value.
        if (CanBeDown) FDown = !FDown;
        const bool Inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
        FState = Inside && FPointerInside ? TXPButtonState::bsHot : TXPButtonState::bsNormal;
        Invalidate();
    }
    // The platform's handling: OnClick for a release inside.
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // This runs after the click handler, so the button must still exist when that handler returns.
    FHeld = false;
}

// Paint greys the caption and turns the glyph into a silhouette by the enabled state, so a change
// needs a repaint.
void TXPButton::EnabledChanged() {
    TCustomControl::EnabledChanged();
    Invalidate();
}

// The latched look wins over hot and pressed. When that glyph is missing, the choice falls to the
// light or dark variant by the button's base colour, then to Bitmap, and null comes back when that
// is empty too.
const TXPGlyph* TXPButton::ChosenGlyph() const {
    const TXPGlyph* G = nullptr;
    if (FDown)
        G = &DownBitmap;
    else if (FState == TXPButtonState::bsHot)
        G = &HotBitmap;
    else if (FState == TXPButtonState::bsPressed)
        G = &PressedBitmap;
    if (!G || G->Empty()) {
        const COLORREF C = ColorToRGB(Color());
        const int Sum = GetRValue(C) + GetGValue(C) + GetBValue(C);
        // The sum of the three channels runs from 0 to 765. A face of (40, 40, 40) gives 120 and
        // takes DarkBitmap, white gives 765 and takes LightBitmap, and (192, 192, 192) gives 576
        // and goes on to Bitmap.
        G = Sum < 150 ? &DarkBitmap : Sum > 600 ? &LightBitmap : nullptr;
        if (G && G->Empty()) G = nullptr;
    }
    if (!G) G = &Bitmap;
    return G->Empty() ? nullptr : G;
}

void TXPButton::Paint(HDC Dc) {
    TRect R = ClientRect();
    // A derived class can change the rectangle here, and frame, face, glyph and caption all follow
    // it.
    AdjustPaintRect(R);
    TColor Frame, Face;
    switch (FState) {
        case TXPButtonState::bsNormal:
            Frame = FDown ? HotFrameColor : FrameColor;
            Face = FDown ? DownColor : Color();
            break;
        case TXPButtonState::bsHot:
            Frame = HotFrameColor;
            Face = FDown ? PressedColor : HotColor;
            break;
        default:
            Frame = HotFrameColor;
            Face = PressedColor;
            break;
    }
    FillSolidRect(Dc, R, Face);
    FrameSolidRect(Dc, R, Frame);
    const TRect Inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    if (const TXPGlyph* G = ChosenGlyph()) {
        // Centres the glyph, with an odd spare pixel going to the left and top: between 1 and 74 a
        // glyph 16 wide starts at 30, leaving 29 pixels before it and 28 after. One larger than
        // the inside starts at the inner edge.
        const Integer X = std::max<Integer>(Inner.Left, (Inner.Left + Inner.Right - G->Width() + 1) / 2);
        const Integer Y = std::max<Integer>(Inner.Top, (Inner.Top + Inner.Bottom - G->Height() + 1) / 2);
        HDC S = CreateCompatibleDC(HDC{});
        HBITMAP Old = SelectObject(S, G->Handle());
        const COLORREF Key = GetPixel(S, 0, 0);
        const bool Enabled = ControlAndParentsEnabled(this);
        const COLORREF Shadow = ColorToRGB(clBtnShadow);
        // Pixels of the top-left colour show the face; disabled glyphs show their silhouette.
        for (Integer Py = 0; Py < G->Height(); ++Py)
            for (Integer Px = 0; Px < G->Width(); ++Px) {
                const COLORREF P = GetPixel(S, Px, Py);
                if (P == Key) continue;
                SetPixelV(Dc, X + Px, Y + Py, Enabled ? P : Shadow);
            }
        SelectObject(S, Old);
        DeleteDC(S);
    }
    if (!Caption().empty()) {
        TRect T = Inner;
        // Only the caption moves by a pixel while pressed; the glyph keeps its place.
        if (FState == TXPButtonState::bsPressed) T = TRect{T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1};
        DrawTextInRect(Dc, T, Caption(), Font(), ControlAndParentsEnabled(this) ? Font().Color() : clGrayText,
                       TAlignment::taCenter);
    }
}

// ---- panels -------------------------------------------------------------------------------

TXPTransparentPanel::TXPTransparentPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 41); }
void TXPTransparentPanel::SetShowBorder(bool Value) {
    FShowBorder = Value;
    Invalidate();
}
void TXPTransparentPanel::SetBorderColor(TColor Value) {
    FBorderColor = Value;
    Invalidate();
}
void TXPTransparentPanel::Paint(HDC Dc) {
    TRect R = ClientRect();
    // Transparent: the parent's colour shows through (the parent paints its own background).
    const TColor Back = Transparent && Parent() ? Parent()->Color() : Color();
    // This is a solid fill with the colour chosen above. A panel without a parent uses its own
    // colour even when Transparent is set.
    FillSolidRect(Dc, R, Back);
    if (FShowBorder) FrameSolidRect(Dc, R, FBorderColor);
}

TXPGradientPanel::TXPGradientPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 41); }
void TXPGradientPanel::SetBeginColor(TColor Value) {
    FBeginColor = Value;
    Invalidate();
}
void TXPGradientPanel::SetEndColor(TColor Value) {
    FEndColor = Value;
    Invalidate();
}
void TXPGradientPanel::SetGradientStyle(TGradientPanelStyle Value) {
    FStyle = Value;
    Invalidate();
}

// The bands join without gaps because each starts where the last one painted ended, and band 255
// ends exactly at the far edge. When the extent is under 256 pixels some bands are empty and
// skipped: at 100 pixels bands 0 and 1 end at 0, and band 2 paints the first pixel. An empty
// rectangle paints nothing.
void FillBandGradient(HDC Dc, const TRect& Rect, COLORREF Begin, COLORREF End, bool Vertical) {
    const Integer Extent = Vertical ? Rect.Height() : Rect.Width();
    Integer Prev = Vertical ? Rect.Top : Rect.Left;
    // Linear step per channel, exact at both ends: from 0 to 100, step 0 gives 0, step 128 gives
    // 50 and step 255 gives 100.
    auto Ch = [](int B, int E, int I) { return static_cast<int>(std::lround(B + double(I) * (E - B) / 255.0)); };
    for (int I = 0; I < 256; ++I) {
        const Integer Next = (Vertical ? Rect.Top : Rect.Left) + (I + 1) * Extent / 256;
        if (Next > Prev) {
            const COLORREF C = RGB(Ch(GetRValue(Begin), GetRValue(End), I), Ch(GetGValue(Begin), GetGValue(End), I),
                                   Ch(GetBValue(Begin), GetBValue(End), I));
            FillSolidRect(
                Dc, Vertical ? TRect{Rect.Left, Prev, Rect.Right, Next} : TRect{Prev, Rect.Top, Next, Rect.Bottom},
                TColor(C));
        }
        Prev = std::max(Prev, Next);
    }
}

void TXPGradientPanel::Paint(HDC Dc) {
    const TRect R = ClientRect();
    const COLORREF B = ColorToRGB(FBeginColor), E = ColorToRGB(FEndColor);
    switch (FStyle) {
        case TGradientPanelStyle::gsTopToBottom: FillBandGradient(Dc, R, B, E, true); break;
        case TGradientPanelStyle::gsLeftToRight: FillBandGradient(Dc, R, B, E, false); break;
        case TGradientPanelStyle::gsTopShadow: {
            // Blend factors for the top four rows, one pixel each; everything below is the plain
            // end colour. A panel under four pixels high shows only the rows that fit.
            const double F[4] = {0, 0.6, 0.8, 0.95};
            for (int Row = 0; Row < 4 && R.Top + Row < R.Bottom; ++Row)
                FillSolidRect(Dc, TRect{R.Left, R.Top + Row, R.Right, R.Top + Row + 1},
                              TColor(BlendColor(B, E, F[Row])));
            if (R.Top + 4 < R.Bottom) FillSolidRect(Dc, TRect{R.Left, R.Top + 4, R.Right, R.Bottom}, TColor(E));
            break;
        }
    }
}

}  // namespace trazelle
