// The board's query builder: the object lists, their names in the query, help without topics
// for them, the board's call tips in the builder's memo, and the builder as the query editor
// service runs it.
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Netobj.h"
#include "model/robots/Events.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Modal.h"
#include "query/PCBExpressionEngine.h"
#include "server/queryui/BoardQueryBuilder.h"
#include "server/queryui/MemoHints.h"
#include "server/queryui/QueryUiUnit.h"
#include "server/ruleframes/WholeRuleFrame.h"
#include "services/query/QueryEditorServices.h"
#include "tests/server/RuleFrameFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;
using platform::TCaretPos;

namespace {

// Puts a small board (two nets, two net classes, one component class) under a query builder and
// drives its memo and grids without a user. The builder gets raw pointers to the board and the
// engine, so the three are made in that order and released in reverse.
class QueryBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetMessageService();
        platform::TModalScript::Instance().SetHeadless(true);
        // The router exists before the board and is freed after it, so it covers the whole life of
        // the board's objects.
        CreateEventRouter();
        Board = std::make_unique<TBoard>();
        for (const char* Name : {"GND", "NET 1"}) {
            auto* N = new TNet;
            N->SetName(Name);
            Board->AddPrimitive(N);
        }
        auto* All = new TObjectClass(ckNetClass);
        All->SetName("All Nets");
        // This flag separates the two net classes: the Net Classes category lists both, while the
        // popup for InNetClass( offers just "Power".
        All->SuperClass = true;
        auto* Power = new TObjectClass(ckNetClass);
        Power->SetName("Power");
        auto* Parts = new TObjectClass(ckComponentClass);
        Parts->SetName("Parts");
        for (TObjectClass* C : {All, Power, Parts}) Board->AddPrimitive(C);
        InstallQueryUiUnit();
        Engine = std::make_unique<TPCBExpressionEngine>(Board.get());
        platform::TStringList Lines;
        Builder.reset(platform::TComponent::Create<TPCBExpressionBuilder>(nullptr, Lines, Board.get(), Engine.get()));
        // Called by hand because no modal run shows the form here; the tests read the categories
        // after it.
        Builder->FormShow();
    }
    void TearDown() override {
        // Without these resets the members would live until the fixture's destructor, which runs
        // after FreeEventRouter.
        Builder.reset();
        Engine.reset();
        Board.reset();
        ResetQueryUiUnit();
        FreeEventRouter();
        // The script is one instance shared by the tests, so its answers and its mode are put back
        // for the next one.
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
        platform::ResetMessageService();
    }
    // Compares the exact name and gives nullptr if none fits; the category still belongs to the
    // builder.
    const TExpressionCategory* Category(const std::string& Name) {
        for (const auto& C : Builder->Categories())
            if (C->Name == Name) return C.get();
        return nullptr;
    }
    // Needs a category that exists: C is dereferenced without a test.
    std::vector<std::string> Names(const TExpressionCategory* C) {
        std::vector<std::string> L;
        for (const auto& Item : C->Items) L.push_back(Item->Name);
        std::sort(L.begin(), L.end());  // walk order
        return L;
    }

    std::unique_ptr<TBoard> Board;
    std::unique_ptr<TPCBExpressionEngine> Engine;
    std::unique_ptr<TPCBExpressionBuilder> Builder;
};

