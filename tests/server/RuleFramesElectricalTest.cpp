// The short-circuit and broken-net frames, and a frame for every rule kind that has a class.
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

namespace pf = platform;

class RuleFramesElectricalTest : public RuleFrameFixture {};

TEST_F(RuleFramesElectricalTest, TheShortCircuitFrameTicksAndStoresAllowed) {
    auto* Short = Rule<TShortCircuitConstraint>(15);
    {
        pf::TForm Owner(nullptr);
        pf::TFrame* Frame = Short->CreateEditorFrame(&Owner, true, &Owner);
        ASSERT_NE(Frame, nullptr);
        EXPECT_NE(Find<pf::TImage>(Frame, "Image1"), nullptr);
        auto* Allow = Find<pf::TCheckBox>(Frame, "CheckBox_AllowShortCircuit");
        ASSERT_NE(Allow, nullptr);
        EXPECT_EQ(Allow->Caption(), "Allow Short Circuit");
        EXPECT_FALSE(Allow->Checked());
        Allow->SetChecked(true);
        Allow->OnExit(Allow);
        EXPECT_EQ(Short->Allowed, 1);
        Allow->SetChecked(false);  // stored again when the frame goes
    }
    EXPECT_EQ(Short->Allowed, 0);

    // Without live update the frame stores only when the page is read, and only into its kind.
    Short->Allowed = 1;
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = Short->CreateEditorFrame(&Owner, false, &Owner);
    auto* Allow = Find<pf::TCheckBox>(Frame, "CheckBox_AllowShortCircuit");
    EXPECT_TRUE(Allow->Checked());
    Allow->SetChecked(false);
    auto* Broken = Rule<TBrokenNetRule>(16);
    EXPECT_FALSE(Broken->ReadEditorFrame(Frame));
    EXPECT_EQ(Short->Allowed, 1);
    EXPECT_TRUE(Short->ReadEditorFrame(Frame));
    EXPECT_EQ(Short->Allowed, 0);
}

TEST_F(RuleFramesElectricalTest, EveryRuleKindWithAClassHasItsFrame) {
    for (Integer Kind = 0; Kind < RuleKindCount; ++Kind) {
        if (Kind == 38) continue;  // the layer-stack kind has no rule class
        SCOPED_TRACE(Kind);
        pf::TForm Owner(nullptr);  // two frames of one kind share their names
        TRule* R = Rule(Kind);
        ASSERT_NE(R, nullptr);
        pf::TFrame* Frame = R->CreateEditorFrame(&Owner, false, &Owner);
        ASSERT_NE(Frame, nullptr);
        EXPECT_TRUE(R->ReadEditorFrame(Frame));
        if (Kind == 16) EXPECT_NE(Find<pf::TImage>(Frame, "Image1"), nullptr);
    }
}

}  // namespace
}  // namespace trazelle::test
