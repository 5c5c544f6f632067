// For use inside platform/gui only: the objects behind the drawing handles, the state of a
// device context and the pixel machinery shared by its .cpp files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>

#include "platform/gui/DeviceContext.h"

namespace platform::gui {

enum class TObjKind : std::uint8_t { None, Pen, Brush, Font, Bitmap, Region };

struct TGdiObject {
    explicit TGdiObject(TObjKind k) : Kind(k) {}
    virtual ~TGdiObject() = default;
    TObjKind Kind;
    bool Stock = false;
};

struct TPenObj : TGdiObject {
    TPenObj() : TGdiObject(TObjKind::Pen) {}
    UINT Style = PS_SOLID;  // the full style word: type, end cap, join and line style
    int Width = 1;
    COLORREF Color = 0;
    LOGBRUSH Brush;  // what a geometric pen is filled with
    std::vector<DWORD> UserStyle;
    UINT LineStyle() const { return Style & PS_STYLE_MASK; }
    bool Geometric() const { return (Style & PS_TYPE_MASK) == PS_GEOMETRIC; }
    bool IsNull() const { return LineStyle() == PS_NULL; }
    // Pixels covered: cosmetic pens are always one pixel wide.
    int PixelWidth() const { return Geometric() ? (Width < 1 ? 1 : Width) : 1; }
};

struct TBrushObj : TGdiObject {
    TBrushObj() : TGdiObject(TObjKind::Brush) {}
    UINT Style = BS_SOLID;
    COLORREF Color = 0;
    int Hatch = HS_HORIZONTAL;
};

struct TFontObj : TGdiObject {
    TFontObj() : TGdiObject(TObjKind::Font) {}
    LOGFONT Log;
    // Built on first use (needs the Qt application).
    mutable std::optional<QFont> Font;
    const QFont& Get() const;
};

class TBitmapObj : public TGdiObject {
public:
    TBitmapObj() : TGdiObject(TObjKind::Bitmap) {}
    QImage Image;  // always Format_RGB32
    // The one context the bitmap is selected into (also through a saved state), or none.
    TDeviceContext* SelectedInto = nullptr;
};

struct TRegionObj : TGdiObject {
    TRegionObj() : TGdiObject(TObjKind::Region) {}
    QRegion Region;
};

// ---- The handle table ----------------------------------------------------------------------
// One table for objects and contexts. A handle is (generation << 32) | (slot + 1), so every
// live handle is at least 2^32 and the values 1 to 31 stay free for the system colour brushes.
std::uint64_t RegisterObject(std::shared_ptr<TGdiObject> Object);
std::shared_ptr<TGdiObject> LookupObject(std::uint64_t Handle);
// Removes the entry; the object lives on while a context still holds it.
bool UnregisterObject(std::uint64_t Handle);
std::uint64_t RegisterDC(TDeviceContext* Dc);
TDeviceContext* LookupDC(std::uint64_t Handle);
void UnregisterDC(std::uint64_t Handle);

template <class T, TObjKind K, class H>
std::shared_ptr<T> Lookup(H Handle) {
    auto obj = LookupObject(std::uint64_t(Handle));
    if (!obj || obj->Kind != K) return nullptr;
    return std::static_pointer_cast<T>(obj);
}
inline std::shared_ptr<TPenObj> LookupPen(HPEN h) { return Lookup<TPenObj, TObjKind::Pen>(h); }
inline std::shared_ptr<TBrushObj> LookupBrush(HBRUSH h) { return Lookup<TBrushObj, TObjKind::Brush>(h); }
inline std::shared_ptr<TFontObj> LookupFont(HFONT h) { return Lookup<TFontObj, TObjKind::Font>(h); }
inline std::shared_ptr<TBitmapObj> LookupBitmap(HBITMAP h) { return Lookup<TBitmapObj, TObjKind::Bitmap>(h); }
inline std::shared_ptr<TRegionObj> LookupRegion(HRGN h) { return Lookup<TRegionObj, TObjKind::Region>(h); }

HBITMAP RegisterBitmap(QImage Image);

// ---- Spans ---------------------------------------------------------------------------------
struct TSpan {
    int Y;
    int X0;  // first pixel
    int X1;  // one past the last pixel
};

// An empty span vector, with the capacity of one given back earlier when there is one.
std::vector<TSpan> TakeSpanBuffer();
void GiveSpanBuffer(std::vector<TSpan>&& Buffer);

// A set of pixels as row spans, limited to a bounding box (pixels outside are dropped as
// they are added). Normalize sorts and merges, so that every pixel appears once.
class TSpanList {
public:
    // The span storage is taken from, and given back to, a small pool of the thread, so that
    // drawing many small shapes does not allocate for each one.
    explicit TSpanList(const QRect& Bounds) : Bounds_(Bounds), Spans_(TakeSpanBuffer()) {}
    ~TSpanList() { GiveSpanBuffer(std::move(Spans_)); }
    TSpanList(const TSpanList&) = default;
    TSpanList& operator=(const TSpanList&) = default;
    TSpanList(TSpanList&&) = default;
    TSpanList& operator=(TSpanList&&) = default;
    void Add(int Y, int X0, int X1);  // [X0, X1)
    void AddPixel(int X, int Y) { Add(Y, X, X + 1); }
    void Normalize();
    // Removes every pixel of Other (both normalised).
    void Subtract(const TSpanList& Other);
    void Append(const TSpanList& Other);
    const std::vector<TSpan>& Spans() const { return Spans_; }
    const QRect& Bounds() const { return Bounds_; }
    bool Empty() const { return Spans_.empty(); }

private:
    QRect Bounds_;
    std::vector<TSpan> Spans_;
};

// Where pixels come from when they are painted.
struct TPaintSource {
    bool Hatched = false;
    unsigned Fg = 0;  // 0xAARRGGBB
    unsigned Bg = 0;  // hatch background
    bool BgOpaque = false;  // paint the hatch background
    int Hatch = 0;
    QPoint Org;  // brush origin
};

bool HatchBit(int Hatch, int X, int Y);

// Applies a binary raster operation (R2_x) of pen colour P to destination D.
inline unsigned ApplyRop2(int Rop, unsigned P, unsigned D) {
    unsigned r;
    switch (Rop) {
        case R2_COPYPEN: r = P; break;
        case R2_XORPEN: r = P ^ D; break;
        case R2_MERGEPEN: r = P | D; break;
        case R2_MASKPEN: r = P & D; break;
        case R2_NOP: r = D; break;
        case R2_NOT: r = ~D; break;
        default: {
            unsigned code = unsigned(Rop - 1) & 15u;
            r = 0;
            if (code & 1u) r |= ~P & ~D;
            if (code & 2u) r |= ~P & D;
            if (code & 4u) r |= P & ~D;
            if (code & 8u) r |= P & D;
        }
    }
    return 0xFF000000u | (r & 0x00FFFFFFu);
}

// Paints the spans into Image through the clip rectangles (sorted by top, as QRegion gives
// them; an empty vector means no clip beyond the image).
void PaintSpans(QImage& Image, const TSpanList& Spans, const std::vector<QRect>* Clip, const TPaintSource& Source,
                int Rop);

// One-pixel line from (X0, Y0) to (X1, Y1); calls Emit(x, y, i) for each pixel inside
// Bounds, i being the pixel's index from the start (for styled pens). Leaves out the last
// pixel when ExcludeLast. Answers the number of pixels of the whole line.
template <class F>
std::int64_t RasterLine(std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1, bool ExcludeLast,
                        const QRect& Bounds, F&& Emit);

// Scanline fill of closed figures (continuous coordinates; a pixel (x, y) is inside when its
// centre (x + 0.5, y + 0.5) is), with the even-odd (ALTERNATE) or non-zero (WINDING) rule.
void FillPolygons(const std::vector<std::vector<QPointF>>& Figures, int FillMode, TSpanList& Out);

// Per-row spans of a convex shape: for row y, [Left[i], Right[i]) with i = y - Top.
struct TConvexRows {
    int Top = 0;
    std::vector<int> Left, Right;
    void ToSpans(TSpanList& Out) const;
    // The one-pixel boundary (pixels with a 4-neighbour outside) and the rest.
    void Split(TSpanList& Boundary, TSpanList& Interior) const;
};
TConvexRows EllipseRows(double L, double T, double R, double B, const QRect& Bounds);
TConvexRows RoundRectRows(double L, double T, double R, double B, double Rx, double Ry, const QRect& Bounds);

// The pixels of a wide pen along a path given in pixel-centre coordinates.
void StrokeWide(const QPainterPath& CentreLine, const TPenObj& Pen, TSpanList& Out);

// ---- Context state -------------------------------------------------------------------------
struct TDcState {
    std::shared_ptr<TPenObj> Pen;
    HPEN PenHandle{};
    std::shared_ptr<TBrushObj> Brush;
    HBRUSH BrushHandle{};
    std::shared_ptr<TFontObj> Font;
    HFONT FontHandle{};
    std::shared_ptr<TBitmapObj> Bitmap;  // memory contexts only
    HBITMAP BitmapHandle{};
    COLORREF TextColor = 0;
    COLORREF BkColor = 0xFFFFFF;
    int BkMode = OPAQUE;
    int Rop2 = R2_COPYPEN;
    int PolyFillMode = ALTERNATE;
    int ArcDirection = AD_COUNTERCLOCKWISE;
    UINT TextAlign = 0;
    QPoint BrushOrg;
    QPoint ViewportOrg;
    QPoint Pos;  // current position, logical
    // Device-space clip; nullopt = the whole surface.
    std::optional<QRegion> Clip;
};

struct TPathFigure {
    std::vector<QPointF> Points;  // pixel-index coordinates (device)
    bool Closed = false;
};

}  // namespace platform::gui

