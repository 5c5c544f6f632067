// The start-up of graphical editing: the module installs the editor's services in the editing
// seams (location and rectangle choices, the per-kind editors, the board editor's picks, the
// outline processes) and removes them again at its end.
#pragma once

namespace trazelle {

void InstallEditingUnit();
void FinalizeEditingUnit();

}  // namespace trazelle
