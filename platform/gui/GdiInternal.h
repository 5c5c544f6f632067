// For use inside platform/gui only: the objects behind the drawing handles, the state of a
// device context and the pixel machinery shared by its .cpp files.
#pragma once

#include "platform/gui/DeviceContext.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    auto Obj = LookupObject(std::uint64_t(Handle));
    if (!Obj || Obj->Kind != K) return nullptr;
    return std::static_pointer_cast<T>(Obj);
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
    unsigned R;
    switch (Rop) {
        case R2_COPYPEN: R = P; break;
        case R2_XORPEN: R = P ^ D; break;
        case R2_MERGEPEN: R = P | D; break;
        case R2_MASKPEN: R = P & D; break;
        case R2_NOP: R = D; break;
        case R2_NOT: R = ~D; break;
        default: {
            unsigned Code = unsigned(Rop - 1) & 15u;
            R = 0;
            if (Code & 1u) R |= ~P & ~D;
            if (Code & 2u) R |= ~P & D;
            if (Code & 4u) R |= P & ~D;
            if (Code & 8u) R |= P & D;
        }
    }
    return 0xFF000000u | (R & 0x00FFFFFFu);
}

// Whether applying the raster operation twice with one pen colour gives what applying it
// once does (copy, merge, mask and the constant ones do; XOR and the inverting ones do not).
constexpr bool RopIsIdempotent(int Rop) {
    const unsigned Code = unsigned(Rop - 1) & 15u;  // bit (2p + d): the result for pen bit p, pixel bit d
    const bool InvertsWithoutPen = (Code & 1u) && !(Code & 2u);
    const bool InvertsWithPen = (Code & 4u) && !(Code & 8u);
    return !InvertsWithoutPen && !InvertsWithPen;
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
    // No clip region beyond one rectangle: PaintBounds then holds exactly the pixels that may
    // be painted.
    bool ClipIsOneRect() const { return !S.Clip || S.Clip->rectCount() <= 1; }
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
    __int128 Q = a / b;
    if ((a % b != 0) && (a < 0)) --Q;
    return Q;
}
}  // namespace detail

template <class F>
std::int64_t RasterLine(std::int64_t X0, std::int64_t Y0, std::int64_t X1, std::int64_t Y1, bool ExcludeLast,
                        const QRect& Bounds, F&& Emit) {
    const std::int64_t Dx = X1 - X0, Dy = Y1 - Y0;
    const std::int64_t Adx = Dx < 0 ? -Dx : Dx, Ady = Dy < 0 ? -Dy : Dy;
    const std::int64_t N = Adx > Ady ? Adx : Ady;  // pixels: n + 1 with the last
    const std::int64_t Count = ExcludeLast ? N : N + 1;
    if (Count <= 0) return 0;
    if (Bounds.isEmpty()) return Count;
    const bool XMajor = Adx >= Ady;
    // Along the major axis, pixel i sits at major0 + i * step; the minor coordinate is the
    // exact position rounded half up, so a line covers the same pixels in either direction.
    const std::int64_t Major0 = XMajor ? X0 : Y0;
    const std::int64_t Step = XMajor ? (Dx < 0 ? -1 : 1) : (Dy < 0 ? -1 : 1);
    const std::int64_t Lo = XMajor ? Bounds.left() : Bounds.top();
    const std::int64_t Hi = XMajor ? Bounds.right() : Bounds.bottom();  // inclusive
    std::int64_t I0 = 0, I1 = Count - 1;
    if (Step > 0) {
        if (Major0 < Lo) I0 = Lo - Major0;
        if (Major0 + I1 > Hi) I1 = Hi - Major0;
    } else {
        if (Major0 > Hi) I0 = Major0 - Hi;
        if (Major0 - I1 < Lo) I1 = Major0 - Lo;
    }
    const std::int64_t Minor0 = XMajor ? Y0 : X0;
    const std::int64_t Dminor = XMajor ? Dy : Dx;
    const std::int64_t Mlo = XMajor ? Bounds.top() : Bounds.left();
    const std::int64_t Mhi = XMajor ? Bounds.bottom() : Bounds.right();
    if (I0 > I1) return Count;
    // minor(i) = floor((2 * (minor0 * n + i * dminor) + n) / 2n), kept as a quotient and a
    // remainder in [0, 2n) that each step moves by 2 * dminor (at most 2n, so one carry).
    const std::int64_t Den = 2 * N;
    std::int64_t Q = Minor0, R = 0;
    constexpr std::int64_t Small = std::int64_t(1) << 29;  // products of two fit 64 bits
    if (N > 0 && Minor0 > -Small && Minor0 < Small && N < Small && I0 < Small) {
        const std::int64_t Num = 2 * (Minor0 * N + I0 * Dminor) + N;
        Q = Num / Den;
        R = Num % Den;
        if (R < 0) R += Den, --Q;
    } else if (N > 0) {
        const __int128 Num = 2 * (__int128(Minor0) * N + __int128(I0) * Dminor) + N;
        const __int128 Q0 = detail::FloorDiv(Num, __int128(Den));
        Q = std::int64_t(Q0);
        R = std::int64_t(Num - Q0 * Den);
    }
    const std::int64_t Inc = 2 * Dminor;
    for (std::int64_t I = I0; I <= I1; ++I) {
        if (Q >= Mlo && Q <= Mhi) {
            const std::int64_t Major = Major0 + I * Step;
            if (XMajor)
                Emit(int(Major), int(Q), I);
            else
                Emit(int(Q), int(Major), I);
        }
        if (N > 0) {
            R += Inc;
            if (R >= Den) {
                R -= Den;
                ++Q;
            } else if (R < 0) {
                R += Den;
                --Q;
            }
        }
    }
    return Count;
}

}  // namespace platform::gui