namespace platform {

struct TDeviceContext::TImpl {
    TKind Kind = TKind::Memory;
    std::uint64_t Handle = 0;
    gui::TDcState S;
    std::vector<gui::TDcState> Saved;
    QImage* External = nullptr;  // window contexts
    std::vector<TGdiCall> Calls;
    // Path under construction.
    bool PathOpen = false;
    bool PathClosed = false;
    std::vector<gui::TPathFigure> Path;

    QImage* Target();
    QRect SurfaceRect();
    // The surface rectangle intersected with the clip's bounding box (device space); an
    // unbounded box for a recording context.
    QRect PaintBounds();
    std::vector<QRect> ClipRects() const;
    void Record(const char* Name, std::initializer_list<std::int64_t> Args, std::string Text = {});
    bool Recording() const { return Kind == TKind::Recording; }
    QPoint ToDevice(int X, int Y) const { return QPoint(X, Y) + S.ViewportOrg; }
    void Paint(const gui::TSpanList& Spans, const gui::TPaintSource& Source, int Rop);
    gui::TPaintSource PenSource() const;
    // nullopt for a null brush.
    std::optional<gui::TPaintSource> BrushSource(const gui::TBrushObj* Brush) const;
    void ReleaseBitmapIfUnused(const std::shared_ptr<gui::TBitmapObj>& Bitmap, TDeviceContext* Self);
};

}  // namespace platform

