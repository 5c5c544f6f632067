// The obstacles of a pour filed in a grid of cells over their coarse boxes, for the clash tests
// of the pieces it cuts: a search visits every obstacle whose coarse box meets the area (the
// same obstacles a search of the obstacle tree finds, in another order), each once. A clash
// test answers the same in any order, so the pour asks the grid in place of the tree, whose
// walk cost more than the few obstacles each piece meets.
//
//     TPourObstacleGrid G;
//     G.Build(Obstacles);
//     bool Clash = G.FindInArea(Area, [&](const TPrimitive* O) { return Clashes(Piece, *O); });
//
// Each obstacle keeps its bounding rectangle as well: FindNear passes over the obstacles whose
// rectangles lie beside a rectangle of board units (the piece's, grown by the largest gap).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/primitives/Primitives.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trazelle {

class TPourObstacleGrid {
public:
    // Files every object of the container (its coarse box as it is now).
    void Build(TContainer& Obstacles) {
        Clear();
        std::vector<TEntry> All;
        {
            TContainerIterator It(&Obstacles);
            for (TContainedObject* O = It.First(); O; O = It.Next()) {
                const auto* P = static_cast<const TPrimitive*>(O);
                TEntry E{O->GetCoarseBox(), P, {}};
                P->GetBoundingRect(E.Rect.X1, E.Rect.Y1, E.Rect.X2, E.Rect.Y2);
                All.push_back(E);
            }
        }
        if (All.empty()) {
            Ready = true;
            return;
        }
        CoarseBox B = All.front().Box;
        for (const TEntry& E : All) CoarseBoxUnion(B, E.Box, B);
        OX = B.X1, OY = B.Y1;
        const Integer W = Integer(B.X2) - B.X1 + 1, H = Integer(B.Y2) - B.Y1 + 1;
        // Cells of a side of a power of two, about one per obstacle.
        Shift = 0;
        while (Shift < 16 &&
               static_cast<std::int64_t>((W >> Shift) + 1) * ((H >> Shift) + 1) > static_cast<std::int64_t>(All.size()))
            ++Shift;
        NX = (W >> Shift) + 1, NY = (H >> Shift) + 1;
        // An obstacle over many cells (a board-long track) is tested by its box at every search.
        constexpr Integer ManyCells = 64;
        std::vector<Integer> Count(static_cast<std::size_t>(NX) * NY + 1, 0);
        for (const TEntry& E : All) {
            const TCells C = CellsOf(E.Box);
            if ((C.X2 - C.X1 + 1) * (C.Y2 - C.Y1 + 1) > ManyCells) continue;
            for (Integer Y = C.Y1; Y <= C.Y2; ++Y)
                for (Integer X = C.X1; X <= C.X2; ++X) ++Count[static_cast<std::size_t>(Y * NX + X)];
        }
        Start.assign(Count.size() + 1, 0);
        for (std::size_t I = 0; I < Count.size(); ++I) Start[I + 1] = Start[I] + Count[I];
        Entries.resize(static_cast<std::size_t>(Start.back()));
        std::vector<Integer> Fill(Start.begin(), Start.end() - 1);
        for (const TEntry& E : All) {
            const TCells C = CellsOf(E.Box);
            if ((C.X2 - C.X1 + 1) * (C.Y2 - C.Y1 + 1) > ManyCells) {
                Wide.push_back(E);
                continue;
            }
            for (Integer Y = C.Y1; Y <= C.Y2; ++Y)
                for (Integer X = C.X1; X <= C.X2; ++X)
                    Entries[static_cast<std::size_t>(Fill[static_cast<std::size_t>(Y * NX + X)]++)] = E;
        }
        Ready = true;
    }
    void Clear() {
        Ready = false;
        Entries.clear();
        Start.clear();
        Wide.clear();
        NX = NY = 0;
    }
    bool IsReady() const { return Ready; }

    // A rectangle of board units, edges included, wide enough for any grown coordinate.
    struct TRect {
        std::int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        // Whether the rectangle from X1, Y1 to X2, Y2 meets this one.
        bool Meets(std::int64_t AX1, std::int64_t AY1, std::int64_t AX2, std::int64_t AY2) const {
            return AX1 <= X2 && X1 <= AX2 && AY1 <= Y2 && Y1 <= AY2;
        }
    };

