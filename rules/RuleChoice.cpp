/*
 * Finds the rules that govern an object or a pair, and tests whether two primitives touch or come
 * within a gap. The lookups walk the board's list for one kind from priority 1 down and stop at
 * the first rule that passes; GetApplicableRules walks it backwards and collects. The geometric
 * tests share two pieces of module state: a two-entry memo of effective nets, in use while a
 * TEffectiveNetMemo lives, and an optional distance record that OverlapWithClearance consults
 * before measuring. Both identify objects by address, so those objects must stay alive and
 * unchanged while the entries are used.
 */
#include "rules/RuleChoice.h"

#include "geometry/PairDistance.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleScopes.h"
#include "services/rules/PrimitiveOverlap.h"

#include <algorithm>

namespace trazelle {

namespace {

// Calls Proc(Rule) for the rules of the kind in priority order until it answers true.
template <class F>
TRule* FirstRuleOf(const TBoard& Board, Integer Kind, F&& Proc) {
    TContainer* List = Board.GetRuleList(Kind);
    // The count is read once, so Proc must not add or remove rules of this kind.
    const Integer N = List ? List->Count() : 0;
    for (Integer I = 0; I < N; ++I) {
        TRule* R = RuleOfKindList(List->GetItem(I));
        if (R && Proc(*R)) return R;
    }
    return nullptr;
}

bool ScopeMatches(const TRule& Rule, Integer Scope, TPrimitive& Object) {
    // A disabled rule matches nothing, which is why RuleAppliesTo switches the rule on first.
    if (!Rule.GetRuleEnabled()) return false;
    return RuleScopes().Matches(Rule, Scope, Object);
}

// The pair test of an enabled rule, with the module's scopes fetched once.
bool EnabledPairMatches(TRuleScopes& Scopes, const TRule& Rule, TPrimitive& A, TPrimitive& B) {
    // Both orders are tried. With scopes InNet('GND') and All, a pair whose B alone is on GND
    // fails the first line and passes the second.
    return (Scopes.Matches(Rule, 1, A) && Scopes.Matches(Rule, 2, B)) ||
           (Scopes.Matches(Rule, 1, B) && Scopes.Matches(Rule, 2, A));
}

bool PairMatches(const TRule& Rule, TPrimitive& A, TPrimitive& B) {
    return Rule.GetRuleEnabled() && EnabledPairMatches(RuleScopes(), Rule, A, B);
}

// Coordinates must be equal exactly; there is no tolerance.
bool EndsAt(const TTrack& T, Coord X, Coord Y) { return (T.X1 == X && T.Y1 == Y) || (T.X2 == X && T.Y2 == Y); }

bool JoinsInOrder(const TPrimitive& A, const TPrimitive& B) {
    if (A.ObjectId != eTrackObject) return false;
    const auto& T = static_cast<const TTrack&>(A);
    if (B.ObjectId == eTrackObject) {
        const auto& U = static_cast<const TTrack&>(B);
        // Only end on end counts. A track that ends in the middle of another is left to the
        // overlap test in PrimitivesTouch.
        return IsSignalLayer(T.Layer) && T.Layer == U.Layer && (EndsAt(T, U.X1, U.Y1) || EndsAt(T, U.X2, U.Y2));
    }
    if (B.ObjectId == eViaObject) {
        const auto& V = static_cast<const TVia&>(B);
        // Only a via from top to bottom is accepted here, so the track may be on any signal layer
        // without a look at the via's span.
        return V.StartLayer == eTopLayer && V.EndLayer == eBottomLayer && IsSignalLayer(T.Layer) && EndsAt(T, V.X, V.Y);
    }
    if (B.ObjectId == ePadObject) {
        const auto& P = static_cast<const TPad&>(B);
        // A multilayer pad meets a track on any signal layer; any other pad must share the track's
        // layer.
        const bool ByLayer = (P.Layer == eMultiLayer && IsSignalLayer(T.Layer)) || P.Layer == T.Layer;
        return ByLayer && EndsAt(T, P.X, P.Y);
    }
    return false;
}

}  // namespace

// The comparison is exact: "all" or a text with added spaces is not trivial.
bool IsTrivialScope(const std::string& Text) { return Text == "All"; }

bool Scope1Matches(const TRule& Rule, TPrimitive& Object) { return ScopeMatches(Rule, 1, Object); }
bool Scope2Matches(const TRule& Rule, TPrimitive& Object) { return ScopeMatches(Rule, 2, Object); }

// Judges by the enabled flag and the first scope alone; CanRuleKindApplyTo is not asked, so the
// caller chooses a fitting kind.
TRule* GetDominantUnaryRule(TPrimitive& Object, Integer Kind) {
    if (Object.ObjectId == eRuleObject || !Object.Board) return nullptr;
    TRuleScopes& Scopes = RuleScopes();
    return FirstRuleOf(*Object.Board, Kind,
                       [&](TRule& R) { return R.GetRuleEnabled() && Scopes.Matches(R, 1, Object); });
}

TRule* GetDominantBinaryRule(TPrimitive& A, TPrimitive& B, Integer Kind) {
    // Only A's board is looked at; its rules are the ones searched.
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject || !A.Board) return nullptr;
    // The rule's own pair test (a net scope: two pieces of one poured net) costs less than the
    // scopes and decides as often; both only read.
    TRuleScopes& Scopes = RuleScopes();
    return FirstRuleOf(*A.Board, Kind, [&](TRule& R) {
        return R.GetRuleEnabled() && R.AcceptsPair(A, B) && EnabledPairMatches(Scopes, R, A, B);
    });
}

