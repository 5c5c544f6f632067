#include "rules/ClearanceRules.h"

#include "geometry/PairDistance.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Coordobj.h"
#include "rules/RuleChoice.h"
#include "rules/RuleScopes.h"

#include <typeinfo>
#include <vector>

namespace trazelle {

namespace {

bool OnClearanceLayer(const TPrimitive& P) {
    return IsSignalLayer(P.Layer) || P.Layer == eKeepOutLayer || P.Layer == eMultiLayer;
}

// A rule of the clearance kind's list as PlannedClearanceGap reads it. Its enabled flag and
// scope numbers are those it had when the plan was made (a scope's number names its text).
struct TGapRule {
    TRule* Rule = nullptr;
    bool Enabled = false;
    std::uint32_t Number[2] = {};
    // Known: the rule is of the clearance class itself, names the plan's board and both scopes
    // are "All" (All) or prepared net scopes.
    bool Known = false;
    bool All[2] = {};
    TRuleScopes::TPreparedScope Scope[2];
    // A known rule's gap and net scope when the plan was made (read afresh by the lookups).
    Coord Gap = 0;
    Byte NetScope = 0;
    // Whether the rule is still as the plan found it.
    bool Current(const TBoard* Board) const {
        return Rule->GetRuleEnabled() == Enabled && Rule->Scope1Number == Number[0] &&
               Rule->Scope2Number == Number[1] && Rule->Board == Board;
    }
};

// The clearance kind's rules of one board, made for one stretch of net answers of the module's
// scopes and one generation of its compiled scopes.
struct TGapPlan {
    std::uint64_t Number = 0;  // a new one for every plan made
    const TBoard* Board = nullptr;
    std::uint64_t Run = 0;
    std::uint64_t Generation = 0;
    bool Usable = false;  // every enabled rule is known
    Integer Count = 0;  // the kind's list's count
    std::vector<TGapRule> Rules;
};

TGapPlan GapPlan;
std::uint64_t GapPlansMade = 0;

[[gnu::noinline]] void MakeGapPlan(TGapPlan& P, const TBoard& Board, const TRuleScopes& Scopes) {
    P.Number = ++GapPlansMade;
    P.Board = &Board;
    P.Run = Scopes.OpenNetAnswersRun();
    P.Generation = Scopes.Generation();
    P.Usable = true;
    P.Rules.clear();
    TContainer* List = Board.GetRuleList(0);
    const Integer N = List ? List->Count() : 0;
    P.Count = N;
    for (Integer I = 0; I < N; ++I) {
        TRule* R = RuleOfKindList(List->GetItem(I));
        if (!R) continue;  // passed over by GetDominantBinaryRule too
        TGapRule G;
        G.Rule = R;
        G.Enabled = R->GetRuleEnabled();
        G.Number[0] = R->Scope1Number;
        G.Number[1] = R->Scope2Number;
        // Another class may have its own pair test; a scope without a number could change its
        // text unseen.
        G.Known = typeid(*R) == typeid(TClearanceConstraint) && R->Board == &Board && G.Number[0] && G.Number[1];
        for (int S = 0; S < 2 && G.Known; ++S) {
            G.All[S] = TRuleScopes::IsAllScope(S == 0 ? R->GetScope1Expression() : R->GetScope2Expression());
            G.Known = G.All[S] || Scopes.PrepareNetScope(*R, S + 1, G.Scope[S]);
        }
        if (G.Known) {
            const auto& C = static_cast<const TClearanceConstraint&>(*R);
            G.Gap = C.Gap, G.NetScope = C.NetScope;
        }
        if (G.Enabled && !G.Known) P.Usable = false;
        P.Rules.push_back(G);
    }
}

// The plan for the board in the open stretch of net answers Run (made when the one kept is for
// another board, stretch or generation of the scopes).
TGapPlan& CurrentGapPlan(const TBoard& Board, std::uint64_t Run, const TRuleScopes& Scopes) {
    TGapPlan& P = GapPlan;
    if (P.Board != &Board || P.Run != Run || P.Generation != Scopes.Generation()) [[unlikely]]
        MakeGapPlan(P, Board, Scopes);
    return P;
}

// EffectiveNetOf, without its memo's call when the memo is closed (as in a pour).
TNet* NetOfSide(const TPrimitive& P) {
    return rule_choice_detail::NetMemo.Open == 0 ? P.GetEffectiveNet() : EffectiveNetOf(P);
}

}  // namespace

bool NetScopeAccepts(Byte NetScope, const TPrimitive& A, const TPrimitive& B) {
    switch (NetScope) {
        case nsDifferentNets: return EffectiveNetOf(A) != EffectiveNetOf(B);
        case nsSameNet: return EffectiveNetOf(A) == EffectiveNetOf(B);
        default: return true;
    }
}

std::unique_ptr<TViolation> ClearanceViolation(TRule& Rule, Byte NetScope, Coord Gap, TPrimitive* A, TPrimitive* B) {
    if (!A || !B || A == B) return nullptr;
    if (!OnClearanceLayer(*A) || !OnClearanceLayer(*B)) return nullptr;
    if (!NetScopeAccepts(NetScope, *A, *B)) return nullptr;
    if (!PrimitivesShareLayer(A, B)) return nullptr;
    if (!OverlapWithClearance(*A, *B, Gap)) return nullptr;
    return std::make_unique<TViolation>(&Rule, A, B);
}

bool TClearanceConstraint::AcceptsPair(const TPrimitive& A, const TPrimitive& B) const {
    return NetScopeAccepts(NetScope, A, B);
}

std::unique_ptr<TViolation> TClearanceConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    return ClearanceViolation(*this, NetScope, Gap, A, B);
}

