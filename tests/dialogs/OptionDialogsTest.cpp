// The option dialogs that edit a record of the caller in place: the board report sections, the
// component rule checks and the teardrop options, answered by a modal script.
#include "dialogs/ReportOptions.h"
#include "dialogs/RuleCheckOptions.h"
#include "dialogs/TeardropOptions.h"
#include "platform/gui/Modal.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

using namespace trazelle;
using platform::TModalScript;

namespace {

class OptionDialogs : public ::testing::Test {
protected:
    void SetUp() override { TModalScript::Instance().Reset(); }
    void TearDown() override { TModalScript::Instance().Reset(); }
    const platform::TModalFormRecord& LastShown() { return TModalScript::Instance().Shown().back(); }
};

}  // namespace

TEST_F(OptionDialogs, ReportWritesTheSectionsAndLeavesByteZeroAlone) {
    TBoardReportOptions Options;
    Options.AppendFile = 0x5A;  // not a boolean: the dialog must not even normalise it
    Options.LayerPair = 1;
    Options.SelectedObjects = 1;
    // "All On" then "Report": every section on; the selection box as shown.
    TModalScript::Instance().Answer(
        {.Form = "ReportForm",
         .Action = [](platform::TCustomForm& F) { platform::FindFormControl(F, "AllOnButton")->Click(); },
         .Button = "ReportButton"});
    EXPECT_EQ(DORVATZ_RunChangeBoardReportOptionsDialog(&Options), 1);
    EXPECT_EQ(LastShown().Caption, "Board Report");
    EXPECT_EQ(LastShown().Value("ReportSections"), "\"Layer Pair\"");
    for (std::size_t B = 1; B <= 26; ++B) EXPECT_EQ(Options.Bytes()[B], 1) << B;
    EXPECT_EQ(Options.SelectedObjects, 1);
    EXPECT_EQ(Options.AppendFile, 0x5A);

    // "All Off" then "Close": nothing changes.
    const TBoardReportOptions Before = Options;
    TModalScript::Instance().Answer(
        {.Form = "ReportForm",
         .Values = {{"SelectBox", "0"}},
         .Action = [](platform::TCustomForm& F) { platform::FindFormControl(F, "AllOffButton")->Click(); },
         .Button = "CloseButton"});
    EXPECT_EQ(DORVATZ_RunChangeBoardReportOptionsDialog(&Options), 0);
    EXPECT_EQ(std::memcmp(&Before, &Options, sizeof Options), 0);
    EXPECT_EQ(DORVATZ_RunChangeBoardReportOptionsDialog(nullptr), 0);
}

TEST_F(OptionDialogs, RuleCheckEditsTheCallersRecordInPlace) {
    std::array<std::uint8_t, 9> Flags{1, 0, 1, 0, 1, 0, 1, 0, 1};
    std::uint8_t* Cell = Flags.data();
    TModalScript::Instance().Answer(
        {.Form = "ComponentRuleCheck", .Values = {{"DuplicatePads", "0"}, {"MirroredComponent", "1"}}, .Button = "OK"});
    EXPECT_EQ(DORVATZ_RunChangeComponentRuleCheck(&Cell), 1);
    EXPECT_EQ(Cell, Flags.data());
    EXPECT_EQ(Flags, (std::array<std::uint8_t, 9>{0, 0, 1, 0, 1, 0, 1, 1, 1}));
    EXPECT_EQ(LastShown().Value("CheckAllComponents"), "1");
    // Cancel after a change leaves the bytes as they were.
    TModalScript::Instance().Answer(
        {.Form = "ComponentRuleCheck", .Values = {{"ShortedCopper", "0"}}, .Button = "Cancel"});
    EXPECT_EQ(DORVATZ_RunChangeComponentRuleCheck(&Cell), 0);
    EXPECT_EQ(Flags[4], 1);
}

TEST_F(OptionDialogs, TeardropOptionsFollowTheActionRule) {
    TTearDropOptions Options;
    Options.Action = 1;
    Options.Style = 1;
    Options.Report = 0;
    bool StyleEnabledOnRemove = true, StyleEnabledOnAdd = false;
    TModalScript::Instance().Answer(
        {.Form = "TearDropForm",
         .Action =
             [&](platform::TCustomForm& F) {
                 auto* Style = platform::FindFormControl(F, "StyleRadioGroup");
                 StyleEnabledOnRemove = Style->Enabled();
                 static_cast<platform::TRadioGroup*>(platform::FindFormControl(F, "ActionRadioGroup"))->SetItemIndex(0);
                 StyleEnabledOnAdd = Style->Enabled();
             },
         .Button = "OKButton"});
    EXPECT_EQ(DORVATZ_RunPCBTearDropOptionsDialog(&Options), 1);
    EXPECT_FALSE(StyleEnabledOnRemove);
    EXPECT_TRUE(StyleEnabledOnAdd);
    EXPECT_EQ(Options.Action, 0);
    EXPECT_EQ(Options.Style, 1) << "kept while disabled";
    EXPECT_EQ(LastShown().Value("ActionRadioGroup"), "Remove");

    // Codes other than 0 and 1 open as "Arc" and "Add" and come back as 0 on OK; Cancel gives
    // back the bytes passed in.
    Options.Style = 9;
    Options.Action = 7;
    TModalScript::Instance().Answer(
        {.Form = "TearDropForm", .Values = {{"PadsCheckBox", "0"}}, .Button = "CancelButton"});
    EXPECT_EQ(DORVATZ_RunPCBTearDropOptionsDialog(&Options), 0);
    EXPECT_EQ(Options.Style, 9);
    EXPECT_EQ(Options.AllPads, 1);
    TModalScript::Instance().Answer({.Form = "TearDropForm", .Button = "OKButton"});
    EXPECT_EQ(DORVATZ_RunPCBTearDropOptionsDialog(&Options), 1);
    EXPECT_EQ(Options.Style, 0);
    EXPECT_EQ(Options.Action, 0);
}
