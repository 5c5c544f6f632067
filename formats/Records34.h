// The record keys of the file versions 3 and 4 where they differ from version 5. Most classes
// write and read their version-5 keys in the earlier versions too; the version-3 and version-4
// tables get a copy of the version-5 operation of every such class and their own operations for
// the classes that differ (the common keys of version 3, tracks, vias, pads, connections,
// components, object classes, dimensions, rules and a few rule kinds).
//
// Versions 3 and 4 know no query texts: a rule's scopes are scope records (a count, then a kind
// and a value per record). The version-4 writer turns a scope's query text into scope records
// where one keyword form or two joined by AND express it (the keywords and scope kind names of
// query/Scopes_Legacy.h); a scope that none expresses is written as "Board", the rule is written
// disabled, the text goes into its comment and the incompatible-scope flag is raised. The
// readers hand the scope records to the legacy rule converter (formats/LegacyRules.h), which
// builds the rule's query texts.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// Sets (clears) the version-3 and version-4 operations. Needs the version-5 operations in place
// (InstallVersion5Records).
void InstallVersion34Records();
void RemoveVersion34Records();

// Writes one scope of a rule as scope records with the prefix ("Scope1", "Scope2"). Answers
// whether the records express the query text; Pair tells whether the rule judges pairs (scope 2
// of a single-object rule is always "Board"). Board gives the layer names of "OnLayer".
bool WriteScopeRecords(std::string& Text, std::string_view Prefix, std::string_view Query, bool Pair,
                       const TBoard* Board);

// The parameter layer name ("TOP", "MID1" ...) of the copper layer whose name (its name in the
// layer stack, or its own name such as "MidLayer1") equals Name without regard to case; the last
// match counts; "TOP" when none does.
std::string ScopeLayerParameterName(std::string_view Name, const TBoard* Board);

}  // namespace trazelle
