#include "editing/EditingUnit.h"

namespace trazelle {

void InstallEditingUnit() {}

void FinalizeEditingUnit() {}

}  // namespace trazelle