// Rejects by object type before any scope is evaluated. Kinds without a line of their own, such as
// 0, take everything except rules, components and texts off the signal layers.
bool CanRuleKindApplyTo(const TPrimitive& Object, Integer Kind) {
    const TObjectId Id = Object.ObjectId;
    auto Is = [Id](std::initializer_list<TObjectId> Ids) { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); };
    if (Id == eRuleObject) return false;
    if (Id == eTextObject && !IsSignalLayer(Object.Layer)) return false;
    if (Kind == 16 && Id != eNetObject) return false;
    if (Kind == 2 && !Is({eArcObject, eViaObject, eTrackObject})) return false;
    if (Kind == 42 && !Is({ePadObject, eViaObject})) return false;
    if (Kind == 45 && Id != ePadObject) return false;
    if (Kind == 44 && Id != eNetObject) return false;
    if (Kind == 43 && !Is({ePadObject, eViaObject})) return false;
    if (Kind == 47 && !Is({ePadObject, eTrackObject})) return false;
    if ((Kind == 6 || Kind == 13 || Kind == 14) && !Is({ePadObject, eViaObject})) return false;
    if ((Kind == 22 || Kind == 24) && Id != eComponentObject) return false;
    // The reverse of the line above: a component takes no kind but 22 and 24.
    if (Id == eComponentObject && Kind != 22 && Kind != 24) return false;
    return true;
}

// Tells whether the rule would apply if it were enabled. The flag is switched on for the scope
// tests and put back afterwards, so the rule is briefly changed and the single exit matters.
bool RuleAppliesTo(TRule& Rule, TPrimitive& Object, TPrimitive* ObjectB) {
    const bool Was = Rule.GetRuleEnabled();
    Rule.SetRuleEnabled(true);
    const Integer Kind = Rule.GetRuleKind();
    bool Answer;
    if (ObjectB)
        Answer = CanRuleKindApplyTo(Object, Kind) && CanRuleKindApplyTo(*ObjectB, Kind) &&
                 PairMatches(Rule, Object, *ObjectB);
    else
        Answer = CanRuleKindApplyTo(Object, Kind) && ScopeMatches(Rule, 1, Object);
    Rule.SetRuleEnabled(Was);
    return Answer;
}

std::vector<TRule*> GetApplicableRules(TPrimitive& Object, TPrimitive* ObjectB, Integer Kind) {
    std::vector<TRule*> Found;
    if (!Object.Board) return Found;
    if (!ObjectB && IsPairRuleKind(Kind)) return Found;
    // Kind 49 is the exception that is looked up with one object or with two. Kind 0 without
    // ObjectB and kind 6 with it both give an empty list.
    if (ObjectB && !IsPairRuleKind(Kind) && Kind != 49) return Found;
    TContainer* List = Object.Board->GetRuleList(Kind);
    const Integer N = List ? List->Count() : 0;
    // From the last rule to the first, so that the dominant one ends the list.
    for (Integer I = N - 1; I >= 0; --I)
        if (TRule* R = RuleOfKindList(List->GetItem(I)); R && RuleAppliesTo(*R, Object, ObjectB)) Found.push_back(R);
    return Found;
}

