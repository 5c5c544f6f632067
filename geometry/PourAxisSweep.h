// The pieces of a spatial tree that lines along one axis meet, for a pour's hatch lines taken
// one after the other across that axis: a sweep keeps the pieces whose coarse boxes span the
// band of the line at hand, so that a board-long line reads only those and no tree nodes. A
// line meets exactly the pieces a search of the tree with the line's coarse area meets (the
// boxes the tree's searches test), in another order.
//
//     TPourAxisSweep S;
//     S.Build(Tree, true);                    // for horizontal lines
//     S.ForEachMeeting(CoarseArea(X1, Y, X2, Y), [&](TContainedObject* O) { ... });
//
// Areas whose band (Y1 to Y2 for horizontal lines, X1 to X2 for vertical ones) moves one way
// on both edges are swept once over all; an area that moves back starts a sweep the other way.
//
// A caller that knows, per object, the exact span across the lines outside which a line
// cannot take it (a track's own span, say) hands it to Build; ForEachMeetingAt then passes
// over the objects whose span leaves the line's coordinate out, without reading them:
//
//     S.Build(Tree, true, [](TContainedObject* O, std::int32_t& Lo, std::int32_t& Hi) { ... });
//     S.ForEachMeetingAt(CoarseArea(X1, Y, X2, Y), Y, [&](TContainedObject* O) { ... });
#pragma once

#include "model/base/Contain.h"
#include "model/base/SpatialStorage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace trazelle {

class TPourAxisSweep {
public:
    // Takes every object of the tree with the box its searches test; Horizontal: for lines
    // along X (the sweep runs across Y), else for lines along Y.
    void Build(const TSTree& Tree, bool Horizontal) {
        Build(Tree, Horizontal, [](TContainedObject*, std::int32_t&, std::int32_t&) {});
    }
    // The same, with SpanOf(Object, Lo, Hi) narrowing each object's span across the lines
    // (Lo and Hi come as the whole range) for ForEachMeetingAt.
    template <class FSpan>
    void Build(const TSTree& Tree, bool Horizontal, FSpan&& SpanOf) {
        Along = Horizontal;
        std::vector<TEntry> Walk;
        Tree.ForEachInSearchOrder([&](TContainedObject* O, const CoarseBox& B) {
            TEntry E{B, INT32_MIN, INT32_MAX, O};
            SpanOf(O, E.Lo, E.Hi);
            Walk.push_back(E);
        });
        // Both lists keep the walk's order among equal edges.
        SortStably(Walk, ByLow, [this](const TEntry& E) { return int(Low(E.Box)); });
        SortStably(Walk, ByHigh, [this](const TEntry& E) { return -int(High(E.Box)); });
        Restart(false);
    }

    // Calls Fn(Object) for every object whose box meets Area, each once, in no fixed order.
    template <class F>
    void ForEachMeeting(const CoarseBox& Area, F&& Fn) {
        Sweep<false>(Area, 0, Fn);
    }
    // The same for the objects whose span across the lines (as Build was told) holds At.
    template <class F>
    void ForEachMeetingAt(const CoarseBox& Area, std::int32_t At, F&& Fn) {
        Sweep<true>(Area, At, Fn);
    }
    // The same, calling Fetch(Object) as soon as an object is found and Fn(Object) a few finds
    // later (in the same order): Fetch may ask for the object's memory, which the scan does not
    // read, so that Fn meets it in the cache. Fn may not change the sweep.
    template <class FFetch, class F>
    void ForEachMeetingAt(const CoarseBox& Area, std::int32_t At, FFetch&& Fetch, F&& Fn) {
        TLagged<FFetch, F> Lagged{Fetch, Fn};
        Sweep<true>(Area, At, Lagged);
        Lagged.Flush();
    }

private:
    struct TEntry {
        CoarseBox Box;
        std::int32_t Lo, Hi;  // the span across the lines a line must lie in to take the object
        TContainedObject* Object;
    };
    // Hands each object to Fetch at once and to Fn FetchLag finds later (Flush: the rest).
    static constexpr std::size_t FetchLag = 8;
    template <class FFetch, class F>
    struct TLagged {
        FFetch& Fetch;
        F& Fn;
        TContainedObject* Ring[FetchLag] = {};
        std::size_t Found = 0;
        void operator()(TContainedObject* O) {
            Fetch(O);
            TContainedObject*& Slot = Ring[Found % FetchLag];
            if (Found >= FetchLag) Fn(Slot);
            Slot = O;
            ++Found;
        }
        void Flush() {
            for (std::size_t K = Found > FetchLag ? Found - FetchLag : 0; K < Found; ++K) Fn(Ring[K % FetchLag]);
        }
    };

    SmallInt Low(const CoarseBox& B) const { return Along ? B.Y1 : B.X1; }
    SmallInt High(const CoarseBox& B) const { return Along ? B.Y2 : B.X2; }

