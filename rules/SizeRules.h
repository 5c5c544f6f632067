// The width rule (kind 2) and the hole-size rule (kind 42): one object judged by one size.
//
// The width rule measures arcs and tracks by their width and vias by their size, on signal
// layers only, against MinLimit..MaxLimit (both allowed). The hole-size rule measures the hole
// of a pad or via on MultiLayer, as a length or as a percentage of the pad's smaller size (the
// via's size); a pad or via of no size has no percentage (PercentOfSize), so a hole in it counts
// as too large and its detail shows the hole's length.
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

std::unique_ptr<TViolation> WidthViolation(TMaxMinWidthConstraint& Rule, TPrimitive* Object, TPrimitive* Second);
std::unique_ptr<TViolation> HoleSizeViolation(TMaxMinHoleSizeConstraint& Rule, TPrimitive* Object, TPrimitive* Second);

}  // namespace trazelle
