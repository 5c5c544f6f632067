// A device context with the drawing semantics of the system's graphics device interface.
//
// Two back ends:
//  - raster: draws into a 32-bit image without anti-aliasing (a memory bitmap selected into
//    the context, or an image owned by a window; see QtBridge.h for the latter);
//  - recording: draws nothing and keeps every call with its arguments, so that tests can
//    check drawing code exactly.
// Both keep the full state (selected objects, colours, modes, clip, current position), so
// state queries answer the same on both.
//
// Pixel rules: a filled shape covers the pixels whose centres lie inside it, with the
// rectangle's Right column and Bottom row left out; LineTo leaves out its last pixel. The
// pen's and brush interior's raster operation (SetROP2) applies to lines, outlines and shape
// interiors; text, FillRect, FrameRect and SetPixel copy. Every pixel of one call is touched
// once, so drawing the same thing twice with R2_XORPEN restores every pixel.
#pragma once

#include "platform/gui/Gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One call recorded by a recording context: its name, integer arguments and text argument.
// Selected objects are recorded by what they are, not by handle: "Pen" (style, width,
// colour), "Brush" (style, colour, hatch), "Font" (height, weight, italic; Text the face),
// "Bitmap" (width, height), "NullObject" for a stale handle.
struct TGdiCall {
    std::string Name;
    std::vector<std::int64_t> Args;
    std::string Text;
    // "Name(a,b,c)" or "Name(a,b,"text")": convenient for exact comparisons in tests.
    std::string ToString() const;
    friend bool operator==(const TGdiCall&, const TGdiCall&) = default;
};

class TDeviceContext {
public:
    enum class TKind { Memory, Window, Recording };

    // A memory context with a 1 x 1 bitmap selected.
    static std::unique_ptr<TDeviceContext> CreateMemory();
    static std::unique_ptr<TDeviceContext> CreateRecording();
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    // The handle the free functions of Gdi.h take; it becomes stale when this object dies.
    HDC Handle() const;
    TKind Kind() const;
    // Looks a handle up; nullptr for a stale or foreign one.
    static TDeviceContext* FromHandle(HDC Dc);

    // Recording back end.
    const std::vector<TGdiCall>& Calls() const;
    std::vector<std::string> CallTexts() const;
    void ClearCalls();

    SIZE SurfaceSize() const;

    // Objects and state.
    HGDIOBJ SelectObject(HGDIOBJ Object);
    int SelectClipRegion(HRGN Region, int Mode);
    HGDIOBJ CurrentObject(UINT Type) const;
    int SaveDC();
    BOOL RestoreDC(int Saved);
    int SetROP2(int Mode);
    int GetROP2() const;
    COLORREF SetBkColor(COLORREF Color);
    COLORREF GetBkColor() const;
    int SetBkMode(int Mode);
    int GetBkMode() const;
    COLORREF SetTextColor(COLORREF Color);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT Align);
    UINT GetTextAlign() const;
    int SetPolyFillMode(int Mode);
    int GetPolyFillMode() const;
    int SetArcDirection(int Direction);
    int GetArcDirection() const;
    POINT SetBrushOrg(POINT Org);
    POINT SetViewportOrg(POINT Org);
    POINT GetViewportOrg() const;

    // Clipping.
    int IntersectClipRect(const RECT& R);
    int ExcludeClipRect(const RECT& R);
    int GetClipBox(RECT* Box) const;
    bool PtVisible(int X, int Y) const;

    // Lines and shapes.
    POINT MoveTo(int X, int Y);
    BOOL LineTo(int X, int Y);
    POINT CurrentPosition() const;
    BOOL Polyline(const POINT* Points, int Count, bool UseCurrentPosition);
    BOOL Polygon(const POINT* Points, int Count);
    BOOL PolyPolygon(const POINT* Points, const int* Counts, int Polygons);
    BOOL Rectangle(int Left, int Top, int Right, int Bottom);
    BOOL Ellipse(int Left, int Top, int Right, int Bottom);
    BOOL RoundRect(int Left, int Top, int Right, int Bottom, int Width, int Height);
    enum class TArcKind { Arc, ArcTo, Pie, Chord };
    BOOL ArcShape(TArcKind Kind, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd, int YEnd);
    BOOL AngleArc(int X, int Y, DWORD Radius, float StartAngle, float SweepAngle);
    COLORREF SetPixel(int X, int Y, COLORREF Color);
    COLORREF GetPixel(int X, int Y) const;
    int FillRect(const RECT& R, HBRUSH Brush);
    int FrameRect(const RECT& R, HBRUSH Brush);
    BOOL InvertRect(const RECT& R);
    BOOL DrawFocusRect(const RECT& R);
    BOOL DrawEdge(RECT& R, UINT Edge, UINT Flags);
    BOOL PatBlt(int X, int Y, int Width, int Height, DWORD Rop);
    BOOL FillRegion(HRGN Region, HBRUSH Brush);

    // Paths.
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL FillPath();
    BOOL StrokePath();
    BOOL StrokeAndFillPath();
    HRGN PathToRegion();

    // Text.
    BOOL TextOut(int X, int Y, std::string_view Text);
    SIZE TextExtent(std::string_view Text) const;
    TEXTMETRIC TextMetrics() const;
    int DrawText(std::string_view Text, RECT& R, UINT Format);

    // Block transfers; Src may be this context.
    BOOL StretchBlt(int X, int Y, int Width, int Height, TDeviceContext* Src, int XSrc, int YSrc, int SrcWidth,
                    int SrcHeight, DWORD Rop, bool Stretch);

    struct TImpl;
    TImpl& Impl() { return *Impl_; }
    const TImpl& Impl() const { return *Impl_; }

private:
    explicit TDeviceContext(std::unique_ptr<TImpl> Impl);
    friend struct TDeviceContextFactory;
    std::unique_ptr<TImpl> Impl_;
};

}  // namespace platform
