// The spatial searches the rule checks of one object share: the objects of some ids whose
// index boxes meet a rectangle, on every primitive layer. The index answers a superset, so the
// callers test the geometry they need (touching, layer).
//
// TPairSearchIndex serves the pair searches of a batch check: a poured plane's pieces all lie
// in one net, and a search from one of them meets every hatch line crossing it, each of its
// own net and passed over unjudged. The index keeps the board's indexed objects apart from the
// poured pieces, grouped by net, so that a search for an object of a poured net leaves its own
// net's pieces out without visiting them, and answers the rest in the order the board's area
// search (TSpatialIterator) gives them.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"
#include "model/base/Layers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace trazelle {

class TBoard;
class TNet;
class TPrimitive;

// The objects of the ids in the rectangle of Object's bounding box, Object itself included.
void CollectInBoundingRect(const TPrimitive& Object, ObjectSet Ids, std::vector<TPrimitive*>& Found);

// An object's bounding rectangle.
struct TObjectRect {
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
TObjectRect BoundingRectOf(const TPrimitive& Object);
// Whether the rectangles lie more than Reach apart along an axis.
inline bool RectsFartherApart(const TObjectRect& A, const TObjectRect& B, Coord Reach) {
    const std::int64_t R = Reach;
    return std::int64_t(B.X1) - A.X2 > R || std::int64_t(A.X1) - B.X2 > R || std::int64_t(B.Y1) - A.Y2 > R ||
           std::int64_t(A.Y1) - B.Y2 > R;
}

// What the pair search index keeps of an object: its bounding rectangle (of the measured kinds
// only, TPairSearchIndex::RectIds; zeros for the others) and its effective net, as they were
// when the index was made.
struct TObjectFacts {
    TObjectRect Rect;
    const TNet* Net = nullptr;
};

// An object a filtered search of the pair search index found, with what the index keeps of it
// and its place in the board's area search (layer, then its place in the layer's walk).
struct TFoundObject {
    std::uint64_t Key;
    TPrimitive* Object;
    TObjectFacts Facts;
};

// A snapshot of the board's spatial indexes on the copper and drawing layers (1 to 74), each
// object with its place in the board's area search: layers in ascending order, each layer's
// objects as a walk of its index answers them, which every area query of that index keeps.
// Valid while those layers' objects neither move nor come or go (the walk of a batch check,
// which reads the copper only and replaces connection lines, on the connection layer).
class TPairSearchIndex {
public:
    explicit TPairSearchIndex(TBoard& ABoard);
    ~TPairSearchIndex();
    TPairSearchIndex(const TPairSearchIndex&) = delete;
    TPairSearchIndex& operator=(const TPairSearchIndex&) = delete;

    TBoard& GetBoard() const { return Board; }
    // Whether Net has poured pieces on one of Layers, which a search can leave out.
    bool HasPouredPieces(const TNet* Net, const LayerSet& Layers) const;
    // Found: what TSpatialIterator with this area, layers and ids answers, in its order, less
    // the poured pieces of Net. False (Found untouched) where the index cannot answer for the
    // board's search: a layer it does not hold, or an area with a reversed axis.
    bool Collect(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Layers, ObjectSet Ids, const TNet* Net,
                 std::vector<TPrimitive*>& Found) const;
    // The same, less as well every poured piece of a net and layer whose pieces are all noted
    // checked (a batch pass that passes over the objects it checked already finds nothing
    // there to judge).
    bool CollectUnchecked(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Layers, ObjectSet Ids,
                          const TNet* Net, std::vector<TPrimitive*>& Found) const;
    // What CollectNear leaves out besides what Collect does: every object of Net (poured or
    // not), with PassOverChecked what CollectUnchecked leaves out, and with Around every object
    // of RectIds whose bounding rectangle lies more than Reach from Around.
    struct TNearFilter {
        const TNet* Net = nullptr;
        bool PassOverChecked = false;
        const TObjectRect* Around = nullptr;
        Coord Reach = 0;
    };
    // The kinds whose bounding rectangles the index keeps (the copper the pair kinds measure).
    static constexpr ObjectSet RectIds = MakeObjectSet({eArcObject, ePadObject, eViaObject, eTrackObject, eFillObject});
    // Collect less what the filter leaves out, in the same order; Facts: what the index keeps of
    // each object found (TObjectFacts).
    bool CollectNear(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Layers, ObjectSet Ids,
                     const TNearFilter& Filter, std::vector<TPrimitive*>& Found,
                     std::vector<TObjectFacts>& Facts) const;
    // The same, each object found with its facts (Found in the same order).
    bool CollectNear(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Layers, ObjectSet Ids,
                     const TNearFilter& Filter, std::vector<TFoundObject>& Found) const;
    // Counts a poured piece checked in the current pass (each piece once per pass); a new pass
    // starts with none.
    void NoteChecked(const TPrimitive& Piece);
    // The same for a piece whose effective net is known.
    void NoteChecked(const TPrimitive& Piece, const TNet* Net);
    void StartPass();
    // Whether every poured piece on Layers, Net's apart, is noted checked.
    bool PoursChecked(const LayerSet& Layers, const TNet* Net) const;

