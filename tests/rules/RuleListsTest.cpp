// The rule base's lists: the kind tree and the rule list with their cells, the new order of a
// kind's rules, the frame of a page found by name and the sub-scopes sorted by kind.
#include "rules/RuleLists.h"

#include "platform/gui/Forms.h"
#include "platform/gui/TreeList.h"
#include "query/Scopes_Legacy.h"
#include "tests/rules/RuleCheckBoard.h"

namespace trazelle::test {
namespace {

using RuleListsTest = RuleCheckTest;

// Fills a tree and then a list from the same board and set of kinds. Kinds chooses what is shown,
// and within a kind the rules come by priority, so Gap, made first, stands before Wide.
TEST_F(RuleListsTest, TheTreeAndTheListShowTheRulesOfTheKindsInPriorityOrder) {
    TRule* Gap = Rule(0, "InNet('GND')", "");
    Gap->SetName("Gap");
    TRule* Wide = Rule(0);
    Wide->SetName("Wide");
    Rule(2)->SetName("Tracks");
    platform::TTreeList Tree(nullptr);
    Tree.AddColumn("");
    TRuleKindSet Kinds{};
    // Kind 15 has no rule here but still gets a node, which with the clearance node makes the two
    // expected.
    Kinds[0] = Kinds[38] = Kinds[15] = true;
    FillRuleKindTree(*Board, Kinds, Tree, nullptr);
    ASSERT_EQ(Tree.Count(), 2);  // no node for kind 38
    EXPECT_EQ(Tree.Items(0)->Values(0), "Clearance");
    ASSERT_EQ(Tree.Items(0)->Count(), 2);
    // The node's Data is the rule itself, which leads from a selected node back to its rule.
    EXPECT_EQ(Tree.Items(0)->Items(1)->Data, Wide);
    EXPECT_EQ(Tree.Items(0)->Items(1)->ImageIndex, 1);

    platform::TTreeList List(nullptr);
    for (const char* Name : {ColumnRuleName, ColumnRulePrecedence, ColumnRuleEnabled, ColumnRuleType,
                             ColumnRuleCategory, ColumnRuleScope, ColumnRuleAttributes})
        List.AddColumn(Name)->Name = Name;
    Kinds[2] = true;
    // Switched off before the list is filled, so that the second row shows "False".
    Wide->SetRuleEnabled(false);
    FillRuleList(*Board, Kinds, List);
    ASSERT_EQ(List.Count(), 3);
    const std::vector<std::string> First = {
        "Gap", "1", "True", "Clearance", "Electrical", "InNet('GND')    -    All", Gap->GetAttributesText()};
    for (Integer C = 0; C < 7; ++C) EXPECT_EQ(List.Items(0)->Values(C), First[static_cast<std::size_t>(C)]) << C;
    EXPECT_EQ(Gap->GetScope2Expression(), "All") << "an empty scope becomes All";
    EXPECT_EQ(List.Items(1)->Values(2), "False");
    // The width rule shows one scope, where the clearance row joins two with a dash.
    EXPECT_EQ(List.Items(2)->Values(5), "All");
    // Precedence counts within the kind, so the third row starts again at 1.
    EXPECT_EQ(List.Items(2)->Values(1), "1");
}

// SetRuleOrder either takes the whole order or leaves the old one.
TEST_F(RuleListsTest, ANewOrderIsTakenOnlyWhenItHoldsTheKindsRulesEachOnce) {
    TRule* A = Rule(0);
    TRule* B = Rule(0);
    TRule* Other = Rule(2);
    SetRuleOrder(*Board, 0, {B, A});
    EXPECT_EQ(B->GetPriority(), 1);
    EXPECT_EQ(A->GetPriority(), 2);
    // In turn: a rule missing, a rule given twice, a rule of another kind in place of one, and one
    // too many.
    for (const std::vector<TRule*>& Wrong :
         std::initializer_list<std::vector<TRule*>>{{A}, {A, A}, {A, Other}, {A, B, Other}}) {
        SetRuleOrder(*Board, 0, Wrong);
        EXPECT_EQ(B->GetPriority(), 1);
    }
    // Refused orders must not drop a rule from the board either.
    EXPECT_TRUE(A->GetInBoard() && B->GetInBoard() && Other->GetInBoard());
}

TEST_F(RuleListsTest, TheFrameByNameAndSubScopesByKind) {
    platform::TForm Panel(nullptr);
    auto* First = new platform::TFrame(&Panel);
    First->SetName("RuleData_Frame");
    First->SetParent(&Panel);
    platform::TForm OtherOwner(nullptr);  // names are unique per owner
    auto* Last = new platform::TFrame(&OtherOwner);
    Last->SetName("ruledata_frame");
    Last->SetParent(&Panel);
    // The search goes by parent, not owner, and ignores case. Of two matching children the later
    // one is returned.
    EXPECT_EQ(FindChildFrameByName(Panel, "RuleData_Frame"), Last);
    EXPECT_EQ(FindChildFrameByName(Panel, "Other"), nullptr);

    // These pointers own the sub-scopes; the collection below is only given their addresses.
    auto Net = CreateSubScope(skNet), Layer = CreateSubScope(skLayer), Net2 = CreateSubScope(skNet);
    TScopeSortedCollection S;
    S.Add(Layer.get());
    S.Add(Net.get());
    S.Add(Net2.get());
    S.Add(nullptr);
    // The null pointer was not added.
    ASSERT_EQ(S.Count(), 3);
    // The layer (kind 2) before both nets (kind 8), the nets in the order added.
    EXPECT_EQ(S.Item(0), Layer.get());
    EXPECT_EQ(S.Item(1), Net.get());
    EXPECT_EQ(S.Item(2), Net2.get());
}

}  // namespace
}  // namespace trazelle::test
