/*
 * Regions are cut out in three stages: Filler turns the primitives and the area outline into the
 * edges and vertices of Map, Cycler walks the map into cycles, and Converter makes outlines of the
 * cycles. FillMap has to run first, because TraceAreas and MakePolygons work on what Map already
 * holds; Split and SplitIntoBoard do both steps. The functions at the end choose the area and the
 * primitives, build a splitter for a single run, and either add the regions to the board or hand
 * one of them back as an outline.
 */
#include "geometry/AreaSplit.h"

#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/primitives/Polyobj.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

TAreaSplitter::TAreaSplitter(TBoard* ABoard, bool UseOutlines, bool OutlineArea, TLayer ALayer,
                             std::span<TPrimitive* const> Primitives, TPrimitive* AreaObject,
                             std::span<const TPolySegment> AreaOutline, Integer AreaCount)
    : Layer(ALayer), Board(ABoard) {
    if (UseOutlines)
        Filler = std::make_unique<TPrimOutlineMapFiller>(ABoard, AreaObject, OutlineArea, ALayer, Primitives,
                                                         AreaOutline, AreaCount);
    else
        Filler = std::make_unique<TPrimCenterLineMapFiller>(ABoard, ALayer, Primitives, AreaOutline, AreaCount);
    // Has to be set before FillMap runs: the map's AddEdge marks an edge as boundary only while
    // NoBoundary is clear. The count is read from the filler's own outline, not from AreaCount.
    Map.NoBoundary = Filler->AreaOutline.Count == 0;
}

std::unique_ptr<TAreaSplitter> TAreaSplitter::CreateWithoutArea(TBoard* ABoard, bool UseOutlines, TLayer ALayer,
                                                                std::span<TPrimitive* const> Primitives) {
    return std::make_unique<TAreaSplitter>(ABoard, UseOutlines, false, ALayer, Primitives, nullptr,
                                           std::span<const TPolySegment>{}, 0);
}

TAreaSplitter::~TAreaSplitter() = default;

std::unique_ptr<TPoly> TAreaSplitter::MakePolygon(const TPolyOutline* Outline) {
    if (!Outline) return nullptr;
    auto P = std::make_unique<TPoly>();
    P->Layer = Layer;
    P->PolygonType = IsInternalPlane(Layer) ? ptSplitPlane : ptPolygon;
    P->SetSegments(Outline->Segments, Outline->Count);
    return P;
}

bool TAreaSplitter::Split(TOutlineList* Outlines) {
    if (!Outlines) return false;
    Filler->FillMap(Map);
    TraceAreas(*Outlines);
    return !Outlines->empty();
}

void TAreaSplitter::TraceAreas(TOutlineList& Outlines) {
    Cycler.Cycle(Map);
    Converter.Convert(Cycler.Cycles, Outlines);
}

// The result is true even when no region came out, so a caller who needs to know looks at
// Polygons.
bool TAreaSplitter::MakePolygons(std::vector<std::unique_ptr<TPoly>>& Polygons) {
    TOutlineList Work;
    TraceAreas(Work);
    for (const auto& O : Work)
        if (auto P = MakePolygon(O.get())) Polygons.push_back(std::move(P));
    return true;
}

bool TAreaSplitter::SplitIntoBoard() {
    if (!Board) return false;
    Filler->FillMap(Map);
    // The polygons are all made before the first is added, so the board gains no members while the
    // map is still being traced.
    std::vector<std::unique_ptr<TPoly>> Made;
    const bool Result = MakePolygons(Made);
    // The board owns its members: each polygon is handed over as it is added.
    for (auto& P : Made) Board->AddPrimitive(P.release());
    return Result;
}

void SetConverterModes(TAreaSplitter& Splitter, bool KeepInner, bool KeepOuter, bool RemoveSmall) {
    Byte& M = Splitter.Converter.Mode;
    // Changes one bit and leaves the others in Mode alone. With the bit values 2, 1 and 4, a Mode
    // of 1 with KeepInner and RemoveSmall set and KeepOuter clear goes to 3, then 2, then 6.
    auto Put = [&M](Byte Bit, bool On) { M = static_cast<Byte>(On ? (M | Bit) : (M & ~Bit)); };
    // Keeping the inner of two nested regions means dropping the larger one, which is why the
    // names look crossed here and in the next line.
    Put(cmDropLargerNested, KeepInner);
    Put(cmDropSmallerNested, KeepOuter);
    Put(cmDropSmall, RemoveSmall);
}

