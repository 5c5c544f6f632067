// The panels unit's start-up: the services the side panels provide to the rest of the module
// (the attribute texts of the list adapters, find similar objects, the panel views) are
// installed when the module starts and reset when it ends.
#pragma once

namespace trazelle {

void InstallPanelsUnit();
void ResetPanelsUnit();

}  // namespace trazelle