Coord LargestSearchDistance(const TBoard& Board, Integer Kind) {
    Coord Largest = 0;
    // Answering false each time makes the search visit the whole list. Disabled rules count too,
    // and without rules the result is 0.
    FirstRuleOf(Board, Kind, [&](TRule& R) {
        Largest = std::max(Largest, R.GetSearchDistance());
        return false;
    });
    return Largest;
}

// ---- geometric tests --------------------------------------------------------------------------

bool TracksJoin(const TPrimitive& A, const TPrimitive& B) { return JoinsInOrder(A, B) || JoinsInOrder(B, A); }

bool PrimitivesTouch(const TPrimitive& A, const TPrimitive& B) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    // The join test compares a few coordinates, so it runs before the costlier geometry.
    return TracksJoin(A, B) || OverlapWithClearance(A, B, 0);
}

using rule_choice_detail::NetMemo;
using rule_choice_detail::TNetMemo;

// Entry 0 is the latest object asked for. Asking for P, Q, P computes two nets: the third call
// finds P in entry 1 and swaps it forward. A new object R then pushes out Q.
TNet* rule_choice_detail::EffectiveNetOfOther(const TPrimitive& P) {
    TNetMemo& M = NetMemo;
    if (M.Open == 0 || P.ObjectId == eConnectionObject) return P.GetEffectiveNet();
    if (M.Object[0] == &P) return M.Net[0];
    if (M.Object[1] == &P) {
        std::swap(M.Object[0], M.Object[1]);
        std::swap(M.Net[0], M.Net[1]);
        return M.Net[0];
    }
    // Entry 0 has to move down before it is overwritten.
    M.Object[1] = M.Object[0], M.Net[1] = M.Net[0];
    M.Object[0] = &P, M.Net[0] = P.GetEffectiveNet();
    return M.Net[0];
}

// Records a net the caller already knows, nil included. If the object is in the memo, the stored
// net stays and Net is ignored.
void NoteEffectiveNet(const TPrimitive& P, const TNet* Net) {
    TNetMemo& M = NetMemo;
    if (M.Open == 0 || P.ObjectId == eConnectionObject || M.Object[0] == &P) return;
    if (M.Object[1] == &P) {
        std::swap(M.Object[0], M.Object[1]);
        std::swap(M.Net[0], M.Net[1]);
        return;
    }
    M.Object[1] = M.Object[0], M.Net[1] = M.Net[0];
    M.Object[0] = &P, M.Net[0] = const_cast<TNet*>(Net);
}

TEffectiveNetMemo::TEffectiveNetMemo() {
    // Only the outermost scope starts with an empty memo; nested ones raise the count and keep the
    // answers gathered so far.
    if (NetMemo.Open++ == 0) NetMemo = TNetMemo{1};
}
TEffectiveNetMemo::~TEffectiveNetMemo() {
    // Clearing at the last close keeps old addresses from matching objects in a later scope.
    if (--NetMemo.Open == 0) NetMemo = TNetMemo{};
}

namespace {
TPairDistanceRecord* DistanceRecord = nullptr;
// How far past the last pair found a replayed pair is looked for.
constexpr std::size_t ReplayWindow = 32;
}  // namespace

// Expects pairs in roughly the order they were noted. With Cursor at 10 and 100 entries it looks
// at 10 to 41, and A and B must be in the noted order. A miss leaves Cursor and D as they were.
bool TPairDistanceRecord::Find(const TPrimitive* A, const TPrimitive* B, Integer Limit, Integer& D) {
    if (!Replaying) return false;
    const std::size_t End = std::min(Entries.size(), Cursor + ReplayWindow);
    for (std::size_t I = Cursor; I < End; ++I) {
        if (Entries[I].A != A || Entries[I].B != B) continue;
        // A distance cut at a lower limit says nothing of the range above it.
        if (Entries[I].D >= Entries[I].Limit && Limit > Entries[I].Limit) return false;
        // A distance of 50 noted under limit 100 is exact, so it answers limit 200 with 50 and
        // limit 30 with 30. A distance of 100 under that limit answers limit 80 with 80, but limit
        // 200 is measured again.
        D = std::min(Entries[I].D, Limit);
        Cursor = I + 1;
        return true;
    }
    return false;
}

