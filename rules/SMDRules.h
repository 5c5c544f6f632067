// The checks of the three surface-mount rules (the classes are in rules/RuleKinds.h).
//
// SMD to corner: the first corner of a track that leaves a pad (where it meets the next track
// of its layer) must lie at least Distance beyond the pad's edge, half its X size from its
// centre. Neck-down: a track that enters a pad is at most Percent of the pad's smaller size
// wide. SMD to plane: the track path from a surface-mount pad of a plane net to each
// through-hole pad and via of that net is at most Distance long.
//
// The corner and neck-down rules also take a track: they judge the pads around it (and around
// the tracks that meet its rectangle), and a violation found is the pad's.
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

class TNet;

std::unique_ptr<TViolation> SMDToCornerViolation(TSMDToCornerConstraint& Rule, TPrimitive* Object, TPrimitive* Second);
std::unique_ptr<TViolation> SMDNeckDownViolation(TSMDNeckDownConstraint& Rule, TPrimitive* Object);
std::unique_ptr<TViolation> SMDToPlaneViolation(TSMDToPlaneConstraint& Rule, TPrimitive* Object);

// A plane net: its name is the net name of an internal plane (ignoring case, InternalPlane1
// first), or a split plane on an internal plane layer belongs to it.
bool IsPlaneNet(const TNet& Net);

}  // namespace trazelle
