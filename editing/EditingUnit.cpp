#include "editing/EditingUnit.h"

#include "editing/ChooseLocation.h"

namespace trazelle {

void InstallEditingUnit() {
    InstallChooseServices();
}

void FinalizeEditingUnit() {
    ResetChooseServices();
}

}  // namespace trazelle
