// The move processes of graphical editing: MoveObject with an object keyword that names one
// kind of board object (a component so far) lets the user choose objects one after another
// and moves each with the location process, until the choice is given up.
#pragma once

namespace trazelle {

class TBoard;
class TPrimitive;
class IPCBGraphicalViewInterface;

// Moves the primitive with the location process between its begin-modify and its end-modify
// (committed) or modify-cancelled event; true when it was moved.
bool MovePrimitiveInteractively(TBoard& Board, IPCBGraphicalViewInterface& View, TPrimitive& Primitive);

// Adds the rows of the move processes to the editing command table.
void RegisterGraphicalEditCommands();

}  // namespace trazelle
