// The report of the design rules dialog's list: the rows the list shows go to the host's
// report generator, whose data file (as the host finds it) equals the golden text: the field
// line with the title, then the rules in display order (by priority, as the list opens).
#include "ReportFixture.h"
#include "rules/Rule.h"
#include "server/ruledialogs/DesignRulesDialog.h"
#include "server/ruledialogs/RuleGrid.h"

namespace reporttest {
namespace {

using namespace trazelle;

class RuleDialogReportTest : public ReportFixture {};

TEST_F(RuleDialogReportTest, TheDataFileOfTheRulesListEqualsTheGoldenText) {
    for (auto [Kind, Name, Scope] : {std::tuple{0, "Gap", "InNet('GND')"}, std::tuple{0, "Wide", "All"},
                                     std::tuple{2, "Tracks", "InNetClass('Power')"}}) {
        std::unique_ptr<TRule> R = CreateRuleByKind(Kind);
        R->SetName(Name);
        R->SetScope1Expression(Scope);
        Board->AddNewPrimitive(std::move(R));
    }
    TForm_DesignRules D(nullptr, *Board, nullptr);
    D.Setup();
    D.Report();
    ASSERT_EQ(Client->Launches.size(), 1u);
    EXPECT_EQ(Client->Launches[0].Process, "Vellumor:RunReport");
    const std::string Golden =
        "Field=Name,String,Name,110|Field=Priority,String,Priority,50|Field=Enabled,String,Enabled,55|"
        "Field=Type,String,Type,100|Field=Category,String,Category,80|Field=Scope,String,Scope,140|"
        "Field=Attributes,String,Attributes,150|Title=PCB Rules Report\r\n"
        "Wide|1|True|Clearance|Electrical|All    -    All|Clearance = 10mil\r\n"
        "Tracks|1|True|Width|Routing|InNetClass('Power')|Pref Width = 10mil    Min Width = 10mil    Max Width = "
        "10mil\r\n"
        "Gap|2|True|Clearance|Electrical|InNet('GND')    -    All|Clearance = 10mil\r\n";
    EXPECT_EQ(Client->DataFileCopy, Golden);
}

}  // namespace
}  // namespace reporttest
