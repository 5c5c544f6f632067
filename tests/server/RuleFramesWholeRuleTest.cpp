// The page a rule is edited on and the single-rule dialog: the second scope only for pair
// kinds, the classification of scope texts into the quick choices and back, and storing the
// page into the rule on OK only.
#include "model/primitives/Trackobj.h"
#include "platform/gui/Modal.h"
#include "server/ruleframes/WholeRuleFrame.h"
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

namespace pf = platform;

class WholeRuleTest : public RuleFrameKindsTest {
protected:
    TWholeRule_Frame* Page(TRule& R) {
        Owner = std::make_unique<pf::TForm>(nullptr);
        return BuildEditPage(R, Owner.get(), Owner.get(), false);
    }
    std::unique_ptr<pf::TForm> Owner;
};

TEST_F(WholeRuleTest, ScopeTextsClassifyIntoTheQuickChoices) {
    Net("GND");
    TRule* R = Rule(0);
    TWholeRule_Frame* P = Page(*R);
    TWholeRule_Frame::TScope& S = P->Scopes[0];
    struct TCase {
        const char* Text;
        Integer Choice;
        const char *Object1, *Object2;
    } Cases[] = {
        {"  all ", TWholeRule_Frame::ScopeAll, "", ""},
        {"InNet('GND')", TWholeRule_Frame::ScopeNet, "GND", ""},
        {"InNetClass('Power')", TWholeRule_Frame::ScopeNetClass, "Power", ""},
        {"OnLayer('TopLayer')", TWholeRule_Frame::ScopeLayer, "TopLayer", ""},
        {"OnLayer('TopLayer') And InNet('GND')", TWholeRule_Frame::ScopeNetAndLayer, "GND", "TOPLAYER"},
        {"IsPad and InNet('GND')", TWholeRule_Frame::ScopeQuery, "", ""},
    };
    for (const TCase& C : Cases) {
        S.Memo->SetText(C.Text);
        P->MemoScopeChange(0);
        EXPECT_EQ(S.Group->ItemIndex(), C.Choice) << C.Text;
        if (*C.Object1) {
            EXPECT_EQ(S.Object1->Text(), C.Object1) << C.Text;
        }
        if (*C.Object2) {
            EXPECT_EQ(S.Object2->Text(), C.Object2) << C.Text;
        }
        EXPECT_EQ(S.Builder->Enabled(), C.Choice == TWholeRule_Frame::ScopeQuery) << C.Text;
    }
    // Typing in the memo (between entering and leaving it) reclassifies; a choice rewrites.
    S.Memo->OnEnter(S.Memo);
    S.Memo->SetText("All");
    EXPECT_EQ(S.Group->ItemIndex(), TWholeRule_Frame::ScopeAll);
    S.Memo->OnExit(S.Memo);
    S.Object1->SetText("");
    S.Group->SetItemIndex(TWholeRule_Frame::ScopeNet);  // a click on "Net" with an empty net
    EXPECT_EQ(S.Memo->Text(), "InNet()");
    S.Object1->SetText("GND");
    S.Group->SetItemIndex(TWholeRule_Frame::ScopeNetAndLayer);
    S.Object2->SetText("TopLayer");
    P->GroupScopeClick(0);
    EXPECT_EQ(S.Memo->Text(), "InNet('GND') And OnLayer('TopLayer')");
}

TEST_F(WholeRuleTest, OnlyPairKindsShowTheSecondScope) {
    TWholeRule_Frame* Pair = Page(*Rule(0));
    EXPECT_TRUE(Pair->Scopes[1].Panel->Visible());
    // The kind's frame sits in the constraints box under the name the page reads it back by.
    ASSERT_EQ(Pair->Panel_Attributes->ControlCount(), 1);
    EXPECT_EQ(Pair->Panel_Attributes->Controls(0)->Name(), "RuleData_Frame");
    TWholeRule_Frame* Single = Page(*Rule(3));
    EXPECT_FALSE(Single->Scopes[1].Panel->Visible());
    EXPECT_EQ(Single->Panel_Constraints->Top(), Single->Scopes[1].Panel->Top());
}

TEST_F(WholeRuleTest, TheDialogStoresThePageOnOkOnly) {
    auto* R = Rule<TMaxMinLengthConstraint>(3, "InNet('A')");
    R->SetName("Long");
    const auto Edit = [&](const char* Button) {
        pf::TModalScript::Instance().Answer({.Form = "NewEditSingleRule",
                                             .Values = {{"Edit_Name", "Longer"}, {"Edit_MaxLength", "500mil"}},
                                             .Action = {},
                                             .Button = Button});
        return R->EditProperties(nullptr);
    };
    EXPECT_EQ(Edit("Button_Cancel"), 7);
    EXPECT_EQ(R->GetName(), "Long");
    EXPECT_EQ(R->MaxLimit, 100000 * Mil);
    EXPECT_EQ(Edit("Button_OK"), 1);
    EXPECT_EQ(R->GetName(), "Longer");
    EXPECT_EQ(R->MaxLimit, 500 * Mil);
    EXPECT_EQ(R->GetScope1Expression(), "InNet('A')");

    TNewEditSingleRule Room(nullptr, nullptr, Board.get(), Rule(22));
    Room.Prepare();
    EXPECT_EQ(Room.Caption(), "Edit Room Definition");
    TNewEditSingleRule Gap(nullptr, nullptr, Board.get(), Rule(0));
    Gap.Prepare();
    EXPECT_EQ(Gap.Caption(), "Edit PCB Rule - Clearance Rule");
}

}  // namespace
}  // namespace trazelle::test
