/*
 * Tests routes against the clearance rule and slides vias so that more track runs on the cheaper
 * layer, with that test as the gate for each slide. The check walks corners, runs the rule on
 * their shadow objects and weighs the hits against the probes' conflict bookkeeping; its fail-fast
 * calls share one report and container, whose contents last only until the next call. The
 * straightener compares step costs around a via, asks the look-ahead how far the via can go, edits
 * a clone and submits it. Only an accepted clone is written back to the trace and then stored as
 * the tentative route.
 */
#include "autoroute/CornerChecks.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/DirectionCosts.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/SegmentGeometry.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/TraceQuality.h"
#include "autoroute/Traces.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <algorithm>

namespace trazelle::autoroute {

namespace {

// The clearance rule kind alone.
TRuleKindSet ClearanceKindOnly() {
    TRuleKindSet Kinds{};
    Kinds[0] = true;
    return Kinds;
}

TZeltaPrimitive* RouterObjectOf(const TPrimitive* P) {
    return P ? static_cast<TZeltaPrimitive*>(P->RouterLink) : nullptr;
}

}  // namespace

// Report starts with no rule kinds because CheckShadow sets them before every run.
TCornerCheck::TCornerCheck(const TClearanceProbes& AProbes) : Probes(AProbes), Report(TRuleKindSet{}) {}

// Passes when the rule reports nothing, or only router objects whose conflict with Connection was
// already recorded. Without conflict bookkeeping every hit fails. Into and Found are overwritten,
// so a caller that needs earlier results must pass its own.
bool TCornerCheck::CheckShadow(TPrimitive& Shadow, TZeltaPrimitive* Connection, TRuleViolationReport& Into,
                               std::vector<TPrimitive*>& Found, bool Record) {
    Into.SetRuleKinds(ClearanceKindOnly());
    CheckObjectForRouter(&Shadow, &Into, true);
    // Must come before the collection, or the shadow itself could turn up among the objects it
    // violates against.
    Into.RemovePrimitiveReferences(&Shadow);
    Found.clear();
    Into.CollectViolatingPrimitives(Found);
    TConnectionConflicts* Conflicts = Probes.Conflicts;
    bool Result = true;
    for (TPrimitive* P : Found) {
        TZeltaPrimitive* Router = RouterObjectOf(P);
        if (!Router) {
            Result = false;
            if (!Record) break;
            continue;
        }
        // Asked before recording, so a conflict recorded by this run still makes the run fail; it
        // is excused only when it was known beforehand.
        if (Conflicts && Conflicts->MarkConflictSeen(Connection, Router)) continue;
        Result = false;
        if (!Record) break;
        if (Conflicts) Conflicts->RecordConflict(Connection, Router);
    }
    return Result;
}

bool TCornerCheck::CheckTraceCornersForViolations(const TZeltaPrimitive* Connection, const TTrace& Trace,
                                                  SmallInt First, SmallInt Last) {
    auto* Conn = const_cast<TZeltaPrimitive*>(Connection);
    for (Integer I = First; I <= Last; ++I) {
        const TCorner* C = Trace.GetCorner(I);
        // Missing corners are skipped and do not fail the range.
        if (!C) continue;
        if (C->ViaValid && C->ShadowVia) {
            // The pad test comes on top of the clearance rule, and a recorded conflict does not
            // excuse it.
            if (!HasNoCloseSameNetPad(*C->ShadowVia)) return false;
            if (!CheckShadow(*C->ShadowVia, Conn, Report, Container, false)) return false;
        }
        if (C->TrackValid && C->ShadowTrack && !CheckShadow(*C->ShadowTrack, Conn, Report, Container, false))
            return false;
    }
    return true;
}

bool TCornerCheck::RecordTraceCornerViolations(TZeltaPrimitive* Connection, const TTrace& Trace, SmallInt First,
                                               SmallInt Last) {
    bool Result = true;
    for (Integer I = First; I <= Last; ++I) {
        const TCorner* C = Trace.GetCorner(I);
        if (!C) continue;
        for (TPrimitive* Shadow : {static_cast<TPrimitive*>(C->ViaValid ? C->ShadowVia : nullptr),
                                   static_cast<TPrimitive*>(C->TrackValid ? C->ShadowTrack : nullptr)}) {
            if (!Shadow) continue;
            // A via that fails the pad test skips the clearance run, so no conflicts are recorded
            // for it; the corner's track is still checked.
            if (Shadow == static_cast<TPrimitive*>(C->ShadowVia) && !HasNoCloseSameNetPad(*Shadow)) {
                Result = false;
                continue;
            }
            // a report and a container of its own, so that the shared ones keep their results
            TRuleViolationReport Own(ClearanceKindOnly());
            std::vector<TPrimitive*> Found;
            if (!CheckShadow(*Shadow, Connection, Own, Found, true)) Result = false;
        }
    }
    return Result;
}

namespace {

// Whether corner I of A stands for the same shadows as corner J of B: the same place, via,
// layer and width, and the same next corner.
bool SameCorner(const TTrace& A, Integer I, const TTrace& B, Integer J) {
    const TCorner* C = A.GetCorner(I);
    const TCorner* D = B.GetCorner(J);
    if (!C || !D) return false;
    if (C->X != D->X || C->Y != D->Y || C->Via != D->Via || C->Layer != D->Layer || C->Width != D->Width) return false;
    // The next corner counts because the track shadow runs from this corner to it. Two last
    // corners match; a last corner never matches one that has a successor.
    const TCorner* CN = A.GetCorner(I + 1);
    const TCorner* DN = B.GetCorner(J + 1);
    if (!CN || !DN) return !CN && !DN;
    return CN->X == DN->X && CN->Y == DN->Y;
}

}  // namespace

// Walks the entries from the last down to 1 and stops at the first route that fails. Entries of
// other kinds and entries without a trace are passed over; kinds other than 8 and 11 also raise a
// warning.
bool TCornerCheck::CheckTentativeRoutes(const TAlternateDatabase& Store, bool WholeRoutes) {
    for (Integer E = Store.GetLastEntryIndex(); E >= 1; --E) {
        const TAlternateDatabaseEntry* Entry = Store.Entry(E);
        if (!Entry) continue;
        if (Entry->Kind != aeTraceKind) {
            if (Entry->Kind != 8 && Entry->Kind != 11) RouterWarning(9551120);
            continue;
        }
        if (!Entry->Trace) continue;
        const TTrace& Trace = *Entry->Trace;
        const TZeltaPrimitive* Connection = GetConnection(Entry->Connection);
        const Integer N = Trace.GetCornerCount();
        Integer First = 0, Last = N - 1;
        // Without a connection there is no committed route to compare with, so the whole route is
        // checked.
        if (!WholeRoutes && Connection) {
            const auto& Committed = static_cast<const TTrace&>(*Connection);
            const Integer M = Committed.GetCornerCount();
            while (First < N && First < M && SameCorner(Trace, First, Committed, First)) ++First;
            // Trims the equal tail, counted from both ends so that the routes may differ in
            // length. For committed P Q R S T and tentative P Q X S T, the head stops at First =
            // 1, because Q now leads to X, and the tail stops at Last = 2, so Q and X are checked.
            for (Integer K = 0; Last >= First && K < M && SameCorner(Trace, Last, Committed, M - 1 - K); ++K) --Last;
        }
        // An unchanged route ends with First = N and Last = N - 1 and needs no check.
        if (First > Last) continue;
        if (!CheckTraceCornersForViolations(Connection, Trace, static_cast<SmallInt>(First),
                                            static_cast<SmallInt>(Last)))
            return false;
    }
    return true;
}

}  // namespace trazelle::autoroute

