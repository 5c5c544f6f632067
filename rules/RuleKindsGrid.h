// The per-kind rule grid of the applicable-rules list: for each rule kind the titles and widths
// of its columns. Column 0 ("Enabled", width 46) is never drawn; columns 1 to
// RuleGridColumnCount + 1 hold the cells 0 to RuleGridColumnCount of a rule's row
// (TRule::GetGridCellText).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <string>

namespace trazelle {

inline constexpr Integer RuleGridDefaultWidth = 579;

// The index of the last cell of a kind's row (one less than its titled columns); 0 outside.
Integer RuleGridColumnCount(Integer Kind);
// A column's width; 579 beyond the kind's columns.
Integer RuleGridColumnWidth(Integer Kind, Integer Column);
// A column's title; empty beyond the kind's columns (and for the blank ones).
std::string RuleGridColumnTitle(Integer Kind, Integer Column);

}  // namespace trazelle
