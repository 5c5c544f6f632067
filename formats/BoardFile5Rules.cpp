// The rule factory as the file readers use it, in a unit of its own: the rule header and the
// module helpers both name the rule categories.
#include "formats/BoardFile5.h"
#include "rules/Rule.h"

namespace trazelle {

std::unique_ptr<TPrimitive> CreateRuleForFile(Integer Kind) { return CreateRuleByKind(Kind); }

}  // namespace trazelle
