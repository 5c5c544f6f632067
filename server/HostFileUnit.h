// Installs the host's file functions as the file cache's view of the host's file system.
#pragma once

namespace trazelle {

void InstallHostFileUnit();
void ResetHostFileUnit();

}  // namespace trazelle
