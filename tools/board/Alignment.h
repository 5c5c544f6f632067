// Component alignment and arrangement: the selected components aligned to a common edge,
// centred on a chosen component, expanded, contracted or spaced by the component grid; and
// components packed in rows inside a rectangle, a room or two bands beside the board. Every
// component is handled as a node: its selection rectangle grown by the clearance margin (the
// largest component clearance gap, 10 mil without one).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The arrangement kinds of the Alignment values.
enum TArrangeKind : Byte {
    akRectangle = 0,
    akLeft = 4,
    akRight = 5,
    akCenterHorizontal = 6,
    akExpandHorizontal = 7,
    akContractHorizontal = 8,
    akSpreadHorizontal = 9,
    akTop = 10,
    akBottom = 11,
    akCenterVertical = 12,
    akExpandVertical = 13,
    akContractVertical = 14,
    akSpreadVertical = 15,
};

Coord ComponentClearanceMargin(const TBoard& Board);

// The kinds but the two centring ones need no view; those ask the user for the component.
void AlignSelectedComponents(TBoard& Board, IPCBGraphicalViewInterface* View, Byte Kind);
// Rows from the top-left corner, tallest component first (the selected, unlocked ones).
void ArrangeComponentsInRectangle(TBoard& Board, Coord Left, Coord Bottom, Coord Right, Coord Top);
// The unlocked components the room's first scope matches, in the room's bounding rectangle.
void ArrangeComponentsInRoom(TBoard& Board, TPrimitive& Room);
// The selected, unlocked components in a band above the board and one to its right. The board
// extent is the keep-out tracks' rectangle, or the board outline when there are none.
void ArrangeComponentsOutsideBoard(TBoard& Board);

bool RunAlignComponents(const TServiceCommand& Command, std::string& Reply);
bool RunArrangeComponents(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
