/*
 * Keeps the violations found in a pass in one list per rule kind, beside a single hash set of keys
 * that mirrors all the lists. Add fills both and counts against the limit, while Contains looks in
 * the set without searching a list. The report owns what its lists hold until a release method
 * lets go of it, and the destructor deletes the rest. Code that changes the objects of a held
 * violation must bring the keys up to date as well.
 */
#include "rules/ViolationReport.h"

#include "model/board/Boardobj.h"
#include "model/primitives/Coordobj.h"

#include <algorithm>
#include <functional>

namespace trazelle {

namespace {

Integer KindOf(const TViolation& V) { return V.Rule ? RuleKindOfObject(*V.Rule) : -1; }

// Returned by reference for a kind out of range, so it has to outlive the call.
const std::vector<TViolation*> NoList;

}  // namespace

std::size_t TRuleViolationReport::THash::operator()(const TKey& K) const noexcept {
    const std::hash<const void*> H;
    std::size_t S = H(K.Rule);
    S ^= H(K.A) + 0x9e3779b97f4a7c15ULL + (S << 6) + (S >> 2);
    S ^= H(K.B) + 0x9e3779b97f4a7c15ULL + (S << 6) + (S >> 2);
    return S;
}

TRuleViolationReport::TKey TRuleViolationReport::KeyOf(const TViolation& V) {
    // The pair in either order is the same key.
    const void* A = V.Primitive1;
    const void* B = V.Primitive2;
    // std::less gives a total order even for pointers to unrelated objects, where a plain <
    // promises none.
    if (std::less<const void*>()(B, A)) std::swap(A, B);
    return TKey{V.Rule, A, B};
}

namespace {
std::uint64_t LastPassNumber = 0;
}

TRuleViolationReport::TRuleViolationReport(const TRuleKindSet& AKinds) : PassNumber(++LastPassNumber) {
    SetRuleKinds(AKinds);
}

TRuleViolationReport::~TRuleViolationReport() { FreeViolations(); }

void TRuleViolationReport::SetRuleKinds(const TRuleKindSet& AKinds) {
    Kinds = AKinds;
    // Lists are only ever switched on: kinds {3} and later {5} leave a list for both, and Add
    // accepts both.
    for (std::size_t K = 0; K < HasList.size(); ++K) HasList[K] = HasList[K] || Kinds[K];
}

const std::vector<TViolation*>& TRuleViolationReport::GetViolations(Integer RuleKind) {
    return RuleKind >= 0 && RuleKind < RuleKindCount ? Lists[static_cast<std::size_t>(RuleKind)] : NoList;
}

void TRuleViolationReport::Add(std::unique_ptr<TViolation> Violation) {
    // A violation that is not kept is freed as Violation goes out of scope.
    if (!Violation) return;
    const Integer Kind = KindOf(*Violation);
    if (Kind < 0 || !HasList[static_cast<std::size_t>(Kind)]) return;  // no pass asked for this kind
    const TKey Key = KeyOf(*Violation);
    // Tested before the limit, so a duplicate that meets a full report does not set Overflow.
    if (Keys.count(Key)) return;
    if (Held >= Limit) {
        Overflow = true;
        return;
    }
    Keys.insert(Key);
    Lists[static_cast<std::size_t>(Kind)].push_back(Violation.release());
    ++Held;
}

bool TRuleViolationReport::Contains(const TViolation* Violation) const {
    if (!Violation) return false;
    const Integer Kind = KindOf(*Violation);
    return Kind >= 0 && HasList[static_cast<std::size_t>(Kind)] && Keys.count(KeyOf(*Violation));
}

void TRuleViolationReport::FreeViolations() {
    for (auto& List : Lists) {
        for (TViolation* V : List) delete V;
        List.clear();
    }
    Keys.clear();
    Held = 0;
}

void TRuleViolationReport::ReleaseViolations() {
    for (auto& List : Lists) List.clear();
    Keys.clear();
    Held = 0;
}

void TRuleViolationReport::ReleaseBoardViolations() {
    for (auto& List : Lists) std::erase_if(List, [](const TViolation* V) { return V->GetInBoard(); });
    RebuildKeys();
}

void TRuleViolationReport::CollectViolatingPrimitives(std::vector<TPrimitive*>& Found) const {
    Found.clear();
    for (const auto& List : Lists)
        for (const TViolation* V : List) {
            if (V->Primitive1) Found.push_back(V->Primitive1);
            if (V->Primitive2) Found.push_back(V->Primitive2);
        }
}

// Reads through each violation held, so none of them may have been deleted yet.
void TRuleViolationReport::RebuildKeys() {
    Keys.clear();
    for (const auto& List : Lists)
        for (const TViolation* V : List) Keys.insert(KeyOf(*V));
}

void TRuleViolationReport::RemovePrimitiveReferences(const TPrimitive* Object) {
    if (!Object) return;
    bool Changed = false;
    for (auto& List : Lists)
        for (TViolation* V : List) {
            if (V->Primitive1 == Object) V->Primitive1 = nullptr, Changed = true;
            if (V->Primitive2 == Object) V->Primitive2 = nullptr, Changed = true;
        }
    // The keys still hold the old address, so without this a look-up would miss the changed
    // violations.
    if (Changed) RebuildKeys();
}

void TRuleViolationReport::RemoveViolationsOf(Integer RuleKind, const TPrimitive* Object) {
    if (RuleKind < 0 || RuleKind >= RuleKindCount || !Object) return;
    auto& List = Lists[static_cast<std::size_t>(RuleKind)];
    // Partitioning moves the matches to the end and keeps the order of the rest.
    const auto Gone = std::stable_partition(List.begin(), List.end(), [&](const TViolation* V) {
        return V->Primitive1 != Object && V->Primitive2 != Object;
    });
    if (Gone == List.end()) return;
    for (auto It = Gone; It != List.end(); ++It) {
        // The key is computed from the violation, so it has to go before the delete.
        Keys.erase(KeyOf(**It));
        delete *It;
    }
    List.erase(Gone, List.end());
}

}  // namespace trazelle