    struct TEntry {
        CoarseBox Box;  // as the board's index holds it
        std::uint32_t Rank;  // the place in its layer's walk
        std::uint16_t Id;  // the object's id, so that the id filter reads no object
        std::uint16_t Layer;  // the layer whose walk Rank counts in
        TPrimitive* Object;
    };

private:
    // A uniform grid of the entries of one group, each listed in every cell its box covers
    // (boxes over many cells wait in one list of their own) and answered once.
    class TGrid {
    public:
        void Build(std::vector<TEntry> Entries);
        // Fn(Entry) for each entry whose box meets Q, once each, in no particular order.
        template <class F>
        void Visit(const CoarseBox& Q, F&& Fn) const;

    private:
        CoarseBox Bound{};
        int Shift = 0;  // cells of 2^Shift coarse units
        int Columns = 0, Rows = 0;
        std::vector<std::uint32_t> Start;  // per cell, + end
        std::vector<TEntry> Items;
        std::vector<TEntry> Wide;
    };
    // What a filtered search reads of an entry's object, by the entry's rank.
    using TFacts = TObjectFacts;
    struct TPour {
        const TNet* Net;
        mutable std::vector<TEntry> Entries;  // until the grid is made, at the first search that needs it
        mutable std::unique_ptr<TGrid> Grid;
        std::uint32_t Pieces = 0;
        std::uint32_t Checked = 0;  // of the pieces, those noted checked in this pass
        // Made with the pieces' facts, written into Facts by rank.
        const TGrid& GetGrid(std::vector<TFacts>& Facts) const;
    };
    // Found: the objects with their places (and with Facts, their facts), in the board search's
    // order.
    bool CollectOf(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Layers, ObjectSet Ids,
                   const TNearFilter& Filter, bool Facts, std::vector<TFoundObject>& Found) const;
    struct TLayer {
        TGrid Rest;  // everything but the poured pieces
        std::vector<TPour> Pours;  // the poured pieces by net, in the order met
        // By rank: those of the poured pieces once their pour's grid is made.
        mutable std::vector<TFacts> Facts;
        std::vector<TEntry> RestEntries;  // Rest's, in the walk's order
    };
    // The nets that have poured pieces on some layer.
    std::vector<const TNet*> PourNets;
    // One grid of the objects that are no poured pieces of the searched layers, less those of
    // a pour's net, made at the first search that leaves that net out on those layers: the
    // searches from a pour's pieces read one grid and none of their own net's pads, vias and
    // tracks.
    struct TRestLessNet {
        const TNet* Net;
        LayerSet Layers;
        std::unique_ptr<TGrid> Grid;
    };
    mutable std::vector<TRestLessNet> RestsLessNet;
    const TGrid& RestLessNet(const TNet* Net, const LayerSet& Searched) const;
    static constexpr Integer LastLayer = 74;

    TBoard& Board;
    std::array<std::unique_ptr<TLayer>, LastLayer + 1> Layers;
    std::vector<Integer> Held;  // the layers that hold objects, ascending
    mutable std::vector<TFoundObject> Hits;
    // HasPouredPieces's last answer: asked with the same net and layers for every piece.
    mutable const TNet* PouredNet = nullptr;
    mutable LayerSet PouredLayers{};
    mutable bool PouredAnswer = false;
};

}  // namespace trazelle
