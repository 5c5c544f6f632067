// The design rules dialog on a live board: the tree of kinds by category, the list of the
// focused node's rules, new and deleted rules, renames refused for a name taken in any case,
// the enabled switch, the page stored into its rule when the node is left or the dialog
// closes, and the priorities dialog with the focus brought back.
#include "server/ruledialogs/DesignRulesDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "rules/RuleLists.h"
#include "server/ruledialogs/RuleGrid.h"
#include "server/ruleframes/WholeRuleFrame.h"
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

namespace pf = platform;

// Builds on the rule fixture's live board: tests add rules to it, open the dialog through Dialog()
// and drive it through its tree, list and page. Modal forms are answered by script, and message
// boxes are read back from a transcript.
class DesignRulesDialogTest : public RuleFrameKindsTest {
protected:
    DesignRulesDialogTest() { pf::TModalScript::Instance().SetHeadless(true); }
    // The modal script and the message service are shared by the whole process, so answers or
    // messages left behind would reach the next test.
    ~DesignRulesDialogTest() override {
        pf::TModalScript::Instance().Reset();
        pf::ResetMessageService();
    }
    // The form is built on the first call, which lets a test add and name its rules before Setup
    // reads the board. Later calls return the same form.
    TForm_DesignRules& Dialog() {
        if (!Form) {
            Form = std::make_unique<TForm_DesignRules>(nullptr, *Board, nullptr);
            Form->Setup();
        }
        return *Form;
    }
    // Names the rule directly, past the dialog's check for names already taken, and returns it so
    // that the call can wrap Rule().
    TRule* Named(TRule* R, const std::string& Name) {
        R->SetName(Name);
        return R;
    }
    // Finds the column by its name, so the checks don't depend on the order of the columns. Row
    // must not be null.
    std::string Cell(pf::TTreeListNode* Row, const char* Column) {
        return Row->Values(Dialog().RulesList->ColumnByName(Column)->Index());
    }
    std::vector<std::string> ListedNames() {
        std::vector<std::string> Names;
        for (Integer I = 0; I < Dialog().RulesList->Count(); ++I)
            Names.push_back(Cell(Dialog().RulesList->Items(I), ColumnRuleName));
        return Names;
    }
    // Opens every parent from the node up to the root before moving the focus. A failed ASSERT
    // leaves only this helper: the calling test goes on with the focus where it was.
    void Focus(const std::string& Path) {
        pf::TTreeListNode* N = Dialog().RulesTree->FindPath(Path);
        ASSERT_NE(N, nullptr) << Path;
        for (pf::TTreeListNode* P = N->Parent(); P; P = P->Parent()) P->Expanded = true;
        Dialog().RulesTree->SetFocusedNode(N);
    }
    std::unique_ptr<TForm_DesignRules> Form;
};

TEST_F(DesignRulesDialogTest, OpensOnEveryRuleByPriorityWithEveryKindInTheTree) {
    Named(Rule(0), "Gap");
    Named(Rule(0), "Wide");
    Named(Rule(2), "Tracks");
    TForm_DesignRules& D = Dialog();
    EXPECT_EQ(D.LevelOf(D.RulesTree->FocusedNode()), TForm_DesignRules::TNodeLevel::Root);
    EXPECT_EQ(D.RulesTree->Items(0)->Count(), 10);
    // Kinds without rules have their nodes; kind 38 has none.
    Integer KindNodes = 0;
    for (Integer C = 0; C < 10; ++C) KindNodes += D.RulesTree->Items(0)->Items(C)->Count();
    EXPECT_EQ(KindNodes, 49);
    ASSERT_NE(D.RulesTree->FindPath("Design Rules/Electrical/Clearance/Wide"), nullptr);
    // Priorities count within a kind, so Gap and Tracks are both first of theirs and come before
    // Wide, the second clearance rule, although Tracks was made last.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Gap", "Tracks", "Wide"}));
    EXPECT_EQ(Cell(D.RulesList->Items(2), ColumnRulePrecedence), "2");
    // A clearance rule has two scopes, shown joined by a dash; the width rule in the next row has
    // one.
    EXPECT_EQ(Cell(D.RulesList->Items(0), ColumnRuleScope), "All    -    All");
    EXPECT_EQ(Cell(D.RulesList->Items(1), ColumnRuleScope), "All");

    struct TCase {
        const char* Path;
        Integer Kind;
    } Cases[] = {{"Design Rules/Signal Integrity", 28},
                 {"Design Rules/High Speed", 1},
                 {"Design Rules/SMT", 23},
                 {"Design Rules/Routing/Width", 2},
                 {"Design Rules", 0}};
    // A category answers with the number of one of its kinds, while a kind node answers with its
    // own. The root gives 0, which is also the number of the clearance rules, so 0 alone does not
    // tell the two apart.
    for (const TCase& C : Cases) EXPECT_EQ(D.KindOfNode(D.RulesTree->FindPath(C.Path)), C.Kind) << C.Path;
}

