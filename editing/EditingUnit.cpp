#include "editing/EditingUnit.h"

#include "editing/ChooseLocation.h"
#include "editing/EditingCommands.h"
#include "editing/GraphicalEditMove.h"
#include "editing/OutlineEditUnit.h"

namespace trazelle {

void InstallEditingUnit() {
    InstallChooseServices();
    RegisterGraphicalEditCommands();
    InstallOutlineEditUnit();
    InstallEditingCommands();
}

void FinalizeEditingUnit() {
    ResetEditingCommands();
    ResetOutlineEditUnit();
    ResetChooseServices();
}

}  // namespace trazelle
