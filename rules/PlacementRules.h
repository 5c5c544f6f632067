// The placement rules that judge one component: its rotation against the allowed rotations,
// and its side of the board against the permitted layers. The object check gives components
// only to the component clearance and room rules, so these judge a component only when asked
// directly (placement tools, the exported interface).
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

// Whether a rotation in degrees is one of the allowed rotations (within 0.001 degrees of 0,
// 90, 180 or 270 with its bit set, or any rotation with the all bit).
bool RotationAllowed(Integer AllowedRotations, double Rotation);

std::unique_ptr<TViolation> ComponentRotationViolation(TComponentRotationsRule& Rule, TPrimitive* Object,
                                                       TPrimitive* Second);
std::unique_ptr<TViolation> PermittedLayerViolation(TPermittedLayersRule& Rule, TPrimitive* Object, TPrimitive* Second);

}  // namespace trazelle