TEST_F(DesignRulesDialogTest, ANewRuleTakesPriorityOneAndDeleteTakesItOff) {
    TRule* Old = Named(Rule(1), "Parallel");
    TForm_DesignRules& D = Dialog();
    Focus("Design Rules/High Speed");
    // The focus is on a category, not a kind, so the new rule gets the category's kind, here 1.
    D.NewRule();
    TContainer* List = Board->GetRuleList(1);
    ASSERT_EQ(List->Count(), 2);
    auto* Made = static_cast<TRule*>(static_cast<TPrimitive*>(List->GetItem(0)));
    EXPECT_EQ(Made->GetPriority(), 1);
    EXPECT_EQ(Old->GetPriority(), 2);
    // The check leaves out the rule passed in; Made already bears this name and would otherwise
    // clash with itself.
    EXPECT_TRUE(Board->IsRuleNameUnique(Made, Made->GetName()));
    // The list gains the row; the rows already there keep the numbers they showed.
    pf::TTreeListNode* Row = D.RulesList->FindData(Made);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Cell(D.RulesList->FindData(Old), ColumnRulePrecedence), "1");
    // The focus stays; the new node is under its kind.
    EXPECT_EQ(D.RulesTree->FocusedNode()->Values(0), "High Speed");
    pf::TTreeListNode* Node = D.RulesTree->FindData(Made);
    ASSERT_NE(Node, nullptr);
    D.RulesTree->SetFocusedNode(Node);
    ASSERT_NE(D.EditPage(), nullptr);
    D.DeleteRule();
    EXPECT_EQ(List->Count(), 1);
    // Made is still read here: deleting takes the rule off the board and out of its list, but the
    // object is not yet freed.
    EXPECT_FALSE(Made->GetInBoard());
    EXPECT_EQ(D.RulesTree->FindData(Made), nullptr);
    // The deleted node had the focus, which moves up to the node of its kind.
    EXPECT_EQ(D.LevelOf(D.RulesTree->FocusedNode()), TForm_DesignRules::TNodeLevel::Kind);
    // Nothing on the root, and Delete only on a rule node.
    Focus("Design Rules");
    D.NewRule();
    D.DeleteRule();
    EXPECT_EQ(List->Count(), 1);
}

