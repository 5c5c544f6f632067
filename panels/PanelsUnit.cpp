#include "panels/PanelsUnit.h"

namespace trazelle {

void InstallPanelsUnit() {}

void ResetPanelsUnit() {}

}  // namespace trazelle
