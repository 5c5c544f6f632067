// The host's signal-integrity module as the batch design-rule check asks it: the screening
// values of the nets of a net class. The board tools bind the module from the install folder
// and install the bridge; until then (and without the module) no net is screened and the
// signal-integrity rules have nothing to check.
#pragma once

#include "services/ServiceSlot.h"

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

class TSignalIntegrityServices {
public:
    virtual ~TSignalIntegrityServices() = default;
    // True when the module produced data (possibly for no net); Nets then holds it.
    virtual bool ScreenNets(std::string_view /*NetClassName*/, std::string_view /*FileBase*/,
                            std::vector<TSIScreenedNet>& /*Nets*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TSignalIntegrityServices, SignalIntegrityServices)

}  // namespace trazelle
