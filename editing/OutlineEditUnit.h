// Graphical editing's side of the board-outline commands and of the outline processes: the
// modal vertex chooser, the vertex and arc movers and the move of a whole outline, installed
// in the outline-edit seam (services/editing/OutlineEditServices.h) over the server's colours
// and view refresh; and the process rows of the moves, the vertex edits and the distance
// measure.
#pragma once

namespace trazelle {

void InstallOutlineEditUnit();
void ResetOutlineEditUnit();

}  // namespace trazelle
