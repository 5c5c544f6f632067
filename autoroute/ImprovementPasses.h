// The passes that improve existing routes connection by connection: Straighten (the clean-up
// again), Hug (45-degree mitres), Spread (segments to the middle of their channel) and Clean Pad
// Entries (routes leave oblong pads along their long axis).
#pragma once

namespace trazelle::autoroute {

class TAutorouter;

void StraightenPass(TAutorouter& Router);
void HugPass(TAutorouter& Router);
void SpreadPass(TAutorouter& Router);
void CleanPadEntriesPass(TAutorouter& Router);

}  // namespace trazelle::autoroute
