/*
 * Moves a polygon while keeping a set of result outlines in step with the board. After an event
 * the outline is read back from the polygon, polygons on its layer that touch it are collected,
 * and each is cut from or merged into the outlines found so far. Drawing lends those outlines to
 * the polygon one at a time, and a commit writes them to the board. Own-net neighbours stay hidden
 * meanwhile, so each way out must either show them again or remove them. Outline buffers circulate
 * between the results and a pool.
 */
#include "editing/GraphicalEditPolygon.h"

#include "geometry/BoolOperator.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PolyBool.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Polyobj.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "services/server/ViewServices.h"

#include <algorithm>

namespace trazelle {

namespace {

constexpr Integer PreparedOutlines = 50;

// Copies the records as well as the count, so the caller can reshape the outline without touching
// the polygon.
void ReadOutline(const TPoly& Poly, TPolyOutlineBuffer& Outline) {
    const auto Records = Poly.GetSegments();
    std::copy(Records.begin(), Records.end(), Outline.Segments.begin());
    Outline.Count = Poly.SegmentCount;
}

}  // namespace

TGraphicallyEditLocationForPolygon::TGraphicallyEditLocationForPolygon(TBoard* ABoard,
                                                                       IPCBGraphicalViewInterface* AView,
                                                                       TPoly* APolygon)
    : TGraphicallyEditLocation(ABoard, AView, APolygon), Polygon(APolygon) {
    if (Polygon) {
        ReadOutline(*Polygon, Segments);
        Polygon->GetBoundingRect(SegmentsX1, SegmentsY1, SegmentsX2, SegmentsY2);
    }
    // OutlineStore owns the buffers while OutlinePool and Results only point to them. The buffers
    // are separate heap objects, so those pointers stay good when the store grows past the
    // prepared 50.
    OutlineStore.reserve(PreparedOutlines);
    for (Integer I = 0; I < PreparedOutlines; ++I) {
        OutlineStore.push_back(std::make_unique<TPolyOutlineBuffer>());
        OutlinePool.push_back(OutlineStore.back().get());
    }
}

// After a commit or cancel the hidden list is already empty; this covers a process destroyed while
// neighbours are still hidden.
TGraphicallyEditLocationForPolygon::~TGraphicallyEditLocationForPolygon() {
    GiveBack(Results);
    ShowHiddenPolygons();
}

// A reused buffer still holds its old outline, so the taker must write both the records and Count.
TPolyOutlineBuffer* TGraphicallyEditLocationForPolygon::TakeBuffer() {
    if (OutlinePool.empty()) {
        OutlineStore.push_back(std::make_unique<TPolyOutlineBuffer>());
        return OutlineStore.back().get();
    }
    TPolyOutlineBuffer* Buffer = OutlinePool.back();
    OutlinePool.pop_back();
    return Buffer;
}

void TGraphicallyEditLocationForPolygon::GiveBack(std::vector<TPolyOutlineBuffer*>& Buffers) {
    OutlinePool.insert(OutlinePool.end(), Buffers.begin(), Buffers.end());
    Buffers.clear();
}

void TGraphicallyEditLocationForPolygon::ShowHiddenPolygons() {
    for (TPoly* Q : HiddenPolygons) {
        Q->SetVisible(true);
        if (Board) ViewServices().Notify(*Board, *Q, TViewNotice::Show, 0, 0);
    }
    HiddenPolygons.clear();
}

// The base runs first because it may change the polygon, and the outline, box, neighbours and
// results below are each derived from the one before.
void TGraphicallyEditLocationForPolygon::AfterDispatch() {
    TGraphicallyEditLocation::AfterDispatch();
    if (!Polygon) return;
    // The polygon object holds the truth between events (the feedback puts it back after
    // drawing), so turns, mirrors and flips reach the copy as well as moves.
    ReadOutline(*Polygon, Segments);
    Integer X1, Y1, X2, Y2;
    PolySegmentsBoundingRect(Segments.Segments, Segments.Count, X1, Y1, X2, Y2);
    SegmentsX1 = X1, SegmentsY1 = Y1, SegmentsX2 = X2, SegmentsY2 = Y2;
    FindOverlapping();
    WorkOutResults();
}

void TGraphicallyEditLocationForPolygon::FindOverlapping() {
    Overlapping.clear();
    if (!Board || !Polygon) return;
    LayerSet Layers;
    Layers.Include(Polygon->Layer);
    // The board's polygon list of the one layer (polygons are not in the spatial index).
    TBoardIterator It(Board);
    It.SetLayerFilter(Layers);
    It.SetObjectFilter(MakeObjectSet({ePolyObject}));
    std::vector<TPoly*> SameNet;
    for (TPrimitive* P = It.First(); P; P = It.Next()) {
        auto* Q = dynamic_cast<TPoly*>(P);
        if (!Q || Q == Polygon || Q->Layer != Polygon->Layer || !Q->GetInBoard()) continue;
        // A polygon met twice would otherwise be cut or merged twice.
        if (std::find(Overlapping.begin(), Overlapping.end(), Q) != Overlapping.end() ||
            std::find(SameNet.begin(), SameNet.end(), Q) != SameNet.end())
            continue;
        Coord X1, Y1, X2, Y2;
        Q->GetBoundingRect(X1, Y1, X2, Y2);
        // A cheap rejection before the exact test. A box from 0 to 1000 is widened to -100 to
        // 1100, so a moved polygon starting at 1050 gets as far as PolygonsTouch and one starting
        // at 1200 does not.
        if (!RealBoxesOverlap(X1 - 100, Y1 - 100, X2 + 100, Y2 + 100, SegmentsX1, SegmentsY1, SegmentsX2, SegmentsY2))
            continue;
        if (!PolygonsTouch(Q->GetSegments(), Q->SegmentCount, Segments.Segments, Segments.Count)) continue;
        // Other nets first, the last found first; then the own net in the order found.
        if (Q->GetEffectiveNet() == Polygon->GetEffectiveNet())
            SameNet.push_back(Q);
        else
            Overlapping.insert(Overlapping.begin(), Q);
    }
    // If A and B of other nets and then C of the own net are found, the list is B, A, C. Cuts are
    // thus made before merges.
    Overlapping.insert(Overlapping.end(), SameNet.begin(), SameNet.end());
}

Coord TGraphicallyEditLocationForPolygon::ClearanceTo(TPoly& Other) {
    const auto* Rule = dynamic_cast<const TClearanceConstraint*>(GetDominantBinaryRule(*Polygon, Other, 0));
    if (!Rule) return 0;
    // Outlines run along track centres, so half of each width is added to the gap: gap 10 with
    // widths 4 and 6 gives 15. Without a clearance rule the answer is 0 and the other outline is
    // used ungrown.
    return Rule->Gap + (Polygon->TrackWidth + Other.TrackWidth) / 2;
}

// Starts again from the plain outline on each call, so neighbours hidden for an earlier position
// reappear unless they still merge here.
void TGraphicallyEditLocationForPolygon::WorkOutResults() {
    GiveBack(Results);
    ShowHiddenPolygons();
    ResultsKnown = true;
    TPolyOutlineBuffer* First = TakeBuffer();
    *First = Segments;
    Results.push_back(First);
    TPolyOutlineBuffer Grown;
    for (TPoly* Q : Overlapping) {
        std::vector<TPolyOutlineBuffer*> Inputs;
        // The outlines so far become the input for this neighbour, and Results is refilled. If one
        // neighbour splits the polygon in two, the next is applied to both pieces.
        Inputs.swap(Results);
        const bool SameNet = Q->GetEffectiveNet() == Polygon->GetEffectiveNet();
        ReadOutline(*Q, Grown);
        if (!SameNet) {
            const Coord Clearance = ClearanceTo(*Q);
            // Grown is a working copy, so the neighbour keeps its own outline.
            if (Clearance != 0) OffsetPolySegments(Grown.Segments, Grown.Count, Clearance);
        }
        for (TPolyOutlineBuffer* Input : Inputs) {
            TPolygonContourList Outlines;
            if (SameNet) {
                PolygonUnion(Board, Input->Segments, Input->Count, Grown.Segments, Grown.Count, &Outlines);
                // With several inputs the same neighbour comes by more than once, but it must be
                // listed once, since a commit releases each entry.
                if (std::find(HiddenPolygons.begin(), HiddenPolygons.end(), Q) == HiddenPolygons.end()) {
                    Q->SetVisible(false);
                    if (Board) ViewServices().Notify(*Board, *Q, TViewNotice::Hide, 0, 0);
                    HiddenPolygons.push_back(Q);
                }
            } else {
                PolygonDifference(Board, Input->Segments, Input->Count, Grown.Segments, Grown.Count, &Outlines);
            }
            for (const auto& Contour : Outlines) {
                // A polygon holds no holes (they run clockwise) and at most 500 segments.
                if (!Contour || Contour->Count < 3 || Contour->Count >= MaxPolySegmentRecords) continue;
                if (ContourArea(Contour->Records(), Contour->Count) <= 0) continue;
                TPolyOutlineBuffer* Out = TakeBuffer();
                // Record Count closes the outline, so Count + 1 records are copied: 0 to 4 for a
                // contour of 4.
                std::copy(Contour->Segments.begin(), Contour->Segments.begin() + Contour->Count + 1,
                          Out->Segments.begin());
                Out->Count = Contour->Count;
                Results.push_back(Out);
            }
        }
        // Only now may the inputs return to the pool; earlier, TakeBuffer could hand out one that
        // is still being read.
        GiveBack(Inputs);
    }
}

void TGraphicallyEditLocationForPolygon::WriteOutline(TPoly& Poly, const TPolyOutlineBuffer& Outline) {
    Poly.SetSegments(Outline.Segments, Outline.Count);
}

void TGraphicallyEditLocationForPolygon::DrawFeedback() {
    TModalEventHandler::DrawFeedback();
    if (!Polygon || !Board) return;
    if (!ResultsKnown) {
        TGraphicallyEdit::DrawFeedback();
        return;
    }
    for (const TPolyOutlineBuffer* Outline : Results) {
        WriteOutline(*Polygon, *Outline);
        ViewServices().Notify(*Board, *Polygon, TViewNotice::Invert, 0, 0);
    }
    // The polygon object keeps its own outline between events.
    WriteOutline(*Polygon, Segments);
}

void TGraphicallyEditLocationForPolygon::Commit() {
    if (!Polygon) return;
    // If no event has been worked out yet, Overlapping is still empty and the only result is the
    // outline read by the constructor.
    if (!ResultsKnown) WorkOutResults();
    if (Results.empty()) {
        // Nothing of the polygon would remain: the move is given up, not committed.
        LeftNothing = true;
        Cancel();
        return;
    }
    WriteOutline(*Polygon, *Results.front());
    for (std::size_t I = 1; I < Results.size(); ++I) {
        // The first result went to the polygon itself; each further one overwrites the outline of
        // a replica, whose ownership then passes to the board.
        std::unique_ptr<TPrimitive> Copy = Polygon->Replicate(true);
        auto* Piece = dynamic_cast<TPoly*>(Copy.get());
        if (!Piece || !Board) continue;
        WriteOutline(*Piece, *Results[I]);
        Board->AddPrimitive(Copy.release());
    }
    if (Board)
        for (TPoly* Q : HiddenPolygons) {
            Q->SetVisible(true);
            Board->RemovePrimitive(Q);
            Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(Q));
        }
    // Cleared so that the destructor does not show polygons that have been handed over for
    // release.
    HiddenPolygons.clear();
}

void TGraphicallyEditLocationForPolygon::Cancel() {
    TGraphicallyEdit::Cancel();
    ShowHiddenPolygons();
}

// A commit that left no outline has already cancelled itself, so the flag turns the base's answer
// into false. It is reset here for each run.
bool TGraphicallyEditLocationForPolygon::Execute() {
    LeftNothing = false;
    const bool Committed = TGraphicallyEditLocation::Execute();
    return Committed && !LeftNothing;
}

}  // namespace trazelle
