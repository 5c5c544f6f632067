// Pixel machinery: span sets, scanline filling, convex shapes, wide pens and painting spans
// into an image with a raster operation.
#include "platform/gui/GdiInternal.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace platform::gui {

namespace {
constexpr std::size_t SpanPoolSize = 8;
// Counted in spans of capacity, not in bytes.
constexpr std::size_t SpanBufferKept = 1 << 16;  // larger buffers are freed, not kept
// One pool per thread, so taking and giving need no lock. A buffer given back on another thread
// joins that thread's pool.
thread_local std::vector<std::vector<TSpan>> SpanPool;
}  // namespace

// Returns an empty vector that keeps the capacity of its earlier use, or a fresh one when the pool
// has none.
std::vector<TSpan> TakeSpanBuffer() {
    if (SpanPool.empty()) return {};
    std::vector<TSpan> B = std::move(SpanPool.back());
    SpanPool.pop_back();
    B.clear();
    return B;
}

// A refused buffer is not moved from: it stays with the caller and is freed when the caller's
// vector goes. Buffers without capacity are refused because keeping them would save no allocation.
void GiveSpanBuffer(std::vector<TSpan>&& Buffer) {
    if (Buffer.capacity() == 0 || Buffer.capacity() > SpanBufferKept || SpanPool.size() >= SpanPoolSize) return;
    SpanPool.push_back(std::move(Buffer));
}

