// The jump commands of the Jump process: they put the board view's cursor on a typed location,
// an origin, one of the board's ten location markers, a component, a pad, the nearest point of
// a net, a text, the next object in rule error or the next of the selected objects, and centre
// the view on it when it lies outside.
//
// Names (designators, pad names, net names, text strings in the last search pass) are
// compared without regard to case, also when a parameter gives them. The walk through the
// selected objects keeps its lists between calls; an object is taken from them only while it
// is still selected on the board, so a deleted object is never reached.
#pragma once

#include "model/base/BaseType.h"

#include <string>

namespace trazelle {

class TBoard;
class IPCBGraphicalViewInterface;

// The jumps of the Jump process; Marker is the marker number 1 to 10 of the two marker jumps.
enum class TJumpTarget {
    Component,
    Net,
    Pad,
    Text,
    Point,
    NextError,
    Selected,
    SetLocationMarker,
    LocationMarker,
    Location
};

// Puts the view's cursor on the point, centring the view on it when it lies outside.
void JumpTo(IPCBGraphicalViewInterface& View, Coord X, Coord Y);

// One jump; X, Y: the point of TJumpTarget::Point; Marker: 1 to 10 for the marker jumps.
void RunJump(TJumpTarget Target, IPCBGraphicalViewInterface& View, TBoard& Board, const std::string& Parameters,
             Coord X, Coord Y, Integer Marker);

// Empties the selection walk's lists (the next walk starts from the selection as it is then).
void ResetSelectionJumpLists();

}  // namespace trazelle
