// The device context: state, selection, clipping, lines, shapes and paths.
#include "platform/gui/DeviceContext.h"

#include "platform/core/Exception.h"
#include "platform/gui/GdiInternal.h"
#include "platform/gui/QtBridge.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace platform {
using namespace platform::gui;

// ---- Recorded calls ------------------------------------------------------------------------
std::string TGdiCall::ToString() const {
    // The result has the form Name(1,2,"Text"), so LineTo with 3 and 4 gives LineTo(3,4), and a
    // call with only a text gives SelectObject("NullObject"). The comma before the text appears
    // only when arguments precede it. Quotes inside the text are not escaped.
    std::string S = Name + "(";
    for (std::size_t I = 0; I < Args.size(); ++I) {
        if (I) S += ",";
        S += std::to_string(Args[I]);
    }
    if (!Text.empty()) {
        if (!Args.empty()) S += ",";
        S += "\"" + Text + "\"";
    }
    return S + ")";
}

namespace {

// Twice this value is 1 << 30, so the width and height of the box still fit in an int.
constexpr int kBig = 1 << 29;  // the unbounded box of a recording context

// One 1x1 black bitmap is shared by the memory contexts that have none of their own selected. Its
// Stock flag exempts it from the rule that a bitmap belongs to one context at a time, which is
// what makes the sharing possible.
std::shared_ptr<TBitmapObj> StockBitmap() {
    static std::shared_ptr<TBitmapObj> B = [] {
        auto O = std::make_shared<TBitmapObj>();
        O->Image = QImage(1, 1, QImage::Format_RGB32);
        O->Image.fill(0xFF000000u);
        O->Stock = true;
        return O;
    }();
    return B;
}
HBITMAP StockBitmapHandle() {
    // Registered once on first use, so each new memory context reports the same handle for its
    // initial bitmap, and a caller can keep that handle and select it again later.
    static HBITMAP H = HBITMAP(RegisterObject(StockBitmap()));
    return H;
}

// Object description for the recording back end.
void RecordObject(TDeviceContext::TImpl& d, HGDIOBJ Object) {
    // Objects are described by their attributes and not by their handles, so recorded texts do not
    // depend on the order in which objects were created. A handle that finds nothing is still
    // recorded, as "NullObject".
    auto Obj = LookupObject(std::uint64_t(Object));
    if (!Obj) {
        d.Record("SelectObject", {}, "NullObject");
        return;
    }
    switch (Obj->Kind) {
        case TObjKind::Pen: {
            auto& P = static_cast<TPenObj&>(*Obj);
            d.Record("SelectObject",
                     {std::int64_t(P.Style), P.Width, std::int64_t(P.Color), std::int64_t(P.Brush.lbStyle),
                      std::int64_t(P.Brush.lbHatch)},
                     "Pen");
            break;
        }
        case TObjKind::Brush: {
            auto& B = static_cast<TBrushObj&>(*Obj);
            d.Record("SelectObject", {std::int64_t(B.Style), std::int64_t(B.Color), B.Hatch}, "Brush");
            break;
        }
        case TObjKind::Font: {
            auto& F = static_cast<TFontObj&>(*Obj);
            d.Record("SelectObject", {F.Log.lfHeight, F.Log.lfWeight, F.Log.lfItalic},
                     std::string("Font ") + F.Log.lfFaceName);
            break;
        }
        case TObjKind::Bitmap: {
            auto& B = static_cast<TBitmapObj&>(*Obj);
            d.Record("SelectObject", {B.Image.width(), B.Image.height()}, "Bitmap");
            break;
        }
        case TObjKind::Region: d.Record("SelectObject", {}, "Region"); break;
        default: break;
    }
}

// The three results are the region codes that the clipping calls return. A region counts as simple
// only when it is exactly one rectangle.
int RegionKind(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The entries are run lengths in pixels, alternately drawn and skipped, beginning with a drawn
// run. An empty result means a solid line, and callers must test for that before using PatternOn.
// User entries of 0 are raised to 1 so that the sum of a non-empty pattern cannot be zero.
std::vector<double> StylePattern(const TPenObj& p) {
    switch (p.LineStyle()) {
        case PS_DASH: return {18, 6};
        case PS_DOT: return {3, 3};
        case PS_DASHDOT: return {9, 6, 3, 6};
        case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
        case PS_ALTERNATE: return {1, 1};
        case PS_USERSTYLE: {
            std::vector<double> V;
            for (DWORD E : p.UserStyle) V.push_back(std::max<DWORD>(E, 1));
            return V;
        }
        default: return {};
    }
}

// Tells whether the pixel at index i along the line falls in a drawn run; the pattern must not be
// empty. With {9, 6, 3, 6} the total is 24: index 40 wraps to 16, passing the first two runs
// leaves 1, and 1 lies inside the third run, whose even index 2 means drawn.
bool PatternOn(const std::vector<double>& pat, std::int64_t i) {
    double Total = 0;
    for (double E : pat) Total += E;
    double Pos = std::fmod(double(i), Total);
    for (std::size_t K = 0; K < pat.size(); ++K) {
        if (Pos < pat[K]) return (K % 2) == 0;
        Pos -= pat[K];
    }
    return true;
}

// Moves a pixel index to the centre of that pixel in continuous coordinates, where pixel x covers
// x up to x + 1. Wide strokes need this to lie evenly about the same pixels that thin lines hit.
QPointF ShiftHalf(QPointF p) { return p + QPointF(0.5, 0.5); }

// Points of an elliptic arc about (Cx, Cy) with radii (Rx, Ry), from parameter angle T0 over
// Sweep (radians, counter-clockwise on the screen for a positive sweep).
void AppendEllipseArc(std::vector<QPointF>& Out, double Cx, double Cy, double Rx, double Ry, double T0, double Sweep) {
    const double R = std::max(std::abs(Rx), std::abs(Ry));
    // Steps are about 1.5 pixels long along the larger radius. A full turn at radius 30 is about
    // 188.5 pixels, so it takes 126 steps and yields 127 points, because both ends are included.
    // The clamp keeps tiny arcs at two steps or more and bounds the cost of huge ones.
    int Steps = int(std::ceil(std::abs(Sweep) * std::max(R, 1.0) / 1.5));
    Steps = std::clamp(Steps, 2, 8192);
    for (int K = 0; K <= Steps; ++K) {
        const double T = T0 + Sweep * K / Steps;
        // The sine is subtracted because y grows downward on the screen while angles are counted
        // counter-clockwise.
        Out.emplace_back(Cx + Rx * std::cos(T), Cy - Ry * std::sin(T));
    }
}

// The parameter angle of the point where the ray at angle Theta meets the ellipse.
double ParamOfRay(double Theta, double Rx, double Ry) { return std::atan2(std::sin(Theta) * Rx, std::cos(Theta) * Ry); }

double NormalizeTurn(double a) {  // into (0, 2 pi]
    const double Two = 2 * std::numbers::pi;
    // fmod keeps the sign, so -pi/2 stays negative here and becomes 3 pi/2 by the addition below.
    // A difference of zero, or one that rounding left just beside it, becomes a full turn, so an
    // arc with equal start and end rays is the whole ellipse and not nothing.
    a = std::fmod(a, Two);
    if (a <= 1e-12) a += Two;
    return a;
}

// A device box whose left and top are inclusive and whose right and bottom are exclusive.
struct TOrdered {
    int L, T, R, B;
};
// Accepts any two opposite corners: (10, 20) and (4, 5) give L = 4, T = 5, R = 10, B = 20. Shapes
// drawn with swapped corners therefore come out the same.
TOrdered Order(QPoint a, QPoint b) {
    return TOrdered{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

}  // namespace

// ---- TImpl ---------------------------------------------------------------------------------
QImage* TDeviceContext::TImpl::Target() {
    // A recording context has no pixels, so callers must expect null here and also from a context
    // without a bitmap.
    if (Kind == TKind::Recording) return nullptr;
    if (External) {
        const auto F = External->format();
        // The drawing code writes pixels as 32-bit words, so an external image of another format
        // is converted in place first. The test is repeated on each call, which also covers an
        // image whose owner has since given it another format.
        if (F != QImage::Format_RGB32 && F != QImage::Format_ARGB32 && F != QImage::Format_ARGB32_Premultiplied &&
            !External->isNull())
            External->convertTo(QImage::Format_RGB32);
        return External;
    }
    return S.Bitmap ? &S.Bitmap->Image : nullptr;
}

QRect TDeviceContext::TImpl::SurfaceRect() {
    // The recording box is centred on zero and practically unbounded, so that clip operations on a
    // recording context still have a surface to combine with.
    if (Kind == TKind::Recording) return QRect(-kBig, -kBig, 2 * kBig, 2 * kBig);
    QImage* Img = Target();
    return Img ? QRect(0, 0, Img->width(), Img->height()) : QRect();
}

// This is only the bounding box of what may be painted. When the clip has several rectangles, the
// gaps between them still lie inside it; Paint cuts those out with ClipRects.
QRect TDeviceContext::TImpl::PaintBounds() {
    QRect R = SurfaceRect();
    if (S.Clip) R &= S.Clip->boundingRect();
    return R;
}

// An empty list can mean either no clip or a clip that lets nothing through, so callers must look
// at S.Clip to tell the two apart.
std::vector<QRect> TDeviceContext::TImpl::ClipRects() const {
    std::vector<QRect> V;
    if (S.Clip) V.assign(S.Clip->begin(), S.Clip->end());
    return V;
}

void TDeviceContext::TImpl::Record(const char* Name, std::initializer_list<std::int64_t> Args, std::string Text) {
    // Outside a recording context this does nothing, which lets the drawing methods call it
    // without a test. Most of them do so before checking their arguments, so rejected calls show
    // up in the list as well.
    if (Kind != TKind::Recording) return;
    Calls.push_back(TGdiCall{Name, std::vector<std::int64_t>(Args), std::move(Text)});
}

// Span-based drawing ends here, where the exact clip is applied. Callers whose spans can overlap
// normalise them first, so that an operation such as XOR meets each pixel once.
void TDeviceContext::TImpl::Paint(const TSpanList& Spans, const TPaintSource& Source, int Rop) {
    if (Spans.Empty()) return;
    QImage* Img = Target();
    if (!Img || Img->isNull()) return;
    // The null pointer in the other branch means unclipped. An empty clip must not take that
    // branch, since it has to block everything.
    if (S.Clip) {
        std::vector<QRect> Rects = ClipRects();
        PaintSpans(*Img, Spans, &Rects, Source, Rop);
    } else {
        PaintSpans(*Img, Spans, nullptr, Source, Rop);
    }
}

TPaintSource TDeviceContext::TImpl::PenSource() const {
    TPaintSource Src;
    // The pen is dereferenced without a test, so callers must first make sure that one is
    // selected.
    const TPenObj& P = *S.Pen;
    Src.Fg = ColorRefToRgb32(P.Color);
    // Only geometric pens can carry a hatch. The gaps of the hatch use the background colour and
    // mode in force at the time of drawing, not those at the time the pen was selected.
    if (P.Geometric() && P.Brush.lbStyle == BS_HATCHED) {
        Src.Hatched = true;
        Src.Hatch = int(P.Brush.lbHatch);
        Src.Bg = ColorRefToRgb32(S.BkColor);
        Src.BgOpaque = S.BkMode == OPAQUE;
        Src.Org = S.BrushOrg;
    }
    return Src;
}

std::optional<TPaintSource> TDeviceContext::TImpl::BrushSource(const TBrushObj* Brush) const {
    // An empty result means that there is nothing to paint, which is not an error: FillRect with a
    // null-style brush still reports success, and shapes then show only their outline.
    if (!Brush || Brush->Style == BS_NULL) return std::nullopt;
    TPaintSource Src;
    Src.Fg = ColorRefToRgb32(Brush->Color);
    if (Brush->Style == BS_HATCHED) {
        Src.Hatched = true;
        Src.Hatch = Brush->Hatch;
        Src.Bg = ColorRefToRgb32(S.BkColor);
        Src.BgOpaque = S.BkMode == OPAQUE;
        Src.Org = S.BrushOrg;
    }
    return Src;
}

void TDeviceContext::TImpl::ReleaseBitmapIfUnused(const std::shared_ptr<TBitmapObj>& Bitmap, TDeviceContext* Self) {
    // Stock bitmaps have no owner, and a bitmap held by another context must keep its mark, so
    // both are left alone.
    if (!Bitmap || Bitmap->Stock || Bitmap->SelectedInto != Self) return;
    if (S.Bitmap == Bitmap) return;
    // A saved state can bring the bitmap back through RestoreDC. Clearing the mark while one still
    // refers to it would let a second context select the same bitmap.
    for (const TDcState& State : Saved)
        if (State.Bitmap == Bitmap) return;
    Bitmap->SelectedInto = nullptr;
}

// ---- Drawing helpers -----------------------------------------------------------------------
namespace {
using TImpl = TDeviceContext::TImpl;

// A one-pixel solid line written straight into the image, when nothing but the surface and one
// clip rectangle clip it: a line meets each of its pixels once, so this gives the pixels of the
// span path below. False when the general path must draw it.
bool StrokeThinLine(TImpl& d, QPoint A, QPoint B, bool ExcludeLast) {
    // The result says whether the line has been dealt with, not whether pixels were written. It is
    // false for wide, dashed or hatched pens, for clips of more than one rectangle and for
    // recording contexts, while a line that falls outside the bounds returns true.
    if (d.Recording() || !d.ClipIsOneRect() || !d.S.Pen || d.S.Pen->IsNull() || d.S.Pen->PixelWidth() > 1) return false;
    const TPenObj& Pen = *d.S.Pen;
    const UINT Style = Pen.LineStyle();
    if (Style != PS_SOLID && Style != PS_INSIDEFRAME) return false;
    if (Pen.Geometric() && Pen.Brush.lbStyle == BS_HATCHED) return false;
    QImage* Img = d.Target();
    if (!Img || Img->isNull()) return true;
    const QRect Bounds = d.PaintBounds();
    const int Rop = d.S.Rop2;
    if (Bounds.isEmpty() || Rop == R2_NOP) return true;
    auto* Bits = reinterpret_cast<unsigned*>(Img->bits());
    // The stride is counted in pixels, not bytes, because Bits points to 32-bit words.
    const qsizetype Stride = Img->bytesPerLine() / qsizetype(sizeof(unsigned));
    const unsigned PenRgb = ColorRefToRgb32(Pen.Color);
    // There is no bounds test in here, so the coordinates must already be clipped. The unused
    // third parameter is the pixel index that RasterLine passes to its callback.
    auto Plot = [&](int x, int y, std::int64_t) {
        unsigned& Px = Bits[qsizetype(y) * Stride + x];
        Px = Rop == R2_COPYPEN ? PenRgb : ApplyRop2(Rop, PenRgb, Px);
    };
    // A line of no length is a single pixel, which is also its last one, so with ExcludeLast
    // nothing is drawn. LineTo to the current position therefore leaves the image unchanged.
    if (A == B) {
        if (!ExcludeLast && Bounds.contains(A)) Plot(A.x(), A.y(), 0);
        return true;
    }
    if (A.y() == B.y() || A.x() == B.x()) {
        // Along an axis the line is one run from A toward B (B itself left out when asked).
        const bool Horizontal = A.y() == B.y();
        const int Fixed = Horizontal ? A.y() : A.x();
        const int From = Horizontal ? A.x() : A.y(), To = Horizontal ? B.x() : B.y();
        int Lo = std::min(From, To), Hi = std::max(From, To);
        // Takes B off whichever end it is on. From 2 to 6 the upper end drops to 5, and from 6 to
        // 2 the lower end rises to 3. This must come before clipping, because after it the range
        // may no longer end at B.
        if (ExcludeLast) (To > From ? Hi : Lo) += To > From ? -1 : 1;
        Lo = std::max(Lo, Horizontal ? Bounds.left() : Bounds.top());
        Hi = std::min(Hi, Horizontal ? Bounds.right() : Bounds.bottom());
        if (Fixed < (Horizontal ? Bounds.top() : Bounds.left()) ||
            Fixed > (Horizontal ? Bounds.bottom() : Bounds.right()))
            return true;
        if (Horizontal) {
            unsigned* Row = Bits + qsizetype(Fixed) * Stride;
            if (Rop == R2_COPYPEN) {
                // Clipping can leave Lo above Hi when the line lies beside the bounds, and
                // std::fill must not be given a reversed range.
                if (Lo <= Hi) std::fill(Row + Lo, Row + Hi + 1, PenRgb);
            } else {
                for (int X = Lo; X <= Hi; ++X) Row[X] = ApplyRop2(Rop, PenRgb, Row[X]);
            }
        } else {
            for (int Y = Lo; Y <= Hi; ++Y) Plot(Fixed, Y, 0);
        }
        return true;
    }
    RasterLine(A.x(), A.y(), B.x(), B.y(), ExcludeLast, Bounds, Plot);
    return true;
}

// Pen pixels of a polyline given in device pixel coordinates.
void StrokePolyline(TImpl& d, const std::vector<QPointF>& Pts, bool Closed, bool ExcludeLast) {
    // Wide pens go through an outline path, and thin ones are rasterised pixel by pixel, either
    // straight into the image or by way of spans. ExcludeLast affects only the thin ones.
    if (d.Recording() || !d.S.Pen || d.S.Pen->IsNull() || Pts.empty()) return;
    const QRect Bounds = d.PaintBounds();
    if (Bounds.isEmpty()) return;
    const TPenObj& Pen = *d.S.Pen;
    if (Pen.PixelWidth() > 1) {
        QPainterPath Path(ShiftHalf(Pts[0]));
        for (std::size_t I = 1; I < Pts.size(); ++I) Path.lineTo(ShiftHalf(Pts[I]));
        if (Closed) Path.closeSubpath();
        TSpanList Spans(Bounds.adjusted(-1, -1, 1, 1) & Bounds);
        // A path without length gives the stroker no direction to widen, so the dot is drawn as a
        // disc of the pen's width about the pixel's centre.
        if (Pts.size() == 1 || (Pts.size() == 2 && Pts[0] == Pts[1])) {
            // A dot: the pen's round end on its own.
            const double R = Pen.PixelWidth() / 2.0;
            const QPointF C = ShiftHalf(Pts[0]);
            EllipseRows(C.x() - R, C.y() - R, C.x() + R, C.y() + R, Bounds).ToSpans(Spans);
        } else {
            StrokeWide(Path, Pen, Spans);
        }
        Spans.Normalize();
        d.Paint(Spans, d.PenSource(), d.S.Rop2);
        return;
    }
    // Scratch of the thread (a polyline is drawn to its end before the next one starts).
    thread_local std::vector<QPoint> QPts;
    QPts.clear();
    QPts.reserve(Pts.size() + 1);
    for (const QPointF& P : Pts) {
        // The clamp to a thousand million keeps the rounded value inside the range of int. Points
        // that round to the same pixel as their predecessor are dropped, which is common on finely
        // stepped arcs and would otherwise produce segments without length.
        QPoint Q(int(std::lround(std::clamp(P.x(), -1e9, 1e9))), int(std::lround(std::clamp(P.y(), -1e9, 1e9))));
        if (QPts.empty() || QPts.back() != Q) QPts.push_back(Q);
    }
    // Repeating the first point lets the loops below draw the closing edge like any other segment.
    if (Closed && QPts.size() > 1 && QPts.front() != QPts.back()) QPts.push_back(QPts.front());
    const std::vector<double> DashPattern = StylePattern(Pen);
    if (DashPattern.empty() && d.ClipIsOneRect() && RopIsIdempotent(d.S.Rop2) && !d.PenSource().Hatched) {
        // A solid line whose raster operation gives the same pixel when applied twice may meet
        // a pixel more than once (at the joints), so its pixels are written at once, without
        // collecting them into spans first.
        QImage* Img = d.Target();
        if (!Img || Img->isNull()) return;
        auto* Bits = reinterpret_cast<unsigned*>(Img->bits());
        const qsizetype Stride = Img->bytesPerLine() / qsizetype(sizeof(unsigned));
        const unsigned PenRgb = ColorRefToRgb32(Pen.Color);
        const int Rop = d.S.Rop2;
        auto Plot = [&](int x, int y, std::int64_t) {
            unsigned& Px = Bits[qsizetype(y) * Stride + x];
            Px = ApplyRop2(Rop, PenRgb, Px);
        };
        if (QPts.size() == 1) {
            if (!ExcludeLast && Bounds.contains(QPts[0])) Plot(QPts[0].x(), QPts[0].y(), 0);
            return;
        }
        // Each joint is left to the segment that starts there. For an open line A, B, C, the run
        // from A to B omits B, and the run from B to C includes C only when ExcludeLast is false.
        // On a closed line each segment omits its end, since the next one starts with it.
        for (std::size_t I = 0; I + 1 < QPts.size(); ++I)
            RasterLine(QPts[I].x(), QPts[I].y(), QPts[I + 1].x(), QPts[I + 1].y(),
                       Closed || ExcludeLast || I + 2 < QPts.size(), Bounds, Plot);
        return;
    }
    const bool Opaque = d.S.BkMode == OPAQUE;
    // Dashed lines, clips of several rectangles and operations such as XOR come this way. Pixels
    // are collected first so that one met by two segments can be merged before painting; XOR
    // applied twice would make it vanish again.
    TSpanList OnSpans(Bounds), OffSpans(Bounds);
    // Carries the pixel count from one segment to the next, so the dash pattern runs on around
    // corners instead of starting afresh at each point.
    std::int64_t Counter = 0;
    auto Segment = [&](QPoint a, QPoint b, bool excl) {
        Counter += RasterLine(a.x(), a.y(), b.x(), b.y(), excl, Bounds, [&](int x, int y, std::int64_t i) {
            if (DashPattern.empty() || PatternOn(DashPattern, Counter + i))
                OnSpans.AddPixel(x, y);
            else if (Opaque)
                OffSpans.AddPixel(x, y);
        });
    };
    if (QPts.size() == 1) {
        if (!ExcludeLast) OnSpans.AddPixel(QPts[0].x(), QPts[0].y());
    } else {
        for (std::size_t I = 0; I + 1 < QPts.size(); ++I)
            Segment(QPts[I], QPts[I + 1], Closed || ExcludeLast || I + 2 < QPts.size());
    }
    OnSpans.Normalize();
    // The gaps of a dashed line are painted only in OPAQUE mode. Where the line crosses itself, a
    // pixel may be a gap of one segment and drawn by another; the subtraction lets the drawn one
    // win and keeps the pixel from being painted twice.
    if (!OffSpans.Empty()) {
        OffSpans.Normalize();
        OffSpans.Subtract(OnSpans);
        TPaintSource Bg;
        Bg.Fg = ColorRefToRgb32(d.S.BkColor);
        d.Paint(OffSpans, Bg, d.S.Rop2);
    }
    d.Paint(OnSpans, d.PenSource(), d.S.Rop2);
}

// Paints a filled shape: Fill with the brush (less the pen's pixels), then Pen with the pen.
void PaintShape(TImpl& d, TSpanList& Fill, TSpanList* Pen) {
    // Both lists are changed in place. Taking the pen's pixels off the fill matters for raster
    // operations that combine with the image, as a border pixel would otherwise receive the brush
    // and then the pen.
    if (d.Recording()) return;
    Fill.Normalize();
    if (Pen) {
        Pen->Normalize();
        Fill.Subtract(*Pen);
    }
    if (auto Src = d.BrushSource(d.S.Brush.get())) d.Paint(Fill, *Src, d.S.Rop2);
    if (Pen && d.S.Pen && !d.S.Pen->IsNull()) d.Paint(*Pen, d.PenSource(), d.S.Rop2);
}

// Pens of width one or less are not wide and take the pixel-exact routes.
bool PenIsWide(const TImpl& d) { return d.S.Pen && !d.S.Pen->IsNull() && d.S.Pen->PixelWidth() > 1; }
bool PenIsNull(const TImpl& d) { return !d.S.Pen || d.S.Pen->IsNull(); }

// The centre line of a wide pen drawn around the box [L, R) x [T, B): through the centres of
// the boundary pixels, or inside the box for PS_INSIDEFRAME.
QRectF PenFrame(const TImpl& d, int L, int T, int R, int B) {
    const TPenObj& Pen = *d.S.Pen;
    // For a box from 0 to 10 and a pen of width 4, the centre line runs from 2 to 8, so the stroke
    // covers exactly 0 to 10. For other styles it runs from 0.5 to 9.5, and the stroke reaches out
    // past the box. The max calls stop a box smaller than the pen from getting a negative size.
    if (Pen.LineStyle() == PS_INSIDEFRAME) {
        const double H = Pen.PixelWidth() / 2.0;
        return QRectF(L + H, T + H, std::max(0.0, R - L - 2 * H), std::max(0.0, B - T - 2 * H));
    }
    return QRectF(L + 0.5, T + 0.5, std::max(0, R - L - 1), std::max(0, B - T - 1));
}

void FillStrokeFigures(TImpl& d, const std::vector<TPathFigure>& Figures, bool Fill, bool Stroke) {
    if (d.Recording()) return;
    const QRect Bounds = d.PaintBounds();
    if (Bounds.isEmpty()) return;
    TSpanList Spans(Bounds);
    if (Fill) {
        // Scratch of the thread: the figures' points are used up before this call returns.
        thread_local std::vector<std::vector<QPointF>> Figs;
        // The inner vectors keep their capacity between calls. Each one is assigned afresh below,
        // so no points of an earlier call remain.
        Figs.resize(Figures.size());
        for (std::size_t I = 0; I < Figures.size(); ++I)
            Figs[I].assign(Figures[I].Points.begin(), Figures[I].Points.end());
        FillPolygons(Figs, d.S.PolyFillMode, Spans);
    }
    if (!Stroke || PenIsNull(d)) {
        PaintShape(d, Spans, nullptr);
        return;
    }
    if (PenIsWide(d)) {
        // All figures go into one path and are stroked together, so that where their outlines
        // cross, the pixels are painted once.
        QPainterPath Path;
        for (const auto& F : Figures) {
            if (F.Points.empty()) continue;
            Path.moveTo(ShiftHalf(F.Points[0]));
            for (std::size_t I = 1; I < F.Points.size(); ++I) Path.lineTo(ShiftHalf(F.Points[I]));
            if (F.Closed) Path.closeSubpath();
        }
        TSpanList Pen(Bounds);
        StrokeWide(Path, *d.S.Pen, Pen);
        PaintShape(d, Spans, &Pen);
        return;
    }
    // With a thin pen the interior is painted first and the outlines go over it. An open figure
    // omits its last pixel, as LineTo does.
    if (Fill) PaintShape(d, Spans, nullptr);
    for (const auto& F : Figures) StrokePolyline(d, F.Points, F.Closed, true);
}

}  // namespace

// ---- Construction --------------------------------------------------------------------------
struct TDeviceContextFactory {
    static std::unique_ptr<TDeviceContext> Make(TDeviceContext::TKind Kind, QImage* Image) {
        auto Impl = std::make_unique<TDeviceContext::TImpl>();
        Impl->Kind = Kind;
        Impl->External = Image;
        // Each selected object is held twice: the pointer is what drawing uses, and the handle is
        // what SelectObject hands back as the previous object. The two must be changed together.
        Impl->S.Pen = LookupPen(HPEN(std::uint64_t(GetStockObject(BLACK_PEN))));
        Impl->S.PenHandle = HPEN(std::uint64_t(GetStockObject(BLACK_PEN)));
        Impl->S.Brush = LookupBrush(HBRUSH(std::uint64_t(GetStockObject(WHITE_BRUSH))));
        Impl->S.BrushHandle = HBRUSH(std::uint64_t(GetStockObject(WHITE_BRUSH)));
        Impl->S.FontHandle = HFONT(std::uint64_t(GetStockObject(SYSTEM_FONT)));
        Impl->S.Font = LookupFont(Impl->S.FontHandle);
        // Only memory contexts own a bitmap selection; the other kinds draw on the external image
        // or on nothing.
        if (Kind == TDeviceContext::TKind::Memory) {
            Impl->S.Bitmap = StockBitmap();
            Impl->S.BitmapHandle = StockBitmapHandle();
        }
        std::unique_ptr<TDeviceContext> Dc(new TDeviceContext(std::move(Impl)));
        // The handle is made last because the registration needs the address of the finished
        // context.
        Dc->Impl_->Handle = RegisterDC(Dc.get());
        return Dc;
    }
};

TDeviceContext::TDeviceContext(std::unique_ptr<TImpl> Impl) : Impl_(std::move(Impl)) {}

TDeviceContext::~TDeviceContext() {
    // The handle goes first, so it no longer leads to a context that is being torn down. Then the
    // bitmaps of the current and the saved states are released, so that other contexts may select
    // them.
    UnregisterDC(Impl_->Handle);
    auto Release = [this](const std::shared_ptr<TBitmapObj>& b) {
        if (b && !b->Stock && b->SelectedInto == this) b->SelectedInto = nullptr;
    };
    Release(Impl_->S.Bitmap);
    for (const TDcState& S : Impl_->Saved) Release(S.Bitmap);
}

std::unique_ptr<TDeviceContext> TDeviceContext::CreateMemory() {
    return TDeviceContextFactory::Make(TKind::Memory, nullptr);
}
std::unique_ptr<TDeviceContext> TDeviceContext::CreateRecording() {
    return TDeviceContextFactory::Make(TKind::Recording, nullptr);
}

namespace gui {
std::unique_ptr<TDeviceContext> CreateImageDC(QImage* Image) {
    // The context keeps only the pointer, so the image must outlive it.
    if (!Image) throw Exception("CreateImageDC: no image");
    return TDeviceContextFactory::Make(TDeviceContext::TKind::Window, Image);
}
}  // namespace gui

HDC TDeviceContext::Handle() const { return HDC(Impl_->Handle); }
TDeviceContext::TKind TDeviceContext::Kind() const { return Impl_->Kind; }
TDeviceContext* TDeviceContext::FromHandle(HDC Dc) { return LookupDC(std::uint64_t(Dc)); }
const std::vector<TGdiCall>& TDeviceContext::Calls() const { return Impl_->Calls; }
std::vector<std::string> TDeviceContext::CallTexts() const {
    std::vector<std::string> V;
    V.reserve(Impl_->Calls.size());
    for (const TGdiCall& C : Impl_->Calls) V.push_back(C.ToString());
    return V;
}
void TDeviceContext::ClearCalls() { Impl_->Calls.clear(); }

SIZE TDeviceContext::SurfaceSize() const {
    // A recording context reports a size of zero here, although SurfaceRect gives it the huge box
    // used for clipping.
    if (Impl_->Kind == TKind::Recording) return SIZE{};
    QImage* Img = Impl_->Target();
    return Img ? SIZE{Img->width(), Img->height()} : SIZE{};
}

// ---- Objects and state ---------------------------------------------------------------------
HGDIOBJ TDeviceContext::SelectObject(HGDIOBJ Object) {
    TImpl& D = *Impl_;
    auto Obj = LookupObject(std::uint64_t(Object));
    // Recorded before the handle is checked, so a failed selection is visible in the list too. On
    // failure the selection stays as it was and an empty handle is returned.
    if (D.Recording()) RecordObject(D, Object);
    if (!Obj) return HGDIOBJ{};
    switch (Obj->Kind) {
        case TObjKind::Pen: {
            HGDIOBJ Old = ToGdiObj(D.S.PenHandle);
            D.S.Pen = std::static_pointer_cast<TPenObj>(Obj);
            D.S.PenHandle = HPEN(std::uint64_t(Object));
            return Old;
        }
        case TObjKind::Brush: {
            HGDIOBJ Old = ToGdiObj(D.S.BrushHandle);
            D.S.Brush = std::static_pointer_cast<TBrushObj>(Obj);
            D.S.BrushHandle = HBRUSH(std::uint64_t(Object));
            return Old;
        }
        case TObjKind::Font: {
            HGDIOBJ Old = ToGdiObj(D.S.FontHandle);
            D.S.Font = std::static_pointer_cast<TFontObj>(Obj);
            D.S.FontHandle = HFONT(std::uint64_t(Object));
            return Old;
        }
        case TObjKind::Bitmap: {
            if (D.Kind != TKind::Memory) return HGDIOBJ{};
            auto Bmp = std::static_pointer_cast<TBitmapObj>(Obj);
            // A bitmap can be selected into only one context at a time. Selecting it again into
            // this same context is allowed, and stock bitmaps are exempt.
            if (!Bmp->Stock && Bmp->SelectedInto && Bmp->SelectedInto != this) return HGDIOBJ{};
            HGDIOBJ Old = ToGdiObj(D.S.BitmapHandle);
            auto OldBmp = D.S.Bitmap;
            D.S.Bitmap = Bmp;
            D.S.BitmapHandle = HBITMAP(std::uint64_t(Object));
            if (!Bmp->Stock) Bmp->SelectedInto = this;
            // This has to follow the assignment of the new bitmap. Earlier, the old one would
            // still count as the current one and keep its mark, so no other context could select
            // it. Selecting the same bitmap again keeps the mark, because it is still current.
            D.ReleaseBitmapIfUnused(OldBmp, this);
            return Old;
        }
        case TObjKind::Region: {
            // For a region the result is its complexity code and not a previous handle. The
            // region's value is copied into the clip, so later changes to the region object have
            // no effect on this context.
            const int Kind = RegionKind(static_cast<TRegionObj&>(*Obj).Region);
            D.S.Clip = static_cast<TRegionObj&>(*Obj).Region;
            return HGDIOBJ(std::uint64_t(Kind));
        }
        default: return HGDIOBJ{};
    }
}

int TDeviceContext::SelectClipRegion(HRGN Region, int Mode) {
    TImpl& D = *Impl_;
    D.Record("SelectClipRgn", {IsNull(Region) ? 0 : 1, Mode});
    if (IsNull(Region)) {
        // An empty handle makes sense only with RGN_COPY, where it removes the clip altogether.
        // The other modes need a region to combine.
        if (Mode != RGN_COPY) return RGN_ERROR;
        D.S.Clip.reset();
        return SIMPLEREGION;
    }
    auto R = LookupRegion(Region);
    if (!R) return RGN_ERROR;
    // Without a clip, combining starts from the whole surface, so RGN_DIFF on an unclipped context
    // leaves the surface less the region. Region coordinates are taken as device pixels, without
    // the viewport origin.
    const QRegion Current = D.S.Clip ? *D.S.Clip : QRegion(D.SurfaceRect());
    switch (Mode) {
        case RGN_COPY: D.S.Clip = R->Region; break;
        case RGN_AND: D.S.Clip = Current.intersected(R->Region); break;
        case RGN_OR: D.S.Clip = Current.united(R->Region); break;
        case RGN_XOR: D.S.Clip = Current.xored(R->Region); break;
        case RGN_DIFF: D.S.Clip = Current.subtracted(R->Region); break;
        default: return RGN_ERROR;
    }
    return RegionKind(*D.S.Clip);
}

HGDIOBJ TDeviceContext::CurrentObject(UINT Type) const {
    const TDcState& S = Impl_->S;
    switch (Type) {
        case OBJ_PEN: return ToGdiObj(S.PenHandle);
        case OBJ_BRUSH: return ToGdiObj(S.BrushHandle);
        case OBJ_FONT: return ToGdiObj(S.FontHandle);
        case OBJ_BITMAP: return ToGdiObj(S.BitmapHandle);
        default: return HGDIOBJ{};
    }
}

int TDeviceContext::SaveDC() {
    TImpl& D = *Impl_;
    D.Record("SaveDC", {});
    D.Saved.push_back(D.S);
    // The result is the 1-based level that RestoreDC accepts. The saved copy includes the bitmap,
    // which therefore stays marked as belonging to this context.
    return int(D.Saved.size());
}

BOOL TDeviceContext::RestoreDC(int Saved) {
    TImpl& D = *Impl_;
    D.Record("RestoreDC", {Saved});
    const int Levels = int(D.Saved.size());
    // Negative values count back from the newest level. With three saved states, -1 gives level 3,
    // -3 gives level 1, and -4 gives 0, which is rejected below.
    const int Level = Saved < 0 ? Levels + 1 + Saved : Saved;
    if (Saved == 0 || Level < 1 || Level > Levels) return FALSE;
    auto OldBmp = D.S.Bitmap;
    D.S = D.Saved[std::size_t(Level - 1)];
    std::vector<std::shared_ptr<TBitmapObj>> Dropped;
    // Restoring a level also discards it and all newer ones, so their bitmaps are noted before the
    // list is cut. The releases must wait until both the state and the list are final, since they
    // look in both for remaining uses.
    for (std::size_t I = std::size_t(Level - 1); I < D.Saved.size(); ++I) Dropped.push_back(D.Saved[I].Bitmap);
    D.Saved.resize(std::size_t(Level - 1));
    D.ReleaseBitmapIfUnused(OldBmp, this);
    for (auto& B : Dropped) D.ReleaseBitmapIfUnused(B, this);
    return TRUE;
}

int TDeviceContext::SetROP2(int Mode) {
    Impl_->Record("SetROP2", {Mode});
    // A value out of range leaves the mode unchanged and returns 0. Otherwise the previous mode is
    // returned, which lets callers put it back; the other mode setters work alike.
    if (Mode < R2_BLACK || Mode > R2_WHITE) return 0;
    return std::exchange(Impl_->S.Rop2, Mode);
}
int TDeviceContext::GetROP2() const { return Impl_->S.Rop2; }
COLORREF TDeviceContext::SetBkColor(COLORREF Color) {
    Impl_->Record("SetBkColor", {std::int64_t(Color)});
    // Only the three colour bytes are kept, so the value read back can differ from the one passed
    // in.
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
    // The brush origin shifts only the alignment of hatches; it does not move any coordinates.
    QPoint Old = std::exchange(Impl_->S.BrushOrg, QPoint(Org.X, Org.Y));
    return POINT{Old.x(), Old.y()};
}
POINT TDeviceContext::SetViewportOrg(POINT Org) {
    Impl_->Record("SetViewportOrgEx", {Org.X, Org.Y});
    // The current position is kept in logical units, so changing the origin moves the place where
    // the next line starts. Points already added to a path are device coordinates and stay where
    // they are.
    QPoint Old = std::exchange(Impl_->S.ViewportOrg, QPoint(Org.X, Org.Y));
    return POINT{Old.x(), Old.y()};
}
POINT TDeviceContext::GetViewportOrg() const { return POINT{Impl_->S.ViewportOrg.x(), Impl_->S.ViewportOrg.y()}; }

// ---- Clipping ------------------------------------------------------------------------------
int TDeviceContext::IntersectClipRect(const RECT& R) {
    TImpl& D = *Impl_;
    D.Record("IntersectClipRect", {R.Left, R.Top, R.Right, R.Bottom});
    const TOrdered O = Order(D.ToDevice(R.Left, R.Top), D.ToDevice(R.Right, R.Bottom));
    // QRect built from two points includes both, hence the minus one: a rectangle from 0 to 10
    // covers pixels 0 to 9.
    const QRect Box(QPoint(O.L, O.T), QPoint(O.R - 1, O.B - 1));
    const QRegion Current = D.S.Clip ? *D.S.Clip : QRegion(D.SurfaceRect());
    // An empty rectangle leaves an empty clip that blocks all drawing, not an absent one that
    // would allow it.
    D.S.Clip = Box.isEmpty() ? QRegion() : Current.intersected(Box);
    return RegionKind(*D.S.Clip);
}

int TDeviceContext::ExcludeClipRect(const RECT& R) {
    TImpl& D = *Impl_;
    D.Record("ExcludeClipRect", {R.Left, R.Top, R.Right, R.Bottom});
    const TOrdered O = Order(D.ToDevice(R.Left, R.Top), D.ToDevice(R.Right, R.Bottom));
    const QRect Box(QPoint(O.L, O.T), QPoint(O.R - 1, O.B - 1));
    const QRegion Current = D.S.Clip ? *D.S.Clip : QRegion(D.SurfaceRect());
    // Excluding an empty rectangle removes nothing, but a context that had no clip now has one
    // equal to its surface.
    D.S.Clip = Box.isEmpty() ? Current : Current.subtracted(Box);
    return RegionKind(*D.S.Clip);
}

int TDeviceContext::GetClipBox(RECT* Box) const {
    TImpl& D = *Impl_;
    if (!Box) return RGN_ERROR;
    const QRect B = D.PaintBounds();
    // The box is turned back into logical units with exclusive right and bottom edges. Device
    // pixels 0 to 9 with an origin of 5 are reported as -5 to 5.
    const QPoint O = D.S.ViewportOrg;
    *Box =
        B.isEmpty() ? RECT{} : RECT{B.left() - O.x(), B.top() - O.y(), B.right() + 1 - O.x(), B.bottom() + 1 - O.y()};
    if (B.isEmpty()) return NULLREGION;
    // The clip may reach beyond the surface, so the code is worked out from the part that lies on
    // it.
    return D.S.Clip ? RegionKind(D.S.Clip->intersected(D.SurfaceRect())) : SIMPLEREGION;
}

bool TDeviceContext::PtVisible(int X, int Y) const {
    TImpl& D = *Impl_;
    const QPoint P = D.ToDevice(X, Y);
    if (!D.SurfaceRect().contains(P)) return false;
    return !D.S.Clip || D.S.Clip->contains(P);
}

// ---- Lines ---------------------------------------------------------------------------------
POINT TDeviceContext::MoveTo(int X, int Y) {
    TImpl& D = *Impl_;
    D.Record("MoveToEx", {X, Y});
    QPoint Old = std::exchange(D.S.Pos, QPoint(X, Y));
    // While a path is open, each move starts a new figure of one device point, which later calls
    // extend.
    if (D.PathOpen) D.Path.push_back(TPathFigure{{QPointF(D.ToDevice(X, Y))}, false});
    return POINT{Old.x(), Old.y()};
}

POINT TDeviceContext::CurrentPosition() const { return POINT{Impl_->S.Pos.x(), Impl_->S.Pos.y()}; }

namespace {
// The open figure of a path that drawing calls extend (starting at the current position).
TPathFigure& OpenFigure(TImpl& d) {
    // A closed figure cannot be extended, so the first drawing call after CloseFigure begins
    // another one.
    if (d.Path.empty() || d.Path.back().Closed)
        d.Path.push_back(TPathFigure{{QPointF(d.ToDevice(d.S.Pos.x(), d.S.Pos.y()))}, false});
    return d.Path.back();
}
}  // namespace

BOOL TDeviceContext::LineTo(int X, int Y) {
    TImpl& D = *Impl_;
    D.Record("LineTo", {X, Y});
    const QPoint From = D.ToDevice(D.S.Pos.x(), D.S.Pos.y()), To = D.ToDevice(X, Y);
    D.S.Pos = QPoint(X, Y);
    if (D.PathOpen) {
        OpenFigure(D).Points.push_back(QPointF(To));
        return TRUE;
    }
    // The end pixel is left out, so a chain of LineTo calls meets each joint once. The quick route
    // is tried first, and the general one draws whatever it declines.
    if (!StrokeThinLine(D, From, To, true)) StrokePolyline(D, {QPointF(From), QPointF(To)}, false, true);
    return TRUE;
}

BOOL TDeviceContext::Polyline(const POINT* Points, int Count, bool UseCurrentPosition) {
    TImpl& D = *Impl_;
    // One point is enough when the current position supplies the start. The check comes before the
    // recording, so a rejected call leaves no entry.
    if (!Points || Count < (UseCurrentPosition ? 1 : 2)) return FALSE;
    if (D.Recording()) {
        TGdiCall C{UseCurrentPosition ? "PolylineTo" : "Polyline", {}, {}};
        for (int I = 0; I < Count; ++I) {
            // Recorded coordinates are the caller's logical ones, as a flat list of x and y,
            // without the viewport origin.
            C.Args.push_back(Points[I].X);
            C.Args.push_back(Points[I].Y);
        }
        D.Calls.push_back(std::move(C));
    }
    std::vector<QPointF> Pts;
    Pts.reserve(std::size_t(Count) + 1);
    if (UseCurrentPosition) Pts.emplace_back(D.ToDevice(D.S.Pos.x(), D.S.Pos.y()));
    for (int I = 0; I < Count; ++I) Pts.emplace_back(D.ToDevice(Points[I].X, Points[I].Y));
    // Only the variant that starts at the current position moves it, to the last point given.
    if (UseCurrentPosition) D.S.Pos = QPoint(Points[Count - 1].X, Points[Count - 1].Y);
    if (D.PathOpen) {
        if (UseCurrentPosition) {
            auto& F = OpenFigure(D);
            F.Points.insert(F.Points.end(), Pts.begin() + 1, Pts.end());
        } else {
            D.Path.push_back(TPathFigure{Pts, false});
        }
        return TRUE;
    }
    StrokePolyline(D, Pts, false, true);
    return TRUE;
}

BOOL TDeviceContext::Polygon(const POINT* Points, int Count) {
    if (!Points || Count < 2) return FALSE;
    return PolyPolygon(Points, &Count, 1);
}

BOOL TDeviceContext::PolyPolygon(const POINT* Points, const int* Counts, int Polygons) {
    TImpl& D = *Impl_;
    if (!Points || !Counts || Polygons < 1) return FALSE;
    // All counts are checked before anything is recorded or drawn, so a bad one never leaves half
    // a result.
    for (int P = 0; P < Polygons; ++P)
        if (Counts[P] < 2) return FALSE;
    // Scratch of the thread, kept between calls: most polygons are small and many.
    thread_local std::vector<TPathFigure> Figs;
    Figs.resize(std::size_t(Polygons));
    std::size_t K = 0;
    for (int P = 0; P < Polygons; ++P) {
        TPathFigure& F = Figs[std::size_t(P)];
        F.Closed = true;
        F.Points.clear();
        // K runs on across the polygons because their points lie end to end: with counts of 3 and
        // 4, the second polygon reads points 3 to 6.
        for (int I = 0; I < Counts[P]; ++I, ++K) F.Points.emplace_back(D.ToDevice(Points[K].X, Points[K].Y));
    }
    if (D.Recording()) {
        TGdiCall C{Polygons == 1 ? "Polygon" : "PolyPolygon", {}, {}};
        for (std::size_t I = 0; I < K; ++I) {
            C.Args.push_back(Points[I].X);
            C.Args.push_back(Points[I].Y);
        }
        D.Calls.push_back(std::move(C));
    }
    if (D.PathOpen) {
        // The figures are copied and not moved, so the scratch vectors keep their capacity for the
        // next call.
        D.Path.insert(D.Path.end(), Figs.begin(), Figs.end());
        return TRUE;
    }
    FillStrokeFigures(D, Figs, true, true);
    return TRUE;
}

BOOL TDeviceContext::Rectangle(int Left, int Top, int Right, int Bottom) {
    TImpl& D = *Impl_;
    D.Record("Rectangle", {Left, Top, Right, Bottom});
    const TOrdered O = Order(D.ToDevice(Left, Top), D.ToDevice(Right, Bottom));
    if (D.PathOpen) {
        D.Path.push_back(
            TPathFigure{{QPointF(O.L, O.T), QPointF(O.R, O.T), QPointF(O.R, O.B), QPointF(O.L, O.B)}, true});
        return TRUE;
    }
    if (D.Recording()) return TRUE;
    const QRect Bounds = D.PaintBounds();
    TSpanList Fill(Bounds);
    if (PenIsNull(D)) {
        // Without a pen the rectangle is one pixel narrower and lower.
        for (int Y = std::max(O.T, Bounds.top()); Y < std::min(O.B - 1, Bounds.bottom() + 1); ++Y)
            Fill.Add(Y, O.L, O.R - 1);
        PaintShape(D, Fill, nullptr);
        return TRUE;
    }
    if (O.R - O.L < 1 || O.B - O.T < 1) return TRUE;
    if (PenIsWide(D)) {
        // The whole box is filled here; PaintShape then takes away what the wide pen covers.
        for (int Y = std::max(O.T, Bounds.top()); Y < std::min(O.B, Bounds.bottom() + 1); ++Y) Fill.Add(Y, O.L, O.R);
        QPainterPath Path;
        Path.addRect(PenFrame(D, O.L, O.T, O.R, O.B));
        TSpanList Pen(Bounds);
        StrokeWide(Path, *D.S.Pen, Pen);
        PaintShape(D, Fill, &Pen);
        return TRUE;
    }
    // The interior stays one pixel inside the outline, so the two never share a pixel. For a box
    // from 0 to 10 the fill covers 1 to 8 and the outline runs along 0 and 9.
    for (int Y = std::max(O.T + 1, Bounds.top()); Y < std::min(O.B - 1, Bounds.bottom() + 1); ++Y)
        Fill.Add(Y, O.L + 1, O.R - 1);
    PaintShape(D, Fill, nullptr);
    StrokePolyline(D, {QPointF(O.L, O.T), QPointF(O.R - 1, O.T), QPointF(O.R - 1, O.B - 1), QPointF(O.L, O.B - 1)},
                   true, true);
    return TRUE;
}

namespace {
// With a thin pen, Split divides the shape's own rows into border and interior, so the outline
// fits the fill exactly. The path is read only for a wide pen, which is why callers leave it empty
// otherwise.
void ConvexShape(TImpl& d, const TConvexRows& rows, const QPainterPath& penPath) {
    const QRect Bounds = d.PaintBounds();
    TSpanList Fill(Bounds);
    if (PenIsNull(d)) {
        rows.ToSpans(Fill);
        PaintShape(d, Fill, nullptr);
    } else if (PenIsWide(d)) {
        rows.ToSpans(Fill);
        TSpanList Pen(Bounds);
        StrokeWide(penPath, *d.S.Pen, Pen);
        PaintShape(d, Fill, &Pen);
    } else {
        TSpanList Pen(Bounds);
        rows.Split(Pen, Fill);
        PaintShape(d, Fill, &Pen);
    }
}
}  // namespace

BOOL TDeviceContext::Ellipse(int Left, int Top, int Right, int Bottom) {
    TImpl& D = *Impl_;
    D.Record("Ellipse", {Left, Top, Right, Bottom});
    const TOrdered O = Order(D.ToDevice(Left, Top), D.ToDevice(Right, Bottom));
    if (D.PathOpen) {
        TPathFigure F;
        F.Closed = true;
        AppendEllipseArc(F.Points, (O.L + O.R) / 2.0, (O.T + O.B) / 2.0, (O.R - O.L) / 2.0, (O.B - O.T) / 2.0, 0,
                         2 * std::numbers::pi);
        // A full turn ends on its starting point. The duplicate is dropped, since the Closed flag
        // already supplies the last edge.
        F.Points.pop_back();
        D.Path.push_back(std::move(F));
        return TRUE;
    }
    if (D.Recording() || O.R <= O.L || O.B <= O.T) return TRUE;
    const QRect Bounds = D.PaintBounds();
    if (Bounds.isEmpty()) return TRUE;
    QPainterPath Path;
    if (PenIsWide(D)) Path.addEllipse(PenFrame(D, O.L, O.T, O.R, O.B));
    ConvexShape(D, EllipseRows(O.L, O.T, O.R, O.B, Bounds), Path);
    return TRUE;
}

BOOL TDeviceContext::RoundRect(int Left, int Top, int Right, int Bottom, int Width, int Height) {
    TImpl& D = *Impl_;
    D.Record("RoundRect", {Left, Top, Right, Bottom, Width, Height});
    const TOrdered O = Order(D.ToDevice(Left, Top), D.ToDevice(Right, Bottom));
    // Width and Height are the full axes of the corner ellipse, so they are halved; their signs
    // are ignored.
    const double Rx = std::abs(double(Width)) / 2, Ry = std::abs(double(Height)) / 2;
    if (D.PathOpen) {
        QPainterPath P;
        P.addRoundedRect(QRectF(O.L, O.T, O.R - O.L, O.B - O.T), Rx, Ry);
        for (const QPolygonF& Poly : P.toSubpathPolygons())
            D.Path.push_back(TPathFigure{std::vector<QPointF>(Poly.begin(), Poly.end()), true});
        return TRUE;
    }
    if (D.Recording() || O.R <= O.L || O.B <= O.T) return TRUE;
    const QRect Bounds = D.PaintBounds();
    if (Bounds.isEmpty()) return TRUE;
    QPainterPath Path;
    if (PenIsWide(D)) Path.addRoundedRect(PenFrame(D, O.L, O.T, O.R, O.B), Rx, Ry);
    ConvexShape(D, RoundRectRows(O.L, O.T, O.R, O.B, Rx, Ry, Bounds), Path);
    return TRUE;
}

BOOL TDeviceContext::ArcShape(TArcKind Kind, int Left, int Top, int Right, int Bottom, int XStart, int YStart, int XEnd,
                              int YEnd) {
    TImpl& D = *Impl_;
    static const char* Names[] = {"Arc", "ArcTo", "Pie", "Chord"};
    D.Record(Names[int(Kind)], {Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd});
    const TOrdered O = Order(D.ToDevice(Left, Top), D.ToDevice(Right, Bottom));
    const QPoint S = D.ToDevice(XStart, YStart), E = D.ToDevice(XEnd, YEnd);
    // Pixel-index space: the centre line through the boundary pixels' centres.
    const double Cx = (O.L + O.R - 1) / 2.0, Cy = (O.T + O.B - 1) / 2.0;
    // Measured between the outermost pixel indices: a box from 0 to 10 has pixels 0 to 9, so both
    // centre and radius are 4.5. The max keeps an empty box from getting a negative radius.
    const double Rx = std::max(0.0, (O.R - O.L - 1) / 2.0), Ry = std::max(0.0, (O.B - O.T - 1) / 2.0);
    // The start and end points only give directions from the centre and need not lie on the
    // ellipse. The y difference is negated because angles run counter-clockwise while y grows
    // downward.
    const double Ths = std::atan2(-(S.y() - Cy), S.x() - Cx);
    const double The = std::atan2(-(E.y() - Cy), E.x() - Cx);
    // On a stretched ellipse the angle of a ray differs from the parameter that sine and cosine
    // need, so both rays are converted.
    const double Ts = ParamOfRay(Ths, Rx, Ry), Te = ParamOfRay(The, Rx, Ry);
    // The sign carries the direction. From parameter 0 to pi/2, the counter-clockwise sweep is
    // pi/2, while the clockwise one is -3 pi/2, the long way round.
    double Sweep = D.S.ArcDirection == AD_COUNTERCLOCKWISE ? NormalizeTurn(Te - Ts) : -NormalizeTurn(Ts - Te);
    // Scratch of the thread: the arc's points are used up before this call returns.
    thread_local std::vector<QPointF> Pts;
    Pts.clear();
    if (Kind == TArcKind::ArcTo) Pts.emplace_back(D.ToDevice(D.S.Pos.x(), D.S.Pos.y()));
    AppendEllipseArc(Pts, Cx, Cy, Rx, Ry, Ts, Sweep);
    if (Kind == TArcKind::ArcTo) {
        // The arc's end is a device point, so the origin is taken off before it becomes the
        // logical current position.
        const QPointF End = Pts.back() - QPointF(D.S.ViewportOrg);
        D.S.Pos = QPoint(int(std::lround(End.x())), int(std::lround(End.y())));
    }
    const bool Closed = Kind == TArcKind::Pie || Kind == TArcKind::Chord;
    // Adding the centre after the arc makes the closing edges into the two radii. A chord adds
    // nothing and closes straight from end to start.
    if (Kind == TArcKind::Pie) Pts.emplace_back(Cx, Cy);
    if (D.PathOpen) {
        if (Kind == TArcKind::ArcTo) {
            auto& F = OpenFigure(D);
            F.Points.insert(F.Points.end(), Pts.begin() + 1, Pts.end());
        } else {
            D.Path.push_back(TPathFigure{Pts, Closed});
        }
        return TRUE;
    }
    if (D.Recording()) return TRUE;
    if (!Closed) {
        StrokePolyline(D, Pts, false, true);
        return TRUE;
    }
    std::vector<QPointF> Shifted;
    Shifted.reserve(Pts.size());
    for (const QPointF& P : Pts) Shifted.push_back(ShiftHalf(P));
    const QRect Bounds = D.PaintBounds();
    TSpanList Fill(Bounds);
    FillPolygons({Shifted}, ALTERNATE, Fill);
    if (PenIsNull(D)) {
        PaintShape(D, Fill, nullptr);
        return TRUE;
    }
    TSpanList Pen(Bounds);
    if (PenIsWide(D)) {
        QPainterPath Path(ShiftHalf(Pts[0]));
        for (std::size_t I = 1; I < Pts.size(); ++I) Path.lineTo(ShiftHalf(Pts[I]));
        Path.closeSubpath();
        StrokeWide(Path, *D.S.Pen, Pen);
        PaintShape(D, Fill, &Pen);
        return TRUE;
    }
    // One-pixel outline: its pixels come off the interior so that each is painted once.
    {
        std::vector<QPoint> Ip;
        for (const QPointF& P : Pts) {
            QPoint Q(int(std::lround(P.x())), int(std::lround(P.y())));
            if (Ip.empty() || Ip.back() != Q) Ip.push_back(Q);
        }
        // As in StrokePolyline, the first point is repeated to get the closing edge, and each
        // segment omits its end pixel so that joints are not collected twice.
        if (Ip.size() > 1 && Ip.front() != Ip.back()) Ip.push_back(Ip.front());
        for (std::size_t I = 0; I + 1 < Ip.size(); ++I)
            RasterLine(Ip[I].x(), Ip[I].y(), Ip[I + 1].x(), Ip[I + 1].y(), true, Bounds,
                       [&](int x, int y, std::int64_t) { Pen.AddPixel(x, y); });
        // A shape that shrinks to one pixel has no segments, so its pixel is added by hand.
        if (Ip.size() == 1) Pen.AddPixel(Ip[0].x(), Ip[0].y());
    }
    PaintShape(D, Fill, &Pen);
    return TRUE;
}

BOOL TDeviceContext::AngleArc(int X, int Y, DWORD Radius, float StartAngle, float SweepAngle) {
    TImpl& D = *Impl_;
    // Recorded arguments are integers, so angles are stored in thousandths of a degree: 22.5
    // becomes 22500.
    D.Record("AngleArc",
             {X, Y, std::int64_t(Radius), std::llround(StartAngle * 1000.0), std::llround(SweepAngle * 1000.0)});
    if (!std::isfinite(StartAngle) || !std::isfinite(SweepAngle) || Radius > (1u << 30)) return FALSE;
    const QPoint C = D.ToDevice(X, Y);
    // The sweep is limited to ten turns either way and then converted to radians.
    const double Sweep = std::clamp(double(SweepAngle), -3600.0, 3600.0) * std::numbers::pi / 180;
    const double Start = double(StartAngle) * std::numbers::pi / 180;
    std::vector<QPointF> Pts;
    Pts.emplace_back(D.ToDevice(D.S.Pos.x(), D.S.Pos.y()));
    // Without a sweep there is still a line from the current position to the start of the arc, so
    // that one point is added directly.
    if (Sweep == 0)
        Pts.emplace_back(C.x() + Radius * std::cos(Start), C.y() - Radius * std::sin(Start));
    else
        AppendEllipseArc(Pts, C.x(), C.y(), Radius, Radius, Start, Sweep);
    const QPointF End = Pts.back() - QPointF(D.S.ViewportOrg);
    D.S.Pos = QPoint(int(std::lround(End.x())), int(std::lround(End.y())));
    if (D.PathOpen) {
        auto& F = OpenFigure(D);
        F.Points.insert(F.Points.end(), Pts.begin() + 1, Pts.end());
        return TRUE;
    }
    StrokePolyline(D, Pts, false, true);
    return TRUE;
}

COLORREF TDeviceContext::SetPixel(int X, int Y, COLORREF Color) {
    TImpl& D = *Impl_;
    D.Record("SetPixel", {X, Y, std::int64_t(Color)});
    // There is no pixel to test in a recording, so the call reports success with the colour.
    if (D.Recording()) return Color & 0x00FFFFFFu;
    const QPoint P = D.ToDevice(X, Y);
    QImage* Img = D.Target();
    // CLR_INVALID is returned for points off the surface or outside the clip. The write below
    // replaces the pixel outright and does not use the current raster operation.
    if (!Img || !QRect(0, 0, Img->width(), Img->height()).contains(P)) return CLR_INVALID;
    if (D.S.Clip && !D.S.Clip->contains(P)) return CLR_INVALID;
    reinterpret_cast<unsigned*>(Img->scanLine(P.y()))[P.x()] = ColorRefToRgb32(Color);
    return Color & 0x00FFFFFFu;
}

COLORREF TDeviceContext::GetPixel(int X, int Y) const {
    TImpl& D = *Impl_;
    const QPoint P = D.ToDevice(X, Y);
    QImage* Img = D.Target();
    if (!Img || !QRect(0, 0, Img->width(), Img->height()).contains(P)) return CLR_INVALID;
    // Reading obeys the clip as well, so a clipped pixel cannot be read even though it exists in
    // the image.
    if (D.S.Clip && !D.S.Clip->contains(P)) return CLR_INVALID;
    return Rgb32ToColorRef(reinterpret_cast<const unsigned*>(Img->constScanLine(P.y()))[P.x()]);
}

// ---- Rectangles with a given brush ---------------------------------------------------------
namespace {
void RectSpans(TSpanList& Out, int L, int T, int R, int B) {
    const QRect& Bounds = Out.Bounds();
    // Only rows within the bounds are visited, so a very tall rectangle costs no more than the
    // visible part. The columns are passed on as given.
    for (int Y = std::max(T, Bounds.top()); Y < std::min(B, Bounds.bottom() + 1); ++Y) Out.Add(Y, L, R);
}
}  // namespace

int TDeviceContext::FillRect(const RECT& R, HBRUSH Brush) {
    TImpl& D = *Impl_;
    auto BrushObj = LookupBrush(Brush);
    D.Record("FillRect", {R.Left, R.Top, R.Right, R.Bottom, BrushObj ? std::int64_t(BrushObj->Color) : -1});
    if (!BrushObj) return FALSE;
    if (D.Recording()) return TRUE;
    const QPoint A = D.ToDevice(R.Left, R.Top), B = D.ToDevice(R.Right, R.Bottom);
    TSpanList Spans(D.PaintBounds());
    RectSpans(Spans, A.x(), A.y(), B.x(), B.y());
    // The selected brush and the current raster operation play no part; the given brush always
    // replaces the pixels.
    if (auto Src = D.BrushSource(BrushObj.get())) D.Paint(Spans, *Src, R2_COPYPEN);
    return TRUE;
}

int TDeviceContext::FrameRect(const RECT& R, HBRUSH Brush) {
    TImpl& D = *Impl_;
    auto BrushObj = LookupBrush(Brush);
    D.Record("FrameRect", {R.Left, R.Top, R.Right, R.Bottom, BrushObj ? std::int64_t(BrushObj->Color) : -1});
    if (!BrushObj) return FALSE;
    if (D.Recording()) return TRUE;
    const QPoint A = D.ToDevice(R.Left, R.Top), B = D.ToDevice(R.Right, R.Bottom);
    if (B.x() <= A.x() || B.y() <= A.y()) return TRUE;
    TSpanList Spans(D.PaintBounds());
    RectSpans(Spans, A.x(), A.y(), B.x(), A.y() + 1);
    RectSpans(Spans, A.x(), B.y() - 1, B.x(), B.y());
    // The two sides skip the rows already covered by the top and bottom edges. In a box one pixel
    // high, those two edges are the same row, which the normalising below merges.
    RectSpans(Spans, A.x(), A.y() + 1, A.x() + 1, B.y() - 1);
    RectSpans(Spans, B.x() - 1, A.y() + 1, B.x(), B.y() - 1);
    Spans.Normalize();
    if (auto Src = D.BrushSource(BrushObj.get())) D.Paint(Spans, *Src, R2_COPYPEN);
    return TRUE;
}

BOOL TDeviceContext::InvertRect(const RECT& R) {
    TImpl& D = *Impl_;
    D.Record("InvertRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (D.Recording()) return TRUE;
    const QPoint A = D.ToDevice(R.Left, R.Top), B = D.ToDevice(R.Right, R.Bottom);
    TSpanList Spans(D.PaintBounds());
    RectSpans(Spans, A.x(), A.y(), B.x(), B.y());
    // R2_NOT inverts the image's own pixels, so the colour in the default source does not matter.
    // A second call restores them.
    D.Paint(Spans, TPaintSource{}, R2_NOT);
    return TRUE;
}

BOOL TDeviceContext::DrawFocusRect(const RECT& R) {
    TImpl& D = *Impl_;
    D.Record("DrawFocusRect", {R.Left, R.Top, R.Right, R.Bottom});
    if (D.Recording()) return TRUE;
    const QPoint A = D.ToDevice(R.Left, R.Top), B = D.ToDevice(R.Right, R.Bottom);
    if (B.x() <= A.x() || B.y() <= A.y()) return TRUE;
    // A frame of alternate pixels XORed with the background colour; the pixels between them
    // are XORed with the text colour (black by default, so unchanged). A second call removes
    // the frame.
    TSpanList Frame(D.PaintBounds());
    RectSpans(Frame, A.x(), A.y(), B.x(), A.y() + 1);
    // In a box one pixel high the bottom edge is the top edge, so it is not added again; the right
    // side is treated the same way.
    if (B.y() - 1 > A.y()) RectSpans(Frame, A.x(), B.y() - 1, B.x(), B.y());
    RectSpans(Frame, A.x(), A.y() + 1, A.x() + 1, B.y() - 1);
    if (B.x() - 1 > A.x()) RectSpans(Frame, B.x() - 1, A.y() + 1, B.x(), B.y() - 1);
    Frame.Normalize();
    TSpanList Even(Frame.Bounds()), Odd(Frame.Bounds());
    // The pattern follows device coordinates and not the corner of the frame. On row 3, pixel 5
    // has the even sum 8 and takes the background colour, and pixel 4 has the sum 7 and takes the
    // text colour.
    for (const TSpan& S : Frame.Spans())
        for (int X = S.X0; X < S.X1; ++X) ((X + S.Y) % 2 == 0 ? Even : Odd).AddPixel(X, S.Y);
    TPaintSource Bk, Fg;
    Bk.Fg = ColorRefToRgb32(D.S.BkColor);
    Fg.Fg = ColorRefToRgb32(D.S.TextColor);
    D.Paint(Even, Bk, R2_XORPEN);
    D.Paint(Odd, Fg, R2_XORPEN);
    return TRUE;
}

BOOL TDeviceContext::DrawEdge(RECT& R, UINT Edge, UINT Flags) {
    TImpl& D = *Impl_;
    D.Record("DrawEdge", {R.Left, R.Top, R.Right, R.Bottom, Edge, Flags});
    QPoint A = D.ToDevice(R.Left, R.Top), B = D.ToDevice(R.Right, R.Bottom);
    int Lx = A.x(), Ty = A.y(), Rx = B.x(), By = B.y();
    // Takes a half-open device rectangle. It is the only part that paints, so in a recording
    // context the geometry around it still runs and BF_ADJUST gives the same rectangle.
    auto Line = [&](COLORREF c, int x0, int y0, int x1, int y1) {
        if (D.Recording()) return;
        TSpanList S(D.PaintBounds());
        RectSpans(S, x0, y0, x1, y1);
        TPaintSource Src;
        Src.Fg = ColorRefToRgb32(c);
        D.Paint(S, Src, R2_COPYPEN);
    };
    const bool Mono = Flags & BF_MONO, Flat = Flags & BF_FLAT;
    auto Ring = [&](UINT raised, UINT sunken, COLORREF rtl, COLORREF rbr, COLORREF stl, COLORREF sbr) {
        const UINT E = Edge & (raised | sunken);
        // A ring that is not asked for, or has no room, is skipped without shrinking the box. If
        // both its raised and sunken bits are set, raised wins below.
        if (!E || Rx - Lx < 1 || By - Ty < 1) return;
        COLORREF Tl = (E & raised) ? rtl : stl, Br = (E & raised) ? rbr : sbr;
        if (Mono)
            Tl = Br = GetSysColor(COLOR_WINDOWFRAME);
        else if (Flat)
            Tl = Br = GetSysColor(COLOR_BTNSHADOW);
        if (Flags & BF_LEFT) Line(Tl, Lx, Ty, Lx + 1, By);
        if (Flags & BF_TOP) Line(Tl, Lx, Ty, Rx, Ty + 1);
        // Right and bottom come after left and top, so they own the corners they share with them.
        if (Flags & BF_RIGHT) Line(Br, Rx - 1, Ty, Rx, By);
        if (Flags & BF_BOTTOM) Line(Br, Lx, By - 1, Rx, By);
        // Only the sides that were drawn move inward. With both rings and all four sides, a box of
        // 0, 0, 20, 10 ends as 2, 2, 18, 8, which is what the middle fill covers and what
        // BF_ADJUST returns.
        if (Flags & BF_LEFT) ++Lx;
        if (Flags & BF_TOP) ++Ty;
        if (Flags & BF_RIGHT) --Rx;
        if (Flags & BF_BOTTOM) --By;
    };
    Ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
         GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Ring(BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
         GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    if ((Flags & BF_MIDDLE) && Rx > Lx && By > Ty)
        Line(Mono ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE), Lx, Ty, Rx, By);
    if (Flags & BF_ADJUST) {
        const QPoint O = D.S.ViewportOrg;
        R = RECT{Lx - O.x(), Ty - O.y(), Rx - O.x(), By - O.y()};
    }
    return TRUE;
}

BOOL TDeviceContext::FillRegion(HRGN Region, HBRUSH Brush) {
    TImpl& D = *Impl_;
    auto Rgn = LookupRegion(Region);
    // An empty handle stands for the selected brush, and then the current raster operation applies
    // too; a brush given by handle simply replaces the pixels.
    auto BrushObj = Brush == HBRUSH{} ? D.S.Brush : LookupBrush(Brush);
    D.Record("FillRgn", {BrushObj ? std::int64_t(BrushObj->Color) : -1});
    if (!Rgn || !BrushObj) return FALSE;
    if (D.Recording()) return TRUE;
    TSpanList Spans(D.PaintBounds());
    for (const QRect& R : Rgn->Region) RectSpans(Spans, R.left(), R.top(), R.right() + 1, R.bottom() + 1);
    Spans.Normalize();
    if (auto Src = D.BrushSource(BrushObj.get())) D.Paint(Spans, *Src, Brush == HBRUSH{} ? D.S.Rop2 : R2_COPYPEN);
    return TRUE;
}

// ---- Paths ---------------------------------------------------------------------------------
BOOL TDeviceContext::BeginPath() {
    TImpl& D = *Impl_;
    D.Record("BeginPath", {});
    // Starting a path discards any earlier one, finished or not. From here until EndPath, the line
    // and shape calls collect figures instead of painting.
    D.Path.clear();
    D.PathOpen = true;
    D.PathClosed = false;
    return TRUE;
}

BOOL TDeviceContext::EndPath() {
    TImpl& D = *Impl_;
    D.Record("EndPath", {});
    if (!D.PathOpen) return FALSE;
    D.PathOpen = false;
    // Only a finished path can be filled, stroked or turned into a region. Each of these uses it
    // up, so PathOpen and PathClosed are never both set.
    D.PathClosed = true;
    return TRUE;
}

BOOL TDeviceContext::AbortPath() {
    TImpl& D = *Impl_;
    D.Record("AbortPath", {});
    D.Path.clear();
    D.PathOpen = D.PathClosed = false;
    return TRUE;
}

BOOL TDeviceContext::CloseFigure() {
    TImpl& D = *Impl_;
    D.Record("CloseFigure", {});
    if (!D.PathOpen || D.Path.empty()) return FALSE;
    // Only the flag is set here. The closing edge is produced when the path is stroked, and the
    // current position does not move.
    D.Path.back().Closed = true;
    return TRUE;
}

namespace {
BOOL UsePath(TImpl& d, bool Fill, bool Stroke) {
    if (!d.PathClosed) return FALSE;
    std::vector<TPathFigure> Figs = std::move(d.Path);
    // The path is taken over and the flag cleared before painting, so a second FillPath without a
    // new path returns FALSE. The clear is needed because a moved-from vector has no guaranteed
    // content.
    d.Path.clear();
    d.PathClosed = false;
    // Filling treats every figure as closed, so StrokeAndFillPath also outlines the closing edges,
    // while StrokePath leaves open figures open.
    if (Fill)
        for (auto& F : Figs) F.Closed = true;
    FillStrokeFigures(d, Figs, Fill, Stroke);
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
    TImpl& D = *Impl_;
    D.Record("PathToRegion", {});
    if (!D.PathClosed) return HRGN{};
    std::vector<std::vector<QPointF>> Figs;
    QRectF Box;
    for (const auto& F : D.Path)
        if (!F.Points.empty()) {
            Figs.push_back(F.Points);
            // Each point counts as a 1x1 box, because Qt's union ignores a rectangle without any
            // size and single points would be lost.
            for (const QPointF& P : F.Points) Box |= QRectF(P, QSizeF(1, 1));
        }
    D.Path.clear();
    D.PathClosed = false;
    // The region is limited by the path's own extent and the huge recording box, not by the
    // surface or the clip, so it can reach beyond the image.
    const QRect Ib = Box.toAlignedRect() & QRect(-kBig, -kBig, 2 * kBig, 2 * kBig);
    TSpanList Spans(Ib);
    FillPolygons(Figs, D.S.PolyFillMode, Spans);
    Spans.Normalize();
    QRegion Region;
    // Spans have an exclusive right end, so each becomes a rectangle one row high and X1 - X0
    // wide; the region joins them together.
    for (const TSpan& S : Spans.Spans()) Region += QRect(S.X0, S.Y, S.X1 - S.X0, 1);
    auto O = std::make_shared<TRegionObj>();
    O->Region = Region;
    return HRGN(RegisterObject(std::move(O)));
}

}  // namespace platform
