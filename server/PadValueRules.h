// Whether the pads' and vias' rule values can tell the pads apart: the open road's test of the
// values the version-5 read fetched.
#pragma once

namespace trazelle {

class TBoard;

// Whether every rule of the kinds whose values pads and vias keep (the plane connect style, the
// plane clearance, the paste and solder mask expansions) gives the values an object takes where
// no rule of the kind governs it (TPrimitive's fallbacks, which the default rules carry). Every
// pad and via then has those values whichever rule its scopes pick, or none: the scopes, the
// classes and the rules' order cannot tell the pads apart.
bool PadValueRulesGiveFallbacks(const TBoard& Board);

}  // namespace trazelle
