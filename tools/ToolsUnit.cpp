/*
 * Brings up the board tool commands before the signal-integrity bridge, and takes the two down in
 * the reverse order.
 */
#include "tools/ToolsUnit.h"

#include "tools/BoardToolCommands.h"
#include "tools/eco/ECOImplementation.h"
#include "tools/nets/SignalIntegrityBridge.h"

namespace trazelle {

void InstallBoardToolsUnit(const std::string& InstallFolder) {
    InstallBoardToolCommands();
    StartSignalIntegrityBridge(InstallFolder);
}

void ResetBoardToolsUnit() {
    StopSignalIntegrityBridge();
    ResetBoardToolCommands();
}

}  // namespace trazelle