    template <bool BySpan, class F>
    void Sweep(const CoarseBox& Area, std::int32_t At, F& Fn) {
        const SmallInt A1 = Low(Area), A2 = High(Area);
        // The sweep runs one way until an area moves back against it, then again the other way.
        if (!Down && (A1 < Last1 || A2 < Last2))
            Restart(true);
        else if (Down && (A1 > Last1 || A2 > Last2))
            Restart(false);
        Last1 = A1, Last2 = A2;
        if (Along)
            Down ? Scan<BySpan, true, true>(Area, A1, A2, At, Fn) : Scan<BySpan, false, true>(Area, A1, A2, At, Fn);
        else
            Down ? Scan<BySpan, true, false>(Area, A1, A2, At, Fn) : Scan<BySpan, false, false>(Area, A1, A2, At, Fn);
    }

    // The step of one area with the sweep's direction and axis fixed. An object taken in and
    // not left behind meets the band of the area at hand (it was taken in by an edge no farther
    // on than this area's, and the sweep moves one way): only the boxes' overlap along the
    // lines is left to test.
    template <bool BySpan, bool Downward, bool Level, class F>
    void Scan(const CoarseBox& Area, SmallInt A1, SmallInt A2, std::int32_t At, F& Fn) {
        const auto LowOf = [](const CoarseBox& B) { return Level ? B.Y1 : B.X1; };
        const auto HighOf = [](const CoarseBox& B) { return Level ? B.Y2 : B.X2; };
        const SmallInt From = Level ? Area.X1 : Area.Y1, To = Level ? Area.X2 : Area.Y2;
        const std::vector<TEntry>& In = Downward ? ByHigh : ByLow;
        std::size_t N = Next;
        while (N < In.size() && (Downward ? HighOf(In[N].Box) >= A1 : LowOf(In[N].Box) <= A2))
            Active.push_back(In[N++]);
        Next = N;
        TEntry* const Entries = Active.data();
        const std::size_t Count = Active.size();
        std::size_t Kept = 0;
        for (std::size_t I = 0; I < Count; ++I) {
            const TEntry& E = Entries[I];
            // Behind the band for good: later areas lie no farther back.
            if (Downward ? LowOf(E.Box) > A2 : HighOf(E.Box) < A1) continue;
            const bool Meets = (!BySpan || (At >= E.Lo && At <= E.Hi)) && (Level ? E.Box.X1 : E.Box.Y1) <= To &&
                               From <= (Level ? E.Box.X2 : E.Box.Y2);
            TContainedObject* const Object = E.Object;
            if (Kept != I) std::memcpy(&Entries[Kept], &E, sizeof(TEntry));
            ++Kept;
            if (Meets) Fn(Object);
        }
        Active.erase(Active.begin() + static_cast<std::ptrdiff_t>(Kept), Active.end());
    }

    // Into Out, the entries by Key (a coarse edge or its negation), those of one key in the
    // order they come: a count per key, as the keys span at most 65,536 values.
    template <class FKey>
    static void SortStably(const std::vector<TEntry>& In, std::vector<TEntry>& Out, FKey&& Key) {
        Out.resize(In.size());
        if (In.empty()) return;
        int Min = Key(In.front()), Max = Min;
        for (const TEntry& E : In) Min = std::min(Min, Key(E)), Max = std::max(Max, Key(E));
        std::vector<std::uint32_t> Place(std::size_t(Max - Min) + 2, 0);
        for (const TEntry& E : In) ++Place[std::size_t(Key(E) - Min) + 1];
        for (std::size_t K = 1; K < Place.size(); ++K) Place[K] += Place[K - 1];
        for (const TEntry& E : In) Out[Place[std::size_t(Key(E) - Min)]++] = E;
    }

    void Restart(bool Downward) {
        Down = Downward;
        Active.clear();
        Next = 0;
        Last1 = Last2 = Down ? MaxCoarse : MinCoarse;
    }

    bool Along = true;
    bool Down = false;  // the sweep runs towards lower coordinates
    std::vector<TEntry> ByLow;  // by the low edge across the lines, for the sweep upward
    std::vector<TEntry> ByHigh;  // by the high edge, highest first, for the sweep downward
    std::vector<TEntry> Active;  // taken in, not yet left behind
    std::size_t Next = 0;
    SmallInt Last1 = MinCoarse, Last2 = MinCoarse;
};

