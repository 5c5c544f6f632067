// The DRC setup dialog: the kinds each node lists, the switches that edit the board's DRC
// options, the signal-integrity kinds never online, and the default rules added on closing.
#include "model/robots/UndoRedo.h"
#include "model/robots/UndoRobot.h"
#include "platform/gui/Modal.h"
#include "rules/RuleLists.h"
#include "server/ruledialogs/DRCSetupDialog.h"
#include "server/ruledialogs/RuleGrid.h"
#include "setup/preferences/BoardOptions.h"
#include "tests/model/TestPrimitives.h"
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

// Lets the tests work the dialog by node and row names, and compare the result with the option
// record of the fixture's board.
class DrcSetupTest : public RuleFrameKindsTest {
protected:
    // The script is a single shared instance, so an answer left over from a test that stopped
    // early would otherwise be given to a later test's dialog.
    ~DrcSetupTest() override { platform::TModalScript::Instance().Reset(); }
    // Looks the record up through Board on each call, so it stays right after a test puts another
    // board in its place.
    TDesignRuleCheckerOptions& Options() { return *GetDesignRuleCheckerOptions(*Board); }
    std::vector<std::string> Rows(TForm_DRC& F) {
        std::vector<std::string> R;
        for (Integer I = 0; I < F.RulesOnOffList->Count(); ++I) R.push_back(F.RulesOnOffList->Items(I)->Values(0));
        return R;
    }
};

TEST_F(DrcSetupTest, EachNodeListsTheKindsItsChecksTest) {
    ASSERT_NE(GetDesignRuleCheckerOptions(*Board), nullptr);
    Options().OnLineRuleSetToCheck.set(30).set(40).set(0);
    TForm_DRC F(nullptr, *Board);
    // Constructing the form is enough to drop kinds 30 and 40 from the online set. Kind 0 stays,
    // so the set is filtered and not emptied.
    EXPECT_FALSE(Options().OnLineRuleSetToCheck.test(30) || Options().OnLineRuleSetToCheck.test(40));
    EXPECT_TRUE(Options().OnLineRuleSetToCheck.test(0));
    F.Setup();
    // The list stays hidden until a node of the tree is chosen.
    EXPECT_FALSE(F.RulesOnOffList->Visible());
    F.DRCTree->SetScriptValue("Rules To Check");
    EXPECT_EQ(Rows(F).size(), 49u);
    F.DRCTree->SetScriptValue("Routing");
    EXPECT_EQ(Rows(F), std::vector<std::string>{"Width"});
    F.DRCTree->SetScriptValue("Electrical");
    EXPECT_EQ(Rows(F).size(), 4u);
    EXPECT_EQ(F.DRCTree->FindPath("Rules To Check/Mask"), nullptr);
    F.DRCTree->SetScriptValue("Signal Integrity");
    EXPECT_FALSE(F.RulesOnOffList->Columns(2)->Visible);
    F.DRCTree->SetScriptValue("Electrical");
    // Hiding the column must be undone when another node is chosen, so the test goes back to
    // Electrical.
    EXPECT_TRUE(F.RulesOnOffList->Columns(2)->Visible);
    // A switch edits the board's set at once.
    F.RulesOnOffList->SetScriptValue("Clearance/Batch=False");
    EXPECT_FALSE(Options().RuleSetToCheck.test(0));
    F.RulesOnOffList->SetScriptValue("Clearance/Online=False");
    EXPECT_FALSE(Options().OnLineRuleSetToCheck.test(0));
}

TEST_F(DrcSetupTest, UsedOnFollowsTheEnabledRulesAndClosingAddsTheDefaults) {
    // Kind 0 now has just a disabled rule and kind 15 an enabled one, which is the difference
    // UsedOn goes by.
    Rule(0)->SetRuleEnabled(false);
    Rule(15);
    {
        TForm_DRC F(nullptr, *Board);
        F.Setup();
        F.DRCTree->SetScriptValue("Electrical");
        // The first argument chooses the set: true edits the online one and false the batch one,
        // as the checks after each call show.
        F.SetAll(true, TForm_DRC::TSwitch::UsedOn);
        EXPECT_FALSE(Options().OnLineRuleSetToCheck.test(0));
        EXPECT_TRUE(Options().OnLineRuleSetToCheck.test(15));
        F.SetAll(false, TForm_DRC::TSwitch::AllOff);
        EXPECT_FALSE(Options().RuleSetToCheck.test(45));
    }
    // Setting up and leaving the form added no rule; the defaults come from running the whole
    // dialog below.
    EXPECT_EQ(Board->GetRuleList(2)->Count(), 0);
    RunDRCSetupDialog(Board.get());  // closed at once
    EXPECT_EQ(Board->GetRuleList(2)->Count(), 1) << "a default width rule";
    EXPECT_EQ(Board->GetRuleList(0)->Count(), 1) << "the disabled clearance rule counts";
}

// The dialog's edits of the option record, and the default rules it adds, are one undo step.
TEST_F(DrcSetupTest, UndoTakesTheDialogsEditsOfTheOptionsBack) {
    // This is a global, so the test starts it from a known value whatever ran before.
    UndoRedoInProgress = 0;
    THistoryDocument Doc;
    TUndoRedoRobot Robot;
    // Replaces the fixture's board with one that belongs to Doc, so that its changes are recorded
    // in the history made next.
    Board = std::make_unique<TBoard>(&Doc);
    Doc.History = std::make_unique<TUndoRedo>(Board.get());
    // A copy, not a reference: it must keep the old values while the dialog edits the record.
    const TDesignRuleCheckerOptions Before = Options();
    // Kind 2 must start switched on, or switching it off below would prove nothing.
    ASSERT_TRUE(Before.RuleSetToCheck.test(2));
    // The answer is queued before the dialog runs. It names the Routing node first, because the
    // list holds the rows of the chosen node.
    platform::TModalScript::Instance().Answer(
        {.Form = "Design Rule Checker",
         .Values = {{"DRCTree", "Routing"}, {"RulesOnOffList", "Width/Batch=False"}},
         .Action = {},
         .Button = "OKButton"});
    // As the board's command runs it.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
    RunDRCSetupDialog(Board.get());
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    EXPECT_FALSE(Options().RuleSetToCheck.test(2));
    EXPECT_EQ(Board->GetRuleList(2)->Count(), 1) << "a default width rule";
    ASSERT_FALSE(Doc.History->IsUndoEmpty());
    // Undo is bracketed by the same pair of events as the edit itself, and so is the redo.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
    Doc.History->Undo();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    EXPECT_TRUE(Doc.History->IsUndoEmpty()) << "one step";
    EXPECT_EQ(Options().RuleSetToCheck, Before.RuleSetToCheck);
    EXPECT_EQ(Options().OnLineRuleSetToCheck, Before.OnLineRuleSetToCheck);
    // The default rule goes in the same undo as the switches.
    EXPECT_EQ(Board->GetRuleList(2)->Count(), 0);
    // Redo makes the edit again.
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::BeginOperation, Board.get());
    Doc.History->Redo();
    DispatchPCBEvent(nullptr, nullptr, TPCBEventCode::EndOperation, nullptr);
    EXPECT_FALSE(Options().RuleSetToCheck.test(2));
    Doc.History.reset();  // the history goes before its board, the board before its document
    Board.reset();
}

}  // namespace
}  // namespace trazelle::test
