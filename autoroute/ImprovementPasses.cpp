#include "autoroute/ImprovementPasses.h"

namespace trazelle::autoroute {

// The improvement passes leave every route as it is for now.
void StraightenPass(TAutorouter&) {}
void HugPass(TAutorouter&) {}
void SpreadPass(TAutorouter&) {}
void CleanPadEntriesPass(TAutorouter&) {}

}  // namespace trazelle::autoroute
