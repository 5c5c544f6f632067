#include "geometry/plane/PointHull.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace trazelle {

// ---------------------------------------------------------------- helpers

Integer ComparePoints(const TPoint& A, const TPoint& B) {
    if (A.X != B.X) return A.X < B.X ? -1 : 1;
    if (A.Y != B.Y) return A.Y < B.Y ? -1 : 1;
    return 0;
}

Integer TurnDirection(const TPoint& A, const TPoint& B, const TPoint& C) {
    // Differences of 32-bit coordinates need 33 bits, their products 66.
    const __int128 V =
        static_cast<__int128>(static_cast<std::int64_t>(B.Y) - A.Y) * (static_cast<std::int64_t>(C.X) - B.X) -
        static_cast<__int128>(static_cast<std::int64_t>(B.X) - A.X) * (static_cast<std::int64_t>(C.Y) - B.Y);
    return V > 0 ? 1 : V < 0 ? -1 : 0;
}

bool SegmentsCrossProperly(const TPoint& A1, const TPoint& A2, const TPoint& B1, const TPoint& B2) {
    if (A1 == B1 || A1 == B2 || A2 == B1 || A2 == B2) return false;
    // Exact on the integer points: each segment's ends lie strictly on both sides of the
    // other. A touch (an end on the other segment) or an overlap on one line is no crossing;
    // counting those would make the staircase repair move corners of a sound hull.
    return TurnDirection(A1, A2, B1) * TurnDirection(A1, A2, B2) < 0 &&
           TurnDirection(B1, B2, A1) * TurnDirection(B1, B2, A2) < 0;
}

double BoxArea(const TPoint& P, const TPoint& Q) {
    const double DX = static_cast<double>(Q.X) - P.X;
    const double DY = static_cast<double>(Q.Y) - P.Y;
    return (DX < 0 ? -DX : DX) * (DY < 0 ? -DY : DY);
}

