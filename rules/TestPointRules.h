// The test-point rules: the style rule judges each pad or via marked as a top or bottom test
// point (side, size, hole, grid, and optionally no test point under a component); the usage
// rule judges how many test points a net carries.
#pragma once

#include "rules/RuleKinds.h"

namespace trazelle {

// The style rule's judgement of one object; nil for anything that is no test point.
std::unique_ptr<TViolation> TestPointStyleViolation(TTestPointStyleRule& Rule, TPrimitive* Object);
// The usage rule's judgement of one net; nil for any other object.
std::unique_ptr<TViolation> TestPointUsageViolation(TTestPointUsage& Rule, TPrimitive* Object);
// The pads and vias of the net marked as a top or a bottom test point, each counted once.
Integer CountNetTestPoints(const TPrimitive& Net);

}  // namespace trazelle