// Spans are half-open, X0 included and X1 not, while the bounds are an inclusive QRect, hence the
// + 1. With columns 0 to 9, a run from -3 to 15 is stored as 0 to 10. Empty runs are dropped.
void TSpanList::Add(int Y, int X0, int X1) {
    if (Y < Bounds_.top() || Y > Bounds_.bottom()) return;
    X0 = std::max(X0, Bounds_.left());
    X1 = std::min(X1, Bounds_.right() + 1);
    if (X1 <= X0) return;
    // A run that continues the last one on its row joins it (lines and arcs add pixel by
    // pixel); the set of pixels is the same.
    if (!Spans_.empty()) {
        TSpan& Last = Spans_.back();
        // Only the last span is considered, and only when the two touch exactly. Overlapping or
        // unordered runs stay separate until Normalize.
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

// Sorts by row and column, then merges runs that overlap or touch: 0 to 4, 2 to 6 and 6 to 9 on
// one row become 0 to 9. Out is the last finished span and stays behind I, so the merge can work
// in place without overwriting unread spans.
void TSpanList::Normalize() {
    if (Spans_.size() < 2) return;
    std::sort(Spans_.begin(), Spans_.end(),
              [](const TSpan& a, const TSpan& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
    std::size_t Out = 0;
    for (std::size_t I = 1; I < Spans_.size(); ++I) {
        TSpan& Last = Spans_[Out];
        const TSpan& S = Spans_[I];
        if (S.Y == Last.Y && S.X0 <= Last.X1)
            Last.X1 = std::max(Last.X1, S.X1);
        else
            Spans_[++Out] = S;
    }
    Spans_.resize(Out + 1);
}

// Both lists must be in the order Normalize leaves, because J moves only forward. Taking 2 to 4
// and 6 to 12 from a run of 0 to 10 leaves 0 to 2 and 4 to 6.
void TSpanList::Subtract(const TSpanList& Other) {
    if (Other.Spans_.empty() || Spans_.empty()) return;
    std::vector<TSpan> Result;
    Result.reserve(Spans_.size());
    std::size_t J = 0;
    const auto& O = Other.Spans_;
    for (const TSpan& S : Spans_) {
        while (J < O.size() && (O[J].Y < S.Y || (O[J].Y == S.Y && O[J].X1 <= S.X0))) ++J;
        int X = S.X0;
        // K looks ahead while J stays put, since one span of Other can reach into several spans of
        // this list.
        std::size_t K = J;
        while (K < O.size() && O[K].Y == S.Y && O[K].X0 < S.X1) {
            if (O[K].X0 > X) Result.push_back(TSpan{S.Y, X, O[K].X0});
            X = std::max(X, O[K].X1);
            ++K;
        }
        if (X < S.X1) Result.push_back(TSpan{S.Y, X, S.X1});
    }
    Spans_ = std::move(Result);
}

// Goes through Add, so the runs are cut to this list's bounds. The result may be out of order and
// needs Normalize before Subtract.
void TSpanList::Append(const TSpanList& Other) {
    for (const TSpan& S : Other.Spans_) Add(S.Y, S.X0, S.X1);
}

// Spans should not overlap when the raster operation depends on the destination: with an XOR, a
// pixel covered twice would return to its old value. A null Clip means the image edges are the
// only limit.
void PaintSpans(QImage& Image, const TSpanList& Spans, const std::vector<QRect>* Clip, const TPaintSource& Source,
                int Rop) {
    const int W = Image.width(), H = Image.height();
    if (W <= 0 || H <= 0 || Rop == R2_NOP) return;
    // The image is detached once here, not once per run.
    auto* Bits = reinterpret_cast<unsigned*>(Image.bits());
    // Counted in 32-bit pixels, as Bits is: a row of 400 bytes gives a stride of 100.
    const qsizetype Stride = Image.bytesPerLine() / qsizetype(sizeof(unsigned));
    auto PaintRun = [&](int y, int x0, int x1) {
        // Spans were cut to the bounds of their list, which need not match the image, so this
        // check is what keeps the writes inside the pixel buffer.
        x0 = std::max(x0, 0);
        x1 = std::min(x1, W);
        if (y < 0 || y >= H || x1 <= x0) return;
        unsigned* Row = Bits + qsizetype(y) * Stride;
        if (!Source.Hatched) {
            const unsigned P = Source.Fg;
            if (Rop == R2_COPYPEN) {
                std::fill(Row + x0, Row + x1, P);
            } else {
                for (int X = x0; X < x1; ++X) Row[X] = ApplyRop2(Rop, P, Row[X]);
            }
            return;
        }
        for (int X = x0; X < x1; ++X) {
            // The pattern is anchored at the source origin and not at the shape, so shapes painted
            // with the same origin have hatches that line up.
            const bool On = HatchBit(Source.Hatch, X - Source.Org.x(), y - Source.Org.y());
            // With a transparent background the gaps between hatch lines leave the destination as
            // it is.
            if (!On && !Source.BgOpaque) continue;
            Row[X] = ApplyRop2(Rop, On ? Source.Fg : Source.Bg, Row[X]);
        }
    };
    for (const TSpan& S : Spans.Spans()) {
        if (!Clip) {
            PaintRun(S.Y, S.X0, S.X1);
            continue;
        }
        for (const QRect& R : *Clip) {
            // Leaving the loop here relies on the clip rectangles being sorted by their top edge.
            if (R.top() > S.Y) break;
            if (R.bottom() < S.Y) continue;
            PaintRun(S.Y, std::max(S.X0, R.left()), std::min(S.X1, R.right() + 1));
        }
    }
}

namespace {
// A polygon side stored with its upper end first, so Y0 is less than Y1. Dir remembers the
// original direction, 1 for down and -1 for up. The row range is cut to the bounds, but the end
// points are not, so the slope stays exact.
struct TEdge {
    double X0, Y0, X1, Y1;
    int Dir;
    int FirstRow, LastRow;  // rows whose centre the edge crosses
};
}  // namespace

namespace {
// A figure of four corners whose sides run along the axes: its pixels are the rows and columns
// whose centres lie inside, which is what the scanline walk below finds for it.
bool FillAxisRectangle(const std::vector<QPointF>& Fig, TSpanList& Out) {
    // False hands the figure back to the scanline walk; true means it is dealt with, even if no
    // pixel was added. The fill mode doesn't matter here, as a simple rectangle fills the same
    // under both rules.
    if (Fig.size() != 4) return false;
    const QPointF &A = Fig[0], &B = Fig[1], &C = Fig[2], &D = Fig[3];
    // The comparisons are exact: a rectangle turned even slightly takes the general path. The two
    // tests cover a first side that is horizontal or vertical.
    const bool Along = A.y() == B.y() && B.x() == C.x() && C.y() == D.y() && D.x() == A.x();
    const bool Across = A.x() == B.x() && B.y() == C.y() && C.x() == D.x() && D.y() == A.y();
    if (!Along && !Across) return false;
    for (const QPointF& P : Fig)
        if (!std::isfinite(P.x()) || !std::isfinite(P.y())) return true;  // as the walk: nothing
    const QRect& Bounds = Out.Bounds();
    const double Top = std::min(A.y(), C.y()), Bottom = std::max(A.y(), C.y());
    // Clamping just beyond the bounds keeps huge coordinates within the range of int, and Add
    // still trims the run to the real edge.
    const double Xmin = Bounds.left() - 1.0, Xmax = Bounds.right() + 2.0;
    const double Left = std::clamp(std::min(A.x(), C.x()), Xmin, Xmax);
    const double Right = std::clamp(std::max(A.x(), C.x()), Xmin, Xmax);
    // A row belongs if its centre is at or below the top and above the bottom. From 1.5 to 4.5
    // that gives rows 1 to 3: centre 1.5 counts and centre 4.5 doesn't.
    const double First = std::max(std::ceil(Top - 0.5), double(Bounds.top()));
    const double Last = std::min(std::ceil(Bottom - 0.5) - 1, double(Bounds.bottom()));
    const int X0 = int(std::ceil(Left - 0.5)), X1 = int(std::ceil(Right - 0.5));
    for (int Y = int(First); Y <= int(Last) && Last >= First; ++Y) Out.Add(Y, X0, X1);
    return true;
}
}  // namespace

// Moves down row by row, keeps the edges that cross the current row's centre in Active, and turns
// neighbouring crossings into runs. All figures are filled together, so one inside another can cut
// a hole. Out is added to, not cleared.
void FillPolygons(const std::vector<std::vector<QPointF>>& Figures, int FillMode, TSpanList& Out) {
    const QRect& B = Out.Bounds();
    if (B.isEmpty()) return;
    if (Figures.size() == 1 && FillAxisRectangle(Figures[0], Out)) return;
    // Scratch of the thread, kept between calls: most polygons are small and many.
    struct TScratch {
        std::vector<TEdge> Edges;
        std::vector<const TEdge*> Active;
        std::vector<std::pair<double, int>> Xs;
    };
    thread_local TScratch Scratch;
    auto& Edges = Scratch.Edges;
    auto& Active = Scratch.Active;
    auto& Xs = Scratch.Xs;
    // Clearing keeps the capacity but removes the last call's edges; Active in particular would
    // still point at them.
    Edges.clear();
    Active.clear();
    Xs.clear();
    for (const auto& Fig : Figures) {
        const std::size_t N = Fig.size();
        if (N < 2) continue;
        for (std::size_t I = 0; I < N; ++I) {
            // The modulo joins the last point to the first, so figures need not be closed
            // explicitly.
            QPointF P = Fig[I], Q = Fig[(I + 1) % N];
            if (!std::isfinite(P.x()) || !std::isfinite(P.y()) || !std::isfinite(Q.x()) || !std::isfinite(Q.y()))
                return;
            // A horizontal side crosses no row centre, and it would divide by zero where the
            // crossing is computed.
            if (P.y() == Q.y()) continue;
            int Dir = 1;
            if (P.y() > Q.y()) {
                std::swap(P, Q);
                Dir = -1;
            }
            // Rows y with p.y <= y + 0.5 < q.y.
            double First = std::ceil(P.y() - 0.5), Last = std::ceil(Q.y() - 0.5) - 1;
            // The half-open row rule counts a shared corner once: a corner at y 2.5 ends the upper
            // edge at row 1 and starts the lower one at row 2.
            First = std::max(First, double(B.top()));
            Last = std::min(Last, double(B.bottom()));
            if (Last < First) continue;
            Edges.push_back(TEdge{P.x(), P.y(), Q.x(), Q.y(), Dir, int(First), int(Last)});
        }
    }
    if (Edges.empty()) return;
    // Sorted by first row so that Next can move straight through. Edges must not change after
    // this, because Active holds pointers into it.
    std::sort(Edges.begin(), Edges.end(), [](const TEdge& a, const TEdge& c) { return a.FirstRow < c.FirstRow; });
    std::size_t Next = 0;
    int Y = Edges.front().FirstRow;
    const double Xmin = B.left() - 1.0, Xmax = B.right() + 2.0;
    while (true) {
        if (Active.empty()) {
            if (Next >= Edges.size()) break;
            // Skips the empty rows between figures that lie apart vertically.
            Y = std::max(Y, Edges[Next].FirstRow);
        }
        while (Next < Edges.size() && Edges[Next].FirstRow <= Y) Active.push_back(&Edges[Next++]);
        Active.erase(std::remove_if(Active.begin(), Active.end(), [Y](const TEdge* e) { return e->LastRow < Y; }),
                     Active.end());
        if (Active.empty()) {
            if (Next >= Edges.size()) break;
            continue;
        }
        const double Yc = Y + 0.5;
        Xs.clear();
        for (const TEdge* E : Active) {
            double X = E->X0 + (Yc - E->Y0) * (E->X1 - E->X0) / (E->Y1 - E->Y0);
            // Clamped to just outside the bounds, which keeps the conversion to int in range
            // without altering visible pixels.
            Xs.emplace_back(std::clamp(X, Xmin, Xmax), E->Dir);
        }
        std::sort(Xs.begin(), Xs.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
        int Winding = 0;
        for (std::size_t I = 0; I + 1 < Xs.size(); ++I) {
            // Take crossings at 0, 2, 6 and 8 from two nested squares of the same direction.
            // WINDING counts 1, 2, 1 and fills everything from 0 to 8; the other mode goes by odd
            // and even and leaves 2 to 6 open.
            Winding += FillMode == WINDING ? Xs[I].second : 1;
            const bool Inside = FillMode == WINDING ? Winding != 0 : (Winding & 1) != 0;
            if (!Inside) continue;
            // Pixels whose centre lies in [xa, xb).
            const int X0 = int(std::ceil(Xs[I].first - 0.5));
            const int X1 = int(std::ceil(Xs[I + 1].first - 0.5));
            Out.Add(Y, X0, X1);
        }
        ++Y;
        if (Y > B.bottom()) break;
    }
}

void TConvexRows::ToSpans(TSpanList& Out) const {
    for (std::size_t I = 0; I < Left.size(); ++I) Out.Add(Top + int(I), Left[I], Right[I]);
}

// Puts each pixel into exactly one of the two lists. A pixel is interior when its left, right,
// upper and lower neighbours all belong to the shape.
void TConvexRows::Split(TSpanList& Boundary, TSpanList& Interior) const {
    const std::size_t N = Left.size();
    for (std::size_t I = 0; I < N; ++I) {
        const int Y = Top + int(I);
        const int L = Left[I], R = Right[I];
        if (R <= L) continue;
        int Il = L + 1, Ir = R - 1;  // interior needs both horizontal neighbours inside
        if (I == 0 || I + 1 == N) {
            // Making the interior range empty sends the whole row to the boundary below.
            Ir = Il;  // first and last rows are all boundary
        } else {
            // For a row of 0 to 8 with 2 to 6 above and 0 to 8 below, the interior is 2 to 6, and
            // 0 to 2 and 6 to 8 are boundary.
            Il = std::max({Il, Left[I - 1], Left[I + 1]});
            Ir = std::min({Ir, Right[I - 1], Right[I + 1]});
        }
        if (Ir <= Il) {
            Boundary.Add(Y, L, R);
            continue;
        }
        Boundary.Add(Y, L, Il);
        Interior.Add(Y, Il, Ir);
        Boundary.Add(Y, Ir, R);
    }
}

TConvexRows EllipseRows(double L, double T, double R, double B, const QRect& Bounds) {
    TConvexRows Rows;
    const double Cx = (L + R) / 2, Cy = (T + B) / 2, SemiX = (R - L) / 2, SemiY = (B - T) / 2;
    if (SemiX <= 0 || SemiY <= 0) return Rows;
    const int Top = std::max(int(std::ceil(T - 0.5)), Bounds.top());
    const int Bottom = std::min(int(std::ceil(B - 0.5)) - 1, Bounds.bottom());
    if (Bottom < Top) return Rows;
    Rows.Top = Top;
    Rows.Left.reserve(std::size_t(Bottom - Top + 1));
    Rows.Right.reserve(std::size_t(Bottom - Top + 1));
    for (int Y = Top; Y <= Bottom; ++Y) {
        const double Dy = (Y + 0.5 - Cy) / SemiY;
        const double K = 1 - Dy * Dy;
        if (K < 0) {
            // An empty run is stored rather than skipped, so that the index still matches the row
            // number.
            Rows.Left.push_back(0);
            Rows.Right.push_back(0);
            continue;
        }
        const double Half = SemiX * std::sqrt(K);
        // Unlike in FillPolygons, a centre exactly on the right edge is included, which treats the
        // left and right sides alike: a right edge at 3.5 gives an end of 4, so pixel 3 is in.
        const double Left = std::ceil(Cx - Half - 0.5), Right = std::floor(Cx + Half - 0.5) + 1;
        Rows.Left.push_back(int(std::clamp(Left, Bounds.left() - 1.0, Bounds.right() + 2.0)));
        Rows.Right.push_back(int(std::clamp(Right, Bounds.left() - 1.0, Bounds.right() + 2.0)));
    }
    return Rows;
}

TConvexRows RoundRectRows(double L, double T, double R, double B, double Rx, double Ry, const QRect& Bounds) {
    TConvexRows Rows;
    if (R <= L || B <= T) return Rows;
    // Radii are limited to half the size, so opposite corners cannot overlap. If either is zero,
    // no row is inset and the shape is a plain rectangle.
    Rx = std::clamp(Rx, 0.0, (R - L) / 2);
    Ry = std::clamp(Ry, 0.0, (B - T) / 2);
    const int Top = std::max(int(std::ceil(T - 0.5)), Bounds.top());
    const int Bottom = std::min(int(std::ceil(B - 0.5)) - 1, Bounds.bottom());
    if (Bottom < Top) return Rows;
    Rows.Top = Top;
    for (int Y = Top; Y <= Bottom; ++Y) {
        const double Yc = Y + 0.5;
        double Inset = 0;
        if (Rx > 0 && Ry > 0) {
            double D = 0;
            if (Yc < T + Ry)
                D = (T + Ry - Yc) / Ry;
            else if (Yc > B - Ry)
                D = (Yc - (B - Ry)) / Ry;
            // D is how far the row centre lies into the corner, as a fraction of Ry. With both
            // radii 4, the first row of a shape starting at 0 has D 0.875 and an inset of about
            // 2.06, so it starts at pixel 2. The max guards the root against rounding below zero.
            if (D > 0) Inset = Rx - Rx * std::sqrt(std::max(0.0, 1 - D * D));
        }
        const double Left = std::ceil(L + Inset - 0.5), Right = std::floor(R - Inset - 0.5) + 1;
        Rows.Left.push_back(int(std::clamp(Left, Bounds.left() - 1.0, Bounds.right() + 2.0)));
        Rows.Right.push_back(int(std::clamp(Right, Bounds.left() - 1.0, Bounds.right() + 2.0)));
    }
    return Rows;
}

// Lets Qt build the outline of the thick line, flattens it to polygons and fills those. Only
// width, end cap and join are taken from the pen; the dash style isn't looked at.
void StrokeWide(const QPainterPath& CentreLine, const TPenObj& Pen, TSpanList& Out) {
    QPainterPathStroker Stroker;
    Stroker.setWidth(Pen.PixelWidth());
    switch (Pen.Style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: Stroker.setCapStyle(Qt::SquareCap); break;
        case PS_ENDCAP_FLAT: Stroker.setCapStyle(Qt::FlatCap); break;
        // The default also serves wide pens from CreatePen, which set no cap or join bits and so
        // come out round.
        default: Stroker.setCapStyle(Qt::RoundCap); break;
    }
    switch (Pen.Style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: Stroker.setJoinStyle(Qt::BevelJoin); break;
        case PS_JOIN_MITER: Stroker.setJoinStyle(Qt::MiterJoin); break;
        default: Stroker.setJoinStyle(Qt::RoundJoin); break;
    }
    const QPainterPath Outline = Stroker.createStroke(CentreLine);
    std::vector<std::vector<QPointF>> Figures;
    for (const QPolygonF& Poly : Outline.toSubpathPolygons()) {
        Figures.emplace_back(Poly.begin(), Poly.end());
    }
    // WINDING matters because the outline can overlap itself where a line crosses its own path;
    // filling by odd and even would leave holes there.
    FillPolygons(Figures, WINDING, Out);
}

}  // namespace platform::gui
