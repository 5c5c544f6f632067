// The query builder dialog over the plain expression engine: its categories and help topics,
// the item grid and its mask, insertion, the operator buttons, the syntax check and the keys
// that close it.
#include "server/queryui/ExpressionBuilder.h"

#include "ServerFakes.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/gui/Modal.h"
#include "query/ExpressionEngine.h"
#include "server/RT_ClientServerInterface.h"
#include "server/queryui/MemoHints.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace trazelle;
using platform::TCaretPos;

namespace {

// Every test gets the dialog already shown over the single line "SIN(1) > 0". The engine is a
// member declared before the builder that is given its address, so it is destroyed after the
// builder.
class ExpressionBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetMessageService();
        // Headless mode goes on before the dialog is created. The script object is shared by the
        // whole process, so TearDown turns the mode off again for the tests that follow.
        platform::TModalScript::Instance().SetHeadless(true);
        platform::TStringList Lines;
        Lines.Add("SIN(1) > 0");
        Builder.reset(platform::TComponent::Create<TExpressionBuilder>(nullptr, Lines, &Engine));
        // No modal loop runs here, so the show handler is called by hand.
        Builder->FormShow();
    }
    void TearDown() override {
        Builder.reset();
        platform::TModalScript::Instance().Reset();
        platform::TModalScript::Instance().SetHeadless(false);
        platform::ResetMessageService();
    }
    // The row of a text in the category tree (groups and their categories), nil for none.
    platform::TTreeListNode* CategoryRow(const std::string& Text) {
        // Whole texts are compared, so "System" finds the category and not its group "System
        // Functions".
        for (platform::TTreeListNode* N : Builder->Grid_Categories->VisibleNodes())
            if (N->Values(0) == Text) return N;
        return nullptr;
    }
    void ChooseCategory(const std::string& Name) {
        platform::TTreeListNode* Row = CategoryRow(Name);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the category chosen before.
        ASSERT_NE(Row, nullptr) << Name;
        Builder->Grid_Categories->SetFocusedNode(Row);  // the node change chooses it
    }
    std::vector<std::string> ItemNames() {
        std::vector<std::string> Names;
        for (Integer I = 0; I < Builder->Grid_Custom->Count(); ++I)
            Names.push_back(Builder->Grid_Custom->Items(I)->Values(0));
        return Names;
    }
    // The pointer still belongs to the builder's list. It can be compared for identity, but must
    // not be kept after the builder is reset.
    const TExpressionCategory* Category(const std::string& Name) {
        for (const auto& C : Builder->Categories())
            if (C->Name == Name) return C.get();
        return nullptr;
    }

    TExpressionEngine Engine;
    std::unique_ptr<TExpressionBuilder> Builder;
};

TEST_F(ExpressionBuilderTest, CategoriesUnderTheirGroupsAndTheirHelpTopics) {
    platform::TTreeListNode* System = CategoryRow("System Functions");
    ASSERT_NE(System, nullptr);
    EXPECT_EQ(System->Level(), 0) << "a group is a top-level row";
    std::vector<std::string> Under;
    for (Integer I = 0; I < System->Count(); ++I) Under.push_back(System->Items(I)->Values(0));
    // The whole list is compared, so an extra category or another order fails as well.
    EXPECT_EQ(Under, (std::vector<std::string>{"Aggregate", "Arithmetic", "Exponential/Logarithmic", "System",
                                               "Trigonometry"}));
    EXPECT_EQ(CategoryRow("_Trigonometry"), nullptr);

    // A topic is built from group, category and item. Spaces become underscores and the slash in
    // "Exponential/Logarithmic" becomes "_and_"; without a category the item stands directly under
    // the root.
    EXPECT_EQ(GetHelpTopic(Category("Trigonometry"), "SIN"), "/System_Functions/Trigonometry/SIN.htm");
    EXPECT_EQ(GetHelpTopic(Category("Exponential/Logarithmic"), "EXP"),
              "/System_Functions/Exponential_and_Logarithmic/EXP.htm");
    EXPECT_EQ(GetHelpTopic(nullptr, "In Net"), "/In_Net.htm");

    // F1: the word at the memo's caret, the focused item, or the main topic.
    Builder->Memo->SetCaretPos(TCaretPos{0, 2});
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Memo), "/System_Functions/Trigonometry/SIN.htm");
    Builder->Memo->SetCaretPos(TCaretPos{0, 9});
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Memo), "/QueryMain.htm");
    // Choosing the category fills the item grid, so this has to come before an item is focused.
    ChooseCategory("System");
    Builder->Grid_Custom->SetFocusedNode(Builder->Grid_Custom->Items(0));
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Grid_Custom),
              "/System_Functions/System/" + Builder->Grid_Custom->Items(0)->Values(0) + ".htm");
    EXPECT_EQ(Builder->HelpTopicFor(Builder->Edit_Mask), "/QueryMain.htm");

    // The topic goes to the host's help with the query help file.
    auto Client = platform::MakeInterfaced<fakes::TStatusBarClient>();
    SetClientInterface(Client.Get());
    Builder->ShowHelp(Builder->Grid_Custom);
    // The client is taken out before the ASSERT below, which returns at once on failure and would
    // otherwise leave the interface pointing at an object that dies with this test.
    SetClientInterface(nullptr);
    ASSERT_EQ(Client->GUI->Log.size(), 1u);
    EXPECT_EQ(Client->GUI->Log[0].substr(0, 5), "Help:");
    EXPECT_NE(Client->GUI->Log[0].find("Help\\QueryRef.chm /System_Functions/System/"), std::string::npos);
}

