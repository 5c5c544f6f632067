#include "editing/PolygonOutline.h"

#include "geometry/plane/BaseGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace {

TPolySegment& At(TPolySegmentArray& S, Integer I) { return S[static_cast<std::size_t>(I)]; }
const TPolySegment& At(const TPolySegmentArray& S, Integer I) { return S[static_cast<std::size_t>(I)]; }

// Records From to Count move up by one; false when the outline is full.
bool OpenGap(TPolySegmentArray& S, Integer& Count, Integer From) {
    if (Count >= MaxOutlineVertices) return false;
    for (Integer I = Count; I >= From; --I) At(S, I + 1) = At(S, I);
    ++Count;
    return true;
}

void CloseOnFirst(TPolySegmentArray& S, Integer Count, Integer Moved) {
    if (Moved == Count) {
        At(S, 0).Vx = At(S, Count).Vx;
        At(S, 0).Vy = At(S, Count).Vy;
    } else {
        At(S, Count).Vx = At(S, 0).Vx;
        At(S, Count).Vy = At(S, 0).Vy;
    }
}

}  // namespace

TPoint ArcEdgeMiddle(const TPolySegmentArray& S, Integer K) {
    const TPolySegment& A = At(S, K - 1);
    double Angle = A.StartAngle / 2 + A.EndAngle / 2;
    if (A.EndAngle < A.StartAngle) Angle += 180;
    const double R = DegToRad(Angle);
    return {RoundToInt(A.Cx + A.R * std::cos(R)), RoundToInt(A.Cy + A.R * std::sin(R))};
}

TOutlinePick PickOutlinePoint(TPolySegmentArray& S, Integer& Count, const TAtPoint& AtPoint) {
    const Integer N = Count;
    if (N < 1 || N > MaxOutlineVertices) return {};
    for (Integer K = 1; K <= N; ++K)
        if (At(S, K - 1).Kind == PolySegmentLine && At(S, K % N).Kind == PolySegmentLine &&
            AtPoint(At(S, K).Vx, At(S, K).Vy))
            return {K, false};
    for (Integer K = 1; K <= N; ++K) {
        if (At(S, K - 1).Kind != PolySegmentLine) continue;
        const Coord MX = At(S, K - 1).Vx / 2 + At(S, K).Vx / 2;
        const Coord MY = At(S, K - 1).Vy / 2 + At(S, K).Vy / 2;
        if (!AtPoint(MX, MY)) continue;
        if (!OpenGap(S, Count, K)) return {};
        At(S, K) = TPolySegment{};
        At(S, K).Vx = MX;
        At(S, K).Vy = MY;
        return {K, false};
    }
    for (Integer K = 1; K <= N; ++K) {
        if (At(S, K - 1).Kind != PolySegmentArc) continue;
        const TPoint M = ArcEdgeMiddle(S, K);
        if (!AtPoint(M.X, M.Y)) continue;
        TOutlinePick Pick{K, true};
        const bool ArcAfter = K != Count && At(S, K).Kind == PolySegmentArc;
        const bool ArcBefore = Count > 1 && K > 1 && At(S, K - 2).Kind == PolySegmentArc;
        // Without room for both separating edges the arc is not picked: half a separation
        // would leave a neighbour pulled off its circle by the move.
        if (Count + Integer(ArcAfter) + Integer(ArcBefore) > MaxOutlineVertices) return {};
        // A zero-length straight edge at the arc's end when the next edge is an arc too.
        if (ArcAfter && OpenGap(S, Count, K)) At(S, K).Kind = PolySegmentLine;
        // And one at its start when the edge before it is an arc.
        if (ArcBefore && OpenGap(S, Count, K - 2)) {
            At(S, K - 1).Vx = At(S, K).Vx;
            At(S, K - 1).Vy = At(S, K).Vy;
            At(S, K - 1).Kind = PolySegmentLine;
            Pick.Index = K + 1;
        }
        return Pick;
    }
    return {};
}

void MoveOutlineVertex(TPolySegmentArray& S, Integer Count, Integer Index, Coord X, Coord Y) {
    if (Index < 0 || Index > Count || Count > MaxOutlineVertices) return;
    At(S, Index).Vx = X;
    At(S, Index).Vy = Y;
    if (Index == Count || Index == 0) CloseOnFirst(S, Count, Index);
}

