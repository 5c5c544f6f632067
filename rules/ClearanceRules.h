// The clearance rule's check (the class is in rules/Rule.h) and the unconnected-pin rule.
//
// Clearance judges a pair on copper, signal, keep-out or multi-layer: the net condition of its
// NetScope (different nets, the same net, any net), then the two must be able to face each
// other by layer and come within the gap. The unconnected-pin rule reports a pad that is in no
// net and that nothing on copper (or on its own layer) touches.
#pragma once

#include "rules/RuleKinds.h"

#include <optional>

namespace trazelle {

// Whether the net condition of the scope (0 different, 1 same, other any) holds for the pair.
bool NetScopeAccepts(Byte NetScope, const TPrimitive& A, const TPrimitive& B);
// The clearance judgement of a pair under Rule with the given net scope and gap.
std::unique_ptr<TViolation> ClearanceViolation(TRule& Rule, Byte NetScope, Coord Gap, TPrimitive* A, TPrimitive* B);
// The unconnected-pin judgement of one object under Rule.
std::unique_ptr<TViolation> UnconnectedPinViolation(TRule& Rule, TPrimitive* P);

// The gap of the clearance rule that governs the pair (GetDominantBinaryRule of kind 0: the
// first enabled rule whose net scope takes the pair and whose scopes select it in either order;
// nothing when none does or A has no board), into Gap, with the same scope tests in the same
// order and so the same entries left in the query result cache. Answered while the module's
// scopes give net answers (TRuleScopes::BeginNetAnswers, a stretch that edits no rule either)
// and every enabled rule of the kind on A's board is of the clearance class itself, with
// scopes that are "All" or read the owning net only and are compiled already: the rules, their
// scope numbers and their net tests are read once per stretch, not per pair (a pour asks this
// of every piece and obstacle it measures). False otherwise, Gap untouched.
bool PlannedClearanceGap(TPrimitive& A, TPrimitive& B, std::optional<Coord>& Gap);
// Non-zero when PlannedClearanceGap answers every pair of the board's objects now: the gap of
// a pair then follows from whether each side is a rule object or of a kind that has an owning
// net (InNet's), its effective net and its board (A's names the plan's). The number names the
// plan: while the same one is answered, no rule of the kind was edited (enabled, scopes, gap,
// net scope), added or taken away and the stretch of net answers and the compiled scopes
// stand; a change makes the plan again, under a new number. 0 otherwise.
std::uint64_t NetsOnlyGapPlan(const TBoard& Board);

}  // namespace trazelle