TEST_F(QueryBuilderTest, ObjectListsHoldTheBoardsObjectsWhileTheValueListOffersNamedClasses) {
    const TExpressionCategory* NetClasses = Category("Net Classes");
    ASSERT_NE(NetClasses, nullptr);
    EXPECT_EQ(NetClasses->Group, "PCB Object Lists");
    EXPECT_EQ(Names(NetClasses), (std::vector<std::string>{"All Nets", "Power"}));
    // Target holds the board object itself, so the name shown can be checked against the object's
    // own.
    for (const auto& Item : NetClasses->Items) {
        EXPECT_EQ(dynamic_cast<TObjectClass*>(Item->Target)->GetName(), Item->Name);
        EXPECT_EQ(Item->Description.substr(0, 10), "Check for ");
    }
    EXPECT_EQ(Names(Category("Component Classes")), (std::vector<std::string>{"Parts"}));
    EXPECT_EQ(Names(Category("Nets")), (std::vector<std::string>{"GND", "NET 1"}));
    EXPECT_NE(Category("Membership Checks"), nullptr);
    EXPECT_EQ(Category("Membership Checks")->Group, "PCB Functions");
    // The fixture adds only nets and classes, yet each name must be there: a category does not
    // wait for an object of its kind.
    const std::vector<std::string> Lists = {"Nets",
                                            "Pads",
                                            "Text",
                                            "Components",
                                            "Dimensions",
                                            "Coordinates",
                                            "Component Classes",
                                            "Net Classes",
                                            "Layer Classes",
                                            "From To Classes",
                                            "Pad Classes",
                                            "Channel Classes",
                                            "Rules",
                                            "From-To",
                                            "Violations"};
    for (const std::string& L : Lists) EXPECT_NE(Category(L), nullptr) << L;

    Builder->Memo->SetText("InNetClass(");
    // "InNetClass(" has 11 characters, so column 11 is just behind the bracket, in the first
    // argument.
    Builder->Memo->SetCaretPos(TCaretPos{0, 11});
    TriggerCallTips(*Builder->Memo);
    // The popup opens from the completion timer; firing it by hand spares the test a real wait.
    Builder->Memo->CompletionTimer().Timer();
    ASSERT_TRUE(Builder->Memo->PopupVisible());
    ASSERT_EQ(Builder->Memo->PopupItems().Count(), 1);
    EXPECT_EQ(Builder->Memo->PopupItems()[0], "Power");
}

TEST_F(QueryBuilderTest, AnObjectGoesInByItsQuotedNameAndHasNoHelpTopic) {
    Builder->Memo->SetText("InNet()");
    // Column 6 lies between the two brackets.
    Builder->Memo->SetCaretPos(TCaretPos{0, 6});
    // The category takes the focus first, since Grid_Custom shows the items of the current
    // category.
    for (platform::TTreeListNode* N : Builder->Grid_Categories->VisibleNodes())
        if (N->Values(0) == "Nets") Builder->Grid_Categories->SetFocusedNode(N);
    ASSERT_EQ(Builder->CurrentCategory(), Category("Nets"));
    for (Integer I = 0; I < Builder->Grid_Custom->Count(); ++I)
        if (Builder->Grid_Custom->Items(I)->Values(0) == "NET 1")
            Builder->Grid_Custom->SetFocusedNode(Builder->Grid_Custom->Items(I));
    // The focused row's name goes in at the caret: InNet( then 'NET 1' then ). The blank in the
    // name calls for the quotes.
    Builder->GridDblClick(*Builder->Grid_Custom);
    EXPECT_EQ(Builder->Memo->Text(), "InNet('NET 1')");
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Grid_Custom), "/QueryMain.htm");

    Builder->Memo->SetText("GND Or InNet");
    // Column 1 is inside GND, which has no topic, so the main page answers; column 10 is inside
    // InNet (columns 7 to 11), which has its own.
    Builder->Memo->SetCaretPos(TCaretPos{0, 1});
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Memo), "/QueryMain.htm");
    Builder->Memo->SetCaretPos(TCaretPos{0, 10});
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Memo), "/PCB_Functions/Membership_Checks/InNet.htm");
}

