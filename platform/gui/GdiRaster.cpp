// Pixel machinery: span sets, scanline filling, convex shapes, wide pens and painting spans
// into an image with a raster operation.
#include <algorithm>
#include <cmath>

#include <QPainterPathStroker>

#include "platform/gui/GdiInternal.h"

namespace platform::gui {

namespace {
constexpr std::size_t SpanPoolSize = 8;
constexpr std::size_t SpanBufferKept = 1 << 16;  // larger buffers are freed, not kept
thread_local std::vector<std::vector<TSpan>> SpanPool;
}  // namespace

std::vector<TSpan> TakeSpanBuffer() {
    if (SpanPool.empty()) return {};
    std::vector<TSpan> B = std::move(SpanPool.back());
    SpanPool.pop_back();
    B.clear();
    return B;
}

void GiveSpanBuffer(std::vector<TSpan>&& Buffer) {
    if (Buffer.capacity() == 0 || Buffer.capacity() > SpanBufferKept || SpanPool.size() >= SpanPoolSize) return;
    SpanPool.push_back(std::move(Buffer));
}

void TSpanList::Add(int Y, int X0, int X1) {
    if (Y < Bounds_.top() || Y > Bounds_.bottom()) return;
    X0 = std::max(X0, Bounds_.left());
    X1 = std::min(X1, Bounds_.right() + 1);
    if (X1 <= X0) return;
    // A run that continues the last one on its row joins it (lines and arcs add pixel by
    // pixel); the set of pixels is the same.
    if (!Spans_.empty()) {
        TSpan& Last = Spans_.back();
        if (Last.Y == Y && Last.X1 == X0) {
            Last.X1 = X1;
            return;
        }
        if (Last.Y == Y && Last.X0 == X1) {
            Last.X0 = X0;
            return;
        }
    }
    Spans_.push_back(TSpan{Y, X0, X1});
}

void TSpanList::Normalize() {
    if (Spans_.size() < 2) return;
    std::sort(Spans_.begin(), Spans_.end(),
              [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
    std::size_t out = 0;
    for (std::size_t i = 1; i < Spans_.size(); ++i) {
        TSpan& last = Spans_[out];
        const TSpan& s = Spans_[i];
        if (s.Y == last.Y && s.X0 <= last.X1)
            last.X1 = std::max(last.X1, s.X1);
        else
            Spans_[++out] = s;
    }
    Spans_.resize(out + 1);
}

void TSpanList::Subtract(const TSpanList& Other) {
    if (Other.Spans_.empty() || Spans_.empty()) return;
    std::vector<TSpan> result;
    result.reserve(Spans_.size());
    std::size_t j = 0;
    const auto& o = Other.Spans_;
    for (const TSpan& s : Spans_) {
        while (j < o.size() && (o[j].Y < s.Y || (o[j].Y == s.Y && o[j].X1 <= s.X0))) ++j;
        int x = s.X0;
        std::size_t k = j;
        while (k < o.size() && o[k].Y == s.Y && o[k].X0 < s.X1) {
            if (o[k].X0 > x) result.push_back(TSpan{s.Y, x, o[k].X0});
            x = std::max(x, o[k].X1);
            ++k;
        }
        if (x < s.X1) result.push_back(TSpan{s.Y, x, s.X1});
    }
    Spans_ = std::move(result);
}

void TSpanList::Append(const TSpanList& Other) {
    for (const TSpan& s : Other.Spans_) Add(s.Y, s.X0, s.X1);
}

void PaintSpans(QImage& Image, const TSpanList& Spans, const std::vector<QRect>* Clip, const TPaintSource& Source,
                int Rop) {
    const int w = Image.width(), h = Image.height();
    if (w <= 0 || h <= 0 || Rop == R2_NOP) return;
    // The image is detached once here, not once per run.
    auto* bits = reinterpret_cast<unsigned*>(Image.bits());
    const qsizetype stride = Image.bytesPerLine() / qsizetype(sizeof(unsigned));
    auto paintRun = [&](int y, int x0, int x1) {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, w);
        if (y < 0 || y >= h || x1 <= x0) return;
        unsigned* row = bits + qsizetype(y) * stride;
        if (!Source.Hatched) {
            const unsigned p = Source.Fg;
            if (Rop == R2_COPYPEN) {
                std::fill(row + x0, row + x1, p);
            } else {
                for (int x = x0; x < x1; ++x) row[x] = ApplyRop2(Rop, p, row[x]);
            }
            return;
        }
        for (int x = x0; x < x1; ++x) {
            const bool on = HatchBit(Source.Hatch, x - Source.Org.x(), y - Source.Org.y());
            if (!on && !Source.BgOpaque) continue;
            row[x] = ApplyRop2(Rop, on ? Source.Fg : Source.Bg, row[x]);
        }
    };
    for (const TSpan& s : Spans.Spans()) {
        if (!Clip) {
            paintRun(s.Y, s.X0, s.X1);
            continue;
        }
        for (const QRect& r : *Clip) {
            if (r.top() > s.Y) break;
            if (r.bottom() < s.Y) continue;
            paintRun(s.Y, std::max(s.X0, r.left()), std::min(s.X1, r.right() + 1));
        }
    }
}

namespace {
struct TEdge {
    double X0, Y0, X1, Y1;
    int Dir;
    int FirstRow, LastRow;  // rows whose centre the edge crosses
};
}  // namespace

void FillPolygons(const std::vector<std::vector<QPointF>>& Figures, int FillMode, TSpanList& Out) {
    const QRect& b = Out.Bounds();
    if (b.isEmpty()) return;
    // Scratch of the thread, kept between calls: most polygons are small and many.
    struct TScratch {
        std::vector<TEdge> Edges;
        std::vector<const TEdge*> Active;
        std::vector<std::pair<double, int>> Xs;
    };
    thread_local TScratch Scratch;
    auto& edges = Scratch.Edges;
    auto& active = Scratch.Active;
    auto& xs = Scratch.Xs;
    edges.clear();
    active.clear();
    xs.clear();
    for (const auto& fig : Figures) {
        const std::size_t n = fig.size();
        if (n < 2) continue;
        for (std::size_t i = 0; i < n; ++i) {
            QPointF p = fig[i], q = fig[(i + 1) % n];
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(q.x()) || !std::isfinite(q.y()))
                return;
            if (p.y() == q.y()) continue;
            int dir = 1;
            if (p.y() > q.y()) {
                std::swap(p, q);
                dir = -1;
            }
            // Rows y with p.y <= y + 0.5 < q.y.
            double first = std::ceil(p.y() - 0.5), last = std::ceil(q.y() - 0.5) - 1;
            first = std::max(first, double(b.top()));
            last = std::min(last, double(b.bottom()));
            if (last < first) continue;
            edges.push_back(TEdge{p.x(), p.y(), q.x(), q.y(), dir, int(first), int(last)});
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& c) { return a.FirstRow < c.FirstRow; });
    std::size_t next = 0;
    int y = edges.front().FirstRow;
    const double xmin = b.left() - 1.0, xmax = b.right() + 2.0;
    while (true) {
        if (active.empty()) {
            if (next >= edges.size()) break;
            y = std::max(y, edges[next].FirstRow);
        }
        while (next < edges.size() && edges[next].FirstRow <= y) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const TEdge* e) { return e->LastRow < y; }),
                     active.end());
        if (active.empty()) {
            if (next >= edges.size()) break;
            continue;
        }
        const double yc = y + 0.5;
        xs.clear();
        for (const TEdge* e : active) {
            double x = e->X0 + (yc - e->Y0) * (e->X1 - e->X0) / (e->Y1 - e->Y0);
            xs.emplace_back(std::clamp(x, xmin, xmax), e->Dir);
        }
        std::sort(xs.begin(), xs.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += FillMode == WINDING ? xs[i].second : 1;
            const bool inside = FillMode == WINDING ? winding != 0 : (winding & 1) != 0;
            if (!inside) continue;
            // Pixels whose centre lies in [xa, xb).
            const int x0 = int(std::ceil(xs[i].first - 0.5));
            const int x1 = int(std::ceil(xs[i + 1].first - 0.5));
            Out.Add(y, x0, x1);
        }
        ++y;
        if (y > b.bottom()) break;
    }
}

