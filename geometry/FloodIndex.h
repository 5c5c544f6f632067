// The area index of a flood: the objects of a container that a flood through touching objects
// may still reach. A flood asks, for each object it reaches, for the objects whose boxes meet
// that object's box; over a poured hatch almost all of those are reached already (every
// crossing of two hatch lines is met from both lines), and a search of the container's tree
// walks them all. This index drops an object from its cells once the flood has reached it, so
// a search costs what is left to reach around the area.
//
// The answers come in the order in which the container's own area search gives them (the
// spatial tree's order: the order of its whole-range walk), so a flood that adds what it finds
// in the order found makes the same lists with the index as without it.
//
//     TFloodIndex Index;
//     if (Index.Build(Container, Filter)) ...
//     Index.Visit(CoarseArea(X1, Y1, X2, Y2), IsReached, [&](TPrimitive* P) { ... });
#pragma once

#include "model/base/Contain.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace trazelle {

class TPrimitive;

// How many places ahead of the object it searches from a flood asks for the object to be
// fetched: a flood reaches objects long before it searches from them.
inline constexpr std::size_t FloodLookAhead = 4;

class TFloodIndex {
public:
    // Indexes the objects of C that Keep accepts, in the order of C's area search, each in
    // the class BucketOf gives it (0 to Buckets - 1; see Visit). Answers false (and indexes
    // nothing) when C's storage is not the spatial tree, whose order is the one every area
    // search keeps.
    template <class FKeep, class FBucket>
    bool Build(TContainer& C, FKeep&& Keep, FBucket&& BucketOf, Integer Buckets) {
        Clear();
        if (!TakeTreeOrder(C)) return false;
        Select(Keep, BucketOf, Buckets);
        return true;
    }
    template <class FKeep>
    bool Build(TContainer& C, FKeep&& Keep) {
        return Build(
            C, Keep, [](const TPrimitive*) { return 0; }, 1);
    }
    // The same from the objects of a container in the order of its area search, each with the
    // box that search tests (a list kept in the spatial tree's order, without the tree).
    template <class FKeep, class FBucket>
    void Build(std::vector<TPrimitive*> InOrder, std::vector<CoarseBox> BoxesInOrder, FKeep&& Keep, FBucket&& BucketOf,
               Integer Buckets) {
        Clear();
        Objects = std::move(InOrder);
        Boxes = std::move(BoxesInOrder);
        Select(Keep, BucketOf, Buckets);
    }
    // The same from objects of a container in the order of its area search, each with its box
    // and its class (as BucketOf would give it, below Buckets); an object of a class below 0
    // stays out of the cells and is never answered. Every object keeps its place K among them:
    // Object(K) and KnownReached(K) speak of it.
    void Build(std::vector<TPrimitive*> InOrder, std::vector<CoarseBox> BoxesInOrder,
               const std::vector<std::int16_t>& Classes, Integer Buckets);
    // The same with every object kept, all of one class (class 0).
    void Build(std::vector<TPrimitive*> InOrder, std::vector<CoarseBox> BoxesInOrder);
    void Clear();
    // Hands the objects over in their order (the index is empty after it).
    std::vector<TPrimitive*> ReleaseObjects();
    bool Empty() const { return Objects.empty(); }
    std::size_t Size() const { return Objects.size(); }
    TPrimitive* Object(std::size_t K) const { return Objects[K]; }
    // True once a search has found the K-th object reached (or handed it to its Fn, which
    // reached it): the flood need not ask the object. An object reached otherwise may still
    // answer false.
    bool KnownReached(std::size_t K) const { return Mark[K] == ReachedMark; }
    // The area a search from the K-th object's bounding rectangle has (CoarseArea of it), when
    // the object's box in the index stands for it: the rectangle is ordered (left below right,
    // bottom below top; the caller knows its kind and tells it) and has not changed since the
    // index took the box, and the box lies inside the coordinates' limits, where CoarseArea
    // clamps and the box does not. False otherwise (Area untouched).
    bool SearchAreaOf(std::size_t K, CoarseBox& Area) const {
        const CoarseBox& B = Boxes[K];
        if (!InsideLimits(B)) return false;
        Area = B;
        return true;
    }
    // Whether a box lies inside the coordinates' limits, where CoarseArea of the rectangle it
    // was made of gives the box itself (an ordered rectangle's).
    static bool InsideLimits(const CoarseBox& B) {
        return B.X1 > LowLimit && B.Y1 > LowLimit && B.X2 < HighLimit && B.Y2 < HighLimit;
    }

