// The test-point frames headless: the style list in the rule's order with the side boxes
// following their groups, moving and toggling styles, and storing sizes, sides and order.
#include "platform/core/Messages.h"
#include "platform/gui/Menus.h"
#include "tests/server/RuleFrameFixture.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

using RuleFramesTestPoint = RuleFrameFixture;

TEST_F(RuleFramesTestPoint, StyleListFollowsTheOrderAndTheSideBoxesTheirGroups) {
    auto* R = Rule<TTestPointStyleRule>(43);
    R->SetStylePosition(5, 0), R->SetStylePosition(0, 5);  // "Use Existing SMD Top Pad" first
    R->SetStyleAllowed(8, false);  // Top group half allowed
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    ASSERT_TRUE(F);
    auto* List = Find<pf::TCheckListBox>(F, "TestPointStyles_CheckListBox");
    auto* Top = Find<pf::TCheckBox>(F, "CheckBox_AllowTop");
    auto* Bottom = Find<pf::TCheckBox>(F, "CheckBox_AllowBottom");
    ASSERT_EQ(List->Count(), 10);
    EXPECT_EQ(List->Items().Strings(0), "Use Existing SMD Top Pad");
    EXPECT_EQ(List->Items().Strings(5), "Use Existing SMD Bottom Pad");
    EXPECT_FALSE(List->Checked(8));
    EXPECT_EQ(Top->State(), pf::TCheckBoxState::cbGrayed);
    EXPECT_EQ(Bottom->State(), pf::TCheckBoxState::cbChecked);
    EXPECT_EQ(Find<pf::TEdit>(F, "Edit_TPMinSize")->Text(), "40mil");
    EXPECT_EQ(Find<pf::TEdit>(F, "Edit_TPPreferedHoleSize")->Text(), "32mil");

    // Clearing a side box clears its group's styles; ticking the last style of a group ticks
    // its box.
    Bottom->SetChecked(false);
    EXPECT_FALSE(List->Checked(5));  // style 0
    EXPECT_FALSE(List->Checked(3));  // style 3
    List->UserToggle(8);
    EXPECT_EQ(Top->State(), pf::TCheckBoxState::cbChecked);
    // A click that leaves a side box grey clears its group and the box.
    Top->SetState(pf::TCheckBoxState::cbGrayed);
    EXPECT_FALSE(List->Checked(0));
    EXPECT_EQ(Top->State(), pf::TCheckBoxState::cbUnchecked);

    // Shift+Down moves the selected style one down and consumes the key; nothing at the end.
    List->SetItemIndex(0);
    std::uint16_t Key = pf::VK_DOWN;
    List->OnKeyDown(List, Key, pf::ssShift);
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(List->Items().Strings(1), "Use Existing SMD Top Pad");
    EXPECT_EQ(List->ItemIndex(), 1);
    Key = pf::VK_DOWN;
    List->OnKeyDown(List, Key, 0);  // without Shift: the list's own
    EXPECT_EQ(Key, pf::VK_DOWN);
    List->SetItemIndex(9);
    auto* Menu = Find<pf::TPopupMenu>(F, "TPStyleListBox_PopupMenu");
    Menu->Items()->Items(1)->Click();  // Down at the end
    EXPECT_EQ(List->ItemIndex(), 9);
    Menu->Items()->Items(3)->Click();  // Toggle
    EXPECT_FALSE(List->Checked(9));

    // Leaving the list stores: the sides of the ticked boxes, each style's tick and position.
    Find<pf::TEdit>(F, "Edit_TPGridSize")->SetText("0.5mm");
    List->OnExit(List);
    EXPECT_EQ(R->Grid, 196850);
    EXPECT_EQ(R->GetStylePosition(5), 1);
    EXPECT_EQ(R->GetStylePosition(1), 0);
    EXPECT_FALSE(R->IsStyleAllowed(0));
    EXPECT_FALSE(R->IsStyleAllowed(5));
    EXPECT_FALSE(R->IsStyleAllowed(9));  // the last item, toggled off
    EXPECT_TRUE(R->IsStyleAllowed(6));
    EXPECT_EQ(R->Sides, tpSideThruHoleBottom);  // Thru-Hole Top lost style 9
}

TEST_F(RuleFramesTestPoint, UsageFrameLoadsAndStoresOneToOne) {
    auto* R = Rule<TTestPointUsage>(44);
    R->Valid = tvDontCare;
    pf::TFrame* F = R->CreateEditorFrame(&Owner, false, &Owner);
    auto* Valid = Find<pf::TRadioGroup>(F, "TPValidRadioGroup");
    auto* Multiple = Find<pf::TCheckBox>(F, "CheckBox_AllowMultiple");
    EXPECT_EQ(Valid->ItemIndex(), tvDontCare);
    EXPECT_FALSE(Multiple->Checked());
    Valid->SetItemIndex(tvInvalid);
    Multiple->SetChecked(true);
    ASSERT_TRUE(R->ReadEditorFrame(F));
    EXPECT_EQ(R->Valid, tvInvalid);
    EXPECT_EQ(R->AllowMultiple, 1);
}

}  // namespace
}  // namespace trazelle::test
