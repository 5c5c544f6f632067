/*
 * Matches scope texts by plain character tests: ParseTwoKeywordScope splits at the first AND and
 * gives the halves to ParseScopeKeywordArgument, in one order and then the other.
 */
#include "query/ScopeParsing.h"

#include "platform/core/Text.h"

namespace trazelle {

bool ParseScopeKeywordArgument(std::string_view Scope, std::string_view Keyword, std::string& Argument) {
    if (Keyword.empty() || platform::PosText(Keyword, Scope) != 0) return false;
    const std::string_view Rest = Scope.substr(Keyword.size());
    // Without a ")" find gives npos, which never equals the last index, so an unclosed text fails
    // here too.
    if (Rest.empty() || Rest.front() != '(' || Rest.find(')') != Rest.size() - 1) return false;
    std::string A;
    for (char C : Rest)
        if (C != '\'' && C != '(' && C != ')') A += C;
    Argument = platform::ShortString(A);
    return true;
}

bool ParseTwoKeywordScope(std::string_view Scope, std::string_view Keyword1, std::string_view Keyword2,
                          std::string& Argument2, std::string& Argument1) {
    const std::string S = platform::UpperCase(Scope);
    const std::size_t And = S.find("AND");
    const std::string Left = platform::Trim(std::string_view(S).substr(0, And));
    const std::string Right =
        And == std::string::npos ? std::string() : platform::Trim(std::string_view(S).substr(And + 3));
    if (Left.empty() || Right.empty()) return false;
    // The first try may fill Argument1 and still fail on the second half, so the arguments count
    // only when the result is true.
    if (ParseScopeKeywordArgument(Left, Keyword1, Argument1) && ParseScopeKeywordArgument(Right, Keyword2, Argument2))
        return true;
    return ParseScopeKeywordArgument(Right, Keyword1, Argument1) &&
           ParseScopeKeywordArgument(Left, Keyword2, Argument2);
}

}  // namespace trazelle