double Slope(const TPoint& P, const TPoint& Q) {
    const double DX = static_cast<double>(Q.X) - P.X;
    const double DY = static_cast<double>(Q.Y) - P.Y;
    if (DX == 0) {
        if (DY == 0) return 0;
        return DY > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    return DY / DX;
}

// ---------------------------------------------------------------- point list

void TPointList::RemoveDuplicates() {
    // The list refers to points it does not own: removing frees nothing.
    const auto Equal = [](const TPoint* A, const TPoint* B) { return *A == *B; };
    Items.erase(std::unique(Items.begin(), Items.end(), Equal), Items.end());
}

void TPointList::FindExtremes() {
    MinYIndex = 0;
    MaxYIndex = 0;
    for (Integer I = 1; I < Count(); ++I) {
        if ((*this)[I].Y < (*this)[MinYIndex].Y) MinYIndex = I;
        if ((*this)[I].Y > (*this)[MaxYIndex].Y) MaxYIndex = I;
    }
}

// ---------------------------------------------------------------- hulls

T2DAbstractPointHull::T2DAbstractPointHull(const TPointArray& Source) {
    Points.Items.reserve(Source.size());
    for (const TPoint& P : Source) Points.Add(&P);
}

const TPoint* T2DAbstractPointHull::AddExtraPoint(TPoint P) {
    ExtraPoints.push_back(P);
    return &ExtraPoints.back();
}

void T2DAbstractPointHull::Prepare() {
    std::stable_sort(Points.Items.begin(), Points.Items.end(),
                     [](const TPoint* A, const TPoint* B) { return ComparePoints(*A, *B) < 0; });
    Points.RemoveDuplicates();
    Points.FindExtremes();
}

void T2DAbstractPointHull::Execute(TPointArray& Result) {
    Prepare();
    Hull.Items.clear();
    if (Points.Count() < 2) {
        // No chain without two distinct points: the hull is the point itself.
        TPointArray Out;
        if (Points.Count() == 1) Out.push_back(Points[0]);
        Result = std::move(Out);
        return;
    }
    BuildUpperChain();
    BuildLowerChain();
    PostProcess();
    CopyResult(Result);
}

void T2DAbstractPointHull::BuildUpperChain() {
    const Integer N = Points.Count();
    Hull.Add(Points.Items[0]);
    Hull.Add(Points.Items[1]);
    const Coord YMin = std::min(Points[0].Y, Points[N - 1].Y);
    for (Integer I = 2; I < N; ++I) {
        const TPoint& P = Points[I];
        // Left of the highest point the upper chain only rises; right of it nothing below
        // the line of the end points can be on it.
        if (I <= Points.MaxYIndex) {
            if (P.Y < Hull[Hull.Count() - 2].Y) continue;
        } else if (P.Y < YMin) {
            continue;
        }
        while (Hull.Count() >= 2 && TurnDirection(Hull[Hull.Count() - 2], Hull[Hull.Count() - 1], P) != 1)
            Hull.Items.pop_back();
        BeforeAddUpper(P);
        Hull.Add(&P);
    }
}

void T2DAbstractPointHull::BuildLowerChain() {
    const Integer N = Points.Count();
    // The lower chain never gives back its own first point, so it cannot eat into the
    // upper chain (points on one line would otherwise collapse the whole hull).
    const Integer Start = Hull.Count();
    Hull.Add(Points.Items[static_cast<std::size_t>(N - 1)]);
    Hull.Add(Points.Items[static_cast<std::size_t>(N - 2)]);
    const Coord YMax = std::max(Points[0].Y, Points[N - 1].Y);
    for (Integer I = N - 3; I >= 0; --I) {
        const TPoint& P = Points[I];
        if (I >= Points.MinYIndex) {
            if (P.Y > Hull[Hull.Count() - 2].Y) continue;
        } else if (P.Y > YMax) {
            continue;
        }
        while (Hull.Count() >= Start + 2 && TurnDirection(Hull[Hull.Count() - 2], Hull[Hull.Count() - 1], P) != 1)
            Hull.Items.pop_back();
        BeforeAddLower(P);
        Hull.Add(&P);
    }
}

void T2DAbstractPointHull::CopyResult(TPointArray& Result) const {
    // Built aside first: Result may be the very array the hull refers to.
    TPointArray Out;
    Out.reserve(Hull.Items.size());
    for (const TPoint* P : Hull.Items) Out.push_back(*P);
    Result = std::move(Out);
}

void T2DAxisAllignedPointHull::AddCorner(const TPoint& P) {
    const TPoint& L = Hull[Hull.Count() - 1];
    if (P.X == L.X || P.Y == L.Y) return;
    const TPoint Corner = Slope(L, P) > 0 ? TPoint{P.X, L.Y} : TPoint{L.X, P.Y};
    Hull.Add(AddExtraPoint(Corner));
}

void T2DAxisAllignedPointHull::BeforeAddUpper(const TPoint& P) { AddCorner(P); }
void T2DAxisAllignedPointHull::BeforeAddLower(const TPoint& P) { AddCorner(P); }

void T2DAxisAllignedPointHull::PostProcess() {
    const Integer C = Hull.Count();
    for (Integer B = C - 2; B >= 2; --B) {
        for (Integer D = B - 1; D >= 1; --D) {
            if (B == C - 2 && D == 1) continue;
            if (!SegmentsCrossProperly(Hull[B + 1], Hull[B], Hull[D], Hull[D - 1])) continue;
            const Integer K = BoxArea(Hull[D + 1], Hull[D - 1]) > BoxArea(Hull[B + 1], Hull[B - 1]) ? B : D;
            const TPoint& Prev = Hull[K - 1];
            const TPoint& Next = Hull[K + 1];
            const TPoint Moved = Slope(Next, Prev) > 0 ? TPoint{Prev.X, Next.Y} : TPoint{Next.X, Prev.Y};
            // The moved corner is a new point: the hull never writes to the caller's points.
            Hull.Items[static_cast<std::size_t>(K)] = AddExtraPoint(Moved);
        }
    }
}

void ConvexHull(const TPointArray& Points, TPointArray& Result) {
    T2DConvexHull Hull(Points);
    Hull.Execute(Result);
}

void AxisAlignedHull(const TPointArray& Points, TPointArray& Result) {
    T2DAxisAllignedPointHull Hull(Points);
    Hull.Execute(Result);
}

}  // namespace trazelle
