// The signal-integrity bridge: the host's signal-integrity module "System\Vorsig.DLL", loaded
// only from below the install folder (never the working folder or the search path), and its
// three entries bound by name. A missing module or entry screens nothing.
#pragma once

#include <string>

namespace trazelle {

// Binds the module below Folder (a POSIX folder) and installs the bridge (services/tools/SignalIntegrityServices.h);
// true when all three entries were found.
bool StartSignalIntegrityBridge(const std::string& Folder);
void StopSignalIntegrityBridge();

}  // namespace trazelle