std::unique_ptr<TViolation> UnconnectedPinViolation(TRule& Rule, TPrimitive* P) {
    if (!P || P->ObjectId != ePadObject || !P->Board) return nullptr;
    // A pad in a net is never reported: the search is needed only for a pad without one.
    if (P->GetInNet()) return nullptr;
    Coord X1, Y1, X2, Y2;
    P->GetBoundingRect(X1, Y1, X2, Y2);
    const ObjectSet Kinds = PrimitiveKinds;
    const auto It = TSpatialIterator::CreateWithFilter(P->Board, X1, Y1, X2, Y2, LayerSet::Range(1, 75), Kinds);
    for (TPrimitive* N = It->First(); N; N = It->Next()) {
        if (N == P) continue;
        if ((IsSignalLayer(N->Layer) || N->Layer == P->Layer) && PrimitivesTouch(*P, *N)) return nullptr;
    }
    return std::make_unique<TViolation>(&Rule, P, nullptr);
}

std::unique_ptr<TViolation> TUnConnectedPinRule::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return UnconnectedPinViolation(*this, A);
}

bool PlannedClearanceGap(TPrimitive& A, TPrimitive& B, std::optional<Coord>& Gap) {
    static TRuleScopes& Scopes = RuleScopes();
    const std::uint64_t Run = Scopes.OpenNetAnswersRun();
    if (Run == 0) return false;
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject || !A.Board) {
        Gap.reset();  // GetDominantBinaryRule answers no rule, having read nothing else
        return true;
    }
    TGapPlan& P = CurrentGapPlan(*A.Board, Run, Scopes);
    if (!P.Usable) return false;
    // GetDominantBinaryRule over the plan: a rule's pair test is NetScopeAccepts (the class
    // itself), and the effective nets, read only, are read once.
    TNet* Nets[2] = {};
    bool NetsKnown = false;
    const auto Selects = [&](const TGapRule& G, int S, TPrimitive& Object, int Side) {
        return G.All[S] || Scopes.MatchesPrepared(G.Scope[S], Object, Nets[Side], NetsKnown);
    };
    for (const TGapRule& G : P.Rules) {
        if (!G.Current(P.Board)) [[unlikely]] {
            // A rule changed: the next call makes the plan again. The tests made so far are
            // those GetDominantBinaryRule makes first; asked again, they find their answers in
            // the cache and store nothing more.
            P.Run = 0;
            return false;
        }
        if (!G.Enabled) continue;
        const auto& R = static_cast<const TClearanceConstraint&>(*G.Rule);
        if (R.NetScope == nsDifferentNets || R.NetScope == nsSameNet) {
            if (!NetsKnown) {
                Nets[0] = NetOfSide(A);
                Nets[1] = NetOfSide(B);
                NetsKnown = true;
            }
            if ((Nets[0] == Nets[1]) != (R.NetScope == nsSameNet)) continue;
        }
        if ((Selects(G, 0, A, 0) && Selects(G, 1, B, 1)) || (Selects(G, 0, B, 1) && Selects(G, 1, A, 0))) {
            Gap = R.Gap;
            return true;
        }
    }
    Gap.reset();
    return true;
}

std::uint64_t NetsOnlyGapPlan(const TBoard& Board) {
    static TRuleScopes& Scopes = RuleScopes();
    const std::uint64_t Run = Scopes.OpenNetAnswersRun();
    if (Run == 0) return 0;
    TGapPlan& P = CurrentGapPlan(Board, Run, Scopes);
    // Any rule of the kind edited, added or taken away since the plan was made: it is made
    // again, under another number.
    const TContainer* List = Board.GetRuleList(0);
    bool Same = (List ? List->Count() : 0) == P.Count;
    for (const TGapRule& G : P.Rules) {
        if (!Same) break;
        const auto* C = static_cast<const TClearanceConstraint*>(G.Rule);
        Same = G.Current(P.Board) && (!G.Known || (C->Gap == G.Gap && C->NetScope == G.NetScope));
    }
    if (!Same) MakeGapPlan(P, Board, Scopes);
    return P.Usable ? P.Number : 0;
}

}  // namespace trazelle
