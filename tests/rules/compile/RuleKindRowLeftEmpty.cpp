// Compiled by CTest, never linked: the rule kind table's check refuses a row with an entry left
// out (LEAVE_ENTRY_EMPTY: the grid columns and the query test of the row are missing) and takes
// the same row filled.
#include "rules/RuleKindTable.h"

namespace trazelle::rule_rows {

// clang-format off
constexpr std::array<TRuleKindInfo, 1> OneRow = {{
#ifdef LEAVE_ENTRY_EMPTY
    {ClassOf<TClearanceConstraint>, "Clearance", "Clearance Constraint", "Clearance", "Clearance Rule", "PCB_ClearanceRule_", "Clearance Rule", 1, true, Range(0, 15)},
#else
    {ClassOf<TClearanceConstraint>, "Clearance", "Clearance Constraint", "Clearance", "Clearance Rule", "PCB_ClearanceRule_", "Clearance Rule", 1, true, Range(0, 15), "Name:100|Scope1:192|Scope2:192|Connectivity:85|Gap:579|:579", "IsRule_Clearance"},
#endif
}};
// clang-format on
static_assert(RowsAreFilled(OneRow), "every rule kind's row must be filled");

}  // namespace trazelle::rule_rows
