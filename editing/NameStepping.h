// Stepping the name of a placed or pasted object to the next one of its series: the numbered
// placement of pads and components and the array paste use the same rule, so that a series
// goes on the same way whichever command made it.
//
// The step is the host's designator increment (a trailing number grows by a numeric step
// keeping at least its width, otherwise the letter before it steps): "9" -> "10",
// "9999" -> "10000", "PAD9" -> "PAD10", "U1" with step "A" -> "V1". The stepped name keeps
// every character: a name that would no longer fit the object's name field is never cut
// (a cut would give the same name twice), it stays as it was and the step answers false.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// The name fields the steps fill: a pad's name, and a short string (a designator).
inline constexpr std::size_t PadNameCapacity = 20;
inline constexpr std::size_t ShortStringCapacity = 255;

// Steps Name by Step. False, with Name unchanged, when the step changes nothing (no number
// and no letter to step, an empty name or step) or the result would be longer than Capacity.
bool StepName(std::string& Name, std::string_view Step, std::size_t Capacity);

// The next designator of a component template placed on the board: Designator stepped by
// "1" until no component of the board bears it (compared without regard to case) or the
// step can go no further. An empty designator stays empty.
std::string NextFreeDesignator(const TBoard& Board, std::string_view Designator);

}  // namespace trazelle
