// The frames of the width, hole-size and pad and via rules: load, store (live and read), the
// clamps of their edits, the hole measure's two pairs of edits and the via count's refusal.
#include "platform/core/MessageBox.h"
#include "platform/gui/Forms.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

class RuleFramesSizeTest : public RuleCheckTest {
protected:
    RuleFramesSizeTest() { InstallRuleFrames(); }
    ~RuleFramesSizeTest() override { RemoveRuleFrames(); }
    template <class T = pf::TEdit>
    T* Control(const std::string& Name) {
        T* C = Frame->FindComponent<T>(Name);
        EXPECT_NE(C, nullptr) << Name;
        return C;
    }
    // One frame at a time, as the rule page shows it; the one before goes (storing once more).
    void Open(TRule& R, bool Live) {
        delete Frame;
        Frame = R.CreateEditorFrame(&Owner, Live, &Owner);
        ASSERT_NE(Frame, nullptr);
    }
    // Types a text into an edit and leaves it.
    void Type(const std::string& Name, const std::string& Text) {
        pf::TEdit* E = Control(Name);
        E->SetText(Text);
        E->OnExit(E);
    }
    pf::TForm Owner{nullptr};
    pf::TFrame* Frame = nullptr;
};

TEST_F(RuleFramesSizeTest, WidthFrameKeepsThePreferredWidthBetweenTheLimits) {
    auto* R = Rule<TMaxMinWidthConstraint>(2);
    Open(*R, false);
    EXPECT_EQ(Control("Edit_PreferedWidth")->Text(), "10mil");
    // Stored without the clamps (ReadEditorFrame): the preferred width gives way, min wins.
    struct TCase {
        const char *Min, *Max, *Pref;
        Coord Want;
    } Cases[] = {{"5mil", "15mil", "20mil", 15 * Mil},
                 {"25mil", "15mil", "20mil", 25 * Mil},
                 {"5mil", "15mil", "2mil", 5 * Mil}};
    for (const TCase& C : Cases) {
        Control("Edit_MinWidth")->SetText(C.Min);
        Control("Edit_MaxWidth")->SetText(C.Max);
        Control("Edit_PreferedWidth")->SetText(C.Pref);
        EXPECT_TRUE(R->ReadEditorFrame(Frame));
        EXPECT_EQ(R->PreferedWidth, C.Want) << C.Min << " " << C.Max << " " << C.Pref;
    }
    // Live: leaving an edit clamps it within the others first, then stores.
    auto* L = Rule<TMaxMinWidthConstraint>(2);
    Open(*L, true);
    Type("Edit_MinWidth", "30mil");
    EXPECT_EQ(Control("Edit_MinWidth")->Text(), "10mil");
    Type("Edit_MaxWidth", "0.5mm");
    EXPECT_EQ(L->MaxLimit, 196850);
    EXPECT_EQ(L->MinLimit, 10 * Mil);
}

TEST_F(RuleFramesSizeTest, HoleSizeFrameShowsOnePairOfEditsAndOrdersEach) {
    auto* R = Rule<TMaxMinHoleSizeConstraint>(42);
    Open(*R, true);
    auto* Method = Control<pf::TComboBox>("AbsoluteHoleSizeComboBox");
    EXPECT_EQ(Method->ItemIndex(), 0);
    EXPECT_TRUE(Control("Edit_MinHoleSize")->Visible());
    EXPECT_FALSE(Control("Edit_MinHoleSizePercent")->Visible());
    EXPECT_EQ(Control("Edit_MaxHoleSizePercent")->Text(), "80%");
    Type("Edit_MaxHoleSize", "0.5mil");  // below the minimum: raised to it
    EXPECT_EQ(Control("Edit_MaxHoleSize")->Text(), "1mil");
    EXPECT_EQ(R->MaxLimit, 10000);

    Method->UserSelect(1);
    EXPECT_TRUE(Control("Edit_MinHoleSizePercent")->Visible());
    EXPECT_FALSE(Control("Edit_MaxHoleSize")->Visible());
    Type("Edit_MinHoleSizePercent", "12.5%");
    EXPECT_EQ(R->AbsoluteValues, 0);
    EXPECT_DOUBLE_EQ(R->MinPercent, 12.5);
    EXPECT_EQ(Control("Edit_MinHoleSizePercent")->Text(), "12.5%");
    Type("Edit_MinHoleSizePercent", "90");  // above the maximum: the edited one gives way
    EXPECT_EQ(Control("Edit_MinHoleSizePercent")->Text(), "80%");
    EXPECT_DOUBLE_EQ(R->MinPercent, 80);
    Type("Edit_MaxHoleSizePercent", "most");  // no number: texts and limit stay
    EXPECT_EQ(Control("Edit_MaxHoleSizePercent")->Text(), "most");
    EXPECT_DOUBLE_EQ(R->MaxPercent, 80);
}

TEST_F(RuleFramesSizeTest, PadAndViaFramesLoadAndStoreTheirOneValue) {
    auto* Ring = Rule<TMinimumAnnularRing>(19);
    Open(*Ring, true);
    EXPECT_EQ(Control("Edit_MinimumAnnularRing")->Text(), "10mil");
    Type("Edit_MinimumAnnularRing", "7mil");
    EXPECT_EQ(Ring->Minimum, 7 * Mil);

    auto* Under = Rule<TViasUnderSMDConstraint>(17);
    Open(*Under, true);
    auto* Allow = Control<pf::TCheckBox>("CheckBox_ViasUnderSMD");
    EXPECT_FALSE(Allow->Checked());
    EXPECT_TRUE(Control<pf::TImage>("NoViasUnderImage")->Visible());
    EXPECT_FALSE(Control<pf::TImage>("ViasUnderImage")->Visible());
    Allow->SetChecked(true);  // the pictures swap at once
    EXPECT_TRUE(Control<pf::TImage>("ViasUnderImage")->Visible());
    EXPECT_FALSE(Control<pf::TImage>("NoViasUnderImage")->Visible());
    Allow->OnExit(Allow);
    EXPECT_EQ(Under->Allowed, 1);

    auto* Pairs = Rule<TLayerPairsRule>(48);
    Open(*Pairs, true);
    auto* Enforce = Control<pf::TCheckBox>("EnforceLayerPairsCB");
    EXPECT_TRUE(Enforce->Checked());
    Enforce->SetChecked(false);
    Enforce->OnExit(Enforce);
    EXPECT_EQ(Pairs->Enforce, 0);

    // The via count takes whole numbers only; another text is refused with an error and the
    // edit shows the kept limit again.
    auto* Count = Rule<TMaximumViaCountRule>(18);
    Open(*Count, true);
    EXPECT_EQ(Control("Edit_MaximumViaCount")->Text(), "1000");
    Type("Edit_MaximumViaCount", "12");
    EXPECT_EQ(Count->Limit, 12);
    pf::ClearMessageTranscript();
    Type("Edit_MaximumViaCount", "1.5");
    EXPECT_EQ(Count->Limit, 12);
    EXPECT_EQ(Control("Edit_MaximumViaCount")->Text(), "12");
    const auto Boxes = pf::MessageTranscript();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "'1.5' is not a valid integer value");
}

}  // namespace
}  // namespace trazelle::test
