// The electrical integrity rules of nets: the short-circuit rule (a pair kind) and the
// un-routed (broken) net rule (it judges nets).
//
// A short circuit is two touching copper objects of different nets (or a net-less component
// pad touching a net-less object), or a plated hole of a plane's net that cuts into a piece of
// a split plane of that layer. A broken net falls apart into more than one piece with pads, or
// has unplated pads; the pieces come from the net analyser of the net tools. Without the
// analyser the net cannot be judged: the check says so through the report it is handed and
// never passes the net as whole.
#pragma once

#include "rules/RuleKinds.h"

#include <string>
#include <vector>

namespace trazelle {

class TNet;
class TRuleViolationReport;

// ---- short circuit --------------------------------------------------------------------------

std::unique_ptr<TViolation> ShortCircuitViolation(TRule& Rule, bool Allowed, TPrimitive* A, TPrimitive* B);

// ---- broken net -----------------------------------------------------------------------------

// The sub-net listing of the pieces that hold pads: "     Subnet : " and the pin designators
// of the component pads, each padded to 8 and followed by a blank, ten on the first line and
// eleven on each continuation line (indented by 14), every line ended by a carriage return.
std::string SubNetListing(const std::vector<std::vector<TPrimitive*>>& SubNets);
// The pieces of a net's analysis that hold a pad.
Integer PadPieceCount(const std::vector<std::vector<TPrimitive*>>& SubNets);
// " is broken into N sub-nets. Routed To R%" for SubNets pieces with pads among Pads pads.
std::string BrokenNetText(Integer SubNets, Integer Pads);

std::unique_ptr<TViolation> BrokenNetViolation(TRule& Rule, const TBrokenNetCheck& Check, TPrimitive* Object);

}  // namespace trazelle