    // CoarseArea(X1, Y1, X2, Y2), worked out in one register: each side clamped to the board's
    // range, then shifted to coarse units (X1, Y1 rounded down, X2, Y2 up) and saturated to the
    // 16-bit range as CoordToCoarse clamps it (the clamped sides lie well inside that range).
    static CoarseBox AreaOf(Coord X1, Coord Y1, Coord X2, Coord Y2) {
#if defined(__SSE2__)
        const __m128i Sides = _mm_setr_epi32(X1, Y1, X2, Y2);
        const __m128i High = _mm_set1_epi32(MaxCoord), Low = _mm_set1_epi32(MinCoord);
        const __m128i Over = _mm_cmpgt_epi32(Sides, High), Under = _mm_cmpgt_epi32(Low, Sides);
        const __m128i Kept = _mm_andnot_si128(_mm_or_si128(Over, Under), Sides);
        const __m128i Clamped = _mm_or_si128(Kept, _mm_or_si128(_mm_and_si128(Over, High), _mm_and_si128(Under, Low)));
        const __m128i S = _mm_srai_epi32(Clamped, 15);
        // Rounded up: one more where S >= 0 (S lies below MaxCoarse here).
        const __m128i Up = _mm_andnot_si128(_mm_srai_epi32(S, 31), _mm_setr_epi32(0, 0, 1, 1));
        static_assert(MaxCoord >> 15 < MaxCoarse && MinCoord >> 15 > MinCoarse);
        static_assert(sizeof(CoarseBox) == 8, "four 16-bit sides X1, Y1, X2, Y2");
        CoarseBox B;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&B), _mm_packs_epi32(_mm_add_epi32(S, Up), S));
        return B;
#else
        return CoarseArea(X1, Y1, X2, Y2);
#endif
    }

    // Calls Fn(Object) for every filed object whose coarse box meets Area, each once, until Fn
    // answers true; then answers true.
    template <class F>
    bool FindInArea(const CoarseBox& Area, F&& Fn) const {
        return FindWhere(
            Area, [](const TEntry&) { return true; }, Fn);
    }
    // The same for the objects whose bounding rectangles meet Near as well.
    template <class F>
    bool FindNear(const CoarseBox& Area, const TRect& Near, F&& Fn) const {
        return FindWhere(
            Area, [&Near](const TEntry& E) { return Near.Meets(E.Rect.X1, E.Rect.Y1, E.Rect.X2, E.Rect.Y2); }, Fn);
    }

private:
    struct TObjectRect {
        Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };
    struct TEntry {
        CoarseBox Box;
        const TPrimitive* Object;
        TObjectRect Rect;
    };

    template <class P, class F>
    bool FindWhere(const CoarseBox& Area, P&& Take, F&& Fn) const {
        for (const TEntry& E : Wide)
            if (CoarseBoxesOverlap(E.Box, Area) && Take(E) && Fn(E.Object)) return true;
        if (NX == 0) return false;
        const TCells Q = CellsOf(Area);
        if (Q.X1 > Q.X2 || Q.Y1 > Q.Y2) return false;
        const Integer* const Starts = Start.data();
        const TEntry* const All = Entries.data();
        for (Integer Y = Q.Y1; Y <= Q.Y2; ++Y) {
            // Met once: in the first cell the box and the area share. A box filed in a cell
            // starts in it or before it (a filed box lies within the grid), so past the area's
            // first row and column it is met first here when it starts no lower than the cell.
            const Integer RowStart = Y == Q.Y1 ? INT32_MIN : OY + (Y << Shift);
            for (Integer X = Q.X1; X <= Q.X2; ++X) {
                const Integer ColumnStart = X == Q.X1 ? INT32_MIN : OX + (X << Shift);
                const std::size_t C = static_cast<std::size_t>(Y * NX + X);
                for (const TEntry *E = All + Starts[C], *End = All + Starts[C + 1]; E < End; ++E) {
                    if (!CoarseBoxesOverlap(E->Box, Area) || E->Box.X1 < ColumnStart || E->Box.Y1 < RowStart) continue;
                    if (Take(*E) && Fn(E->Object)) return true;
                }
            }
        }
        return false;
    }

    // A range of cells, clamped to the grid (empty when the box lies beside it).
    struct TCells {
        Integer X1, Y1, X2, Y2;
    };
    TCells CellsOf(const CoarseBox& B) const {
        const auto Cell = [this](Integer V, Integer Origin, Integer N) {
            return std::clamp<Integer>((V - Origin) >> Shift, -1, N);
        };
        TCells C{Cell(B.X1, OX, NX), Cell(B.Y1, OY, NY), Cell(B.X2, OX, NX), Cell(B.Y2, OY, NY)};
        C.X1 = std::max<Integer>(C.X1, 0), C.Y1 = std::max<Integer>(C.Y1, 0);
        C.X2 = std::min<Integer>(C.X2, NX - 1), C.Y2 = std::min<Integer>(C.Y2, NY - 1);
        return C;
    }

    bool Ready = false;
    Integer OX = 0, OY = 0, NX = 0, NY = 0, Shift = 0;
    std::vector<Integer> Start;  // the first entry of each cell (row by row), and the end
    std::vector<TEntry> Entries;
    std::vector<TEntry> Wide;
};

}  // namespace trazelle
