/*
 * Answers how far apart two pieces of copper must stay and checks one object against its
 * surroundings, using the board's rule lists and the state of the current router run.
 * GetDefaultClearance comes first in a run: it stores the default gap and the single-rule switch
 * that the later gap queries read. Router primitives are first turned into board objects, so they
 * go through the same lookup as real copper. Scratch objects are created once per run, then
 * acquired and released by slot. The rule check gathers candidates for a pair kind from the board
 * and the open tentative routes, then hands each remaining pair to the rule code.
 */
#include "autoroute/RouterClearance.h"

#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/Traces.h"
#include "geometry/PairDistance.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/ObjectCheck.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/ViolationReport.h"

#include <algorithm>

namespace trazelle::autoroute {

namespace {

constexpr Integer ClearanceKind = 0;
constexpr Integer LastCheckedKind = 49;

const ObjectSet CandidateObjects = PrimitiveKinds;

// Kinds that judge two objects against each other and so need a candidate search;
// CheckObjectForRouter sends the others from 2 to 48 to the single-object check.
bool IsPairKind(Integer Kind) { return Kind == 0 || Kind == 1 || Kind == 15 || Kind == 21 || Kind == 24; }

// Calls Proc for the clearance rules in board order. Items of another type are skipped, and a
// board without the list gives no calls. Whether a rule is enabled is left to Proc.
template <class F>
void ForEachClearanceRule(const TBoard& Board, F&& Proc) {
    const TContainer* List = Board.GetRuleList(ClearanceKind);
    if (!List) return;
    for (Integer I = 0; I < List->Count(); ++I)
        if (auto* R = dynamic_cast<TClearanceConstraint*>(static_cast<TPrimitive*>(List->GetItem(I)))) Proc(*R);
}

bool HasRulesOfKind(const TBoard& Board, Integer Kind) {
    const TContainer* List = Board.GetRuleList(Kind);
    return List && List->Count() > 0;
}

// Without a current run the gap is 0, so callers need no check of their own.
Integer DefaultGap() {
    const TRouterRun* Run = CurrentRouterRun();
    return Run ? Run->DefaultClearance : 0;
}

}  // namespace

// ---- Clearances ----------------------------------------------------------------------------------

Integer GetDefaultClearance(TBoard& Board) {
    // Last goes to the run and Largest to the caller, and they can differ: "All" rules with gaps
    // 10 then 8 store 8 as the default and return 10.
    Integer Last = 0, Largest = 0, Count = 0;
    ForEachClearanceRule(Board, [&](TClearanceConstraint& R) {
        ++Count;
        if (IsTrivialScope(R.GetScope1Expression()) && IsTrivialScope(R.GetScope2Expression())) {
            Last = R.Gap;
            Largest = std::max<Integer>(Largest, R.Gap);
        }
    });
    if (TRouterRun* Run = CurrentRouterRun()) {
        Run->DefaultClearance = Last;
        // Count includes rules with narrower scopes. One "All" rule plus one narrow rule makes 2,
        // so GetClearance goes on looking up each pair.
        Run->SingleClearanceRule = Count == 1;
    }
    return Largest;
}

Integer GetClearance(TPrimitive* A, TPrimitive* B) {
    const TRouterRun* Run = CurrentRouterRun();
    const Integer Default = DefaultGap();
    // With the switch set, the stored gap is returned without evaluating rule scopes for the pair.
    if ((Run && Run->SingleClearanceRule) || !A || !B) return Default;
    if (const auto* R = dynamic_cast<const TClearanceConstraint*>(GetDominantBinaryRule(*A, *B, ClearanceKind)))
        return R->Gap;
    return Default;
}

Integer GetLargestClearanceFor(TPrimitive& Object) {
    Integer Largest = 0;
    if (Object.Board)
        ForEachClearanceRule(*Object.Board, [&](TClearanceConstraint& R) {
            // Either scope will do, because the object may stand on either side of a pair.
            if (Scope1Matches(R, Object) || Scope2Matches(R, Object)) Largest = std::max<Integer>(Largest, R.Gap);
        });
    return Largest == 0 ? DefaultGap() : Largest;
}

TNet* GetZeltaPrimitiveNet(const TZeltaPrimitive* P) {
    if (!P) return nullptr;
    if (P->Kind == rkTrace) return static_cast<const TTrace*>(P)->Net;
    if (P->Kind == rkObstacle || P->Kind == rkPin) {
        const TPrimitive* Object = static_cast<const TZeltaStaticPrimitive*>(P)->BoardObject;
        // The net pointer counts only while the object is flagged as being in a net.
        if (Object && Object->GetInNet()) return Object->Net;
    }
    return nullptr;
}

TPrimitive* RouterPrimitiveBoardObject(const TZeltaPrimitive* P) {
    if (!P) return nullptr;
    if (P->Kind == rkTrace) {
        const auto* T = static_cast<const TTrace*>(P);
        // the first corner's track stands for the route's rules, filled in or not
        return T->GetCornerCount() > 0 ? &T->GetCorner(0)->EnsureShadowTrack() : nullptr;
    }
    if (P->Kind == rkObstacle || P->Kind == rkPin) return static_cast<const TZeltaStaticPrimitive*>(P)->BoardObject;
    return nullptr;
}

Integer GetRouterPrimitivesClearance(const TZeltaPrimitive* P, const TZeltaPrimitive* Q) {
    // A primitive with no board object behind it, such as a trace without corners, passes null
    // here and so gets the default gap.
    return GetClearance(RouterPrimitiveBoardObject(P), RouterPrimitiveBoardObject(Q));
}

Integer GetRouterToBoardClearance(const TZeltaPrimitive* P, TPrimitive* BoardObject) {
    return GetClearance(RouterPrimitiveBoardObject(P), BoardObject);
}

// ---- Scratch primitives --------------------------------------------------------------------------

TScratchPrimitives::TScratchPrimitives(TBoard& Board) {
    // The scratch objects need their board pointer because the queries and checks below give up
    // early on an object without one.
    for (auto& P : Pads) (P = std::make_unique<TPad>())->Board = &Board;
    for (auto& V : Vias) (V = std::make_unique<TVia>())->Board = &Board;
    for (auto& T : Tracks) (T = std::make_unique<TTrack>())->Board = &Board;
}

// Defined here because the header only forward-declares the pad, via and track types, and
// unique_ptr needs the complete types to delete them.
TScratchPrimitives::~TScratchPrimitives() = default;

void CreateScratchPrimitives() {
    TRouterRun* Run = CurrentRouterRun();
    if (!Run) return;
    // Objects handed out earlier are destroyed here, so no pointer to one may be kept across this
    // call.
    Run->Scratch.reset();
    if (Run->Board) Run->Scratch = std::make_unique<TScratchPrimitives>(*Run->Board);
}

void FreeScratchPrimitives() {
    if (TRouterRun* Run = CurrentRouterRun()) Run->Scratch.reset();
}

TPrimitive* AcquireScratchPrimitive(Integer Kind, Coord X, Coord Y, Integer Layer, TNet* Net, Coord X2, Coord Y2) {
    TRouterRun* Run = CurrentRouterRun();
    if (!Run || !Run->Scratch || Kind < skPad || Kind > skTrack) return nullptr;
    TScratchPrimitives& S = *Run->Scratch;
    // Kinds 2, 3 and 4 map to rows 0, 1 and 2 of Free.
    auto& Free = S.Free[static_cast<std::size_t>(Kind - skPad)];
    const auto Slot = std::find(Free.begin(), Free.end(), true);
    if (Slot == Free.end()) return nullptr;
    *Slot = false;
    const auto I = static_cast<std::size_t>(Slot - Free.begin());
    const TLayer L = Layer == 0 ? eMultiLayer : static_cast<TLayer>(Layer);
    TPrimitive* Object = nullptr;
    if (Kind == skPad) {
        // Only position, layer and net are written on reuse; other fields keep what the previous
        // holder left in them. A via takes no layer.
        TPad& P = *S.Pads[I];
        P.X = X, P.Y = Y, P.Layer = L;
        Object = &P;
    } else if (Kind == skVia) {
        TVia& V = *S.Vias[I];
        V.X = X, V.Y = Y;
        Object = &V;
    } else {
        TTrack& T = *S.Tracks[I];
        T.X1 = X, T.Y1 = Y, T.X2 = X2, T.Y2 = Y2, T.Layer = L;
        Object = &T;
    }
    Object->Net = Net;
    // The pointer and the flag are set together, since some readers test one and some the other.
    Object->SetInNet(Net != nullptr);
    return Object;
}

void ReleaseScratchPrimitive(TPrimitive* Object) {
    TRouterRun* Run = CurrentRouterRun();
    if (!Object || !Run || !Run->Scratch) return;
    if (Object->ObjectId == ePadObject && Object->Component) return;
    TScratchPrimitives& S = *Run->Scratch;
    // The object is found by address, so a foreign object matches no slot and a second release
    // leaves the slot free.
    for (std::size_t I = 0; I < 2; ++I) {
        if (S.Pads[I].get() == Object) S.Free[0][I] = true;
        if (S.Vias[I].get() == Object) S.Free[1][I] = true;
        if (S.Tracks[I].get() == Object) S.Free[2][I] = true;
    }
}

// ---- Checks --------------------------------------------------------------------------------------

bool HasNoCloseSameNetPad(TPrimitive& Object) {
    if (!Object.Board || !Object.Net) return true;
    const Integer Gap = DefaultGap();
    Coord X1, Y1, X2, Y2;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    // The rectangle grown by the gap only preselects pads; the distance test decides. With a gap
    // of 10, a pad at 9 fails the object and one at 10 does not.
    const auto It = TSpatialIterator::CreateWithFilter(Object.Board, X1 - Gap, Y1 - Gap, X2 + Gap, Y2 + Gap,
                                                       LayerSet::All(), MakeObjectSet({ePadObject}));
    for (TPrimitive* P = It->First(); P; P = It->Next())
        if (P != &Object && P->Net == Object.Net && PrimitiveDistance(P, &Object) < Gap) return false;
    return true;
}

// Appends to List without clearing it, and the object itself may be among the results; the caller
// handles both.
void CollectRuleCandidates(TPrimitive& Object, Integer RuleKind, std::vector<TPrimitive*>& List) {
    if (!Object.Board) return;
    Coord X1, Y1, X2, Y2;
    PairSearchRect(Object, RuleKind, X1, Y1, X2, Y2);
    const auto It =
        TSpatialIterator::CreateWithFilter(Object.Board, X1, Y1, X2, Y2, PairSearchLayers(Object), CandidateObjects);
    for (TPrimitive* P = It->First(); P; P = It->Next()) {
        // An object without a router link is left out, as is one whose link has flag bit 0 set.
        const auto* Router = static_cast<const TZeltaPrimitive*>(P->RouterLink);
        if (Router && (Router->Flags & 1) == 0) List.push_back(P);
    }
    const TRouterRun* Run = CurrentRouterRun();
    if (!Run) return;
    // the shadows of the open tentative routes are not on the board: those within the search
    // rectangle, in the order of their corners, the tracks of a route before its vias
    for (const TTrace* T : Run->OpenAlternatives)
        if (T) T->CollectShadowsMeeting(X1, Y1, X2, Y2, List);
}

namespace {

// Whether the exact-distance clearance test measures the pair by PrimitiveDistance alone (the
// kinds whose distance does not depend on the normalising of their fields).
bool MeasuredByDistance(const TPrimitive& P) {
    return P.ObjectId == eTrackObject || P.ObjectId == eViaObject || P.ObjectId == ePadObject;
}

// The largest gap of the board's enabled clearance rules.
Integer LargestEnabledGap(const TBoard& Board) {
    Integer Largest = 0;
    ForEachClearanceRule(Board, [&](TClearanceConstraint& R) {
        if (R.GetRuleEnabled()) Largest = std::max<Integer>(Largest, R.Gap);
    });
    return Largest;
}

}  // namespace

void CheckObjectForRouter(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst) {
    if (!Object || !Report || !Object->Board) return;
    if (ClearFirst) Report->FreeViolations();
    const TBoard& Board = *Object->Board;
    // In a marking batch an object is marked once its own check ends. If A is checked before B, B
    // later skips A, so the pair is not judged twice.
    const bool Marking = RuleGeometryVersion2 && Report->Batch;
    // A clearance rule is broken only by a pair nearer than its gap (the exact-distance test):
    // a candidate farther than every gap is passed over before its rule is looked up, which
    // costs more than the distance.
    const bool ByDistance = RuleGeometryVersion2 && MeasuredByDistance(*Object);
    // -1 means not yet computed. A real result is at least 0, so the rule list is scanned at most
    // once per call, and only when a measurable candidate turns up.
    Integer FarGap = -1;
    const auto FarApart = [&](TPrimitive& C) {
        if (!ByDistance || !MeasuredByDistance(C)) return false;
        if (FarGap < 0) FarGap = LargestEnabledGap(Board);
        const Integer D = PrimitiveDistance(&C, Object);
        // With a largest enabled gap of 10, a pair at 12 is skipped, while one at exactly 10 still
        // goes to the rule check.
        return D > 0 && D > FarGap;
    };
    std::vector<TPrimitive*> Candidates;
    for (Integer K = 0; K <= LastCheckedKind; ++K) {
        if (!Report->RuleKinds()[static_cast<std::size_t>(K)]) continue;
        // The limit is tested between kinds, not between candidates: with a limit of 100, further
        // kinds are skipped once the report holds 102 violations.
        if (Report->Count() > Report->GetLimit() + 1 || !HasRulesOfKind(Board, K) || !CanRuleKindApplyTo(*Object, K))
            continue;
        if (IsPairKind(K)) {
            if (!IsPairCheckedObject(*Object)) continue;
            Candidates.clear();
            // Collected anew for each kind because the search rectangle depends on the kind.
            CollectRuleCandidates(*Object, K, Candidates);
            for (TPrimitive* C : Candidates) {
                if (C == Object || (Marking && GetCheckMark(*C))) continue;
                if (K == ClearanceKind && FarApart(*C)) continue;
                CheckRulePair(*C, *Object, *Report, K);
            }
        } else if (K >= 2 && K <= 48) {
            CheckSingleRuleKind(*Object, *Report, K);
        }
    }
    if (Marking) SetCheckMark(*Object, true);
}

}  // namespace trazelle::autoroute
