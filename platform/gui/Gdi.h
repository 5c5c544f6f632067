// The drawing calls of the system's graphics device interface, as free functions over opaque
// handles. Every call looks its handles up in one table: a stale or foreign handle makes the
// call fail with the usual failure result (FALSE, a null handle, CLR_INVALID), never crash.
// The calls are thin wrappers over TDeviceContext (DeviceContext.h).
#pragma once

#include "platform/gui/GdiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using BOOL = int;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handles. The null handle is the value 0 of each type.
enum class HGDIOBJ : std::uint64_t {};
enum class HPEN : std::uint64_t {};
enum class HBRUSH : std::uint64_t {};
enum class HFONT : std::uint64_t {};
enum class HBITMAP : std::uint64_t {};
enum class HRGN : std::uint64_t {};
enum class HDC : std::uint64_t {};

template <class H>
constexpr HGDIOBJ ToGdiObj(H h) {
    return HGDIOBJ(std::uint64_t(h));
}
template <class H>
constexpr bool IsNull(H h) {
    return std::uint64_t(h) == 0;
}

// ---- Pens ----------------------------------------------------------------------------------
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

// ---- Brushes -------------------------------------------------------------------------------
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;

constexpr int HS_HORIZONTAL = 0;  // -----
constexpr int HS_VERTICAL = 1;  // |||||
constexpr int HS_FDIAGONAL = 2;  // \\\\\ (top left to bottom right)
constexpr int HS_BDIAGONAL = 3;  // ///// (bottom left to top right)
constexpr int HS_CROSS = 4;  // +++++
constexpr int HS_DIAGCROSS = 5;  // xxxxx

struct LOGBRUSH {
    UINT lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};

// ---- Stock objects -------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- Object types (GetObjectType, GetCurrentObject) ----------------------------------------
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_MEMDC = 10;

// ---- Raster operations of pens and brush interiors (SetROP2) -------------------------------
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// ---- Raster operations of block transfers (BitBlt, StretchBlt, PatBlt) ----------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---- Background, fill and arc modes --------------------------------------------------------
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

// ---- Regions -------------------------------------------------------------------------------
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
// Results of region calls.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// ---- Text ----------------------------------------------------------------------------------
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr int LF_FACESIZE = 32;

// A font request. lfHeight < 0 asks for a character (em) height of -lfHeight pixels,
// lfHeight > 0 for a cell height (ascent + descent) of lfHeight pixels, 0 for the default.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = DEFAULT_CHARSET;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

struct BITMAP {
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmBitsPixel = 0;
};

// ---- Edges ---------------------------------------------------------------------------------
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// ---- System colours (GetSysColor; FillRect also takes COLOR_x + 1 as a brush) --------------
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

COLORREF GetSysColor(int Index);
HBRUSH GetSysColorBrush(int Index);

// ---- Objects -------------------------------------------------------------------------------
HPEN CreatePen(int Style, int Width, COLORREF Color);
HPEN ExtCreatePen(DWORD Style, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount = 0,
                  const DWORD* StyleEntries = nullptr);
HBRUSH CreateSolidBrush(COLORREF Color);
HBRUSH CreateHatchBrush(int Hatch, COLORREF Color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush);
HFONT CreateFontIndirect(const LOGFONT* Font);
HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic, DWORD Underline,
                 DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision, DWORD Quality,
                 DWORD PitchAndFamily, const char* FaceName);