// The pieces of a spatial tree filed in a grid of cells, for areas that come in no order (the
// pieces of the outline pass, each cut against the others): a search answers exactly the
// objects a search of the tree with the same area answers, and in the same order. Every area
// search of the tree answers in the order of its whole-range walk, so each object keeps its
// place in that walk, and the cells' finds are put in that order before they are handed on.
//
//     TPourTreeCells C;
//     C.Build(Tree);
//     C.ForEachMeeting(CoarseArea(X1, Y1, X2, Y2), [&](TContainedObject* O) { ... });
class TPourTreeCells {
public:
    void Build(const TSTree& Tree) {
        Objects.clear();
        Boxes.clear();
        Start.clear();
        Filed.clear();
        Wide.clear();
        Tree.ForEachInSearchOrder([this](TContainedObject* O, const CoarseBox& B) {
            Objects.push_back(O);
            Boxes.push_back(B);
        });
        NX = NY = 0;
        if (Boxes.empty()) return;
        CoarseBox All = Boxes.front();
        for (const CoarseBox& B : Boxes) CoarseBoxUnion(All, B, All);
        OX = All.X1, OY = All.Y1;
        const int W = int(All.X2) - All.X1 + 1, H = int(All.Y2) - All.Y1 + 1;
        // Cells of a side of a power of two, about one per object.
        Shift = 0;
        while (Shift < 16 && std::size_t((W >> Shift) + 1) * std::size_t((H >> Shift) + 1) > Boxes.size()) ++Shift;
        NX = (W >> Shift) + 1, NY = (H >> Shift) + 1;
        std::vector<std::uint32_t> Count(std::size_t(NX) * NY + 1, 0);
        const auto Spread = [this](const CoarseBox& B, auto&& Fn) {
            const TCells C = CellsOf(B);
            if ((C.X2 - C.X1 + 1) * (C.Y2 - C.Y1 + 1) > ManyCells) return false;
            for (int Y = C.Y1; Y <= C.Y2; ++Y)
                for (int X = C.X1; X <= C.X2; ++X) Fn(std::size_t(Y) * NX + X);
            return true;
        };
        for (const CoarseBox& B : Boxes) Spread(B, [&Count](std::size_t K) { ++Count[K]; });
        Start.assign(Count.size() + 1, 0);
        for (std::size_t K = 0; K < Count.size(); ++K) Start[K + 1] = Start[K] + Count[K];
        Filed.resize(Start.back());
        std::vector<std::uint32_t> Fill(Start.begin(), Start.end() - 1);
        // In the walk's order, so each cell lists its objects in that order.
        for (std::uint32_t I = 0; I < Boxes.size(); ++I)
            if (!Spread(Boxes[I], [&](std::size_t K) { Filed[Fill[K]++] = I; })) Wide.push_back(I);
    }

    // Calls Fn(Object) for every object whose box meets Area, each once, in the tree's order.
    template <class F>
    void ForEachMeeting(const CoarseBox& Area, F&& Fn) {
        Found.clear();
        if (NX > 0 && Area.X2 >= OX && Area.Y2 >= OY) {
            const TCells C = CellsOf(Area);
            if (C.X1 == C.X2 && C.Y1 == C.Y2) {
                // One cell: its list is in the walk's order and holds each object once; the
                // objects over many cells (in no cell's list, in that order too) are merged in.
                const std::size_t K = std::size_t(C.Y1) * NX + C.X1;
                std::size_t W = 0;
                const auto WideBefore = [&](std::uint32_t Place) {
                    for (; W < Wide.size() && Wide[W] < Place; ++W)
                        if (CoarseBoxesOverlap(Boxes[Wide[W]], Area)) Fn(Objects[Wide[W]]);
                };
                for (std::uint32_t J = Start[K]; J < Start[K + 1]; ++J) {
                    const std::uint32_t I = Filed[J];
                    if (!CoarseBoxesOverlap(Boxes[I], Area)) continue;
                    WideBefore(I);
                    Fn(Objects[I]);
                }
                WideBefore(UINT32_MAX);
                return;
            }
            for (int Y = C.Y1; Y <= C.Y2; ++Y)
                for (int X = C.X1; X <= C.X2; ++X) {
                    const std::size_t K = std::size_t(Y) * NX + X;
                    for (std::uint32_t J = Start[K]; J < Start[K + 1]; ++J) {
                        const std::uint32_t I = Filed[J];
                        const CoarseBox& B = Boxes[I];
                        if (!CoarseBoxesOverlap(B, Area)) continue;
                        // Once, from the first cell the box and the area share.
                        const TCells BC = CellsOf(B);
                        if (X != std::max(BC.X1, C.X1) || Y != std::max(BC.Y1, C.Y1)) continue;
                        Found.push_back(I);
                    }
                }
        }
        for (const std::uint32_t I : Wide)
            if (CoarseBoxesOverlap(Boxes[I], Area)) Found.push_back(I);
        std::sort(Found.begin(), Found.end());
        for (const std::uint32_t I : Found) Fn(Objects[I]);
    }

private:
    // An object over more cells than this is tested by its box at every search.
    static constexpr int ManyCells = 64;
    struct TCells {
        int X1, Y1, X2, Y2;
    };
    // The cells a box covers, clamped to the grid.
    TCells CellsOf(const CoarseBox& B) const {
        const auto Cell = [this](int V, int O, int N) { return std::clamp((V - O) >> Shift, 0, N - 1); };
        return {Cell(B.X1, OX, NX), Cell(B.Y1, OY, NY), Cell(B.X2, OX, NX), Cell(B.Y2, OY, NY)};
    }

    std::vector<TContainedObject*> Objects;  // in the walk's order
    std::vector<CoarseBox> Boxes;  // the boxes the tree's searches test, beside them
    std::vector<std::uint32_t> Start;  // per cell, where its list begins in Filed
    std::vector<std::uint32_t> Filed;  // the cells' lists of objects (their places in the walk)
    std::vector<std::uint32_t> Wide;  // objects over many cells
    std::vector<std::uint32_t> Found;
    int OX = 0, OY = 0, NX = 0, NY = 0, Shift = 0;
};

}  // namespace trazelle
