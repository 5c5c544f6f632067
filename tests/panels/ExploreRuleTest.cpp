/*
 * Exercises the list adapters for rules and violations: the text of their cells, the cells that
 * accept an edit, and how names and other fields take new values. Each test puts rules on the
 * board by numeric kind, reads through TextOf, and asks or writes through the adapter. The fixture
 * installs the query runs and the rule unit before it makes a rule, and takes them down only after
 * the board has gone. Refusals are checked through the message transcript as well as through the
 * unchanged rule.
 */
#include "panels/ExploreRule.h"

#include "model/primitives/Coordobj.h"
#include "platform/core/MessageBox.h"
#include "query/QueryRuns.h"
#include "rules/Rule.h"
#include "rules/RuleUnit.h"
#include "tests/panels/ExploreTestBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

class ExploreRuleTest : public ExploreBoardTest {
protected:
    ExploreRuleTest() {
        InitQueryRuns();
        InstallRuleUnit();
        // Emptied so that the box counts in a test cover only the boxes which that test raised.
        platform::ClearMessageTranscript();
    }
    // The board goes first, so its rules are destroyed while the rule unit and the query runs
    // still stand. The base destructor resets the board again, which does nothing on an empty
    // pointer.
    ~ExploreRuleTest() override {
        Board.reset();
        ResetRuleUnit();
        FreeQueryRuns();
    }
    // The factory's owning pointer is released because the board takes the rule over; the result
    // is for use only while the board lives. Both scopes are set whatever the kind, so a "-" in
    // the second scope's cell comes from the kind and not from a missing expression.
    TRule* Rule(Integer Kind, const std::string& Name) {
        TRule* R = CreateRuleByKind(Kind).release();
        R->SetName(Name);
        R->SetScope1Expression("IsPad");
        R->SetScope2Expression("IsVia");
        Board->AddPrimitive(R);
        return R;
    }
};

TEST_F(ExploreRuleTest, RuleCellsAndWhatMayBeEdited) {
    TRule* Clearance = Rule(0, "Gap");
    TRule* Width = Rule(2, "Wide");
    EXPECT_EQ(TextOf(*Clearance, ea::RuleScope2), "IsVia");
    // A rule of kind 2 stores "IsVia" too, but its cell shows "-" and refuses the edit.
    EXPECT_EQ(TextOf(*Width, ea::RuleScope2), "-");
    EXPECT_TRUE(AdapterOf(*Clearance).CanEditAttribute(*Clearance, ea::RuleScope2, false));
    EXPECT_FALSE(AdapterOf(*Width).CanEditAttribute(*Width, ea::RuleScope2, false));
    for (Integer A : {ea::Name, ea::RuleAttributes})
        EXPECT_FALSE(AdapterOf(*Width).CanEditAttribute(*Width, A, true)) << A;
    for (Integer A : {ea::RuleEnabled, ea::RuleScope1, ea::RuleComment})
        EXPECT_TRUE(AdapterOf(*Width).CanEditAttribute(*Width, A, true)) << A;
    EXPECT_FALSE(AdapterOf(*Width).CanEditAttribute(*Width, ea::RulePriority, false));

    EXPECT_EQ(TextOf(*Width, ea::RuleType), "Width");
    EXPECT_EQ(TextOf(*Width, ea::RulePriority), "1");
    EXPECT_EQ(TextOf(*Width, ea::Layer), "-");
    EXPECT_EQ(TextOf(*Width, ea::RuleEnabled), "True");
    // The rule lives only inside the lambda and is never on a board: the category follows from the
    // kind alone.
    auto Category = [](Integer Kind) {
        auto R = CreateRuleByKind(Kind);
        std::string S;
        GetExploreAttributeText(*R, ea::RuleCategory, S);
        return S;
    };
    EXPECT_EQ(Category(15), "Electrical");
    EXPECT_EQ(Category(11), "Routing");
    EXPECT_EQ(TExploreRule::RuleCategory(38), 0);  // in no category: "Electrical"
    EXPECT_EQ(TExploreRule::RuleCategory(28), 9);
    auto Loose = CreateRuleByKind(2);
    // Off the board the priority reads 0, while the same kind on the board showed "1" above.
    EXPECT_EQ(AdapterOf(*Loose).GetIntValue(*Loose, ea::RulePriority), 0);
}

