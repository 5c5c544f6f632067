// The names, lists and counts of the board information and plane information dialogs, read
// from the editor's current board through proxies.
#pragma once

#include "dialogs/Proxies.h"
#include "dialogs/Units.h"
#include "platform/gui/StdCtrls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorvatz {

// The designator text of a component (empty for 0).
std::string DesignatorOf(THandle Component);
// "U1-12" for a pad of a component, "Free - 12" for a free pad, cut to 27 characters; false
// for 0.
bool PadFullNameOf(THandle Pad, std::string& Name);

// Every net of the current board in board order; the first item selected.
void FillNetList(platform::TCustomListBox& List);
// The designators of the current board's components on the top layer, then of those on the
// bottom layer, with the two counts; the first item selected.
void FillComponentList(platform::TCustomListBox& List, Integer& Top, Integer& Bottom);
// The number of objects of a kind on the current board.
Integer CountObjects(std::uint8_t ObjectId);
// The pads of a net, each as its full name, " - " and its plane connection name; the first
// item selected. Empty for no net.
void FillPadConnectList(platform::TCustomListBox& List, THandle Net);
// The split planes of the current board: the plane number (1 to 16) and the net of each
// split plane with a net, planes in rising order.
struct TSplitPlaneNet {
    Integer Plane = 0;
    THandle Net = 0;
    std::string NetName;
};
std::vector<TSplitPlaneNet> CollectSplitPlaneNets();
// The net the selected item names (a "(SplitPlane)" mark dropped), 0 for none.
THandle GetNetListItem(const platform::TCustomListBox& List);

}  // namespace dorvatz
