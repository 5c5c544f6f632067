// The inside test of a polygon's outline (PointInPolySegments) for points on one line along an
// axis, as a pour asks it of the midpoints of the pieces it cuts from one hatch line: the test
// counts the crossings of a ray along X with the outline's edges and the vertices on the ray, and
// on a line Y = At (or X = At) many of those terms can count for no point of the line. The line
// keeps the others and each point runs the test's own terms over them alone, so it answers what
// PointInPolySegments answers.
//
//     TPolyLineInside L;
//     L.Prepare(Segments, Count, /*Horizontal=*/true, Y);
//     bool Inside;
//     if (L.Answer(Segments, X, Y, Inside)) ...   // false: ask PointInPolySegments
//
// An outline with an arc, or a count PointInPolySegments refuses, prepares nothing.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"

#include <algorithm>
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
        Edges.clear();
        Vertices.clear();
        if (N <= 0 || static_cast<std::size_t>(N) >= Segs.size()) return;
        for (Integer K = 1; K <= N; ++K) {
            const TPolySegment& Prev = Segs[static_cast<std::size_t>(K - 1)];
            const TPolySegment& Cur = Segs[static_cast<std::size_t>(K)];
            if (Prev.Kind == PolySegmentArc) return;
            const std::int64_t X1 = Prev.Vx, Y1 = Prev.Vy, X2 = Cur.Vx, Y2 = Cur.Vy;
            // An edge the test skips for every point of the line: a level one; for Y = At, one
            // its Y terms skip; for X = At, one wholly beyond the line.
            const bool Skipped =
                Y1 == Y2 || (Horizontal ? Y1 == At || Y2 == At || At < std::min(Y1, Y2) || At > std::max(Y1, Y2)
                                        : X1 > At && X2 > At);
            if (!Skipped) Edges.push_back(K);
            // A vertex counts only on the ray through it, and only at or beyond it.
            if (Horizontal ? Cur.Vy == At : Cur.Vx <= At) Vertices.push_back(K);
        }
        Count = N;
        Along = Horizontal;
        Line = At;
        Ready = true;
    }
    void Clear() { Ready = false; }

    // Whether the point (on the prepared line, with the outline it was prepared for) lies inside,
    // into Inside; false for a point off the line or when nothing is prepared.
    bool Answer(std::span<const TPolySegment> Segs, Coord X, Coord Y, bool& Inside) const {
        if (!Ready || (Along ? Y : X) != Line) return false;
        Integer Crossings = 0;
        // The terms of PointInPolySegments for the edges and vertices kept.
        for (const Integer K : Edges) {
            const TPolySegment& Prev = Segs[static_cast<std::size_t>(K - 1)];
            const TPolySegment& Cur = Segs[static_cast<std::size_t>(K)];
            const std::int64_t X1 = Prev.Vx, Y1 = Prev.Vy, X2 = Cur.Vx, Y2 = Cur.Vy;
            const bool Skip =
                Y1 == Y2 || Y1 == Y || Y2 == Y || (X1 > X && X2 > X) || Y < std::min(Y1, Y2) || Y > std::max(Y1, Y2);
            if (Skip) continue;
            if ((X1 < X && X2 < X) || (X1 == X && X2 == X)) {
                ++Crossings;
            } else {
                const double XC = static_cast<double>(X1) + static_cast<double>(Y - Y1) * static_cast<double>(X2 - X1) /
                                                                static_cast<double>(Y2 - Y1);
                if (XC < X) ++Crossings;
            }
        }
        for (const Integer K : Vertices) {
            const TPolySegment& Cur = Segs[static_cast<std::size_t>(K)];
            if (!(Cur.Vy == Y && Cur.Vx <= X)) continue;
            const TPolySegment& Next = Segs[static_cast<std::size_t>(K == Count ? 1 : K + 1)];
            if (Next.Vy == Y) continue;
            Integer J = K - 1;
            for (Integer Steps = 0; Steps < Count && Segs[static_cast<std::size_t>(J)].Vy == Y; ++Steps)
                J = J == 0 ? Count - 1 : J - 1;
            const TPolySegment& Before = Segs[static_cast<std::size_t>(J)];
            if (Before.Vy != Y && ((Before.Vy < Y) != (Next.Vy < Y))) ++Crossings;
        }
        Inside = Crossings % 2 == 1;
        return true;
    }

private:
    bool Ready = false;
    bool Along = true;
    Coord Line = 0;
    Integer Count = 0;
    std::vector<Integer> Edges, Vertices;
};

}  // namespace trazelle
