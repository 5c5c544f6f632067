// The board's design-rule-check options as the checks read them (the record lives in the
// setup unit), and the system options the checks follow.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"

#include <array>
#include <string>

namespace trazelle {

class TBoard;

struct TDRCSettings {
    bool DoMakeDRCFile = true;
    bool DoMakeDRCErrorList = true;
    bool DoSubNetDetails = true;
    std::array<bool, RuleKindCount> RuleSetToCheck{};
    std::array<bool, RuleKindCount> OnLineRuleSetToCheck{};
    std::string ReportFilename;
    Integer MaxViolationCount = 500;
    bool InternalPlaneWarnings = true;
};

// The board's options; false (and the defaults) when the board has no options record.
bool ReadDRCSettings(const TBoard& Board, TDRCSettings& Settings);
// Puts the settings back into the board's record (nothing without one).
void WriteDRCSettings(TBoard& Board, const TDRCSettings& Settings);
// The system option "PlowThroughPolygons" (off without the options).
bool PlowThroughPolygons();

}  // namespace trazelle
