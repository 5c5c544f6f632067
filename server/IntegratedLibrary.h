// The integrated-library manager of the sibling server "Quillet.dll", given to the footprint
// loading as its IntegratedLibraryServices at start-up.
#pragma once

namespace trazelle {

void InstallIntegratedLibraryManager();
void ResetIntegratedLibraryManager();

}  // namespace trazelle