HGDIOBJ GetStockObject(int Index);
// Deletes a pen, brush, font, bitmap or region. Stock objects are never deleted (FALSE). An
// object still selected into a device context stays usable by that context until it is
// deselected; its handle is invalid at once.
BOOL DeleteObject(HGDIOBJ Object);
inline BOOL DeleteObject(HPEN h) { return DeleteObject(ToGdiObj(h)); }
inline BOOL DeleteObject(HBRUSH h) { return DeleteObject(ToGdiObj(h)); }
inline BOOL DeleteObject(HFONT h) { return DeleteObject(ToGdiObj(h)); }
inline BOOL DeleteObject(HBITMAP h) { return DeleteObject(ToGdiObj(h)); }
inline BOOL DeleteObject(HRGN h) { return DeleteObject(ToGdiObj(h)); }
DWORD GetObjectType(HGDIOBJ Object);
// Describes a bitmap (size, 32 bits per pixel); 0 for anything else.
int GetObject(HBITMAP Bitmap, int Size, BITMAP* Out);
int GetObject(HPEN Pen, int Size, LOGBRUSH* OutBrushOfPen);
int GetObject(HFONT Font, int Size, LOGFONT* Out);

// ---- Regions -------------------------------------------------------------------------------
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const RECT* R);
HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
HRGN CreatePolygonRgn(const POINT* Points, int Count, int FillMode);
int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode);
BOOL PtInRegion(HRGN Region, int X, int Y);
int GetRgnBox(HRGN Region, RECT* Box);
BOOL OffsetRgn(HRGN Region, int DX, int DY);

// ---- Device contexts -----------------------------------------------------------------------
// A memory context compatible with Dc (or with the screen for a null handle); it starts with
// a 1 x 1 bitmap selected. Free it with DeleteDC.
HDC CreateCompatibleDC(HDC Dc);
// A context that records every call made on it instead of drawing (see TDeviceContext).
HDC CreateRecordingDC();
BOOL DeleteDC(HDC Dc);
HBITMAP CreateCompatibleBitmap(HDC Dc, int Width, int Height);
// A bitmap of Width x Height pixels, all set to Fill.
HBITMAP CreateFilledBitmap(int Width, int Height, COLORREF Fill);

HGDIOBJ SelectObject(HDC Dc, HGDIOBJ Object);
HPEN SelectObject(HDC Dc, HPEN Pen);
HBRUSH SelectObject(HDC Dc, HBRUSH Brush);
HFONT SelectObject(HDC Dc, HFONT Font);
HBITMAP SelectObject(HDC Dc, HBITMAP Bitmap);
// Selecting a region sets the clip to a copy of it; answers the region kind or RGN_ERROR.
int SelectObject(HDC Dc, HRGN Region);
HGDIOBJ GetCurrentObject(HDC Dc, UINT Type);

int SaveDC(HDC Dc);
BOOL RestoreDC(HDC Dc, int Saved);

int SetROP2(HDC Dc, int Mode);
int GetROP2(HDC Dc);
COLORREF SetBkColor(HDC Dc, COLORREF Color);
COLORREF GetBkColor(HDC Dc);
int SetBkMode(HDC Dc, int Mode);
int GetBkMode(HDC Dc);
COLORREF SetTextColor(HDC Dc, COLORREF Color);
COLORREF GetTextColor(HDC Dc);
UINT SetTextAlign(HDC Dc, UINT Align);
UINT GetTextAlign(HDC Dc);
int SetPolyFillMode(HDC Dc, int Mode);
int GetPolyFillMode(HDC Dc);
int SetArcDirection(HDC Dc, int Direction);
int GetArcDirection(HDC Dc);
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, POINT* Old);
BOOL SetViewportOrgEx(HDC Dc, int X, int Y, POINT* Old);
BOOL OffsetViewportOrgEx(HDC Dc, int DX, int DY, POINT* Old);
BOOL GetViewportOrgEx(HDC Dc, POINT* Out);

// ---- Clipping ------------------------------------------------------------------------------
int SelectClipRgn(HDC Dc, HRGN Region);  // a null region removes the clip
int ExtSelectClipRgn(HDC Dc, HRGN Region, int Mode);
int IntersectClipRect(HDC Dc, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC Dc, int Left, int Top, int Right, int Bottom);
int GetClipBox(HDC Dc, RECT* Box);
BOOL PtVisible(HDC Dc, int X, int Y);

