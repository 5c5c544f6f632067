// Handles of the violations a batch check names in host messages.
//
// A handle is a number drawn from a counter, never an address: the cross-probe looks it up and
// finds the violation only while it is still on its board (the next check frees the markers of
// the last one, the user may delete them, the board may close). A handle that names nothing
// live is simply unknown.
#pragma once

#include <cstdint>

namespace trazelle {

class TBoard;
class TPrimitive;
class TViolation;

// A new handle for a violation that is on its board.
std::uint64_t RegisterViolationHandle(TViolation& Violation);
// The live violation with the handle; nil when it is gone or the handle was never given.
TPrimitive* FindLiveViolation(std::uint64_t Handle);
// The board is going away: its handles name nothing from now on.
void ForgetViolationHandles(const TBoard& Board);
void ClearViolationHandles();

}  // namespace trazelle
