// Recognition of the simple scope forms in query texts, without the expression engine:
// Keyword('argument'), and two such forms joined by AND in either order. The rule editor shows
// a recognised scope as a choice, and the writers of older formats turn it into scope records.
//
//     std::string Net;
//     ParseScopeKeywordArgument("InNet('GND')", "InNet", Net);            // true, "GND"
//     std::string Layer;
//     ParseTwoKeywordScope("OnLayer('TopLayer') and InNet('gnd')", "InNet", "OnLayer", Net, Layer);
//                                                                         // true, "GND", "TOPLAYER"
#pragma once

#include <string>
#include <string_view>

namespace trazelle {

// True when Scope is Keyword (found without regard to case at the first character), "(", the
// argument and ")" as its last character, with no other ")"; Argument is the rest with every
// quote and bracket removed, cut to 255 characters.
bool ParseScopeKeywordArgument(std::string_view Scope, std::string_view Keyword, std::string& Argument);
// True when Scope (taken in upper case) is a Keyword1 form and a Keyword2 form joined by the
// first "AND", in either order; the arguments come back in upper case.
bool ParseTwoKeywordScope(std::string_view Scope, std::string_view Keyword1, std::string_view Keyword2,
                          std::string& Argument2, std::string& Argument1);

}  // namespace trazelle
