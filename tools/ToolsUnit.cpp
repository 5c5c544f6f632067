#include "tools/ToolsUnit.h"

#include "tools/BoardToolCommands.h"
#include "tools/eco/ECOImplementation.h"

namespace trazelle {

void InstallBoardToolsUnit() {
    InstallECOUnit();
    InstallBoardToolCommands();
}

void ResetBoardToolsUnit() {
    ResetBoardToolCommands();
    ResetECOUnit();
}

}  // namespace trazelle
