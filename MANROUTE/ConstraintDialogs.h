// The dialogs of the Tab key while routing: in routing mode "Interactive Routing", which shows
// the width and via style rules that constrain the route and edits their preferred sizes and
// the current layer; in line mode "Line Constraints", the line width and the current layer.
#pragma once

namespace trazelle {

class TBoard;
class TRouteCluster;
class IPCBGraphicalViewInterface;

// True when the user accepted.
bool RunRoutingConstraintsDialog(TRouteCluster* Cluster, TBoard& Board, IPCBGraphicalViewInterface* View);
bool RunLineConstraintsDialog(TBoard& Board, IPCBGraphicalViewInterface* View);

}  // namespace trazelle
