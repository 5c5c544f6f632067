// The rules of older board files while they are read: each rule's legacy scope records become
// its two scope query texts at once, and after the whole file is read the converted rules of
// every kind are put in the order of their scopes' specificity (the most specific first) and,
// on the user's word, single-pad mask expansion rules become the pads' own settings.
//
//     CreateLegacyRuleConverter();                       // before the first rule record
//     ... per rule, after its base fields were read and it joined the board:
//     ConvertLegacyScopeCountRecord(Rule, RecordText);   // version 4
//     ConvertLegacyScopeKindRecord(Rule, RecordText);    // version 3
//     CommitLegacyRules(Board);                          // after the read
//     // or, when the read failed: DiscardLegacyRules();
//
// The legacy scope records themselves and the name tables of the version-4 writer are in
// query/Scopes_Legacy.h.
#pragma once

#include "query/Scopes_Legacy.h"

#include <string_view>

namespace trazelle {

class TBoard;
class TRule;

// Starts holding the converted rules (a converter already running is discarded first).
void CreateLegacyRuleConverter();
// True between CreateLegacyRuleConverter and CommitLegacyRules or DiscardLegacyRules.
bool LegacyRuleConverterActive();
// Sets the rule's two scope expressions from the count layout (version 4) or the group and
// rule-scope layouts (version 3) and, while a converter runs, holds the rule for the commit.
// The rule stays owned by its board; a rule without a board gets empty scopes from the
// version-3 layouts.
void ConvertLegacyScopeCountRecord(TRule& Rule, std::string_view RecordText);
void ConvertLegacyScopeKindRecord(TRule& Rule, std::string_view RecordText);
// After the read: asks whether single-pad mask expansion rules become pad settings (only when
// there is such a rule; a headless run takes the scripted or default answer), orders the
// converted rules of each kind behind the rules of that kind that were not converted, and
// ends the conversion. Rules no longer on Board are left out.
void CommitLegacyRules(TBoard& Board);
// Ends the conversion without touching any board (a failed read).
void DiscardLegacyRules();

}  // namespace trazelle
