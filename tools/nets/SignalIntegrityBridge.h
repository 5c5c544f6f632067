// The signal-integrity bridge: the host's signal-integrity module "System\\Vorsig.DLL", loaded
// only from below the install folder (never the working folder or the search path), and its
// three entries bound by name. A missing module or entry screens nothing; the batch
// design-rule check asks it for the screening values of a net class's nets.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

// One net's values in the module's order: average, minimum and maximum impedance, signal top
// value, overshoot and undershoot rising, signal base value, overshoot and undershoot falling,
// slope and flight time rising, slope and flight time falling.
struct TSIScreenedNet {
    std::string NetName;
    std::array<double, 13> Values{};
};

// Binds the module below Folder (a POSIX folder); true when all three entries were found.
bool StartSignalIntegrityBridge(const std::string& Folder);
void StopSignalIntegrityBridge();

// The screening values of the nets of the net class; true when the module produced data
// (possibly for no net), which Nets then holds. False while no module is bound.
bool ScreenSignalIntegrityNets(std::string_view NetClassName, std::string_view FileBase,
                               std::vector<TSIScreenedNet>& Nets);

}  // namespace trazelle
