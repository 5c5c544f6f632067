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

}  // namespace trazelle