// ---- Lines and shapes ----------------------------------------------------------------------
BOOL MoveToEx(HDC Dc, int X, int Y, POINT* Old);
BOOL LineTo(HDC Dc, int X, int Y);
BOOL GetCurrentPositionEx(HDC Dc, POINT* Out);
BOOL Polyline(HDC Dc, const POINT* Points, int Count);
BOOL PolylineTo(HDC Dc, const POINT* Points, int Count);
BOOL Polygon(HDC Dc, const POINT* Points, int Count);
BOOL PolyPolygon(HDC Dc, const POINT* Points, const int* Counts, int Polygons);
BOOL Rectangle(HDC Dc, int Left, int Top, int Right, int Bottom);
BOOL Ellipse(HDC Dc, int Left, int Top, int Right, int Bottom);
BOOL RoundRect(HDC Dc, int Left, int Top, int Right, int Bottom, int Width, int Height);
BOOL Arc(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
BOOL ArcTo(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
BOOL Pie(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
BOOL Chord(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
// A line from the current position to the start of the arc, then the arc of the circle
// about (X, Y): angles in degrees, counter-clockwise on the screen; a negative sweep runs
// clockwise. The current position ends at the end of the arc.
BOOL AngleArc(HDC Dc, int X, int Y, DWORD Radius, float StartAngle, float SweepAngle);
COLORREF SetPixel(HDC Dc, int X, int Y, COLORREF Color);
BOOL SetPixelV(HDC Dc, int X, int Y, COLORREF Color);
COLORREF GetPixel(HDC Dc, int X, int Y);

int FillRect(HDC Dc, const RECT* R, HBRUSH Brush);
int FrameRect(HDC Dc, const RECT* R, HBRUSH Brush);
BOOL InvertRect(HDC Dc, const RECT* R);
BOOL DrawFocusRect(HDC Dc, const RECT* R);
BOOL DrawEdge(HDC Dc, RECT* R, UINT Edge, UINT Flags);
BOOL PatBlt(HDC Dc, int X, int Y, int Width, int Height, DWORD Rop);
BOOL FillRgn(HDC Dc, HRGN Region, HBRUSH Brush);
BOOL PaintRgn(HDC Dc, HRGN Region);

// ---- Paths ---------------------------------------------------------------------------------
BOOL BeginPath(HDC Dc);
BOOL EndPath(HDC Dc);
BOOL AbortPath(HDC Dc);
BOOL CloseFigure(HDC Dc);
BOOL FillPath(HDC Dc);
BOOL StrokePath(HDC Dc);
BOOL StrokeAndFillPath(HDC Dc);
HRGN PathToRegion(HDC Dc);

// ---- Text (8-bit Windows-1252 text) --------------------------------------------------------
BOOL TextOut(HDC Dc, int X, int Y, const char* Text, int Count);
BOOL TextOut(HDC Dc, int X, int Y, std::string_view Text);
BOOL GetTextExtentPoint32(HDC Dc, const char* Text, int Count, SIZE* Out);
BOOL GetTextExtentPoint32(HDC Dc, std::string_view Text, SIZE* Out);
BOOL GetTextMetrics(HDC Dc, TEXTMETRIC* Out);
// Answers the height of the drawn text (0 on failure). Count -1 means up to the terminating
// zero. With DT_CALCRECT nothing is drawn and R receives the text's rectangle.
int DrawText(HDC Dc, const char* Text, int Count, RECT* R, UINT Format);
int DrawText(HDC Dc, std::string_view Text, RECT* R, UINT Format);

// ---- Block transfers -----------------------------------------------------------------------
BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, DWORD Rop);
// Negative sizes mirror; pixels are taken by nearest neighbour.
BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, int SrcWidth, int SrcHeight,
                DWORD Rop);

// ---- Saving --------------------------------------------------------------------------------
// The size of the surface a context draws into (0 x 0 for a recording context).
SIZE GetSurfaceSize(HDC Dc);

}  // namespace platform
