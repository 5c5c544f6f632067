// Measuring on the board beyond two points: the distance between two objects picked one after
// the other (MeasureDistance with Primitives=True) and the total length of the selected tracks
// and arcs (MeasureSelectedObjects).
#pragma once

#include "model/base/BaseType.h"

#include <string>

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// The plan distance of two objects, as if both lay on every layer (a pad with a complex stack
// keeps its own layers and the other is spread over them); NoDistance when none can be had.
Coord PrimitiveDistanceForMeasure(const TPrimitive& First, const TPrimitive& Second);

// Picks a first and a second object and tells their distance, again while Repeat holds; a
// cancelled first pick ends the command.
void MeasurePrimitives(TBoard& Board, IPCBGraphicalViewInterface& View, bool Repeat);

// The total length of the selected tracks and arcs in the board's unit ("0.157 Inch",
// "5.080 mm"); empty when nothing of length is selected.
std::string SelectedLengthText(const TBoard& Board);
// Shows the total in an information box ("No primitive is currently selected." without one).
void MeasureSelectedLength(const TBoard& Board);

// MeasureSelectedObjects with the editing commands.
void RegisterMeasureCommands();

}  // namespace trazelle