    // Calls Fn(Object) (or Fn(Object, K), K its place among the objects) for the objects not yet
    // reached whose coarse boxes meet Area, in the order of the container's search; objects that
    // IsReached answers true for leave the index on the way (IsReached is asked of the objects
    // whose boxes meet Area and of those handed to Fn; an object once reached stays reached).
    // Class 0 is met from every class, every other class only from itself and class 0 (for the
    // flood of a net: what lies on one layer reaches only that layer and what spans layers).
    template <class FReached, class F>
    void Visit(const CoarseBox& Area, Integer From, FReached&& IsReached, F&& Fn) {
        BeginSearch();
        From = SearchClass(From);
        TPrimitive* const* const Objs = Objects.data();
        std::uint32_t* const Marks = Mark.data();
        ScanCells(Area, From, [&](std::uint32_t K, std::uint32_t M) {
            // Only a candidate is asked whether it is reached: the object itself lies elsewhere
            // in memory, the index's own arrays together.
            if (M != Stamp) {
                if (IsReached(Objs[K])) {
                    Marks[K] = ReachedMark;
                    return false;
                }
                Marks[K] = Stamp;
                Found.push_back(K);
            }
            return true;
        });
        if (Found.size() > 1) SortPlaces(Found);
        for (const std::uint32_t K : Found) {
            Hand(Fn, K);
            if (IsReached(Objs[K])) Marks[K] = ReachedMark;
        }
    }
    template <class FReached, class F>
    void Visit(const CoarseBox& Area, FReached&& IsReached, F&& Fn) {
        Visit(Area, 0, IsReached, Fn);
    }

    // A flood that tells the index what it reaches, in two halves, so that it may find the
    // candidates of its next search (and ask for their memory) before it hands over those of this
    // one: the scan reads the index's own arrays only and no candidate is read to know whether it
    // is reached. FindInOrder puts in List the places of the objects whose boxes meet Area and that
    // the index does not know reached, in the order of the container's search, from the class
    // that SearchClass or SearchClassOf gives (classes as with Visit). HandInOrder calls Fn(Object,
    // K) for them, passing over those the index was told reached since; Fn answers whether the
    // object is reached once it is done (true marks it so). An object reached that the index was
    // not told of (by Reached or by Fn's answer) is handed as well: Fn knows it by itself and
    // answers true. A list found before some objects were reached holds every place a search
    // after would find, and those reached in between are the only others.
    void FindInOrder(const CoarseBox& Area, Integer Class, std::vector<std::uint32_t>& List) {
        BeginSearch();
        List.clear();
        std::uint32_t* const Marks = Mark.data();
        ScanCells(Area, Class, [&](std::uint32_t K, std::uint32_t M) {
            if (M != Stamp) {
                Marks[K] = Stamp;
                List.push_back(K);
            }
            return true;
        });
        if (List.size() > 1) SortPlaces(List);
    }
    template <class F>
    void HandInOrder(const std::vector<std::uint32_t>& List, F&& Fn) {
        TPrimitive* const* const Objs = Objects.data();
        std::uint32_t* const Marks = Mark.data();
        for (const std::uint32_t K : List)
            if (Marks[K] != ReachedMark && Fn(Objs[K], K)) Marks[K] = ReachedMark;
    }
    // The search class of class From (as Visit takes it), and that of the K-th object, one filed
    // in the cells (Filed(K)): a search from it meets what a search from its class meets.
    Integer SearchClass(Integer From) const {
        if (From == 0) return 0;
        return From > 0 && static_cast<std::size_t>(From) < Dense.size() ? Dense[From] : -1;
    }
    Integer SearchClassOf(std::size_t K) const { return Bucket[K]; }
    // Whether the K-th object is filed in the cells (of a class not below 0).
    bool Filed(std::size_t K) const { return Bucket[K] != Unfiled; }
    // Tells the index the K-th object is reached: no later search meets it.
    void Reached(std::size_t K) { Mark[K] = ReachedMark; }

    // Visit for a Fn that does nothing for an object already reached: the scan reads the
    // index's own arrays only and asks for the candidates' memory, so that their loads overlap,
    // and each candidate is asked whether it is reached when its turn comes (in the order of the
    // container's search). Fn does for the same objects in the same order what it does with Visit.
    template <class FReached, class F>
    void VisitFetching(const CoarseBox& Area, FReached&& IsReached, F&& Fn) {
        BeginSearch();
        TPrimitive* const* const Objs = Objects.data();
        std::uint32_t* const Marks = Mark.data();
        ScanCells(Area, 0, [&](std::uint32_t K, std::uint32_t M) {
            if (M != Stamp) {
                Marks[K] = Stamp;
                Found.push_back(K);
                __builtin_prefetch(Objs[K]);
            }
            return true;
        });
        if (Found.size() > 1) SortPlaces(Found);
        for (const std::uint32_t K : Found) {
            if (!IsReached(Objs[K])) Hand(Fn, K);
            if (IsReached(Objs[K])) Marks[K] = ReachedMark;
        }
    }

