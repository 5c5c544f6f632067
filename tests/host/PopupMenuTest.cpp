// The board view's right click in the real module under this host: the host's user-interface
// manager is asked for its popup menu by name, the free-space one over empty board and the
// primitive one over an object; headless, the request is kept and told, and a scripted choice
// runs the item's process.
#include "HostTestSupport.h"
#include "host/HostClient.h"
#include "host/HostMenus.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Messages.h"
#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Modal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hosttest;
using namespace vexlor;
using trazelle::ComPtr;
using trazelle::IServerDocument;

namespace {

class HostPopupMenu : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TRAZELLE_SETTINGS_DIR", Settings.Path.c_str(), 1);
        Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
        platform::ResetMessageService();
        platform::Application().SetHeadless(true);
        Client = ComPtr<THostClient>(new THostClient());
        SetExportedClient(Client.Get());
        std::string Error;
        ASSERT_TRUE(Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error)) << Error;
    }
    void TearDown() override {
        platform::TModalScript::Instance().Reset();
        if (Client) Client->UnloadServers();
        SetExportedClient(nullptr);
        Client = nullptr;
        unsetenv("TRAZELLE_SETTINGS_DIR");
        platform::ResetMessageService();
    }
    // The board view control of the current view's form.
    platform::TWinControl* BoardView() {
        platform::TWinControl* Form = platform::TWinControl::FromHandle(Client->GetCurrentView()->GetHandle());
        platform::TWinControl* Found = nullptr;
        if (Form)
            Form->ForEachChild([&](platform::TControl& C) {
                if (!Found && C.ClassName().ends_with("TPcbView")) Found = dynamic_cast<platform::TWinControl*>(&C);
            });
        return Found;
    }
    void RightClick(platform::TWinControl& View, int X, int Y) {
        const platform::TPoint At = View.ClientToScreen(platform::TPoint{X, Y});
        platform::PostMouseInput(View.Handle(), platform::WM_RBUTTONDOWN, platform::POINT{At.X, At.Y});
        platform::PostMouseInput(View.Handle(), platform::WM_RBUTTONUP, platform::POINT{At.X, At.Y});
        for (int I = 0; I < 3; ++I) platform::ProcessPendingMessages();
    }
    std::vector<std::string> Requested() const {
        std::vector<std::string> Names;
        for (const auto& R : Client->GUI().PopupRequests()) Names.push_back(R.Name + (R.Shown ? "" : " (none)"));
        return Names;
    }

    TTempFolder Settings;
    ComPtr<THostClient> Client;
};

}  // namespace

TEST_F(HostPopupMenu, ARightClickAsksTheHostForTheMenuOfWhatLiesUnderThePointer) {
    platform::ScopedFakeClock Clock;
    std::string Error;
    ASSERT_TRUE(
        Client->OpenFile(platform::FromPosixPath(std::string(TRAZELLE_MODULE_FOLDER) + "/demo/Demo.pcb"), Error))
        << Error;
    platform::TWinControl* View = BoardView();
    ASSERT_NE(View, nullptr);
    View->SetBounds(0, 0, 400, 300);
    // A 2 mil square about the via at (4531 mil, 2000 mil) from the origin fills the view: its
    // middle is on the via; 100 mil left of it lies empty board.
    auto ZoomTo = [&](const std::string& X, const std::string& Y) {
        // Corners in board units from the origin, one mil each way.
        const long CX = std::stol(X) * 10000, CY = std::stol(Y) * 10000;
        return Client
            ->RunProcess("PCB:Zoom|Action=Point|Location1.X=" + std::to_string(CX - 10000) +
                         "|Location1.Y=" + std::to_string(CY - 10000) + "|Location2.X=" + std::to_string(CX + 10000) +
                         "|Location2.Y=" + std::to_string(CY + 10000))
            .Status;
    };
    ASSERT_EQ(ZoomTo("4531", "2000"), TRunStatus::Ran);
    RightClick(*View, 200, 150);
    ASSERT_EQ(ZoomTo("4431", "2000"), TRunStatus::Ran);
    RightClick(*View, 200, 150);
    // A new board has nothing under the pointer.
    ASSERT_TRUE(Client->NewDocument("PCB", Error)) << Error;
    View = BoardView();
    ASSERT_NE(View, nullptr);
    View->SetBounds(0, 0, 400, 300);
    RightClick(*View, 200, 150);
    EXPECT_EQ(Requested(),
              (std::vector<std::string>{"PUPCBMenu_Primitive", "PUPCBMenu_FreeSpace", "PUPCBMenu_FreeSpace"}));
}

TEST_F(HostPopupMenu, AScriptedChoiceRunsTheItemsProcessAndAnUnknownNameShowsNothing) {
    std::string Error;
    ASSERT_TRUE(Client->NewDocument("PCB", Error)) << Error;
    for (const char* Name :
         {"PUPCBMenu_FreeSpace", "PUPCBMenu_Primitive", "PUPCBLibMenu_FreeSpace", "PUPCBLibMenu_Primitive"})
        ASSERT_NE(FindHostPopupMenu(Name), nullptr) << Name;
    // Nothing chosen headless: the menu is asked for and nothing runs.
    EXPECT_TRUE(Client->GUI().ShowPopupMenu("PUPCBMenu_FreeSpace", 10, 20));
    EXPECT_TRUE(platform::MessageTranscript().empty());
    // A choice of the script: the item's process runs in the current document.
    platform::TModalScript::Instance().ChoosePopupItem("Zoom In");
    EXPECT_TRUE(Client->GUI().ShowPopupMenu("PUPCBMenu_FreeSpace", 10, 20));
    // Properties asks for the object to change; Esc gives the choice up.
    platform::TModalScript::Instance().ChoosePopupItem("Properties...");
    platform::PostKeyInput(nullptr, platform::WM_KEYDOWN, platform::VK_ESCAPE);
    platform::PostKeyInput(nullptr, platform::WM_KEYUP, platform::VK_ESCAPE);
    EXPECT_TRUE(Client->GUI().ShowPopupMenu("pupcbmenu_primitive", 10, 20));
    EXPECT_TRUE(platform::MessageTranscript().empty()) << "the choice was given up without a box";
    EXPECT_FALSE(Client->GUI().ShowPopupMenu("PUSCHMenu_Wire", 10, 20));
    EXPECT_EQ(Requested(), (std::vector<std::string>{"PUPCBMenu_FreeSpace", "PUPCBMenu_FreeSpace",
                                                     "pupcbmenu_primitive", "PUSCHMenu_Wire (none)"}));
}
