// The length rule and the matched-lengths rule (the classes are in rules/RuleKinds.h).
//
// The length rule keeps a net's signal length (its tracks and arcs on signal layers) between a
// minimum and a maximum, both allowed. The matched-lengths rule measures a net (or a from-to,
// by its routed path) against the longest member of the group its first scope selects and
// reports it when the difference is above the tolerance; the object need not belong to the
// group. A member of length 0 never becomes the longest, so a group without routing reports
// nothing.
#include "model/board/Boardobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "rules/ViolationReport.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace trazelle {

namespace {

Coord ClampLength(std::int64_t L) {
    return static_cast<Coord>(
        std::clamp<std::int64_t>(L, std::numeric_limits<Coord>::min(), std::numeric_limits<Coord>::max()));
}

std::string LengthText(const TRule& Rule, std::int64_t L) {
    std::string S;
    UnitCoordToString(Rule.IsImperial(), ClampLength(L), S);
    return S;
}

std::int64_t LengthOf(const TPrimitive& P) {
    if (P.ObjectId == eNetObject) return static_cast<const TNet&>(P).GetSignalLength();
    return static_cast<const TFromTo&>(P).GetRouteLength();
}

// The object against the group's longest length (none when 0).
std::unique_ptr<TViolation> MatchedLengthViolation(TMatchedNetLengthsConstraint& Rule, TPrimitive& Object,
                                                   TPrimitive* Second, std::int64_t Longest) {
    if (Longest == 0) return nullptr;
    const std::int64_t L = LengthOf(Object);
    const std::int64_t Off = std::llabs(L - Longest);
    if (Off <= Rule.Tolerance) return nullptr;
    auto V = std::make_unique<TViolation>(&Rule, &Object, Second);
    V->SetDetailText(" Length:" + LengthText(Rule, L) + ", outside tolerance by " +
                     LengthText(Rule, Off - Rule.Tolerance));
    return V;
}

}  // namespace

std::unique_ptr<TViolation> TMaxMinLengthConstraint::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    if (!A || A->ObjectId != eNetObject) return nullptr;
    const std::int64_t L = static_cast<TNet&>(*A).GetSignalLength();
    if (L <= MaxLimit && L >= MinLimit) return nullptr;
    auto V = std::make_unique<TViolation>(this, A, nullptr);
    V->SetDetailText("Actual Length = " + LengthText(*this, L));
    return V;
}

std::int64_t TMatchedNetLengthsConstraint::LongestOfGroup(bool FromTos, TGroupLength& Kept) {
    // A batch pass measures the group once; any other check measures it every time.
    const std::uint64_t Pass = Report && Report->Batch ? Report->PassNumber : 0;
    if (Pass != 0 && Kept.Pass == Pass) return Kept.Longest;
    std::int64_t Longest = 0;
    const auto Measure = [&](TPrimitive* Member) {
        if (!Scope1Matches(*this, *Member)) return;
        Longest = std::max(Longest, LengthOf(*Member));
    };
    if (FromTos)
        Board->ForEachObject(Measure, MakeObjectSet({eFromToObject}), LayerSet{eMultiLayer}, 0);
    else
        Board->ForEachNet(Measure);
    Kept = {Pass, Longest};
    return Longest;
}

std::unique_ptr<TViolation> TMatchedNetLengthsConstraint::CheckNetLength(TPrimitive* Object, TPrimitive* Second) {
    if (!Object || Object->ObjectId != eNetObject || !Board) return nullptr;
    return MatchedLengthViolation(*this, *Object, Second, LongestOfGroup(false, NetGroup));
}

std::unique_ptr<TViolation> TMatchedNetLengthsConstraint::CheckFromToLength(TPrimitive* Object, TPrimitive* Second) {
    if (!Object || Object->ObjectId != eFromToObject || !Board) return nullptr;
    return MatchedLengthViolation(*this, *Object, Second, LongestOfGroup(true, FromToGroup));
}

std::unique_ptr<TViolation> TMatchedNetLengthsConstraint::CheckViolation(TPrimitive* A, TPrimitive* B) {
    if (!A) return nullptr;
    if (A->ObjectId == eNetObject) return CheckNetLength(A, B);
    if (A->ObjectId == eFromToObject) return CheckFromToLength(A, B);
    return nullptr;
}

}  // namespace trazelle
