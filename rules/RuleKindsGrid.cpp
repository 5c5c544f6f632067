#include "rules/RuleKindsGrid.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace trazelle {

namespace {

// Each kind's columns from 1 as "Title:Width" joined by "|"; a blank title is written ":579".
constexpr std::string_view Single = "Name:100|Scope:579|:579";
constexpr std::array<std::string_view, RuleKindCount> Columns = {
    "Name:100|Scope1:192|Scope2:192|Connectivity:85|Gap:579|:579",
    "Name:100|Scope1:169|Scope2:169|Limit:65|Gap:65|Layers:579|:579",
    "Name:100|Scope:338|Minimum:65|Maximum:65|Preferred:579|:579",
    "Name:100|Scope:403|Minimum:65|Maximum:579|:579",
    "Name:100|Scope:273|Tolerance:65|Amplitude:65|Style:65|Gap:579|:579",
    "Name:100|Scope:468|Limit:579|:579",
    "Name:100|Scope:208|Connect:65|Expansion:65|Width:65|Gap:65|Entries:579|:579",
    "Name:100|Scope:433|Topology:579|:579",
    "Name:100|Scope:483|Priority:579|:579",
    "Name:100|Scope:433|Layers:579|:579",
    "Name:100|Scope:338|Style:65|Minimum:65|Maximum:579|:579",
    "Name:100|Scope:153|Min H. Size:63|Max H. Size:63|Pref. H. Size:63|Min Width:63|Max Width:65|Pref. "
    "Width:579|Style:579|:579",
    "Name:100|Scope:468|Clearance:579|:579",
    "Name:100|Scope:468|Expansion:579|:579",
    "Name:100|Scope:468|Expansion:579|:579",
    "Name:100|Scope1:234|Scope2:234|Allowed:579|:579",
    Single,
    "Name:100|Scope:468|Allowed:579|:579",
    "Name:100|Scope:468|Limit:579|:579",
    "Name:100|Scope:468|Minimum:579|:579",
    "Name:100|Scope:273|Connect:65|Width:65|Entries:65|Angle:579|:579",
    "Name:100|Scope:468|Minimum:579|:579",
    "Name:100|Scope:258|Region:185|Type:579|:579",
    "Name:100|Scope:468|Distance:579|:579",
    "Name:100|Scope1:202|Scope2:202|Gap:65|Mode:579|:579",
    "Name:100|Scope:433|Rotations:579|:579",
    "Name:100|Scope:383|Permitted Layers:579|:579",
    Single,
    "Name:100|Scope:188|Kind:85|Level:65|Start Time:65|Stop Time:65|Period Time:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:403|Minimum:65|Maximum:579|:579",
    "Name:100|Scope:468|Minimum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    Single,
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Maximum:579|:579",
    "Name:100|Scope:468|Voltage:579|:579",
    "Name:100|Scope:403|Minimum:65|Maximum:579|:579",
    "Name:100|Scope:158|Under Component:95|Allowed Side:220|Grid:579|:579|:579",
    "Name:100|Scope:328|Valid:95|Multiple on net:200|:579",
    Single,
    "Name:100|Scope:468|Distance:579|:579",
    "Name:100|Scope:468|Neck:579|:579",
    "Name:100|Scope:468|Apply:579|:579|:579",
    Single,
};

struct TColumn {
    std::string_view Title;
    Integer Width;
};

// The columns of a kind from 1; empty outside 0..49.
std::vector<TColumn> ColumnsOf(Integer Kind) {
    std::vector<TColumn> Result;
    if (Kind < 0 || Kind >= RuleKindCount) return Result;
    std::string_view Rest = Columns[static_cast<std::size_t>(Kind)];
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
