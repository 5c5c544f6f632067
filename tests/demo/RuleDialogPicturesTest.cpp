// Pictures of the rule dialogs on the demo board, saved under the build folder's pictures
// (rule-dialog-*.png) for looking at: the design rules dialog on its list and on a clearance
// rule's page, the priorities, the applicable rules of a pad and a track, the DRC setup and the
// violation details.
#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Coordobj.h"
#include "platform/core/Paths.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Modal.h"
#include "rules/Rule.h"
#include "server/Main.h"
#include "server/ruledialogs/ApplicableRulesDialog.h"
#include "server/ruledialogs/DRCSetupDialog.h"
#include "server/ruledialogs/DesignRulesDialog.h"
#include "server/ruledialogs/RuleGrid.h"
#include "server/ruledialogs/RulePriorities.h"
#include "server/ruledialogs/ViolationDialogs.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

TEST(RuleDialogPictures, TheDialogsOnTheDemoBoard) {
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-rule-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    InitModuleUnits();
    platform::TModalScript::Instance().SetHeadless(true);
    const std::filesystem::path Folder = TRAZELLE_PICTURE_DIR;
    std::filesystem::create_directories(Folder);
    // Saves one form under the rule-dialog prefix and demands more than 1000 bytes; the form's
    // name is printed when the check fails, so the log tells which picture is at fault.
    const auto Save = [&](platform::TControl& Form, const char* Name) {
        const std::string File = (Folder / (std::string("rule-dialog-") + Name + ".png")).string();
        platform::SaveControlImage(Form, File);
        EXPECT_GT(std::filesystem::file_size(File), 1000u) << Name;
    };
    {
        // The board outlives every dialog, each of which sits in a nested block of its own, and is
        // gone before FinalizeModuleUnits runs.
        auto Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
        // The rules are added before the first dialog opens, so all the dialogs below read the
        // same rule set.
        Board->AddDefaultRules();
        {
            TForm_DesignRules D(nullptr, *Board, nullptr);
            D.Setup();
            Save(D, "design-rules");
            D.RulesList->SetScriptValue("Clearance");
            // The last two steps of the path have the same name: the node wanted is the Clearance
            // entry that sits below the Clearance branch.
            platform::TTreeListNode* Node = D.RulesTree->FindPath("Design Rules/Electrical/Clearance/Clearance");
            ASSERT_NE(Node, nullptr);
            // The walk starts at the parent, so every branch above the node is open and the
            // focused row is visible in the picture.
            for (platform::TTreeListNode* P = Node->Parent(); P; P = P->Parent()) P->Expanded = true;
            D.RulesTree->SetFocusedNode(Node);
            // Focusing the node is what brings up the rule's page; a null page here means the
            // picture would show the wrong state.
            ASSERT_NE(D.EditPage(), nullptr);
            Save(D, "clearance-page");
            D.FormClose();
        }
        {
            TPriorityEditor_Form P(nullptr, *Board);
            P.ChooseKind(0);
            Save(P, "priorities");
        }
        TPrimitive* Pad = nullptr;
        TPrimitive* Track = nullptr;
        Board->ForEachPad([&](TPrimitive* P) {
            // The iteration cannot stop early, so the test on Pad keeps the first pad that has a
            // net and ignores the rest.
            if (!Pad && P->Net) Pad = P;
        });
        Board->ForEachTrack([&](TPrimitive* T) {
            // Pad has a net by now, so equal nets mean a real shared net and never two objects
            // that both lack one.
            if (!Track && Pad && T->Net == Pad->Net) Track = T;
        });
        // The remaining dialogs need both objects, so the test ends here if that first pad's net
        // has no track.
        ASSERT_TRUE(Pad && Track);
        {
            TApplicableRulesDlg A(nullptr);
            ASSERT_TRUE(A.SetPrimitives(Pad, Track));
            Save(A, "applicable-rules");
        }
        {
            TForm_DRC F(nullptr, *Board);
            F.Setup();
            F.DRCTree->SetScriptValue("Rules To Check");
            Save(F, "drc-setup");
        }
        {
            // The violation joins a rule, the pad and the track; the rule is null when list 0 has
            // no first item. The object is handed to the board by AddPrimitive below and is not
            // deleted here.
            auto* V = new TViolation(Board->GetRuleList(0)->GetItem(0)
                                         ? static_cast<TPrimitive*>(Board->GetRuleList(0)->GetItem(0))
                                         : nullptr,
                                     Pad, Track);
            // This is fixed sample text for the dialog and not a distance measured between the two
            // objects.
            V->SetDescriptionText("Clearance of 4mil between the pad and the track");
            Board->AddPrimitive(V);
            TViolationDetailsDlg D(nullptr, *V);
            Save(D, "violation-details");
        }
    }
    // The script is one object shared by the whole process, so answers and settings must not leak
    // into the next test.
    platform::TModalScript::Instance().Reset();
    FinalizeModuleUnits();
    unsetenv("TRAZELLE_SETTINGS_DIR");
}

}  // namespace
}  // namespace trazelle::test
