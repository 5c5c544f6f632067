#include "editing/EditingUnit.h"

#include "editing/EditingCommands.h"
#include "editing/GraphicalEditMove.h"

namespace trazelle {

void InstallEditingUnit() {
    RegisterGraphicalEditCommands();
    InstallEditingCommands();
}

void FinalizeEditingUnit() { ResetEditingCommands(); }

}  // namespace trazelle
