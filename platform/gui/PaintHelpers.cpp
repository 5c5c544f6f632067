#include "platform/gui/PaintHelpers.h"

#include <cstring>

namespace platform {

HFONT CreateFontFor(const TFont& Font, TFontStyles Extra) {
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
    HDC Dc = CreateCompatibleDC(HDC{});
    HFONT F = CreateFontFor(Font);
    HFONT Old = SelectObject(Dc, F);
    SIZE Sz{};
    GetTextExtentPoint32(Dc, Text, &Sz);
    TEXTMETRIC Tm{};
    GetTextMetrics(Dc, &Tm);
    Sz.cy = Tm.tmHeight;
    SelectObject(Dc, Old);
    DeleteObject(F);
    DeleteDC(Dc);
    return Sz;
}

}  // namespace platform
