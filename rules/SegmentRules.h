// The checks of the two rules that judge pairs of tracks by their geometry (the classes are in
// rules/RuleKinds.h): the parallel segment rule (tracks of a layer running side by side within
// a gap for longer than a limit) and the acute angle rule (touching tracks meeting at an angle
// below a minimum).
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

// Whether A and B, both plain tracks of length on signal layers, run parallel (their edge gaps
// at the two ends differ by at most 100 units) at an edge gap of at most Gap, for longer than
// Limit (any length when Limit is below 1).
bool ParallelSegmentsViolate(const TPrimitive& A, const TPrimitive& B, Coord Gap, Coord Limit);

// The narrowest angle in degrees between the arms of two touching tracks that is above 0.001
// and below Minimum; none (a negative answer) when there is none. Side-by-side parallel tracks
// have no crossing point and so no angle.
double AcuteAngleBetween(const TPrimitive& A, const TPrimitive& B, double Minimum);

}  // namespace trazelle