TEST_F(ExploreRuleTest, RenamingRefusesTakenNames) {
    Rule(0, "Clearance");
    TRule* Width = Rule(2, "Width");
    TExploreTextEditor E;
    // Differs from the other rule's "Clearance" only in case, so names must be compared without
    // regard to case.
    E.Text = "CLEARANCE";
    AdapterOf(*Width).ApplyEditor(*Width, ea::Name, false, E);
    EXPECT_EQ(Width->GetName(), "Width");
    const auto Boxes = platform::MessageTranscript();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Cannot rename Rule 'Width'.\nA rule with the name you specified already exists.");
    AdapterOf(*Width).SetTextValue(*Width, ea::Name, "");  // silently refused
    EXPECT_EQ(Width->GetName(), "Width");
    EXPECT_EQ(platform::MessageTranscript().size(), 1u);
    E.Text = "Narrow";
    AdapterOf(*Width).ApplyEditor(*Width, ea::Name, false, E);
    // A free name passes along the same path, so the refusal above came from the clash.
    EXPECT_EQ(Width->GetName(), "Narrow");

    // A comment of 300 characters is cut to 255, not refused.
    AdapterOf(*Width).SetTextValue(*Width, ea::RuleComment, std::string(300, 'c'));
    EXPECT_EQ(Width->GetComment().size(), 255u);
    // Applied as constructed: its unchecked state is what disables the rule.
    TExploreCheckEditor Check;
    AdapterOf(*Width).ApplyEditor(*Width, ea::RuleEnabled, true, Check);
    EXPECT_FALSE(Width->GetRuleEnabled());
    EXPECT_FALSE(AdapterOf(*Width).EditAttributeWithDialog(*Width, ea::RuleAttributes));  // no dialog: no change
}

TEST_F(ExploreRuleTest, ViolationsAreReadOnly) {
    TRule* Width = Rule(2, "Wide");
    TTrack* T = Track(0, 0, 100 * Mil, 0);
    // Built on the stack and not added to the board; the second object is null on purpose.
    TViolation V(Width, T, nullptr);
    V.SetDescriptionText("Too narrow");
    TExplorePrimitive& A = *ExploreAdapterTable(eViolationKind);
    EXPECT_EQ(TextOf(V, ea::Name), "Wide");
    EXPECT_EQ(TextOf(V, ea::RuleScope1), "IsPad");
    EXPECT_EQ(TextOf(V, ea::RuleScope2), "-");
    std::string S;
    // The adapter itself yields an empty string where TextOf gave "-": the dash belongs to the
    // displayed text, not to the value.
    A.GetTextValue(V, ea::RuleScope2, S);
    EXPECT_EQ(S, "");
    EXPECT_EQ(TextOf(V, ea::ViolatingPrimitive2), "");
    EXPECT_FALSE(TextOf(V, ea::ViolatingPrimitive1).empty());
    EXPECT_EQ(TextOf(V, ea::ViolationDescription), "Too narrow");
    EXPECT_EQ(TextOf(V, ea::ObjectKind), "Violation");
    for (Integer Id = 0; Id < ExploreAttributeCount; ++Id) EXPECT_FALSE(A.CanEditAttribute(V, Id, false)) << Id;
    // With no rule and no objects the cells must come out empty, so the adapter has to check for
    // null before it reads a name.
    TViolation Orphan(nullptr, nullptr, nullptr);
    EXPECT_EQ(TextOf(Orphan, ea::Name), "");
    EXPECT_EQ(TextOf(Orphan, ea::ViolatingPrimitive1), "");
}

}  // namespace
}  // namespace trazelle::test
