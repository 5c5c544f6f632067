/*
 * Wraps short-lived GDI objects: each fill or frame creates its brush and deletes it before
 * returning, while a font from CreateFontFor passes to the caller. A TTextMeasurer holds one
 * memory context with its font selected for its whole life, so measuring many texts creates the
 * font only once.
 */
#include "platform/gui/PaintHelpers.h"

#include <cstring>

namespace platform {

HFONT CreateFontFor(const TFont& Font, TFontStyles Extra) {
    // Extra can add styles but not take away those the font already has.
    const TFontStyles S = Font.Style() | Extra;
    LOGFONT Lf;
    Lf.lfHeight = Font.Height();
    Lf.lfWeight = (S & fsBold) ? FW_BOLD : FW_NORMAL;
    Lf.lfItalic = (S & fsItalic) ? 1 : 0;
    Lf.lfUnderline = (S & fsUnderline) ? 1 : 0;
    Lf.lfStrikeOut = (S & fsStrikeOut) ? 1 : 0;
    std::strncpy(Lf.lfFaceName, Font.Name().c_str(), LF_FACESIZE - 1);
    return CreateFontIndirect(&Lf);
}

void FillSolid(HDC Dc, const TRect& R, TColor Color) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(Color));
    FillRect(Dc, &R, B);
    DeleteObject(B);
}

void FrameSolid(HDC Dc, const TRect& R, TColor Color) {
    HBRUSH B = CreateSolidBrush(ColorToRGB(Color));
    FrameRect(Dc, &R, B);
    DeleteObject(B);
}

SIZE TextExtentIn(const TFont& Font, std::string_view Text) {
    const TTextMeasurer M(Font);
    return SIZE{M.Width(Text), M.Height()};
}

TTextMeasurer::TTextMeasurer(const TFont& Font) : FDc(CreateCompatibleDC(HDC{})), FFont(CreateFontFor(Font)) {
    FOld = SelectObject(FDc, FFont);
}
TTextMeasurer::~TTextMeasurer() {
    // The old font goes back first, because GDI does not allow deleting a font that is still
    // selected into a context.
    SelectObject(FDc, FOld);
    DeleteObject(FFont);
    DeleteDC(FDc);
}
Integer TTextMeasurer::Width(std::string_view Text) const {
    SIZE Sz{};
    GetTextExtentPoint32(FDc, Text, &Sz);
    return Sz.cx;
}
Integer TTextMeasurer::Height() const {
    TEXTMETRIC Tm{};
    GetTextMetrics(FDc, &Tm);
    return Tm.tmHeight;
}

}  // namespace platform
