// The record keys of design rules in file version 5: the keys every rule shares (the TRule
// level: kind, net scope, layer kind, the two scope texts, name, enabled, priority, comment,
// unique id) and the keys of each rule kind's values. Set into the version-5 table by
// SetRuleRecordOperations; the dispatcher calls the TRule level before a kind's level.
//
// Readers change only the fields whose keys are present (a kind's exceptions aside, see the
// .cpp), keep every count they read within the rule's arrays and never raise. The readers of
// kinds with length keys read nothing for a rule without a board, which gives the unit of
// numbers without one.
#pragma once

#include "formats/Parameters_Abstract.h"

#include <string>
#include <string_view>

namespace trazelle {

// Sets the read and write operations of TRule and of every rule class with keys of its own.
void SetRuleRecordOperations(TParameters_Abstract& Table);

// The record name of a net scope ("DifferentNets", "SameNetOnly", "AnyNet") and of a layer
// kind ("SameLayer", "AdjacentLayers"); empty outside.
std::string_view NetScopeRecordName(Integer NetScope);
std::string_view LayerKindRecordName(Integer LayerKind);

// The "Order" value of a test-point style rule: the positions of the styles 0 to 9, one digit
// each, as ten digits (style 0 first, leading zero kept). Reading takes the digits from the
// least significant end (style 9 first); missing digits at the front count as 0; a text that
// is not ten digits or fewer gives false and changes nothing.
class TTestPointStyleRule;
std::string TestPointOrderText(const TTestPointStyleRule& Rule);
bool ReadTestPointOrder(std::string_view Text, TTestPointStyleRule& Rule);

}  // namespace trazelle