bool OverlapMeasuredByPairDistance() { return RuleGeometryVersion2 && !DistanceRecord; }

// Returns the previous record so that the caller can restore it; nil turns recording off.
// Ownership stays with the caller.
TPairDistanceRecord* SetPairDistanceRecord(TPairDistanceRecord* Record) {
    TPairDistanceRecord* Before = DistanceRecord;
    DistanceRecord = Record;
    return Before;
}

bool OverlapWithClearance(const TPrimitive& A, const TPrimitive& B, Coord Gap) {
    if (A.ObjectId == eRuleObject || B.ObjectId == eRuleObject) return false;
    if (RuleGeometryVersion2 && MeasuredByPairDistance(A.ObjectId) && MeasuredByPairDistance(B.ObjectId)) {
        if (!DistanceRecord) return PrimitivesWithinGap(A, B, Gap);
        // PrimitivesWithinGap, through the record.
        const_cast<TPrimitive&>(A).Validate();
        const_cast<TPrimitive&>(B).Validate();
        const Integer Limit = ClearanceTestLimit(Gap);
        Integer D = 0;
        if (!DistanceRecord->Find(&A, &B, Limit, D)) {
            D = PrimitiveDistanceBelow(&A, &B, Limit);
            // The limit is noted with the distance because Find needs it to tell an exact distance
            // from a cut one.
            DistanceRecord->Note(&A, &B, D, Limit);
        }
        return WithinClearanceGap(D, Gap);
    }
    // The outline shapes, after a quick test of the rectangles grown by the gap.
    Coord AX1, AY1, AX2, AY2, BX1, BY1, BX2, BY2;
    A.GetBoundingRect(AX1, AY1, AX2, AY2);
    B.GetBoundingRect(BX1, BY1, BX2, BY2);
    // A negative gap counts as 0 for the quick test only. The sums use 64 bits so that growing a
    // far coordinate cannot wrap.
    const std::int64_t G = std::max<Coord>(Gap, 0);
    // Both rectangles grow, so the test is generous. With edges at 100 and 130, gap 10 rejects
    // (120 > 110), while gap 15 goes on to the exact test (115 against 115).
    if (std::int64_t(AX1) - G > std::int64_t(BX2) + G || std::int64_t(BX1) - G > std::int64_t(AX2) + G ||
        std::int64_t(AY1) - G > std::int64_t(BY2) + G || std::int64_t(BY1) - G > std::int64_t(AY2) + G)
        return false;
    // The qualified name calls this class's own version directly, without virtual dispatch.
    return PrimitiveOverlapServices().TPrimitiveOverlapServices::PrimitivesOverlapWithClearance(A, B, Gap);
}

LayerSet PairSearchLayers(const TPrimitive& Object) {
    // These two layers are searched for every object, since what lies on them can meet objects on
    // any signal layer.
    LayerSet Layers{eKeepOutLayer, eMultiLayer};
    if (Object.Layer == eKeepOutLayer || Object.Layer == eMultiLayer) {
        for (Integer L = eTopLayer; L <= eBottomLayer; ++L) Layers.Include(L);
    } else {
        Layers.Include(Object.Layer);
    }
    return Layers;
}

void CollectTouchingObjects(const TPrimitive& Object, std::vector<TPrimitive*>& Found, bool AnyNet) {
    if (!Object.Board) return;
    const ObjectSet Kinds = PrimitiveKinds;
    Coord X1, Y1, X2, Y2;
    Object.GetBoundingRect(X1, Y1, X2, Y2);
    const auto It = TSpatialIterator::CreateWithFilter(Object.Board, X1, Y1, X2, Y2, PairSearchLayers(Object), Kinds);
    const TNet* Net = Object.GetEffectiveNet();
    for (TPrimitive* N = It->First(); N; N = It->Next()) {
        // Two objects without a net compare equal and are skipped too, unless AnyNet is set.
        if (N == &Object || (!AnyNet && N->GetEffectiveNet() == Net)) continue;
        // Found is added to, not cleared first.
        if (PrimitivesTouch(Object, *N)) Found.push_back(N);
    }
}

}  // namespace trazelle
