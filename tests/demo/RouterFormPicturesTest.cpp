// Pictures of the autorouter's forms on the demo board, saved under the build folder's pictures
// (router-*.png) for looking at: the setup dialog as Start shows it and the strategy editor on
// a duplicate of the board's strategy.
#include "demo/DemoBoard.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Modal.h"
#include "platform/gui/TreeList.h"
#include "server/Main.h"
#include "server/routerdialogs/RouterSetupForms.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace trazelle::test {
namespace {

TEST(RouterFormPictures, TheSetupDialogAndTheStrategyEditor) {
    // A Qt platform or display already set in the environment wins; without either, the forms are
    // drawn by the offscreen plugin, so the test also runs on a machine with no screen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string Settings = platform::CreateTempFolder("trazelle-router-pictures");
    setenv("TRAZELLE_SETTINGS_DIR", platform::ToPosixPath(Settings).c_str(), 1);
    platform::ResetRegistry();
    InitModuleUnits();
    platform::TModalScript::Instance().SetHeadless(true);
    const std::filesystem::path Folder = TRAZELLE_PICTURE_DIR;
    std::filesystem::create_directories(Folder);
    const auto Save = [&](platform::TControl& Form, const char* Name) {
        const std::string File = (Folder / (std::string("router-") + Name + ".png")).string();
        platform::SaveControlImage(Form, File);
        // This overload of file_size throws when the file is missing, so a picture that was not
        // written fails the test as surely as one under the size floor.
        EXPECT_GT(std::filesystem::file_size(File), 1000u) << Name;
    };
    {
        // Board and both forms live in this inner block, so they are destroyed before
        // FinalizeModuleUnits and the registry reset run.
        auto Board = std::make_unique<TBoard>();
        demo::BuildDemoBoard(*Board);
        TZeltaSetup Setup(nullptr, *Board, "Route All");
        Save(Setup, "setup");
        // The editor is bound to the clone, so the new name and anything the form changes stay off
        // the strategy the setup dialog shows.
        std::unique_ptr<TZeltaStrategy> Copy = Setup.FocusedStrategy()->Clone();
        Copy->Name += " (Duplicate)";
        TZeltaStrategySetup Editor(nullptr, *Copy);
        Editor.Grid_ActualPasses->SetFocusedNode(Editor.Grid_ActualPasses->Items(0));
        Save(Editor, "strategy-editor");
    }
    platform::TModalScript::Instance().Reset();
    FinalizeModuleUnits();
    platform::ResetRegistry();
    unsetenv("TRAZELLE_SETTINGS_DIR");
    // With an error code the removal does not throw, so a leftover folder cannot fail the test.
    std::error_code Ignored;
    std::filesystem::remove_all(platform::ToPosixPath(Settings), Ignored);
}

}  // namespace
}  // namespace trazelle::test
