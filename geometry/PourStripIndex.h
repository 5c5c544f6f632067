// The pieces of a pour's outline filed in strips across one axis, for the cut of the hatch
// lines that run along the other: a search visits every piece whose coarse box (the one the
// outline tree's searches test) meets the area, each once, as a search of the tree does, in
// another order. A board-long line crosses the whole tree, whose walk costs more than the
// strip or two the line lies in.
//
//     TPourStripIndex Columns;
//     Columns.Build(OutlinePieces, true);  // strips across X, for lines along Y
//     Columns.ForEachInArea(Area, [&](TPrimitive* P) { ... });
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/SpatialStorage.h"
#include "model/primitives/Primitives.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace trazelle {

class TPourStripIndex {
public:
    // Files every object of the container with the box the container's searches test: in
    // strips across X (AcrossX, for lines along Y) or across Y. A container that is no k-d tree
    // leaves the index not ready.
    void Build(TContainer& Pieces, bool AcrossX) {
        Clear();
        Built = true;
        if (Pieces.GetStorageKind() != skSTree || !Pieces.GetStorage()) return;
        if (Pieces.NeedsRebuild()) Pieces.Rebuild();
        ByX = AcrossX;
        std::vector<TEntry> All;
        static_cast<const TSTree*>(Pieces.GetStorage())
            ->ForEachInSearchOrder([&All](TContainedObject* O, const CoarseBox& Box) {
                All.push_back({Box, static_cast<TPrimitive*>(O)});
            });
        Ready = true;
        if (All.empty()) return;
        Integer Lo = Low(All.front().Box), Hi = High(All.front().Box);
        for (const TEntry& E : All) Lo = std::min(Lo, Low(E.Box)), Hi = std::max(Hi, High(E.Box));
        Origin = Lo;
        // Strips of a width of a power of two, about one per eight objects.
        const Integer Span = Hi - Lo + 1;
        const std::int64_t Wanted = std::max<std::int64_t>(1, static_cast<std::int64_t>(All.size()) / 8);
        Shift = 0;
        while (Shift < 16 && (Span >> Shift) + 1 > Wanted) ++Shift;
        Count = (Span >> Shift) + 1;
        // An object over many strips (an outline side along the lines) is tested at every search.
        constexpr Integer ManyStrips = 64;
        Start.assign(static_cast<std::size_t>(Count) + 1, 0);
        for (const TEntry& E : All) {
            const Integer S1 = StripOf(Low(E.Box)), S2 = StripOf(High(E.Box));
            if (S2 - S1 + 1 > ManyStrips) continue;
            for (Integer S = S1; S <= S2; ++S) ++Start[static_cast<std::size_t>(S) + 1];
        }
        for (std::size_t I = 1; I < Start.size(); ++I) Start[I] += Start[I - 1];
        Entries.resize(static_cast<std::size_t>(Start.back()));
        std::vector<Integer> Fill(Start.begin(), Start.end() - 1);
        for (const TEntry& E : All) {
            const Integer S1 = StripOf(Low(E.Box)), S2 = StripOf(High(E.Box));
            if (S2 - S1 + 1 > ManyStrips) {
                Wide.push_back(E);
                continue;
            }
            for (Integer S = S1; S <= S2; ++S)
                Entries[static_cast<std::size_t>(Fill[static_cast<std::size_t>(S)]++)] = E;
        }
    }
    void Clear() {
        Ready = Built = false;
        Entries.clear();
        Start.clear();
        Wide.clear();
        Count = 0;
    }
    bool IsReady() const { return Ready; }
    // Whether Build was called since the last Clear.
    bool IsBuilt() const { return Built; }

    // Calls Fn(Object) for every filed object whose box meets Area, each once.
    template <class F>
    void ForEachInArea(const CoarseBox& Area, F&& Fn) const {
        for (const TEntry& E : Wide)
            if (CoarseBoxesOverlap(E.Box, Area)) Fn(E.Object);
        if (Count == 0) return;
        const Integer Q1 = std::max<Integer>(StripOf(Low(Area)), 0),
                      Q2 = std::min<Integer>(StripOf(High(Area)), Count - 1);
        for (Integer S = Q1; S <= Q2; ++S)
            for (Integer I = Start[static_cast<std::size_t>(S)], End = Start[static_cast<std::size_t>(S) + 1]; I < End;
                 ++I) {
                const TEntry& E = Entries[static_cast<std::size_t>(I)];
                // Met once: in the first strip the box and the area share.
                if (CoarseBoxesOverlap(E.Box, Area) && std::max<Integer>(StripOf(Low(E.Box)), Q1) == S) Fn(E.Object);
            }
    }

private:
    struct TEntry {
        CoarseBox Box;
        TPrimitive* Object;
    };
    Integer Low(const CoarseBox& B) const { return ByX ? B.X1 : B.Y1; }
    Integer High(const CoarseBox& B) const { return ByX ? B.X2 : B.Y2; }
    // The strip of a coarse coordinate (below 0 or at Count and above beside the filed ones).
    Integer StripOf(Integer V) const { return V < Origin ? -1 : (V - Origin) >> Shift; }

    bool Ready = false, Built = false, ByX = true;
    Integer Origin = 0, Shift = 0, Count = 0;
    std::vector<Integer> Start;  // the first entry of each strip, and the end
    std::vector<TEntry> Entries;
    std::vector<TEntry> Wide;
};

}  // namespace trazelle
