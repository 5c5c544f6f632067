/*
 * Finds the objects near an area, either by walking the board's spatial index or through a grid
 * index built once for the many searches of a batch check. The constructor sorts each layer's
 * objects into poured polygon pieces, grouped by net, and the rest; the rest is gridded at once, a
 * pour only when a search first needs it. The Collect methods share one search that reads these
 * grids and sorts the hits back into layer and walk order. StartPass and NoteChecked keep a count
 * per pour, by which a search can pass over pours that are finished. The index is a snapshot, so
 * the objects it lists must outlive it.
 */
#include "rules/NearbyObjects.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Primitives.h"

#include <algorithm>
#include <utility>

namespace trazelle {

// Found is emptied even when the object has no board. The object itself is not filtered out of the
// answer.
void CollectInBoundingRect(const TPrimitive& Object, ObjectSet Ids, std::vector<TPrimitive*>& Found) {
    Found.clear();
    if (!Object.Board) return;
    Coord X1, Y1, X2, Y2;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    const auto It = TSpatialIterator::CreateWithFilter(Object.Board, X1, Y1, X2, Y2, LayerSet::Range(1, 75), Ids);
    for (TPrimitive* P = It->First(); P; P = It->Next()) Found.push_back(P);
}

TObjectRect BoundingRectOf(const TPrimitive& Object) {
    TObjectRect R;
    Object.GetBoundingRect(R.X1, R.Y1, R.X2, R.Y2);
    return R;
}

// ---- the pair search index of a batch check ----------------------------------------------------

namespace {

// An entry listed in more cells than this waits in the wide list instead.
constexpr Integer MaxCellsPerEntry = 16;

bool IsPouredPiece(const TPrimitive& P) { return P.GetInPolygon() && P.Polygon; }

}  // namespace

// Lays the entries out as one flat array ordered by cell: a first pass counts the entries of each
// cell, a running sum turns the counts into start positions, and a second pass puts the entries in
// place. An entry covering several cells is copied into each of them.
void TPairSearchIndex::TGrid::Build(std::vector<TEntry> Entries) {
    Start.clear(), Items.clear(), Wide.clear();
    Columns = Rows = 0;
    if (Entries.empty()) return;
    Bound = Entries.front().Box;
    for (const TEntry& E : Entries) CoarseBoxUnion(Bound, E.Box, Bound);
    // About two entries per cell: the cells a search reads then hold few entries it rejects.
    const Integer Width = Integer(Bound.X2) - Bound.X1 + 1, Height = Integer(Bound.Y2) - Bound.Y1 + 1;
    const std::int64_t Wanted = std::max<std::int64_t>(1, std::int64_t(Entries.size()) / 2);
    // Cells start 4 coarse units wide and double until few enough remain. With 1000 entries (500
    // cells wanted) over 1024 by 1024 units, shift 5 gives 33 * 33 = 1089, still too many, and
    // shift 6 gives 17 * 17 = 289, so cells are 64 units wide and the grid is 16 by 16.
    Shift = 2;
    while (Shift < 16 && std::int64_t((Width >> Shift) + 1) * ((Height >> Shift) + 1) > Wanted) ++Shift;
    // The last column is the cell of Bound.X2 itself. Each entry's box lies within Bound, so no
    // cell computed from one falls outside the array.
    Columns = ((Width - 1) >> Shift) + 1, Rows = ((Height - 1) >> Shift) + 1;
    Start.assign(std::size_t(Columns) * Rows + 1, 0);
    const auto Cells = [this](const CoarseBox& B, Integer& C1, Integer& R1, Integer& C2, Integer& R2) {
        C1 = (Integer(B.X1) - Bound.X1) >> Shift, C2 = (Integer(B.X2) - Bound.X1) >> Shift;
        R1 = (Integer(B.Y1) - Bound.Y1) >> Shift, R2 = (Integer(B.Y2) - Bound.Y1) >> Shift;
        return (C2 - C1 + 1) * (R2 - R1 + 1);
    };
    Integer C1, R1, C2, R2;
    std::size_t Listed = 0;
    for (const TEntry& E : Entries) {
        // The second pass has to make the same choice, or the places counted here would not match
        // the entries put into them.
        if (Cells(E.Box, C1, R1, C2, R2) > MaxCellsPerEntry) continue;
        for (Integer R = R1; R <= R2; ++R)
            for (Integer C = C1; C <= C2; ++C) ++Start[std::size_t(R) * Columns + C + 1], ++Listed;
    }
    // The counts were stored one cell ahead, so the sum leaves the start of cell C in Start[C] and
    // its end in Start[C + 1]. Counts of 2, 0 and 1 give 0, 2, 2, 3: the middle cell is empty.
    for (std::size_t I = 1; I < Start.size(); ++I) Start[I] += Start[I - 1];
    Items.resize(Listed);
    // The next free place of each cell. It is a copy because filling moves the positions on, while
    // Visit still needs the starts.
    std::vector<std::uint32_t> Fill(Start.begin(), Start.end() - 1);
    for (const TEntry& E : Entries) {
        if (Cells(E.Box, C1, R1, C2, R2) > MaxCellsPerEntry) {
            Wide.push_back(E);
            continue;
        }
        for (Integer R = R1; R <= R2; ++R)
            for (Integer C = C1; C <= C2; ++C) Items[Fill[std::size_t(R) * Columns + C]++] = E;
    }
}

template <class F>
void TPairSearchIndex::TGrid::Visit(const CoarseBox& Q, F&& Fn) const {
    // The overlap with Bound also guarantees that the clamped cell ranges below are not inverted.
    if (Columns == 0 || !CoarseBoxesOverlap(Q, Bound)) return;
    const Integer QC1 = (std::max<Integer>(Q.X1, Bound.X1) - Bound.X1) >> Shift;
    const Integer QC2 = (std::min<Integer>(Q.X2, Bound.X2) - Bound.X1) >> Shift;
    const Integer QR1 = (std::max<Integer>(Q.Y1, Bound.Y1) - Bound.Y1) >> Shift;
    const Integer QR2 = (std::min<Integer>(Q.Y2, Bound.Y2) - Bound.Y1) >> Shift;
    for (Integer R = QR1; R <= QR2; ++R) {
        for (Integer C = QC1; C <= QC2; ++C) {
            const std::size_t Cell = std::size_t(R) * Columns + C;
            for (std::uint32_t I = Start[Cell], End = Start[Cell + 1]; I < End; ++I) {
                const TEntry& E = Items[I];
                // Sharing a cell does not mean touching: both boxes may lie in different corners
                // of it.
                if (!CoarseBoxesOverlap(E.Box, Q)) continue;
                // Answered in the first cell the entry and the search share.
                const Integer EC1 = (Integer(E.Box.X1) - Bound.X1) >> Shift;
                const Integer ER1 = (Integer(E.Box.Y1) - Bound.Y1) >> Shift;
                // An entry in columns 2 to 5 and a search over columns 4 to 7 meet in columns 4
                // and 5; max(2, 4) = 4 answers it in column 4 alone. Without this, callers would
                // get the entry once per shared cell.
                if (std::max(EC1, QC1) == C && std::max(ER1, QR1) == R) Fn(E);
            }
        }
    }
    for (const TEntry& E : Wide)
        if (CoarseBoxesOverlap(E.Box, Q)) Fn(E);
}

const TPairSearchIndex::TGrid& TPairSearchIndex::TPour::GetGrid(std::vector<TFacts>& Facts) const {
    // The first search that needs the pour computes its boxes and completes the facts left blank
    // by the constructor. Facts of these pieces may therefore be read only after this call. The
    // entries move into the grid, and Pieces keeps their number.
    if (!Grid) {
        for (TEntry& E : Entries) {
            E.Box = E.Object->GetCoarseBox();
            TFacts& F = Facts[E.Rank];
            if (InObjectSet(RectIds, E.Id)) F.Rect = BoundingRectOf(*E.Object);
            F.Net = Net;
        }
        Grid = std::make_unique<TGrid>();
        Grid->Build(std::move(Entries));
        Entries = {};
    }
    return *Grid;
}

// Builds a grid of the unpoured objects of the searched layers that are not on the net, and keeps
// it for later searches with the same net and layers. The grids are held by pointer, so a
// reference returned earlier survives when the list grows.
const TPairSearchIndex::TGrid& TPairSearchIndex::RestLessNet(const TNet* Net, const LayerSet& Searched) const {
    for (const TRestLessNet& R : RestsLessNet)
        if (R.Net == Net && R.Layers == Searched) return *R.Grid;
    std::vector<TEntry> Others;
    for (Integer L : Held) {
        if (!Searched.Contains(L)) continue;
        const TLayer& Layer = *Layers[static_cast<std::size_t>(L)];
        for (const TEntry& E : Layer.RestEntries)
            if (Layer.Facts[E.Rank].Net != Net) Others.push_back(E);
    }
    auto Grid = std::make_unique<TGrid>();
    Grid->Build(std::move(Others));
    RestsLessNet.push_back({Net, Searched, std::move(Grid)});
    return *RestsLessNet.back().Grid;
}

TPairSearchIndex::TPairSearchIndex(TBoard& ABoard) : Board(ABoard) {
    std::vector<TEntry> Rest;
    for (Integer L = 1; L <= LastLayer; ++L) {
        TContainer* Index = Board.GetSpatialIndex(L);
        if (!Index) continue;
        auto Layer = std::make_unique<TLayer>();
        Rest.clear();
        std::uint32_t Rank = 0;
        const void* LastPolygon = nullptr;
        std::size_t LastPour = 0;  // the pour of LastPolygon's pieces, + 1
        // A walk without area answers each node's objects as its queries do, nodes in the
        // order the queries take them.
        TContainerIterator It(Index);
        // Rank counts poured and other objects alike and is also the object's position in Facts,
        // so each step of the walk must add exactly one element there.
        for (TContainedObject* O = It.First(); O; O = It.Next(), ++Rank) {
            auto* P = static_cast<TPrimitive*>(O);
            TEntry E{{}, Rank, static_cast<std::uint16_t>(P->ObjectId), static_cast<std::uint16_t>(L), P};
            if (!IsPouredPiece(*P)) {
                E.Box = P->GetCoarseBox();
                Rest.push_back(E);
                TFacts F{{}, P->GetEffectiveNet()};
                if (InObjectSet(RectIds, E.Id)) F.Rect = BoundingRectOf(*P);
                Layer->Facts.push_back(F);
                continue;
            }
            Layer->Facts.push_back({});  // written when the pour's grid is made
            // The boxes of a pour wait until a search needs its pieces. A poured piece's net is
            // its polygon's: the pieces of one polygon come in runs, and its pour is that of
            // the piece before.
            if (P->Polygon != LastPolygon || !LastPour) {
                const TNet* Net = P->GetEffectiveNet();
                auto Pour = std::find_if(Layer->Pours.begin(), Layer->Pours.end(),
                                         [Net](const TPour& G) { return G.Net == Net; });
                // The pours of a layer are kept per net, so two polygons of one net share a pour.
                // The pour is remembered by position, since inserting another may move the
                // elements.
                if (Pour == Layer->Pours.end()) Pour = Layer->Pours.insert(Pour, TPour{Net, {}, nullptr});
                LastPolygon = P->Polygon;
                LastPour = Pour - Layer->Pours.begin() + 1;
            }
            TPour& Pour = Layer->Pours[LastPour - 1];
            Pour.Entries.push_back(E);
            ++Pour.Pieces;
        }
        // A layer without objects keeps a null place in Layers and stays out of Held. Loops over
        // Held can therefore use the layer directly, while a lookup by layer number has to test
        // it.
        if (Rank == 0) continue;
        for (const TPour& P : Layer->Pours)
            if (std::find(PourNets.begin(), PourNets.end(), P.Net) == PourNets.end()) PourNets.push_back(P.Net);
        // RestLessNet needs these entries later, and Build consumes the list it is given, so the
        // copy comes first.
        Layer->RestEntries = Rest;
        Layer->Rest.Build(std::move(Rest));
        Rest = {};
        Layers[static_cast<std::size_t>(L)] = std::move(Layer);
        Held.push_back(L);
    }
}

TPairSearchIndex::~TPairSearchIndex() = default;

bool TPairSearchIndex::HasPouredPieces(const TNet* Net, const LayerSet& Searched) const {
    // The last question and its answer are remembered, as callers may ask the same one repeatedly.
    if (!Net) return false;
    // The pours never change while the index lasts.
    if (Net == PouredNet && Searched == PouredLayers) return PouredAnswer;
    bool Answer = false;
    for (Integer L : Held) {
        const TLayer* Layer = Layers[static_cast<std::size_t>(L)].get();
        if (Layer->Pours.empty() || !Searched.Contains(L)) continue;
        for (const TPour& P : Layer->Pours)
            if (P.Net == Net) Answer = true;
    }
    PouredNet = Net, PouredLayers = Searched, PouredAnswer = Answer;
    return Answer;
}

void TPairSearchIndex::NoteChecked(const TPrimitive& Piece) {
    if (IsPouredPiece(Piece)) NoteChecked(Piece, Piece.GetEffectiveNet());
}

// Counts calls and does not record which piece was meant, so a piece is to be noted once per pass,
// under the net its pour was filed by.
void TPairSearchIndex::NoteChecked(const TPrimitive& Piece, const TNet* Net) {
    if (!IsPouredPiece(Piece) || Piece.Layer < 1 || Piece.Layer > LastLayer) return;
    TLayer* Layer = Layers[static_cast<std::size_t>(Piece.Layer)].get();
    if (!Layer) return;
    for (TPour& P : Layer->Pours)
        if (P.Net == Net) {
            // The cap keeps Checked equal to Pieces once the pour is finished, the equality
            // CollectOf tests.
            if (P.Checked < P.Pieces) ++P.Checked;
            return;
        }
}

bool TPairSearchIndex::PoursChecked(const LayerSet& Searched, const TNet* Net) const {
    for (Integer L : Held) {
        if (!Searched.Contains(L)) continue;
        for (const TPour& P : Layers[static_cast<std::size_t>(L)]->Pours)
            if (P.Net != Net && P.Checked < P.Pieces) return false;
    }
    return true;
}

// Has to come before each further pass: counts left from the last one would make searches pass
// over pours not yet checked. The grids and facts stay.
void TPairSearchIndex::StartPass() {
    for (Integer L : Held)
        for (TPour& P : Layers[static_cast<std::size_t>(L)]->Pours) P.Checked = 0;
}

bool TPairSearchIndex::Collect(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Searched, ObjectSet Ids,
                               const TNet* Net, std::vector<TPrimitive*>& Found) const {
    // False means the index cannot answer and Found is untouched, so the caller has to search
    // another way; an empty Found with true is a real answer. Hits is a buffer shared by the
    // searches of this index, so they must not overlap.
    if (!CollectOf(X1, Y1, X2, Y2, Searched, Ids, {Net, false}, false, Hits)) return false;
    Found.clear();
    for (const TFoundObject& H : Hits) Found.push_back(H.Object);
    return true;
}

bool TPairSearchIndex::CollectUnchecked(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Searched, ObjectSet Ids,
                                        const TNet* Net, std::vector<TPrimitive*>& Found) const {
    if (!CollectOf(X1, Y1, X2, Y2, Searched, Ids, {Net, true}, false, Hits)) return false;
    Found.clear();
    for (const TFoundObject& H : Hits) Found.push_back(H.Object);
    return true;
}

bool TPairSearchIndex::CollectNear(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Searched, ObjectSet Ids,
                                   const TNearFilter& Filter, std::vector<TPrimitive*>& Found,
                                   std::vector<TObjectFacts>& Facts) const {
    if (!CollectOf(X1, Y1, X2, Y2, Searched, Ids, Filter, true, Hits)) return false;
    Found.clear();
    Facts.clear();
    for (const TFoundObject& H : Hits) Found.push_back(H.Object), Facts.push_back(H.Facts);
    return true;
}

bool TPairSearchIndex::CollectNear(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Searched, ObjectSet Ids,
                                   const TNearFilter& Filter, std::vector<TFoundObject>& Found) const {
    return CollectOf(X1, Y1, X2, Y2, Searched, Ids, Filter, true, Found);
}

bool TPairSearchIndex::CollectOf(Coord X1, Coord Y1, Coord X2, Coord Y2, const LayerSet& Searched, ObjectSet Ids,
                                 const TNearFilter& Filter, bool Filtered, std::vector<TFoundObject>& Found) const {
    // Collect and CollectUnchecked (no facts) leave out the poured pieces of the filter's net
    // only, and nothing by rectangle.
    // The board's walk takes layers 1 to 75; the connection layer changes during a check.
    if (Searched.Contains(LastLayer + 1)) return false;
    const CoarseBox Q = CoarseArea(X1, Y1, X2, Y2);
    if (Q.X1 > Q.X2 || Q.Y1 > Q.Y2) return false;
    // Cleared only after both refusals, so a refused search leaves the caller's list as it was.
    Found.clear();
    const TNet* const Net = Filter.Net;
    const bool PourNet = Filtered && Net && std::find(PourNets.begin(), PourNets.end(), Net) != PourNets.end();
    // A search that leaves out a pour's net reads the other objects of all searched layers in
    // one grid without that net's (each entry's layer gives its facts and place).
    if (PourNet)
        RestLessNet(Net, Searched).Visit(Q, [&](const TEntry& E) {
            if (!InObjectSet(Ids, E.Id)) return;
            const TFacts& F = Layers[E.Layer]->Facts[E.Rank];
            // Rect is filled only for the kinds in RectIds, so the kind is tested before the
            // rectangle is compared.
            if (Filter.Around && InObjectSet(RectIds, E.Id) && RectsFartherApart(*Filter.Around, F.Rect, Filter.Reach))
                return;
            Found.push_back({std::uint64_t(E.Layer) << 32 | E.Rank, E.Object, F});
        });
    for (Integer L : Held) {
        if (!Searched.Contains(L)) continue;
        const TLayer* Layer = Layers[static_cast<std::size_t>(L)].get();
        const std::uint64_t High = std::uint64_t(L) << 32;
        // GetGrid writes into these facts during the loop below but never resizes them, so the
        // pointer stays good.
        const TFacts* const Facts = Layer->Facts.data();
        const auto Take = [&](const TEntry& E) {
            if (!InObjectSet(Ids, E.Id)) return;
            if (!Filtered) {
                Found.push_back({High | E.Rank, E.Object, {}});
                return;
            }
            const TFacts& F = Facts[E.Rank];
            if (Net && F.Net == Net) return;
            if (Filter.Around && InObjectSet(RectIds, E.Id) && RectsFartherApart(*Filter.Around, F.Rect, Filter.Reach))
                return;
            Found.push_back({High | E.Rank, E.Object, F});
        };
        // The merged grid has already answered these objects for a net with pours; visiting them
        // again would list them twice.
        if (!PourNet) Layer->Rest.Visit(Q, Take);
        // A pour is passed over as a whole or not at all: with 39 of 40 pieces noted, the search
        // still reads all 40.
        for (const TPour& P : Layer->Pours)
            if (P.Net != Net && !(Filter.PassOverChecked && P.Checked == P.Pieces))
                P.GetGrid(Layer->Facts).Visit(Q, Take);
    }
    // Each layer's and grid's answers come in no particular order; the keys are distinct.
    if (Found.size() > 1)
        std::sort(Found.begin(), Found.end(),
                  [](const TFoundObject& A, const TFoundObject& B) { return A.Key < B.Key; });
    return true;
}

}  // namespace trazelle
