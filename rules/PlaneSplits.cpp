/*
 * Gathers the internal-plane warnings of a board in two passes. The first asks, for vias and pads
 * in a net, which planes' splits the drill touches. The second takes the planes in the stack one
 * by one, builds temporary outline pieces of their polygons and tests these against keep-out
 * objects and then against each other. The pieces are not added to the board: they borrow its
 * pointer for the tests, and the vector of unique pointers owns them throughout.
 */
#include "rules/PlaneSplits.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/LayerStack.h"
#include "model/primitives/PadCache.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/RuleChoice.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace trazelle {

namespace {

const ObjectSet SplitKinds = MakeObjectSet({eArcObject, eTrackObject, eFillObject});

bool PlaneInStack(const TBoard& Board, Integer Layer) {
    const TLayerObject* L = Board.GetLayer(Layer);
    return L && L->IsInStack();
}

// Whether any arc, track or fill of Layers touches Piece.
bool TouchesAnyOn(TBoard& Board, const TPrimitive& Piece, const LayerSet& Layers) {
    Coord X1, Y1, X2, Y2;
    Piece.GetBoundingRect(X1, Y1, X2, Y2);
    // The iterator narrows the search to the piece's bounding rectangle; PrimitivesTouch then
    // decides on the real shapes.
    const auto It = TSpatialIterator::CreateWithFilter(&Board, X1, Y1, X2, Y2, Layers, SplitKinds);
    for (TPrimitive* N = It->First(); N; N = It->Next())
        if (PrimitivesTouch(Piece, *N)) return true;
    return false;
}

// The outline pieces of the polygon on Layer, owned by the caller.
std::vector<std::unique_ptr<TPrimitive>> OutlinePieces(const TPoly& Poly, TLayer Layer) {
    TContainer Pieces(skArray);
    Poly.CreateOutlinePrimitives(Pieces);
    std::vector<std::unique_ptr<TPrimitive>> Owned;
    for (Integer I = 0; I < Pieces.Count(); ++I) {
        auto* P = static_cast<TPrimitive*>(Pieces.GetItem(I));
        P->Layer = Layer;
        P->Board = Poly.Board;
        Owned.emplace_back(P);
    }
    // The unique pointers in Owned now hold the pieces, so the container must let go of them
    // before it is destroyed.
    Pieces.Clear();
    return Owned;
}

}  // namespace

TPlaneWarnings CollectPlaneWarnings(TBoard& Board) {
    TPlaneWarnings W;
    const auto Drill = [&](TPrimitive* P) {
        if (!P->GetInNet()) return;
        // Anything that is not a pad is cast to a via below, which holds because this lambda is
        // handed to ForEachVia and ForEachPad alone.
        if (P->ObjectId == ePadObject) {
            const auto* Pad = static_cast<const TPad*>(P);
            if (P->Layer != eMultiLayer || !Pad->Plated || Pad->HoleSize == 0) return;
        } else if (static_cast<const TVia*>(P)->HoleSize == 0) {
            return;
        }
        const LayerSet Planes = GetPlanesTouchedByDrill(*P);
        std::vector<Integer> Layers;
        for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L)
            if (Planes.Contains(L)) Layers.push_back(L);
        if (!Layers.empty()) W.TouchingSplits.emplace_back(P, std::move(Layers));
    };
    // Vias go before pads, and this sets the order of TouchingSplits.
    Board.ForEachVia(Drill);
    Board.ForEachPad(Drill);

    // The polygons of each plane layer and their outline pieces.
    std::vector<TPoly*> Polygons;
    Board.ForEachPolygon([&](TPrimitive* P) {
        if (IsInternalPlane(P->Layer)) Polygons.push_back(static_cast<TPoly*>(P));
    });
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        if (!PlaneInStack(Board, L)) continue;
        // Each piece with the number of its polygon, in a k-d tree of their own.
        std::vector<std::unique_ptr<TPrimitive>> Pieces;
        std::vector<std::size_t> Owner;
        bool OnKeepOut = false;
        for (std::size_t K = 0; K < Polygons.size(); ++K) {
            if (Polygons[K]->Layer != L) continue;
            for (auto& P : OutlinePieces(*Polygons[K], eKeepOutLayer)) {
                // The keep-out test runs while the piece still carries the keep-out layer;
                // afterwards it moves to multi-layer for the pair test. One hit settles the plane,
                // so later pieces skip the search.
                if (!OnKeepOut && TouchesAnyOn(Board, *P, LayerSet{eKeepOutLayer})) OnKeepOut = true;
                P->Layer = eMultiLayer;
                Pieces.push_back(std::move(P));
                Owner.push_back(K);
            }
        }
        if (OnKeepOut) W.SplitsOnKeepOuts.push_back(L);
        TContainer Tree(skSTree);
        // The tree hands back bare pointers, and this map turns them into indexes into Pieces and
        // Owner.
        std::unordered_map<const TContainedObject*, std::size_t> Number;
        for (std::size_t I = 0; I < Pieces.size(); ++I) {
            Number.emplace(Pieces[I].get(), I);
            Tree.Add(Pieces[I].get());
        }
        bool Ambiguous = false;
        for (std::size_t I = 0; I < Pieces.size() && !Ambiguous; ++I) {
            Coord X1, Y1, X2, Y2;
            Pieces[I]->GetBoundingRect(X1, Y1, X2, Y2);
            TContainerIterator It(&Tree);
            It.SetArea(X1, Y1, X2, Y2);
            for (TContainedObject* O = It.First(); O && !Ambiguous; O = It.Next()) {
                auto* N = static_cast<TPrimitive*>(O);
                // If pieces 0 and 1 belong to one polygon and piece 2 to another, then (0, 2) and
                // (1, 2) are tested, (0, 1) is skipped for its shared owner and (2, 0) for its
                // order.
                const std::size_t J = Number.at(O);
                // Each pair of pieces of two polygons once.
                if (J > I && Owner[J] != Owner[I] && PrimitivesTouch(*Pieces[I], *N)) Ambiguous = true;
            }
        }
        // The tree refers to pieces it does not own, so it is emptied while they still exist.
        Tree.Clear();
        if (Ambiguous) W.AmbiguousSplits.push_back(L);
        // The borrowed board pointer is taken back before the pieces are destroyed at the end of
        // this turn of the loop.
        for (auto& P : Pieces) P->Board = nullptr;
    }
    return W;
}

}  // namespace trazelle
