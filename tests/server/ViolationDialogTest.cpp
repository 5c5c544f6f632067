// The violation dialogs: the rule's description split at its first bracket, the objects of a
// one-object and a pair violation, and the list of an object's violations.
#include "model/primitives/Coordobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "server/ruledialogs/ViolationDialogs.h"
#include "tests/server/RuleFrameFixture.h"

namespace trazelle::test {
namespace {

// Adds violations to the board that the rule-frame fixture provides. The modal script is a single
// shared instance, so it is reset when a test ends.
class ViolationDialogTest : public RuleFrameKindsTest {
protected:
    ~ViolationDialogTest() override { platform::TModalScript::Instance().Reset(); }
    // B may be null, which makes a violation of one object. The new violation is handed to the
    // board, and the tests do not delete it.
    TViolation* Violation(TRule* R, TPrimitive* A, TPrimitive* B, const std::string& Text) {
        auto* V = new TViolation(R, A, B);
        V->SetDescriptionText(Text);
        Board->AddPrimitive(V);
        return V;
    }
};

TEST_F(ViolationDialogTest, TheDetailsShowTheRuleAndTheObjects) {
    TPad* Pad = FreePad("1", 0, 0);
    // The local variable hides the fixture's method of the same name, so the call needs this->.
    TTrack* Track = this->Track(0, 0, 100 * Mil, 0);
    TRule* Gap = Clearance(10 * Mil);
    TViolation* Pair = Violation(Gap, Pad, Track, "too close");
    TViolationDetailsDlg D(nullptr, *Pair);
    std::string Description;
    Gap->GetDescription(Description);
    const std::size_t Open = Description.find('(');
    // Without a bracket Open would be npos, and the second substr below would throw instead of
    // failing the test.
    ASSERT_NE(Open, std::string::npos);
    EXPECT_EQ(D.RuleDescriptionLabel->Caption(), Description.substr(0, Open));
    // The bracket itself opens the details part; the first label ends just before it.
    EXPECT_EQ(D.RuleDetailsLabel->Caption(), Description.substr(Open));
    EXPECT_EQ(D.ViolationPrimitiveLabel->Caption(), " Violating Primitives ");
    EXPECT_FALSE(D.Prim2DescriptionLabel->Caption().empty());
    EXPECT_EQ(D.DescriptionLabel->Caption(), "too close");

    TViolation* One = Violation(Rule(2), Track, nullptr, "too wide");
    // The same dialog is reused, so the second object's text from the pair must be cleared.
    D.ShowViolation(One);
    EXPECT_EQ(D.ViolationPrimitiveLabel->Caption(), " Violating Primitive ");
    EXPECT_EQ(D.Prim2DescriptionLabel->Caption(), "");
    // With no second object, the description moves up into the place of its empty label.
    EXPECT_EQ(D.DescriptionLabel->Top(), D.Prim2DescriptionLabel->Top());
}

TEST_F(ViolationDialogTest, AnObjectsViolationsAreListedAndTheChosenOneShown) {
    TTrack* Track = this->Track(0, 0, 100 * Mil, 0);
    for (const char* Text : {"one", "two", "three"}) Violation(Rule(2), Track, nullptr, Text);
    TViolationsReportDlg D(nullptr, *Track);
    ASSERT_EQ(D.ViolationsListBox->Count(), 3);
    EXPECT_NE(D.ViolationsListBox->Items()[0].find(" (Width Constraint)"), std::string::npos);
    // The expected text comes from Listed, so the test does not depend on the order in which the
    // violations are collected.
    EXPECT_EQ(D.DescriptionLabel->Caption(), D.Listed[0]->GetDescriptionText());
    // The index counts from 0, so this picks the second entry, and both the chosen violation and
    // the label must follow.
    D.ViolationsListBox->UserClick(1);
    EXPECT_EQ(D.Violation(), D.Listed[1]);
    EXPECT_EQ(D.DescriptionLabel->Caption(), D.Listed[1]->GetDescriptionText());
    // The seam's entry: an object that is no violation shows nothing.
    ShowViolationDetails(Track);
    // A fresh pad has no violations, so no report opens and the script's list of shown dialogs
    // stays empty.
    ShowViolationsReport(FreePad("2", 0, 0));
    EXPECT_TRUE(platform::TModalScript::Instance().Shown().empty());
}

}  // namespace
}  // namespace trazelle::test
