// The clearance rule's check (the class is in rules/Rule.h) and the unconnected-pin rule.
//
// Clearance judges a pair on copper, signal, keep-out or multi-layer: the net condition of its
// NetScope (different nets, the same net, any net), then the two must be able to face each
// other by layer and come within the gap. The unconnected-pin rule reports a pad that is in no
// net and that nothing on copper (or on its own layer) touches.
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

// Whether the net condition of the scope (0 different, 1 same, other any) holds for the pair.
bool NetScopeAccepts(Byte NetScope, const TPrimitive& A, const TPrimitive& B);
// The clearance judgement of a pair under Rule with the given net scope and gap.
std::unique_ptr<TViolation> ClearanceViolation(TRule& Rule, Byte NetScope, Coord Gap, TPrimitive* A, TPrimitive* B);
// The unconnected-pin judgement of one object under Rule.
std::unique_ptr<TViolation> UnconnectedPinViolation(TRule& Rule, TPrimitive* P);

}  // namespace trazelle
