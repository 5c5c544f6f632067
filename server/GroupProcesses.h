// The board processes that change what owns the board's objects: GroupPrimitives (component
// unions made and broken, selected free objects added to a component, or a group taken apart),
// ExplodeComponent (a component, polygon, dimension or coordinate the user picks becomes free
// primitives) and OutlineSelectedObjects (keep-away outlines drawn around the selected objects
// of each signal layer). Each object changed is one begin-modify and end-modify bracket inside
// the process, so the process is one undo step.
#pragma once

#include "services/ServiceCommand.h"

#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;

// True when the process is one of the three (they are available whatever else is installed).
bool IsGroupProcess(std::string_view Process);
// Carries the command out; false when it is none of the three.
bool RunGroupProcess(const TServiceCommand& Command, std::string& Parameters);

// Gives every selected component the next union index (one past the largest on the board);
// false, with the error shown, when no component is selected.
bool CreateComponentUnion(TBoard& Board);
// Asks first; on Yes every component of a union leaves it.
void BreakAllComponentUnions(TBoard& Board);
// The components of a union, named by their identifiers, the user may take out of the list;
// true when the user confirms breaking the union of those left (Names then holds them).
bool RunBreakComponentUnionDialog(std::vector<std::string>& Names);

}  // namespace trazelle