bool DeleteOutlineVertex(TPolySegmentArray& S, Integer& Count, Integer& Index) {
    if (Count < 4 || Count > MaxOutlineVertices || Index < 0 || Index > Count) return false;
    if (At(S, Index).Kind == PolySegmentArc) return false;
    if (Index < Count) {
        if (At(S, Index + 1).Kind == PolySegmentArc) At(S, Index + 1).Kind = PolySegmentLine;
    } else {
        Index = 0;
        if (At(S, 0).Kind == PolySegmentArc) At(S, 0).Kind = PolySegmentLine;
    }
    for (Integer I = Index; I < Count; ++I) At(S, I) = At(S, I + 1);
    --Count;
    // Removing the first vertex leaves the closing record on it: it repeats the new first one.
    if (Index == 0) {
        At(S, Count).Vx = At(S, 0).Vx;
        At(S, Count).Vy = At(S, 0).Vy;
        At(S, Count).Kind = PolySegmentLine;
    }
    if (Index > Count) Index = Count;
    return true;
}

void MoveOutlineArc(TPolySegmentArray& S, Integer Count, Integer K, Coord DX, Coord DY) {
    if (K < 1 || K > Count || Count > MaxOutlineVertices) return;
    TPolySegment& A = At(S, K - 1);
    A.Cx += DX;
    A.Cy += DY;
    for (Integer I : {K - 1, K}) {
        At(S, I).Vx += DX;
        At(S, I).Vy += DY;
    }
    if (K == Count) CloseOnFirst(S, Count, Count);
    if (K == 1) CloseOnFirst(S, Count, 0);
}

void TurnOutlineArc(TPolySegmentArray& S, Integer Count, Integer K, Coord X, Coord Y) {
    if (K < 1 || K > Count || Count > MaxOutlineVertices) return;
    TPolySegment& A = At(S, K - 1);
    RotatePointAbout(A.Cx, A.Cy, X, Y, 90.0);
    for (Integer I : {K - 1, K}) RotatePointAbout(At(S, I).Vx, At(S, I).Vy, X, Y, 90.0);
    for (double* Angle : {&A.StartAngle, &A.EndAngle}) {
        AddAngle(*Angle, 90.0);
        NormalizeAngle(*Angle);
    }
    if (A.StartAngle == 360) A.StartAngle = 0;
    if (K == Count) CloseOnFirst(S, Count, Count);
    if (K == 1) CloseOnFirst(S, Count, 0);
}

// ---- The outline edits of rooms and of the room vertex command ----------------------------------

namespace {

bool IsArc(const TPolySegmentArray& S, Integer I) { return At(S, I).Kind == PolySegmentArc; }

// The middle of straight edge K: each coordinate halved and then added.
TPoint EdgeMidpoint(const TPolySegmentArray& S, Integer K) {
    return {At(S, K - 1).Vx / 2 + At(S, K).Vx / 2, At(S, K - 1).Vy / 2 + At(S, K).Vy / 2};
}

bool OnEdge(const TPolySegmentArray& S, Integer N, Integer K, Coord X, Coord Y, double Reach) {
    if (IsArc(S, K - 1)) return PointOnArc(PolyArcToRealArc(At(S, K - 1)), X, Y, Reach);
    const TPolySegment& A = At(S, K - 1);
    const TPolySegment& B = At(S, K % N);
    return PointNearSegment(X, Y, A.Vx, A.Vy, B.Vx, B.Vy, Reach);
}

}  // namespace

bool SeparateArcsAtEdge(TPolySegmentArray& S, Integer& Count, Integer& K) {
    const Integer N = Count;
    if (N < 1 || N > MaxOutlineVertices || K < 1 || K > N) return false;
    // The edge leaving vertex K (entry 0 for the closing vertex) and the edge entering
    // vertex K - 1 (the last edge for vertex 0).
    const bool ArcAfter = K < N ? IsArc(S, K) : IsArc(S, 0);
    const bool ArcBefore = K >= 2 ? IsArc(S, K - 2) : (N > 1 && IsArc(S, N - 1));
    if (N + Integer(ArcAfter) + Integer(ArcBefore) > MaxOutlineVertices) return false;
    if (ArcAfter) {
        // A straight copy of vertex K in front of the arc that leaves it.
        const Integer At0 = K < N ? K : 0;
        OpenGap(S, Count, At0);
        At(S, At0).Kind = PolySegmentLine;
        if (At0 == 0) ++K;
    }
    if (ArcBefore) {
        if (K >= 2) {
            // A straight copy of vertex K - 1 behind the arc that ends there.
            OpenGap(S, Count, K - 2);
            At(S, K - 1).Vx = At(S, K).Vx;
            At(S, K - 1).Vy = At(S, K).Vy;
            At(S, K - 1).Kind = PolySegmentLine;
            ++K;
        } else {
            // The last arc ends on the closing vertex: it keeps a straight copy of its own.
            OpenGap(S, Count, Count);
            At(S, Count - 1).Kind = PolySegmentLine;
        }
    }
    return true;
}