// Lines is both the starting text and the result: accepting replaces it, cancelling leaves it as
// it was.
TEST_F(QueryBuilderTest, TheQueryEditorServiceRunsTheBuilder) {
    platform::TStringList Lines;
    Lines.Add("IsPad");
    std::vector<std::pair<int, int>> Errors;
    // The answer is queued before the run, because the call returns only when the form has closed.
    platform::TModalScript::Instance().Answer(
        {.Form = "QueryHelper", .Values = {{"Memo", "IsPad And InNet('GND')"}}, .Button = "Button_Ok"});
    EXPECT_EQ(QueryEditorServices().RunQueryBuilder(*Board, Lines, [&](int L, int C) { Errors.emplace_back(L, C); }),
              TQueryDialogAnswer::Accepted);
    // The list's text ends each line with a line break, hence the one after the single line.
    EXPECT_EQ(Lines.Text(), "IsPad And InNet('GND')\r\n");

    // IsVia is entered but cancelled, so Lines must still hold the query accepted before.
    platform::TModalScript::Instance().Answer(
        {.Form = "QueryHelper", .Values = {{"Memo", "IsVia"}}, .Button = "Button_Cancel"});
    EXPECT_EQ(QueryEditorServices().RunQueryBuilder(*Board, Lines, {}), TQueryDialogAnswer::Cancelled);
    EXPECT_EQ(Lines.Text(), "IsPad And InNet('GND')\r\n");
    const auto& Shown = platform::TModalScript::Instance().Shown();
    ASSERT_FALSE(Shown.empty());
    EXPECT_EQ(Shown.back().Caption, "Query Helper");
}

// The rule page's scope memos: the board's call tips, the builder behind "Query Builder ...",
// and quick forms that quote names with inner quotes doubled.
class RuleScopeMemoTest : public test::RuleFrameKindsTest {
protected:
    // Done in the constructor so that both are in place before SetUp runs; the destructor undoes
    // them after TearDown.
    RuleScopeMemoTest() {
        platform::TModalScript::Instance().SetHeadless(true);
        InstallQueryUiUnit();
    }
    ~RuleScopeMemoTest() override {
        ResetQueryUiUnit();
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
    }
};

TEST_F(RuleScopeMemoTest, ScopeMemosHaveCallTipsAndTheBuilder) {
    Net("GND");
    Net("A'B");
    TWholeRule_Frame* P = BuildEditPage(*Rule(0), &Owner, &Owner, false);
    TWholeRule_Frame::TScope& S = P->Scopes[0];
    ASSERT_NE(FindMemoHint(*S.Memo), nullptr);
    S.Memo->SetText("InNet(");
    S.Memo->SetCaretPos(TCaretPos{0, 6});
    // The tip follows from the caret's move alone; the value list below needs the trigger and the
    // timer.
    EXPECT_EQ(S.Memo->CallTipText(), "~Net name~");
    TriggerCallTips(*S.Memo);
    S.Memo->CompletionTimer().Timer();
    ASSERT_TRUE(S.Memo->PopupVisible());
    EXPECT_EQ(S.Memo->PopupItems().IndexOf("GND") >= 0, true);

    // The change handler is called by hand for scope 0, the same scope as S.
    S.Memo->SetText("IsPad");
    P->MemoScopeChange(0);
    ASSERT_TRUE(S.Builder->Enabled());
    platform::TModalScript::Instance().Answer(
        {.Form = "QueryHelper", .Values = {{"Memo", "InNet('GND')"}}, .Button = "Button_Ok"});
    S.Builder->Click();
    EXPECT_EQ(S.Memo->Text(), "InNet('GND')");
    // The scope kind must follow the query the builder returned: InNet('GND') is read back as a
    // net scope.
    EXPECT_EQ(S.Group->ItemIndex(), TWholeRule_Frame::ScopeNet);

    // The inner quote is doubled and the whole name quoted: A'B becomes 'A''B'.
    S.Object1->SetText("A'B");
    P->GroupScopeClick(0);
    EXPECT_EQ(S.Memo->Text(), "InNet('A''B')");
    // A name already in quotes is taken as it stands and not quoted a second time.
    S.Object1->SetText("'GND'");
    P->GroupScopeClick(0);
    EXPECT_EQ(S.Memo->Text(), "InNet('GND')");
}

}  // namespace