TEST_F(DesignRulesDialogTest, ARenameToATakenNameInAnyCaseIsRefused) {
    Named(Rule(0), "Gap");
    TRule* Width = Named(Rule(2), "Tracks");
    TForm_DesignRules& D = Dialog();
    for (const char* Taken : {"gap", "GAP", ""}) {
        // The script text reads row/column=value and finds the row by the name it shows, so after
        // the rename below the row is addressed as "Signal Width". The empty name is refused just
        // like the taken ones.
        D.RulesList->SetScriptValue(std::string("Tracks/Name=") + Taken);
        EXPECT_EQ(Width->GetName(), "Tracks") << Taken;
        EXPECT_EQ(Cell(D.RulesList->FindData(Width), ColumnRuleName), "Tracks");
    }
    const auto& Boxes = pf::MessageTranscript();
    ASSERT_FALSE(Boxes.empty());
    // The message quotes the name as it was typed, "gap", and not the existing "Gap".
    EXPECT_NE(Boxes.front().Text.find("A rule named 'gap' already exists."), std::string::npos);
    D.RulesList->SetScriptValue("Tracks/Name=Signal Width");
    EXPECT_EQ(Width->GetName(), "Signal Width");
    EXPECT_NE(D.RulesTree->FindPath("Design Rules/Routing/Width/Signal Width"), nullptr);
    // Unticked: the row shows False and the scope shows the disabled form.
    D.RulesList->SetScriptValue("Signal Width/Enabled=False");
    EXPECT_FALSE(Width->GetRuleEnabled());
    EXPECT_EQ(Cell(D.RulesList->FindData(Width), ColumnRuleEnabled), "False");
    EXPECT_EQ(Cell(D.RulesList->FindData(Width), ColumnRuleScope), Width->GetScopeDescription());
    EXPECT_EQ(Width->GetScopeDescription().rfind("(Disabled)", 0), 0u);
}

TEST_F(DesignRulesDialogTest, ThePageGoesIntoTheRuleWhenLeftAndWhenTheDialogCloses) {
    TRule* R = Named(Rule(0), "Gap");
    TForm_DesignRules& D = Dialog();
    Focus("Design Rules/Electrical/Clearance/Gap");
    ASSERT_NE(D.EditPage(), nullptr);
    EXPECT_FALSE(D.RulesList->Visible());
    // This changes only the page; the rule gets the text when the focus moves off its node in the
    // next step.
    D.EditPage()->Edit_Comment->SetText("first");
    Focus("Design Rules/Electrical");
    EXPECT_EQ(R->GetComment(), "first");
    EXPECT_EQ(D.EditPage(), nullptr);
    EXPECT_TRUE(D.RulesList->Visible());
    Focus("Design Rules/Electrical/Clearance/Gap");
    // The page is fetched again because the one from the first visit went away with the focus.
    // This time closing the form, not a change of focus, has to store it.
    D.EditPage()->Edit_Name->SetText("Narrow");
    D.FormClose();
    EXPECT_EQ(R->GetName(), "Narrow");
}

TEST_F(DesignRulesDialogTest, AfterThePrioritiesTheFocusedNodeIsFocusedAgain) {
    TRule* A = Named(Rule(0), "A");
    TRule* B = Named(Rule(0), "B");
    TForm_DesignRules& D = Dialog();
    Focus("Design Rules/Electrical/Clearance/A");
    // The answer is queued before EditPriorities opens the modal form: it selects A, moves it down
    // one place and presses OK, so A goes from 1 to 2 and B from 2 to 1.
    pf::TModalScript::Instance().Answer(
        {.Form = "PriorityEditor_Form",
         .Values = {{"dxTreeList_Rules", "A"}},
         .Action =
             [](pf::TCustomForm& F) { dynamic_cast<pf::TButton*>(F.FindComponentDeep("Button_MoveDown"))->Click(); },
         .Button = "Button_OK"});
    D.EditPriorities();
    EXPECT_EQ(A->GetPriority(), 2);
    EXPECT_EQ(B->GetPriority(), 1);
    ASSERT_NE(D.RulesTree->FocusedNode(), nullptr);
    // Compares the rule behind the node, since the node's place has changed: A is now the second
    // under Clearance, index 1.
    EXPECT_EQ(D.RulesTree->FocusedNode()->Data, A);
    EXPECT_EQ(D.RulesTree->FocusedNode()->Index(), 1);
}

}  // namespace
}  // namespace trazelle::test
