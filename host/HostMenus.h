// The host's popup menus that a module asks for by name (the board view's right click): each
// name has its items, every item a caption and the process it runs ("Server:Process" with its
// parameters), or "-" for a separator line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

struct THostMenuItem {
    std::string Caption;
    std::string Process;  // the process text the item runs; empty for a separator
};

// The items of the popup menu of that name (without regard to case); nil when the host has
// no menu of that name.
const std::vector<THostMenuItem>* FindHostPopupMenu(std::string_view Name);

}  // namespace vexlor
