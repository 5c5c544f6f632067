// The applicable rules dialog: the unary question lists only single-object kinds, the pair
// question only the pair kinds (0, 1, 15, 21 and 24: the fanout kind judges one object), the
// governing rule has the mark, a disabled rule never has it, and refused objects show nothing.
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "server/ruledialogs/ApplicableRulesDialog.h"
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

class ApplicableRulesTest : public RuleFrameKindsTest {
protected:
    ~ApplicableRulesTest() override { platform::TModalScript::Instance().Reset(); }
};

TEST_F(ApplicableRulesTest, APairListsOnlyThePairKindsAndOneObjectNoneOfThem) {
    TNet* Gnd = Net("GND");
    TPad* Pad = FreePad("1", 0, 0, eMultiLayer, Gnd);
    TTrack* Track = this->Track(0, 0, 100 * Mil, 0, Gnd);
    // A rule of every kind with a class, all taking everything.
    for (Integer K = 0; K < RuleKindCount; ++K)
        if (K != LayerStackRuleKind) Rule(K);
    TApplicableRulesDlg Unary(nullptr);
    ASSERT_TRUE(Unary.SetPrimitives(Pad, nullptr));
    EXPECT_EQ(Unary.TabSheet1->Caption(), "Unary Rules");
    for (Integer K : Unary.KindsListed()) EXPECT_FALSE(IsPairRuleKind(K)) << K;
    TApplicableRulesDlg Pair(nullptr);
    ASSERT_TRUE(Pair.SetPrimitives(Pad, Track));
    EXPECT_EQ(Pair.TabSheet1->Caption(), "Binary Rules");
    for (Integer K : Pair.KindsListed()) EXPECT_TRUE(K == 0 || K == 1 || K == 15 || K == 21 || K == 24) << K;
    EXPECT_FALSE(Pair.KindsListed().empty());
    EXPECT_EQ(Pair.RuleListBox->Items()[0], "Rules applicable to primitives:  ");
    EXPECT_EQ(Pair.RuleListBox->Items()[1].rfind("   Primitive1 = ", 0), 0u);
    EXPECT_NE(Pair.RuleListBox->Items()[1].find("GND"), std::string::npos) << "the net's description follows";
}

TEST_F(ApplicableRulesTest, TheGoverningRuleIsMarkedAndADisabledOneNever) {
    TPad* Pad = FreePad("1", 0, 0);
    TTrack* Track = this->Track(0, 0, 100 * Mil, 0);
    TRule* Off = Clearance(5 * Mil);
    TRule* First = Clearance(6 * Mil);
    TRule* Second = Clearance(7 * Mil);
    Off->SetRuleEnabled(false);
    ASSERT_EQ(Off->GetPriority(), 1);
    TApplicableRulesDlg D(nullptr);
    ASSERT_TRUE(D.SetPrimitives(Pad, Track));
    std::map<const TRule*, bool> Marked;
    Integer HeaderLines = 0;
    for (Integer L = 0; L < D.RuleListBox->Count(); ++L) {
        if (const TRuleListBoxEntry* E = D.EntryOf(L))
            Marked[E->Rule] = E->IsDominant;
        else if (D.RuleListBox->Items()[L].empty() && D.EntryOf(L + 1))
            ++HeaderLines;
    }
    EXPECT_EQ(Marked.size(), 3u);
    EXPECT_FALSE(Marked[Off]);
    EXPECT_TRUE(Marked[First]);
    EXPECT_FALSE(Marked[Second]);
    EXPECT_EQ(HeaderLines, 1);
    // Only a rule line enables "Design Rules..."; a double click elsewhere chooses nothing.
    D.RuleListBox->UserClick(0);
    EXPECT_FALSE(D.ButtonEditRules->Enabled());
    for (Integer L = 0; L < D.RuleListBox->Count(); ++L)
        if (D.EntryOf(L)) {
            D.RuleListBox->UserClick(L);
            break;
        }
    EXPECT_TRUE(D.ButtonEditRules->Enabled());
}

TEST_F(ApplicableRulesTest, RefusedObjectsAndObjectsWithoutRulesShowNoDialog) {
    TNet* Gnd = Net("GND");
    TPad* Pad = FreePad("1", 0, 0);
    ShowApplicableRulesDialog(Gnd, nullptr, nullptr);
    ShowApplicableRulesDialog(Pad, Gnd, nullptr);
    ShowApplicableRulesDialog(Pad, nullptr, nullptr);  // no rule at all
    EXPECT_TRUE(platform::TModalScript::Instance().Shown().empty());
    TApplicableRulesDlg D(nullptr);
    EXPECT_FALSE(D.SetPrimitives(Pad, nullptr));
    Rule(0);
    EXPECT_FALSE(D.SetPrimitives(Pad, nullptr)) << "a pad alone: no clearance rule";
}

}  // namespace
}  // namespace trazelle::test
