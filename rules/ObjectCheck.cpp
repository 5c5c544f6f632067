#include "rules/ObjectCheck.h"

#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/robots/Events.h"
#include "platform/core/ScopeExit.h"
#include "query/QueryRuns.h"
#include "rules/ClearanceRules.h"
#include "rules/ComponentClearanceRules.h"
#include "rules/DRCSettings.h"
#include "rules/NearbyObjects.h"
#include "rules/NetRules.h"
#include "rules/Rule.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "rules/RuleScopes.h"
#include "rules/SignalIntegrityRules.h"
#include "rules/ViolationReport.h"
#include "services/rules/DominantRuleServices.h"
#include "services/rules/OnlineCheckServices.h"
#include "services/rules/PrimitiveOverlap.h"
#include "services/rules/RoomOutlineServices.h"
#include "services/rules/RuleChoice.h"
#include "services/rules/TouchingPrimitives.h"

#include <algorithm>
#include <array>
#include <memory>
#include <typeinfo>
#include <vector>

namespace trazelle {

namespace {

constexpr Integer ComponentClearanceKind = 24;
constexpr Integer RoomKind = 22;
constexpr Integer ShortCircuitKind = 15;
constexpr Integer UnroutedNetKind = 16;
constexpr Integer MatchedLengthsKind = 4;
constexpr Integer StubLengthKind = 5;

const ObjectSet PairObjects = PrimitiveKinds;

bool IsPairCheckedLayer(Integer L) {
    return IsSignalLayer(L) || IsInternalPlane(L) || L == eKeepOutLayer || L == eMultiLayer;
}

bool HasRules(const TBoard& Board, Integer Kind) {
    const TContainer* List = Board.GetRuleList(Kind);
    return List && List->Count() > 0;
}

bool IsPolygonPiece(const TPrimitive& P) { return P.GetInPolygon() && P.Polygon; }

// The objects a pair kind's search met for an object, in the search's order, with what the
// search already left out: every object of NetLeftOut, and the objects of the kinds the rules
// measure whose rectangles lie more than Reach from the object's (then Facts holds what the
// pair index keeps of the objects found: their rectangles, those of the other kinds zeros, and
// their effective nets).
struct TCandidates {
    std::vector<TPrimitive*> Objects;  // without facts
    std::vector<TFoundObject> Found;  // with facts
    const TNet* NetLeftOut = nullptr;
    std::optional<Coord> Reach;
    bool HasFacts = false;
    bool Empty() const { return HasFacts ? Found.empty() : Objects.empty(); }
};

// The candidates and distance record of CheckSimplePrimitiveRules, kept for its next call; a
// check within a check takes fresh ones.
TCandidates SpareNear;
TPairDistanceRecord SpareDistances;
int SpareNearUsers = 0;

// The components of the board being checked, in a k-d tree.
std::unique_ptr<TContainer> ComponentCache;

void GrownRect(const TObjectRect& R, Coord Margin, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    const auto Grow = [Margin](Coord V, int Sign) {
        const std::int64_t R = std::int64_t(V) + Sign * std::int64_t(Margin);
        return static_cast<Coord>(std::clamp<std::int64_t>(R, MinCoord, MaxCoord));
    };
    X1 = Grow(R.X1, -1), Y1 = Grow(R.Y1, -1), X2 = Grow(R.X2, 1), Y2 = Grow(R.Y2, 1);
}

void GrownRect(const TPrimitive& P, Coord Margin, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    GrownRect(BoundingRectOf(P), Margin, X1, Y1, X2, Y2);
}

// Whether no rule of the pair kind can act on two objects of one net: every clearance rule
// asks for different nets, and no short-circuit rule allows a short (an allowed short takes
// the clearance breaches of both objects away). The pairs of one net (a poured plane's pieces
// among themselves and with the net's pads) then need no rule lookup: it would find no rule,
// or one whose check finds nothing and does nothing more.
bool ReadSameNetPairsPass(const TBoard& Board, Integer Kind) {
    if (Kind != 0 && Kind != ShortCircuitKind) return false;
    TContainer* List = Board.GetRuleList(Kind);
    const Integer N = List ? List->Count() : 0;
    for (Integer I = 0; I < N; ++I) {
        TRule* R = RuleOfKindList(List->GetItem(I));
        if (!R) continue;
        if (Kind == 0) {
            const auto* C = dynamic_cast<const TClearanceConstraint*>(R);
            if (!C || C->NetScope != nsDifferentNets) return false;
        } else {
            const auto* S = dynamic_cast<const TShortCircuitConstraint*>(R);
            if (!S || S->Allowed) return false;
        }
    }
    return true;
}

// The pair search index of the batch check under way, and what the pair kinds' rules of its
// board answer for every object (the rules do not change during the check): whether pairs of
// one net pass (clearance and short) and the largest gap (clearance and parallel segments).
std::unique_ptr<TPairSearchIndex> PairIndex;
// The index of the last check, kept while no search uses it: the next check of that board takes
// it again while no object of the board changed since it was made (ObjectChangeClock, which
// violations and connection lines leave as it is; the index holds neither: they are no
// objects of layers 1 to 74's areas, or lie on the connection layer).
std::unique_ptr<TPairSearchIndex> KeptPairIndex;
std::uint64_t KeptPairIndexClock = 0;
std::uint64_t PairIndexClock = 0;  // the clock when the index in use was made or taken again
// Rule kinds below 49, in ascending order.
struct TKindList {
    bool Known = false;
    bool ClearanceAndShort = false;  // both kinds 0 and 15 are in the list
    std::uint8_t Count = 0;
    std::array<std::uint8_t, 49> Kinds{};
    const std::uint8_t* begin() const { return Kinds.data(); }
    const std::uint8_t* end() const { return Kinds.data() + Count; }
};
// A rule of a kind's list as the batch check's rule lookups read it: its scope numbers (0 for
// "All", which matches every object and reads no cache) and how it takes a pair's nets.
struct TBatchRule {
    TRule* Rule = nullptr;
    std::uint32_t Number[2] = {};  // scopes 1 and 2
    bool Numbered[2] = {};  // the scope is no "All" and has its number (else Matches asks)
    Byte Accepts = 0;  // TBatchAccepts
};
enum TBatchAccepts : Byte { baRule, baDifferentNets, baSameNet, baAnyNet };
// The enabled rules of a kind in priority order, found when the check first asks for the kind.
struct TBatchKindRules {
    bool Known = false;
    std::vector<TBatchRule> Rules;
};
struct TBatchRuleFacts {
    const TBoard* Board = nullptr;
    TRuleScopes* Scopes = nullptr;  // the module's
    std::array<TBatchKindRules, RuleKindCount> RulesOfKind{};
    bool SameNetPass[2] = {};
    Coord LargestGap[2] = {};
    // The kinds 0 to 48 that have rules on the board, ascending.
    std::vector<Integer> KindsWithRules;
    // Of those, the kinds the report asked last (KindsReport, with ReportKinds) names that can
    // act on an object of each id, found when first needed (texts apart: their layer decides).
    const TRuleViolationReport* KindsReport = nullptr;
    TRuleKindSet ReportKinds{};
    std::array<TKindList, LastObjectId + 1> KindsOfId{};
} BatchFacts;

// The kinds CheckSimplePrimitiveRules judges Object by in a batch check of its board, in
// ascending order, into List; false outside one (or for a text). A copy: a check within the
// check, for another report, may find the lists anew.
bool BatchKindsOf(const TRuleViolationReport& Report, const TBoard& Board, const TPrimitive& Object, TKindList& List) {
    const TObjectId Id = Object.ObjectId;
    if (BatchFacts.Board != &Board || Id == eTextObject || Id > LastObjectId) return false;
    if (BatchFacts.KindsReport != &Report || BatchFacts.ReportKinds != Report.RuleKinds()) {
        BatchFacts.KindsReport = &Report;
        BatchFacts.ReportKinds = Report.RuleKinds();
        BatchFacts.KindsOfId = {};
    }
    TKindList& L = BatchFacts.KindsOfId[Id];
    if (!L.Known) {
        for (Integer K : BatchFacts.KindsWithRules)
            if (BatchFacts.ReportKinds[static_cast<std::size_t>(K)] && CanRuleKindApplyTo(Object, K))
                L.Kinds[L.Count++] = static_cast<std::uint8_t>(K);
        L.ClearanceAndShort =
            std::find(L.begin(), L.end(), 0) != L.end() && std::find(L.begin(), L.end(), ShortCircuitKind) != L.end();
        L.Known = true;
    }
    List = L;
    return true;
}

// The enabled rules of the kind on the batch check's board (the rules do not change during the
// check).
void FindBatchRules(const TBoard& Board, Integer Kind, TBatchKindRules& K);
inline const std::vector<TBatchRule>& BatchRulesOf(const TBoard& Board, Integer Kind) {
    TBatchKindRules& K = BatchFacts.RulesOfKind[static_cast<std::size_t>(Kind)];
    if (!K.Known) FindBatchRules(Board, Kind, K);
    return K.Rules;
}
void FindBatchRules(const TBoard& Board, Integer Kind, TBatchKindRules& K) {
    K.Known = true;
    TContainer* List = Board.GetRuleList(Kind);
    const Integer N = List ? List->Count() : 0;
    for (Integer I = 0; I < N; ++I) {
        TRule* R = RuleOfKindList(List->GetItem(I));
        if (!R || !R->GetRuleEnabled()) continue;
        TBatchRule B;
        B.Rule = R;
        const std::string* Texts[2] = {&R->GetScope1Expression(), &R->GetScope2Expression()};
        const std::uint32_t Numbers[2] = {R->Scope1Number, R->Scope2Number};
        for (int S = 0; S < 2; ++S) {
            if (TRuleScopes::IsAllScope(*Texts[S])) continue;
            B.Number[S] = Numbers[S];
            B.Numbered[S] = Numbers[S] != 0;
            if (!B.Numbered[S]) B.Number[S] = ~std::uint32_t{0};  // asked through Matches
        }
        // Only the clearance class judges a pair by its nets; another class may have its own
        // test, which is asked.
        if (typeid(*R) == typeid(TClearanceConstraint))
            B.Accepts = R->NetScope == nsDifferentNets ? baDifferentNets
                        : R->NetScope == nsSameNet     ? baSameNet
                                                       : baAnyNet;
        K.Rules.push_back(B);
    }
}

// Whether scope S (0 or 1) of the rule selects Object: RuleScopes().Matches, the texts and
// numbers read once per run.
inline bool BatchScopeMatches(TRuleScopes& Scopes, const TBatchRule& R, int S, TPrimitive& Object) {
    if (R.Number[S] == 0) return true;  // "All"
    if (!R.Numbered[S]) return Scopes.Matches(*R.Rule, S + 1, Object);
    if (!R.Rule->Board && !Object.Board) return false;
    const auto Number = static_cast<Integer>(R.Number[S]);
    bool Result = false;
    if (LookupCachedQueryResult(&Object, Number, Result)) return Result;
    return Scopes.MatchesUncached(*R.Rule, S + 1, Number, Object);
}

// GetDominantBinaryRule in a batch check of A's board: the same rule, the same scope tests in
// the same order (each test that misses the cache stores its answer there).
TRule* BatchPairRule(TPrimitive& A, TPrimitive& B, Integer Kind) {
    TRuleScopes& Scopes = *BatchFacts.Scopes;
    const auto SameNets = [&] { return EffectiveNetOf(A) == EffectiveNetOf(B); };
    for (const TBatchRule& R : BatchRulesOf(*A.Board, Kind)) {
        switch (R.Accepts) {
            case baRule:
                if (!R.Rule->AcceptsPair(A, B)) continue;
                break;
            case baDifferentNets:
                if (SameNets()) continue;
                break;
            case baSameNet:
                if (!SameNets()) continue;
                break;
            default: break;
        }
        if ((BatchScopeMatches(Scopes, R, 0, A) && BatchScopeMatches(Scopes, R, 1, B)) ||
            (BatchScopeMatches(Scopes, R, 0, B) && BatchScopeMatches(Scopes, R, 1, A)))
            return R.Rule;
    }
    return nullptr;
}

// GetDominantUnaryRule in the same way.
TRule* BatchSingleRule(TPrimitive& Object, Integer Kind) {
    TRuleScopes& Scopes = *BatchFacts.Scopes;
    for (const TBatchRule& R : BatchRulesOf(*Object.Board, Kind))
        if (BatchScopeMatches(Scopes, R, 0, Object)) return R.Rule;
    return nullptr;
}

// The governing rules, through the batch check's lists while it runs on the objects' board.
TRule* DominantPairRule(TPrimitive& A, TPrimitive& B, Integer Kind) {
    if (BatchFacts.Board && BatchFacts.Board == A.Board && A.ObjectId != eRuleObject && B.ObjectId != eRuleObject &&
        Kind >= 0 && Kind < RuleKindCount)
        return BatchPairRule(A, B, Kind);
    return GetDominantBinaryRule(A, B, Kind);
}
TRule* DominantSingleRule(TPrimitive& Object, Integer Kind) {
    if (BatchFacts.Board && BatchFacts.Board == Object.Board && Object.ObjectId != eRuleObject && Kind >= 0 &&
        Kind < RuleKindCount)
        return BatchSingleRule(Object, Kind);
    return GetDominantUnaryRule(Object, Kind);
}

// In line: asked several times for every object a batch check judges.
__attribute__((always_inline)) inline bool SameNetPairsPass(const TBoard& Board, Integer Kind) {
    if (BatchFacts.Board == &Board && (Kind == 0 || Kind == ShortCircuitKind))
        return BatchFacts.SameNetPass[Kind == 0 ? 0 : 1];
    return ReadSameNetPairsPass(Board, Kind);
}

// The largest search distance of the clearance (0) or parallel-segment (1) kind.
Coord LargestGap(const TBoard& Board, Integer Kind) {
    if (BatchFacts.Board == &Board) return BatchFacts.LargestGap[Kind];
    return LargestSearchDistance(Board, Kind);
}

// The area a pair kind searches for an object of this rectangle.
void PairSearchRectOf(const TPrimitive& Object, const TObjectRect& Rect, Integer Kind, Coord& X1, Coord& Y1, Coord& X2,
                      Coord& Y2) {
    const Coord Margin = Object.Board && (Kind == 0 || Kind == 1) ? LargestGap(*Object.Board, Kind) : 0;
    GrownRect(Rect, Margin, X1, Y1, X2, Y2);
}

// The net whose objects the pair kind passes over for Object (see SameNetPairsPass); nil when
// it judges every pair. A short against an internal plane is judged by the plane's regions,
// not by the nets.
const TNet* NetPassedOver(const TPrimitive& Object, Integer Kind) {
    if (Kind == ShortCircuitKind && IsInternalPlane(Object.Layer)) return nullptr;
    return SameNetPairsPass(*Object.Board, Kind) ? EffectiveNetOf(Object) : nullptr;
}

// The rounding a bounding rectangle may lose against the outline the pair distance measures
// (rotated corners, arcs), in board units.
constexpr Coord RectangleSlack = 1000;

bool IsMeasuredKind(const TPrimitive& P) {
    const TObjectId Id = P.ObjectId;
    return Id == eArcObject || Id == ePadObject || Id == eViaObject || Id == eTrackObject || Id == eFillObject;
}

// How far apart the bounding rectangles of Object and a partner may lie for the pair kind to
// judge them at all: the largest gap of the clearance rules, or touching for a short. Each rule
// of those kinds measures the two outlines (the rule geometry of version 2), which lie within
// the rectangles, so a pair farther apart is found clear, and without an allowed short its
// judgement does nothing more; nothing for other kinds and objects, which are always judged.
std::optional<Coord> PairReach(const TPrimitive& Object, Integer Kind) {
    if (!RuleGeometryVersion2 || !IsMeasuredKind(Object) || !SameNetPairsPass(*Object.Board, Kind)) return std::nullopt;
    if (Kind == 0) return LargestGap(*Object.Board, 0) + RectangleSlack;
    // A short of an object on an internal plane is judged by the plane's regions.
    if (Kind == ShortCircuitKind && !IsInternalPlane(Object.Layer)) return RectangleSlack;
    return std::nullopt;
}

// The objects near Object (of this rectangle) that the pair kind's search meets, in the
// search's order; the poured pieces of Skipped (a net whose pairs need no judgement) may be
// left out, and with PassOverChecked (a batch pass that passes over what it checked already)
// those of a net and layer whose pieces are all checked. Where the pair index answers, it
// leaves out every object of Skipped, and with Reach the measured objects farther away (the
// pairs the kinds sharing the candidates pass over all the same).
void CollectPairCandidates(TPrimitive& Object, const TObjectRect& Rect, Integer Kind, const TNet* Skipped,
                           bool PassOverChecked, std::optional<Coord> Reach, TCandidates& Near) {
    Near.Objects.clear();
    Near.Found.clear();
    Near.NetLeftOut = nullptr;
    Near.Reach.reset();
    Near.HasFacts = false;
    Coord X1, Y1, X2, Y2;
    PairSearchRectOf(Object, Rect, Kind, X1, Y1, X2, Y2);
    const LayerSet Layers = PairSearchLayers(Object);
    if (PairIndex && &PairIndex->GetBoard() == Object.Board) {
        // The index is worth its search where it leaves poured pieces out unvisited.
        const bool OwnPour = Skipped && PairIndex->HasPouredPieces(Skipped, Layers);
        TPairSearchIndex::TNearFilter Filter{Skipped, true, Reach ? &Rect : nullptr, Reach ? *Reach : 0};
        bool Answered = PassOverChecked && (OwnPour || PairIndex->PoursChecked(Layers, Skipped)) &&
                        PairIndex->CollectNear(X1, Y1, X2, Y2, Layers, PairObjects, Filter, Near.Found);
        if (!Answered && OwnPour) {
            Filter.PassOverChecked = false;
            Answered = PairIndex->CollectNear(X1, Y1, X2, Y2, Layers, PairObjects, Filter, Near.Found);
        }
        if (Answered) {
            Near.NetLeftOut = Skipped;
            Near.Reach = Reach;
            Near.HasFacts = true;
            return;
        }
    }
    const auto It = TSpatialIterator::CreateWithFilter(Object.Board, X1, Y1, X2, Y2, Layers, PairObjects);
    for (TPrimitive* N = It->First(); N; N = It->Next()) Near.Objects.push_back(N);
}

// What a pair kind passes over for Object: the net whose pairs need no judgement (nil when
// it judges every pair) and how far apart rectangles may lie to be judged (see PairReach).
struct TPairTerms {
    const TNet* OwnNet = nullptr;
    std::optional<Coord> Reach;
};
TPairTerms PairTermsOf(const TPrimitive& Object, Integer Kind) {
    return {NetPassedOver(Object, Kind), PairReach(Object, Kind)};
}
// The terms of the clearance (0) and short-circuit kinds at once, as PairTermsOf finds them.
void ClearanceAndShortTermsOf(const TPrimitive& Object, TPairTerms& Clearance, TPairTerms& Short) {
    const TBoard& Board = *Object.Board;
    const bool Pass0 = SameNetPairsPass(Board, 0), Pass15 = SameNetPairsPass(Board, ShortCircuitKind);
    const TNet* Net = Pass0 || Pass15 ? EffectiveNetOf(Object) : nullptr;
    const bool OnPlane = IsInternalPlane(Object.Layer);
    Clearance.OwnNet = Pass0 ? Net : nullptr;
    Short.OwnNet = Pass15 && !OnPlane ? Net : nullptr;
    Clearance.Reach.reset();
    Short.Reach.reset();
    if (!RuleGeometryVersion2 || !IsMeasuredKind(Object)) return;
    if (Pass0) Clearance.Reach = LargestGap(Board, 0) + RectangleSlack;
    if (Pass15 && !OnPlane) Short.Reach = RectangleSlack;
}

// Checks Object (of this rectangle) against the candidates Near of the kind, with the kind's
// terms for Object.
void CheckPairCandidates(TPrimitive& Object, const TObjectRect& Rect, const TPairTerms& Own,
                         TRuleViolationReport& Report, Integer Kind, bool CheckPolygonPieces, const TCandidates& Near) {
    const TNet* const OwnNet = Own.OwnNet;
    const std::optional<Coord>& Reach = Own.Reach;
    const bool SkipMarked = Report.Batch && RuleGeometryVersion2;
    const bool FilterPolygons = !CheckPolygonPieces && Kind == 0 && PlowThroughPolygons();
    // What the search left out needs no test here: the net's objects, and those the search's
    // reach (at most this one) passed over.
    const bool TestNet = OwnNet && OwnNet != Near.NetLeftOut;
    const bool TestReach = Reach && !(Near.Reach && *Near.Reach <= *Reach);
    // Whether the pair of Object and N goes to the rule lookup (N's facts or nil).
    const auto Judged = [&](TPrimitive* N, const TObjectFacts* Facts) {
        if (N == &Object || (SkipMarked && GetCheckMark(*N))) return false;
        if (FilterPolygons && (IsPolygonPiece(*N) || IsPolygonPiece(Object))) return false;
        if (TestNet && (Facts ? Facts->Net : EffectiveNetOf(*N)) == OwnNet) return false;
        if (TestReach && IsMeasuredKind(*N) &&
            RectsFartherApart(Rect, Facts ? Facts->Rect : BoundingRectOf(*N), *Reach))
            return false;
        return true;
    };
    if (Near.HasFacts) {
        for (const TFoundObject& F : Near.Found) {
            if (!Judged(F.Object, &F.Facts)) continue;
            // The pair's judgement asks both nets again and again: the candidate's is the one
            // the index keeps.
            NoteEffectiveNet(*F.Object, F.Facts.Net);
            CheckRulePair(*F.Object, Object, Report, Kind);
        }
        return;
    }
    for (TPrimitive* const N : Near.Objects)
        if (Judged(N, nullptr)) CheckRulePair(*N, Object, Report, Kind);
}

// Checks Object (of this rectangle) against the candidates of the kind (Near: those of a
// search at least as wide, in the same order, or nil for the kind's own search); Terms: the
// kind's terms for Object, or nil to work them out.
void CheckPairKind(TPrimitive& Object, const TObjectRect& Rect, const TPairTerms* Terms, TRuleViolationReport& Report,
                   Integer Kind, bool CheckPolygonPieces, const TCandidates* Near) {
    if (!IsPairCheckedObject(Object)) return;
    if (Near) {
        if (Near->Empty()) return;
        CheckPairCandidates(Object, Rect, Terms ? *Terms : PairTermsOf(Object, Kind), Report, Kind, CheckPolygonPieces,
                            *Near);
        return;
    }
    const TPairTerms Own = Terms ? *Terms : PairTermsOf(Object, Kind);
    TCandidates Found;
    CollectPairCandidates(Object, Rect, Kind, Report.Batch ? Own.OwnNet : nullptr, Report.Batch && RuleGeometryVersion2,
                          Own.Reach, Found);
    CheckPairCandidates(Object, Rect, Own, Report, Kind, CheckPolygonPieces, Found);
}

}  // namespace

void PairSearchRect(const TPrimitive& Object, Integer Kind, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    PairSearchRectOf(Object, BoundingRectOf(Object), Kind, X1, Y1, X2, Y2);
}

bool IsPairCheckedObject(const TPrimitive& Object) {
    return InObjectSet(PairObjects, Object.ObjectId) && IsPairCheckedLayer(Object.Layer);
}

void CheckRulePair(TPrimitive& Candidate, TPrimitive& Object, TRuleViolationReport& Report, Integer Kind) {
    TRule* Rule = DominantPairRule(Candidate, Object, Kind);
    if (!Rule) return;
    std::unique_ptr<TViolation> V = Rule->CheckViolation(&Candidate, &Object);
    const bool Found = V != nullptr;
    Report.Add(std::move(V));
    if (Kind == ShortCircuitKind && !Found) {
        const auto* Short = typeid(*Rule) == typeid(TShortCircuitConstraint)
                                ? static_cast<const TShortCircuitConstraint*>(Rule)
                                : dynamic_cast<const TShortCircuitConstraint*>(Rule);
        // An allowed short also allows the clearance breach between the two.
        if (Short && Short->Allowed) {
            Report.RemoveViolationsOf(0, &Candidate);
            Report.RemoveViolationsOf(0, &Object);
        }
    }
}

void CheckSingleRuleKind(TPrimitive& Object, TRuleViolationReport& Report, Integer Kind) {
    TRule* Rule = DominantSingleRule(Object, Kind);
    if (!Rule || NoteSignalIntegrityNotRun(*Rule, Object, Report)) return;
    auto* Broken = Kind == UnroutedNetKind ? dynamic_cast<TBrokenNetRule*>(Rule) : nullptr;
    if (Broken) {
        TDRCSettings Settings;
        ReadDRCSettings(*Object.Board, Settings);
        Broken->Check = TBrokenNetCheck{Report.Batch, Settings.DoSubNetDetails, &Report};
    }
    // The stub rule reports into the report itself; the matched-lengths rule keeps its group's
    // length for the pass.
    auto* Stub = Kind == StubLengthKind ? dynamic_cast<TDaisyChainStubLengthConstraint*>(Rule) : nullptr;
    auto* Matched = Kind == MatchedLengthsKind ? dynamic_cast<TMatchedNetLengthsConstraint*>(Rule) : nullptr;
    if (Stub) Stub->Report = &Report;
    if (Matched) Matched->Report = &Report;
    std::unique_ptr<TViolation> V;
    if (!Broken && !Stub && !Matched) {
        V = Rule->CheckViolation(&Object, nullptr);
    } else {
        auto ClearCheck = platform::ScopeExit([&] {
            if (Broken) Broken->Check = {};
            if (Stub) Stub->Report = nullptr;
            if (Matched) Matched->Report = nullptr;
        });
        V = Rule->CheckViolation(&Object, nullptr);
    }
    Report.Add(std::move(V));
}

bool GetCheckMark(const TPrimitive& Object) { return Object.GetTempFlag1(); }
void SetCheckMark(TPrimitive& Object, bool Value) { Object.SetTempFlag1(Value); }

void CheckPrimitiveRules(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst) {
    if (!Object) return;
    const TObjectId Id = Object->ObjectId;
    if ((Id >= eArcObject && Id <= eNetObject) || Id == eRuleObject || Id == eFromToObject)
        CheckSimplePrimitiveRules(Object, Report, ClearFirst, true);
    else
        CheckComponentRules(Object, Report, ClearFirst);
}

void CheckSimplePrimitiveRules(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst,
                               bool CheckPolygonPieces) {
    if (!Object || !Report || !Object->Board) return;
    if (ClearFirst) Report->FreeViolations();
    const TBoard& Board = *Object->Board;
    const TRuleKindSet& Kinds = Report->RuleKinds();
    // A batch check reads which kinds apply once for its run and each object id.
    TKindList Batch;
    const bool BatchKinds = BatchKindsOf(*Report, Board, *Object, Batch);
    const auto Checked = [&](Integer K) {
        if (BatchKinds) return std::find(Batch.begin(), Batch.end(), K) != Batch.end();
        return Kinds[static_cast<std::size_t>(K)] && HasRules(Board, K) && CanRuleKindApplyTo(*Object, K);
    };
    // The short-circuit check takes the candidates of the clearance search, which reaches at
    // least as far and answers in the same order: the farther candidates touch nothing, so
    // they find no short, and without an allowed short their lookup does nothing more.
    // The buffers of the object checked before (a check within a check takes fresh ones).
    std::optional<TCandidates> OwnNear;
    std::optional<TPairDistanceRecord> OwnDistances;
    const bool Spare = SpareNearUsers == 0;
    TCandidates& Near = Spare ? SpareNear : OwnNear.emplace();
    TPairDistanceRecord& Distances = Spare ? SpareDistances : OwnDistances.emplace();
    struct TSpareUse {
        ~TSpareUse() { --SpareNearUsers; }
    } const SpareUse{};
    ++SpareNearUsers;
    const bool PairChecked = IsPairCheckedObject(*Object);
    const bool ShareNear = PairChecked &&
                           (BatchKinds ? Batch.ClearanceAndShort : Checked(0) && Checked(ShortCircuitKind)) &&
                           SameNetPairsPass(Board, ShortCircuitKind);
    // The pair kinds' searches and reaches start from the object's rectangle, read once.
    const TObjectRect Rect = PairChecked ? BoundingRectOf(*Object) : TObjectRect{};
    // Kind 49 never takes part.
    const auto EachKind = [&](auto&& Fn) {
        if (BatchKinds) {
            for (const Integer K : Batch) Fn(K);
            return;
        }
        for (Integer K = 0; K <= 48; ++K)
            if (Checked(K)) Fn(K);
    };
    // Both kinds pass over the same net here, unless the short is judged by a plane's regions.
    TPairTerms Terms0, Terms15;
    if (ShareNear) ClearanceAndShortTermsOf(*Object, Terms0, Terms15);
    EachKind([&](Integer K) {
        if (!IsPairRuleKind(K)) {
            CheckSingleRuleKind(*Object, *Report, K);
        } else if (ShareNear && (K == 0 || K == ShortCircuitKind)) {
            // The short measures again, in the same order, pairs the clearance measured: it
            // takes their distances from the clearance's record.
            if (K == 0) {
                const TNet* Skipped = Report->Batch && Terms15.OwnNet ? Terms0.OwnNet : nullptr;
                // The search may pass over what both kinds would (the farther reach of the two).
                std::optional<Coord> Reach;
                if (Terms0.Reach && Terms15.Reach) Reach = std::max(*Terms0.Reach, *Terms15.Reach);
                CollectPairCandidates(*Object, Rect, K, Skipped, Report->Batch && RuleGeometryVersion2, Reach, Near);
                Distances.StartRecording();
            } else {
                Distances.StartReplaying();
            }
            // Nothing met, nothing to judge (nor a distance to record).
            if (Near.Empty()) return;
            // Set back however the check is left.
            struct TRestore {
                TPairDistanceRecord* Before;
                ~TRestore() { SetPairDistanceRecord(Before); }
            } const Restore{SetPairDistanceRecord(&Distances)};
            CheckPairKind(*Object, Rect, K == 0 ? &Terms0 : &Terms15, *Report, K, CheckPolygonPieces, &Near);
        } else {
            CheckPairKind(*Object, Rect, nullptr, *Report, K, CheckPolygonPieces, nullptr);
        }
    });
    if (Report->Batch && RuleGeometryVersion2) {
        if (PairIndex && &PairIndex->GetBoard() == &Board && !GetCheckMark(*Object))
            PairIndex->NoteChecked(*Object, EffectiveNetOf(*Object));
        SetCheckMark(*Object, true);
    }
    Near.Objects.clear();
    Near.Found.clear();
}

void CheckComponentRules(TPrimitive* Object, TRuleViolationReport* Report, bool ClearFirst) {
    if (!ComponentCache || !Object || !Report || !Object->Board) return;
    if (Object->ObjectId < eNetObject || Object->ObjectId > eCoordinateObject) return;
    if (ClearFirst) Report->FreeViolations();
    TBoard& Board = *Object->Board;
    const TRuleKindSet& Kinds = Report->RuleKinds();
    const bool SkipMarked = Report->Batch && RuleGeometryVersion2;
    if (Kinds[ComponentClearanceKind] && HasRules(Board, ComponentClearanceKind) &&
        CanRuleKindApplyTo(*Object, ComponentClearanceKind)) {
        Coord X1, Y1, X2, Y2;
        GrownRect(*Object, LargestSearchDistance(Board, ComponentClearanceKind), X1, Y1, X2, Y2);
        VisitCachedComponents(X1, Y1, X2, Y2, [&](TPrimitive* N) {
            if (N == Object || (SkipMarked && GetCheckMark(*N))) return;
            if (TRule* Rule = GetDominantBinaryRule(*N, *Object, ComponentClearanceKind))
                Report->Add(CheckComponentClearancePair(*Rule, N, Object, Report->Batch));
        });
    }
    if (Kinds[RoomKind]) {
        if (TContainer* Rooms = Board.GetRuleList(RoomKind)) {
            // Every matching room judges the component, not only the first.
            for (Integer I = 0; I < Rooms->Count(); ++I) {
                TRule* Room = AsRule(static_cast<TPrimitive*>(Rooms->GetItem(I)));
                if (Room && Scope1Matches(*Room, *Object)) Report->Add(Room->CheckViolation(Object, nullptr));
            }
        }
    }
    if (SkipMarked) SetCheckMark(*Object, true);
}

void BuildPairSearchIndex(TBoard& Board) {
    FreePairSearchIndex();
    // Only poured pieces make searches worth an index of their own.
    bool Poured = false;
    Board.ForEachObject([&](TPrimitive* P) { Poured = Poured || static_cast<TGroup*>(P)->ChildCount() > 0; },
                        ObjectBit(ePolyObject), LayerSet::All(), 0);
    std::unique_ptr<TPairSearchIndex> Kept = std::move(KeptPairIndex);
    if (Poured && Kept && &Kept->GetBoard() == &Board && KeptPairIndexClock == ObjectChangeClock())
        PairIndex = std::move(Kept);
    else if (Poured)
        PairIndex = std::make_unique<TPairSearchIndex>(Board);
    if (PairIndex) PairIndex->StartPass();
    PairIndexClock = ObjectChangeClock();
    for (Integer K : {0, 1}) BatchFacts.LargestGap[K] = LargestSearchDistance(Board, K);
    BatchFacts.SameNetPass[0] = ReadSameNetPairsPass(Board, 0);
    BatchFacts.SameNetPass[1] = ReadSameNetPairsPass(Board, ShortCircuitKind);
    BatchFacts.KindsWithRules.clear();
    for (Integer K = 0; K <= 48; ++K)
        if (HasRules(Board, K)) BatchFacts.KindsWithRules.push_back(K);
    BatchFacts.Scopes = &RuleScopes();
    BatchFacts.Board = &Board;
}

void FreePairSearchIndex() {
    // An index whose board changed meanwhile is made afresh by the next check.
    if (PairIndex && PairIndexClock == ObjectChangeClock()) {
        KeptPairIndex = std::move(PairIndex);
        KeptPairIndexClock = PairIndexClock;
    }
    PairIndex.reset();
    BatchFacts = {};
}

void ForgetPairSearchIndex(const TBoard& Board) {
    if (PairIndex && &PairIndex->GetBoard() == &Board) FreePairSearchIndex();
    if (KeptPairIndex && &KeptPairIndex->GetBoard() == &Board) KeptPairIndex.reset();
}

void BuildComponentCheckCache(TBoard& Board) {
    FreeComponentCheckCache();
    ComponentCache = std::make_unique<TContainer>(1);
    Board.ForEachComponent([](TPrimitive* C) { ComponentCache->Add(C); });
    ComponentCache->SetStorageKind(2);
}

void FreeComponentCheckCache() { ComponentCache.reset(); }

bool ComponentCheckCacheExists() { return ComponentCache != nullptr; }

bool VisitCachedComponents(Coord X1, Coord Y1, Coord X2, Coord Y2, const std::function<void(TPrimitive*)>& Proc) {
    if (!ComponentCache) return false;
    TContainerIterator It(ComponentCache.get());
    It.SetArea(X1, Y1, X2, Y2);
    std::vector<TPrimitive*> Near;
    for (TContainedObject* O = It.First(); O; O = It.Next()) Near.push_back(static_cast<TPrimitive*>(O));
    for (TPrimitive* C : Near) Proc(C);
    return true;
}

// ---- the module's report and the violation list ---------------------------------------------------

namespace {

TRuleKindSet KindsOf(std::initializer_list<Integer> Kinds) {
    TRuleKindSet S{};
    for (Integer K : Kinds) S[static_cast<std::size_t>(K)] = true;
    return S;
}

std::unique_ptr<TRuleViolationReport> GlobalReport;

}  // namespace

void GetViolationList(std::vector<TPrimitive*>& Found, TPrimitive* Object) {
    Found.clear();
    if (!Object || !Object->Board || !GlobalReport) return;
    TDRCSettings Settings;
    ReadDRCSettings(*Object->Board, Settings);
    GlobalReport->SetRuleKinds(Settings.OnLineRuleSetToCheck);
    CheckSimplePrimitiveRules(Object, GlobalReport.get(), true, false);
    GlobalReport->RemovePrimitiveReferences(Object);
    GlobalReport->CollectViolatingPrimitives(Found);
}

// ---- the services the lower layers call -----------------------------------------------------------

namespace {

class TRuleCheckUnit final : public TOnlineCheckServices,
                             public TPrimitiveOverlapServices,
                             public TTouchingPrimitiveServices,
                             public TDominantRuleServices,
                             public TRuleChoiceServices,
                             public TRoomOutlineServices {
public:
    // ---- rooms, as the room drawer reads them ----
    bool GetRoomOutline(const TPrimitive& Rule, TRoomOutline& Out) override {
        const auto* Room = dynamic_cast<const TConfinementConstraint*>(&Rule);
        if (!Room) return false;
        const std::span<const TPolySegment> Outline = Room->GetOutline();
        if (Outline.size() < 2) return false;
        Out.Segments = Outline.data();
        Out.Count = static_cast<Integer>(Outline.size()) - 1;
        Out.Layer = Room->Layer == eBottomLayer ? eBottomLayer : eTopLayer;
        Out.Name = Room->GetName();
        Out.RefX = Room->GetX(), Out.RefY = Room->GetY();
        return true;
    }

    // ---- the online check ----
    TRuleKindSet GetOnlineRuleKinds(TBoard& Board) override {
        TDRCSettings Settings;
        ReadDRCSettings(Board, Settings);
        return Settings.OnLineRuleSetToCheck;
    }
    std::unique_ptr<TViolationReport> CreateViolationReport(const TRuleKindSet& Kinds) override {
        return std::make_unique<TRuleViolationReport>(Kinds);
    }
    void CheckPrimitiveRules(TPrimitive& Primitive, TViolationReport& Report, bool /*Online*/) override {
        if (auto* R = dynamic_cast<TRuleViolationReport*>(&Report)) trazelle::CheckPrimitiveRules(&Primitive, R, false);
    }
    void BuildComponentCache(TBoard& Board) override { BuildComponentCheckCache(Board); }
    void FreeComponentCache() override { FreeComponentCheckCache(); }

    // ---- geometry ----
    bool PrimitivesOverlapWithClearance(const TPrimitive& A, const TPrimitive& B, Coord Gap) override {
        return OverlapWithClearance(A, B, Gap);
    }
    bool MeasuresByPairDistance() override { return OverlapMeasuredByPairDistance(); }
    void CollectTouchingPrimitives(const TPrimitive& Object, std::vector<TPrimitive*>& Found, bool AnyNet) override {
        CollectTouchingObjects(Object, Found, AnyNet);
    }

    // ---- governing rules ----
    TPrimitive* DominantNetRule(TNet& Net, Integer RuleKind) override { return GetDominantUnaryRule(Net, RuleKind); }
    std::optional<TPlaneConnectRuleValues> PowerPlaneConnect(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TPowerPlaneConnectStyleRule*>(Unary(P, 6));
        if (!R) return std::nullopt;
        return TPlaneConnectRuleValues{R->PlaneConnectStyle, R->ReliefExpansion, R->ReliefConductorWidth,
                                       R->ReliefEntries, R->ReliefAirGap};
    }
    std::optional<Coord> PowerPlaneClearance(const TPrimitive& P) override {
        return LengthValue<TPowerPlaneClearanceRule>(P);
    }
    std::optional<Coord> SolderMaskExpansion(const TPrimitive& P) override {
        return LengthValue<TSolderMaskExpansionRule>(P);
    }
    std::optional<Coord> PasteMaskExpansion(const TPrimitive& P) override {
        return LengthValue<TPasteMaskExpansionRule>(P);
    }
    std::optional<Coord> MinimumWidth(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TMaxMinWidthConstraint*>(Unary(P, 2));
        if (!R) return std::nullopt;
        return R->MinLimit;
    }
    std::optional<Coord> PreferredWidth(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TMaxMinWidthConstraint*>(Unary(P, 2));
        if (!R) return std::nullopt;
        return R->PreferedWidth;
    }
    std::optional<Integer> RoutingTopology(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TRoutingTopologyRule*>(Unary(P, 7));
        if (!R) return std::nullopt;
        return Integer(R->Topology);
    }
    std::optional<Coord> PreferredViaSize(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TRoutingViaStyleRule*>(Unary(P, 11));
        if (!R) return std::nullopt;
        return R->Width;
    }
    std::optional<Coord> PreferredViaHoleSize(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TRoutingViaStyleRule*>(Unary(P, 11));
        if (!R) return std::nullopt;
        return R->HoleWidth;
    }
    std::optional<Integer> RoutingPriority(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TRoutingPriorityRule*>(Unary(P, 8));
        if (!R) return std::nullopt;
        return R->RoutingPriority;
    }
    std::optional<TPolygonConnectRuleValues> PolygonConnect(const TPrimitive& P) override {
        const auto* R = dynamic_cast<const TPolygonConnectStyleRule*>(Unary(P, 20));
        if (!R) return std::nullopt;
        return TPolygonConnectRuleValues{R->ConnectStyle, R->ReliefConductorWidth, R->ReliefEntries,
                                         R->PolygonReliefAngle};
    }
    std::optional<Coord> ClearanceGap(const TPrimitive& A, const TPrimitive& B) override {
        return PairClearanceGap(A, B);
    }
    std::optional<Coord> LargestClearanceGap(const TBoard& Board) override {
        return trazelle::LargestClearanceGap(Board);
    }
    std::uint64_t NetsOnlyGapPlan(const TBoard& Board) override { return trazelle::NetsOnlyGapPlan(Board); }
    void BeginNetScopeAnswers() override { RuleScopes().BeginNetAnswers(); }
    void EndNetScopeAnswers() override { RuleScopes().EndNetAnswers(); }

private:
    static TRule* Unary(const TPrimitive& P, Integer Kind) {
        return GetDominantUnaryRule(const_cast<TPrimitive&>(P), Kind);
    }
    // The value of the dominant rule of one of the kinds that hold one length (12 to 14). A
    // kind's list holds rules of its own class and plain rules only: the cast down to that
    // class answers as one across to the value's base would, for a fraction of its cost (each
    // pad and via asks three of these at every refresh of its cache).
    template <class TKind>
    static std::optional<Coord> LengthValue(const TPrimitive& P) {
        const auto* R = dynamic_cast<const TKind*>(Unary(P, TKind::KindNumber));
        if (!R) return std::nullopt;
        return R->Value;
    }
};

TRuleCheckUnit Unit;

template <class T>
void ResetIfOurs(T& Current, T* Ours, void (*Reset)()) {
    if (&Current == Ours) Reset();
}

}  // namespace

std::optional<Coord> PairClearanceGap(const TPrimitive& A, const TPrimitive& B) {
    auto& MA = const_cast<TPrimitive&>(A);
    auto& MB = const_cast<TPrimitive&>(B);
    // A pour asks this of every pair it measures, with net answers open: the rules are read
    // once for the stretch where they allow it.
    if (std::optional<Coord> Gap; PlannedClearanceGap(MA, MB, Gap)) return Gap;
    const TRule* Rule = GetDominantBinaryRule(MA, MB, 0);
    if (!Rule) return std::nullopt;
    // The pour asks this of every pair it measures: a rule of the clearance class itself is
    // told by its type at once, anything else (a plain rule, a class made from it) by the cast.
    const auto* R = typeid(*Rule) == typeid(TClearanceConstraint) ? static_cast<const TClearanceConstraint*>(Rule)
                                                                  : dynamic_cast<const TClearanceConstraint*>(Rule);
    if (!R) return std::nullopt;
    return R->Gap;
}

std::optional<Coord> LargestClearanceGap(const TBoard& Board) {
    if (!HasRules(Board, 0)) return std::nullopt;
    return LargestSearchDistance(Board, 0);
}

void InstallRuleChecks() {
    GlobalReport = std::make_unique<TRuleViolationReport>(KindsOf({0, 1, 22, 23, 24, 48}));
    InstallOnlineCheckServices(&Unit);
    InstallPrimitiveOverlapServices(&Unit);
    InstallTouchingPrimitiveServices(&Unit);
    InstallDominantRuleServices(&Unit);
    InstallRuleChoiceServices(&Unit);
    InstallRoomOutlineServices(&Unit);
}

void ResetRuleChecks() {
    ResetIfOurs<TOnlineCheckServices>(OnlineCheckServices(), &Unit, &ResetOnlineCheckServices);
    ResetIfOurs<TPrimitiveOverlapServices>(PrimitiveOverlapServices(), &Unit, &ResetPrimitiveOverlapServices);
    ResetIfOurs<TTouchingPrimitiveServices>(TouchingPrimitiveServices(), &Unit, &ResetTouchingPrimitiveServices);
    ResetIfOurs<TDominantRuleServices>(DominantRuleServices(), &Unit, &ResetDominantRuleServices);
    ResetIfOurs<TRuleChoiceServices>(RuleChoiceServices(), &Unit, &ResetRuleChoiceServices);
    ResetIfOurs<TRoomOutlineServices>(RoomOutlineServices(), &Unit, &ResetRoomOutlineServices);
    FreeComponentCheckCache();
    FreePairSearchIndex();
    KeptPairIndex.reset();
    GlobalReport.reset();
}

}  // namespace trazelle
