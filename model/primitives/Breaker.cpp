/*
 * Cuts tracks and arcs at the points where they cross other tracks and arcs, and can apply the
 * result to one layer of a board. For each primitive the breaker starts a cut list with one end,
 * adds the crossings with nearby cutters, closes the list with the other end and turns
 * neighbouring entries into replicas of the source. Track cuts are kept as sorted points and arc
 * cuts as angles, both in members that are reused from one primitive to the next, so the start,
 * intersect and finish steps must run in that order. When identity is kept, sources take over
 * their first pieces only after the whole walk. The board routine runs this up to twice, against
 * the outline and then among the primitives themselves, and afterwards hands the new pieces to the
 * board and its polygons.
 */
#include "model/primitives/Breaker.h"

#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/DistanceGeometry.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/board/Sheet.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "services/geometry/PrimitiveCrossings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace trazelle {

namespace {
// Runs before a container is changed or an event is sent, so a missing service leaves everything
// as it was. Execute tests for missing containers first, and in that case answers false without
// raising.
void RequireCrossings() {
    if (!PrimitiveCrossingsInstalled())
        throw EBreakerServicesMissing("No crossing geometry is installed to break tracks and arcs");
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Break points

TBreakPointSortedArray::TBreakPointSortedArray() : TContainer(skSorted) { SetDuplicates(false); }

TBreakPointSortedArray::~TBreakPointSortedArray() { Clear(); }

// The key is a single coordinate: with ByX set, (50, 10) and (50, 12) count as the same point.
// That is enough along one straight track, because the coordinate with the larger extent
// identifies the position on it. ByX must not change while points are stored, or their order would
// no longer match the comparison.
Integer TBreakPointSortedArray::Compare(const TContainedObject* Item, const void* Key) {
    if (!Item || !Key) return 0;
    const auto* A = static_cast<const TBreakPoint*>(Item);
    const auto* B = static_cast<const TBreakPoint*>(static_cast<const TContainedObject*>(Key));
    const double KA = ByX ? A->X : A->Y;
    const double KB = ByX ? B->X : B->Y;
    if (KA > KB) return 1;
    if (KA < KB) return -1;
    return 0;
}

void TBreakPointSortedArray::AddPoint(double X, double Y) {
    // Look first, so that a repeated key costs no allocation.
    TBreakPoint Probe(X, Y);
    Integer Index;
    if (Search(KeyOf(&Probe), Index)) return;
    // The unique_ptr keeps the point until Add has returned, so an exception in Add frees it;
    // after that the array owns it.
    auto P = std::make_unique<TBreakPoint>(X, Y);
    Add(P.get());
    P.release();
}

void TBreakPointSortedArray::Clear() { FreeContainerObjects(this); }

// ---------------------------------------------------------------------------------------------
// The breaker

TPrimBreaker::TPrimBreaker(TContainer* APrimitives, TContainer* ACutters, TContainer* AResult, bool AKeepIdentity,
                           double AMinLength, double AMinAngle)
    : KeepIdentity(AKeepIdentity),
      Result(AResult),
      Primitives(APrimitives),
      Cutters(ACutters),
      MinLength(AMinLength),
      MinAngle(AMinAngle) {}

TPrimBreaker::~TPrimBreaker() = default;

// Attributes are copied before the piece enters Result. The identity pair only notes which source
// the piece belongs to; the source keeps its own geometry until ApplyIdentityPairs, since later
// primitives may still have to be cut against it.
void TPrimBreaker::RecordPiece(TPrimitive* Source, TPrimitive* Piece, bool First) {
    CopyAttributes(Piece, Source);
    if (First && KeepIdentity) IdentityPairs.push_back({Source, Piece});
    Result->Add(Piece);
}

// The replica stays in the unique_ptr until RecordPiece has returned, so an exception on the way
// frees it. Result does not own what it holds, so the piece must then be freed or placed on a
// board by whoever uses Result.
TArc* TPrimBreaker::CreateArcPiece(TArc* Source, bool First, double AStartAngle, double AEndAngle) {
    if (!Source) return nullptr;
    std::unique_ptr<TPrimitive> Copy = Source->Replicate(false);
    auto* Piece = static_cast<TArc*>(Copy.get());
    Piece->StartAngle = AStartAngle;
    Piece->EndAngle = AEndAngle;
    // Derives the end points from the new angles; the replica would otherwise keep the source's.
    Piece->Validate();
    RecordPiece(Source, Piece, First);
    Copy.release();
    return Piece;
}

TTrack* TPrimBreaker::CreateTrackPiece(Coord X1, Coord Y1, Coord X2, Coord Y2, TTrack* Source, bool First) {
    if (!Source) return nullptr;
    std::unique_ptr<TPrimitive> Copy = Source->Replicate(false);
    auto* Piece = static_cast<TTrack*>(Copy.get());
    Piece->X1 = X1;
    Piece->Y1 = Y1;
    Piece->X2 = X2;
    Piece->Y2 = Y2;
    RecordPiece(Source, Piece, First);
    Copy.release();
    return Piece;
}

// This hook and the one for tracks let a derived breaker refuse a piece. They are asked after the
// minimum length and angle tests, and a refused piece does not use up the role of first piece.
bool TPrimBreaker::AcceptArcPiece(TArc*, double, double) { return true; }

bool TPrimBreaker::AcceptTrackPiece(Coord, Coord, Coord, Coord, TTrack*) { return true; }

// The other attributes already came with the replica; only the polygon outline setting is carried
// over here.
void TPrimBreaker::CopyAttributes(TPrimitive* Piece, const TPrimitive* Source) {
    if (Piece && Source) Piece->SetPolygonOutline(Source->GetPolygonOutline());
}

namespace {

// Nil and objects of other kinds give nil. A primitive that is neither track nor arc therefore
// passes through the cut steps without effect and contributes nothing to Result.
TTrack* AsTrack(TPrimitive* P) { return P && P->ObjectId == eTrackObject ? static_cast<TTrack*>(P) : nullptr; }
TArc* AsArc(TPrimitive* P) { return P && P->ObjectId == eArcObject ? static_cast<TArc*>(P) : nullptr; }

}  // namespace

// With 1000 places, the start angle and up to 998 crossings fit before the end angle; further
// crossings are dropped. Repeated angles are stored, unlike repeated track points, and the zero
// span between them is discarded later by a positive MinAngle.
void TPrimBreaker::AppendAngle(double Angle) {
    // The last place is kept for the end angle, which FinishCutList appends after the crossings.
    if (AngleCount < MaxCutAngles - 1) CutAngles[static_cast<std::size_t>(AngleCount++)] = Angle;
}

void TPrimBreaker::StartCutList(TPrimitive* P) {
    if (TTrack* T = AsTrack(P)) {
        BreakPoints.Clear();
        // Sorting follows the axis with the larger extent: a track from (0, 0) to (100, 30) sorts
        // by X, while equal extents sort by Y. It is set after clearing and before the first point
        // is added, so that all points of a track share one key.
        BreakPoints.ByX = std::abs(static_cast<double>(T->Y2) - T->Y1) < std::abs(static_cast<double>(T->X2) - T->X1);
        BreakPoints.AddPoint(T->X1, T->Y1);
    } else if (TArc* A = AsArc(P)) {
        A->Validate();
        // Resetting the count is what discards the angles of the previous arc; the array itself is
        // not cleared.
        AngleCount = 1;
        CutAngles[0] = A->StartAngle;
    }
}

// Only P is cut here, never C. When both come from the same container, the pair is met again with
// the roles exchanged, and that visit cuts the other one.
void TPrimBreaker::Intersect(TPrimitive* P, TPrimitive* C) {
    double A1 = 0, A2 = 0;
    TRealPoint P1, P2;
    Integer Count = 0;
    if (TTrack* T = AsTrack(P)) {
        if (TTrack* CT = AsTrack(C)) {
            // Tracks that share an end point exactly already meet end to end, so no break is
            // needed.
            const auto Same = [](Coord X, Coord Y, Coord U, Coord V) { return X == U && Y == V; };
            if (Same(T->X1, T->Y1, CT->X1, CT->Y1) || Same(T->X1, T->Y1, CT->X2, CT->Y2) ||
                Same(T->X2, T->Y2, CT->X1, CT->Y1) || Same(T->X2, T->Y2, CT->X2, CT->Y2))
                return;
            if (PrimitiveCrossings().TrackTrack(*T, *CT, P1, Count) && Count > 0) BreakPoints.AddPoint(P1.X, P1.Y);
        } else if (TArc* CA = AsArc(C)) {
            PrimitiveCrossings().ArcTrack(*CA, *T, A1, A2, P1, P2, Count);
            if (Count > 0) BreakPoints.AddPoint(P1.X, P1.Y);
            if (Count > 1) BreakPoints.AddPoint(P2.X, P2.Y);
        }
    } else if (TArc* A = AsArc(P)) {
        if (TTrack* CT = AsTrack(C)) {
            PrimitiveCrossings().ArcTrack(*A, *CT, A1, A2, P1, P2, Count);
            if (Count > 0) AppendAngle(A1);
            if (Count > 1) AppendAngle(A2);
        } else if (TArc* CA = AsArc(C)) {
            PrimitiveCrossings().ArcArc(*A, *CA, A1, A2, P1, P2, Count);
            if (Count > 0) AppendAngle(A1);
            if (Count > 1) AppendAngle(A2);
            // For example, arcs from 0 to 90 and from 45 to 135 on the same circle: the first is
            // cut at 45, and the second at 90 when its own turn comes. Ends that coincide with the
            // arc's own ends are left out because they would cut nothing.
            if (Count == 0 && A->XCenter == CA->XCenter && A->YCenter == CA->YCenter && A->Radius == CA->Radius) {
                // Two arcs overlapping on one circle: each is broken at the other's ends.
                for (const double E : {CA->StartAngle, CA->EndAngle})
                    if (E != A->StartAngle && E != A->EndAngle && IsAngleInArc(A->StartAngle, A->EndAngle, E))
                        AppendAngle(E);
            }
        }
    }
}

void TPrimBreaker::FinishCutList(TPrimitive* P) {
    bool First = true;
    if (TTrack* T = AsTrack(P)) {
        BreakPoints.AddPoint(T->X2, T->Y2);
        const Integer N = BreakPoints.Count();
        // Pieces follow the sorted order, not the drawing direction: a track from X 100 to X 0
        // gives pieces that run upwards from 0, and with KeepIdentity the source ends up turned
        // round as well.
        for (Integer I = 0; I + 1 < N; ++I) {
            const TBreakPoint* A = BreakPoints.Point(I);
            const TBreakPoint* B = BreakPoints.Point(I + 1);
            // Both neighbours round the same stored point, so adjoining pieces share exactly the
            // same end.
            const Coord X1 = RoundClamped(A->X), Y1 = RoundClamped(A->Y);
            const Coord X2 = RoundClamped(B->X), Y2 = RoundClamped(B->Y);
            // A span that is too short gives no piece and is not joined to its neighbour. With
            // MinLength 100 and points at X 0, 40 and 500, only 40 to 500 is kept, and it becomes
            // the first piece.
            if (RealDistance(X1, Y1, X2, Y2) >= MinLength && AcceptTrackPiece(X1, Y1, X2, Y2, T)) {
                CreateTrackPiece(X1, Y1, X2, Y2, T, First);
                First = false;
            }
        }
    } else if (TArc* A = AsArc(P)) {
        CutAngles[static_cast<std::size_t>(AngleCount++)] = A->EndAngle;
        // An arc through zero must be sorted along its sweep, not by plain value. From 300 to 60
        // with cuts at 20 and 350, the angles at or above 300 drop by 360 to give -60, -10, 20, 60
        // in order, and adding 360 to the negative ones restores 300, 350, 20, 60. The middle
        // piece, 350 to 20, then passes through zero itself.
        const bool Wraps = A->StartAngle > A->EndAngle;
        double* Begin = CutAngles.data();
        double* End = Begin + AngleCount;
        if (Wraps)
            for (double* X = Begin; X != End; ++X)
                if (*X >= A->StartAngle) *X -= 360;
        std::sort(Begin, End);
        if (Wraps)
            for (double* X = Begin; X != End; ++X)
                if (*X < 0) *X += 360;
        for (Integer I = 0; I + 1 < AngleCount; ++I) {
            const double Lo = CutAngles[static_cast<std::size_t>(I)];
            const double Hi = CutAngles[static_cast<std::size_t>(I + 1)];
            if (std::abs(Lo - Hi) >= MinAngle && ArcLength(A->Radius, Lo, Hi) >= MinLength &&
                AcceptArcPiece(A, Lo, Hi)) {
                CreateArcPiece(A, First, Lo, Hi);
                First = false;
            }
        }
    }
}

// Only geometry is taken over, so the source keeps its other fields. If two sources S1 and S2 are
// each cut in two, Result goes from four pieces to the two second pieces followed by S1 and S2.
void TPrimBreaker::ApplyIdentityPairs() {
    if (IdentityPairs.empty()) return;
    std::unordered_set<const TContainedObject*> Merged;
    Merged.reserve(IdentityPairs.size());
    for (const TIdentityPair& Pair : IdentityPairs) {
        if (TTrack* S = AsTrack(Pair.Source)) {
            const auto* F = static_cast<const TTrack*>(Pair.FirstPiece);
            S->X1 = F->X1;
            S->Y1 = F->Y1;
            S->X2 = F->X2;
            S->Y2 = F->Y2;
        } else if (TArc* S = AsArc(Pair.Source)) {
            const auto* F = static_cast<const TArc*>(Pair.FirstPiece);
            S->StartAngle = F->StartAngle;
            S->EndAngle = F->EndAngle;
            // The end points the piece derived from these angles, so that the source's match.
            S->StartX = F->StartX;
            S->StartY = F->StartY;
            S->EndX = F->EndX;
            S->EndY = F->EndY;
        }
        Merged.insert(Pair.FirstPiece);
    }
    // Every first piece leaves Result and its source joins at the end, in recording order;
    // one pass instead of a search per pair.
    std::vector<TContainedObject*> Kept;
    Kept.reserve(static_cast<std::size_t>(Result->Count()));
    {
        TContainerIterator It(Result);
        for (TContainedObject* O = It.First(); O; O = It.Next())
            if (!Merged.count(O)) Kept.push_back(O);
    }
    // Result lets go of the first pieces here, before they are deleted below, so it is not left
    // holding freed objects.
    Result->Clear();
    for (TContainedObject* O : Kept) Result->Add(O);
    for (TIdentityPair& Pair : IdentityPairs) {
        Result->Add(Pair.Source);
        delete Pair.FirstPiece;
        Pair.FirstPiece = nullptr;
    }
    IdentityPairs.clear();
}

bool TPrimBreaker::Execute() {
    if (!Primitives || !Cutters || !Result) return false;
    RequireCrossings();
    Result->Clear();
    // The storage kind stays changed after the call, for the cutters too.
    Primitives->SetStorageKind(skSTree);
    if (Cutters != Primitives) Cutters->SetStorageKind(skSTree);

    // Two separate iterators are needed because the inner search restarts for each primitive,
    // possibly over the very container that the outer walk is still going through.
    TContainerIterator Walk(Primitives);
    TContainerIterator Near(Cutters);
    for (TContainedObject* O = Walk.First(); O; O = Walk.Next()) {
        auto* P = static_cast<TPrimitive*>(O);
        StartCutList(P);
        Coord X1, Y1, X2, Y2;
        P->GetBoundingRect(X1, Y1, X2, Y2);
        Coord Half = 0;
        if (const TTrack* T = AsTrack(P))
            Half = T->Width / 2;
        else if (const TArc* A = AsArc(P))
            Half = A->Width / 2;
        // Taking half the width off each side reduces the search area towards the extent of the
        // centre line, since crossings are sought between centre lines and not between copper
        // edges.
        Near.SetArea(X1 + Half, Y1 + Half, X2 - Half, Y2 - Half);
        for (TContainedObject* C = Near.First(); C; C = Near.Next())
            if (C != O) Intersect(P, static_cast<TPrimitive*>(C));
        FinishCutList(P);
    }
    // Done only after the walk, because changing a source earlier would alter the geometry that
    // later primitives are cut against.
    if (KeepIdentity) ApplyIdentityPairs();
    return Result->Count() > Primitives->Count();
}

// ---------------------------------------------------------------------------------------------
// Entry points

bool BreakPrimitives(TContainer* Primitives, TContainer* Cutters, TContainer* Result, bool KeepIdentity,
                     double MinLength, double MinAngle) {
    TPrimBreaker Breaker(Primitives, Cutters, Result, KeepIdentity, MinLength, MinAngle);
    return Breaker.Execute();
}

bool BreakAgainst(TContainer* Primitives, TContainer* Cutters, bool KeepIdentity, double MinLength, double MinAngle) {
    TContainer Work(skArray);
    const bool Broken = BreakPrimitives(Primitives, Cutters, &Work, KeepIdentity, MinLength, MinAngle);
    // Refilling also enters the sources again after their geometry changed in place. Without a
    // break, Primitives keeps its contents.
    if (Broken) {
        Primitives->Clear();
        const Integer N = Work.Count();
        for (Integer I = 0; I < N; ++I) Primitives->Add(Work.GetItem(I));
    }
    Work.Clear();
    return Broken;
}

void BreakPrimitivesOnLayer(TBoard* Board, TLayer Layer, bool AtOutline) {
    if (!Board) return;
    RequireCrossings();  // before any event is sent
    TContainer Work(skSTree);
    TContainer Result(skArray);
    std::vector<TPrimitive*> Collected;
    {
        // Everything is gathered before the first change, so this iterator is gone by the time
        // pieces are added to the board. Collected remembers the original primitives, because Work
        // is refilled with pieces later.
        TBoardIterator It(Board);
        It.SetLayerFilter(LayerSet{Layer});
        It.SetObjectFilter(MakeObjectSet({eArcObject, eTrackObject}));
        for (TPrimitive* P = It.First(); P; P = It.Next()) {
            Work.Add(P);
            Collected.push_back(P);
        }
    }
    const std::unordered_set<const TPrimitive*> Sources(Collected.begin(), Collected.end());
    // Frees the pieces that did not reach the board (an exception, or a piece of the outline
    // pass that the second pass cut into nothing); the sources belong to the board.
    const auto FreeStrays = [&] {
        // The same piece can be in both containers, and the set makes sure it is deleted once.
        // Both containers are emptied before the deletion, so neither is left pointing to freed
        // objects.
        std::unordered_set<TContainedObject*> Stray;
        for (TContainer* C : {&Work, &Result}) {
            TContainerIterator It(C);
            for (TContainedObject* O = It.First(); O; O = It.Next()) {
                auto* P = static_cast<TPrimitive*>(O);
                if (!Sources.count(P) && !P->GetInBoard()) Stray.insert(O);
            }
        }
        Work.Clear();
        Result.Clear();
        for (TContainedObject* O : Stray) delete O;
    };

    {
        // Declared after the containers and the source set that it uses, so it runs while they
        // still exist, on normal exit as well as on an exception.
        auto Cleanup = platform::ScopeExit([&] { FreeStrays(); });
        for (TPrimitive* P : Collected) DispatchPCBEvent(P, nullptr, TPCBEventCode::BeginModify, nullptr);

        bool Broken = false;
        if (AtOutline && Board->BoardOutline) {
            // The outline's primitives serve only as cutters and are freed at the end of this
            // block; they do not enter Work.
            TContainer Outline(skSTree);
            auto FreeOutline = platform::ScopeExit([&] { FreeContainerObjects(&Outline); });
            Board->BoardOutline->CreateOutlinePrimitives(Outline);
            Broken = BreakAgainst(&Work, &Outline, true, 100, 0.001);
        }
        // The outline pass changes geometry too: its pieces must reach the board even when the
        // second pass finds nothing more to cut.
        const bool BrokenAmong = BreakPrimitives(&Work, &Work, &Result, true, 100, 0.001);
        if (!BrokenAmong && Broken) {
            // Execute has already filled Result, so it is emptied first; otherwise objects that
            // are also in Work would be listed twice.
            Result.Clear();
            const Integer N = Work.Count();
            for (Integer I = 0; I < N; ++I) Result.Add(Work.GetItem(I));
        }
        Broken = Broken || BrokenAmong;

        // Only the collected primitives were sent BeginModify, so only they get the closing event,
        // and they get it before new pieces join the board.
        for (TPrimitive* P : Collected)
            DispatchPCBEvent(P, nullptr, Broken ? TPCBEventCode::EndModify : TPCBEventCode::ModifyCancelled, nullptr);

        if (Broken) {
            const Integer N = Result.Count();
            for (Integer I = 0; I < N; ++I) {
                auto* P = static_cast<TPrimitive*>(Result.GetItem(I));
                // Sources are on the board already and are skipped, so only new pieces are added.
                // The polygon link came with the replica and is checked with IsObjectReference
                // before it is followed.
                if (!P->GetInBoard()) Board->AddPrimitive(P);
                if (P->Polygon && IsObjectReference(P->Polygon) && !P->GetInPolygon()) P->Polygon->AddPrimitive(P);
            }
        }
    }
}

}  // namespace trazelle
