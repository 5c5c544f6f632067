#include "rules/RuleKindsGrid.h"

#include "rules/RuleKindTable.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace trazelle {

namespace {

struct TColumn {
    std::string_view Title;
    Integer Width;
};

// The columns of a kind from 1; empty outside 0..49.
std::vector<TColumn> ColumnsOf(Integer Kind) {
    std::vector<TColumn> Result;
    if (Kind < 0 || Kind >= RuleKindCount) return Result;
    std::string_view Rest = RuleKindTable[static_cast<std::size_t>(Kind)].GridColumns;
    while (!Rest.empty()) {
        const std::size_t Bar = Rest.find('|');
        const std::string_view Item = Rest.substr(0, Bar);
        Rest = Bar == std::string_view::npos ? std::string_view() : Rest.substr(Bar + 1);
        const std::size_t Colon = Item.rfind(':');
        TColumn C{Item.substr(0, Colon), RuleGridDefaultWidth};
        const std::string_view W = Item.substr(Colon + 1);
        std::from_chars(W.data(), W.data() + W.size(), C.Width);
        Result.push_back(C);
    }
    return Result;
}

}  // namespace

Integer RuleGridColumnCount(Integer Kind) {
    const auto C = ColumnsOf(Kind);
    return C.empty() ? 0 : static_cast<Integer>(C.size()) - 1;
}

Integer RuleGridColumnWidth(Integer Kind, Integer Column) {
    if (Column == 0) return 46;
    const auto C = ColumnsOf(Kind);
    return Column >= 1 && Column <= static_cast<Integer>(C.size()) ? C[static_cast<std::size_t>(Column - 1)].Width
                                                                   : RuleGridDefaultWidth;
}

std::string RuleGridColumnTitle(Integer Kind, Integer Column) {
    if (Column == 0) return "Enabled";
    const auto C = ColumnsOf(Kind);
    return Column >= 1 && Column <= static_cast<Integer>(C.size())
               ? std::string(C[static_cast<std::size_t>(Column - 1)].Title)
               : std::string();
}

}  // namespace trazelle
