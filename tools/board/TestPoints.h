// The test point finder: every net whose test point usage rule requires a test point, and that
// has none, gets one existing pad or via marked as a top or bottom test point, chosen under the
// test point style rules; and the clearing of every test point mark.
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>

namespace trazelle {

class TBoard;

struct TTestPointCounts {
    Integer Nets = 0;
    Integer Attempts = 0;
    Integer Failed = 0;
    Integer Vias = 0;
    Integer Pads = 0;
};

// Silent: no question and no summary.
TTestPointCounts RunTestPointFinder(TBoard& Board, bool Silent);
// The number of marks cleared.
Integer ClearTestPoints(TBoard& Board, bool Silent);

bool RunFindTestPoints(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
