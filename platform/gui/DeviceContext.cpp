// The device context: state, selection, clipping, lines, shapes and paths.
#include "platform/gui/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/core/Exception.h"
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

namespace platform {
using namespace platform::gui;

// ---- Recorded calls ------------------------------------------------------------------------
std::string TGdiCall::ToString() const {
    std::string s = Name + "(";
    for (std::size_t i = 0; i < Args.size(); ++i) {
        if (i) s += ",";
        s += std::to_string(Args[i]);
    }
    if (!Text.empty()) {
        if (!Args.empty()) s += ",";
        s += "\"" + Text + "\"";
    }
    return s + ")";
}

namespace {

constexpr int kBig = 1 << 29;  // the unbounded box of a recording context

std::shared_ptr<TBitmapObj> StockBitmap() {
    static std::shared_ptr<TBitmapObj> b = [] {
        auto o = std::make_shared<TBitmapObj>();
        o->Image = QImage(1, 1, QImage::Format_RGB32);
        o->Image.fill(0xFF000000u);
        o->Stock = true;
        return o;
    }();
    return b;
}
HBITMAP StockBitmapHandle() {
    static HBITMAP h = HBITMAP(RegisterObject(StockBitmap()));
    return h;
}

// Object description for the recording back end.
void RecordObject(TDeviceContext::TImpl& d, HGDIOBJ Object) {
    auto obj = LookupObject(std::uint64_t(Object));
    if (!obj) {
        d.Record("SelectObject", {}, "NullObject");
        return;
    }
    switch (obj->Kind) {
        case TObjKind::Pen: {
            auto& p = static_cast<TPenObj&>(*obj);
            d.Record("SelectObject",
                     {std::int64_t(p.Style), p.Width, std::int64_t(p.Color), std::int64_t(p.Brush.lbStyle),
                      std::int64_t(p.Brush.lbHatch)},
                     "Pen");
            break;
        }
        case TObjKind::Brush: {
            auto& b = static_cast<TBrushObj&>(*obj);
            d.Record("SelectObject", {std::int64_t(b.Style), std::int64_t(b.Color), b.Hatch}, "Brush");
            break;
        }
        case TObjKind::Font: {
            auto& f = static_cast<TFontObj&>(*obj);
            d.Record("SelectObject", {f.Log.lfHeight, f.Log.lfWeight, f.Log.lfItalic},
                     std::string("Font ") + f.Log.lfFaceName);
            break;
        }
        case TObjKind::Bitmap: {
            auto& b = static_cast<TBitmapObj&>(*obj);
            d.Record("SelectObject", {b.Image.width(), b.Image.height()}, "Bitmap");
            break;
        }
        case TObjKind::Region: d.Record("SelectObject", {}, "Region"); break;
        default: break;
    }
}

int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<double> StylePattern(const TPenObj& p) {
    switch (p.LineStyle()) {
        case PS_DASH: return {18, 6};
        case PS_DOT: return {3, 3};
        case PS_DASHDOT: return {9, 6, 3, 6};
        case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
        case PS_ALTERNATE: return {1, 1};
        case PS_USERSTYLE: {
            std::vector<double> v;
            for (DWORD e : p.UserStyle) v.push_back(std::max<DWORD>(e, 1));
            return v;
        }
        default: return {};
    }
}

bool PatternOn(const std::vector<double>& pat, std::int64_t i) {
    double total = 0;
    for (double e : pat) total += e;
    double pos = std::fmod(double(i), total);
    for (std::size_t k = 0; k < pat.size(); ++k) {
        if (pos < pat[k]) return (k % 2) == 0;
        pos -= pat[k];
    }
    return true;
}

QPointF ShiftHalf(QPointF p) { return p + QPointF(0.5, 0.5); }

// Points of an elliptic arc about (Cx, Cy) with radii (Rx, Ry), from parameter angle T0 over
// Sweep (radians, counter-clockwise on the screen for a positive sweep).
void AppendEllipseArc(std::vector<QPointF>& Out, double Cx, double Cy, double Rx, double Ry, double T0, double Sweep) {
    const double r = std::max(std::abs(Rx), std::abs(Ry));
    int steps = int(std::ceil(std::abs(Sweep) * std::max(r, 1.0) / 1.5));
    steps = std::clamp(steps, 2, 8192);
    for (int k = 0; k <= steps; ++k) {
        const double t = T0 + Sweep * k / steps;
        Out.emplace_back(Cx + Rx * std::cos(t), Cy - Ry * std::sin(t));
    }
}

// The parameter angle of the point where the ray at angle Theta meets the ellipse.
double ParamOfRay(double Theta, double Rx, double Ry) { return std::atan2(std::sin(Theta) * Rx, std::cos(Theta) * Ry); }

double NormalizeTurn(double a) {  // into (0, 2 pi]
    const double two = 2 * std::numbers::pi;
    a = std::fmod(a, two);
    if (a <= 1e-12) a += two;
    return a;
}

struct TOrdered {
    int L, T, R, B;
};
TOrdered Order(QPoint a, QPoint b) {
    return TOrdered{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

}  // namespace

// ---- TImpl ---------------------------------------------------------------------------------
QImage* TDeviceContext::TImpl::Target() {
    if (Kind == TKind::Recording) return nullptr;
    if (External) {
        const auto f = External->format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied &&
            !External->isNull())
            External->convertTo(QImage::Format_RGB32);
        return External;
    }
    return S.Bitmap ? &S.Bitmap->Image : nullptr;
}

QRect TDeviceContext::TImpl::SurfaceRect() {
    if (Kind == TKind::Recording) return QRect(-kBig, -kBig, 2 * kBig, 2 * kBig);
    QImage* img = Target();
    return img ? QRect(0, 0, img->width(), img->height()) : QRect();
}

QRect TDeviceContext::TImpl::PaintBounds() {
    QRect r = SurfaceRect();
    if (S.Clip) r &= S.Clip->boundingRect();
    return r;
}

std::vector<QRect> TDeviceContext::TImpl::ClipRects() const {
    std::vector<QRect> v;
    if (S.Clip) v.assign(S.Clip->begin(), S.Clip->end());
    return v;
}

void TDeviceContext::TImpl::Record(const char* Name, std::initializer_list<std::int64_t> Args, std::string Text) {
    if (Kind != TKind::Recording) return;
    Calls.push_back(TGdiCall{Name, std::vector<std::int64_t>(Args), std::move(Text)});
}

void TDeviceContext::TImpl::Paint(const TSpanList& Spans, const TPaintSource& Source, int Rop) {
    if (Spans.Empty()) return;
    QImage* img = Target();
    if (!img || img->isNull()) return;
    if (S.Clip) {
        std::vector<QRect> rects = ClipRects();
        PaintSpans(*img, Spans, &rects, Source, Rop);
    } else {
        PaintSpans(*img, Spans, nullptr, Source, Rop);
    }
}

TPaintSource TDeviceContext::TImpl::PenSource() const {
    TPaintSource src;
    const TPenObj& p = *S.Pen;
    src.Fg = ColorRefToRgb32(p.Color);
    if (p.Geometric() && p.Brush.lbStyle == BS_HATCHED) {
        src.Hatched = true;
        src.Hatch = int(p.Brush.lbHatch);
        src.Bg = ColorRefToRgb32(S.BkColor);
        src.BgOpaque = S.BkMode == OPAQUE;
        src.Org = S.BrushOrg;
    }
    return src;
}

std::optional<TPaintSource> TDeviceContext::TImpl::BrushSource(const TBrushObj* Brush) const {
    if (!Brush || Brush->Style == BS_NULL) return std::nullopt;
    TPaintSource src;
    src.Fg = ColorRefToRgb32(Brush->Color);
    if (Brush->Style == BS_HATCHED) {
        src.Hatched = true;
        src.Hatch = Brush->Hatch;
        src.Bg = ColorRefToRgb32(S.BkColor);
        src.BgOpaque = S.BkMode == OPAQUE;
        src.Org = S.BrushOrg;
    }
    return src;
}

void TDeviceContext::TImpl::ReleaseBitmapIfUnused(const std::shared_ptr<TBitmapObj>& Bitmap, TDeviceContext* Self) {
    if (!Bitmap || Bitmap->Stock || Bitmap->SelectedInto != Self) return;
    if (S.Bitmap == Bitmap) return;
    for (const TDcState& s : Saved)
        if (s.Bitmap == Bitmap) return;
    Bitmap->SelectedInto = nullptr;
}

// ---- Drawing helpers -----------------------------------------------------------------------
namespace {
using TImpl = TDeviceContext::TImpl;

// A one-pixel solid line written straight into the image, when nothing but the surface clips
// it: a line meets each of its pixels once, so this gives the pixels of the span path below.
// False when the general path must draw it.
bool StrokeThinLine(TImpl& d, QPoint A, QPoint B, bool ExcludeLast) {
    if (d.Recording() || d.S.Clip || !d.S.Pen || d.S.Pen->IsNull() || d.S.Pen->PixelWidth() > 1) return false;
    const TPenObj& pen = *d.S.Pen;
    const UINT style = pen.LineStyle();
    if (style != PS_SOLID && style != PS_INSIDEFRAME) return false;
    if (pen.Geometric() && pen.Brush.lbStyle == BS_HATCHED) return false;
    QImage* img = d.Target();
    if (!img || img->isNull()) return true;
    const QRect bounds = d.PaintBounds();
    const int rop = d.S.Rop2;
    if (bounds.isEmpty() || rop == R2_NOP) return true;
    auto* bits = reinterpret_cast<unsigned*>(img->bits());
    const qsizetype stride = img->bytesPerLine() / qsizetype(sizeof(unsigned));
    const unsigned p = ColorRefToRgb32(pen.Color);
    auto plot = [&](int x, int y, std::int64_t) {
        unsigned& px = bits[qsizetype(y) * stride + x];
        px = rop == R2_COPYPEN ? p : ApplyRop2(rop, p, px);
    };
    if (A == B) {
        if (!ExcludeLast && bounds.contains(A)) plot(A.x(), A.y(), 0);
        return true;
    }
    if (A.y() == B.y() || A.x() == B.x()) {
        // Along an axis the line is one run from A toward B (B itself left out when asked).
        const bool Horizontal = A.y() == B.y();
        const int Fixed = Horizontal ? A.y() : A.x();
        const int From = Horizontal ? A.x() : A.y(), To = Horizontal ? B.x() : B.y();
        int Lo = std::min(From, To), Hi = std::max(From, To);
        if (ExcludeLast) (To > From ? Hi : Lo) += To > From ? -1 : 1;
        Lo = std::max(Lo, Horizontal ? bounds.left() : bounds.top());
        Hi = std::min(Hi, Horizontal ? bounds.right() : bounds.bottom());
        if (Fixed < (Horizontal ? bounds.top() : bounds.left()) ||
            Fixed > (Horizontal ? bounds.bottom() : bounds.right()))
            return true;
        if (Horizontal) {
            unsigned* Row = bits + qsizetype(Fixed) * stride;
            if (rop == R2_COPYPEN) {
                if (Lo <= Hi) std::fill(Row + Lo, Row + Hi + 1, p);
            } else {
                for (int X = Lo; X <= Hi; ++X) Row[X] = ApplyRop2(rop, p, Row[X]);
            }
        } else {
            for (int Y = Lo; Y <= Hi; ++Y) plot(Fixed, Y, 0);
        }
        return true;
    }
    RasterLine(A.x(), A.y(), B.x(), B.y(), ExcludeLast, bounds, plot);
    return true;
}

// Pen pixels of a polyline given in device pixel coordinates.
void StrokePolyline(TImpl& d, const std::vector<QPointF>& Pts, bool Closed, bool ExcludeLast) {
    if (d.Recording() || !d.S.Pen || d.S.Pen->IsNull() || Pts.empty()) return;
    const QRect bounds = d.PaintBounds();
    if (bounds.isEmpty()) return;
    const TPenObj& pen = *d.S.Pen;
    if (pen.PixelWidth() > 1) {
        QPainterPath path(ShiftHalf(Pts[0]));
        for (std::size_t i = 1; i < Pts.size(); ++i) path.lineTo(ShiftHalf(Pts[i]));
        if (Closed) path.closeSubpath();
        TSpanList spans(bounds.adjusted(-1, -1, 1, 1) & bounds);
        if (Pts.size() == 1 || (Pts.size() == 2 && Pts[0] == Pts[1])) {
            // A dot: the pen's round end on its own.
            const double r = pen.PixelWidth() / 2.0;
            const QPointF c = ShiftHalf(Pts[0]);
            EllipseRows(c.x() - r, c.y() - r, c.x() + r, c.y() + r, bounds).ToSpans(spans);
        } else {
            StrokeWide(path, pen, spans);
        }
        spans.Normalize();
        d.Paint(spans, d.PenSource(), d.S.Rop2);
        return;
    }
    // Scratch of the thread (a polyline is drawn to its end before the next one starts).
    thread_local std::vector<QPoint> pts;
    pts.clear();
    pts.reserve(Pts.size() + 1);
    for (const QPointF& p : Pts) {
        QPoint q(int(std::lround(std::clamp(p.x(), -1e9, 1e9))), int(std::lround(std::clamp(p.y(), -1e9, 1e9))));
        if (pts.empty() || pts.back() != q) pts.push_back(q);
    }
    if (Closed && pts.size() > 1 && pts.front() != pts.back()) pts.push_back(pts.front());
    const std::vector<double> pattern = StylePattern(pen);
    const bool opaque = d.S.BkMode == OPAQUE;
    TSpanList on(bounds), off(bounds);
    std::int64_t counter = 0;
    auto segment = [&](QPoint a, QPoint b, bool excl) {
        counter += RasterLine(a.x(), a.y(), b.x(), b.y(), excl, bounds, [&](int x, int y, std::int64_t i) {
            if (pattern.empty() || PatternOn(pattern, counter + i))
                on.AddPixel(x, y);
            else if (opaque)
                off.AddPixel(x, y);
        });
    };
    if (pts.size() == 1) {
        if (!ExcludeLast) on.AddPixel(pts[0].x(), pts[0].y());
    } else {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            segment(pts[i], pts[i + 1], Closed || ExcludeLast || i + 2 < pts.size());
    }
    on.Normalize();
    if (!off.Empty()) {
        off.Normalize();
        off.Subtract(on);
        TPaintSource bg;
        bg.Fg = ColorRefToRgb32(d.S.BkColor);
        d.Paint(off, bg, d.S.Rop2);
    }
    d.Paint(on, d.PenSource(), d.S.Rop2);
}

// Paints a filled shape: Fill with the brush (less the pen's pixels), then Pen with the pen.
void PaintShape(TImpl& d, TSpanList& Fill, TSpanList* Pen) {
    if (d.Recording()) return;
    Fill.Normalize();
    if (Pen) {
        Pen->Normalize();
        Fill.Subtract(*Pen);
    }
    if (auto src = d.BrushSource(d.S.Brush.get())) d.Paint(Fill, *src, d.S.Rop2);
    if (Pen && d.S.Pen && !d.S.Pen->IsNull()) d.Paint(*Pen, d.PenSource(), d.S.Rop2);
}

bool PenIsWide(const TImpl& d) { return d.S.Pen && !d.S.Pen->IsNull() && d.S.Pen->PixelWidth() > 1; }
bool PenIsNull(const TImpl& d) { return !d.S.Pen || d.S.Pen->IsNull(); }

// The centre line of a wide pen drawn around the box [L, R) x [T, B): through the centres of
// the boundary pixels, or inside the box for PS_INSIDEFRAME.
QRectF PenFrame(const TImpl& d, int L, int T, int R, int B) {
    const TPenObj& pen = *d.S.Pen;
    if (pen.LineStyle() == PS_INSIDEFRAME) {
        const double h = pen.PixelWidth() / 2.0;
        return QRectF(L + h, T + h, std::max(0.0, R - L - 2 * h), std::max(0.0, B - T - 2 * h));
    }
    return QRectF(L + 0.5, T + 0.5, std::max(0, R - L - 1), std::max(0, B - T - 1));
}

void FillStrokeFigures(TImpl& d, const std::vector<TPathFigure>& Figures, bool Fill, bool Stroke) {
    if (d.Recording()) return;
    const QRect bounds = d.PaintBounds();
    if (bounds.isEmpty()) return;
    TSpanList fill(bounds);
    if (Fill) {
        std::vector<std::vector<QPointF>> figs;
        for (const auto& f : Figures) figs.push_back(f.Points);
        FillPolygons(figs, d.S.PolyFillMode, fill);
    }
    if (!Stroke || PenIsNull(d)) {
        PaintShape(d, fill, nullptr);
        return;
    }
    if (PenIsWide(d)) {
        QPainterPath path;
        for (const auto& f : Figures) {
            if (f.Points.empty()) continue;
            path.moveTo(ShiftHalf(f.Points[0]));
            for (std::size_t i = 1; i < f.Points.size(); ++i) path.lineTo(ShiftHalf(f.Points[i]));
            if (f.Closed) path.closeSubpath();
        }
        TSpanList pen(bounds);
        StrokeWide(path, *d.S.Pen, pen);
        PaintShape(d, fill, &pen);
        return;
    }
    if (Fill) PaintShape(d, fill, nullptr);
    for (const auto& f : Figures) StrokePolyline(d, f.Points, f.Closed, true);
}

}  // namespace

// ---- Construction --------------------------------------------------------------------------
struct TDeviceContextFactory {
    static std::unique_ptr<TDeviceContext> Make(TDeviceContext::TKind Kind, QImage* Image) {
        auto impl = std::make_unique<TDeviceContext::TImpl>();
        impl->Kind = Kind;
        impl->External = Image;
        impl->S.Pen = LookupPen(HPEN(std::uint64_t(GetStockObject(BLACK_PEN))));
        impl->S.PenHandle = HPEN(std::uint64_t(GetStockObject(BLACK_PEN)));
        impl->S.Brush = LookupBrush(HBRUSH(std::uint64_t(GetStockObject(WHITE_BRUSH))));
        impl->S.BrushHandle = HBRUSH(std::uint64_t(GetStockObject(WHITE_BRUSH)));
        impl->S.FontHandle = HFONT(std::uint64_t(GetStockObject(SYSTEM_FONT)));
        impl->S.Font = LookupFont(impl->S.FontHandle);
        if (Kind == TDeviceContext::TKind::Memory) {
            impl->S.Bitmap = StockBitmap();
            impl->S.BitmapHandle = StockBitmapHandle();
        }
        std::unique_ptr<TDeviceContext> dc(new TDeviceContext(std::move(impl)));
        dc->Impl_->Handle = RegisterDC(dc.get());
        return dc;
    }
};

TDeviceContext::TDeviceContext(std::unique_ptr<TImpl> Impl) : Impl_(std::move(Impl)) {}

TDeviceContext::~TDeviceContext() {
    UnregisterDC(Impl_->Handle);
    auto release = [this](const std::shared_ptr<TBitmapObj>& b) {
        if (b && !b->Stock && b->SelectedInto == this) b->SelectedInto = nullptr;
    };
    release(Impl_->S.Bitmap);
    for (const TDcState& s : Impl_->Saved) release(s.Bitmap);
}

std::unique_ptr<TDeviceContext> TDeviceContext::CreateMemory() {
    return TDeviceContextFactory::Make(TKind::Memory, nullptr);
}
std::unique_ptr<TDeviceContext> TDeviceContext::CreateRecording() {
    return TDeviceContextFactory::Make(TKind::Recording, nullptr);
}

namespace gui {
std::unique_ptr<TDeviceContext> CreateImageDC(QImage* Image) {
    if (!Image) throw Exception("CreateImageDC: no image");
    return TDeviceContextFactory::Make(TDeviceContext::TKind::Window, Image);
}
}  // namespace gui

HDC TDeviceContext::Handle() const { return HDC(Impl_->Handle); }
TDeviceContext::TKind TDeviceContext::Kind() const { return Impl_->Kind; }
TDeviceContext* TDeviceContext::FromHandle(HDC Dc) { return LookupDC(std::uint64_t(Dc)); }
const std::vector<TGdiCall>& TDeviceContext::Calls() const { return Impl_->Calls; }
std::vector<std::string> TDeviceContext::CallTexts() const {
    std::vector<std::string> v;
    v.reserve(Impl_->Calls.size());
    for (const TGdiCall& c : Impl_->Calls) v.push_back(c.ToString());
    return v;
}
void TDeviceContext::ClearCalls() { Impl_->Calls.clear(); }

SIZE TDeviceContext::SurfaceSize() const {
    if (Impl_->Kind == TKind::Recording) return SIZE{};
    QImage* img = Impl_->Target();
    return img ? SIZE{img->width(), img->height()} : SIZE{};
}

// ---- Objects and state ---------------------------------------------------------------------
HGDIOBJ TDeviceContext::SelectObject(HGDIOBJ Object) {
    TImpl& d = *Impl_;
    auto obj = LookupObject(std::uint64_t(Object));
    if (d.Recording()) RecordObject(d, Object);
    if (!obj) return HGDIOBJ{};
    switch (obj->Kind) {
        case TObjKind::Pen: {
            HGDIOBJ old = ToGdiObj(d.S.PenHandle);
            d.S.Pen = std::static_pointer_cast<TPenObj>(obj);
            d.S.PenHandle = HPEN(std::uint64_t(Object));
            return old;
        }
        case TObjKind::Brush: {
            HGDIOBJ old = ToGdiObj(d.S.BrushHandle);
            d.S.Brush = std::static_pointer_cast<TBrushObj>(obj);
            d.S.BrushHandle = HBRUSH(std::uint64_t(Object));
            return old;
        }
        case TObjKind::Font: {
            HGDIOBJ old = ToGdiObj(d.S.FontHandle);
            d.S.Font = std::static_pointer_cast<TFontObj>(obj);
            d.S.FontHandle = HFONT(std::uint64_t(Object));
            return old;
        }
        case TObjKind::Bitmap: {
            if (d.Kind != TKind::Memory) return HGDIOBJ{};
            auto bmp = std::static_pointer_cast<TBitmapObj>(obj);
            if (!bmp->Stock && bmp->SelectedInto && bmp->SelectedInto != this) return HGDIOBJ{};
            HGDIOBJ old = ToGdiObj(d.S.BitmapHandle);
            auto oldBmp = d.S.Bitmap;
            d.S.Bitmap = bmp;
            d.S.BitmapHandle = HBITMAP(std::uint64_t(Object));
            if (!bmp->Stock) bmp->SelectedInto = this;
            d.ReleaseBitmapIfUnused(oldBmp, this);
            return old;
        }
        case TObjKind::Region: {
            const int kind = RegionKind(static_cast<TRegionObj&>(*obj).Region);
            d.S.Clip = static_cast<TRegionObj&>(*obj).Region;
            return HGDIOBJ(std::uint64_t(kind));
        }
        default: return HGDIOBJ{};
    }
}

int TDeviceContext::SelectClipRegion(HRGN Region, int Mode) {
    TImpl& d = *Impl_;
    d.Record("SelectClipRgn", {IsNull(Region) ? 0 : 1, Mode});
    if (IsNull(Region)) {
        if (Mode != RGN_COPY) return RGN_ERROR;
        d.S.Clip.reset();
        return SIMPLEREGION;
    }
    auto r = LookupRegion(Region);
    if (!r) return RGN_ERROR;
    const QRegion current = d.S.Clip ? *d.S.Clip : QRegion(d.SurfaceRect());
    switch (Mode) {
        case RGN_COPY: d.S.Clip = r->Region; break;
        case RGN_AND: d.S.Clip = current.intersected(r->Region); break;
        case RGN_OR: d.S.Clip = current.united(r->Region); break;
        case RGN_XOR: d.S.Clip = current.xored(r->Region); break;
        case RGN_DIFF: d.S.Clip = current.subtracted(r->Region); break;
        default: return RGN_ERROR;
    }
    return RegionKind(*d.S.Clip);
}

HGDIOBJ TDeviceContext::CurrentObject(UINT Type) const {
    const TDcState& s = Impl_->S;
    switch (Type) {
        case OBJ_PEN: return ToGdiObj(s.PenHandle);
        case OBJ_BRUSH: return ToGdiObj(s.BrushHandle);
        case OBJ_FONT: return ToGdiObj(s.FontHandle);
        case OBJ_BITMAP: return ToGdiObj(s.BitmapHandle);
        default: return HGDIOBJ{};
    }
}

int TDeviceContext::SaveDC() {
    TImpl& d = *Impl_;
    d.Record("SaveDC", {});
    d.Saved.push_back(d.S);
    return int(d.Saved.size());
}

BOOL TDeviceContext::RestoreDC(int Saved) {
    TImpl& d = *Impl_;
    d.Record("RestoreDC", {Saved});
    const int levels = int(d.Saved.size());
    const int level = Saved < 0 ? levels + 1 + Saved : Saved;
    if (Saved == 0 || level < 1 || level > levels) return FALSE;
    auto oldBmp = d.S.Bitmap;
    d.S = d.Saved[std::size_t(level - 1)];
    std::vector<std::shared_ptr<TBitmapObj>> dropped;
    for (std::size_t i = std::size_t(level - 1); i < d.Saved.size(); ++i) dropped.push_back(d.Saved[i].Bitmap);
    d.Saved.resize(std::size_t(level - 1));
    d.ReleaseBitmapIfUnused(oldBmp, this);
    for (auto& b : dropped) d.ReleaseBitmapIfUnused(b, this);
    return TRUE;
}

int TDeviceContext::SetROP2(int Mode) {
    Impl_->Record("SetROP2", {Mode});
    if (Mode < R2_BLACK || Mode > R2_WHITE) return 0;
    return std::exchange(Impl_->S.Rop2, Mode);
}
int TDeviceContext::GetROP2() const { return Impl_->S.Rop2; }
COLORREF TDeviceContext::SetBkColor(COLORREF Color) {
    Impl_->Record("SetBkColor", {std::int64_t(Color)});
    return std::exchange(Impl_->S.BkColor, Color & 0x00FFFFFFu);
}
COLORREF TDeviceContext::GetBkColor() const { return Impl_->S.BkColor; }
int TDeviceContext::SetBkMode(int Mode) {
    Impl_->Record("SetBkMode", {Mode});
    if (Mode != TRANSPARENT && Mode != OPAQUE) return 0;
    return std::exchange(Impl_->S.BkMode, Mode);
}
int TDeviceContext::GetBkMode() const { return Impl_->S.BkMode; }
COLORREF TDeviceContext::SetTextColor(COLORREF Color) {
    Impl_->Record("SetTextColor", {std::int64_t(Color)});
    return std::exchange(Impl_->S.TextColor, Color & 0x00FFFFFFu);
}
COLORREF TDeviceContext::GetTextColor() const { return Impl_->S.TextColor; }
UINT TDeviceContext::SetTextAlign(UINT Align) {
    Impl_->Record("SetTextAlign", {Align});
    return std::exchange(Impl_->S.TextAlign, Align);
}
UINT TDeviceContext::GetTextAlign() const { return Impl_->S.TextAlign; }
int TDeviceContext::SetPolyFillMode(int Mode) {
    Impl_->Record("SetPolyFillMode", {Mode});
    if (Mode != ALTERNATE && Mode != WINDING) return 0;
    return std::exchange(Impl_->S.PolyFillMode, Mode);
}
int TDeviceContext::GetPolyFillMode() const { return Impl_->S.PolyFillMode; }
int TDeviceContext::SetArcDirection(int Direction) {
    Impl_->Record("SetArcDirection", {Direction});
    if (Direction != AD_COUNTERCLOCKWISE && Direction != AD_CLOCKWISE) return 0;
    return std::exchange(Impl_->S.ArcDirection, Direction);
}
int TDeviceContext::GetArcDirection() const { return Impl_->S.ArcDirection; }
POINT TDeviceContext::SetBrushOrg(POINT Org) {
    Impl_->Record("SetBrushOrgEx", {Org.X, Org.Y});
    QPoint old = std::exchange(Impl_->S.BrushOrg, QPoint(Org.X, Org.Y));
    return POINT{old.x(), old.y()};
}
POINT TDeviceContext::SetViewportOrg(POINT Org) {
    Impl_->Record("SetViewportOrgEx", {Org.X, Org.Y});
    QPoint old = std::exchange(Impl_->S.ViewportOrg, QPoint(Org.X, Org.Y));
    return POINT{old.x(), old.y()};
}
POINT TDeviceContext::GetViewportOrg() const { return POINT{Impl_->S.ViewportOrg.x(), Impl_->S.ViewportOrg.y()}; }

// ---- Clipping ------------------------------------------------------------------------------
int TDeviceContext::IntersectClipRect(const RECT& R) {
    TImpl& d = *Impl_;
    d.Record("IntersectClipRect", {R.Left, R.Top, R.Right, R.Bottom});
    const TOrdered o = Order(d.ToDevice(R.Left, R.Top), d.ToDevice(R.Right, R.Bottom));
    const QRect r(QPoint(o.L, o.T), QPoint(o.R - 1, o.B - 1));
    const QRegion current = d.S.Clip ? *d.S.Clip : QRegion(d.SurfaceRect());
    d.S.Clip = r.isEmpty() ? QRegion() : current.intersected(r);
    return RegionKind(*d.S.Clip);
}

int TDeviceContext::ExcludeClipRect(const RECT& R) {
    TImpl& d = *Impl_;
    d.Record("ExcludeClipRect", {R.Left, R.Top, R.Right, R.Bottom});
    const TOrdered o = Order(d.ToDevice(R.Left, R.Top), d.ToDevice(R.Right, R.Bottom));
    const QRect r(QPoint(o.L, o.T), QPoint(o.R - 1, o.B - 1));
    const QRegion current = d.S.Clip ? *d.S.Clip : QRegion(d.SurfaceRect());
    d.S.Clip = r.isEmpty() ? current : current.subtracted(r);
    return RegionKind(*d.S.Clip);
}

int TDeviceContext::GetClipBox(RECT* Box) const {
    TImpl& d = *Impl_;
    if (!Box) return RGN_ERROR;
    const QRect b = d.PaintBounds();
    const QPoint o = d.S.ViewportOrg;
    *Box =
        b.isEmpty() ? RECT{} : RECT{b.left() - o.x(), b.top() - o.y(), b.right() + 1 - o.x(), b.bottom() + 1 - o.y()};
    if (b.isEmpty()) return NULLREGION;
    return d.S.Clip ? RegionKind(d.S.Clip->intersected(d.SurfaceRect())) : SIMPLEREGION;
}

bool TDeviceContext::PtVisible(int X, int Y) const {
    TImpl& d = *Impl_;
    const QPoint p = d.ToDevice(X, Y);
    if (!d.SurfaceRect().contains(p)) return false;
    return !d.S.Clip || d.S.Clip->contains(p);
}

// ---- Lines ---------------------------------------------------------------------------------
POINT TDeviceContext::MoveTo(int X, int Y) {
    TImpl& d = *Impl_;
    d.Record("MoveToEx", {X, Y});
    QPoint old = std::exchange(d.S.Pos, QPoint(X, Y));
    if (d.PathOpen) d.Path.push_back(TPathFigure{{QPointF(d.ToDevice(X, Y))}, false});
    return POINT{old.x(), old.y()};
}

POINT TDeviceContext::CurrentPosition() const { return POINT{Impl_->S.Pos.x(), Impl_->S.Pos.y()}; }

namespace {
// The open figure of a path that drawing calls extend (starting at the current position).
TPathFigure& OpenFigure(TImpl& d) {
    if (d.Path.empty() || d.Path.back().Closed)
        d.Path.push_back(TPathFigure{{QPointF(d.ToDevice(d.S.Pos.x(), d.S.Pos.y()))}, false});
    return d.Path.back();
}
}  // namespace

BOOL TDeviceContext::LineTo(int X, int Y) {
    TImpl& d = *Impl_;
    d.Record("LineTo", {X, Y});
    const QPoint from = d.ToDevice(d.S.Pos.x(), d.S.Pos.y()), to = d.ToDevice(X, Y);
    d.S.Pos = QPoint(X, Y);
    if (d.PathOpen) {
        OpenFigure(d).Points.push_back(QPointF(to));
        return TRUE;
    }
    if (!StrokeThinLine(d, from, to, true)) StrokePolyline(d, {QPointF(from), QPointF(to)}, false, true);
    return TRUE;
}

BOOL TDeviceContext::Polyline(const POINT* Points, int Count, bool UseCurrentPosition) {
    TImpl& d = *Impl_;
    if (!Points || Count < (UseCurrentPosition ? 1 : 2)) return FALSE;
    if (d.Recording()) {
        TGdiCall c{UseCurrentPosition ? "PolylineTo" : "Polyline", {}, {}};
        for (int i = 0; i < Count; ++i) {
            c.Args.push_back(Points[i].X);
            c.Args.push_back(Points[i].Y);
        }
        d.Calls.push_back(std::move(c));
    }
    std::vector<QPointF> pts;
    pts.reserve(std::size_t(Count) + 1);
    if (UseCurrentPosition) pts.emplace_back(d.ToDevice(d.S.Pos.x(), d.S.Pos.y()));
    for (int i = 0; i < Count; ++i) pts.emplace_back(d.ToDevice(Points[i].X, Points[i].Y));
    if (UseCurrentPosition) d.S.Pos = QPoint(Points[Count - 1].X, Points[Count - 1].Y);
    if (d.PathOpen) {
        if (UseCurrentPosition) {
            auto& f = OpenFigure(d);
            f.Points.insert(f.Points.end(), pts.begin() + 1, pts.end());
        } else {
            d.Path.push_back(TPathFigure{pts, false});
        }
        return TRUE;
    }
    StrokePolyline(d, pts, false, true);
    return TRUE;
}

BOOL TDeviceContext::Polygon(const POINT* Points, int Count) {
    if (!Points || Count < 2) return FALSE;
    return PolyPolygon(Points, &Count, 1);
}

BOOL TDeviceContext::PolyPolygon(const POINT* Points, const int* Counts, int Polygons) {
    TImpl& d = *Impl_;
    if (!Points || !Counts || Polygons < 1) return FALSE;
    std::vector<TPathFigure> figs;
    std::size_t k = 0;
    for (int p = 0; p < Polygons; ++p) {
        if (Counts[p] < 2) return FALSE;
        TPathFigure f;
        f.Closed = true;
        for (int i = 0; i < Counts[p]; ++i, ++k) f.Points.emplace_back(d.ToDevice(Points[k].X, Points[k].Y));
        figs.push_back(std::move(f));
    }
    if (d.Recording()) {
        TGdiCall c{Polygons == 1 ? "Polygon" : "PolyPolygon", {}, {}};
        for (std::size_t i = 0; i < k; ++i) {
            c.Args.push_back(Points[i].X);
            c.Args.push_back(Points[i].Y);
        }
        d.Calls.push_back(std::move(c));
    }
    if (d.PathOpen) {
        d.Path.insert(d.Path.end(), figs.begin(), figs.end());
        return TRUE;
    }
    FillStrokeFigures(d, figs, true, true);
    return TRUE;
}

BOOL TDeviceContext::Rectangle(int Left, int Top, int Right, int Bottom) {
    TImpl& d = *Impl_;
    d.Record("Rectangle", {Left, Top, Right, Bottom});
    const TOrdered o = Order(d.ToDevice(Left, Top), d.ToDevice(Right, Bottom));
    if (d.PathOpen) {
        d.Path.push_back(
            TPathFigure{{QPointF(o.L, o.T), QPointF(o.R, o.T), QPointF(o.R, o.B), QPointF(o.L, o.B)}, true});
        return TRUE;
    }
    if (d.Recording()) return TRUE;
    const QRect bounds = d.PaintBounds();
    TSpanList fill(bounds);
    if (PenIsNull(d)) {
        // Without a pen the rectangle is one pixel narrower and lower.
        for (int y = std::max(o.T, bounds.top()); y < std::min(o.B - 1, bounds.bottom() + 1); ++y)
            fill.Add(y, o.L, o.R - 1);
        PaintShape(d, fill, nullptr);
        return TRUE;
    }
    if (o.R - o.L < 1 || o.B - o.T < 1) return TRUE;
    if (PenIsWide(d)) {
        for (int y = std::max(o.T, bounds.top()); y < std::min(o.B, bounds.bottom() + 1); ++y) fill.Add(y, o.L, o.R);
        QPainterPath path;
        path.addRect(PenFrame(d, o.L, o.T, o.R, o.B));
        TSpanList pen(bounds);
        StrokeWide(path, *d.S.Pen, pen);
        PaintShape(d, fill, &pen);
        return TRUE;
    }
    for (int y = std::max(o.T + 1, bounds.top()); y < std::min(o.B - 1, bounds.bottom() + 1); ++y)
        fill.Add(y, o.L + 1, o.R - 1);
    PaintShape(d, fill, nullptr);
    StrokePolyline(d, {QPointF(o.L, o.T), QPointF(o.R - 1, o.T), QPointF(o.R - 1, o.B - 1), QPointF(o.L, o.B - 1)},
                   true, true);
    return TRUE;
}

namespace {
void ConvexShape(TImpl& d, const TConvexRows& rows, const QPainterPath& penPath) {
    const QRect bounds = d.PaintBounds();
    TSpanList fill(bounds);
    if (PenIsNull(d)) {
        rows.ToSpans(fill);
        PaintShape(d, fill, nullptr);
    } else if (PenIsWide(d)) {
        rows.ToSpans(fill);
        TSpanList pen(bounds);
        StrokeWide(penPath, *d.S.Pen, pen);
        PaintShape(d, fill, &pen);
    } else {
        TSpanList pen(bounds);
        rows.Split(pen, fill);
        PaintShape(d, fill, &pen);
    }
}
}  // namespace

BOOL TDeviceContext::Ellipse(int Left, int Top, int Right, int Bottom) {
    TImpl& d = *Impl_;
    d.Record("Ellipse", {Left, Top, Right, Bottom});
    const TOrdered o = Order(d.ToDevice(Left, Top), d.ToDevice(Right, Bottom));
    if (d.PathOpen) {
        TPathFigure f;
        f.Closed = true;
        AppendEllipseArc(f.Points, (o.L + o.R) / 2.0, (o.T + o.B) / 2.0, (o.R - o.L) / 2.0, (o.B - o.T) / 2.0, 0,
                         2 * std::numbers::pi);
        f.Points.pop_back();
        d.Path.push_back(std::move(f));
        return TRUE;
    }
    if (d.Recording() || o.R <= o.L || o.B <= o.T) return TRUE;
    const QRect bounds = d.PaintBounds();
    if (bounds.isEmpty()) return TRUE;
    QPainterPath path;
    if (PenIsWide(d)) path.addEllipse(PenFrame(d, o.L, o.T, o.R, o.B));
    ConvexShape(d, EllipseRows(o.L, o.T, o.R, o.B, bounds), path);
    return TRUE;
}

BOOL TDeviceContext::RoundRect(int Left, int Top, int Right, int Bottom, int Width, int Height) {
    TImpl& d = *Impl_;
    d.Record("RoundRect", {Left, Top, Right, Bottom, Width, Height});
    const TOrdered o = Order(d.ToDevice(Left, Top), d.ToDevice(Right, Bottom));
    const double rx = std::abs(double(Width)) / 2, ry = std::abs(double(Height)) / 2;
    if (d.PathOpen) {
        QPainterPath p;
        p.addRoundedRect(QRectF(o.L, o.T, o.R - o.L, o.B - o.T), rx, ry);
        for (const QPolygonF& poly : p.toSubpathPolygons())
            d.Path.push_back(TPathFigure{std::vector<QPointF>(poly.begin(), poly.end()), true});
        return TRUE;
    }
    if (d.Recording() || o.R <= o.L || o.B <= o.T) return TRUE;
    const QRect bounds = d.PaintBounds();
    if (bounds.isEmpty()) return TRUE;
    QPainterPath path;
    if (PenIsWide(d)) path.addRoundedRect(PenFrame(d, o.L, o.T, o.R, o.B), rx, ry);
    ConvexShape(d, RoundRectRows(o.L, o.T, o.R, o.B, rx, ry, bounds), path);
    return TRUE;
}

BOOL TDeviceContext::ArcShape(TArcKind Kind, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
                              int YEnd) {
    TImpl& d = *Impl_;
    static const char* names[] = {"Arc", "ArcTo", "Pie", "Chord"};
    d.Record(names[int(Kind)], {Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd});
    const TOrdered o = Order(d.ToDevice(Left, Top), d.ToDevice(Right, Bottom));
    const QPoint s = d.ToDevice(XStart, YStart), e = d.ToDevice(XEnd, YEnd);
    // Pixel-index space: the centre line through the boundary pixels' centres.
    const double cx = (o.L + o.R - 1) / 2.0, cy = (o.T + o.B - 1) / 2.0;
    const double rx = std::max(0.0, (o.R - o.L - 1) / 2.0), ry = std::max(0.0, (o.B - o.T - 1) / 2.0);
    const double ths = std::atan2(-(s.y() - cy), s.x() - cx);
    const double the = std::atan2(-(e.y() - cy), e.x() - cx);
    const double ts = ParamOfRay(ths, rx, ry), te = ParamOfRay(the, rx, ry);
    double sweep = d.S.ArcDirection == AD_COUNTERCLOCKWISE ? NormalizeTurn(te - ts) : -NormalizeTurn(ts - te);
    // Scratch of the thread: the arc's points are used up before this call returns.
    thread_local std::vector<QPointF> pts;
    pts.clear();
    if (Kind == TArcKind::ArcTo) pts.emplace_back(d.ToDevice(d.S.Pos.x(), d.S.Pos.y()));
    AppendEllipseArc(pts, cx, cy, rx, ry, ts, sweep);
    if (Kind == TArcKind::ArcTo) {
        const QPointF end = pts.back() - QPointF(d.S.ViewportOrg);
        d.S.Pos = QPoint(int(std::lround(end.x())), int(std::lround(end.y())));
    }
    const bool closed = Kind == TArcKind::Pie || Kind == TArcKind::Chord;
    if (Kind == TArcKind::Pie) pts.emplace_back(cx, cy);
    if (d.PathOpen) {
        if (Kind == TArcKind::ArcTo) {
            auto& f = OpenFigure(d);
            f.Points.insert(f.Points.end(), pts.begin() + 1, pts.end());
        } else {
            d.Path.push_back(TPathFigure{pts, closed});
        }
        return TRUE;
    }
    if (d.Recording()) return TRUE;
    if (!closed) {
        StrokePolyline(d, pts, false, true);
        return TRUE;
    }
    std::vector<QPointF> shifted;
    shifted.reserve(pts.size());
    for (const QPointF& p : pts) shifted.push_back(ShiftHalf(p));
    const QRect bounds = d.PaintBounds();
    TSpanList fill(bounds);
    FillPolygons({shifted}, ALTERNATE, fill);
    if (PenIsNull(d)) {
        PaintShape(d, fill, nullptr);
        return TRUE;
    }
    TSpanList pen(bounds);
    if (PenIsWide(d)) {
        QPainterPath path(ShiftHalf(pts[0]));
        for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(ShiftHalf(pts[i]));
        path.closeSubpath();
        StrokeWide(path, *d.S.Pen, pen);
        PaintShape(d, fill, &pen);
        return TRUE;
    }
    // One-pixel outline: its pixels come off the interior so that each is painted once.
    {
        std::vector<QPoint> ip;
        for (const QPointF& p : pts) {
            QPoint q(int(std::lround(p.x())), int(std::lround(p.y())));
            if (ip.empty() || ip.back() != q) ip.push_back(q);
        }
        if (ip.size() > 1 && ip.front() != ip.back()) ip.push_back(ip.front());
        for (std::size_t i = 0; i + 1 < ip.size(); ++i)
            RasterLine(ip[i].x(), ip[i].y(), ip[i + 1].x(), ip[i + 1].y(), true, bounds,
                       [&](int x, int y, std::int64_t) { pen.AddPixel(x, y); });
        if (ip.size() == 1) pen.AddPixel(ip[0].x(), ip[0].y());
    }
    PaintShape(d, fill, &pen);
    return TRUE;
}

BOOL TDeviceContext::AngleArc(int X, int Y, DWORD Radius, float StartAngle, float SweepAngle) {
    TImpl& d = *Impl_;
    d.Record("AngleArc",
             {X, Y, std::int64_t(Radius), std::llround(StartAngle * 1000.0), std::llround(SweepAngle * 1000.0)});
    if (!std::isfinite(StartAngle) || !std::isfinite(SweepAngle) || Radius > (1u << 30)) return FALSE;
    const QPoint c = d.ToDevice(X, Y);
    const double sweep = std::clamp(double(SweepAngle), -3600.0, 3600.0) * std::numbers::pi / 180;
    const double start = double(StartAngle) * std::numbers::pi / 180;
    std::vector<QPointF> pts;
    pts.emplace_back(d.ToDevice(d.S.Pos.x(), d.S.Pos.y()));
    if (sweep == 0)
        pts.emplace_back(c.x() + Radius * std::cos(start), c.y() - Radius * std::sin(start));
    else
        AppendEllipseArc(pts, c.x(), c.y(), Radius, Radius, start, sweep);
    const QPointF end = pts.back() - QPointF(d.S.ViewportOrg);
    d.S.Pos = QPoint(int(std::lround(end.x())), int(std::lround(end.y())));
    if (d.PathOpen) {
        auto& f = OpenFigure(d);
        f.Points.insert(f.Points.end(), pts.begin() + 1, pts.end());
        return TRUE;
    }
    StrokePolyline(d, pts, false, true);
    return TRUE;
}

COLORREF TDeviceContext::SetPixel(int X, int Y, COLORREF Color) {
    TImpl& d = *Impl_;
    d.Record("SetPixel", {X, Y, std::int64_t(Color)});
    if (d.Recording()) return Color & 0x00FFFFFFu;
    const QPoint p = d.ToDevice(X, Y);
    QImage* img = d.Target();
    if (!img || !QRect(0, 0, img->width(), img->height()).contains(p)) return CLR_INVALID;
    if (d.S.Clip && !d.S.Clip->contains(p)) return CLR_INVALID;
    reinterpret_cast<unsigned*>(img->scanLine(p.y()))[p.x()] = ColorRefToRgb32(Color);
    return Color & 0x00FFFFFFu;
}

COLORREF TDeviceContext::GetPixel(int X, int Y) const {
    TImpl& d = *Impl_;
    const QPoint p = d.ToDevice(X, Y);
    QImage* img = d.Target();
    if (!img || !QRect(0, 0, img->width(), img->height()).contains(p)) return CLR_INVALID;
    if (d.S.Clip && !d.S.Clip->contains(p)) return CLR_INVALID;
    return Rgb32ToColorRef(reinterpret_cast<const unsigned*>(img->constScanLine(p.y()))[p.x()]);
}

// ---- Rectangles with a given brush ---------------------------------------------------------
namespace {
void RectSpans(TSpanList& Out, int L, int T, int R, int B) {
    const QRect& b = Out.Bounds();
    for (int y = std::max(T, b.top()); y < std::min(B, b.bottom() + 1); ++y) Out.Add(y, L, R);
}
}  // namespace

int TDeviceContext::FillRect(const RECT& R, HBRUSH Brush) {
    TImpl& d = *Impl_;
    auto brush = LookupBrush(Brush);
    d.Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom, brush ? std::int64_t(brush->Color) : -1});
    if (!brush) return FALSE;
    if (d.Recording()) return TRUE;
    const QPoint a = d.ToDevice(R.Left, R.Top), b = d.ToDevice(R.Right, R.Bottom);
    TSpanList spans(d.PaintBounds());
    RectSpans(spans, a.x(), a.y(), b.x(), b.y());
    if (auto src = d.BrushSource(brush.get())) d.Paint(spans, *src, R2_COPYPEN);
    return TRUE;
}

