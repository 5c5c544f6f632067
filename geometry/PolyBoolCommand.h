// The document command that combines two polygons the user picks in a view: union,
// intersection, difference (first minus second) or exclusive or. Each result outline becomes
// a new polygon with the first polygon's settings; the two picked polygons stay.
#pragma once

#include <string_view>

namespace trazelle {

class TBoard;
class TPoly;
class IPCBGraphicalViewInterface;

// Combines the outlines of First and Second by the operation named "Union", "Intersection",
// "Difference" or "Xor" (case and surrounding blanks ignored; any other name is the union)
// and adds one replica of First per result outline to Board. Nothing without both polygons
// and a board. A result outline longer than a polygon can hold raises EPolygonError before
// anything is added.
void ApplyPolygonBoolean(TPoly* First, TPoly* Second, TBoard* Board, std::string_view OperationName,
                         IPCBGraphicalViewInterface* View);

// Prompts for the two polygons in View ("Choose the 1st poly", then "Choose the 2nd poly"),
// then applies the operation. Cancelling a choice ends the command without a change.
void RunPolygonBooleanCommand(TBoard* Board, IPCBGraphicalViewInterface* View, std::string_view OperationName);

}  // namespace trazelle