TPolyshapePick PickPolyshapePoint(TPolySegmentArray& Segments, Integer& Count, const TAtPoint& AtPoint, Coord X,
                                  Coord Y, double Reach) {
    const Integer N = Count;
    if (N < 1 || N > MaxOutlineVertices) return {};
    TPolyshapePick Pick;
    bool Insert = false;
    for (Integer K = 1; K <= N && Pick.Index < 0; ++K)
        if (!IsArc(Segments, K - 1) && AtPoint(At(Segments, K).Vx, At(Segments, K).Vy)) Pick.Index = K;
    for (Integer K = 1; K <= N && Pick.Index < 0; ++K) {
        if (IsArc(Segments, K - 1)) continue;
        const TPoint M = EdgeMidpoint(Segments, K);
        if (AtPoint(M.X, M.Y)) Pick.Index = K, Insert = true;
    }
    for (Integer K = 1; K <= N && Pick.Index < 0; ++K)
        if (IsArc(Segments, K - 1)) {
            const TPoint M = ArcEdgeMiddle(Segments, K);
            if (AtPoint(M.X, M.Y)) Pick.Index = K, Pick.Arc = true;
        }
    for (Integer K = 1; K <= N && Pick.Index < 0; ++K) {
        if (!OnEdge(Segments, N, K, X, Y, Reach)) continue;
        if (IsArc(Segments, K - 1)) {
            Pick = {K, true, false};
            break;
        }
        // Of straight edges within reach the last one counts, unless an arc comes after it.
        for (Integer J = K + 1; J <= N; ++J) {
            if (!OnEdge(Segments, N, J, X, Y, Reach)) continue;
            K = J;
            if (IsArc(Segments, J - 1)) break;
        }
        Pick = {K, IsArc(Segments, K - 1), !IsArc(Segments, K - 1)};
    }
    if (Pick.Index < 0) return {};
    // The insertions are made on a copy, so that an outline without room for all of them
    // stays as it was.
    TPolySegmentArray Work = Segments;
    Integer WorkCount = Count;
    if (Insert) {
        const TPoint M = EdgeMidpoint(Work, Pick.Index);
        if (!OpenGap(Work, WorkCount, Pick.Index)) return {};
        At(Work, Pick.Index) = TPolySegment{};
        At(Work, Pick.Index).Vx = M.X;
        At(Work, Pick.Index).Vy = M.Y;
    }
    if (!SeparateArcsAtEdge(Work, WorkCount, Pick.Index)) return {};
    Segments = Work;
    Count = WorkCount;
    return Pick;
}

void MoveOutlineEdge(TPolySegmentArray& S, Integer Count, Integer K, Coord DX, Coord DY) {
    if (K < 1 || K > Count || Count > MaxOutlineVertices) return;
    for (Integer I : {K - 1, K}) {
        At(S, I).Vx += DX;
        At(S, I).Vy += DY;
    }
    if (K == Count) CloseOnFirst(S, Count, Count);
    if (K == 1) CloseOnFirst(S, Count, 0);
}

void OutlineVertexExtent(const TPolySegmentArray& S, Integer Count, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    X1 = Y1 = X2 = Y2 = 0;
    if (Count <= 0 || Count > MaxOutlineVertices) return;
    X1 = X2 = At(S, 0).Vx;
    Y1 = Y2 = At(S, 0).Vy;
    for (Integer I = 1; I <= Count; ++I) {
        const TPolySegment& V = At(S, I);
        X1 = std::min(X1, V.Vx), X2 = std::max(X2, V.Vx);
        Y1 = std::min(Y1, V.Vy), Y2 = std::max(Y2, V.Vy);
    }
}

TPoint OutlineHandlePoint(Integer Handle, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    const Coord MX = X1 + (X2 - X1) / 2, MY = Y1 + (Y2 - Y1) / 2;
    switch (Handle) {
        case 0: return {X1, Y1};
        case 1: return {X1, Y2};
        case 2: return {X2, Y1};
        case 3: return {X2, Y2};
        case 4: return {X1, MY};
        case 5: return {MX, Y2};
        case 6: return {X2, MY};
        default: return {MX, Y1};
    }
}

Integer OutlineHandleAt(Coord X1, Coord Y1, Coord X2, Coord Y2, const TAtPoint& AtPoint) {
    for (Integer H = 0; H < OutlineHandleCount; ++H) {
        const TPoint P = OutlineHandlePoint(H, X1, Y1, X2, Y2);
        if (AtPoint(P.X, P.Y)) return H;
    }
    return -1;
}

