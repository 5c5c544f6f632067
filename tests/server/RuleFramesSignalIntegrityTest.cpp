// The signal-integrity frames headless: values in engineering notation with their suffixes,
// the stimulus lists, the impedance window kept in order, and one frame class per kind.
#include "tests/server/RuleFrameFixture.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

using RuleFramesSignalIntegrity = RuleFrameFixture;

TEST_F(RuleFramesSignalIntegrity, EveryKindHasItsFrameWithItsValueEdit) {
    struct TCase {
        Integer Kind;
        const char* Edit;
        const char* Shown;
    } Cases[] = {
        {29, "Edit_MaxOvershoot_Falling", " 1.000"},
        {30, "Edit_Max_Overshoot_Rising", " 1.000"},
        {31, "Edit_Max_Undershoot_Falling", " 1.000"},
        {32, "Edit_Max_Undershoot_Rising", " 1.000"},
        {34, "SignalTopValue_Edit", " 5.000"},
        {35, "SignalBaseValue_Edit", " 0.000"},
        {36, "MaximumFlightTime_RisingEdge_Edit", " 1.000n"},
        {37, "MaximumFlightTime_FallingEdge_Edit", " 1.000n"},
        {39, "Edit_MaxSlope_Rising", " 1.000n"},
        {40, "Edit_MaxSlope_Falling", " 1.000n"},
        {41, "Edit_SupplyVoltage", " 0.000"},
    };
    pf::TFrame* Previous = nullptr;
    for (const TCase& C : Cases) {
        TRule* R = Rule(C.Kind);
        pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
        ASSERT_TRUE(F) << C.Kind;
        auto* E = Find<pf::TEdit>(F, C.Edit);
        ASSERT_TRUE(E);
        EXPECT_EQ(E->Text(), C.Shown) << C.Kind;
        E->SetText("2.5m");
        E->OnExit(E);
        EXPECT_EQ(R->GetValueColumnText(1), " 2.500m") << C.Kind;
        // A frame of another kind is never read into this rule.
        if (Previous) {
            EXPECT_FALSE(R->ReadEditorFrame(Previous)) << C.Kind;
        }
        Previous = F;
        EXPECT_EQ(F->FindComponent<pf::TImage>("Image_Signal") != nullptr, C.Kind != 41) << C.Kind;
    }
}

TEST_F(RuleFramesSignalIntegrity, StimulusFrameLoadsListsAndTimes) {
    auto* R = Rule<TSignalStimulus>(28);
    pf::TFrame* F = R->CreateEditorFrame(&Owner, false, &Owner);
    auto* Kind = Find<pf::TComboBox>(F, "ComboBox_StimulusKind");
    auto* Level = Find<pf::TComboBox>(F, "ComboBox_StartLevel");
    auto* Stop = Find<pf::TEdit>(F, "Edit_StopTime");
    EXPECT_EQ(Kind->ItemIndex(), skSinglePulse);
    EXPECT_EQ(Level->ItemIndex(), 0);
    EXPECT_EQ(Stop->Text(), " 60.00n");
    Kind->UserSelect(skPeriodicPulse);
    Level->UserSelect(1);
    Find<pf::TEdit>(F, "Edit_PeriodTime")->SetText("1u");
    ASSERT_TRUE(R->ReadEditorFrame(F));
    EXPECT_EQ(R->StimulusKind, skPeriodicPulse);
    EXPECT_EQ(R->StartLevel, 1);
    EXPECT_DOUBLE_EQ(R->PeriodTime, 1e-6);
    EXPECT_DOUBLE_EQ(R->StopTime, 6e-8);
}

TEST_F(RuleFramesSignalIntegrity, ImpedanceEditsStayInOrderAndRefuseTheMinusSign) {
    auto* R = Rule<TRuleMaxMinImpedance>(33);
    pf::TFrame* F = R->CreateEditorFrame(&Owner, true, &Owner);
    auto* Min = Find<pf::TEdit>(F, "MinimumImpedance_Edit");
    auto* Max = Find<pf::TEdit>(F, "MaximumImpedance_Edit");
    EXPECT_EQ(Max->Text(), " 10.00");
    char Key = '-';
    Min->OnKeyPress(Min, Key);
    EXPECT_EQ(Key, 0);
    Key = '5';
    Min->OnKeyPress(Min, Key);
    EXPECT_EQ(Key, '5');
    // A minimum of 20 above the maximum of 10 takes the maximum when the minimum is left.
    Min->SetText("20");
    Min->OnExit(Min);
    EXPECT_EQ(Min->Text(), " 10.00");
    EXPECT_DOUBLE_EQ(R->Minimum, 10);
    // A maximum below the minimum takes the minimum; suffixes are read as such.
    Max->SetText("2");
    Max->OnExit(Max);
    EXPECT_EQ(Max->Text(), " 10.00");
    Max->SetText("1.5k");
    Max->OnExit(Max);
    EXPECT_EQ(Max->Text(), " 1.500k");
    EXPECT_DOUBLE_EQ(R->Maximum, 1500);
}

}  // namespace
}  // namespace trazelle::test
