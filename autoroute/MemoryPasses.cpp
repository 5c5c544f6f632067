#include "autoroute/MemoryPasses.h"

namespace trazelle::autoroute {

// The memory passes route nothing yet: the later passes take every connection.
void TMemoryPass::Run() {}
void TNearMemoryPass::Run() {}
void TAdjacentMemoryPass::Run() {}

}  // namespace trazelle::autoroute
