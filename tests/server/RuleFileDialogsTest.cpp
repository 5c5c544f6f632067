// The rule files in the started module: the rule-kind chooser answered by script, the host's
// file catalogue entries for rule files, and the router's rule file read at start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/board/Boardobj.h"
#include "platform/core/DynLib.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "rules/Rule.h"
#include "rules/RuleFiles.h"
#include "server/Main.h"
#include "server/RuleFileDialogs.h"
#include "server/VFSAPI.h"

using namespace trazelle;

namespace {

class RuleFileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = platform::ToPosixPath(platform::CreateTempFolder("trazelle-rulefiles"));
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        platform::ResetMessageService();
        InitModuleUnits();
    }
    void TearDown() override {
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
        platform::TModalScript::Instance().Reset();
        filedialogs::SetFileDialogPresenter({});
        std::filesystem::remove_all(Folder);
    }
    std::string Folder;
};

TEST_F(RuleFileDialogs, TheStartedModuleAsksThroughTheChooserAndTheCatalogue) {
    ASSERT_TRUE(RuleFileServicesInstalled());
    ASSERT_NE(RouterRules(), nullptr);
    EXPECT_EQ(RouterRules()->FileName,
              platform::ModuleFolder(reinterpret_cast<const void*>(&InitModuleUnits)) + "/Route.Rul");

    TBoard B;
    for (const char* Name : {"Gap", "Wide"}) {
        auto R = CreateRuleByKind(0);
        R->SetName(Name);
        B.AddNewPrimitive(std::move(R));
    }
    auto W = CreateRuleByKind(2);
    W->SetName("Tracks");
    B.AddNewPrimitive(std::move(W));

    // The board's kinds come marked; the user adds a kind without rules and clears the width.
    auto& Script = platform::TModalScript::Instance();
    Script.Answer({.Form = "Choose Design Rule Type",
                   .Values = {{"MainGrid", "\"Clearance Constraint\",\"Length Constraint\""}},
                   .Action = {},
                   .Button = "Button_OK"});
    const std::string File = Folder + "/board.rul";
    filedialogs::TFileDialogRequest Asked;
    filedialogs::SetFileDialogPresenter([&](filedialogs::TFileDialogRequest& R) {
        Asked = R;
        R.Files = {File};
        return true;
    });
    ASSERT_TRUE(ExportRulesToFile(B));
    ASSERT_FALSE(Script.Shown().empty());
    const platform::TModalFormRecord& Shown = Script.Shown().back();
    EXPECT_EQ(Shown.FormName, "ChooseRuleForm");
    EXPECT_EQ(Shown.Value("MainGrid"), "\"Clearance Constraint\",\"Width Constraint\"");
    EXPECT_TRUE(Asked.Save);
    EXPECT_EQ(Asked.Title, "Export Rules to File");
    EXPECT_NE(Asked.Filter.find("PCB Rule Files (*.rul)"), std::string::npos);
    std::stringstream Text;
    Text << std::ifstream(File, std::ios::binary).rdbuf();
    const auto Records = ParseRuleFile(Text.str());
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_EQ(Records[0].Kind, 0);
    EXPECT_EQ(Records[1].Kind, 0);

    // Import: the chooser offers every kind but 38; cancelling it ends the import at once.
    Script.Answer({.Form = "ChooseRuleForm", .Values = {}, .Action = {}, .Button = "Button_Cancel"});
    EXPECT_FALSE(ImportRulesFromFile(B));
    const platform::TModalFormRecord& Import = Script.Shown().back();
    EXPECT_EQ(Import.Value("MainGrid"), "");
    TRuleKindSet Kinds{};
    TRuleKindSet Allowed = AllRuleKinds();
    Allowed[LayerStackRuleKind] = false;
    Script.Answer(
        {.Form = "ChooseRuleForm", .Values = {{"MainGrid", "\"Layer Stack\""}}, .Action = {}, .Button = "Button_OK"});
    EXPECT_THROW(ChooseRuleKinds(Kinds, Allowed), std::exception);  // not offered
    Script.Reset();
}

}  // namespace
