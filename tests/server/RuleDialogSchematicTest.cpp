// The rule edit for the schematic: the kind chooser when the text names none, the rule named
// after its kind, and the text given back without the board's keys and with its description.
#include "model/base/PcbParam.h"
#include "model/base/Rt_FastParam.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "rules/Rule.h"
#include "server/Main.h"
#include "server/ruledialogs/SchematicRuleEdit.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace trazelle::test {
namespace {

namespace pf = platform;

// The started module: the rule records are read and written by the record unit.
class RuleDialogSchematicTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = pf::ToPosixPath(pf::CreateTempFolder("trazelle-schematic-rule"));
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        pf::ResetMessageService();
        InitModuleUnits();
        // The tests count the forms shown: none that an earlier test showed may stay listed.
        Script().Reset();
        Script().SetHeadless(true);
    }
    void TearDown() override {
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        Script().Reset();
        pf::ResetMessageService();
        std::filesystem::remove_all(Folder);
    }
    pf::TModalScript& Script() { return pf::TModalScript::Instance(); }
    std::string Folder;
    static std::string Value(const std::string& Text, const char* Key) {
        std::string V;
        return GetParameter(Text, Key, V) ? V : "<none>";
    }
};

TEST_F(RuleDialogSchematicTest, WithoutAKindTheChooserAsksAndCancelEndsWithNothing) {
    Script().CloseWith("ChooseRuleForm", pf::mrCancel);
    std::string Text = "Name=Mine";
    EXPECT_FALSE(EditRuleFromSchematic(Text));
    EXPECT_EQ(Text, "Name=Mine");
    ASSERT_EQ(Script().Shown().size(), 1u);
    const pf::TModalFormRecord& Chooser = Script().Shown()[0];
    EXPECT_EQ(Chooser.Caption, "Choose Design Rule Type");
    EXPECT_EQ(Chooser.Value("MainGrid"), "Clearance Constraint");
    // The room definition is not offered.
    EXPECT_EQ(Chooser.Value("MainGrid").find("Room"), std::string::npos);
}

TEST_F(RuleDialogSchematicTest, ANewRuleComesBackNamedAfterItsKindWithoutTheBoardsKeys) {
    // The chooser gives kind 24; the frame's dialog is answered OK.
    Script().Answer(
        {.Form = "ChooseRuleForm", .Values = {{"MainGrid", "Component Clearance Constraint"}}, .Button = "Button_OK"});
    Script().PressButton("EditRuleFromSchematic", "Button_OK");
    std::string Text = "Priority=3|Enabled=False|Comment=x|Scope1Expression=InNet('A')|Scope2Expression=All";
    ASSERT_TRUE(EditRuleFromSchematic(Text));
    EXPECT_EQ(Script().Shown().back().Caption,
              "Edit PCB Rule (From Schematic) - " + std::string(RuleKindInfo(24)->KindName));
    const std::string Name = Value(Text, "Name");
    EXPECT_EQ(Name, "Schematic Component Clearance Constraint");
    EXPECT_EQ(Name.size(), 40u);
    for (const char* Key :
         {"Priority", "Enabled", "Comment", "Scope1Expression", "Scope2Expression", "Layer", "Selection", "Locked"})
        EXPECT_EQ(Value(Text, Key), "<none>") << Key;
    EXPECT_EQ(Value(Text, "RuleKind"), std::string(RuleKindDefaultName(24)));
    EXPECT_EQ(Value(Text, "UniqueId").size(), 8u);
    // The kind's name and " [" are cut to 32 characters together: this one fits whole.
    EXPECT_EQ(Value(Text, "Description").rfind("Component Clearance Constraint [", 0), 0u) << Text;
    EXPECT_EQ(Value(Text, "Description").back(), ']');
}

TEST_F(RuleDialogSchematicTest, AGivenKindAndNameAreKeptAndCancelLeavesTheText) {
    Script().PressButton("EditRuleFromSchematic", "Button_OK");
    std::string Text = "RuleKind=Clearance|Name=Gap|UniqueId=ABC|Gap=12mil";
    ASSERT_TRUE(EditRuleFromSchematic(Text));
    EXPECT_EQ(Script().Shown().size(), 1u) << "no chooser for a given kind";
    EXPECT_EQ(Value(Text, "Name"), "Gap");
    EXPECT_EQ(Value(Text, "UniqueId"), "ABC");
    EXPECT_EQ(Value(Text, "Gap"), "12mil");
    Script().PressButton("EditRuleFromSchematic", "Button_Cancel");
    std::string Again = "RuleKind=Width|Name=W";
    EXPECT_FALSE(EditRuleFromSchematic(Again));
    EXPECT_EQ(Again, "RuleKind=Width|Name=W");
}

}  // namespace
}  // namespace trazelle::test
