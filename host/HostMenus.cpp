/*
 * Builds a fixed table of named popup menus on the first lookup and hands out pointers into it.
 * The four entries are put together from three short lists, each followed by the same zoom items.
 * A lookup goes through the table in order and compares names without regard to case.
 */
#include "host/HostMenus.h"

#include "platform/core/Text.h"

namespace vexlor {

namespace {

std::vector<THostMenuItem> ZoomItems() {
    return {{"Zoom &In", "PCB:Zoom|Action=In"},
            {"Zoom &Out", "PCB:Zoom|Action=Out"},
            {"&Fit Document", "PCB:Zoom|Action=Board"},
            {"Zoom &Last", "PCB:Zoom|Action=Last"},
            {"&Redraw", "PCB:Zoom|Action=Redraw"}};
}

// First is taken by value, so a list such as Object can be extended for one menu and used again
// for another. With four object items and five zoom items the result has 4 + 1 + 5 = 10 entries.
std::vector<THostMenuItem> Join(std::vector<THostMenuItem> First, const std::vector<THostMenuItem>& Then) {
    First.push_back({"-", ""});
    First.insert(First.end(), Then.begin(), Then.end());
    return First;
}

struct TNamedMenu {
    std::string Name;
    std::vector<THostMenuItem> Items;
};

const std::vector<TNamedMenu>& Menus() {
    // The table is filled once and stays constant afterwards, so the addresses FindHostPopupMenu
    // returns remain good until the program's static objects are destroyed.
    static const std::vector<TNamedMenu> Table = [] {
        const std::vector<THostMenuItem> Object = {{"&Properties...", "PCB:ChangeObject"},
                                                   {"Cu&t", "PCB:Cut"},
                                                   {"&Copy", "PCB:Copy"},
                                                   {"&Delete", "PCB:Clear"}};
        const std::vector<THostMenuItem> Selection = {{"&Select All", "PCB:Select|Scope=All"},
                                                      {"&Deselect All", "PCB:DeSelect|Scope=All"},
                                                      {"&Paste", "PCB:Paste"}};
        const std::vector<THostMenuItem> Components = {{"&Next Component", "PCB:NextComponent"},
                                                       {"P&revious Component", "PCB:PreviousComponent"},
                                                       {"&Paste", "PCB:Paste"}};
        return std::vector<TNamedMenu>{
            {"PUPCBMenu_FreeSpace", Join(Selection, ZoomItems())},
            {"PUPCBMenu_Primitive", Join(Object, ZoomItems())},
            {"PUPCBLibMenu_FreeSpace", Join(Components, ZoomItems())},
            {"PUPCBLibMenu_Primitive", Join(Object, ZoomItems())},
        };
    }();
    return Table;
}

}  // namespace

const std::vector<THostMenuItem>* FindHostPopupMenu(std::string_view Name) {
    // M has to be a reference: the address of its Items is returned, and a copy would be gone when
    // the loop ends.
    for (const TNamedMenu& M : Menus())
        if (platform::SameText(M.Name, Name)) return &M.Items;
    return nullptr;
}

}  // namespace vexlor
