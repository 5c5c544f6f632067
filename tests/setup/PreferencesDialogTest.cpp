// The Preferences dialog and its pages.
#include "server/prefdialogs/PreferencesDialog.h"

#include "SetupDialogFixture.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "setup/preferences/SystemOptions.h"

#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;
using platform::TModalScript;

// Drives the preferences dialog directly and through scripted modal runs, against the global
// option record. The fixture registers the option pages after the base setup and clears them
// before the base teardown, so a test builds its form from a fresh page list. One test selects
// pages by name; the other runs the dialog twice on one record, first cancelled and then accepted.
class PreferencesDialogTest : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        RegisterPreferencePages();
    }
    void TearDown() override {
        ClearOptionsPages();
        SetupDialogTest::TearDown();
    }
};

TEST_F(PreferencesDialogTest, PagesInOrderAndTheNamedTabIsSelected) {
    // The lookup ignores case: "display" selects the page captioned "Display" at index 1. An empty
    // or unknown name leaves a fresh form on index 0.
    for (auto [Tab, Expected] : {std::pair{"display", 1}, std::pair{"", 0}, std::pair{"Nowhere", 0}}) {
        TOptionsDialog_Form Form(nullptr, Board.get(), nullptr);
        ASSERT_EQ(Form.Pages().size(), 4u);
        std::vector<std::string> Tabs;
        for (const auto& P : Form.Pages()) Tabs.push_back(P.TabSheet->Caption());
        EXPECT_EQ(Tabs, (std::vector<std::string>{"Options", "Display", "Show/Hide", "Defaults"}));
        Form.SelectPage(Tab);
        EXPECT_EQ(Form.PageControl_Main->ActivePageIndex(), Expected) << Tab;
    }
}

TEST_F(PreferencesDialogTest, CancelDropsThePagesAndOkStoresOnlyWhatReads) {
    TSystemOptions& O = *GlobalSystemOptions;
    O.DrawMode[1] = 0;
    O.UndoRedoStackSize = 30;
    O.OnlySelectVisible = true;
    O.UseTransparent = false;
    O.BoardAreaColor = 0x808080;
    const auto Run = [&](const char* Button) {
        // The answer is queued first, because RunPreferencesDialog returns only after the form has
        // closed.
        TModalScript::Instance().Answer(
            {.Form = "OptionsDialog_Form",
             .Values = {{"UndoRedoStackSize", "many"}, {"UseTransparent", "1"}, {"AutoPanStyle", "Adaptive"}},
             .Action =
                 [](platform::TCustomForm& F) {
                     auto& Form = static_cast<TOptionsDialog_Form&>(F);
                     Form.FindControlDeep("Button_AllHidden")->Click();
                     // Adaptive shows the speed and hides the steps.
                     EXPECT_TRUE(Form.FindControlDeep("AutopanSpeed")->Visible());
                     EXPECT_FALSE(Form.FindControlDeep("AutoPanStepSize")->Visible());
                 },
             .Button = Button});
        return RunPreferencesDialog(Board.get(), nullptr, "");
    };
    EXPECT_FALSE(Run("Button_Cancel"));
    // Button_AllHidden had set the pages to hidden, so an unchanged 0 shows that edits stay in the
    // pages until OK.
    EXPECT_EQ(O.DrawMode[1], 0);
    // Turning UseTransparent on asks for confirmation, so the No must be scripted before the
    // accepted run.
    platform::ScriptMessageAnswer(platform::IDNO, "Confirm", "Transparent layers");
    EXPECT_TRUE(Run("Button_OK"));
    EXPECT_EQ(O.DrawMode[1], 2);
    EXPECT_EQ(O.DrawMode[14], 2);
    // "many" is no number: the field keeps its 30, and OK still succeeds.
    EXPECT_EQ(O.UndoRedoStackSize, 30);
    EXPECT_TRUE(O.OnlySelectVisible);  // on no page: never inverted
    EXPECT_FALSE(O.UseTransparent);  // the user said No
    EXPECT_EQ(O.BoardAreaColor, 0x808080u);
    EXPECT_EQ(O.AutoPanMode, 6);
}

}  // namespace
}  // namespace setup_test
