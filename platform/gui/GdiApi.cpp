// The free drawing functions: each looks its context up and forwards to TDeviceContext.
// A stale or foreign context handle gives the failure result.
#include "platform/gui/DeviceContext.h"

#include <cstring>

namespace platform {

namespace {
// Turns handle-based drawing calls into method calls on the context object behind the handle. This
// helper resolves the handle; WITH_DC wraps it for functions with one context, while the two blits
// resolve destination and source themselves. Little is decided here: output and rectangle pointers
// are checked before they are dereferenced, typed handles are converted, counted text becomes a
// string_view, and near-twin functions differ by a flag or kind. Modes, position, clip and path
// live in the context, so calls on one handle build on earlier ones.
TDeviceContext* DC(HDC h) { return TDeviceContext::FromHandle(h); }
}  // namespace

// Expands to a declaration and an if, so it must stand as a full statement at the top of a body,
// never under an unbraced if. It needs a parameter spelled Dc, leaves the resolved pointer in dc,
// and takes its last semicolon from the place of use.
#define WITH_DC(fail)            \
    TDeviceContext* dc = DC(Dc); \
    if (!dc) return fail

HGDIOBJ SelectObject(HDC Dc, HGDIOBJ Object) {
    WITH_DC(HGDIOBJ{});
    return dc->SelectObject(Object);
}
// The typed overloads convert to the generic handle, select, and convert the previous object's
// handle back through its 64-bit value, so a null result stays null. Without ToGdiObj the call
// would pick this same overload and recurse without end.
HPEN SelectObject(HDC Dc, HPEN Pen) { return HPEN(std::uint64_t(SelectObject(Dc, ToGdiObj(Pen)))); }
HBRUSH SelectObject(HDC Dc, HBRUSH Brush) { return HBRUSH(std::uint64_t(SelectObject(Dc, ToGdiObj(Brush)))); }
HFONT SelectObject(HDC Dc, HFONT Font) { return HFONT(std::uint64_t(SelectObject(Dc, ToGdiObj(Font)))); }
HBITMAP SelectObject(HDC Dc, HBITMAP Bitmap) { return HBITMAP(std::uint64_t(SelectObject(Dc, ToGdiObj(Bitmap)))); }
int SelectObject(HDC Dc, HRGN Region) {
    WITH_DC(RGN_ERROR);
    // A null region is an error here, whereas SelectClipRgn passes null on to the context.
    if (IsNull(Region)) return RGN_ERROR;
    return dc->SelectClipRegion(Region, RGN_COPY);
}
HGDIOBJ GetCurrentObject(HDC Dc, UINT Type) {
    WITH_DC(HGDIOBJ{});
    return dc->CurrentObject(Type);
}

int SaveDC(HDC Dc) {
    WITH_DC(0);
    return dc->SaveDC();
}
// Saved is the level that SaveDC returned; SaveDC uses 0 for failure, so test its result before
// relying on it here.
BOOL RestoreDC(HDC Dc, int Saved) {
    WITH_DC(FALSE);
    return dc->RestoreDC(Saved);
}
int SetROP2(HDC Dc, int Mode) {
    // Raster operation codes start at 1, which leaves 0 free to mean failure; the same holds for
    // the background, fill and arc direction modes below.
    WITH_DC(0);
    return dc->SetROP2(Mode);
}
int GetROP2(HDC Dc) {
    WITH_DC(0);
    return dc->GetROP2();
}
COLORREF SetBkColor(HDC Dc, COLORREF Color) {
    // Colour functions cannot fail with 0, because 0 is black, a valid colour.
    WITH_DC(CLR_INVALID);
    return dc->SetBkColor(Color);
}
COLORREF GetBkColor(HDC Dc) {
    WITH_DC(CLR_INVALID);
    return dc->GetBkColor();
}
int SetBkMode(HDC Dc, int Mode) {
    WITH_DC(0);
    return dc->SetBkMode(Mode);
}
int GetBkMode(HDC Dc) {
    WITH_DC(0);
    return dc->GetBkMode();
}
COLORREF SetTextColor(HDC Dc, COLORREF Color) {
    WITH_DC(CLR_INVALID);
    return dc->SetTextColor(Color);
}
COLORREF GetTextColor(HDC Dc) {
    WITH_DC(CLR_INVALID);
    return dc->GetTextColor();
}
UINT SetTextAlign(HDC Dc, UINT Align) {
    // An alignment of 0 is valid and is a new state's default, so failure needs a value of its
    // own.
    WITH_DC(GDI_ERROR);
    return dc->SetTextAlign(Align);
}
UINT GetTextAlign(HDC Dc) {
    WITH_DC(GDI_ERROR);
    return dc->GetTextAlign();
}
int SetPolyFillMode(HDC Dc, int Mode) {
    WITH_DC(0);
    return dc->SetPolyFillMode(Mode);
}
int GetPolyFillMode(HDC Dc) {
    WITH_DC(0);
    return dc->GetPolyFillMode();
}
int SetArcDirection(HDC Dc, int Direction) {
    WITH_DC(0);
    return dc->SetArcDirection(Direction);
}
int GetArcDirection(HDC Dc) {
    WITH_DC(0);
    return dc->GetArcDirection();
}
BOOL SetBrushOrgEx(HDC Dc, int X, int Y, POINT* Old) {
    WITH_DC(FALSE);
    POINT O = dc->SetBrushOrg(POINT{X, Y});
    // Old is optional and is written only once the context was found; after a FALSE result the
    // caller's point is unchanged.
    if (Old) *Old = O;
    return TRUE;
}
BOOL SetViewportOrgEx(HDC Dc, int X, int Y, POINT* Old) {
    WITH_DC(FALSE);
    POINT O = dc->SetViewportOrg(POINT{X, Y});
    if (Old) *Old = O;
    return TRUE;
}
BOOL OffsetViewportOrgEx(HDC Dc, int DX, int DY, POINT* Old) {
    WITH_DC(FALSE);
    // The old origin is read first because it is both the base of the sum and the value reported.
    // With origin (10, 20) and an offset of (5, -3), the new origin is (15, 17) and Old receives
    // (10, 20).
    POINT O = dc->GetViewportOrg();
    dc->SetViewportOrg(POINT{O.X + DX, O.Y + DY});
    if (Old) *Old = O;
    return TRUE;
}
BOOL GetViewportOrgEx(HDC Dc, POINT* Out) {
    WITH_DC(FALSE);
    // Here the pointer is the whole purpose of the call, so null fails, unlike the optional Old of
    // the setters.
    if (!Out) return FALSE;
    *Out = dc->GetViewportOrg();
    return TRUE;
}

int SelectClipRgn(HDC Dc, HRGN Region) {
    WITH_DC(RGN_ERROR);
    return dc->SelectClipRegion(Region, RGN_COPY);
}
int ExtSelectClipRgn(HDC Dc, HRGN Region, int Mode) {
    WITH_DC(RGN_ERROR);
    return dc->SelectClipRegion(Region, Mode);
}
int IntersectClipRect(HDC Dc, int Left, int Top, int Right, int Bottom) {
    WITH_DC(RGN_ERROR);
    return dc->IntersectClipRect(RECT{Left, Top, Right, Bottom});
}
int ExcludeClipRect(HDC Dc, int Left, int Top, int Right, int Bottom) {
    WITH_DC(RGN_ERROR);
    return dc->ExcludeClipRect(RECT{Left, Top, Right, Bottom});
}
int GetClipBox(HDC Dc, RECT* Box) {
    WITH_DC(RGN_ERROR);
    return dc->GetClipBox(Box);
}
BOOL PtVisible(HDC Dc, int X, int Y) {
    WITH_DC(FALSE);
    return dc->PtVisible(X, Y) ? TRUE : FALSE;
}

BOOL MoveToEx(HDC Dc, int X, int Y, POINT* Old) {
    WITH_DC(FALSE);
    POINT O = dc->MoveTo(X, Y);
    if (Old) *Old = O;
    return TRUE;
}
BOOL LineTo(HDC Dc, int X, int Y) {
    WITH_DC(FALSE);
    return dc->LineTo(X, Y);
}
BOOL GetCurrentPositionEx(HDC Dc, POINT* Out) {
    WITH_DC(FALSE);
    if (!Out) return FALSE;
    *Out = dc->CurrentPosition();
    return TRUE;
}
BOOL Polyline(HDC Dc, const POINT* Points, int Count) {
    WITH_DC(FALSE);
    return dc->Polyline(Points, Count, false);
}
BOOL PolylineTo(HDC Dc, const POINT* Points, int Count) {
    WITH_DC(FALSE);
    // The last argument separates this from Polyline: true makes the current position the start of
    // the line and moves it to the last point.
    return dc->Polyline(Points, Count, true);
}
BOOL Polygon(HDC Dc, const POINT* Points, int Count) {
    WITH_DC(FALSE);
    return dc->Polygon(Points, Count);
}
// Points holds the polygons end to end and Counts the number of points in each. With Polygons = 2
// and Counts = {3, 4}, the first three points form one figure and the next four the other, so
// Points must hold seven.
BOOL PolyPolygon(HDC Dc, const POINT* Points, const int* Counts, int Polygons) {
    WITH_DC(FALSE);
    return dc->PolyPolygon(Points, Counts, Polygons);
}
BOOL Rectangle(HDC Dc, int Left, int Top, int Right, int Bottom) {
    WITH_DC(FALSE);
    return dc->Rectangle(Left, Top, Right, Bottom);
}
BOOL Ellipse(HDC Dc, int Left, int Top, int Right, int Bottom) {
    WITH_DC(FALSE);
    return dc->Ellipse(Left, Top, Right, Bottom);
}
BOOL RoundRect(HDC Dc, int Left, int Top, int Right, int Bottom, int Width, int Height) {
    WITH_DC(FALSE);
    return dc->RoundRect(Left, Top, Right, Bottom, Width, Height);
}
// Arc, ArcTo, Pie and Chord share ArcShape and differ only in the kind passed. The rectangle
// bounds the ellipse; the start and end points give directions from its centre and need not lie on
// the curve.
BOOL Arc(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd) {
    WITH_DC(FALSE);
    return dc->ArcShape(TDeviceContext::TArcKind::Arc, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}
BOOL ArcTo(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd) {
    WITH_DC(FALSE);
    return dc->ArcShape(TDeviceContext::TArcKind::ArcTo, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}
BOOL Pie(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd) {
    WITH_DC(FALSE);
    return dc->ArcShape(TDeviceContext::TArcKind::Pie, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}
BOOL Chord(HDC Dc, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd) {
    WITH_DC(FALSE);
    return dc->ArcShape(TDeviceContext::TArcKind::Chord, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}
BOOL AngleArc(HDC Dc, int X, int Y, DWORD Radius, float StartAngle, float SweepAngle) {
    WITH_DC(FALSE);
    return dc->AngleArc(X, Y, Radius, StartAngle, SweepAngle);
}
COLORREF SetPixel(HDC Dc, int X, int Y, COLORREF Color) {
    WITH_DC(CLR_INVALID);
    return dc->SetPixel(X, Y, Color);
}
BOOL SetPixelV(HDC Dc, int X, int Y, COLORREF Color) {
    WITH_DC(FALSE);
    // SetPixel answers a colour, so success is anything but CLR_INVALID; testing for non-zero
    // would count a black pixel as a failure.
    return dc->SetPixel(X, Y, Color) != CLR_INVALID ? TRUE : FALSE;
}
COLORREF GetPixel(HDC Dc, int X, int Y) {
    WITH_DC(CLR_INVALID);
    return dc->GetPixel(X, Y);
}
int FillRect(HDC Dc, const RECT* R, HBRUSH Brush) {
    WITH_DC(FALSE);
    // The context method takes the rectangle by reference, so null has to be refused before the
    // dereference.
    if (!R) return FALSE;
    return dc->FillRect(*R, Brush);
}
int FrameRect(HDC Dc, const RECT* R, HBRUSH Brush) {
    WITH_DC(FALSE);
    if (!R) return FALSE;
    return dc->FrameRect(*R, Brush);
}
BOOL InvertRect(HDC Dc, const RECT* R) {
    WITH_DC(FALSE);
    if (!R) return FALSE;
    return dc->InvertRect(*R);
}
BOOL DrawFocusRect(HDC Dc, const RECT* R) {
    WITH_DC(FALSE);
    if (!R) return FALSE;
    return dc->DrawFocusRect(*R);
}
BOOL DrawEdge(HDC Dc, RECT* R, UINT Edge, UINT Flags) {
    WITH_DC(FALSE);
    if (!R) return FALSE;
    // R is not const: the context gets the caller's own rectangle and can shrink it to the inner
    // area when the flags ask for that.
    return dc->DrawEdge(*R, Edge, Flags);
}
BOOL PatBlt(HDC Dc, int X, int Y, int Width, int Height, DWORD Rop) {
    WITH_DC(FALSE);
    return dc->PatBlt(X, Y, Width, Height, Rop);
}
BOOL FillRgn(HDC Dc, HRGN Region, HBRUSH Brush) {
    WITH_DC(FALSE);
    // A null brush must stop here, because FillRegion receives a null brush from PaintRgn as the
    // request to use the selected one.
    if (IsNull(Brush)) return FALSE;
    return dc->FillRegion(Region, Brush);
}
BOOL PaintRgn(HDC Dc, HRGN Region) {
    WITH_DC(FALSE);
    return dc->FillRegion(Region, HBRUSH{});
}

// Path calls depend on order: BeginPath, the drawing calls that form the outline, EndPath, and
// then a call that fills, strokes or converts the path.
BOOL BeginPath(HDC Dc) {
    WITH_DC(FALSE);
    return dc->BeginPath();
}
BOOL EndPath(HDC Dc) {
    WITH_DC(FALSE);
    return dc->EndPath();
}
BOOL AbortPath(HDC Dc) {
    WITH_DC(FALSE);
    return dc->AbortPath();
}
BOOL CloseFigure(HDC Dc) {
    WITH_DC(FALSE);
    return dc->CloseFigure();
}
BOOL FillPath(HDC Dc) {
    WITH_DC(FALSE);
    return dc->FillPath();
}
BOOL StrokePath(HDC Dc) {
    WITH_DC(FALSE);
    return dc->StrokePath();
}
BOOL StrokeAndFillPath(HDC Dc) {
    WITH_DC(FALSE);
    return dc->StrokeAndFillPath();
}
HRGN PathToRegion(HDC Dc) {
    WITH_DC(HRGN{});
    return dc->PathToRegion();
}

BOOL TextOut(HDC Dc, int X, int Y, const char* Text, int Count) {
    // The sign is checked before the cast, since -1 would become a huge std::size_t. A count of 0
    // passes as empty text, but null Text fails even then.
    if (!Text || Count < 0) return FALSE;
    return TextOut(Dc, X, Y, std::string_view(Text, std::size_t(Count)));
}
BOOL TextOut(HDC Dc, int X, int Y, std::string_view Text) {
    WITH_DC(FALSE);
    return dc->TextOut(X, Y, Text);
}
BOOL GetTextExtentPoint32(HDC Dc, const char* Text, int Count, SIZE* Out) {
    if (!Text || Count < 0) return FALSE;
    return GetTextExtentPoint32(Dc, std::string_view(Text, std::size_t(Count)), Out);
}
BOOL GetTextExtentPoint32(HDC Dc, std::string_view Text, SIZE* Out) {
    WITH_DC(FALSE);
    if (!Out) return FALSE;
    *Out = dc->TextExtent(Text);
    return TRUE;
}
BOOL GetTextMetrics(HDC Dc, TEXTMETRIC* Out) {
    WITH_DC(FALSE);
    if (!Out) return FALSE;
    *Out = dc->TextMetrics();
    return TRUE;
}
int DrawText(HDC Dc, const char* Text, int Count, RECT* R, UINT Format) {
    if (!Text) return 0;
    // Only DrawText reads a negative count as zero-terminated text: "abc" with -1 gives N = 3.
    // With a count of 0 or more the text needs no terminator, and exactly that many bytes are
    // used.
    const std::size_t N = Count < 0 ? std::strlen(Text) : std::size_t(Count);
    return DrawText(Dc, std::string_view(Text, N), R, Format);
}
int DrawText(HDC Dc, std::string_view Text, RECT* R, UINT Format) {
    WITH_DC(0);
    if (!R) return 0;
    // The rectangle goes by reference, so a format that asks for measuring can write the computed
    // size back to the caller.
    return dc->DrawText(Text, *R, Format);
}

BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, DWORD Rop) {
    TDeviceContext* Dc = DC(Dest);
    if (!Dc) return FALSE;
    TDeviceContext* Source = DC(Src);
    // A null Src is allowed, for raster operations that use no source. A non-null handle that does
    // not resolve is refused, so it is not mistaken for that case.
    if (!IsNull(Src) && !Source) return FALSE;
    // The source size repeats the destination size, so nothing is scaled; the final false marks a
    // plain copy, where StretchBlt passes true.
    return Dc->StretchBlt(X, Y, Width, Height, Source, XSrc, YSrc, Width, Height, Rop, false);
}
BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int XSrc, int YSrc, int SrcWidth, int SrcHeight,
                DWORD Rop) {
    TDeviceContext* Dc = DC(Dest);
    if (!Dc) return FALSE;
    TDeviceContext* Source = DC(Src);
    if (!IsNull(Src) && !Source) return FALSE;
    return Dc->StretchBlt(X, Y, Width, Height, Source, XSrc, YSrc, SrcWidth, SrcHeight, Rop, true);
}

SIZE GetSurfaceSize(HDC Dc) {
    // Failure has no flag of its own here: the caller gets a default SIZE.
    WITH_DC(SIZE{});
    return dc->SurfaceSize();
}

#undef WITH_DC

}  // namespace platform