// ---- Via straightening ---------------------------------------------------------------------------

namespace trazelle::autoroute {

void TViaStraightener::UseQuality(TTraceQuality& Quality) {
    QualityWorse = [&Quality](const TTrace& T) { return Quality.TraceQualityWorse(T); };
    SaveQuality = [&Quality](const TTrace& T) { Quality.SaveTraceQuality(T); };
}

// With neither StepCost nor Costs set, every cost is 0, no strict comparison in StraightenVia
// holds and no via moves.
Cardinal TViaStraightener::Cost(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Layer) const {
    if (StepCost) return StepCost(X0, Y0, X1, Y1, Layer);
    return Costs ? static_cast<Cardinal>(LayerStepCost(*Costs, X0, Y0, X1, Y1, Layer)) : 0;
}

// The range test guards the index into Records; layer 0 is never mapped.
bool TViaStraightener::Mapped(Integer Layer) const {
    return Probes.Layers && Layer > 0 && Layer < LayerRecordCount && Probes.Layers->Records[Layer].Mapped;
}

// First and Last index the copy as the slide built it, so the check must run before Simplify,
// which may drop corners. Trace is written only in the last step, so a refused move leaves it as
// it was.
bool TViaStraightener::Accept(TTrace& Connection, TTrace& Trace, std::unique_ptr<TTrace> Copy, Integer First,
                              Integer Last) {
    if (QualityWorse && QualityWorse(*Copy)) return false;
    if (!Check.CheckTraceCornersForViolations(&Connection, *Copy, static_cast<SmallInt>(First),
                                              static_cast<SmallInt>(Last)))
        return false;
    Copy->Simplify();
    Copy->CopyTo(Trace);
    return true;
}

namespace {

// Snaps back toward the via's present place, not onward, so that the point stays within the reach
// the look-ahead found. A grid of 0 or less leaves the point alone.
TGridPoint SnapToward(TGridPoint Q, Integer Grid, const TCorner& V) {
    if (Grid > 0) Q = {SnapToGridToward(Q.X, Grid, V.X), SnapToGridToward(Q.Y, Grid, V.Y)};
    return Q;
}

bool At(const TGridPoint& Q, const TCorner& V) { return Q.X == V.X && Q.Y == V.Y; }

}  // namespace

// Extends the track on A's layer from the via toward A+2 and puts the via at its new end. The
// look-ahead on that layer gives the first target, and the other layers can only pull it closer.
// Fails when the target falls back onto the via's present place.
bool TViaStraightener::SlideViaAlongSegment(TTrace& Connection, TTrace& Trace, Integer A) {
    const TCorner* CA = Trace.GetCorner(A);
    const TCorner* V = Trace.GetCorner(A + 1);
    const TCorner* B = Trace.GetCorner(A + 2);
    if (!CA || !V || !B || !V->Via) return false;
    const Integer LA = CA->Layer;
    if (!Mapped(LA)) return false;
    const TVia& Via = *V->Via;
    // One look covers both the new track and the via at its end, so it uses the larger half size.
    // With width 20 and via diameter 60, H is 30 if the via reaches LA, otherwise 10.
    const Integer H = std::max<Integer>(V->Width / 2, ViaOnLayer(&Via, LA) ? Via.Diameter / 2 : 0);
    TLookAhead L = NrLook(Probes, MinimumGrid, V->X, V->Y, B->X, B->Y, &Connection, pkSegment, H, LA);
    if (!L.Found) return false;
    TGridPoint Q = SnapToward(L.Reached, ViaGrid, *V);
    if (At(Q, *V)) return false;
    for (Integer M : Probes.Layers->Stack) {
        // LA is left out because H already allowed for the via there.
        if (M == LA || !Mapped(M) || !ViaOnLayer(&Via, M)) continue;
        // Each look aims at the Q left by the layer before, so the final Q has been tried on every
        // mapped layer the via reaches.
        L = NrLook(Probes, MinimumGrid, V->X, V->Y, Q.X, Q.Y, &Connection, pkVia, Via.Diameter / 2, M);
        if (!L.Found) return false;
        Q = SnapToward(L.Reached, ViaGrid, *V);
        if (At(Q, *V)) return false;
    }
    // a via never moves diagonally
    if (Q.X != V->X && Q.Y != V->Y) return false;
    std::unique_ptr<TTrace> Copy = Trace.Clone();
    // Only the copy grows, so V, which points into Trace, stays usable below. In the copy, A+1
    // becomes a plain track corner on LA and A+2 carries the via.
    if (!Copy->InsertCorners(A + 1, 1)) return false;
    TCorner& Left = *Copy->GetCorner(A + 1);
    TCorner& Moved = *Copy->GetCorner(A + 2);
    // the copy keeps the held and test-point flags of the via's corner
    Moved.Flags = V->Flags;
    Left.SetVia(nullptr);
    Left.SetLayer(static_cast<Byte>(LA));
    Moved.SetX(Q.X);
    Moved.SetY(Q.Y);
    // The old corner A+2 is now A+3, so the range spans everything from A to the far end of the
    // shortened segment.
    return Accept(Connection, Trace, std::move(Copy), A, A + 3);
}

// Shifts the via and the jog's far corner by the same vector, so the jog keeps its length and
// direction. With V (0,0), G (0,50), E (100,50) and a reach of 40, the via goes to (40,0) and the
// jog corner to (40,50): 40 units now run on A's layer, and 60 remain to E.
bool TViaStraightener::SlideJogWithVia(TTrace& Connection, TTrace& Trace, Integer A) {
    const TCorner* CA = Trace.GetCorner(A);
    const TCorner* V = Trace.GetCorner(A + 1);
    const TCorner* G = Trace.GetCorner(A + 2);
    const TCorner* E = Trace.GetCorner(A + 3);
    if (!CA || !V || !G || !E || !V->Via) return false;
    const Integer LA = CA->Layer, LV = V->Layer;
    if (!Mapped(LA)) return false;
    const Integer DX = E->X - G->X, DY = E->Y - G->Y;
    // Must come first, since a zero-length segment would count as both horizontal and vertical.
    if (DX == 0 && DY == 0) return false;
    const bool Horizontal = DY == 0, Vertical = DX == 0;
    // The segment G-E must lie along an axis, and the jog must be perpendicular to it with a
    // length above zero.
    if (!(Horizontal && V->X == G->X && V->Y != G->Y) && !(Vertical && V->Y == G->Y && V->X != G->X)) return false;
    const TVia& Via = *V->Via;
    // how far the jog can move along G-E on its own layer
    TLookAhead L = NrLookSeg(Probes, MinimumGrid, V->X, V->Y, V->X + DX, V->Y + DY, G->X, G->Y, &Connection, pkSegment,
                             V->Width / 2, LV);
    if (!L.Found) return false;
    TGridPoint Q = SnapToward(L.Reached, ViaGrid, *V);
    if (At(Q, *V)) return false;
    const Integer H = std::max<Integer>(CA->Width / 2, ViaOnLayer(&Via, LA) ? Via.Diameter / 2 : 0);
    L = NrLook(Probes, MinimumGrid, V->X, V->Y, Q.X, Q.Y, &Connection, pkSegment, H, LA);
    if (!L.Found) return false;
    Q = SnapToward(L.Reached, ViaGrid, *V);
    if (At(Q, *V)) return false;
    for (Integer M : Probes.Layers->Stack) {
        if (!Mapped(M) || !ViaOnLayer(&Via, M)) continue;
        L = NrLook(Probes, MinimumGrid, V->X, V->Y, Q.X, Q.Y, &Connection, pkVia, Via.Diameter / 2, M);
        if (!L.Found) return false;
        // Not snapped here, unlike in the looks above; the snap after the loop covers the last
        // result.
        Q = L.Reached;
    }
    // back onto the line of the move
    if (Vertical)
        Q = {V->X, ViaGrid > 0 ? SnapToGridToward(Q.Y, ViaGrid, V->Y) : Q.Y};
    else
        Q = {ViaGrid > 0 ? SnapToGridToward(Q.X, ViaGrid, V->X) : Q.X, V->Y};
    const Integer MX = Q.X - V->X, MY = Q.Y - V->Y;
    // The final snap can bring the target back to the start, which leaves nothing to move.
    if (MX == 0 && MY == 0) return false;
    std::unique_ptr<TTrace> Copy = Trace.Clone();
    if (!Copy->InsertCorners(A + 1, 1)) return false;
    TCorner& Left = *Copy->GetCorner(A + 1);
    TCorner& Moved = *Copy->GetCorner(A + 2);
    TCorner& Jog = *Copy->GetCorner(A + 3);
    Moved.Flags = V->Flags;
    Left.SetVia(nullptr);
    Left.SetLayer(static_cast<Byte>(LA));
    Moved.SetX(Moved.X + MX), Moved.SetY(Moved.Y + MY);
    Jog.SetX(Jog.X + MX), Jog.SetY(Jog.Y + MY);
    // The inserted corner puts the old corner A+3 at A+4, the last one the move affects.
    return Accept(Connection, Trace, std::move(Copy), A, A + 4);
}

// Each via can move four ways: along the segment before or after it, or together with the jog
// before or after it. A way is tried only when the affected segment is strictly cheaper on the
// via's other layer.
bool TViaStraightener::StraightenVia(TTrace& Connection, TTrace& Trace) {
    if (!Probes.Layers) return false;
    bool Changed = false;
    const auto Reversed = [&](auto Slide, Integer Index) {
        Trace.Reverse();
        const bool Done = (this->*Slide)(Connection, Trace, Index);
        Trace.Reverse();
        return Done;
    };
    for (Integer Scan = 0; Scan < ScanLimit; ++Scan) {
        // Tested between scans only; routes stored by earlier scans remain.
        if (AbortFlags && *AbortFlags) break;
        bool ScanChanged = false;
        for (Integer J = 0; !ScanChanged && J < Trace.GetCornerCount() - 2;) {
            const Integer N = Trace.GetCornerCount();
            const TCorner& CJ = *Trace.GetCorner(J);
            const TCorner& V = *Trace.GetCorner(J + 1);
            const TCorner& K = *Trace.GetCorner(J + 2);
            if (V.Flags & cfArcCentre) {
                // Leaves J on the first corner past the run of arc centres.
                J += 1;
                while (J < N && (Trace.GetCorner(J)->Flags & cfArcCentre)) ++J;
                continue;
            }
            // Held vias stay where they are, and layer 0 takes no part in the cost comparison.
            if (!V.Via || (V.Flags & cfAnyHeld) || CJ.Layer == 0 || V.Layer == 0) {
                ++J;
                continue;
            }
            const Integer LJ = CJ.Layer, LV = V.Layer;
            // The first way that succeeds ends the scan, because the slide has rewritten the trace
            // and CJ, V, K and N no longer describe it. In the jog branches, the tests on J come
            // before P or L is read, since those corners may not exist.
            if (Cost(CJ.X, CJ.Y, V.X, V.Y, LV) < Cost(CJ.X, CJ.Y, V.X, V.Y, LJ) &&
                Reversed(&TViaStraightener::SlideViaAlongSegment, N - J - 3)) {
                ScanChanged = true;
            } else if (Cost(V.X, V.Y, K.X, K.Y, LJ) < Cost(V.X, V.Y, K.X, K.Y, LV) &&
                       SlideViaAlongSegment(Connection, Trace, J)) {
                ScanChanged = true;
            } else if (const TCorner* P = Trace.GetCorner(J - 1);
                       J > 0 && P->Layer == LJ && Cost(P->X, P->Y, CJ.X, CJ.Y, LV) < Cost(P->X, P->Y, CJ.X, CJ.Y, LJ) &&
                       Reversed(&TViaStraightener::SlideJogWithVia, N - J - 3)) {
                ScanChanged = true;
            } else if (const TCorner* L = Trace.GetCorner(J + 3);
                       J < N - 3 && LV == K.Layer && Cost(K.X, K.Y, L->X, L->Y, LJ) < Cost(K.X, K.Y, L->X, L->Y, LV) &&
                       SlideJogWithVia(Connection, Trace, J)) {
                ScanChanged = true;
            } else {
                ++J;
            }
        }
        if (!ScanChanged) break;
        Changed = true;
        Trace.Simplify();
        // Makes the changed route the one that later candidates are compared with.
        if (SaveQuality) SaveQuality(Trace);
        Store.PutTrace(Connection.ConnectionIndex, 0, Trace);
    }
    return Changed;
}

}  // namespace trazelle::autoroute
