// The frames of the length, matched-lengths, stub length and routing topology rules.
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

namespace pf = platform;

// Each entry gets a rule and frame of its own, so the two entries of kind 3 do not affect each
// other. The predicate runs twice, after the typed text and again after "none", so it must hold
// both times.
TEST_F(RuleFrameKindsTest, LengthFramesLoadAndStoreTheirValues) {
    // Lengths may be typed in other units or with none: the bare "150" is expected to arrive as
    // 150 mils.
    RunEditCases({
        {3, "Edit_MinLength", "0mil", "2000mil",
         Holds<TMaxMinLengthConstraint>([](auto& R) { return R.MinLimit == 2000 * Mil; })},
        // No order between the limits is enforced.
        {3, "Edit_MaxLength", "100000mil", "1mil",
         Holds<TMaxMinLengthConstraint>([](auto& R) { return R.MaxLimit == Mil; })},
        {4, "Edit_MatchedLengthTolerance", "1000mil", "25.4mm",
         Holds<TMatchedNetLengthsConstraint>([](auto& R) { return R.Tolerance == 1000 * Mil; })},
        {4, "Edit_AccordianAmplitude", "200mil", "150",
         Holds<TMatchedNetLengthsConstraint>([](auto& R) { return R.Amplitude == 150 * Mil; })},
        {5, "Edit_StubLength", "1000mil", "300mil",
         Holds<TDaisyChainStubLengthConstraint>([](auto& R) { return R.Limit == 300 * Mil; })},
    });
}

TEST_F(RuleFrameKindsTest, AccordionStylePicturesAndTheGapOfRoundedCorners) {
    auto* R = Rule<TMatchedNetLengthsConstraint>(4);
    // Set before the frame is created, because the frame loads the rule's values then; item 1 is
    // selected below for that reason.
    R->Style = 1;
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Style = Find<pf::TComboBox>(Frame, "ComboBox_AccordianStyle");
    auto* Gap = Find<pf::TEdit>(Frame, "Edit_AccordianGap");
    ASSERT_TRUE(Style && Gap);
    EXPECT_EQ(Style->ItemIndex(), 1);
    // One digit each for the 90, 45 and round pictures, then "g" only if the gap's edit and label
    // are both visible. Style 1 thus gives "010g".
    const auto Shown = [&] {
        std::string S;
        for (const char* Name : {"Image_Accordian90", "Image_Accordian45", "Image_AccordianRound"})
            S += Find<pf::TImage>(Frame, Name)->Visible() ? "1" : "0";
        return S + (Gap->Visible() && Find<pf::TLabel>(Frame, "Label_AccordianGap")->Visible() ? "g" : "-");
    };
    EXPECT_EQ(Shown(), "010g");
    // The pictures follow the selection before the box is left; the rule's style is checked only
    // after OnExit.
    Style->UserSelect(2);
    EXPECT_EQ(Shown(), "001-");
    Style->OnExit(Style);
    EXPECT_EQ(R->Style, 2);
    EXPECT_EQ(R->Gap, 20 * Mil);  // hidden, and kept
    Style->UserSelect(0);
    EXPECT_EQ(Shown(), "100g");
}

TEST_F(RuleFrameKindsTest, TopologyFrameShowsThePictureOfTheChosenTopology) {
    auto* R = Rule<TRoutingTopologyRule>(7);
    R->Topology = 4;
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Box = Find<pf::TComboBox>(Frame, "ComboBox_Topology");
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->Text(), "Daisy-MidDriven");
    const auto Visible = [&] {
        std::string S;
        for (int I = 0; I < RoutingTopologyCount; ++I)
            S += Find<pf::TImage>(Frame, "Image_Topology" + std::to_string(I))->Visible() ? "1" : "0";
        return S;
    };
    EXPECT_EQ(Visible(), "0000100");
    // The last index, so the final digit is the one set.
    Box->UserSelect(6);
    EXPECT_EQ(Visible(), "0000001");
    Box->OnExit(Box);
    EXPECT_EQ(R->Topology, 6);
}

}  // namespace
}  // namespace trazelle::test
