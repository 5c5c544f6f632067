// A set of rule kinds: which kinds a check tests (the online check, the batch check, the rule
// dialogs' trees).
#pragma once

#include "model/base/Layers.h"

#include <array>

namespace trazelle {

// One flag per rule kind (0 to 49): true when that kind is tested.
using TRuleKindSet = std::array<bool, RuleKindCount>;

inline TRuleKindSet AllRuleKinds() {
    TRuleKindSet S;
    S.fill(true);
    return S;
}

inline bool IsRuleKindSetEmpty(const TRuleKindSet& S) {
    for (bool B : S)
        if (B) return false;
    return true;
}

}  // namespace trazelle
