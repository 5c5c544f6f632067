// Start-up of the board setup dialogs: their processes (the board and system preference
// processes with their pages) join the setup command slot ahead of the service that held it,
// and the dialogs answer the seams the model and the panels call them through.
#pragma once

namespace trazelle {

void InstallSetupDialogs();
void ResetSetupDialogs();

}  // namespace trazelle
