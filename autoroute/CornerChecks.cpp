#include "autoroute/CornerChecks.h"

#include "autoroute/ClearanceProbes.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/primitives/Primitives.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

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

TCornerCheck::TCornerCheck(const TClearanceProbes& AProbes) : Probes(AProbes), Report(TRuleKindSet{}) {}

bool TCornerCheck::CheckShadow(TPrimitive& Shadow, TZeltaPrimitive* Connection, TRuleViolationReport& Into,
                               std::vector<TPrimitive*>& Found, bool Record) {
    Into.SetRuleKinds(ClearanceKindOnly());
    CheckObjectForRouter(&Shadow, &Into, true);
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
        if (!C) continue;
        if (C->ViaValid && C->ShadowVia) {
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
    if (C->X != D->X || C->Y != D->Y || C->Via != D->Via || C->Layer != D->Layer || C->Width != D->Width)
        return false;
    const TCorner* CN = A.GetCorner(I + 1);
    const TCorner* DN = B.GetCorner(J + 1);
    if (!CN || !DN) return !CN && !DN;
    return CN->X == DN->X && CN->Y == DN->Y;
}

}  // namespace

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
        if (!WholeRoutes && Connection) {
            const auto& Committed = static_cast<const TTrace&>(*Connection);
            const Integer M = Committed.GetCornerCount();
            while (First < N && First < M && SameCorner(Trace, First, Committed, First)) ++First;
            for (Integer K = 0; Last >= First && K < M && SameCorner(Trace, Last, Committed, M - 1 - K); ++K) --Last;
        }
        if (First > Last) continue;
        if (!CheckTraceCornersForViolations(Connection, Trace, static_cast<SmallInt>(First),
                                            static_cast<SmallInt>(Last)))
            return false;
    }
    return true;
}

}  // namespace trazelle::autoroute
