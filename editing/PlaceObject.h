// The place command behind every place process: new objects modelled on the default primitive
// of their kind (the template the default-primitives file fills), either one from a parameter
// text that gives its location, or, in a view with no parameters, one after another through
// the kind's editor until the user gives up. After each placed object a pad template's name
// and a component template's designator step to the next free one of their series.
//
//     PlaceObject(Board, View, ePadObject, Parameters, 0);   // PlacePad
//
// The placement works on a copy of the template, so that the template itself never follows
// the cursor or joins the board; what the placement changed of it (the stepped name, a width
// changed with Tab) is written back at the end, its location aside, unless the system options
// keep the default primitives permanent.
#pragma once

#include "model/base/Layers.h"

#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// Places objects of the kind (an object id; 11 a dimension, 14 a room). Mode goes to the
// editor's placement (the arc methods). Answers the last object placed, or nil: a kind
// without a template, a parameter text the template refuses, no view for an interactive
// placement, every turn given up.
TPrimitive* PlaceObject(TBoard& Board, IPCBGraphicalViewInterface* View, TObjectId Kind, std::string Parameters,
                        Integer Mode);

// The numbering step after a placed object: a pad template's name by one (unless the
// parameters named the pad), a component template's designator to the next one no component
// of the board bears (unless the parameters gave it).
void AdvanceDefaultDesignator(TPrimitive& Template, const TBoard& Board, const std::string& Parameters);

// Adds the rows of PlacePad, PlaceFill, PlaceString and PlaceCoordinate.
void RegisterPlaceObjectCommands();

}  // namespace trazelle
