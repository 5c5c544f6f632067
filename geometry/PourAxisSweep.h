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
#pragma once

#include "model/base/Contain.h"
#include "model/base/SpatialStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trazelle {

class TPourAxisSweep {
public:
    // Takes every object of the tree with the box its searches test; Horizontal: for lines
    // along X (the sweep runs across Y), else for lines along Y.
    void Build(const TSTree& Tree, bool Horizontal) {
        Along = Horizontal;
        ByLow.clear();
        Tree.ForEachInSearchOrder([this](TContainedObject* O, const CoarseBox& B) { ByLow.push_back({B, O}); });
        ByHigh = ByLow;
        std::stable_sort(ByLow.begin(), ByLow.end(),
                         [this](const TEntry& A, const TEntry& B) { return Low(A.Box) < Low(B.Box); });
        std::stable_sort(ByHigh.begin(), ByHigh.end(),
                         [this](const TEntry& A, const TEntry& B) { return High(A.Box) > High(B.Box); });
        Restart(false);
    }

    // Calls Fn(Object) for every object whose box meets Area, each once, in no fixed order.
    template <class F>
    void ForEachMeeting(const CoarseBox& Area, F&& Fn) {
        const SmallInt A1 = Low(Area), A2 = High(Area);
        // The sweep runs one way until an area moves back against it, then again the other way.
        if (!Down && (A1 < Last1 || A2 < Last2))
            Restart(true);
        else if (Down && (A1 > Last1 || A2 > Last2))
            Restart(false);
        Last1 = A1, Last2 = A2;
        const std::vector<TEntry>& In = Down ? ByHigh : ByLow;
        while (Next < In.size() && (Down ? High(In[Next].Box) >= A1 : Low(In[Next].Box) <= A2))
            Active.push_back(In[Next++]);
        std::size_t Kept = 0;
        for (std::size_t I = 0; I < Active.size(); ++I) {
            const TEntry E = Active[I];
            // Behind the band for good: later areas lie no farther back.
            if (Down ? Low(E.Box) > A2 : High(E.Box) < A1) continue;
            Active[Kept++] = E;
            if (CoarseBoxesOverlap(E.Box, Area)) Fn(E.Object);
        }
        Active.resize(Kept);
    }

private:
    struct TEntry {
        CoarseBox Box;
        TContainedObject* Object;
    };
    SmallInt Low(const CoarseBox& B) const { return Along ? B.Y1 : B.X1; }
    SmallInt High(const CoarseBox& B) const { return Along ? B.Y2 : B.X2; }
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
