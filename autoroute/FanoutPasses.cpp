#include "autoroute/FanoutPasses.h"

namespace trazelle::autoroute {

// The fan-out places nothing yet: the pads are reached by the search.
void TDispersionPass::Run() {}

}  // namespace trazelle::autoroute
