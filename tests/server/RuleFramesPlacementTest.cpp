// The placement frames headless: the rotations with "All Orientations", the permitted sides
// (only the top box stores on leaving), and the empty nets-to-ignore page.
#include "tests/server/RuleFrameFixture.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

using RuleFramesPlacement = RuleFrameFixture;

TEST_F(RuleFramesPlacement, RotationsFrameAllOrientationsDisablesTheAngles) {
    auto* R = Rule<TComponentRotationsRule>(25);
    R->AllowedRotations = RotationAll;
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* All = Find<pf::TCheckBox>(F, "RotationsAllAllowed_CheckBox");
    auto* A0 = Find<pf::TCheckBox>(F, "Rotation0Allowed_CheckBox");
    auto* A90 = Find<pf::TCheckBox>(F, "Rotation90Allowed_CheckBox");
    auto* A270 = Find<pf::TCheckBox>(F, "Rotation270Allowed_CheckBox");
    EXPECT_TRUE(All->Checked());
    EXPECT_FALSE(A90->Enabled());
    // Clearing "All" with no angle ticked ticks 0 degrees.
    All->SetChecked(false);
    EXPECT_TRUE(A90->Enabled());
    EXPECT_TRUE(A0->Checked());
    A270->SetChecked(true);
    A270->OnExit(A270);
    EXPECT_EQ(R->AllowedRotations, Rotation0 | Rotation270);
    A0->SetChecked(false), A270->SetChecked(false);
    A0->OnExit(A0);
    EXPECT_EQ(R->AllowedRotations, 0);
    EXPECT_EQ(R->GetValueColumnText(1), "None Permitted");
    // Loading angles from the bits.
    R->AllowedRotations = Rotation90 | Rotation180;
    dynamic_cast<TDialogFrame*>(F)->LoadFromData();
    EXPECT_FALSE(All->Checked());
    EXPECT_TRUE(A90->Checked());
    EXPECT_FALSE(A0->Checked());
}

TEST_F(RuleFramesPlacement, PermittedLayersStoreWhenTheTopBoxIsLeft) {
    auto* R = Rule<TPermittedLayersRule>(26);
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Top = Find<pf::TCheckBox>(F, "TopLayer_CheckBox");
    auto* Bottom = Find<pf::TCheckBox>(F, "BottomLayer_CheckBox");
    EXPECT_TRUE(Top->Checked() && Bottom->Checked());
    Bottom->SetChecked(false);
    EXPECT_FALSE(Bottom->OnExit);  // the bottom box has no exit event
    EXPECT_TRUE(R->PermittedLayers.Contains(eBottomLayer));
    Top->OnExit(Top);
    EXPECT_FALSE(R->PermittedLayers.Contains(eBottomLayer));
    EXPECT_TRUE(R->PermittedLayers.Contains(eTopLayer));
    EXPECT_EQ(R->GetAttributesText(), "Permitted Layers - Top,");

    auto* Ignore = Rule(27);
    pf::TFrame* Empty = Ignore->CreateEditorFrame(&Owner, true, &Owner);
    ASSERT_TRUE(Empty);
    EXPECT_EQ(Empty->ComponentCount(), 0);
    EXPECT_TRUE(Ignore->ReadEditorFrame(Empty));
    EXPECT_FALSE(R->ReadEditorFrame(Empty));
}

}  // namespace
}  // namespace trazelle::test
