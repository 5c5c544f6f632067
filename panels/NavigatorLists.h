// The rule kinds as the navigator's rule-class list shows them: every kind but the last, in
// the order of the list, with its display name.
#pragma once

#include "model/base/BaseType.h"

#include <array>
#include <string_view>

namespace trazelle {

struct RuleKindDisplay {
    Integer Kind;
    std::string_view Name;
};

const std::array<RuleKindDisplay, 49>& RuleKindDisplayOrder();

}  // namespace trazelle
