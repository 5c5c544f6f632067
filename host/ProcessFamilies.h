// How the main window's Processes menu groups the board editor's processes: each name has a
// family (selection, view, editing, placement, tools, reports, files) and the document kinds
// whose documents carry it out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

// The families in menu order.
const std::vector<std::string>& ProcessFamilies();

// The family of a process name (without regard to case); "Tools" for a name not in the table.
std::string ProcessFamily(std::string_view ProcessName);

// True when documents of the kind ("PCB", "PCBLIB") carry the process out: false for
// processes of the other kind and for those no document does anything for. A name not in the
// table fits every kind.
bool ProcessFitsKind(std::string_view ProcessName, std::string_view Kind);

// True when the process belongs to the kind's menu (false for the other kind's own processes).
bool ProcessShownForKind(std::string_view ProcessName, std::string_view Kind);

}  // namespace vexlor
