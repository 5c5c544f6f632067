// Pictures of the setup dialogs on the demo board, into the folder TRAZELLE_SETUP_PICTURES
// names (to be looked at; run under Xvfb for what a user sees).
#include "ModuleDialogFixture.h"
#include "model/primitives/Padobj.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/StdCtrlsCom.h"
#include "platform/gui/TreeList.h"
#include "server/classdialogs/ClassDialogs.h"
#include "server/classdialogs/NetlistManager.h"
#include "server/paddialogs/PadDialogs.h"
#include "server/prefdialogs/PreferencesDialog.h"
#include "setup/dialogs/BoardLayersDialog.h"
#include "setup/dialogs/BoardOptionsDialog.h"
#include "setup/dialogs/EditNetDialog.h"
#include "setup/dialogs/LayerStackDialog.h"
#include "setup/dialogs/LayerStackEditor.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace setup_test {
namespace {

using namespace trazelle;

using SetupPicturesTest = ModuleDialogTest;

// Builds the setup dialogs on the demo board without running them modally, fills them through
// their own load methods and saves a PNG of each. The forms share the fixture's board, and each
// lives in its own block, so it is destroyed before the next one is built. The test checks only
// that the picture files exist; judging the contents is left to a person.
TEST_F(SetupPicturesTest, DialogsOnTheDemoBoard) {
    const char* Folder = std::getenv("TRAZELLE_SETUP_PICTURES");
    // getenv gives null for an unset variable and an empty string for one set to nothing; both
    // skip the test.
    if (!Folder || !*Folder) GTEST_SKIP() << "TRAZELLE_SETUP_PICTURES names no folder";
    const std::string Dir = Folder;
    const auto Save = [&](platform::TControl& C, const char* Name) {
        const std::string Path = Dir + "/" + Name + ".png";
        platform::SaveControlImage(C, Path);
        // The folder is not created here, so it must exist already. A picture left by an earlier
        // run also satisfies this check.
        EXPECT_TRUE(std::filesystem::exists(Path)) << Path;
    };
    {
        TLayerStackConfigurationForm Form(nullptr, *Board);
        Form.Load();
        Form.Editor->SelectLayer(eInternalPlane1);
        Save(Form, "layer-stack-manager");
    }
    {
        TLayerConfigurationForm Form(nullptr, *Board, nullptr);
        Form.ListLayers();
        Save(Form, "board-layers");
    }
    {
        TBoardOptionsForm Form(nullptr, *Board);
        Form.Load();
        Save(Form, "board-options");
    }
    {
        // The pages are registered before the form is constructed, because the form builds its
        // tabs from them.
        RegisterPreferencePages();
        TOptionsDialog_Form Form(nullptr, Board, nullptr);
        Form.SelectPage("");
        const char* Names[4] = {"preferences-options", "preferences-display", "preferences-showhide",
                                "preferences-defaults"};
        // A picture shows the active page, so each is activated before saving. The names follow
        // the page order.
        for (int I = 0; I < 4; ++I) {
            Form.PageControl_Main->SetActivePageIndex(I);
            Save(Form, Names[I]);
        }
    }
    {
        TObjectClassBrowser_Form Form(nullptr, *Board, nullptr);
        Form.BuildTree();
        Form.ShowSelected();
        Form.TreeControl->SetFocusedNode(Form.GroupNode(ckNetClass));
        Save(Form, "class-browser");
    }
    {
        TNetlistManager Form(nullptr, *Board);
        Form.FillClasses();
        // A class without nets still gets its picture, only without pins.
        if (Form.List_Nets->Count() > 0) {
            Form.List_Nets->SetItemIndex(0);
            Form.FillPins();
        }
        Save(Form, "netlist-manager");
    }
    TPad* Pad = nullptr;
    Board->ForEachPad([&](TPrimitive* P) {
        // Keeps the first multi-layer pad; the walk goes on, but later pads no longer match.
        if (!Pad && P->Layer == eMultiLayer) Pad = static_cast<TPad*>(P);
    });
    // Fatal, because the next two forms take the pad by reference.
    ASSERT_NE(Pad, nullptr);
    {
        TChangePad Form(nullptr, *Board, *Pad);
        Form.LoadFromPad();
        Save(Form, "pad");
    }
    {
        TPadLayerEditorForm Form(nullptr, *Pad);
        // Set before FillGrid, so that the grid is filled with the filter off.
        Form.CheckBox_OnlyShowActive->SetChecked(false);
        Form.FillGrid();
        Save(Form, "pad-layer-editor");
    }
    {
        TEditNet Form(nullptr, Net("GND"), Board);
        Form.LoadFromNet();
        Save(Form, "edit-net");
    }
}

}  // namespace
}  // namespace setup_test