    // Visit for a flood whose outcome does not hang on the order of the answers (what it
    // reaches, whichever way it goes, is what touches its start through touching objects): the
    // objects not yet reached whose boxes meet Area, in the order of the cells, each handed to
    // Fn as the scan meets it, and one reached by then leaves its cell on the spot. Fn(Object)
    // or Fn(Object, K) as with Visit; IsReached is asked of the objects met before and after Fn.
    template <class FReached, class F>
    void VisitAnyOrder(const CoarseBox& Area, FReached&& IsReached, F&& Fn) {
        BeginSearch();
        TPrimitive* const* const Objs = Objects.data();
        std::uint32_t* const Marks = Mark.data();
        ScanCells(Area, 0, [&](std::uint32_t K, std::uint32_t M) {
            if (M == Stamp) return true;
            TPrimitive* const O = Objs[K];
            if (!IsReached(O)) Hand(Fn, K);
            if (IsReached(O)) {
                Marks[K] = ReachedMark;
                return false;
            }
            Marks[K] = Stamp;
            return true;
        });
    }

    // VisitAnyOrder for a flood that tells the index itself what it reaches, so that no object
    // is read to know it: Fn(K) for the place K of each object not yet reached whose box meets
    // Area, in the order of the cells, as the scan meets it; an answer true marks the object
    // reached (it leaves its cell on the spot, and no later search meets it). Every object
    // reached is one Fn answered true for.
    template <class F>
    void ReachAnyOrder(const CoarseBox& Area, F&& Fn) {
        BeginSearch();
        std::uint32_t* const Marks = Mark.data();
        ScanCells(Area, 0, [&](std::uint32_t K, std::uint32_t M) {
            if (M == Stamp) return true;
            if (Fn(K)) {
                Marks[K] = ReachedMark;
                return false;
            }
            Marks[K] = Stamp;
            return true;
        });
    }

private:
    // One class's grid: square cells of side 1 << Shift from the corner of the class's objects,
    // Columns by Rows of them, numbered row by row from Base among all the classes' cells. Each
    // class has a grid of its own, sized by its own objects: a class of a few vias spread
    // over the board has few cells for a search to pass, a layer's copper many.
    struct TGrid {
        Integer OriginX = 0, OriginY = 0, Columns = 0, Rows = 0;
        int Shift = 0;
        std::size_t Base = 0;
    };
    // The cells of G under Area, clamped to the grid (a box beyond it meets only what the edge
    // cells hold, since every object of the class lies inside); false when Area misses it.
    static bool CellRange(const TGrid& G, const CoarseBox& Area, Integer (&R)[4]) {
        if (G.Columns == 0) return false;
        const Integer LX = Area.X1 - G.OriginX, LY = Area.Y1 - G.OriginY;
        const Integer HX = Area.X2 - G.OriginX, HY = Area.Y2 - G.OriginY;
        if (HX < 0 || HY < 0) return false;
        const Integer CX = std::max<Integer>(LX, 0) >> G.Shift, CY = std::max<Integer>(LY, 0) >> G.Shift;
        if (CX > G.Columns - 1 || CY > G.Rows - 1) return false;
        R[0] = CX, R[1] = CY;
        R[2] = std::min<Integer>(HX >> G.Shift, G.Columns - 1);
        R[3] = std::min<Integer>(HY >> G.Shift, G.Rows - 1);
        return true;
    }
    // Walks the live entries of the cells under Area, in the classes From allows (0: all; else
    // class 0 and From), passing over and dropping the objects already reached, and over those
    // whose boxes miss Area; Entry(K, Mark) says whether entry K (its mark beside) stays in its
    // cell. An empty cell costs one read. The arrays' places and the area are held in locals:
    // the stores to the cells and marks would otherwise make them be read again per entry.
    template <class FEntry>
    void ScanCells(const CoarseBox& Area, Integer From, FEntry&& Entry) {
        std::uint32_t* const Live = CellLive.data();
        const std::uint32_t* const Start = CellStart.data();
        std::uint32_t* const All = Entries.data();
        const std::uint32_t* const Marks = Mark.data();
        const CoarseBox* const Box = Boxes.data();
        const SmallInt AX1 = Area.X1, AY1 = Area.Y1, AX2 = Area.X2, AY2 = Area.Y2;
        for (Integer B = 0; B < BucketCount; ++B) {
            if (From != 0 && B != 0 && B != From) continue;
            const TGrid& G = Grids[static_cast<std::size_t>(B)];
            Integer R[4];
            if (!CellRange(G, Area, R)) continue;
            const auto Cols = static_cast<std::size_t>(G.Columns);
            for (auto CY = static_cast<std::size_t>(R[1]), LY = static_cast<std::size_t>(R[3]); CY <= LY; ++CY) {
                const std::size_t Row = G.Base + CY * Cols;
                for (std::size_t Cell = Row + static_cast<std::size_t>(R[0]),
                                 Last = Row + static_cast<std::size_t>(R[2]);
                     Cell <= Last; ++Cell) {
                    const std::uint32_t N = Live[Cell];
                    if (N == 0) continue;
                    std::uint32_t* const E = All + Start[Cell];
                    std::uint32_t Kept = 0;
                    for (std::uint32_t I = 0; I < N; ++I) {
                        const std::uint32_t K = E[I];
                        const std::uint32_t M = Marks[K];
                        if (M == ReachedMark) continue;
                        const CoarseBox& KB = Box[K];
                        if (KB.X1 > AX2 || AX1 > KB.X2 || KB.Y1 > AY2 || AY1 > KB.Y2 || Entry(K, M)) E[Kept++] = K;
                    }
                    Live[Cell] = Kept;
                }
            }
        }
    }
    // A new search's stamp and found list; the marks start again before the stamp would reach
    // the reached mark.
    void BeginSearch() {
        Found.clear();
        if (++Stamp == ReachedMark) {
            for (std::uint32_t& M : Mark)
                if (M != ReachedMark) M = 0;
            Stamp = 1;
        }
    }
    // Fn of the K-th object, with K when Fn takes it.
    template <class F>
    void Hand(F& Fn, std::uint32_t K) {
        if constexpr (std::is_invocable_v<F&, TPrimitive*, std::uint32_t>)
            Fn(Objects[K], K);
        else
            Fn(Objects[K]);
    }
    // Keeps the objects that Keep accepts, in order, each in the class BucketOf gives it, and
    // files them in the cells.
    template <class FKeep, class FBucket>
    void Select(FKeep&& Keep, FBucket&& BucketOf, Integer Buckets) {
        std::size_t Out = 0;
        for (std::size_t I = 0; I < Objects.size(); ++I)
            if (Keep(Objects[I])) {
                Objects[Out] = Objects[I];
                Boxes[Out++] = Boxes[I];
            }
        Objects.resize(Out);
        Boxes.resize(Out);
        // The classes in use, numbered densely (class 0 stays 0).
        Dense.assign(static_cast<std::size_t>(std::max<Integer>(1, Buckets)), -1);
        Dense[0] = 0;
        BucketCount = 1;
        Bucket.resize(Out);
        for (std::size_t I = 0; I < Out; ++I) {
            Integer& D = Dense[static_cast<std::size_t>(BucketOf(Objects[I]))];
            if (D < 0) D = BucketCount++;
            Bucket[I] = static_cast<std::uint16_t>(D);
        }
        Index();
    }
    bool TakeTreeOrder(TContainer& C);
    void Index();
    static void SortPlaces(std::vector<std::uint32_t>& List);

    std::vector<TPrimitive*> Objects;  // in the container's order
    std::vector<CoarseBox> Boxes;
    std::vector<std::uint16_t> Bucket;  // the dense class of each object, Unfiled for none
    static constexpr std::uint16_t Unfiled = 0xFFFF;
    std::vector<Integer> Dense;  // the dense number of each class, -1 for none
    Integer BucketCount = 1;
    // Each object's mark: ReachedMark once known reached, else the stamp of the last search
    // that met it (a search meets an object filed in several of its cells once).
    std::vector<std::uint32_t> Mark;
    static constexpr std::uint32_t ReachedMark = ~std::uint32_t{0};
    std::uint32_t Stamp = 0;
    // The coarse coordinates at and beyond which CoarseArea's clamp may differ from the box.
    static constexpr SmallInt LowLimit = -30519, HighLimit = 30518;
    // The cells, class by class (each class's grid) and row by row: each cell's entries (object
    // numbers, rising) from CellStart, the first CellLive of them not yet known reached.
    std::vector<TGrid> Grids;  // per dense class
    std::vector<std::uint32_t> CellStart, CellLive, Entries;
    std::vector<std::uint32_t> Found;
};

}  // namespace trazelle
