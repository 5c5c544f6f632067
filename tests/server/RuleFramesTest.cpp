// The rule frames: made through the rule for its kind, loaded from it, stored back on exit of a
// value control inside the live-edit bracket (online check off, one operation), read through
// ReadEditorFrame only for the kind's own frame class; and the min/max clamps of length edits.
#include "model/robots/Events.h"
#include "platform/gui/Forms.h"
#include "rules/RuleKinds.h"
#include "server/ruleframes/RuleFrame.h"
#include "setup/preferences/BoardOptions.h"
#include "tests/rules/RuleCheckBoard.h"

#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

// Records the board events and the online kind set the DRC options hold when each arrives.
class TEventLog : public TRobot {
public:
    explicit TEventLog(TBoard& ABoard) : TRobot(1, "RuleFrameLog"), Board(ABoard) { RegisterRobot(this); }
    void HandleEvent(const TPCBEvent& Event) override {
        Codes.push_back(static_cast<int>(Event.Code));
        if (Event.Code == TPCBEventCode::BeginModify)
            OnlineAtModify = GetDesignRuleCheckerOptions(Board)->OnLineRuleSetToCheck.any();
    }
    TBoard& Board;
    std::vector<int> Codes;
    bool OnlineAtModify = true;
};

class RuleFramesTest : public RuleCheckTest {
protected:
    RuleFramesTest() { InstallRuleFrames(); }
    ~RuleFramesTest() override { RemoveRuleFrames(); }
    pf::TEdit* EditOf(pf::TFrame* Frame, const std::string& Name) { return Frame->FindComponent<pf::TEdit>(Name); }
};

TEST_F(RuleFramesTest, ClearanceFrameLoadsAndStoresLiveInsideTheBracket) {
    TClearanceConstraint* R = Clearance(10 * Mil);
    R->NetScope = nsAnyNet;
    GetDesignRuleCheckerOptions(*Board)->OnLineRuleSetToCheck.set(0);
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, true, &Owner);
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->Parent(), &Owner);
    pf::TEdit* Gap = EditOf(Frame, "Edit_ClearanceGap");
    auto* Scope = Frame->FindComponent<pf::TComboBox>("ComboBox_NetScope");
    ASSERT_TRUE(Gap && Scope);
    EXPECT_EQ(Gap->Text(), "10mil");
    EXPECT_EQ(Scope->ItemIndex(), nsAnyNet);

    TEventLog Log(*Board);
    Gap->SetText("0.5mm");
    Gap->OnExit(Gap);
    EXPECT_EQ(R->Gap, 196850);  // 0.5 mm in internal units
    EXPECT_FALSE(Log.OnlineAtModify);  // no online check inside the bracket
    EXPECT_TRUE(GetDesignRuleCheckerOptions(*Board)->OnLineRuleSetToCheck.test(0));  // put back
    const std::vector<int> Bracket{12, 7, 1, 3, 8, 10, 11};
    EXPECT_EQ(Log.Codes, Bracket);

    // A text that is no length leaves the gap as it was.
    Gap->SetText("wide");
    Gap->OnExit(Gap);
    EXPECT_EQ(R->Gap, 196850);
}

TEST_F(RuleFramesTest, WithoutLiveUpdateOnlyReadEditorFrameStoresAndOnlyItsOwnClass) {
    TClearanceConstraint* R = Clearance(10 * Mil);
    TClearanceConstraint* Other = Clearance(20 * Mil);
    auto* Pin = Rule(45);
    pf::TForm Owner(nullptr);
    pf::TFrame* Frame = R->CreateEditorFrame(&Owner, false, &Owner);
    ASSERT_NE(Frame, nullptr);
    EditOf(Frame, "Edit_ClearanceGap")->SetText("15mil");
    EditOf(Frame, "Edit_ClearanceGap")->OnExit(nullptr);
    EXPECT_EQ(R->Gap, 10 * Mil);

    // The frame of a clearance rule does not store into a rule of another kind.
    EXPECT_FALSE(Pin->ReadEditorFrame(Frame));
    // Read into another clearance rule: that rule takes the values and the frame edits it now.
    EXPECT_TRUE(Other->ReadEditorFrame(Frame));
    EXPECT_EQ(Other->Gap, 15 * Mil);
    EXPECT_EQ(R->Gap, 10 * Mil);

    pf::TFrame* PinFrame = Pin->CreateEditorFrame(&Owner, false, &Owner);
    ASSERT_NE(PinFrame, nullptr);
    EXPECT_EQ(PinFrame->Align(), pf::TAlign::alClient);
    EXPECT_FALSE(R->ReadEditorFrame(PinFrame));
    EXPECT_FALSE(R->ReadEditorFrame(nullptr));
}