int TDeviceContext::FrameRect(const RECT& R, HBRUSH Brush) {
    TImpl& d = *Impl_;
    auto brush = LookupBrush(Brush);
    d.Record("FrameRect", {R.Left, R.Top, R.Right, R.Bottom, brush ? std::int64_t(brush->Color) : -1});
    if (!brush) return FALSE;
    if (d.Recording()) return TRUE;
    const QPoint a = d.ToDevice(R.Left, R.Top), b = d.ToDevice(R.Right, R.Bottom);
    if (b.x() <= a.x() || b.y() <= a.y()) return TRUE;
    TSpanList spans(d.PaintBounds());
    RectSpans(spans, a.x(), a.y(), b.x(), a.y() + 1);
    RectSpans(spans, a.x(), b.y() - 1, b.x(), b.y());
    RectSpans(spans, a.x(), a.y() + 1, a.x() + 1, b.y() - 1);
    RectSpans(spans, b.x() - 1, a.y() + 1, b.x(), b.y() - 1);
    spans.Normalize();
    if (auto src = d.BrushSource(brush.get())) d.Paint(spans, *src, R2_COPYPEN);
    return TRUE;
}

BOOL TDeviceContext::InvertRect(const RECT& R) {
    TImpl& d = *Impl_;
    d.Record("InvertRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (d.Recording()) return TRUE;
    const QPoint a = d.ToDevice(R.Left, R.Top), b = d.ToDevice(R.Right, R.Bottom);
    TSpanList spans(d.PaintBounds());
    RectSpans(spans, a.x(), a.y(), b.x(), b.y());
    d.Paint(spans, TPaintSource{}, R2_NOT);
    return TRUE;
}

BOOL TDeviceContext::DrawFocusRect(const RECT& R) {
    TImpl& d = *Impl_;
    d.Record("DrawFocusRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (d.Recording()) return TRUE;
    const QPoint a = d.ToDevice(R.Left, R.Top), b = d.ToDevice(R.Right, R.Bottom);
    if (b.x() <= a.x() || b.y() <= a.y()) return TRUE;
    // A frame of alternate pixels XORed with the background colour; the pixels between them
    // are XORed with the text colour (black by default, so unchanged). A second call removes
    // the frame.
    TSpanList frame(d.PaintBounds());
    RectSpans(frame, a.x(), a.y(), b.x(), a.y() + 1);
    if (b.y() - 1 > a.y()) RectSpans(frame, a.x(), b.y() - 1, b.x(), b.y());
    RectSpans(frame, a.x(), a.y() + 1, a.x() + 1, b.y() - 1);
    if (b.x() - 1 > a.x()) RectSpans(frame, b.x() - 1, a.y() + 1, b.x(), b.y() - 1);
    frame.Normalize();
    TSpanList even(frame.Bounds()), odd(frame.Bounds());
    for (const TSpan& s : frame.Spans())
        for (int x = s.X0; x < s.X1; ++x) ((x + s.Y) % 2 == 0 ? even : odd).AddPixel(x, s.Y);
    TPaintSource bk, fg;
    bk.Fg = ColorRefToRgb32(d.S.BkColor);
    fg.Fg = ColorRefToRgb32(d.S.TextColor);
    d.Paint(even, bk, R2_XORPEN);
    d.Paint(odd, fg, R2_XORPEN);
    return TRUE;
}

BOOL TDeviceContext::DrawEdge(RECT& R, UINT Edge, UINT Flags) {
    TImpl& d = *Impl_;
    d.Record("DrawEdge", {R.Left, R.Top, R.Right, R.Bottom, Edge, Flags});
    QPoint a = d.ToDevice(R.Left, R.Top), b = d.ToDevice(R.Right, R.Bottom);
    int l = a.x(), t = a.y(), r = b.x(), bt = b.y();
    auto line = [&](COLORREF c, int x0, int y0, int x1, int y1) {
        if (d.Recording()) return;
        TSpanList s(d.PaintBounds());
        RectSpans(s, x0, y0, x1, y1);
        TPaintSource src;
        src.Fg = ColorRefToRgb32(c);
        d.Paint(s, src, R2_COPYPEN);
    };
    const bool mono = Flags & BF_MONO, flat = Flags & BF_FLAT;
    auto ring = [&](UINT raised, UINT sunken, COLORREF rtl, COLORREF rbr, COLORREF stl, COLORREF sbr) {
        const UINT e = Edge & (raised | sunken);
        if (!e || r - l < 1 || bt - t < 1) return;
        COLORREF tl = (e & raised) ? rtl : stl, br = (e & raised) ? rbr : sbr;
        if (mono)
            tl = br = GetSysColor(COLOR_WINDOWFRAME);
        else if (flat)
            tl = br = GetSysColor(COLOR_BTNSHADOW);
        if (Flags & BF_LEFT) line(tl, l, t, l + 1, bt);
        if (Flags & BF_TOP) line(tl, l, t, r, t + 1);
        if (Flags & BF_RIGHT) line(br, r - 1, t, r, bt);
        if (Flags & BF_BOTTOM) line(br, l, bt - 1, r, bt);
        if (Flags & BF_LEFT) ++l;
        if (Flags & BF_TOP) ++t;
        if (Flags & BF_RIGHT) --r;
        if (Flags & BF_BOTTOM) --bt;
    };
    ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
         GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    ring(BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
         GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    if ((Flags & BF_MIDDLE) && r > l && bt > t)
        line(mono ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE), l, t, r, bt);
    if (Flags & BF_ADJUST) {
        const QPoint o = d.S.ViewportOrg;
        R = RECT{l - o.x(), t - o.y(), r - o.x(), bt - o.y()};
    }
    return TRUE;
}

BOOL TDeviceContext::FillRegion(HRGN Region, HBRUSH Brush) {
    TImpl& d = *Impl_;
    auto rgn = LookupRegion(Region);
    auto brush = Brush == HBRUSH{} ? d.S.Brush : LookupBrush(Brush);
    d.Record("FillRgn", {brush ? std::int64_t(brush->Color) : -1});
    if (!rgn || !brush) return FALSE;
    if (d.Recording()) return TRUE;
    TSpanList spans(d.PaintBounds());
    for (const QRect& r : rgn->Region) RectSpans(spans, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    spans.Normalize();
    if (auto src = d.BrushSource(brush.get())) d.Paint(spans, *src, Brush == HBRUSH{} ? d.S.Rop2 : R2_COPYPEN);
    return TRUE;
}

// ---- Paths ---------------------------------------------------------------------------------
BOOL TDeviceContext::BeginPath() {
    TImpl& d = *Impl_;
    d.Record("BeginPath", {});
    d.Path.clear();
    d.PathOpen = true;
    d.PathClosed = false;
    return TRUE;
}

BOOL TDeviceContext::EndPath() {
    TImpl& d = *Impl_;
    d.Record("EndPath", {});
    if (!d.PathOpen) return FALSE;
    d.PathOpen = false;
    d.PathClosed = true;
    return TRUE;
}

BOOL TDeviceContext::AbortPath() {
    TImpl& d = *Impl_;
    d.Record("AbortPath", {});
    d.Path.clear();
    d.PathOpen = d.PathClosed = false;
    return TRUE;
}

BOOL TDeviceContext::CloseFigure() {
    TImpl& d = *Impl_;
    d.Record("CloseFigure", {});
    if (!d.PathOpen || d.Path.empty()) return FALSE;
    d.Path.back().Closed = true;
    return TRUE;
}

namespace {
BOOL UsePath(TImpl& d, bool Fill, bool Stroke) {
    if (!d.PathClosed) return FALSE;
    std::vector<TPathFigure> figs = std::move(d.Path);
    d.Path.clear();
    d.PathClosed = false;
    if (Fill)
        for (auto& f : figs) f.Closed = true;
    FillStrokeFigures(d, figs, Fill, Stroke);
    return TRUE;
}
}  // namespace

BOOL TDeviceContext::FillPath() {
    Impl_->Record("FillPath", {});
    return UsePath(*Impl_, true, false);
}
BOOL TDeviceContext::StrokePath() {
    Impl_->Record("StrokePath", {});
    return UsePath(*Impl_, false, true);
}
BOOL TDeviceContext::StrokeAndFillPath() {
    Impl_->Record("StrokeAndFillPath", {});
    return UsePath(*Impl_, true, true);
}

HRGN TDeviceContext::PathToRegion() {
    TImpl& d = *Impl_;
    d.Record("PathToRegion", {});
    if (!d.PathClosed) return HRGN{};
    std::vector<std::vector<QPointF>> figs;
    QRectF box;
    for (const auto& f : d.Path)
        if (!f.Points.empty()) {
            figs.push_back(f.Points);
            for (const QPointF& p : f.Points) box |= QRectF(p, QSizeF(1, 1));
        }
    d.Path.clear();
    d.PathClosed = false;
    const QRect ib = box.toAlignedRect() & QRect(-kBig, -kBig, 2 * kBig, 2 * kBig);
    TSpanList spans(ib);
    FillPolygons(figs, d.S.PolyFillMode, spans);
    spans.Normalize();
    QRegion region;
    for (const TSpan& s : spans.Spans()) region += QRect(s.X0, s.Y, s.X1 - s.X0, 1);
    auto o = std::make_shared<TRegionObj>();
    o->Region = region;
    return HRGN(RegisterObject(std::move(o)));
}

}  // namespace platform