void TConvexRows::ToSpans(TSpanList& Out) const {
    for (std::size_t i = 0; i < Left.size(); ++i) Out.Add(Top + int(i), Left[i], Right[i]);
}

void TConvexRows::Split(TSpanList& Boundary, TSpanList& Interior) const {
    const std::size_t n = Left.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int y = Top + int(i);
        const int l = Left[i], r = Right[i];
        if (r <= l) continue;
        int il = l + 1, ir = r - 1;  // interior needs both horizontal neighbours inside
        if (i == 0 || i + 1 == n) {
            ir = il;  // first and last rows are all boundary
        } else {
            il = std::max({il, Left[i - 1], Left[i + 1]});
            ir = std::min({ir, Right[i - 1], Right[i + 1]});
        }
        if (ir <= il) {
            Boundary.Add(y, l, r);
            continue;
        }
        Boundary.Add(y, l, il);
        Interior.Add(y, il, ir);
        Boundary.Add(y, ir, r);
    }
}

TConvexRows EllipseRows(double L, double T, double R, double B, const QRect& Bounds) {
    TConvexRows rows;
    const double cx = (L + R) / 2, cy = (T + B) / 2, a = (R - L) / 2, b = (B - T) / 2;
    if (a <= 0 || b <= 0) return rows;
    const int top = std::max(int(std::ceil(T - 0.5)), Bounds.top());
    const int bottom = std::min(int(std::ceil(B - 0.5)) - 1, Bounds.bottom());
    if (bottom < top) return rows;
    rows.Top = top;
    rows.Left.reserve(std::size_t(bottom - top + 1));
    rows.Right.reserve(std::size_t(bottom - top + 1));
    for (int y = top; y <= bottom; ++y) {
        const double dy = (y + 0.5 - cy) / b;
        const double k = 1 - dy * dy;
        if (k < 0) {
            rows.Left.push_back(0);
            rows.Right.push_back(0);
            continue;
        }
        const double half = a * std::sqrt(k);
        const double l = std::ceil(cx - half - 0.5), r = std::floor(cx + half - 0.5) + 1;
        rows.Left.push_back(int(std::clamp(l, Bounds.left() - 1.0, Bounds.right() + 2.0)));
        rows.Right.push_back(int(std::clamp(r, Bounds.left() - 1.0, Bounds.right() + 2.0)));
    }
    return rows;
}

