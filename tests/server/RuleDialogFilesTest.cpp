// The design rules dialog's rule files: an export of every kind read into an empty board
// through the dialog's import gives the same rules; the tree shows them afterwards.
#include "model/board/Boardobj.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Paths.h"
#include "platform/gui/Modal.h"
#include "platform/gui/StdCtrls.h"
#include "rules/Rule.h"
#include "rules/RuleFiles.h"
#include "server/Main.h"
#include "server/RuleFileDialogs.h"
#include "server/VFSAPI.h"
#include "server/ruledialogs/DesignRulesDialog.h"
#include "server/ruledialogs/RuleGrid.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace trazelle {
namespace {

namespace pf = platform;

// Runs the design rules dialog headless, with its answers scripted ahead: the rule kind chooser,
// the confirmation and the file dialog are all answered without a user. SetUp starts the module
// units on a fresh temporary folder and TearDown undoes this. Export and import meet only in one
// file, all.rul in that folder, which a test fills either through the dialog or by hand. Answers
// have to be queued before the dialog call that uses them.
class RuleDialogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = pf::ToPosixPath(pf::CreateTempFolder("trazelle-rule-dialog-files"));
        // Set before the units start and unset only after they are finalized, so both run with the
        // settings folder in place.
        setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
        pf::ResetMessageService();
        InitModuleUnits();
        pf::TModalScript::Instance().SetHeadless(true);
        // Saving and opening get the same path, so an import reads what the export just wrote. The
        // lambda holds this, so TearDown has to uninstall it.
        filedialogs::InstallFileDialogPresenter([this](filedialogs::TFileDialogRequest& R) {
            R.Files = {Folder + "/all.rul"};
            return true;
        });
    }
    void TearDown() override {
        FinalizeModuleUnits();
        unsetenv("TRAZELLE_SETTINGS_DIR");
        pf::TModalScript::Instance().Reset();
        filedialogs::ResetFileDialogPresenter();
        pf::ResetMessageService();
        std::filesystem::remove_all(Folder);
    }
    // The chooser answered with every kind it offers.
    static void ChooseAll() {
        // Queues one answer, so each export or import needs its own call first. The reference cast
        // throws if another form turns up.
        pf::TModalScript::Instance().Answer(
            {.Form = "ChooseRuleForm",
             .Action = [](pf::TCustomForm& F) { dynamic_cast<TChooseRuleForm&>(F).MainGrid->SelectAll(); },
             .Button = "Button_OK"});
    }
    std::string Folder;
};

TEST_F(RuleDialogFilesTest, AnExportOfEveryKindImportedIntoAnEmptyBoardGivesTheSameRules) {
    TBoard A, B;
    TRuleKindSet All{};
    for (Integer K = 0; K < RuleKindCount; ++K) {
        // Skipped before its flag is set, so the final comparison leaves this kind out on both
        // boards.
        if (K == LayerStackRuleKind) continue;
        All[static_cast<std::size_t>(K)] = true;
        // Two rules per kind, with distinct names and ids: kind 3 gets "ID3" and "ID3 second".
        for (const char* Suffix : {"", " second"}) {
            std::unique_ptr<TRule> R = CreateRuleByKind(K);
            R->SetName(std::string(RuleKindDefaultName(K)) + Suffix);
            R->SetComment("kind " + std::to_string(K));
            R->SetUniqueId("ID" + std::to_string(K) + Suffix);
            A.AddNewPrimitive(std::move(R));
        }
    }
    {
        TForm_DesignRules D(nullptr, A, nullptr);
        D.Setup();
        ChooseAll();
        D.ExportRules();
    }
    ASSERT_TRUE(std::filesystem::exists(Folder + "/all.rul"));
    TForm_DesignRules D(nullptr, B, nullptr);
    D.Setup();
    ChooseAll();
    pf::ScriptMessageAnswer(pf::IDYES, "Confirm");
    D.ImportRules();
    // Compares the rules as file text, over the same kinds for both boards.
    EXPECT_EQ(RuleFileText(B, All), RuleFileText(A, All));
    EXPECT_NE(D.RulesTree->FindPath("Design Rules/Electrical/Clearance/Clearance second"), nullptr)
        << "the tree is built again after an import";
}

TEST_F(RuleDialogFilesTest, ADamagedFileIsRefusedWithTheBoardUnchanged) {
    TBoard B;
    std::unique_ptr<TRule> R = CreateRuleByKind(0);
    R->SetName("Kept");
    B.AddNewPrimitive(std::move(R));
    pf::WriteFileAtomic(Folder + "/all.rul", "not a rule file\r\n");
    TForm_DesignRules D(nullptr, B, nullptr);
    D.Setup();
    ChooseAll();
    // Yes is answered here too, so the import isn't stopped by a declined question.
    pf::ScriptMessageAnswer(pf::IDYES, "Confirm");
    D.ImportRules();
    ASSERT_EQ(B.GetRuleList(0)->Count(), 1);
    EXPECT_NE(B.FindRuleByName("Kept"), nullptr);
    bool Refused = false;
    // The message may stand anywhere in the transcript, so every entry is checked.
    for (const pf::TTranscriptEntry& E : pf::MessageTranscript()) Refused |= E.Text == "Invalid RUL file!";
    EXPECT_TRUE(Refused);
}

}  // namespace
}  // namespace trazelle