TEST_F(ExpressionBuilderTest, TheMaskFiltersByNameOrDescription) {
    ChooseCategory("System");
    EXPECT_EQ(Builder->GetMask(), "*");
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Copy", "Length", "Pos", "Pred", "Random", "Succ"}));
    // A mask without a star gets one at its end, and case is ignored: "po" becomes "po*" and finds
    // "Pos".
    Builder->Edit_Mask->SetText("po");
    EXPECT_EQ(Builder->GetMask(), "po*");
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Pos"}));
    Builder->Edit_Mask->SetText("Returns l");  // a description
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Length"}));
    // One character, then an r: of the six names "Pred" alone fits.
    Builder->Edit_Mask->SetText("?r*");
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Pred"}));

    // A group row changes nothing.
    Builder->Grid_Categories->SetFocusedNode(CategoryRow("System Functions"));
    Builder->GridDblClick(*Builder->Grid_Categories);
    // Pointers are compared, so this must be the very same category object, not one of equal name.
    EXPECT_EQ(Builder->CurrentCategory(), Category("System"));
    EXPECT_TRUE(Builder->ItemChosen());
}

TEST_F(ExpressionBuilderTest, InsertingFunctionsAndOperators) {
    Builder->Memo->SetText("");
    ChooseCategory("System");
    Builder->Grid_Custom->SetFocusedNode(Builder->Grid_Custom->Items(0));  // Copy
    Builder->GridDblClick(*Builder->Grid_Custom);
    EXPECT_EQ(Builder->Memo->Text(), "Copy( , ,)");
    // Column 5 is just behind "Copy(", where the first argument is to be typed.
    EXPECT_EQ(Builder->Memo->CaretPos(), (TCaretPos{0, 5}));

    // An item with nothing but a name gives that name without brackets.
    TExpressionItem Bare{"IsPad", "", nullptr, 0};
    EXPECT_EQ(TExpressionBuilder::GetInsertText(Bare), "IsPad");
    Builder->Memo->SetText("");
    Builder->InsertAtCaret("IsPad");
    // With no bracket to stop at, the caret goes behind the five letters of "IsPad".
    EXPECT_EQ(Builder->Memo->CaretPos(), (TCaretPos{0, 5}));
    // The clicks build on one another: each piece goes in at the caret the last one left, so the
    // final text shows them in click order. Number 19 adds nothing and leaves the caret alone, so
    // the "<>" of 12 still lands at the end.
    Builder->Button_AddStructureClick(14);
    Builder->Button_AddStructureClick(17);
    Builder->Button_AddStructureClick(18);
    Builder->Button_AddStructureClick(19);  // no such button
    Builder->Button_AddStructureClick(12);
    EXPECT_EQ(Builder->Memo->Text(), "IsPad And Like'*' <> ");
}

TEST_F(ExpressionBuilderTest, SyntaxCheckTellsAndPlacesTheCaret) {
    Builder->Memo->SetText("SIN(1) > 0 And\r\n(1 +");
    Builder->Button_CheckSyntaxClick();
    std::vector<platform::TTranscriptEntry> Boxes = platform::MessageTranscript();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Vexlor Error");
    // The engine's wording is left open; the box just has to say something.
    EXPECT_FALSE(Boxes[0].Text.empty());
    EXPECT_EQ(Builder->Memo->CaretPos().Line, 1);

    Builder->Memo->SetText("SIN(1) > 0");
    Builder->Button_CheckSyntaxClick();
    // The transcript is read into a copy and keeps growing, so it is fetched again and the new box
    // is the second.
    Boxes = platform::MessageTranscript();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Caption, "Vexlor Information");
    EXPECT_EQ(Boxes[1].Text, "Expression is OK!");
}

TEST_F(ExpressionBuilderTest, EnterAndEscInTheMemoCloseTheDialog) {
    std::uint16_t Key = platform::VK_RETURN;
    Builder->Memo->KeyDown(Key, platform::ssShift);
    EXPECT_EQ(Builder->ModalResult(), platform::mrNone);
    // Key is a variable passed to the handler and is set anew before each press, so a change made
    // to it by one press cannot reach the next.
    Key = platform::VK_RETURN;
    Builder->Memo->KeyDown(Key, 0);
    EXPECT_EQ(Builder->ModalResult(), platform::mrOk);
    // The result stays until it is set back. Without this the check after Esc would start from
    // mrOk and not from an open dialog.
    Builder->SetModalResult(platform::mrNone);
    Key = platform::VK_ESCAPE;
    Builder->Memo->KeyDown(Key, 0);
    EXPECT_EQ(Builder->ModalResult(), platform::mrCancel);

    // While a list is open, Enter chooses from it instead.
    Builder->SetModalResult(platform::mrNone);
    Builder->Memo->SetText("SI");
    Builder->Memo->SetCaretPos(TCaretPos{0, 2});
    TriggerCallTips(*Builder->Memo);
    // The timer is fired by hand, so the list opens without waiting for real time.
    Builder->Memo->CompletionTimer().Timer();
    // Enter closes the dialog when no list is open, so the checks below mean something only if the
    // popup is really there.
    ASSERT_TRUE(Builder->Memo->PopupVisible());
    Key = platform::VK_RETURN;
    Builder->Memo->KeyDown(Key, 0);
    EXPECT_EQ(Builder->ModalResult(), platform::mrNone);
    EXPECT_EQ(Builder->Memo->Text().substr(0, 2), "SI");
}

}  // namespace