TConvexRows RoundRectRows(double L, double T, double R, double B, double Rx, double Ry, const QRect& Bounds) {
    TConvexRows rows;
    if (R <= L || B <= T) return rows;
    Rx = std::clamp(Rx, 0.0, (R - L) / 2);
    Ry = std::clamp(Ry, 0.0, (B - T) / 2);
    const int top = std::max(int(std::ceil(T - 0.5)), Bounds.top());
    const int bottom = std::min(int(std::ceil(B - 0.5)) - 1, Bounds.bottom());
    if (bottom < top) return rows;
    rows.Top = top;
    for (int y = top; y <= bottom; ++y) {
        const double yc = y + 0.5;
        double inset = 0;
        if (Rx > 0 && Ry > 0) {
            double d = 0;
            if (yc < T + Ry)
                d = (T + Ry - yc) / Ry;
            else if (yc > B - Ry)
                d = (yc - (B - Ry)) / Ry;
            if (d > 0) inset = Rx - Rx * std::sqrt(std::max(0.0, 1 - d * d));
        }
        const double l = std::ceil(L + inset - 0.5), r = std::floor(R - inset - 0.5) + 1;
        rows.Left.push_back(int(std::clamp(l, Bounds.left() - 1.0, Bounds.right() + 2.0)));
        rows.Right.push_back(int(std::clamp(r, Bounds.left() - 1.0, Bounds.right() + 2.0)));
    }
    return rows;
}

void StrokeWide(const QPainterPath& CentreLine, const TPenObj& Pen, TSpanList& Out) {
    QPainterPathStroker stroker;
    stroker.setWidth(Pen.PixelWidth());
    switch (Pen.Style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: stroker.setCapStyle(Qt::SquareCap); break;
        case PS_ENDCAP_FLAT: stroker.setCapStyle(Qt::FlatCap); break;
        default: stroker.setCapStyle(Qt::RoundCap); break;
    }
    switch (Pen.Style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: stroker.setJoinStyle(Qt::BevelJoin); break;
        case PS_JOIN_MITER: stroker.setJoinStyle(Qt::MiterJoin); break;
        default: stroker.setJoinStyle(Qt::RoundJoin); break;
    }
    const QPainterPath outline = stroker.createStroke(CentreLine);
    std::vector<std::vector<QPointF>> figures;
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
        figures.emplace_back(poly.begin(), poly.end());
    }
    FillPolygons(figures, WINDING, Out);
}

}  // namespace platform::gui
