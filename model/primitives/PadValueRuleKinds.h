// The rule kinds whose values pads and vias fetch and keep in their caches.
#pragma once

#include "model/base/BaseType.h"

namespace trazelle {

// The plane connect style (6), the power-plane clearance (12), the solder-mask (13) and
// paste-mask (14) expansions.
inline constexpr Integer PadValueRuleKinds[] = {6, 12, 13, 14};

constexpr bool IsPadValueRuleKind(Integer Kind) { return Kind == 6 || Kind == 12 || Kind == 13 || Kind == 14; }

}  // namespace trazelle