// ---- Template implementation ---------------------------------------------------------------
namespace platform::gui {

namespace detail {
// floor(a / b) for b > 0.
inline __int128 FloorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}
}  // namespace detail

template <class F>
std::int64_t RasterLine(std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1, bool ExcludeLast,
                        const QRect& Bounds, F&& Emit) {
    const std::int64_t dx = X1 - X0, dy = Y1 - Y0;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t n = adx > ady ? adx : ady;  // pixels: n + 1 with the last
    const std::int64_t count = ExcludeLast ? n : n + 1;
    if (count <= 0) return 0;
    if (Bounds.isEmpty()) return count;
    const bool xMajor = adx >= ady;
    // Along the major axis, pixel i sits at major0 + i * step; the minor coordinate is the
    // exact position rounded half up, so a line covers the same pixels in either direction.
    const std::int64_t major0 = xMajor ? X0 : Y0;
    const std::int64_t step = xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    const std::int64_t lo = xMajor ? Bounds.left() : Bounds.top();
    const std::int64_t hi = xMajor ? Bounds.right() : Bounds.bottom();  // inclusive
    std::int64_t i0 = 0, i1 = count - 1;
    if (step > 0) {
        if (major0 < lo) i0 = lo - major0;
        if (major0 + i1 > hi) i1 = hi - major0;
    } else {
        if (major0 > hi) i0 = major0 - hi;
        if (major0 - i1 < lo) i1 = major0 - lo;
    }
    const std::int64_t minor0 = xMajor ? Y0 : X0;
    const std::int64_t dminor = xMajor ? dy : dx;
    const std::int64_t mlo = xMajor ? Bounds.top() : Bounds.left();
    const std::int64_t mhi = xMajor ? Bounds.bottom() : Bounds.right();
    if (i0 > i1) return count;
    // minor(i) = floor((2 * (minor0 * n + i * dminor) + n) / 2n), kept as a quotient and a
    // remainder in [0, 2n) that each step moves by 2 * dminor (at most 2n, so one carry).
    const std::int64_t den = 2 * n;
    std::int64_t q = minor0, r = 0;
    constexpr std::int64_t Small = std::int64_t(1) << 29;  // products of two fit 64 bits
    if (n > 0 && minor0 > -Small && minor0 < Small && n < Small && i0 < Small) {
        const std::int64_t num = 2 * (minor0 * n + i0 * dminor) + n;
        q = num / den;
        r = num % den;
        if (r < 0) r += den, --q;
    } else if (n > 0) {
        const __int128 num = 2 * (__int128(minor0) * n + __int128(i0) * dminor) + n;
        const __int128 q0 = detail::FloorDiv(num, __int128(den));
        q = std::int64_t(q0);
        r = std::int64_t(num - q0 * den);
    }
    const std::int64_t inc = 2 * dminor;
    for (std::int64_t i = i0; i <= i1; ++i) {
        if (q >= mlo && q <= mhi) {
            const std::int64_t major = major0 + i * step;
            if (xMajor)
                Emit(int(major), int(q), i);
            else
                Emit(int(q), int(major), i);
        }
        if (n > 0) {
            r += inc;
            if (r >= den) {
                r -= den;
                ++q;
            } else if (r < 0) {
                r += den;
                --q;
            }
        }
    }
    return count;
}

}  // namespace platform::gui
