// The rule files in the started module: the rule-kind chooser answered by script, the host's
// file catalogue entries for rule files, and the router's rule file read at start-up.
#include "server/RuleFileDialogs.h"

#include "model/board/Boardobj.h"
#include "platform/core/DynLib.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "rules/RuleFiles.h"
#include "server/Main.h"
#include "server/VFSAPI.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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
        filedialogs::ResetFileDialogPresenter();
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
    filedialogs::InstallFileDialogPresenter([&](filedialogs::TFileDialogRequest& R) {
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

// The rows and the drawing of the chooser, and choosing a kind under a category.
TEST_F(RuleFileDialogs, TheChooserShowsGreyCategoryRowsThatAreNeverChosen) {
    TRuleKindSet Allowed{};
    Allowed[0] = true;
    // Each category heads its kinds; one without an allowed kind still shows.
    TChooseRuleForm Single(nullptr, Allowed, Integer{0});
    platform::TListBox& Grid = *Single.MainGrid;
    ASSERT_EQ(Grid.Count(), RuleCategoryCount + 1);
    EXPECT_EQ(Grid.Items()[0], "Electrical");
    EXPECT_EQ(Single.RowKind(0), -1);
    EXPECT_EQ(Grid.Items()[1], "Clearance Constraint");
    EXPECT_EQ(Single.RowKind(1), 0);
    EXPECT_EQ(Grid.Items()[2], "Routing");
    EXPECT_EQ(Grid.Items()[RuleCategoryCount], "Signal Integrity");
    EXPECT_EQ(Single.ChosenKind(), 0);

    // Category rows are white on grey; a selected kind row takes the highlight colours.
    platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    platform::HBITMAP Bitmap = platform::CreateFilledBitmap(200, 18, platform::RGB(1, 2, 3));
    platform::HBITMAP Old = platform::SelectObject(Dc, Bitmap);
    const auto Drawn = [&](Integer Row, platform::TOwnerDrawState State) {
        Grid.DrawItem(Dc, Row, platform::TRect{0, 0, 200, 18}, State);
        bool White = false;
        for (int X = 0; X < 200; ++X)
            for (int Y = 0; Y < 18; ++Y) White = White || platform::GetPixel(Dc, X, Y) == platform::RGB(255, 255, 255);
        return std::pair{platform::GetPixel(Dc, 199, 0), White};
    };
    EXPECT_EQ(Drawn(0, platform::odSelected), std::pair(platform::RGB(128, 128, 128), true));
    EXPECT_EQ(Drawn(1, platform::odSelected).first, platform::ColorToRGB(platform::clHighlight));
    EXPECT_EQ(Drawn(1, 0).first, platform::ColorToRGB(platform::clWindow));
    platform::SelectObject(Dc, Old);
    platform::DeleteObject(Bitmap);
    platform::DeleteDC(Dc);

    // A click or a double click on a category keeps the kind chosen; a kind row chooses.
    TChooseRuleForm Many(nullptr, AllRuleKinds(), Integer{0});
    platform::TListBox& All = *Many.MainGrid;
    All.UserClick(All.Items().IndexOf("Routing"));
    All.DblClick();
    EXPECT_EQ(Many.ModalResult(), platform::mrNone);
    EXPECT_EQ(Many.ChosenKind(), 0);
    All.UserClick(All.Items().IndexOf("Width Constraint"));
    EXPECT_EQ(RuleKindInfo(Many.ChosenKind())->DisplayName, "Width Constraint");
    All.DblClick();
    EXPECT_EQ(Many.ModalResult(), platform::mrOk);

    // Through the dialog: a kind under a category is returned, a category alone changes nothing.
    auto& Script = platform::TModalScript::Instance();
    Integer Kind = 0;
    Script.Answer({.Form = "ChooseRuleForm", .Values = {{"MainGrid", "Routing"}}, .Action = {}, .Button = "Button_OK"});
    EXPECT_TRUE(ChooseRuleKind(Kind, AllRuleKinds()));
    EXPECT_EQ(Kind, 0);
    Script.Answer(
        {.Form = "ChooseRuleForm", .Values = {{"MainGrid", "Width Constraint"}}, .Action = {}, .Button = "Button_OK"});
    EXPECT_TRUE(ChooseRuleKind(Kind, AllRuleKinds()));
    EXPECT_EQ(RuleKindInfo(Kind)->DisplayName, "Width Constraint");

    // In set mode the selected category rows add no kind.
    TRuleKindSet Kinds{};
    Script.Answer({.Form = "ChooseRuleForm",
                   .Values = {{"MainGrid", "Electrical,\"Clearance Constraint\",Routing"}},
                   .Action = {},
                   .Button = "Button_OK"});
    EXPECT_TRUE(ChooseRuleKinds(Kinds, AllRuleKinds()));
    TRuleKindSet Expected{};
    Expected[0] = true;
    EXPECT_EQ(Kinds, Expected);
    Script.Reset();
}

}  // namespace
