// The inside test of a polygon's outline (PointInPolySegments) for points on one line along an
// axis, as a pour asks it of the midpoints of the pieces it cuts from one hatch line: the test
// counts the crossings of a ray along X with the outline's edges and the vertices on the ray.
// On a line Y = At (or X = At) each of those terms counts for the points of the line from one
// place on (Y = At: each term is a step in X) or over one run of places (X = At: a term holds
// between two places in Y), so the line keeps the places where a term starts or stops counting,
// sorted, and a point's count of crossings has the parity of the places at or before it: what
// PointInPolySegments answers, without running its terms for each point.
//
//     TPolyLineInside L;
//     L.Prepare(Segments, Count, /*Horizontal=*/true, Y);
//     bool Inside;
//     if (L.Answer(X, Y, Inside)) ...   // false: ask PointInPolySegments
//
// An outline with an arc, or a count PointInPolySegments refuses, prepares nothing.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trazelle {

class TPolyLineInside {
public:
    // For the points of the line Y = At (Horizontal) or X = At of the outline's first N edges.
    void Prepare(std::span<const TPolySegment> Segs, Integer N, bool Horizontal, Coord At) {
        Ready = false;
        Toggles.clear();
        if (N <= 0 || static_cast<std::size_t>(N) >= Segs.size()) return;
        const std::int64_t L = At;
        for (Integer K = 1; K <= N; ++K) {
            const TPolySegment& Prev = Segs[static_cast<std::size_t>(K - 1)];
            const TPolySegment& Cur = Segs[static_cast<std::size_t>(K)];
            if (Prev.Kind == PolySegmentArc) return;
            const std::int64_t X1 = Prev.Vx, Y1 = Prev.Vy, X2 = Cur.Vx, Y2 = Cur.Vy;
            if (Horizontal)
                EdgeOnLevelLine(X1, Y1, X2, Y2, L);
            else
                EdgeOnUprightLine(X1, Y1, X2, Y2, L);
            // The vertex counts on the ray through it (Y = its own), at or beyond it in X.
            if (Horizontal ? Cur.Vy == At : Cur.Vx <= At) {
                if (VertexCounts(Segs, N, K, Cur.Vy)) {
                    if (Horizontal) {
                        Toggles.push_back(Cur.Vx);
                    } else {
                        Toggles.push_back(Cur.Vy);
                        Toggles.push_back(std::int64_t(Cur.Vy) + 1);
                    }
                }
            }
        }
        std::sort(Toggles.begin(), Toggles.end());
        Along = Horizontal;
        Line = At;
        Ready = true;
    }
    void Clear() { Ready = false; }

    // Whether the point (on the prepared line, of the outline it was prepared for) lies inside,
    // into Inside; false for a point off the line or when nothing is prepared.
    bool Answer(Coord X, Coord Y, bool& Inside) const {
        if (!Ready || (Along ? Y : X) != Line) return false;
        const std::int64_t V = Along ? X : Y;
        std::size_t Before = 0;
        if (Toggles.size() <= 8) {
            for (const std::int64_t T : Toggles) Before += T <= V;
        } else {
            Before = static_cast<std::size_t>(std::upper_bound(Toggles.begin(), Toggles.end(), V) - Toggles.begin());
        }
        Inside = Before % 2 == 1;
        return true;
    }

private:
    // The crossing of the edge's line with the ray at Y, as PointInPolySegments finds it.
    static double CrossingX(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, std::int64_t Y) {
        return static_cast<double>(X1) +
               static_cast<double>(Y - Y1) * static_cast<double>(X2 - X1) / static_cast<double>(Y2 - Y1);
    }

    // On Y = L the edge's term counts for X from a place on: none at all where the test skips the
    // edge for every X of the line (level, an end on the line, the line beyond it); from its X for
    // an upright edge; else from the first X past its crossing, within its span in X (before the
    // span both ends lie beyond X; past it both lie before).
    void EdgeOnLevelLine(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, std::int64_t L) {
        if (Y1 == Y2 || Y1 == L || Y2 == L || L < std::min(Y1, Y2) || L > std::max(Y1, Y2)) return;
        if (X1 == X2) {
            Toggles.push_back(X1);
            return;
        }
        const std::int64_t Low = std::min(X1, X2), High = std::max(X1, X2);
        // The crossing lies within the span's reals give or take a rounding; the first whole
        // number past it, held to the span.
        const double XC = CrossingX(X1, Y1, X2, Y2, L);
        std::int64_t First;
        if (XC < static_cast<double>(Low))
            First = Low;
        else if (XC >= static_cast<double>(High))
            First = High + 1;
        else
            First = static_cast<std::int64_t>(std::floor(XC)) + 1;
        Toggles.push_back(std::clamp(First, Low, High + 1));
    }

    // On X = L the edge's term counts for the Y strictly between its ends (an end on the ray is
    // the vertices' term): for all of them where both ends lie before L or on it, else where the
    // crossing lies before L. The crossing moves one way as Y does (each step of its sum rounds
    // monotonically), so those Y are a run from one end of the span: found by halving.
    void EdgeOnUprightLine(std::int64_t X1, std::int64_t Y1, std::int64_t X2, std::int64_t Y2, std::int64_t L) {
        if (Y1 == Y2 || (X1 > L && X2 > L)) return;
        const std::int64_t Lo = std::min(Y1, Y2) + 1, Hi = std::max(Y1, Y2) - 1;
        if (Lo > Hi) return;
        if ((X1 < L && X2 < L) || (X1 == L && X2 == L)) {
            Run(Lo, Hi);
            return;
        }
        const auto Counts = [&](std::int64_t Y) { return CrossingX(X1, Y1, X2, Y2, Y) < static_cast<double>(L); };
        const bool AtLo = Counts(Lo), AtHi = Counts(Hi);
        if (AtLo && AtHi)
            Run(Lo, Hi);
        else if (AtLo)
            Run(Lo, LastAlike(Lo, Hi, Counts));
        else if (AtHi)
            Run(LastAlike(Lo, Hi, Counts) + 1, Hi);
    }
    // The last place from A on that answers as A does, before B, which answers otherwise (the
    // answers change once between them).
    template <class F>
    static std::int64_t LastAlike(std::int64_t A, std::int64_t B, const F& Answer) {
        const bool AtA = Answer(A);
        while (B - A > 1) {
            const std::int64_t M = A + (B - A) / 2;
            (Answer(M) == AtA ? A : B) = M;
        }
        return A;
    }
    void Run(std::int64_t From, std::int64_t To) {
        Toggles.push_back(From);
        Toggles.push_back(To + 1);
    }

    // Whether vertex K, on the ray at Y, counts: the outline passes through the ray there (the
    // vertices before it on the ray passed over).
    static bool VertexCounts(std::span<const TPolySegment> Segs, Integer N, Integer K, Coord Y) {
        const TPolySegment& Next = Segs[static_cast<std::size_t>(K == N ? 1 : K + 1)];
        if (Next.Vy == Y) return false;
        Integer J = K - 1;
        for (Integer Steps = 0; Steps < N && Segs[static_cast<std::size_t>(J)].Vy == Y; ++Steps)
            J = J == 0 ? N - 1 : J - 1;
        const TPolySegment& Before = Segs[static_cast<std::size_t>(J)];
        return Before.Vy != Y && ((Before.Vy < Y) != (Next.Vy < Y));
    }

    bool Ready = false;
    bool Along = true;
    Coord Line = 0;
    // The places along the line where a term starts or stops counting, in order.
    std::vector<std::int64_t> Toggles;
};

}  // namespace trazelle
