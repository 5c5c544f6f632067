// The rule priorities dialog: moving rows by the buttons and by dropping, the button states,
// the order written back into the board when the kind changes and when the dialog closes.
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "server/ruledialogs/RuleGrid.h"
#include "server/ruledialogs/RulePriorities.h"
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

class RuleDialogPrioritiesTest : public RuleFrameKindsTest {
protected:
    std::vector<TRule*> Rules(Integer Kind, std::initializer_list<const char*> Names) {
        std::vector<TRule*> Made;
        for (const char* N : Names) {
            Made.push_back(Rule(Kind));
            Made.back()->SetName(N);
        }
        return Made;
    }
    std::string Order(Integer Kind) {
        std::string Names;
        TContainer* List = Board->GetRuleList(Kind);
        for (Integer I = 0; I < List->Count(); ++I)
            Names += static_cast<TRule*>(static_cast<TPrimitive*>(List->GetItem(I)))->GetName();
        return Names;
    }
};

TEST_F(RuleDialogPrioritiesTest, ButtonsAndDropsReorderAndTheBoardTakesTheOrderOnClose) {
    Rules(0, {"A", "B", "C"});
    TPriorityEditor_Form F(nullptr, *Board);
    F.ChooseKind(0);
    EXPECT_FALSE(F.Button_MoveUp->Enabled());
    EXPECT_TRUE(F.Button_MoveDown->Enabled());
    F.dxTreeList_Rules->SetScriptValue("A");
    F.Button_MoveDown->Click();
    EXPECT_EQ(F.dxTreeList_Rules->FocusedNode()->Values(0), "2");  // the moved row renumbered
    EXPECT_EQ(Order(0), "ABC") << "the board changes only when the order is written";
    F.CommitOrder();
    EXPECT_EQ(Order(0), "BAC");
    // A drop on itself changes nothing; the first dropped on the last becomes the last.
    F.DropRow(F.dxTreeList_Rules->Items(0), F.dxTreeList_Rules->Items(0));
    F.DropRow(F.dxTreeList_Rules->Items(0), F.dxTreeList_Rules->Items(2));
    F.DropRow(F.dxTreeList_Rules->Items(2), F.dxTreeList_Rules->Items(0));  // upwards: in front
    F.CommitOrder();
    EXPECT_EQ(Order(0), "BAC");
    F.DropRow(F.dxTreeList_Rules->Items(0), F.dxTreeList_Rules->Items(2));
    F.dxTreeList_Rules->SetScriptValue("B");
    EXPECT_TRUE(F.Button_MoveUp->Enabled());
    EXPECT_FALSE(F.Button_MoveDown->Enabled());
    // Choosing another kind writes this kind's order first.
    F.Combo_RuleKind->SetScriptValue("Width");
    EXPECT_EQ(Order(0), "ACB");
    EXPECT_EQ(F.Kind(), 2);
}

TEST_F(RuleDialogPrioritiesTest, AKindWithoutRulesOrWithOneLeavesBothButtonsOff) {
    Rules(2, {"Only"});
    for (const char* Kind : {"Layer Stack", "Clearance", "Width"}) {
        TPriorityEditor_Form F(nullptr, *Board);
        F.Combo_RuleKind->SetScriptValue(Kind);
        EXPECT_EQ(F.dxTreeList_Rules->Count(), std::string(Kind) == "Width" ? 1 : 0) << Kind;
        EXPECT_FALSE(F.Button_MoveUp->Enabled()) << Kind;
        EXPECT_FALSE(F.Button_MoveDown->Enabled()) << Kind;
    }
}

TEST_F(RuleDialogPrioritiesTest, TheDialogWritesTheOrderWhateverItsResult) {
    Rules(0, {"A", "B"});
    platform::TModalScript::Instance().Answer(
        {.Form = "Edit Rule Priorities",
         .Values = {{"dxTreeList_Rules", "B"}},
         .Action = [](platform::TCustomForm& Form) { dynamic_cast<TPriorityEditor_Form&>(Form).MoveUp(); },
         .Result = platform::mrCancel});
    RunRulePrioritiesDialog(*Board, 0);
    EXPECT_EQ(Order(0), "BA");
}

}  // namespace
}  // namespace trazelle::test
