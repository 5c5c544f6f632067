// The bracket through which an editor frame changes a rule while it is shown. Inside it the
// board's online check is off (so a half-typed value raises no violations), the change is one
// operation for the undo system and the robots, and the rule's state before the change is kept
// for undo. A rule without a board is simply stored into.
//
//     TSavedRuleKinds Saved;
//     BeginRuleLiveEdit(Rule, Saved);
//     Frame.SaveToData();
//     EndRuleLiveEdit(Rule, Saved);
#pragma once

#include "model/base/BaseType.h"

#include <bitset>

namespace trazelle {

class TBoard;
class TPrimitive;
class TRule;

struct TSavedRuleKinds {
    std::bitset<56> OnLineKinds;  // the online kind set of the board's DRC options
    bool HasOptions = false;  // the board had an options record to save it from
};

// The same bracket for any board object edited in place (the members of a class): begin
// operation, begin batch, its snapshot and begin modify; at the end, end modify, the batch and
// operation ends, and the online kinds put back (also when a listener of those events fails).
void BeginObjectLiveEdit(TPrimitive& Object, TBoard* Board, TSavedRuleKinds& Saved);
void EndObjectLiveEdit(TPrimitive& Object, TBoard* Board, const TSavedRuleKinds& Saved);

void BeginRuleLiveEdit(TRule& Rule, TSavedRuleKinds& Saved);
void EndRuleLiveEdit(TRule& Rule, const TSavedRuleKinds& Saved);

}  // namespace trazelle
