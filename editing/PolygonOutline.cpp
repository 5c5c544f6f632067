#include "editing/PolygonOutline.h"

#include <cmath>

#include "geometry/plane/BaseGeometry.h"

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
        // A zero-length straight edge at the arc's end when the next edge is an arc too.
        if (K != Count && At(S, K).Kind == PolySegmentArc && OpenGap(S, Count, K)) At(S, K).Kind = PolySegmentLine;
        // And one at its start when the edge before it is an arc.
        if (Count > 1 && K > 1 && At(S, K - 2).Kind == PolySegmentArc && OpenGap(S, Count, K - 2)) {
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

}  // namespace trazelle
