// The passes that improve existing routes connection by connection: Straighten (the clean-up
// again), Hug (45-degree mitres), Spread (segments to the middle of their channel) and Clean Pad
// Entries (routes leave oblong pads along their long axis). Each change is tried in a level of
// the tentative routes and installed, or the level is closed without keeping it; a stop request
// ends every pass at its next poll.
#pragma once

#include "model/base/BaseType.h"

#include <functional>

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;

void StraightenPass(TAutorouter& Router);
void HugPass(TAutorouter& Router);
void SpreadPass(TAutorouter& Router);
void CleanPadEntriesPass(TAutorouter& Router);

// The connection becomes the one in hand: its number, committed trace, net and the width of its
// first segment.
void MakeConnectionCurrent(TAutorouter& Router, SmallInt Connection);

// Hug sweeps over all connections at most this often, while the last sweep changed something.
inline constexpr Integer HugSweepLimit = 6;
// What Hug does to one connection's trace (Old is the trace as it was): HugTrace unless set.
using THugStep = std::function<void(SmallInt Connection, const TTrace& Old, TTrace& Trace)>;
// The sweeps of Hug; the number of sweeps made.
Integer HugSweeps(TAutorouter& Router, const THugStep& Step = {});
// Turns pairs of 135-degree bends into one 45-degree mitre as large as the rules allow.
bool HugTrace(TAutorouter& Router, SmallInt Connection, const TTrace& Old, TTrace& Trace);
// Chamfers the right angle at corner I, shrinking the mitre a mil at a time until the trace
// passes the rule check; false when even the smallest fails.
bool MitreCorner(TAutorouter& Router, SmallInt Connection, TTrace& Trace, Integer I);
// Makes the route leave the oblong pad at its start along the pad's long axis.
bool CleanPadEntry(TAutorouter& Router, SmallInt Connection, const TTrace& Old, TTrace& Trace);
// Moves the axis-parallel segment from corner K a grid step toward the middle of its channel.
bool SpreadSegment(TAutorouter& Router, SmallInt Connection, TTrace& Trace, Integer K);

}  // namespace trazelle::autoroute
