// The pad and via rules: the minimum annular ring (kind 19), vias under surface-mount pads
// (kind 17), the most vias of a net (kind 18) and the drill layer pairs of pads and vias
// (kind 48). Each judges one object and answers nil or a violation (rule, object, nil).
//
// A ring is (size - hole) / 2, truncated toward zero: a pad's on the top, bottom and first
// inner layer (X and Y each, in that order; the first ring too small is reported), a via's from
// its diameter. A pad or via without a hole has no ring.
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

std::unique_ptr<TViolation> AnnularRingViolation(TMinimumAnnularRing& Rule, TPrimitive* Object);
std::unique_ptr<TViolation> ViasUnderSMDViolation(TViasUnderSMDConstraint& Rule, TPrimitive* Object);
std::unique_ptr<TViolation> ViaCountViolation(TMaximumViaCountRule& Rule, TPrimitive* Object);
std::unique_ptr<TViolation> LayerPairsViolation(TLayerPairsRule& Rule, TPrimitive* Object);

}  // namespace trazelle