namespace {

// The extent of the board's arcs, pads, vias, tracks, texts, fills, connections and rules on
// layers 1 to 75; false when there are none.
bool ObjectsExtent(TBoard& B, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    // Starts as an inverted box, so that the first rectangle taken replaces all four limits. When
    // nothing is found the limits stay inverted, and callers must test the result before using
    // them.
    X1 = Y1 = 999990000;
    X2 = Y2 = -999990000;
    bool Any = false;
    auto Take = [&](TPrimitive* Head, bool CheckLayer) {
        for (TPrimitive* P = Head; P; P = P->Next) {
            // Vias and Rules are single lists rather than one per layer, and Tracks[0] is outside
            // the loop below, so the layer is tested on the object itself.
            if (CheckLayer && (P->Layer < 1 || P->Layer > 75)) continue;
            Coord A, Bv, C, D;
            P->GetBoundingRect(A, Bv, C, D);
            X1 = std::min(X1, A);
            Y1 = std::min(Y1, Bv);
            X2 = std::max(X2, C);
            Y2 = std::max(Y2, D);
            Any = true;
        }
    };
    for (Integer L = 1; L < TBoard::LayerCount && L <= 75; ++L) {
        Take(B.Tracks[static_cast<std::size_t>(L)], true);
        Take(B.Arcs[static_cast<std::size_t>(L)], true);
        Take(B.Pads[static_cast<std::size_t>(L)], true);
        Take(B.Texts[static_cast<std::size_t>(L)], true);
        Take(B.Fills[static_cast<std::size_t>(L)], true);
    }
    Take(B.Tracks[0], true);  // the connections
    Take(B.Vias, true);
    Take(B.Rules, true);
    return Any;
}

}  // namespace

void SplitAreaByPrimitives(TBoard* Board, TLayer Layer, TPoly* AreaObject, std::span<TPrimitive* const> Primitives,
                           TPoly* BoardOutline) {
    if (!Board) return;
    // The choice rests on the pointer alone: an AreaObject without segments leads to the rectangle
    // below, not to BoardOutline.
    TPoly* Area = AreaObject ? AreaObject : BoardOutline;
    TPolyOutline Outline;
    if (Area && Area->SegmentCount > 0) {
        const std::span<const TPolySegment> S = Area->GetSegments();
        // One record more than the count is copied, the one that closes the outline: a count of 4
        // takes records 0 to 4.
        std::copy(S.begin(), S.begin() + Area->SegmentCount + 1, Outline.Segments.begin());
        Outline.Count = Area->SegmentCount;
    } else {
        // The rectangle belongs to no object, so the splitter must not be given an area object
        // with it.
        Area = nullptr;
        Coord X1, Y1, X2, Y2;
        // Without an area and without objects there is nothing to carve.
        if (!ObjectsExtent(*Board, X1, Y1, X2, Y2)) return;
        // The first corner is repeated to close the outline. An extent from (0, 0) to (10, 5)
        // gives (0, 0), (10, 0), (10, 5), (0, 5), (0, 0) with a count of 4.
        const Coord Xs[5] = {X1, X2, X2, X1, X1};
        const Coord Ys[5] = {Y1, Y1, Y2, Y2, Y1};
        for (int I = 0; I < 5; ++I) {
            Outline.Segments[static_cast<std::size_t>(I)].Vx = Xs[I];
            Outline.Segments[static_cast<std::size_t>(I)].Vy = Ys[I];
        }
        Outline.Count = 4;
    }
    TAreaSplitter Splitter(Board, true, true, Layer, Primitives, Area, Outline.Segments, Outline.Count);
    Splitter.SplitIntoBoard();
}

void SplitSelectionIntoPolygons(TBoard* Board, TLayer Layer, TPoly* BoardOutline) {
    if (!Board || !Board->Selection) return;
    TSelectedObjects& Sel = *Board->Selection;
    TPoly* Area = nullptr;
    std::vector<TPrimitive*> Selected;
    // The pointers are copied out because the selection is emptied before the split uses them.
    for (Integer I = 0; I < Sel.Count(); ++I)
        if (TPrimitive* P = Sel.Items(I)) Selected.push_back(P);
    // There is no break, so a later polygon replaces an earlier one, which then stays among the
    // primitives. With no polygon selected, Area stays null and BoardOutline is used.
    for (TPrimitive* P : Selected)
        if (P->ObjectId == ePolyObject) Area = static_cast<TPoly*>(P);
    std::vector<TPrimitive*> Primitives;
    Primitives.reserve(Selected.size());
    for (TPrimitive* P : Selected)
        if (P != Area) Primitives.push_back(P);
    Sel.Clear();
    SplitAreaByPrimitives(Board, Layer, Area, Primitives, BoardOutline);
}

bool PolygonFromPrimitives(TBoard* Board, TLayer Layer, TPolyOutline& Outline, bool UseOutlines, bool PickLargest,
                           std::span<TPrimitive* const> Primitives) {
    if (!Board) return false;
    auto Splitter = TAreaSplitter::CreateWithoutArea(Board, UseOutlines, Layer, Primitives);
    TOutlineList Outlines;
    Splitter->Split(&Outlines);
    // Outlines[0] is read below, so an empty list must leave here; the caller's Outline is then
    // unchanged.
    if (Outlines.empty()) return false;
    // The sign of the area is dropped, so regions compare by size whichever way they run.
    auto AreaOf = [](const TPolyOutline& O) {
        TPointArray Points;
        PolySegmentsToPoints(O.Segments, O.Count, Points, 4);
        return std::fabs(PolygonArea(Points));
    };
    std::size_t Best = 0;
    double BestArea = AreaOf(*Outlines[0]);
    for (std::size_t I = 1; I < Outlines.size(); ++I) {
        const double A = AreaOf(*Outlines[I]);
        // Both comparisons are strict, so the first of equal regions wins: areas 5, 9, 9 give
        // index 1 for the largest and 0 for the smallest.
        if (PickLargest ? A > BestArea : A < BestArea) {
            Best = I;
            BestArea = A;
        }
    }
    Outline = *Outlines[Best];
    return true;
}

}  // namespace trazelle