TEST_F(RuleFramesTest, LiveFrameStoresOnceMoreWhenDestroyed) {
    TClearanceConstraint* R = Clearance(10 * Mil);
    {
        pf::TForm Owner(nullptr);
        pf::TFrame* Frame = R->CreateEditorFrame(&Owner, true, &Owner);
        EditOf(Frame, "Edit_ClearanceGap")->SetText("12mil");
    }
    EXPECT_EQ(R->Gap, 12 * Mil);
}

// The frames sit above the rules, keyed by kind: every kind with a rule class has its frame,
// which reads back into a rule of that kind only; the kind without a class has none.
TEST_F(RuleFramesTest, EveryKindWithARuleClassHasItsFrame) {
    for (Integer K = 0; K < RuleKindCount; ++K) {
        SCOPED_TRACE(K);
        const bool HasClass = RuleKindInfo(K)->Class.HasClass;
        EXPECT_EQ(ModuleRuleFrames().HasKind(K), HasClass);
        if (!HasClass) continue;
        pf::TForm FrameOwner(nullptr);
        TRule* R = Rule(K);
        pf::TFrame* Frame = R->CreateEditorFrame(&FrameOwner, false, &FrameOwner);
        ASSERT_NE(Frame, nullptr);
        EXPECT_TRUE(R->ReadEditorFrame(Frame));
        const Integer Other = K == 0 ? 2 : 0;
        EXPECT_FALSE(Rule(Other)->ReadEditorFrame(Frame));
    }
}

TEST(RuleFrameClamps, EditedValueStaysWithinTheOthers) {
    pf::TForm Owner(nullptr);
    pf::TEdit Min(&Owner), Max(&Owner), Pref(&Owner), Stranger(&Owner);
    struct TCase {
        const char *Min, *Max, *Pref;
        pf::TEdit* Sender;
        const char *WantMin, *WantMax, *WantPref;
    } Cases[] = {
        {"30mil", "20mil", "10mil", &Min, "10mil", "20mil", "10mil"},  // lowered to max, then to preferred
        {"5mil", "20mil", "25mil", &Pref, "5mil", "20mil", "20mil"},  // preferred lowered to max
        {"5mil", "20mil", "2mil", &Pref, "5mil", "20mil", "5mil"},  // then raised to min
        {"5mil", "3mil", "8mil", &Max, "5mil", "8mil", "8mil"},  // raised to min, then to preferred
        {"5mil", "3mil", "8mil", &Stranger, "5mil", "3mil", "8mil"},  // no edit of the three: nothing
        {"abc", "3mil", "8mil", &Max, "abc", "3mil", "8mil"},  // not a length: nothing
    };
    for (const TCase& C : Cases) {
        Min.SetText(C.Min), Max.SetText(C.Max), Pref.SetText(C.Pref);
        ClampMinPreferredMaxEdits(true, C.Sender, Min, Max, Pref);
        EXPECT_EQ(Min.Text(), C.WantMin) << C.Min << " " << C.Max << " " << C.Pref;
        EXPECT_EQ(Max.Text(), C.WantMax) << C.Min << " " << C.Max << " " << C.Pref;
        EXPECT_EQ(Pref.Text(), C.WantPref) << C.Min << " " << C.Max << " " << C.Pref;
    }
    Min.SetText("30mil"), Max.SetText("20mil");
    ClampMinMaxEdits(true, &Max, Min, Max);
    EXPECT_EQ(Max.Text(), "30mil");
    Min.SetText("30mil"), Max.SetText("0.5mm");
    ClampMinMaxEdits(true, &Min, Min, Max);
    EXPECT_EQ(Min.Text(), "19.685mil");
    EXPECT_EQ(Max.Text(), "19.685mil");
}

}  // namespace
}  // namespace trazelle::test