namespace {

struct TExtent {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

TExtent ExtentOf(const TPolySegmentArray& S, Integer Count) {
    TExtent E;
    OutlineVertexExtent(S, Count, E.X1, E.Y1, E.X2, E.Y2);
    return E;
}

// The fixed point of a mode: the opposite edge or corner (on the other axis the edge modes
// keep the side the pinned cursor does not move), or the centre.
TPoint ResizeAnchor(const TExtent& E, Byte Mode, bool Symmetric) {
    if (Symmetric) return {E.X1 + (E.X2 - E.X1) / 2, E.Y1 + (E.Y2 - E.Y1) / 2};
    switch (Mode) {
        case 0: return {E.X2, E.Y1};
        case 3: return {E.X1, E.Y2};
        case 4: return {E.X2, E.Y2};
        case 5: return {E.X1, E.Y2};
        case 6: return {E.X2, E.Y1};
        default: return {E.X1, E.Y1};  // 1, 2, 7
    }
}

void TranslateOutline(TPolySegmentArray& S, Integer Count, Coord DX, Coord DY) {
    for (Integer I = 0; I <= Count; ++I) {
        At(S, I).Vx += DX;
        At(S, I).Vy += DY;
        if (I < Count && IsArc(S, I)) {
            At(S, I).Cx += DX;
            At(S, I).Cy += DY;
        }
    }
}

// Mirrors about the vertical line X = A (Vertical) or the horizontal line Y = A; every arc
// keeps running counter-clockwise from its start angle to its end angle.
void MirrorOutline(TPolySegmentArray& S, Integer Count, bool Vertical, Coord A) {
    for (Integer I = 0; I <= Count; ++I) {
        TPolySegment& V = At(S, I);
        (Vertical ? V.Vx : V.Vy) = 2 * A - (Vertical ? V.Vx : V.Vy);
        if (I == Count || V.Kind != PolySegmentArc) continue;
        (Vertical ? V.Cx : V.Cy) = 2 * A - (Vertical ? V.Cx : V.Cy);
        MirrorAngle(V.StartAngle, Vertical ? 0 : 1);
        MirrorAngle(V.EndAngle, Vertical ? 0 : 1);
        std::swap(V.StartAngle, V.EndAngle);
    }
}

}  // namespace

TPoint TOutlineResize::Handle() const {
    const TExtent E = ExtentOf(Working, Count);
    static constexpr Integer HandleOfMode[8] = {4, 5, 6, 7, 0, 2, 1, 3};
    return OutlineHandlePoint(HandleOfMode[Mode & 7], E.X1, E.Y1, E.X2, E.Y2);
}

bool TOutlineResize::Step(Coord Cx, Coord Cy, bool Symmetric, TPolySegmentArray& Out) {
    if (Count <= 0 || Count > MaxOutlineVertices || Mode > 7) return false;
    // Scaling the vertices would pull every arc off them: an outline holding one is not resized.
    if (PolySegmentsHaveArc(Working, Count)) return false;
    const TExtent E = ExtentOf(Working, Count);
    const double Width = double(E.X2) - E.X1, Height = double(E.Y2) - E.Y1;
    if (Width == 0 || Height == 0) return false;
    const TPoint A = ResizeAnchor(E, Mode, Symmetric);
    if (Mode == 0 || Mode == 2) Cy = E.Y2;
    if (Mode == 1 || Mode == 3) Cx = E.X2;
    const bool AtMinX = Mode == 0 || Mode == 4 || Mode == 6, AtMaxX = Mode == 2 || Mode == 5 || Mode == 7;
    const bool AtMinY = Mode == 3 || Mode == 4 || Mode == 5, AtMaxY = Mode == 1 || Mode == 6 || Mode == 7;
    const bool CrossX = (AtMinX && Cx > A.X) || (AtMaxX && Cx < A.X);
    const bool CrossY = (AtMinY && Cy > A.Y) || (AtMaxY && Cy < A.Y);
    if (CrossX) {
        MirrorOutline(Working, Count, true, A.X);
        static constexpr Byte SwapX[8] = {2, 1, 0, 3, 5, 4, 7, 6};
        Mode = SwapX[Mode];
    }
    if (CrossY) {
        MirrorOutline(Working, Count, false, A.Y);
        static constexpr Byte SwapY[8] = {0, 3, 2, 1, 6, 7, 4, 5};
        Mode = SwapY[Mode];
    }
    const double Factor = Symmetric ? 2 : 1;
    const double Sx = std::fabs((double(Cx) - A.X) * Factor / Width);
    const double Sy = std::fabs((double(Cy) - A.Y) * Factor / Height);
    TPolySegmentArray Scaled = Working;
    // Vertices scale about the anchor.
    for (Integer I = 0; I <= Count; ++I) {
        TPolySegment& V = At(Scaled, I);
        V.Vx = A.X + Coord(std::llround((double(V.Vx) - A.X) * Sx));
        V.Vy = A.Y + Coord(std::llround((double(V.Vy) - A.Y) * Sy));
    }
    const TPoint Landed = ResizeAnchor(ExtentOf(Scaled, Count), Mode, Symmetric);
    TranslateOutline(Scaled, Count, A.X - Landed.X, A.Y - Landed.Y);
    Out = Scaled;
    return true;
}

}  // namespace trazelle
